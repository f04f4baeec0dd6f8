/*
 * Checks how a segment is judged against the false-positive regions, along with neighbouring
 * segment, partition and group rules. The judging tests put regions straight into the cache in
 * `app`, which the rule reads, while the others write rows through the fixture and read the tables
 * back. Profiles have to be created before the relatives and segments that refer to them, and the
 * calls that take the current profile rely on MakeProfile having set it. Failures are provoked by
 * dropping a table and are then looked for in the recorded messages.
 */
#include <gtest/gtest.h>

#include "SegmentFixture.h"
#include "StatementCounter.h"
#include "core/ProjectDatabase.h"
#include "model/FalsePositiveMethods.h"
#include "model/FalsePositiveRegions.h"
#include "model/Gap.h"
#include "model/GroupMethods.h"
#include "model/SegmentMethods.h"

namespace {

class FalsePositiveTest : public SegmentFixture {
 protected:
  // Takes megabases and multiplies by 1000000, because the FalsePositive constructor expects base
  // pairs and divides them again. The region goes only into the cache, not into the database.
  void Region(int chr, qint64 profile, double startMb, double endMb) {
    app.FalsePositives.push_back(
        std::make_shared<FalsePositive>(chr, profile, startMb * 1000000.0, endMb * 1000000.0, -1));
  }
};

struct FpCase {
  double start, end;
  bool expected;
};

// GoogleTest finds this by name and prints a failing case as, for example, 84.4-96 instead of as
// raw bytes.
void PrintTo(const FpCase& c, std::ostream* os) { *os << c.start << "-" << c.end; }

// The parameter interface is added separately because the fixture already brings in the GoogleTest
// base class.
class FalsePositiveBoundary : public FalsePositiveTest, public ::testing::WithParamInterface<FpCase> {};

// Each end is judged by itself. For 84.4 to 96.0 the segment sticks out by 4.992096 at the start
// and 0.98002 at the end; together that is more than 5, yet it still counts as a false positive.
// An overhang of exactly 5.0 does not.
TEST_P(FalsePositiveBoundary, SegmentMayStickOutByLessThanFive) {
  qint64 own = 0;
  const qint64 p = MakeProfile("AB", &own, true);
  const qint64 x = Relative("X");
  Region(3, p, 89.392096, 95.01998);
  const FpCase c = GetParam();
  EXPECT_EQ(MatchMethods::isFalsePositive(3, own, x, c.start, c.end), c.expected);
  // The profile's own relative may be at either end of the pair.
  EXPECT_EQ(MatchMethods::isFalsePositive(3, x, own, c.start, c.end), c.expected);
  EXPECT_FALSE(MatchMethods::isFalsePositive(4, own, x, c.start, c.end));
}

// Touching is enough to meet a region, as 85.0 to 89.392096 shows. The last case would stick out
// by only 3.98002, but it is refused because it never meets the region.
INSTANTIATE_TEST_SUITE_P(Cases, FalsePositiveBoundary,
                         ::testing::Values(FpCase{84.4, 96.0, true}, FpCase{84.0, 96.0, false},
                                           FpCase{90.0, 94.0, true},        // inside
                                           FpCase{85.0, 89.392096, true},   // touches the start
                                           FpCase{84.392096, 90.0, false},  // exactly 5.0 out
                                           FpCase{90.0, 100.01998, false},  // exactly 5.0 out at the end
                                           FpCase{95.1, 99.0, false}));     // apart

// Regions are tried in cache order. For 10 to 20 the region 10 to 11 meets first and leaves 9
// sticking out, so the answer is no, and the later 0 to 40 is not consulted. Reordering the cache
// can therefore change results.
TEST_F(FalsePositiveTest, OnlyTheFirstMeetingRegionOfTheRightProfileDecides) {
  qint64 own = 0, own2 = 0;
  const qint64 p = MakeProfile("AB", &own, true);
  const qint64 p2 = MakeProfile("CD", &own2);
  const qint64 x = Relative("X"), y = Relative("Y");
  Region(5, p2, 10, 12);  // another profile
  Region(5, p, 10, 11);   // first for p: the segment sticks out by 9
  Region(5, p, 0, 40);    // would cover it alone
  EXPECT_FALSE(MatchMethods::isFalsePositive(5, own, x, 10, 20));
  // Here `own2` selects the other profile's region 10 to 12, and the segment sticks out by 1.
  EXPECT_TRUE(MatchMethods::isFalsePositive(5, x, own2, 10, 13));
  EXPECT_FALSE(MatchMethods::isFalsePositive(5, x, y, 10, 11));  // neither end is a profile's relative
  EXPECT_FALSE(MatchMethods::isFalsePositive(5, -1, x, 10, 11));
  app.FalsePositives.clear();
  EXPECT_FALSE(MatchMethods::isFalsePositive(5, own, x, 10, 11));
}

TEST_F(FalsePositiveTest, RegionIsStoredInMegabases) {
  FalsePositive fp(7, 3, 89392096.0, 95019980.0, -1);
  EXPECT_DOUBLE_EQ(fp.StartPoint, 89.392096);
  ASSERT_TRUE(FalsePositiveMethods::AddToDatabase(fp));
  auto rs = Db()->Select("SELECT * FROM FalsePositiveSegments");
  ASSERT_EQ(rs->RowCount(), 1);
  EXPECT_DOUBLE_EQ(rs->Column("StartPoint").DoubleValue(), 89.392096);
  EXPECT_EQ(rs->Column("Chr").IntegerValue(), 7);
  // Storing does not write the new row's id back into the object, so callers cannot use `Id` after
  // this call.
  EXPECT_EQ(fp.Id, -1);
  ASSERT_TRUE(Db()->Execute("DROP TABLE FalsePositiveSegments"));
  EXPECT_FALSE(FalsePositiveMethods::AddToDatabase(fp));
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().startsWith("FalsePositive Add Database Error: "));
}

// Of the three linked segments, m2 drops out for its chromosome and m3 for its profile, which
// leaves m1. Without a pseudo-relative the result is simply empty.
TEST_F(FalsePositiveTest, PseudoRelativeSegmentsOfTheCurrentProfileOnOneChromosome) {
  qint64 own = 0, own2 = 0;
  const qint64 p = MakeProfile("AB", &own, true);
  const qint64 p2 = MakeProfile("CD", &own2);
  EXPECT_TRUE(MatchMethods::GetFPSegments(Profile::IdOf(App().Main().CurrentProfile()), 1).empty());
  const qint64 fpr = Relative("False_Positive_Region", 0);
  const qint64 m1 = Segment(own, fpr, 1, 10, 20);
  const qint64 m2 = Segment(own, fpr, 2, 10, 20);
  const qint64 m3 = Segment(own2, fpr, 1, 30, 40);
  SegmentLink(p, m1, fpr, "B", "FPR", true);
  SegmentLink(p, m2, fpr, "B", "FPR", true);
  SegmentLink(p2, m3, fpr, "B", "FPR", true);
  EXPECT_EQ(MatchMethods::GetFPSegments(Profile::IdOf(App().Main().CurrentProfile()), 1), (std::vector<qint64>{m1}));
  EXPECT_TRUE(MatchMethods::GetFPSegments(Profile::IdOf(App().Main().CurrentProfile()), 3).empty());
}

// The id found by name is remembered, and so is the fact that none was found. A change to
// Relatives makes the next call look again.
TEST_F(FalsePositiveTest, PseudoRelativeIsLookedUpByNameOnlyWhenRelativesChanged) {
  qint64 own = 0;
  const qint64 p = MakeProfile("AB", &own, true);
  EXPECT_EQ(FalsePositiveRegions::PseudoRelativeId(), -1);
  {
    // The counter lives in its own block so that it counts only the statements run while it
    // exists. The lookup just above has already settled the answer, hence zero here.
    StatementCounter none;
    EXPECT_TRUE(MatchMethods::GetFPSegments(Profile::IdOf(App().Main().CurrentProfile()), 1).empty());
    EXPECT_EQ(none.count, 0);  // that there is none is known until Relatives change
  }
  const qint64 fpr = Relative("False_Positive_Region", 0);
  const qint64 m1 = Segment(own, fpr, 1, 10, 20);
  SegmentLink(p, m1, fpr, "B", "FPR", true);
  EXPECT_EQ(MatchMethods::GetFPSegments(Profile::IdOf(App().Main().CurrentProfile()), 1), (std::vector<qint64>{m1}));
  {
    StatementCounter known;
    EXPECT_EQ(MatchMethods::GetFPSegments(Profile::IdOf(App().Main().CurrentProfile()), 1), (std::vector<qint64>{m1}));
    EXPECT_EQ(known.count, 2);  // the kept id proven by its key, then its segments
  }
  // Renamed away: looked up again, and none found.
  ASSERT_TRUE(Db()->Execute("UPDATE Relatives SET RelativeName = 'Someone' WHERE Id = ?", {fpr}));
  EXPECT_EQ(FalsePositiveRegions::PseudoRelativeId(), -1);
  // The segment and its link are still stored; they are not returned because no relative carries
  // the expected name any more.
  EXPECT_TRUE(MatchMethods::GetFPSegments(Profile::IdOf(App().Main().CurrentProfile()), 1).empty());
}

// The chromosome is checked before the side, so the first call reports only the invalid partition.
// Each refused call leaves one message and no row.
TEST_F(FalsePositiveTest, PartitionNeedsAChromosomeAndASide) {
  qint64 own = 0;
  const qint64 p = MakeProfile("AB", &own, true);
  Gap g(10, 20, "?", "Smith-Jones");
  EXPECT_FALSE(g.AddGapToDatabase(App().Main().CurrentProfile()));
  g.Chr = 5;
  EXPECT_FALSE(g.AddGapToDatabase(App().Main().CurrentProfile()));
  EXPECT_EQ(messages->Texts(), (QStringList{"Invalid Partition", "Side must be either M or P"}));
  // A lower-case side is accepted and stored as given, not converted to upper case.
  g.Side = "m";
  g.Confirmed = true;
  g.Ancestor = "not stored";
  ASSERT_TRUE(g.AddGapToDatabase(App().Main().CurrentProfile()));
  auto rs = Db()->Select("SELECT * FROM Gaps");
  ASSERT_EQ(rs->RowCount(), 1);
  EXPECT_EQ(rs->Column("ProfileId").IntegerValue(), p);
  EXPECT_EQ(rs->Column("Side").StringValue(), "m");
  EXPECT_EQ(rs->Column("GapName").StringValue(), "Smith-Jones");
  EXPECT_EQ(rs->Column("GroupName").StringValue(), "Smith-Jones");
  EXPECT_TRUE(rs->Column("Confirmed").BooleanValue());
  EXPECT_TRUE(rs->Column("Ancestor").IsNull());

  // A partition the database refuses is reported, not dropped in silence.
  ASSERT_TRUE(Db()->Execute("DROP TABLE Gaps"));
  // Earlier messages are cleared so that the count of one below belongs to the failed insert
  // alone.
  messages->shown.clear();
  EXPECT_FALSE(g.AddGapToDatabase(App().Main().CurrentProfile()));
  ASSERT_EQ(messages->shown.size(), 1u);
  const auto& shown = messages->shown.front();
  // Both texts are joined, so the test does not depend on which of them carries the SQLite error.
  EXPECT_TRUE((shown.message + shown.explanation).contains("no such table: Gaps"))
      << (shown.message + " / " + shown.explanation).toStdString();
}

// For a base-pair source the value is cut down to tenths of a megabase, not rounded: 123456789
// becomes 123.4 and 99999 becomes 0. The source name is matched without regard to case. Other
// sources, including unknown ones, get their value back unchanged.
TEST_F(FalsePositiveTest, BasePairValueDividesOnlyForBasePairSources) {
  EXPECT_DOUBLE_EQ(MatchMethods::BasePairValue("myheritage", 99999), 0.0);
  EXPECT_DOUBLE_EQ(MatchMethods::BasePairValue("MyHeritage", 123456789), 123.4);
  EXPECT_DOUBLE_EQ(MatchMethods::BasePairValue("MyHeritage", 100000), 0.1);
  EXPECT_DOUBLE_EQ(MatchMethods::BasePairValue("FTDNA", 123456789), 123456789);
  EXPECT_DOUBLE_EQ(MatchMethods::BasePairValue("Nobody", 17.5), 17.5);
}

// A given M or P is stored in upper case. With an empty side it is worked out from the group's
// ancestor: number 4 is the father's father, which gives P, while number 1 is the person, which
// gives no single side.
TEST_F(FalsePositiveTest, MarkSegmentSetsSideAndCleanGroupUnlessConfirmed) {
  qint64 own = 0;
  const qint64 p = MakeProfile("AB", &own, true);
  const qint64 x = Relative("X");
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 4).Set("GroupName", "Smith-Jones"));
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("GroupName", "Self-Group"));
  const qint64 m = Segment(own, x, 1, 1, 10);
  const qint64 link = SegmentLink(p, m, x);
  // Queries the row anew each time, so the checks see what was stored and not a cached object.
  auto read = [&] {
    auto rs = Db()->Select("SELECT Side, GroupName FROM ProfileToMatches WHERE Id = ?", {link});
    return std::make_pair(rs->ColumnAt(0).StringValue(), rs->ColumnAt(1).StringValue());
  };
  MatchMethods::MarkSegment(p, m, "Smith-Jones (1850)", "m");
  EXPECT_EQ(read(), std::make_pair(QString("M"), QString("Smith-Jones 1850")));
  MatchMethods::MarkSegment(p, m, "Smith-Jones", "");  // father's line
  EXPECT_EQ(read(), std::make_pair(QString("P"), QString("Smith-Jones")));
  // The side comes from the group rule, which matches the name exactly.
  MatchMethods::MarkSegment(p, m, "smith-jones", "");
  EXPECT_EQ(read(), std::make_pair(QString("?"), QString("smith-jones")));
  EXPECT_EQ(GroupMethods::toGroupSide("smith-jones", p), "?");
  MatchMethods::MarkSegment(p, m, "Self-Group", "");  // works out to both
  // When the group works out to both sides, its name is cleared as well. An unknown group keeps
  // its name and only the side becomes "?".
  EXPECT_EQ(read(), std::make_pair(QString("?"), QString()));
  MatchMethods::MarkSegment(p, m, "Nowhere", "x");
  EXPECT_EQ(read(), std::make_pair(QString("?"), QString("Nowhere")));
  // A confirmed link is left untouched: neither the new side nor the new group replaces the stored
  // values.
  Db()->Execute("UPDATE ProfileToMatches SET isConfirmed = 1, Side = 'M', GroupName = 'Kept'");
  MatchMethods::MarkSegment(p, m, "Smith-Jones", "P");
  EXPECT_EQ(read(), std::make_pair(QString("M"), QString("Kept")));
  MatchMethods::MarkSegment(p + 1, m, "Smith-Jones", "P");  // no link for that profile
  EXPECT_EQ(read(), std::make_pair(QString("M"), QString("Kept")));
}

}  // namespace
