// The regions of interest (the MRCA analysis's view 4): the regions met in
// the profile's own ahnentafel, the relatives with an ancestor born or died
// in one, and the stored regions' additions and deletions.
#include <QElapsedTimer>
#include <QHash>
#include <limits>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/ChunkSizer.h"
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

// The standard form drops punctuation and digits ("St. John's" is "St
// Johns"), so no text pattern narrows the rows. The distinct places come
// from the place indexes one seek each (a place may hold a large share of
// the entries: a read grouped by place would walk them all), each keyed
// once; the entries of the places that match are read through the same
// indexes in windows of entry ids. Each step's statement is sized by the
// time the last one took, whatever the caller allows.
struct RegionCandidateReader::State {
  QString wanted;
  int column = 0;  // 0 birth places, 1 death places, 2 entries, 3 ordering, 4 done
  // The last place read of the column; empty text, never NULL, at first.
  QString after = QStringLiteral("");
  QStringList matching[2];
  int place = 0;  // the matching place whose entries are read
  int placeColumn = 0;
  qint64 afterEntry = std::numeric_limits<qint64>::min();  // the last entry id read of that place
  ChunkSizer seeks{16, 1, size_t{1} << 16};
  ChunkSizer window{ChunkSizer::kFirst * 64, 1, size_t{1} << 20};
  std::vector<std::pair<qint64, qint64>> entries;  // (entry id, relative id)
  QList<qint64> ids;
};

RegionCandidateReader::RegionCandidateReader(const QString& region) : s_(std::make_unique<State>()) {
  s_->wanted = AhnentafelMethods::toRegionKey(region).toLower();
}

RegionCandidateReader::~RegionCandidateReader() = default;

const QList<qint64>& RegionCandidateReader::Ids() const { return s_->ids; }

bool RegionCandidateReader::Next(size_t most) {
  State& s = *s_;
  if (s.column == 4) return false;
  Database* open = OpenDb();
  if (!open) {
    s.ids.clear();
    s.column = 4;
    return false;
  }
  Database& db = *open;
  auto failed = [&s, &db] {
    FileMethods::myDatabaseException(QStringLiteral("RegionCandidates"), db.LastError(), false);
    s.ids.clear();
    s.column = 4;
    return false;
  };
  const char* const column[2] = {"BirthPlace", "DeathPlace"};
  most = std::max<size_t>(most, 1);
  QElapsedTimer took;
  took.start();
  if (s.column < 2) {
    const size_t n = std::min(most, s.seeks.Size());
    Statement next = db.Prepare(QStringLiteral("SELECT %1 FROM Ahnentafels WHERE %1 > ? ORDER BY %1 LIMIT 1")
                                    .arg(QLatin1String(column[s.column])));
    if (!next.IsValid()) return failed();
    for (size_t i = 0; i < n; ++i) {
      if (!next.BindAll({s.after})) return failed();
      if (!next.Next()) {
        if (next.Failed()) return failed();
        ++s.column;
        s.after = QStringLiteral("");
        break;
      }
      s.after = next.Text(0);
      next.Reset();
      if (CachedRegionKey(s.after) == s.wanted) s.matching[s.column] << s.after;
    }
    s.seeks.Took(n, took.nsecsElapsed());
    return true;
  }
  if (s.column == 2) {
    // The next window of entries of the matching place, in entry order.
    if (s.placeColumn == 2) {
      s.column = 3;
      return true;
    }
    if (s.place >= s.matching[s.placeColumn].size()) {
      ++s.placeColumn;
      s.place = 0;
      return true;
    }
    const qint64 limit = qint64(std::min(most, s.window.Size()));
    Statement rows = db.Prepare(QStringLiteral("SELECT Id, RelativeId FROM Ahnentafels WHERE %1 = ? AND Id > ? "
                                               "ORDER BY Id LIMIT ?")
                                    .arg(QLatin1String(column[s.placeColumn])));
    if (!rows.IsValid() || !rows.BindAll({s.matching[s.placeColumn][s.place], s.afterEntry, limit})) return failed();
    qint64 read = 0;
    while (rows.Next()) {
      ++read;
      s.afterEntry = rows.Int(0);
      s.entries.emplace_back(s.afterEntry, rows.Int(1));
    }
    if (rows.Failed()) return failed();
    if (read < limit) {
      ++s.place;
      s.afterEntry = std::numeric_limits<qint64>::min();
    }
    s.window.Took(size_t(limit), took.nsecsElapsed());
    return true;
  }
  // In the table's order, each relative once.
  std::sort(s.entries.begin(), s.entries.end());
  const QSet<qint64> own = ProfileMethods::ProfileRelativeIds();
  QSet<qint64> seen;
  for (const auto& [entry, id] : s.entries) {
    if (seen.contains(id) || own.contains(id)) continue;
    seen.insert(id);
    s.ids << id;
  }
  s.entries.clear();
  s.column = 4;
  return false;
}

QList<qint64> RegionCandidates(const QString& region) {
  RegionCandidateReader reader(region);
  while (reader.Next(size_t{1} << 20)) {
  }
  return reader.Ids();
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
