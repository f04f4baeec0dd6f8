/*
 * Runs one query over a long id list in chunks: Fit limits the chunk, Marks writes its
 * placeholders, and ForEach prepares, binds and reads a statement for each chunk. An empty list
 * runs nothing and succeeds.
 */
#include "core/IdChunks.h"

#include <algorithm>

namespace IdChunks {

// Fit(2000, 4) gives 995. With 999 or more leading values the upper bound stays at 1, so clamp's
// range remains valid and ForEach still advances.
size_t Fit(size_t chunk, size_t leading) {
  return std::clamp<size_t>(chunk, 1, kMostValues - std::min<size_t>(leading, kMostValues - 1));
}

QString Marks(size_t n) {
  if (n == 0) return QString();
  QString marks = QStringLiteral("?,").repeated(static_cast<qsizetype>(n));
  marks.chop(1);
  return marks;
}

bool ForEach(Database& db, const std::vector<qint64>& ids, const QString& sql, const Params& leading,
             const std::function<void(Statement&)>& take, size_t chunk) {
  return ForEach(db, ids.data(), ids.data() + ids.size(), sql, leading, take, chunk);
}

bool ForEach(Database& db, const qint64* from, const qint64* to, const QString& sql, const Params& leading,
             const std::function<void(Statement&)>& take, size_t chunk) {
  chunk = Fit(chunk, static_cast<size_t>(leading.size()));
  QString marks;
  size_t marked = 0;
  for (const qint64* at = from; at < to;) {
    const size_t n = std::min(chunk, static_cast<size_t>(to - at));
    // The marks are rebuilt only when the count changes: 1200 ids in chunks of 500 make marks for
    // 500 once and for 200 once.
    if (n != marked) {
      marks = Marks(n);
      marked = n;
    }
    Params params = leading;
    for (size_t i = 0; i < n; ++i) params << at[i];
    at += n;
    Statement st = db.Prepare(QString(sql).arg(marks));
    if (!st.IsValid() || !st.BindAll(params)) return false;
    while (st.Next()) take(st);
    if (st.Failed()) return false;
  }
  return true;
}

}  // namespace IdChunks
