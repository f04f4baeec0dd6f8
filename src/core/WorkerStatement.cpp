#include "core/WorkerStatement.h"

#include <QElapsedTimer>
#include <memory>
#include <system_error>

#include <sqlite3.h>

#include "core/Database.h"
#include "core/Threads.h"

WorkerStatement::~WorkerStatement() { Wait(); }

void WorkerStatement::Start(Database& db, Work work) {
  if (busy_) return;
  busy_ = true;
  returned_ = false;
  result_ = false;
  // Shared, so that the work is still here when no thread could be had.
  auto shared = std::make_shared<Work>(std::move(work));
  if (sqlite3_threadsafe() != 0) {
    // The thread waits for the loan before it touches the connection.
    std::unique_lock<std::mutex> lock(mutex_);
    try {
      thread_ = Threads::Start([this, &db, shared] {
        { std::unique_lock<std::mutex> wait(mutex_); }
        QElapsedTimer t;
        t.start();
        const bool ok = (*shared)(db);
        const qint64 ms = t.elapsed();
        db.Return();
        {
          std::lock_guard<std::mutex> l(mutex_);
          result_ = ok;
          millis_ = ms;
          returned_ = true;
        }
        done_.notify_all();
      });
      db.LendTo(thread_.get_id());
      return;
    } catch (const std::system_error&) {
      // The system gave no thread: the work runs here instead.
    }
  }
  QElapsedTimer t;
  t.start();
  result_ = (*shared)(db);
  millis_ = t.elapsed();
  returned_ = true;
}

bool WorkerStatement::Returned() {
  if (!busy_) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  return returned_;
}

bool WorkerStatement::Wait() {
  if (!busy_) return false;
  if (thread_.joinable()) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      done_.wait(lock, [this] { return returned_; });
    }
    thread_.join();
  }
  busy_ = false;
  return result_;
}
