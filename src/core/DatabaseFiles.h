#pragma once
// Copying, switching, backing up, restoring and exporting the project
// database file, and the steps the File menu's commands (shell/FileCommands)
// are built of. The open
// database is never put at risk: a file is proven before it is used, copies
// go to a temporary file beside the target that is flushed and renamed into
// place in one step, the project a restore replaces is kept in the Backups
// folder, and the decrypted export writes a new plain file without
// re-keying the open one.

#include <QString>
#include <memory>

class Database;

#include "core/Steps.h"

namespace DatabaseFiles {

// Opens the file with the pass phrase and reads its schema, then closes it.
// False with the engine's message when the file is refused.
bool TestOpen(const QString& path, QString* error = nullptr);
// TestOpen, its keyed connection kept in *kept for the open that follows
// (read-only until then): the key is derived once, and a killed session's
// WAL index, which the first read rebuilds from the whole WAL, stays made.
bool TestOpenKeeping(const QString& path, QString* error, std::unique_ptr<Database>* kept);
// TestOpen, and the file is a whole project: not empty, holding the core
// tables, every page passing quick_check. What replaces a project file, or
// becomes one, must pass it.
bool TestOpenProject(const QString& path, QString* error = nullptr);
// Tells the user that the file was refused and that the open database stays.
void ShowRefused(const QString& path, const QString& error);

// The Backups folder of the data folder, made when missing; empty when it
// cannot be made.
QString BackupsFolder();
// The folder of the last backup the user made; empty while none was chosen
// (a new Settings row records the data folder, which no one chose).
QString ChosenBackupFolder();

// At start-up: the partial files that a copy stopped half way left beside
// the recorded database and in the Backups folder are removed. When the
// recorded database itself is missing while such a file of it is there, the
// file is kept and the user is told where it is.
void CleanUpPartialCopies(const QString& recordedPath);
// After the open at start-up, once the settings that name them are read:
// the partial copies that a backup or the closing safety copy stopped half
// way left in the folder of the last backup and in the safety copy's folder
// are removed.
void CleanUpBackupFolder();

// Copies source to destination (empty source: the open database; empty
// destination: the automatic backup location). A plain copy closes the
// connection for the copy and opens the database again, unless the program
// is closing; the decrypted export leaves the connection open. True when the
// copy was written and checked. A connection lent to a statement beside the
// window is waited for from the event loop first: the Steps form goes on
// once it is back, the plain one answers false when it has to wait.
bool CopyDatabase(const QString& message, const QString& source, const QString& destination, bool decrypt);
Steps<bool> CopyDatabaseSteps(QString message, QString source, QString destination, bool decrypt);

// Makes the file the open database. previousName and previousPath name the
// database to go back to when the file cannot be opened. True when the file
// is open. Waits for a lent connection as CopyDatabase does.
bool SwitchDatabases(const QString& file, const QString& previousName, const QString& previousPath);
Steps<bool> SwitchDatabasesSteps(QString file, QString previousName, QString previousPath);

// After start-up: the page last shown, and the version notes marked as seen.
void DisplayVersionMsg();

// The main window's closing steps: preferences saved, optimise statements,
// closing mark, automatic backup copy, quit; once a connection lent to a
// statement beside the window is back.
void MainWindowClosing();
Steps<> MainWindowClosingSteps();

// ---- The steps of the File menu's commands.
// A path that can name a file: absolute, in a folder that exists.
bool UsableFilePath(const QString& path);
// The open database's file as the options record it; empty without options.
QString OpenDatabaseFile();
// A new project with the whole schema, written in a partial file beside the
// target, proven, flushed and renamed over the target in one step. The open
// connection is left as it is; unplayed is set when SQLite left changes
// beside the target, so that nothing was renamed.
bool ReplaceWithNewProject(const QString& target, QString* error, bool* unplayed);
// Makes the named database the recorded and open one again after a refused
// or failed switch. False when even that fails; reopened tells whether it was
// opened again rather than left open. Each goes on once a connection lent
// to a statement beside the window is back.
Steps<bool> ReturnTo(QString name, QString path, bool* reopened = nullptr);
// Tells the window and the pages that the project was opened again, as a
// switch does: the current profile cleared, the Import Data menu and the
// profile names read afresh, the first profile selected.
Steps<> ResetPages();
// Says that no database can be opened and ends the program; false.
bool SwitchFailedFatally();
// Says that the target was not closed properly: its last changes wait
// beside it.
void SayNotClosed(const QString& target);
// A copy may not take the name of a file that another TNWK program has
// open, nor of one beside which SQLite left changes that the next open
// would play into the copy: said, and true. What holds nothing is removed.
bool RefuseTarget(const QString& target);

}  // namespace DatabaseFiles
