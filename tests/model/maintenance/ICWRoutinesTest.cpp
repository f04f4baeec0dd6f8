// The shared-match routines: conversion, removal, the wrong-side removal,
// the recalculation and the statistics, run through the runner.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <map>

#include "../SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"

namespace {

// Runs the shared-match routines by name on a small project and checks the rows they leave. The
// helpers write rows straight into Matches, ICWs and ProfileToRelative, Run drives one routine to
// its end through the shared runner, and Pairs turns the ICWs table into text that is compared
// with what Pair builds. Run returns the progress count, which need not equal the rows changed, so
// the tests check the tables as well. The segment removal, the one-relative recalculation and the
// statistics are called directly, without the runner.
class ICWRoutinesTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    profile = MakeProfile("P", &own, true);
  }
  // The options and the profile are set before Start, so a test that changes the current profile
  // between two runs sees it in the next one. The returned count belongs to this run alone. A
  // failed run marks the test as failed but still returns, so later checks go on.
  qint64 Run(const QString& name, bool ans = false, qint64 total = -1) {
    runner.ans = ans;
    runner.RunProfile = App().Main().CurrentProfile();
    runner.Start(total, name, "Done");
    runner.RunToEnd();
    EXPECT_FALSE(runner.Failed()) << runner.ErrorText().toStdString();
    return runner.Progress;
  }
  // An old-format row holds a pair's totals in Matches under Chr 0, where real segments have a
  // chromosome from 1. The ids are stored in the order given, so a test can write a reversed pair.
  qint64 OldRow(qint64 r1, qint64 r2, double cms, qint64 segments, double largest, int chr = 0, qint64 source = 1) {
    return Add("Matches", DatabaseRow()
                              .Set("RelativeId1", r1)
                              .Set("RelativeId2", r2)
                              .Set("Chr", chr)
                              .Set("cMs", cms)
                              .Set("NumSegments", segments)
                              .Set("LargestSegment", largest)
                              .Set("MatchSource", source));
  }
  // ICWs rows carry the lower id first, which the helper ensures whatever order the caller uses.
  // The pair counts as one segment, so the largest segment equals the total.
  qint64 Icw(qint64 a, qint64 b, double cms, qint64 source = 1) {
    return Add("ICWs", DatabaseRow()
                           .Set("RelativeId1", std::min(a, b))
                           .Set("RelativeId2", std::max(a, b))
                           .Set("cMs", cms)
                           .Set("NumSegments", 1)
                           .Set("LargestSegment", cms)
                           .Set("MatchSource", source));
  }
  // The pair's rows as "lo-hi:cMs/segments/largest".
  QStringList Pairs() {
    // A failed read gives an empty list, which then shows up as a mismatch in the comparing test.
    QStringList out;
    auto rs = Db()->Select(
        "SELECT RelativeId1, RelativeId2, cMs, NumSegments, LargestSegment FROM ICWs "
        "ORDER BY RelativeId1, RelativeId2, Id");
    for (int i = 0; rs && i < rs->RowCount(); ++i)
      out << QStringLiteral("%1-%2:%3/%4/%5")
                 .arg(rs->At(i, 0).IntegerValue())
                 .arg(rs->At(i, 1).IntegerValue())
                 .arg(rs->At(i, 2).DoubleValue())
                 .arg(rs->At(i, 3).IntegerValue())
                 .arg(rs->At(i, 4).DoubleValue());
    return out;
  }
  // Must format exactly as Pairs does, lower id first, since the two are compared as plain
  // strings.
  QString Pair(qint64 a, qint64 b, double cms, qint64 n, double largest) {
    return QStringLiteral("%1-%2:%3/%4/%5").arg(std::min(a, b)).arg(std::max(a, b)).arg(cms).arg(n).arg(largest);
  }
  qint64 SideLink(qint64 p, qint64 r, const QString& side) {
    return Add("ProfileToRelative", DatabaseRow().Set("ProfileId", p).Set("RelativeId", r).Set("Side", side));
  }

  // own is the relative that stands for the profile's own person; totals from ProfileToRelative
  // become pairs with it.
  qint64 profile = -1, own = -1;
  MaintenanceRunner runner;
};

TEST_F(ICWRoutinesTest, ConversionKeepsOneRowPerPair) {
  const qint64 a = Relative("A"), b = Relative("B"), c = Relative("C"), d = Relative("D"), e = Relative("E");
  OldRow(a, b, 10.0, 2, 5.0);
  OldRow(a, b, 20.0, 1, 12.7);
  // Reversed on purpose: it must come out as the pair a-c with the lower id first.
  const qint64 reversed = OldRow(c, a, 15.0, 3, 9.0);
  // This pair is already in ICWs when its old row is converted, so the two must merge into one
  // row.
  Icw(a, d, 30.0);
  OldRow(a, d, 25.0, 4, 8.0);
  const qint64 below = OldRow(b, c, 5.0, 1, 5.0, -1);
  SegmentLink(profile, reversed, c);  // a link to an old row goes with it
  Icw(a, own, 60.0);
  Add("ProfileToRelative", DatabaseRow()
                               .Set("ProfileId", profile)
                               .Set("RelativeId", a)
                               .Set("DNAShared", 50.0)
                               .Set("Segments", 2)
                               .Set("LargestSegment", 20.0));
  // A row of a profile that does not exist is passed over; the rest is converted.
  Db()->Execute("PRAGMA foreign_keys = OFF");
  Add("ProfileToRelative", DatabaseRow().Set("ProfileId", 999).Set("RelativeId", b).Set("DNAShared", 40.0));
  // SQLite does not recheck stored rows when enforcement comes back on, so the orphan row stays
  // for the run to meet.
  Db()->Execute("PRAGMA foreign_keys = ON");
  Add("ProfileToRelative", DatabaseRow()
                               .Set("ProfileId", profile)
                               .Set("RelativeId", e)
                               .Set("DNAShared", 33.0)
                               .Set("Segments", 3)
                               .Set("LargestSegment", 11.0));

  // Read before the run, which deletes the rows it counts. The five Matches rows include the one
  // with Chr -1, which the run does not convert, so progress ends at 7 of 8.
  const qint64 total = MaintenanceRoutines::ConvertICWsTotal();
  EXPECT_EQ(total, 5 + 3);
  EXPECT_EQ(Run("ConvertICWs", false, total), 4 + 3);
  // Each column keeps its own maximum, even from different rows. For a-b, 10/2/5 and 20/1/12.7
  // give 20/2/12.7; for a-d, 30/1/30 and 25/4/8 give 30/4/30.
  QStringList expected = {Pair(a, b, 20.0, 2, 12.7), Pair(a, c, 15.0, 3, 9.0), Pair(a, d, 30.0, 4, 30.0),
                          Pair(a, own, 60.0, 2, 60.0), Pair(e, own, 33.0, 3, 11.0)};
  // Pairs sorts by number, but as text "10-" comes before "2-", so both lists are sorted as text
  // before comparing.
  std::sort(expected.begin(), expected.end());
  QStringList got = Pairs();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  // Old rows are gone, with their links; rows below 0 stay.
  EXPECT_EQ(Count("SELECT count(*) FROM Matches WHERE Chr = 0"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches WHERE Id = ?", {below}), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches"), 0);
}

TEST_F(ICWRoutinesTest, RemoveAllTriangICWsDeletesWhatNoProfileSees) {
  const qint64 r = Relative("R"), s = Relative("S");
  EXPECT_EQ(Run("RemoveAllTriangICWs"), 0);  // no link at all: nothing goes
  Segment(r, s, 1, 10.0, 20.0);
  // An unlinked segment alone is kept too: while no link exists, every segment would count as
  // unseen and the table would be emptied.
  EXPECT_EQ(Run("RemoveAllTriangICWs"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 1);

  const qint64 seen = Segment(own, r, 1, 10.0, 20.0);
  SegmentLink(profile, seen, r);
  OldRow(r, s, 30.0, 2, 10.0);
  // The first r-s segment and the old-format row go, as neither has a link.
  EXPECT_EQ(Run("RemoveAllTriangICWs"), 2);
  EXPECT_EQ(runner.TotalRecords, 1);  // the linked segments
  // Count returns the first column of the first row, here the id of the survivor; the next check
  // shows that it is the only one.
  EXPECT_EQ(Count("SELECT Id FROM Matches"), seen);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 1);

  // Over several chunks of ids, with seen segments between the unseen ones.
  ASSERT_TRUE(Db()->Begin());
  for (int i = 0; i < 330; ++i) {
    const qint64 id = Segment(r, s, 1 + i % 22, 10.0, 20.0);
    if (i % 3 == 0) SegmentLink(profile, id, r);
  }
  ASSERT_TRUE(Db()->Commit());
  // Of 330 segments every third is linked, 110 in all, so 220 go. The 110 and the earlier linked
  // one leave 111.
  EXPECT_EQ(Run("RemoveAllTriangICWs"), 220);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 111);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches m WHERE NOT EXISTS "
                  "(SELECT 1 FROM ProfileToMatches p WHERE p.MatchId = m.Id)"),
            0);
}

// The candidates' read gives the runner a turn between any two segments:
// over a long run of linked ones no step of a read passes over many of
// them without a row (the work between two rows, or before the first and
// after the last, of every SELECT the run steps, in the library's
// operations).
TEST_F(ICWRoutinesTest, RemoveAllTriangICWsReadsNoLongRunOfLinkedSegmentsInOneStep) {
  const qint64 r = Relative("R"), s = Relative("S");
  ASSERT_TRUE(Db()->Begin());
  for (int i = 0; i < 3000; ++i) SegmentLink(profile, Segment(own, r, 1 + i % 22, 10.0, 20.0), r);
  // Added last, so it has the highest id: a read that filters out linked segments by itself would
  // pass over all 3000 before returning this row.
  const qint64 unseen = Segment(r, s, 2, 30.0, 40.0);
  ASSERT_TRUE(Db()->Commit());

  struct Gaps {
    std::map<sqlite3_stmt*, int> last;
    int longest = 0;
    // The step counter is cumulative for a statement, so the work between two events is a
    // difference. A start only sets the baseline, which also covers a statement run again or a new
    // one at a reused address.
    void At(sqlite3_stmt* st, bool start) {
      const int now = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
      if (!start && last.count(st)) longest = std::max(longest, now - last[st]);
      last[st] = now;
    }
  } gaps;
  sqlite3_trace_v2(
      Db()->Handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE,
      [](unsigned type, void* g, void* p, void*) {
        auto* st = static_cast<sqlite3_stmt*>(p);
        // SQLite also reports BEGIN and COMMIT as read-only, so the text is checked as well.
        if (sqlite3_stmt_readonly(st) && QByteArray(sqlite3_sql(st)).trimmed().toUpper().startsWith("SELECT"))
          static_cast<Gaps*>(g)->At(st, type == SQLITE_TRACE_STMT);
        return 0;
      },
      &gaps);
  const qint64 removed = Run("RemoveAllTriangICWs");
  // Tracing ends before the counts below, so they are not measured and nothing calls back into
  // gaps once the test returns.
  sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(runner.TotalRecords, 3000);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches WHERE Id = ?", {unseen}), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 3000);
  // A few dozen operations a row; a step over the linked segments is
  // thousands.
  EXPECT_LT(gaps.longest, 300);
}

TEST_F(ICWRoutinesTest, RemoveICWsKeepsSourcesWithoutSegmentDataUnlessAsked) {
  const qint64 a = Relative("A"), b = Relative("B"), c = Relative("C");
  // No old-format rows in this database.
  Icw(a, b, 10.0, 4);  // CoA: no segment data
  Icw(a, c, 10.0, 0);
  Icw(b, c, 10.0, 1);
  // Sources 0 and 1 go and source 4 stays; the total covers just the rows to be deleted. With the
  // answer true, source 4 goes too.
  EXPECT_EQ(Run("Delete ICWs", false), 2);
  EXPECT_EQ(runner.TotalRecords, 2);
  EXPECT_EQ(Count("SELECT MatchSource FROM ICWs"), 4);
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 1);
  EXPECT_EQ(Run("Delete ICWs", true), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 0);
}

TEST_F(ICWRoutinesTest, RemoveAllSegmentsKeepsTotalsAndPaintedSegments) {
  const qint64 r = Relative("R");
  Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("DNAShared", 42.0));
  SegmentLink(profile, Segment(own, r, 1, 10.0, 20.0), r);
  Icw(own, r, 42.0);
  Add("Segments", DatabaseRow().Set("ProfileId", profile).Set("Chr", 1).Set("GroupName", "A-B"));
  DatabaseError error;
  ASSERT_TRUE(MaintenanceRoutines::RemoveAllSegmentsAndICWs(&error));
  // The link, segment and pair rows go, while the 42 cM total typed into ProfileToRelative must
  // survive, since it could not be rebuilt from segments.
  for (const char* table : {"ProfileToMatches", "Matches", "ICWs"})
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0) << table;
  EXPECT_EQ(Count("SELECT DNAShared FROM ProfileToRelative"), 42);
  EXPECT_EQ(Count("SELECT count(*) FROM Segments"), 1);
}

TEST_F(ICWRoutinesTest, WrongSideRemovesOnlySourceFivePairsOfOppositeSides) {
  const qint64 m1 = Relative("McDonald"), p1 = Relative("P one"), m2 = Relative("M two"), b1 = Relative("B one"),
               loose = Relative("Loose"), x = Relative("X"), y = Relative("Y"), p2 = Relative("P two");
  SideLink(profile, m1, "M");
  SideLink(profile, p1, "P");
  SideLink(profile, m2, "M");
  SideLink(profile, b1, "B");
  SideLink(profile, p2, "P");
  SideLink(profile, x, "?");
  SideLink(profile, y, "?");
  qint64 own2 = -1;
  const qint64 other = MakeProfile("Q", &own2);
  // Opposite sides in another profile must not count: x and y are "?" in the profile the routine
  // runs for.
  SideLink(other, x, "M");
  SideLink(other, y, "P");
  const qint64 mp = Icw(m1, p1, 20.0, 5);
  const qint64 pm = Icw(p1, m2, 20.0, 5);  // P first by the id order of this pair? either way it goes
  // Each kept row misses one condition: same side, a source other than 5, sides unknown in this
  // profile, a relative with no side link, and side B against P.
  const qint64 kept[] = {Icw(m1, m2, 20.0, 5), Icw(m2, p2, 20.0, 2), Icw(x, y, 20.0, 5), Icw(m1, loose, 20.0, 5),
                         Icw(b1, p1, 20.0, 5)};
  EXPECT_EQ(Run("RemoveICWsOnWrongSide"), 7);  // the profile's relatives, handled or not
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs WHERE Id IN (?, ?)", {mp, pm}), 0);
  for (qint64 id : kept) EXPECT_EQ(Count("SELECT count(*) FROM ICWs WHERE Id = ?", {id}), 1) << id;
  auto name = Db()->Select("SELECT RelativeName FROM Relatives WHERE Id = ?", {m1});
  EXPECT_EQ(name->ColumnAt(0).StringValue(), "McDonald");

  SetTestProfile(nullptr);
  // Without a current profile there are no relatives to go through, and the run ends at 0 without
  // an error.
  EXPECT_EQ(Run("RemoveICWsOnWrongSide"), 0);
}

TEST_F(ICWRoutinesTest, RecalculationOverwritesTotalsFromTheSegments) {
  const qint64 r = Relative("R"), twice = Relative("Twice");
  qint64 own2 = -1;
  const qint64 profile2 = MakeProfile("Q", &own2);
  Icw(r, own, 120.0);
  SegmentLink(profile, Segment(own, r, 1, 10.0, 40.0, 50.0), r);
  SegmentLink(profile, Segment(own, r, 2, 10.0, 40.0, 45.0), r);
  SegmentLink(profile, Segment(own, twice, 3, 10.0, 40.0, 30.0), twice);
  SegmentLink(profile2, Segment(own2, twice, 4, 10.0, 40.0, 20.0), twice);
  // Progress counts relatives, not pairs: twice has segments with two profiles' own relatives but
  // adds one.
  EXPECT_EQ(Run("RecalcCMSbyProfile"), 2);
  EXPECT_EQ(runner.TotalRecords, 2);
  QStringList batch = Pairs();
  // 50 + 45 gives 95 over two segments, the largest 50. The stored 120 is replaced although it is
  // higher, unlike in the conversion, which keeps the maximum.
  EXPECT_TRUE(batch.contains(Pair(r, own, 95.0, 2, 50.0))) << batch.join(' ').toStdString();
  EXPECT_TRUE(batch.contains(Pair(twice, own, 30.0, 1, 30.0)));
  EXPECT_TRUE(batch.contains(Pair(twice, own2, 20.0, 1, 20.0)));
  // The one-relative form stores the same rows.
  Db()->Execute("UPDATE ICWs SET cMs = 1, NumSegments = 9, LargestSegment = 1");
  // The stored values were spoiled just before, so equality with the batch result shows that this
  // call rewrote all three pairs.
  for (qint64 id : {r, twice}) ICWMethods::SummarizeSharedCMS(id, false);
  EXPECT_EQ(Pairs(), batch);

  Db()->Execute("DELETE FROM ProfileToMatches");
  EXPECT_EQ(Run("RecalcCMSbyProfile"), 0);
}

TEST_F(ICWRoutinesTest, StatisticsText) {
  using MaintenanceRoutines::DatabaseStatsText;
  EXPECT_EQ(DatabaseStatsText({1234, 56789, 43210, 1500000}),
            "Database Statistics\n\nRelatives:  1,234\nDNA Segments:  56,789\nTriangulations:  43,210\n"
            "ICWs:  1,500,000\n");
  // A missing count drops its whole line, while a count of 0 is still printed.
  EXPECT_EQ(DatabaseStatsText({0, std::nullopt, 0, 0}),
            "Database Statistics\n\nRelatives:  0\nTriangulations:  0\nICWs:  0\n");
  // Old-format rows are no triangulations.
  OldRow(own, Relative("R"), 10.0, 1, 10.0);
  const auto counts = MaintenanceRoutines::DatabaseStatsCounts();
  // The profile's own relative and R.
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[2], 0);
}

}  // namespace
