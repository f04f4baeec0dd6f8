// The segment list's reads: one joined read per load, a part at a time,
// the filters and display modes applied in memory, and the search's rows.

#include "model/SegmentListData.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/FalsePositive.h"
#include "core/IdChunks.h"
#include "core/IndexNames.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "model/ICWMethods.h"
#include "model/Match.h"
#include "model/MatchMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SegmentListShared.h"
#include "model/SegmentMethods.h"
#include "model/SourceMethods.h"

namespace SegmentListData {

namespace {

// A load reads in two steps. The segments and their links come first, in
// one query; then what belongs to the relatives (name, status, note,
// ahnentafel, key sources, other profiles), once per relative and in
// ascending id order. Joined per row, those look-ups visit the relatives'
// pages in the segments' order and keep evicting each other from the page
// cache; in id order every page is read once.
const char* const kSegmentColumns =
    "SELECT l.ProfileId, l.MatchId, l.RelativeId, l.Side, l.GroupName, l.isConfirmed, l.isHidden, "
    "m.RelativeId1, m.RelativeId2, m.MatchSource, m.Chr, m.StartPoint, m.EndPoint, m.cMs, m.DateAdded, m.Id";

bool ReportRead(Database& db) {
  FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db.LastError(), false);
  return false;
}

// Takes the statement's row of kSegmentColumns. otherIds gets the segment's
// end that is not the profile's own relative (-1 for a link without its
// segment).
void TakeSegment(const Statement& st, qint64 profileRelativeId, std::vector<SegmentRow>& out,
                 std::vector<qint64>& otherIds) {
  SegmentRow r;
  r.ProfileId = st.Int(0);
  r.MatchId = st.Int(1);
  r.RelativeId = st.Int(2);
  r.Side = st.Text(3);
  r.GroupName = st.Text(4);
  r.isConfirmed = st.Int(5) != 0;
  r.isHidden = st.Int(6) != 0;
  r.RelativeId1 = st.Int(7);
  r.RelativeId2 = st.Int(8);
  r.MatchSource = st.Int(9);
  r.Chr = st.Int(10);
  r.StartPoint = st.Double(11);
  r.EndPoint = st.Double(12);
  r.cMs = st.Double(13);
  r.DateAdded = st.Text(14);
  const bool hasSegment = !st.ColumnValue(15).isNull();
  otherIds.push_back(!hasSegment ? -1 : r.RelativeId1 == profileRelativeId ? r.RelativeId2 : r.RelativeId1);
  out.push_back(std::move(r));
}

std::vector<qint64> Ascending(std::vector<qint64> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (!ids.empty() && ids.front() < 0) ids.erase(ids.begin());  // the -1 of a link without its segment
  return ids;
}

struct RelativeReads {
  bool Notes = true;
  bool Keys = false;
  bool LinkedElsewhere = false;  // mode 10: is the relative linked to a profile other than ProfileId
  bool OneProfile = false;       // every row belongs to ProfileId
  qint64 ProfileId = -1;
};

// Fills what belongs to the rows' relatives and the rows' profiles.
bool JoinRelatives(std::vector<SegmentRow>& rows, const std::vector<qint64>& otherIds, const RelativeReads& what) {
  if (rows.empty()) return true;
  if (!OpenDb()) return false;
  Database& db = *Db();
  std::vector<qint64> own;
  own.reserve(rows.size());
  for (const SegmentRow& r : rows) own.push_back(r.RelativeId);
  own = Ascending(std::move(own));
  std::vector<qint64> everyone = own;
  everyone.insert(everyone.end(), otherIds.begin(), otherIds.end());
  everyone = Ascending(std::move(everyone));

  struct Person {
    QString Name;
    qint64 Status = 0;
  };
  // The covering indexes, when the file has them (an older one may be
  // building them), keep these look-ups out of the tables' wide rows; each
  // query repeats its partial index's term.
  const bool relCover = db.HasIndex(IndexNames::Name(IndexNames::kRelCover));
  const bool ptrCover = db.HasIndex(IndexNames::Name(IndexNames::kPtRCover));
  const bool rootIndex = db.HasIndex(IndexNames::Name(IndexNames::kAhnRoot));
  db.ClearError();
  QHash<qint64, Person> people;
  people.reserve(static_cast<qsizetype>(everyone.size()));
  if (!IdChunks::ForEach(db, everyone, IndexNames::RelativesByIds(QStringLiteral("Id, RelativeName, Status"), relCover),
                         {}, [&](Statement& st) {
                           people.insert(st.Int(0), {st.Text(1), st.Int(2)});
                         }))
    return ReportRead(db);

  QSet<qint64> ahnentafels;
  if (!IdChunks::ForEach(
          db, own,
          rootIndex
              ? QStringLiteral("SELECT DISTINCT RelativeId FROM Ahnentafels") +
                    IndexNames::IndexedBy(IndexNames::kAhnRoot) + QStringLiteral("WHERE RelativeId IN (%1) AND Seq = 1")
              : QStringLiteral("SELECT DISTINCT RelativeId FROM Ahnentafels WHERE RelativeId IN (%1) AND Seq = 1"),
          {}, [&](Statement& st) { ahnentafels.insert(st.Int(0)); }))
    return ReportRead(db);

  // A relative's note per profile: the first by Id, as stored.
  QHash<QPair<qint64, qint64>, QString> notes;
  if (what.Notes) {
    const auto take = [&](Statement& st) {
      const QPair<qint64, qint64> key(st.Int(0), st.Int(1));
      if (!notes.contains(key)) notes.insert(key, st.Text(2));
    };
    const bool ok =
        what.OneProfile
            ? IdChunks::ForEach(
                  db, own,
                  ptrCover ? QStringLiteral("SELECT ProfileId, RelativeId, MRCANote FROM ProfileToRelative") +
                                 IndexNames::IndexedBy(IndexNames::kPtRCover) +
                                 QStringLiteral("WHERE ProfileId = ? AND RelativeId IN (%1) AND RelativeId = "
                                                "RelativeId ORDER BY Id")
                           : QStringLiteral("SELECT ProfileId, RelativeId, MRCANote FROM ProfileToRelative WHERE "
                                            "ProfileId = ? AND RelativeId IN (%1) ORDER BY Id"),
                  {what.ProfileId}, take)
            : IdChunks::ForEach(
                  db, own,
                  "SELECT ProfileId, RelativeId, MRCANote FROM ProfileToRelative WHERE RelativeId IN (%1) "
                  "ORDER BY Id",
                  {}, take);
    if (!ok) return ReportRead(db);
  }

  QHash<qint64, QSet<qint64>> keys;
  if (what.Keys && !IdChunks::ForEach(db, own, "SELECT RelativeId, MatchSource FROM MatchKeys WHERE RelativeId IN (%1)",
                                      {}, [&](Statement& st) {
                                        if (!st.ColumnValue(1).isNull()) keys[st.Int(0)].insert(st.Int(1));
                                      }))
    return ReportRead(db);

  QSet<qint64> linkedElsewhere;
  if (what.LinkedElsewhere &&
      !IdChunks::ForEach(
          db, own, "SELECT DISTINCT RelativeId FROM ProfileToRelative WHERE ProfileId IS NOT ? AND RelativeId IN (%1)",
          {what.ProfileId}, [&](Statement& st) { linkedElsewhere.insert(st.Int(0)); }))
    return ReportRead(db);

  QHash<qint64, QString> initials;
  {
    Statement st = db.Prepare(QStringLiteral("SELECT Id, ProfileInitials FROM Profiles"));
    if (!st.IsValid()) return ReportRead(db);
    while (st.Next()) initials.insert(st.Int(0), st.Text(1));
    if (st.Failed()) return ReportRead(db);
  }

  for (size_t i = 0; i < rows.size(); ++i) {
    SegmentRow& r = rows[i];
    const auto person = people.constFind(r.RelativeId);
    r.HasRelative = person != people.constEnd();
    if (r.HasRelative) {
      r.RelativeName = person->Name;
      r.Status = person->Status;
    }
    const auto other = people.constFind(otherIds[i]);
    r.HasOther = other != people.constEnd();
    if (r.HasOther) r.OtherStatus = other->Status;
    r.ProfileInitials = initials.value(r.ProfileId);
    r.MRCANote = notes.value(qMakePair(r.ProfileId, r.RelativeId));
    r.HasAhnentafel = ahnentafels.contains(r.RelativeId);
    if (what.Keys) r.KeySources = keys.value(r.RelativeId);
    r.LinkedElsewhere = linkedElsewhere.contains(r.RelativeId);
  }
  return true;
}

}  // namespace

double MinimumCM(int row) { return row <= 0 ? 0.0 : 5.0 * row + 5.0; }

QSet<QString> HiddenStatusNames() {
  QSet<QString> names;
  RowSetPtr rs = GetData(QStringLiteral("Select StatusName, isHidden from StatusCodes"));
  if (!rs) return names;
  for (int i = 0; i < rs->RowCount(); ++i)
    if (rs->At(i, 1).BooleanValue()) names.insert(rs->At(i, 0).StringValue().toLower());
  return names;
}

bool Keep(const SegmentRow& row, const FilterContext& c) {
  const Filters& f = c.filters;
  const QString side = row.Side.toUpper();
  const bool sideOk = (side == QLatin1String("M") && f.Maternal) || (side == QLatin1String("P") && f.Paternal) ||
                      (side == QLatin1String("?") && f.Unknown) || (side == QLatin1String("I") && f.Hidden) ||
                      (side == QLatin1String("B") && (f.Maternal || f.Paternal));
  if (!sideOk) return false;
  if (!f.Hidden && row.isHidden) return false;
  if (f.MRCA && !row.isConfirmed) return false;
  if (f.New && !Same(StatusNameOf(row.HasRelative, row.Status), "New")) return false;
  if (f.SourceCode > 0) {
    if (!Same(SourceMethods::ToSourceName(static_cast<int>(row.MatchSource)), "Combined")) {
      if (row.MatchSource != f.SourceCode) return false;
    } else if (!row.KeySources.isEmpty() && !row.KeySources.contains(f.SourceCode)) {
      return false;
    }
  }
  if (row.cMs < c.MinimumCM) return false;
  if (!f.Hidden && c.HiddenNames.contains(StatusNameOf(row.HasOther, row.OtherStatus).toLower())) return false;
  switch (c.Mode) {
    case Overlapping:
      return MatchMethods::isOverlap(static_cast<int>(c.Chr), c.StartPoint, c.EndPoint, row.StartPoint, row.EndPoint);
    case Triangulated:
      return MatchMethods::isTriangulated(c.RelativeId, row.RelativeId, static_cast<int>(c.Chr), c.StartPoint,
                                          c.EndPoint);
    case ICWOfRelative: return c.ICWs.contains(row.RelativeId);
    case NotICWOfRelative: return !c.ICWs.contains(row.RelativeId);
    case UniqueToProfile: return !row.LinkedElsewhere;
    default: return true;
  }
}

void SortRows(std::vector<SegmentRow>& rows) {
  // The list compares the shown one-decimal texts as numbers.
  auto key = [](const SegmentRow& r) {
    return std::make_tuple(r.Chr, std::llround(r.StartPoint * 10), std::llround(r.EndPoint * 10),
                           std::llround(r.cMs * 10));
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const SegmentRow& a, const SegmentRow& b) { return key(a) < key(b); });
}

struct SegmentReader::State {
  LoadRequest request;
  FilterContext context;
  RelativeReads what;
  Statement st;
  bool ordered = false;  // the statement gives the rows in list order
  bool started = false;
  bool waiting = false, withoutWaiting = false;
  bool done = false;
  bool read = false;
  // The first link of the next part, read ahead to find where a part may end.
  std::vector<SegmentRow> ahead;
  std::vector<qint64> aheadOthers;
};

SegmentReader::SegmentReader(const LoadRequest& q) : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.request = q;
  FilterContext& c = s.context;
  c.filters = q.filters;
  c.Mode = q.Mode;
  c.Chr = q.Chr;
  c.StartPoint = q.StartPoint;
  c.EndPoint = q.EndPoint;
  c.RelativeId = q.RelativeId;
  c.MinimumCM = MinimumCM(q.filters.MinCMSRow);
  s.what.Notes = q.WithNotes;
  s.what.Keys = q.filters.SourceCode > 0;
  s.what.LinkedElsewhere = q.Mode == UniqueToProfile;
  s.what.OneProfile = true;
  s.what.ProfileId = q.ProfileId;
}

SegmentReader::~SegmentReader() = default;

bool SegmentReader::Read() const { return s_->read; }
bool SegmentReader::Exhausted() const { return s_->done; }
bool SegmentReader::Waiting() const { return s_->waiting; }
void SegmentReader::ReadWithoutWaiting() { s_->withoutWaiting = true; }

bool SegmentReader::Start() {
  State& s = *s_;
  const LoadRequest& q = s.request;
  s.started = true;
  s.context.HiddenNames = HiddenStatusNames();
  s.ordered = q.Mode == AllSegments || q.Mode == UniqueToProfile;
  // Matches leads: the chromosome-position index, then each segment's links.
  // A whole chromosome comes in the index's order, so its parts can be
  // shown as they are read.
  Database* db = Db();
  // Each segment's link is sought among the profile's own links, which lie
  // together in PtMCover; the planner would take M2MCover, whose links of
  // every profile outgrow the page cache of a large project. A file still
  // building it reads through M2MCover: the rows are the same. The repeated
  // term is the partial index's own, true of every link that joins.
  const bool ownLinks = db->HasIndex(IndexNames::Name(IndexNames::kPtMCover));
  db->ClearError();
  QString sql =
      QString::fromLatin1(kSegmentColumns) + QStringLiteral(" FROM Matches m CROSS JOIN ProfileToMatches l ") +
      (ownLinks ? IndexNames::IndexedBy(IndexNames::kPtMCover) : QString()) + QStringLiteral("ON l.MatchId = m.Id ");
  const QString ownTerm = ownLinks ? QStringLiteral(" AND l.MatchId = l.MatchId") : QString();
  Params params;
  // Equal positions in the order of the segments' ids, then their links':
  // the index's later columns would order them otherwise, and a file
  // without it by the table's order.
  if (s.ordered) {
    sql += QStringLiteral("WHERE m.Chr = ? AND l.ProfileId = ?") + ownTerm +
           QStringLiteral(" ORDER BY m.Chr, m.StartPoint, m.EndPoint, m.Id, l.Id");
    params << q.ChrRow + 1 << q.ProfileId;
  } else {
    sql += QStringLiteral("WHERE m.Chr = ? AND m.StartPoint < ? AND m.EndPoint > ? AND l.ProfileId = ?") + ownTerm +
           QStringLiteral(" ORDER BY m.StartPoint, m.EndPoint, m.Id, l.Id");
    params << q.Chr << MatchMethods::ToTenth(q.EndPoint) << MatchMethods::ToTenth(q.StartPoint) << q.ProfileId;
  }
  s.st = db->Prepare(sql);
  if (!s.st.IsValid() || !s.st.BindAll(params)) return ReportRead(*db);
  return true;
}

bool SegmentReader::Part(size_t links) {
  State& s = *s_;
  std::vector<SegmentRow>& out = rows_;
  // The plan is chosen when the statement is made, so the wait comes before it.
  if (!s.started) {
    s.waiting = !s.withoutWaiting &&
                (App().IndexPending(QStringLiteral("overlapCover")) || App().IndexPending(QStringLiteral("M2MCover")));
    if (s.waiting) return true;
  }
  if (!s.started && !Start()) {
    Fail();
    return false;
  }
  std::vector<SegmentRow> part = std::move(s.ahead);
  std::vector<qint64> others = std::move(s.aheadOthers);
  s.ahead.clear();
  s.aheadOthers.clear();
  // The list sorts by the shown tenths: a part ends only where the shown
  // start changes, so sorting each part gives the order of the whole.
  auto shownStart = [](const SegmentRow& r) { return std::llround(r.StartPoint * 10); };
  // A part sized while the pages were in memory can meet a stretch that
  // is not (after an older file's index build, each link a read of the
  // disk): the links' read ends on time too, leaving the rest of the part
  // for their relatives' reads, which cost as much again.
  QElapsedTimer stepping;
  stepping.start();
  while (s.st.Next()) {
    TakeSegment(s.st, s.request.ProfileRelativeId, part, others);
    const size_t n = part.size();
    const bool spent = n > links || stepping.nsecsElapsed() > kPartLimitNanos / 3;
    if (s.ordered && spent && n > 1 && shownStart(part[n - 1]) != shownStart(part[n - 2])) {
      s.ahead.push_back(std::move(part.back()));
      s.aheadOthers.push_back(others.back());
      part.pop_back();
      others.pop_back();
      break;
    }
  }
  if (s.st.Failed() && !ReportRead(*Db())) Fail();
  if (Failed()) return false;
  if (s.ahead.empty()) s.done = true;
  if (part.empty()) return false;
  if (!JoinRelatives(part, others, s.what)) {
    Fail();
    return false;
  }
  if (!s.read) {
    s.read = true;
    if (s.context.Mode == ICWOfRelative || s.context.Mode == NotICWOfRelative)
      for (qint64 id : ICWMethods::ToICWs(s.context.RelativeId, 0, 0)) s.context.ICWs.insert(id);
  }
  std::vector<SegmentRow> kept;
  kept.reserve(part.size());
  for (SegmentRow& r : part)
    if (Keep(r, s.context)) kept.push_back(std::move(r));
  SortRows(kept);
  if (out.empty()) out = std::move(kept);
  else out.insert(out.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
  return true;
}

std::vector<SegmentRow> LoadSegments(const LoadRequest& q, bool* read) {
  std::vector<SegmentRow> rows;
  SegmentReader reader(q);
  reader.ReadWithoutWaiting();
  while (reader.Next(std::numeric_limits<size_t>::max())) {
  }
  rows = reader.Take();
  if (read) *read = reader.Read();
  return rows;
}

int SelectionAfterLoad(const std::vector<qint64>& rowRelatives, qint64 openRelative, int scrollIndex) {
  for (size_t i = 0; i < rowRelatives.size(); ++i)
    if (rowRelatives[i] == openRelative) scrollIndex = static_cast<int>(i) + kRowsBelowOpenRelative;
  const int last = static_cast<int>(rowRelatives.size()) - 1;
  if (scrollIndex > last) scrollIndex = last;
  return scrollIndex < 0 ? -1 : scrollIndex;
}

std::vector<SegmentRow> SearchResultRows(const std::vector<qint64>& ids, bool allProfiles, qint64 profileId,
                                         qint64 profileRelativeId, bool* failed) {
  std::vector<SegmentRow> out;
  std::vector<qint64> outOthers;
  const QString sql =
      QString::fromLatin1(kSegmentColumns) +
      (allProfiles ? QStringLiteral(" FROM ProfileToMatches l LEFT JOIN Matches m ON m.Id = l.MatchId WHERE "
                                    "l.RelativeId IN (%1) ORDER BY l.Id")
                   : QStringLiteral(" FROM ProfileToMatches l LEFT JOIN Matches m ON m.Id = l.MatchId WHERE "
                                    "l.ProfileId = ? AND l.RelativeId IN (%1) ORDER BY l.Id"));
  const Params leading = allProfiles ? Params{} : Params{profileId};
  // One statement per chunk, so that a chunk that fails leaves the others.
  for (size_t from = 0; from < ids.size(); from += IdChunks::kIdsPerStatement) {
    const size_t to = std::min(ids.size(), from + IdChunks::kIdsPerStatement);
    std::vector<SegmentRow> chunk;
    std::vector<qint64> others;
    Database* db = OpenDb();
    if (db) db->ClearError();
    if (!db || !IdChunks::ForEach(*db, ids.data() + from, ids.data() + to, sql, leading,
                                  [&](Statement& st) { TakeSegment(st, profileRelativeId, chunk, others); })) {
      if (db) ReportRead(*db);
      if (failed) *failed = true;
      continue;  // reported; the next ids still come
    }
    QHash<qint64, std::vector<size_t>> byRelative;
    for (size_t i = 0; i < chunk.size(); ++i) byRelative[chunk[i].RelativeId].push_back(i);
    for (size_t i = from; i < to; ++i) {
      const auto it = byRelative.constFind(ids[i]);
      if (it == byRelative.constEnd()) continue;
      for (size_t k : *it) {
        out.push_back(chunk[k]);
        outOthers.push_back(others[k]);
      }
    }
  }
  RelativeReads what;
  what.OneProfile = !allProfiles;
  what.ProfileId = profileId;
  if (!JoinRelatives(out, outOthers, what)) {
    out.clear();
    if (failed) *failed = true;
  }
  return out;
}

}  // namespace SegmentListData
