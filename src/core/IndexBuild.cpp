#include "core/IndexBuild.h"

#include <QFileInfo>
#include <algorithm>

#include <sqlite3.h>

#include "core/Database.h"
#include "core/KitKeys.h"

std::function<void(const IndexBuild&, int)> IndexBuild::WhileRunning;

IndexBuild::IndexBuild(QObject* parent) : ConnectionBeside(parent) {}

// The sort's memory follows the page cache. Each index reads its table in
// order, once, so a larger cache saves little time and adds its size twice
// to the program's peak while the window reads beside the build.
qint64 IndexBuild::CacheKiB(qint64 fileBytes) { return std::clamp<qint64>(fileBytes / 1024 + 1, 2000, kMostCacheKiB); }

IndexBuild::~IndexBuild() { Stop(); }

bool IndexBuild::Start(const QString& path, const QString& key, const QStringList& statements, int mark,
                       qint64 kitSource) {
  if (isRunning()) return false;
  statements_ = statements;
  mark_ = mark;
  kitSource_ = kitSource;
  kitsDone_ = kitSource < 0;
  done_ = 0;
  cacheKiB_ = CacheKiB(QFileInfo(path).size());
  // The sort of a large index spills to files on the project's disk, not to
  // memory. A stop asked just before a statement begins would be lost by an
  // interrupt alone; the handler sees it within a thousand steps.
  Setup setup;
  setup.tempFilesBeside = true;
  setup.progressSteps = 1000;
  // The key's derivation and the first read cost the window nothing.
  setup.openOnWorker = true;
  // A write of the window's connection that took the write lock between
  // two statements is waited for, not taken for a failure of the build.
  setup.waitWhenBusy = true;
  return Begin(path, key, setup);
}

void IndexBuild::OnSteps() {
  if (WhileRunning && held_ != current_) {
    held_ = current_;
    WhileRunning(*this, current_);
  }
}

void IndexBuild::Body(Database& db) {
  db.Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(cacheKiB_));
  current_ = held_ = -1;
  // The kits first: the look-ups compare in both spellings until they are
  // in their form (KitKeys::Stored), which costs a read of them each.
  if (!kitsDone_.load() && !Stopping()) {
    const bool stored = KitKeys::StoreInOneForm(db, kitSource_, [this] {
      if (WhileRunning) WhileRunning(*this, kKitStep);
    });
    if (!stored) {
      if (!Stopping()) Fail(db.LastError());
      return;
    }
    kitsDone_ = true;
  }
  for (int i = 0; i < statements_.size() && !Stopping(); ++i) {
    current_ = i;
    if (!db.Execute(statements_[i])) {
      if (!Stopping()) Fail(db.LastError());
      break;
    }
    done_.fetch_add(1);
  }
  // The mark says the schema is whole only once every statement has run.
  if (done_.load() == statements_.size() && kitsDone_.load() && !Stopping() &&
      !db.Execute(QStringLiteral("PRAGMA user_version = %1").arg(mark_)))
    Fail(db.LastError());
  // The new indexes' pages are copied from the WAL into the file here, and
  // the WAL emptied once the window's reads allow (the busy handler waits
  // for them), so that the window's switch back to its journal mode has
  // nothing to copy. Readers that stay leave the rest to that switch.
  if (!Failed() && !Stopping()) CheckpointWal(db, Copy::Whole);
}

void IndexBuild::BeforeClose(Database& db) {
  // The build's large cache goes back to the system, not only to the heap.
  db.ReleaseMemory();
}
