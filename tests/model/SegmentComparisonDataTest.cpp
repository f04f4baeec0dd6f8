/*
 * Checks how relatives' DNA segments are compared with one selected segment of a profile, in the
 * listings, the context menu and the copied reports. The fixture stores a profile, its own
 * relative and an open relative that share one linked segment, then each database test adds the
 * relatives, totals and keys its case needs. Inputs go straight to the listing functions, and the
 * rows that come back are judged by tag, match id or cell text. The shared-match tests also carry
 * one state object from call to call, so the order of their runs matters. Menu and list-copy tests
 * need no database.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>

#include "SegmentFixture.h"
#include "StatementCounter.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "model/ProfilePageData.h"
#include "model/Relative.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"
#include "model/SegmentComparisonData.h"

namespace {

using namespace SegmentComparisonData;

// Tests start with one segment at 20-30 on chromosome 1 between the profile's own relative and the
// open one. Most expected sets therefore contain it in addition to the rows a test adds.
class SegmentComparisonTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    // The order matters: MakeProfile fills in own, and Linked reads own, profile and open, so the
    // selected segment has to come last.
    profile = MakeProfile("AB", &own, true);
    open = Relative("Open");
    selected = Linked(open, 20, 30);
  }
  // A segment of the profile's own relative with the relative, linked.
  qint64 Linked(qint64 relative, double start, double end, double cms = 10, const QString& side = "P",
                bool confirmed = false, int chr = 1) {
    // The returned id is that of the segment, not of the link, and it is what the listing puts in
    // its match id cell. Side, confirmation and cMs are what the filters later act on.
    const qint64 m = Segment(own, relative, chr, start, end, cms);
    SegmentLink(profile, m, relative, side, "", confirmed);
    return m;
  }
  // Stores a total for two relatives without any segment. The smaller id goes first, so
  // Shares(open, a) and Shares(a, open) describe the same pair.
  void Shares(qint64 a, qint64 b, double cms = 20, qint64 segments = 1) {
    Add("ICWs", DatabaseRow()
                    .Set("RelativeId1", std::min(a, b))
                    .Set("RelativeId2", std::max(a, b))
                    .Set("cMs", cms)
                    .Set("NumSegments", segments));
  }
  // The open relative is stored as "Open" but passed here as "Open R", so an expected caption
  // shows that the name came from the inputs and not from the database.
  ComparisonInputs Inputs(int mode, double start = 20, double end = 30) {
    ComparisonInputs in;
    in.ProfileId = profile;
    in.Chr = 1;
    in.Start = start;
    in.End = end;
    in.Mode = mode;
    in.OpenRelativeId = open;
    in.Initials = "AB";
    in.OpenRelativeName = "Open R";
    return in;
  }
  // The match ids listed.
  static QSet<qint64> Matches(const Listing& l) {
    // A set ignores order and would hide a match listed twice; tests that care about either look
    // at the rows themselves.
    QSet<qint64> ids;
    for (const auto& r : l.Rows) ids.insert(r.Cells[ColMatchId].toLongLong());
    return ids;
  }
  qint64 own = 0, profile = 0, open = 0, selected = 0;
};

// Each relative differs from the others in one condition, so a wrong set points at the rule that
// failed. Against 20-30, segment 10-25 overlaps by 5 and is listed, while 10-24 overlaps by 4 and
// is not.
TEST_F(SegmentComparisonTest, ModeTestsWithTheMarginAndTheOpenRelativesOwnRows) {
  const qint64 a = Relative("A"), b = Relative("B"), c = Relative("C"), d = Relative("D"), e = Relative("E");
  const qint64 mA = Linked(a, 24, 40), mB = Linked(b, 26, 40), mC = Linked(c, 10, 25), mD = Linked(d, 10, 24);
  const qint64 mE = Linked(e, 19, 24);
  // Overlaps the selection by 1 only, yet is listed for 20-30 because it belongs to the open
  // relative. For 20-23 it drops out, as it no longer touches the selection.
  const qint64 openOther = Linked(open, 29, 35);  // fails every mode test
  // C gets no total with the open relative, which keeps its 10-25 segment out of the ICW mode even
  // though it passes the overlap test.
  Shares(open, a);
  Shares(open, e);
  Shares(open, d);
  Segment(open, a, 1, 22, 35);  // a triangulates with the open relative here
  Segment(open, c, 2, 20, 30);  // another chromosome
  Segment(open, b, 1, 10, 21);  // shares too little

  struct Case {
    int mode;
    double start, end;
    QSet<qint64> expected;
  };
  // The narrow selection 20-23 separates the modes: 10-25 is an overlap but its relative has no
  // total with the open one, while 10-24 and 19-24 count on the segment because they contain the
  // whole selection.
  const Case cases[] = {
      {OverlappingRelatives, 20, 30, {selected, openOther, mA, mC}},
      {Triangulations, 20, 30, {selected, openOther, mA}},
      {ICWOnSegment, 20, 30, {selected, openOther, mA}},  // 10-24 and 19-24 neither overlap enough nor contain
      {OverlappingRelatives, 20, 23, {selected, mC}},     // 19-24 fails the margin
      {ICWOnSegment, 20, 23, {selected, mD, mE}},         // but contains the selection, as 10-24 does
  };
  for (const Case& k : cases)
    EXPECT_EQ(Matches(LoadOverlappingSegments(Inputs(k.mode, k.start, k.end))), k.expected)
        << k.mode << " " << k.start << "-" << k.end;
  (void)mB;
}

// All the segments lie exactly on the selection, so position plays no part and only cMs, side and
// confirmation decide.
TEST_F(SegmentComparisonTest, ExclusionsApplyToEveryRowTheOpenRelativesIncluded) {
  const qint64 a = Relative("A");
  const qint64 low = Linked(a, 20, 30, 6.9), atMinimum = Linked(a, 20, 30, 7.0), zero = Linked(a, 20, 30, 0);
  const qint64 unknown = Linked(a, 20, 30, 10, "?"), blank = Linked(a, 20, 30, 10, "");
  const qint64 confirmed = Linked(a, 20, 30, 10, "M", true), ibs = Linked(a, 20, 30, 10, "I");

  ComparisonInputs in = Inputs(OverlappingRelatives);
  // The minimum is inclusive and spares a length of zero: 6.9 goes, 7.0 stays, and 0 stays too.
  in.MinimumCms = 7;
  EXPECT_EQ(Matches(LoadOverlappingSegments(in)),
            (QSet<qint64>{selected, atMinimum, zero, unknown, blank, confirmed, ibs}));
  (void)low;

  in = Inputs(OverlappingRelatives);
  // Inputs are built afresh, so the minimum is gone and the 6.9 segment is back. Switching off
  // Unknown drops both the "?" side and the blank one; switching off IBS drops side "I".
  in.Filter.Unknown = false;
  in.Filter.IBS = false;
  EXPECT_EQ(Matches(LoadOverlappingSegments(in)), (QSet<qint64>{selected, low, atMinimum, zero, confirmed}));

  in = Inputs(Triangulations);
  in.Filter.MRCA = true;  // the open relative's unconfirmed row goes too
  // Without the filter the open relative's row is the whole triangulation result, since A has no
  // segment with the open relative. That makes the empty list on the next check the work of the
  // filter alone.
  EXPECT_EQ(Matches(LoadOverlappingSegments(Inputs(Triangulations))), (QSet<qint64>{selected}));
  EXPECT_TRUE(LoadOverlappingSegments(in).Rows.empty());
  in.Mode = OverlappingRelatives;
  EXPECT_EQ(Matches(LoadOverlappingSegments(in)), (QSet<qint64>{confirmed}));
}

// The facts of the candidates are read for the relatives the listing found:
// more of them than one statement binds still get every name and status.
TEST_F(SegmentComparisonTest, EveryCandidateOfALongListingGetsItsFacts) {
  // Thousands of inserts go into one transaction instead of one commit per statement. It must be
  // committed before the listing is read, because an uncommitted transaction is rolled back at the
  // end of its scope.
  Transaction t(*Db());
  std::vector<qint64> ids;
  for (int i = 0; i < 1203; ++i) {
    const qint64 r = Relative(QString("R%1").arg(i));
    // Statuses cycle through 0, 1 and 2, so facts attached to the wrong relative tend to show up
    // as a wrong status as well as a wrong name.
    Db()->Execute("Update Relatives set Status = ? where Id = ?", {i % 3, r});
    Linked(r, 21, 29);
    ids.push_back(r);
  }
  t.Commit();
  const Listing l = LoadOverlappingSegments(Inputs(OverlappingRelatives));
  ASSERT_EQ(l.Rows.size(), 1204u);  // with the open relative's own segment
  int named = 0;
  for (const ListRow& r : l.Rows) {
    if (r.Tag == open) continue;
    // The position in ids gives back the number the relative was created with, from which name and
    // status are worked out again. Relative 1202, for example, must read "R1202" with status 1202
    // % 3 = 2.
    const auto at = std::find(ids.begin(), ids.end(), r.Tag);
    ASSERT_NE(at, ids.end());
    const int i = static_cast<int>(at - ids.begin());
    EXPECT_EQ(r.Cells[ColName], QString("R%1").arg(i));
    EXPECT_EQ(r.Cells[ColStatus], RelativeMethods::ToStatusName(i % 3));
    ++named;
  }
  // Guards against a listing that has the right size but repeats the open relative's rows, which
  // the loop skips.
  EXPECT_EQ(named, 1203);
}

TEST_F(SegmentComparisonTest, RowCellsTagsOrderAndCaptions) {
  const qint64 a = Relative("Ann");
  // The first tilde of a stored note is dropped for display and later ones are kept, so "x~y~z" is
  // shown as "xy~z".
  Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", a).Set("MRCANote", "x~y~z"));
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", a).Set("Seq", 1).Set("Surname", "S"));
  // The stored total of 100 cM is with the open relative, and the relationship cell follows from
  // it. The open relative's own row has no such total and leaves that cell blank.
  Shares(open, a, 100);
  const qint64 first = Linked(a, 25, 40, 12.34, "M");
  Linked(a, 10, 26, 8);  // a second qualifying segment: a second row, same tag

  const Listing l = LoadOverlappingSegments(Inputs(OverlappingRelatives));
  EXPECT_EQ(l.Caption, "Relatives Overlapping ABs  Segment Selected And Open R");
  ASSERT_EQ(l.Rows.size(), 3u);
  // Starts are 10, 20 and 25, so the open relative's row lies between the two rows of Ann. Sorting
  // by relative would bring Ann's rows together.
  EXPECT_EQ(l.Rows[0].Cells[ColStart], "10.0");  // by start
  EXPECT_EQ(l.Rows[1].Tag, open);
  EXPECT_EQ(l.Rows[2].Tag, a);
  EXPECT_EQ(l.Rows[0].Tag, a);
  // Positions follow the column order, so a column added or moved changes this list. Numbers are
  // shown with one decimal: 12.34 becomes "12.3".
  const QStringList expected{"Ann",        "M",    "1",
                             "25.0",       "40.0", "12.3",
                             "3rd Cousin", "1",    QString::number(first),
                             "",           "",     "xy~z",
                             "True",       "-1",   RelativeMethods::ToStatusName(0)};
  EXPECT_EQ(l.Rows[2].Cells, expected);
  EXPECT_EQ(l.Rows[1].Cells[ColAhnentafel], "False");
  EXPECT_EQ(l.Rows[1].Cells[ColRelationship], "");

  EXPECT_EQ(LoadOverlappingSegments(Inputs(Triangulations)).Caption, "Triangulations with AB and Open R");
  EXPECT_EQ(LoadOverlappingSegments(Inputs(ICWOnSegment)).Caption, "Relatives ICW both AB and Open R on Segment");
  ComparisonInputs none = Inputs(OverlappingRelatives);
  // No segment lies on chromosome 5, not even the open relative's, and the caption then turns into
  // a hint instead of naming the search.
  none.Chr = 5;
  const Listing empty = LoadOverlappingSegments(none);
  EXPECT_TRUE(empty.Rows.empty());
  EXPECT_EQ(empty.Caption, "Right click to set Relative's Display Option");
}

// ------------------------------------------------------ shared-match view

class AllICWsTest : public SegmentComparisonTest {
 protected:
  // State is the fixture's member and survives between calls, which is how a mutual search builds
  // on its earlier picks. The parameter selected is a row index and hides the fixture's segment id
  // of the same name.
  AllICWsResult Run(bool mutual, const std::vector<ListRow>& rows = {}, int selected = -1) {
    AllICWsInputs in;
    in.Mutual = mutual;
    in.OpenRelativeId = open;
    in.OpenRelativeName = "Open R";
    in.Rows = rows;
    in.SelectedRow = selected;
    return ShowAllICWs(App().Main().CurrentProfile(), in, state);
  }
  static std::vector<qint64> Tags(const Listing& l) {
    std::vector<qint64> t;
    for (const auto& r : l.Rows) t.push_back(r.Tag);
    return t;
  }
  // Gives the row index that Run expects as its selection, or -1 when the relative is not listed.
  // -1 is also how Run is told that nothing is selected.
  static int Row(const Listing& l, qint64 tag) {
    for (size_t i = 0; i < l.Rows.size(); ++i)
      if (l.Rows[i].Tag == tag) return static_cast<int>(i);
    return -1;
  }
  // Packs two row counts into one number: a new total adds 1000 and a new profile association adds
  // 1. It notices added or removed rows but not changed values.
  qint64 Writes() {
    return Count("SELECT (SELECT count(*) FROM ICWs) * 1000 + (SELECT count(*) FROM ProfileToRelative)");
  }
  // Holds the picks in the order they were made and the running set of relatives that still match.
  MutualState state;
};

TEST_F(AllICWsTest, MutualSearchNarrowsAndMarksThePicks) {
  app.Main().CurrentProfile()->ProfileName = "Prof";
  const qint64 a = Relative("A"), b = Relative("B"), c = Relative("C");
  // Totals with the profile's own relative decide the order: R, A, B, C.
  Shares(own, open, 90);
  Shares(own, a, 80);
  Shares(own, b, 70);
  Shares(own, c, 60);
  Shares(open, a);
  Shares(open, b);
  Shares(open, c);
  Shares(a, b);
  Shares(b, c);
  const qint64 writes = Writes();

  AllICWsResult plain = Run(false);
  EXPECT_EQ(plain.List.Caption, "All Relatives ICW Prof and Open R");
  EXPECT_EQ(Tags(plain.List), (std::vector<qint64>{open, a, b, c}));

  // Picking A drops C, the one relative A does not share with. A itself stays in the list, and its
  // mutual cell holds 0, its place among the picks; rows not picked hold -1.
  AllICWsResult step = Run(true, plain.List.Rows, Row(plain.List, a));
  EXPECT_EQ(step.List.Caption, "Relatives Mutually ICW Prof and Selected Relatives");
  EXPECT_EQ(Tags(step.List), (std::vector<qint64>{open, a, b}));
  EXPECT_EQ(step.List.Rows[Row(step.List, a)].Cells[ColMutual], "0");
  EXPECT_EQ(step.List.Rows[Row(step.List, open)].Cells[ColMutual], "-1");

  // B does share with C, but C left the running set with the first pick and must not return. Each
  // step narrows what the step before left over.
  step = Run(true, step.List.Rows, Row(step.List, b));
  EXPECT_EQ(Tags(step.List), (std::vector<qint64>{open, a, b}));
  EXPECT_EQ(step.List.Rows[Row(step.List, a)].Cells[ColMutual], "0");
  EXPECT_EQ(step.List.Rows[Row(step.List, b)].Cells[ColMutual], "1");
  EXPECT_EQ(state.MutualrIds, (std::vector<qint64>{a, b}));

  // A pick that shares with no other listed relative keeps the rows. At the
  // first step of a new search the running set is the rows listed.
  const qint64 lone = Relative("Lone");
  Shares(own, lone, 5);
  std::vector<ListRow> rows = step.List.Rows;
  // The added row has a name cell and nothing more, and the message takes its name from there.
  // Being last, it is selected by size minus one.
  rows.push_back({lone, QStringList{"Lone"}});
  // Only the running set is cleared; the earlier picks A and B stay, which is why three picks are
  // expected below.
  state.MutuallyICWs.clear();
  AllICWsResult kept = Run(true, rows, static_cast<int>(rows.size()) - 1);
  EXPECT_TRUE(kept.KeepRows);
  EXPECT_EQ(kept.Message, "Lone is not ICW with others listed");
  EXPECT_EQ(kept.List.Caption, "Relatives Mutually ICW Prof and Selected Relatives");
  EXPECT_EQ(Tags(kept.List), (std::vector<qint64>{open, a, b, lone}));
  EXPECT_EQ(state.MutuallyICWs, Tags(kept.List));
  EXPECT_EQ(state.MutualrIds, (std::vector<qint64>{a, b, lone}));

  // No row selected: an empty list and no new pick.
  const size_t picks = state.MutualrIds.size();
  EXPECT_TRUE(Run(true, rows, -1).List.Rows.empty());
  EXPECT_EQ(state.MutualrIds.size(), picks);

  // A plain listing starts over.
  Run(false);
  // Both lists have to be emptied, or the next mutual search would go on from picks made in an
  // earlier one.
  EXPECT_TRUE(state.MutualrIds.empty());
  EXPECT_TRUE(state.MutuallyICWs.empty());
  EXPECT_EQ(Writes(), writes + 1000);  // only the test's own row for Lone
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToRelative"), 0);
}

// Rows are ordered by total with the profile's own relative: 50 for the stored one, 42.5 worked
// out, 10 from the open relative's selected segment, and 0 for the one with nothing.
TEST_F(AllICWsTest, RowsShowDerivedTotalsFiltersAndNotesWithoutWriting) {
  const qint64 derived = Relative("Derived"), bare = Relative("Bare"), mrca = Relative("Mrca");
  Shares(open, derived);
  Shares(open, bare);
  Shares(open, mrca);
  Shares(own, mrca, 50, 3);
  // Two segments on different chromosomes add up to 30 + 12.5 = 42.5 cM. The listing has to work
  // this out in memory, as the count of stored rows must stay the same.
  Segment(own, derived, 3, 1, 10, 30);  // no stored totals: worked out
  Segment(own, derived, 4, 1, 10, 12.5);
  Add("ProfileToRelative", DatabaseRow()
                               .Set("ProfileId", profile)
                               .Set("RelativeId", mrca)
                               .Set("Side", "M")
                               .Set("FamilyGroup", "G1")
                               .Set("MRCANote", "~"));
  ASSERT_TRUE(Db()->Execute("UPDATE Relatives SET Status = 5 WHERE Id = ?", {mrca}));
  const qint64 writes = Writes();

  AllICWsResult r = Run(false);
  EXPECT_EQ(Tags(r.List), (std::vector<qint64>{mrca, derived, open, bare}));
  const QStringList& d = r.List.Rows[1].Cells;
  // In this view the side column carries the number of shared segments: 2 counted here, 0 for no
  // segments, and 3 from the stored total further down.
  EXPECT_EQ(d[ColSide], "2");
  EXPECT_EQ(d[ColCMs], "42.5");
  EXPECT_EQ(d[ColRelationship], "4th Cousin");
  EXPECT_EQ(d[ColNote], "- New -");
  const QStringList& bareCells = r.List.Rows[3].Cells;
  EXPECT_EQ(bareCells[ColSide], "0");
  EXPECT_EQ(bareCells[ColCMs], "0.0");
  EXPECT_EQ(bareCells[ColRelationship], "");
  const QStringList& m = r.List.Rows[0].Cells;
  EXPECT_EQ(m[ColGroup], "G1");
  // The stored note is a lone tilde, so there is no text to show and the status name stands in its
  // place between dashes.
  EXPECT_EQ(m[ColNote], "- " + m[ColStatus] + " -");
  EXPECT_EQ(m[ColSide], "3");

  AllICWsInputs in;
  in.OpenRelativeId = open;
  in.Filter.Unknown = false;  // no link: an empty side
  EXPECT_EQ(Tags(ShowAllICWs(App().Main().CurrentProfile(), in, state).List), (std::vector<qint64>{mrca}));
  in.Filter = {};
  in.Filter.MRCA = true;
  EXPECT_EQ(Tags(ShowAllICWs(App().Main().CurrentProfile(), in, state).List), (std::vector<qint64>{mrca}));
  EXPECT_EQ(Writes(), writes);

  // The profile's own relative open: it is never listed itself.
  in = {};
  in.OpenRelativeId = own;
  // Candidates come from stored totals, not from segments. Derived and the open relative share
  // segments with the profile's own relative but have no total with it, so neither is listed.
  EXPECT_EQ(Tags(ShowAllICWs(App().Main().CurrentProfile(), in, state).List), (std::vector<qint64>{mrca}));

  // Comes last because there is no current profile from here on; the listing must answer with no
  // rows.
  SetTestProfile(nullptr);
  EXPECT_TRUE(ShowAllICWs(App().Main().CurrentProfile(), in, state).List.Rows.empty());
}

// ----------------------------------------------------------- context menu

QString Render(const std::vector<MenuItem>& items) {
  QStringList parts;
  for (const MenuItem& m : items) parts << (m.Items.empty() ? m.Caption : m.Caption + "{" + Render(m.Items) + "}");
  return parts.join("|");
}

TEST(SegmentComparisonMenu, CaptionsTreeByState) {
  // Begins and ends with a separator, so the cases must add the ICW entries directly after it. It
  // is expected whenever a segment is selected.
  const QString display3 =
      "-|Show Triangulations|Show Overlapping Relatives|-|Show ICW Relatives on Selected Segment|-";
  const QString top = "Search|-|Merge Selected Relatives|-|";
  const QString analysis =
      "Analysis Tools{Compare Ahnentafel Groups|Compare Ahnentafel Surnames|-|Compare Profile Groups}";
  const QString marks =
      "Mark side and group for Displayed Relatives|Mark side and group for All DNA Segments|"
      "Mark side and group for All DNA Segments with Side of '?'|-|";
  const QString family = "Mark Family Group for All Relatives";
  const QString icw = "Show ICW Profiles|Show Relatives ICW";
  const QString listExport = "Copy List to Clipboard|-|Export Displayed Data to .csv file";
  const QString triangExport = "Copy DNA Segments used in Triangulations to Clipboard";
  struct Case {
    MenuState state;  // SelectBy, NoteOn, ShowRelationship, rows, segment, row
    QString expected;
  };
  // The flags are given by position, so two swapped booleans would still compile. Rows bring the
  // search, analysis and list export entries; a segment brings the segment modes and the
  // triangulation export; a selected row brings the delete entries or, in the shared-match view,
  // the mutual search.
  const Case cases[] = {
      {{HideRelativeList, true, false, false, false, false}, "Display{" + icw + "}"},
      {{OverlappingRelatives, true, false, false, true, false},
       "Display{" + display3 + "|" + icw + "}|Mark Side/Group{" + marks + family + "}|Export{" + triangExport + "}"},
      {{ICWProfiles, true, false, false, true, false},
       "Display{" + display3 + "|" + icw + "}|Mark Side/Group{" + marks + family + "}|Export{" + triangExport +
           "}|Delete{Remove Relative to Profile Association}"},
      {{Triangulations, true, false, true, true, true},
       top + "Show Group|Show Relationship to Relative|-|" + "Display{" + display3 + "|" + icw +
           "|-|Hide Relative List}|" + analysis + "|Mark Side/Group{" + marks + family + "}|Export{" + triangExport +
           "|" + listExport + "}|Delete{Delete Selected|Delete ICWs Not on Relative's Segments}"},
      {{AllICWs, false, false, true, false, true},
       top + "Show MRCA Note|-|Show Mutually ICW for Selected|-|Display{" + icw + "|-|Hide Relative List}|" + analysis +
           "|Export{" + listExport + "}"},
      {{AllICWs, true, true, true, true, false},
       top + "Show Group|Show MRCA Note|-|Display{" + display3 + "|" + icw + "|-|Hide Relative List}|" + analysis +
           "|Mark Side/Group{" + family + "}|Export{" + triangExport + "|" + listExport + "}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Render(ContextMenu(c.state)), c.expected) << c.state.SelectBy;
}

// ---------------------------------------------------------- profiles listing and reports

TEST_F(SegmentComparisonTest, ProfileListingShowsEachLinkedProfileWithoutWriting) {
  app.Main().CurrentProfile()->ProfileName = "AB";
  qint64 own2 = 0;
  const qint64 profile2 = MakeProfile("CD", &own2);
  // The stored names differ from the current profile's in-memory name "AB", so the expected "Anne"
  // proves that the listing reads the table.
  Db()->Execute("Update Profiles set Name = 'Anne' where Id = ?", {profile});
  Db()->Execute("Update Profiles set Name = 'Carl' where Id = ?", {profile2});
  const qint64 x = Relative("X");
  Db()->Execute("Update Relatives set Status = 5 where Id = ?", {x});
  const qint64 link1 = Link(profile, x);
  Db()->Execute("Update ProfileToRelative set Side = 'P', FamilyGroup = 'Gray', MRCANote = 'a~b~c' where Id = ?",
                {link1});
  Segment(own, x, 3, 1, 20, 12.5);  // no totals row: worked out from the segments
  Segment(own, x, 4, 1, 20, 7.5);
  // A link to a profile that is gone.
  Db()->Execute("PRAGMA foreign_keys = OFF");
  Link(profile2 + 50, x);
  Db()->Execute("PRAGMA foreign_keys = ON");
  // Added after the dangling link, so a listing that stopped at the missing profile instead of
  // skipping it would lose this row.
  Link(profile2, x);
  Shares(x, own2, 1234.5, 1500);
  const qint64 before = Count("SELECT (SELECT count(*) FROM ICWs) * 1000 + (SELECT count(*) FROM ProfileToRelative)");

  const Listing l = ProfileListing(x, "X shown");
  EXPECT_EQ(l.Caption, "Profiles ICW X shown");
  ASSERT_EQ(l.Rows.size(), 2u);
  EXPECT_EQ(l.Rows[0].Tag, profile);
  EXPECT_EQ(l.Rows[1].Tag, profile2);
  const QStringList first = l.Rows[0].Cells;
  // Without a stored total, the cells come from the segments: 12.5 + 7.5 gives "20.0" and "2
  // segments". The status is compared with itself here and gets its real check on the next
  // statement.
  EXPECT_EQ(first, QStringList({"Anne", "P", "", "", "", "20.0", "2 segments", "", "", "", "Gray", "ab~c", "", "-1",
                                l.Rows[0].Cells[ColStatus]}));
  EXPECT_EQ(first[ColStatus], RelativeMethods::ToStatusName(5));
  EXPECT_EQ(l.Rows[1].Cells[ColCMs], "1234.5");
  EXPECT_EQ(l.Rows[1].Cells[ColRelationship], "1,500 segments");
  EXPECT_EQ(Count("SELECT (SELECT count(*) FROM ICWs) * 1000 + (SELECT count(*) FROM ProfileToRelative)"), before);

  const Listing none = ProfileListing(Relative("Nobody's"), "N");
  EXPECT_TRUE(none.Rows.empty());
  EXPECT_TRUE(none.Caption.isEmpty());
  // The result follows the order asked for, not the order of ids, and leaves out the profile that
  // does not exist instead of holding a zero for it.
  EXPECT_EQ(ProfileRelativeIds({profile2, profile2 + 50, profile}), std::vector<qint64>({own2, own}));
}

// A name is marked when a key of some other relative carries it, whatever the case of its letters.
// Dee has no key and no one else's key bears her name, so only Bob and Cy are marked.
TEST_F(SegmentComparisonTest, ItalicNamesAreThoseAnotherRelativesKeyCarries) {
  const qint64 a = Relative("Ann"), b = Relative("Bob"), c = Relative("Cy"), d = Relative("Dee");
  const auto key = [&](qint64 owner, const char* name) {
    Add("MatchKeys",
        DatabaseRow().Set("RelativeId", owner).Set("MatchKey", QString::number(owner) + name).Set("MatchName", name));
  };
  key(a, "Ann");  // only its own key
  key(b, "Bob");
  key(d, "BOB");  // another relative's key, in other letters
  key(d, "Cy");   // and c has no key of its own
  // Fills every column with an empty string first, because the name is written by index and needs
  // its cell to exist.
  const auto row = [](qint64 tag, const QString& name) {
    ListRow r;
    r.Tag = tag;
    for (int i = 0; i < ColumnCount; ++i) r.Cells << QString();
    r.Cells[ColName] = name;
    return r;
  };
  RelativeMethods::DuplicateNames names;
  // The names are read at this point, so the keys must be stored before it.
  names.Load();
  EXPECT_EQ(DuplicateNameTags({row(a, "Ann"), row(b, "Bob"), row(c, "Cy"), row(d, "Dee")}, names),
            QSet<qint64>({b, c}));
  EXPECT_TRUE(DuplicateNameTags({}, names).isEmpty());
}

// The kept names are read again after whatever writes a key (the import's
// key writers, the relative page's key deletion, moving keys to another
// relative, deleting a relative, a rolled-back write) and only then.
TEST_F(SegmentComparisonTest, KeptKeyNamesAreReadAgainAfterEveryKeyWrite) {
  const qint64 a = Relative("A"), b = Relative("B"), c = Relative("C");
  const auto key = [&](qint64 owner, const QString& k, const QString& name) {
    return Add("MatchKeys",
               DatabaseRow().Set("RelativeId", owner).Set("MatchKey", k).Set("MatchSource", 1).Set("MatchName", name));
  };
  key(a, "A1", "John Smith");
  // Has asks whether a relative other than the given one carries the name. That is why A's own
  // "John Smith" key answers false for A, and why the checks name A or C depending on who holds
  // the key.
  KeptKeyNames kept;
  ASSERT_FALSE(kept.Current().Has("John Smith", a));
  {
    // Counts statements while it is in scope. The names were already read by the check above, so a
    // second request without a write in between must cost nothing.
    StatementCounter statements;
    kept.Current();
    EXPECT_EQ(statements.count, 0) << "no key changed: nothing is read";
  }
  ::Relative imported;
  imported.Id = b;
  ASSERT_TRUE(imported.AddMatchKeyRecord(2, "B1", "JOHN SMITH"));
  EXPECT_TRUE(kept.Current().Has("John Smith", a)) << "a key added by an import";
  ASSERT_TRUE(imported.UpdateKeyName("B1", 2, "Jon Smith"));
  EXPECT_FALSE(kept.Current().Has("John Smith", a)) << "a key renamed by an import";
  ASSERT_TRUE(kept.Current().Has("Jon Smith", c));
  RowSetPtr b1 = Db()->Select("Select Id from MatchKeys where MatchKey = 'B1'");
  ASSERT_TRUE(RelativePageData::DeleteKey(b1->ColumnAt(0).IntegerValue()));
  EXPECT_FALSE(kept.Current().Has("Jon Smith", c)) << "a key deleted on the relative page";
  // The key is stored for C and moved to A before the names are asked for again. Were the move
  // missed, C would still hold the name and the answer for A would be true.
  ASSERT_TRUE(ProfilePageData::MoveKeyRows({key(c, "C1", "John Smith")}, a));
  EXPECT_FALSE(kept.Current().Has("John Smith", a)) << "a key moved to the relative";
  key(b, "B2", "John Smith");
  // Reading the names here makes sure B's new key is known, so the false answer after the deletion
  // can only come from the deletion.
  ASSERT_TRUE(kept.Current().Has("John Smith", a));
  ASSERT_TRUE(RelativeMethods::DeleteRelative(b, false));
  EXPECT_FALSE(kept.Current().Has("John Smith", a)) << "a relative deleted with its keys";
  {
    // Never committed, so leaving the block rolls the key back. Names read inside the transaction
    // must not outlive it.
    Transaction t(*Db());
    key(c, "C2", "John Smith");
    EXPECT_TRUE(kept.Current().Has("John Smith", a)) << "read inside the transaction";
  }
  EXPECT_FALSE(kept.Current().Has("John Smith", a)) << "and taken back";
}

TEST(SegmentComparisonReports, ListCopyLinesAreFixedWidth) {
  QStringList row;
  for (int i = 0; i < ColumnCount; ++i) row << QString();
  // Five letters longer than the name column, which cuts it to 30. The 120 letters of the note are
  // in the last column and are kept whole.
  row[ColName] = QString(35, 'n');
  row[ColSide] = "P";
  row[ColChr] = "7";
  row[ColStart] = "12.3";
  row[ColEnd] = "45.6";
  row[ColCMs] = "22.0";
  row[ColNote] = QString(120, 'x');
  QStringList second = row;
  second[ColName] = "Ann";
  second[ColRelationship] = "3rd Cousin";
  second[ColNote] = "";
  const QString text = CopyListText("Caption", "Open R", {row, second});
  const QStringList lines = text.split("\r\n");
  // Two headings, a blank line and two rows, plus the empty piece that split gives after the final
  // line break.
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], "Caption");
  EXPECT_EQ(lines[1], "Open R");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3],
            QString(30, 'n') + "     P    7   12.3- 45.6   22.0 cMs  " + QString(15, ' ') + " " + QString(120, 'x'));
  // The relationship is right-aligned in 15 places: "3rd Cousin" takes 10, so 5 spaces of padding
  // follow the 2 that separate the columns.
  EXPECT_EQ(lines[4], "Ann" + QString(27, ' ') + "     P    7   12.3- 45.6   22.0 cMs       3rd Cousin ");
  EXPECT_EQ(lines[5], "");
}

TEST_F(SegmentComparisonTest, TriangulationReportNamesTheOtherRelativeAndSkipsEmptyEnds) {
  const qint64 a = Relative("Ann Stored");
  // Values are rounded to one decimal: 5.04 to 5.0, 17.96 to 18.0 and 9.26 to 9.3. It is stored
  // first but reported last, as lines are ordered by chromosome and then by start.
  Segment(open, a, 2, 5.04, 17.96, 9.26, 6);
  Segment(open, own, 1, 3, 0, 4);  // no end: left out
  Segment(open, own, 1, 1, 8, 8);
  const std::optional<QString> text = TriangulationReport(open, "Open R");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "Open R DNA Segments used in Triangulations/ICW\r\n\r\n"
            "AB own" +
                QString(24, ' ') +
                "  23andMe Chr 1 1.0-8.0 8.0 cMS\r\n"
                "AB own" +
                QString(24, ' ') +
                "  23andMe Chr 1 20.0-30.0 10.0 cMS\r\n"
                "Ann Stored" +
                QString(20, ' ') + " Heritage Chr 2 5.0-18.0 9.3 cMS\r\n");
  // With no segments there is no report at all, not a heading with nothing under it.
  EXPECT_FALSE(TriangulationReport(Relative("Lonely"), "L"));
}

// The report copied in privacy mode names no one by the stored name: each
// other relative by the pseudonym every page shows for it.
TEST_F(SegmentComparisonTest, TriangulationReportInPrivacyModeHoldsThePseudonyms) {
  // Both relatives have the same stored name, so the chromosome number is what ties each expected
  // pseudonym to its own line.
  const qint64 a = Relative("Ann Stored"), b = Relative("Ann Stored");
  Segment(open, a, 2, 5, 18, 9, 6);
  Segment(open, b, 3, 5, 18, 9, 6);
  App().Privatize = true;
  App().UseInitialsLastName = false;
  const QString shownA = Utilities::ToPrivatizedRelativeName(a, "Ann Stored");
  const QString shownB = Utilities::ToPrivatizedRelativeName(b, "Ann Stored");
  const std::optional<QString> text = TriangulationReport(open, "Shown Open");
  // Switched back before the assertions, because a failed ASSERT_TRUE leaves the test at once and
  // would skip it.
  App().Privatize = false;
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->contains("Ann Stored")) << text->toStdString();
  EXPECT_TRUE(text->contains(Utilities::PadRight(shownA, 30) + " Heritage Chr 2")) << text->toStdString();
  EXPECT_TRUE(text->contains(Utilities::PadRight(shownB, 30) + " Heritage Chr 3")) << text->toStdString();
}

}  // namespace
