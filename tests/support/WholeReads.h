#pragma once
// Whole reads the part readers are checked against: the same answer read
// in one go, as the program read it before its lists filled in parts.

#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "model/MRCAClusterData.h"
#include "model/ProfileMethods.h"
#include "model/RelativeListActions.h"

namespace WholeReads {

// The relative first, then every relative whose contact e-mail equals one
// of the addresses (split at ";", blank parts skipped), letter case
// ignored; each once, in link order per address. None without an e-mail.
inline std::vector<qint64> SameEmail(qint64 relativeId, const QString& email) {
  std::vector<qint64> ids;
  if (email.isEmpty()) return ids;
  ids.push_back(relativeId);
  QSet<qint64> seen{relativeId};
  for (const QString& address : email.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    if (address.trimmed().isEmpty()) continue;
    Statement st = Db()->Prepare(
        "SELECT p.RelativeId FROM ProfileToRelative p JOIN Relatives r ON p.RelativeId = r.Id "
        "WHERE lower(r.ContactEmail) LIKE lower(?) ESCAPE '\\' ORDER BY p.Id");
    if (!st.IsValid() || !st.BindAll({RelativeListActions::EscapeLike(address)})) continue;
    while (st.Next())
      if (!seen.contains(st.Int(0))) {
        seen.insert(st.Int(0));
        ids.push_back(st.Int(0));
      }
  }
  return ids;
}

// The relatives listed under an associated group row: GetGrpRelatives in
// text order, profiles' own records left out.
inline QList<qint64> AssociatedGroupRelatives(const std::shared_ptr<Profile>& profile, const QString& group) {
  QList<qint64> ids;
  QStringList entries = MRCAClusterData::GetGrpRelatives(profile, group);
  if (entries.isEmpty()) return ids;
  MRCAClusterData::SortNames(entries);
  const QSet<qint64> own = ProfileMethods::ProfileRelativeIds();
  for (const QString& e : entries) {
    const qint64 id = e.mid(e.lastIndexOf(QLatin1Char('~')) + 1).toLongLong();
    if (!own.contains(id)) ids << id;
  }
  return ids;
}

}  // namespace WholeReads
