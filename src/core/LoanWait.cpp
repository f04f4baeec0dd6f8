#include "core/LoanWait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <cstring>
#include <deque>

#include "core/App.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "core/Threads.h"

namespace {

// How often the event loop looks whether the statement beside it returned.
constexpr int kPollMillis = 10;

bool Lent() {
  const Database* db = Db().get();
  return db && db->OtherThread();
}

class LoanQueue : public QObject {
 public:
  LoanQueue() : QObject(QCoreApplication::instance()) {
    poll_.setInterval(kPollMillis);
    connect(&poll_, &QTimer::timeout, this, &LoanQueue::Drain);
    connect(&App().Events(), &ProjectEvents::ProjectSwitching, this, &LoanQueue::DropCommands);
  }

  void Resume(std::coroutine_handle<> awaiting) {
    // Work under way goes on before the commands asked after it began.
    waiting_.push_front({awaiting, nullptr, {}, nullptr});
    poll_.start();
  }

  void Resume(QObject* context, std::function<void()> step) {
    Waiting w{{}, context, std::move(step), nullptr};
    w.underWay = true;
    waiting_.push_front(std::move(w));
    poll_.start();
  }

  void Add(QObject* context, std::function<void()> command, const char* key) {
    // Inside a command that runs, a command it asks runs in its turn, as a call.
    if (!Lent() && (waiting_.empty() || draining_)) {
      command();
      return;
    }
    if (key)
      for (const Waiting& w : waiting_)
        if (w.key && std::strcmp(w.key, key) == 0 && w.context == context) return;
    waiting_.push_back({{}, context, std::move(command), key});
    poll_.start();
  }

  // A command under way that waits is not taken up again either.
  void DropAll() { waiting_.clear(); }

  void DropCommands() {
    for (auto i = waiting_.begin(); i != waiting_.end();)
      i = i->resume || i->underWay ? std::next(i) : waiting_.erase(i);
  }

 private:
  struct Waiting {
    std::coroutine_handle<> resume;
    QPointer<QObject> context;
    std::function<void()> command;
    const char* key = nullptr;
    bool underWay = false;  // a step of work under way, kept at a switch
  };

  void Drain() {
    // A modal question of what runs turns this timer too: it waits.
    if (draining_) return;
    draining_ = true;
    while (!waiting_.empty() && !Lent()) {
      Waiting next = std::move(waiting_.front());
      waiting_.pop_front();
      if (next.resume) next.resume.resume();
      else if (next.context) next.command();
    }
    draining_ = false;
    if (waiting_.empty()) poll_.stop();
  }

  std::deque<Waiting> waiting_;
  QTimer poll_;
  bool draining_ = false;
};

LoanQueue& Queue() {
  // Owned by the application object: it ends with the event loop it runs on.
  static QPointer<LoanQueue> queue;
  if (!queue) queue = new LoanQueue;
  return *queue;
}

}  // namespace

bool LoanReturned::await_ready() {
  if (!Lent()) return true;
  if (!Threads::OnEventLoopThread()) {
    Database::WaitReturned(Db()->Handle());
    return true;
  }
  return false;
}

void LoanReturned::await_suspend(std::coroutine_handle<> awaiting) { Queue().Resume(awaiting); }

void AfterLoan(QObject* context, std::function<void()> command, const char* key) {
  if (!command) return;
  if (!Threads::OnEventLoopThread()) {
    if (Lent()) Database::WaitReturned(Db()->Handle());
    command();
    return;
  }
  Queue().Add(context, std::move(command), key);
}

void ResumeAfterLoan(QObject* context, std::function<void()> step) {
  if (!step) return;
  if (!Threads::OnEventLoopThread()) {
    AfterLoan(context, std::move(step));
    return;
  }
  // Work under way goes on before the commands waiting.
  if (!Lent()) {
    step();
    return;
  }
  Queue().Resume(context, std::move(step));
}

void DropWaitingCommands() { Queue().DropAll(); }
