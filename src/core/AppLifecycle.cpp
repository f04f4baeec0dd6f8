// Start-up, the data folder and Options.txt, and opening the project database.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <exception>
#include <optional>

#include "core/App.h"
#include "core/DatabaseErrors.h"
#include "core/DatabaseFiles.h"
#include "core/DatabaseNames.h"
#include "core/DurableFiles.h"
#include "core/FalsePositive.h"
#include "core/ImportTrace.h"
#include "core/IntegrityCheck.h"
#include "core/KitKeys.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/Settings.h"
#include "core/Version.h"

namespace {

const QString kBuiltInPassPhrase = QStringLiteral("it+we=all");
const QString kOptionsFile = QStringLiteral("Options.txt");

// The pass phrase of every project database: an environment setting, or the
// built-in value that existing databases were made with.
QString PassPhraseSetting() {
  const QByteArray v = qgetenv("TARNWICK_PASSPHRASE");
  return v.isEmpty() ? kBuiltInPassPhrase : QString::fromUtf8(v);
}

QString LineEnd() {
#ifdef Q_OS_WIN
  return QStringLiteral("\r\n");
#else
  return QStringLiteral("\n");
#endif
}

}  // namespace

// ------------------------------------------------------------------ Events

void Application::Event_Open() {
  MainHooks& main = Main();
  InitializeApp();
  if (main.QuitRequested()) return;
  GetDefaultFolder();
  if (main.QuitRequested()) return;
  GetBackupFolder();
  if (main.QuitRequested()) return;
  CreateOptionsFile();
  LoadOptions();
  if (main.QuitRequested()) return;
  DatabaseFiles::CleanUpPartialCopies(Options->dbFolder);
  if (ReadLeftWalBeside()) return;
  OpenAtStart();
}

bool Application::ReadLeftWalBeside() {
  if (Options->CurrentDatabase.isEmpty()) return false;
  const QString path = Options->dbFolder;
  // A hot journal is rolled back by the first read: the open marks the
  // check owed before it does.
  if (!LeftWalBeside(path)) return false;
  // The window paints and turns while the WAL's index is rebuilt, which
  // grows with the WAL; its own connection then finds the index made.
  walRead_ = std::make_unique<IntegrityCheck::WalIndexRead>();
  QObject::connect(
      walRead_.get(), &IntegrityCheck::WalIndexRead::Read, walRead_.get(), [this] { OpenAtStart(); },
      static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
  if (!walRead_->Start(path, eKey)) {
    walRead_.reset();
    return false;
  }
  checkStatus_ = QStringLiteral("Checking ") + QFileInfo(path).fileName() + QStringLiteral(" after an unclean end…");
  Main().SetStatus(checkStatus_);
  return true;
}

void Application::MarkCheckOwed(const QString& path) {
  // A file that cannot be written gets none, as it gets no check; nor does
  // one another program has open, whose journal or WAL is its own.
  if (!QFileInfo(path).isFile() || QFileInfo::exists(IntegrityCheck::OwedMarkOf(path)) ||
      !DurableFiles::CanWrite(path) || !DurableFiles::CanWrite(QFileInfo(path).absolutePath()) ||
      Lock().HeldElsewhere(path) || !IntegrityCheck::LeftOpen(path))
    return;
  IntegrityCheck::MarkOwed(path);
  markedOwed_ = path;
}

bool Application::LeftWalBeside(const QString& path) {
  return QFileInfo(path).isFile() && QFileInfo(path + QStringLiteral("-wal")).size() > 0 &&
         !QFileInfo::exists(path + QStringLiteral("-journal"));
}

void Application::OpenAtStart() {
  MainHooks& main = Main();
  // Until the window's connection has read the file, the index stays made.
  auto letGo = [this] {
    if (!walRead_) return;
    walRead_->Stop();
    // This may run in its own queued call.
    walRead_.release()->deleteLater();
  };
  if (main.QuitRequested()) return letGo();
  for (;;) {
    isConnected = OpenDatabase();
    letGo();
    if (main.QuitRequested()) return;
    if (isConnected) break;
    const bool again = YesNoQuit(QStringLiteral("Database Open Issue"),
                                 QStringLiteral("Unable to open or create database.  Do you want to try again?"),
                                 QStringLiteral("If No then TNWK will close."), QStringLiteral("Yes"),
                                 QStringLiteral("Quit"), QString());
    if (main.QuitRequested()) return;
    if (!again) {
      DeleteOptionsFile();
      main.EndProgram(1);
      return;
    }
    Options->CurrentDatabase.clear();
    isConnected = OpenDatabase();
    if (main.QuitRequested()) return;
    if (isConnected) break;
  }

  DatabaseFiles::CleanUpBackupFolder();
  DatabaseFiles::DisplayVersionMsg();
  SaveSources();
  StartTimers();
  main.ShowMenuBar();
}

void Application::Event_Close() { SettingsMethods::SaveSettings(); }

void Application::Event_UnhandledException(const QString& message) {
  Utilities::ShowMsg(Main().Window(),
                     QStringLiteral("TNWK has encountered an unexpected error and needs to shut down.  Please restart "
                                    "and remember to backup your database frequently.  ") +
                         QStringLiteral("\n\n") + message);
  DeleteOptionsFile();
  Main().EndProgram(1);
}

void Application::InitializeApp() {
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) gui->setQuitOnLastWindowClosed(true);
  eKey = PassPhraseSetting();
  Options = std::make_unique<UserOptions>();
  dbDecrypted = {QStringLiteral("decrypted database/db"), QStringLiteral("db")};
  dbType = {QStringLiteral("database/db"), QStringLiteral("db")};
  csvType = {QStringLiteral("comma separated values/csv"), QStringLiteral("csv")};
  textType = {QStringLiteral("text file/txt"), QStringLiteral("txt")};
  gedcomType = {QStringLiteral("gedcom/ged"), QStringLiteral("ged")};
  Randomizer.seed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
  ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
             116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
  InitializeStaticArrays();
  MySurnames.clear();
}

bool Application::YesNoQuit(const QString& title, const QString& message, const QString& explanation,
                            const QString& first, const QString& second, const QString& third) {
  MainHooks& main = Main();
  main.SetWaitCursor(false);
  main.HideMainWindow();
  const int answer = Messages().Ask(main.Window(), title, message, explanation, first, second, third);
  main.ShowMainWindow();
  if (answer == 0) return true;
  if (answer == 2 && !third.isEmpty()) main.EndProgram(0);
  return false;
}

void Application::StartTimers() { Main().StartTimer(); }

// ------------------------------------------------------ Folders and options

QString Application::GetDefaultFolder() {
  const QString documents = DocumentsFolder();
  // A new account may have no Documents folder yet; it is made when the
  // folder that holds it exists.
  if (!documents.isEmpty() && !QFileInfo::exists(documents) && QFileInfo(QFileInfo(documents).absolutePath()).isDir())
    DurableFiles::MakeFolder(documents);
  if (!documents.isEmpty() && QDir(documents).exists()) {
    const QString folder = QDir(documents).filePath(QStringLiteral("Tarnwick"));
    const QFileInfo info(folder);
    if (info.isDir() || (!info.exists() && DurableFiles::MakeFolder(folder))) return folder;
  }
  Utilities::ShowMsg(Main().Window(), QStringLiteral("Default folder error"));
  Main().EndProgram(1);
  return QString();
}

QString Application::GetBackupFolder() {
  const QString documents = DocumentsFolder();
  const QString data = QDir(documents).filePath(QStringLiteral("Tarnwick"));
  if (!documents.isEmpty() && QDir(data).exists()) {
    const QString folder = QDir(data).filePath(QStringLiteral("Backups"));
    const QFileInfo info(folder);
    if (info.isDir() || (!info.exists() && DurableFiles::MakeFolder(folder))) return folder;
  }
  Utilities::ShowMsg(Main().Window(), QStringLiteral("Create Backup folder error"));
  Main().EndProgram(1);
  return QString();
}

void Application::CreateOptionsFile() {
  const QString folder = GetDefaultFolder();
  if (folder.isEmpty()) {
    Utilities::ShowMsg(Main().Window(), QStringLiteral("Options file setup issue"));
    return;
  }
  const QFileInfo file(QDir(folder).filePath(kOptionsFile));
  if (file.exists()) return;
  SaveOptions();
  if (!file.exists()) Utilities::ShowMsg(Main().Window(), QStringLiteral("Create Options file failed"));
}

void Application::LoadOptions() {
  const QString folder = GetDefaultFolder();
  if (folder.isEmpty()) return;
  QFile file(QDir(folder).filePath(kOptionsFile));
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    Utilities::ShowMsg(Main().Window(), QStringLiteral("Error loading Options file"));
    Main().EndProgram(1);
    return;
  }
  QString text = QString::fromUtf8(file.readAll());
  file.close();
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line's own end
  if (lines.size() >= 1) Options->CurrentDatabase = lines[0];
  if (lines.size() >= 2) Options->dbFolder = lines[1];
  if (lines.size() >= 3) UseResizeMyControls = Utilities::StringToBoolean(lines[2]);
  // A recorded database that is gone is forgotten, so the open asks.
  if (!QFileInfo(Options->dbFolder).isFile()) Options->CurrentDatabase.clear();
}

void Application::SaveOptions() {
  const QString folder = GetDefaultFolder();
  if (folder.isEmpty() || !Options) return;
  QSaveFile file(QDir(folder).filePath(kOptionsFile));
  const QString eol = LineEnd();
  const QString text = Options->CurrentDatabase + eol + Options->dbFolder + eol +
                       (UseResizeMyControls ? QStringLiteral("True") : QStringLiteral("False")) + eol;
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
    Utilities::ShowMsg(Main().Window(), QStringLiteral("Save Options failed"));
  }
}

void Application::DeleteOptionsFile() {
  const QString folder = GetDefaultFolder();
  if (folder.isEmpty()) return;
  const QString path = QDir(folder).filePath(kOptionsFile);
  if (QFileInfo::exists(path)) QFile::remove(path);
}

QString Application::AskUser() {
  const bool open =
      YesNoQuit(QStringLiteral("TNWK Database"), QStringLiteral("An TNWK database could not be found."),
                QStringLiteral("Select Open to find an existing database or New to create a new database."),
                QStringLiteral("Open"), QStringLiteral("New"), QStringLiteral("Quit"));
  if (Main().QuitRequested()) return QString();
  return SelectDatabaseDialog(open ? QStringLiteral("Open") : QStringLiteral("New"), true);
}

// ------------------------------------------------------ The project database

bool Application::OpenDatabase(std::unique_ptr<Database> tested) {
  StopFileCheck();
  StopIndexBuild();
  pendingIndexes_.clear();
  kitsDue_ = false;
  keepWal_ = false;
  AppLoaded = false;
  MainHooks& main = Main();
  QString path;
  if (!Options->CurrentDatabase.isEmpty()) {
    path = Options->dbFolder;
  } else {
    path = AskUser();
    if (path.isEmpty()) return false;
  }
  // A file another TNWK program has open is opened here read-only, so that
  // neither program writes over the other's work, or another is chosen.
  OpenElsewhere = !Lock().Take(path);
  while (OpenElsewhere) {
    const int answer =
        Messages().Ask(main.Window(), QStringLiteral("Database In Use"),
                       QFileInfo(path).fileName() + QStringLiteral(" is open in another TNWK program."),
                       QStringLiteral("Open it read-only here, so that nothing is saved to it, or choose another "
                                      "database."),
                       QStringLiteral("Read-only"), QStringLiteral("Choose Another"), QString());
    if (answer != 1) break;
    path = SelectDatabaseDialog(QStringLiteral("Open"), true);
    if (path.isEmpty()) return false;
    OpenElsewhere = !Lock().Take(path);
  }
  bool created = false;
  if (!QFileInfo::exists(path)) {
    if (!CreateDatabase(path)) return false;
    path = Options->dbFolder;
    created = true;
    // The new file's lock now follows the file itself too.
    OpenElsewhere = !Lock().Take(path);
  }

  // The open's own test reads the schema only; after a session that did not
  // end with the file closed, every page and index is read once. The WAL of
  // a file that another program has open is that program's, not the trace
  // of an unclean end.
  const bool leftOpen = !created && !OpenElsewhere && IntegrityCheck::LeftOpen(path);
  // The open rolls a hot journal back (and a WAL may be folded later):
  // once that evidence of the unclean end is gone, only the mark says that
  // the check is owed, so it is made first (or was, before the proof's read).
  const bool markedBefore = DatabaseNames::SamePath(std::exchange(markedOwed_, QString()), path);
  if (leftOpen) MarkCheckOwed(path);
  const bool marked = markedBefore || DatabaseNames::SamePath(std::exchange(markedOwed_, QString()), path);
  // The engine neither writes nor checkpoints a file that another program
  // writes: that one is opened read-only, not through the tested connection.
  if (tested && tested->IsOpen() && !created && !OpenElsewhere && DatabaseNames::SamePath(tested->Path(), path) &&
      tested->EndQueryOnly()) {
    db = std::move(tested);
  } else {
    tested.reset();
    db = std::make_unique<Database>();
    if (!db->Open(path, eKey, created, {}, OpenElsewhere)) return false;
  }
  isConnected = true;
  // A file that cannot be written may still open for writing until the
  // first write; the file's and the folder's rights tell at once.
  ReadOnly = OpenElsewhere || db->IsReadOnly() || !DurableFiles::CanWrite(path) ||
             !DurableFiles::CanWrite(QFileInfo(path).absolutePath());
  if (ReadOnly && marked) IntegrityCheck::ClearOwed(path);
  // Nothing here changes a file that is not ours to write, nor its journal mode.
  if (ReadOnly && !db->SetQueryOnly()) return false;
  // The indexes a file of an earlier version lacks are built beside the
  // window once it is open: on a large project they take minutes.
  deferIndexes_ = !created;
  // The mark as the last version to open the file left it.
  RowSetPtr markRead = db->Select(QStringLiteral("PRAGMA user_version"));
  const qint64 markBefore = markRead && !markRead->IsEmpty() ? markRead->ColumnAt(0).IntegerValue() : 0;
  markRead.reset();
  const bool schema = CreateDatabaseTables();
  deferIndexes_ = false;
  if (!schema) return false;
  const bool unclean = !OpenElsewhere && (leftOpen || ImportTrace::Pending(*db));
  db->ClearError();
  // A killed session's WAL is copied into the file after the check, beside
  // the window, rather than here before the first paint.
  keepWal_ = unclean && !ReadOnly;
  // Nor by the first commit here, which would copy the whole WAL in as its
  // automatic checkpoint; the check's end does it beside the window.
  if (keepWal_) db->Execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));

  main.SetWaitCursor(true);
  {
    // A new file's first rows are one commit, as its schema is.
    std::optional<Transaction> firstRows;
    if (created) firstRows.emplace(*db);
    // The vocabularies report their own read errors; a database that cannot
    // give them is not opened.
    SetupStatusCodes();
    if (!db->LastFailed()) SetupSources();
    if (!db->LastFailed() && firstRows) firstRows->Commit();
    if (db->LastFailed()) {
      main.SetWaitCursor(false);
      return false;
    }
  }
  // GEDmatch kits an earlier version kept as typed or imported take the one
  // form the look-ups compare in, once: every write of this version stores
  // that form. Their read grows with the file, so the build beside the
  // window does it, and sets the mark after it; a file without a kit (a new
  // or an empty one) needs none. A file that cannot be written keeps them.
  if (!ReadOnly && !created && markBefore < kSchemaMark && KitKeys::KitSourceCode() >= 0) {
    RowSetPtr kit =
        db->Select(QStringLiteral("Select 1 from MatchKeys where MatchSource = ? Limit 1"), {KitKeys::KitSourceCode()});
    kitsDue_ = (kit && !kit->IsEmpty()) || db->LastFailed();
    db->ClearError();
  }
  if (!ReadOnly && !created && markBefore < kSchemaMark && !kitsDue_ && pendingIndexes_.isEmpty() &&
      !db->Execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaMark)))
    db->ClearError();
  main.SetTitle(QStringLiteral("Tarnwick (") + QFileInfo(path).fileName() + ')');
  main.SetVersionFooter(Version::Footer());
  main.SetStatus(Version::LegalNotice());
  main.ForgetCurrentProfile();
  LoadMySurnames();
  // The profile pop-up shows names as the privacy mode has them.
  SettingsMethods::LoadPrivacy();
  main.LoadProfileNames();
  main.AddImportMenu();
  SettingsMethods::LoadSettings();
  // A file that a killed import left in WAL mode (it opens with the WAL
  // replayed) gets the user's journal mode back, with or without a Settings row.
  if (!ReadOnly && !keepWal_) SettingsMethods::ApplyJournalMode(Options->UseMemoryJournal);
  FalsePositiveMethods::LoadFalsePositives();
  Q_EMIT Events().ProjectOpened();
  AppLoaded = true;
  // The indexes follow the check when one runs.
  if (unclean) StartFileCheck(path);
  else StartIndexBuild(path);
  keepWal_ = false;
  // A read-only file keeps its record of a stopped import until it can be cleared.
  if (!ReadOnly)
    for (const QString& notice : ImportTrace::TakeInterrupted(*db)) Utilities::ShowMsg(main.Window(), notice);
  AddICWsFromMatches();
  main.SetWaitCursor(false);
  if (ReadOnly) Utilities::ShowMsg(main.Window(), ReadOnlyMessage());
  return true;
}

QString Application::ReadOnlyMessage() const {
  const QString name = Options ? QFileInfo(Options->dbFolder).fileName() : QString();
  if (OpenElsewhere)
    return name + QStringLiteral(" is open in another TNWK program, so changes to it will not be saved here.");
  return name + QStringLiteral(" is read-only, so changes to it will not be saved.");
}

bool Application::RefuseWhenReadOnly() {
  if (!ReadOnly || !isConnected) return false;
  Utilities::ShowMsg(Main().Window(), ReadOnlyMessage());
  return true;
}

QString Application::BesideWorkMessage(bool wholeCheck) const {
  const QString name = Options ? QFileInfo(Options->dbFolder).fileName() : QString();
  const QString wait = QStringLiteral(": try again once the status line no longer says so.");
  if (IndexBuildRunning()) return name + QStringLiteral(" is being updated for this version") + wait;
  if (checkHolds_) return CheckHoldMessage();
  // An older file's kits take their form in the build that follows the
  // check: work that reads them by their spelling waits for it too.
  if ((wholeCheck || KitsPending()) && FileCheckRunning())
    return name + QStringLiteral(" is being checked after an unclean end") + wait;
  return QString();
}

QString Application::BesideWorkStatus() const {
  if (walRead_ || FileCheckRunning()) return checkStatus_;
  if (IndexBuildRunning()) return buildStatus_;
  return QString();
}

bool Application::RefuseWhileBesideWork(bool wholeCheck) {
  const QString message = BesideWorkMessage(wholeCheck);
  if (message.isEmpty()) return false;
  Utilities::ShowMsg(Main().Window(), message);
  return true;
}

bool Application::CreateDatabase(const QString& file) {
  if (file.isEmpty()) return false;
  db = std::make_unique<Database>();
  if (!db->Open(file, eKey, true)) {
    Utilities::ShowMsg(Main().Window(),
                       QStringLiteral("The database file could not be created: ") + db->ErrorMessage());
    return false;
  }
  Options->CurrentDatabase = QFileInfo(file).fileName();
  Options->dbFolder = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  SaveOptions();
  db->Close();
  return true;
}

void Application::SetInMemoryJournaling(bool enable, bool withoutQuestion) {
  if (!withoutQuestion && enable) {
    enable = Utilities::YesNo(Main().Window(), QStringLiteral("In Memory Journaling?"),
                              QStringLiteral("Do you want to Enable In-memory Journaling to improve performance?"),
                              QStringLiteral("If you do choose to continue, be sure to do frequent BACKUPs."));
  }
  if (!db || !db->IsOpen()) return;
  // A file that cannot be written keeps its journal; the choice is only held.
  if (ReadOnly) {
    Options->UseMemoryJournal = enable;
    return;
  }
  // The end of the check or of the indexes' build sets the mode chosen.
  if (keepWal_) {
    Options->UseMemoryJournal = enable;
    return;
  }
  if (FileCheckRunning() || IndexBuildRunning()) {
    Options->UseMemoryJournal = enable;
    SettingsMethods::SaveSettings();
    return;
  }
  if (!SettingsMethods::ApplyJournalMode(enable)) {
    Utilities::ShowMsg(Main().Window(), QStringLiteral("Database Error: ") + db->ErrorMessage());
    return;
  }
  if (!enable && Options->UseMemoryJournal) {
    Utilities::ShowMsg(Main().Window(), QStringLiteral("In-memory journaling is now off"));
  }
  Options->UseMemoryJournal = enable;
  SettingsMethods::SaveSettings();
}

QString Application::SelectDatabaseDialog(const QString& mode, bool record) {
  return Now(SelectDatabase(mode, record), QString());
}

Steps<QString> Application::SelectDatabase(QString mode, bool record) {
  MainHooks& main = Main();
  try {
    co_await LoanBack();
    SettingsMethods::SaveSettings();
    if (mode != QLatin1String("Backup"))
      co_await DatabaseFiles::CopyDatabaseSteps(QString(), QString(), QString(), false);
    if (main.QuitRequested()) co_return QString();

    const QString currentFolder = DatabaseNames::FolderOfCurrentDatabase(Options->dbFolder, Options->CurrentDatabase);
    QString title = mode + QStringLiteral(" Database");
    QString filter = dbType.Filter();
    QString start = currentFolder;
    QString suggested;
    bool openForm = false;
    if (mode == QLatin1String("New")) {
      title = QStringLiteral("New Database");
      start = QDir::toNativeSeparators(GetDefaultFolder());
      suggested = DatabaseNames::NewDatabaseName(QDate::currentDate());
    } else if (mode == QLatin1String("Open") || mode == QLatin1String("Restore")) {
      openForm = true;
    } else if (mode == QLatin1String("Decrypt")) {
      filter = dbDecrypted.Filter();
      suggested = DatabaseNames::DecryptedName(Options->CurrentDatabase);
    } else if (mode == QLatin1String("Backup")) {
      title = QStringLiteral("Backup Database");
      // The first backup starts in the Backups folder, later ones where the
      // last went while that folder is there.
      start = DatabaseFiles::ChosenBackupFolder();
      if (!QFileInfo(start).isDir()) start = QDir::toNativeSeparators(DatabaseFiles::BackupsFolder());
      suggested = DatabaseNames::BackupName(Options->CurrentDatabase, QDateTime::currentDateTime());
    }
    // An unusable start folder leaves the choice to the platform.
    if (start.isEmpty() || !QFileInfo(start).isDir()) start.clear();

    QString path =
        openForm ? main.GetOpenFile(title, filter, start) : main.GetSaveFile(title, filter, start, suggested);
    if (path.isEmpty()) co_return QString();
    path = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // A statement beside the window may have started while the dialog was open.
    co_await LoanBack();

    if (mode == QLatin1String("Backup")) {
      Options->BackupDirectory = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
      if (!Options->BackupDirectory.endsWith(QDir::separator())) Options->BackupDirectory += QDir::separator();
      SettingsMethods::SaveSettings();
    }
    path = DatabaseNames::CompleteExtension(path);
    if (mode == QLatin1String("New") && DatabaseNames::SamePath(path, Options->dbFolder)) {
      Utilities::ShowMsg(main.Window(), QStringLiteral("New database name cannot be same as current database"));
      co_return QString();
    }
    const bool records =
        record && (mode == QLatin1String("New") || mode == QLatin1String("Open") || mode == QLatin1String("Restore"));
    // A file is proven before it becomes the recorded database.
    if (records && mode != QLatin1String("New") && QFileInfo::exists(path)) {
      QString why;
      MarkCheckOwed(path);
      if (!DatabaseFiles::TestOpen(path, &why)) {
        DatabaseFiles::ShowRefused(path, why);
        co_return QString();
      }
    }
    if (records) {
      Options = std::make_unique<UserOptions>();
      Options->CurrentDatabase = QFileInfo(path).fileName();
      Options->dbFolder = path;
      SaveOptions();
      isConnected = false;
    }
    co_return path;
  } catch (const std::exception&) {
    Utilities::ShowMsg(main.Window(), mode + QStringLiteral("Database failed"));
    co_return QString();
  }
}
