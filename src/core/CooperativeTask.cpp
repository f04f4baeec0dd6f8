/*
 * Advances a task one Step at a time, from a single-shot timer or from RunToEnd's loop. Step
 * chooses RunSlice when the worker is idle, RunAside while it is busy, and WaitBeside once it has
 * returned. EndSlices clears running_, so Step answers false and either driver stops.
 */
#include "core/CooperativeTask.h"

#include <algorithm>
#include <utility>

#include "core/App.h"

CooperativeTask::CooperativeTask(TaskKind kind, QObject* parent) : QObject(parent), TaskState(kind) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (!running_) return;
    // Nor while the check after an unclean end reads the file's pages, nor
    // while the connection is lent to a statement beside the window that is
    // not the task's own (the map's or the colours' commit).
    if ((isHeld && isHeld()) || App().FileCheckHolds()) {
      Arm(50);
      return;
    }
    if (!worker_.Busy() && App().Project().IsLent()) {
      Arm(kBesidePollMillis);
      return;
    }
    // With the worker busy and RunAside out of work, the next look comes after 10 ms; otherwise 0
    // ms, as soon as the event loop gets to it.
    if (Step()) Arm(worker_.Busy() && !aside_ ? kBesidePollMillis : 0);
  });
}

void CooperativeTask::StartSlices() {
  running_ = true;
  longestSlice_ = 0;
  Enter();
  Arm(0);
}

void CooperativeTask::EndSlices() {
  timer_.stop();
  running_ = false;
  Leave();
}

void CooperativeTask::WaitBeside() {
  if (!worker_.Busy()) return;
  const bool ok = worker_.Wait();
  TaskList::Slice own(*this);
  // Started after the wait, so longestSlice_ counts only the continuation's time.
  QElapsedTimer after;
  after.start();
  // then_ is emptied before the call, so a continuation that calls RunBeside again keeps the new
  // then_ it sets.
  if (auto then = std::exchange(then_, {})) then(ok);
  longestSlice_ = std::max(longestSlice_, after.elapsed());
}

bool CooperativeTask::Step() {
  if (!running_) return false;
  aside_ = false;
  if (worker_.Busy()) {
    if (draining_ || worker_.Returned()) {
      WaitBeside();
      return running_;
    }
    QElapsedTimer slice;
    slice.start();
    TaskList::Slice own(*this);
    aside_ = RunAside(slice);
    longestSlice_ = std::max(longestSlice_, slice.elapsed());
    return running_;
  }
  QElapsedTimer slice;
  slice.start();
  TaskList::Slice own(*this);
  RunSlice(slice);
  longestSlice_ = std::max(longestSlice_, slice.elapsed());
  return running_;
}

void CooperativeTask::RunToEnd() {
  timer_.stop();
  // Makes Step block until the worker returns, where it would otherwise loop through RunAside.
  draining_ = true;
  while (Step()) {
  }
  draining_ = false;
}

void CooperativeTask::RunBeside(Database& db, WorkerStatement::Work work, std::function<void(bool)> then) {
  then_ = std::move(then);
  worker_.Start(db, std::move(work));
}

QString CooperativeTask::SavingStatus(const QString& name) { return name + QStringLiteral(" :  Saving changes..."); }

QString CooperativeTask::UndoingStatus(const QString& name) { return name + QStringLiteral(" :  Undoing changes..."); }

QString CooperativeTask::StoppedStatus() { return QStringLiteral("Stopped: nothing was changed"); }
