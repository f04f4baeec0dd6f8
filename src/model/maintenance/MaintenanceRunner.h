#pragma once
// One maintenance routine at a time as a cooperative task. The runner holds
// the progress state the status line shows, picks the routine by name from
// the dispatch table and drives its slices. The routine's writes run in one
// transaction that stays open across slices: it is committed when the
// routine ends and when it is stopped (Escape, closing the window), and
// rolled back whole when a statement fails (or, for a routine that keeps
// nothing of a stopped run, when it is stopped). The commit or rollback runs
// beside the window (CooperativeTask::RunBeside). The runner opens no
// dialog; the page reads its posts ("MainProgressBar", "Saving" or
// "Undoing" as the commit or rollback starts, "Finish", "Aborted" after it)
// and, after the end, Failed() and Error().

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

#include "core/CooperativeTask.h"
#include "core/Database.h"

class MaintenanceRunner;
class Profile;

// A routine body: Begin once, then Steps until one says it is done. Each
// Step works until run.SliceOver(slice) and keeps its place for the next.
class MaintenanceRoutine {
 public:
  virtual ~MaintenanceRoutine() = default;
  virtual void Begin(MaintenanceRunner& run) { (void)run; }
  virtual bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) = 0;
  // Whether a run stopped before its end keeps what it did, or is rolled
  // back whole like a failed one.
  virtual bool KeepsStoppedWork() const { return true; }
  // After a stop of a routine that keeps its work: steps that make what it
  // did whole before the commit (a change made in passes brings its later
  // passes up to where the first got); true once done. Each works until
  // run.SliceUsed(slice).
  virtual bool Settle(MaintenanceRunner& run, const QElapsedTimer& slice) {
    (void)run;
    (void)slice;
    return true;
  }
};

// What the connection shows of the pages a transaction has changed, from
// its memory alone: the pages it has written to the file, the rows it has
// changed and the pages its cache holds, clean or changed (-1: not known).
struct PageCounters {
  qint64 Written = 0;
  qint64 Changes = 0;
  qint64 Cached = -1;
};

// When a run's changed pages are written out. A page cache full of changed
// pages writes one out for each page it reads, after a sync of the journal,
// in the middle of a statement; clean pages are only given up. SQLite shows
// no count of the changed pages, so they are judged: the rows changed since
// the last flush at the pages per row the last flush wrote (before the
// first, a guess on the safe side), and never more than the cache holds. A flush is due once they reach four
// fifths of the cache, or at once when the connection wrote pages out
// itself: a page changed again before the flush is written once, so the
// fewer the flushes the fewer the writes of a run that changes pages in an
// order unrelated to an index's (the fifth left holds the pages a slice
// reads and changes).
class DirtGauge {
 public:
  // Pages per changed row before a flush has shown them.
  static constexpr qint64 kFirstPagesPerChange = 16;

  // The run's transaction begins with a page cache of cachePages.
  void Begin(const PageCounters& now, qint64 cachePages);
  // The pages changed since the last flush, as judged.
  qint64 Dirt(const PageCounters& now) const;
  // The pages that may still be changed before a flush is due (0: due).
  qint64 Room(const PageCounters& now) const;
  bool Due(const PageCounters& now) const { return Room(now) <= 0; }
  // A flush ran: the counters before and after it.
  void Flushed(const PageCounters& before, const PageCounters& after);

 private:
  PageCounters last_;  // after the last flush, or at the begin
  double perChange_ = kFirstPagesPerChange;
  qint64 budget_ = 0;
};

using RoutineFactory = std::function<std::unique_ptr<MaintenanceRoutine>()>;

struct RoutineEntry {
  QString Name;         // the ProgressType that picks it
  RoutineFactory Make;  // null: the name runs nothing yet
};

// The routine names in the order they are compared.
const std::vector<RoutineEntry>& MaintenanceDispatchTable();

class MaintenanceRunner : public CooperativeTask {
  Q_OBJECT

 public:
  explicit MaintenanceRunner(QObject* parent = nullptr);
  ~MaintenanceRunner() override;

  // ---- Progress state
  qint64 Progress = -1;
  qint64 ProgressRate = 1;
  qint64 TotalRecords = 0;
  QString ProgressName = QStringLiteral("Processed");
  QString ProgressType;
  double ProgressValue = 0;
  // The launch's second answer (hide or delete; sources without segment data).
  bool ans = false;
  // The profile current at the launch; a routine that works for a profile
  // works for this one (none: it changes nothing).
  std::shared_ptr<Profile> RunProfile;
  // While the run's transaction is open the connection's page cache holds at
  // least this many KiB (0: as it is), and is set back after the commit. A
  // transaction that changes more pages than the cache holds spills them to
  // the file and reads them back, which made a large delete several times
  // slower than its one-statement form.
  qint64 CacheKiB = 0;
  // Once the run has changed about four fifths of the page cache's pages since the
  // last flush (DirtGauge), they are written to the file beside the window
  // (the journal synced first) before the next slice, so that the cache
  // always has clean pages to give up. Null: read off the connection.
  std::function<PageCounters()> ReadPageCounters;
  // A flush comes at most this often: a small cache would otherwise sync
  // the journal every few pages, where its own spills sync it less often.
  qint64 FlushAfterMillis = 1000;

  // Sets the progress state as a start does and starts the slices of the
  // routine the dispatch table gives for the name (none: it ends at once).
  void Start(qint64 total, const QString& routineName, const QString& doneLabel);
  // The same with a routine of the caller's.
  void Start(std::unique_ptr<MaintenanceRoutine> routine, qint64 total, const QString& routineName,
             const QString& doneLabel);
  // Ends the routine now, keeping what it did (as Escape's Yes does).
  void Stop();

  // ---- For routine bodies
  // Posts the progress when Progress is a multiple of ProgressRate.
  void ProgressUpdate();
  // Adds one record to the count and posts as due.
  void Count() {
    ++Progress;
    ProgressUpdate();
  }
  // True once the slice is used up or a stop was asked for.
  bool SliceOver(const QElapsedTimer& slice) const;
  // True once the slice is used up (a routine's Settle goes on after a stop).
  bool SliceUsed(const QElapsedTimer& slice) const;
  // The pages the run may still change before its next flush; a chunk is
  // sized to fit, and at 0 the slice ends so that the flush comes first.
  // Without a flush to come (none before FlushAfterMillis), as many as any
  // chunk changes.
  qint64 DirtRoom() const;
  // The pages changed since the last flush, as judged (0 without a flush to come).
  qint64 Dirt() const;
  // Records the first failure (the routine is then rolled back); true so a
  // Step can `return run.Fail(...)`.
  bool Fail(const DatabaseError& error);
  // Fails with the connection's last error unless ok; returns ok.
  bool Check(bool ok);
  bool Failed() const { return failed_; }
  const DatabaseError& Error() const { return error_; }
  // Whether the last run was stopped before its end.
  bool Aborted() const { return aborted_; }
  // The work is over and its commit runs beside the window ("Saving" was
  // posted).
  bool Saving() const { return saving_; }
  // The same for the rollback of a run that is taken back ("Undoing").
  bool Undoing() const { return undoing_; }
  // The last run was taken back whole (failed, or stopped and kept nothing).
  bool Undone() const { return undone_; }
  // How long the last run's commit (or rollback) took, for the benchmarks.
  qint64 CommitMillis() const { return commitMillis_; }
  // How often the last run's changed pages were written out before its end.
  int Flushes() const { return flushes_; }

  // ---- The status texts
  // "<type> :  <label> <count>[ of <total>]     (ESC to Abort)".
  QString ProgressText(const QVariantMap& set) const;
  // "Finished:  <label> <count>".
  QString FinishedText() const;
  // "<type> :  Saving changes...", while the routine's commit runs.
  QString SavingText() const;
  // "<type> :  Undoing changes...", while its rollback runs.
  QString UndoingText() const;
  // The status line after the end: "Stopped: nothing was changed" for a run
  // stopped and taken back whole, FinishedText otherwise.
  QString OutcomeText() const;
  // "<type> Database Error: <message>", after a failed run.
  QString ErrorText() const;
  // Numbers with "," between thousands, whatever the locale.
  static QString Grouped(qint64 n);

  // ---- Posted updates, in posting order; OnPosted tells of each.
  QList<QVariantMap> TakePosted();
  std::function<void()> OnPosted;

 private:
  void RunSlice(const QElapsedTimer& slice) override;
  void BeginRun();
  // Whether the changed pages are due to be written out now.
  bool FlushDue() const;
  // The run's changed pages are gauged; a flush may come now.
  bool Gauged() const { return inTransaction_ && routine_ && cacheBytes_ > 0; }
  bool Flushing() const { return Gauged() && sinceFlush_.isValid() && sinceFlush_.elapsed() >= FlushAfterMillis; }
  PageCounters Counters() const;
  // Writes them out beside the window; the next slice follows.
  void Flush();
  // Commits or rolls back the run's transaction beside the window, then End.
  void Close();
  void End();
  // A failed run, or a stopped run of a routine that keeps nothing of it, is rolled back.
  bool Discards() const;
  void Post(const QVariantMap& set);

  std::unique_ptr<MaintenanceRoutine> routine_;
  bool begun_ = false;
  bool saving_ = false;
  bool undoing_ = false;
  bool undone_ = false;
  QElapsedTimer commit_;
  bool inTransaction_ = false;
  qint64 changesAtBegin_ = 0;
  QString cacheBefore_;          // the cache_size to set back, when it was raised
  qint64 cacheBeforeBytes_ = 0;  // its size in bytes
  bool failed_ = false;
  bool aborted_ = false;
  bool discard_ = false;  // the run ends rolled back (set as it closes)
  qint64 commitMillis_ = 0;
  qint64 cacheBytes_ = 0;  // the page cache's size while the run's transaction is open
  DirtGauge dirt_;
  QElapsedTimer sinceFlush_;
  qint64 pageBytes_ = 1024;
  int flushes_ = 0;
  bool flushed_ = false;  // the last slice was a flush
  DatabaseError error_;
  QList<QVariantMap> posted_;
};
