/*
 * Feeds match lines through UpdateICWData and reads the ICWs table back with plain SQL. Each end
 * of a line is either a known relative id or a key and name from which the method finds or creates
 * the relative. A pair has one ICWs row, stored with the smaller id first, and later reports for
 * the same pair are folded into that row. The tests share the fixture's database and its current
 * profile.
 */
#include <gtest/gtest.h>

#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/Match.h"

namespace {

class MatchICWTest : public SegmentFixture {};

// Only the second end lacks an id, so the call has to write the new id back into the line. The
// later checks use that id, both for the pair and for the new relative's link to the profile.
TEST_F(MatchICWTest, SharedMatchLineCreatesTheUnknownEndAndKeepsTheLargestSegmentsFraction) {
  qint64 own = 0;
  const qint64 p = MakeProfile("AB", &own, true);
  Match line;
  line.RelativeId1 = own;
  line.MatchId2 = "KEY-77";
  line.rName2 = "New Cousin";
  line.MatchSource = 2;
  line.cMS = 41.5;
  line.NumSegments = 3;
  line.LargestSegment = 17.6;
  line.UpdateICWData(App().Main().CurrentProfile(), false);
  ASSERT_GT(line.RelativeId2, 0);
  auto icw = Db()->Select("SELECT * FROM ICWs");
  ASSERT_EQ(icw->RowCount(), 1);
  // The new relative's id may fall on either side of the own id, so the expected first id is
  // computed.
  EXPECT_EQ(icw->Column("RelativeId1").IntegerValue(), std::min(own, line.RelativeId2));
  EXPECT_DOUBLE_EQ(icw->Column("LargestSegment").DoubleValue(), 17.6);
  EXPECT_DOUBLE_EQ(icw->Column("cMs").DoubleValue(), 41.5);
  EXPECT_EQ(icw->Column("NumSegments").IntegerValue(), 3);
  EXPECT_EQ(
      Count("SELECT count(*) FROM ProfileToRelative WHERE ProfileId = ? AND RelativeId = ?", {p, line.RelativeId2}), 1);

  Match segment;
  segment.Chr = 3;
  segment.MatchId1 = "KEY-1";
  segment.rName1 = "Someone";
  segment.UpdateICWData(App().Main().CurrentProfile(), true);  // a segment: nothing happens
  EXPECT_EQ(segment.RelativeId1, -1);
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 1);
}

// Each total is folded separately, so the row can mix values from both reports: cMs max(50, 40) =
// 50, segments max(3, 5) = 5, largest max(20, 25.5) = 25.5. The sources 2 and 6 differ, which
// stores 0.
TEST_F(MatchICWTest, KnownEndsKeepTheMaximumOfEachTotalWhateverTheirOrder) {
  const qint64 four = Relative("four");
  const qint64 nine = Relative("nine");
  auto report = [&](qint64 r1, qint64 r2, double cms, qint64 segments, double largest, qint64 source) {
    Match line;
    line.RelativeId1 = r1;
    line.RelativeId2 = r2;
    line.cMS = cms;
    line.NumSegments = segments;
    line.LargestSegment = largest;
    line.MatchSource = source;
    line.UpdateICWData(App().Main().CurrentProfile(), false);
  };
  report(nine, four, 50.0, 3, 20.0, 2);  // given as (9, 4): stored as (4, 9)
  report(four, nine, 40.0, 5, 25.5, 6);
  auto rows = Db()->Select("SELECT * FROM ICWs");
  ASSERT_EQ(rows->RowCount(), 1);
  EXPECT_EQ(rows->Column("RelativeId1").IntegerValue(), four);
  EXPECT_EQ(rows->Column("RelativeId2").IntegerValue(), nine);
  EXPECT_DOUBLE_EQ(rows->Column("cMs").DoubleValue(), 50.0);
  EXPECT_EQ(rows->Column("NumSegments").IntegerValue(), 5);
  EXPECT_DOUBLE_EQ(rows->Column("LargestSegment").DoubleValue(), 25.5);
  EXPECT_EQ(rows->Column("MatchSource").IntegerValue(), 0);
  report(four, four, 99, 9, 99, 1);  // a relative never pairs with itself
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 1);
}

TEST_F(MatchICWTest, SkippedEndStoresNothingAndTheOtherEndIsNotCreated) {
  const qint64 relatives = Count("SELECT count(*) FROM Relatives");
  Match line;
  line.MatchId1 = "";  // no key: the relative upsert skips it
  line.rName1 = "No Key";
  line.MatchId2 = "KEY-2";
  line.rName2 = "Second";
  line.MatchSource = 1;
  // The second end has a usable key, yet no relative may be left behind for it once the first end
  // is skipped, hence the unchanged Relatives count.
  line.UpdateICWData(App().Main().CurrentProfile(), false);
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Relatives"), relatives);
}

}  // namespace
