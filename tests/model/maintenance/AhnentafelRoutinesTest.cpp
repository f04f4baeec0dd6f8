// The key reset and the ahnentafel routines, run through the runner.

#include <gtest/gtest.h>

#include "../SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"

namespace {

// Runs the key reset and the ahnentafel routines by name through one MaintenanceRunner, then
// checks both the rows left in the database and the counters the runner reports. Small helpers
// insert relatives, keys and tree entries; Run drives a routine to its end and hands back its
// progress count. The runner is shared by all runs of a test, so its counters describe the latest
// run. Tests that expect a failure or a stop start the runner themselves, because Run reports a
// failed routine as a test failure.
class AhnentafelRoutinesTest : public SegmentFixture {
 protected:
  qint64 Run(const QString& name) {
    runner.RunProfile = App().Main().CurrentProfile();
    runner.Start(-1, name, "Done");
    runner.RunToEnd();
    EXPECT_FALSE(runner.Failed()) << runner.ErrorText().toStdString();
    return runner.Progress;
  }
  qint64 Key(qint64 relative, const QVariant& primary) {
    return Add("MatchKeys", DatabaseRow()
                                .Set("RelativeId", relative)
                                .Set("MatchSource", 1)
                                .Set("MatchKey", QStringLiteral("k%1").arg(relative))
                                .Set("isPrimaryKey", primary));
  }
  qint64 Entry(qint64 relative, int seq, const QString& birthPlace = {}) {
    return Add("Ahnentafels", DatabaseRow()
                                  .Set("RelativeId", relative)
                                  .Set("Seq", seq)
                                  .Set("Surname", QStringLiteral("S%1").arg(seq))
                                  .Set("BirthPlace", birthPlace)
                                  .Set("GroupName", "Smith-Jones"));
  }
  // A NULL lock is written by passing an empty QVariant, a repeated number in seqs inserts two
  // rows with that Seq, and an empty list gives a relative without a tree.
  qint64 Tree(const QString& name, std::initializer_list<int> seqs, const QVariant& locked = true) {
    const qint64 r = Relative(name);
    Db()->Execute("UPDATE Relatives SET AhnentafelLocked = ? WHERE Id = ?", {locked, r});
    for (int s : seqs) Entry(r, s);
    return r;
  }
  // Returns the raw value so that a test can tell a stored false from NULL. A relative that is not
  // found also gives a null value.
  QVariant Locked(qint64 r) {
    auto rs = Db()->Select("SELECT AhnentafelLocked FROM Relatives WHERE Id = ?", {r});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).Value() : QVariant();
  }
  qint64 Entries(qint64 r) { return Count("SELECT count(*) FROM Ahnentafels WHERE RelativeId = ?", {r}); }

  MaintenanceRunner runner;
};

TEST_F(AhnentafelRoutinesTest, ResetPrimaryKeysCountsEveryRow) {
  EXPECT_EQ(Run("ResetPrimaryKeys"), 0);
  EXPECT_TRUE(runner.TakePosted().size() == 1);  // the end only: no opening line on an empty table
  const qint64 r = Relative("R");
  Key(r, QVariant());
  Key(r, false);
  Key(r, true);
  EXPECT_EQ(Run("ResetPrimaryKeys"), 3);
  EXPECT_EQ(runner.TotalRecords, 3);
  EXPECT_EQ(Count("SELECT count(*) FROM MatchKeys WHERE isPrimaryKey = 1"), 3);
  EXPECT_EQ(Run("ResetPrimaryKeys"), 3);  // already primary: still counted
}

TEST_F(AhnentafelRoutinesTest, LockAndUnlockWriteEverySeqOneRelative) {
  const qint64 a = Tree("A", {1, 2, 3}, QVariant());
  const qint64 twice = Tree("Twice", {1, 1}, false);
  const qint64 noSeqOne = Tree("NoSeqOne", {2, 3}, false);
  const qint64 none = Tree("None", {}, false);

  EXPECT_EQ(Run("LockAhnentafels"), 3);  // the relative with two Seq 1 rows counts twice
  EXPECT_EQ(runner.TotalRecords, 3);
  EXPECT_TRUE(FieldValue(Locked(a)).BooleanValue());
  EXPECT_TRUE(FieldValue(Locked(twice)).BooleanValue());
  EXPECT_FALSE(FieldValue(Locked(noSeqOne)).BooleanValue());
  EXPECT_FALSE(FieldValue(Locked(none)).BooleanValue());

  // A counts once and Twice counts twice, as for the lock. A began with a NULL lock and must end
  // with a stored false, hence the isNull check below.
  EXPECT_EQ(Run("UnlockAhnentafels"), 3);
  EXPECT_FALSE(FieldValue(Locked(a)).BooleanValue());
  EXPECT_FALSE(Locked(a).isNull());
  // The four trees hold 3 + 2 + 2 + 0 = 7 entries.
  EXPECT_EQ(Count("SELECT count(*) FROM Ahnentafels WHERE GroupName = 'Smith-Jones'"), 7);  // names untouched

  Db()->Execute("DELETE FROM Ahnentafels");
  EXPECT_EQ(Run("LockAhnentafels"), 0);
}

TEST_F(AhnentafelRoutinesTest, RemoveAhnentafelsWithoutParents) {
  struct Case {
    const char* name;
    std::initializer_list<int> seqs;
    bool removed;
  };
  // A tree goes when it has a Seq 1 entry but neither Seq 2 nor Seq 3. Entries 4 to 7 do not stand
  // in for a parent, and a tree without Seq 1 is left alone.
  const Case cases[] = {
      {"only Seq 1", {1}, true},      {"mother only", {1, 3}, false},
      {"father only", {1, 2}, false}, {"grandparents without 2 or 3", {1, 4, 5, 6, 7}, true},
      {"no Seq 1", {4, 5}, false},    {"two Seq 1 rows", {1, 1, 8}, true},
  };
  std::vector<qint64> ids;
  for (const Case& c : cases) ids.push_back(Tree(c.name, c.seqs));

  // Two Seq 1 rows count once here, unlike in the lock routines, so the three trees marked for
  // removal give 3.
  EXPECT_EQ(Run("RemoveAhnentafelsWithoutParents"), 3);  // each removed tree once
  EXPECT_EQ(runner.TotalRecords, -1);
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Entries(ids[i]), cases[i].removed ? 0 : static_cast<qint64>(cases[i].seqs.size()));
    // Removing a tree also clears its relative's lock. A kept tree still has the lock that Tree
    // set by default.
    EXPECT_EQ(FieldValue(Locked(ids[i])).BooleanValue(), !cases[i].removed);
  }
  EXPECT_EQ(Run("RemoveAhnentafelsWithoutParents"), 0);
}

TEST_F(AhnentafelRoutinesTest, AFailedWriteLeavesEveryTree) {
  const qint64 first = Tree("First", {1}), second = Tree("Second", {1, 4});
  // The second unlock fails: the first tree, already removed, comes back.
  ASSERT_TRUE(Db()->Execute(QStringLiteral("CREATE TEMP TRIGGER failUnlock BEFORE UPDATE ON Relatives "
                                           "WHEN old.Id = %1 BEGIN SELECT RAISE(ABORT, 'no'); END")
                                .arg(second)));
  runner.Start(-1, "RemoveAhnentafelsWithoutParents", "Done");
  runner.RunToEnd();
  // RAISE(ABORT) undoes only the statement that failed, so the first tree can come back only if
  // the routine rolls back its own transaction. The progress count must return to 0 with it.
  EXPECT_TRUE(runner.Failed());
  EXPECT_EQ(runner.Progress, 0);
  EXPECT_EQ(Entries(first), 1);
  EXPECT_EQ(Entries(second), 2);
  EXPECT_TRUE(FieldValue(Locked(first)).BooleanValue());
}

TEST_F(AhnentafelRoutinesTest, LocationCleanUpRewritesEveryTreeAndCountsEveryRow) {
  app.Options->FormatStdLocation = true;
  const qint64 locked = Tree("Locked", {}, true);
  const qint64 messy = Entry(locked, 1, "  Springfield ,,  Sangamon,  Illinois ");
  const qint64 blank = Entry(locked, 2, "   ");
  const qint64 empty = Entry(locked, 3, "");
  // Blank and empty places are counted as well, and the lock on the relative does not keep its
  // entries from being rewritten.
  EXPECT_EQ(Run("CleanUpAhnentafelLocationNames"), 3);
  EXPECT_EQ(runner.TotalRecords, 3);
  auto place = [&](qint64 id) {
    auto rs = Db()->Select("SELECT BirthPlace FROM Ahnentafels WHERE Id = ?", {id});
    return rs->ColumnAt(0).StringValue();
  };
  // The expected text is built from an already tidy place, so the stray spaces and the doubled
  // comma must leave no trace in the result.
  EXPECT_EQ(place(messy), AhnentafelMethods::toStdLocation("Springfield, Sangamon, Illinois", false));
  EXPECT_NE(place(messy), "  Springfield ,,  Sangamon,  Illinois ");
  EXPECT_EQ(place(blank), "");
  EXPECT_EQ(place(empty), "");
  const QString once = place(messy);
  // A second run still counts all three rows but must not change a place that is already in the
  // standard form.
  EXPECT_EQ(Run("CleanUpAhnentafelLocationNames"), 3);
  EXPECT_EQ(place(messy), once);

  Db()->Execute("DELETE FROM Ahnentafels");
  EXPECT_EQ(Run("CleanUpAhnentafelLocationNames"), 0);
}

// Escape while the places are written: the count says how many rows are in
// the standard form, not how many were read.
TEST_F(AhnentafelRoutinesTest, LocationCleanUpStoppedWhileWritingCountsTheRowsDone) {
  app.Options->FormatStdLocation = true;
  const QString messy = "  Springfield ,,  Sangamon,  Illinois ";
  const QString standard = AhnentafelMethods::toStdLocation(messy, false);
  // If both texts were equal, the count of standard rows at the end would be 3000 whatever the
  // routine did.
  ASSERT_NE(standard, messy);
  const qint64 r = Relative("R");
  // One transaction around the inserts saves a commit for each of the 3000 rows.
  ASSERT_TRUE(Db()->Begin());
  // The first 500 rows need no change, so 500 rows are in the standard form before anything is
  // written.
  for (int i = 0; i < 3000; ++i) Entry(r, i + 1, i < 500 ? standard : messy);
  ASSERT_TRUE(Db()->Commit());
  // The abort is requested from inside the run, once the progress has reached 1000.
  runner.OnPosted = [&] {
    if (runner.Progress >= 1000) runner.RequestAbort();
  };
  runner.Start(-1, "CleanUpAhnentafelLocationNames", "Processed");
  runner.RunToEnd();
  runner.OnPosted = nullptr;
  ASSERT_TRUE(runner.Aborted());
  EXPECT_FALSE(runner.Failed());
  const qint64 done = Count("SELECT count(*) FROM Ahnentafels WHERE BirthPlace = ?", {standard});
  // More than 500 shows that some messy rows were rewritten and kept after the stop; fewer than
  // 3000 shows that the run really ended early.
  EXPECT_GT(done, 500);
  EXPECT_LT(done, 3000);
  EXPECT_EQ(runner.Progress, done);
}

}  // namespace
