// The chromosome analysis rules against a real project: the uncovered
// stretches of a side, the rows of a rebuild and of both expansions, the
// row texts and the confirmation marks.

#include <gtest/gtest.h>

#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/ChromosomeAnalysisData.h"
#include "model/MapSegment.h"

using namespace ChromosomeAnalysisData;

namespace {

// Rows go to FindGaps in the order listed, sorted or not. overlapping is the caller's least length
// for a stretch between two rows.
struct GapCase {
  const char* what;
  std::vector<Span> rows;
  double length;
  double overlapping;
  std::vector<std::pair<double, double>> gaps;
};

Span S(double a, double b, const char* caption = "G") { return {QString::fromLatin1(caption), a, b}; }

// The ends and the inside follow different limits. At an end the stretch must be longer than 2 Mb,
// although overlapping is 5 there: 155 - 153.0 = 2.0 gives nothing, 155 - 152.9 = 2.1 gives a gap.
// Between rows it must reach both 1 Mb and the overlapping value: 0.9 fails with 0, 1.0 passes
// with 1, and 45 - 40 = 5.0 passes with 5 where 4.9 does not.
TEST(ChromosomeAnalysisGaps, Table) {
  // An inside gap starts at the furthest end reached so far, not at the previous row's end: 0-35,
  // 5-45, 20-30 and 50-250 leave 45-50, not 30-50. A row captioned like the side is passed over in
  // any case, so smith at 20-30 leaves one gap from 10 to 50. With no rows there is no gap,
  // although the whole side is uncovered.
  const std::vector<GapCase> cases = {
      {"one child", {S(10, 50)}, 250, 5, {{0, 10}, {50, 250}}},
      {"first child at 2.0", {S(2.0, 248)}, 250, 5, {}},
      {"first child at 2.1", {S(2.1, 248)}, 250, 5, {{0, 2.1}}},
      {"last child ends at 153.0", {S(0, 153.0)}, 155, 5, {}},
      {"last child ends at 152.9", {S(0, 152.9)}, 155, 5, {{152.9, 155}}},
      {"0.9 between", {S(0, 40), S(40.9, 250)}, 250, 0, {}},
      {"1.0 between, length 5", {S(0, 40), S(41, 250)}, 250, 5, {}},
      {"1.0 between, length 1", {S(0, 40), S(41, 250)}, 250, 1, {{40, 41}}},
      {"3 Mb hole, lead and trail", {S(3, 40), S(43, 247)}, 250, 5, {{0, 3}, {247, 250}}},
      {"remainder exactly 5.0", {S(0, 40), S(45, 250)}, 250, 5, {{40, 45}}},
      {"remainder 4.9", {S(0, 40), S(44.9, 250)}, 250, 5, {}},
      {"a row reaching past its neighbour", {S(0, 35), S(5, 45), S(20, 30), S(50, 250)}, 250, 5, {{45, 50}}},
      {"a long row over later ones", {S(10, 100), S(20, 30), S(50, 60)}, 250, 5, {{0, 10}, {100, 250}}},
      {"trailing gap from the furthest end", {S(10, 200), S(50, 60)}, 250, 5, {{0, 10}, {200, 250}}},
      {"named like a gap or the side", {S(0, 250, "my Gap"), S(0, 250, "Smith")}, 250, 5, {}},
      {"the side's partition between rows", {S(0, 10), S(20, 30, "smith"), S(50, 250)}, 250, 5, {{10, 50}}},
      {"no children", {}, 250, 5, {}},
      {"sorted by name", {S(50, 250, "a"), S(20, 30, "z"), S(0, 10, "m")}, 250, 5, {{10, 20}, {30, 50}}},
  };
  for (const GapCase& c : cases) {
    const std::vector<GapRange> got = FindGaps(c.rows, QStringLiteral("Smith"), c.length, c.overlapping);
    // Plain pairs can be compared and printed by the test library. The comparison of doubles is
    // exact, so FindGaps has to return bounds such as 2.1 and 152.9 unrounded.
    std::vector<std::pair<double, double>> pairs;
    for (const GapRange& g : got) pairs.emplace_back(g.Start, g.End);
    EXPECT_EQ(pairs, c.gaps) << c.what;
  }
}

// The first thru, in any case, cuts the note, and five spaces stand in for it and what came
// before; a later thru stays, as in C thru D. With thru at index 0 or 1 the result is empty. A
// note without thru comes back whole.
TEST(ChromosomeAnalysisText, NoteTailAndTip) {
  EXPECT_EQ(MRCANoteTail("John m. Mary thru Ann"), QString(5, ' ') + " Ann");
  EXPECT_EQ(MRCANoteTail("thru Ann"), "");
  EXPECT_EQ(MRCANoteTail("xthru Ann"), "");
  EXPECT_EQ(MRCANoteTail("A m. B THRU C thru D"), QString(5, ' ') + " C thru D");
  EXPECT_EQ(MRCANoteTail("just a note"), "just a note");
  EXPECT_EQ(MRCANoteTail(""), "");
  // CR and LF each become one slash, so the pair shows as two. The first tilde is dropped and the
  // second stays.
  EXPECT_EQ(NoteTip("a\r\nb~c~d"), "a//bc~d");
}

TEST(ChromosomeAnalysisText, KindsTagsMenuAndChromosomeItems) {
  // The kind comes from the depth and the tag: depth 0 is the side, depth 2 a segment, and at
  // depth 1 the tag decides. An empty tag is a confirmed group, and UP and Gap match in any case,
  // as up7 and GAP show.
  EXPECT_EQ(KindOf(0, {}), Kind::Side);
  EXPECT_EQ(KindOf(1, {}), Kind::ConfirmedGroup);
  EXPECT_EQ(KindOf(1, "up7"), Kind::Partition);
  EXPECT_EQ(KindOf(1, "GAP"), Kind::Gap);
  EXPECT_EQ(KindOf(2, 12), Kind::Segment);
  EXPECT_EQ(PartitionId("UP12"), 12);
  EXPECT_EQ(PartitionId("UPx"), -1);
  EXPECT_EQ(PartitionId("12"), -1);

  auto captions = [](Kind k) {
    QStringList out;
    for (const MenuItem& m : MenuCaptions(k)) out << m.Caption;
    return out;
  };
  EXPECT_EQ(captions(Kind::Side), QStringList({"Select Chromosome", "-", "Add User Partition"}));
  EXPECT_EQ(captions(Kind::ConfirmedGroup),
            QStringList({"Select Chromosome", "-", "Group Compare Page", "Parental Confirmation Page", "-",
                         "Mark Segment Confirmed", "Remove Segment Confirmation"}));
  EXPECT_EQ(captions(Kind::Partition), QStringList({"Select Chromosome", "-", "Delete User Partition"}));
  EXPECT_EQ(captions(Kind::Gap), QStringList({"Select Chromosome"}));
  EXPECT_EQ(captions(Kind::Segment), QStringList({"Select Chromosome"}));
  // The chromosome list hangs under the first item. X follows 22 as the 23rd entry, which is why
  // ChromosomeItem turns it into 23; its 0 for other captions lies outside the valid range 1 to
  // 23.
  const QStringList sub = MenuCaptions(Kind::Gap).front().Submenu;
  ASSERT_EQ(sub.size(), 23);
  EXPECT_EQ(sub.first(), "1");
  EXPECT_EQ(sub[21], "22");
  EXPECT_EQ(sub.last(), "X");
  EXPECT_EQ(ChromosomeItem("X"), 23);
  EXPECT_EQ(ChromosomeItem("7"), 7);
  EXPECT_EQ(ChromosomeItem("Add User Partition"), 0);
  EXPECT_EQ(ShownChromosome(0), 1);
  EXPECT_EQ(ShownChromosome(24), 1);
  EXPECT_EQ(ShownChromosome(-3), 1);
  EXPECT_EQ(ShownChromosome(23), 23);
}

TEST(ChromosomeAnalysisPaint, ColoursAndBars) {
  const Application& app = App();
  // The last argument is the selection. It recolours a segment row but does not show on the side
  // or the group row. The third argument turns an untagged group row from light grey to yellow;
  // partitions and gaps keep the colour of their tag even with it set.
  EXPECT_EQ(RowColor(0, {}, true, true), app.ColorGrid);
  EXPECT_EQ(RowColor(1, {}, false, true), app.ColorLightGrey);  // selection keeps it
  EXPECT_EQ(RowColor(1, {}, true, false), app.ColorYellow);
  EXPECT_EQ(RowColor(1, "UP3", true, false), app.ColorPurple);
  EXPECT_EQ(RowColor(1, "Gap", true, false), app.ColorWhite);
  EXPECT_EQ(RowColor(2, 5, false, false), app.ColorWhite);
  EXPECT_EQ(RowColor(2, 5, false, true), app.ColorSelected);

  // The bar takes two pixels per Mb times the scale: 250 gives 500 at 1.0 and 750 at 1.5. Top and
  // height scale too, 5 to 7.5 rounded to 8, and 8 to 12. The cells are still empty, so the side's
  // width comes from ChrSize.
  App().ChrSize = {250, 243};
  QStringList cells(ColumnCount);
  EXPECT_EQ(Bar(0, cells, 1, 1.0), QRect(0, 5, 500, 8));
  EXPECT_EQ(Bar(0, cells, 1, 1.5), QRect(0, 8, 750, 12));
  // Below the side the bar comes from the cell texts: 10.3 * 2 = 20.6 rounds to x 21, and the 9.7
  // Mb up to 20.0 make 19.4, which gives width 19.
  cells[ColStart] = "10.3";
  cells[ColEnd] = "20.0";
  EXPECT_EQ(Bar(1, cells, 1, 1.0), QRect(21, 5, 19, 8));
}

// ---------------------------------------------------------------- against a project

class ChromosomeAnalysisDataTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    app.ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                   116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
    profile = MakeProfile("AA", &own, true);
  }
  void Entry(qint64 seq, const QString& group, const QString& name, qint64 relative = -1) {
    Add("Ahnentafels", DatabaseRow()
                           .Set("RelativeId", relative < 0 ? own : relative)
                           .Set("Seq", seq)
                           .Set("GroupName", group)
                           .Set("Name", name));
  }
  // Gaps holds user partitions and confirmation marks alike, and confirmed tells them apart. A
  // negative profileId stands for the fixture's profile, since a member cannot be a default
  // argument.
  qint64 Partition(const QString& name, const QString& side, int chr, double s, double e, bool confirmed = false,
                   qint64 profileId = -1) {
    return Add("Gaps", DatabaseRow()
                           .Set("ProfileId", profileId < 0 ? profile : profileId)
                           .Set("GapName", name)
                           .Set("GroupName", name)
                           .Set("Side", side)
                           .Set("Chr", chr)
                           .Set("StartPoint", s)
                           .Set("EndPoint", e)
                           .Set("Confirmed", confirmed)
                           .Set("Ancestor", ""));
  }
  MapSegment Painted(const QString& side, const QString& group, double s, double e) {
    MapSegment m;
    m.Side = side;
    m.Grp = group;
    m.StartPoint = s;
    m.EndPoint = e;
    return m;
  }
  QStringList GroupCells(const QString& side, double s, double e) {
    QStringList cells(ColumnCount);
    cells[ColSide] = side;
    cells[ColChr] = "1";
    cells[ColStart] = Mb(s);
    cells[ColEnd] = Mb(e);
    return cells;
  }
  qint64 own = -1, profile = -1;
};

TEST_F(ChromosomeAnalysisDataTest, SideRowsFromEntriesTwoAndThree) {
  Entry(2, "Smith", "John Smith");
  // Entry 2 is stored and entry 3 is not, so the second row falls back to the caption Maternal
  // with no ancestor. Chromosome 23 picks the last size, hence the end 155.0.
  std::vector<Row> rows = SideRows(own, 23);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Cells[ColGroup], "Smith");
  EXPECT_EQ(rows[0].Cells[ColAncestor], "John Smith");
  EXPECT_EQ(rows[0].Cells[ColSide], "P");
  EXPECT_EQ(rows[1].Cells[ColGroup], "Maternal");
  EXPECT_EQ(rows[1].Cells[ColAncestor], "");
  for (const Row& r : rows) {
    EXPECT_EQ(r.Cells[ColGeneration], "2");
    EXPECT_EQ(r.Cells[ColStart], "0.0");
    EXPECT_EQ(r.Cells[ColEnd], "155.0");
    EXPECT_EQ(r.Cells[ColChr], "23");
    EXPECT_TRUE(r.Folder);
  }
  // An empty group on the father's entry is the caption as it stands.
  Entry(3, "", "Mary", own);
  // The fallback caption stands for a missing entry, not for an empty group.
  EXPECT_EQ(SideRows(own, 1)[1].Cells[ColGroup], "");
}

TEST_F(ChromosomeAnalysisDataTest, PartitionsOfTheSideOnly) {
  // The other three rows differ from this one in one point that counts: the side, the confirmed
  // flag or the chromosome. The lower-case p in the call shows that the side is matched in any
  // case.
  const qint64 kept = Partition("Mine", "P", 1, 10, 50);
  Partition("Other side", "M", 1, 10, 50);
  Partition("A mark", "P", 1, 10, 50, true);
  Partition("Elsewhere", "P", 2, 10, 50);
  std::vector<Row> rows = PartitionRows(profile, 1, "p", 0, 250);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Tag.toString(), "UP" + QString::number(kept));
  EXPECT_EQ(rows[0].Cells[ColGroup], "Mine");
  EXPECT_EQ(rows[0].Cells[ColEnd], "50.0");
}

TEST_F(ChromosomeAnalysisDataTest, ConfirmedGroupRowsLeaveOutOtherSidesAndTheSidesOwnGroup) {
  Entry(2, "Smith", "John Smith");
  Entry(4, "Jones", "Ann \"Nan\" Jones");
  const GroupLookup lookup(own);
  // Of the five segments Brown drops out by its side, and Smith because it is the side's own
  // group, compared in any case. That leaves three, in the order given.
  const std::vector<MapSegment> painted = {Painted("P", "Smith", 0, 20), Painted("P", "Jones", 30, 40),
                                           Painted("P", "jones", 50, 60), Painted("M", "Brown", 5, 15),
                                           Painted("P", "Nowhere", 70, 80)};
  std::vector<Row> rows = ConfirmedGroupRows(painted, "P", "smith", 1, lookup);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Cells[ColGroup], "Jones");
  // Entry 4 belongs to generation 3, since the numbers double per generation: 1, then 2-3, then
  // 4-7. A group without an entry gets -1.
  EXPECT_EQ(rows[0].Cells[ColGeneration], "3");
  EXPECT_EQ(rows[0].Cells[ColAncestor], "Ann \"Nan\" Jones");
  EXPECT_EQ(rows[1].Cells[ColGeneration], "3");  // the generation ignores case
  EXPECT_EQ(rows[1].StoredAncestor, "");         // the name does not
  EXPECT_EQ(rows[2].Cells[ColGeneration], "-1");
  EXPECT_EQ(rows[2].Cells[ColAncestor], "");
  EXPECT_EQ(ConfirmedGroupRows(painted, "M", "Maternal", 1, lookup).size(), 1u);
}

TEST_F(ChromosomeAnalysisDataTest, SegmentRowsUnderAConfirmedGroup) {
  auto seg = [&](const QString& name, const QString& side, const QString& group, bool confirmed, double s, double e,
                 const QString& note = QString()) {
    const qint64 r = Relative(name);
    const qint64 link = Link(profile, r);
    if (!note.isEmpty()) Db()->UpdateRow("ProfileToRelative", link, DatabaseRow().Set("MRCANote", note));
    SegmentLink(profile, Segment(own, r, 1, s, e, 12.5, 2), r, side, group, confirmed);
    return r;
  };
  const qint64 kept = seg("Kept", "P", "Jones", true, 20, 30, "A m. B thru C\r\nD~E");
  seg("Unconfirmed", "P", "Jones", false, 20, 30);
  seg("Other side", "M", "Jones", true, 20, 30);
  seg("Other group", "P", "Brown", true, 20, 30);
  // Starts exactly where the requested range 15-40 ends; the overlap test is strict, so it is left
  // out.
  seg("Touching", "P", "Jones", true, 40, 50);
  // A flag stored as text reads as the services read it.
  const qint64 text = Relative("Text flag");
  Link(profile, text);
  const qint64 textLink = SegmentLink(profile, Segment(own, text, 1, 21, 29), text, "P", "Jones", false);
  Db()->UpdateRow("ProfileToMatches", textLink, DatabaseRow().Set("isConfirmed", "True"));
  std::vector<Row> rows = SegmentRows(profile, 1, "P", "jones", 15, 40);
  ASSERT_EQ(rows.size(), 2u);
  // Kept and the row with the text flag both qualify. The latter is taken out so that the checks
  // below do not rest on the order of the two.
  std::erase_if(rows, [&](const Row& r) { return r.Tag.toLongLong() == text; });
  EXPECT_EQ(rows[0].Tag.toLongLong(), kept);
  EXPECT_EQ(rows[0].Depth, 2);
  EXPECT_EQ(rows[0].Cells[ColGroup], "Kept");
  EXPECT_EQ(rows[0].Cells[ColAncestor], QString(5, ' ') + " C\r\nD~E");
  EXPECT_EQ(rows[0].Cells[ColCMs], "12.5");
  EXPECT_EQ(rows[0].Cells[ColSource], "2");
  EXPECT_EQ(rows[0].NameTip, "A m. B thru C//DE");
}

TEST_F(ChromosomeAnalysisDataTest, ConfirmationsMarkReplaceRemoveAndStayPerProfile) {
  qint64 otherOwn = -1;
  const qint64 other = MakeProfile("BB", &otherOwn);
  const QString ancestor = "Ann \"Nan\" O'Neil";
  const QStringList cells = GroupCells("P", 10, 20);
  Partition(ancestor, "P", 1, 10, 20, true, other);  // another profile's identical mark

  Confirmations marks;
  marks.Load(profile, 1);
  EXPECT_FALSE(marks.Has(ancestor, cells));
  ASSERT_TRUE(MarkSegmentConfirmed(App().Main().CurrentProfile(), ancestor, cells));
  // The second call replaces the first mark instead of adding one, so this profile still has 1;
  // the count of 2 by name includes the other profile's row.
  ASSERT_TRUE(MarkSegmentConfirmed(App().Main().CurrentProfile(), ancestor, cells));
  EXPECT_EQ(Count("Select count(*) from Gaps where ProfileId = ? and Confirmed = 1", {profile}), 1);
  EXPECT_EQ(Count("Select count(*) from Gaps where GroupName = ? and GapName = ?", {ancestor, ancestor}), 2);
  marks.Load(profile, 1);
  EXPECT_TRUE(marks.Has(ancestor, cells));
  EXPECT_FALSE(marks.Has(ancestor, GroupCells("P", 10, 21)));  // a widened segment loses its mark
  EXPECT_FALSE(RemoveConfirmation(profile, ancestor, GroupCells("P", 10, 21)));

  ASSERT_TRUE(RemoveConfirmation(profile, ancestor, cells));
  marks.Load(profile, 1);
  EXPECT_FALSE(marks.Has(ancestor, cells));
  EXPECT_EQ(Count("Select count(*) from Gaps where ProfileId = ?", {other}), 1);
}

TEST_F(ChromosomeAnalysisDataTest, ARefusedMarkKeepsTheOldOne) {
  const QStringList cells = GroupCells("P", 10, 20);
  ASSERT_TRUE(MarkSegmentConfirmed(App().Main().CurrentProfile(), "Ann", cells));
  QStringList bad = cells;
  bad[ColSide] = "?";
  // The same stretch with a side the store refuses.
  EXPECT_FALSE(MarkSegmentConfirmed(App().Main().CurrentProfile(), "Ann", bad));
  EXPECT_EQ(messages->Texts().last(), "Side must be either M or P");
  Confirmations marks;
  marks.Load(profile, 1);
  EXPECT_TRUE(marks.Has("Ann", cells));
}

TEST_F(ChromosomeAnalysisDataTest, PartitionEditsAndTheWholeSidePartition) {
  QStringList side(ColumnCount);
  side[ColGroup] = "Smith";
  side[ColSide] = "P";
  side[ColChr] = "7";
  side[ColStart] = "0.0";
  side[ColEnd] = "160.0";
  ASSERT_TRUE(AddUserPartition(App().Main().CurrentProfile(), side));
  auto rs = Db()->Select("Select * from Gaps");
  ASSERT_EQ(rs->RowCount(), 1);
  const qint64 id = rs->Column("Id").IntegerValue();
  EXPECT_EQ(rs->Column("GapName").StringValue(), "Smith");
  EXPECT_EQ(rs->Column("EndPoint").DoubleValue(), 160.0);
  EXPECT_FALSE(rs->Column("Confirmed").BooleanValue());

  // The return value is the text for the cell, not proof of storing: abc and the side M come back
  // as typed although the row keeps 0.0 and P.
  EXPECT_EQ(UpdateGapField(id, "EndPoint", "12.34"), "12.34");
  EXPECT_EQ(UpdateGapField(id, "StartPoint", "abc"), "abc");  // not a number: nothing stored
  EXPECT_EQ(UpdateGapField(id, "GapName", "O'Hara"), "O'Hara");
  EXPECT_EQ(UpdateGapField(id, "Side", "M"), "M");  // not an editable field
  rs = Db()->Select("Select * from Gaps");
  EXPECT_EQ(rs->Column("EndPoint").DoubleValue(), 12.34);
  EXPECT_EQ(rs->Column("StartPoint").DoubleValue(), 0.0);
  EXPECT_EQ(rs->Column("GapName").StringValue(), "O'Hara");
  EXPECT_EQ(rs->Column("Side").StringValue(), "P");
  EXPECT_EQ(UpdateGapField(id + 1, "GapName", "x"), "Not found");
  EXPECT_TRUE(DeletePartition(id));
  EXPECT_EQ(UpdateGapField(id, "GapName", "x"), "Not found");
}

TEST_F(ChromosomeAnalysisDataTest, ConfirmationPageEntryIgnoresCaseAndTipsTakeTheFirstRegion) {
  Entry(6, "SMITH-JONES", "Ann");
  EXPECT_EQ(ConfirmationSeq(own, "Smith-Jones"), 6);
  EXPECT_EQ(ConfirmationSeq(own, "O'Brien"), -1);

  app.FalsePositives.push_back(std::make_shared<FalsePositive>(1, 99, 30e6, 40e6, 1));
  app.FalsePositives.push_back(std::make_shared<FalsePositive>(1, 99, 20e6, 45e6, 2));
  // The region bounds are in base pairs and the cells in Mb. 10-30 touches the first region at 30
  // and overlaps the second, and the first in the list wins, so touching is enough here, unlike in
  // SegmentRows. 46-50 starts past both.
  QStringList cells = GroupCells("P", 10, 30);
  EXPECT_EQ(SideToolTip(cells), "False postive region {30.0}-{40.0}");
  EXPECT_EQ(SideToolTip(GroupCells("P", 46, 50)), "");
}

}  // namespace
