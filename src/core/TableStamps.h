#pragma once
// Change stamps of tables, so a reader can keep what it worked out from a
// table until the table changes. A stamp moves whenever a row of the table
// is inserted, changed or deleted through the connection (by any statement,
// a DELETE without WHERE included), when a transaction or savepoint is
// rolled back, and when the connection opens another file. No two stamps in
// the process are equal.

#include <QtGlobal>

class Database;
struct sqlite3;

namespace TableStamps {

// The table's stamp on the connection; 0 when it is not open, or lent to
// another thread.
quint64 Of(const Database& db, const char* table);

// Called by Database only.
void Opened(const Database& db, sqlite3* handle);
void Closed(const Database& db);
void SavepointRolledBack(const Database& db);

}  // namespace TableStamps
