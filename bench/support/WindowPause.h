#pragma once
// What the window felt while long work ran: a 10 ms timer on the window's
// thread, and the longest time it was held up between two of its turns
// (from the start to the first turn included).

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

class WindowPause {
 public:
  WindowPause() {
    timer_.setInterval(kPeriodMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
  }
  void Start() {
    longest_ = 0;
    first_ = -1;
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  // Stops; the gap up to now counts as a pause too.
  void Stop() {
    Turn();
    timer_.stop();
  }
  // The longest wait beyond the timer's own period, in ms.
  qint64 LongestMs() const { return std::max<qint64>(0, longest_ - kPeriodMs); }
  // When the timer first got its turn after Start, in ms (-1: never).
  qint64 FirstTurnMs() const { return first_; }

 private:
  static constexpr int kPeriodMs = 10;
  void Turn() {
    const qint64 now = clock_.elapsed();
    if (first_ < 0) first_ = now;
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0, first_ = -1;
};
