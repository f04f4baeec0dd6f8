#include "import/engine/WalCheckpointer.h"

#include "core/SqlFunctions.h"
#include "core/Threads.h"

#include <QFileInfo>
#include <chrono>
#include <system_error>

#include <sqlite3.h>

WalCheckpointer::~WalCheckpointer() { Stop(); }

void WalCheckpointer::Start(const QString& path, const QString& key) {
  Stop();
  wanted_ = busy_ = quit_ = ready_ = false;
  opening_ = true;
  try {
    thread_ = Threads::Start([this, path, key] { Loop(path, key); });
  } catch (const std::system_error&) {
    // No thread to be had: the commits keep their own checkpoints.
    opening_ = false;
  }
}

bool WalCheckpointer::Ready() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ready_;
}

bool WalCheckpointer::Opening() {
  std::lock_guard<std::mutex> lock(mutex_);
  return opening_;
}

void WalCheckpointer::Request() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready_ && !opening_) return;
    wanted_ = true;
  }
  wake_.notify_one();
}

bool WalCheckpointer::WaitIdle(int millis) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, std::chrono::milliseconds(millis), [this] { return !wanted_ && !busy_; });
}

void WalCheckpointer::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  thread_.join();
  ready_ = opening_ = false;
}

void WalCheckpointer::Loop(const QString& path, QString key) {
  sqlite3* handle = nullptr;
  bool ok = sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &handle,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
  QByteArray k = key.toUtf8();
  key.fill(QLatin1Char(' '));
  ok = ok && (k.isEmpty() || sqlite3_key(handle, k.constData(), static_cast<int>(k.size())) == SQLITE_OK);
  k.fill(' ');
  // The key is only checked when the first page is read.
  ok = ok && sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
  // The same text folding as the main connection.
  ok = ok && RegisterUnicodeLower(handle);
  if (!ok) {
    sqlite3_close_v2(handle);
    handle = nullptr;
  }
  db_ = handle;
  std::unique_lock<std::mutex> lock(mutex_);
  ready_ = db_ != nullptr;
  opening_ = false;
  for (;;) {
    wake_.wait(lock, [this] { return wanted_ || quit_; });
    if (quit_ || !db_) break;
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
  ready_ = false;
  busy_ = wanted_ = false;
  idle_.notify_all();
  lock.unlock();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}
