#include "core/DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <filesystem>
#include <system_error>

#include "core/Messages.h"
#include "core/App.h"
#include "core/DatabaseNames.h"
#include "core/Settings.h"
#include "core/Profile.h"

namespace DatabaseFiles {

namespace {

QObject* Window() { return App().Main().Window(); }

void Show(const QString& message, const QString& explanation = QString()) {
  Utilities::ShowMsg(Window(), message, explanation);
}

std::filesystem::path FsPath(const QString& path) {
#ifdef Q_OS_WIN
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// A file name beside the target that no other file has.
QString TemporaryBeside(const QString& target) {
  const QFileInfo info(target);
  return info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".") +
                                     QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part"));
}

// Puts the finished file in place of the target in one step.
bool ReplaceFile(const QString& finished, const QString& target, QString* error) {
  std::error_code ec;
  std::filesystem::rename(FsPath(finished), FsPath(target), ec);
  if (ec) {
    if (error) *error = QString::fromStdString(ec.message());
    return false;
  }
  return true;
}

// A path that can name a file: absolute, in a folder that exists.
bool UsableFilePath(const QString& path) {
  if (path.trimmed().isEmpty()) return false;
  const QFileInfo info(path);
  if (!info.isAbsolute() || info.isDir()) return false;
  return info.absoluteDir().exists();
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

// The plain copy: written beside the target, proven with the pass phrase,
// then renamed into place. With aside, a file already at the target is kept
// under that name instead of being replaced.
bool PlainCopy(const QString& source, const QString& destination, QString* error, QString* aside = nullptr) {
  const QString part = TemporaryBeside(destination);
  QFile in(source);
  if (!in.copy(part)) {
    if (error) *error = in.errorString();
    QFile::remove(part);
    return false;
  }
  if (QFileInfo(part).size() != QFileInfo(source).size()) {
    if (error) *error = QStringLiteral("the copy is incomplete");
    QFile::remove(part);
    return false;
  }
  QString why;
  if (!TestOpenProject(part, &why)) {
    if (error) *error = QStringLiteral("the copy cannot be read: ") + why;
    QFile::remove(part);
    return false;
  }
  if (aside && QFileInfo::exists(destination)) {
    *aside = TemporaryBeside(destination);
    if (!ReplaceFile(destination, *aside, error)) {
      aside->clear();
      QFile::remove(part);
      return false;
    }
  }
  if (!ReplaceFile(part, destination, error)) {
    // The file kept aside goes back; if it cannot, it keeps its name so that
    // the caller does not delete the only copy.
    if (aside && !aside->isEmpty() && ReplaceFile(*aside, destination, nullptr)) aside->clear();
    QFile::remove(part);
    return false;
  }
  return true;
}

// The decrypted export: SQLCipher's export into an attached plain database
// in a new file; the open database keeps its key throughout.
bool DecryptedCopy(const QString& destination, QString* error) {
  Application& app = App();
  Database& db = *app.db;
  const QString part = TemporaryBeside(destination);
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
    if (!proven && error) *error = plain.ErrorMessage().isEmpty() ? QStringLiteral("tables missing") : plain.ErrorMessage();
  } else if (error) {
    *error = QStringLiteral("the exported file is not a plain database");
  }
  if (!proven || !ReplaceFile(part, destination, error)) {
    QFile::remove(part);
    return false;
  }
  return true;
}

// Makes the named database the recorded and open one again after a refused
// or failed switch. False when even that fails.
bool ReturnTo(const QString& name, const QString& path, bool* reopened = nullptr) {
  Application& app = App();
  const bool stillOpen = app.db && app.db->IsOpen() && DatabaseNames::SamePath(app.db->Path(), path);
  app.Options = std::make_unique<UserOptions>();
  app.Options->CurrentDatabase = name;
  app.Options->dbFolder = path;
  app.SaveOptions();
  if (reopened) *reopened = !stillOpen;
  if (stillOpen) {
    // Nothing was closed: only the preferences are read back.
    app.isConnected = true;
    SettingsMethods::LoadSettings();
    return true;
  }
  if (name.isEmpty() || !QFileInfo(path).isFile()) return false;
  app.isConnected = app.OpenDatabase();
  return app.isConnected;
}

void ResetPages() {
  Application& app = App();
  MainHooks& main = app.Main();
  main.ClearPagesForSwitch();
  main.CurrentProfile = std::make_shared<Profile>();
  main.ClearProfileSelection();
  main.ReloadProfileList();
  main.ShowPage(0);
  main.AddImportMenu();
  main.LoadProfileNames();
  main.ClearRelativeSelectors();
  app.UpdateMapSegments = true;
  main.SelectFirstProfile();
}

bool SwitchFailedFatally() {
  Application& app = App();
  Show(QStringLiteral("Invalid database file.  Please restart"));
  app.DeleteOptionsFile();
  app.Main().EndProgram(1);
  return false;
}

QString CopyFailedText(const QString& from, const QString& target) {
  return QFileInfo(from).fileName() + QStringLiteral(" could not be copied to ") + QFileInfo(target).fileName() +
         QStringLiteral(".  The open database was not changed.");
}

QString OpenDatabaseFile() { return App().Options ? App().Options->dbFolder : QString(); }

}  // namespace

namespace {

// Opens the file with the pass phrase and reads its schema; with project,
// the file must also hold the project's core tables.
bool Probe(const QString& path, bool project, QString* error) {
  if (!QFileInfo(path).isFile()) {
    if (error) *error = QStringLiteral("the file does not exist");
    return false;
  }
  if (project && QFileInfo(path).size() == 0) {
    if (error) *error = QStringLiteral("the file is empty");
    return false;
  }
  Database probe;
  if (!probe.Open(path, App().eKey)) {
    if (error) *error = probe.ErrorMessage();
    return false;
  }
  if (TableCount(probe) < 0) {
    if (error) *error = probe.ErrorMessage();
    return false;
  }
  if (!project) return true;
  for (const char* table : {"Relatives", "Profiles", "Settings"}) {
    RowSetPtr rs = probe.Select(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                {QString::fromLatin1(table)});
    if (!rs || rs->IsEmpty() || rs->ColumnAt(0).IntegerValue() == 0) {
      if (error) *error = QStringLiteral("the file holds no project: the table ") + table + QStringLiteral(" is missing");
      return false;
    }
  }
  return true;
}

}  // namespace

bool TestOpen(const QString& path, QString* error) { return Probe(path, false, error); }

bool TestOpenProject(const QString& path, QString* error) { return Probe(path, true, error); }

void ShowRefused(const QString& path, const QString& error) {
  Show(QFileInfo(path).fileName() +
           QStringLiteral(" cannot be used: it is not a TNWK database or it was made with another pass phrase."),
       error);
}

bool CopyDatabase(const QString& message, const QString& source, const QString& destination, bool decrypt) {
  Application& app = App();
  if (!app.isConnected || !app.db) return false;
  SettingsMethods::SaveSettings();

  QString target = destination;
  if (target.isEmpty()) {
    if (app.Options->BackupLocation.isEmpty()) return false;
    target = app.Options->BackupLocation;
  }
  if (!UsableFilePath(target)) {
    Show(target + QStringLiteral(" is invalid as file destination"));
    return false;
  }
  const QString from = source.isEmpty() ? app.Options->dbFolder : source;
  if (!UsableFilePath(from) || !QFileInfo(from).isFile()) {
    Show(from + QStringLiteral(" is invalid as file source"));
    return false;
  }
  if (DatabaseNames::SamePath(from, target)) {
    Show(QStringLiteral("Source and destination file cannot have the same name."));
    return false;
  }

  QString error;
  if (decrypt) {
    app.Main().SetWaitCursor(true);
    // The export reads the open database itself.
    const bool ok = app.db->IsOpen() && DatabaseNames::SamePath(from, app.db->Path()) && DecryptedCopy(target, &error);
    app.Main().SetWaitCursor(false);
    if (!ok) {
      if (error.isEmpty()) error = QStringLiteral("only the open database can be exported");
      Show(QStringLiteral("The decrypted export failed.  Nothing was written to ") + QFileInfo(target).fileName() +
               '.',
           error);
      return false;
    }
    Show(QStringLiteral("A decrypted copy of the TNWK database was exported.  It cannot be opened in TNWK.  This file "
                        "is being provided for experienced SQL users without any support from TNWK's admins."));
    return true;
  }

  // The file is copied while no connection holds it. The open database's
  // own file, when it is replaced, is kept until the copy has opened.
  app.db->Close();
  const bool replacesOpenFile = DatabaseNames::SamePath(target, app.Options->dbFolder);
  QString aside;
  const bool copied = PlainCopy(from, target, &error, replacesOpenFile ? &aside : nullptr);
  // A failed copy leaves a file aside only when it could not go back: it is
  // the only copy of the previous database and is never removed.
  if (!copied && !aside.isEmpty() && ReplaceFile(aside, target, nullptr)) aside.clear();
  if (app.isClosing) {
    if (copied) QFile::remove(aside);
    app.isConnected = false;
    return copied;
  }
  app.isConnected = app.OpenDatabase();
  if (!app.isConnected && !aside.isEmpty() && !app.Main().QuitRequested()) {
    // The copy does not open: the previous file goes back. A connection that
    // the failed open left on the copy is closed first.
    if (app.db) app.db->Close();
    QFile::remove(target);
    ReplaceFile(aside, target, nullptr);
    aside.clear();
    app.isConnected = app.OpenDatabase();
    if (app.isConnected) {
      Show(CopyFailedText(from, target), QStringLiteral("The copied database cannot be opened."));
      return false;
    }
  }
  if (copied && app.isConnected && !aside.isEmpty()) QFile::remove(aside);
  if (!app.isConnected) {
    if (!app.Main().QuitRequested()) {
      Show(QStringLiteral("The database could not be opened again.  Please restart."));
      app.DeleteOptionsFile();
      app.Main().EndProgram(1);
    }
    return false;
  }
  if (!copied) {
    Show(CopyFailedText(from, target), error);
    return false;
  }
  if (!message.isEmpty()) Show(message);
  return true;
}

bool SwitchDatabases(const QString& file, const QString& previousName, const QString& previousPath) {
  Application& app = App();
  // Prove the file before the open database is closed for it.
  QString why;
  const bool exists = QFileInfo::exists(file);
  const QFileInfo folder(QFileInfo(file).absolutePath());
  const bool usable = exists ? TestOpen(file, &why) : folder.isDir() && folder.isWritable();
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
    if (!ReturnTo(previousName, previousPath, &reopened)) return SwitchFailedFatally();
    if (reopened) ResetPages();
    return false;
  }

  if (app.db) app.db->Close();
  app.isConnected = false;
  app.Options = std::make_unique<UserOptions>();
  app.Options->CurrentDatabase = QFileInfo(file).fileName();
  app.Options->dbFolder = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  app.isConnected = app.OpenDatabase();
  if (app.Main().QuitRequested()) return false;
  bool switched = app.isConnected;
  if (!switched) {
    Show(QFileInfo(file).fileName() + QStringLiteral(" could not be opened.  The previous database is opened again."));
    if (!ReturnTo(previousName, previousPath)) return SwitchFailedFatally();
  }
  app.SaveOptions();
  app.SaveSources();
  ResetPages();
  return switched;
}

void DisplayVersionMsg() {
  Application& app = App();
  app.Main().ShowPage(static_cast<int>(app.Options->OpeningPage));
  if (app.Options->VersionNotes != 2) {
    app.Options->VersionNotes = 2;
    SettingsMethods::SaveSettings();
  }
}

void MainWindowClosing() {
  Application& app = App();
  SettingsMethods::SaveSettings();
  if (app.isConnected) {
    app.dbExecute(QStringLiteral("PRAGMA analysis_limit=400"));
    app.dbExecute(QStringLiteral("PRAGMA optimize"));
  }
  app.isClosing = true;
  CopyDatabase(QString(), QString(), QString(), false);
  app.Main().EndProgram(0);
}

bool FileNewDatabase() {
  Application& app = App();
  if (app.ImportLocked) return false;
  const QString previousName = app.Options->CurrentDatabase;
  const QString previousPath = app.Options->dbFolder;
  const QString file = app.SelectDatabaseDialog(QStringLiteral("New"), true);
  if (file.isEmpty()) {
    if (!app.Main().QuitRequested()) Show(QStringLiteral("New database cancelled"));
    return false;
  }
  // The file the user agreed to replace is kept aside until the new one opens.
  QString aside;
  if (QFileInfo::exists(file)) {
    aside = TemporaryBeside(file);
    QString error;
    if (!ReplaceFile(file, aside, &error)) {
      Show(QFileInfo(file).fileName() + QStringLiteral(" cannot be replaced."), error);
      if (!ReturnTo(previousName, previousPath)) return SwitchFailedFatally();
      return false;
    }
  }
  app.InitializeStaticArrays();
  const bool switched = SwitchDatabases(file, previousName, previousPath);
  if (!aside.isEmpty()) {
    if (switched) {
      QFile::remove(aside);
    } else {
      if (!(app.db && app.db->IsOpen() && DatabaseNames::SamePath(app.db->Path(), file))) QFile::remove(file);
      ReplaceFile(aside, file, nullptr);
    }
  }
  return switched;
}

bool FileOpenDatabase() {
  Application& app = App();
  if (app.ImportLocked) return false;
  const QString previousName = app.Options->CurrentDatabase;
  const QString previousPath = app.Options->dbFolder;
  const QString file = app.SelectDatabaseDialog(QStringLiteral("Open"), true);
  if (file.isEmpty()) {
    if (!app.Main().QuitRequested()) Show(QStringLiteral("Open database cancelled"));
    return false;
  }
  if (!SwitchDatabases(file, previousName, previousPath)) return false;
  Show(app.Options->CurrentDatabase + QStringLiteral(" opened"));
  return true;
}

bool FileSaveAs() {
  Application& app = App();
  if (app.ImportLocked) return false;
  const QString file = app.SelectDatabaseDialog(QStringLiteral("New"), false);
  if (file.isEmpty()) return false;
  const QString previousName = app.Options->CurrentDatabase;
  const QString previousPath = app.Options->dbFolder;
  const QString name = QFileInfo(file).fileName();
  if (!CopyDatabase(name + QStringLiteral(" opened"), previousPath, file, false)) return false;
  app.Options = std::make_unique<UserOptions>();
  app.Options->CurrentDatabase = name;
  app.Options->dbFolder = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  if (app.db) app.db->Close();
  app.isConnected = app.OpenDatabase();
  if (app.Main().QuitRequested()) return false;
  if (!app.isConnected) {
    Show(name + QStringLiteral(" could not be opened.  The previous database is opened again."));
    if (!ReturnTo(previousName, previousPath)) return SwitchFailedFatally();
    return false;
  }
  app.Options->BackupLocation.clear();
  app.SaveOptions();
  return true;
}

bool FileQuit() {
  Application& app = App();
  if (app.ImportLocked) return false;
  app.Main().Quit(0);
  return true;
}

bool FileBackupDatabase() {
  Application& app = App();
  if (app.ImportLocked) return false;
  if (!UsableFilePath(OpenDatabaseFile())) return false;
  const QString file = app.SelectDatabaseDialog(QStringLiteral("Backup"), false);
  if (file.isEmpty()) return false;
  CopyDatabase(app.Options->CurrentDatabase + QStringLiteral(" backed up"), app.Options->dbFolder, file, false);
  return false;
}

bool FileDecryptDatabase() {
  Application& app = App();
  if (app.ImportLocked) return false;
  if (!UsableFilePath(OpenDatabaseFile())) return false;
  if (!Utilities::YesNo(Window(), QStringLiteral("Export Decryp edDatabase?"),
                        QStringLiteral("Do you want to export a decrypted copy of the TNWK database?"),
                        QStringLiteral("If yes, then the database will be copied without an encryption key and will NO "
                                       "longer be accessible by TNWK."))) {
    return false;
  }
  const QString file = app.SelectDatabaseDialog(QStringLiteral("Decrypt"), false);
  if (file.isEmpty()) return false;
  CopyDatabase(QFileInfo(file).fileName() + QStringLiteral(" decrypted"), app.Options->dbFolder, file, true);
  return false;
}

bool FileRestoreDatabase() {
  Application& app = App();
  if (app.ImportLocked) return false;
  const QString current = OpenDatabaseFile();
  if (!UsableFilePath(current)) return false;
  const QString backup = app.SelectDatabaseDialog(QStringLiteral("Restore"), false);
  if (backup.isEmpty()) return false;
  // The backup is proven to be a project before it replaces anything.
  QString why;
  if (!TestOpenProject(backup, &why)) {
    ShowRefused(backup, why);
    return false;
  }
  if (!CopyDatabase(QStringLiteral("Database restored"), backup, current, false)) return false;
  SwitchDatabases(current, app.Options->CurrentDatabase, current);
  return true;
}

}  // namespace DatabaseFiles
