/*
 * Answers questions about stored DNA segments from two kinds of data: SQL reads of Matches and
 * ProfileToMatches, and the option, source and false-positive lists held by App(). The pair
 * lookups rely on each pair being stored with its lower relative id in RelativeId1, so they sort
 * the two ids first. They also treat a null row set from GetData as "no rows". The overlap rules
 * are plain arithmetic on megabase positions, and MarkSegment alone writes to the database.
 */
#include "model/SegmentMethods.h"

#include <cmath>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "core/FalsePositive.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "model/FalsePositiveRegions.h"
#include "model/GroupMethods.h"
#include "model/Match.h"
#include "model/RelativeMethods.h"

namespace {

// Read from the options at each call, so a changed setting takes effect at once; 5 megabases
// applies while no options are loaded.
double Threshold() { return App().Options ? static_cast<double>(App().Options->OverlappingLength) : 5.0; }

}  // namespace

namespace MatchMethods {

bool isOverlap(int /*chr*/, double a1, double b1, double a2, double b2) {
  const double t = Threshold();
  bool result = (b2 >= a1 && b1 >= a2);
  if (a1 + t > b2) result = false;
  if (b1 - t < a2) result = false;
  if (a1 >= a2 && b2 >= b1) result = true;
  if (a2 >= a1 && b1 >= b2) result = true;
  return result;
}

// The bounds cross over: end limits StartPoint and start limits EndPoint, so a segment that merely
// touches the range is left out.
RowSetPtr ToOverlappingSegments(qint64 profileId, int chr, double start, double end) {
  // The range tests name Matches columns, so a link without its segment row
  // can never qualify: the inner join gives the rows of the outer join, and
  // lets the chromosome-position index lead.
  return GetData(
      QStringLiteral("SELECT ProfileToMatches.*, Matches.* FROM Matches CROSS JOIN ProfileToMatches "
                     "ON ProfileToMatches.MatchId = Matches.Id WHERE ProfileId = ? AND Chr = ? AND StartPoint < ? "
                     "AND EndPoint > ?"),
      {profileId, chr, ToTenth(end), ToTenth(start)});
}

bool SegmentTriangulates(double s, double e, double rS, double rE, double t) {
  return (rE >= s && e >= rS && !(s + t > rE) && !(rS > e - t)) || (s >= rS && rE >= e);
}

bool isTriangulated(qint64 a, qint64 b, int chr, double s, double e) {
  // A relative triangulates with itself, without any stored row.
  if (a == b) return true;
  const qint64 lo = std::min(a, b), hi = std::max(a, b);
  RowSetPtr rs =
      GetData(QStringLiteral("SELECT Chr, StartPoint, EndPoint FROM Matches WHERE RelativeId1 = ? AND RelativeId2 = ?"),
              {lo, hi});
  if (!rs) return false;
  const double t = Threshold();
  for (int i = 0; i < rs->RowCount(); ++i) {
    // The query fetches the pair's rows on all chromosomes; those of others are dropped here.
    if (rs->At(i, 0).IntegerValue() != chr) continue;
    if (SegmentTriangulates(s, e, rs->At(i, 1).DoubleValue(), rs->At(i, 2).DoubleValue(), t)) return true;
  }
  return false;
}

// One row is enough for the answer, hence LIMIT 1 and the test for a non-null row set.
bool HasSegments(qint64 a, qint64 b) {
  const qint64 lo = std::min(a, b), hi = std::max(a, b);
  return GetData(QStringLiteral("SELECT Id FROM Matches WHERE Chr > 0 and RelativeId1 = ? and RelativeId2 = ? LIMIT 1"),
                 {lo, hi}) != nullptr;
}

bool HasTriangulation(qint64 a, qint64 b) { return HasSegments(a, b); }

RowSetPtr ToTriangulation(qint64 relativeId) {
  return GetData(
      QStringLiteral(
          "SELECT * FROM Matches WHERE RelativeId1 = ? OR RelativeId2 = ? ORDER BY Chr, StartPoint, EndPoint ASC"),
      {relativeId, relativeId});
}

std::vector<qint64> toTriangulations(qint64 relativeId, int chr) {
  std::vector<qint64> list{relativeId};
  const bool all = chr == -1 || chr == 0;
  // The relative can stand in either column, depending on which id of the pair is lower, so two
  // reads are needed to find all its partners. Nothing removes repeats: a partner with three
  // segments is listed three times.
  if (RowSetPtr rs =
          GetData(QStringLiteral("SELECT RelativeId2, Chr FROM Matches WHERE RelativeId1 = ?"), {relativeId})) {
    for (int i = 0; i < rs->RowCount(); ++i)
      if (all || rs->At(i, 1).IntegerValue() == chr) list.push_back(rs->At(i, 0).IntegerValue());
  }
  if (RowSetPtr rs =
          GetData(QStringLiteral("SELECT RelativeId1, Chr FROM Matches WHERE RelativeId2 = ?"), {relativeId})) {
    for (int i = 0; i < rs->RowCount(); ++i)
      if (all || rs->At(i, 1).IntegerValue() == chr) list.push_back(rs->At(i, 0).IntegerValue());
  }
  return list;
}

// The strict comparisons mean that segments which only meet at an end are no duplicates: a stored
// 10..20 does not match a new 20..30.
bool isDuplicate(const Match& m) {
  qint64 a = m.RelativeId1, b = m.RelativeId2;
  if (b < a) std::swap(a, b);
  return GetData(QStringLiteral("SELECT Id FROM Matches WHERE RelativeId1 = ? and RelativeId2 = ? and Chr = ? "
                                "and StartPoint < ? and EndPoint > ? LIMIT 1"),
                 {a, b, m.Chr, ToTenth(m.EndPoint), ToTenth(m.StartPoint)}) != nullptr;
}

void MarkSegment(qint64 profileId, qint64 matchId, const QString& groupName, const QString& side) {
  const QString group = StringFunctions::toAlphanumeric(groupName, QStringLiteral("-"));
  RowSetPtr rs = GetData(QStringLiteral("SELECT * FROM ProfileToMatches WHERE ProfileId = ? and MatchId = ?"),
                         {profileId, matchId});
  if (!rs) return;
  // The group is cleaned before this lookup, so the side is worked out from the same text that is
  // stored as GroupName.
  const QString newSide =
      side.isEmpty() ? GroupMethods::toGroupSide(group, profileId) : RelativeMethods::ToSideCode(side);
  if (rs->Column(QStringLiteral("isConfirmed")).BooleanValue()) return;
  rs->EditRow();
  // Side B is not stored as such: the link goes back to "?" with an empty group, which also clears
  // a group set earlier.
  if (newSide.compare(QLatin1String("B"), Qt::CaseInsensitive) != 0) {
    rs->SetColumn(QStringLiteral("Side"), newSide);
    rs->SetColumn(QStringLiteral("GroupName"), group);
  } else {
    rs->SetColumn(QStringLiteral("Side"), QStringLiteral("?"));
    rs->SetColumn(QStringLiteral("GroupName"), QString());
  }
  if (!rs->SaveRow()) FileMethods::myDatabaseException(QStringLiteral("MarkSegment"), Db()->LastError(), false);
}

double BasePairValue(const QString& sourceName, double value) {
  for (const auto& s : App().SourceList) {
    if (s && s->Name.compare(sourceName, Qt::CaseInsensitive) == 0) {
      // Floors to tenths of a megabase: 12345678 / 100000 gives 123.45..., floored to 123, then
      // 12.3. The result never exceeds the real position.
      if (s->DivideBasePairs) return std::floor(value / 100000.0) / 10.0;
      return value;
    }
  }
  return value;
}

bool isFalsePositive(int chr, qint64 r1, qint64 r2, double s, double e) {
  // Only build the profile map when some region lies on the chromosome.
  bool any = false;
  for (const auto& fp : App().FalsePositives) {
    if (fp && fp->Chr == chr) {
      any = true;
      break;
    }
  }
  if (!any) return false;
  // Building the map costs a read, so callers with many segments should build it once and use the
  // other overload.
  return isFalsePositive(chr, r1, r2, s, e, ToProfileRelativeMap());
}

bool isFalsePositive(int chr, qint64 r1, qint64 r2, double s, double e, const QHash<qint64, qint64>& profiles) {
  const auto& regions = App().FalsePositives;
  // -1 stands for a relative that is not a profile's own.
  const qint64 p1 = profiles.value(r1, -1);
  const qint64 p2 = profiles.value(r2, -1);
  for (size_t i = 0; i < regions.size(); ++i) {
    const auto& fp = regions[i];
    if (!fp || fp->Chr != chr) continue;
    if (fp->ProfileId != p1 && fp->ProfileId != p2) continue;
    if (!(fp->EndPoint >= s && e >= fp->StartPoint)) continue;
    // The first region that touches the segment settles the answer; later ones are not tried. The
    // segment may stick out by less than 5 megabases at each end: for a region 20..30, 16..34 is a
    // false positive (4 and 4), but 15..34 is not (5 < 5 fails).
    return fp->StartPoint - s < 5.0 && e - fp->EndPoint < 5.0;
  }
  return false;
}

// Reads the segments of every chromosome and keeps one, so a loop over chromosomes should call
// GetFPSegmentsByChr once instead.
std::vector<qint64> GetFPSegments(qint64 profileId, int chr) { return GetFPSegmentsByChr(profileId).value(chr); }

QHash<int, std::vector<qint64>> GetFPSegmentsByChr(qint64 profileId) {
  QHash<int, std::vector<qint64>> byChr;
  // Without its index the pseudo-relative is found by a scan of every
  // relative: while an older file's update builds it beside the window the
  // regions are left out of the drawing, which the list's fill draws again.
  if (App().IndexPending(QStringLiteral("PseudoRelIdx"))) return byChr;
  const qint64 pseudo = FalsePositiveRegions::PseudoRelativeId();
  // A negative id means there is no pseudo-relative, hence nothing can be linked to it.
  if (pseudo < 0) return byChr;
  RowSetPtr rs = GetData(
      QStringLiteral("SELECT ProfileToMatches.MatchId, Matches.Chr FROM ProfileToMatches LEFT OUTER JOIN Matches ON "
                     "ProfileToMatches.MatchId = Matches.Id WHERE ProfileId = ? and RelativeId = ?"),
      {profileId, pseudo});
  if (!rs) return byChr;
  // The outer join also returns links whose Matches row is gone; their Chr is null, and they are
  // skipped rather than filed under chromosome 0.
  for (int i = 0; i < rs->RowCount(); ++i)
    if (!rs->At(i, 1).IsNull())
      byChr[static_cast<int>(rs->At(i, 1).IntegerValue())].push_back(rs->At(i, 0).IntegerValue());
  return byChr;
}

}  // namespace MatchMethods
