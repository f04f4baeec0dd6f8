/*
 * Checks how a segment record gets into the database: Swap puts its two ends in stored order,
 * MatchMerged looks for an overlapping row of the same pair and chromosome, and AddMatchToDatabase
 * inserts a row together with its profile links. A true result from MatchMerged means the record
 * must not be inserted, even when the lookup failed. Results are read back with SQL from Matches
 * and ProfileToMatches, and errors from the fixture's message list or the import log. Some tests
 * install triggers or rename a table to make one step fail and see what the others leave behind.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <tuple>

#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/Match.h"
#include "model/MatchMethods.h"
#include "model/SegmentMethods.h"

namespace {

class MatchTest : public SegmentFixture {
 protected:
  // Builds the record in memory only, unlike Segment, which stores a row and returns its id. The
  // ids are kept in the order given, so a caller that needs stored order must sort them or call
  // Swap.
  Match Seg(qint64 r1, qint64 r2, int chr, double start, double end, double cms = 10, qint64 snps = 500,
            qint64 source = 1) {
    Match m;
    m.RelativeId1 = r1;
    m.RelativeId2 = r2;
    m.Chr = chr;
    m.StartPoint = start;
    m.EndPoint = end;
    m.cMS = cms;
    m.SNPs = snps;
    m.MatchSource = source;
    return m;
  }
  // The table name is spliced into the text because SQL parameters can bind values but not table
  // names.
  qint64 Rows(const char* table) { return Count(QStringLiteral("SELECT count(*) FROM %1").arg(table)); }
};

TEST_F(MatchTest, SwapMovesKeysAndNamesWithTheIds) {
  Match m;
  m.RelativeId1 = 12;
  m.RelativeId2 = 5;
  m.MatchId1 = "k12";
  m.MatchId2 = "k5";
  m.rName1 = "Twelve";
  m.rName2 = "Five";
  m.Swap();
  EXPECT_EQ(m.RelativeId1, 5);
  EXPECT_EQ(m.RelativeId2, 12);
  EXPECT_EQ(m.MatchId1, "k5");
  EXPECT_EQ(m.rName1, "Five");
  // Swap exchanges the ends only when the first id is the larger, so repeating it is harmless: 5
  // and 12 stay as they are.
  m.Swap();  // already ordered
  EXPECT_EQ(m.RelativeId1, 5);

  // An unresolved end is -1, which sorts below real ids and so moves to the front. The insert must
  // refuse it there too.
  Match unresolved;
  unresolved.RelativeId1 = 3;
  unresolved.RelativeId2 = -1;
  unresolved.Swap();
  EXPECT_EQ(unresolved.RelativeId1, -1);
  EXPECT_FALSE(unresolved.AddMatchToDatabase());
}

TEST_F(MatchTest, RefusedRecordsWriteNothing) {
  const qint64 a = Relative("A");
  for (auto [r1, r2] : {std::pair<qint64, qint64>{a, a}, {-1, a}, {a, -1}}) {
    Match m = Seg(r1, r2, 1, 1, 10);
    EXPECT_FALSE(m.AddMatchToDatabase());
    // True here means that no error occurred, not that a link was written; the count after the
    // loop shows that nothing was stored.
    EXPECT_TRUE(m.AddProfileToMatch(1, false));
  }
  EXPECT_EQ(Rows("Matches"), 0);
  EXPECT_EQ(Rows("ProfileToMatches"), 0);
}

TEST_F(MatchTest, StoredSegmentIsLinkedToEachProfileEnd) {
  qint64 own1 = 0, own2 = 0;
  const qint64 p1 = MakeProfile("AB", &own1, true);
  const qint64 p2 = MakeProfile("CD", &own2);
  const qint64 x = Relative("X");

  Match m = Seg(x, own2, 5, 10, 20);  // only the second end is a profile's own relative
  m.Swap();
  m.ProfileSide = "M";
  // The side is given for p1, but the only link goes to p2, so it must not be copied onto that
  // link.
  m.SideProfileId = p1;
  // A date already in the record is ignored: the stored row carries the current date.
  m.DateAdded = QDateTime(QDate(1999, 1, 2), QTime(3, 4));
  ASSERT_TRUE(m.AddMatchToDatabase());
  auto link = Db()->Select("SELECT * FROM ProfileToMatches");
  ASSERT_EQ(link->RowCount(), 1);
  EXPECT_EQ(link->Column("ProfileId").IntegerValue(), p2);
  EXPECT_EQ(link->Column("RelativeId").IntegerValue(), x);
  EXPECT_EQ(link->Column("Side").StringValue(), "?");  // not the current profile
  EXPECT_FALSE(link->Column("isConfirmed").BooleanValue());
  auto row = Db()->Select("SELECT * FROM Matches");
  EXPECT_EQ(row->Column("DateAdded").StringValue(), QDate::currentDate().toString(Qt::ISODate));
  EXPECT_EQ(row->Column("RelativeId1").IntegerValue(), std::min(x, own2));
  // The link points at the row just inserted.
  EXPECT_EQ(link->Column("MatchId").IntegerValue(), row->Column("Id").IntegerValue());

  // Both ends are own relatives, so one segment yields two links, each naming the relative at the
  // opposite end: p1 gets own2 and p2 gets own1.
  Match both = Seg(own1, own2, 6, 10, 20);
  both.ProfileSide = "P";
  both.SideProfileId = p1;
  ASSERT_TRUE(both.AddMatchToDatabase());
  auto links = Db()->Select(
      "SELECT ProfileId, RelativeId, Side FROM ProfileToMatches WHERE MatchId = "
      "(SELECT max(Id) FROM Matches) ORDER BY ProfileId");
  ASSERT_EQ(links->RowCount(), 2);
  EXPECT_EQ(links->At(0, "ProfileId").IntegerValue(), p1);
  EXPECT_EQ(links->At(0, "RelativeId").IntegerValue(), own2);
  EXPECT_EQ(links->At(0, "Side").StringValue(), "P");
  EXPECT_EQ(links->At(1, "RelativeId").IntegerValue(), own1);
  EXPECT_EQ(links->At(1, "Side").StringValue(), "?");

  // A second call adds nothing.
  const qint64 before = Rows("ProfileToMatches");
  const qint64 matchId = Count("SELECT max(Id) FROM Matches");
  EXPECT_TRUE(both.AddProfileToMatch(matchId, false));
  EXPECT_EQ(Rows("ProfileToMatches"), before);

  // Old-format rows get no links.
  Match old = Seg(own1, x, 0, 0, 0, 40);
  ASSERT_TRUE(old.AddMatchToDatabase());
  EXPECT_EQ(Rows("ProfileToMatches"), before);
}

TEST_F(MatchTest, LinksFollowTheNewRowAfterAnEarlierRowWasDeleted) {
  qint64 own = 0;
  const qint64 p = MakeProfile("AB", &own, true);
  const qint64 x = Relative("X");
  const qint64 old = Segment(own, x, 1, 1, 2);
  // With the earlier row gone, an id worked out from counts or old values could miss the new row.
  // The join below finds a link only if it carries the id that the chromosome 2 row really
  // received.
  ASSERT_TRUE(Db()->Execute("DELETE FROM Matches WHERE Id = ?", {old}));
  Match m = Seg(own, x, 2, 1, 9);
  ASSERT_TRUE(m.AddMatchToDatabase());
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches p JOIN Matches m ON p.MatchId = m.Id WHERE p.ProfileId = ? "
                  "AND m.Chr = 2",
                  {p}),
            1);
}

TEST_F(MatchTest, DatabaseErrorLeavesNothingAndIsReported) {
  qint64 own = 0;
  MakeProfile("AB", &own, true);
  Match bad = Seg(own, 9999, 1, 1, 10);  // no such relative: the foreign key refuses it
  EXPECT_FALSE(bad.AddMatchToDatabase());
  EXPECT_EQ(Rows("Matches"), 0);
  EXPECT_EQ(Rows("ProfileToMatches"), 0);
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().startsWith("AddMatchToDatabase Database Error: "));
  EXPECT_TRUE(messages->Texts().last().contains("FOREIGN KEY", Qt::CaseInsensitive));

  // A link that cannot be written takes the segment row with it.
  const qint64 x = Relative("X");
  // RAISE(ABORT) undoes just the failing statement, and the link needs the id of a segment row
  // inserted before it. An empty Matches table therefore shows that the method takes back its own
  // earlier insert.
  ASSERT_TRUE(
      Db()->Execute("CREATE TRIGGER nolink BEFORE INSERT ON ProfileToMatches BEGIN "
                    "SELECT RAISE(ABORT, 'links refused'); END"));
  Match m = Seg(own, x, 1, 1, 10);
  EXPECT_FALSE(m.AddMatchToDatabase());
  EXPECT_EQ(Rows("Matches"), 0);
  EXPECT_TRUE(messages->Texts().last().contains("links refused"));
}

TEST_F(MatchTest, DatabaseErrorDuringAnImportGoesToTheLogWithTheEnginesMessage) {
  QStringList log;
  // While this object is in scope an import counts as running, which sends the error to ImportLog
  // and leaves the message list empty.
  TaskUnderWay importing(TaskKind::Import);
  app.ImportLog = [&](const QString& message, const QString&, int, int) { log << message; };
  Match bad = Seg(Relative("A"), 9999, 1, 1, 10);
  EXPECT_FALSE(bad.AddMatchToDatabase());
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].startsWith("Database Error: "));
  EXPECT_TRUE(log[0].contains("FOREIGN KEY", Qt::CaseInsensitive));
  EXPECT_TRUE(messages->Texts().isEmpty());
}

// One stored segment, one new segment and whether the two count as overlapping.
struct MergeCase {
  double storedStart, storedEnd, newStart, newEnd;
  bool merges;
};

// GoogleTest finds this overload through the argument's namespace and prints the bounds of a
// failing case instead of its raw bytes.
void PrintTo(const MergeCase& c, std::ostream* os) {
  *os << "stored " << c.storedStart << "-" << c.storedEnd << " new " << c.newStart << "-" << c.newEnd;
}

class MergeBoundary : public MatchTest, public ::testing::WithParamInterface<MergeCase> {};

// Only the new bounds are rounded; the stored ones are compared as they are, and the comparison is
// strict. A new start of 20.04 becomes 20.0, which lies below the stored end 20.04 and merges,
// while 19.96 also becomes 20.0 but lies past 19.99 and does not.
TEST_P(MergeBoundary, ComparesTheNewBoundsToTheNearestTenth) {
  const MergeCase c = GetParam();
  const qint64 a = Relative("A"), b = Relative("B");
  Segment(a, b, 3, c.storedStart, c.storedEnd);
  Match m = Seg(a, b, 3, c.newStart, c.newEnd);
  EXPECT_EQ(m.MatchMerged(false), c.merges);
  // This runs after the merge, so it may see a row already widened. Such a row still overlaps the
  // record, and an unmerged case leaves the row untouched, so both answers must agree.
  EXPECT_EQ(MatchMethods::isDuplicate(m), c.merges);
  if (!c.merges) {
    EXPECT_TRUE(m.ErrorMsg.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeBoundary,
                         ::testing::Values(MergeCase{10.0, 20.0, 20.0, 30.0, false},    // touching
                                           MergeCase{10.0, 20.04, 20.01, 25.0, true},   // start becomes 20.0
                                           MergeCase{10.0, 19.99, 19.96, 25.0, false},  // start becomes 20.0
                                           MergeCase{10.0, 20.04, 20.04, 25.0, true},
                                           MergeCase{10.0, 20.06, 20.06, 25.0, false},  // start becomes 20.1
                                           MergeCase{20.0, 30.0, 10.0, 19.96, false},   // end becomes 20.0
                                           MergeCase{20.0, 30.0, 10.0, 20.06, true},    // end becomes 20.1
                                           MergeCase{10.0, 20.0, 12.0, 14.0, true}));

TEST_F(MatchTest, MergeWidensTheFirstOverlappingRowOnly) {
  const qint64 a = Relative("A"), b = Relative("B");
  const qint64 stored = Segment(a, b, 3, 10, 20, 8, 2, 900);
  const qint64 second = Segment(a, b, 3, 14, 30, 3, 2, 100);
  // The range 5-15 overlaps both stored rows, but only the first changes. It takes the smaller
  // start 5, the larger end 20, the larger cMs 12 and the larger SNPs 900, and its source becomes
  // 0 because 2 and 3 differ.
  Match m = Seg(a, b, 3, 5, 15, 12, 700, 3);
  ASSERT_TRUE(m.MatchMerged(false));
  EXPECT_EQ(m.ErrorMsg, "Merged");
  auto rs = Db()->Select("SELECT * FROM Matches WHERE Id = ?", {stored});
  EXPECT_DOUBLE_EQ(rs->Column("StartPoint").DoubleValue(), 5.0);
  EXPECT_DOUBLE_EQ(rs->Column("EndPoint").DoubleValue(), 20.0);
  EXPECT_DOUBLE_EQ(rs->Column("cMs").DoubleValue(), 12.0);
  EXPECT_EQ(rs->Column("SNPs").IntegerValue(), 900);
  EXPECT_EQ(rs->Column("MatchSource").IntegerValue(), 0);
  auto other = Db()->Select("SELECT StartPoint, EndPoint FROM Matches WHERE Id = ?", {second});
  EXPECT_DOUBLE_EQ(other->ColumnAt(0).DoubleValue(), 14.0);
  EXPECT_EQ(Rows("Matches"), 2);
}

// Whether the pair's rows are kept between lines or read per line, and
// whichever index serves the pair (here one that returns them by start), the
// row widened is the first one stored.
class MergeFirstRow : public MatchTest, public ::testing::WithParamInterface<std::tuple<bool, const char*>> {
 protected:
  void TearDown() override {
    // The flag is static and outlives the test, so it is restored here, which also runs after a
    // failed assertion.
    SegmentWriter::ReusePairRows = true;
    MatchTest::TearDown();
  }
};

TEST_P(MergeFirstRow, IsTheLowestIdWhicheverIndexServesThePair) {
  const auto [reuse, index] = GetParam();
  SegmentWriter::ReusePairRows = reuse;
  if (*index) ASSERT_TRUE(Db()->Execute(QString::fromLatin1(index)));
  const qint64 a = Relative("A"), b = Relative("B");
  const qint64 first = Segment(a, b, 3, 14, 30, 3);
  const qint64 later = Segment(a, b, 3, 10, 20, 8);
  // The range 12-16 overlaps both rows. An index ordered by start would deliver the later row
  // (start 10) first, yet the row with the lowest id must be widened: its start goes from 14 to 12
  // and its cMs from 3 to 12.
  Match m = Seg(a, b, 3, 12, 16, 12);
  ASSERT_TRUE(m.MatchMerged(false));
  // A merge also writes the id of the widened row back into the record.
  EXPECT_EQ(m.Id, first);
  auto rs = Db()->Select("SELECT Id, StartPoint, cMs FROM Matches ORDER BY Id");
  ASSERT_EQ(rs->RowCount(), 2);
  EXPECT_DOUBLE_EQ(rs->At(0, 1).DoubleValue(), 12.0);
  EXPECT_DOUBLE_EQ(rs->At(0, 2).DoubleValue(), 12.0);
  EXPECT_EQ(rs->At(1, 0).IntegerValue(), later);
  EXPECT_DOUBLE_EQ(rs->At(1, 1).DoubleValue(), 10.0);
  EXPECT_DOUBLE_EQ(rs->At(1, 2).DoubleValue(), 8.0);
}

// Combine crosses both reuse settings with both index choices, giving four runs.
INSTANTIATE_TEST_SUITE_P(
    Paths, MergeFirstRow,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values("", "CREATE INDEX pairByStart ON Matches (RelativeId1, RelativeId2, StartPoint)")));

TEST_F(MatchTest, MergeKeepsTheSourceWhenBothAgree) {
  const qint64 a = Relative("A"), b = Relative("B");
  const qint64 stored = Segment(a, b, 3, 10, 20, 8, 2, 900);
  // The new range lies inside the stored one and has fewer cMs, so nothing may shrink: start stays
  // 10 and cMs stays 8. Equal sources keep 2 instead of falling to 0.
  Match inside = Seg(a, b, 3, 12, 18, 4, 100, 2);
  ASSERT_TRUE(inside.MatchMerged(false));
  auto rs = Db()->Select("SELECT * FROM Matches WHERE Id = ?", {stored});
  EXPECT_EQ(rs->Column("MatchSource").IntegerValue(), 2);
  EXPECT_DOUBLE_EQ(rs->Column("StartPoint").DoubleValue(), 10.0);
  EXPECT_DOUBLE_EQ(rs->Column("cMs").DoubleValue(), 8.0);
}

TEST_F(MatchTest, SkipOnlyNotesTheOverlapAndAddsMissingLinks) {
  qint64 own = 0;
  const qint64 p = MakeProfile("AB", &own, true);
  const qint64 x = Relative("X");
  const qint64 s1 = Segment(own, x, 2, 10, 20);
  const qint64 s2 = Segment(own, x, 2, 15, 25);
  // The ids are sorted by hand because MatchMerged compares them in the order given.
  Match m = Seg(std::min(own, x), std::max(own, x), 2, 12, 22, 30);
  // Skipping does not stop at the first overlap as merging does. The range 12-22 meets both 10-20
  // and 15-25, so both rows gain a link to the profile, while the record's 30 cMs is not taken
  // over.
  ASSERT_TRUE(m.MatchMerged(true));
  EXPECT_EQ(m.ErrorMsg, "Segment Skipped");
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE ProfileId = ? AND MatchId IN (?, ?)", {p, s1, s2}), 2);
  EXPECT_DOUBLE_EQ(Db()->Select("SELECT cMs FROM Matches WHERE Id = ?", {s1})->ColumnAt(0).DoubleValue(), 10.0);
}

TEST_F(MatchTest, MergeNeedsTheStoredOrderAndTheSameChromosome) {
  const qint64 a = Relative("A"), b = Relative("B"), c = Relative("C");
  Segment(a, b, 3, 10, 20);
  Match reversed = Seg(b, a, 3, 12, 18);  // Swap not called
  EXPECT_FALSE(reversed.MatchMerged(false));
  // Unlike MatchMerged, isDuplicate finds the pair whichever way round the ids are given.
  EXPECT_TRUE(MatchMethods::isDuplicate(reversed));
  EXPECT_FALSE(Seg(a, b, 4, 12, 18).MatchMerged(false));
  EXPECT_FALSE(Seg(a, c, 3, 12, 18).MatchMerged(false));
}

TEST_F(MatchTest, FailedOverlapLookupIsNeverFollowedByAnInsert) {
  const qint64 a = Relative("A"), b = Relative("B");
  Segment(a, b, 3, 10, 20);
  // The writer is created while the table still exists, so it is valid and the failure comes from
  // the lookup itself.
  SegmentWriter writer;
  ASSERT_TRUE(writer.IsValid());
  // The lookup breaks: every read of Matches now fails.
  ASSERT_TRUE(Db()->Execute("ALTER TABLE Matches RENAME TO MatchesGone"));
  Match m = Seg(a, b, 3, 12, 25);
  // A failed lookup cannot rule out an overlap, so it answers true to keep the caller from
  // inserting a possible duplicate. ErrorMsg tells this apart from a real merge.
  EXPECT_TRUE(m.MatchMerged(false, &writer));
  EXPECT_EQ(m.ErrorMsg, "Match Merge Error");
  ASSERT_TRUE(Db()->Execute("ALTER TABLE MatchesGone RENAME TO Matches"));
  EXPECT_EQ(Rows("Matches"), 1);
}

TEST_F(MatchTest, DeletedSegmentTakesItsLinksOrKeepsThemAll) {
  qint64 own1 = 0, own2 = 0;
  const qint64 p1 = MakeProfile("AB", &own1, true);
  const qint64 p2 = MakeProfile("CD", &own2);
  const qint64 m = Segment(own1, own2, 4, 10, 20);
  SegmentLink(p1, m, own2);
  SegmentLink(p2, m, own1);
  // A second segment with its own link shows that the delete is limited to the id passed in.
  const qint64 kept = Segment(own1, own2, 5, 10, 20);
  SegmentLink(p1, kept, own2);

  // The segment row cannot go: its links stay with it.
  ASSERT_TRUE(
      Db()->Execute("CREATE TRIGGER keep BEFORE DELETE ON Matches BEGIN "
                    "SELECT RAISE(ABORT, 'segment kept'); END"));
  // The trigger refuses the segment row, so both links must survive as well; otherwise the segment
  // would remain without its profiles. The refusal is reported through the message list.
  MatchMethods::DeleteMatch(m);
  EXPECT_EQ(Rows("Matches"), 2);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId = ?", {m}), 2);
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().contains("segment kept"));

  ASSERT_TRUE(Db()->Execute("DROP TRIGGER keep"));
  // The same call succeeds once the trigger is gone, removing the row and its two links together.
  MatchMethods::DeleteMatch(m);
  EXPECT_EQ(Rows("Matches"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId = ?", {m}), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId = ?", {kept}), 1);
}

TEST_F(MatchTest, WriterOfAnotherConnectionWritesNothing) {
  const qint64 a = Relative("A"), b = Relative("B");
  SegmentWriter writer;
  ASSERT_TRUE(writer.IsValid());
  // A writer belongs to the connection it was created on. Reopening the project replaces that
  // connection, so the writer turns invalid and must not be used for later writes.
  ASSERT_TRUE(project->Reopen());
  EXPECT_FALSE(writer.IsValid());
  Match m = Seg(a, b, 3, 12, 25);
  // With a stale writer the two methods refuse in opposite ways: MatchMerged returns true so that
  // no insert follows, and AddMatchToDatabase returns false because nothing was stored.
  EXPECT_TRUE(m.MatchMerged(false, &writer));
  EXPECT_EQ(m.ErrorMsg, "Match Merge Error");
  EXPECT_FALSE(m.AddMatchToDatabase(&writer));
  EXPECT_EQ(Rows("Matches"), 0);
}

}  // namespace
