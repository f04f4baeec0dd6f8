/*
 * Lists, checks and changes a profile's false-positive regions, and mirrors them as segments
 * shared with one pseudo-relative. Typed text goes through the locale-aware readers into
 * AddRegion, while list cells are written and read back in a fixed number format. AddFP2Profile
 * and DeleteFPfromProfile both find the pseudo-relative through PseudoRelativeId, which remembers
 * its answer between calls, and remove old segments through DeleteSegments inside their own
 * transaction.
 */
#include "model/FalsePositiveRegions.h"

#include <QLocale>
#include <cmath>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/FalsePositive.h"
#include "core/Messages.h"
#include "core/ProjectDatabase.h"
#include "core/TableStamps.h"
#include "model/FalsePositiveMethods.h"
#include "model/Match.h"
#include "model/MatchMethods.h"

namespace FalsePositiveRegions {

namespace {

// AddFP2Profile creates the pseudo-relative under this name, and PseudoRelativeId repeats it as a
// literal in its search text. Both must stay equal, or the row created would not be found again.
const QString kPseudoRelative = QStringLiteral("False_Positive_Region");
const QString kMenuContext = QStringLiteral("FalsePositiveList/MenuAction");

QObject* Window() { return App().Main().Window(); }

}  // namespace

// The id found is kept for the connection and proven by its key on later
// calls; that there is none is kept until the Relatives table changes. The
// search itself reads a partial index that holds the pseudo-relative alone.
qint64 PseudoRelativeId() {
  static const void* knownConnection = nullptr;
  static qint64 known = -1;
  static quint64 noneAtStamp = 0;
  Database* db = Db().get();
  const void* connection = db ? static_cast<const void*>(db->Handle()) : nullptr;
  // The connection is compared because an id learned from one database means nothing in another.
  if (known > 0 && connection && connection == knownConnection) {
    if (GetData(QStringLiteral("Select Id from Relatives where Id = ? and RelativeName = ?"), {known, kPseudoRelative}))
      return known;
    // An empty result and a failed read both give a null row set; LastFailed tells them apart.
    // After a failure the remembered id is kept for the next call.
    if (db->LastFailed()) return -2;
  }
  known = -1;
  const quint64 stamp = db ? TableStamps::Of(*db, "Relatives") : 0;
  // Stamp 0 stands for no stamp, so it never counts as a remembered "none" and the search runs.
  if (stamp != 0 && stamp == noneAtStamp) return -1;
  // The name stands in the text, not bound: only the same term as the
  // index's own lets the planner take that index.
  RowSetPtr rs =
      GetData(QStringLiteral("Select Id from Relatives where RelativeName = 'False_Positive_Region' Order By Id"));
  if (rs) {
    known = rs->ColumnAt(0).IntegerValue();
    knownConnection = connection;
    return known;
  }
  if (db && db->LastFailed()) return -2;
  // The stamp was taken before the search, so a later change to Relatives no longer matches it and
  // leads to a new search.
  noneAtStamp = stamp;
  return -1;
}

namespace {

void ReportFailure() { FileMethods::myDatabaseException(kMenuContext, Db()->LastError(), false); }

// Deletes the profile's segments with the pseudo-relative; the count
// deleted, -1 after a database error (the caller rolls back).
int DeleteSegments(qint64 profileId, qint64 pseudo) {
  RowSetPtr rs = GetData(QStringLiteral("Select MatchId from ProfileToMatches where ProfileId = ? and RelativeId = ?"),
                         {profileId, pseudo});
  // No row set without an error means the profile has no such segments, which is a count of 0 and
  // not a failure.
  if (!rs) return Db()->LastFailed() ? -1 : 0;
  std::vector<qint64> ids;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) ids.push_back(rs->ColumnAt(0).IntegerValue());
  for (qint64 id : ids) {
    // Failure is read from the connection's error state after the call, so an error left from
    // earlier must be cleared or it would be blamed on this deletion.
    Db()->ClearError();
    MatchMethods::DeleteMatch(id);
    if (Db()->LastFailed()) return -1;
  }
  return static_cast<int>(ids.size());
}

}  // namespace

QString PositionText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

double ReadPositionText(const QString& text) {
  bool ok = false;
  // The C locale matches what PositionText writes, so a cell such as "2.5" reads back the same
  // under a user locale with a decimal comma.
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? v : 0.0;
}

std::vector<ListRow> LoadRows(qint64 profileId) {
  FalsePositiveMethods::LoadFalsePositives();
  std::vector<ListRow> rows;
  for (const auto& fp : App().FalsePositives) {
    if (!fp || fp->ProfileId != profileId) continue;
    rows.push_back({{QString::number(fp->Chr), PositionText(fp->StartPoint), PositionText(fp->EndPoint)}, fp->Id});
  }
  return rows;
}

double ReadChr(const QString& text) { return Utilities::toNumber(text); }

double ReadLocaleNumber(const QString& text) {
  bool ok = false;
  const double v = QLocale().toDouble(text.trimmed(), &ok);
  // Text that reads as infinity or not-a-number counts as 0, which keeps such values out of the
  // range tests and comparisons.
  return ok && std::isfinite(v) ? v : 0.0;
}

QString FieldWarning(Field field, const QString& text) {
  if (text.isEmpty()) return QString();
  switch (field) {
    case Field::Chr: {
      // The test is on the untruncated number, so 23.5 passes here and AddRegion later cuts it to
      // 23.
      const double v = ReadChr(text);
      return v > 0 && v < 24 ? QString() : QStringLiteral("Chromosome can only be 1-23");
    }
    case Field::Start: {
      const double v = ReadLocaleNumber(text);
      return v >= 0 && v < 249 ? QString() : QStringLiteral("Chromosome start point can only be 0-249");
    }
    case Field::End: {
      const double v = ReadLocaleNumber(text);
      return v > 0 && v < 249 ? QString() : QStringLiteral("Chromosome end point can only be less than 249");
    }
  }
  return QString();
}

AddOutcome AddRegion(qint64 profileId, const QString& chr, const QString& start, const QString& end) {
  if (chr.isEmpty() || start.isEmpty() || end.isEmpty()) return AddOutcome::Nothing;
  const double s = ReadLocaleNumber(start), e = ReadLocaleNumber(end);
  // Equal points are refused as well, so a stored region has a length above zero.
  if (s >= e) {
    Utilities::ShowMsg(Window(), QStringLiteral("End point may not be less that start point"));
    return AddOutcome::EndBeforeStart;
  }
  // A region outside 1-23 would become a segment on no chromosome.
  const double c = std::trunc(ReadChr(chr));
  // The check follows truncation: 1.9 becomes chromosome 1, while 0.5 becomes 0 and is refused.
  if (c < 1 || c > 23) {
    Utilities::ShowMsg(Window(), QStringLiteral("Chromosome can only be 1-23"));
    return AddOutcome::BadChromosome;
  }
  // Typed positions are scaled up for the constructor: 2.5 is passed as 2500000. The -1 stands in
  // the Id place of a record not yet stored.
  FalsePositiveMethods::AddToDatabase(FalsePositive(static_cast<int>(c), profileId, s * 1000000.0, e * 1000000.0, -1));
  return AddOutcome::Stored;
}

bool ResetToDefaults(qint64 profileId) {
  if (!OpenDb()) return false;
  Transaction t(*Db());
  bool ok =
      t.IsActive() && dbExecute(QStringLiteral("Delete from FalsePositiveSegments where ProfileId = ?"), {profileId});
  // The deletion and the inserts share the transaction, so a default that fails to store ends the
  // loop and the rollback brings the old regions back. Null defaults are skipped.
  for (const auto& d : App().FalsePositiveDefault) {
    if (!ok) break;
    if (d)
      ok = FalsePositiveMethods::AddToDatabase(
          FalsePositive(d->Chr, profileId, d->StartPoint * 1000000.0, d->EndPoint * 1000000.0, -1));
  }
  if (ok) ok = t.Commit();
  if (!ok) {
    t.Rollback();
    ReportFailure();
  }
  return ok;
}

bool DeleteRegion(qint64 regionId) {
  return dbExecute(QStringLiteral("Delete from FalsePositiveSegments where Id = ?"), {regionId});
}

bool DeleteAllRegions(qint64 profileId) {
  return dbExecute(QStringLiteral("Delete from FalsePositiveSegments where ProfileId = ?"), {profileId});
}

// The steps run in a fixed order: find the pseudo-relative, delete its old segments for this
// profile, create it if there was none, write the regions, mark the link row, commit. Deleting
// first keeps the new segments from being merged with the old ones.
bool AddFP2Profile(const std::vector<Region>& regions, qint64 profileId, qint64 ownRelativeId) {
  if (!OpenDb()) return false;
  Database& db = *Db();
  Transaction t(db);
  if (!t.IsActive()) {
    ReportFailure();
    return false;
  }
  qint64 pseudo = PseudoRelativeId();
  // A failed lookup is not "none": a second pseudo-relative would strand its segments.
  if (pseudo == -2) return false;
  if (pseudo >= 0 && DeleteSegments(profileId, pseudo) < 0) {
    t.Rollback();
    ReportFailure();
    return false;
  }
  if (pseudo < 0) {
    pseudo = db.AddRow(
        QStringLiteral("Relatives"),
        DatabaseRow().Set(QStringLiteral("RelativeName"), kPseudoRelative).Set(QStringLiteral("DataSource"), 0));
    if (pseudo <= 0) {
      t.Rollback();
      ReportFailure();
      return false;
    }
  }
  SegmentWriter writer;
  for (const Region& r : regions) {
    const qint64 chr = Utilities::toInt(r.Chr);
    // A row with an unusable chromosome is passed over; the other regions are still written.
    if (chr < 1 || chr > 23) continue;
    Match m;
    // The smaller id goes first, so a pair has one order whichever side is the pseudo-relative:
    // with pseudo 40, own id 12 gives 12 and 40, own id 50 gives 40 and 50.
    if (ownRelativeId < pseudo) {
      m.RelativeId1 = ownRelativeId;
      m.RelativeId2 = pseudo;
    } else {
      m.RelativeId1 = pseudo;
      m.RelativeId2 = ownRelativeId;
    }
    m.MatchSource = 0;
    m.Chr = static_cast<int>(chr);
    m.StartPoint = ReadPositionText(r.Start);
    m.EndPoint = ReadPositionText(r.End);
    // A region carries no cMS or SNPs of its own, so each segment gets the same fixed values.
    m.cMS = 7.0;
    m.SNPs = 200;
    // A new segment is added when MatchMerged reports false; both calls share the one writer.
    if (!m.MatchMerged(true, &writer)) m.AddMatchToDatabase(&writer);
  }
  const bool linked = GetData(QStringLiteral("Select Id from ProfileToMatches where ProfileId = ? and RelativeId = ?"),
                              {profileId, pseudo}) != nullptr;
  // Without a link row there is nothing to mark and no message is shown, but the commit below
  // still runs.
  if (linked &&
      !dbExecute(QStringLiteral("Update ProfileToMatches set Side = ?, GroupName = ?, isConfirmed = ?, isHidden = ? "
                                "where ProfileId = ? and RelativeId = ?"),
                 {QStringLiteral("B"), QStringLiteral("FPR"), true, true, profileId, pseudo})) {
    t.Rollback();
    ReportFailure();
    return false;
  }
  if (!t.Commit()) {
    ReportFailure();
    return false;
  }
  if (linked) Utilities::ShowMsg(Window(), QStringLiteral("Added"));
  return true;
}

bool DeleteFPfromProfile(qint64 profileId, bool announce) {
  if (!OpenDb()) return false;
  const qint64 pseudo = PseudoRelativeId();
  // Covers both -1 for no pseudo-relative and -2 for a failed lookup, before a transaction is
  // begun.
  if (pseudo < 0) return false;
  Transaction t(*Db());
  // An inactive transaction is given the same -1 as a failed deletion, so both take the rollback
  // and report below.
  const int deleted = t.IsActive() ? DeleteSegments(profileId, pseudo) : -1;
  if (deleted < 0 || (deleted > 0 && !t.Commit())) {
    t.Rollback();
    ReportFailure();
    return false;
  }
  if (deleted == 0) return false;
  if (announce) Utilities::ShowMsg(Window(), QStringLiteral("Deleted"));
  return true;
}

}  // namespace FalsePositiveRegions
