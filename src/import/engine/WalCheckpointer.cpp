#include "import/engine/WalCheckpointer.h"

#include <QFileInfo>
#include <chrono>

#include <sqlite3.h>

WalCheckpointer::~WalCheckpointer() { Stop(); }

bool WalCheckpointer::Start(const QString& path, const QString& key) {
  Stop();
  sqlite3* handle = nullptr;
  // The connection is used by one thread at a time: opened and closed here,
  // checkpointed only on the thread.
  if (sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &handle,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(handle);
    return false;
  }
  const QByteArray k = key.toUtf8();
  bool ok = k.isEmpty() || sqlite3_key(handle, k.constData(), static_cast<int>(k.size())) == SQLITE_OK;
  // The key is only checked when the first page is read.
  ok = ok && sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    sqlite3_close_v2(handle);
    return false;
  }
  db_ = handle;
  wanted_ = busy_ = quit_ = false;
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void WalCheckpointer::Request() {
  if (!db_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wanted_ = true;
  }
  wake_.notify_one();
}

bool WalCheckpointer::WaitIdle(int millis) {
  if (!db_) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, std::chrono::milliseconds(millis), [this] { return !wanted_ && !busy_; });
}

void WalCheckpointer::Stop() {
  if (!db_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void WalCheckpointer::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return wanted_ || quit_; });
    if (quit_) break;
    wanted_ = false;
    busy_ = true;
    lock.unlock();
    // A failed or partial checkpoint is harmless: the next one, or the
    // journal mode's return at the end, copies the rest.
    int log = 0, copied = 0;
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
    lock.lock();
    busy_ = false;
    if (!wanted_) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}
