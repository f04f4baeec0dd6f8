#include "model/maintenance/DatabaseDefrag.h"

#include <QMetaObject>

#include <sqlite3.h>

std::function<void()> DatabaseDefrag::WhileRunning;

DatabaseDefrag::DatabaseDefrag(QObject* parent) : QObject(parent) {
  connect(this, &DatabaseDefrag::Returned, this, &DatabaseDefrag::End, Qt::QueuedConnection);
}

DatabaseDefrag::~DatabaseDefrag() { worker_.Wait(); }

bool DatabaseDefrag::Start(const QString& path, const QString& key) {
  if (running_) return false;
  running_ = true;
  failed_ = false;
  error_ = {};
  // Opened here: the connection's table stamps are kept on this thread. It
  // is used on the worker only until End, after the worker has returned.
  temp_ = std::make_unique<TempFilesBeside>(path);
  db_ = std::make_unique<Database>();
  if (!db_->Open(path, key, false, temp_->VfsName()) || !db_->Execute(QStringLiteral("PRAGMA temp_store = FILE"))) {
    failed_ = true;
    error_ = db_->LastError();
    db_.reset();
    temp_.reset();
    QMetaObject::invokeMethod(
        this, [this] { End(); }, Qt::QueuedConnection);
    return true;
  }
  if (WhileRunning)
    sqlite3_progress_handler(
        db_->Handle(), 1000,
        [](void*) {
          WhileRunning();
          return 0;
        },
        nullptr);
  worker_.Start(*db_, [this](Database& db) {
    Run(db);
    Q_EMIT Returned(QPrivateSignal());
    return !failed_;
  });
  return true;
}

void DatabaseDefrag::Run(Database& db) {
  ranOn_ = std::this_thread::get_id();
  failed_ = !db.Execute(QStringLiteral("Vacuum"));
  if (failed_) error_ = db.LastError();
  // In WAL mode the rewritten file sits in the WAL: it is copied back here,
  // so that no later commit of the main connection checkpoints all of it. A
  // checkpoint cut short is harmless; the next one copies the rest.
  else db.CheckpointWal();
}

void DatabaseDefrag::End() {
  worker_.Wait();
  if (db_) db_->Close();
  db_.reset();
  temp_.reset();
  running_ = false;
  Q_EMIT Finished();
}
