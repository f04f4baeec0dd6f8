#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QVector>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

#include "common/FileMethods.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/OwnRelatives.h"
#include "model/RelativeMethods.h"
#include "model/SummaryMethods.h"

namespace {

// Nothing came back and that was no answer: no connection, closing, or a
// database error.
bool ReadFailed(const RowSetPtr& rs) {
  const Database* db = OpenDb();
  return !rs && (!db || db->LastFailed());
}

}  // namespace

namespace ICWMethods {

namespace {

// A pair's totals as stored, or else worked out from its segments; reads only.
struct PairTotals {
  std::array<double, 3> values{0, 0, 0};
  bool stored = false;  // came from the pair's ICWs row
  bool failed = false;  // a read failed: nothing may be stored
  int count = 0;        // segments summed
  qint64 source = 0;    // source of the last segment summed
};

PairTotals ReadPairTotals(qint64 lo, qint64 hi) {
  PairTotals t;
  RowSetPtr stored = GetData(
      QStringLiteral("SELECT cMs, NumSegments, LargestSegment FROM ICWs WHERE RelativeId1 = ? and RelativeId2 = ? "
                     "ORDER BY Id LIMIT 1"),
      {lo, hi});
  if (stored) {
    t.values = {stored->ColumnAt(0).DoubleValue(), static_cast<double>(stored->ColumnAt(1).IntegerValue()),
                stored->ColumnAt(2).DoubleValue()};
    t.stored = true;
    return t;
  }
  t.failed = ReadFailed(stored);
  if (t.failed) return t;
  RowSetPtr segments = GetData(
      QStringLiteral("SELECT cMs, MatchSource FROM Matches WHERE RelativeId1 = ? and RelativeId2 = ?"), {lo, hi});
  t.failed = ReadFailed(segments);
  if (t.failed) return t;
  double sum = 0, largest = 0;
  for (int i = 0; segments && i < segments->RowCount(); ++i) {
    const double cms = segments->At(i, 0).DoubleValue();
    sum += cms;
    ++t.count;
    if (cms > largest) largest = cms;
    t.source = segments->At(i, 1).IntegerValue();
  }
  if (t.count > 0) t.values = {sum, static_cast<double>(t.count), largest};
  return t;
}

}  // namespace

std::array<double, 3> ReadICWValues(qint64 a, qint64 b) {
  return ReadPairTotals(std::min(a, b), std::max(a, b)).values;
}

std::array<double, 3> ToICWValues(const std::shared_ptr<Profile>& profile, qint64 a, qint64 b, bool keepEmptyPairsOut) {
  const qint64 lo = std::min(a, b), hi = std::max(a, b);
  const PairTotals t = ReadPairTotals(lo, hi);
  const std::array<double, 3> values = t.values;
  if (t.stored || t.failed) return values;  // a failed read stores nothing
  const int count = t.count;
  const qint64 source = t.source;
  if (count == 0 && keepEmptyPairsOut) return values;

  UpdateICW(lo, hi, static_cast<qint64>(values[1]), values[0], values[2], source, false);

  if (!profile || (lo != profile->RelativeId && hi != profile->RelativeId)) return values;
  const qint64 other = lo == profile->RelativeId ? hi : lo;
  RowSetPtr link =
      GetData(QStringLiteral("SELECT Id FROM ProfileToRelative WHERE RelativeId = ? AND ProfileId = ? LIMIT 1"),
              {other, profile->Id});
  if (link || ReadFailed(link)) return values;
  if (Db()->AddRow(
          QStringLiteral("ProfileToRelative"),
          DatabaseRow().Set(QStringLiteral("ProfileId"), profile->Id).Set(QStringLiteral("RelativeId"), other)) < 0)
    FileMethods::myDatabaseException(QStringLiteral("ToICWValues"), Db()->LastError(), false);
  return values;
}

double toDNAShared(const std::shared_ptr<Profile>& profile, qint64 a, qint64 b) {
  return ToICWValues(profile, a, b, false)[0];
}

double toSegmentsShared(const std::shared_ptr<Profile>& profile, qint64 a, qint64 b) {
  return ToICWValues(profile, a, b, false)[1];
}

double toSharedDNA(qint64 a, qint64 b) {
  RowSetPtr rs =
      GetData(QStringLiteral("SELECT cMs FROM ICWs WHERE RelativeId1 = ? and RelativeId2 = ? ORDER BY Id LIMIT 1"),
              {std::min(a, b), std::max(a, b)});
  return rs ? rs->ColumnAt(0).DoubleValue() : 0.0;
}

QString toRelationship(qint64 a, qint64 b) {
  RowSetPtr rs =
      GetData(QStringLiteral("SELECT cMs FROM ICWs WHERE RelativeId1 = ? and RelativeId2 = ? ORDER BY Id LIMIT 1"),
              {std::min(a, b), std::max(a, b)});
  return rs ? RelativeMethods::CalcRelationship(rs->ColumnAt(0).DoubleValue()) : QString();
}

namespace {

// The profiles' own relatives, read once per summary.
QHash<qint64, qint64> ProfileOwnRelatives() { return OwnRelatives::ReadOrEmpty().ByProfile(0); }

// One relative's totals with one profile, summed from its link rows in the
// order they are read.
struct ProfileTotals {
  qint64 relativeId = -1;
  qint64 profileId = -1;
  qint64 count = 0;
  double total = 0;
  double largest = 0;
  qint64 source = 0;

  // True when the row starts a new relative or profile (the caller writes
  // the totals so far before calling Start).
  bool Starts(qint64 relative, qint64 profile) const { return relative != relativeId || profile != profileId; }
  void Start(qint64 relative, qint64 profile, qint64 chr, double cms, qint64 rowSource) {
    relativeId = relative;
    profileId = profile;
    count = 1;
    total = chr < 23 ? cms : 0;
    largest = cms;
    source = rowSource;
  }
  void Add(qint64 chr, double cms, qint64 rowSource) {
    ++count;
    if (chr < 23) total += cms;
    if (cms > largest) largest = cms;
    if (rowSource > 0) source = rowSource;
  }
  void Write(const QHash<qint64, qint64>& ownRelative) const {
    UpdateICW(relativeId, ownRelative.value(profileId, -1), count, total, largest, source, true);
  }
};

// The link rows' columns, for one relative or for a group of them; ties
// within a profile keep the links' order, so both forms sum alike.
constexpr const char* kLinkRows =
    "SELECT ProfileToMatches.RelativeId, ProfileToMatches.ProfileId, Matches.Chr, Matches.cMs, Matches.MatchSource "
    "FROM ProfileToMatches LEFT OUTER JOIN Matches ON ProfileToMatches.MatchId = Matches.Id "
    "WHERE ProfileToMatches.RelativeId ";
// The same links without their segments, for sums from segments known.
constexpr const char* kLinksAlone =
    "SELECT ProfileToMatches.RelativeId, ProfileToMatches.ProfileId, ProfileToMatches.MatchId, "
    "typeof(ProfileToMatches.MatchId) = 'integer' FROM ProfileToMatches WHERE ProfileToMatches.RelativeId ";
constexpr const char* kLinkOrder =
    " ORDER BY ProfileToMatches.RelativeId, ProfileToMatches.ProfileId, ProfileToMatches.Id";

// Well below the engine's 999 bound values per statement.
constexpr int kBatchGroup = 500;

}  // namespace

void SummarizeSharedCMS(qint64 relativeId, bool refreshRow) {
  RowSetPtr rs = GetData(QLatin1String(kLinkRows) + QStringLiteral("= ?") + QLatin1String(kLinkOrder), {relativeId});
  if (rs) {
    const QHash<qint64, qint64> ownRelative = ProfileOwnRelatives();
    ProfileTotals t;
    for (int i = 0; i < rs->RowCount(); ++i) {
      const qint64 profile = rs->At(i, 1).IntegerValue();
      const qint64 chr = rs->At(i, 2).IntegerValue();
      const double cms = rs->At(i, 3).DoubleValue();
      const qint64 rowSource = rs->At(i, 4).IntegerValue();
      if (t.Starts(relativeId, profile)) {
        if (t.profileId >= 0) t.Write(ownRelative);
        t.Start(relativeId, profile, chr, cms, rowSource);
      } else {
        t.Add(chr, cms, rowSource);
      }
    }
    if (t.profileId >= 0) t.Write(ownRelative);
  }
  if (refreshRow) Q_EMIT App().Events().SharedTotalsChanged();
}

namespace {

// The link-row statements of a connection, by the size of their list of
// ids and whether they name one profile, kept for the next summary: an
// import sums a chunk's pairs in many calls, and preparing a statement of
// hundreds of values costs about what reading its group does. A smaller
// group repeats its last id to fill its list (IN takes each value once).
constexpr int kGroupSizes[] = {20, 100, kBatchGroup};

class LinkStatements {
 public:
  static int SizeFor(int n) {
    for (int size : kGroupSizes)
      if (n <= size) return size;
    return kBatchGroup;
  }
  Statement& For(Database& db, int size, bool oneProfile, bool linksAlone = false) {
    if (handle_ != db.Handle()) {
      Forget();
      handle_ = db.Handle();
    }
    size_t at = 0;
    while (kGroupSizes[at] != size) ++at;
    Statement& st = statements_[at][(oneProfile ? 1 : 0) + (linksAlone ? 2 : 0)];
    if (!st.IsValid()) {
      QString marks = QStringLiteral("?");
      for (int i = 1; i < size; ++i) marks += QStringLiteral(",?");
      st = db.Prepare(QLatin1String(linksAlone ? kLinksAlone : kLinkRows) + QStringLiteral("IN (") + marks + ')' +
                      (oneProfile ? QStringLiteral(" AND ProfileToMatches.ProfileId = ?") : QString()) +
                      QLatin1String(kLinkOrder));
    }
    return st;
  }

  void Drop(int size, bool oneProfile, bool linksAlone = false) {
    size_t at = 0;
    while (kGroupSizes[at] != size) ++at;
    statements_[at][(oneProfile ? 1 : 0) + (linksAlone ? 2 : 0)] = Statement();
  }

  void Forget() {
    for (auto& row : statements_)
      for (Statement& st : row) st = Statement();
    handle_ = nullptr;
  }
  void ForgetFor(const void* handle) {
    if (handle_ == handle) Forget();
  }

 private:
  const void* handle_ = nullptr;
  Statement statements_[std::size(kGroupSizes)][4];
};

// Never destroyed, as the connection it serves may close while the
// program's statics end; its statements go before that close.
LinkStatements& TheLinkStatements() {
  static LinkStatements* statements = [] {
    Database::OnClosing([](sqlite3* handle) { TheLinkStatements().ForgetFor(handle); });
    return new LinkStatements;
  }();
  return *statements;
}

// The link rows of up to kBatchGroup relatives per query (of one profile
// only, when one is given), summed and written once each read has ended.
class GroupTotals {
 public:
  explicit GroupTotals(Database& db, const KnownSegments* known = nullptr)
      : db_(db), ownRelative_(ProfileOwnRelatives()), known_(known && !known->isEmpty() ? known : nullptr) {}

  // False when the statement cannot be prepared (then the caller stops). A
  // failed read writes nothing for its group, as a failed read of one
  // relative does, and is reported here.
  bool Write(const qint64* ids, int n, std::optional<qint64> profile) {
    const int size = LinkStatements::SizeFor(n);
    // Summed from the known segments when every link names one; otherwise
    // (or on any failure) read with the segments.
    if (known_ && profile) {
      Statement& st = TheLinkStatements().For(db_, size, true, true);
      bool readFailed = !st.IsValid();
      if (!readFailed && ReadKnown(st, ids, n, size, *profile, readFailed)) {
        for (const ProfileTotals& g : group_) g.Write(ownRelative_);
        return true;
      }
      if (readFailed) TheLinkStatements().Drop(size, true, true);
    }
    bool failed = true;
    // A kept statement that fails is prepared again once: where the schema
    // changed under it, the new one fails to prepare, as it did before the
    // statements were kept.
    for (int attempt = 0; attempt < 2 && failed; ++attempt) {
      if (attempt > 0) TheLinkStatements().Drop(size, profile.has_value());
      Statement& st = TheLinkStatements().For(db_, size, profile.has_value());
      if (!st.IsValid()) {
        FileMethods::myDatabaseException(QStringLiteral("SummarizeSharedCMSBatch"), db_.LastError(), false);
        return false;
      }
      failed = !Read(st, ids, n, size, profile);
    }
    if (failed) {
      FileMethods::myDatabaseException(QStringLiteral("SummarizeSharedCMSBatch"), db_.LastError(), false);
      return true;
    }
    for (const ProfileTotals& g : group_) g.Write(ownRelative_);
    return true;
  }

 private:
  // The group's totals into group_; false when the read failed.
  bool Read(Statement& st, const qint64* ids, int n, int size, std::optional<qint64> profile) {
    st.Reset();
    for (int i = 0; i < size; ++i) st.Bind(i + 1, ids[std::min(i, n - 1)]);
    if (profile) st.Bind(size + 1, *profile);
    group_.clear();
    ProfileTotals t;
    while (st.Next()) {
      const qint64 relative = st.Int(0), profileId = st.Int(1), chr = st.Int(2), rowSource = st.Int(4);
      const double cms = st.Double(3);
      if (t.Starts(relative, profileId)) {
        if (t.profileId >= 0) group_.push_back(t);
        t.Start(relative, profileId, chr, cms, rowSource);
      } else {
        t.Add(chr, cms, rowSource);
      }
    }
    const bool failed = st.Failed();
    st.Reset();
    if (failed) return false;
    if (t.profileId >= 0) group_.push_back(t);
    return true;
  }

  // As Read, from the links alone; false when a link names a segment not
  // known, or the read failed.
  bool ReadKnown(Statement& st, const qint64* ids, int n, int size, qint64 profile, bool& failed) {
    st.Reset();
    for (int i = 0; i < size; ++i) st.Bind(i + 1, ids[std::min(i, n - 1)]);
    st.Bind(size + 1, profile);
    group_.clear();
    ProfileTotals t;
    bool all = true;
    while (all && st.Next()) {
      const auto m = st.Int(3) != 0 ? known_->constFind(st.Int(2)) : known_->constEnd();
      if (m == known_->constEnd()) {
        all = false;
        break;
      }
      const qint64 relative = st.Int(0), profileId = st.Int(1);
      if (t.Starts(relative, profileId)) {
        if (t.profileId >= 0) group_.push_back(t);
        t.Start(relative, profileId, m->chr, m->cms, m->source);
      } else {
        t.Add(m->chr, m->cms, m->source);
      }
    }
    failed = st.Failed();
    st.Reset();
    if (!all || failed) {
      group_.clear();
      return false;
    }
    if (t.profileId >= 0) group_.push_back(t);
    return true;
  }

  Database& db_;
  const QHash<qint64, qint64> ownRelative_;
  const KnownSegments* known_;
  std::vector<ProfileTotals> group_;
};

bool CanSummarize() { return OpenDb() != nullptr; }

}  // namespace

void ForgetTotalsStatements() { TheLinkStatements().Forget(); }

void SummarizeSharedCMSBatch(const QVector<qint64>& relativeIds) {
  if (relativeIds.isEmpty() || !CanSummarize()) return;
  Database& db = *Db();
  GroupTotals totals(db);
  // One transaction for all the writes, or the caller's.
  CallTransaction tx(db);
  for (qsizetype from = 0; from < relativeIds.size(); from += kBatchGroup) {
    const int n = static_cast<int>(std::min<qsizetype>(kBatchGroup, relativeIds.size() - from));
    if (!totals.Write(relativeIds.constData() + from, n, std::nullopt)) return;
  }
  tx.Commit();
}

void SummarizeSharedCMSPairs(QVector<QPair<qint64, qint64>> pairs, const KnownSegments* known) {
  if (pairs.isEmpty() || !CanSummarize()) return;
  Database& db = *Db();
  GroupTotals totals(db, known);
  CallTransaction tx(db);
  // One profile's relatives per query, through the (profile, relative) index.
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  QVector<qint64> ids;
  for (qsizetype from = 0; from < pairs.size();) {
    const qint64 profile = pairs[from].second;
    ids.clear();
    for (qsizetype to = from; to < pairs.size() && ids.size() < kBatchGroup && pairs[to].second == profile; ++to)
      ids << pairs[to].first;
    if (!totals.Write(ids.constData(), static_cast<int>(ids.size()), profile)) return;
    from += ids.size();
  }
  tx.Commit();
}

// ------------------------------------------------------- PairTotalsPass

namespace {

// The links read per statement, and the segments: a statement of scattered
// segment pages cannot be cut by the step's time check, so it stays short.
constexpr int kPassLinks = 4096;
constexpr int kPassSegments = 64;
// Pairs indexed, links summed and pairs written between two looks at the time.
constexpr qsizetype kPassLook = 1024;
// A pair read apart costs a few scattered page reads per link; a link read
// in rowid order, a small part of one.
constexpr qint64 kPassLinksPerPair = 256;

}  // namespace

struct PairTotalsPass::State {
  enum class Phase { Index, Links, Segments, Sums, Writes, Ended };
  Phase phase = Phase::Index;
  const void* handle = nullptr;
  QHash<qint64, qint64> ownRelative;
  QVector<QPair<qint64, qint64>> pairs;  // (relative, profile), in that order; each once once indexed
  qsizetype nextIndex = 0, indexed = 0;
  QHash<QPair<qint64, qint64>, int> pairAt;
  struct Link {
    int pair;
    qint64 matchId;
    bool joins;  // an integer id, which alone meets a segment's
  };
  std::vector<Link> links;  // in rowid order
  size_t nextSum = 0;
  qint64 lastLink = 0;
  bool firstWindow = true;
  struct Segment {
    qint64 chr = 0;
    double cms = 0;
    qint64 source = 0;
  };
  std::vector<qint64> matchIds;  // sorted, each once
  size_t nextMatch = 0;
  QHash<qint64, Segment> segments;
  std::vector<ProfileTotals> totals;  // by pair; profileId < 0: no link
  qsizetype nextWrite = 0;

  void Fail(Database& db) {
    FileMethods::myDatabaseException(QStringLiteral("SummarizeSharedCMSBatch"), db.LastError(), false);
    phase = Phase::Ended;
  }
  void Index(const QElapsedTimer& t, qint64 nanos);
  void ReadLinks(Database& db, const QElapsedTimer& t, qint64 nanos);
  void ReadSegments(Database& db, const QElapsedTimer& t, qint64 nanos);
  void Sum(const QElapsedTimer& t, qint64 nanos);
  void Write(const QElapsedTimer& t, qint64 nanos);
};

void PairTotalsPass::State::Index(const QElapsedTimer& t, qint64 nanos) {
  // Each pair once, in the order first given.
  for (const qsizetype from = nextIndex; nextIndex < pairs.size(); ++nextIndex) {
    if (nextIndex > from && nextIndex % kPassLook == 0 && t.nsecsElapsed() >= nanos) return;
    const QPair<qint64, qint64> p = pairs[nextIndex];
    if (pairAt.contains(p)) continue;
    pairAt.insert(p, static_cast<int>(indexed));
    pairs[indexed++] = p;
  }
  pairs.resize(indexed);
  pairs.squeeze();
  ownRelative = ProfileOwnRelatives();
  phase = Phase::Links;
}

void PairTotalsPass::State::ReadLinks(Database& db, const QElapsedTimer& t, qint64 nanos) {
  // Ids of another type never equal a bound integer, as in the pair reads.
  Statement st = db.Prepare(
      QStringLiteral("SELECT Id, RelativeId, ProfileId, MatchId, typeof(MatchId) = 'integer' FROM ProfileToMatches "
                     "WHERE Id > ? AND typeof(RelativeId) = 'integer' AND typeof(ProfileId) = 'integer' "
                     "ORDER BY Id LIMIT %1")
          .arg(kPassLinks));
  if (!st.IsValid()) return Fail(db);
  // At least one window a step, however short the step.
  do {
    st.Reset();
    st.Bind(1, firstWindow ? std::numeric_limits<qint64>::min() : lastLink);
    int n = 0;
    while (st.Next()) {
      ++n;
      lastLink = st.Int(0);
      const auto at = pairAt.constFind({st.Int(1), st.Int(2)});
      if (at == pairAt.constEnd()) continue;
      links.push_back({at.value(), st.Int(3), st.Int(4) != 0});
      if (links.back().joins) matchIds.push_back(links.back().matchId);
    }
    if (st.Failed()) return Fail(db);
    firstWindow = false;
    if (n < kPassLinks) {
      std::sort(matchIds.begin(), matchIds.end());
      matchIds.erase(std::unique(matchIds.begin(), matchIds.end()), matchIds.end());
      phase = Phase::Segments;
      return;
    }
  } while (t.nsecsElapsed() < nanos);
}

void PairTotalsPass::State::ReadSegments(Database& db, const QElapsedTimer& t, qint64 nanos) {
  QString marks = QStringLiteral("?");
  for (int i = 1; i < kPassSegments; ++i) marks += QStringLiteral(",?");
  Statement st = db.Prepare(QStringLiteral("SELECT Id, Chr, cMs, MatchSource FROM Matches WHERE Id IN (") + marks +
                            QLatin1Char(')'));
  if (!st.IsValid()) return Fail(db);
  for (bool first = true; nextMatch < matchIds.size() && (first || t.nsecsElapsed() < nanos); first = false) {
    const size_t n = std::min<size_t>(kPassSegments, matchIds.size() - nextMatch);
    st.Reset();
    // A smaller group repeats its last id (IN takes each value once).
    for (int i = 0; i < kPassSegments; ++i)
      st.Bind(i + 1, matchIds[nextMatch + std::min<size_t>(static_cast<size_t>(i), n - 1)]);
    while (st.Next()) segments.insert(st.Int(0), {st.Int(1), st.Double(2), st.Int(3)});
    if (st.Failed()) return Fail(db);
    nextMatch += n;
  }
  if (nextMatch >= matchIds.size()) {
    matchIds = {};
    totals.assign(static_cast<size_t>(pairs.size()), ProfileTotals{});
    phase = Phase::Sums;
  }
}

void PairTotalsPass::State::Sum(const QElapsedTimer& t, qint64 nanos) {
  // Each pair's links in rowid order, as the pair reads sum them.
  for (const size_t from = nextSum; nextSum < links.size(); ++nextSum) {
    if (nextSum > from && nextSum % kPassLook == 0 && t.nsecsElapsed() >= nanos) return;
    const Link& l = links[nextSum];
    ProfileTotals& g = totals[static_cast<size_t>(l.pair)];
    const Segment m = l.joins ? segments.value(l.matchId) : Segment{};
    if (g.profileId < 0) g.Start(pairs[l.pair].first, pairs[l.pair].second, m.chr, m.cms, m.source);
    else g.Add(m.chr, m.cms, m.source);
  }
  links = {};
  segments.clear();
  phase = Phase::Writes;
}

void PairTotalsPass::State::Write(const QElapsedTimer& t, qint64 nanos) {
  for (const qsizetype from = nextWrite; nextWrite < pairs.size(); ++nextWrite) {
    if (nextWrite > from && nextWrite % 64 == 0 && t.nsecsElapsed() >= nanos) return;
    const ProfileTotals& g = totals[static_cast<size_t>(nextWrite)];
    if (g.profileId >= 0) g.Write(ownRelative);
  }
  phase = Phase::Ended;
}

PairTotalsPass::PairTotalsPass(const QVector<QPair<qint64, qint64>>& pairs) : s_(std::make_unique<State>()) {
  // The pairs are indexed in the steps: many take a while.
  s_->pairs = pairs;
  if (s_->pairs.isEmpty() || !CanSummarize()) {
    s_->phase = State::Phase::Ended;
    return;
  }
  s_->pairAt.reserve(s_->pairs.size());
  s_->handle = Db()->Handle();
}

PairTotalsPass::~PairTotalsPass() = default;

bool PairTotalsPass::Step(qint64 nanos) {
  State& s = *s_;
  if (s.phase == State::Phase::Ended) return true;
  // The connection it began on only.
  Database* db = OpenDb();
  if (!db || db->Handle() != s.handle) {
    s.phase = State::Phase::Ended;
    return true;
  }
  QElapsedTimer t;
  t.start();
  CallTransaction tx(*db);
  // The phase it finds always moves on; the next ones while time is left.
  const State::Phase found = s.phase;
  const auto due = [&](State::Phase p) { return s.phase == p && (found == p || t.nsecsElapsed() < nanos); };
  if (due(State::Phase::Index)) s.Index(t, nanos);
  if (due(State::Phase::Links)) s.ReadLinks(*db, t, nanos);
  if (due(State::Phase::Segments)) s.ReadSegments(*db, t, nanos);
  if (due(State::Phase::Sums)) s.Sum(t, nanos);
  if (due(State::Phase::Writes)) s.Write(t, nanos);
  tx.Commit();
  return s.phase == State::Phase::Ended;
}

bool PairTotalsPass::Suits(qsizetype pairs) {
  if (pairs <= 0 || !CanSummarize()) return false;
  RowSetPtr rs = GetData(QStringLiteral("SELECT max(Id) FROM ProfileToMatches"));
  const qint64 links = rs ? rs->ColumnAt(0).IntegerValue() : 0;
  return links > 0 && static_cast<qint64>(pairs) * kPassLinksPerPair >= links;
}

}  // namespace ICWMethods

namespace RelativeMethods {

RowSetPtr ToRelativeListRow(qint64 relativeId, qint64 profileId) {
  return GetData(
      QStringLiteral("SELECT * FROM ProfileToRelative LEFT OUTER JOIN Relatives ON ProfileToRelative.RelativeId = "
                     "Relatives.Id WHERE ProfileId = ? and RelativeId = ?"),
      {profileId, relativeId});
}

}  // namespace RelativeMethods
