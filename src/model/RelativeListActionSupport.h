#pragma once
// What the relative list's bulk writes and its view reads share: the
// temporary table of the ids an action works on, the statement runner and
// the report of a failure.

#include <QString>
#include <vector>

#include "common/FileMethods.h"
#include "core/ProjectDatabase.h"
#include "model/RelativeListActions.h"

namespace RelativeListActions::detail {

inline void Report(Database& db) { FileMethods::myDatabaseException(kMenuContext, db.LastError(), false); }

// The ids an action works on, in a temporary table the set statements join.
inline bool FillIds(Database& db, const std::vector<qint64>& ids) {
  if (!db.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ListActionIds (Id INTEGER PRIMARY KEY)")) ||
      !db.Execute(QStringLiteral("DELETE FROM temp.ListActionIds")))
    return false;
  Statement st = db.Prepare(QStringLiteral("INSERT OR IGNORE INTO temp.ListActionIds (Id) VALUES (?)"));
  if (!st.IsValid()) return false;
  for (qint64 id : ids) {
    st.Reset();
    if (!st.Bind(1, id) || !st.Execute()) return false;
  }
  return true;
}

inline const QString kIds = QStringLiteral("(SELECT Id FROM temp.ListActionIds)");

// Runs a query over the rows; false after an error (not reported).
template <class Each>
bool Read(Database& db, const QString& sql, const Params& params, Each each) {
  Statement st = db.Prepare(sql);
  if (!st.IsValid() || !st.BindAll(params)) return false;
  while (st.Next()) each(st);
  return !st.Failed();
}

}  // namespace RelativeListActions::detail
