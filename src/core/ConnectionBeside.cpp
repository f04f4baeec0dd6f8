#include "core/ConnectionBeside.h"

#include <chrono>
#include <thread>

#include <sqlite3.h>

#include "core/TempFilesBeside.h"

ConnectionBeside::ConnectionBeside(QObject* parent) : QObject(parent) {
  connect(&relay_, &ConnectionBesideRelay::Told, this, &ConnectionBeside::Told, Qt::QueuedConnection);
}

ConnectionBeside::~ConnectionBeside() { Stop(); }

namespace {
constexpr int kBusyStepMillis = 10;
}  // namespace

bool ConnectionBeside::Begin(const QString& path, const QString& key, const Setup& setup) {
  if (running_) return false;
  const int run = ++run_;
  running_ = true;
  interrupted_ = false;
  stopping_ = false;
  error_ = {};
  busyWaits_ = 0;
  Change([this] { opening_ = true; });
  if (setup.tempFilesBeside) temp_ = std::make_unique<TempFilesBeside>(path);
  const QByteArray vfs = temp_ ? temp_->VfsName() : setup.vfs;
  db_ = std::make_unique<Database>();
  // Opened here unless the body asks for its worker: the connection is then
  // lent whole, and an open that fails ends the run the same way.
  if (!setup.openOnWorker) Open(*db_, path, key, vfs, setup);
  const std::thread::id here = std::this_thread::get_id();
  worker_.Start(*db_, [this, run, path, key, vfs, setup, here](Database& db) {
    if (setup.threadOnly && std::this_thread::get_id() == here) Change([this] { opening_ = false; });
    else Work(db, path, key, vfs, setup);
    returned_.store(run);
    Tell();
    return !error_.IsError();
  });
  return true;
}

void ConnectionBeside::Open(Database& db, const QString& path, const QString& key, const QByteArray& vfs,
                            const Setup& setup) {
  // The library keeps temporary data in memory unless told otherwise.
  bool open = !stopping_.load() && db.Open(path, key, false, vfs);
  // The open's first read may find the file locked: on the worker it waits.
  const bool onWorker = setup.openOnWorker;
  for (int tries = 0; !open && onWorker && setup.waitWhenBusy && db.LastError().code == SQLITE_BUSY &&
                      !stopping_.load() && tries * kBusyStepMillis < MostBusyWaitMillis;
       ++tries) {
    busyWaits_.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMillis));
    open = !stopping_.load() && db.Open(path, key, false, vfs);
  }
  open = open && (!setup.tempFilesBeside || db.Execute(QStringLiteral("PRAGMA temp_store = FILE")));
  if (!open && !stopping_.load()) Fail(db.LastError());
  Change([&] {
    opening_ = false;
    if (open) handle_ = db.Handle();
  });
}

void ConnectionBeside::Work(Database& db, const QString& path, const QString& key, const QByteArray& vfs,
                            const Setup& setup) {
  if (setup.openOnWorker) Open(db, path, key, vfs, setup);
  if (Locked([this] { return BodyRuns(); }) && !stopping_.load()) {
    // An interrupt asked while no statement ran is forgotten by the next
    // one; the handler sees the flag within progressSteps steps.
    if (setup.progressSteps > 0)
      sqlite3_progress_handler(
          db.Handle(), setup.progressSteps,
          [](void* self) {
            auto* beside = static_cast<ConnectionBeside*>(self);
            beside->OnSteps();
            return beside->stopping_.load() ? 1 : 0;
          },
          this);
    if (setup.waitWhenBusy)
      sqlite3_busy_handler(
          db.Handle(),
          [](void* self, int tries) {
            auto* beside = static_cast<ConnectionBeside*>(self);
            if (beside->stopping_.load() || tries * kBusyStepMillis >= MostBusyWaitMillis) return 0;
            beside->busyWaits_.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMillis));
            return 1;
          },
          this);
    Body(db);
  }
  Change([this] { handle_ = nullptr; });
}

void ConnectionBeside::AskStop() {
  if (!running_) return;
  // The flag first: the step that the interrupt ends, and whatever would
  // begin after it, see it.
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    if (handle_) sqlite3_interrupt(handle_);
  }
  changed_.notify_all();
}

void ConnectionBeside::Stop() {
  if (!running_) return;
  AskStop();
  worker_.Wait();
  if (db_ && db_->IsOpen()) BeforeStoppedClose(*db_);
  Close();
  error_ = {};
  interrupted_ = true;
  running_ = false;
}

void ConnectionBeside::WaitForEnd() {
  if (!running_) return;
  worker_.Wait();
  Close();
  running_ = false;
}

void ConnectionBeside::Told() {
  // A word queued before a Stop finds nothing running, or a later run whose
  // worker may not have returned; after AskStop the Stop ends the run.
  if (!running_ || stopping_.load()) return;
  Heard();
  const int run = returned_.load();
  if (run != run_) return;
  worker_.Wait();
  if (db_ && db_->IsOpen()) BeforeClose(*db_);
  Close();
  running_ = false;
  Q_EMIT Finished(run);
}

void ConnectionBeside::Close() {
  if (db_) db_->Close();
  db_.reset();
  temp_.reset();
}

void ConnectionBeside::StopWaitingWhenBusy(Database& db) { sqlite3_busy_handler(db.Handle(), nullptr, nullptr); }

bool ConnectionBeside::CheckpointWal(Database& db, Copy how) {
  if (how == Copy::Whole) return db.CheckpointWal();
  int log = 0, copied = 0;
  return sqlite3_wal_checkpoint_v2(db.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied) == SQLITE_OK;
}
