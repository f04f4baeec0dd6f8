#pragma once

#include <QString>

#include "core/Database.h"

namespace FileMethods {
// Reports a database error: a line in the import log while an import runs,
// nothing while a maintenance routine runs, otherwise a message reading the
// context, " Database Error: " and the engine's message. With rollBack the
// open transaction is rolled back.
void myDatabaseException(const QString& context, const DatabaseError& error, bool rollBack);
}  // namespace FileMethods
