#pragma once
// Many rows into a table with few statements: a set of ids into the
// temporary table a set-based query joins.

#include <QString>
#include <QVariant>
#include <cstddef>
#include <functional>

class Database;

namespace BatchInsert {

// Runs `head` (an INSERT up to and without VALUES) for rows 0 to rows - 1,
// each of `width` values given by value(row, column), many rows a
// statement and below the engine's 999 bound values. False on an error,
// which is left to the caller to report.
bool InsertRows(Database& db, const QString& head, int width, size_t rows,
                const std::function<QVariant(size_t row, int column)>& value);

}  // namespace BatchInsert
