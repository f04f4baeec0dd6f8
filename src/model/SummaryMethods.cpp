#include <QHash>

#include "common/FileMethods.h"
#include "core/App.h"
#include "model/ICW.h"
#include "model/ICWMethods.h"
#include "model/Profile.h"
#include "model/RelativeMethods.h"
#include "model/SummaryMethods.h"

namespace {

// Nothing came back and that was no answer: no connection, closing, or a
// database error.
bool ReadFailed(const RowSetPtr& rs) {
  const Application& app = App();
  return !rs && (!app.db || !app.isConnected || app.isClosing || app.db->LastFailed());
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
  RowSetPtr stored = App().GetData(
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
  RowSetPtr segments = App().GetData(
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

std::array<double, 3> ToICWValues(qint64 a, qint64 b, bool keepEmptyPairsOut) {
  const qint64 lo = std::min(a, b), hi = std::max(a, b);
  const PairTotals t = ReadPairTotals(lo, hi);
  const std::array<double, 3> values = t.values;
  if (t.stored || t.failed) return values;  // a failed read stores nothing
  const int count = t.count;
  const qint64 source = t.source;
  if (count == 0 && keepEmptyPairsOut) return values;

  ICW icw;
  icw.Constructor();
  icw.SetValues(lo, hi, values[0], static_cast<qint64>(values[1]), values[2], source);

  const auto profile = App().Main().CurrentProfile;
  if (!profile || (lo != profile->RelativeId && hi != profile->RelativeId)) return values;
  const qint64 other = lo == profile->RelativeId ? hi : lo;
  RowSetPtr link = App().GetData(
      QStringLiteral("SELECT Id FROM ProfileToRelative WHERE RelativeId = ? AND ProfileId = ? LIMIT 1"),
      {other, profile->Id});
  if (link || ReadFailed(link)) return values;
  if (App().db->AddRow(QStringLiteral("ProfileToRelative"), DatabaseRow()
                                                                .Set(QStringLiteral("ProfileId"), profile->Id)
                                                                .Set(QStringLiteral("RelativeId"), other)) < 0)
    FileMethods::myDatabaseException(QStringLiteral("ToICWValues"), App().db->LastError(), false);
  return values;
}

double toDNAShared(qint64 a, qint64 b) { return ToICWValues(a, b, false)[0]; }

double toSegmentsShared(qint64 a, qint64 b) { return ToICWValues(a, b, false)[1]; }

double toSharedDNA(qint64 a, qint64 b) {
  RowSetPtr rs = App().GetData(
      QStringLiteral("SELECT cMs FROM ICWs WHERE RelativeId1 = ? and RelativeId2 = ? ORDER BY Id LIMIT 1"),
      {std::min(a, b), std::max(a, b)});
  return rs ? rs->ColumnAt(0).DoubleValue() : 0.0;
}

QString toRelationship(qint64 a, qint64 b) {
  RowSetPtr rs = App().GetData(
      QStringLiteral("SELECT cMs FROM ICWs WHERE RelativeId1 = ? and RelativeId2 = ? ORDER BY Id LIMIT 1"),
      {std::min(a, b), std::max(a, b)});
  return rs ? RelativeMethods::CalcRelationship(rs->ColumnAt(0).DoubleValue()) : QString();
}

void SummarizeSharedCMS(qint64 relativeId, bool refreshRow) {
  RowSetPtr rs = App().GetData(
      QStringLiteral("SELECT ProfileToMatches.ProfileId, Matches.Chr, Matches.cMs, Matches.MatchSource "
                     "FROM ProfileToMatches LEFT OUTER JOIN Matches ON ProfileToMatches.MatchId = Matches.Id "
                     "WHERE ProfileToMatches.RelativeId = ? ORDER BY ProfileToMatches.ProfileId, "
                     "ProfileToMatches.RelativeId"),
      {relativeId});
  if (rs) {
    // The profiles' own relatives, read once.
    QHash<qint64, qint64> ownRelative;
    if (RowSetPtr profiles = App().GetData(QStringLiteral("SELECT Id, RelativeId FROM Profiles"))) {
      for (int i = 0; i < profiles->RowCount(); ++i)
        if (!ownRelative.contains(profiles->At(i, 0).IntegerValue()))
          ownRelative.insert(profiles->At(i, 0).IntegerValue(), profiles->At(i, 1).IntegerValue());
    }
    qint64 current = -1, count = 0, source = 0;
    double total = 0, largest = 0;
    auto write = [&] {
      ICW icw;
      icw.Constructor();
      icw.RelativeId1 = relativeId;
      icw.RelativeId2 = ownRelative.value(current, -1);
      icw.NumSegments = count;
      icw.cMS = total;
      icw.LargestSegment = largest;
      icw.MatchSource = source;
      icw.UpdateDatabase(true);
    };
    for (int i = 0; i < rs->RowCount(); ++i) {
      const qint64 profile = rs->At(i, 0).IntegerValue();
      const qint64 chr = rs->At(i, 1).IntegerValue();
      const double cms = rs->At(i, 2).DoubleValue();
      const qint64 rowSource = rs->At(i, 3).IntegerValue();
      if (profile != current) {
        if (current >= 0) write();
        current = profile;
        count = 1;
        total = chr < 23 ? cms : 0;
        largest = cms;
        source = rowSource;
      } else {
        ++count;
        if (chr < 23) total += cms;
        if (cms > largest) largest = cms;
        if (rowSource > 0) source = rowSource;
      }
    }
    if (current >= 0) write();
  }
  if (refreshRow) App().Main().UpdateRelativeListRow(App().Main().RelativePageRelativeId(), true, -1);
}

}  // namespace ICWMethods

namespace RelativeMethods {

RowSetPtr ToRelativeListRow(qint64 relativeId, qint64 profileId) {
  if (profileId == -1) {
    const auto profile = App().Main().CurrentProfile;
    if (!profile) return nullptr;
    profileId = profile->Id;
  }
  return App().GetData(
      QStringLiteral("SELECT * FROM ProfileToRelative LEFT OUTER JOIN Relatives ON ProfileToRelative.RelativeId = "
                     "Relatives.Id WHERE ProfileId = ? and RelativeId = ?"),
      {profileId, relativeId});
}

}  // namespace RelativeMethods
