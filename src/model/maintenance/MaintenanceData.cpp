// The panel's work that runs at once on the user-interface thread, and the
// common-segment test.

#include "core/ProjectDatabase.h"
#include "model/maintenance/MaintenanceRoutines.h"

namespace MaintenanceRoutines {

namespace {

// One relative's segments as its profiles see them, by chromosome, start
// and end.
RowSetPtr SegmentSet(qint64 relativeId) {
  // CommonSegments reads these columns by position (0 to 3), so their order must stay as it is.
  return GetData(
      QStringLiteral(
          "SELECT p.ProfileId, m.Chr, m.StartPoint, m.EndPoint FROM ProfileToMatches p JOIN Matches m "
          "ON m.Id = p.MatchId WHERE p.RelativeId = ? AND m.Chr > 0 ORDER BY m.Chr, m.StartPoint, m.EndPoint, p.Id"),
      {relativeId});
}

// The query must name its result column Recount. A count(*) returns one row even for an empty
// table, so no row means a failed read; *read tells that apart from a true 0.
qint64 Count(const QString& sql, bool* read) {
  RowSetPtr rs = GetData(sql);
  if (read) *read = rs && !rs->IsEmpty();
  return rs ? rs->Column(QStringLiteral("Recount")).IntegerValue() : 0;
}

}  // namespace

bool CommonSegments(const RowSet& first, const RowSet& second) {
  RowSetPtr a = SegmentSet(first.Column(QStringLiteral("Id")).IntegerValue());
  RowSetPtr b = SegmentSet(second.Column(QStringLiteral("Id")).IntegerValue());
  if (!a || !b) return false;
  const int num = a->RowCount();
  // Equal counts let num bound the index into both sets, and the limit of 5 keeps the nested loops
  // to 25 comparisons.
  if (num != b->RowCount() || num > 5) return false;
  for (int i = 0; i < num; ++i) {
    bool partner = false;
    for (int j = 0; j < num && !partner; ++j) {
      // The overlap test is strict, so segments that only touch don't match: 10-20 and 15-30 pass
      // (10 < 30, 15 < 20), 10-20 and 20-30 fail (20 < 20).
      partner = a->At(i, 0).IntegerValue() == b->At(j, 0).IntegerValue() &&
                a->At(i, 1).IntegerValue() == b->At(j, 1).IntegerValue() &&
                a->At(i, 2).DoubleValue() < b->At(j, 3).DoubleValue() &&
                b->At(j, 2).DoubleValue() < a->At(i, 3).DoubleValue();
    }
    if (!partner) return false;
  }
  return true;
}

namespace {
// Paired by index with kQueries below; reorder both together.
const char* const kStatsLabels[4] = {"Relatives:  ", "DNA Segments:  ", "Triangulations:  ", "ICWs:  "};
}  // namespace

StatsCounts DatabaseStatsCounts() {
  static const char* const kQueries[4] = {
      "Select count(*) As Recount from Relatives", "Select count(*) As Recount from ProfileToMatches",
      "Select count(*) As Recount from Matches where Chr > 0", "Select count(*) As Recount from ICWs"};
  StatsCounts counts;
  for (int i = 0; i < 4; ++i) {
    bool read = false;
    const qint64 n = Count(QLatin1String(kQueries[i]), &read);
    // A failed count leaves its slot empty, so DatabaseStatsText drops the line instead of showing
    // 0.
    if (read) counts[static_cast<size_t>(i)] = n;
  }
  return counts;
}

QString DatabaseStatsText(const StatsCounts& counts) {
  const QString eol = QStringLiteral("\n");
  QString text = QStringLiteral("Database Statistics") + eol + eol;
  for (size_t i = 0; i < 4; ++i)
    if (counts[i]) text += QLatin1String(kStatsLabels[i]) + MaintenanceRunner::Grouped(*counts[i]) + eol;
  return text;
}

qint64 ConvertICWsTotal() {
  return Count(QStringLiteral("Select count(*) As Recount from Matches where Chr <= 0"), nullptr) +
         Count(QStringLiteral("Select count(*) As Recount from ProfileToRelative"), nullptr);
}

bool RemoveAllSegmentsAndICWs(DatabaseError* error) {
  MaintenanceRunner run;
  // The dispatch table has no entry for this name, so the routine is passed in directly. The total
  // of -1 keeps " of <total>" out of the progress text.
  run.Start(MakeRemoveAllSegmentsAndICWs(), -1, QStringLiteral("RemoveAllSegmentsAndICWs"), QStringLiteral("Deleted"));
  run.RunToEnd();
  // Error() refers into the local runner, so it is copied out before run is destroyed.
  if (run.Failed() && error) *error = run.Error();
  return !run.Failed();
}

}  // namespace MaintenanceRoutines
