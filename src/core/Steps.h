#pragma once
// Work of the window's thread that waits for something beside it (the
// connection lent to a worker, the tasks' stop) without a nested event
// loop: a coroutine that runs at once up to its first wait, returns to its
// caller there, and goes on from the event loop once what it waits for has
// come. Where nothing is waited for it runs to its end in its caller's turn,
// as a plain call does, and Now() gives its answer. A Steps dropped before
// its end lets the work go on alone; it ends itself when done.

#include <QTimer>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace steps_detail {

// What a Steps' coroutine keeps: who awaits its end, and whether its Steps
// was dropped (then it ends itself).
struct Frame {
  std::coroutine_handle<> continuation;
  bool detached = false;
  std::suspend_never initial_suspend() noexcept { return {}; }
  void unhandled_exception() { std::terminate(); }
  struct Final {
    bool await_ready() noexcept { return false; }
    template <typename Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
      Frame& frame = h.promise();
      if (frame.continuation) return frame.continuation;
      if (frame.detached) h.destroy();
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  Final final_suspend() noexcept { return {}; }
};

template <typename T>
struct Answer : Frame {
  std::optional<T> value;
  void return_value(T v) { value = std::move(v); }
  T Take() { return std::move(*value); }
  T Get() const { return *value; }
};
template <>
struct Answer<void> : Frame {
  void return_void() {}
  void Take() {}
  void Get() const {}
};

}  // namespace steps_detail

template <typename T = void>
class [[nodiscard]] Steps {
 public:
  struct promise_type : steps_detail::Answer<T> {
    Steps get_return_object() { return Steps(Handle::from_promise(*this)); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Steps(Steps&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;
  Steps& operator=(Steps&&) = delete;
  ~Steps() {
    if (!h_) return;
    if (h_.done()) h_.destroy();
    else h_.promise().detached = true;
  }

  bool Done() const { return !h_ || h_.done(); }

  // Awaited by another Steps: that one goes on when this one has ended.
  bool await_ready() const noexcept { return Done(); }
  void await_suspend(std::coroutine_handle<> awaiting) noexcept { h_.promise().continuation = awaiting; }
  T await_resume() { return h_.promise().Take(); }

  // The answer once done (only then).
  T Get() const { return h_.promise().Get(); }

 private:
  explicit Steps(Handle h) : h_(h) {}
  Handle h_;
};

// The answer of work that ended in the caller's turn, `pending` when it goes
// on from the event loop.
template <typename T>
T Now(Steps<T>&& steps, T pending) {
  return steps.Done() ? steps.Get() : pending;
}

// Awaited: goes on once done() answers true, looked at every `millis` from
// the event loop (at once when it already does); each look first calls
// meanwhile, when given. Once context is gone it is no longer looked at.
class Until {
 public:
  Until(QObject* context, std::function<bool()> done, int millis, std::function<void()> meanwhile = {})
      : context_(context), done_(std::move(done)), meanwhile_(std::move(meanwhile)), millis_(millis) {}
  bool await_ready() {
    if (meanwhile_) meanwhile_();
    return done_();
  }
  void await_suspend(std::coroutine_handle<> awaiting) {
    auto* look = new QTimer(context_);
    look->setInterval(millis_);
    QObject::connect(look, &QTimer::timeout, look, [this, look, awaiting] {
      if (meanwhile_) meanwhile_();
      if (!done_()) return;
      look->stop();
      look->deleteLater();
      awaiting.resume();
    });
    look->start();
  }
  void await_resume() {}

 private:
  QObject* context_;
  std::function<bool()> done_;
  std::function<void()> meanwhile_;
  int millis_;
};
