#include "model/maintenance/DatabaseDefrag.h"

#include <QMetaObject>

DatabaseDefrag::DatabaseDefrag(QObject* parent) : QObject(parent) {}

DatabaseDefrag::~DatabaseDefrag() {
  if (thread_.joinable()) thread_.join();
}

bool DatabaseDefrag::Start(const QString& path, const QString& key) {
  if (running_) return false;
  running_ = true;
  failed_ = false;
  error_ = {};
  // Opened here: the connection's table stamps are kept on this thread. It
  // is used on the worker only until End, after the thread has returned.
  db_ = std::make_unique<Database>();
  if (!db_->Open(path, key)) {
    failed_ = true;
    error_ = db_->LastError();
    db_.reset();
    QMetaObject::invokeMethod(this, [this] { End(); }, Qt::QueuedConnection);
    return true;
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

void DatabaseDefrag::Run() {
  ranOn_ = std::this_thread::get_id();
  failed_ = !db_->Execute(QStringLiteral("Vacuum"));
  if (failed_) error_ = db_->LastError();
  // In WAL mode the rewritten file sits in the WAL: it is copied back here,
  // so that no later commit of the main connection checkpoints all of it. A
  // checkpoint cut short is harmless; the next one copies the rest.
  else db_->CheckpointWal();
  QMetaObject::invokeMethod(this, [this] { End(); }, Qt::QueuedConnection);
}

void DatabaseDefrag::End() {
  if (thread_.joinable()) thread_.join();
  if (db_) db_->Close();
  db_.reset();
  running_ = false;
  Q_EMIT Finished();
}
