/*
 * Keeps the tasks under way as plain pointers in App().Tasks(), added by Enter and removed by
 * Leave, which the destructor also calls. Slice and Hold change that same object while they live,
 * and the queries read their answers from it.
 */
#include "core/TaskState.h"

#include <algorithm>

#include "core/App.h"

TaskState::~TaskState() {
  Leave();
  TaskList& tasks = App().Tasks();
  // Reporter would otherwise follow this pointer after the task is gone.
  if (tasks.current_ == this) tasks.current_ = nullptr;
}

void TaskState::Enter() {
  abortRequested_ = false;
  holds_ = false;
  // A second Enter only clears the flags, so a task is never listed twice.
  if (underWay_) return;
  underWay_ = true;
  App().Tasks().tasks_.push_back(this);
}

void TaskState::Leave() {
  abortRequested_ = false;
  holds_ = false;
  if (!underWay_) return;
  underWay_ = false;
  std::vector<TaskState*>& tasks = App().Tasks().tasks_;
  tasks.erase(std::remove(tasks.begin(), tasks.end(), this), tasks.end());
}

TaskState* TaskList::Find(TaskKind kind) const {
  for (TaskState* task : tasks_)
    if (task->Kind() == kind) return task;
  return nullptr;
}

bool TaskList::Contains(const TaskState* task) const {
  // Compares addresses without following them, so it can be asked about a task already destroyed.
  return std::find(tasks_.begin(), tasks_.end(), task) != tasks_.end();
}

bool TaskList::ProjectHeld() const { return holds_ > 0 || TaskHoldsProject(); }

bool TaskList::TaskHoldsProject() const {
  return std::any_of(tasks_.begin(), tasks_.end(), [](const TaskState* t) { return t->HoldsProject(); });
}

void TaskList::RequestAbortAll() {
  for (TaskState* task : tasks_) task->RequestAbort();
}

TaskState* TaskList::Reporter() const {
  // What runs after a task has left (its page's end step) is no longer its.
  if (current_ && current_->UnderWay()) return current_;
  if (TaskState* import = Find(TaskKind::Import)) return import;
  return tasks_.empty() ? nullptr : tasks_.front();
}

TaskList::Slice::Slice(TaskState& task) : outer_(App().Tasks().current_) { App().Tasks().current_ = &task; }

TaskList::Slice::~Slice() { App().Tasks().current_ = outer_; }

TaskList::Hold::Hold(Kind kind) : kind_(kind) {
  ++App().Tasks().holds_;
  // One Work and one Commit hold give holds_ 2 and commitHolds_ 1, so OnlyCommitsHold answers
  // false.
  if (kind_ == Kind::Commit) ++App().Tasks().commitHolds_;
}

TaskList::Hold::~Hold() {
  --App().Tasks().holds_;
  if (kind_ == Kind::Commit) --App().Tasks().commitHolds_;
}
