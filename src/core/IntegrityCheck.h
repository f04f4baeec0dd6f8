#pragma once
// The checks of every page of a project file, and the signs that the last
// session on a file did not end with the file closed.

#include <QString>

class Database;

namespace IntegrityCheck {

// A journal holding a transaction, or a WAL, beside the file: the program
// or the machine stopped while the file was open. Looked at before the file
// is opened, since the open rolls the one back and folds the other in.
bool LeftOpen(const QString& path);

// The first fault that the whole check (integrity_check: pages, and every
// index against its table) or the quick one (quick_check: pages) names;
// empty when the file passes. A check that cannot run gives the engine's
// message.
QString FirstFault(Database& db, bool whole);

}  // namespace IntegrityCheck
