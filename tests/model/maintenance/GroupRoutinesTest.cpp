// The ahnentafel naming routines and the associated-groups table, run
// through the runner.

#include <gtest/gtest.h>

#include "../SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/maintenance/MaintenanceRoutines.h"

namespace {

// Checks the routines that name ahnentafel groups and the one that rebuilds the AssociatedGroups
// table. SetUp makes a current profile, and Run hands whichever profile is current to the runner
// before each start, because the rebuild works from the relatives linked to it. Tree builds trees
// with known surnames for the naming tests, while Mrca builds relatives whose entries already have
// group names for the rebuild. The tests compare the runner's counts with the rows written, and
// the two differ on purpose in several cases.
class GroupRoutinesTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    profile = MakeProfile("PP", &own, true);
  }
  qint64 Run(const QString& name) {
    runner.RunProfile = App().Main().CurrentProfile();
    runner.Start(-1, name, "Done");
    runner.RunToEnd();
    EXPECT_FALSE(runner.Failed()) << runner.ErrorText().toStdString();
    return runner.Progress;
  }
  // Entry 1 with the father Smith (2) and the mother Jones (3).
  qint64 Tree(const QString& name, const QVariant& locked, std::initializer_list<int> seqs = {1, 2, 3}) {
    const qint64 r = Relative(name);
    Db()->Execute("UPDATE Relatives SET AhnentafelLocked = ? WHERE Id = ?", {locked, r});
    // Entry 3 is a Jones and all others are Smiths, so a named tree shows "Smith-Jones", the
    // father's surname first. The group names start out empty, which makes any naming visible.
    for (int s : seqs)
      Add("Ahnentafels", DatabaseRow()
                             .Set("RelativeId", r)
                             .Set("Seq", s)
                             .Set("Name", s == 3 ? QString("Mary Jones") : QStringLiteral("P%1 Smith").arg(s))
                             .Set("GroupName", ""));
    return r;
  }
  // With repeated Seq numbers the row with the lowest Id is read. "(none)" tells a missing entry
  // from one whose group name is empty.
  QString Group(qint64 r, int seq) {
    auto rs = Db()->Select("SELECT GroupName FROM Ahnentafels WHERE RelativeId = ? AND Seq = ? ORDER BY Id", {r, seq});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : "(none)";
  }
  bool Locked(qint64 r) {
    auto rs = Db()->Select("SELECT AhnentafelLocked FROM Relatives WHERE Id = ?", {r});
    return rs->ColumnAt(0).BooleanValue();
  }

  // A status-5 relative linked to the current profile with that family
  // group, and its entries (Seq, GroupName).
  qint64 Mrca(const QVariant& familyGroup, std::initializer_list<std::pair<int, const char*>> entries,
              qint64 status = 5, bool linked = true) {
    const qint64 r = Relative("M");
    // The status is set on the relative itself, while the family group belongs to its link with
    // the profile. With linked set to false there is no link row and familyGroup is not used.
    Db()->Execute("UPDATE Relatives SET Status = ? WHERE Id = ?", {status, r});
    if (linked)
      Add("ProfileToRelative",
          DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("FamilyGroup", familyGroup));
    for (const auto& [seq, group] : entries)
      Add("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", seq).Set("GroupName", QString(group)));
    return r;
  }
  QStringList Table() {
    QStringList rows;
    // Rows come in the order they were inserted, so comparing the list also checks the order of
    // writing.
    auto rs = Db()->Select("SELECT AssociatedGroup, MRCAGroup FROM AssociatedGroups ORDER BY Id");
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
      rows << rs->ColumnAt(0).StringValue() + " <- " + rs->ColumnAt(1).StringValue();
    return rows;
  }
  void OldRow() {
    Add("AssociatedGroups", DatabaseRow().Set("AssociatedGroup", "Old-Row").Set("MRCAGroup", "Old-Mrca"));
  }

  qint64 own = -1, profile = -1;
  MaintenanceRunner runner;
};

TEST_F(GroupRoutinesTest, UnlockedNamingSkipsLockedTreesAndCountsEverySeqOneRow) {
  const qint64 locked = Tree("Locked", true);
  const qint64 nullLock = Tree("Null", QVariant());
  const qint64 open = Tree("Open", false);
  const qint64 twice = Tree("Twice", false, {1, 1, 2, 3});
  const qint64 noSeqOne = Tree("NoSeqOne", false, {2, 3, 4, 5});

  // Locked, Null and Open give one each and Twice gives two. The locked tree is counted although
  // it is not named; the tree without Seq 1 is neither.
  EXPECT_EQ(Run("AssignUnlockedAhnentafelGroupNames"), 5);  // two Seq 1 rows count twice
  EXPECT_EQ(runner.TotalRecords, 5);
  EXPECT_EQ(runner.ProgressRate, 10);
  EXPECT_EQ(Group(locked, 1), "");
  // A NULL lock counts as unlocked.
  EXPECT_EQ(Group(nullLock, 1), "Smith-Jones");
  EXPECT_EQ(Group(open, 1), "Smith-Jones");
  EXPECT_EQ(Group(twice, 1), "Smith-Jones");
  // Naming a tree also locks its relative, so a second unlocked run would pass it by.
  EXPECT_TRUE(Locked(nullLock) && Locked(open) && Locked(twice));
  EXPECT_EQ(Group(noSeqOne, 2), "");
  EXPECT_FALSE(Locked(noSeqOne));

  // Every tree locked: nothing is named, every Seq 1 row still counted.
  EXPECT_EQ(Run("LockAhnentafels"), 5);
  // The names are cleared while the locks stay, so any name found after the next run would have
  // been written to a locked tree.
  Db()->Execute("UPDATE Ahnentafels SET GroupName = ''");
  EXPECT_EQ(Run("AssignUnlockedAhnentafelGroupNames"), 5);
  EXPECT_EQ(Count("SELECT count(*) FROM Ahnentafels WHERE GroupName <> ''"), 0);

  // "All" names the locked trees too and leaves every Seq 1 relative locked.
  Db()->Execute("UPDATE Relatives SET AhnentafelLocked = NULL WHERE Id = ?", {open});
  EXPECT_EQ(Run("AssignAhnentafelGrpNames"), 5);
  for (qint64 r : {locked, nullLock, open, twice}) {
    EXPECT_EQ(Group(r, 1), "Smith-Jones");
    EXPECT_TRUE(Locked(r));
  }
  EXPECT_FALSE(Locked(noSeqOne));
  EXPECT_EQ(Group(noSeqOne, 2), "");

  Db()->Execute("DELETE FROM Ahnentafels");
  EXPECT_EQ(Run("AssignAhnentafelGrpNames"), 0);
  EXPECT_EQ(runner.TotalRecords, 0);
}

TEST_F(GroupRoutinesTest, AssociatedGroupsWalkDownFromTheFamilyGroup) {
  struct Case {
    const char* what;
    qint64 relative;
    qint64 found;  // pairs counted
  };
  // The walk starts at the entry that has the family group and halves the number, dropping the
  // remainder, until it reaches 1: 12, 6, 3, 1. Each entry met after the start gives one pair with
  // the family group, here three. Entry 7 is not on that path and is ignored. An entry that is
  // missing stops the walk, so from 24 only 12 counts when 6 is absent.
  const Case cases[] = {
      {"found on 12: entries 6, 3, 1",
       Mrca("Adams-Baker",
            {{12, "Adams-Baker"}, {6, "Cole-Dunn"}, {3, "Cole-Evans"}, {1, "Fox-Gray"}, {7, "Side-Line"}}),
       3},
      {"found on 1: no pair", Mrca("Hill-Irwin", {{1, "Hill-Irwin"}, {2, "Up-Line"}}), 0},
      {"found on 2: the parents' couple", Mrca("Jay-King", {{2, "Jay-King"}, {1, "Lee-Moss"}}), 1},
      {"missing entry 6 ends the walk",
       Mrca("Nash-Owen", {{24, "Nash-Owen"}, {12, "Park-Quinn"}, {3, "Ross-Shaw"}, {1, "Tate-Vale"}}), 1},
      {"counted, not written",
       Mrca("Wade-York",
            {{16, "Wade-York"}, {8, "Unknown-Smith"}, {4, "A-B-C"}, {2, "Smith-smith"}, {1, "Private-Jones"}}),
       4},
      {"quotes and SQL text bound", Mrca("x' OR '1'='1", {{2, "x' OR '1'='1"}, {1, "O'Brien-Smith"}}), 1},
      {"entry 0 or below never walks", Mrca("Zero-Zed", {{0, "Zero-Zed"}, {-4, "Zero-Zed"}}), 0},
      {"two Seq 1 rows: the first one", Mrca("Two-Ones", {{2, "Two-Ones"}, {1, "First-One"}, {1, "Second-One"}}), 1},
      {"the same pair through another relative, once",
       Mrca("Adams-Baker", {{6, "Adams-Baker"}, {3, "cole-evans"}, {1, "Fox-Gray"}}), 2},
      {"no family group", Mrca(QVariant(), {{2, ""}, {1, "Blank-Group"}}), 0},
      {"empty family group", Mrca("", {{2, ""}, {1, "Blank-Group"}}), 0},
      {"not linked to the profile", Mrca("Gone-Away", {{2, "Gone-Away"}, {1, "Not-Linked"}}, 5, false), 0},
      {"status other than 5", Mrca("Not-Found", {{2, "Not-Found"}, {1, "Wrong-Status"}}, 4), 0},
      {"the group is not in its tree", Mrca("Else-Where", {{2, "Some-Other"}, {1, "Not-Here"}}), 0},
  };
  // A leftover row that must be gone after the rebuild; the expected table below does not contain
  // it.
  OldRow();
  qint64 total = 0;
  for (const Case& c : cases) total += c.found;
  // The cases add up to 13 pairs but only 7 rows: four are counted and not written, and two repeat
  // pairs that another relative already gave.
  EXPECT_EQ(Run("MRCAAssociatedGroups"), total);
  EXPECT_EQ(runner.TotalRecords, -1);
  // The rows are written in alphabetical order, not in the order found. "cole-evans" differs from
  // "Cole-Evans" only in letter case and gets no row of its own.
  EXPECT_EQ(Table(), QStringList({"Cole-Dunn <- Adams-Baker", "Cole-Evans <- Adams-Baker", "First-One <- Two-Ones",
                                  "Fox-Gray <- Adams-Baker", "Lee-Moss <- Jay-King", "O'Brien-Smith <- x' OR '1'='1",
                                  "Park-Quinn <- Nash-Owen"}));
  EXPECT_EQ(Run("MRCAAssociatedGroups"), total);  // the same result again, not added to
  EXPECT_EQ(Table().size(), 7);

  // Status-5 relatives, none with a walk: the table ends up empty.
  Db()->Execute("UPDATE Relatives SET Status = 4 WHERE Status = 5");
  // This relative has status 5 but its tree lacks the family group. One such relative is enough
  // for the old rows to be deleted, even though nothing replaces them.
  Mrca("Else-Where", {{2, "Some-Other"}});
  EXPECT_EQ(Run("MRCAAssociatedGroups"), 0);
  EXPECT_TRUE(Table().isEmpty());
}

TEST_F(GroupRoutinesTest, AssociatedGroupsKeepTheOldRowsWhenNothingIsRebuilt) {
  OldRow();
  const QStringList old = Table();
  // No status-5 relative.
  Mrca("Jay-King", {{2, "Jay-King"}, {1, "Lee-Moss"}}, 4);
  // With no relative of status 5 the routine ends before its delete, unlike the case above where
  // the table is emptied.
  EXPECT_EQ(Run("MRCAAssociatedGroups"), 0);
  EXPECT_EQ(Table(), old);

  // No current profile.
  Mrca("Jay-King", {{2, "Jay-King"}, {1, "Lee-Moss"}});
  // The relative added just before would give a pair, so only the missing profile can explain why
  // the old row stays.
  SetTestProfile(nullptr);
  EXPECT_EQ(Run("MRCAAssociatedGroups"), 0);
  EXPECT_EQ(Table(), old);
  SetCurrent(profile, own);

  // A failed insert: the delete is rolled back with it, and the run says so.
  ASSERT_TRUE(
      Db()->Execute("CREATE TEMP TRIGGER failInsert BEFORE INSERT ON AssociatedGroups "
                    "WHEN new.AssociatedGroup = 'Lee-Moss' BEGIN SELECT RAISE(ABORT, 'no room'); END"));
  // The runner still has the empty profile from the run before. Without this line the routine
  // would end early and the old row would stay for the wrong reason.
  runner.RunProfile = App().Main().CurrentProfile();
  runner.Start(-1, "MRCAAssociatedGroups", "Done");
  runner.RunToEnd();
  EXPECT_TRUE(runner.Failed());
  EXPECT_NE(runner.ErrorText().indexOf("no room"), -1);
  EXPECT_EQ(Table(), old);
}

}  // namespace
