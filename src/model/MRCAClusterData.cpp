#include "model/MRCAClusterData.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <limits>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/SqlFunctions.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

namespace MRCAClusterData {

namespace {

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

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

struct OwnEntry {
  qint64 seq = 0;
  QString group;
  bool groupNull = true;
  QString birth, marriage, death;
};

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

// Whether two relatives or more linked to the profile hold exactly the
// group (a blank group is held by none); the read ends at the second.
bool HeldByTwo(qint64 profileId, const QString& group) {
  if (group.trimmed().isEmpty()) return false;
  RowSetPtr rs = GetData(
      QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT a.RelativeId FROM Ahnentafels a CROSS JOIN "
                     "ProfileToRelative p ON p.ProfileId = ? AND p.RelativeId = a.RelativeId WHERE a.GroupName = ? "
                     "LIMIT 2)"),
      {profileId, group});
  return rs && !rs->IsEmpty() && rs->ColumnAt(0).IntegerValue() >= 2;
}

// For each relative whose ahnentafel holds exactly the group: the group,
// then the group names of the entries from it down to the relative (seq
// halved in turn), as GroupMethods::GetAssociatedGroups lists them; the
// entry holding it is its first by Seq. A relative without it is left out.
// Read a chunk of relatives per query.
QHash<qint64, QStringList> DescendantGroups(const std::vector<qint64>& relativeIds, const QString& group) {
  QHash<qint64, QStringList> lines;
  std::vector<qint64> ids = relativeIds;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  constexpr size_t kIds = 500;  // well below the 999 values one statement binds
  for (size_t from = 0; from < ids.size(); from += kIds) {
    const size_t to = std::min(ids.size(), from + kIds);
    Params params;
    for (size_t i = from; i < to; ++i) params << ids[i];
    QString marks = QStringLiteral("?,").repeated(static_cast<int>(to - from));
    marks.chop(1);
    RowSetPtr rs = GetData(QStringLiteral("SELECT RelativeId, Seq, GroupName FROM Ahnentafels "
                                          "WHERE RelativeId IN (%1) ORDER BY RelativeId, Seq, Id")
                               .arg(marks),
                           params);
    if (!rs) continue;
    for (int i = 0; i < rs->RowCount();) {
      const qint64 id = rs->At(i, 0).IntegerValue();
      // The relative's entries, the first row of each number.
      QHash<qint64, QString> bySeq;
      qint64 start = -1;
      for (; i < rs->RowCount() && rs->At(i, 0).IntegerValue() == id; ++i) {
        const qint64 seq = rs->At(i, 1).IntegerValue();
        const QString name = rs->At(i, 2).StringValue();
        if (start < 0 && !rs->At(i, 2).IsNull() && name == group) start = seq;
        if (!bySeq.contains(seq)) bySeq.insert(seq, name);
      }
      if (start < 0) continue;
      QStringList line{group};
      for (qint64 n = start; n > 1;) {
        n /= 2;
        const auto it = bySeq.constFind(n);
        if (it != bySeq.constEnd()) line << *it;
      }
      lines.insert(id, line);
    }
  }
  return lines;
}

QString TwoDigits(qint64 n) {
  const QString digits = QString::number(n < 0 ? -n : n).rightJustified(2, QLatin1Char('0'));
  return n < 0 ? QStringLiteral("-") + digits : digits;
}

bool LessName(const QString& a, const QString& b) {
  const int c = a.compare(b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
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
  // The cells of one chunk of ids in one query; a chunk stays below the
  // core's limit of bound values.
  constexpr int kChunk = 400;
  for (qsizetype from = 0; from < ids.size(); from += kChunk) {
    const qsizetype n = std::min<qsizetype>(kChunk, ids.size() - from);
    QStringList values;
    // ?1 the profile, ?2 its own relative, then the ids.
    Params params{current->Id, current->RelativeId};
    for (qsizetype i = 0; i < n; ++i) {
      values << QStringLiteral("(?%1)").arg(i + 3);
      params.push_back(ids[from + i]);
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
  QList<qint64> ids;
  if (!current) return ids;
  // "+Id": ordering by the key would scan the whole table in key order
  // rather than seek the profile's confirmed links through MapCover.
  RowSetPtr rs =
      GetData(QStringLiteral("SELECT RelativeId, isConfirmed FROM ProfileToMatches WHERE ProfileId = ? AND "
                             "(isConfirmed > 0 OR isConfirmed < 0) AND lower(GroupName) = lower(?) ORDER BY +Id"),
              {current->Id, group});
  QSet<qint64> seen;
  for (int i = 0; rs && i < rs->RowCount(); ++i) {
    if (!rs->At(i, 1).BooleanValue()) continue;
    const qint64 id = rs->At(i, 0).IntegerValue();
    if (seen.contains(id)) continue;
    seen.insert(id);
    ids << id;
  }
  return ids;
}

// ------------------------------------------------------------ view 2

struct AssociatedGroupReader::State {
  qint64 profileId = -1, ownRelativeId = -1;
  enum class Stage { Links, Groups, Done } stage = Stage::Done;
  Statement links;
  bool anyLink = false, waiting = false;
  QSet<qint64> own;
  QStringList families;
  std::vector<qint64> holders;  // the status-5 relatives, each once
  QSet<qint64> seen;
  size_t read = 0;
  QSet<QString> recorded;  // every group name their ahnentafels record
};

AssociatedGroupReader::AssociatedGroupReader(const std::shared_ptr<Profile>& current) : s_(std::make_unique<State>()) {
  State& s = *s_;
  if (!current || Closed()) return;
  s.profileId = current->Id;
  s.ownRelativeId = current->RelativeId;
  s.own = ProfileMethods::ProfileRelativeIds();
  s.stage = State::Stage::Links;
}

AssociatedGroupReader::~AssociatedGroupReader() = default;

bool AssociatedGroupReader::Exhausted() const { return s_->stage == State::Stage::Done; }
bool AssociatedGroupReader::Waiting() const { return s_->waiting; }

bool AssociatedGroupReader::Part(size_t work) {
  State& s = *s_;
  Database* db = Db();
  size_t done = 0;
  while (done < work && !Done()) {
    if (s.stage == State::Stage::Links && !s.links.IsValid()) {
      // The plan is chosen when the statement is made, so the wait comes
      // before it.
      s.waiting = App().IndexPending(QStringLiteral("StatusIndex"));
      if (s.waiting) return true;
      // From the few relatives at status 5 (StatusIndex) to their links,
      // rather than from every link of the profile to its relative.
      s.links = db->Prepare(
          QStringLiteral("SELECT p.RelativeId, p.FamilyGroup FROM Relatives r CROSS JOIN ProfileToRelative p "
                         "ON p.RelativeId = r.Id AND p.ProfileId = ? WHERE r.Status = 5"));
      if (!s.links.IsValid() || !s.links.BindAll({s.profileId})) {
        FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db->LastError(), false);
        Fail();
        break;
      }
    }
    if (s.stage == State::Stage::Links) {
      bool more = false;
      while (done < work && (more = s.links.Next())) {
        ++done;
        s.anyLink = true;
        const qint64 id = s.links.Int(0);
        if (s.own.contains(id)) continue;
        AddLocation(s.families, s.links.Text(1));
        if (!s.seen.contains(id)) {
          s.seen.insert(id);
          s.holders.push_back(id);
        }
      }
      if (more) continue;
      if (s.links.Failed()) {
        FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db->LastError(), false);
        Fail();
        break;
      }
      s.links = Statement();
      s.stage = s.anyLink ? State::Stage::Groups : State::Stage::Done;
      SortNames(s.families);
      continue;
    }
    // Well below the 999 values one statement binds.
    constexpr size_t kIds = 500;
    const size_t to = std::min(s.holders.size(), s.read + std::min(kIds, std::max<size_t>(work - done, 1)));
    if (s.read < to) {
      Params params;
      for (size_t i = s.read; i < to; ++i) params << s.holders[i];
      QString marks = QStringLiteral("?,").repeated(static_cast<int>(to - s.read));
      marks.chop(1);
      RowSetPtr held = db->Select(
          QStringLiteral("SELECT DISTINCT GroupName FROM Ahnentafels WHERE RelativeId IN (%1)").arg(marks), params);
      if (!held) FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db->LastError(), false);
      for (int i = 0; held && i < held->RowCount(); ++i) s.recorded.insert(held->At(i, 0).StringValue());
      done += to - s.read;
      s.read = to;
    }
    if (s.read == s.holders.size()) s.stage = State::Stage::Done;
    // One query a part: the holders' trees differ in size (most have
    // none), so the time of each, not their count, sizes the next.
    break;
  }
  return !Done();
}

std::optional<std::vector<ClusterRow>> AssociatedGroupReader::Rows() const {
  const State& s = *s_;
  if (!s.anyLink || Failed() || s.stage != State::Stage::Done) return std::nullopt;
  const std::vector<OwnEntry> ownEntries = OwnAhnentafel(s.ownRelativeId);
  std::vector<ClusterRow> rows;
  for (const QString& f : s.families) {
    if (f.isEmpty() || !s.recorded.contains(f)) continue;
    rows.push_back({f, QString(), SideAndGeneration(Side(ownEntries, f), Generation(ownEntries, f))});
  }
  return rows;
}

std::optional<std::vector<ClusterRow>> AssociatedGroupClusters(const std::shared_ptr<Profile>& current) {
  AssociatedGroupReader reader(current);
  while (reader.Next(std::numeric_limits<size_t>::max())) {
  }
  return reader.Rows();
}

QStringList GetGrpRelatives(const std::shared_ptr<Profile>& current, const QString& group) {
  QStringList entries;
  if (!current || group.trimmed().isEmpty()) return entries;
  for (const auto& [id, name] : LinkedHolders(current->Id, group))
    entries << name + QLatin1Char('~') + QString::number(id);
  return entries;
}

std::optional<QStringList> AssociatedGroups(const std::shared_ptr<Profile>& current, const QString& mrcaGroup) {
  QStringList names;
  if (!current) return std::nullopt;
  // From the few relatives at status 5 (StatusIndex) to their links, rather
  // than from every link of the profile to its relative.
  RowSetPtr rs = GetData(
      QStringLiteral("SELECT p.RelativeId FROM Relatives r CROSS JOIN ProfileToRelative p ON p.RelativeId = r.Id "
                     "AND p.ProfileId = ? WHERE r.Status = 5 AND p.FamilyGroup = ? ORDER BY p.RelativeId, p.Id"),
      {current->Id, mrcaGroup});
  if (!rs || rs->IsEmpty()) return std::nullopt;
  std::vector<qint64> holders;
  holders.reserve(static_cast<size_t>(rs->RowCount()));
  for (int i = 0; i < rs->RowCount(); ++i) holders.push_back(rs->At(i, 0).IntegerValue());
  const QHash<qint64, QStringList> lines = DescendantGroups(holders, mrcaGroup);
  // Each spelling once (letter case ignored), the first met kept.
  QStringList fgs;
  QSet<QString> met;
  for (const qint64 id : holders) {
    for (const QString& g : lines.value(id, QStringList{mrcaGroup})) {
      if (g.isEmpty() || met.contains(g.toCaseFolded())) continue;
      met.insert(g.toCaseFolded());
      fgs << g;
    }
  }
  SortNames(fgs);
  for (const QString& name : fgs) {
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("private")) || lower.contains(QLatin1String("unknown"))) continue;
    const QStringList halves = name.split(QLatin1Char('-'));
    if (halves.size() > 1 && SameText(halves[0], halves[1])) continue;
    if (!SameText(name, mrcaGroup) && !HeldByTwo(current->Id, name)) continue;
    names << name;
  }
  return names;
}

bool ListedBefore(qint64 a, qint64 b) {
  // Every "group~id" entry carries the same group (matched exactly), so
  // their text order is that of the ids' digits.
  char da[24], db[24];
  const char* ea = std::to_chars(da, da + sizeof da, a).ptr;
  const char* eb = std::to_chars(db, db + sizeof db, b).ptr;
  return std::lexicographical_compare(static_cast<const char*>(da), ea, static_cast<const char*>(db), eb);
}

struct AssociatedRelativeReader::State {
  std::shared_ptr<Profile> profile;
  QString group, side;
  QSet<qint64> own, seen;
  qint64 after = std::numeric_limits<qint64>::min();  // the last entry read
  bool done = true;
};

AssociatedRelativeReader::AssociatedRelativeReader(const std::shared_ptr<Profile>& current, const QString& group,
                                                   const QString& clusterSide)
    : s_(std::make_unique<State>()) {
  State& s = *s_;
  if (!current || group.trimmed().isEmpty() || Closed()) return;
  s.profile = current;
  s.group = group;
  s.side = clusterSide;
  s.own = ProfileMethods::ProfileRelativeIds();
  s.done = false;
}

AssociatedRelativeReader::~AssociatedRelativeReader() = default;

bool AssociatedRelativeReader::Exhausted() const { return s_->done; }

bool AssociatedRelativeReader::Part(size_t entries) {
  State& s = *s_;
  const qint64 limit = static_cast<qint64>(std::clamp<size_t>(entries, 1, 1u << 20));
  // A window of entries, not of links: entries of relatives linked to other
  // profiles cost the window its time too.
  RowSetPtr window = Db()->Select(
      QStringLiteral("SELECT a.Id, a.RelativeId, EXISTS (SELECT 1 FROM ProfileToRelative p WHERE p.ProfileId = ? "
                     "AND p.RelativeId = a.RelativeId) FROM Ahnentafels a WHERE a.GroupName = ? AND a.Id > ? "
                     "ORDER BY a.Id LIMIT ?"),
      {s.profile->Id, s.group, s.after, limit});
  if (!window) {
    FileMethods::myDatabaseException(QStringLiteral("App.GetData"), Db()->LastError(), false);
    Fail();
    return false;
  }
  QList<qint64> met;
  for (int i = 0; i < window->RowCount(); ++i) {
    s.after = window->At(i, 0).IntegerValue();
    const qint64 id = window->At(i, 1).IntegerValue();
    if (!window->At(i, 2).BooleanValue() || s.seen.contains(id)) continue;
    s.seen.insert(id);
    if (!s.own.contains(id)) met << id;
  }
  if (window->RowCount() < limit) s.done = true;
  std::vector<RelativeRow> read = RelativeRows(s.profile, met, s.side, 2);
  rows_.insert(rows_.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
  return !s.done;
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
  if (!Db() || !App().isConnected) return ids;
  Database& db = *Db();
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
  if (!current) return AddRegionsResult::NoEntries;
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
  Database& db = *Db();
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
