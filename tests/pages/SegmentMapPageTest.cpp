// The segment map page inside the real main window, offscreen: the strips'
// block geometry and placing, the 23-strip map, the group list with its
// expansion, fills and sort, and the menu's commands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTest>

#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/SegmentMapCheck.h"
#include "pages/segmentlist/SegmentControl.h"
#include "pages/segmentmap/ChrSegmentContainer.h"
#include "pages/segmentmap/MapControl.h"
#include "pages/segmentmap/MapSegmentsControl.h"
#include "shell/ShellFixture.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"
#include "ui/Look.h"

namespace {

// Scale is pixels per megabase. Left, width and height are each truncated on their own, so the
// right edge may fall short of the end point: with scale 3.0, start 10.1 and end 20.0, left is 30
// (30.3) and width is 29 (29.7), which ends at 59 although the end point itself scales to 60.
// Height grows with the strip, here 10 * 786 / 524 = 15.
TEST(MapBlockGeometryTest, TruncatesEachMeasureWithoutAMinimumWidth) {
  struct Case {
    double scale, start, end;
    int laneHeight, stripWidth;
    double startingWidth;
    MapBlockGeometry want;
  } cases[] = {
      {2.0, 10.0, 35.5, 10, 524, 524.0, {20, 51, 10}},
      {2.0, 10.0, 10.3, 10, 524, 524.0, {20, 0, 10}},   // 0.3 Mb: no block width
      {3.0, 10.1, 20.0, 10, 786, 524.0, {30, 29, 15}},  // a wider strip scales the height
  };
  for (const Case& c : cases) {
    const MapBlockGeometry g = ToMapBlockGeometry(c.scale, c.start, c.end, c.laneHeight, c.stripWidth, c.startingWidth);
    EXPECT_EQ(g.left, c.want.left) << c.start;
    EXPECT_EQ(g.width, c.want.width) << c.start;
    EXPECT_EQ(g.height, c.want.height) << c.start;
  }
}

// Each test gets a fresh project holding one relative, who is the tested person, and one profile
// that points to it. The helpers write rows straight to the database; nothing shows until a test
// opens a list row, loads ids into the map or runs a menu command.
class SegmentMapPageTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    Application& app = App();
    // One length per chromosome, in strip order, with the last entry for the strip labelled X. The
    // expected pixels rest on these numbers: 250 for chromosome 1 over a lane of 500 pixels gives
    // 2 pixels per megabase.
    app.ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                   116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
    // The relative comes first because the profile row stores its id.
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Own").Set("Status", 1));
    profileId = Add("Profiles", DatabaseRow().Set("ProfileInitials", "AA").Set("RelativeId", own));
    auto p = std::make_shared<Profile>();
    // The profile in memory must carry the same ids as the rows above, since the segments and
    // matches added later refer to them.
    p->Id = profileId;
    p->RelativeId = own;
    SetTestProfile(p);
    app.AppLoaded = true;
    // Starts without a stale mark, so that showing the page reads the Segments rows a test has
    // painted. A check would rebuild that table from the matches, and painted rows have no match
    // behind them.
    MatchMethods::ClearSegmentMapMark();
    page = frame->MapSegmentsPage();
    map = page->SegmentMap;
    window->show();
  }
  void TearDown() override {
    // The chooser is set through a free function and not held by the fixture, so one left behind
    // by a test would still answer in the next.
    ui::SetColorChooser({});
    ProjectShellTest::TearDown();
  }
  // Writes a finished map segment without any match behind it. The relatives are a comma-separated
  // list of ids, and the side is stored as given, so a test can also paint a side that belongs to
  // neither lane.
  qint64 Painted(const QString& side, int chr, double start, double end, const QString& group,
                 const QString& relatives = "") {
    return Add("Segments", DatabaseRow()
                               .Set("ProfileId", profileId)
                               .Set("Side", side)
                               .Set("Chr", chr)
                               .Set("StartPoint", start)
                               .Set("EndPoint", end)
                               .Set("GroupName", group)
                               .Set("RelativeIds", relatives)
                               .Set("isConfirmed", true));
  }
  // A relative needs both rows: the person, and the link that ties the person to the profile.
  qint64 Relative(const QString& name) {
    const qint64 r = Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("Status", 1));
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", r));
    return r;
  }
  // Adds a match between two people and files it in the profile under the second one. It starts
  // unconfirmed, with side "?" and no group; a test that wants it on the rebuilt map has to update
  // those three columns itself.
  qint64 Shared(qint64 a, qint64 b, int chr, double start, double end, double cms = 12.0) {
    const qint64 m = Add("Matches", DatabaseRow()
                                        .Set("RelativeId1", a)
                                        .Set("RelativeId2", b)
                                        .Set("Chr", chr)
                                        .Set("StartPoint", start)
                                        .Set("EndPoint", end)
                                        .Set("cMs", cms)
                                        .Set("MatchSource", 1)
                                        .Set("DateAdded", "2020-01-01"));
    Add("ProfileToMatches", DatabaseRow()
                                .Set("ProfileId", profileId)
                                .Set("MatchId", m)
                                .Set("RelativeId", b)
                                .Set("Side", "?")
                                .Set("GroupName", "")
                                .Set("isConfirmed", false)
                                .Set("isHidden", false));
    return m;
  }
  // A false-positive region of the profile.
  qint64 Region(int chr, double start, double end) {
    // The relative that stands for such regions is created on first use and then shared, so
    // several regions in one test hang on the same person.
    if (fpr < 0) fpr = Add("Relatives", DatabaseRow().Set("RelativeName", "False_Positive_Region"));
    const qint64 m = Add("Matches", DatabaseRow()
                                        .Set("RelativeId1", own)
                                        .Set("RelativeId2", fpr)
                                        .Set("Chr", chr)
                                        .Set("StartPoint", start)
                                        .Set("EndPoint", end));
    Add("ProfileToMatches",
        DatabaseRow().Set("ProfileId", profileId).Set("MatchId", m).Set("RelativeId", fpr).Set("Side", "B"));
    // This is a match id, and it is also what the region's blocks carry as their sId, whereas an
    // ordinary block carries the id of its Segments row.
    return m;
  }
  // Processing events lets work queued by the page switch run before the test looks. Tests that
  // must see the state in the switch's own turn call SelectPage directly.
  void ShowMap() {
    frame->SelectPage(Page::SegmentMap);
    QApplication::processEvents();
  }
  ui::ListBox& List() { return *page->SegmentList; }
  // Compares the first column exactly and returns the topmost match, or -1 when there is none.
  // Segment rows show the group with a count, as in "Beta (1)", so a plain group name finds the
  // group row.
  int FindRow(const QString& text) {
    for (int r = 0; r < List().RowCount(); ++r)
      if (List().Cell(r, 0) == text) return r;
    return -1;
  }
  // Counts both lanes of every strip, including the blocks of false-positive regions.
  size_t Blocks() {
    size_t n = 0;
    for (auto* s : map->ChrSegmentContainers) n += s->PaternalSegments.size() + s->MaternalSegments.size();
    return n;
  }
  // SetSelected changes one row and leaves the others, so the old selection is cleared first. An
  // empty list therefore deselects everything.
  void Select(std::initializer_list<int> rows) {
    for (int r = 0; r < List().RowCount(); ++r) List().SetSelected(r, false);
    for (int r : rows) List().SetSelected(r, true);
  }

  MessageRecorder messages;
  // Here -1 means not created yet; Region relies on that for fpr.
  qint64 own = -1, profileId = -1, fpr = -1;
  // Both pointers are borrowed from the main window's page and are not deleted here.
  MapSegmentsControl* page = nullptr;
  MapControl* map = nullptr;
};

// ---------------------------------------------------------------- Strips

TEST_F(SegmentMapPageTest, StripsOpenLabelledAtTheirPlacesAndNarrowTheirLanesOnPlacing) {
  ShowMap();
  ASSERT_EQ(map->ChrSegmentContainers.size(), 23u);
  EXPECT_EQ(map->Label8()->text(), "Segment Map");
  EXPECT_TRUE(map->Label9()->text().startsWith("The Segment Map may  take a very long time"));
  ChrSegmentContainer* one = map->Strip(1);
  EXPECT_EQ(one->ChrLabel()->text(), "1");
  EXPECT_EQ(map->Strip(7)->ChrLabel()->text(), "7");
  EXPECT_EQ(map->Strip(23)->ChrLabel()->text(), "X");
  EXPECT_EQ(map->Strip(23)->geometry(), QRect(15, 596, 335, 24));
  // The lanes open one pixel wider than they are once blocks have been placed, so the width is
  // checked both before and after loading.
  EXPECT_EQ(one->Paternal()->width(), 501);
  EXPECT_EQ(one->Maternal()->width(), 501);
  EXPECT_EQ(one->StartingWidth, 524.0);

  const qint64 id = Painted("P", 1, 10.0, 35.5, "Smith-Jones");
  map->LoadSegmentMap({id});
  EXPECT_EQ(one->Paternal()->width(), 500);
  ASSERT_EQ(one->PaternalSegments.size(), 1u);
  SegmentControl* block = one->PaternalSegments[0];
  // At 2 pixels per megabase the segment from 10.0 to 35.5 starts at 20 and is 25.5 * 2 = 51 wide.
  EXPECT_EQ(block->geometry(), QRect(20, 0, 51, 10));
  EXPECT_EQ(block->sId, id);
  EXPECT_EQ(block->grp, "Smith-Jones");
  EXPECT_EQ(block->BackgroundColor(), GroupMethods::toGroupColor(App().Main().CurrentProfile(), "Smith-Jones"));
  EXPECT_FALSE(block->FalsePositive);
}

TEST_F(SegmentMapPageTest, LanesAndBlocksPaintTheirColours) {
  ShowMap();
  const qint64 id = Painted("M", 2, 10.0, 35.5, "Smith-Jones");
  map->LoadSegmentMap({id});
  ChrSegmentContainer* two = map->Strip(2);
  // Drawn as part of the whole map, so a lane that skips its own fill shows
  // whatever lay under it instead of its grey.
  const QImage img = map->grab().toImage();
  // The picture covers the whole map, so a point inside a lane has to be translated to the map's
  // coordinates before its pixel is read.
  auto at = [&](QWidget* w, int x, int y) { return QColor(img.pixel(w->mapTo(map, QPoint(x, y)))); };
  // The segment ends at 35.5, near pixel 71, so x = 200 hits bare lane and x = 30 hits the block.
  // The two lanes have different greys.
  EXPECT_EQ(at(two->Paternal(), 200, 5), QColor(225, 225, 225));
  EXPECT_EQ(at(two->Maternal(), 200, 5), QColor(234, 234, 234));
  EXPECT_EQ(at(two->Maternal(), 30, 5), GroupMethods::toGroupColor(App().Main().CurrentProfile(), "Smith-Jones"));
}

TEST_F(SegmentMapPageTest, RegionsFollowEverySegmentOfALaneThatHasSegments) {
  ShowMap();
  const qint64 a = Painted("P", 3, 10.0, 20.0, "G1");
  const qint64 b = Painted("P", 3, 30.0, 40.0, "G1");
  const qint64 c = Painted("P", 3, 50.0, 60.0, "G1");
  const qint64 r1 = Region(3, 12.0, 14.0);
  const qint64 r2 = Region(3, 70.0, 72.0);
  Region(4, 1.0, 2.0);  // another chromosome's region stays off
  map->LoadSegmentMap({a, b, c});
  ChrSegmentContainer* three = map->Strip(3);
  std::vector<qint64> ids;
  for (auto* block : three->PaternalSegments) ids.push_back(block->sId);
  // The whole set of regions is repeated after each segment, with no test for overlap: r2 at 70 to
  // 72 touches none of the three segments and still follows each of them. That makes 3 * (1 + 2) =
  // 9 blocks.
  EXPECT_EQ(ids, (std::vector<qint64>{a, r1, r2, b, r1, r2, c, r1, r2}));
  EXPECT_TRUE(three->PaternalSegments.back()->FalsePositive);
  EXPECT_EQ(three->PaternalSegments.back()->grp, "False Positive Region");
  EXPECT_EQ(three->PaternalSegments.back()->BackgroundColor(), App().ColorDarkGray);
  // The regions are stored with side "B", yet a lane without segments of its own gets none of
  // them.
  EXPECT_TRUE(three->MaternalSegments.empty());
  EXPECT_EQ(Blocks(), 9u);
}

TEST_F(SegmentMapPageTest, IdsThatPlaceNoBlock) {
  ShowMap();
  const qint64 good = Painted("M", 2, 1.0, 5.0, "G");
  const qint64 odd = Painted("B", 2, 1.0, 5.0, "G");  // neither lane
  // One id has a proper side, one has a side that is neither lane, and one has no row at all. The
  // last two are passed over without a message, and the good one is still placed.
  map->LoadSegmentMap({good, odd, 999999});
  EXPECT_EQ(Blocks(), 1u);
  EXPECT_EQ(map->Strip(2)->MaternalSegments.size(), 1u);

  // Without a current profile the map keeps what it shows.
  SetTestProfile(nullptr);
  map->LoadSegmentMap({});
  map->Strip(2)->AddMapSegments({});
  // Both calls return before clearing anything, so the block placed under the earlier profile
  // stays.
  EXPECT_EQ(Blocks(), 1u);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST_F(SegmentMapPageTest, OnlyARealSizeChangeClearsAStrip) {
  ShowMap();
  const qint64 id = Painted("P", 5, 1.0, 5.0, "G");
  map->LoadSegmentMap({id});
  ChrSegmentContainer* five = map->Strip(5);
  ASSERT_EQ(five->PaternalSegments.size(), 1u);
  QResizeEvent same(five->size(), five->size());
  // The event is sent by hand because resizing a widget to the size it already has would not
  // produce one.
  QApplication::sendEvent(five, &same);
  EXPECT_EQ(five->PaternalSegments.size(), 1u);
  // The pointer rests on the block while the strip clears: the status line
  // the block showed goes back to its idle text.
  SegmentControl* block = five->PaternalSegments[0];
  // No real pointer moves in this test, so the attribute and the enter handler together imitate
  // one resting on the block.
  block->setAttribute(Qt::WA_UnderMouse);
  block->Event_MouseEnter();
  EXPECT_EQ(frame->Status()->text(), "G");
  five->resize(five->width() + 40, five->height());
  // The strip has dropped its blocks by now, so the block pointer taken above must not be used any
  // more.
  EXPECT_TRUE(five->PaternalSegments.empty());
  EXPECT_EQ(frame->Status()->text(), ui::DefaultStatusText());
  map->LoadSegmentMap({id});
  // The scale follows the strip's width: 40 pixels more for the same chromosome lift it above 2.0.
  EXPECT_GT(five->Scale(), 2.0);
  map->ClearMap();
  EXPECT_EQ(Blocks(), 0u);
}

// ---------------------------------------------------------------- Page

TEST_F(SegmentMapPageTest, SortsIdsBySideGenerationAndPosition) {
  // The profile's ahnentafel: group G2 on the grandparents' couple (generation 2).
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 2).Set("Name", "Dad").Set("GroupName", "G2"));
  const qint64 p2 = Painted("P", 1, 1.0, 2.0, "G2");
  const qint64 chr10 = Painted("M", 10, 1.0, 2.0, "Z");
  const qint64 chr2 = Painted("M", 2, 5.0, 6.0, "Z");
  const qint64 pLost = Painted("P", 1, 1.0, 2.0, "Unknown");
  page->sIds = {p2, chr10, chr2, pLost};
  page->SortsIds();
  // Maternal comes before paternal, and chromosomes compare as numbers, since as text "10" would
  // precede "2". The two paternal segments share chromosome and position, so only the generation
  // can part them: a group absent from the ahnentafel goes ahead of G2. As p2 was put in first,
  // leaving equal elements in place would not give this order.
  EXPECT_EQ(page->sIds, (std::vector<qint64>{chr2, chr10, pLost, p2}));
}

TEST_F(SegmentMapPageTest, ExpandingListsGroupsSegmentsAndOverlappingRelatives) {
  const qint64 ann = Relative("Ann"), bob = Relative("Bob"), cy = Relative("Cy");
  const QString ids = QString("%1,%2,%3").arg(ann).arg(bob).arg(cy);
  const qint64 seg = Painted("P", 9, 20.0, 30.0, "Beta", ids);
  Painted("P", 10, 1.0, 2.0, "Beta", QString::number(ann));
  Painted("P", 4, 1.0, 2.0, "Alpha", QString::number(ann));
  Painted("M", 4, 1.0, 2.0, "Gamma", QString::number(ann));
  Shared(own, ann, 9, 25.0, 35.0, 14.26);  // overlaps
  Shared(own, bob, 9, 30.0, 40.0);         // only touches the end
  Shared(own, bob, 9, 10.0, 20.0);         // only touches the start
  Shared(ann, cy, 9, 21.0, 29.0);          // not with the tested person
  ShowMap();
  ASSERT_EQ(List().RowCount(), 2);
  List().SetRowExpanded(0, true);
  EXPECT_EQ(page->ExpandSide, "P");
  // Paternal, Alpha, Beta, Maternal. Gamma has only a maternal segment and so is not listed under
  // the paternal side.
  ASSERT_EQ(List().RowCount(), 4);
  EXPECT_EQ(List().Cell(1, 0), "Alpha");
  EXPECT_EQ(List().Cell(2, 0), "Beta");
  EXPECT_EQ(List().CellToolTip(1, 7), "Right click to change color");

  List().SetRowExpanded(2, true);
  EXPECT_EQ(page->ExpandGroup, "Beta");
  // The number counts the relative ids stored with the segment, not the relatives that turn up
  // when the row is opened: three are stored here, but only Ann appears below.
  ASSERT_EQ(List().Cell(3, 0), "Beta (3)");  // chromosome 9 sorts before 10
  EXPECT_EQ(List().Cell(4, 2), "10");
  EXPECT_EQ(List().RowTag(3).toLongLong(), seg);
  EXPECT_EQ(List().Cell(3, 3), "20.0");

  List().SetRowExpanded(3, true);
  EXPECT_EQ(page->ExpandSegment, seg);
  ASSERT_EQ(List().RowDepth(4), 3);
  EXPECT_EQ(List().Cell(4, 0), "Ann");
  // The row shows the match's own range, 25.0 to 35.0, not the part shared with the segment at
  // 20.0 to 30.0. The 14.26 cMs are rounded to one decimal.
  EXPECT_EQ(List().RowCells(4).mid(1, 5), (QStringList{"P", "9", "25.0", "35.0", "14.3"}));
  // Depth 2 is the next segment of Beta, the one on chromosome 10, so Ann's row is the only one at
  // depth 3.
  EXPECT_EQ(List().RowDepth(5), 2);  // nobody else qualifies

  // Shown again without a rebuild, the same rows open again.
  page->ResetSegmentList();
  EXPECT_EQ(List().Cell(4, 0), "Ann");
  // Double click on a relative opens it on the relative page.
  List().SetListIndex(4);
  page->SegmentList_DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
}

TEST_F(SegmentMapPageTest, AStaleMapIsCheckedBesideTheWindowsTurnsAndTheRebuildForgetsTheExpansion) {
  const qint64 r = Relative("Ann");
  const qint64 m = Shared(own, r, 1, 1.0, 9.0);
  // Confirmed, with a side and a group, the match gives the rebuild something to write into the
  // Segments table, which is still empty.
  Db()->Execute("UPDATE ProfileToMatches SET isConfirmed = 1, Side = 'M', GroupName = 'Kin' WHERE MatchId = ?", {m});
  Q_EMIT App().Events().SegmentMapOutdated();
  // Set by hand as if left over from an earlier visit, so that the test can see them being
  // forgotten.
  page->ExpandSide = "M";
  page->ExpandGroup = "Kin";
  frame->SelectPage(Page::SegmentMap);
  // Nothing is rebuilt in the switch's own turn.
  EXPECT_TRUE(MatchMethods::SegmentMapChecking());
  EXPECT_EQ(Count("SELECT count(*) FROM Segments"), 0);
  EXPECT_EQ(List().RowCount(), 2);  // reopened nothing
  // Opened while the check runs: the groups of the rebuilt map.
  List().SetRowExpanded(1, true);
  // Waiting runs the event loop, which the check needs in order to finish.
  ASSERT_TRUE(QTest::qWaitFor([&] { return List().RowCount() > 2; }));
  EXPECT_FALSE(MatchMethods::SegmentMapChecking());
  EXPECT_FALSE(MatchMethods::SegmentMapMarked());
  EXPECT_EQ(Count("SELECT count(*) FROM Segments WHERE GroupName = 'Kin' AND Side = 'M'"), 1);
  ASSERT_EQ(List().RowCount(), 3);
  EXPECT_EQ(List().Cell(2, 0), "Kin");
  EXPECT_EQ(page->ExpandSide, "M");  // the side opened after the rebuild
  // The preset "Kin" is gone, while the side is back only because its row was opened during the
  // check.
  EXPECT_TRUE(page->ExpandGroup.isEmpty());

  // Shown again when stale, checked to its end: the expansion is forgotten.
  page->ExpandGroup = "Kin";
  Q_EMIT App().Events().SegmentMapOutdated();
  frame->SelectPage(Page::Profiles);
  ShowMap();
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking(); }));
  EXPECT_EQ(List().RowCount(), 2);
  EXPECT_TRUE(page->ExpandSide.isEmpty());
  EXPECT_TRUE(page->ExpandGroup.isEmpty());
}

// The page asks for the rows of the current map and goes on when the check
// has ended: the window takes input meanwhile, and what was asked twice is
// done once.
TEST_F(SegmentMapPageTest, RowsOpenedAndAMapAskedForDuringTheCheckComeOnceWhenItEnds) {
  const qint64 ann = Relative("Ann"), bob = Relative("Bob");
  const qint64 m1 = Shared(own, ann, 1, 1.0, 9.0), m2 = Shared(own, bob, 2, 1.0, 9.0);
  Db()->Execute("UPDATE ProfileToMatches SET isConfirmed = 1, Side = 'M', GroupName = 'Kin' WHERE MatchId = ?", {m1});
  Db()->Execute("UPDATE ProfileToMatches SET isConfirmed = 1, Side = 'P', GroupName = 'Jones' WHERE MatchId = ?", {m2});
  Q_EMIT App().Events().SegmentMapOutdated();
  frame->SelectPage(Page::SegmentMap);
  ASSERT_EQ(List().RowCount(), 2);
  // Opened while the check runs: the call returns before it ends.
  List().SetRowExpanded(0, true);
  EXPECT_TRUE(MatchMethods::SegmentMapChecking());
  EXPECT_EQ(List().RowCount(), 2);
  // Someone else's transaction holds the check before its write.
  auto held = std::make_unique<Transaction>(*Db());
  ASSERT_TRUE(held->IsActive());
  // Closing and reopening the row makes a second request for the same rows while the first is
  // still waiting.
  List().SetRowExpanded(0, false);
  List().SetRowExpanded(0, true);  // asked again
  Select({0});
  page->SegmentList_ContextualMenuAction("Map Selected Groups");
  Select({1});
  page->SegmentList_ContextualMenuAction("Map Selected Groups");  // takes the first one's place
  // A key pressed meanwhile reaches the list through the event loop.
  List().SetListIndex(1);
  // The event must be allocated with new, because the queue takes ownership of it. It is delivered
  // only when the loop runs, so the row opening below shows that the window still handles input
  // while the check is held up.
  QCoreApplication::postEvent(&List(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
  ASSERT_TRUE(QTest::qWaitFor([&] { return List().RowExpanded(1); }));
  EXPECT_TRUE(MatchMethods::SegmentMapChecking());
  EXPECT_EQ(List().RowCount(), 2);
  EXPECT_EQ(Blocks(), 0u);
  // Ending the transaction lets the check do its write; the waiting rows and the waiting map
  // follow from that.
  ASSERT_TRUE(held->Commit());
  held.reset();
  // Paternal, Jones, Maternal, Kin: both sides are open, each with its one group.
  ASSERT_TRUE(QTest::qWaitFor([&] { return List().RowCount() == 4 && Blocks() > 0; }));
  EXPECT_FALSE(MatchMethods::SegmentMapChecking());
  EXPECT_EQ(List().RowCells(1).first(), "Jones");
  EXPECT_EQ(List().RowCells(3).first(), "Kin");
  // The second map asked for: the maternal side alone.
  EXPECT_EQ(Blocks(), 1u);
  EXPECT_EQ(map->Strip(1)->MaternalSegments.size(), 1u);
  // Another round of events gives a duplicate answer the chance to arrive; the row count must not
  // change.
  QApplication::processEvents();
  EXPECT_EQ(List().RowCount(), 4);
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

TEST_F(SegmentMapPageTest, FillsByDepthWithTheGroupSwatch) {
  Painted("P", 1, 1.0, 2.0, "Beta", "5");
  ShowMap();
  List().SetRowExpanded(0, true);
  List().SetRowExpanded(1, true);
  ASSERT_EQ(List().RowDepth(2), 2);
  // Paints one cell into a small image and reads the pixel in the middle. An invalid colour means
  // that the list declined to paint the cell, which keeps that case apart from a cell painted
  // black.
  auto fill = [&](int row, int column) {
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter painter(&img);
    ui::CellGraphics g(painter, QRect(0, 0, 10, 10), QFont());
    const bool painted = List().CellBackgroundPaint(g, row, column);
    painter.end();
    return painted ? QColor(img.pixel(5, 5)) : QColor();
  };
  const Application& app = App();
  EXPECT_EQ(fill(0, 0), app.ColorGrid);
  EXPECT_EQ(fill(1, 0), app.ColorLightGrey);
  EXPECT_EQ(fill(1, 7), GroupMethods::toGroupColor(App().Main().CurrentProfile(), "Beta"));
  EXPECT_EQ(fill(2, 0), app.ColorPurple);
  List().SetSelected(1, true);
  List().SetSelected(2, true);
  // Selection changes the fill of a group row, but neither its swatch in column 7 nor the fill of
  // a segment row.
  EXPECT_EQ(fill(1, 0), app.ColorSelected);
  EXPECT_EQ(fill(1, 7), GroupMethods::toGroupColor(App().Main().CurrentProfile(), "Beta"));
  EXPECT_EQ(fill(2, 0), app.ColorPurple);
  EXPECT_FALSE(fill(List().RowCount(), 0).isValid());  // below the rows
}

// ---------------------------------------------------------------- Menu

TEST_F(SegmentMapPageTest, MenuFollowsTheFirstSelectedRow) {
  Painted("P", 1, 1.0, 2.0, "Beta", "5");
  ShowMap();
  List().SetRowExpanded(0, true);
  List().SetRowExpanded(1, true);  // Paternal, Beta, Beta (1), Maternal
  Select({});
  EXPECT_TRUE(page->MenuCaptions().isEmpty());
  Select({0});
  EXPECT_EQ(page->MenuCaptions(), QStringList{"Map Selected Groups"});
  Select({1});
  EXPECT_EQ(page->MenuCaptions(), (QStringList{"Map Selected Groups", "Compare Group Relatives", "-",
                                               "Change Group Color", "Reset All Group Colors"}));
  // The first selected row decides: it is a segment, so the menu is empty even though the side row
  // after it would offer mapping on its own. The command called directly maps nothing either.
  Select({2, 3});
  EXPECT_TRUE(page->MenuCaptions().isEmpty());
  page->SegmentList_ContextualMenuAction("Map Selected Groups");
  EXPECT_EQ(Blocks(), 0u);
}

TEST_F(SegmentMapPageTest, MapSelectedGroupsMapsTheUnionOnce) {
  Painted("P", 1, 1.0, 2.0, "Beta", "5");
  Painted("M", 2, 1.0, 2.0, "Beta", "5");  // the group on both sides
  Painted("P", 3, 1.0, 2.0, "Alpha", "5");
  ShowMap();
  List().SetRowExpanded(0, true);  // Paternal, Alpha, Beta, Maternal
  // The paternal side brings Alpha and Beta of its own lane. The group row brings Beta from both
  // sides, although it sits under Paternal. That is four ids with the paternal Beta twice, and
  // three after the duplicate is dropped.
  Select({0, FindRow("Beta")});
  page->SegmentList_ContextualMenuAction("Map Selected Groups");
  EXPECT_EQ(page->sIds.size(), 3u);
  EXPECT_EQ(Blocks(), 3u);
  EXPECT_EQ(map->Strip(2)->MaternalSegments.size(), 1u);
}

TEST_F(SegmentMapPageTest, ColourCommandsRebuildTheListAndEmptyTheMapWhateverTheAnswer) {
  Painted("P", 1, 1.0, 2.0, "Beta", "5");
  Add("GroupColors",
      DatabaseRow().Set("GroupName", "Beta").Set("ColorMe", GroupMethods::ColorToText(QColor(16, 32, 48))));
  // The colour row was written behind the cache's back, so the cache is emptied to have the stored
  // colour read.
  GroupMethods::ClearGroupColorCache();
  const QColor before = GroupMethods::toGroupColor(App().Main().CurrentProfile(), "Beta");
  ShowMap();
  List().SetRowExpanded(0, true);
  Select({1});
  page->SegmentList_ContextualMenuAction("Map Selected Groups");
  ASSERT_EQ(Blocks(), 1u);
  // Handing back the starting colour is how a cancelled chooser looks to the caller.
  ui::SetColorChooser([](const QString&, const QColor& start) { return start; });  // cancelled
  page->SegmentList_ContextualMenuAction("Change Group Color");
  EXPECT_EQ(Blocks(), 0u);
  EXPECT_EQ(GroupMethods::toGroupColor(App().Main().CurrentProfile(), "Beta"), before);
  EXPECT_EQ(Count("SELECT count(*) FROM GroupColors WHERE GroupName = 'Beta'"), 1);
  EXPECT_EQ(List().RowCount(), 3);  // rebuilt and reopened
  EXPECT_EQ(List().Cell(1, 0), "Beta");

  // The list was rebuilt by the colour command, so the row is selected anew before mapping again.
  Select({1});
  page->SegmentList_ContextualMenuAction("Map Selected Groups");
  ASSERT_EQ(Blocks(), 1u);
  messages->yesNoAnswers = {false};  // declines the reset
  page->SegmentList_ContextualMenuAction("Reset All Group Colors");
  EXPECT_EQ(Blocks(), 0u);
  EXPECT_EQ(GroupMethods::toGroupColor(App().Main().CurrentProfile(), "Beta"), before);
  EXPECT_EQ(List().RowCount(), 3);
}

TEST_F(SegmentMapPageTest, ADatabaseSwitchEmptiesTheMap) {
  const qint64 id = Painted("P", 1, 1.0, 2.0, "Beta");
  ShowMap();
  map->LoadSegmentMap({id});
  ASSERT_EQ(Blocks(), 1u);
  // Only the clearing step runs and no other database is opened. The painted row is still stored,
  // so the map is empty because it was cleared and not because its segment is gone.
  window->ClearPagesForSwitch();
  EXPECT_EQ(Blocks(), 0u);
}

}  // namespace
