// The MRCA analysis's rows (model/MRCAClusterData.h): the shared rules, the
// cells of relative rows, the segment MRCAs (view 1) and the profile's own
// groups (view 3); the helpers of MRCAClusterInternal.h. The associated
// groups (view 2) are MRCAAssociatedGroups.cpp, the regions (view 4)
// MRCARegions.cpp.
#include "model/MRCAClusterData.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/IdChunks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/SqlFunctions.h"
#include "model/GroupMethods.h"
#include "model/MRCAClusterInternal.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

namespace MRCAClusterData {

namespace detail {

// The profile's own ahnentafel in the order its index gives (by Seq).
std::vector<OwnEntry> OwnAhnentafel(qint64 relativeId) {
  std::vector<OwnEntry> entries;
  RowSetPtr rs = GetData(QStringLiteral("SELECT Seq, GroupName, BirthPlace, MarriagePlace, DeathPlace FROM Ahnentafels "
                                        "WHERE RelativeId = ? ORDER BY Seq, Id"),
                         {relativeId});
  for (int i = 0; rs && i < rs->RowCount(); ++i) {
    OwnEntry e;
    e.seq = rs->At(i, 0).IntegerValue();
    e.groupNull = rs->At(i, 1).IsNull();
    e.group = rs->At(i, 1).StringValue();
    e.birth = rs->At(i, 2).StringValue();
    e.marriage = rs->At(i, 3).StringValue();
    e.death = rs->At(i, 4).StringValue();
    entries.push_back(std::move(e));
  }
  return entries;
}

// The generation of the first entry holding the group, letter case ignored;
// -1 when none does.
qint64 Generation(const std::vector<OwnEntry>& own, const QString& group) {
  for (const OwnEntry& e : own)
    if (!e.groupNull && SameText(e.group, group)) return GroupMethods::ToGeneration(e.seq);
  return -1;
}

QString Side(const std::vector<OwnEntry>& own, const QString& group) {
  QString side = QStringLiteral("?");
  for (const OwnEntry& e : own) {
    if (e.groupNull || !e.group.contains(group, Qt::CaseInsensitive)) continue;
    const QString s = GroupMethods::toSequenceSide(e.seq);
    if (side == QLatin1String("?")) side = s;
    else if ((side == QLatin1String("M") && s == QLatin1String("P")) ||
             (side == QLatin1String("P") && s == QLatin1String("M")))
      side = QStringLiteral("B");
  }
  return side;
}

// Relatives linked to the profile whose ahnentafel holds exactly the group,
// each once, in the order of their entries; with the entry's name.
QList<std::pair<qint64, QString>> LinkedHolders(qint64 profileId, const QString& group) {
  QList<std::pair<qint64, QString>> holders;
  RowSetPtr rs =
      GetData(QStringLiteral("SELECT a.RelativeId, a.GroupName FROM Ahnentafels a CROSS JOIN ProfileToRelative p "
                             "ON p.ProfileId = ? AND p.RelativeId = a.RelativeId WHERE a.GroupName = ? ORDER BY a.Id"),
              {profileId, group});
  QSet<qint64> seen;
  for (int i = 0; rs && i < rs->RowCount(); ++i) {
    const qint64 id = rs->At(i, 0).IntegerValue();
    if (seen.contains(id)) continue;
    seen.insert(id);
    holders.append({id, rs->At(i, 1).StringValue()});
  }
  return holders;
}

bool LessName(const QString& a, const QString& b) {
  const int c = a.compare(b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
}

}  // namespace detail

using namespace detail;

namespace {

// The groups, among those of the profile's own ahnentafel, that a linked
// relative other than a profile's own record holds, by exact name.
QSet<QString> FoundGroups(qint64 profileId, qint64 ownRelativeId, const QString* only) {
  QSet<QString> found;
  const QString names = only ? QStringLiteral("SELECT ? AS GroupName")
                             : QStringLiteral("SELECT DISTINCT GroupName FROM Ahnentafels WHERE RelativeId = ?");
  RowSetPtr rs = GetData(
      QStringLiteral("SELECT g.GroupName FROM (") + names +
          QStringLiteral(") g WHERE EXISTS (SELECT 1 FROM Ahnentafels a CROSS JOIN ProfileToRelative p "
                         "ON p.ProfileId = ? AND p.RelativeId = a.RelativeId WHERE a.GroupName = g.GroupName "
                         "AND a.RelativeId NOT IN (SELECT RelativeId FROM Profiles WHERE RelativeId IS NOT NULL))"),
      {only ? QVariant(*only) : QVariant(ownRelativeId), profileId});
  for (int i = 0; rs && i < rs->RowCount(); ++i) found.insert(rs->At(i, 0).StringValue());
  return found;
}

QString TwoDigits(qint64 n) {
  const QString digits = QString::number(n < 0 ? -n : n).rightJustified(2, QLatin1Char('0'));
  return n < 0 ? QStringLiteral("-") + digits : digits;
}

}  // namespace

// ------------------------------------------------------------ shared rules

QString GroupSide(const std::shared_ptr<Profile>& current, const QString& group) {
  if (!current) return QStringLiteral("?");
  return Side(OwnAhnentafel(current->RelativeId), group);
}

bool GroupFound(const std::shared_ptr<Profile>& current, const QString& group) {
  if (!current) return false;
  return !FoundGroups(current->Id, current->RelativeId, &group).isEmpty();
}

QString SideAndGeneration(const QString& side, qint64 generation) {
  return side + QLatin1Char('-') + TwoDigits(generation);
}

QString FormatCM(double cms) {
  QString s = QString::number(cms, 'f', 1);
  if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
  else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
  return s;
}

QString FlattenNote(const QString& note) {
  QString s = note;
  s.replace(QLatin1Char('\n'), QLatin1Char('/'));
  s.replace(QLatin1Char('\r'), QLatin1Char('/'));
  return s;
}

bool SidePasses(const QString& clusterSide, const QString& relativeSide) {
  if (clusterSide.isEmpty() || SameText(clusterSide, QStringLiteral("B"))) return true;
  QString side = relativeSide.trimmed();
  if (side == QLatin1String("?") || SameText(side, QStringLiteral("B"))) side.clear();
  return side.isEmpty() || SameText(side, clusterSide);
}

void SortNames(QStringList& names) { std::sort(names.begin(), names.end(), LessName); }

QStringList& AddLocation(QStringList& list, const QString& text) {
  if (text.isEmpty()) return list;
  for (const QString& s : list)
    if (SameText(s, text)) return list;
  list.append(text);
  return list;
}

// ------------------------------------------------------------ relative rows

std::vector<RelativeRow> RelativeRows(const std::shared_ptr<Profile>& current, const QList<qint64>& ids,
                                      const QString& clusterSide, int typeView) {
  std::vector<RelativeRow> rows;
  if (!current || ids.isEmpty()) return rows;
  struct Read {
    QStringList cells;
    bool linked = false;
  };
  QHash<qint64, Read> read;
  // The cells of one chunk of ids in one query. Each id is a row of the
  // list (found or not), so the ids are numbered values, not an IN list.
  constexpr qsizetype kChunk = IdChunks::kIdsPerStatement;
  for (qsizetype from = 0; from < ids.size(); from += kChunk) {
    const qsizetype n = std::min<qsizetype>(kChunk, ids.size() - from);
    // In key order, so that the look-ups walk each index forwards; the rows
    // still come out in the order of the ids.
    QList<qint64> chunk = ids.mid(from, n);
    std::sort(chunk.begin(), chunk.end());
    QStringList values;
    // ?1 the profile, ?2 its own relative, then the ids.
    Params params{current->Id, current->RelativeId};
    for (qsizetype i = 0; i < n; ++i) {
      values << QStringLiteral("(?%1)").arg(i + 3);
      params.push_back(chunk[i]);
    }
    RowSetPtr rs =
        GetData(QStringLiteral("WITH ids(Id) AS (VALUES ") + values.join(QLatin1Char(',')) +
                    QStringLiteral(
                        ") SELECT ids.Id, r.Id, r.RelativeName, r.Status, p.Id, p.Side, p.FamilyGroup, p.MRCANote, "
                        "(SELECT cMs FROM ICWs WHERE RelativeId1 = min(ids.Id, ?2) AND RelativeId2 = max(ids.Id, ?2) "
                        "ORDER BY Id LIMIT 1), "
                        "EXISTS (SELECT 1 FROM Matches WHERE Chr > 0 AND RelativeId1 = min(ids.Id, ?2) AND "
                        "RelativeId2 = max(ids.Id, ?2)) "
                        "FROM ids LEFT OUTER JOIN Relatives r ON r.Id = ids.Id "
                        "LEFT OUTER JOIN ProfileToRelative p ON p.ProfileId = ?1 AND p.RelativeId = ids.Id "
                        "ORDER BY ids.Id, p.Id"),
                params);
    for (int i = 0; rs && i < rs->RowCount(); ++i) {
      const qint64 id = rs->At(i, 0).IntegerValue();
      if (read.contains(id)) continue;  // a second link row of the pair
      Read r;
      const bool hasRelative = !rs->At(i, 1).IsNull();
      r.linked = !rs->At(i, 4).IsNull();
      r.cells << Utilities::ToPrivatizedRelativeName(id, rs->At(i, 2).StringValue())
              << (typeView != 1 && rs->At(i, 9).IntegerValue() != 0 ? QStringLiteral("Yes") : QString())
              << rs->At(i, 5).StringValue() << rs->At(i, 6).StringValue()
              << (hasRelative ? RelativeMethods::ToStatusName(rs->At(i, 3).IntegerValue()) : QString())
              << FormatCM(rs->At(i, 8).DoubleValue()) << FlattenNote(rs->At(i, 7).StringValue());
      read.insert(id, r);
    }
  }
  for (qint64 id : ids) {
    const auto it = read.constFind(id);
    if (it == read.constEnd()) continue;  // the read failed
    if (!SidePasses(clusterSide, it->cells[2])) continue;
    rows.push_back({id, it->cells, it->linked});
  }
  return rows;
}

// ------------------------------------------------------------ view 1

std::optional<std::vector<ClusterRow>> SegmentMRCAClusters(const std::shared_ptr<Profile>& current) {
  if (!current) return std::nullopt;
  // Each spelling once with its first confirmed link, through the
  // confirmed links' covering index; the mark is read as a Boolean as
  // everywhere else, so each stored form of it is grouped apart.
  RowSetPtr rs =
      GetData(QStringLiteral("SELECT GroupName, isConfirmed, MIN(Id) FROM ProfileToMatches WHERE ProfileId = ? AND "
                             "(isConfirmed > 0 OR isConfirmed < 0) GROUP BY GroupName, isConfirmed"),
              {current->Id});
  if (!rs) return std::nullopt;
  std::vector<std::pair<qint64, QString>> firstLinks;
  for (int i = 0; i < rs->RowCount(); ++i)
    if (rs->At(i, 1).BooleanValue()) firstLinks.emplace_back(rs->At(i, 2).IntegerValue(), rs->At(i, 0).StringValue());
  std::sort(firstLinks.begin(), firstLinks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList groups;
  QSet<QString> seen;
  for (const auto& link : firstLinks) {
    // The expansion's lower(GroupName) = lower(?) decides which spellings
    // are one group; the key folds as that lower() does.
    const QString key = SqlLower(link.second);
    if (seen.contains(key)) continue;
    seen.insert(key);
    groups << link.second;
  }
  const std::vector<OwnEntry> own = OwnAhnentafel(current->RelativeId);
  struct Sorted {
    qint64 gen;
    QString name;
  };
  std::vector<Sorted> sorted;
  for (const QString& g : groups) sorted.push_back({Generation(own, g), g});
  std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    return a.gen != b.gen ? a.gen < b.gen : LessName(a.name, b.name);
  });
  std::vector<ClusterRow> rows;
  for (const Sorted& s : sorted) rows.push_back({s.name, QString::number(s.gen), Side(own, s.name)});
  return rows;
}

QList<qint64> SegmentMRCARelatives(const std::shared_ptr<Profile>& current, const QString& group) {
  SegmentMRCARelativeReader reader(current, group);
  while (reader.Next(std::numeric_limits<size_t>::max())) {
  }
  return reader.Ids();
}

struct SegmentMRCARelativeReader::State {
  qint64 profileId = -1;
  QString group;
  bool done = true;
  // The mark whose links are being read (isConfirmed as stored: a mark
  // that reads as false is passed over), and the last link read of it.
  QVariant mark;
  qint64 after = std::numeric_limits<qint64>::min();
  bool markDone = true;
  std::vector<std::pair<qint64, qint64>> found;  // (link, relative) carrying the group
  QList<qint64> ids;
};

SegmentMRCARelativeReader::SegmentMRCARelativeReader(const std::shared_ptr<Profile>& current, const QString& group)
    : s_(std::make_unique<State>()) {
  if (!current) return;
  s_->profileId = current->Id;
  s_->group = group;
  s_->done = false;
}

SegmentMRCARelativeReader::~SegmentMRCARelativeReader() = default;

const QList<qint64>& SegmentMRCARelativeReader::Ids() const { return s_->ids; }

bool SegmentMRCARelativeReader::Next(size_t links) {
  State& s = *s_;
  if (s.done) return false;
  Database* open = OpenDb();
  auto failed = [&s, open] {
    // A failed read lists nobody, as the one read did.
    if (open) FileMethods::myDatabaseException(QStringLiteral("App.GetData"), open->LastError(), false);
    s.found.clear();
    s.done = true;
    return false;
  };
  if (!open) return failed();
  // Each mark's links lie in MapCover in the order of their ids: a window
  // of them seeks where the last ended. The windows count every link read,
  // so a window is bounded whether its links carry the group or not.
  const QString confirmed =
      QStringLiteral("FROM ProfileToMatches WHERE ProfileId = ? AND (isConfirmed > 0 OR isConfirmed < 0) ");
  if (s.markDone) {
    const bool first = !s.mark.isValid();
    Statement next = open->Prepare(QStringLiteral("SELECT isConfirmed ") + confirmed +
                                   (first ? QString() : QStringLiteral("AND isConfirmed > ? ")) +
                                   QStringLiteral("ORDER BY isConfirmed LIMIT 1"));
    if (!next.IsValid() || !next.BindAll(first ? Params{s.profileId} : Params{s.profileId, s.mark})) return failed();
    if (!next.Next()) {
      if (next.Failed()) return failed();
      // Every mark read: the relatives in the order of their first link.
      std::sort(s.found.begin(), s.found.end());
      QSet<qint64> seen;
      for (const auto& [link, id] : s.found) {
        if (seen.contains(id)) continue;
        seen.insert(id);
        s.ids << id;
      }
      s.found.clear();
      s.done = true;
      return false;
    }
    s.mark = next.ColumnValue(0);
    s.after = std::numeric_limits<qint64>::min();
    // A mark that reads as false holds no confirmed link.
    s.markDone = !FieldValue(s.mark).BooleanValue();
    return true;
  }
  const qint64 limit = qint64(std::clamp<size_t>(links, 1, size_t{1} << 20));
  Statement window = open->Prepare(QStringLiteral("SELECT Id, RelativeId, lower(GroupName) = lower(?) ") + confirmed +
                                   QStringLiteral("AND isConfirmed = ? AND Id > ? ORDER BY Id LIMIT ?"));
  if (!window.IsValid() || !window.BindAll({s.group, s.profileId, s.mark, s.after, limit})) return failed();
  qint64 read = 0;
  while (window.Next()) {
    ++read;
    s.after = window.Int(0);
    if (window.Int(2) != 0) s.found.emplace_back(s.after, window.Int(1));
  }
  if (window.Failed()) return failed();
  if (read < limit) s.markDone = true;
  return true;
}

// ------------------------------------------------------------ view 3

std::optional<QStringList> ProfileGroupNames(const std::shared_ptr<Profile>& current) {
  if (!current) return std::nullopt;
  const std::vector<OwnEntry> own = OwnAhnentafel(current->RelativeId);
  if (own.empty()) return std::nullopt;
  const QSet<QString> found = FoundGroups(current->Id, current->RelativeId, nullptr);
  QStringList names;
  for (const OwnEntry& e : own) {
    if (e.groupNull || !found.contains(e.group)) continue;
    if (!StringFunctions::isAlpha(e.group, QStringLiteral("-"))) continue;
    if (Generation(own, e.group) > 10) continue;
    names << e.group;
  }
  SortNames(names);
  return names;
}

std::vector<ClusterRow> ProfileGroupClusters(const std::shared_ptr<Profile>& current, const QStringList& names) {
  std::vector<ClusterRow> rows;
  if (!current) return rows;
  const std::vector<OwnEntry> own = OwnAhnentafel(current->RelativeId);
  for (const QString& name : names) {
    if (name.trimmed().isEmpty()) continue;
    rows.push_back({name, QString(), SideAndGeneration(Side(own, name), Generation(own, name))});
  }
  return rows;
}

std::optional<QList<qint64>> ProfileGroupRelatives(const std::shared_ptr<Profile>& current, const QString& group) {
  QList<qint64> ids;
  if (!current) return std::nullopt;
  if (!GetData(QStringLiteral("SELECT 1 FROM Ahnentafels WHERE GroupName = ? LIMIT 1"), {group})) return std::nullopt;
  const QSet<qint64> own = ProfileMethods::ProfileRelativeIds();
  for (const auto& holder : LinkedHolders(current->Id, group))
    if (!own.contains(holder.first)) ids << holder.first;
  return ids;
}

struct ProfileGroupRelativeReader::State {
  qint64 profileId = -1;
  QString group;
  bool held = false;
  bool done = true;
  qint64 after = 0;  // the last entry read
  QSet<qint64> seen, own;
  QList<qint64> ids;
};

ProfileGroupRelativeReader::ProfileGroupRelativeReader(const std::shared_ptr<Profile>& current, const QString& group)
    : s_(std::make_unique<State>()) {
  if (!current) return;
  s_->profileId = current->Id;
  s_->group = group;
  s_->held = bool(GetData(QStringLiteral("SELECT 1 FROM Ahnentafels WHERE GroupName = ? LIMIT 1"), {group}));
  s_->done = !s_->held;
  if (s_->held) s_->own = ProfileMethods::ProfileRelativeIds();
}

ProfileGroupRelativeReader::~ProfileGroupRelativeReader() = default;

bool ProfileGroupRelativeReader::Held() const { return s_->held; }

const QList<qint64>& ProfileGroupRelativeReader::Ids() const { return s_->ids; }

bool ProfileGroupRelativeReader::Next(size_t entries) {
  State& s = *s_;
  if (s.done) return false;
  Database* open = OpenDb();
  auto failed = [&s, open] {
    if (open) FileMethods::myDatabaseException(QStringLiteral("App.GetData"), open->LastError(), false);
    s.ids.clear();
    s.done = true;
    return false;
  };
  if (!open) return failed();
  // A window of the group's entries in entry order, through GACover; each
  // says whether its relative is linked to the profile, so that the window
  // is bounded by the entries read, linked or not.
  const qint64 limit = qint64(std::max<size_t>(entries, 1));
  Statement rows = open->Prepare(
      QStringLiteral("SELECT a.Id, a.RelativeId, EXISTS (SELECT 1 FROM ProfileToRelative p WHERE p.ProfileId = ? "
                     "AND p.RelativeId = a.RelativeId) FROM Ahnentafels a WHERE a.GroupName = ? AND a.Id > ? "
                     "ORDER BY a.Id LIMIT ?"));
  if (!rows.IsValid() || !rows.BindAll({s.profileId, s.group, s.after, limit})) return failed();
  qint64 read = 0;
  while (rows.Next()) {
    ++read;
    s.after = rows.Int(0);
    const qint64 id = rows.Int(1);
    if (rows.Int(2) == 0 || s.seen.contains(id)) continue;
    s.seen.insert(id);
    if (!s.own.contains(id)) s.ids << id;
  }
  if (rows.Failed()) return failed();
  if (read < limit) s.done = true;
  return !s.done;
}

}  // namespace MRCAClusterData
