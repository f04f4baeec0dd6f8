#pragma once
// Long work run on the user-interface thread in slices: each slice works
// for about kSliceMillis, then the event loop runs (repaints, Escape) before
// a single-shot 0-ms timer starts the next one. The data import and the
// maintenance routines are such tasks; tests run them to the end at once.
// What cannot be sliced (a commit, a rollback, a checkpoint) runs beside
// the window on a worker thread that holds the connection meanwhile
// (RunBeside); until it has returned only RunAside's slices run, which
// leave the connection alone. From its start to its
// end a task is under way in App().Tasks(), with its own stop request and
// error report (TaskState); the errors met in its slices are its own.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

#include "core/TaskState.h"
#include "core/WorkerStatement.h"

class CooperativeTask : public QObject, public TaskState {
  Q_OBJECT

 public:
  explicit CooperativeTask(TaskKind kind, QObject* parent = nullptr);

  static constexpr int kSliceMillis = 25;
  // The page cache a task's long transaction runs with (an import's chunk, a
  // routine of the panel, a bulk action of the relative list), set back
  // after it: the pages it changes stay in memory until its commit. A spill
  // to the file mid-transaction (after a sync of the journal, or behind the
  // checkpoint's writes) held a single slice for a quarter of a second and
  // more.
  static constexpr qint64 kBulkCacheKiB = 512 * 1024;
  // While this says so (a modal window of the program is open) no slice
  // runs, so an answer acts on the work as it stands.
  std::function<bool()> isHeld;

  // Runs one slice; false once the task has stopped.
  bool Step();
  // Runs every remaining slice at once, waiting for work beside the window.
  void RunToEnd();
  bool isRunning() const { return running_; }
  qint64 LongestSliceMillis() const { return longestSlice_; }
  // A statement of the task runs beside the window now.
  bool RunsBeside() const { return worker_.Busy(); }
  // The statement beside the window has returned (what follows it is due).
  bool BesideReturned() { return worker_.Returned(); }
  // Waits for a statement beside the window and runs what follows it.
  void WaitBeside();

  // The status line's words while a task's statement runs beside the window
  // and after a run that was taken back whole.
  static QString SavingStatus(const QString& name);   // "<name> :  Saving changes..."
  static QString UndoingStatus(const QString& name);  // "<name> :  Undoing changes..."
  static QString StoppedStatus();                     // "Stopped: nothing was changed"

 protected:
  // Marks the task running (under way, no stop asked) and lets the event
  // loop start its slices.
  void StartSlices();
  // The work of one slice; it calls EndSlices once the task is over.
  virtual void RunSlice(const QElapsedTimer& slice) = 0;
  // The work of a slice while a statement runs beside the window: only what
  // needs no connection (it is lent). True while there is more of it, so
  // that the next such slice follows at once rather than at the next look.
  virtual bool RunAside(const QElapsedTimer& slice) {
    (void)slice;
    return false;
  }
  // The task is over: no longer under way, its hold on the project given up.
  void EndSlices();
  // Runs work on db on a worker thread that holds the connection until it
  // returns, while the event loop goes on; then(answer) follows on this
  // thread, in place of the next slice. Tests see it happen at once.
  void RunBeside(Database& db, WorkerStatement::Work work, std::function<void(bool)> then);

 private:
  void Arm(int millis) { timer_.start(millis); }

  // How often the event loop looks whether the work beside it returned.
  static constexpr int kBesidePollMillis = 10;

  QTimer timer_;
  bool running_ = false;
  bool draining_ = false;  // in RunToEnd: the work beside is waited for
  bool aside_ = false;     // RunAside has more to do
  qint64 longestSlice_ = 0;
  WorkerStatement worker_;
  std::function<void(bool)> then_;
};
