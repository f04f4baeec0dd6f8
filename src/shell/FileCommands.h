#pragma once
// The File menu's commands. Each is refused in plain words while other work
// holds the project, and waits for a short commit beside the window; the
// result tells whether the command was carried out.

namespace DatabaseFiles {

bool FileNewDatabase();
bool FileOpenDatabase();
bool FileSaveAs();
bool FileQuit();
bool FileBackupDatabase();
bool FileRestoreDatabase();
bool FileDecryptDatabase();

}  // namespace DatabaseFiles
