#pragma once
// What the window felt during long work: a 10-ms timer on the window's
// thread, started before the work and stopped after its end step; the
// longest time it was held up past its period is the window's longest
// pause ("window pause N ms"). Header only.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "support/PauseStacks.h"
#include "support/PauseTrace.h"

class WindowPauseProbe {
 public:
  static constexpr int kPeriodMillis = 10;

  WindowPauseProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kPeriodMillis);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      Gap(now);
      if (fires_ == 0) first_ = now;
      ++fires_;
      if (onTick) onTick(now);
      stacks_.Tick();
    });
  }
  ~WindowPauseProbe() {
    stacks_.Stop();
    trace_.Remove();
  }

  // From the next Start to the stop, traces db's statements and prints what
  // ran in the longest pause (also: see PauseTrace::Install).
  void TraceOn(sqlite3* db, PauseTrace::Callback also = nullptr) {
    traceDb_ = db;
    traceAlso_ = also;
  }
  // Call before the work starts: a start that holds the thread counts too.
  void Start() {
    longest_ = longestWork_ = 0;
    fires_ = 0;
    first_ = -1;
    if (traceDb_) trace_.Install(traceDb_, traceAlso_);
    clock_.start();
    last_ = 0;
    timer_.start();
    stacks_.Start();
  }
  // Lets the timer fire once more, so that the last turn of the work (its
  // end step) is seen, then stops it. The longest pause in ms.
  qint64 Stop() {
    const int seen = fires_;
    QElapsedTimer wait;
    wait.start();
    while (fires_ == seen && wait.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    timer_.stop();
    stacks_.Stop();
    EndTrace();
    return Longest();
  }
  // Stops at once, the time since the last turn counted as a gap. The
  // longest pause in ms.
  qint64 StopNow() {
    Gap(clock_.elapsed());
    timer_.stop();
    stacks_.Stop();
    EndTrace();
    return Longest();
  }
  // Runs the event loop until done() holds, then stops at once.
  qint64 Until(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return StopNow();
  }
  qint64 Longest() const { return std::max<qint64>(0, longest_ - kPeriodMillis); }
  // The longest gap between two turns, its period included.
  qint64 LongestGap() const { return longest_; }
  // The longest pause among the gaps that ended while working() held.
  qint64 WorkLongest() const { return std::max<qint64>(0, longestWork_ - kPeriodMillis); }
  // When the timer first had its turn after Start, in ms (-1: not yet).
  qint64 FirstTurn() const { return first_; }

  // Called at each turn of the timer, with the ms since Start.
  std::function<void(qint64)> onTick;
  std::function<bool()> working;

 private:
  PauseStacks stacks_;
  void Gap(qint64 now) {
    const qint64 gap = now - last_;
    if (traceDb_) trace_.GapEnded(gap > longest_, gap);
    longest_ = std::max(longest_, gap);
    if (working && working()) longestWork_ = std::max(longestWork_, gap);
    last_ = now;
  }
  void EndTrace() {
    if (!traceDb_) return;
    trace_.Remove();
    trace_.Print();
    traceDb_ = nullptr;
  }

  QTimer timer_;
  QElapsedTimer clock_;
  PauseTrace trace_;
  sqlite3* traceDb_ = nullptr;
  PauseTrace::Callback traceAlso_ = nullptr;
  qint64 last_ = 0, longest_ = 0, longestWork_ = 0, first_ = -1;
  int fires_ = 0;
};
