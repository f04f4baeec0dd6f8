#pragma once

#include <QString>

#include "core/Database.h"

namespace FileMethods {
// Reports a database error: a line in the import log while an import runs,
// nothing while a maintenance routine runs, otherwise a message reading the
// context, " Database Error: " and the engine's message. With rollBack the
// open transaction is rolled back.
void myDatabaseException(const QString& context, const DatabaseError& error, bool rollBack);
// Copies a file to the destination file, or a folder (with everything in it)
// into the destination folder. True when everything was copied.
bool CopyFileOrFolder(const QString& source, const QString& destination);
// Reads whether the file exists; reports "Set file Permissions failed" when
// even that fails. An empty path is ignored.
void SetPermissions(const QString& file);
}  // namespace FileMethods

namespace Utilities {
// Compacts the open database ("Vacuum"); a failure is reported by dbExecute.
void Vacuum();
}  // namespace Utilities
