// The DNA comparison panel's data: the relative's segment rows, the ancestor
// offer, the redundant-segment passes, the edits and the five writers, and
// the copy text, on a real project database.

#include <QFile>

#include "SegmentFixture.h"
#include "common/ListRoutines.h"
#include "core/ProjectDatabase.h"
#include "model/MRCAPanelData.h"
#include "model/MatchMethods.h"
#include "model/SegmentMapCheck.h"

using namespace MRCAPanelData;

namespace {

// Two profiles A and B who both see the relative R. A's ahnentafel places
// "Smith-Jones" on the father's side, B's on the mother's; "Baker-Miller"
// is only in A's.
class MRCAPanelDataTest : public SegmentFixture {
 protected:
  // The base SetUp runs first because the calls after it write to the database. The helpers run in
  // dependency order too: MakeProfile fills ownA and ownB, which the Ancestor calls then use as
  // the owners of the ahnentafel entries.
  void SetUp() override {
    SegmentFixture::SetUp();
    profileA = MakeProfile("AB", &ownA, true);
    profileB = MakeProfile("CD", &ownB);
    relative = Relative("Mary Example");
    Link(profileA, relative);
    Link(profileB, relative);
    Ancestor(ownA, 2, "Smith-Jones");
    Ancestor(ownA, 3, "Baker-Miller");
    Ancestor(ownB, 3, "Smith-Jones");
    // Cleared last, so that a test which later finds the map marked knows that the call under test
    // did it and not the rows added here.
    MatchMethods::ClearSegmentMapMark();
  }
  // Seq carries the side: in ahnentafel numbering 2 is the father and 3 the mother, so the same
  // group under Seq 2 for one owner and Seq 3 for another lies on opposite sides. The tests on
  // sides rest on this.
  void Ancestor(qint64 own, qint64 seq, const QString& group) {
    Add("Ahnentafels",
        DatabaseRow().Set("RelativeId", own).Set("Seq", seq).Set("Surname", "S").Set("GroupName", group));
  }
  // A segment of R seen by the profiles given.
  qint64 Seg(std::initializer_list<qint64> profiles, int chr, double start, double end, const QString& side = "?",
             const QString& group = "", bool confirmed = false) {
    // The segment is stored between ownA and R whatever profiles are given. The list decides just
    // which profiles get a link to it, so Seg({profileB}, ...) still makes a segment of ownA that
    // A does not see.
    const qint64 m = Segment(ownA, relative, chr, start, end);
    for (qint64 p : profiles) SegmentLink(p, m, relative, side, group, confirmed);
    return m;
  }
  QString Link2(qint64 profile, qint64 match, const char* column) {
    auto rs = Db()->Select(QStringLiteral("Select %1 from ProfileToMatches where ProfileId = ? and MatchId = ?")
                               .arg(QLatin1String(column)),
                           {profile, match});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("<none>");
  }
  // The counterpart of Link2 for the profile's link to R itself, where FamilyGroup and a Side of
  // its own are kept.
  QString P2R(qint64 profile, const char* column) {
    auto rs = Db()->Select(QStringLiteral("Select %1 from ProfileToRelative where ProfileId = ? and RelativeId = ?")
                               .arg(QLatin1String(column)),
                           {profile, relative});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("<none>");
  }

  qint64 ownA = 0, ownB = 0, profileA = 0, profileB = 0, relative = 0;
};

TEST_F(MRCAPanelDataTest, RowsCoverEveryProfileAndSkipChromosomeZeroAndLostSegments) {
  const qint64 both = Seg({profileA, profileB}, 7, 12.34, 45.6, "M", "Baker-Miller", true);
  Seg({profileA}, 0, 0, 0);  // an old totals row
  // Rows an older program left behind: a link whose segment is gone, and
  // a link of a deleted profile.
  ASSERT_TRUE(Db()->Execute(QStringLiteral("PRAGMA foreign_keys = OFF")));
  // With foreign keys enforced, SQLite could refuse a link to segment 999999, and the later delete
  // from Profiles could be refused or take the link with it. Enforcement is off just for these
  // writes.
  SegmentLink(profileA, 999999, relative);
  const qint64 gone = Add("Profiles", DatabaseRow().Set("ProfileInitials", "ZZ"));
  SegmentLink(gone, both, relative);
  Db()->Execute(QStringLiteral("Delete from Profiles where Id = ?"), {gone});
  Db()->Execute(QStringLiteral("PRAGMA foreign_keys = ON"));

  std::vector<SegmentRow> rows = LoadSegmentRows(relative);
  ASSERT_EQ(rows.size(), 3u);
  // The order of the loaded rows is not part of the check. Sorting by ProfileId puts A first, then
  // B, then the deleted profile, which is the order they were added in.
  std::sort(rows.begin(), rows.end(),
            [](const SegmentRow& a, const SegmentRow& b) { return a.ProfileId < b.ProfileId; });
  EXPECT_EQ(rows[0].Initials, "AB");
  EXPECT_EQ(rows[0].ProfileName, "");
  EXPECT_EQ(rows[1].Initials, "CD");
  EXPECT_EQ(rows[2].Initials, "");  // the deleted profile
  // The cells hold the text as shown, not the stored numbers: the start 12.34 appears as 12.3. The
  // profile's id stands in two of the cells.
  const QStringList cells = RowCells(rows[0]);
  EXPECT_EQ(cells, QStringList({"AB", "7", "12.3", "45.6", "10.0", "M", "Baker-Miller", "1", QString::number(profileA),
                                "True", "False", "500", QString::number(profileA)}));
}

TEST_F(MRCAPanelDataTest, PositionsShowWithOneDecimal) {
  SegmentRow r;
  for (auto [value, text] :
       std::vector<std::pair<double, QString>>{{7, "7.0"}, {123.44, "123.4"}, {1234.56, "1234.6"}}) {
    // Covers a whole number, which still gets its decimal, one rounded down and one rounded up.
    // 1234.56 becomes 1234.6 with no thousands separator.
    r.StartPoint = value;
    EXPECT_EQ(RowCells(r)[CellStart], text);
  }
}

TEST(MRCASideFilter, BoxesLeaveOutTheirSides) {
  // A default filter hides nothing, not even an empty side, and does not need the third argument
  // to be true.
  SideFilter all;
  for (const char* s : {"M", "P", "B", "?", "", "I"}) EXPECT_TRUE(SideFilterShows(all, s, false)) << s;
  SideFilter f;
  // Switching Unknown off hides an empty side as well as "?", even when the third argument is
  // true.
  f.Unknown = false;
  EXPECT_FALSE(SideFilterShows(f, "?", true));
  EXPECT_FALSE(SideFilterShows(f, "", true));
  EXPECT_TRUE(SideFilterShows(f, "M", false));
  // Starts again from the defaults, so that the Unknown box switched off above does not affect the
  // next checks. With MRCA on, a row shows just when the third argument is true, and the side
  // boxes still apply on top: "m" in lower case is hidden once Maternal is off.
  f = {};
  f.MRCA = true;
  EXPECT_FALSE(SideFilterShows(f, "M", false));
  EXPECT_TRUE(SideFilterShows(f, "M", true));
  f.Maternal = false;
  EXPECT_FALSE(SideFilterShows(f, "m", true));
}

// ---------------------------------------------------------------- ancestors

TEST(MRCAAncestorOffer, TextKeepsTheBlanksAndWritesAMissingYearAsZero) {
  // Taking the surname out of "John Smith" leaves "John " with its blank, and " b. " adds another,
  // hence the two blanks. In the second name the surname matches despite its case and the
  // underscores vanish, so "MaryAnn" is followed by one blank.
  EXPECT_EQ(AncestorText("Smith", "John Smith", 0), "Smith, John  b. 0");
  EXPECT_EQ(AncestorText("Smith", "SMITH_Mary_Ann", 1801), "Smith, MaryAnn b. 1801");
}

TEST(MRCAAncestorOffer, SideChoosesTheLineAndUnusableSurnamesAreSkipped) {
  // Each row gives id, Seq, surname, full name, birth year and group. Halving Seq, rounding down,
  // until it reaches 2 or 3 tells the line: 6 goes to 3 and is maternal, 4 goes to 2 and is
  // paternal. Rows 6 to 9 have placeholder or blank surnames and must not be offered for any side.
  const std::vector<AncestorRow> rows = {
      {1, 1, "Self", "A Self", 1950, "g1"}, {2, 2, "Dad", "B Dad", 1920, "g2"}, {3, 3, "Mum", "C Mum", 1922, "g3"},
      {4, 6, "MumDad", "D", 0, "g6"},       {5, 4, "DadDad", "E", 0, "g4"},     {6, 7, "lnu", "F", 0, "g7"},
      {7, 5, "Unknown", "G", 0, "g5"},      {8, 12, "_____", "H", 0, "g12"},    {9, 13, "  ", "I", 0, "g13"},
  };
  const auto ids = [&](const QString& side) {
    std::vector<qint64> out;
    for (const auto& e : OfferAncestors(rows, side, "", false).Entries) out.push_back(e.Id);
    return out;
  };
  // Seq 1 is the person the tree starts from and belongs to neither line, so id 1 is missing for
  // "M" and "p" and appears for the sides that do not choose a line.
  EXPECT_EQ(ids("M"), (std::vector<qint64>{3, 4}));
  EXPECT_EQ(ids("p"), (std::vector<qint64>{2, 5}));
  for (const char* side : {"B", "?", "I", ""}) EXPECT_EQ(ids(side), (std::vector<qint64>{1, 2, 3, 4, 5})) << side;
}

TEST(MRCAAncestorOffer, AConfirmedSegmentPreselectsTheLastEntryOfItsGroup) {
  // The first and third rows both match "Dad-Mum", the third in another case. The later one wins,
  // and a Choice of 0 means that nothing is preselected.
  const std::vector<AncestorRow> rows = {
      {1, 2, "Dad", "B", 0, "Dad-Mum"}, {2, 4, "Grand", "C", 0, "X-Y"}, {3, 8, "Great", "D", 0, "dad-mum"}};
  EXPECT_EQ(OfferAncestors(rows, "?", "Dad-Mum", true).Choice, 3);
  EXPECT_EQ(OfferAncestors(rows, "?", "Dad-Mum", false).Choice, 0);
}

TEST_F(MRCAPanelDataTest, RenamingChecksTheAhnentafelFirst) {
  // This entry joins the two that SetUp gave ownA, so "Smith-Jones" is already taken in the same
  // ahnentafel when the rename asks for it.
  const qint64 entry = Add("Ahnentafels", DatabaseRow().Set("RelativeId", ownA).Set("Seq", 4).Set("GroupName", "Old"));
  EXPECT_EQ(RenameAncestorGroup(entry, ownA, "Smith-Jones"), RenameResult::Duplicate);
  // No entry has this group name, so the call gets past the duplicate check and fails on the
  // missing id. The quotes in the name must not disturb the lookup.
  EXPECT_EQ(RenameAncestorGroup(987654, ownA, "New \"Name\""), RenameResult::NotFound);
  EXPECT_EQ(RenameAncestorGroup(entry, ownA, "smith-jones"), RenameResult::Renamed);  // case differs
  EXPECT_EQ(AncestorGroup(entry), std::optional<QString>("smith-jones"));
  // A missing entry gives nullopt, which a caller can tell from an entry whose group is empty.
  EXPECT_EQ(AncestorGroup(987654), std::nullopt);
}

// --------------------------------------------------------- redundant segments

struct RedundantCase {
  const char* name;
  // The values of a row are profile, chromosome, start, end and segment id, in that order.
  std::vector<PositionRow> rows;
  // Compared with its order, so {2, 1} and {1, 2} are different results.
  std::vector<qint64> pass1;
  std::vector<qint64> pass2;  // on the rows pass 1 left
};

TEST(MRCARedundantPasses, Table) {
  // Pass 1 takes segments that share a start and keeps the longest, or the last of identical ones:
  // of 10-30, 10-40 and 10-50 it gives up ids 2 and 1. Pass 2 takes those lying inside another. In
  // "second pass", 25-55 sticks out of 10-50 but fits in 20-60, so comparing with the first
  // segment alone would miss it.
  const std::vector<RedundantCase> cases = {
      {"inside", {{1, 1, 10, 50, 1}, {1, 1, 20, 30, 2}}, {}, {2}},
      {"overlapping", {{1, 1, 10, 50, 1}, {1, 1, 40, 60, 2}}, {}, {}},
      {"same start", {{1, 1, 10, 30, 1}, {1, 1, 10, 40, 2}, {1, 1, 10, 50, 3}}, {2, 1}, {}},
      {"second pass", {{1, 1, 10, 50, 1}, {1, 1, 20, 60, 2}, {1, 1, 25, 55, 3}}, {}, {3}},
      {"two identical", {{1, 1, 10, 50, 1}, {1, 1, 10, 50, 2}}, {1}, {}},
      {"three identical", {{1, 1, 10, 50, 1}, {1, 1, 10, 50, 2}, {1, 1, 10, 50, 3}}, {2, 1}, {}},
      {"other chromosome", {{1, 1, 10, 50, 1}, {1, 2, 20, 30, 2}}, {}, {}},
      {"other profile", {{1, 1, 10, 50, 1}, {2, 1, 20, 30, 2}}, {}, {}},
  };
  for (const RedundantCase& c : cases) {
    const std::vector<qint64> first = RedundantPass(c.rows, true);
    EXPECT_EQ(first, c.pass1) << c.name;
    // Pass 2 gets the rows without the ids pass 1 returned. Left in, the identical rows would
    // still be there for it to judge, and the expected empty lists would not describe the two
    // passes run in sequence.
    std::vector<PositionRow> left;
    for (const PositionRow& r : c.rows)
      if (std::find(first.begin(), first.end(), r.Id) == first.end()) left.push_back(r);
    EXPECT_EQ(RedundantPass(left, false), c.pass2) << c.name;
  }
}

TEST_F(MRCAPanelDataTest, RedundantSegmentsAreDeletedByStoredTenthsAndOnlyRealDeletesCount) {
  // Two segments go. Rounded to tenths, 10.04-49.96 equals 10.0-50.0, so one of outer and alike is
  // a duplicate, and inner lies inside the one that stays. The same 20-30 under B stays, because
  // segments are compared within one profile.
  const qint64 outer = Seg({profileA}, 1, 10.0, 50.0);
  const qint64 inner = Seg({profileA}, 1, 20.0, 30.0);
  const qint64 alike = Seg({profileA}, 1, 10.04, 49.96);  // shows as 10.0-50.0
  const qint64 otherProfile = Seg({profileB}, 1, 20.0, 30.0);
  int reloads = 0;
  EXPECT_EQ(DeleteRedundantSegments(relative, [&] { ++reloads; }), 2);
  EXPECT_EQ(reloads, 2);
  EXPECT_EQ(Count("Select count(*) from Matches where Id in (?, ?)", {inner, otherProfile}), 1);
  // Either of the two alike segments may survive; the check asks just that exactly one does.
  EXPECT_EQ(Count("Select count(*) from Matches where Id in (?, ?)", {outer, alike}), 1);

  // A delete the database refuses keeps the segment and is not counted.
  const qint64 kept = Seg({profileA}, 3, 20.0, 30.0);
  Seg({profileA}, 3, 10.0, 50.0);
  ASSERT_TRUE(Db()->Execute(QStringLiteral("Create Trigger keep Before Delete On Matches When old.Id = %1 "
                                           "Begin Select Raise(Abort, 'kept'); End")
                                .arg(kept)));
  // The refused segment lies inside 10-50 and is picked for deletion, yet the result is 0. No
  // callback is given here, so the function has to work without one.
  EXPECT_EQ(DeleteRedundantSegments(relative, {}), 0);
  EXPECT_EQ(Count("Select count(*) from Matches where Id = ?", {kept}), 1);
  // The link must outlast the refused delete as well. If it were removed on its own, the segment
  // would stay in Matches but A would no longer see it.
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where MatchId = ?", {kept}), 1);
  EXPECT_FALSE(messages->shown.empty());  // the refusal was reported
}

// ---------------------------------------------------------------- edits

TEST_F(MRCAPanelDataTest, EditsWriteOneLinkClearItsConfirmationAndMarkTheMap) {
  const qint64 m = Seg({profileA, profileB}, 2, 1, 20, "M", "Baker-Miller", true);
  // The return value is the side as stored, not as typed: an unknown letter, like an empty text,
  // becomes "?".
  EXPECT_EQ(EditSide(profileA, m, "x"), "?");
  EXPECT_EQ(Link2(profileA, m, "Side"), "?");
  EXPECT_EQ(Link2(profileA, m, "isConfirmed"), "0");
  EXPECT_TRUE(MatchMethods::SegmentMapMarked());
  EXPECT_EQ(EditSide(profileA, m, ""), "?");
  // The group is stored without the slash and the parentheses, and the cleaned text is returned,
  // so a caller can show what was really saved.
  EXPECT_EQ(EditGroup(profileA, m, "Smith/Jones (2)"), "SmithJones 2");
  EXPECT_EQ(Link2(profileA, m, "GroupName"), "SmithJones 2");
  EXPECT_EQ(Link2(profileB, m, "Side"), "M");
  EXPECT_EQ(Link2(profileB, m, "isConfirmed"), "1");
  // An empty result means that no link was found. It cannot be mistaken for a stored side, since
  // an empty side is saved as "?".
  EXPECT_EQ(EditSide(profileA, 424242, "M"), "");  // the link is gone
}

// ---------------------------------------------------------------- marking

TEST_F(MRCAPanelDataTest, MarkingScopes) {
  const qint64 m1 = Seg({profileA, profileB}, 1, 1, 20, "?", "");
  const qint64 m2 = Seg({profileA, profileB}, 2, 1, 20, "?", "");
  const Marks marks{"I", "Smith-Jones", true};

  // Ids that a scope does not use are passed as -1. The result counts links, not segments: here
  // A's links to m1 and m2.
  EXPECT_EQ(MarkSideGroup(MarkScope::Profile, relative, profileA, -1, marks), 2);
  // This scope writes the side from the marks as it is, although A's ahnentafel would place
  // "Smith-Jones" on the father's side.
  EXPECT_EQ(Link2(profileA, m2, "Side"), "I");
  EXPECT_EQ(Link2(profileB, m2, "GroupName"), "");
  EXPECT_TRUE(MatchMethods::SegmentMapMarked());

  // One segment, but the links of both profiles to it, so again 2; m2 keeps its values.
  EXPECT_EQ(MarkSideGroup(MarkScope::Segment, relative, -1, m1, {"P", "Baker-Miller", false}), 2);
  EXPECT_EQ(Link2(profileB, m1, "Side"), "P");
  EXPECT_EQ(Link2(profileB, m1, "GroupName"), "Baker-Miller");
  EXPECT_EQ(Link2(profileB, m2, "GroupName"), "");

  // Each profile takes its own side of the group; without one, the marks'.
  EXPECT_EQ(MarkSideGroup(MarkScope::AllProfiles, relative, -1, -1, marks), 4);
  EXPECT_EQ(Link2(profileA, m1, "Side"), "P");
  EXPECT_EQ(Link2(profileB, m1, "Side"), "M");
  // "Baker-Miller" is in A's ahnentafel at Seq 3, so A gets "M". B has no such entry and falls
  // back to the "I" of the marks.
  EXPECT_EQ(MarkSideGroup(MarkScope::AllProfiles, relative, -1, -1, {"I", "Baker-Miller", false}), 4);
  EXPECT_EQ(Link2(profileA, m2, "Side"), "M");
  EXPECT_EQ(Link2(profileB, m2, "Side"), "I");
  // An empty group finds no ahnentafel entry, so the side of the marks applies, and the group
  // stored before is erased and not kept.
  EXPECT_EQ(MarkSideGroup(MarkScope::AllProfiles, relative, -1, -1, {"B", "", true}), 4);
  EXPECT_EQ(Link2(profileA, m2, "Side"), "B");
  EXPECT_EQ(Link2(profileA, m2, "GroupName"), "");
}

TEST_F(MRCAPanelDataTest, SaveSideGroupAndTheFamilyGroupItFills) {
  const qint64 m = Seg({profileA}, 1, 1, 20);
  // A group that A's ahnentafel does not hold is still saved and confirmed; the side that comes
  // back is "?".
  EXPECT_EQ(SaveSideGroup(profileA, m, "Not-There"), std::optional<QString>("?"));
  EXPECT_EQ(Link2(profileA, m, "GroupName"), "Not-There");
  EXPECT_EQ(Link2(profileA, m, "isConfirmed"), "1");
  // Unlike EditGroup, this writer keeps the name character for character, quotes included.
  EXPECT_EQ(SaveSideGroup(profileA, m, "O'Neil \"Jr\""), std::optional<QString>("?"));
  EXPECT_EQ(Link2(profileA, m, "GroupName"), "O'Neil \"Jr\"");
  EXPECT_EQ(SaveSideGroup(profileB, m, "Smith-Jones"), std::nullopt);  // B has no link

  // Blanks alone count as no family group, so the next call may fill it. The side "P" then comes
  // from A's entry at Seq 2.
  Db()->Execute(QStringLiteral("Update ProfileToRelative set FamilyGroup = '  ' where ProfileId = ?"), {profileA});
  EXPECT_TRUE(MarkFamilyGroup(profileA, relative, "Smith-Jones"));
  EXPECT_EQ(P2R(profileA, "FamilyGroup"), "Smith-Jones");
  EXPECT_EQ(P2R(profileA, "Side"), "P");
  // A refused call leaves the side alone too: "Baker-Miller" would have given "M".
  EXPECT_FALSE(MarkFamilyGroup(profileA, relative, "Baker-Miller"));  // never replaces
  EXPECT_EQ(P2R(profileA, "Side"), "P");
}

TEST_F(MRCAPanelDataTest, RelativesListWritersSkipWhatTheyMustNot) {
  // The listed relatives and their own segments with A.
  const qint64 plain = Relative("Plain");
  const qint64 mrca = Relative("Mrca");
  const qint64 both = Relative("Both");
  const qint64 known = Relative("Known");
  // Each relative stands for one rule: plain may be written, mrca is barred by its status, both by
  // its side "B", and known has a side that is neither "?" nor a parent's. ownB has the same side
  // and status as plain and differs in being profile B's own relative.
  std::vector<ListedRelative> listed;
  for (auto [r, side, status] : std::vector<std::tuple<qint64, QString, QString>>{
           {plain, "?", "New"}, {mrca, "?", "MRCA"}, {both, "B", "New"}, {known, "I", "New"}, {ownB, "?", "New"}}) {
    Link(profileA, r);
    const qint64 m = Segment(ownA, r, 1, 1, 20);
    SegmentLink(profileA, m, r, side, "");
    listed.push_back({r, side, m, "Smith-Jones", status});
  }
  // Counts a relative's links that hold both the new side and the cleaned group name. It returns
  // text so that several results can be joined and compared at once, as "000" below.
  const auto side = [&](qint64 r) {
    return QString::number(
        Count("Select count(*) from ProfileToMatches where RelativeId = ? and Side = 'P' and "
              "GroupName = 'Smith-Jones 2'",
              {r}));
  };
  // "B" is not a side this writer accepts, so nothing is written. With "P", the last argument
  // limits the work to relatives whose side is "?": true reaches plain alone, false reaches known
  // as well.
  EXPECT_EQ(SetSideGroup(listed, "B", "Smith-Jones (2)", false), 0);
  EXPECT_EQ(SetSideGroup(listed, "P", "Smith-Jones (2)", true), 1);
  EXPECT_EQ(side(plain), "1");
  EXPECT_EQ(SetSideGroup(listed, "P", "Smith-Jones (2)", false), 2);
  EXPECT_EQ(side(known), "1");
  EXPECT_EQ(side(mrca) + side(both) + side(ownB), "000");
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where RelativeId = ? and isConfirmed = 1", {known}), 0);

  Db()->Execute(QStringLiteral("Update ProfileToRelative set FamilyGroup = 'Old' where RelativeId = ?"), {plain});
  // Entry 3 is known. Its new group is not in A's ahnentafel, so it drops out and plain is the one
  // relative left to write.
  listed[3].Group = "Not-There";
  EXPECT_EQ(SetFamilyGroup(listed, "?", profileA), 0);
  // The "M" passed in is not what gets stored: plain's side follows its group, which A has at Seq
  // 2, and becomes "P". In contrast to MarkFamilyGroup, a group already there is overwritten.
  EXPECT_EQ(SetFamilyGroup(listed, "M", profileA), 1);
  auto rs =
      Db()->Select(QStringLiteral("Select FamilyGroup, Side from ProfileToRelative where RelativeId = ?"), {plain});
  EXPECT_EQ(rs->ColumnAt(0).StringValue(), "Smith-Jones");  // replaced
  EXPECT_EQ(rs->ColumnAt(1).StringValue(), "P");
}

TEST_F(MRCAPanelDataTest, FamilyGroupForAllTakesEachProfilesLastRows) {
  Db()->Execute(QStringLiteral("Update ProfileToRelative set FamilyGroup = 'Kept' where ProfileId = ?"), {profileB});
  // Group and side are settled separately. A's second row has a blank group, which does not undo
  // "Baker-Miller", but its "P" replaces the "M" of the first row. B's empty group leaves "Kept"
  // in place while the side still becomes "I". The profile without a link to R does no harm.
  MarkFamilyGroupForAll(
      relative, {{profileA, "M", "Baker-Miller"}, {profileA, "P", " "}, {profileB, "I", ""}, {424242, "M", "Nobody"}});
  EXPECT_EQ(P2R(profileA, "FamilyGroup"), "Baker-Miller");
  EXPECT_EQ(P2R(profileA, "Side"), "P");
  EXPECT_EQ(P2R(profileB, "FamilyGroup"), "Kept");
  EXPECT_EQ(P2R(profileB, "Side"), "I");
}

TEST_F(MRCAPanelDataTest, HidingStoresTheMarkAskedFor) {
  const qint64 m = Seg({profileA, profileB}, 1, 1, 20);
  // The flag is the state wanted, not a switch to flip. If each call toggled the mark, the second
  // one would show the segment again.
  EXPECT_TRUE(SetSegmentHidden(profileA, m, true));
  EXPECT_TRUE(SetSegmentHidden(profileA, m, true));  // "Hide" on a stale list keeps it hidden
  EXPECT_EQ(Link2(profileA, m, "isHidden"), "1");
  EXPECT_EQ(Link2(profileB, m, "isHidden"), "0");
  EXPECT_FALSE(SetSegmentHidden(profileA, 424242, false));
}

// ---------------------------------------------------------------- texts

TEST(MRCATexts, CopyAndCsvMatchTheExampleByteForByte) {
  const QStringList row = {"AB", "7", "12.3",  "45.6",  "22.1", "M", "Baker-Miller",
                           "1",  "5", "False", "False", "0",    "5"};
  // Empty side and group cells keep their separators, so this row ends in four blanks after "cMs".
  // Each line, the last one included, ends in a carriage return and a line feed.
  const QStringList blank = {"CD", "1", "1.0", "2.0", "3.0", "", "", "1", "6", "False", "False", "0", "6"};
  EXPECT_EQ(CopyText("Mary Example", {row, blank}),
            "Mary Example\r\n\r\nProfile  Chr  Start-End  cMs  Side  Group\r\n"
            "AB  7  12.3-45.6  22.1 cMs  M  Baker-Miller\r\nCD  1  1.0-2.0  3.0 cMs    \r\n");

  Utilities::ListExport list;
  list.ControlName = "MatchList";
  // Columns of width 0 are left out of the CSV, so the seven visible ones remain of the eleven,
  // and the row's further cells are ignored. The key comes first, and each line ends in a comma.
  list.ColumnWidths = "15%,10%,14%,13%,13%,10%,*,0,0,0,0";
  list.Headings = QStringList{"Profile", "Chr", "Start", "End", "cMs", "Side", "Group", " ", "", "", ""};
  list.Rows.push_back({"1234", row});
  QStringList lines;
  ASSERT_TRUE(Utilities::ToCSVLines(list, &lines));
  EXPECT_EQ(lines, QStringList({R"("Key","Profile","Chr","Start","End","cMs","Side","Group",)",
                                R"("1234","AB","7","12.3","45.6","22.1","M","Baker-Miller",)"}));
}

TEST(MRCATexts, BrowserIntentFromTheShownCells) {
  // Six cells are enough, as nothing after the side is read. ChrRow counts from zero, so
  // chromosome 23 gives row 22.
  QStringList cells = {"AB", "23", "12.3", "56.8", "1.0", "P"};
  BrowserIntent i = ToBrowserIntent(cells, 42);
  EXPECT_EQ(i.ChrRow, 22);
  EXPECT_EQ(i.Chr, 23);
  EXPECT_DOUBLE_EQ(i.StartPoint, 12.3);
  EXPECT_DOUBLE_EQ(i.EndPoint, 56.8);
  EXPECT_EQ(i.RelativeId, 42);
  EXPECT_EQ(i.DisplayOption, 1);
  EXPECT_FALSE(i.Maternal);
  EXPECT_TRUE(i.Paternal);
  // For a clear side Unknown stays unset, which is not the same as false. The sides in the loop
  // below name no single parent and switch on all three.
  EXPECT_FALSE(i.Unknown.has_value());
  cells[CellSide] = "m";
  i = ToBrowserIntent(cells, 42);
  EXPECT_TRUE(i.Maternal);
  EXPECT_FALSE(i.Paternal);
  for (const char* side : {"B", "?", "I", ""}) {
    cells[CellSide] = side;
    i = ToBrowserIntent(cells, 42);
    EXPECT_TRUE(i.Maternal && i.Paternal && i.Unknown == std::optional<bool>(true)) << side;
  }
}

}  // namespace
