#pragma once
// Statements over a set of ids. The engine binds at most 999 values to one
// statement, so a set is bound a chunk at a time; every reader of rows by a
// list of ids goes through here rather than building its own marks.

#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

#include "core/Database.h"

namespace IdChunks {

// Values one statement binds at most.
constexpr size_t kMostValues = 999;
// Ids one statement binds, leaving room for a few other values.
constexpr size_t kIdsPerStatement = 500;

// A chunk of ids kept within the values one statement binds beside the
// leading ones (and at least one id).
size_t Fit(size_t chunk, size_t leading);

// "?,?,…,?": n marks, for an IN list of n ids.
QString Marks(size_t n);

// Runs sql once per chunk of ids. Its "%1" takes the chunk's marks; leading
// values are bound before the chunk's ids; take sees every row. False at the
// first chunk that cannot be prepared, bound or read: the connection's
// LastError() says why, and the chunks after it are not run. A chunk is
// kept within the values one statement binds beside the leading ones.
bool ForEach(Database& db, const std::vector<qint64>& ids, const QString& sql, const Params& leading,
             const std::function<void(Statement&)>& take, size_t chunk = kIdsPerStatement);

// The same, for the ids [from, to) of a longer list.
bool ForEach(Database& db, const qint64* from, const qint64* to, const QString& sql, const Params& leading,
             const std::function<void(Statement&)>& take, size_t chunk = kIdsPerStatement);

}  // namespace IdChunks
