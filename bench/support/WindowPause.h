#pragma once
// What the window felt during long work: a 10-ms timer on the window's
// thread, started before the work and stopped after its end step; the
// longest time it was held up past its period is the window's longest
// pause ("window pause N ms"). Header only.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

class WindowPauseProbe {
 public:
  static constexpr int kPeriodMillis = 10;

  WindowPauseProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kPeriodMillis);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      longest_ = std::max(longest_, now - last_ - kPeriodMillis);
      if (fires_ == 0) first_ = now;
      last_ = now;
      ++fires_;
    });
  }
  // Call before the work starts: a start that holds the thread counts too.
  void Start() {
    longest_ = 0;
    fires_ = 0;
    first_ = -1;
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  // Lets the timer fire once more, so that the last turn of the work (its
  // end step) is seen, then stops it. The longest pause in ms.
  qint64 Stop() {
    const int seen = fires_;
    QElapsedTimer wait;
    wait.start();
    while (fires_ == seen && wait.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    timer_.stop();
    return std::max<qint64>(0, longest_);
  }
  qint64 Longest() const { return std::max<qint64>(0, longest_); }
  // When the timer first had its turn after Start, in ms (-1: not yet).
  qint64 FirstTurn() const { return first_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0, first_ = -1;
  int fires_ = 0;
};
