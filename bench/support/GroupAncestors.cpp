/*
 * Gives a profile's linked relatives pseudo-random ancestor groups, and returns false when there
 * are too few relatives, no groups to draw on, or a failed write.
 */
#include "support/GroupAncestors.h"

bool AddGroupAncestorLists(Database& db, qint64 profileId, const std::vector<QString>& ownGroups, int count) {
  RowSetPtr linked = db.Select(QStringLiteral("SELECT RelativeId FROM ProfileToRelative WHERE ProfileId = ? AND "
                                              "RelativeId NOT IN (SELECT RelativeId FROM Profiles) "
                                              "ORDER BY RelativeId LIMIT ?"),
                               {profileId, count});
  if (!linked || linked->RowCount() < count || ownGroups.empty()) return false;
  Transaction t(db);
  if (!t.IsActive()) return false;
  Statement anc =
      db.Prepare(QStringLiteral("INSERT INTO Ahnentafels (RelativeId, Seq, Name, GroupName) VALUES (?, ?, ?, ?)"));
  // The fixed seed makes the same inputs draw the same groups on each run.
  unsigned x = 11;
  // Unsigned overflow wraps by definition. The shift drops the generator's low bits, which repeat
  // in short cycles.
  auto next = [&x](unsigned n) {
    x = x * 1103515245u + 12345u;
    return (x >> 8) % n;
  };
  for (int i = 0; i < linked->RowCount(); ++i) {
    const qint64 id = linked->At(i, 0).IntegerValue();
    for (int seq = 1; seq <= 63; ++seq) {
      const QString group = next(5) == 0 ? ownGroups[next(static_cast<unsigned>(ownGroups.size()))]
                                         : QStringLiteral("Other%1-Couple").arg(next(300));
      if (!anc.BindAll({id, seq, QStringLiteral("Person %1 of %2").arg(seq).arg(id % 97), group}) || !anc.Execute())
        return false;
      anc.Reset();
    }
  }
  if (!t.Commit()) return false;
  // Refreshes the statistics SQLite's planner uses, now that the bulk insert has changed the
  // table.
  db.Execute(QStringLiteral("ANALYZE"));
  return true;
}
