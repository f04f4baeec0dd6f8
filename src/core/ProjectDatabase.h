#pragma once
// The open project's connection and the statements run on it: the lower
// layer's alone (core/, common/, model/, import/). The window, the pages and
// the widgets see the project through App().Project(), which runs nothing,
// and the layer test refuses this header above import/.

#include <functional>
#include <memory>
#include <vector>

#include "core/App.h"
#include "core/Database.h"
#include "core/IdChunks.h"

// The connection App() holds; null before the first open.
std::unique_ptr<Database>& Db();

// The open project's connection, or null while none is open, the last open
// failed or the program is closing: the guard of every read and write.
Database* OpenDb();

// Reads: the rows, or null when there is no row, no connection, the
// program is closing, or an error (then Db()->LastFailed() is true).
RowSetPtr GetData(const QString& sql, const Params& params = {});
// GetData over a set of ids, a chunk at a time (IdChunks): sql's "%1" takes
// the chunk's marks, leading values bind first, take gets each chunk's rows.
// A chunk that fails is reported as GetData reports it and the others are
// still read.
void GetDataByIds(const std::vector<qint64>& ids, const QString& sql, const Params& leading,
                  const std::function<void(const RowSet&)>& take, size_t chunk = IdChunks::kIdsPerStatement);
// Statements without rows: true when it ran.
bool dbExecute(const QString& sql, const Params& params = {});
