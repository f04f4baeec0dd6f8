#pragma once
// Long work run on the user-interface thread in slices: each slice works
// for about kSliceMillis, then the event loop runs (repaints, Escape) before
// a single-shot 0-ms timer starts the next one. The data import and the
// maintenance routines are such tasks; tests run them to the end at once.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class CooperativeTask : public QObject {
  Q_OBJECT

 public:
  explicit CooperativeTask(QObject* parent = nullptr);

  static constexpr int kSliceMillis = 25;
  // While this says so (a modal window of the program is open) no slice
  // runs, so an answer acts on the work as it stands.
  std::function<bool()> isHeld;

  // Runs one slice; false once the task has stopped.
  bool Step();
  // Runs every remaining slice at once.
  void RunToEnd();
  bool isRunning() const { return running_; }
  qint64 LongestSliceMillis() const { return longestSlice_; }

 protected:
  // Marks the task running and lets the event loop start its slices.
  void StartSlices();
  // The work of one slice; it calls EndSlices once the task is over.
  virtual void RunSlice(const QElapsedTimer& slice) = 0;
  void EndSlices();

 private:
  void Arm(int millis) { timer_.start(millis); }

  QTimer timer_;
  bool running_ = false;
  qint64 longestSlice_ = 0;
};
