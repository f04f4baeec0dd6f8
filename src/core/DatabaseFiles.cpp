#include "core/DatabaseFiles.h"

#include <sqlite3.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/DatabaseNames.h"
#include "core/DurableFiles.h"
#include "core/IntegrityCheck.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"

namespace DatabaseFiles {

namespace {

QObject* Window() { return App().Main().Window(); }

void Show(const QString& message, const QString& explanation = QString()) {
  Utilities::ShowMsg(Window(), message, explanation);
}

bool HasPlainHeader(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

int TableCount(Database& db) {
  RowSetPtr rs = db.Select(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));
  return rs && !rs->IsEmpty() ? static_cast<int>(rs->ColumnAt(0).IntegerValue()) : -1;
}

// Keeps a copy of the project that a restore is about to replace in the
// Backups folder, under a name that says so and when.
bool KeepReplacedProject(const QString& project, QString* kept, QString* error) {
  const QString folder = BackupsFolder();
  if (folder.isEmpty()) {
    if (error) *error = QStringLiteral("the Backups folder cannot be made");
    return false;
  }
  const QString name =
      DatabaseNames::ReplacedByRestoreName(QFileInfo(project).fileName(), QDateTime::currentDateTime());
  QString path = QDir(folder).filePath(name);
  // Two restores within one second keep both copies.
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = QDir(folder).filePath(DatabaseNames::WithoutDbExtension(name) + '_' + QString::number(n) +
                                 QStringLiteral(".db"));
  if (!DurableFiles::Copy(project, path, error)) return false;
  *kept = path;
  return true;
}

// The plain copy: written beside the target, flushed, proven whole with the
// pass phrase, then renamed over the target in one step. With replaced, the
// file at the target is first kept in the Backups folder and *replaced names
// that copy.
bool PlainCopy(const QString& source, const QString& destination, QString* error, QString* replaced = nullptr,
               bool* unplayed = nullptr) {
  const QString part = DurableFiles::PartBeside(destination);
  if (!DurableFiles::CopyToPart(source, part, error)) return false;
  QString why;
  if (!TestOpenProject(part, &why)) {
    if (error) *error = QStringLiteral("the copy cannot be read: ") + why;
    QFile::remove(part);
    return false;
  }
  DurableFiles::Step("copy proven");
  if (replaced && QFileInfo::exists(destination) && !KeepReplacedProject(destination, replaced, error)) {
    QFile::remove(part);
    return false;
  }
  if (!DurableFiles::Replace(part, destination, error, unplayed)) {
    // Only a rename that did not happen leaves the target as it was.
    if (QFileInfo::exists(part)) {
      QFile::remove(part);
      if (replaced && !replaced->isEmpty()) {
        QFile::remove(*replaced);
        replaced->clear();
      }
    }
    return false;
  }
  return true;
}

// The decrypted export: SQLCipher's export into an attached plain database
// in a new file; the open database keeps its key throughout.
bool DecryptedCopy(const QString& destination, QString* error) {
  Database& db = *Db();
  const QString part = DurableFiles::PartBeside(destination);
  // ATTACH opens with the connection's flags, and a project opened from the
  // disk has no right to create: the empty file is made here.
  {
    QFile empty(part);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (error) *error = empty.errorString();
      return false;
    }
  }
  if (!db.Execute(QStringLiteral("ATTACH DATABASE ? AS tnwk_plain KEY ''"), {QDir::toNativeSeparators(part)})) {
    if (error) *error = db.ErrorMessage();
    QFile::remove(part);
    return false;
  }
  const bool exported = db.Execute(QStringLiteral("SELECT sqlcipher_export('tnwk_plain')"));
  const QString exportError = db.ErrorMessage();
  db.Execute(QStringLiteral("DETACH DATABASE tnwk_plain"));
  if (!exported) {
    if (error) *error = exportError;
    QFile::remove(part);
    return false;
  }
  // Proof: a plain SQLite file that opens without a key with every table.
  const int expected = TableCount(db);
  bool proven = HasPlainHeader(part);
  if (proven) {
    Database plain;
    proven = plain.Open(part, QString()) && TableCount(plain) == expected;
    if (!proven && error)
      *error = plain.ErrorMessage().isEmpty() ? QStringLiteral("tables missing") : plain.ErrorMessage();
  } else if (error) {
    *error = QStringLiteral("the exported file is not a plain database");
  }
  if (proven && !DurableFiles::SyncFile(part, error)) proven = false;
  if (!proven || !DurableFiles::Replace(part, destination, error)) {
    QFile::remove(part);
    return false;
  }
  return true;
}

QString CopyFailedText(const QString& from, const QString& target) {
  return QFileInfo(from).fileName() + QStringLiteral(" could not be copied to ") + QFileInfo(target).fileName() +
         QStringLiteral(".  The open database was not changed.");
}

QString KeptBeforeRestoreText(const QString& replaced) {
  return QStringLiteral("The database as it was before the restore is kept at ") + QDir::toNativeSeparators(replaced) +
         '.';
}

// The safety copy refused the project because the project itself is
// damaged: said once, with the fault and the copy kept instead, so that no
// one goes on working believing the copy is current.
void SayProjectDamaged(const QString& project, const QString& copy) {
  QString why;
  if (TestOpenProject(project, &why)) return;  // the copy failed, not the project
  const QFileInfo kept(copy);
  Show(QStringLiteral("The safety copy of ") + QFileInfo(project).fileName() + QStringLiteral(" was not made: ") + why +
           '.',
       (kept.isFile()
            ? QStringLiteral("The safety copy at ") + QDir::toNativeSeparators(copy) + QStringLiteral(" is from ") +
                  kept.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(".  ")
            : QStringLiteral("There is no safety copy at ") + QDir::toNativeSeparators(copy) + QStringLiteral(".  ")) +
           QStringLiteral("Restore a backup with File > Restore Database."));
}

}  // namespace

// A path that can name a file: absolute, in a folder that exists.
bool UsableFilePath(const QString& path) {
  if (path.trimmed().isEmpty()) return false;
  const QFileInfo info(path);
  if (!info.isAbsolute() || info.isDir()) return false;
  return info.absoluteDir().exists();
}

// A new project with the whole schema, written in a partial file beside the
// target, proven, flushed and renamed over the target in one step. The open
// connection is left as it is.
bool ReplaceWithNewProject(const QString& target, QString* error, bool* unplayed) {
  Application& app = App();
  const QString part = DurableFiles::PartBeside(target);
  std::unique_ptr<Database> open = std::move(Db());
  Db() = std::make_unique<Database>();
  // The caller says a failure once, in its own words.
  bool built = Db()->Open(part, app.eKey, true) && app.CreateDatabaseTables(false);
  if (!built && error)
    *error = Db()->LastError().code == SQLITE_FULL ? QStringLiteral("the disk is full") : Db()->ErrorMessage();
  Db()->Close();
  Db() = std::move(open);
  QString why;
  if (built && !TestOpenProject(part, &why)) {
    built = false;
    if (error) *error = QStringLiteral("the new database cannot be read: ") + why;
  }
  if (built && !DurableFiles::SyncFile(part, error)) built = false;
  if (built) DurableFiles::Step("new project built");
  if (built && DurableFiles::Replace(part, target, error, unplayed)) return true;
  // A rename that happened puts the new project in place even when its
  // folder could not be flushed.
  if (built && !QFileInfo::exists(part)) return true;
  QFile::remove(part);
  return false;
}

// Makes the named database the recorded and open one again after a refused
// or failed switch. False when even that fails.
Steps<bool> ReturnTo(QString name, QString path, bool* reopened) {
  Application& app = App();
  co_await LoanBack();
  const bool stillOpen = Db() && Db()->IsOpen() && DatabaseNames::SamePath(Db()->Path(), path);
  app.Options = std::make_unique<UserOptions>();
  app.Options->CurrentDatabase = name;
  app.Options->dbFolder = path;
  app.SaveOptions();
  if (reopened) *reopened = !stillOpen;
  if (stillOpen) {
    // Nothing was closed: only the preferences are read back.
    app.isConnected = true;
    SettingsMethods::LoadSettings();
    co_return true;
  }
  if (name.isEmpty() || !QFileInfo(path).isFile()) co_return false;
  app.isConnected = app.OpenDatabase();
  co_return app.isConnected;
}

Steps<> ResetPages() {
  Application& app = App();
  // The pages read the project again: a statement beside the window gives
  // the connection back first.
  co_await LoanBack();
  MainHooks& main = app.Main();
  Q_EMIT app.Events().ProjectSwitching();
  main.ClearCurrentProfile();
  Q_EMIT app.Events().ProfilesChanged();
  Q_EMIT app.Events().PageAsked(0);
  main.AddImportMenu();
  main.LoadProfileNames();
  Q_EMIT app.Events().ProjectSwitched();
  Q_EMIT app.Events().SegmentMapOutdated();
  main.SelectFirstProfile();
}

bool SwitchFailedFatally() {
  Application& app = App();
  Show(QStringLiteral("Invalid database file.  Please restart"));
  app.DeleteOptionsFile();
  app.Main().EndProgram(1);
  return false;
}

QString OpenDatabaseFile() { return App().Options ? App().Options->dbFolder : QString(); }

void SayNotClosed(const QString& target) {
  Show(QFileInfo(target).fileName() + QStringLiteral(" was not closed properly."),
       QStringLiteral("Open it once so that its last changes are saved, or choose another name."));
}

// A copy may not take the name of a file that another TNWK program has
// open, nor of one beside which SQLite left changes that the next open
// would play into the copy: said, and true. What holds nothing is removed.
bool RefuseTarget(const QString& target) {
  if (App().Lock().HeldElsewhere(target)) {
    Show(QFileInfo(target).fileName() + QStringLiteral(" is open in another TNWK program."),
         QStringLiteral("Close it there, or choose another name."));
    return true;
  }
  if (DurableFiles::ClearLeftovers(target)) return false;
  SayNotClosed(target);
  return true;
}

namespace {

// Opens the file with the pass phrase and reads its schema; with project,
// the file must also hold the project's core tables and every page of it
// must read back whole.
bool Probe(const QString& path, bool project, QString* error, std::unique_ptr<Database>* kept = nullptr) {
  if (!QFileInfo(path).isFile()) {
    if (error) *error = QStringLiteral("the file does not exist");
    return false;
  }
  if (project && QFileInfo(path).size() == 0) {
    if (error) *error = QStringLiteral("the file is empty");
    return false;
  }
  auto held = std::make_unique<Database>();
  Database& probe = *held;
  if (!probe.Open(path, App().eKey)) {
    if (error) *error = probe.ErrorMessage();
    return false;
  }
  // A file another program has open in WAL mode keeps its mode at the close,
  // and a WAL a close left for the next open stays for it: a probe folds
  // nothing on the window's thread.
  probe.SetQueryOnly();
  probe.LeaveWalAtClose();
  if (TableCount(probe) < 0) {
    if (error) *error = probe.ErrorMessage();
    return false;
  }
  if (kept) *kept = std::move(held);
  if (!project) return true;
  for (const char* table : {"Relatives", "Profiles", "Settings"}) {
    RowSetPtr rs = probe.Select(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                {QString::fromLatin1(table)});
    if (!rs || rs->IsEmpty() || rs->ColumnAt(0).IntegerValue() == 0) {
      if (error)
        *error = QStringLiteral("the file holds no project: the table ") + table + QStringLiteral(" is missing");
      return false;
    }
  }
  // Every page is read: a file whose schema is whole but whose data is not
  // never replaces a project.
  // The first fault the check names is enough to say why.
  const QString fault = IntegrityCheck::FirstFault(probe, false);
  if (!fault.isEmpty()) {
    if (error) *error = QStringLiteral("the file is damaged: ") + fault;
    return false;
  }
  return true;
}

}  // namespace

QString BackupsFolder() {
  const QString documents = App().DocumentsFolder();
  if (documents.isEmpty()) return QString();
  const QString folder = QDir(documents).filePath(QStringLiteral("Tarnwick/Backups"));
  return DurableFiles::MakeFolder(folder) ? folder : QString();
}

QString ChosenBackupFolder() {
  const Application& app = App();
  if (!app.Options) return QString();
  const QString folder = app.Options->BackupDirectory;
  // The data folder as a new Settings row records it, without the separator
  // that a folder chosen in the dialog ends with.
  const QString documents = app.DocumentsFolder();
  const QString unchosen =
      documents.isEmpty() ? QString() : QDir::toNativeSeparators(QDir(documents).filePath(QStringLiteral("Tarnwick")));
  if (folder.isEmpty() || folder == unchosen) return QString();
  return folder;
}

bool TestOpen(const QString& path, QString* error) { return Probe(path, false, error); }

bool TestOpenProject(const QString& path, QString* error) { return Probe(path, true, error); }

bool TestOpenKeeping(const QString& path, QString* error, std::unique_ptr<Database>* kept) {
  return Probe(path, false, error, kept);
}

void ShowRefused(const QString& path, const QString& error) {
  Show(QFileInfo(path).fileName() +
           QStringLiteral(" cannot be used: it is not a TNWK database or it was made with another pass phrase."),
       error);
}

namespace {

// Removes the partial copies in the folder: all of them where only copies
// of files that stay in place until the copy is whole are written (the
// Backups folder, the backup folder), elsewhere those whose file is there.
// One of the recorded project while that project is missing is kept, and
// its path returned. Those of the file named copyName go whatever the rule.
QStringList RemovePartialCopies(const QString& folder, bool onlyCopies, const QString& recordedPath,
                                const QString& copyName = QString()) {
  const QFileInfo recorded(recordedPath);
  const bool isFile = !recordedPath.isEmpty() && !recorded.isDir();
  const QDir dir(folder);
  QStringList kept;
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    // The journal of a partial file that was being built goes with it.
    QString part = name;
    for (const QLatin1String end : {QLatin1String("-journal"), QLatin1String("-wal"), QLatin1String("-shm")}) {
      if (part.endsWith(end)) {
        part.chop(end.size());
        break;
      }
    }
    QString of;
    if (!DurableFiles::IsPartName(part, &of)) continue;
    const QString owner = dir.filePath(of);
    if (isFile && !recorded.exists() && DatabaseNames::SamePath(owner, recordedPath)) {
      if (part == name) kept << QDir::toNativeSeparators(dir.filePath(name));
    } else if (onlyCopies || QFileInfo::exists(owner) || (!copyName.isEmpty() && of == copyName)) {
      QFile::remove(dir.filePath(name));
    }
  }
  return kept;
}

QString ProjectFolder(const QString& recordedPath) {
  if (recordedPath.isEmpty()) return QString();
  const QFileInfo recorded(recordedPath);
  return recorded.isDir() ? recorded.absoluteFilePath() : recorded.absolutePath();
}

}  // namespace

void CleanUpPartialCopies(const QString& recordedPath) {
  const QString project = ProjectFolder(recordedPath);
  const QString backups = BackupsFolder();
  QStringList kept;
  if (!project.isEmpty()) kept << RemovePartialCopies(project, false, recordedPath);
  if (!backups.isEmpty() && !DatabaseNames::SamePath(project, backups))
    kept << RemovePartialCopies(backups, true, recordedPath);
  if (kept.isEmpty()) return;
  const QString name = QFileInfo(recordedPath).fileName();
  Show(name + QStringLiteral(" was not found.  A copy of it that was being written when TNWK stopped is kept at ") +
           kept.join(QStringLiteral(", ")) + '.',
       QStringLiteral("If it holds the database you expect, rename it to ") + name +
           QStringLiteral("; otherwise choose another database."));
}

void CleanUpBackupFolder() {
  const Application& app = App();
  const QString project = app.Options ? ProjectFolder(app.Options->dbFolder) : QString();
  const QString backups = BackupsFolder();
  const QString safety = app.Options ? app.Options->BackupLocation : QString();
  QStringList folders{ChosenBackupFolder()};
  if (!safety.isEmpty()) folders << QFileInfo(safety).absolutePath();
  QStringList cleaned;
  for (const QString& folder : folders) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) continue;
    if (std::any_of(cleaned.begin(), cleaned.end(),
                    [&](const QString& done) { return DatabaseNames::SamePath(done, folder); }))
      continue;
    cleaned << folder;
    // A folder cleaned before the open keeps its own rule; the safety
    // copy's own partial file goes there too, even before its first copy
    // was made.
    if (DatabaseNames::SamePath(folder, project) || DatabaseNames::SamePath(folder, backups)) {
      if (!safety.isEmpty() && DatabaseNames::SamePath(folder, QFileInfo(safety).absolutePath()))
        RemovePartialCopies(folder, false, app.Options->dbFolder, QFileInfo(safety).fileName());
      continue;
    }
    RemovePartialCopies(folder, true, QString());
  }
}

bool CopyDatabase(const QString& message, const QString& source, const QString& destination, bool decrypt) {
  return Now(CopyDatabaseSteps(message, source, destination, decrypt), false);
}

Steps<bool> CopyDatabaseSteps(QString message, QString source, QString destination, bool decrypt) {
  Application& app = App();
  // Not OpenDb(): the close's safety copy runs once the program is closing.
  if (!app.isConnected || !Db()) co_return false;
  // A project another program has open is that program's to copy: its WAL
  // holds what its file does not.
  if (destination.isEmpty() && app.OpenElsewhere) co_return false;
  // The settings are saved and the file copied once a statement beside the
  // window has given the connection back (a box shown before may have let
  // one start).
  co_await LoanBack();
  if (!app.isConnected || !Db()) co_return false;
  SettingsMethods::SaveSettings();

  QString target = destination;
  if (target.isEmpty()) {
    if (app.Options->BackupLocation.isEmpty()) co_return false;
    target = app.Options->BackupLocation;
  }
  if (!UsableFilePath(target)) {
    Show(target + QStringLiteral(" is invalid as file destination"));
    co_return false;
  }
  const QString from = source.isEmpty() ? app.Options->dbFolder : source;
  if (!UsableFilePath(from) || !QFileInfo(from).isFile()) {
    Show(from + QStringLiteral(" is invalid as file source"));
    co_return false;
  }
  if (DatabaseNames::SamePath(from, target)) {
    Show(QStringLiteral("Source and destination file cannot have the same name."));
    co_return false;
  }
  // The open file is looked at once its connection is closed for the copy.
  const bool replacesOpenFile = DatabaseNames::SamePath(target, app.Options->dbFolder);
  if (!replacesOpenFile && RefuseTarget(target)) co_return false;

  Db()->CheckpointWal();  // a file in WAL mode is whole before it is copied
  QString error;
  if (decrypt) {
    app.Main().SetWaitCursor(true);
    // The export reads the open database itself.
    const bool ok = Db()->IsOpen() && DatabaseNames::SamePath(from, Db()->Path()) && DecryptedCopy(target, &error);
    app.Main().SetWaitCursor(false);
    if (!ok) {
      if (error.isEmpty()) error = QStringLiteral("only the open database can be exported");
      Show(QStringLiteral("The decrypted export failed.  Nothing was written to ") + QFileInfo(target).fileName() + '.',
           error);
      co_return false;
    }
    Show(
        QStringLiteral("A decrypted copy of the TNWK database was exported.  It cannot be opened in TNWK.  This file "
                       "is being provided for experienced SQL users without any support from TNWK's admins."));
    co_return true;
  }

  // The file is copied while no connection holds it. The project that a
  // restore replaces is kept in the Backups folder first.
  Db()->Close();
  QString replaced;
  bool unplayed = false;
  const bool copied = PlainCopy(from, target, &error, replacesOpenFile ? &replaced : nullptr, &unplayed);
  if (app.isClosing) {
    app.isConnected = false;
    if (unplayed) SayNotClosed(target);
    else if (!copied && destination.isEmpty()) SayProjectDamaged(from, target);
    co_return copied;
  }
  app.isConnected = app.OpenDatabase();
  if (!app.isConnected && copied && !replaced.isEmpty() && !app.Main().QuitRequested()) {
    // The copy does not open: the kept project goes back, and its copy in
    // the Backups folder is no longer needed. A connection that the failed
    // open left on the copy is closed first.
    if (Db()) Db()->Close();
    QString why;
    if (PlainCopy(replaced, target, &why)) {
      app.isConnected = app.OpenDatabase();
      if (app.isConnected) {
        QFile::remove(replaced);
        Show(CopyFailedText(from, target), QStringLiteral("The copied database cannot be opened."));
        co_return false;
      }
    }
  }
  if (!app.isConnected) {
    if (!app.Main().QuitRequested()) {
      Show(QStringLiteral("The database could not be opened again.  Please restart."),
           replaced.isEmpty() ? QString() : KeptBeforeRestoreText(replaced));
      app.DeleteOptionsFile();
      app.Main().EndProgram(1);
    }
    co_return false;
  }
  if (!copied) {
    // A copy renamed into place whose folder could not be flushed is in use,
    // but nothing says it is done.
    if (unplayed) SayNotClosed(target);
    else if (replaced.isEmpty()) Show(CopyFailedText(from, target), error);
    else Show(QFileInfo(target).fileName() + QStringLiteral(" may not be whole on the disk."), error);
    co_return false;
  }
  // After a restore the user is told where the project it replaced is kept.
  if (!message.isEmpty()) Show(message, replaced.isEmpty() ? QString() : KeptBeforeRestoreText(replaced));
  co_return true;
}

// How often the event loop looks whether a killed session's WAL was read.
constexpr int kWalReadLookMillis = 10;

bool SwitchDatabases(const QString& file, const QString& previousName, const QString& previousPath) {
  return Now(SwitchDatabasesSteps(file, previousName, previousPath), false);
}

Steps<bool> SwitchDatabasesSteps(QString file, QString previousName, QString previousPath) {
  Application& app = App();
  co_await LoanBack();
  // Prove the file before the open database is closed for it.
  QString why;
  const bool exists = QFileInfo::exists(file);
  const QFileInfo folder(QFileInfo(file).absolutePath());
  // A killed session's WAL is read once, beside the window: the connection
  // that reads it keeps the WAL's index made for the proof and the open.
  std::unique_ptr<IntegrityCheck::WalIndexRead> walRead;
  if (exists) app.MarkCheckOwed(file);
  if (exists && Application::LeftWalBeside(file)) {
    walRead = std::make_unique<IntegrityCheck::WalIndexRead>();
    bool read = false;
    QObject::connect(walRead.get(), &IntegrityCheck::WalIndexRead::Read, walRead.get(), [&read] { read = true; });
    if (walRead->Start(file, app.eKey))
      co_await Until(
          walRead.get(), [&] { return read || !walRead->isRunning(); }, kWalReadLookMillis);
  }
  // The proven connection becomes the project's: the key is derived once.
  std::unique_ptr<Database> tested;
  const bool usable = exists ? TestOpenKeeping(file, &why, &tested) : folder.isDir() && folder.isWritable();
  if (walRead) walRead->Stop();
  walRead.reset();
  if (!usable) {
    if (exists) {
      ShowRefused(file, why);
    } else {
      // A file that is not there yet is no foreign database: say why it cannot be made.
      Show(QFileInfo(file).fileName() + QStringLiteral(" cannot be created: the folder ") +
               QDir::toNativeSeparators(folder.absoluteFilePath()) +
               (folder.isDir() ? QStringLiteral(" cannot be written.") : QStringLiteral(" does not exist.")),
           QStringLiteral("The open database was not changed."));
    }
    bool reopened = false;
    if (!co_await ReturnTo(previousName, previousPath, &reopened)) co_return SwitchFailedFatally();
    if (reopened) co_await ResetPages();
    co_return false;
  }

  // A check under way is stopped first, so that the close leaves its WAL
  // for the next open rather than fold it here. Its worker ends its
  // statement while the window goes on.
  co_await app.StopFileCheckSteps();
  co_await LoanBack();
  if (Db()) Db()->Close();
  app.isConnected = false;
  app.Options = std::make_unique<UserOptions>();
  app.Options->CurrentDatabase = QFileInfo(file).fileName();
  app.Options->dbFolder = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  app.isConnected = app.OpenDatabase(std::move(tested));
  tested.reset();
  if (app.Main().QuitRequested()) co_return false;
  bool switched = app.isConnected;
  if (!switched) {
    Show(QFileInfo(file).fileName() + QStringLiteral(" could not be opened.  The previous database is opened again."));
    if (!co_await ReturnTo(previousName, previousPath)) co_return SwitchFailedFatally();
  }
  app.SaveOptions();
  app.SaveSources();
  co_await ResetPages();
  co_return switched;
}

void DisplayVersionMsg() {
  Application& app = App();
  Q_EMIT app.Events().PageAsked(static_cast<int>(app.Options->OpeningPage));
  if (app.Options->VersionNotes != 2) {
    app.Options->VersionNotes = 2;
    SettingsMethods::SaveSettings();
  }
}

void MainWindowClosing() { (void)MainWindowClosingSteps(); }

Steps<> MainWindowClosingSteps() {
  Application& app = App();
  // The settings and the statements below would meet the loan.
  co_await LoanBack();
  // The check after an unclean end and the indexes' build are cut short,
  // without a word.
  co_await app.StopFileCheckSteps();
  co_await LoanBack();
  app.StopIndexBuild();
  SettingsMethods::SaveSettings();
  if (app.isConnected) {
    dbExecute(QStringLiteral("PRAGMA analysis_limit=400"));
    dbExecute(QStringLiteral("PRAGMA optimize"));
  }
  app.isClosing = true;
  co_await CopyDatabaseSteps(QString(), QString(), QString(), false);
  app.Lock().Release();
  app.Main().EndProgram(0);
}

}  // namespace DatabaseFiles
