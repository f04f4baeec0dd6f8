/*
 * Checks how MatchMethods compares DNA segments and which stored segments it returns for a
 * relative or profile. Two tables of cases cover the overlap and triangulation rules on ranges,
 * and the remaining tests store a few segments and compare the Ids that come back. The overlap
 * threshold is read from the user options rather than passed in, so it is state shared between a
 * test and the code it calls. Rows on chromosome 0 are an older format that some of the queries
 * leave out and others keep.
 */
#include <gtest/gtest.h>

#include "SegmentFixture.h"
#include "model/SegmentMethods.h"

namespace {

// One threshold and two ranges, a1 to b1 and a2 to b2.
struct OverlapCase {
  qint64 t;
  double a1, b1, a2, b2;
  bool expected;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// OverlapCase; without it a failing case would be printed as raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) {
  *os << "T=" << c.t << " A=" << c.a1 << "-" << c.b1 << " B=" << c.a2 << "-" << c.b2;
}

// The parameter interface is added beside SegmentFixture, so these cases run with the same
// application options as the plain fixture tests below.
class IsOverlap : public SegmentFixture, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(IsOverlap, FollowsTheThresholdAndContainment) {
  const OverlapCase c = GetParam();
  // Has to be set before the call, since isOverlap takes the threshold from here.
  app.Options->OverlappingLength = c.t;
  EXPECT_EQ(MatchMethods::isOverlap(7, c.a1, c.b1, c.a2, c.b2), c.expected)
      << "T=" << c.t << " A=" << c.a1 << "-" << c.b1 << " B=" << c.a2 << "-" << c.b2;
  // The chromosome never changes the answer.
  EXPECT_EQ(MatchMethods::isOverlap(23, c.a1, c.b1, c.a2, c.b2), c.expected);
}

// The common stretch must reach the threshold: 10-30 and 25-40 share 30 - 25 = 5, which is enough,
// while a start of 25.5 leaves 4.5. A segment inside the other counts whatever its length, as
// 12-14 does with 2. At T=0 touching ends share 0 and pass, but a gap of 0.1 does not.
INSTANTIATE_TEST_SUITE_P(Cases, IsOverlap,
                         ::testing::Values(OverlapCase{5, 10, 30, 25, 40, true},     // common stretch exactly 5
                                           OverlapCase{5, 10, 30, 25.5, 40, false},  // 4.5
                                           OverlapCase{5, 25, 40, 10, 30, true},     // same, other order
                                           OverlapCase{5, 10, 30, 12, 14, true},     // B inside A
                                           OverlapCase{5, 12, 14, 10, 30, true},     // A inside B
                                           OverlapCase{5, 10, 30, 30, 40, false},    // touching
                                           OverlapCase{5, 10, 30, 10, 30, true},     // identical
                                           OverlapCase{5, 10, 20, 30, 40, false},    // apart
                                           OverlapCase{5, 10, 14, 10, 30, true},     // common start, inside
                                           OverlapCase{0, 10, 30, 30, 40, true},     // touching counts at T=0
                                           OverlapCase{0, 10, 20, 20.1, 40, false},
                                           OverlapCase{0, 10, 30, 29.9, 40, true}));

struct TriCase {
  double s, e;    // the given segment
  double rS, rE;  // the pair's shared segment
  bool expected;
};

void PrintTo(const TriCase& c, std::ostream* os) {
  *os << "given " << c.s << "-" << c.e << " shared " << c.rS << "-" << c.rE;
}

class IsTriangulated : public SegmentFixture, public ::testing::WithParamInterface<TriCase> {};

// The answer must be the same whichever of the two relatives is named first, though the segment is
// stored once.
TEST_P(IsTriangulated, AppliesTheLengthTestUnlessTheGivenSegmentIsInside) {
  const TriCase c = GetParam();
  const qint64 a = Relative("A"), b = Relative("B");
  Segment(b, a, 4, c.rS, c.rE);
  EXPECT_EQ(MatchMethods::isTriangulated(a, b, 4, c.s, c.e), c.expected);
  EXPECT_EQ(MatchMethods::isTriangulated(b, a, 4, c.s, c.e), c.expected);
  EXPECT_FALSE(MatchMethods::isTriangulated(a, b, 5, c.s, c.e));  // another chromosome
}

// The rows fit a test on opposite ends rather than on the length of the common part. Shared 20-24
// passes against 10-30, as 24 - 10 = 14 and 30 - 20 = 10, though the stretch is just 4 long;
// shared 12-14 fails, as 14 - 10 = 4. Containment helps in one direction: a given 12-14 inside a
// shared 10-30 passes despite that same 4.
INSTANTIATE_TEST_SUITE_P(Cases, IsTriangulated,
                         ::testing::Values(TriCase{10, 30, 10, 30, true}, TriCase{10, 30, 5, 35, true},
                                           TriCase{10, 30, 12, 14, false}, TriCase{10, 30, 20, 24, true},
                                           TriCase{12, 14, 10, 30, true}, TriCase{10, 30, 25.5, 40, false},
                                           TriCase{10, 30, 25, 40, true}));

TEST_F(SegmentFixture, TriangulationNeedsNoQueryForOneRelativeAndIgnoresOldRows) {
  const qint64 a = Relative("A"), b = Relative("B");
  // No segment is stored yet: a relative always triangulates with itself.
  EXPECT_TRUE(MatchMethods::isTriangulated(a, a, 1, 10, 20));
  Segment(a, b, 0, 0, 0, 50);  // an old-format shared-match row
  Segment(a, b, 2, 10, 20);
  // The range 10-20 is stored on chromosome 2, so asking for it on chromosome 1 must fail, and the
  // chromosome 0 row must not stand in for it.
  EXPECT_FALSE(MatchMethods::isTriangulated(a, b, 1, 10, 20));
  EXPECT_FALSE(MatchMethods::HasSegments(a, Relative("C")));
  EXPECT_TRUE(MatchMethods::HasSegments(b, a));
  EXPECT_TRUE(MatchMethods::HasTriangulation(a, b));

  const qint64 c = Relative("C"), d = Relative("D");
  Segment(c, d, 0, 0, 0);
  EXPECT_FALSE(MatchMethods::HasSegments(c, d));  // only Chr 0
}

TEST_F(SegmentFixture, RelativesSharingSegmentsKeepOneEntryPerSegment) {
  const qint64 p = Relative("P"), r = Relative("R"), q = Relative("Q");
  Segment(r, q, 1, 1, 20);
  Segment(r, q, 3, 1, 20);
  Segment(p, r, 3, 40, 60);
  // The relative itself leads the list, followed by the other side of each segment. Q appears
  // twice for its two segments, and P is found although R is the second relative of that row. A
  // chromosome of -1 means all of them.
  EXPECT_EQ(MatchMethods::toTriangulations(r, -1), (std::vector<qint64>{r, q, q, p}));
  EXPECT_EQ(MatchMethods::toTriangulations(r, 3), (std::vector<qint64>{r, q, p}));
  const qint64 lonely = Relative("lonely");
  // Even without segments the list holds the relative, so it is not empty.
  EXPECT_EQ(MatchMethods::toTriangulations(lonely, 0), (std::vector<qint64>{lonely}));
}

TEST_F(SegmentFixture, AllSegmentsOfARelativeComeInChromosomeOrder) {
  const qint64 r = Relative("R"), q = Relative("Q"), p = Relative("P");
  // Stored in the reverse of the expected order, so a result sorted by Id would fail. Within
  // chromosome 1 the start decides, and for the two that start at 10 the shorter one comes first.
  const qint64 s3 = Segment(r, q, 1, 30, 40);
  const qint64 s2 = Segment(p, r, 1, 10, 50);
  const qint64 s1 = Segment(r, q, 1, 10, 20);
  const qint64 s0 = Segment(r, p, 0, 0, 0);
  Segment(p, q, 1, 0, 5);  // not R's
  auto rs = MatchMethods::ToTriangulation(r);
  ASSERT_TRUE(rs);
  std::vector<qint64> ids;
  for (int i = 0; i < rs->RowCount(); ++i) ids.push_back(rs->At(i, "Id").IntegerValue());
  EXPECT_EQ(ids, (std::vector<qint64>{s0, s1, s2, s3}));
  // No segments gives a null row set, not an empty one, so callers have to test the pointer before
  // reading rows.
  EXPECT_FALSE(MatchMethods::ToTriangulation(Relative("none")));
}

TEST_F(SegmentFixture, OverlappingSegmentsUseStrictTestsOnTenths) {
  // Filled in by MakeProfile with the profile's own relative.
  qint64 own = 0;
  const qint64 prof = MakeProfile("JS", &own, true);
  const qint64 x = Relative("X"), y = Relative("Y"), z = Relative("Z");
  const qint64 touching = Segment(own, x, 6, 20, 30);  // ends where the range starts
  const qint64 inside = Segment(own, y, 6, 35, 45);
  const qint64 late = Segment(own, z, 6, 50.02, 60);  // starts after the range end written as 50.0
  const qint64 unlinked = Segment(x, y, 6, 31, 40);   // no profile link
  const qint64 other = Segment(own, z, 7, 35, 45);    // another chromosome
  // Each link names the relative on the far side of the segment. The segment between X and Y gets
  // none, which keeps it out although its range fits.
  for (qint64 m : {touching, inside, late, other}) SegmentLink(prof, m, m == inside ? y : m == touching ? x : z);
  (void)unlinked;
  // The end 50.04 is cut to tenths, 50.0, so the segment starting at 50.02 falls outside; compared
  // with the full value it would come in. The one ending at 30 is out because its end must lie
  // above 30.0.
  auto rs = MatchMethods::ToOverlappingSegments(prof, 6, 30.0, 50.04);
  ASSERT_TRUE(rs);
  ASSERT_EQ(rs->RowCount(), 1);
  EXPECT_EQ(rs->Column("MatchId").IntegerValue(), inside);
  EXPECT_EQ(rs->Column("RelativeId").IntegerValue(), y);  // the link's relative comes first
  // The row keeps its two relatives in Id order, so the first one is the smaller Id and not
  // necessarily the profile's own.
  EXPECT_EQ(rs->Column("RelativeId1").IntegerValue(), std::min(own, y));
  // The segment 35-45 ends before 46, which leaves nothing and therefore a null row set.
  EXPECT_FALSE(MatchMethods::ToOverlappingSegments(prof, 6, 46, 50));
}

}  // namespace
