/*
 * Builds multi-row INSERT statements from a head and a value callback, then binds and runs them
 * batch by batch until an error stops it.
 */
#include "model/BatchInsert.h"

#include <algorithm>

#include "core/Database.h"

namespace BatchInsert {

bool InsertRows(Database& db, const QString& head, int width, size_t rows,
                const std::function<QVariant(size_t row, int column)>& value) {
  if (width < 1) return false;
  // Two columns give 450 rows a statement, so 1000 rows run as 450, 450 and 100; a row wider than
  // 900 goes alone.
  const size_t perStatement = std::max<size_t>(1, 900 / static_cast<size_t>(width));
  QString marks = QStringLiteral("(?");
  for (int c = 1; c < width; ++c) marks += QStringLiteral(", ?");
  marks += ')';
  // The statement of a full batch serves every batch but the last.
  Statement full;
  for (size_t from = 0; from < rows; from += perStatement) {
    const size_t n = std::min(perStatement, rows - from);
    Statement last;
    Statement& st = n == perStatement ? full : last;
    if (!st.IsValid()) {
      QString sql = head + QStringLiteral(" VALUES ") + marks;
      for (size_t i = 1; i < n; ++i) sql += QStringLiteral(", ") + marks;
      st = db.Prepare(sql);
      if (!st.IsValid()) return false;
    }
    st.Reset();
    int position = 0;
    for (size_t i = 0; i < n; ++i)
      for (int c = 0; c < width; ++c)
        if (!st.Bind(++position, value(from + i, c))) return false;
    // No transaction is opened here, so this return does not undo earlier batches.
    if (!st.Execute()) return false;
  }
  return true;
}

}  // namespace BatchInsert
