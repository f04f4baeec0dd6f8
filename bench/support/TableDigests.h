#pragma once
// Every table of the open project, each digested row by row in rowid order:
// equal digests, equal contents. For the benchmarks that check work undone
// left the project as it was.

#include <QByteArray>
#include <QMap>
#include <QString>

// Table name to its digest (its row count included). withEngineTables: the
// engine's own tables (sqlite_stat1, sqlite_sequence) too.
QMap<QString, QByteArray> TableDigests(bool withEngineTables);
