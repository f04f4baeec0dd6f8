// Shared-match lines: pair totals and triangulations with their legs.

#include "EngineFixture.h"
#include "core/ProjectDatabase.h"

TEST_F(EngineTest, TotalsKeepTheMaximumOnReimport) {
  const qint64 a = Known("A"), b = Known("B");
  Configure("ICWs", "8:1;9:2;15:3;60:4;61:5", "CoA");
  engine->ImportICW("A~B~40~3~25.7");
  // Each total keeps its own maximum, so the stored row mixes both lines: 40 and 25.7 from the
  // first, 5 segments from the second.
  engine->ImportICW("A~B~30~5~20");
  EXPECT_EQ(Tally("Added/Updated"), 2);
  // An update of an existing pair counts as added too.
  EXPECT_EQ(engine->RecordsAdded, 2);
  EXPECT_EQ(engine->ProgressCalls.value("ICWs"), 2);
  RowSetPtr rs = Db()->Select(
      "Select cMs, NumSegments, LargestSegment from ICWs where RelativeId1 = ? and "
      "RelativeId2 = ?",
      {std::min(a, b), std::max(a, b)});
  ASSERT_TRUE(rs && rs->RowCount() == 1);
  EXPECT_DOUBLE_EQ(rs->ColumnAt(0).DoubleValue(), 40.0);
  EXPECT_EQ(rs->ColumnAt(1).IntegerValue(), 5);
  EXPECT_DOUBLE_EQ(rs->ColumnAt(2).DoubleValue(), 25.7);  // the fraction stays
  engine->ImportICW("A~B");
  EXPECT_EQ(Tally("Too few columns"), 1);
  // A line refused for its column count does not advance the progress.
  EXPECT_EQ(engine->ProgressCalls.value("ICWs"), 2);
}

TEST_F(EngineTest, TwoNewRelativesCountThreeAddedAndARefusalIsLogged) {
  Configure("ICWs", "8:1;9:2;10:3;11:4;15:5", "CoA");
  engine->ImportICW("N1~N2~Nan One~Nat Two~30");
  // Two new relatives and their pair make three.
  EXPECT_EQ(engine->RecordsAdded, 3);
  EXPECT_EQ(Count("Select count(*) from ICWs where cMs = 30"), 1);
  // The relative store refuses new relatives: nothing stored, its reason logged.
  App().Options->ImportAddRelatives = false;
  engine->ImportICW("N3~N4~Nel~Ned~30");
  EXPECT_EQ(Tally("New Relative Skipped"), 1);
  // Still the one from the first line: a refused relative stops the pair as well.
  EXPECT_EQ(Tally("Added/Updated"), 1);
  EXPECT_EQ(Count("Select count(*) from ICWs where cMs = 30"), 1);
  // The refusal leaves the key map intact; N1 still leads to the relative stored before it.
  EXPECT_EQ(engine->ToKeyRelativeId("N1"), Count("Select RelativeId from MatchKeys where MatchKey = 'N1'"));
}

TEST_F(EngineTest, TriangulationWithCurrentProfileStoresThePairAndBothLegs) {
  const qint64 a = Known("A"), b = Known("B");
  // With this location the current profile is the third member of each triangulation. One line
  // therefore stores three segments: A with B, and the profile with each of them.
  Configure("ICWs", "8:1;9:2;12:3;13:4;14:5;15:6", "CoA", "Use Current Profile");
  engine->ImportICW("A~B~3~10~40~20");
  EXPECT_EQ(Tally("Added"), 1);
  EXPECT_EQ(engine->ProgressCalls.value("Triangulation Legs"), 1);
  auto segs = [&](qint64 x, qint64 y) {
    return Count("Select count(*) from Matches where RelativeId1 = ? and RelativeId2 = ? and Chr = 3",
                 {std::min(x, y), std::max(x, y)});
  };
  EXPECT_EQ(segs(a, b), 1);
  EXPECT_EQ(segs(own, a), 1);
  EXPECT_EQ(segs(own, b), 1);
  // An overlapping triangulation adds nothing and logs nothing.
  const int before = engine->ErrorMessages.size();
  // The range 20 to 45 overlaps the stored 10 to 40 on the same chromosome. No segment is added,
  // yet the progress still counts the line.
  engine->ImportICW("A~B~3~20~45~20");
  EXPECT_EQ(engine->ErrorMessages.size(), before);
  EXPECT_EQ(Tally("Added"), 1);
  EXPECT_EQ(Count("Select count(*) from Matches"), 3);
  EXPECT_EQ(engine->ProgressCalls.value("Triangulation Legs"), 2);
  // Chromosome 0 of a triangulation template is refused.
  engine->ImportICW("A~B~0~10~40~20");
  EXPECT_EQ(Tally("Invalid Chromosome"), 1);
}

TEST_F(EngineTest, InvalidSourceForSharedMatches) {
  Known("A");
  Configure("ICWs", "8:1;9:2;15:3", "Nowhere");
  // KIT4 is the profile's own key, but with an unknown source the line is refused for the source
  // and no pair is stored.
  engine->ImportICW("A~KIT4~30");
  EXPECT_EQ(Tally("Invalid Source"), 1);
  EXPECT_EQ(Count("Select count(*) from ICWs"), 0);
}

TEST_F(EngineTest, TotalsThatCannotBeWrittenAreAFormatError) {
  Known("A");
  Known("B");
  Configure("ICWs", "8:1;9:2;15:3", "CoA");
  // The trigger aborts every insert into ICWs and leaves the other tables alone, so both keys are
  // found and only the write of the totals fails.
  Db()->Execute("Create Trigger NoTotals Before Insert on ICWs Begin Select Raise(Abort, 'no totals'); End");
  engine->ImportICW("A~B~30");
  EXPECT_EQ(Tally("Format Error"), 1);
  // A failed write is counted once, as the error, and not also as a stored pair.
  EXPECT_EQ(Tally("Added/Updated"), 0);
  EXPECT_EQ(Count("Select count(*) from ICWs"), 0);
}
