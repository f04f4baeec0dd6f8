#include "core/IntegrityCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>

#include <sqlite3.h>

#include "core/Database.h"

namespace IntegrityCheck {

bool LeftOpen(const QString& path) {
  // The close of the last connection folds the WAL in and removes it.
  if (QFileInfo(path + QStringLiteral("-wal")).isFile()) return true;
  // The rollback journal is emptied at every commit. One whose header is
  // still blank was never synced, so nothing of its transaction reached the
  // file (SQLite leaves it be); the header is written before the file is.
  QFile journal(path + QStringLiteral("-journal"));
  char first = 0;
  return journal.open(QIODevice::ReadOnly) && journal.getChar(&first) && first != 0;
}

QString FirstFault(Database& db, bool whole) {
  RowSetPtr check = db.Select(whole ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check"));
  if (check && check->RowCount() == 1 && check->ColumnAt(0).StringValue() == QLatin1String("ok")) return QString();
  for (int r = 0; check && r < check->RowCount(); ++r) {
    // A row may hold several lines under a heading of its own.
    for (const QString& line : check->At(r, 0).StringValue().split('\n', Qt::SkipEmptyParts)) {
      if (!line.startsWith(QLatin1String("***"))) return line;
    }
  }
  const QString error = db.ErrorMessage();
  return error.isEmpty() ? QStringLiteral("the check found faults") : error;
}

std::function<void(const FileCheck&)> FileCheck::WhileRunning;

FileCheck::FileCheck(QObject* parent) : QObject(parent) {
  // An end queued before a Stop finds nothing running, or ends a later
  // check whose worker has returned too.
  connect(
      this, &FileCheck::Returned, this, [this] { End(returned_.load()); }, Qt::QueuedConnection);
}

FileCheck::~FileCheck() { Stop(); }

void FileCheck::Start(const QString& path, const QString& key) {
  Stop();
  const int run = ++run_;
  running_ = true;
  interrupted_ = held_ = false;
  stopping_ = false;
  fault_.clear();
  // Opened here: the connection's table stamps are kept on this thread. It
  // is used on the worker only until End or Stop, after the worker returned.
  db_ = std::make_unique<Database>();
  if (!db_->Open(path, key)) {
    fault_ = db_->ErrorMessage();
    db_.reset();
    QMetaObject::invokeMethod(
        this, [this, run] { End(run); }, Qt::QueuedConnection);
    return;
  }
  // The whole check probes every index for every row: once the file
  // outgrows the cache, nearly every probe is a read and a decryption.
  const qint64 fileKiB = (QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size()) / 1024 + 1;
  cacheKiB_ = std::clamp<qint64>(fileKiB, 2000, kMostCacheKiB);
  db_->Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(cacheKiB_));
  if (WhileRunning)
    sqlite3_progress_handler(
        db_->Handle(), 1,
        [](void* self) {
          auto* check = static_cast<FileCheck*>(self);
          if (!check->held_) {
            check->held_ = true;
            WhileRunning(*check);
          }
          return 0;
        },
        this);
  worker_.Start(*db_, [this, run](Database& db) {
    const QString fault = FirstFault(db, true);
    interrupted_ = db.LastError().code == SQLITE_INTERRUPT;
    fault_ = interrupted_ ? QString() : fault;
    // The WAL a killed session left (and what the window wrote since) is
    // copied into a sound file here, not by the window's switch back to its
    // journal mode.
    if (!interrupted_ && fault_.isEmpty()) db.Execute(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    returned_.store(run);
    Q_EMIT Returned(QPrivateSignal());
    return fault_.isEmpty();
  });
}

void FileCheck::Stop() {
  if (!running_) return;
  // Safe from another thread while the connection is open; the statement
  // ends with SQLITE_INTERRUPT at its next step. Asked before the stop is
  // seen, so that a check held in WhileRunning ends cut short.
  if (db_) sqlite3_interrupt(db_->Handle());
  stopping_ = true;
  worker_.Wait();
  if (db_) db_->Close();
  db_.reset();
  fault_.clear();
  running_ = false;
}

void FileCheck::End(int run) {
  // After a Stop the queued end finds nothing running, or a later check.
  if (!running_ || run != run_) return;
  worker_.Wait();
  if (db_) db_->Close();
  db_.reset();
  running_ = false;
  Q_EMIT Finished();
}

}  // namespace IntegrityCheck
