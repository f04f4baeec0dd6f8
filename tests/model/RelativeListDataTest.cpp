/*
 * Exercises the loading, editing and display rules of the relative list against a database that
 * the fixture fills anew for the tests. SetUp stores relatives whose totals sit on, just inside
 * and just outside a range of 20 to 200 cM, and Filters gives the matching baseline that a case
 * then changes in one or two fields. The loading tests compare names or whole rows in order, so a
 * wrong sort fails as surely as a wrong filter. Rows read whole, in parts, probed, joined or
 * without the covering indexes have to agree with one another. The remaining tests follow a loaded
 * row into its cell texts, colours and text styles, and follow a typed edit back into the tables.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <functional>
#include <limits>

#include "PartReads.h"
#include "RelativeListFixture.h"
#include "core/ProjectDatabase.h"
#include "model/RelativeListData.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"

namespace {

using namespace RelativeListData;

// Keeps the order and the repeats of the rows, so one comparison with an expected list covers
// membership, sorting and a relative listed twice.
QStringList Names(const std::vector<LinkRow>& rows) {
  QStringList names;
  for (const LinkRow& r : rows) names << r.RelativeName;
  return names;
}

// Adding a relative in SetUp changes the expected lists of several tests at once, so a relative
// needed by one test is better added in that test.
class RelativeListDataTest : public RelativeListFixture {
 protected:
  void SetUp() override {
    // Has to come first, because the lines below already use the own relative and the profile.
    RelativeListFixture::SetUp();
    // The side "?" puts the own relative under the unknown filter: it heads the baseline list but
    // is gone from the cases that set Unknown to false.
    Link(own, profile, "?");
    Rel({.name = "Both", .cms = 300, .side = "B"});
    Rel({.name = "Pat", .cms = 200, .side = "P", .hint = true});  // exactly the maximum
    // The lower-case side has to count as maternal: Mat stays in the maternal list and drops out
    // of the paternal one.
    Rel({.name = "Mat", .cms = 150, .side = "m", .status = 0});
    Rel({.name = "Ind", .cms = 120, .side = "I", .source = 2, .ownInColumn2 = true});
    Rel({.name = "Empty", .cms = 90, .side = ""});
    Rel({.name = "Min", .cms = 20, .side = "?", .hint = true});  // exactly the minimum
    // 19.4 and 200.6 miss the range by a fraction. A comparison that cut 200.6 down to a whole 200
    // would let Above in.
    Rel({.name = "Below", .cms = 19.4});
    Rel({.name = "Above", .cms = 200.6});
    // Shared matches without a link to the profile are no candidates; nor
    // is a linked relative without a shared-match row.
    const qint64 stranger = AddRelativeRow("Stranger");
    // A total of 100 is well inside the range, so the missing link is what has to keep Stranger
    // out.
    Pair(own, stranger, 100, 2, 30);
    // A total of -1 tells Rel to store the link but no shared-match row.
    Rel({.name = "NoPair", .cms = -1});
  }
  // Built afresh for a case, so that a change made by one case can't reach the next. The three
  // side flags keep their defaults, which let the sides P, m, I, "?" and empty through.
  ListFilters Filters() {
    ListFilters f;
    f.ProfileId = profile;
    f.OwnRelativeId = own;
    f.MinCMS = 20;
    f.MaxCMS = 200;
    // 9999 stands for no choice of source: the baseline lists Ind from source 2 beside relatives
    // of another source.
    f.Source = 9999;
    return f;
  }
};

TEST_F(RelativeListDataTest, FullListFiltersInOneQuery) {
  struct Case {
    const char* what;
    // Changes the baseline in place, so a case names just the fields in which it differs.
    std::function<void(ListFilters&)> set;
    QStringList expected;
  };
  const QString ownName = "Profile Person";
  const std::vector<Case> cases = {
      {"everything, own first then by descending cM",
       [](ListFilters&) {},
       {ownName, "Pat", "Mat", "Ind", "Empty", "Min"}},
      {"the range includes both bounds",
       [](ListFilters& f) {
         // Both at exactly 300 and Mat at exactly 150 stay, Ind at 120 goes. The own relative
         // stays although it has no total, so the range doesn't apply to it.
         f.MinCMS = 150;
         f.MaxCMS = 300;
       },
       {ownName, "Both", "Above", "Pat", "Mat"}},
      {"no maximum: no range",
       [](ListFilters& f) { f.MaxCMS = 0; },
       {ownName, "Both", "Above", "Pat", "Mat", "Ind", "Empty", "Min", "Below"}},
      {"B with paternal only",
       [](ListFilters& f) {
         // A maximum of 0 switches off the minimum as well, which is how Below at 19.4 gets into
         // the list of the case before. Here it makes room for Both at 300, so that the side flags
         // alone decide.
         f.MaxCMS = 0;
         f.Maternal = false;
         f.Unknown = false;
       },
       {"Both", "Pat"}},
      {"B with maternal only",
       [](ListFilters& f) {
         f.MaxCMS = 0;
         f.Paternal = false;
         f.Unknown = false;
       },
       {"Both", "Mat"}},
      {"B with neither, whatever unknown says",
       [](ListFilters& f) {
         // Unknown stays on, so the sides "?", "I" and empty still pass. Both is left out because
         // side B needs the paternal or the maternal flag.
         f.MaxCMS = 0;
         f.Paternal = false;
         f.Maternal = false;
       },
       {ownName, "Above", "Ind", "Empty", "Min", "Below"}},
      {"I and empty need unknown", [](ListFilters& f) { f.Unknown = false; }, {"Pat", "Mat"}},
      {"status 0 only (the own relative is new too)", [](ListFilters& f) { f.Status = 0; }, {ownName, "Mat"}},
      {"hints", [](ListFilters& f) { f.Hint = true; }, {"Pat", "Min"}},
      {"one source through its key", [](ListFilters& f) { f.Source = 2; }, {"Ind"}},
  };
  for (const Case& c : cases) {
    ListFilters f = Filters();
    c.set(f);
    // The second argument supplies duplicate names; null will do here because DupNames isn't
    // switched on.
    const LoadResult r = LoadRelatives(f, nullptr);
    EXPECT_FALSE(r.Failed) << c.what;
    EXPECT_EQ(Names(r.Rows), c.expected) << c.what;
  }
  // The totals come with the rows, whichever id column holds the pair.
  const LoadResult all = LoadRelatives(Filters(), nullptr);
  // Asserted rather than expected, since the lines below index the rows. Rows[3] is Ind, after the
  // own relative, Pat and Mat, and its pair is stored with the own relative in the second column.
  ASSERT_EQ(all.Rows.size(), 6u);
  EXPECT_TRUE(all.Rows[3].HasTotals);
  EXPECT_DOUBLE_EQ(all.Rows[3].cMs, 120);
  EXPECT_EQ(all.Rows[3].Segments, 3);
  EXPECT_DOUBLE_EQ(all.Rows[3].Largest, 10.5);
  EXPECT_TRUE(messages->shown.empty());
}

// Equal totals by relative id, whichever id column holds the pair; a
// relative with two links by its first; a pair stored both ways, or twice,
// by its first row in range.
TEST_F(RelativeListDataTest, PartnerOrderWithTiesRepeatedLinksAndRepeatedPairs) {
  // The three ties alternate between the id columns. Listing one column's rows before the other's
  // would break the order Tie1, Tie2, Tie3.
  Rel({.name = "Tie1", .cms = 100, .ownInColumn2 = true});
  Rel({.name = "Tie2", .cms = 100});
  Rel({.name = "Tie3", .cms = 100, .ownInColumn2 = true});
  // Linked as M first and as P second: the relative has to be listed once, with side M, and be
  // filtered by that side.
  const qint64 dup = Rel({.name = "Dup", .cms = 110, .side = "M"});
  Link(dup, profile, "P");
  const qint64 both = Rel({.name = "BothWays", .cms = 80, .side = "P"});
  // The pair now exists in both directions, with 80 where the own relative is in the first column
  // and 150 where it is in the second.
  Pair(own, both, 150, 3, 10.5, true);
  const qint64 twice = Rel({.name = "Twice", .cms = 60, .side = "P"});
  // Stored twice in the same direction, with 60 first and 70 later.
  Pair(own, twice, 70, 3, 10.5);
  const QString ownName = "Profile Person";
  struct Case {
    const char* what;
    std::function<void(ListFilters&)> set;
    QStringList expected;
    double bothWays, twiceCMs;  // the totals listed (-1: not listed)
  };
  // The range is applied to the stored rows before one is picked for a pair. With a minimum of 65,
  // Twice loses its 60 and is listed with 70. With 85, both its rows are gone, while BothWays
  // loses its 80, takes 150 from the other column and moves up behind Mat, which also has 150 but
  // a lower id.
  const std::vector<Case> cases = {
      {"the range of the fixture",
       [](ListFilters&) {},
       {ownName, "Pat", "Mat", "Ind", "Dup", "Tie1", "Tie2", "Tie3", "Empty", "BothWays", "Twice", "Min"},
       80,
       60},
      {"the first row of a pair below the minimum",
       [](ListFilters& f) { f.MinCMS = 65; },
       {ownName, "Pat", "Mat", "Ind", "Dup", "Tie1", "Tie2", "Tie3", "Empty", "BothWays", "Twice"},
       80,
       70},
      {"the first column's row below the minimum: the second's, tied with Mat",
       [](ListFilters& f) { f.MinCMS = 85; },
       {ownName, "Pat", "Mat", "BothWays", "Ind", "Dup", "Tie1", "Tie2", "Tie3", "Empty"},
       150,
       -1},
      {"no range",
       [](ListFilters& f) { f.MaxCMS = 0; },
       {ownName, "Both", "Above", "Pat", "Mat", "Ind", "Dup", "Tie1", "Tie2", "Tie3", "Empty", "BothWays", "Twice",
        "Min", "Below"},
       80,
       60},
      {"paternal only: the first link's M leaves Dup out",
       [](ListFilters& f) {
         // The second link of Dup is paternal, yet it doesn't bring the relative back, because the
         // first link alone counts.
         f.Maternal = false;
         f.Unknown = false;
       },
       {"Pat", "BothWays", "Twice"},
       80,
       60},
      {"maternal only",
       [](ListFilters& f) {
         f.Paternal = false;
         f.Unknown = false;
       },
       {"Mat", "Dup"},
       -1,
       -1},
  };
  // Every listed column of every case, whole and read in parts of 1 and 3.
  auto listed = [&] {
    QStringList out;
    for (const Case& c : cases) {
      ListFilters f = Filters();
      c.set(f);
      // Part 0 stands for the whole read through LoadRelatives; 1 and 3 are row counts handed to a
      // RelativeReader, chosen small so that parts end between tied rows.
      for (size_t part : {size_t(0), size_t(1), size_t(3)}) {
        std::vector<LinkRow> rows;
        if (part == 0) {
          rows = LoadRelatives(f, nullptr).Rows;
        } else {
          RelativeReader reader(f, nullptr);
          // The body is empty because NextInto adds the part to the rows itself and returns false
          // when there is nothing more to read.
          while (NextInto(reader, rows, part)) {
          }
        }
        for (const LinkRow& r : rows)
          out << QStringList{QString::number(r.RelativeId),
                             r.RelativeName,
                             r.Side,
                             r.FamilyGroup,
                             r.Relationship,
                             QString::number(r.Status),
                             r.StatusDate,
                             QString::number(r.cMs),
                             r.MRCANote,
                             QString::number(r.Segments),
                             QString::number(r.Largest)}
                     .join('|');
        // Marks the end of a list. Without it, a row that slipped from the end of one list to the
        // start of the next would go unnoticed.
        out << "--";
      }
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListFilters f = Filters();
    c.set(f);
    const LoadResult result = LoadRelatives(f, nullptr);
    EXPECT_FALSE(result.Failed);
    EXPECT_EQ(Names(result.Rows), c.expected);
    for (const LinkRow& row : result.Rows) {
      if (row.RelativeId == both) {
        // Checks which of the two stored rows supplied the total. The names alone would not show
        // it where both candidates lead to the same position.
        EXPECT_EQ(row.cMs, c.bothWays);
      } else if (row.RelativeId == twice) {
        EXPECT_EQ(row.cMs, c.twiceCMs);
      } else if (row.RelativeId == dup) {
        EXPECT_EQ(row.Side, "M");
      }
    }
  }
  // The same rows, in the same order, from the tables' rows, as a file
  // still building the covering indexes gives them.
  const QStringList covered = listed();
  // Without IF EXISTS, dropping a missing index is an error, so this also proves that the first
  // read had both indexes at hand.
  ASSERT_TRUE(Db()->Execute("DROP INDEX PtRCover; DROP INDEX RelCover"));
  EXPECT_EQ(listed(), covered);
}

// The three relatives with 100 cM form a run of ties in the middle of the list, which the small
// parts below cut through.
TEST_F(RelativeListDataTest, ReaderGivesTheFirstPartBeforeTheWholeIsRead) {
  for (const char* name : {"Tie1", "Tie2", "Tie3"}) Rel({.name = name, .cms = 100});
  const ListFilters f = Filters();
  const LoadResult whole = LoadRelatives(f, nullptr);
  RelativeReader reader(f, nullptr);
  // Probed throughout, so that every part lists partners (joined, the parts
  // after the first read the links first).
  reader.SetLinks(RelativeReader::Links::Probe);
  std::vector<LinkRow> rows;
  ASSERT_TRUE(NextInto(reader, rows, 2));
  EXPECT_FALSE(reader.Done());
  // The first part already delivers finished rows in their final order, while Done still reports
  // that more will follow.
  EXPECT_EQ(Names(rows), (QStringList{"Profile Person", "Pat"}));
  // A run of equal totals is listed once it is read whole, over parts.
  ASSERT_TRUE(NextInto(reader, rows, 1));
  ASSERT_TRUE(NextInto(reader, rows, 1));
  ASSERT_TRUE(NextInto(reader, rows, 2));
  // After the last part of 2 the reader has gone past Ind, but no tie is listed yet: relatives
  // with 100 cM might still be unread, and one with a lower id would belong in front.
  EXPECT_EQ(Names(rows).mid(2), (QStringList{"Mat", "Ind"}));
  ASSERT_TRUE(NextInto(reader, rows, 1));
  // A single part of 1 releases three rows at once, so the part size isn't a limit on the rows
  // added by a call.
  EXPECT_EQ(Names(rows).mid(2), (QStringList{"Mat", "Ind", "Tie1", "Tie2", "Tie3"}));
  while (NextInto(reader, rows, 1)) {
  }
  EXPECT_TRUE(reader.Done());
  EXPECT_FALSE(reader.Failed());
  // Reading on to the end has to lead to the same list as the whole read made beforehand.
  EXPECT_EQ(Names(rows), Names(whole.Rows));
}

// Probed and joined, whole or in parts, the rows are the same, in the same
// order: on many relatives with few distinct totals (long runs of ties),
// pairs stored either way or twice, repeated links, several sources, links
// of a second profile and partners without a link or without a row.
TEST_F(RelativeListDataTest, ProbedAndJoinedReadsListTheSameRows) {
  const qint64 own2 = AddRelativeRow("Second Person");
  const qint64 profile2 = AddProfile("Second Person", "SP", own2);
  const char* sides[] = {"M", "P", "B", "?", "", "I"};
  // A fixed seed repeats the same data in each run, so a failure can be reproduced.
  quint32 seed = 12345;
  auto next = [&](quint32 n) {
    // Unsigned arithmetic wraps round by definition, so the overflow is intended and gives the
    // same sequence on every platform.
    seed = seed * 1103515245u + 12345u;
    // Drops the low 16 bits, which repeat after short periods in a generator of this kind; next(2)
    // on them would simply alternate.
    return (seed >> 16) % n;
  };
  // One transaction round the many inserts spares a commit for every row.
  ASSERT_TRUE(Db()->Execute("BEGIN"));
  for (int i = 0; i < 400; ++i) {
    // Gives one of twelve totals from 20 to 130 in steps of 10. Spread over 400 relatives that
    // makes about 33 for a total, far longer runs than the parts of 1 and 7 used below.
    const double cms = 20 + 10 * static_cast<double>(next(12));
    // The members of a braced initialiser are evaluated from left to right, so the random draws
    // inside it keep a fixed order. Moving a member or adding a draw changes the data that
    // follows.
    const qint64 id = Rel({.name = QStringLiteral("R%1").arg(i),
                           .cms = next(20) == 0 ? -1 : cms,
                           .side = sides[next(6)],
                           .source = 1 + static_cast<qint64>(next(3)),
                           .status = static_cast<qint64>(next(3)),
                           .hint = next(4) == 0,
                           .ownInColumn2 = next(2) == 0});
    if (next(8) == 0) Link(id, profile, sides[next(6)]);  // a second link
    // Stores a second pair with a total of its own, in either direction, so that one relative can
    // appear in two runs of ties.
    if (next(10) == 0) Pair(own, id, 20 + 10 * static_cast<double>(next(12)), 2, 5, next(2) == 0);
    if (next(3) == 0) Link(id, profile2, "M");
    if (next(5) == 0) Pair(own2, id, cms, 2, 5);
  }
  // A partner linked to no profile, and a link to a relative with no row.
  Pair(own, AddRelativeRow("Unlinked"), 90, 1, 1);
  // The link and the pair both exist for this id, but no relative does. Probing and joining have
  // to treat such an id alike.
  Link(999999, profile, "P");
  Pair(own, 999999, 90, 1, 1);
  ASSERT_TRUE(Db()->Execute("COMMIT"));

  // Joins the compared fields into one text for a row, so that a mismatch shows up readably in the
  // failure message.
  auto text = [](const std::vector<LinkRow>& rows) {
    QStringList out;
    for (const LinkRow& r : rows)
      out << QStringList{QString::number(r.RelativeId),
                         r.RelativeName,
                         r.Side,
                         QString::number(r.Status),
                         QString::number(r.DataSource),
                         QString::number(r.Hint),
                         QString::number(r.cMs),
                         QString::number(r.Segments),
                         QString::number(r.Largest)}
                 .join('|');
    return out;
  };
  const std::vector<std::function<void(ListFilters&)>> filters = {
      [](ListFilters&) {},
      [](ListFilters& f) { f.MaxCMS = 0; },
      [](ListFilters& f) {
        f.MinCMS = 50;
        f.MaxCMS = 90;
      },
      [](ListFilters& f) { f.Source = 2; },
      [](ListFilters& f) {
        f.Source = 3;
        f.MaxCMS = 0;
      },
      [](ListFilters& f) {
        f.Maternal = false;
        f.Status = 1;
      },
      [&](ListFilters& f) {
        // The profile and its own relative change together: the first selects the links, the
        // second the shared-match pairs.
        f.ProfileId = profile2;
        f.OwnRelativeId = own2;
      },
  };
  for (size_t c = 0; c < filters.size(); ++c) {
    SCOPED_TRACE(c);
    ListFilters f = Filters();
    filters[c](f);
    RelativeReader probed(f, nullptr);
    probed.SetLinks(RelativeReader::Links::Probe);
    std::vector<LinkRow> expected;
    // The largest possible part size asks for the whole list in one go; the loop then runs on
    // until the reader reports the end.
    while (NextInto(probed, expected, std::numeric_limits<size_t>::max())) {
    }
    ASSERT_FALSE(probed.Failed());
    // Guards against an empty comparison: two lists without rows would be equal and prove nothing.
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(text(LoadRelatives(f, nullptr).Rows), text(expected));
    // The default: the first part probed, the rest joined, from parts that
    // end inside runs of ties.
    for (size_t part : {size_t(1), size_t(7), size_t(60)}) {
      // A reader moves forward through its list, so each part size needs a new one.
      RelativeReader reader(f, nullptr);
      std::vector<LinkRow> rows;
      while (NextInto(reader, rows, part)) {
      }
      EXPECT_FALSE(reader.Failed());
      EXPECT_EQ(text(rows), text(expected)) << part;
    }
  }
}

TEST_F(RelativeListDataTest, DuplicateNamesUseTheStoredNameAndRunLast) {
  // Another relative holds a key named like "Pat".
  const qint64 other = AddRelativeRow("Someone");
  // The key is written in capitals and the relative is stored as "Pat": the names have to match
  // whatever their case.
  AddKey(other, "X1", 1, true, "PAT");
  RelativeMethods::DuplicateNames names;
  // Loaded after the key is added, since the names are collected at this point.
  names.Load();
  ListFilters f = Filters();
  f.DupNames = true;
  EXPECT_EQ(Names(LoadRelatives(f, &names).Rows), QStringList{"Pat"});
  f.Hint = true;
  // Pat still has a duplicate name but now fails on its side. Min passes as a hint with side "?"
  // but has no duplicate. The duplicate check therefore narrows what the other filters leave and
  // brings nothing back.
  f.Paternal = false;
  EXPECT_TRUE(LoadRelatives(f, &names).Rows.empty());
}

TEST_F(RelativeListDataTest, DatabaseErrorIsReportedAndKeepsTheRowsRead) {
  // Removes the table of shared-match totals, while the tables of relatives and links stay
  // readable.
  ASSERT_TRUE(Db()->Execute("DROP TABLE ICWs"));
  const LoadResult r = LoadRelatives(Filters(), nullptr);
  EXPECT_TRUE(r.Failed);
  // The own relative needs no shared-match row, so it is already in the list when the read of the
  // partners fails, and it is kept.
  EXPECT_EQ(Names(r.Rows), QStringList{"Profile Person"});
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].message.startsWith("RelativeList/LoadRelatives Database Error: "))
      << messages->shown[0].message.toStdString();
  // A failed list is reported to the user but doesn't end the program.
  EXPECT_FALSE(App().Main().QuitRequested());
}

// The recent adds take a source, a number of days and the current time. The dates lie on both
// sides of a seven-day window, and further relatives miss the list through their source, status or
// missing date.
TEST_F(RelativeListDataTest, RecentAddsAndGroupLists) {
  const qint64 today = Rel({.name = "Today", .status = 0, .statusDate = Day(0)});
  Rel({.name = "WeekAgo", .status = 0, .statusDate = Day(-7)});
  Rel({.name = "WeekAhead", .status = 0, .statusDate = Day(7)});
  Rel({.name = "EightDays", .status = 0, .statusDate = Day(-8)});
  Rel({.name = "OtherSource", .source = 2, .status = 0, .statusDate = Day(0)});
  Rel({.name = "NotNew", .status = 2, .statusDate = Day(0)});
  Rel({.name = "NoDate", .status = 0, .statusDate = ""});
  // Taken once and passed to the calls below, so they measure from the same moment.
  const QDateTime now = QDateTime::currentDateTime();
  EXPECT_EQ(Names(LoadRecentAdds(profile, 1, 0, now)), QStringList{"Today"});
  // The distance in days counts in both directions: seven days ahead is listed like seven days
  // ago, while eight days ago is out.
  EXPECT_EQ(Names(LoadRecentAdds(profile, 1, 7, now)), (QStringList{"Today", "WeekAgo", "WeekAhead"}));
  EXPECT_EQ(Names(LoadRecentAdds(profile, 9999, 0, now)), (QStringList{"Today", "OtherSource"}));
  // A missing date counts as 99999 days. The window is now so wide that older relatives come along
  // too, so just the one name is counted.
  EXPECT_EQ(Names(LoadRecentAdds(profile, 1, 99999, now)).count("NoDate"), 1);
  const std::vector<LinkRow> recent = LoadRecentAdds(profile, 1, 0, now);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0].RelativeId, today);
  EXPECT_TRUE(recent[0].HasTotals);
  EXPECT_DOUBLE_EQ(recent[0].cMs, 50);

  // A group: three segments of one relative give one row; side B passes
  // with paternal or maternal whatever unknown says.
  auto segment = [&](qint64 relativeId, const QString& group) {
    Db()->AddRow("ProfileToMatches",
                 DatabaseRow().Set("ProfileId", profile).Set("RelativeId", relativeId).Set("GroupName", group));
  };
  const qint64 both = Count("Select Id from Relatives where RelativeName = 'Both'");
  const qint64 mat = Count("Select Id from Relatives where RelativeName = 'Mat'");
  for (int i = 0; i < 3; ++i) segment(both, "Smith-Jones");
  segment(mat, "Smith-Jones");
  segment(today, "Other");
  const qint64 unlinked = AddRelativeRow("Unlinked");
  // Belongs to the group but has no link to the profile, so it has to stay out of the lists.
  segment(unlinked, "Smith-Jones");
  EXPECT_EQ(Names(LoadGroupRelatives(profile, "Smith-Jones", -1, true, true, true)), (QStringList{"Both", "Mat"}));
  // The flags stand for maternal, paternal and unknown, in that order. With paternal alone, Mat
  // with side "m" is left out and Both with side "B" passes. The -1 before them means no choice of
  // status.
  EXPECT_EQ(Names(LoadGroupRelatives(profile, "Smith-Jones", -1, false, true, false)), QStringList{"Both"});
  EXPECT_EQ(Names(LoadGroupRelatives(profile, "Smith-Jones", -1, false, false, true)), QStringList{});
  EXPECT_EQ(Names(LoadGroupRelatives(profile, "Smith-Jones", 0, true, true, true)), QStringList{"Mat"});
  EXPECT_TRUE(LoadGroupRelatives(profile, "Nobody", -1, true, true, true).empty());
}

TEST_F(RelativeListDataTest, RowCells) {
  RowLookups lookups;
  // The mutual column shows the position of a relative in this list, so 5 gives "1". A repeated id
  // keeps its first position: 77 gives "0", not "2".
  lookups.Load({77, 5, 77}, true);
  LinkRow base;
  base.ProfileId = profile;
  base.RelativeId = 5;
  base.RelativeName = "Ann Lee";
  base.Side = "P";
  base.Status = 1;
  base.StatusDate = "01/15/2024";
  base.DataSource = 2;
  base.HasTotals = true;
  base.cMs = 1234;
  base.Segments = 12;
  base.Largest = 56.78;
  // The carriage return and the line feed are replaced one by one, so "\r\n" turns into two
  // slashes and a lone "\n" into one.
  base.MRCANote = "one\r\ntwo\nthree";
  base.UserDefined = "user\r\nnote";
  // A fixed time makes the days column predictable: from 15 to 18 January is 3.
  const QDateTime now(QDate(2024, 1, 18), QTime(12, 0));

  const QStringList cells = BuildRowCells(App().Main().CurrentProfile(), base, lookups, now);
  ASSERT_EQ(cells.size(), ColumnCount);
  EXPECT_EQ(cells.mid(0, 11), (QStringList{"PP", "Ann Lee", "P", "", "", "1234.0", "12", "56.8",
                                           App().StatusCodes.value(1), "2024/01/15", "one//two/three"}));
  EXPECT_EQ(cells.mid(11), (QStringList{"3", "2", "False", "False", "1", QString::number(profile), "False"}));

  struct Case {
    const char* what;
    std::function<void(LinkRow&, RowLookups&)> set;
    int column;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"user-defined unchanged", [](LinkRow&, RowLookups& l) { l.ShowMRCA = false; }, ColNote, "user\r\nnote"},
      {"status -1", [](LinkRow& r, RowLookups&) { r.Status = -1; }, ColStatus, "New"},
      {"status past the names", [](LinkRow& r, RowLookups&) { r.Status = 999; }, ColStatus, "New"},
      {"no date", [](LinkRow& r, RowLookups&) { r.StatusDate = ""; }, ColDays, "99999"},
      {"first mutual", [](LinkRow& r, RowLookups&) { r.RelativeId = 77; }, ColMutual, "0"},
      {"not mutual", [](LinkRow& r, RowLookups&) { r.RelativeId = 6; }, ColMutual, "-1"},
      {"seven-tenths rounds", [](LinkRow& r, RowLookups&) { r.cMs = 7.26; }, ColCMs, "7.3"},
  };
  for (const Case& c : cases) {
    LinkRow row = base;
    // The lookups are copied as well as the row, because a case may switch ShowMRCA off, which
    // would change the note column of later cases.
    RowLookups l = lookups;
    c.set(row, l);
    EXPECT_EQ(BuildRowCells(App().Main().CurrentProfile(), row, l, now).value(c.column), c.expected) << c.what;
  }
}

TEST_F(RelativeListDataTest, LinksAndTotalsOfRowsWithoutAPair) {
  // The same relative linked to two profiles: two rows, same relative,
  // different profile; the second profile has no pair, so its totals are
  // worked out (none: zeros).
  const qint64 own2 = AddRelativeRow("Second Person");
  const qint64 profile2 = AddProfile("Second Person", "SP", own2);
  const qint64 pat = Count("Select Id from Relatives where RelativeName = 'Pat'");
  Link(pat, profile2, "M");
  // A profile of -1 asks for the links to all profiles.
  const std::vector<LinkRow> links = LoadLinks(pat, -1);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].ProfileId, profile);
  EXPECT_EQ(links[1].ProfileId, profile2);
  EXPECT_TRUE(links[0].HasTotals);
  EXPECT_FALSE(links[1].HasTotals);
  RowLookups lookups;
  lookups.Load({}, true);
  const QDateTime now = QDateTime::currentDateTime();
  const QStringList first = BuildRowCells(App().Main().CurrentProfile(), links[0], lookups, now);
  const QStringList second = BuildRowCells(App().Main().CurrentProfile(), links[1], lookups, now);
  EXPECT_EQ((QStringList{first[ColCMs], first[ColSegs], first[ColLargest]}), (QStringList{"200.0", "3", "10.5"}));
  // HasTotals is false for this link, so the cells have to show zeros in the usual format, not
  // blanks or the totals of the other profile.
  EXPECT_EQ((QStringList{second[ColCMs], second[ColSegs], second[ColLargest]}), (QStringList{"0.0", "0", "0.0"}));
  EXPECT_EQ(second[ColProfile], "SP");
  EXPECT_EQ(second[ColProfileId], QString::number(profile2));

  // The own relative's row never asks for a pair with itself.
  const std::vector<LinkRow> self = LoadLinks(own, profile);
  ASSERT_EQ(self.size(), 1u);
  EXPECT_EQ(BuildRowCells(App().Main().CurrentProfile(), self[0], lookups, now)[ColCMs], "0.0");
  // Working out the cells must not leave a pair of the own relative with itself in the table.
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId1 = ? and RelativeId2 = ?", {own, own}), 0);
}

// The batch reader of search results against the reader of one relative:
// the same rows with the same totals, in the order of the ids, each
// relative once, across more ids than one insert statement takes.
TEST_F(RelativeListDataTest, BatchReaderGivesWhatTheOneRelativeReaderGives) {
  const qint64 own2 = AddRelativeRow("Second Person");
  const qint64 profile2 = AddProfile("Second Person", "SP", own2);
  const qint64 pat = Count("Select Id from Relatives where RelativeName = 'Pat'");
  const qint64 ind = Count("Select Id from Relatives where RelativeName = 'Ind'");
  Link(pat, profile2, "M");
  Pair(own2, pat, 44, 2, 20);
  Pair(own2, pat, 55, 5, 25);  // a later row of the same pair does not count
  // Linked to the second profile first, then twice to the first.
  const qint64 late = RelFor({.name = "Late", .cms = 77}, profile2, own2);
  Link(late, profile, "P");
  Link(late, profile, "M");
  Pair(own, late, 66, 4, 33);
  // The ids are deliberately unsorted and repeated: Late was created after Ind but comes first, so
  // the result has to follow the given order, not the numerical one.
  std::vector<qint64> ids = {late, ind, own, pat, late};
  for (int i = 0; i < 500; ++i) ids.push_back(Rel({.name = QString("Pad %1").arg(i), .cms = 30 + i % 7}));
  ids.push_back(Count("Select Id from Relatives where RelativeName = 'NoPair'"));
  ids.push_back(pat);
  auto text = [](const LinkRow& r) {
    return QString("%1/%2 %3 %4 %5 %6 %7 %8 %9")
        .arg(r.ProfileId)
        .arg(r.RelativeId)
        .arg(r.RelativeName, r.Side)
        .arg(r.HasTotals)
        .arg(r.cMs)
        .arg(r.Segments)
        .arg(r.Largest)
        .arg(r.HasAhnentafel);
  };
  for (const qint64 p : {qint64(-1), profile, profile2}) {
    SCOPED_TRACE(p);
    QStringList expected, batch;
    QSet<qint64> seen;
    for (const qint64 id : ids) {
      // The expected list is built from the first appearance of an id, just as the batch reader
      // has to skip later repeats.
      if (seen.contains(id)) continue;
      seen.insert(id);
      for (const LinkRow& r : LoadLinks(id, p)) expected << text(r);
    }
    for (const LinkRow& r : LoadLinksFor(ids, p)) batch << text(r);
    EXPECT_EQ(batch, expected);
  }
  const std::vector<LinkRow> first = LoadLinksFor({late}, -1);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].ProfileId, profile2);  // link order, not profile order
  EXPECT_EQ(first[1].Side, "P");
  // Two rows of one relative carry different totals, because a total belongs to the pair with the
  // own relative of the linked profile.
  EXPECT_EQ(first[0].cMs, 77);
  EXPECT_EQ(first[1].cMs, 66);
}

TEST_F(RelativeListDataTest, PaintingRules) {
  // Fills the three cells that decide the background and leaves the others empty.
  auto cells = [](const QString& mutual, const QString& status, const QString& days) {
    QStringList c;
    for (int i = 0; i < ColumnCount; ++i) c << QString();
    c[ColMutual] = mutual;
    c[ColStatus] = status;
    c[ColDays] = days;
    return c;
  };
  struct Case {
    bool selected;
    QStringList cells;
    qint64 open;
    qint64 showNewDays;
    Background expected;
  };
  // Relative 9 is painted below, so an open relative of 9 matches and 1 doesn't. A mutual position
  // of "0" counts as mutual; "-1" means none. New needs the status in either case, a window other
  // than 0 and days within it: 3 of 3 is marked, 4 of 3 isn't, and an undated 99999 is marked once
  // the window is that wide.
  const std::vector<Case> cases = {
      {true, cells("0", "New", "0"), 9, 5, Background::Selected},  // selected beats all
      {false, cells("0", "New", "0"), 9, 5, Background::Mutual},   // mutual beats the open relative
      {false, cells("-1", "New", "0"), 9, 5, Background::OpenRelative},
      {false, cells("-1", "New", "3"), 1, 3, Background::New},
      {false, cells("-1", "new", "3"), 1, 3, Background::New},
      {false, cells("-1", "New", "3"), 1, 0, Background::Plain},  // marking off
      {false, cells("-1", "New", "4"), 1, 3, Background::Plain},
      {false, cells("-1", "Seen", "0"), 1, 3, Background::Plain},
      {false, cells("-1", "New", "99999"), 1, 99998, Background::Plain},
      {false, cells("-1", "New", "99999"), 1, 99999, Background::New},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(ChooseBackground(c.selected, c.cells, "9", c.open, c.showNewDays), c.expected) << "case " << i;
  }
  // Plain rows alternate between grey and white by row number.
  EXPECT_EQ(BackgroundColour(Background::Plain, 0), App().ColorLightGrey);
  EXPECT_EQ(BackgroundColour(Background::Plain, 1), App().ColorWhite);
  EXPECT_EQ(BackgroundColour(Background::Mutual, 1), App().ColorPurple);

  QStringList row = cells("-1", "New", "0");
  row[ColSource] = "2";
  row[ColAncestors] = "True";
  row[ColHint] = "true";
  const TextStyle name = ChooseTextStyle(ColRelative, row, true);
  EXPECT_EQ(name.Colour, SourceMethods::ColorMe(2));
  EXPECT_TRUE(name.Underline);
  EXPECT_TRUE(name.Italic);
  const TextStyle relationship = ChooseTextStyle(ColRelationship, row, false);
  EXPECT_TRUE(relationship.Italic);
  EXPECT_FALSE(relationship.Underline);
  // The two flags set above stay in the row, yet a totals cell with this source number comes out
  // black and without any style.
  row[ColSource] = "4242";
  const TextStyle other = ChooseTextStyle(ColCMs, row, true);
  EXPECT_EQ(other.Colour, App().ColorBlack);
  EXPECT_FALSE(other.Italic || other.Underline);
}

TEST_F(RelativeListDataTest, EditsWriteBoundAndShowTheReturnedText) {
  const qint64 pat = Count("Select Id from Relatives where RelativeName = 'Pat'");
  const qint64 noPair = Count("Select Id from Relatives where RelativeName = 'NoPair'");
  auto side = [&] { return Text("Select Side from ProfileToRelative where RelativeId = ?", {pat}); };
  // A single known letter is stored as a capital. Two letters, an unknown letter or nothing at all
  // become "?", so the column can't end up empty.
  for (const auto& [typed, stored] :
       std::vector<std::pair<QString, QString>>{{"mp", "?"}, {"p", "P"}, {"", "?"}, {"x", "?"}, {"b", "B"}}) {
    EXPECT_EQ(WriteEdit(ColSide, pat, profile, typed, true), stored) << typed.toStdString();
    EXPECT_EQ(side(), stored);
  }
  // The returned text, which the list shows, loses its quotes, while the table keeps what was
  // typed.
  EXPECT_EQ(WriteEdit(ColFamilyGroup, pat, profile, "O'Brien-\"Smith\"", true), "OBrien-Smith");
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where RelativeId = ?", {pat}), "O'Brien-\"Smith\"");
  EXPECT_EQ(WriteEdit(ColNote, pat, profile, "it's", true), "its");
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where RelativeId = ?", {pat}), "it's");
  // The last argument picks the note: true writes MRCANote on the link to the profile, false
  // writes UserDefined on the relative itself and returns the text unchanged.
  EXPECT_EQ(WriteEdit(ColNote, pat, profile, "it's", false), "it's");
  EXPECT_EQ(Text("Select UserDefined from Relatives where Id = ?", {pat}), "it's");

  EXPECT_EQ(WriteEdit(ColCMs, pat, profile, "77.5", true), "77.5");
  EXPECT_DOUBLE_EQ(Value("Select cMs from ICWs where RelativeId2 = ?", {pat}).toDouble(), 77.5);
  EXPECT_EQ(WriteEdit(ColSegs, pat, profile, "abc", true), "");  // refused: no number
  EXPECT_EQ(Count("Select NumSegments from ICWs where RelativeId2 = ?", {pat}), 3);
  const QString before = Snapshot();
  // The typed text comes back even though there is no row to update, so the return value is no
  // proof that something was stored.
  EXPECT_EQ(WriteEdit(ColCMs, noPair, profile, "12", true), "12");  // no pair: nothing written
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(WriteEdit(ColRelative, pat, profile, "New Name", true), "New Name");
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {pat}), "Pat");
  EXPECT_FALSE(IsEditableColumn(ColRelative));
}

// The minimum is held between 0 and 50. The maximum is cut at 7200 and raised to the minimum, so
// 10 with a minimum of 30 gives 30, while 0 remains possible and means no range.
TEST(RelativeListClamps, CMFields) {
  EXPECT_EQ(ClampMinimum("75"), 50);
  EXPECT_EQ(ClampMinimum(""), 0);
  EXPECT_EQ(ClampMinimum("abc"), 0);
  EXPECT_EQ(ClampMinimum("-5"), 0);
  EXPECT_EQ(ClampMinimum("12"), 12);
  EXPECT_EQ(ClampMaximum("8000", 0), 7200);
  EXPECT_EQ(ClampMaximum("10", 30), 30);
  EXPECT_EQ(ClampMaximum("abc", 0), 0);
  EXPECT_EQ(ClampMaximum("-5", 0), 0);
  EXPECT_EQ(ClampMaximum("500", 20), 500);
}

TEST(RelativeListEdits, OnlyTheLinkTotalsAndNoteColumnsOpenAnEditor) {
  std::vector<int> editable;
  // Walks through all columns instead of checking the known ones, so a column that becomes
  // editable by mistake fails too. The expected list is in column order.
  for (int c = 0; c < ColumnCount; ++c)
    if (IsEditableColumn(c)) editable.push_back(c);
  EXPECT_EQ(editable,
            (std::vector<int>{ColSide, ColFamilyGroup, ColRelationship, ColCMs, ColSegs, ColLargest, ColNote}));
}

}  // namespace
