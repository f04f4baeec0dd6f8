#include "core/IndexBuild.h"

#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <thread>

#include <sqlite3.h>

#include "core/Database.h"
#include "core/TempFilesBeside.h"

std::function<void(const IndexBuild&, int)> IndexBuild::WhileRunning;

namespace {
constexpr int kBusyStepMillis = 10;
}  // namespace

IndexBuild::IndexBuild(QObject* parent) : QObject(parent) {
  // An end queued before a Stop finds nothing running, or ends a later
  // build whose worker has returned too.
  connect(
      this, &IndexBuild::Returned, this, [this] { End(returned_.load()); }, Qt::QueuedConnection);
}

IndexBuild::~IndexBuild() { Stop(); }

void IndexBuild::Start(const QString& path, const QString& key, const QStringList& statements, int mark) {
  Stop();
  const int run = ++run_;
  running_ = true;
  stopping_ = false;
  done_ = 0;
  fault_.clear();
  // The sort of a large index spills to files on the project's disk, not to
  // memory (the library keeps temporary data in memory by default).
  temp_ = std::make_unique<TempFilesBeside>(path);
  db_ = std::make_unique<Database>();
  if (!db_->Open(path, key, false, temp_->VfsName()) || !db_->Execute(QStringLiteral("PRAGMA temp_store = FILE"))) {
    fault_ = db_->ErrorMessage();
    db_.reset();
    QMetaObject::invokeMethod(
        this, [this, run] { End(run); }, Qt::QueuedConnection);
    return;
  }
  // The sort's memory follows the page cache. Each index reads its table in
  // order, once, so a larger cache saves little time and adds its size
  // twice to the program's peak while the window reads beside the build.
  const qint64 fileKiB = QFileInfo(path).size() / 1024 + 1;
  db_->Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(std::clamp<qint64>(fileKiB, 2000, kMostCacheKiB)));
  // A stop asked just before a statement begins would be lost by an
  // interrupt alone; the handler sees it within a thousand steps.
  current_ = held_ = -1;
  sqlite3_progress_handler(
      db_->Handle(), 1000,
      [](void* self) {
        auto* build = static_cast<IndexBuild*>(self);
        if (WhileRunning && build->held_ != build->current_) {
          build->held_ = build->current_;
          WhileRunning(*build, build->current_);
        }
        return build->stopping_.load() ? 1 : 0;
      },
      this);
  // A write of the window's connection that took the write lock between
  // two statements is waited for, not taken for a failure of the build; a
  // stop ends the wait.
  busyWaits_ = 0;
  sqlite3_busy_handler(
      db_->Handle(),
      [](void* self, int tries) {
        auto* build = static_cast<IndexBuild*>(self);
        if (build->stopping_.load() || tries * kBusyStepMillis >= kMostBusyWaitMillis) return 0;
        build->busyWaits_.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMillis));
        return 1;
      },
      this);
  worker_.Start(*db_, [this, run, statements, mark](Database& db) {
    for (int i = 0; i < statements.size() && !stopping_.load(); ++i) {
      current_ = i;
      if (!db.Execute(statements[i])) {
        if (!stopping_.load()) fault_ = db.ErrorMessage();
        break;
      }
      done_.fetch_add(1);
    }
    // The mark says the schema is whole only once every statement has run.
    if (done_.load() == statements.size() && !stopping_.load() &&
        !db.Execute(QStringLiteral("PRAGMA user_version = %1").arg(mark)))
      fault_ = db.ErrorMessage();
    // The new indexes' pages are copied from the WAL into the file here, and
    // the WAL emptied once the window's reads allow (the busy handler waits
    // for them), so that the window's switch back to its journal mode has
    // nothing to copy. Readers that stay leave the rest to that switch.
    if (fault_.isEmpty() && !stopping_.load()) db.Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    returned_.store(run);
    Q_EMIT Returned(QPrivateSignal());
    return fault_.isEmpty();
  });
}

void IndexBuild::Stop() {
  if (!running_) return;
  // Safe from another thread while the connection is open: the statement
  // under way ends with SQLITE_INTERRUPT and is rolled back.
  stopping_ = true;
  if (db_) sqlite3_interrupt(db_->Handle());
  worker_.Wait();
  if (db_) db_->Close();
  db_.reset();
  temp_.reset();
  fault_.clear();
  running_ = false;
}

void IndexBuild::End(int run) {
  if (!running_ || run != run_) return;
  worker_.Wait();
  // The build's large cache goes back to the system, not only to the heap.
  if (db_) {
    db_->ReleaseMemory();
    db_->Close();
  }
  db_.reset();
  temp_.reset();
  running_ = false;
  Q_EMIT Finished();
}
