/*
 * Reads the profile and relative pairs once into a Map, from which both lookup directions are
 * built in memory. The rows keep NULL as nullopt, so each view can decide through nullAs whether
 * to drop or number it.
 */
#include "model/OwnRelatives.h"

#include "common/FileMethods.h"
#include "core/ProjectDatabase.h"

namespace OwnRelatives {

QHash<qint64, qint64> Map::ByProfile(qint64 nullAs) const {
  QHash<qint64, qint64> map;
  map.reserve(rows_.size());
  for (const auto& [profile, relative] : rows_)
    if (relative || nullAs != kNone) map.insert(profile, relative.value_or(nullAs));
  return map;
}

QHash<qint64, qint64> Map::ByRelative(qint64 nullAs) const {
  QHash<qint64, qint64> map;
  map.reserve(rows_.size());
  for (const auto& [profile, relative] : rows_) {
    if (!relative && nullAs == kNone) continue;
    const qint64 key = relative.value_or(nullAs);
    // Rows come in by ascending profile id, so keeping the first gives the lowest: profiles 3 and
    // 7 sharing relative 12 yield 12 -> 3.
    if (!map.contains(key)) map.insert(key, profile);
  }
  return map;
}

std::optional<Map> Read() {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  RowSetPtr rs = db->Select(QStringLiteral("SELECT Id, RelativeId FROM Profiles ORDER BY Id"));
  if (!rs) return std::nullopt;
  Map map;
  map.rows_.reserve(rs->RowCount());
  for (int i = 0; i < rs->RowCount(); ++i) {
    const FieldValue relative = rs->At(i, 1);
    map.rows_.append(
        {rs->At(i, 0).IntegerValue(), relative.IsNull() ? std::nullopt : std::optional(relative.IntegerValue())});
  }
  return map;
}

Map ReadOrEmpty() {
  if (std::optional<Map> map = Read()) return std::move(*map);
  // Read() gives nothing in both cases; an open database here means that the statement failed.
  if (Database* db = OpenDb()) FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db->LastError(), false);
  return Map();
}

}  // namespace OwnRelatives
