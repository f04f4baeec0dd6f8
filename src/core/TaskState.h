#pragma once
// The long work under way, as App() knows it. Each task carries its own
// state: whether it was asked to stop, whether its work holds the project,
// and where the database errors it meets go. What the window asks ("an
// import is running", "the menu commands wait") is read off the tasks under
// way, so that a stop asked of one task reaches no other and the end of one
// clears nothing of another's.

#include <QString>
#include <functional>
#include <vector>

enum class TaskKind { Import, Maintenance };

class TaskState {
 public:
  explicit TaskState(TaskKind kind) : kind_(kind) {}
  virtual ~TaskState();
  TaskState(const TaskState&) = delete;
  TaskState& operator=(const TaskState&) = delete;

  TaskKind Kind() const { return kind_; }
  // Joins the tasks under way with no stop asked; Leave gives up its hold on
  // the project and forgets a stop asked.
  void Enter();
  void Leave();
  bool UnderWay() const { return underWay_; }
  // Escape's Yes or closing the window: the task stops at its next slice.
  void RequestAbort() { abortRequested_ = true; }
  bool AbortRequested() const { return abortRequested_; }
  // Its work on the project has begun: the menu commands wait until it leaves.
  void HoldProject() { holds_ = underWay_; }
  bool HoldsProject() const { return holds_; }
  // The task's own report of a database error it meets: a line of its log
  // (the import). Empty: the task records its failure itself and nothing is
  // shown (a routine).
  std::function<void(const QString& line)> ErrorLog;

 private:
  TaskKind kind_;
  bool underWay_ = false;
  bool abortRequested_ = false;
  bool holds_ = false;
};

class TaskList {
 public:
  // The first task under way of the kind, or null.
  TaskState* Find(TaskKind kind) const;
  bool Running(TaskKind kind) const { return Find(kind) != nullptr; }
  bool Contains(const TaskState* task) const;
  // A task's work holds the project, or a Hold lives.
  bool ProjectHeld() const;
  // A task's work (an import's, a routine's) holds the project.
  bool TaskHoldsProject() const;
  // A short commit beside the window (a merge's, the segment map's) holds
  // the project, and nothing else does: its hold ends soon after its loan.
  bool OnlyCommitsHold() const { return commitHolds_ > 0 && holds_ == commitHolds_ && !TaskHoldsProject(); }
  // Closing the window asks every task under way to stop.
  void RequestAbortAll();
  // Whose report a database error met now is: the task whose slice runs,
  // else an import under way, else the first task under way; null when none
  // is under way.
  TaskState* Reporter() const;

  // While one lives, the task's slice runs: the errors it meets are its own.
  class Slice {
   public:
    explicit Slice(TaskState& task);
    ~Slice();
    Slice(const Slice&) = delete;
    Slice& operator=(const Slice&) = delete;

   private:
    TaskState* outer_;
  };
  // Work that is no task (the compaction, a commit beside the window) holds
  // the project while one lives.
  class Hold {
   public:
    enum class Kind { Work, Commit };
    explicit Hold(Kind kind = Kind::Work);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    Kind kind_;
  };

 private:
  friend class TaskState;
  std::vector<TaskState*> tasks_;  // in the order they started
  TaskState* current_ = nullptr;
  int holds_ = 0;
  int commitHolds_ = 0;  // of holds_
};
