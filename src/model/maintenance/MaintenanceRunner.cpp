#include "model/maintenance/MaintenanceRunner.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <sqlite3.h>

#include "core/DatabaseErrors.h"
#include "core/ProjectDatabase.h"
#include "model/maintenance/MaintenanceRoutines.h"

const std::vector<RoutineEntry>& MaintenanceDispatchTable() {
  // Names without a body yet run nothing; their routines join here.
  static const std::vector<RoutineEntry> table = {
      {QStringLiteral("RemoveICWsOnWrongSide"), MaintenanceRoutines::MakeRemoveICWsOnWrongSide},
      {QStringLiteral("Delete ICWs"), MaintenanceRoutines::MakeRemoveICWs},
      {QStringLiteral("DeleteChrBelowLength"), MaintenanceRoutines::MakeDeleteChrBelowLength},
      {QStringLiteral("DeleteChrBelowMinCMS"), MaintenanceRoutines::MakeDeleteChrBelowMinCMS},
      {QStringLiteral("DeleteChrBelowMinSNPS"), MaintenanceRoutines::MakeDeleteChrBelowMinSNPS},
      {QStringLiteral("DeleteMatchesBelowMinimums"), MaintenanceRoutines::MakeDeleteMatchesBelowMinimums},
      {QStringLiteral("HideFalsePositiveSegments"), MaintenanceRoutines::MakeHideFalsePositiveSegments},
      {QStringLiteral("RecalcCMSbyProfile"), MaintenanceRoutines::MakeRecalcCMSbyProfile},
      {QStringLiteral("DeleteRelativeNoProfile"), MaintenanceRoutines::MakeDeleteRelativeNoProfile},
      {QStringLiteral("LockAhnentafels"), MaintenanceRoutines::MakeLockAhnentafels},
      {QStringLiteral("UnlockAhnentafels"), MaintenanceRoutines::MakeUnlockAhnentafels},
      {QStringLiteral("ResetPrimaryKeys"), MaintenanceRoutines::MakeResetPrimaryKeys},
      {QStringLiteral("RemoveAllTriangICWs"), MaintenanceRoutines::MakeRemoveAllTriangICWs},
      {QStringLiteral("RemoveICWsNotOnSegment"), MaintenanceRoutines::MakeRemoveICWsNotOnSegment},
      {QStringLiteral("CleanUpAhnentafelLocationNames"), MaintenanceRoutines::MakeCleanUpAhnentafelLocationNames},
      {QStringLiteral("AssignAhnentafelGrpNames"), MaintenanceRoutines::MakeAssignAhnentafelGrpNames},
      {QStringLiteral("AssignUnlockedAhnentafelGroupNames"),
       MaintenanceRoutines::MakeAssignUnlockedAhnentafelGroupNames},
      {QStringLiteral("RemoveAhnentafelsWithoutParents"), MaintenanceRoutines::MakeRemoveAhnentafelsWithoutParents},
      {QStringLiteral("DeleteRelativesWithoutSegments"), MaintenanceRoutines::MakeDeleteRelativesWithoutSegments},
      {QStringLiteral("ConvertICWs"), MaintenanceRoutines::MakeConvertICWs},
      {QStringLiteral("MRCAAssociatedGroups"), MaintenanceRoutines::MakeMRCAAssociatedGroups},
  };
  return table;
}

MaintenanceRunner::MaintenanceRunner(QObject* parent) : CooperativeTask(TaskKind::Maintenance, parent) {}

MaintenanceRunner::~MaintenanceRunner() {
  if (isRunning()) Stop();
}

void MaintenanceRunner::Start(qint64 total, const QString& routineName, const QString& doneLabel) {
  std::unique_ptr<MaintenanceRoutine> routine;
  for (const RoutineEntry& e : MaintenanceDispatchTable()) {
    if (e.Name == routineName) {
      if (e.Make) routine = e.Make();
      break;
    }
  }
  Start(std::move(routine), total, routineName, doneLabel);
}

void MaintenanceRunner::Start(std::unique_ptr<MaintenanceRoutine> routine, qint64 total, const QString& routineName,
                              const QString& doneLabel) {
  if (isRunning()) return;
  ProgressName = doneLabel;
  Progress = 0;
  ProgressValue = 0;
  ProgressRate = 1000;
  TotalRecords = total;
  ProgressType = routineName;
  routine_ = std::move(routine);
  begun_ = false;
  saving_ = false;
  undoing_ = false;
  inTransaction_ = false;
  failed_ = false;
  discard_ = false;
  aborted_ = false;
  undone_ = false;
  commitMillis_ = 0;
  cacheBytes_ = 0;
  flushes_ = 0;
  flushed_ = false;
  error_ = {};
  posted_.clear();
  StartSlices();
}

void MaintenanceRunner::Stop() {
  if (!isRunning()) return;
  RequestAbort();
  RunToEnd();
}

void MaintenanceRunner::BeginRun() {
  begun_ = true;
  Application& app = App();
  HoldProject();
  if (!routine_) return;
  if (!Db() || !app.isConnected) {
    Fail({1, QStringLiteral("no database is open")});
    return;
  }
  inTransaction_ = Db()->Begin();
  changesAtBegin_ = Db()->TotalChanges();
  if (!inTransaction_) {
    Fail(Db()->LastError());
    return;
  }
  // cache_size is pages when positive, KiB when negative.
  RowSetPtr size = Db()->Select(QStringLiteral("PRAGMA cache_size"));
  RowSetPtr page = Db()->Select(QStringLiteral("PRAGMA page_size"));
  if (size && page && !size->IsEmpty() && !page->IsEmpty()) {
    const qint64 now = size->ColumnAt(0).IntegerValue();
    qint64 kib = now < 0 ? -now : now * page->ColumnAt(0).IntegerValue() / 1024;
    if (CacheKiB > 0 && kib < CacheKiB && Db()->Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(CacheKiB))) {
      cacheBefore_ = QString::number(now);
      cacheBeforeBytes_ = kib * 1024;
      kib = CacheKiB;
    }
    cacheBytes_ = kib * 1024;
    pageBytes_ = std::max<qint64>(page->ColumnAt(0).IntegerValue(), 512);
  }
  // Each cached page carries a header of a few hundred bytes besides its data.
  dirt_.Begin(Counters(), cacheBytes_ / (pageBytes_ + 256));
  sinceFlush_.start();
  routine_->Begin(*this);
}

void MaintenanceRunner::RunSlice(const QElapsedTimer& slice) {
  bool done = false;
  try {
    if (!begun_) BeginRun();
    if (AbortRequested() && !failed_ && routine_) aborted_ = true;
    // A stopped routine that keeps its work makes it whole first.
    const bool settling = aborted_ && !failed_ && routine_ && routine_->KeepsStoppedWork();
    // A slice of work follows each flush.
    if (!failed_ && (!aborted_ || settling) && !std::exchange(flushed_, false) && FlushDue()) {
      Flush();
      flushed_ = true;
      return;
    }
    if (settling) done = routine_->Settle(*this, slice) || failed_;
    else done = !routine_ || failed_ || aborted_ || routine_->Step(*this, slice);
    if (!done && AbortRequested()) aborted_ = true;
  } catch (const std::exception& e) {
    Fail({1, QString::fromUtf8(e.what())});
  } catch (...) {
    Fail({1, QStringLiteral("unexpected error")});
  }
  // A stopped routine that keeps its work settles it in the slices after.
  const bool settles = aborted_ && !failed_ && routine_ && routine_->KeepsStoppedWork();
  if (!(done || failed_ || aborted_) || (!done && settles)) return;
  Close();
}

void DirtGauge::Begin(const PageCounters& now, qint64 cachePages) {
  last_ = now;
  perChange_ = kFirstPagesPerChange;
  budget_ = std::max<qint64>(cachePages * 4 / 5, 1);
}

qint64 DirtGauge::Dirt(const PageCounters& now) const {
  const qint64 changes = now.Changes - last_.Changes;
  if (changes <= 0) return 0;
  const auto judged = static_cast<qint64>(std::ceil(perChange_ * static_cast<double>(changes)));
  // A changed page stays in the cache until it is written: a cache that
  // holds fewer pages (a file smaller than it) has fewer changed.
  return now.Cached >= 0 ? std::min(judged, now.Cached) : judged;
}

qint64 DirtGauge::Room(const PageCounters& now) const {
  // Pages written outside a flush: the cache was full of changed pages.
  if (now.Written > last_.Written) return 0;
  return std::max<qint64>(budget_ - Dirt(now), 0);
}

void DirtGauge::Flushed(const PageCounters& before, const PageCounters& after) {
  const qint64 changes = before.Changes - last_.Changes;
  if (changes > 0) perChange_ = static_cast<double>(after.Written - last_.Written) / static_cast<double>(changes);
  last_ = after;
}

PageCounters MaintenanceRunner::Counters() const {
  if (ReadPageCounters) return ReadPageCounters();
  // Read from the connection's memory only: the rollback journal's size
  // would show the pages first changed, but each read of it is a stat of
  // the journal on the window's thread, before and after every chunk, and
  // behind a busy disk one took seconds. The gauge judges those pages from
  // the pages per row its flushes wrote.
  sqlite3* db = Db()->Handle();
  PageCounters c;
  int now = 0, highest = 0;
  if (sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &now, &highest, 0) == SQLITE_OK) c.Written = now;
  c.Changes = sqlite3_total_changes(db);
  // The cache's bytes include each page's header: divided by the page's
  // size alone they count more pages than it holds, on the safe side.
  if (sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &now, &highest, 0) == SQLITE_OK) c.Cached = now / pageBytes_;
  return c;
}

qint64 MaintenanceRunner::DirtRoom() const {
  if (!Flushing()) return std::numeric_limits<qint64>::max();
  return dirt_.Room(Counters());
}

qint64 MaintenanceRunner::Dirt() const { return Gauged() ? dirt_.Dirt(Counters()) : 0; }

bool MaintenanceRunner::FlushDue() const { return Flushing() && dirt_.Due(Counters()); }

void MaintenanceRunner::Flush() {
  auto error = std::make_shared<DatabaseError>();
  WorkerStatement::Work work = [error](Database& db) {
    const int rc = sqlite3_db_cacheflush(db.Handle());
    if (rc != SQLITE_OK) *error = {rc, QString::fromUtf8(sqlite3_errmsg(db.Handle()))};
    return rc == SQLITE_OK;
  };
  const PageCounters before = Counters();
  RunBeside(*Db(), std::move(work), [this, error, before](bool ok) {
    ++flushes_;
    dirt_.Flushed(before, Counters());
    sinceFlush_.start();
    // A failure ends the run at the next slice, which rolls it back.
    if (!ok) Fail(error->IsError() ? *error : DatabaseError{1, QStringLiteral("the cache could not be written")});
  });
}

void MaintenanceRunner::Close() {
  discard_ = Discards();
  // What the routine read can be many rows (a profile's sides, its links):
  // it is freed beside the window, its statements finalized there before
  // the commit or rollback.
  std::shared_ptr<MaintenanceRoutine> routine(std::move(routine_));
  if (!inTransaction_ || !Db()) {
    End();
    return;
  }
  inTransaction_ = false;
  const bool discard = discard_;
  // The commit or rollback of a long routine can take seconds: it runs
  // beside the window, and the status line says what the wait is (a routine
  // that changed nothing has nothing to save or undo, and says nothing).
  const bool changed = Db()->TotalChanges() != changesAtBegin_;
  const QString cache = std::exchange(cacheBefore_, QString());
  const qint64 cacheBytes = cacheBeforeBytes_;
  auto error = std::make_shared<DatabaseError>();
  WorkerStatement::Work work = [routine, discard, cache, cacheBytes, error](Database& db) mutable {
    routine.reset();
    const bool ok = discard ? db.Rollback() : db.Commit();  // a failed commit has rolled back
    if (!ok) *error = db.LastError();
    if (!cache.isEmpty()) {
      int used = 0, highest = 0;
      if (sqlite3_db_status(db.Handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) != SQLITE_OK) used = -1;
      // Shrinking the cache frees the pages above it. Only a cache that grew
      // past that size has memory to give back to the system: the walk of
      // the heap that does it was half of a small routine's commit, and the
      // pages below it stay cached for the reads after the run.
      db.Execute(QStringLiteral("PRAGMA cache_size = ") + cache);
      if (used < 0 || used > cacheBytes) db.ReleaseMemory();
    }
    return ok;
  };
  routine.reset();
  auto then = [this, discard, error](bool ok) {
    saving_ = undoing_ = false;
    commitMillis_ = commit_.elapsed();
    if (!ok && !discard) Fail(error->IsError() ? *error : DatabaseError{1, QStringLiteral("the commit failed")});
    End();
  };
  commit_.start();
  if (changed) {
    if (discard) undoing_ = true;
    else saving_ = true;
    Post({{discard ? QStringLiteral("Undoing") : QStringLiteral("Saving"), true},
          {QStringLiteral("UpdateType"), ProgressType}});
  }
  // Even a run that changed nothing gives back its cache beside the window:
  // freeing a large cache's pages and trimming the heap held it.
  RunBeside(*Db(), std::move(work), std::move(then));
}

bool MaintenanceRunner::Discards() const { return failed_ || (aborted_ && routine_ && !routine_->KeepsStoppedWork()); }

void MaintenanceRunner::End() {
  routine_.reset();
  // Nothing of a failed or taken back run was kept.
  undone_ = discard_;
  if (discard_) Progress = 0;
  EndSlices();
  if (aborted_) Post({{QStringLiteral("Aborted"), true}});
  else Post({{QStringLiteral("Finish"), ProgressValue}});
}

void MaintenanceRunner::ProgressUpdate() {
  const qint64 rate = ProgressRate < 1 ? 1 : ProgressRate;
  if (Progress % rate != 0) return;
  if (Progress > 0) ProgressValue += 1;
  Post({{QStringLiteral("MainProgressBar"), ProgressValue}, {QStringLiteral("UpdateType"), ProgressType}});
}

bool MaintenanceRunner::SliceOver(const QElapsedTimer& slice) const { return SliceUsed(slice) || AbortRequested(); }

bool MaintenanceRunner::SliceUsed(const QElapsedTimer& slice) const { return slice.elapsed() >= kSliceMillis; }

bool MaintenanceRunner::Fail(const DatabaseError& error) {
  if (!failed_) {
    failed_ = true;
    error_ = error;
    if (error_.message.isEmpty()) error_.message = QStringLiteral("unknown error");
  }
  return true;
}

bool MaintenanceRunner::Check(bool ok) {
  if (!ok) {
    Fail(Db() ? Db()->LastError() : DatabaseError{1, QStringLiteral("no database is open")});
  }
  return ok;
}

QString MaintenanceRunner::Grouped(qint64 n) { return QLocale(QLocale::English).toString(n); }

QString MaintenanceRunner::ProgressText(const QVariantMap& set) const {
  QString text;
  if (set.contains(QStringLiteral("UpdateType"))) text = set.value(QStringLiteral("UpdateType")).toString() + ' ';
  text += QStringLiteral(":  ") + ProgressName + ' ' + Grouped(Progress);
  if (TotalRecords != 0 && TotalRecords != -1) text += QStringLiteral(" of ") + Grouped(TotalRecords);
  return text + QStringLiteral("     (ESC to Abort)");
}

QString MaintenanceRunner::FinishedText() const {
  return QStringLiteral("Finished:  ") + ProgressName + ' ' + Grouped(Progress);
}

QString MaintenanceRunner::SavingText() const { return SavingStatus(ProgressType); }

QString MaintenanceRunner::UndoingText() const { return UndoingStatus(ProgressType); }

QString MaintenanceRunner::OutcomeText() const {
  return aborted_ && undone_ && !failed_ ? StoppedStatus() : FinishedText();
}

QString MaintenanceRunner::ErrorText() const {
  if (FileMethods::RefusedAsReadOnly(error_)) return App().ReadOnlyMessage();
  return ProgressType + QStringLiteral(" Database Error: ") + error_.message;
}

void MaintenanceRunner::Post(const QVariantMap& set) {
  posted_.append(set);
  if (OnPosted) OnPosted();
}

QList<QVariantMap> MaintenanceRunner::TakePosted() { return std::exchange(posted_, {}); }
