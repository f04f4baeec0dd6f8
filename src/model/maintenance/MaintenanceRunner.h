#pragma once
// One maintenance routine at a time as a cooperative task. The runner holds
// the progress state the status line shows, picks the routine by name from
// the dispatch table and drives its slices. The routine's writes run in one
// transaction that stays open across slices: it is committed when the
// routine ends and, unless the body is all-or-nothing, when it is stopped
// (Escape, closing the window); it is rolled back whole when a statement
// fails. The runner opens no dialog; the
// panel reads its posts ("MainProgressBar", "Finish", "Aborted") and, after
// the end, Failed() and Error().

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

// A routine body: Begin once, then Steps until one says it is done. Each
// Step works until run.SliceOver(slice) and keeps its place for the next.
class MaintenanceRoutine {
 public:
  virtual ~MaintenanceRoutine() = default;
  virtual void Begin(MaintenanceRunner& run) { (void)run; }
  virtual bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) = 0;
  // Whether a stop (Escape, closing the window) keeps the work done so far;
  // an all-or-nothing body answers false and is rolled back whole.
  virtual bool KeepsWorkWhenStopped() const { return true; }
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
  // Records the first failure (the routine is then rolled back); true so a
  // Step can `return run.Fail(...)`.
  bool Fail(const DatabaseError& error);
  // Fails with the connection's last error unless ok; returns ok.
  bool Check(bool ok);
  bool Failed() const { return failed_; }
  const DatabaseError& Error() const { return error_; }
  // Whether the last run was stopped before its end.
  bool Aborted() const { return aborted_; }
  // How long the last run's commit (or rollback) took, for the benchmarks.
  qint64 CommitMillis() const { return commitMillis_; }

  // ---- The status texts
  // "<type> :  <label> <count>[ of <total>]     (ESC to Abort)".
  QString ProgressText(const QVariantMap& set) const;
  // "Finished:  <label> <count>".
  QString FinishedText() const;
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
  void End();
  void Post(const QVariantMap& set);

  std::unique_ptr<MaintenanceRoutine> routine_;
  bool begun_ = false;
  bool inTransaction_ = false;
  bool failed_ = false;
  bool aborted_ = false;
  qint64 commitMillis_ = 0;
  DatabaseError error_;
  QList<QVariantMap> posted_;
};
