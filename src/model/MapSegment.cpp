// The painted block of a profile's map: the record read from its Segments
// row (or a false-positive region), the loads of many blocks at once, and
// the selections of a profile's blocks by chromosome, side and group. The
// rebuild and the check of the map are model/SegmentMapCheck.
#include "model/MapSegment.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <functional>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/IdChunks.h"
#include "core/IndexNames.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "model/ProfileMethods.h"
#include "model/SegmentMapCheck.h"

namespace {

// The profile's own ahnentafel, read once for many blocks.
class ProfileAncestors {
 public:
  explicit ProfileAncestors(const std::shared_ptr<Profile>& p) {
    if (!p) return;
    profileId_ = p->Id;
    const qint64 own = ProfileMethods::GetProfileRelativeId(p->Id);
    if (own < 0) return;
    RowSetPtr rs = GetData(
        QStringLiteral("SELECT Seq, Name, GroupName FROM Ahnentafels WHERE RelativeId = ? ORDER BY Seq, Id"), {own});
    if (!rs) return;
    for (int i = 0; i < rs->RowCount(); ++i) {
      const qint64 seq = rs->At(i, 0).IntegerValue();
      if (!names_.contains(seq)) names_.insert(seq, rs->At(i, 1).StringValue());
      if (rs->At(i, 2).IsNull()) continue;  // NULL equals no group text
      const QString group = rs->At(i, 2).StringValue();
      if (!exact_.contains(group)) exact_.insert(group, seq);
      const QString lower = group.toLower();
      if (!lower_.contains(lower)) lower_.insert(lower, seq);
    }
  }
  // The generation of the group's entry (1 for the person); -1 when absent.
  qint64 Generation(const QString& group) const {
    const auto it = lower_.constFind(group.toLower());
    if (it == lower_.constEnd()) return -1;
    qint64 seq = it.value();
    if (seq % 2 != 0) seq -= 1;
    qint64 halvings = 0;
    while (seq > 1) {
      seq /= 2;
      ++halvings;
    }
    return halvings + 1;
  }
  // The Seq of the entry holding exactly that group; -1 when absent.
  qint64 Seq(const QString& group) const { return exact_.value(group, -1); }
  QString Name(qint64 seq) const { return names_.value(seq); }
  // The profile read; -1 for none.
  qint64 ProfileId() const { return profileId_; }

 private:
  qint64 profileId_ = -1;
  QHash<QString, qint64> lower_;
  QHash<QString, qint64> exact_;
  QHash<qint64, QString> names_;
};

QString OneDecimal(double v) { return QString::number(v, 'f', 1); }

// The Seq of the first entry of a profile's own ahnentafel holding exactly
// that group; -1 when there is none.
qint64 GroupSeq(const ProfileAncestors& current, qint64 profileId, const QString& group) {
  if (current.ProfileId() >= 0 && current.ProfileId() == profileId) return current.Seq(group);
  RowSetPtr rs = GetData(QStringLiteral("SELECT a.Seq FROM Profiles p JOIN Ahnentafels a ON a.RelativeId = "
                                        "p.RelativeId WHERE p.Id = ? AND a.GroupName = ? ORDER BY a.Seq, a.Id"),
                         {profileId, group});
  return rs ? rs->ColumnAt(0).IntegerValue() : -1;
}

}  // namespace

// ------------------------------------------------------------- MapSegment

void MapSegment::AddToDatabase(const std::shared_ptr<Profile>& p) {
  if (!p) return;
  Database* db = OpenDb();
  if (!db) return;
  RowSetPtr rs = GetData(
      QStringLiteral("SELECT Id, GroupName, StartPoint, EndPoint, RelativeIds FROM Segments WHERE ProfileId = ? "
                     "and Chr = ? ORDER BY Id"),
      {p->Id, Chr});
  if (!rs && db->LastFailed()) return;  // reported; a failed read is not an empty one
  const QString relative = QString::number(RelativeId);
  // The blocks no longer are what their links build: the next check rebuilds them.
  if (!db->Execute(QStringLiteral("DELETE FROM SegmentMapDigests WHERE ProfileId = ?"), {p->Id})) {
    FileMethods::myDatabaseException(QStringLiteral("MapSegment/AddToDatabase"), db->LastError(), false);
    return;
  }
  if (rs) {
    for (int i = 0; i < rs->RowCount(); ++i) {
      if (rs->At(i, 1).StringValue().compare(Grp, Qt::CaseInsensitive) != 0) continue;
      const double s = rs->At(i, 2).DoubleValue();
      const double e = rs->At(i, 3).DoubleValue();
      if (!(s < EndPoint && e > StartPoint)) continue;
      QStringList ids = rs->At(i, 4).StringValue().split(',');
      if (!ids.contains(relative)) ids.append(relative);
      if (!db->Execute(QStringLiteral("UPDATE Segments SET StartPoint = ?, EndPoint = ?, RelativeIds = ? WHERE Id = ?"),
                       {std::min(s, StartPoint), std::max(e, EndPoint), ids.join(','), rs->At(i, 0).IntegerValue()}))
        FileMethods::myDatabaseException(QStringLiteral("MapSegment/AddToDatabase"), db->LastError(), false);
      return;
    }
  }
  if (db->AddRow(QStringLiteral("Segments"), DatabaseRow()
                                                 .Set(QStringLiteral("ProfileId"), p->Id)
                                                 .Set(QStringLiteral("Side"), Side)
                                                 .Set(QStringLiteral("Chr"), Chr)
                                                 .Set(QStringLiteral("StartPoint"), StartPoint)
                                                 .Set(QStringLiteral("EndPoint"), EndPoint)
                                                 .Set(QStringLiteral("GroupName"), Grp)
                                                 .Set(QStringLiteral("isConfirmed"), isConfirmed)
                                                 .Set(QStringLiteral("RelativeIds"), relative)) < 0)
    FileMethods::myDatabaseException(QStringLiteral("MapSegment/AddToDatabase"), db->LastError(), false);
}

QColor MapSegment::SegmentColor(const std::shared_ptr<Profile>& profile) const {
  return colorWritten_ ? mSegmentColor : GroupMethods::toGroupColor(profile, Grp);
}

void MapSegment::GetMapSegment(const std::shared_ptr<Profile>& profile, qint64 id) {
  if (RowSetPtr rs = GetData(QStringLiteral("SELECT * FROM Segments WHERE Id = ?"), {id})) SetMapSegment(profile, *rs);
}

void MapSegment::GetMapFPRSegment(const std::shared_ptr<Profile>& profile, qint64 id) {
  if (RowSetPtr rs = GetData(QStringLiteral("SELECT * FROM Matches WHERE Id = ?"), {id}))
    SetFPRMapSegment(profile, *rs);
}

namespace {

// The columns a block takes from its Segments row: by name from a row set,
// in this order from a statement that selects them so.
constexpr std::array<const char*, 9> kBlockColumns = {
    "Id", "ProfileId", "Side", "Chr", "StartPoint", "EndPoint", "isConfirmed", "GroupName", "RelativeIds"};
enum BlockColumn { kId, kProfileId, kSide, kChr, kStart, kEnd, kConfirmed, kGroup, kRelativeIds };
using BlockFields = std::array<FieldValue, kBlockColumns.size()>;

BlockFields FieldsOf(const RowSet& row) {
  BlockFields f;
  for (size_t i = 0; i < f.size(); ++i) f[i] = row.Column(QLatin1String(kBlockColumns[i]));
  return f;
}

BlockFields FieldsOf(const Statement& st) {
  BlockFields f;
  for (size_t i = 0; i < f.size(); ++i) f[i] = FieldValue(st.ColumnValue(static_cast<int>(i)));
  return f;
}

// The rows of the ids, a chunk of ids a statement. A chunk that cannot be
// read is reported, as every read of the project is, and ends the read.
bool ReadById(Database& db, const QString& sql, const std::vector<qint64>& ids,
              const std::function<void(Statement&)>& take) {
  if (IdChunks::ForEach(db, ids, sql, {}, take)) return true;
  FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db.LastError(), false);
  return false;
}

std::vector<qint64> RelativeIdsOf(const FieldValue& relativeIds) {
  std::vector<qint64> out;
  for (const QString& piece : relativeIds.StringValue().split(',')) out.push_back(piece.trimmed().toLongLong());
  return out;
}

// The names of the relatives; those of a chunk that cannot be read are
// left out (the blocks are still painted, their notes without them).
QHash<qint64, QString> RelativeNames(const std::vector<qint64>& ids) {
  QHash<qint64, QString> names;
  Database* db = OpenDb();
  if (!db) return names;
  std::vector<qint64> wanted(ids);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  // Through the covering index when the file has it (an older one may be
  // building it): its entries are a fraction of the relatives' wide rows.
  const bool cover = db->HasIndex(IndexNames::Name(IndexNames::kRelCover));
  db->ClearError();
  ReadById(*db, IndexNames::RelativesByIds(QStringLiteral("Id, RelativeName"), cover), wanted,
           [&](Statement& st) { names.insert(st.Int(0), st.Text(1)); });
  return names;
}

// The one definition of the fields a block takes from its Segments row.
void FillFromSegmentRow(MapSegment& m, const BlockFields& row, const ProfileAncestors& ancestors,
                        const QHash<qint64, QString>& names) {
  m.Id = row[kId].IntegerValue();
  m.ProfileId = row[kProfileId].IntegerValue();
  m.Side = row[kSide].StringValue();
  m.Chr = row[kChr].IntegerValue();
  m.StartPoint = row[kStart].DoubleValue();
  m.EndPoint = row[kEnd].DoubleValue();
  m.isConfirmed = row[kConfirmed].BooleanValue();
  m.Grp = row[kGroup].StringValue();
  m.Generation = ancestors.Generation(m.Grp);

  m.rIds = RelativeIdsOf(row[kRelativeIds]);
  m.Notes.clear();
  for (size_t i = 0; i < m.rIds.size(); ++i) {
    if (i > 0) m.Notes += App().CRLF;
    const auto it = names.constFind(m.rIds[i]);
    if (it != names.constEnd()) m.Notes += Utilities::ToPrivatizedRelativeName(m.rIds[i], it.value());
  }

  const qint64 seq = GroupSeq(ancestors, m.ProfileId, m.Grp);
  m.PaternalMRCA = seq < 0 ? QString() : ancestors.Name(2 * seq);
  m.MaternalMRCA = seq < 0 ? QString() : ancestors.Name(2 * seq + 1);
  m.ToolTipData = QStringLiteral("Chr ") + QString::number(m.Chr) + QStringLiteral(" - ") + OneDecimal(m.StartPoint) +
                  QStringLiteral(" to ") + OneDecimal(m.EndPoint) + QStringLiteral(":  ") + m.PaternalMRCA +
                  QStringLiteral(" and ") + m.MaternalMRCA;
  if (m.PaternalMRCA.isEmpty() || m.MaternalMRCA.isEmpty()) {
    const int at = m.ToolTipData.indexOf(QStringLiteral(" and "));
    if (at >= 0) m.ToolTipData.remove(at, 5);
  }
  if (!m.Grp.isEmpty()) m.ToolTipData += QStringLiteral(" [") + m.Grp + QStringLiteral("]");
}

// The records of the ids found, in the order asked.
std::vector<MapSegment> InOrderAsked(const std::vector<qint64>& ids, const QHash<qint64, MapSegment>& byId) {
  std::vector<MapSegment> out;
  out.reserve(ids.size());
  for (qint64 id : ids) {
    const auto it = byId.constFind(id);
    if (it != byId.constEnd()) out.push_back(it.value());
  }
  return out;
}

}  // namespace

void MapSegment::SetMapSegment(const std::shared_ptr<Profile>& profile, const RowSet& row) {
  const BlockFields fields = FieldsOf(row);
  FillFromSegmentRow(*this, fields, ProfileAncestors(profile), RelativeNames(RelativeIdsOf(fields[kRelativeIds])));
}

std::vector<MapSegment> MapSegment::LoadMapSegments(const std::shared_ptr<Profile>& profile,
                                                    const std::vector<qint64>& ids, Names names) {
  Database* db = OpenDb();
  if (ids.empty() || !db) return {};
  std::vector<qint64> wanted(ids);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  // The rows are kept whole so the names can be read in one pass before filling.
  std::vector<BlockFields> rows;
  std::vector<qint64> relatives;
  QStringList columns;
  for (const char* c : kBlockColumns) columns << QLatin1String(c);
  const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM Segments WHERE Id IN (%1)");
  // A map painted from part of its blocks would look whole: none, after the report.
  if (!ReadById(*db, sql, wanted, [&](Statement& st) {
        rows.push_back(FieldsOf(st));
        if (names == Names::Skip) return;
        const std::vector<qint64> r = RelativeIdsOf(rows.back()[kRelativeIds]);
        relatives.insert(relatives.end(), r.begin(), r.end());
      }))
    return {};
  const ProfileAncestors ancestors(profile);
  const QHash<qint64, QString> named = RelativeNames(relatives);
  QHash<qint64, MapSegment> byId;
  for (const BlockFields& row : rows) {
    MapSegment m;
    FillFromSegmentRow(m, row, ancestors, named);
    if (names == Names::Skip) m.Notes.clear();
    byId.insert(m.Id, m);
  }
  return InOrderAsked(ids, byId);
}

std::vector<MapSegment> MapSegment::LoadFPRSegments(const std::shared_ptr<Profile>& profile,
                                                    const std::vector<qint64>& ids) {
  Database* db = OpenDb();
  if (!db) return {};
  QHash<qint64, MapSegment> byId;
  if (!ReadById(*db, QStringLiteral("SELECT Id, Chr, StartPoint, EndPoint FROM Matches WHERE Id IN (%1)"), ids,
                [&](Statement& st) {
                  MapSegment m;
                  m.SetFPRFields(profile, FieldValue(st.ColumnValue(0)), FieldValue(st.ColumnValue(1)),
                                 FieldValue(st.ColumnValue(2)), FieldValue(st.ColumnValue(3)));
                  byId.insert(m.Id, m);
                }))
    return {};
  return InOrderAsked(ids, byId);
}

void MapSegment::SetFPRMapSegment(const std::shared_ptr<Profile>& p, const RowSet& row) {
  SetFPRFields(p, row.Column(QStringLiteral("Id")), row.Column(QStringLiteral("Chr")),
               row.Column(QStringLiteral("StartPoint")), row.Column(QStringLiteral("EndPoint")));
}

void MapSegment::SetFPRFields(const std::shared_ptr<Profile>& p, const FieldValue& id, const FieldValue& chr,
                              const FieldValue& start, const FieldValue& end) {
  Id = id.IntegerValue();
  ProfileId = p ? p->Id : -1;
  Side = QStringLiteral("B");
  Chr = chr.IntegerValue();
  StartPoint = start.DoubleValue();
  EndPoint = end.DoubleValue();
  Grp = QStringLiteral("False Positive Region");
  isConfirmed = true;
  isFalsePositive = true;
  SetSegmentColor(App().ColorDarkGray);
  Generation = 12;
  Notes = OneDecimal(StartPoint) + QStringLiteral(" to ") + OneDecimal(EndPoint) +
          QStringLiteral(": False Positive Region");
  ToolTipData = Notes;
}

// ------------------------------------------------------------------ selection

namespace MatchMethods {

QString MapSegmentSortKey(const QString& side, qint64 generation, qint64 chr, double start, double end,
                          const QString& group) {
  // Fixed widths make text order agree with number order; a generation of
  // -1 is written with its sign before two digits.
  return side + QString::asprintf(generation < 0 ? "%03lld" : "%02lld", static_cast<long long>(generation)) +
         QString::asprintf("%02lld %05.1f %05.1f  ", static_cast<long long>(chr), start, end) + group;
}

std::vector<qint64> SelectMapSegments(const std::shared_ptr<Profile>& profile, int chr, bool rebuildWhenStale) {
  std::vector<qint64> out;
  if (!profile) return out;
  if (rebuildWhenStale && SegmentMapStale()) AddSegments2DB(profile);
  RowSetPtr rs = chr == 0
                     ? GetData(QStringLiteral("SELECT Id, Side, Chr, StartPoint, EndPoint, GroupName FROM Segments "
                                              "WHERE ProfileId = ?"),
                               {profile->Id})
                     : GetData(QStringLiteral("SELECT Id, Side, Chr, StartPoint, EndPoint, GroupName FROM Segments "
                                              "WHERE ProfileId = ? and Chr = ?"),
                               {profile->Id, chr});
  if (!rs) return out;
  const ProfileAncestors ancestors(profile);
  std::vector<std::pair<QString, qint64>> keyed;
  keyed.reserve(static_cast<size_t>(rs->RowCount()));
  for (int i = 0; i < rs->RowCount(); ++i) {
    const QString group = rs->At(i, 5).StringValue();
    keyed.emplace_back(
        MapSegmentSortKey(rs->At(i, 1).StringValue(), ancestors.Generation(group), rs->At(i, 2).IntegerValue(),
                          rs->At(i, 3).DoubleValue(), rs->At(i, 4).DoubleValue(), group),
        rs->At(i, 0).IntegerValue());
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   // Letter case ignored: a block stored with side "m" is still maternal.
                   // Equal keys go by id, not by the order the plan read them in.
                   [](const auto& a, const auto& b) {
                     const int c = QString::compare(a.first, b.first, Qt::CaseInsensitive);
                     return c < 0 || (c == 0 && a.second < b.second);
                   });
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

QStringList SideGroups(qint64 profileId, const QString& side) {
  QStringList groups;
  RowSetPtr rs = GetData(
      QStringLiteral("SELECT GroupName, Side FROM Segments WHERE ProfileId = ? ORDER BY GroupName DESC"), {profileId});
  if (!rs) return groups;
  QString last;
  for (int i = 0; i < rs->RowCount(); ++i) {
    const QString group = rs->At(i, 0).StringValue();
    if (group.compare(last, Qt::CaseInsensitive) == 0) continue;
    if (rs->At(i, 1).StringValue().compare(side, Qt::CaseInsensitive) != 0) continue;
    last = group;
    groups << group;
  }
  return groups;
}

std::vector<GroupBlock> GroupBlocks(qint64 profileId, const QString& group) {
  std::vector<GroupBlock> blocks;
  RowSetPtr rs = GetData(QStringLiteral("SELECT * FROM Segments WHERE ProfileId = ? AND GroupName = ? ORDER BY Id"),
                         {profileId, group});
  if (!rs) return blocks;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
    blocks.push_back({rs->Column(QStringLiteral("Id")).IntegerValue(), rs->Column(QStringLiteral("Side")).StringValue(),
                      rs->Column(QStringLiteral("Chr")).IntegerValue(),
                      rs->Column(QStringLiteral("StartPoint")).DoubleValue(),
                      rs->Column(QStringLiteral("EndPoint")).DoubleValue(),
                      static_cast<qint64>(rs->Column(QStringLiteral("RelativeIds")).StringValue().split(',').size())});
  return blocks;
}

namespace {
std::vector<qint64> BlockIds(const QString& sql, const Params& params) {
  std::vector<qint64> ids;
  RowSetPtr rs = GetData(sql, params);
  for (int i = 0; rs && i < rs->RowCount(); ++i) ids.push_back(rs->At(i, 0).IntegerValue());
  return ids;
}
}  // namespace

std::vector<qint64> SideBlockIds(qint64 profileId, const QString& side) {
  return BlockIds(QStringLiteral("SELECT Id FROM Segments WHERE ProfileId = ? AND Side = ?"), {profileId, side});
}

std::vector<qint64> GroupBlockIds(qint64 profileId, const QString& group) {
  return BlockIds(QStringLiteral("SELECT Id FROM Segments WHERE ProfileId = ? AND GroupName = ?"), {profileId, group});
}

}  // namespace MatchMethods
