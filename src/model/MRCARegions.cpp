// The regions of interest (the MRCA analysis's view 4): the regions met in
// the profile's own ahnentafel, the relatives with an ancestor born or died
// in one, and the stored regions' additions and deletions.
#include <QHash>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupMethods.h"
#include "model/MRCAClusterData.h"
#include "model/MRCAClusterInternal.h"
#include "model/ProfileMethods.h"

namespace MRCAClusterData {

using namespace detail;

namespace {

// The lower-case region key of a place. A key depends on the place's text
// and the location-format preference only, so the keys worked out are kept
// between expansions (a project has tens of thousands of distinct places).
QString CachedRegionKey(const QString& place) {
  static QHash<QString, QString> keys;
  static bool keyedWithFormat = false;
  const bool format = App().Options && App().Options->FormatStdLocation;
  if (format != keyedWithFormat || keys.size() > 1000000) {
    keys.clear();
    keyedWithFormat = format;
  }
  auto it = keys.constFind(place);
  if (it == keys.constEnd()) it = keys.insert(place, AhnentafelMethods::toRegionKey(place).toLower());
  return *it;
}

}  // namespace

// ------------------------------------------------------------ view 4

std::optional<std::vector<ClusterRow>> RegionClusters(const std::shared_ptr<Profile>& current) {
  if (!current) return std::nullopt;
  const std::vector<OwnEntry> own = OwnAhnentafel(current->RelativeId);
  if (own.empty()) return std::nullopt;
  QStringList regions, sides;
  QHash<QString, qsizetype> at;  // lower-case region -> its index
  for (const OwnEntry& e : own) {
    QString side = GroupMethods::toSequenceSide(e.seq);
    if (side == QLatin1String("?")) side.clear();
    for (const QString& place : {e.birth, e.death}) {
      const QString region = AhnentafelMethods::toRegionKey(place);
      const QString key = region.toLower();
      const auto it = at.constFind(key);
      if (it == at.constEnd()) {
        at.insert(key, regions.size());
        regions << region;
        sides << side;
      } else if (!sides[*it].isEmpty() && sides[*it] != side) {
        sides[*it] = QStringLiteral("B");
      }
    }
  }
  RowSetPtr rs = GetData(QStringLiteral("SELECT Region FROM Locations ORDER BY Region"));
  if (!rs || rs->IsEmpty()) return std::nullopt;
  std::vector<ClusterRow> rows;
  for (int i = 0; i < rs->RowCount(); ++i) {
    const QString region = rs->At(i, 0).StringValue();
    // A row an older version stored as typed keys the same way.
    const auto it = at.constFind(AhnentafelMethods::toRegionKey(region).toLower());
    if (it != at.constEnd()) rows.push_back({region, QString(), sides[*it]});
  }
  return rows;
}

QList<qint64> RegionCandidates(const QString& region) {
  QList<qint64> ids;
  Database* open = OpenDb();
  if (!open) return ids;
  Database& db = *open;
  auto failed = [&db, &ids] {
    FileMethods::myDatabaseException(QStringLiteral("RegionCandidates"), db.LastError(), false);
    ids.clear();
    return ids;
  };
  // The standard form drops punctuation and digits ("St. John's" is
  // "St Johns"), so no text pattern narrows the rows. The distinct places
  // come from the place indexes, each keyed once, and the entries of the
  // places that match are read through the same indexes.
  const QString wanted = AhnentafelMethods::toRegionKey(region).toLower();
  QStringList matching[2];  // birth places, death places
  const char* const column[2] = {"BirthPlace", "DeathPlace"};
  for (int k = 0; k < 2; ++k) {
    Statement places =
        db.Prepare(QStringLiteral("SELECT DISTINCT %1 FROM Ahnentafels WHERE %1 <> ''").arg(QLatin1String(column[k])));
    if (!places.IsValid()) return failed();
    while (places.Next()) {
      const QString place = places.Text(0);
      if (CachedRegionKey(place) == wanted) matching[k] << place;
    }
    if (places.Failed()) return failed();
  }
  std::vector<std::pair<qint64, qint64>> entries;  // (entry id, relative id)
  for (int k = 0; k < 2; ++k) {
    Statement rows =
        db.Prepare(QStringLiteral("SELECT Id, RelativeId FROM Ahnentafels WHERE %1 = ?").arg(QLatin1String(column[k])));
    if (!rows.IsValid()) return failed();
    for (const QString& place : matching[k]) {
      rows.Reset();
      if (!rows.BindAll({place})) return failed();
      while (rows.Next()) entries.emplace_back(rows.Int(0), rows.Int(1));
      if (rows.Failed()) return failed();
    }
  }
  // In the table's order, each relative once.
  std::sort(entries.begin(), entries.end());
  const QSet<qint64> own = ProfileMethods::ProfileRelativeIds();
  QSet<qint64> seen;
  for (const auto& [entry, id] : entries) {
    if (seen.contains(id) || own.contains(id)) continue;
    seen.insert(id);
    ids << id;
  }
  return ids;
}

AddRegionsResult UpdateFromProfileLocations(const std::shared_ptr<Profile>& current) {
  // Without the project no entry is read either.
  Database* open = OpenDb();
  if (!current || !open) return AddRegionsResult::NoEntries;
  const std::vector<OwnEntry> own = OwnAhnentafel(current->RelativeId);
  if (own.empty()) return AddRegionsResult::NoEntries;
  const bool recent = Utilities::YesNo(App().Main().Window(), QStringLiteral("8 Generations?"),
                                       QStringLiteral("Do you only want to add locations for the 8 most recent "
                                                      "generations."),
                                       QStringLiteral("Typically, finding MRCAs does not extend past 8 generations."));
  QStringList locations;
  for (const OwnEntry& e : own) {
    if (recent && GroupMethods::ToGeneration(e.seq) > 8) continue;
    for (const QString& place : {e.birth, e.marriage, e.death})
      AddLocation(locations, AhnentafelMethods::toStdLocation(place.trimmed(), false));
  }
  SortNames(locations);
  Database& db = *open;
  Transaction tx(db);
  auto fail = [&db] {
    FileMethods::myDatabaseException(QStringLiteral("UpdateFromProfileLocations"), db.LastError(), false);
    return AddRegionsResult::Failed;
  };
  if (!tx.IsActive()) return fail();
  for (const QString& location : locations) {
    QStringList parts = location.split(QLatin1Char(','));
    if (parts.size() < 3) continue;
    for (QString& p : parts) p = Utilities::RemoveDoubleSpaces(p);
    const QString region = parts.mid(parts.size() - 3).join(QStringLiteral(", "));
    db.ClearError();
    if (AhnentafelMethods::isRegion(region)) continue;
    if (db.LastFailed()) return fail();  // a failed lookup is no absence
    if (db.AddRow(QStringLiteral("Locations"), DatabaseRow()
                                                   .Set(QStringLiteral("Location"), region)
                                                   .Set(QStringLiteral("City"), QString())
                                                   .Set(QStringLiteral("Region"), region)) < 0)
      return fail();
  }
  if (!tx.Commit()) return fail();
  return AddRegionsResult::Added;
}

bool DeleteRegion(const QString& region) {
  return dbExecute(QStringLiteral("DELETE FROM Locations WHERE Region = ?"), {region});
}

bool DeleteAllRegions() { return dbExecute(QStringLiteral("Delete from Locations")); }

}  // namespace MRCAClusterData
