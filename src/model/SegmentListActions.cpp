// The segment list's writes: the data actions of its menu commands, each
// in one transaction.

#include "model/SegmentListData.h"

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

// ---------------------------------------------------------------- Actions

namespace {

// Applies the segment list's edits to the database and signals when the painted segment maps no
// longer match it. The batch writes pass their loop as a callback to one shared transaction
// helper, so a list of ids is stored whole or not at all. The model services report trouble
// through the connection's last error, which the loops clear before a write and test after it.
// Single edits of a name or a link field run without that helper. Two functions write nothing: one
// spans selected rows into a gap, the other builds clipboard text.
const QString kMenuActionContext = QStringLiteral("MatchListBox/MenuAction");

// Runs the writes in one transaction; a database error rolls them back and
// is reported under the menu action.
bool InTransaction(const std::function<bool(Database&)>& work) {
  if (!OpenDb()) return false;
  Database& db = *Db();
  Transaction t(db);
  // The tests short-circuit: the work runs only in an active transaction and the commit only after
  // the work returned true. A callback can therefore undo everything by returning false.
  if (!t.IsActive() || !work(db) || !t.Commit()) {
    // Copied before the rollback, which uses the same connection and could replace the last error.
    const DatabaseError error = db.LastError();
    t.Rollback();
    FileMethods::myDatabaseException(kMenuActionContext, error, false);
    return false;
  }
  return true;
}

// Whether the service call just made met a database error.
bool Failed(Database& db) { return db.LastFailed(); }

}  // namespace

// The first accepted row fixes the chromosome, group, side and generation threshold; later rows
// only widen the span. If that row is 10 to 20 at generation 3, a row 15 to 30 at generation 4
// extends it to 10 to 30, while a row 5 to 12 at generation 2 is skipped.
Gap BuildPartition(qint64 profileId, const std::vector<PartitionRow>& rows,
                   const std::function<qint64(const QString&)>& generationOf) {
  auto generation = [&](const QString& group) {
    return generationOf ? generationOf(group) : GroupMethods::ToGeneration(group, profileId);
  };
  Gap gap(0.0, 0.0, QStringLiteral("?"), QString());
  // -1 marks that no row has been accepted yet, and is what the caller gets when none qualifies.
  gap.Chr = -1;
  qint64 threshold = -1;
  for (const PartitionRow& r : rows) {
    if (!r.Selected || !(Same(r.Side, "M") || Same(r.Side, "P"))) continue;
    const double start = Utilities::toNumber(r.Start);
    const double end = Utilities::toNumber(r.End);
    if (gap.Chr == -1) {
      gap.Chr = static_cast<int>(Utilities::toInt(r.Chr));
      gap.StartPoint = start;
      gap.EndPoint = end;
      gap.Grp = r.Group;
      gap.Side = r.Side;
      threshold = generation(r.Group);
    }
    if (generation(r.Group) < threshold) continue;
    if (start <= gap.StartPoint) gap.StartPoint = start;
    if (end >= gap.EndPoint) gap.EndPoint = end;
  }
  return gap;
}

bool MarkSegments(qint64 profileId, const std::vector<qint64>& matchIds, const QString& group, const QString& side) {
  const bool ok = InTransaction([&](Database& db) {
    for (qint64 id : matchIds) {
      // Without this, an error left by an earlier call would count against this segment and roll
      // back the batch.
      db.ClearError();
      MatchMethods::MarkSegment(profileId, id, group, side);
      if (Failed(db)) return false;
    }
    return true;
  });
  // Sent only after the commit, so listeners never redraw from writes that were rolled back.
  if (ok) Q_EMIT App().Events().SegmentMapOutdated();
  return ok;
}

bool MarkOtherProfiles(const std::vector<OtherProfileMark>& marks) {
  const bool ok = InTransaction([&](Database& db) {
    for (const OtherProfileMark& mark : marks) {
      RowSetPtr rs = GetData(
          QStringLiteral("Select l.ProfileId, l.MatchId, m.Chr, m.StartPoint, m.EndPoint from ProfileToMatches l "
                         "Left Outer Join Matches m on l.MatchId = m.Id where l.RelativeId = ?"),
          {mark.RelativeId});
      // No row set without an error means there is nothing to mark for this relative; the
      // remaining marks still run.
      if (!rs) {
        if (Failed(db)) return false;
        continue;
      }
      for (int i = 0; i < rs->RowCount(); ++i) {
        // The overlap test receives only the mark's chromosome, so equality with the link's must
        // be settled here.
        if (rs->At(i, 2).IntegerValue() != mark.Chr) continue;
        if (!MatchMethods::isOverlap(static_cast<int>(mark.Chr), mark.StartPoint, mark.EndPoint,
                                     rs->At(i, 3).DoubleValue(), rs->At(i, 4).DoubleValue()))
          continue;
        db.ClearError();
        MatchMethods::MarkSegment(rs->At(i, 0).IntegerValue(), rs->At(i, 1).IntegerValue(), mark.Group, QString());
        if (Failed(db)) return false;
      }
    }
    return true;
  });
  if (ok) Q_EMIT App().Events().SegmentMapOutdated();
  return ok;
}

bool SetHidden(qint64 profileId, const std::vector<qint64>& matchIds, bool hidden) {
  return InTransaction([&](Database& db) {
    // The profile's first link to the segment, as the row read would give it.
    Statement st = db.Prepare(
        QStringLiteral("UPDATE ProfileToMatches SET isHidden = ? WHERE Id = (SELECT Id FROM ProfileToMatches WHERE "
                       "ProfileId = ? AND MatchId = ? ORDER BY Id LIMIT 1)"));
    if (!st.IsValid()) return false;
    for (qint64 id : matchIds) {
      // The one prepared statement serves every id and must be reset before it takes new values.
      st.Reset();
      if (!st.BindAll({hidden ? 1 : 0, profileId, id}) || !st.Execute()) return false;
    }
    return true;
  });
}

bool DeleteSegments(const std::vector<qint64>& matchIds) {
  const bool ok = InTransaction([&](Database& db) {
    for (qint64 id : matchIds) {
      db.ClearError();
      MatchMethods::DeleteMatch(id);
      if (Failed(db)) return false;
    }
    return true;
  });
  if (ok) Q_EMIT App().Events().SegmentMapOutdated();
  return ok;
}

QString CopyText(const std::vector<QStringList>& rows) {
  QString text;
  for (const QStringList& cells : rows) {
    // A row with fewer cells yields empty text here, which keeps the pasted columns aligned.
    for (int c = 0; c <= ColStatus; ++c) text += cells.value(c) + App().Tab;
    text += QLatin1Char('\n');
  }
  return text;
}

bool CapitalizeName(qint64 relativeId) {
  if (!OpenDb()) return false;
  RowSetPtr rs = GetData(QStringLiteral("Select RelativeName from Relatives where Id = ?"), {relativeId});
  // Leaving here keeps a failed read from overwriting the name with an empty one.
  if (!rs) return false;
  const QString name = Utilities::ToTitleCase(rs->ColumnAt(0).StringValue());
  Db()->ClearError();
  RelativeMethods::SetRelativeField(relativeId, QStringLiteral("RelativeName"), name, -1);
  return !Db()->LastFailed();
}

QString StoreSegmentField(qint64 profileId, qint64 matchId, const QString& field, const QString& text, bool* failed) {
  Application& app = App();
  if (failed) *failed = false;
  if (!OpenDb()) return QString();
  Db()->ClearError();
  const QString stored = ProfileMethods::SetProfile2MatchField(profileId, matchId, field, text);
  // Empty text alone is ambiguous, since a segment without a link gives it too; only the error
  // state tells a failure apart.
  if (stored.isEmpty() && Db()->LastFailed()) {
    if (failed) *failed = true;
    return QString();
  }
  Q_EMIT app.Events().SegmentMapOutdated();
  return stored;
}

}  // namespace SegmentListData
