// The relative list's removal of a source's segments as a task: every
// segment of the source goes with its links to every profile, counted; a
// stop takes the whole run back.

#include <gtest/gtest.h>

#include "../SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/maintenance/MaintenanceRoutines.h"

namespace {

// Runs the source removal task through a MaintenanceRunner against a fixture database with two
// profiles, and compares the segment and link tables by their ids. One test drives a run to its
// end and checks its counters. The other steps a large run part of the way, stops it, and expects
// the ids from before the start.
class SourceSegmentRemovalTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    // MakeProfile also fills own, which the tests use as the first relative of a segment; the base
    // SetUp has to come first.
    first = MakeProfile("P", &own);
    second = MakeProfile("Q", &secondOwn);
  }
  // Joins the ids in Matches and the MatchId of each link into one string, such as "3 / 3". Other
  // columns are not compared.
  QString Rows() {
    QStringList out;
    for (const char* sql : {"SELECT group_concat(Id) FROM (SELECT Id FROM Matches ORDER BY Id)",
                            "SELECT group_concat(MatchId) FROM (SELECT MatchId FROM ProfileToMatches ORDER BY Id)"}) {
      auto rs = Db()->Select(sql);
      out << rs->At(0, 0).StringValue();
    }
    return out.join(" / ");
  }
  qint64 first = -1, second = -1, own = -1, secondOwn = -1;
};

TEST_F(SourceSegmentRemovalTest, EverySegmentOfTheSourceGoesWithTheLinksOfEveryProfile) {
  const qint64 a = Relative("A", 1), b = Relative("B", 2);
  const qint64 s1 = Segment(own, a, 1, 10, 20, 12, 1);
  const qint64 s2 = Segment(secondOwn, a, 2, 10, 20, 12, 1);
  const qint64 kept = Segment(own, b, 3, 10, 20, 12, 2);
  SegmentLink(first, s1, a);
  // s1 is linked to both profiles, so three links must go while the counters below expect 2: they
  // count segments, not links.
  SegmentLink(second, s1, a);
  SegmentLink(second, s2, a);
  SegmentLink(first, kept, b);

  auto removed = std::make_shared<qint64>(0);
  MaintenanceRunner runner;
  runner.Start(MaintenanceRoutines::MakeSourceSegmentRemoval(1, removed), -1,
               "Remove DNA Segment Data for Selected Source", "Processed");
  runner.RunToEnd();
  ASSERT_FALSE(runner.Failed()) << runner.ErrorText().toStdString();
  EXPECT_EQ(*removed, 2);
  EXPECT_EQ(runner.Progress, 2);
  EXPECT_EQ(runner.TotalRecords, 2);
  // One arg call fills both %1 places, so the kept segment and its single link must be all that is
  // left.
  EXPECT_EQ(Rows(), QStringLiteral("%1 / %1").arg(kept));

  // A source without segments removes nothing.
  runner.Start(MaintenanceRoutines::MakeSourceSegmentRemoval(1, removed), -1, "again", "Processed");
  runner.RunToEnd();
  EXPECT_FALSE(runner.Failed());
  // The counter is shared with the first run, so it still holds 2 after a run that finds nothing.
  EXPECT_EQ(*removed, 2);
}

TEST_F(SourceSegmentRemovalTest, AStopMidwayTakesTheWholeRunBack) {
  const qint64 a = Relative("A", 1);
  // Enough segments, each with a link, that the removal takes many slices.
  ASSERT_TRUE(Db()->Execute(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
                     "INSERT INTO Matches (RelativeId1, RelativeId2, Chr, StartPoint, EndPoint, cMs, MatchSource) "
                     "SELECT %1, %2, 1 + i % 22, i, i + 5, 7.5, 1 FROM n")
          .arg(own)
          .arg(a)));
  ASSERT_TRUE(Db()->Execute(QStringLiteral("INSERT INTO ProfileToMatches (ProfileId, MatchId, RelativeId) "
                                           "SELECT %1, Id, %2 FROM Matches")
                                .arg(first)
                                .arg(a)));
  // Taken after both inserts, so it covers segments and links alike.
  const QString before = Rows();

  auto removed = std::make_shared<qint64>(0);
  MaintenanceRunner runner;
  runner.Start(MaintenanceRoutines::MakeSourceSegmentRemoval(1, removed), -1, "Remove", "Processed");
  while (runner.isRunning() && runner.Progress < 1000) runner.Step();
  ASSERT_TRUE(runner.isRunning()) << "the run ended in its first slices";
  EXPECT_EQ(runner.TotalRecords, 30000);
  // Rows are already gone here, so the final comparison shows a real restoration rather than a run
  // that never deleted.
  EXPECT_LT(Count("SELECT count(*) FROM Matches"), 30000);
  runner.Stop();
  // The runner is driven on after Stop, and Undone is read once it has ended.
  runner.RunToEnd();
  EXPECT_TRUE(runner.Undone());
  EXPECT_FALSE(runner.Failed());
  EXPECT_EQ(Rows(), before);
}

}  // namespace
