// The relative list's view reads: the filters over listed ids, the readers
// that step through the links a window at a time, and the relationship
// text. The bulk writes are in RelativeListBulkWrites.cpp.

#include "model/RelativeListActions.h"

#include <QElapsedTimer>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/TextUtilities.h"
#include "core/IdChunks.h"
#include "core/ProjectDatabase.h"
#include "model/RelativeListActionSupport.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"

namespace RelativeListActions {

using RelativeListData::LinkRow;
using namespace detail;

// ------------------------------------------------------------ Views

std::optional<QSet<qint64>> KeepByProfiles(const std::vector<qint64>& ids, qint64 profileId, bool unique) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  Transaction tx(*db);  // the temporary table only
  // Per linked relative, whether some link names another profile. SQLite's comparison gives 0 or
  // 1, so max() is 1 as soon as one link differs from profileId. Relatives without a link get no
  // entry at all.
  QHash<qint64, bool> elsewhere;
  if (!tx.IsActive() || !FillIds(*db, ids) ||
      !Read(*db,
            QStringLiteral("SELECT RelativeId, max(ProfileId <> ?) FROM ProfileToRelative WHERE RelativeId IN ") +
                kIds + QStringLiteral(" GROUP BY RelativeId"),
            {profileId}, [&](const Statement& st) { elsewhere.insert(st.Int(0), st.Int(1) != 0); })) {
    Report(*db);
    return std::nullopt;
  }
  tx.Commit();
  QSet<qint64> keep;
  for (qint64 id : ids) {
    const auto it = elsewhere.constFind(id);
    // With profileId 3, a relative linked only to 3 maps to false and is kept when unique is true;
    // one linked to 3 and 7 maps to true and is kept when unique is false. A relative linked only
    // to 7 also maps to true. A missing entry is tested first, since the end iterator must not be
    // dereferenced.
    if (it == elsewhere.constEnd() || *it != unique) keep.insert(id);
  }
  return keep;
}

std::optional<std::vector<qint64>> MRCARelatives(qint64 profileId) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  // The link is probed with EXISTS instead of joined, so a relative with several links to the
  // profile is still listed once, in ascending id order.
  std::vector<qint64> mrca;
  if (!Read(*db,
            // From the few relatives at status 5, each probed for its link:
            // the profile's whole link list is ten times as long.
            QStringLiteral("SELECT r.Id FROM Relatives r WHERE r.Status = 5 AND EXISTS (SELECT 1 FROM "
                           "ProfileToRelative p WHERE p.RelativeId = r.Id AND p.ProfileId = ?) ORDER BY r.Id"),
            {profileId}, [&](const Statement& st) { mrca.push_back(st.Int(0)); })) {
    Report(*db);
    return std::nullopt;
  }
  return mrca;
}

std::optional<std::vector<qint64>> WithUnassignedSegments(const std::vector<qint64>& ids) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  Transaction tx(*db);  // the temporary table only
  QSet<qint64> qualifying;
  if (!tx.IsActive() || !FillIds(*db, ids) ||
      !Read(*db,
            // One view found is enough: a relative's views lie on as many
            // table pages as it has segments.
            QStringLiteral("SELECT i.Id FROM temp.ListActionIds i WHERE EXISTS (SELECT 1 FROM ProfileToMatches m "
                           "WHERE m.RelativeId = i.Id AND ifnull(m.isConfirmed, 0) = 0 AND "
                           "upper(ifnull(m.Side, '')) <> 'I')"),
            {}, [&](const Statement& st) { qualifying.insert(st.Int(0)); })) {
    Report(*db);
    return std::nullopt;
  }
  tx.Commit();
  // The given ids are filtered instead of returning the query's rows, because the caller relies on
  // its own order and the query promises none.
  std::vector<qint64> kept = ids;
  std::erase_if(kept, [&](qint64 id) { return !qualifying.contains(id); });
  return kept;
}

QString EscapeLike(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    // The escape character has to be escaped as well, or a backslash in the text would swallow the
    // character after it. For example, a_b% becomes a\_b\%, so an underscore in an address matches
    // only an underscore.
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

namespace {

// ProfileToRelative's smallest and largest id, unset without links; false
// after a failed read (reported).
bool LinkIdBounds(Database& db, std::optional<std::pair<qint64, qint64>>& bounds) {
  bounds.reset();
  std::optional<qint64> ends[2];
  for (int i = 0; i < 2; ++i) {
    // One statement each: only a lone min() or max() is read off the key.
    Statement st = db.Prepare(i ? QStringLiteral("SELECT max(Id) FROM ProfileToRelative")
                                : QStringLiteral("SELECT min(Id) FROM ProfileToRelative"));
    // An aggregate without GROUP BY yields one row even over an empty table, so a missing row here
    // means an error. The empty table shows up as a null value below and leaves the bounds unset
    // with a result of true.
    if (!st.IsValid() || !st.Next()) {
      Report(db);
      return false;
    }
    if (!st.ColumnValue(0).isNull()) ends[i] = st.Int(0);
  }
  if (ends[0] && ends[1]) bounds.emplace(*ends[0], *ends[1]);
  return true;
}

}  // namespace

LinkWindowReader::LinkWindowReader(QString sql, std::vector<Params> passes, OnFailure onFailure)
    : sql_(std::move(sql)), passes_(std::move(passes)), onFailure_(onFailure) {
  // Part indexes passes_ by pass_ without a check, so a reader without passes has to count as done
  // from the start.
  if (passes_.empty()) done_ = true;
}

// Replaces the sizer along with whatever it has learned, but keeps the same time goal per window,
// so this belongs before the first window is read.
void LinkWindowReader::SetWidth(size_t first, size_t ceiling) { width_ = ChunkSizer(first, 1, ceiling, kWindowNanos); }

void LinkWindowReader::Find(qint64 relativeId) {
  // seen_ answers the duplicate test while ids_ keeps the order of finding. A relative found by
  // several rows or passes stays at its first position.
  if (seen_.contains(relativeId)) return;
  seen_.insert(relativeId);
  ids_.push_back(relativeId);
}

bool LinkWindowReader::Open() {
  opened_ = true;
  std::optional<std::pair<qint64, qint64>> bounds;
  // False is returned both for a failed read and for an empty table; only the call to Fail tells
  // them apart. Part ends the read in both cases.
  if (!LinkIdBounds(*Db(), bounds)) {
    Fail();
    return false;
  }
  if (!bounds) return false;  // no links: nobody
  // Windows exclude their lower end and include their upper one, so the start lies one below the
  // smallest id. With ids 5 to 12, low_ is 4 and the first window still takes in id 5. low_ stays
  // put as the point to which further passes return.
  low_ = lo_ = bounds->first - 1;
  max_ = bounds->second;
  return true;
}

bool LinkWindowReader::Part(size_t windows) {
  if (!opened_ && !Open()) {
    done_ = true;
    return false;
  }
  Database& db = *Db();
  for (size_t i = 0; i < std::max<size_t>(windows, 1) && !done_; ++i) {
    QElapsedTimer took;
    took.start();
    const qint64 width = static_cast<qint64>(width_.Size());
    // Comparing the remaining distance with the width, instead of adding first, keeps lo_ + width
    // from running past max_ or overflowing. From 4 with a constant width of 4096 and a max_ of
    // 10000, the windows end at 4100, 8196 and 10000.
    const qint64 hi = max_ - lo_ <= width ? max_ : lo_ + width;
    // A copy, because passes_ must keep just the pass's own values for its next window. The order
    // of binding is those values, then the lower and the upper end, as the statement's
    // placeholders expect.
    Params params = passes_[pass_];
    params << lo_ << hi;
    const bool ok = Read(db, sql_, params, [&](const Statement& st) { Judge(st); });
    width_.Took(static_cast<size_t>(width), took.nsecsElapsed());
    lo_ = hi;
    if (!ok) {
      Report(db);
      Fail();
      // Judge runs while rows arrive, so ids_ may already hold finds from the window that failed.
      // DropFound discards these together with all earlier ones; KeepFound leaves them.
      if (onFailure_ == OnFailure::DropFound) ids_.clear();
      done_ = true;
      return false;
    }
    if (lo_ >= max_) {
      // The next pass reads every window again.
      lo_ = low_;
      // The width learned so far carries over into the next pass, and Find ignores relatives that
      // an earlier pass has already named.
      if (++pass_ >= passes_.size()) done_ = true;
    }
  }
  return !done_;
}

namespace {

// Bound to the address, then the window of relatives.
const QString kSameEmailSql = QStringLiteral(
    "SELECT Id FROM Relatives WHERE lower(ContactEmail) LIKE lower(?) ESCAPE '\\' AND Id > ? AND Id <= ?");
// The found relatives' links, by the chunk's ids.
const QString kFoundLinksSql = QStringLiteral("SELECT Id, RelativeId FROM ProfileToRelative WHERE RelativeId IN (%1)");

// One pass per address.
std::vector<QString> AddressPasses(const QString& email) {
  std::vector<QString> passes;
  for (const QString& address : email.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!address.trimmed().isEmpty()) passes.push_back(EscapeLike(address));
  return passes;
}

// Relatives' smallest and largest id, unset without relatives; false after
// a failed read (reported).
bool RelativeIdBounds(Database& db, std::optional<std::pair<qint64, qint64>>& bounds) {
  bounds.reset();
  Statement lo = db.Prepare(QStringLiteral("SELECT min(Id) FROM Relatives"));
  Statement hi = db.Prepare(QStringLiteral("SELECT max(Id) FROM Relatives"));
  if (!lo.IsValid() || !hi.IsValid() || !lo.Next() || !hi.Next()) {
    Report(db);
    return false;
  }
  // Both values are null when the table is empty; the bounds then stay unset and the result is
  // still true.
  if (!lo.ColumnValue(0).isNull() && !hi.ColumnValue(0).isNull()) bounds.emplace(lo.Int(0), hi.Int(0));
  return true;
}

}  // namespace

SameEmailReader::SameEmailReader(qint64 relativeId, const QString& email)
    : LinkWindowReader(QString(), {}), addresses_(AddressPasses(email)) {
  // Done before any window is read, so that the relative itself leads Ids(). When its own row
  // matches later, Find leaves it in this first place. The base class gets no passes, since this
  // class replaces Part and Exhausted and borrows only the id list and the window width.
  if (!email.isEmpty()) Find(relativeId);
  finished_ = addresses_.empty();
}

// Matches are only collected here. Calling Find at once would put them in the order of the
// Relatives table instead of the order of their links.
void SameEmailReader::Judge(const Statement& row) { matches_.push_back(row.Int(0)); }

bool SameEmailReader::Open() {
  opened_ = true;
  std::optional<std::pair<qint64, qint64>> bounds;
  if (!RelativeIdBounds(*Db(), bounds)) {
    Fail();
    return false;
  }
  if (!bounds) return false;  // no relatives: nobody
  // Same half-open windows as in the base class, but over the ids of Relatives. These position
  // fields are this class's own; the base's fields of the same names are private and unused here.
  low_ = lo_ = bounds->first - 1;
  max_ = bounds->second;
  return true;
}

bool SameEmailReader::Part(size_t windows) {
  if (!opened_ && !Open()) {
    finished_ = true;
    return false;
  }
  // One step counts as one window, whether it reads relatives, reads links or closes a pass. After
  // a failure the finds of completed passes remain, while matches of the current pass that have
  // not reached Find are left out.
  for (size_t i = 0; i < std::max<size_t>(windows, 1) && !finished_; ++i)
    if (!Step()) {
      Report(*Db());
      Fail();
      finished_ = true;
      return false;
    }
  return !finished_;
}

bool SameEmailReader::Step() {
  Database& db = *Db();
  // The state is carried by the fields: while lo_ is below max_ the pass still reads relatives,
  // then linked_ walks through matches_ in chunks, and once both are used up the pass is closed.
  // Only one of the three happens per call, which keeps a part short.
  if (lo_ < max_) {
    QElapsedTimer took;
    took.start();
    const qint64 width = static_cast<qint64>(width_.Size());
    const qint64 hi = max_ - lo_ <= width ? max_ : lo_ + width;
    const bool ok = Read(db, kSameEmailSql, {addresses_[pass_], lo_, hi}, [&](const Statement& st) { Judge(st); });
    width_.Took(static_cast<size_t>(width), took.nsecsElapsed());
    lo_ = hi;
    return ok;
  }
  if (linked_ < matches_.size()) {
    const size_t n = std::min(IdChunks::kIdsPerStatement, matches_.size() - linked_);
    // The pointer stays valid during the read because matches_ grows only in the window phase,
    // which is over by now.
    const qint64* from = matches_.data() + linked_;
    linked_ += n;
    return IdChunks::ForEach(db, from, from + n, kFoundLinksSql, {},
                             [&](Statement& st) { links_.emplace_back(st.Int(0), st.Int(1)); });
  }
  // The pass's relatives in the order of their links.
  std::sort(links_.begin(), links_.end());
  // Pairs sort by link id first. Links (9, 41), (3, 57) and (12, 57) give 57, then 41, the
  // repeated 57 being ignored by Find. A matching relative without any link has no pair and is not
  // listed.
  for (const auto& link : links_) Find(link.second);
  // The collected state has to be emptied before the next address, or its pass would skip or
  // repeat links of this one.
  links_.clear();
  matches_.clear();
  linked_ = 0;
  lo_ = low_;
  if (++pass_ >= addresses_.size()) finished_ = true;
  return true;
}

std::vector<LinkRow> ProfileLinks(const std::vector<qint64>& ids, qint64 profileId, bool* failed) {
  // Read by id: the profile may have far more links than the ids name.
  if (ids.empty() || profileId < 0) return {};
  // With no ids or a negative profile this line is not reached and *failed keeps the value the
  // caller gave it, so the caller should set it beforehand.
  return RelativeListData::LoadLinksFor(ids, profileId, failed);
}

std::vector<RelativePageData::ResultRow> MergeCandidates(const std::vector<qint64>& ids, qint64 profileId) {
  // Indexes the rows by relative so that the loop below can restore the order of the ids. Rows are
  // copied out, not moved, because an id given twice needs its row twice.
  QHash<qint64, RelativePageData::ResultRow> byId;
  for (RelativePageData::ResultRow& row : RelativePageData::SearchResultRows(ids, false, profileId))
    byId.insert(row.relativeId, std::move(row));
  std::vector<RelativePageData::ResultRow> rows;
  for (qint64 id : ids)
    if (const auto it = byId.constFind(id); it != byId.constEnd()) rows.push_back(*it);
  return rows;
}

QString NameKey(const QString& name) { return RelativeMethods::toCleanName(name).toLower(); }

std::vector<LinkRow> RelativesWithIdenticalNames(qint64 profileId, const NameOptions& options) {
  IdenticalNamesReader reader(profileId, options);
  // A width of 2^40 ids lets a single window cover the links of any ordinary project, which turns
  // the windowed reader into one whole read.
  reader.SetWidth(size_t{1} << 40, size_t{1} << 40);
  while (reader.Next(1)) {
  }
  std::vector<qint64> ids = reader.Ids();
  // The reader lists relatives in the order found, while this list is by id. After a failed window
  // the ids are empty, and so is the result.
  std::sort(ids.begin(), ids.end());
  return ProfileLinks(ids, profileId);
}

namespace {

// Bound to the profile, then the window ("Id > ? AND Id <= ?"). The profile
// is no index term: its index would have each window scan all its links.
const QString kIdenticalNamesSql = QStringLiteral(
    "SELECT p.RelativeId, r.RelativeName, r.DataSource, ifnull(r.DuplicateNameDate, '') FROM ProfileToRelative p "
    "LEFT OUTER JOIN Relatives r ON p.RelativeId = r.Id WHERE +p.ProfileId = ? AND p.Id > ? AND p.Id <= ? "
    "ORDER BY p.Id");

}  // namespace

// A negative profile gets no pass, so nothing is read. Finds are dropped on failure because a
// name's partner could lie in the part that was not read.
IdenticalNamesReader::IdenticalNamesReader(qint64 profileId, const NameOptions& options)
    : LinkWindowReader(kIdenticalNamesSql, profileId < 0 ? std::vector<Params>{} : std::vector<Params>{{profileId}},
                       OnFailure::DropFound),
      options_(options) {}

void IdenticalNamesReader::Judge(const Statement& row) {
  // A reviewed relative is left out before weighing, so it neither becomes a neighbour for the
  // next link of its key nor brings segment data to that key.
  if (options_.SkipReviewed && !row.Text(3).isEmpty()) return;
  Weigh(row.Int(0), row.Text(1), row.Int(2));
}

void IdenticalNamesReader::Found(qint64 relativeId, const QString& key) {
  // Once held, a relative waits for its key.
  if (named_.contains(relativeId)) return;
  // named_ covers relatives already found as well as those on hold, so none is added to held_
  // twice.
  named_.insert(relativeId);
  // Holding happens only when AllSources is also set: without it, Weigh lets through only links
  // with segment data, whose key is already in segmentKeys_ by this point.
  if (options_.SegmentNamesOnly && !segmentKeys_.contains(key)) held_[key].append(relativeId);
  else Find(relativeId);
}

void IdenticalNamesReader::Weigh(qint64 relativeId, const QString& name, qint64 source) {
  const QString key = NameKey(name);
  // Short or single-word names match too many people by chance. "ann" and "annabel" are skipped,
  // "ann lee" is compared.
  if (key.size() <= 3 || !key.contains(QLatin1Char(' '))) return;
  // The answer is remembered per source, so SourceMethods is asked once for a source however many
  // links it has.
  auto known = hasSegments_.constFind(source);
  if (known == hasSegments_.constEnd())
    known = hasSegments_.insert(source, SourceMethods::HasSegmentData(static_cast<int>(source)));
  const bool segments = *known;
  if (options_.SegmentNamesOnly && segments && !segmentKeys_.contains(key)) {
    // The key is recorded before its held relatives are released; from then on Found passes
    // relatives of this key straight to Find.
    segmentKeys_.insert(key);
    for (qint64 id : held_.take(key)) Find(id);
  }
  // A link skipped here does not enter last_, so the neighbours compared on both sides of it are
  // the candidates that take part.
  if (!options_.AllSources && !segments) return;
  const auto last = last_.constFind(key);
  if (last != last_.constEnd() && RelativeMethods::hasCommomChr(relativeId, *last)) {
    // For links of one key read as relatives 10, 14 and 21, the pairs tested are 14 with 10 and 21
    // with 14, but not 21 with 10. last_ moves on even when the test fails, so a relative is
    // compared only with its direct neighbour.
    const qint64 before = *last;
    Found(relativeId, key);
    Found(before, key);
  }
  last_.insert(key, relativeId);
}

QString ShowRelativeRelationships(qint64 relativeId, qint64 profileId) {
  Database* db = OpenDb();
  if (!db) return QString();
  bool any = false;
  // A segment row may name the relative on either side, so both columns are probed. The numbered
  // placeholder ?1 is bound once and serves both.
  if (!Read(
          *db,
          QStringLiteral("SELECT EXISTS (SELECT 1 FROM Matches WHERE RelativeId1 = ?1 AND Chr > 0) OR EXISTS (SELECT 1 "
                         "FROM Matches WHERE RelativeId2 = ?1 AND Chr > 0)"),
          {relativeId}, [&](const Statement& st) { any = st.Int(0) != 0; })) {
    Report(*db);
    return QString();
  }
  if (!any) return QString();
  // Each pair's total is its first row with the lower id first; only totals
  // of 72 cM and more (third cousins and closer) can be listed.
  std::vector<std::pair<qint64, double>> kept;  // partner, total
  // The limit of 72 applies after the first row of a pair is chosen: if that row says 50 and a
  // later one 90, the partner is left out. The two halves cover partners with a higher and with a
  // lower id, so a partner comes from only one of them.
  if (!Read(
          *db,
          QStringLiteral("SELECT x.Partner, x.cMs FROM (SELECT RelativeId2 AS Partner, cMs FROM ICWs WHERE Id IN "
                         "(SELECT min(Id) FROM ICWs WHERE RelativeId1 = ?1 AND RelativeId2 > ?1 GROUP BY RelativeId2) "
                         "UNION ALL SELECT RelativeId1, cMs FROM ICWs WHERE Id IN (SELECT min(Id) FROM ICWs WHERE "
                         "RelativeId2 = ?1 AND RelativeId1 < ?1 GROUP BY RelativeId1)) x WHERE x.cMs >= 72"),
          {relativeId}, [&](const Statement& st) { kept.emplace_back(st.Int(0), st.Double(1)); })) {
    Report(*db);
    return QString();
  }
  // In the order the relationship texts sort (" Close Family" first, then
  // the first, second and third cousins), partners of one class by id; the
  // first 32 that share a segment with the relative are listed.
  auto rank = [](double total) { return total >= 1139.0 ? 0 : total >= 418.0 ? 1 : total >= 144.0 ? 2 : 3; };
  // Only the class counts, not the exact total. Partner 9 with 1200, partner 4 with 500 and
  // partner 2 with 430 come out as 9, 2, 4, since 500 and 430 are of one class and the lower id
  // wins.
  std::sort(kept.begin(), kept.end(), [&](const auto& x, const auto& y) {
    const int rx = rank(x.second), ry = rank(y.second);
    return rx != ry ? rx < ry : x.first < y.first;
  });
  // Prepared once and run per partner in listing order, so probing stops as soon as 32 entries are
  // found instead of checking every partner.
  Statement segment = db->Prepare(QStringLiteral(
      "SELECT EXISTS (SELECT 1 FROM Matches WHERE RelativeId1 = ?1 AND RelativeId2 = ?2 AND Chr > 0) OR EXISTS "
      "(SELECT 1 FROM Matches WHERE RelativeId1 = ?2 AND RelativeId2 = ?1 AND Chr > 0)"));
  if (!segment.IsValid()) {
    Report(*db);
    return QString();
  }
  struct Entry {
    QString relationship;
    qint64 id;
  };
  std::vector<Entry> entries;
  for (size_t i = 0; i < kept.size() && entries.size() < 32; ++i) {
    segment.Reset();
    if (!segment.Bind(1, relativeId) || !segment.Bind(2, kept[i].first) || !segment.Next()) break;
    if (segment.Int(0) != 0) entries.push_back({RelativeMethods::CalcRelationship(kept[i].second), kept[i].first});
  }
  const QString name = RelativeMethods::ToRelativeField(relativeId, QStringLiteral("RelativeName"));
  // Entries start with their own line break, which leaves an empty line under the heading. When
  // the relative has segments but no partner qualifies, the text is the heading alone.
  QString text = Utilities::ToPrivatizedRelativeName(relativeId, name) + QStringLiteral("'s Top DNA Relationships\n");
  const QString tab = QStringLiteral("\t");
  for (size_t i = 0; i < entries.size() && i < 32; ++i) {
    const Entry& e = entries[i];
    // Stays empty when the partner has no link with the profile; with several links, the one with
    // the lowest id supplies the group.
    QString group;
    Read(*db,
         QStringLiteral("SELECT ifnull(FamilyGroup, '') FROM ProfileToRelative WHERE RelativeId = ? AND ProfileId = ? "
                        "ORDER BY Id LIMIT 1"),
         {e.id, profileId}, [&](const Statement& st) { group = st.Text(0); });
    text += QStringLiteral("\n(") + e.relationship.trimmed() + QStringLiteral(") ") + tab +
            Utilities::PadRight(Utilities::ToPrivatizedRelativeName(
                                    e.id, RelativeMethods::ToRelativeField(e.id, QStringLiteral("RelativeName"))),
                                30) +
            tab + group;
  }
  return text;
}

std::vector<qint64> MutualStep(const std::vector<qint64>& shared, const QList<qint64>& candidates) {
  // Hashing the candidates makes the test per id cheap, and walking through shared keeps its
  // order, so the result can serve as shared for the next step. The relative's own id gets no
  // special treatment and stays only if it is among the candidates.
  const QSet<qint64> in(candidates.begin(), candidates.end());
  std::vector<qint64> out;
  for (qint64 id : shared)
    if (in.contains(id)) out.push_back(id);
  return out;
}

}  // namespace RelativeListActions
