#pragma once
// The application object: the one database connection, the options, the
// vocabularies shared by every page, the global flags and the list of the
// tasks under way. Reached through App(). It holds no widgets; the main
// window is reached through MainHooks, the pages are told of the project's
// changes through ProjectEvents.

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/Database.h"
#include "core/MainHooks.h"
#include "core/ProjectEvents.h"
#include "core/ProjectLock.h"
#include "core/TaskState.h"
#include "core/UserOptions.h"

class IndexBuild;
class Sources;
struct FalsePositive;
namespace IntegrityCheck {
class FileCheck;
class WalIndexRead;
}  // namespace IntegrityCheck

// A file-dialog filter. It lists the extension in both cases: file names are
// matched case-sensitively on Linux, and downloads arrive as ".CSV" or ".GED".
struct FileType {
  QString Name;
  QString Extension;
  QString Filter() const {
    return Name + QStringLiteral(" (*.") + Extension.toLower() + QStringLiteral(" *.") + Extension.toUpper() + ')';
  }
};

// The project's connection as the upper layer sees it: its file, whether it
// is lent to a statement beside the window and its last error; no statement.
class ProjectView {
 public:
  explicit ProjectView(const std::unique_ptr<Database>& db) : db_(db) {}
  bool IsOpen() const { return db_ != nullptr; }
  QString Path() const { return db_ ? db_->Path() : QString(); }
  // Lent to a thread other than the caller's.
  bool IsLent() const { return db_ && db_->OtherThread(); }
  bool LastFailed() const { return db_ && db_->LastFailed(); }
  DatabaseError LastError() const { return db_ ? db_->LastError() : DatabaseError{}; }
  // Blocks until a loan of the connection to another thread has ended.
  void WaitReturned() const {
    if (db_) Database::WaitReturned(db_->Handle());
  }

 private:
  const std::unique_ptr<Database>& db_;
};

class Application {
 public:
  Application();
  virtual ~Application();

  // ---- Start-up and events
  virtual void Event_Open();
  virtual void Event_Activate() { IsAppActive = true; }
  virtual void Event_Deactivate() { IsAppActive = false; }
  virtual void Event_Close();
  virtual void Event_UnhandledException(const QString& message);
  virtual void InitializeApp();
  virtual bool YesNoQuit(const QString& title, const QString& message, const QString& explanation, const QString& first,
                         const QString& second, const QString& third);
  virtual void StartTimers();

  // ---- Folders and Options.txt
  virtual QString GetDefaultFolder();
  virtual QString GetBackupFolder();
  virtual void CreateOptionsFile();
  virtual void LoadOptions();
  virtual void SaveOptions();
  virtual void DeleteOptionsFile();
  virtual QString AskUser();  // the chosen database path, or empty

  // ---- The project database
  // tested: a connection that a test-open of that file proved, used in
  // place of a new one where it fits.
  virtual bool OpenDatabase(std::unique_ptr<Database> tested = nullptr);
  virtual bool CreateDatabase(const QString& file);
  virtual void SetInMemoryJournaling(bool enable, bool withoutQuestion);
  // mode: "New", "Open", "Restore", "Backup" or "Decrypt"; with record the
  // choice (New, Open, Restore) becomes the recorded current database.
  virtual QString SelectDatabaseDialog(const QString& mode, bool record);
  // The same, going on from the event loop where it meets the connection
  // lent to a statement beside the window (before the dialog and after it):
  // the chosen path once it has ended.
  Steps<QString> SelectDatabase(QString mode, bool record);
  // The check of the whole file that the first open after an unclean end
  // runs beside the window: under way, and cut short (before the project
  // closes or another opens), which says that the next open checks again;
  // true when one was cut short.
  bool FileCheckRunning() const;
  bool StopFileCheck();
  // A session that did not close the file left a WAL beside it (and no hot
  // journal): the first read rebuilds the WAL's index from the whole WAL.
  static bool LeftWalBeside(const QString& path);
  // The first read of a file a session left open, by any connection, rolls
  // its hot journal back: the check owed for it is marked before then.
  void MarkCheckOwed(const QString& path);
  // The same, its worker's end awaited from the event loop.
  Steps<bool> StopFileCheckSteps();
  // Until that check has read every page, work that writes (an import, a
  // routine, a file command) waits: FileCheckHolds says so, and
  // RefuseWhileChecked says it in plain words and answers true.
  bool FileCheckHolds() const { return checkHolds_; }
  bool RefuseWhileChecked();
  QString CheckHoldMessage() const;
  IntegrityCheck::FileCheck* FileCheck() const { return check_.get(); }
  // The indexes that the open of a file of an earlier version found
  // missing, built beside the window after the open (after the check of an
  // unclean end, when one runs): under way, and cut short without a word
  // (the next open builds what is still missing).
  bool IndexBuildRunning() const;
  // While the check or the build runs beside the window, the writes the
  // program makes of its own accord (the segment map, the group colours)
  // wait for its end, as the reads that need an index wait for it.
  // A check's whole-file part reads its own snapshot: writes go on beside it.
  bool OwnWritesWait() const { return checkHolds_ || IndexBuildRunning(); }
  void StopIndexBuild();
  IndexBuild* IndexBuilder() const { return build_.get(); }
  // What the open left to that build: its statements, in order.
  const QStringList& PendingIndexes() const { return pendingIndexes_; }
  // An older file's GEDmatch kits are not yet all in their one form: the
  // build beside the window brings them into it first (the kit look-ups
  // compare in both spellings meanwhile, KitKeys::Stored).
  bool KitsPending() const;
  // True while that build runs and has not yet made the named index: a read
  // that needs it can wait for it rather than sort a large table.
  bool IndexPending(const QString& name) const;
  // The same, unless a narrower index that gives the same order stands in
  // for it until it is made (a file of the version before).
  bool IndexReadPending(const QString& name) const { return IndexPending(name) && !standIns_.contains(name); }

  // What the upper layer knows of the project's connection; its statements
  // (Db(), GetData, dbExecute, OpenDb) are the lower layer's alone
  // (core/ProjectDatabase.h).
  const ProjectView& Project() const { return view_; }
  // The shell's switch of the project closes the connection before it
  // opens the next file.
  void CloseConnection();

  // ---- Whole text files, chosen in the main window's dialogs that start in
  // the database's folder. ReadTextFile gives the UTF-8 text, or empty when
  // cancelled, missing, larger than maxBytes (when given) or unreadable
  // ("ReadTextFile failure"). WriteTextFile replaces the chosen file with
  // the text unchanged; false when cancelled or failed.
  virtual QString ReadTextFile(const QString& title, qint64 maxBytes = -1);
  virtual bool WriteTextFile(const QString& suggestedName, const QString& title, const QString& filter,
                             const QString& text);

  // ---- Schema and vocabularies
  // Brings the open database's schema up to date. A failure shows the
  // engine's message, unless showErrors is false.
  virtual bool CreateDatabaseTables(bool showErrors = true);
  // The file's schema mark (PRAGMA user_version) once every index of this
  // version exists in it. From 4 on, its GEDmatch kits are in their one
  // form too: below that mark the build beside the window brings them into
  // it once, before the mark moves.
  static constexpr int kSchemaMark = 4;
  // An index missing from a table of at least this many rows is built
  // beside the window after the open; a smaller one at once.
  static constexpr int kIndexBesideRows = 10000;
  // The main connection's page cache for a file of this size.
  static constexpr qint64 kLeastCacheKiB = 80000, kMostCacheKiB = 256 * 1024;
  static qint64 MainCacheKiB(qint64 fileBytes);
  // The same while the indexes are built beside the window: what the build
  // holds comes out of it.
  static qint64 MainCacheKiBBesideBuild(qint64 fileBytes);
  virtual bool CreateIndex(const QString& name, const QString& definition);
  virtual bool AddColumn(const QString& column, const QString& table, const QString& declaredType);
  virtual bool RenameColumn(const QString& oldName, const QString& newName, const QString& table);
  virtual void AddICWsFromMatches();
  virtual void SetupStatusCodes();
  virtual void SetupSources();
  virtual void SaveSources();
  virtual void InitializeStaticArrays();
  virtual void LoadMySurnames();
  virtual void SaveMySurnames();
  virtual QColor GetColor(int index) const;
  virtual int RandomGen();

  // ---- Options
  QString eKey;  // from the settings; defaults to the built-in pass phrase
  std::unique_ptr<UserOptions> Options;

  // ---- Flags
  bool isConnected = false;
  bool AppLoaded = false;
  bool isClosing = false;
  bool IsAppActive = true;
  bool Privatize = false;
  bool UseInitialsLastName = false;
  bool UseResizeMyControls = false;
  // The open project's file or folder cannot be written, or another TNWK
  // program has it open (set by every open).
  bool ReadOnly = false;
  // Another TNWK program held the open project's lock at the open.
  bool OpenElsewhere = false;
  // The one message that says so.
  QString ReadOnlyMessage() const;
  // Work that writes (an import, a merge, a routine) asks this first: when
  // the project is read-only it shows ReadOnlyMessage and answers true.
  bool RefuseWhenReadOnly();
  // While the build runs beside the window, or the check has not yet read
  // every page (or has not ended, when an older file's kits wait for the
  // build after it): the sentence that says so and asks to wait (empty
  // otherwise), and the same refusal as RefuseWhenReadOnly for the work
  // that writes. wholeCheck: the work rewrites the whole file (the Vacuum),
  // and waits for the whole check too.
  QString BesideWorkMessage(bool wholeCheck = false) const;
  bool RefuseWhileBesideWork(bool wholeCheck = false);
  // The status line's text while the WAL's read at a start, the check or
  // the build runs beside the window (empty otherwise): the line at rest
  // says it until that work ends.
  QString BesideWorkStatus() const;
  // Can hold the open notes replace window; nothing assigns it yet.
  QPointer<QObject> ReplaceWindow;

  // ---- The tasks under way; each carries its own stop request and error report.
  TaskList& Tasks() { return tasks_; }
  const TaskList& Tasks() const { return tasks_; }
  // An import, or a routine (a bulk action of the relative list is one), from its start to its end.
  bool ImportRunning() const { return tasks_.Running(TaskKind::Import); }
  bool MaintenanceRunning() const { return tasks_.Running(TaskKind::Maintenance); }
  // The menu commands wait: a task's work (from its first slice to its end)
  // or the compaction holds the project.
  bool ImportLocked() const { return tasks_.ProjectHeld(); }
  // The import page's log: (message, field text, kind, number).
  std::function<void(const QString&, const QString&, int, int)> ImportLog;

  // ---- Vocabularies
  std::vector<int> ChrSize;
  std::vector<std::shared_ptr<Sources>> SourceList;
  QStringList StatusCodes;
  QStringList StateNames;
  QStringList StateCodes;
  std::vector<std::shared_ptr<FalsePositive>> FalsePositiveDefault;
  std::vector<std::shared_ptr<FalsePositive>> FalsePositives;
  QHash<QString, QString> MySurnames;
  std::vector<QColor> DefaultColors;
  QRandomGenerator Randomizer;
  // Privacy mode's pseudonym of each name, drawn once per run, so that one
  // person shows one made-up name on every page and after every reload.
  QHash<QString, QString> Pseudonyms;
  // A relative's pseudonym, by the project's file and the relative's id:
  // one for the run, whichever form of the name a page shows.
  QHash<QString, QHash<qint64, QString>> RelativePseudonyms;
  FileType dbType, dbDecrypted, csvType, textType, gedcomType;

  // ---- Colour constants
  const QColor ColorBlack{0x00, 0x00, 0x00};
  const QColor ColorBlue{0xA4, 0xCF, 0xCE};
  const QColor ColorBottomRight{0xA5, 0xD6, 0xC6};
  const QColor ColorDarkGray{0x40, 0x40, 0x40};
  const QColor ColorGold{0x94, 0x58, 0x19};
  const QColor ColorGrey{0x80, 0x80, 0x80};
  const QColor ColorGreyBackground{0xE3, 0xE3, 0xE3};
  const QColor ColorGrid{0xCF, 0xE9, 0xE0};
  const QColor ColorLightGrey{0xEA, 0xEA, 0xEA};
  const QColor ColorMaternal{0x7E, 0x03, 0x03};
  const QColor ColorMRCA{0xEF, 0xDD, 0xFA};
  const QColor ColorPaternal{0x1A, 0x1A, 0x83};
  const QColor ColorPurple{0xF6, 0xD6, 0xFC};
  const QColor ColorRose{0xFF, 0xAE, 0xAE};
  const QColor ColorSelected{0xEC, 0xCA, 0xA3};
  const QColor ColorWhite{0xFF, 0xFF, 0xFF};
  const QColor ColorYellow{0xF2, 0xF2, 0x87};

  // ---- Text constants
  const QString Comma = QStringLiteral(",");
  const QString CR = QString(QChar(13));
  const QString CRLF = QString(QChar(13)) + QChar(10);
  const QString EOL = QString(QChar(13));
  const QString LF = QString(QChar(10));
  const QString Quotes = QString(QChar(34));
  const QString Tab = QString(QChar(9));

  // ---- The main window, as far as this layer needs it
  MainHooks& Main() { return hooks_ ? *hooks_ : defaultHooks_; }
  void SetMainHooks(MainHooks* hooks) { hooks_ = hooks; }
  // ---- What this layer tells the pages
  ProjectEvents& Events() { return events_; }
  // ---- The lock of the open project's file
  ProjectLock& Lock() { return lock_; }
  // The segment list page's selectors as the settings read and save them;
  // the page keeps them as they change.
  MatchSelectors MatchPageSelectors;

  // Tests and tools point the Documents folder elsewhere.
  QString DocumentsFolder() const;
  void SetDocumentsFolder(const QString& path) { documentsOverride_ = path; }

 private:
  friend std::unique_ptr<Database>& Db();
  std::unique_ptr<Database> db;
  ProjectView view_{db};
  bool CreateSchema();
  void ShowSchemaError();
  bool showSchemaErrors_ = true;
  // While set (the open of an existing file), an index missing from a file
  // whose mark is old joins pendingIndexes_ instead of being built.
  bool deferIndexes_ = false;
  QStringList pendingIndexes_;
  // The open found an older file's kits owed their one form.
  bool kitsDue_ = false;
  // The deferred indexes whose narrower one stays in the file until they exist.
  QStringList standIns_;
  // While set (the open of a file to be checked), the file stays in the mode
  // the check needs: the switch back to the user's journal mode, which copies
  // the WAL into the file, waits for the check's end.
  bool keepWal_ = false;
  // The file MarkCheckOwed marked, until its open takes the mark over.
  QString markedOwed_;
  MainHooks* hooks_ = nullptr;
  MainHooks defaultHooks_;
  ProjectEvents events_;
  ProjectLock lock_;
  TaskList tasks_;
  // From the start of the check to its end the status line says so and the
  // main connection commits in WAL mode; work that writes waits until the
  // pages have been read.
  void StartFileCheck(const QString& path);
  // The hold and the status line end; the user's journal mode again unless
  // the project closes next.
  void EndFileCheck(bool restoreJournal = true);
  std::unique_ptr<IntegrityCheck::FileCheck> check_;
  // A WAL that a killed session left beside the recorded project is read
  // beside the window before the start opens it (true: the open follows).
  bool ReadLeftWalBeside();
  // The start's open of the recorded project and the steps after it.
  void OpenAtStart();
  std::unique_ptr<IntegrityCheck::WalIndexRead> walRead_;
  bool checkHolds_ = false;
  QString checkPath_, checkStatus_;
  // From the open (queued after it, or after the check) to the build's end:
  // the menu commands wait, the status line says so, the main connection
  // runs in WAL mode and its writes are refused in plain words.
  void StartIndexBuild(const QString& path);
  // beside: the journal mode's return runs beside the window.
  void EndIndexBuild(bool beside = false);
  // WAL mode for the main connection while another reads or writes beside
  // it; false when the file cannot take it.
  bool EnterWal();
  void RestoreJournalMode();
  bool MayRestoreJournalMode() const;
  std::unique_ptr<IndexBuild> build_;
  std::unique_ptr<TaskList::Hold> buildHold_;
  int buildSerial_ = 0;  // the build that buildHold_ holds for
  QString buildStatus_;
  QString documentsOverride_;
};

// The one application object. Created on first use.
Application& App();
