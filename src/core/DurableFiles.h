#pragma once
// File copies that are on the disk before they count: written to a hidden
// partial file beside the target, flushed, and put in place with one atomic
// rename whose folder entry is flushed as well. A power cut or a kill at any
// moment leaves either the old target or the whole new one.

#include <QString>
#include <functional>

namespace DurableFiles {

// A hidden name beside target that no other file has: ".NAME.<id>.part".
QString PartBeside(const QString& target);
// True when fileName is such a partial file; of receives the name of the
// file it was being written for.
bool IsPartName(const QString& fileName, QString* of = nullptr);

// Writes a copy of source at part (a new file) and flushes it to the disk.
// False with the system's message; nothing is left at part then.
bool CopyToPart(const QString& source, const QString& part, QString* error);

// Flushes a file's contents, or a folder's entries, to the disk.
bool SyncFile(const QString& path, QString* error);
bool SyncFolder(const QString& folder, QString* error);

// Makes the folder and every missing folder above it, each flushed into its
// parent, so that a copy put in it later is not lost with the folder. True
// when the folder is there.
bool MakeFolder(const QString& folder, QString* error = nullptr);

// What SQLite left beside a database file whose connection did not close
// (its -journal, -wal and -shm) is played into whatever file has that name
// at the next open. Those that hold nothing to play (a journal whose header
// is blank, a WAL without a whole commit, an index without its WAL) are
// removed, and the answer is true. False, with nothing removed, when the
// journal holds a transaction that the open would roll back into the file
// or the WAL holds a commit that it would play into it: they may hold the
// last work on the file.
bool ClearLeftovers(const QString& database);

// Puts the finished file in place of target in one step, replacing a file
// already there, and flushes the folder. What SQLite left beside target is
// cleared first; when it holds changes nothing is renamed, and unplayed
// (when given) is set.
bool Replace(const QString& finished, const QString& target, QString* error, bool* unplayed = nullptr);

// This process may write the file or folder (false also on a read-only disk).
bool CanWrite(const QString& path);

// Copies source to target through a partial file beside it.
bool Copy(const QString& source, const QString& target, QString* error);

// Called after each file step with the step's name, when set. Tests use it
// to stop the program between two steps.
extern std::function<void(const char* step)> StepHook;
void Step(const char* step);

}  // namespace DurableFiles
