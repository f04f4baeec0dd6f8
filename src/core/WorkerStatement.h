#pragma once
// One statement of a connection that cannot be cut into slices (a task's
// COMMIT or ROLLBACK, a WAL checkpoint) run on a thread of its own, so that
// the window's thread keeps painting meanwhile. The connection is lent to
// that thread until the work returns (Database::LendTo): a use of it from the
// window's thread in that time is refused, not queued. Where the library was
// built without thread support, or the system gives no thread, the work
// runs at once on the caller's thread.

#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class Database;

class WorkerStatement {
 public:
  using Work = std::function<bool(Database&)>;

  WorkerStatement() = default;
  ~WorkerStatement();  // waits for work under way
  WorkerStatement(const WorkerStatement&) = delete;
  WorkerStatement& operator=(const WorkerStatement&) = delete;

  // Lends db to a new thread and runs work there; nothing when work is
  // already under way.
  void Start(Database& db, Work work);
  // Started and not yet waited for.
  bool Busy() const { return busy_; }
  // The work has returned (Wait then does not block).
  bool Returned();
  // Waits for the work and ends its thread; the work's answer (false when
  // nothing was started).
  bool Wait();
  // How long the last work ran.
  qint64 Millis() const { return millis_; }

 private:
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool returned_ = false;
  bool result_ = false;
  bool busy_ = false;
  qint64 millis_ = 0;
};
