// Segment pruning by the import minimums, the false-positive routine and
// the common-segment test, each run through the runner to its end.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include <sqlite3.h>

#include "../SegmentFixture.h"
#include "core/FalsePositive.h"
#include "core/ProjectDatabase.h"
#include "model/maintenance/MaintenanceRoutines.h"

namespace {

// Each test fills Matches through Seg(), which also links the segment to the profile, runs a
// routine by name and compares the ids left with those expected. Regions for the false-positive
// routine live in the app's list, not in the database. Tests that expect a failure or a stop start
// the runner directly, since Run() treats a failure as an error.
class SegmentRoutinesTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    profile = MakeProfile("P", &own, true);
    other = Relative("Other");
    Link(profile, other);
  }
  // Runs a routine of the dispatch table to its end; the final count.
  qint64 Run(const QString& name, bool ans = false) {
    // Read by the false-positive routine: true hides the segments it finds, false deletes them.
    runner.ans = ans;
    // Taken again at every run, so a test that changes the current profile beforehand changes what
    // the routine sees.
    runner.RunProfile = App().Main().CurrentProfile();
    // The label depends on the name alone. When the Hide routine is told to delete, its finished
    // text still says "Segments Deleted", so this label is not the last word.
    runner.Start(-1, name, name.startsWith("Hide") ? "Segments Hidden" : "Segments Deleted");
    runner.RunToEnd();
    EXPECT_FALSE(runner.Failed()) << runner.ErrorText().toStdString();
    return runner.Progress;
  }
  // The values are variants so that a test can leave one empty: a default QVariant is stored as
  // NULL.
  qint64 Seg(int chr, QVariant cms, QVariant snps, QVariant start, QVariant end) {
    const qint64 id = Add("Matches", DatabaseRow()
                                         .Set("RelativeId1", own)
                                         .Set("RelativeId2", other)
                                         .Set("Chr", chr)
                                         .Set("StartPoint", start)
                                         .Set("EndPoint", end)
                                         .Set("cMs", cms)
                                         .Set("SNPs", snps)
                                         .Set("MatchSource", 1));
    // Every segment made here has one link, which is why tests can expect as many links as
    // segments.
    SegmentLink(profile, id, other);
    return id;
  }
  // A set, because the tests compare what is left or take differences, whatever the order of the
  // rows.
  QSet<qint64> Ids() {
    QSet<qint64> ids;
    auto rs = Db()->Select("SELECT Id FROM Matches");
    for (int i = 0; rs && i < rs->RowCount(); ++i) ids.insert(rs->At(i, 0).IntegerValue());
    return ids;
  }
  // Counts links whose segment is gone. A link with a NULL MatchId is not counted while Matches
  // has rows, since NULL NOT IN a filled list is NULL.
  qint64 OrphanLinks() {
    return Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId NOT IN (SELECT Id FROM Matches)");
  }
  // Regions are kept in the order they are added, and that order matters where a segment touches
  // more than one.
  void Region(qint64 p, int chr, double start, double end) {
    auto fp = std::make_shared<FalsePositive>();
    fp->Chr = chr;
    fp->ProfileId = p;
    fp->StartPoint = start;
    fp->EndPoint = end;
    app.FalsePositives.push_back(fp);
  }
  // Looks at the link of the fixture's own profile only; the same segment can be linked to another
  // profile as well.
  bool Hidden(qint64 matchId) {
    return Count("SELECT isHidden FROM ProfileToMatches WHERE MatchId = ? AND ProfileId = ?", {matchId, profile}) == 1;
  }

  qint64 profile = -1, own = -1, other = -1;
  MaintenanceRunner runner;
};

TEST_F(SegmentRoutinesTest, PruningByTheImportMinimums) {
  // ImportCMS 7, ImportSNPs 200, ImportLength 2 (the defaults).
  struct Row {
    const char* name;
    int chr;
    QVariant cms, snps, start, end;
  };
  // Each row fails at most one minimum, apart from the last two. 7.0cM sits exactly on its minimum
  // and stays. Chr 0 is below all of them, yet no routine may take it. An empty value is spared by
  // the single routines but counts as 0 in the combined one: NULL cM is then below 7, and NULL
  // start gives a length of 0, below 2.
  const std::vector<Row> rows = {
      {"6.99cM", 1, 6.99, 500, 10.0, 20.0},   {"7.0cM", 1, 7.0, 500, 10.0, 20.0},
      {"X 8cM", 23, 8.0, 500, 10.0, 20.0},    {"SNPs 0", 2, 10.0, 0, 10.0, 20.0},
      {"SNPs 150", 2, 10.0, 150, 10.0, 20.0}, {"NULL cM", 3, QVariant(), 500, 10.0, 20.0},
      {"1.5 Mb", 4, 10.0, 500, 10.0, 11.5},   {"NULL start", 4, 10.0, 500, QVariant(), QVariant()},
      {"Chr 0", 0, 1.0, 1, 1.0, 1.5},
  };
  struct Case {
    const char* routine;
    QSet<QString> deleted;
    // The combined routine is expected to end with -1, the value Run() passes to Start.
    qint64 total;  // shown while it ran
  };
  const std::vector<Case> cases = {
      {"DeleteChrBelowMinCMS", {"6.99cM"}, 1},
      {"DeleteChrBelowMinSNPS", {"SNPs 150"}, 2},  // SNPs 0 counts in the total, yet stays
      {"DeleteChrBelowLength", {"1.5 Mb"}, 1},
      {"DeleteMatchesBelowMinimums", {"6.99cM", "SNPs 150", "NULL cM", "1.5 Mb", "NULL start"}, -1},
  };
  app.Options->ImportXCMS = 100;  // plays no part
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    // Every case starts from the same nine rows, as the case before has deleted some of them.
    Db()->Execute("DELETE FROM ProfileToMatches; DELETE FROM Matches");
    // The rows get their ids as they are inserted, so the names are looked up by id to say which
    // ones went.
    QHash<qint64, QString> names;
    for (const Row& r : rows) names.insert(Seg(r.chr, r.cms, r.snps, r.start, r.end), r.name);
    const QSet<qint64> before = Ids();
    EXPECT_EQ(Run(c.routine), c.deleted.size());
    EXPECT_EQ(runner.TotalRecords, c.total);
    QSet<QString> gone;
    for (qint64 id : before)
      if (!Ids().contains(id)) gone.insert(names.value(id));
    EXPECT_EQ(gone, c.deleted);
    EXPECT_EQ(OrphanLinks(), 0);
  }
}

TEST_F(SegmentRoutinesTest, ThresholdsAtOrBelowZeroDeleteNothing) {
  for (qint64 threshold : {0, -5}) {
    // The three minimums are set together, so the combined routine has none left to apply either.
    app.Options->ImportCMS = app.Options->ImportSNPs = app.Options->ImportLength = threshold;
    // Below every default minimum: 0.5 cM, 10 SNPs and a length of 0.1. The second pass adds
    // another such segment to the one that stayed.
    Seg(1, 0.5, 10, 10.0, 10.1);
    for (const char* routine :
         {"DeleteChrBelowMinCMS", "DeleteChrBelowMinSNPS", "DeleteChrBelowLength", "DeleteMatchesBelowMinimums"})
      EXPECT_EQ(Run(routine), 0) << routine << " at " << threshold;
  }
}

// The deletes go a chunk of ids at a time: full chunks and a shorter last
// one, and a failure in a later chunk still takes back the earlier ones.
TEST_F(SegmentRoutinesTest, PruningManySegmentsGoesByChunksInOneTransaction) {
  QSet<qint64> kept, below;
  qint64 refused = -1;
  ASSERT_TRUE(Db()->Begin());
  // Of every six segments the first is kept and five are below 7 cM, which gives 50 kept and 250
  // to delete.
  for (int i = 0; i < 300; ++i) {
    const bool small = i % 6 != 0;
    const qint64 id = Seg(1 + i % 22, small ? 6.0 : 8.0, 500, 10.0, 20.0);
    (small ? below : kept).insert(id);
    // Holds once only, as below grows with every small segment: at i = 239, after 40 groups of
    // five.
    if (small && below.size() == 200) refused = id;
  }
  ASSERT_TRUE(Db()->Commit());
  ASSERT_EQ(below.size(), 250);

  // A trigger that refuses the 200th deletion: nothing of the run stays.
  ASSERT_TRUE(Db()->Execute(QString("CREATE TRIGGER refuse BEFORE DELETE ON Matches WHEN old.Id = %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                .arg(refused)));
  // Not through Run(), which would report the expected failure as an error.
  runner.Start(-1, "DeleteChrBelowMinCMS", "Segments Deleted");
  runner.RunToEnd();
  EXPECT_TRUE(runner.Failed());
  EXPECT_EQ(Ids(), kept + below);
  // The links deleted before the refusal are back too, one for each of the 300 segments.
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId IS NOT NULL"), 300);

  ASSERT_TRUE(Db()->Execute("DROP TRIGGER refuse"));
  EXPECT_EQ(Run("DeleteChrBelowMinCMS"), 250);
  EXPECT_EQ(Ids(), kept);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId IS NOT NULL"), 50);
}

// With a page cache too small for the run, its changed pages are written to
// the file before its end: a failure still takes the whole run back, and a
// run to its end deletes the same rows.
// The deletes take the candidates in id order, even where an index on the
// condition's column would hand them over in its own order.
TEST_F(SegmentRoutinesTest, PruningDeletesInIdOrder) {
  std::vector<qint64> below;
  ASSERT_TRUE(Db()->Begin());
  // The odd rows are the candidates: i = 1 has 2.999 cM and i = 599 has 2.401. Reading them by cMs
  // would give the ids in reverse.
  for (int i = 0; i < 600; ++i) {
    // The smaller the later: the cMs order runs against the ids.
    const qint64 id = Seg(1 + i % 22, i % 2 ? 3.0 - i / 1000.0 : 9.0, 500, 10.0, 20.0);
    if (i % 2) below.push_back(id);
  }
  ASSERT_TRUE(Db()->Commit());
  // Gives the engine a way to find the candidates by cMs, and so a reason to return them out of id
  // order.
  ASSERT_TRUE(Db()->Execute("CREATE INDEX MatchesCms ON Matches (cMs)"));
  std::vector<qint64> deleted;
  // The callback runs as each statement starts, and appends the ids from its text to deleted.
  sqlite3_trace_v2(
      Db()->Handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* out, void* stmt, void*) {
        // The expanded text has the bound ids in place of the parameters. It belongs to the
        // caller, so it is copied into a QString and then released with sqlite3_free.
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
        const QString text = QString::fromUtf8(sql);
        sqlite3_free(sql);
        if (!text.startsWith("DELETE FROM Matches WHERE Id IN (")) return 0;
        // Every number in the text is an id, because the fixed part of the statement has no
        // digits.
        for (const QRegularExpressionMatch& m : QRegularExpression("\\d+").globalMatch(text))
          static_cast<std::vector<qint64>*>(out)->push_back(m.captured().toLongLong());
        return 0;
      },
      &deleted);
  EXPECT_EQ(Run("DeleteChrBelowMinCMS"), 300);
  // The callback writes into a local vector, so it is removed before the test ends.
  sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr);
  // A statement's list is filled up with its last id.
  deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
  // Only neighbouring repeats were dropped, so an id deleted out of order, or again later, would
  // still show as a difference.
  EXPECT_EQ(deleted, below);
}

// The first run fails at its last candidate and the second goes to the end, both under the same
// small cache.
TEST_F(SegmentRoutinesTest, PruningWhoseChangedPagesAreWrittenOutMidRun) {
  QSet<qint64> kept;
  qint64 refused = -1;
  ASSERT_TRUE(Db()->Begin());
  for (int i = 0; i < 3000; ++i) {
    const bool small = i % 3 != 0;
    const qint64 id = Seg(1 + i % 22, small ? 6.0 : 8.0, 500, 10.0, 20.0);
    if (!small) kept.insert(id);
    // Overwritten until the loop ends, so it holds the last candidate, i = 2999. By then nearly
    // all the other deletes have been made.
    if (small && i > 2900) refused = id;
  }
  ASSERT_TRUE(Db()->Commit());
  const QSet<qint64> all = Ids();
  // A negative size is in KiB, so the cache holds about 64 KiB, far less than the rows the run
  // changes.
  ASSERT_TRUE(Db()->Execute("PRAGMA cache_size = -64"));
  // Set before the first start and left in place for the second run, which must flush as well.
  runner.FlushAfterMillis = 0;

  ASSERT_TRUE(Db()->Execute(QString("CREATE TRIGGER refuse BEFORE DELETE ON Matches WHEN old.Id = %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                .arg(refused)));
  runner.Start(-1, "DeleteChrBelowMinCMS", "Segments Deleted");
  runner.RunToEnd();
  EXPECT_TRUE(runner.Failed());
  // Without a flush the rollback below would prove nothing about pages already written.
  EXPECT_GT(runner.Flushes(), 0);
  EXPECT_EQ(Ids(), all);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId IS NOT NULL"), 3000);

  ASSERT_TRUE(Db()->Execute("DROP TRIGGER refuse"));
  EXPECT_EQ(Run("DeleteChrBelowMinCMS"), 2000);
  EXPECT_GT(runner.Flushes(), 0);
  EXPECT_EQ(Ids(), kept);
  EXPECT_EQ(OrphanLinks(), 0);
  // The check gives the single row "ok" when it finds the file and its indexes consistent.
  auto check = Db()->Select("PRAGMA integrity_check");
  ASSERT_TRUE(check && !check->IsEmpty());
  EXPECT_EQ(check->ColumnAt(0).StringValue(), "ok");
}

// The routines delete every candidate's links, then the segments: the rows
// left equal those the two plain statements leave, on segments at and below
// each threshold, on the X, with empty values, linked to two profiles, to
// none, and stored either way round.
TEST_F(SegmentRoutinesTest, PruningLeavesTheRowsOfThePlainDeletes) {
  qint64 own2 = -1;
  const qint64 profile2 = MakeProfile("Q", &own2);
  const qint64 third = Relative("Third");
  Relative("No segments");
  Link(profile2, third);
  // Every value follows from i through a different divisor, so the thresholds, empty values and
  // links meet in many combinations.
  auto fill = [&] {
    ASSERT_TRUE(Db()->Execute("DELETE FROM ProfileToMatches; DELETE FROM Matches"));
    ASSERT_TRUE(Db()->Begin());
    for (int i = 0; i < 400; ++i) {
      // Every 25th row is on chromosome 0, which no routine may touch; the others go from 1 to 23,
      // the X included.
      const int chr = i % 25 == 0 ? 0 : 1 + i % 23;
      // Every 37th is empty and every 5th exactly 7, which is not below the minimum. The others go
      // from 3 to 11.
      const QVariant cms = i % 37 == 0 ? QVariant() : QVariant(i % 5 == 0 ? 7.0 : 3.0 + (i % 9));
      const QVariant snps = i % 41 == 0 ? QVariant() : QVariant(i % 7 == 0 ? 200 : 100 + (i % 300));
      // Every 4th is exactly 2 long, the others from 1.5 to 6.5. These are halves, which a double
      // holds exactly, so the rows on the threshold do not fall below it by rounding.
      const double start = 10.0 + i % 3, end = start + (i % 4 == 0 ? 2.0 : 1.5 + (i % 6));
      const bool reversed = i % 3 == 0;
      const qint64 id = Add("Matches", DatabaseRow()
                                           .Set("RelativeId1", reversed ? other : own)
                                           .Set("RelativeId2", reversed ? own : other)
                                           .Set("Chr", chr)
                                           .Set("StartPoint", start)
                                           .Set("EndPoint", end)
                                           .Set("cMs", cms)
                                           .Set("SNPs", snps)
                                           .Set("MatchSource", 1));
      // Row 4 is linked to both profiles, row 1 to the first only, row 44 to the second only and
      // row 11 to none.
      if (i % 11 != 0) SegmentLink(profile, id, other);
      if (i % 4 == 0) SegmentLink(profile2, id, third);
    }
    ASSERT_TRUE(Db()->Commit());
  };
  // Both tables are read in id order, so two equal lists mean equal rows and not just equal
  // counts.
  auto rows = [&] {
    QStringList out;
    for (const char* sql : {"SELECT Id, Chr, cMs, SNPs FROM Matches ORDER BY Id",
                            "SELECT Id, ProfileId, MatchId FROM ProfileToMatches ORDER BY Id"}) {
      auto rs = Db()->Select(sql);
      for (int r = 0; rs && r < rs->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs->ColumnCount(); ++c) cells << rs->At(r, c).StringValue();
        out << cells.join(',');
      }
    }
    return out;
  };
  struct Case {
    const char* routine;
    const char* doomed;  // the condition of the plain deletes
  };
  // ifnull makes an empty cMs or length count as 0 and so as below. An empty SNPs also becomes 0,
  // but 0 is excluded, so it deletes nothing by itself.
  const QString minimums = QStringLiteral(
      "Chr > 0 AND (ifnull(cMs, 0) < 7 OR (ifnull(SNPs, 0) > 0 AND ifnull(SNPs, 0) < 200) OR "
      "ifnull(EndPoint, 0) - ifnull(StartPoint, 0) < 2)");
  // Kept in a variable because the case below stores only a pointer into it.
  const QByteArray below = minimums.toUtf8();
  for (const Case& c : {Case{"DeleteChrBelowMinCMS", "Chr > 0 AND cMs < 7"},
                        Case{"DeleteChrBelowMinSNPS", "Chr > 0 AND SNPs < 200 AND SNPs > 0"},
                        Case{"DeleteChrBelowLength", "Chr > 0 AND EndPoint - StartPoint < 2"},
                        Case{"DeleteMatchesBelowMinimums", below.constData()}}) {
    SCOPED_TRACE(c.routine);
    fill();
    // The plain deletes are made inside a transaction and rolled back, so the routine then meets
    // the very same rows.
    ASSERT_TRUE(Db()->Begin());
    const QString doomed = QStringLiteral("(SELECT Id FROM Matches WHERE %1)").arg(QString::fromUtf8(c.doomed));
    const qint64 expected = Count("SELECT count(*) FROM " + doomed);
    // The links go first: the condition is looked up in Matches, and once the segments were
    // deleted it would find no ids.
    ASSERT_TRUE(Db()->Execute("DELETE FROM ProfileToMatches WHERE MatchId IN " + doomed));
    ASSERT_TRUE(Db()->Execute("DELETE FROM Matches WHERE Id IN " + doomed));
    const QStringList plain = rows();
    ASSERT_TRUE(Db()->Rollback());
    // Guards against a condition that matches nothing, where both ways would agree without
    // deleting a row.
    ASSERT_GT(expected, 0);
    EXPECT_EQ(Run(c.routine), expected);
    EXPECT_EQ(rows(), plain);
  }
}

// A stop in the middle of the links' pass still deletes the segments whose
// links went, and only those: every segment left keeps its link, and the
// count is the segments deleted.
TEST_F(SegmentRoutinesTest, AStoppedPruningDeletesTheSegmentsWhoseLinksWent) {
  std::vector<qint64> below;
  ASSERT_TRUE(Db()->Begin());
  // Three of every four segments are below the minimum: 300 candidates, with 100 to stay.
  for (int i = 0; i < 400; ++i) {
    const qint64 id = Seg(1 + i % 22, i % 4 ? 3.0 : 9.0, 500, 10.0, 20.0);
    if (i % 4) below.push_back(id);
  }
  ASSERT_TRUE(Db()->Commit());
  // The stop is asked for as the tenth candidate's link goes.
  ASSERT_EQ(sqlite3_create_function(
                Db()->Handle(), "stop_run", 0, SQLITE_UTF8, &runner,
                [](sqlite3_context* context, int, sqlite3_value**) {
                  // The request comes from inside a running delete. It does not make that
                  // statement fail, and the run ends as aborted, not as failed.
                  static_cast<MaintenanceRunner*>(sqlite3_user_data(context))->RequestAbort();
                  sqlite3_result_null(context);
                },
                nullptr, nullptr),
            SQLITE_OK);
  // below is in id order, so its index 9 is the tenth candidate.
  ASSERT_TRUE(Db()->Execute(QString("CREATE TEMP TRIGGER stopper AFTER DELETE ON ProfileToMatches WHEN old.MatchId = "
                                    "%1 BEGIN SELECT stop_run(); END")
                                .arg(below[9])));
  const QSet<qint64> before = Ids();
  runner.RunProfile = App().Main().CurrentProfile();
  runner.Start(-1, "DeleteChrBelowMinCMS", "Segments Deleted");
  runner.RunToEnd();
  ASSERT_TRUE(Db()->Execute("DROP TRIGGER stopper"));
  EXPECT_FALSE(runner.Failed()) << runner.ErrorText().toStdString();
  EXPECT_TRUE(runner.Aborted());
  // The last message posted tells the window that the run was stopped.
  EXPECT_EQ(runner.TakePosted().last().firstKey(), "Aborted");
  const QSet<qint64> left = Ids();
  const QSet<qint64> gone = before - left;
  EXPECT_EQ(runner.Progress, gone.size());
  // Ten links were gone when the stop was asked for, so at least ten segments must go. How many
  // more depends on where the chunk ends, so only the bounds are checked.
  EXPECT_GE(gone.size(), 10);
  EXPECT_LT(gone.size(), static_cast<qsizetype>(below.size()));
  // The first candidates in id order, each below the minimum.
  for (size_t i = 0; i < below.size(); ++i) EXPECT_EQ(gone.contains(below[i]), i < static_cast<size_t>(gone.size()));
  EXPECT_EQ(Count("SELECT count(*) FROM Matches WHERE Id NOT IN (SELECT MatchId FROM ProfileToMatches)"), 0);
  EXPECT_EQ(OrphanLinks(), 0);
}

TEST_F(SegmentRoutinesTest, FalsePositiveRegionsHideOrDelete) {
  // A segment may reach past either end of a region by less than 5 and still belong to it.
  Region(profile, 3, 10.0, 20.0);
  const qint64 inside = Seg(3, 10.0, 500, 12.0, 18.0);
  // Reaches 4.9 past both ends of the region, so it still belongs to it.
  const qint64 nearlyOver = Seg(3, 10.0, 500, 5.1, 24.9);
  // Starts exactly 5 before the region, which is already too far.
  const qint64 reachesFive = Seg(3, 10.0, 500, 5.0, 15.0);
  // Begins where the region ends and runs 10 past it.
  const qint64 touching = Seg(3, 10.0, 500, 20.0, 30.0);
  const qint64 elsewhere = Seg(5, 10.0, 500, 12.0, 18.0);
  // Rows of the old storage format (shared matches) are no segments.
  const qint64 oldFormat = Seg(0, 10.0, 500, 12.0, 18.0);
  const qint64 oldNegative = Seg(-1, 10.0, 500, 12.0, 18.0);
  // Hides the segments outside the region beforehand, so that finding them shown afterwards proves
  // the routine cleared the flag.
  auto hideTheOthers = [&] {
    Db()->Execute("UPDATE ProfileToMatches SET isHidden = 1 WHERE MatchId IN (?, ?, ?)",
                  {elsewhere, oldFormat, oldNegative});
  };
  // A second profile sees the first segment too.
  qint64 own2 = -1;
  const qint64 profile2 = MakeProfile("Q", &own2);
  // Two links to one segment: the count must still be 2, of segments and not of links.
  SegmentLink(profile2, inside, other);

  // The second pass finds the two segments already hidden and must count them again.
  for (int pass = 0; pass < 2; ++pass) {
    hideTheOthers();
    EXPECT_EQ(Run("HideFalsePositiveSegments", true), 2) << "pass " << pass;
    EXPECT_EQ(runner.ProgressName, "Segments Hidden");
    EXPECT_TRUE(Hidden(inside));
    EXPECT_TRUE(Hidden(nearlyOver));
    EXPECT_FALSE(Hidden(reachesFive));
    EXPECT_FALSE(Hidden(touching));
    // Shown again, as the routine does.
    EXPECT_FALSE(Hidden(elsewhere));
    EXPECT_FALSE(Hidden(oldFormat));
    EXPECT_FALSE(Hidden(oldNegative));
  }

  hideTheOthers();
  EXPECT_EQ(Run("HideFalsePositiveSegments", false), 2);
  EXPECT_EQ(runner.FinishedText(), "Finished:  Segments Deleted 2");
  EXPECT_EQ(Ids(), (QSet<qint64>{reachesFive, touching, elsewhere, oldFormat, oldNegative}));
  // The segment was deleted under the first profile, and the link of the second one has to go with
  // it.
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE ProfileId = ?", {profile2}), 0);
  // The flags are cleared when the routine deletes, just as when it hides.
  EXPECT_FALSE(Hidden(elsewhere));
  EXPECT_FALSE(Hidden(oldFormat));
  EXPECT_FALSE(Hidden(oldNegative));
}

TEST_F(SegmentRoutinesTest, TheFirstTouchingRegionDecides) {
  Region(profile, 3, 10.0, 20.0);
  Region(profile, 3, 20.0, 30.0);
  // Fills the second region exactly but also touches the first at 20. Judged by the first it runs
  // 10 too far, and the second is not tried.
  const qint64 seg = Seg(3, 10.0, 500, 20.0, 30.0);
  EXPECT_EQ(Run("HideFalsePositiveSegments", true), 0);
  EXPECT_FALSE(Hidden(seg));
}

TEST_F(SegmentRoutinesTest, NoCurrentProfileChangesNothing) {
  Region(profile, 3, 10.0, 20.0);
  const qint64 seg = Seg(3, 10.0, 500, 12.0, 18.0);
  // Has to come before Run(), which reads the current profile as it starts.
  SetTestProfile(nullptr);
  // Run in the deleting mode, where the segment inside the region would otherwise be lost.
  EXPECT_EQ(Run("HideFalsePositiveSegments", false), 0);
  EXPECT_TRUE(Ids().contains(seg));
}

TEST_F(SegmentRoutinesTest, CommonSegments) {
  const qint64 a = Relative("A"), b = Relative("B");
  // A row with nothing but the Id is all that CommonSegments is given here.
  auto idRow = [&](qint64 id) { return Db()->Select("SELECT Id FROM Relatives WHERE Id = ?", {id}); };
  auto segment = [&](qint64 r, int chr, double s, double e) { SegmentLink(profile, Segment(own, r, chr, s, e), r); };
  segment(a, 1, 10.0, 20.0);
  // Overlaps the segment of A by 0.1, from 19.9 to 20, which is enough.
  segment(b, 1, 19.9, 30.0);
  EXPECT_TRUE(MaintenanceRoutines::CommonSegments(*idRow(a), *idRow(b)));
  const qint64 c = Relative("C");
  // Starts where A's segment ends: sharing an end point is not an overlap.
  segment(c, 1, 20.0, 30.0);
  EXPECT_FALSE(MaintenanceRoutines::CommonSegments(*idRow(a), *idRow(c)));
  // Six overlapping segments each are too many.
  const qint64 d = Relative("D"), e = Relative("E");
  // Each segment of E lies wholly inside that of D on the same chromosome, so the answer turns on
  // their number alone.
  for (int chr = 1; chr <= 6; ++chr) {
    segment(d, chr, 10.0, 20.0);
    segment(e, chr, 11.0, 19.0);
  }
  EXPECT_FALSE(MaintenanceRoutines::CommonSegments(*idRow(d), *idRow(e)));
}

}  // namespace
