#include "model/Match.h"

#include <QDate>
#include <cmath>
#include <vector>

#include <sqlite3.h>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/OwnRelatives.h"
#include "model/Relative.h"

namespace {

// "+Chr" keeps the planner on the pair's index: a file without planner
// statistics would otherwise search the position index by chromosome and start,
// walking about half of that chromosome's segments for every line. The first
// row is the one widened, so it is the lowest id whichever index serves the
// pair (the pair's index gives that order, and no sort is added).
const char* const kOverlapSql =
    "SELECT Id, StartPoint, EndPoint, cMs, SNPs, MatchSource FROM Matches WHERE RelativeId1 = ? and RelativeId2 = ? "
    "and +Chr = ? and StartPoint < ? and EndPoint > ? ORDER BY Id";
// Every stored segment of a pair, in the order the overlap query meets them.
// "usable" is false when a row holds a chromosome or position that is no
// number: those compare as the query compares them only in SQL.
const char* const kPairRowsSql =
    "SELECT Id, Chr, StartPoint, EndPoint, cMs, SNPs, MatchSource, "
    "typeof(Chr) IN ('integer', 'real') and typeof(StartPoint) IN ('integer', 'real') and "
    "typeof(EndPoint) IN ('integer', 'real') FROM Matches WHERE RelativeId1 = ? and RelativeId2 = ? ORDER BY Id";
// The highest segment id a link names; text ids sort above every number
// but equal no row id, so they are passed over.
const char* const kMaxLinkedSql =
    "SELECT MatchId FROM ProfileToMatches WHERE typeof(MatchId) IN ('integer', 'real') ORDER BY MatchId DESC LIMIT 1";
const char* const kWidenSql =
    "UPDATE Matches SET StartPoint = ?, EndPoint = ?, cMs = ?, SNPs = ?, MatchSource = ? WHERE Id = ?";
// The same when the range stays: the position index is left alone.
const char* const kWidenValuesSql = "UPDATE Matches SET cMs = ?, SNPs = ?, MatchSource = ? WHERE Id = ?";
const char* const kInsertSql =
    "INSERT INTO Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs, DateAdded) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* const kLinkExistsSql = "SELECT Id FROM ProfileToMatches WHERE ProfileId = ? and MatchId = ? LIMIT 1";
const char* const kLinksOfSql = "SELECT RelativeId, ProfileId FROM ProfileToMatches WHERE MatchId = ?";
const char* const kLinkInsertSql =
    "INSERT INTO ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, isHidden) "
    "VALUES (?, ?, ?, ?, '', ?, 0)";

// Runs a statement that returns no rows and resets it.
bool Run(Statement& st, const Params& values) {
  st.Reset();
  const bool ok = st.BindAll(values) && st.Execute();
  st.Reset();
  return ok;
}

}  // namespace

struct SegmentWriter::Impl {
  Statement overlap, pairRows, maxLinked, widen, widenValues, insert, linkExists, linkInsert, linksOf, savepoint,
      release, rollback;

  struct StoredRow {
    qint64 id;
    double chr, start, end, cms;
    qint64 snps, source;
  };
  // What the writer knows of the stored rows, true while total_changes
  // still equals `changes` (no write but the writer's own since): the
  // stored segments of one pair, and a bound on the segment ids that any
  // ProfileToMatches row names (a new row above it has no links yet; the
  // writer's own links name rows that exist, below every later new id).
  struct PairRows {
    qint64 r1 = -1, r2 = -1;
    bool loaded = false;
    bool usable = false;
    std::vector<StoredRow> rows;
  } pair;
  // The totals' columns of the segments read or written since knownChanges
  // (inside one transaction), or nothing while !knownHolds.
  ICWMethods::KnownSegments known;
  bool knownHolds = false;
  qint64 knownChanges = -1;
  // About 40 MB: a chunk's segments of a large file fit, and what is past
  // the bound is read again with its links.
  static constexpr qsizetype kMaxKnown = 1 << 19;
  bool boundKnown = false;
  qint64 linkBound = 0;
  qint64 unlinkedId = -1;  // the row being added, known to have no links
  qint64 changes = 0;
  bool inTransaction = false;

  sqlite3* Handle() const { return handle; }
  sqlite3* handle = nullptr;

  void Forget() {
    pair = PairRows();
    boundKnown = false;
    unlinkedId = -1;
  }
  void DropKnown() {
    known = {};
    knownHolds = false;
  }
  // After a failed write or read: nothing kept is trusted.
  void Fail() {
    Forget();
    DropKnown();
  }
  bool KnownCurrent() const {
    const Database& db = *Db();
    return knownHolds && !db.Autocommit() && db.TotalChanges() == knownChanges;
  }
  void Know(qint64 id, qint64 chr, double cms, qint64 source) {
    // A NaN is stored as NULL, read back as 0.
    if (std::isnan(cms)) known.remove(id);
    else if (knownHolds && (known.size() < kMaxKnown || known.contains(id))) known.insert(id, {chr, cms, source});
  }
  // Called before each use: what another write may have changed is dropped,
  // and so is all after a rollback of the transaction (which counts no change).
  // Read through the database, which answers nothing of a connection lent
  // to another thread: what is kept is then dropped.
  void Check() {
    const Database& db = *Db();
    const bool open = !db.Autocommit();
    const qint64 now = db.TotalChanges();
    if (now < 0 || changes != now || (inTransaction && !open)) Forget();
    if (!KnownCurrent()) {
      DropKnown();
      knownHolds = open && now >= 0;
      knownChanges = now;
    }
  }
  // After the writer's own writes, with what it knows brought up to date.
  void Resync() {
    const Database& db = *Db();
    changes = db.TotalChanges();
    inTransaction = !db.Autocommit();
    if (knownHolds) knownChanges = changes;
  }
  bool HoldsPair(qint64 r1, qint64 r2) const { return pair.loaded && pair.r1 == r1 && pair.r2 == r2; }
  bool Load(qint64 r1, qint64 r2) {
    pair = PairRows();
    Statement& q = pairRows;
    q.Reset();
    bool ok = q.BindAll({r1, r2});
    bool usable = true;
    std::vector<StoredRow> rows;
    while (ok && q.Next()) {
      rows.push_back({q.Int(0), q.Double(1), q.Double(2), q.Double(3), q.Double(4), q.Int(5), q.Int(6)});
      if (q.Int(7) == 0) usable = false;
      // Converted as the totals' link read converts them.
      Know(q.Int(0), q.Int(1), q.Double(4), q.Int(6));
    }
    ok = ok && !q.Failed();
    q.Reset();
    if (!ok) return false;
    pair.r1 = r1;
    pair.r2 = r2;
    pair.loaded = true;
    pair.usable = usable;
    pair.rows = std::move(rows);
    Resync();  // only after Check(): whatever else is kept still holds too
    return true;
  }
  bool LoadBound() {
    Statement& q = maxLinked;
    q.Reset();
    const bool row = q.Next();
    const bool ok = !q.Failed();
    if (ok) {
      linkBound = row ? q.Int(0) : 0;
      boundKnown = true;
      Resync();
    }
    q.Reset();
    return ok;
  }
  StoredRow* Find(qint64 id) {
    for (StoredRow& r : pair.rows) {
      if (r.id == id) return &r;
    }
    return nullptr;
  }
};

SegmentWriter::SegmentWriter() : d_(std::make_unique<Impl>()) {
  Database* open = OpenDb();
  if (!open) return;
  Database& db = *open;
  bool ok = false;
  profiles_ = MatchMethods::ToProfileRelativeMap(&ok);
  if (!ok) return;
  d_->overlap = db.Prepare(kOverlapSql);
  d_->pairRows = db.Prepare(kPairRowsSql);
  d_->maxLinked = db.Prepare(kMaxLinkedSql);
  d_->widen = db.Prepare(kWidenSql);
  d_->widenValues = db.Prepare(kWidenValuesSql);
  d_->insert = db.Prepare(kInsertSql);
  d_->linkExists = db.Prepare(kLinkExistsSql);
  d_->linkInsert = db.Prepare(kLinkInsertSql);
  d_->linksOf = db.Prepare(kLinksOfSql);
  d_->savepoint = db.Prepare("SAVEPOINT segment_write");
  d_->release = db.Prepare("RELEASE segment_write");
  d_->rollback = db.Prepare("ROLLBACK TO segment_write");
  d_->handle = db.Handle();
  handle_ = d_->handle;
  valid_ = d_->overlap.IsValid() && d_->pairRows.IsValid() && d_->maxLinked.IsValid() && d_->widen.IsValid() &&
           d_->widenValues.IsValid() && d_->insert.IsValid() && d_->linkExists.IsValid() && d_->linkInsert.IsValid() &&
           d_->linksOf.IsValid() && d_->savepoint.IsValid() && d_->release.IsValid() && d_->rollback.IsValid();
}

SegmentWriter::~SegmentWriter() = default;

void SegmentWriter::ForgetStoredRows() { d_->Forget(); }

const ICWMethods::KnownSegments* SegmentWriter::KnownSegments() const {
  return IsValid() && d_->KnownCurrent() ? &d_->known : nullptr;
}

void SegmentWriter::KeepKnownSegments() {
  if (IsValid() && d_->knownHolds && !Db()->Autocommit()) d_->knownChanges = Db()->TotalChanges();
}

void SegmentWriter::ForgetKnownSegments() { d_->DropKnown(); }

bool SegmentWriter::IsValid() const {
  const Database* db = OpenDb();
  return valid_ && db && db->Handle() == handle_;
}

namespace MatchMethods {

double ToTenth(double value) { return std::round(value * 10.0) / 10.0; }

QHash<qint64, qint64> ToProfileRelativeMap(bool* ok) {
  const std::optional<OwnRelatives::Map> own = OwnRelatives::Read();
  if (ok) *ok = own.has_value();
  return own ? own->ByRelative() : QHash<qint64, qint64>();
}

}  // namespace MatchMethods

// ------------------------------------------------------------------- Match

Match::Match() : DateAdded(Utilities::LocalNow()), RelativeData(std::make_shared<Relative>()) {
  RelativeData->Constructor();
}

void Match::Swap() {
  if (RelativeId2 < RelativeId1) {
    std::swap(RelativeId1, RelativeId2);
    std::swap(MatchId1, MatchId2);
    std::swap(rName1, rName2);
  }
}

bool Match::AddProfileToMatch(qint64 matchId, bool confirmed, SegmentWriter* writer) {
  if (RelativeId1 == RelativeId2 || RelativeId1 == -1 || RelativeId2 == -1) return true;
  std::unique_ptr<SegmentWriter> own;
  if (!writer) {
    own = std::make_unique<SegmentWriter>();
    writer = own.get();
  }
  if (!writer->IsValid()) return false;
  auto& d = *writer->d_;
  struct End {
    qint64 profileRelative;
    qint64 other;
    bool confirmed;
  };
  const End ends[2] = {{RelativeId1, RelativeId2, confirmed}, {RelativeId2, RelativeId1, false}};
  for (const End& e : ends) {
    const qint64 p = writer->ProfileOfRelative(e.profileRelative);
    if (p < 0) continue;
    if (matchId != d.unlinkedId) {
      d.linkExists.Reset();
      if (!d.linkExists.BindAll({p, matchId})) return false;
      const bool exists = d.linkExists.Next();
      const bool failed = d.linkExists.Failed();
      d.linkExists.Reset();
      if (failed) return false;  // a failed lookup is not a missing link
      if (exists) continue;
    }
    const QString side = (p == SideProfileId) ? ProfileSide : QStringLiteral("?");
    if (!Run(d.linkInsert, {p, matchId, e.other, side, e.confirmed ? 1 : 0})) return false;
    if (writer->changed_) writer->changed_->insert({e.other, p});
  }
  return true;
}

bool Match::AddMatchToDatabase(SegmentWriter* writer) {
  if (RelativeId1 == RelativeId2 || RelativeId1 == -1 || RelativeId2 == -1) return false;
  std::unique_ptr<SegmentWriter> own;
  if (!writer) {
    own = std::make_unique<SegmentWriter>();
    writer = own.get();
  }
  Database* db = Db().get();
  if (!writer->IsValid()) {
    if (db && db->LastFailed())
      FileMethods::myDatabaseException(QStringLiteral("AddMatchToDatabase"), db->LastError(), false);
    return false;
  }
  auto& d = *writer->d_;
  // The row and its links go in together or not at all. Inside an open
  // transaction (an import's chunk) a savepoint would copy every touched
  // page to the encrypted statement journal, so a failure deletes what was
  // written instead.
  d.Check();
  if (SegmentWriter::ReusePairRows && !d.boundKnown && !d.LoadBound()) {
    FileMethods::myDatabaseException(QStringLiteral("AddMatchToDatabase"), db->LastError(), false);
    return false;
  }
  const bool undo = !db->Autocommit();
  if (!undo && !Run(d.savepoint, {})) {
    FileMethods::myDatabaseException(QStringLiteral("AddMatchToDatabase"), db->LastError(), false);
    return false;
  }
  bool ok = Run(d.insert, {RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMS, SNPs,
                           Utilities::LocalTodayIso()});
  // The id of the row just inserted, read before any other statement runs.
  const qint64 newId = ok ? db->LastInsertId() : -1;
  if (ok && d.boundKnown && newId > d.linkBound) d.unlinkedId = newId;
  if (ok && Chr > 0) ok = AddProfileToMatch(newId, false, writer);
  d.unlinkedId = -1;
  if (!ok) {
    const DatabaseError error = db->LastError();
    if (undo) {
      if (newId >= 0) {
        db->Execute(QStringLiteral("DELETE FROM ProfileToMatches WHERE MatchId = ?"), {newId});
        db->Execute(QStringLiteral("DELETE FROM Matches WHERE Id = ?"), {newId});
      }
    } else {
      Run(d.rollback, {});
      Run(d.release, {});
    }
    d.Fail();
    FileMethods::myDatabaseException(QStringLiteral("AddMatchToDatabase"), error, false);
    return false;
  }
  if (!undo) Run(d.release, {});
  Id = newId;
  d.Know(newId, Chr, cMS, MatchSource);
  // Row ids only grow, so the new row comes last in id order.
  if (d.HoldsPair(RelativeId1, RelativeId2)) {
    if (d.pair.rows.empty() || d.pair.rows.back().id < newId)
      d.pair.rows.push_back({newId, static_cast<double>(Chr), StartPoint, EndPoint, cMS, SNPs, MatchSource});
    else d.pair = {};
  }
  d.Resync();
  return true;
}

bool Match::MatchMerged(bool skipOnly, SegmentWriter* writer) {
  if (RelativeId1 == -1 || RelativeId2 == -1) return false;
  std::unique_ptr<SegmentWriter> own;
  if (!writer) {
    own = std::make_unique<SegmentWriter>();
    writer = own.get();
  }
  if (!writer->IsValid()) {
    ErrorMsg = QStringLiteral("Match Merge Error");
    return true;
  }
  auto& d = *writer->d_;
  struct Row {
    qint64 id;
    double start, end, cms;
    qint64 snps, source;
  };
  Row first{};
  QList<qint64> ids;
  const double below = MatchMethods::ToTenth(EndPoint);
  const double above = MatchMethods::ToTenth(StartPoint);
  bool ok = true;
  d.Check();
  if (SegmentWriter::ReusePairRows && !d.HoldsPair(RelativeId1, RelativeId2)) ok = d.Load(RelativeId1, RelativeId2);
  const bool inMemory = ok && SegmentWriter::ReusePairRows && d.pair.usable;
  if (inMemory) {
    // The overlap query's test, on the rows in the same order.
    for (const auto& r : d.pair.rows) {
      if (r.chr != static_cast<double>(Chr) || !(r.start < below) || !(r.end > above)) continue;
      if (ids.isEmpty()) first = {r.id, r.start, r.end, r.cms, r.snps, r.source};
      ids.append(r.id);
    }
  } else if (ok) {
    Statement& q = d.overlap;
    q.Reset();
    ok = q.BindAll({RelativeId1, RelativeId2, Chr, below, above});
    while (ok && q.Next()) {
      if (ids.isEmpty()) first = {q.Int(0), q.Double(1), q.Double(2), q.Double(3), q.Int(4), q.Int(5)};
      ids.append(q.Int(0));
    }
    ok = ok && !q.Failed();
    q.Reset();
  }
  if (!ok) {
    d.Fail();
    ErrorMsg = QStringLiteral("Match Merge Error");
    return true;
  }
  if (ids.isEmpty()) return false;
  for (qint64 id : ids) {
    if (!AddProfileToMatch(id, false, writer)) {
      d.Fail();
      ErrorMsg = QStringLiteral("Match Merge Error");
      return true;
    }
  }
  // The links touch no Matches row: the pair's rows still hold.
  d.Resync();
  if (skipOnly) {
    ErrorMsg = QStringLiteral("Segment Skipped");
    return true;
  }
  // Whoever sees the segment sees other totals once it is widened; read
  // before the write, so that a failed read leaves the segment as it was.
  if (writer->changed_) {
    Statement& q = d.linksOf;
    q.Reset();
    bool read = q.BindAll({first.id});
    while (read && q.Next()) writer->changed_->insert({q.Int(0), q.Int(1)});
    read = read && !q.Failed();
    q.Reset();
    if (!read) {
      d.Fail();
      ErrorMsg = QStringLiteral("Match Merge Error");
      return true;
    }
  }
  const double start = StartPoint < first.start ? StartPoint : first.start;
  const double end = EndPoint > first.end ? EndPoint : first.end;
  const double cms = cMS > first.cms ? cMS : first.cms;
  const qint64 snps = SNPs > first.snps ? SNPs : first.snps;
  const qint64 source = first.source != MatchSource ? 0 : first.source;
  // Numbers read back as stored (REAL): an equal range writes the same row,
  // and a row that would not change at all is left as it is (a file
  // imported again re-reports every segment it holds).
  const bool sameRange = inMemory && start == first.start && end == first.end;
  const bool same = sameRange && cms == first.cms && snps == first.snps && source == first.source;
  if (!same && !(sameRange ? Run(d.widenValues, {cms, snps, source, first.id})
                           : Run(d.widen, {start, end, cms, snps, source, first.id}))) {
    d.Fail();
    ErrorMsg = QStringLiteral("Match Merge Error");
    return true;
  }
  if (d.known.contains(first.id)) d.Know(first.id, d.known.value(first.id).chr, cms, source);
  auto* row = d.HoldsPair(RelativeId1, RelativeId2) ? d.Find(first.id) : nullptr;
  if (row) {
    row->start = start;
    row->end = end;
    row->cms = cms;
    row->snps = snps;
    row->source = source;
  } else {
    d.pair = {};
  }
  d.Resync();
  Id = first.id;
  ErrorMsg = QStringLiteral("Merged");
  return true;
}

// -------------------------------------------------------------- BasicMatch

BasicMatch::BasicMatch(const RowSet& row, qint64 relativeId)
    : BasicMatch(row, relativeId, MatchMethods::ToProfileRelativeMap()) {}

BasicMatch::BasicMatch(const RowSet& row, qint64 relativeId, const QHash<qint64, qint64>& profileOfRelative) {
  Chr = static_cast<int>(row.Column(QStringLiteral("Chr")).IntegerValue());
  StartPoint = row.Column(QStringLiteral("StartPoint")).DoubleValue();
  EndPoint = row.Column(QStringLiteral("EndPoint")).DoubleValue();
  MatchSource = row.Column(QStringLiteral("MatchSource")).IntegerValue();
  const qint64 r1 = row.Column(QStringLiteral("RelativeId1")).IntegerValue();
  const qint64 r2 = row.Column(QStringLiteral("RelativeId2")).IntegerValue();
  if (relativeId == r1) {
    RelativeId = r1;
    ProfileId = profileOfRelative.value(r2, -1);
  } else {
    RelativeId = r2;
    ProfileId = profileOfRelative.value(r1, -1);
  }
}
