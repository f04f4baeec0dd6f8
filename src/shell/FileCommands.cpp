// The File menu's commands: each asks for its file, then switches, copies,
// backs up or restores the project through core/DatabaseFiles.
#include "shell/FileCommands.h"

#include <QDir>
#include <QFileInfo>

#include "core/App.h"
#include "core/CommitBeside.h"
#include "core/DatabaseFiles.h"
#include "core/Messages.h"
#include "ui/ListBox.h"

namespace DatabaseFiles {

namespace {

QObject* Window() { return App().Main().Window(); }

void Show(const QString& message, const QString& explanation = QString()) {
  Utilities::ShowMsg(Window(), message, explanation);
}

// A command refused while the project is held; otherwise it starts once a
// statement beside the window has given the connection back, so that none
// of its reads meets the loan.
bool Refused() {
  Application& app = App();
  if (app.ImportLocked()) return true;
  WaitForLoan();
  return false;
}

// A command that copies the project stores a list cell still being edited
// first, as Return does, so that the copy holds it.
bool RefusedBeforeCopy() {
  if (Refused()) return true;
  ui::ListBox::CommitOpenEdits();
  return false;
}

}  // namespace

bool FileNewDatabase() {
  Application& app = App();
  if (Refused()) return false;
  const QString previousName = app.Options->CurrentDatabase;
  const QString previousPath = app.Options->dbFolder;
  // Leaving the project: its changed documents are asked about first.
  if (!app.Main().SaveOrDiscardChanges()) return false;
  const QString file = app.SelectDatabaseDialog(QStringLiteral("New"), true);
  if (file.isEmpty()) {
    if (!app.Main().QuitRequested()) Show(QStringLiteral("New database cancelled"));
    return false;
  }
  // The file the user agreed to replace stays whole until a new project,
  // built and proven beside it, takes its place in one rename; a new name
  // gets its project the same way, where its folder can be written.
  const bool exists = QFileInfo::exists(file);
  const QFileInfo folder(QFileInfo(file).absolutePath());
  bool refused = RefuseTarget(file);
  if (!refused && (exists || (folder.isDir() && folder.isWritable()))) {
    QString error;
    bool unplayed = false;
    refused = !ReplaceWithNewProject(file, &error, &unplayed);
    if (unplayed) SayNotClosed(file);
    else if (refused)
      Show(QFileInfo(file).fileName() +
               (exists ? QStringLiteral(" cannot be replaced: ") : QStringLiteral(" cannot be created: ")) + error +
               '.',
           QStringLiteral("The open database was not changed."));
  }
  if (refused) {
    bool reopened = false;
    if (!ReturnTo(previousName, previousPath, &reopened)) return SwitchFailedFatally();
    if (reopened) ResetPages();
    return false;
  }
  app.InitializeStaticArrays();
  return SwitchDatabases(file, previousName, previousPath);
}

bool FileOpenDatabase() {
  Application& app = App();
  if (Refused()) return false;
  const QString previousName = app.Options->CurrentDatabase;
  const QString previousPath = app.Options->dbFolder;
  if (!app.Main().SaveOrDiscardChanges()) return false;
  const QString file = app.SelectDatabaseDialog(QStringLiteral("Open"), true);
  if (file.isEmpty()) {
    if (!app.Main().QuitRequested()) Show(QStringLiteral("Open database cancelled"));
    return false;
  }
  // An empty file opens as a new project, as a recorded one does at start-up,
  // and the user is told, since it may be a copy that failed elsewhere.
  const bool wasEmpty = QFileInfo(file).isFile() && QFileInfo(file).size() == 0;
  if (!SwitchDatabases(file, previousName, previousPath)) return false;
  Show(app.Options->CurrentDatabase + QStringLiteral(" opened"),
       wasEmpty ? QStringLiteral("The file was empty, so it is now a new project.") : QString());
  return true;
}

bool FileSaveAs() {
  Application& app = App();
  if (RefusedBeforeCopy()) return false;
  const QString file = app.SelectDatabaseDialog(QStringLiteral("New"), false);
  if (file.isEmpty()) return false;
  const QString previousName = app.Options->CurrentDatabase;
  const QString previousPath = app.Options->dbFolder;
  const QString name = QFileInfo(file).fileName();
  if (!CopyDatabase(name + QStringLiteral(" opened"), previousPath, file, false)) return false;
  app.Options = std::make_unique<UserOptions>();
  app.Options->CurrentDatabase = name;
  app.Options->dbFolder = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  app.CloseConnection();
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
  if (Refused()) return false;
  app.Main().Quit(0);
  // The close may have been cancelled.
  return app.Main().QuitRequested();
}

bool FileBackupDatabase() {
  Application& app = App();
  if (RefusedBeforeCopy()) return false;
  if (!UsableFilePath(OpenDatabaseFile())) return false;
  const QString file = app.SelectDatabaseDialog(QStringLiteral("Backup"), false);
  if (file.isEmpty()) return false;
  CopyDatabase(app.Options->CurrentDatabase + QStringLiteral(" backed up"), app.Options->dbFolder, file, false);
  return false;
}

bool FileDecryptDatabase() {
  Application& app = App();
  if (RefusedBeforeCopy()) return false;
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
  if (Refused()) return false;
  const QString current = OpenDatabaseFile();
  if (!UsableFilePath(current)) return false;
  if (!app.Main().SaveOrDiscardChanges()) return false;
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
