#pragma once
// The open project's connection and the statements run on it: the lower
// layer's alone (core/, common/, model/, import/). The window, the pages and
// the widgets see the project through App().Project(), which runs nothing,
// and the layer test refuses this header above import/.

#include <memory>

#include "core/App.h"
#include "core/Database.h"

// The connection App() holds; null before the first open.
std::unique_ptr<Database>& Db();

// The open project's connection, or null while none is open, the last open
// failed or the program is closing: the guard of every read and write.
Database* OpenDb();

// Reads: the rows, or null when there is no row, no connection, the
// program is closing, or an error (then Db()->LastFailed() is true).
RowSetPtr GetData(const QString& sql, const Params& params = {});
// Statements without rows: true when it ran.
bool dbExecute(const QString& sql, const Params& params = {});
