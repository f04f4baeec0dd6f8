#pragma once

#include <QString>

#include "core/DatabaseErrors.h"

namespace FileMethods {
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
