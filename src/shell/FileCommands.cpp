// The File menu's commands: each asks for its file, then switches, copies,
// backs up or restores the project through core/DatabaseFiles.
#include "shell/FileCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "core/App.h"
#include "core/DatabaseFiles.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/TaskState.h"
#include "ui/ListBox.h"
#include "ui/TaskStatus.h"

namespace DatabaseFiles {

namespace {

QObject* Window() { return App().Main().Window(); }

void Show(const QString& message, const QString& explanation = QString()) {
  Utilities::ShowMsg(Window(), message, explanation);
}

// A command refused in plain words while other work holds the project
// (an older file's update says what it is). A short commit beside the window
// (a merge's, the segment map's) is waited for instead: the command starts
// once the connection is back and the commit's hold, which ends just after
// its loan, is gone too, after the commands asked before it (then it
// answers false here); held by other work by then, it is refused all the same.
bool Started(Steps<bool> (*command)()) {
  Application& app = App();
  QObject* context = Window() ? Window() : QCoreApplication::instance();
  if (app.ImportLocked() && !app.Tasks().OnlyCommitsHold()) {
    if (!app.RefuseWhileBesideWork()) ui::TaskStatus::RefuseWhileHeld();
    return false;
  }
  if (ui::TaskStatus::PutOffForCommit(context, [command] { Started(command); })) return false;
  auto answer = std::make_shared<bool>(false);
  auto asked = std::make_shared<bool>(true);
  AfterLoan(context, [command, answer, asked] {
    if (*asked) *answer = Now(command(), false);
    // Taken up later: looked at afresh, the loan's hold and other work.
    else Started(command);
  });
  *asked = false;
  return *answer;
}

// A command that copies the project stores a list cell still being edited
// first, as Return does, and text kept while other work held the project,
// so that the copy holds them.
void StoreOpenEdits() {
  ui::ListBox::CommitOpenEdits();
  ui::TaskStatus::StoreKeptWrites();
}

}  // namespace

static Steps<bool> FileNewDatabaseSteps() {
  Application& app = App();
  const QString previousName = app.Options->CurrentDatabase;
  const QString previousPath = app.Options->dbFolder;
  // Leaving the project: its changed documents are asked about first.
  if (!co_await app.Main().SaveOrDiscardChanges()) co_return false;
  const QString file = co_await app.SelectDatabase(QStringLiteral("New"), true);
  if (file.isEmpty()) {
    if (!app.Main().QuitRequested()) Show(QStringLiteral("New database cancelled"));
    co_return false;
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
    if (!co_await ReturnTo(previousName, previousPath, &reopened)) co_return SwitchFailedFatally();
    if (reopened) co_await ResetPages();
    co_return false;
  }
  app.InitializeStaticArrays();
  co_return co_await SwitchDatabasesSteps(file, previousName, previousPath);
}

bool FileNewDatabase() { return Started(&FileNewDatabaseSteps); }

static Steps<bool> FileOpenDatabaseSteps() {
  Application& app = App();
  const QString previousName = app.Options->CurrentDatabase;
  const QString previousPath = app.Options->dbFolder;
  if (!co_await app.Main().SaveOrDiscardChanges()) co_return false;
  const QString file = co_await app.SelectDatabase(QStringLiteral("Open"), true);
  if (file.isEmpty()) {
    if (!app.Main().QuitRequested()) Show(QStringLiteral("Open database cancelled"));
    co_return false;
  }
  // An empty file opens as a new project, as a recorded one does at start-up,
  // and the user is told, since it may be a copy that failed elsewhere.
  const bool wasEmpty = QFileInfo(file).isFile() && QFileInfo(file).size() == 0;
  if (!co_await SwitchDatabasesSteps(file, previousName, previousPath)) co_return false;
  Show(app.Options->CurrentDatabase + QStringLiteral(" opened"),
       wasEmpty ? QStringLiteral("The file was empty, so it is now a new project.") : QString());
  co_return true;
}

bool FileOpenDatabase() { return Started(&FileOpenDatabaseSteps); }

static Steps<bool> FileSaveAsSteps() {
  Application& app = App();
  StoreOpenEdits();
  const QString file = co_await app.SelectDatabase(QStringLiteral("New"), false);
  if (file.isEmpty()) co_return false;
  const QString previousName = app.Options->CurrentDatabase;
  const QString previousPath = app.Options->dbFolder;
  const QString name = QFileInfo(file).fileName();
  if (!co_await CopyDatabaseSteps(name + QStringLiteral(" opened"), previousPath, file, false)) co_return false;
  app.Options = std::make_unique<UserOptions>();
  app.Options->CurrentDatabase = name;
  app.Options->dbFolder = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  app.CloseConnection();
  app.isConnected = app.OpenDatabase();
  if (app.Main().QuitRequested()) co_return false;
  if (!app.isConnected) {
    Show(name + QStringLiteral(" could not be opened.  The previous database is opened again."));
    if (!co_await ReturnTo(previousName, previousPath)) co_return SwitchFailedFatally();
    co_return false;
  }
  app.Options->BackupLocation.clear();
  app.SaveOptions();
  co_return true;
}

bool FileSaveAs() { return Started(&FileSaveAsSteps); }

static Steps<bool> FileQuitSteps() {
  Application& app = App();
  app.Main().Quit(0);
  // The close may have been cancelled.
  co_return app.Main().QuitRequested();
}

bool FileQuit() { return Started(&FileQuitSteps); }

static Steps<bool> FileBackupDatabaseSteps() {
  Application& app = App();
  StoreOpenEdits();
  if (!UsableFilePath(OpenDatabaseFile())) co_return false;
  const QString file = co_await app.SelectDatabase(QStringLiteral("Backup"), false);
  if (file.isEmpty()) co_return false;
  co_await CopyDatabaseSteps(app.Options->CurrentDatabase + QStringLiteral(" backed up"), app.Options->dbFolder, file,
                             false);
  co_return false;
}

bool FileBackupDatabase() { return Started(&FileBackupDatabaseSteps); }

static Steps<bool> FileDecryptDatabaseSteps() {
  Application& app = App();
  StoreOpenEdits();
  if (!UsableFilePath(OpenDatabaseFile())) co_return false;
  if (!Utilities::YesNo(Window(), QStringLiteral("Export Decryp edDatabase?"),
                        QStringLiteral("Do you want to export a decrypted copy of the TNWK database?"),
                        QStringLiteral("If yes, then the database will be copied without an encryption key and will NO "
                                       "longer be accessible by TNWK."))) {
    co_return false;
  }
  const QString file = co_await app.SelectDatabase(QStringLiteral("Decrypt"), false);
  if (file.isEmpty()) co_return false;
  co_await CopyDatabaseSteps(QFileInfo(file).fileName() + QStringLiteral(" decrypted"), app.Options->dbFolder, file,
                             true);
  co_return false;
}

bool FileDecryptDatabase() { return Started(&FileDecryptDatabaseSteps); }

static Steps<bool> FileRestoreDatabaseSteps() {
  Application& app = App();
  const QString current = OpenDatabaseFile();
  if (!UsableFilePath(current)) co_return false;
  if (!co_await app.Main().SaveOrDiscardChanges()) co_return false;
  const QString backup = co_await app.SelectDatabase(QStringLiteral("Restore"), false);
  if (backup.isEmpty()) co_return false;
  // The backup is proven to be a project before it replaces anything.
  QString why;
  if (!TestOpenProject(backup, &why)) {
    ShowRefused(backup, why);
    co_return false;
  }
  if (!co_await CopyDatabaseSteps(QStringLiteral("Database restored"), backup, current, false)) co_return false;
  co_await SwitchDatabasesSteps(current, app.Options->CurrentDatabase, current);
  co_return true;
}

bool FileRestoreDatabase() { return Started(&FileRestoreDatabaseSteps); }

}  // namespace DatabaseFiles
