#pragma once
// What the sources of the relative list's reads share: the link columns
// every loader selects, their FROM, and the run of a link query with its
// rule for a failure.

#include <QString>

#include "common/FileMethods.h"
#include "core/Database.h"

namespace RelativeListData {

// The link columns every loader reads, in the order ReadLink takes them.
inline const QString kLinkColumns = QStringLiteral(
    "p.ProfileId, p.RelativeId, r.RelativeName, p.Side, p.FamilyGroup, p.Relationship, r.Status, r.StatusDate, "
    "r.DataSource, p.Hint, r.isBold, p.MRCANote, r.UserDefined, "
    "EXISTS (SELECT 1 FROM Ahnentafels a WHERE a.RelativeId = p.RelativeId AND a.Seq = 1)");
constexpr int kLinkColumnCount = 14;
inline const QString kLinkFrom =
    QStringLiteral(" FROM ProfileToRelative p LEFT OUTER JOIN Relatives r ON p.RelativeId = r.Id");

// Runs a link query; each row goes to keep, which says whether it stays.
// False after a database error, reported under context.
template <class Keep>
bool RunLinks(Database& db, const QString& sql, const Params& params, const QString& context, Keep keep) {
  Statement st = db.Prepare(sql);
  if (!st.IsValid() || !st.BindAll(params)) {
    FileMethods::myDatabaseException(context, db.LastError(), false);
    return false;
  }
  while (st.Next()) keep(st);
  if (st.Failed()) {
    FileMethods::myDatabaseException(context, db.LastError(), false);
    return false;
  }
  return true;
}

}  // namespace RelativeListData
