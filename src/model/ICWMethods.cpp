/*
 * Lists the partners a relative has shared-match rows with, and prunes those that its segments do
 * not bear out. ToICWs reads both id columns of ICWs into one list without repeats.
 * RemoveICWsNotShared starts from that list, strikes out the partners found on an overlapping
 * segment and deletes the eligible rows of the rest. Which partners to drop is settled before the
 * transaction opens.
 */
#include "model/ICWMethods.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "common/FileMethods.h"
#include "common/ReadState.h"
#include "core/ProjectDatabase.h"
#include "model/Match.h"
#include "model/SegmentMethods.h"
#include "model/SourceMethods.h"

namespace ICWMethods {

std::vector<qint64> ToICWs(qint64 relativeId, double minimumCm, double maximumCm) {
  // Without a positive maximum the minimum is ignored too, and the two reads are not sorted
  // together.
  const bool ranged = maximumCm > 0;
  const QString range = ranged ? QStringLiteral(" and cMs >= ? and cMs <= ?") : QString();
  std::vector<std::pair<qint64, qint64>> partners;  // (id, whole cM)
  QSet<qint64> seen;
  Database* db = OpenDb();
  if (!db) return {relativeId};
  // Streamed rather than materialised: a profile's own relative has a row
  // with every one of its relatives.
  auto collect = [&](const char* idColumn, const char* byColumn) {
    Params params{relativeId};
    // Only the bounds are rounded, not the stored cM: 19.6 to 40.4 becomes 20 to 40, so a row of
    // 40.3 is left out.
    if (ranged) params << std::round(minimumCm) << std::round(maximumCm);
    Statement st = db->Prepare(QStringLiteral("SELECT %1, cMs FROM ICWs WHERE %2 = ?%3 ORDER BY cMs DESC, Id")
                                   .arg(QLatin1String(idColumn), QLatin1String(byColumn), range));
    if (!st.IsValid() || !st.BindAll(params)) {
      FileMethods::myDatabaseException(QStringLiteral("ToICWs"), db->LastError(), false);
      return;
    }
    while (st.Next()) {
      const qint64 id = st.Int(0);
      // The set serves both reads, so a partner met again in the other column keeps its first
      // place.
      if (seen.contains(id)) continue;
      seen.insert(id);
      partners.emplace_back(id, static_cast<qint64>(std::trunc(st.Double(1))));
    }
    if (st.Failed()) FileMethods::myDatabaseException(QStringLiteral("ToICWs"), db->LastError(), false);
  };
  collect("RelativeId2", "RelativeId1");
  collect("RelativeId1", "RelativeId2");
  // The sort must be stable to keep the read order among equal whole cM: 25.9 and 25.1 both count
  // as 25, and within one read 25.9 still comes first.
  if (ranged)
    std::stable_sort(partners.begin(), partners.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
  std::vector<qint64> out;
  out.reserve(partners.size() + 1);
  for (const auto& p : partners) out.push_back(p.first);
  out.push_back(relativeId);
  return out;
}

int RemoveICWsNotShared(qint64 relativeId) {
  // Every read below decides what is deleted: a failed one removes nothing.
  bool ok = false;
  const QHash<qint64, qint64> profiles = MatchMethods::ToProfileRelativeMap(&ok);
  if (!ok || profiles.contains(relativeId)) return 0;

  std::vector<BasicMatch> segments;
  for (const auto& [byColumn, otherColumn] :
       {std::pair<const char*, const char*>{"RelativeId1", "RelativeId2"}, {"RelativeId2", "RelativeId1"}}) {
    RowSetPtr rs =
        GetData(QStringLiteral("SELECT * FROM Matches WHERE %1 = ?").arg(QLatin1String(byColumn)), {relativeId});
    if (!rs && ReadState::LastReadFailed()) return 0;
    for (int i = 0; rs && i < rs->RowCount(); ++i) {
      rs->MoveTo(i);
      if (profiles.contains(rs->Column(QLatin1String(otherColumn)).IntegerValue()))
        segments.emplace_back(*rs, relativeId, profiles);
    }
  }
  // With no segment to compare, every partner would count as not sharing and could lose its row.
  if (segments.empty()) return 0;

  // If this read breaks off, the list is shorter, which can only mean fewer deletions: a partner
  // not in it is never considered.
  std::vector<qint64> partners = ICWMethods::ToICWs(relativeId, 0, 0);
  const QSet<qint64> partnerSet(partners.begin(), partners.end());
  QSet<qint64> sharing;
  for (const BasicMatch& s : segments) {
    RowSetPtr rows = MatchMethods::ToOverlappingSegments(s.ProfileId, s.Chr, s.StartPoint, s.EndPoint);
    if (!rows && ReadState::LastReadFailed()) return 0;
    for (int i = 0; rows && i < rows->RowCount(); ++i) {
      qint64 sharer = rows->At(i, QStringLiteral("RelativeId")).IntegerValue();
      // When the row names the relative itself, the sharer is the other end of the pair: for
      // relative 7, a row of 7 and 12 gives 12.
      if (sharer == relativeId) {
        const qint64 r1 = rows->At(i, QStringLiteral("RelativeId1")).IntegerValue();
        sharer = r1 == relativeId ? rows->At(i, QStringLiteral("RelativeId2")).IntegerValue() : r1;
      }
      if (partnerSet.contains(sharer)) sharing.insert(sharer);
    }
  }
  std::sort(partners.begin(), partners.end());
  partners.erase(std::remove_if(partners.begin(), partners.end(), [&](qint64 id) { return sharing.contains(id); }),
                 partners.end());
  if (partners.empty()) return 0;

  Database* db = Db().get();
  Transaction t(*db);
  // Without a transaction, a failure midway would leave part of the rows deleted.
  if (!t.IsActive()) return 0;
  int removed = 0;
  for (qint64 partner : partners) {
    RowSetPtr rs = GetData(QStringLiteral("SELECT Id, MatchSource FROM ICWs WHERE RelativeId1 = ? and RelativeId2 = ?"),
                           {std::min(relativeId, partner), std::max(relativeId, partner)});
    for (int i = 0; rs && i < rs->RowCount(); ++i) {
      const qint64 source = rs->At(i, 1).IntegerValue();
      // UpdateICW writes source 0 when sources differ, so such a pair is kept here, as is one
      // whose source has no segment data to judge it by.
      if (source <= 0 || !SourceMethods::HasSegmentData(static_cast<int>(source))) continue;
      if (!db->Execute(QStringLiteral("DELETE FROM ICWs WHERE Id = ?"), {rs->At(i, 0).IntegerValue()})) {
        FileMethods::myDatabaseException(QStringLiteral("RemoveICWsNotShared"), db->LastError(), false);
        return 0;  // the transaction rolls back: nothing removed
      }
      ++removed;
    }
  }
  if (!t.Commit()) {
    FileMethods::myDatabaseException(QStringLiteral("RemoveICWsNotShared"), db->LastError(), false);
    return 0;
  }
  return removed;
}

}  // namespace ICWMethods
