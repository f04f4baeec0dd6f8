// The groups associated with found MRCAs (the MRCA analysis's view 2):
// their cluster rows, read a part at a time or whole, the associated
// groups of one MRCA group and the relatives listed under a group.
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <limits>

#include "common/FileMethods.h"
#include "core/ChunkSizer.h"
#include "core/Database.h"
#include "core/IdChunks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/MRCAClusterData.h"
#include "model/MRCAClusterInternal.h"
#include "model/ProfileMethods.h"

namespace MRCAClusterData {

using namespace detail;

namespace {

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
  Database* db = OpenDb();
  if (!db) return lines;
  std::vector<qint64> ids = relativeIds;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  // The entries of a chunk of relatives, each relative's together.
  struct Entry {
    qint64 relative, seq;
    QString name;
    bool named;
  };
  std::vector<Entry> entries;
  if (!IdChunks::ForEach(*db, ids,
                         QStringLiteral("SELECT RelativeId, Seq, GroupName FROM Ahnentafels "
                                        "WHERE RelativeId IN (%1) ORDER BY RelativeId, Seq, Id"),
                         {}, [&](Statement& st) {
                           entries.push_back({st.Int(0), st.Int(1), st.Text(2), !st.ColumnValue(2).isNull()});
                         })) {
    // Reported; no relative's line is read from part of its entries.
    FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db->LastError(), false);
    entries.clear();
  }
  for (size_t i = 0; i < entries.size();) {
    const qint64 id = entries[i].relative;
    // The relative's entries, the first row of each number.
    QHash<qint64, QString> bySeq;
    qint64 start = -1;
    for (; i < entries.size() && entries[i].relative == id; ++i) {
      const Entry& e = entries[i];
      if (start < 0 && e.named && e.name == group) start = e.seq;
      if (!bySeq.contains(e.seq)) bySeq.insert(e.seq, e.name);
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
  return lines;
}

}  // namespace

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
  // The holders a statement reads, sized by the time the last took: their
  // trees differ in size (most have none), and where the pages are not in
  // memory each tree costs reads of the disk.
  ChunkSizer perStatement{ChunkSizer::kFirst, 1, IdChunks::kIdsPerStatement};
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
  QElapsedTimer spent;
  spent.start();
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
      while (done < work && !Overdue() && (more = s.links.Next())) {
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
      if (more) break;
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
    // A statement starts only while one more of its time fits in the
    // part: a part is then about kPartLimitNanos, not that and a statement.
    while (s.read < s.holders.size() && done < work &&
           spent.nsecsElapsed() + ChunkSizer::kTargetNanos <= kPartLimitNanos) {
      const size_t to = std::min(s.holders.size(), s.read + std::min(s.perStatement.Size(), work - done));
      QElapsedTimer took;
      took.start();
      const qint64* from = s.holders.data() + s.read;
      if (!IdChunks::ForEach(
              *db, from, s.holders.data() + to,
              QStringLiteral("SELECT DISTINCT GroupName FROM Ahnentafels WHERE RelativeId IN (%1)"), {},
              [&](Statement& st) { s.recorded.insert(st.Text(0)); }, to - s.read))
        FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db->LastError(), false);
      s.perStatement.Took(to - s.read, took.nsecsElapsed());
      done += to - s.read;
      s.read = to;
    }
    if (s.read == s.holders.size()) s.stage = State::Stage::Done;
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
  bool done = true;                                   // every entry is read
  // Relatives met whose rows are not read yet, in the order met; their
  // statements sized by the time the last took.
  QList<qint64> pending;
  ChunkSizer perStatement{ChunkSizer::kFirst, 1, kMostRowsPerStatement};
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

bool AssociatedRelativeReader::Exhausted() const { return s_->done && s_->pending.isEmpty(); }

bool AssociatedRelativeReader::Part(size_t entries) {
  State& s = *s_;
  if (!s.pending.isEmpty()) return ReadPending();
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
  for (int i = 0; i < window->RowCount(); ++i) {
    s.after = window->At(i, 0).IntegerValue();
    const qint64 id = window->At(i, 1).IntegerValue();
    if (!window->At(i, 2).BooleanValue() || s.seen.contains(id)) continue;
    s.seen.insert(id);
    if (!s.own.contains(id)) s.pending << id;
  }
  if (window->RowCount() < limit) s.done = true;
  return ReadPending();
}

// Where the pages are not yet in memory each relative's row reads from the
// disk: the rows come a few statements a part, the rest in the next.
bool AssociatedRelativeReader::ReadPending() {
  State& s = *s_;
  while (!s.pending.isEmpty() && !Overdue()) {
    const qsizetype n = std::min<qsizetype>(qsizetype(s.perStatement.Size()), s.pending.size());
    QElapsedTimer took;
    took.start();
    std::vector<RelativeRow> read = RelativeRows(s.profile, s.pending.first(n), s.side, 2);
    s.perStatement.Took(size_t(n), took.nsecsElapsed());
    s.pending.remove(0, n);
    rows_.insert(rows_.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
  }
  return !Exhausted();
}

}  // namespace MRCAClusterData
