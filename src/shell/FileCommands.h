#pragma once
// The File menu's commands. Each does nothing while ImportLocked() holds
// (an older file's update says why); the result tells whether the command
// was carried out.

namespace DatabaseFiles {

bool FileNewDatabase();
bool FileOpenDatabase();
bool FileSaveAs();
bool FileQuit();
bool FileBackupDatabase();
bool FileRestoreDatabase();
bool FileDecryptDatabase();

}  // namespace DatabaseFiles
