#pragma once
// The import state and the line routines of a template import: one converted
// input line ("~"-separated fields, column 1 first) becomes a relative, a
// segment, a shared-match pair or an ahnentafel entry, or is refused with a
// reason. Every outcome goes to the import log (Import_Logfile.csv and the
// message tally).
//
// The Import Data page owns one ImportEngine for the life of the program.
// Creating it installs its AddToLog as App().ImportLog, so the relative
// upsert reports here; the import task under way sends the database errors
// it meets here too. The page (or the import task) drives one import like
// this:
//
//   engine.LogFileAvailable = ...;               // after preparing the file
//   engine.rIds.clear();
//   engine.CurrentTemplate = templ;               // from the Templates row
//   engine.StartTime = QDateTime::currentDateTime();
//   StartResult r = engine.StartComputations(provider, description, ask);
//   ... collect the input, an import under way (TaskState) ...
//   engine.PrepareRun();                          // once-read caches
//   ImportTransaction tx; tx.Begin();
//   for each converted line: engine.ProcessLine(line); tx.LineDone();
//   tx.Finish();
//   engine.FinishRun();
//   engine.AddToLog({}, "Completed", LogTrailer, minutes);
//
// Nothing here opens a dialog; database errors of the stores reach the log
// while an import is under way in App().Tasks().

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/Database.h"
#include "import/DataTemplate.h"
#include "model/Match.h"

class Ahnentafel;
class Profile;
class Relative;
class RelativeImportScope;

namespace StringFunctions {
// The import kinds; never stored.
enum eImportType : qint64 {
  NoImportType = 0,
  RelativeLines = 7,
  SegmentLines = 8,
  ICWTriangulations = 9,
  ICWTotals = 10,
  AhnentafelLines = 15,
};
// The entry kinds of the import log.
enum eLogFile : int { LogHeader = 0, LogRecord = 1, LogTrailer = 2 };
}  // namespace StringFunctions

// One outcome message of a log run and how often it occurred.
class ErrorMessage {
 public:
  ErrorMessage() = default;
  explicit ErrorMessage(const QString& message) { Constructor(message); }
  void Constructor(const QString& message) {
    Desc = message;
    Qty = 1;
  }
  // Counts the message in the list: the first entry of the same text (letter
  // case ignored) gains one, else this object is appended.
  void AddError(const QString& message, QList<ErrorMessage>& messages) const;
  // "Desc: Qty", the count with thousands separators.
  QString FormatErr() const;

  QString Desc;
  qint64 Qty = 1;
};

// What the page gives the engine: the page's status line, the end-of-import
// signal (pointing cursor and beep) and its running test. Each may be empty.
struct ImportPageHooks {
  std::function<void(const QString&)> SetStatus;
  std::function<void()> Signal;
  // True while an import is under way (it then also sets the refusal status).
  std::function<bool()> isImportRunning;
};

class ImportEngine {
 public:
  ImportEngine();
  virtual ~ImportEngine();
  ImportEngine(const ImportEngine&) = delete;
  ImportEngine& operator=(const ImportEngine&) = delete;

  // ---- The import state (values at creation as given)
  QStringList anArray;  // InputColumns split at ";", empty entries kept
  std::shared_ptr<DataTemplate> CurrentTemplate;
  QList<ErrorMessage> ErrorMessages;     // one entry per distinct outcome of the log run
  QString ImportFile;                    // the chosen file of a file template
  qint64 ImportMinimumColumnCount = -1;  // highest column a well-formed map entry names
  QDateTime ImportStarted;
  QString ImportTitle;  // "provider: description" while a log run is open
  qint64 ImportType = StringFunctions::NoImportType;
  bool isCSV = false;
  QStringList Lines;        // pasted input lines
  QSet<qint64> LockedrIds;  // relatives whose ahnentafel was locked at the start
  bool LogFileAvailable = true;
  QString MatchSource;  // the template's source name
  qint64 Progress = -1;
  qint64 ProgressRate = 1;
  qint64 ProgressValue = 0;
  qint64 RecordsAdded = 0;
  QList<qint64> rIds;  // relatives that received segments or entry 1
  // (relative, profile) pairs whose shared totals the segment writes changed
  // since the task last took them.
  QSet<QPair<qint64, qint64>> ChangedTotals;
  qint64 SaveHeight = 720;
  qint64 SaveWidth = 1280;
  QDateTime StartTime;
  qint64 TotalRecords = 0;
  bool UseCurrentProfile = true;
  // The profile the import works for: the current one when it starts
  // (StartComputations); null for none.
  std::shared_ptr<Profile> ImportProfile;
  // Set by a line routine after a failure that ends the whole import; the
  // import task stops reading and ends the import once, as aborted.
  bool StopRequested = false;

  ImportPageHooks Hooks;

  // ---- Start computations
  enum class StartResult { Ready, BadTemplate, Cancelled };
  // The start steps after the template is loaded: MatchSource and isCSV,
  // the map split and its minimum column count, the log header, the profile
  // rule and the import kind, and for an ahnentafel import LockedrIds.
  // The import works for the profile given (ImportProfile).
  // confirmCurrentProfile is asked for a relative or segment template that
  // uses the current profile (the page's question); a false answer gives
  // Cancelled with the kind left as it was. BadTemplate: the map is empty
  // ("Bad Template" on the status line, no log header).
  StartResult StartComputations(const std::shared_ptr<Profile>& profile, const QString& provider,
                                const QString& description, const std::function<bool()>& confirmCurrentProfile = {});
  // anArray from the template's map; false (and "Bad Template") when empty.
  bool GetTemplateColumns();
  // The highest positive column of a map entry of exactly two parts, 0 when none.
  static qint64 ToMinimumColumnCount(const QStringList& entries);
  // The kind of a template's table and map; NoImportType for any other table.
  static qint64 ToImportType(const QString& databaseTable, const QStringList& entries);
  // Ids of the relatives with a locked ahnentafel, in one query. False on a
  // database error (then the set is empty).
  bool LoadLockedrIds();

  // ---- Per-run caches: the source code, the key map of the source, the
  // profiles' own relatives and kit keys, the parsed field map, the
  // segment writer and the relative scope. PrepareRun reads them once;
  // the line routines call it themselves when it has not run. FinishRun
  // drops them (before the connection closes).
  void PrepareRun();
  // The same a part at a time: the source's keys are read in parts of about
  // a slice (of at most KeyPartRows rows) from where the last part ended;
  // true once everything is read (the rest with the last part). A call
  // without a slice reads the rest at once. A relative file's run reads
  // none: its lines' keys are looked up as they come.
  bool PrepareRunPart(const QElapsedTimer* slice);
  // Rows per part of the key read; only a test that must see a part end
  // at a given row lowers it.
  static inline qint64 KeyPartRows = std::numeric_limits<qint64>::max();
  void FinishRun();
  bool isPrepared() const { return run_ != nullptr; }
  // The segment writer re-reads the stored segments it keeps; the task calls
  // this at each slice and after each commit.
  void ForgetStoredSegments();
  // The segments the writer read or wrote in the open chunk, for its totals:
  // null when something else may have changed them. Keep: the totals'
  // writes since touched none; Forget: the chunk ended.
  const ICWMethods::KnownSegments* KnownSegments() const;
  void KeepKnownSegments();
  void ForgetKnownSegments();

  // ---- The import log
  // then follows: for the trailer once its history row has been committed
  // beside the window, for every other entry at once.
  void AddToLog(const QString& message, const QString& line, int kind, qint64 number, std::function<void()> then = {});
  void WriteToLog(const QString& text, int kind);
  qint64 CheckForErrors() const;
  // The outcomes that say a record was stored ("Added", "Updated", ...).
  static bool isStoredOutcome(const QString& message);
  // The counts of stored outcomes as of the last commit: kept after each
  // commit, put back when a commit fails, so they say what was stored.
  void KeepStoredCounts();
  void DropUncommittedCounts();
  // Adds the import-history row (when a profile is current and the
  // template records imports); then follows once it has been committed.
  void WriteImportList(const QString& title, qint64 added, qint64 minutes, std::function<void()> then);
  // The full path of Import_Logfile.csv.
  static QString LogFilePath();
  // A record line's value: line breaks to ";", a formula-like text made
  // inert with a leading "'", quoted, followed by ",".
  static QString ToLogValue(const QString& value);

  // ---- The line routines
  // Dispatches a converted line by ImportType (the 23andMe edits are the
  // reader's). Lines of any other kind are dropped.
  void ProcessLine(const QString& line);
  MatchPtr FormatMatch(const QString& line);
  void ImportMatch(const QString& line);
  std::shared_ptr<Relative> FormatRelative(const QString& line);
  void ImportRelative(const QString& line);
  void ImportICW(const QString& line);
  void ImportAhnentafel(const QString& line);

  // ---- Progress. The line routines call ProgressUpdate once per handled
  // line with their kind label; it posts a stop question every PauseImport
  // minutes and a progress set every ProgressRate lines, and never waits.
  void ProgressSetup(qint64 count);
  static qint64 ToProgressRate(qint64 count);
  virtual void ProgressUpdate(const QString& kind);
  // The status-line text for a posted progress set.
  QString ProgressText(const QVariantMap& set) const;
  QHash<QString, qint64> ProgressCalls;  // calls per kind label

  // ---- Posted updates for the page, handled in posting order. OnPosted is
  // told after each post (the page schedules its handler).
  void Post(const QVariantMap& set);
  QList<QVariantMap> TakePosted();
  std::function<void()> OnPosted;

  // ---- The key map of the running import's source (exposed for tests):
  // the relative id and primary flag of the key's first stored row, as the
  // per-line lookups take it. -1 / true for an unknown key.
  qint64 ToKeyRelativeId(const QString& key);
  bool isKeyPrimary(const QString& key);

 private:
  struct MapEntry {
    qint64 key = 0;
    qint64 index = -1;  // 0-based field index; below 0 names no field
  };
  struct KeyEntry {
    qint64 relativeId = -1;
    bool primary = true;
  };
  struct RunCache;

  RunCache& Run();
  // The first stored row of each key at the run's source, read in parts
  // (PrepareRunPart); true once the last part is read or the read failed.
  bool LoadKeys(RunCache& c, const QElapsedTimer* slice);
  // The rest of the caches after the keys.
  void FinishPrepare(RunCache& c);
  // The key's entry in the map; for a run whose keys are looked up as named,
  // read from its first stored row when the map lacks it.
  std::optional<KeyEntry> FindKey(RunCache& c, const QString& key);
  void RememberKey(const QString& key, qint64 relativeId);
  bool isProfileRelativeId(qint64 relativeId);
  // True when the relative is the own relative of the profile a relative
  // line is stored for (its ProfileId, or the import's profile for -1).
  bool isOwnRelative(qint64 relativeId, qint64 profileId);
  qint64 ToKitProfileId(const QString& key);
  QString ToHeldKey(const QString& key);
  QString KeyRule(const QString& field, bool keyOne, QString* otherKey);
  void CloseLog();

  std::unique_ptr<RunCache> run_;
  std::unique_ptr<RunCache> pending_;  // the caches being read in parts
  // Set while the upsert stores a relative line that repeats a key.
  std::optional<QString> repeatedLine_;
  std::unique_ptr<QFile> log_;
  QString logPath_;
  std::function<void(const QString&, const QString&, int, int)> installed_;
  QList<QVariantMap> posted_;
  QHash<QString, qint64> committedCounts_;
  qint64 committedAdded_ = 0;
};
