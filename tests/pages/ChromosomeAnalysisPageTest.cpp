// The chromosome analysis page and the false-positive region panel inside
// the real main window, offscreen, started as the program starts: the
// window first, then the project opened with the options at their defaults.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "StatementCounter.h"
#include "TestProject.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/ChromosomeAnalysisData.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/SegmentMapCheck.h"
#include "pages/chromosomeanalysis/FalsePositiveControl.h"
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "shell/LoanBeside.h"
#include "shell/ShellFixture.h"
#include "ui/CustomControls.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"

using namespace ChromosomeAnalysisData;

namespace {

// Tests store their rows first and show the page afterwards, because showing it builds the list.
// Rows are told apart by depth: 0 is a side, 1 a group, gap or partition within it, and 2 a single
// segment of a group. Children appear once their row is opened.
class ChromosomeAnalysisPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    // The project is closed again so that OpenDatabase() below does the opening, with the folder
    // and file name taken from the options.
    project->Close();
    Application& app = App();
    // As the program starts: options, chromosome lengths and the fixed lists.
    app.InitializeApp();
    app.Options->CurrentDatabase = "Project.db";
    app.Options->dbFolder = project->Path();
    window = std::make_unique<MainWindow>();
    // The hooks are given a plain pointer to the window, so TearDown has to clear them before it
    // destroys the window.
    App().SetMainHooks(window.get());
    window->ShowMenuBar();
    frame = window->Frame();
    // A single equals sign: the result is stored in isConnected and then tested. If it is false,
    // SetUp ends here and the test body is not run.
    ASSERT_TRUE(app.isConnected = app.OpenDatabase());
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Own").Set("Status", 1));
    profile = Add("Profiles", DatabaseRow().Set("ProfileInitials", "AA").Set("RelativeId", own).Set("ProfileOrder", 1));
    page = frame->SegmentAnalysis();
  }
  // Takes things down in the reverse order of SetUp, the project last because the window's pages
  // work on its database. The file chooser goes first, as it may hold references to variables of a
  // test that has ended.
  void TearDown() override {
    ui::SetSaveFileChooser({});
    App().SetMainHooks(nullptr);
    window.reset();
    project.reset();
  }
  // A failed insert is reported with the database's own message, but the id is returned all the
  // same, so the test goes on with an id that is not positive.
  qint64 Add(const QString& table, const DatabaseRow& row) {
    const qint64 id = Db()->AddRow(table, row);
    EXPECT_GT(id, 0) << Db()->ErrorMessage().toStdString();
    return id;
  }
  // A failed select gives -1, which cannot be mistaken for a count of 0.
  qint64 Count(const QString& sql, const Params& params = {}) {
    auto rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  void Entry(qint64 seq, const QString& group, const QString& name) {
    Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", seq).Set("GroupName", group).Set("Name", name));
  }
  // Writes a block of the segment map directly, without any match behind it. It lasts as long as
  // the map is not rebuilt from the matches.
  qint64 Painted(const QString& side, int chr, double s, double e, const QString& group) {
    return Add("Segments", DatabaseRow()
                               .Set("ProfileId", profile)
                               .Set("Side", side)
                               .Set("Chr", chr)
                               .Set("StartPoint", s)
                               .Set("EndPoint", e)
                               .Set("GroupName", group)
                               .Set("RelativeIds", "")
                               .Set("isConfirmed", true));
  }
  // The table serves two purposes. With confirmed false the row is a user partition and is listed
  // as a row of its own; with true it is a mark, which adds no row but confirms a block with the
  // same cells.
  qint64 Partition(const QString& name, const QString& side, int chr, double s, double e, bool confirmed = false) {
    return Add("Gaps", DatabaseRow()
                           .Set("ProfileId", profile)
                           .Set("GapName", name)
                           .Set("GroupName", name)
                           .Set("Side", side)
                           .Set("Chr", chr)
                           .Set("StartPoint", s)
                           .Set("EndPoint", e)
                           .Set("Confirmed", confirmed)
                           .Set("Ancestor", ""));
  }
  // Makes the profile current with the painted segments as stored, and
  // shows the page, which builds its list.
  void Show() {
    App().Main().SwitchProfile(profile);
    // Cleared after the switch and before the page shows, so that no check replaces the painted
    // segments with a map rebuilt from the matches.
    MatchMethods::ClearSegmentMapMark();
    window->show();
    frame->SelectPage(Page::ChromosomeAnalysis);
    QApplication::processEvents();
  }
  // The match confirmed paternal in the group Jones.
  void JonesLink(qint64 match, qint64 relative) {
    Add("ProfileToMatches", DatabaseRow()
                                .Set("ProfileId", profile)
                                .Set("MatchId", match)
                                .Set("RelativeId", relative)
                                .Set("Side", "P")
                                .Set("GroupName", "Jones")
                                .Set("isConfirmed", true));
  }
  // Two confirmed paternal links of one group and no block stored yet; the
  // page is shown as after a start, its map to be checked.
  void ShowWithAStaleMap() {
    App().Options->AnalysisChr = 1;
    Entry(2, "Smith", "John Smith");
    // Gives matches at 30-40 and 35-45. They overlap and share side and group, so the rebuilt map
    // joins them into one block, 30.0-45.0.
    for (const double start : {30.0, 35.0}) {
      const qint64 r = Add("Relatives", DatabaseRow().Set("RelativeName", "Kin").Set("Status", 1));
      const qint64 m = Add("Matches", DatabaseRow()
                                          .Set("RelativeId1", own)
                                          .Set("RelativeId2", r)
                                          .Set("Chr", 1)
                                          .Set("StartPoint", start)
                                          .Set("EndPoint", start + 10)
                                          .Set("cMs", 12.0));
      JonesLink(m, r);
    }
    App().Main().SwitchProfile(profile);
    // Sent after the switch and before the page is shown. No events are handled at the end, unlike
    // in Show(), so the check is still running when the test takes over.
    Q_EMIT App().Events().SegmentMapOutdated();
    window->show();
    frame->SelectPage(Page::ChromosomeAnalysis);
  }
  ui::ListBox& List() { return *page->MatchListBox; }
  // Depth is compared as well as caption, since a side and a partition inside it can both read
  // "Smith". Gives the first match, or -1.
  int Find(int depth, const QString& caption, int from = 0) {
    for (int r = from; r < List().RowCount(); ++r)
      if (List().RowDepth(r) == depth && List().Cell(r, ColGroup) == caption) return r;
    return -1;
  }
  // Opening a side moves the rows below it: with M at 0 and P at 1, opening M pushes P down. Tests
  // therefore ask for the row again instead of keeping its number.
  int SideRow(const QString& side) {
    for (int r = 0; r < List().RowCount(); ++r)
      if (List().RowDepth(r) == 0 && List().Cell(r, ColSide) == side) return r;
    return -1;
  }
  // The children of a side row: caption, start and end.
  QStringList Children(int side) {
    QStringList out;
    // Stops at the next side or the end of the list and passes over the segments at depth 2. A
    // side that is not filled yet gives an empty list.
    for (int r = side + 1; r < List().RowCount() && List().RowDepth(r) > 0; ++r)
      if (List().RowDepth(r) == 1)
        out << List().Cell(r, ColGroup) + " " + List().Cell(r, ColStart) + "-" + List().Cell(r, ColEnd);
    return out;
  }
  // Paints one cell into an image of its own and reads the colours back, so the result does not
  // depend on what is on the screen. The background is taken at the far right, which the bars do
  // not reach: at two pixels per unit, a length of 250 ends at 500.
  QColor Background(int row, int column = 0, QRect* bar = nullptr) {
    QImage image(1000, 22, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    ui::CellGraphics g(painter, QRect(0, 0, 1000, 22), QFont());
    EXPECT_TRUE(page->MatchListBox_CellBackgroundPaint(g, row, column));
    painter.end();
    if (bar) {
      // The first column of a bar pixel on the middle line.
      const QColor back = image.pixelColor(999, 1);
      // The bar runs from the first pixel that differs from the background to the next one that
      // equals it. If none differs, x reaches 1000 and the width is 0. Only the x and the width of
      // the rectangle carry a meaning.
      int x = 0;
      while (x < 1000 && image.pixelColor(x, 10) == back) ++x;
      int e = x;
      while (e < 1000 && image.pixelColor(e, 10) != back) ++e;
      *bar = QRect(x, 0, e - x, 0);
    }
    return image.pixelColor(999, 1);
  }

  // Declared first, so it is created before the project and the window and destroyed after them.
  ShellState state;
  std::unique_ptr<TestProject> project;
  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  SegmentAnalysisContainer* page = nullptr;
  MessageRecorder messages;
  qint64 own = -1, profile = -1;
};

TEST_F(ChromosomeAnalysisPageTest, SideRowsAndTheirExpansionOnAProjectWithoutSettings) {
  EXPECT_EQ(Count("Select count(*) from Settings"), 0);
  // A number beyond 23, the X. The option keeps it, while the rows listed are those stored on
  // chromosome 1.
  App().Options->AnalysisChr = 24;
  Entry(2, "Smith", "John Smith");
  Entry(4, "Jones", "Ann Jones");
  Partition("Mine", "P", 1, 100, 120);
  Partition("Theirs", "M", 1, 100, 120);
  Partition("A mark", "P", 1, 130, 140, true);
  Painted("P", 1, 0, 20, "Smith");  // the father's own group
  Painted("P", 1, 60, 70, "Jones");
  Painted("P", 1, 30, 40, "Jones");
  Painted("M", 1, 5, 15, "Brown");
  Show();

  EXPECT_EQ(App().Options->AnalysisChr, 24);
  ASSERT_EQ(List().RowCount(), 2);
  EXPECT_EQ(List().Cell(0, ColSide), "M");
  EXPECT_EQ(List().Cell(1, ColSide), "P");
  for (int r : {0, 1}) {
    EXPECT_EQ(List().Cell(r, ColGeneration), "2");
    EXPECT_EQ(List().Cell(r, ColStart), "0.0");
    EXPECT_EQ(List().Cell(r, ColEnd), "250.0");
  }
  // The caption of a side is the group of its parent entry, 2 for the father. There is no entry 3
  // here, so the mother's side falls back to "Maternal".
  EXPECT_EQ(List().Cell(1, ColGroup), "Smith");
  EXPECT_EQ(List().Cell(0, ColGroup), "Maternal");

  List().SetRowExpanded(SideRow("P"), true);
  List().SetRowExpanded(SideRow("M"), true);
  EXPECT_EQ(page->CurrentExpandedRow, SideRow("M"));
  // Sorted by start, although 60-70 was stored before 30-40. Smith 0-20 and the mark 130-140 get
  // no row, so the first gap runs through to 30.0 and the last one from 120.0 to 250.0.
  EXPECT_EQ(Children(SideRow("P")),
            QStringList({"--- Gap --- 0.0-30.0", "Jones 30.0-40.0", "--- Gap --- 40.0-60.0", "Jones 60.0-70.0",
                         "--- Gap --- 70.0-100.0", "Mine 100.0-120.0", "--- Gap --- 120.0-250.0"}));
  // The maternal partition is listed under M only.
  EXPECT_EQ(Children(SideRow("M")), QStringList({"--- Gap --- 0.0-5.0", "Brown 5.0-15.0", "--- Gap --- 15.0-100.0",
                                                 "Theirs 100.0-120.0", "--- Gap --- 120.0-250.0"}));
  // A gap is worked out from its neighbours and has no stored row, so its tag is a fixed word
  // instead of an id.
  EXPECT_EQ(List().RowTag(Find(1, "--- Gap ---")).toString(), "Gap");

  // A rebuild collapses every row.
  page->AddParentalGroups();
  EXPECT_EQ(List().RowCount(), 2);
  EXPECT_FALSE(List().RowExpanded(0));
  EXPECT_FALSE(List().RowExpanded(1));
}

TEST_F(ChromosomeAnalysisPageTest, AStaleMapIsCheckedBesideTheWindowsTurnsAndGivesTheRebuiltGroups) {
  ShowWithAStaleMap();
  // The side rows at once; the map is not rebuilt in the switch's turn.
  EXPECT_EQ(List().RowCount(), 2);
  EXPECT_TRUE(MatchMethods::SegmentMapChecking());
  EXPECT_EQ(Count("Select count(*) from Segments"), 0);
  // Opened before the check is done: the rows come from the rebuilt map.
  List().SetRowExpanded(SideRow("P"), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Children(SideRow("P")).isEmpty(); }));
  EXPECT_FALSE(MatchMethods::SegmentMapChecking());
  EXPECT_EQ(Count("Select count(*) from Segments"), 1);
  EXPECT_EQ(Children(SideRow("P")), QStringList({"--- Gap --- 0.0-30.0", "Jones 30.0-45.0", "--- Gap --- 45.0-250.0"}));
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

TEST_F(ChromosomeAnalysisPageTest, ASideOpenedTwiceDuringTheCheckIsFilledOnceWhenItEnds) {
  ShowWithAStaleMap();
  List().SetRowExpanded(SideRow("P"), true);
  // The call returns before the check ends; the window goes on meanwhile.
  EXPECT_TRUE(MatchMethods::SegmentMapChecking());
  EXPECT_TRUE(Children(SideRow("P")).isEmpty());
  // Closing and opening again asks for the children a second time while the first request is still
  // waiting. Filling once per request would list them twice; five rows are the two sides and three
  // children.
  List().SetRowExpanded(SideRow("P"), false);
  List().SetRowExpanded(SideRow("P"), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Children(SideRow("P")).isEmpty(); }));
  // One more round of events gives a second filling the chance to show before the rows are
  // counted.
  QApplication::processEvents();
  EXPECT_EQ(Children(SideRow("P")), QStringList({"--- Gap --- 0.0-30.0", "Jones 30.0-45.0", "--- Gap --- 45.0-250.0"}));
  EXPECT_EQ(List().RowCount(), 5);
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

// A side opened while a statement beside the window holds the connection is
// filled once it is back, without a word of the loan.
TEST_F(ChromosomeAnalysisPageTest, ASideOpenedDuringALoanIsFilledOnceItIsBack) {
  Painted("P", 1, 30, 40, "Jones");
  Show();
  // Both the check and any loan of its own have to be over, so that the loan made below is the one
  // being tested.
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  messages->shown.clear();
  WhileLent([&] { List().SetRowExpanded(SideRow("P"), true); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Children(SideRow("P")).isEmpty(); }));
  EXPECT_EQ(Children(SideRow("P")), QStringList({"--- Gap --- 0.0-30.0", "Jones 30.0-40.0", "--- Gap --- 40.0-250.0"}));
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

TEST_F(ChromosomeAnalysisPageTest, PaintColoursBarsAndNoStatementOnRepaint) {
  Entry(2, "Smith", "John Smith");
  // The name holds both kinds of quote. A mark stores it as its group name, so writing the mark
  // and deleting it again must both carry the name unchanged.
  Entry(4, "Jones", "Ann \"Nan\" O'Neil");
  Painted("P", 1, 10.3, 20.0, "Jones");
  const qint64 mine = Partition("Mine", "P", 1, 100, 120);
  Partition("", "P", 1, 100, 120, true);  // a mark with the partition's cells
  Show();
  const int p = SideRow("P");
  QRect bar;
  EXPECT_EQ(Background(p, ColGraphic, &bar), App().ColorGrid);
  EXPECT_EQ(bar.x(), 0);
  EXPECT_EQ(bar.width(), 500);
  List().SetRowExpanded(p, true);
  const int jones = Find(1, "Jones");
  ASSERT_GE(jones, 0);
  EXPECT_EQ(Background(jones, ColGraphic, &bar), App().ColorLightGrey);
  // At two pixels per unit, 10.3 gives 20.6, rounded to 21, and 20.0 gives 40, which leaves a
  // width of 19. The side's 0 to 250 gave 500 in the same way.
  EXPECT_EQ(bar.x(), 21);
  EXPECT_EQ(bar.width(), 19);

  // Mark it, and a partition with the same cells as a mark stays purple.
  List().SetListIndex(jones);
  // The menu works on the selected row, so the selection comes first. The mark it writes to Gaps
  // carries the ancestor's name, not the caption "Jones".
  ASSERT_TRUE(page->MenuAction("Mark Segment Confirmed"));
  EXPECT_EQ(Background(jones), App().ColorYellow);
  EXPECT_EQ(Count("Select count(*) from Gaps where GroupName = ? and Confirmed = 1", {"Ann \"Nan\" O'Neil"}), 1);
  const int part = Find(1, "Mine");
  // A partition's tag is "UP" followed by the id of its row in Gaps, which leads from the list
  // back to the table.
  EXPECT_EQ(List().RowTag(part).toString(), "UP" + QString::number(mine));
  EXPECT_EQ(Background(part), App().ColorPurple);
  // The row has the cells of a mark and does count as confirmed, yet the purple of a partition
  // takes precedence over yellow.
  EXPECT_TRUE(page->ColorItConfirmed(part));
  const int gap = Find(1, "--- Gap ---");
  EXPECT_EQ(Background(gap, ColGraphic, &bar), App().ColorWhite);
  EXPECT_GT(bar.width(), 0);

  // A repaint of the expanded list reads nothing.
  {
    // The paint handler runs for cell after cell, so a statement inside it would be repeated at
    // every repaint. Colours and marks therefore have to be at hand from the time the side was
    // opened.
    StatementCounter counter;
    List().viewport()->repaint();
    QImage image(List().viewport()->size(), QImage::Format_RGB32);
    List().viewport()->render(&image);
    EXPECT_EQ(counter.count, 0);
  }
  // A colour stored elsewhere reaches the bars at the next expansion.
  GroupMethods::UpdateGroup(QStringLiteral("Jones"), QColor(1, 2, 3));
  List().SetRowExpanded(p, false);
  List().SetRowExpanded(p, true);
  List().SetListIndex(Find(1, "Jones"));
  ASSERT_EQ(List().ListIndex(), jones);
  // Called for the position of the bar alone. Its colour is then read from a second image, one
  // pixel in from the bar's left edge.
  Background(jones, ColGraphic, &bar);
  {
    QImage image(1000, 22, QImage::Format_RGB32);
    QPainter painter(&image);
    ui::CellGraphics g(painter, QRect(0, 0, 1000, 22), QFont());
    page->MatchListBox_CellBackgroundPaint(g, jones, ColGraphic);
    painter.end();
    EXPECT_EQ(image.pixelColor(bar.x() + 1, 10), QColor(1, 2, 3));
  }

  // Selection keeps a confirmed group's colour.
  EXPECT_EQ(Background(jones), App().ColorYellow);
  ASSERT_TRUE(page->MenuAction("Remove Segment Confirmation"));
  // The row is still selected, yet it goes back to the light grey it had before the mark.
  EXPECT_EQ(Background(jones), App().ColorLightGrey);
  EXPECT_EQ(Count("Select count(*) from Gaps where GroupName = ? and Confirmed = 1", {"Ann \"Nan\" O'Neil"}), 0);
  EXPECT_EQ(Count("Select count(*) from Gaps where Confirmed = 1"), 1);  // the fixture's own mark stays
}

TEST_F(ChromosomeAnalysisPageTest, APrivacySwitchKeepsTheMark) {
  Entry(2, "Smith", "John Smith");
  Entry(4, "Jones", "Ann Jones");
  Painted("P", 1, 30, 40, "Jones");
  Show();
  App().Privatize = true;
  // Names are put into the cells when rows are built, so the switch takes effect with a rebuild.
  // That closes the sides, which is why P is opened again each time.
  page->AddParentalGroups();
  List().SetRowExpanded(SideRow("P"), true);
  int jones = Find(1, "Jones");
  EXPECT_NE(List().Cell(jones, ColAncestor), "Ann Jones");
  List().SetListIndex(jones);
  page->MenuAction("Mark Segment Confirmed");
  // The cell showed a pseudonym, but the mark must be stored under the real name. Otherwise the
  // row would not be found confirmed, and yellow, once privacy is off again.
  EXPECT_EQ(Count("Select count(*) from Gaps where GroupName = 'Ann Jones' and GapName = 'Ann Jones'"), 1);
  App().Privatize = false;
  page->AddParentalGroups();
  List().SetRowExpanded(SideRow("P"), true);
  jones = Find(1, "Jones");
  EXPECT_EQ(List().Cell(jones, ColAncestor), "Ann Jones");
  EXPECT_EQ(Background(jones), App().ColorYellow);
}

TEST_F(ChromosomeAnalysisPageTest, ConfirmedGroupRowsOpenOntoTheirSegments) {
  Entry(4, "Jones", "Ann Jones");
  Painted("P", 1, 30, 40, "Jones");
  const qint64 r = Add("Relatives", DatabaseRow().Set("RelativeName", "Cousin").Set("Status", 1));
  Add("ProfileToRelative",
      DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("MRCANote", "A m. B thru C"));
  // The match at 31-39 lies inside the painted block 30-40, and the link below puts it into the
  // same side and group. That is how it comes to be listed under the Jones row.
  const qint64 m = Add("Matches", DatabaseRow()
                                      .Set("RelativeId1", own)
                                      .Set("RelativeId2", r)
                                      .Set("Chr", 1)
                                      .Set("StartPoint", 31.0)
                                      .Set("EndPoint", 39.0)
                                      .Set("cMs", 9.5)
                                      .Set("MatchSource", 1));
  JonesLink(m, r);
  Show();
  List().SetRowExpanded(SideRow("P"), true);
  const int jones = Find(1, "Jones");
  // Segments are inserted directly below their group, so the first one stands at jones + 1.
  List().SetRowExpanded(jones, true);
  ASSERT_EQ(List().RowDepth(jones + 1), 2);
  EXPECT_EQ(List().Cell(jones + 1, ColGroup), "Cousin");
  // Only the part of the note after "thru" is shown, here " C" with its blank, set in by five
  // spaces. The tooltip keeps the whole note.
  EXPECT_EQ(List().Cell(jones + 1, ColAncestor), QString(5, ' ') + " C");
  EXPECT_EQ(List().CellToolTip(jones + 1, ColGroup), "A m. B thru C");
  EXPECT_EQ(List().Cell(jones + 1, ColCMs), "9.5");
  EXPECT_EQ(Background(jones + 1), App().ColorWhite);
  List().SetListIndex(jones + 1);
  // A segment row does take on the selection colour, unlike the group rows above it.
  EXPECT_EQ(Background(jones + 1), App().ColorSelected);

  // The double click opens the relative.
  page->MatchListBox_DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
}

TEST_F(ChromosomeAnalysisPageTest, ChromosomeChoiceAndUserPartitions) {
  Entry(2, "Smith", "John Smith");
  Show();
  List().SetListIndex(0);
  ASSERT_TRUE(page->MenuAction("X"));
  // The caption "X" is stored as number 23, and the side rows now end at that chromosome's length,
  // 155.0.
  EXPECT_EQ(App().Options->AnalysisChr, 23);
  EXPECT_EQ(List().Cell(0, ColEnd), "155.0");
  App().Options->AnalysisChr = 7;
  // Writing the option directly rebuilds nothing, so the list is brought up to date by hand.
  page->AddParentalGroups();

  int p = SideRow("P");
  List().SetListIndex(p);
  // On a side row the new partition takes over the side's caption and letter, the current
  // chromosome and its whole length: Smith, P, 7 and 0 to 160.
  ASSERT_TRUE(page->MenuAction("Add User Partition"));
  auto rs = Db()->Select("Select * from Gaps");
  ASSERT_EQ(rs->RowCount(), 1);
  EXPECT_EQ(rs->Column("GapName").StringValue(), "Smith");
  EXPECT_EQ(rs->Column("Side").StringValue(), "P");
  EXPECT_EQ(rs->Column("Chr").IntegerValue(), 7);
  EXPECT_EQ(rs->Column("EndPoint").DoubleValue(), 160.0);
  p = SideRow("P");
  EXPECT_TRUE(List().RowExpanded(p));
  ASSERT_EQ(Children(p), QStringList({"Smith 0.0-160.0"}));  // named like its side: no gaps around it

  // Typed ends are stored as read and shown to one decimal after the rebuild.
  int part = p + 1;
  EXPECT_FALSE(page->MatchListBox_CellClick(part, ColSide, 0, 0));
  // Typing is imitated in two steps: the text is put into the cell, then the handler for a
  // finished edit stores it and rebuilds the list. The table keeps 12.34 while the cell shows
  // 12.3, so the cell no longer tells the exact end.
  List().SetCell(part, ColEnd, "12.34");
  page->MatchListBox_CellAction(part, ColEnd);
  EXPECT_EQ(Db()->Select("Select EndPoint from Gaps")->ColumnAt(0).DoubleValue(), 12.34);
  p = SideRow("P");
  ASSERT_EQ(Children(p), QStringList({"Smith 0.0-12.3"}));
  part = p + 1;
  // With a name other than its side's, the partition is surrounded by gaps again. It starts at
  // 0.0, so the one gap lies behind it, from 12.3 to the end at 160.0.
  List().SetCell(part, ColGroup, "Mine");
  page->MatchListBox_CellAction(part, ColGroup);
  p = SideRow("P");
  EXPECT_EQ(Children(p), QStringList({"Mine 0.0-12.3", "--- Gap --- 12.3-160.0"}));

  part = Find(1, "Mine");
  List().SetListIndex(part);
  ASSERT_TRUE(page->MenuAction("Delete User Partition"));
  EXPECT_EQ(Count("Select count(*) from Gaps"), 0);
  EXPECT_EQ(Find(1, "Mine"), -1);
}

TEST_F(ChromosomeAnalysisPageTest, DoubleClickOnAGapOpensTheSegmentList) {
  App().Options->AnalysisChr = 5;
  // A starts at 0, so the first gap on the list is the one between the two partitions, 30 to 50.
  // These ends must arrive in the segment list.
  Partition("A", "M", 5, 0, 30);
  Partition("B", "M", 5, 50, 181);
  Show();
  List().SetRowExpanded(SideRow("M"), true);
  const int gap = Find(1, "--- Gap ---");
  ASSERT_GE(gap, 0);
  ASSERT_EQ(List().Cell(gap, ColStart), "30.0");
  MatchControl* browser = frame->MatchPage();
  // The double click is to set the side buttons but leave this one alone, so its state is kept for
  // comparison. The paternal button is switched on beforehand to show that a maternal gap switches
  // it off.
  const bool unknown = browser->btnUnknown->isChecked();
  browser->btnPaternal->setChecked(true);
  List().SetListIndex(gap);
  page->MatchListBox_DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::SegmentList);
  EXPECT_EQ(browser->Chr, 5);
  // The box counts from 0, so chromosome 5 is at index 4.
  EXPECT_EQ(browser->btnChr->currentIndex(), 4);
  EXPECT_TRUE(browser->btnMaternal->isChecked());
  EXPECT_FALSE(browser->btnPaternal->isChecked());
  EXPECT_EQ(browser->btnUnknown->isChecked(), unknown);
  EXPECT_EQ(browser->DisplayOption, 1);
  EXPECT_EQ(browser->StartPoint, 30.0);
  EXPECT_EQ(browser->EndPoint, 50.0);
  EXPECT_EQ(frame->Status()->text(), "Displaying 30.0-50.0");
}

TEST_F(ChromosomeAnalysisPageTest, ConfirmationPageFindsTheGroupInAnyCase) {
  Entry(2, "Smith", "John Smith");
  Entry(6, "SMITH-JONES", "Ann");
  Show();
  // The stored group is in capitals. Finding entry 6 and not entry 2 also shows that the whole
  // name is compared, not just its beginning "Smith".
  page->OpenConfirmationPage("Smith-Jones");
  EXPECT_EQ(frame->CurrentPage(), Page::Confirmation);
  EXPECT_EQ(frame->ConfirmationPage()->Seq, 6);
  frame->SelectPage(Page::ChromosomeAnalysis);
  // The apostrophe has to reach the lookup as part of the name. The answer is a message naming the
  // group, and the page does not change.
  page->OpenConfirmationPage("O'Brien");
  EXPECT_EQ(messages->Texts().last(), "O'Brien group is not listed for current profile");
  EXPECT_EQ(frame->CurrentPage(), Page::ChromosomeAnalysis);
}

TEST_F(ChromosomeAnalysisPageTest, ADatabaseSwitchEmptiesThePageAndTheRegionList) {
  Show();
  FalsePositiveControl* panel = frame->OptionsPage()->FalsePositives();
  Add("FalsePositiveSegments",
      DatabaseRow().Set("ProfileId", profile).Set("Chr", 1).Set("StartPoint", 1.0).Set("EndPoint", 2.0));
  // The row was added straight to the table, so the panel needs a load before it lists it.
  panel->LoadFalsePositiveList();
  ASSERT_EQ(panel->FalsePositiveList->RowCount(), 1);
  // A side is opened so that CurrentExpandedRow holds a row number for the switch to reset to -1.
  List().SetRowExpanded(0, true);
  window->ClearPagesForSwitch();
  EXPECT_EQ(List().RowCount(), 0);
  EXPECT_EQ(page->CurrentExpandedRow, -1);
  EXPECT_TRUE(page->sIds.empty());
  EXPECT_EQ(panel->FalsePositiveList->RowCount(), 0);
}

// ---------------------------------------------------------------- the region panel

TEST_F(ChromosomeAnalysisPageTest, RegionPanelAddSortMenuAndExport) {
  Show();
  FalsePositiveControl* panel = frame->OptionsPage()->FalsePositives();
  EXPECT_EQ(panel->parentWidget(), frame->OptionsPage()->Rectangle2());
  EXPECT_EQ(panel->geometry(), QRect(500, 325, 300, 325));
  frame->OptionsPage()->OnProfileChange();
  EXPECT_EQ(panel->FalsePositiveList->RowCount(), 0);

  // Fills the three fields and calls the button's handler, which takes its values from them.
  auto add = [&](const char* c, const char* s, const char* e) {
    panel->fpChr->setText(c);
    panel->fpStart->setText(s);
    panel->fpEnd->setText(e);
    panel->fpAdd_MouseUp();
  };
  // Rows come out by chromosome and then by start, both as numbers: 2 from 20.5, 2 from 100.2, 10
  // from 20.5. As text, 10 would come first. The last two calls add no row but a message each: 24
  // is no chromosome, and a region from 30 to 30 is refused.
  add("10", "20.5", "30");
  add("2", "100.2", "120");
  add("2", "20.5", "40");
  add("24", "1", "2");
  add("3", "30", "30");
  ui::ListBox& list = *panel->FalsePositiveList;
  ASSERT_EQ(list.RowCount(), 3);
  EXPECT_EQ(list.RowCells(0), QStringList({"2", "20.5", "40"}));
  EXPECT_EQ(list.RowCells(2), QStringList({"10", "20.5", "30"}));
  EXPECT_EQ(messages->Texts(),
            QStringList({"Chromosome can only be 1-23", "End point may not be less that start point"}));
  // Sorting on the start column gives an order other than the loaded one: 100.2 comes to the top,
  // above both rows with 20.5.
  list.SetSortedColumn(1);
  list.Sort();
  EXPECT_EQ(list.Cell(0, 1), "100.2");

  // The warnings of the fields as they lose the focus.
  panel->fpChr->setText("0");
  panel->fpChr_LostFocus();
  panel->fpStart->setText("249");
  panel->fpStart_LostFocus();
  panel->fpEnd->setText("");
  panel->fpEnd_LostFocus();
  // The first two messages came from the refused regions, so they are skipped. The two that follow
  // belong to the chromosome and the start; the empty end field added none.
  EXPECT_EQ(messages->Texts().mid(2),
            QStringList({"Chromosome can only be 1-23", "Chromosome start point can only be 0-249"}));

  // The menu: one item without a selection, nine with one.
  list.SetListIndex(-1);
  EXPECT_EQ(panel->FalsePositiveList->BuildContextualMenu({1, 1})->actions().size(), 1);
  list.SetListIndex(0);
  EXPECT_EQ(panel->FalsePositiveList->BuildContextualMenu({1, 1})->actions().size(), 9);

  QString proposed;
  const QString target = project->Documents().File("regions.csv");
  // Takes the place of the file dialog: it records the proposed name and returns a path within the
  // test's project. It refers to local variables, so it must not be called after this test.
  ui::SetSaveFileChooser([&](const FileType&, const QString& name) {
    proposed = name;
    return target;
  });
  EXPECT_TRUE(panel->MenuAction("Export Displayed Data to .csv file"));
  EXPECT_EQ(proposed, "FalsePositiveList.csv");
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Quotes are removed first, so the header matches whether or not its fields are quoted.
  EXPECT_TRUE(QString::fromUtf8(file.readLine()).remove('"').startsWith("Key,Chr,Start,Stop"));

  // Answering no makes the action return false and leaves the three rows alone. The answers are
  // set again before each action that asks.
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(panel->MenuAction("Set Default False Positives for this Profile"));
  EXPECT_EQ(list.RowCount(), 3);
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->MenuAction("Set Default False Positives for this Profile"));
  EXPECT_EQ(list.RowCount(), 33);
  EXPECT_EQ(Count("Select count(*) from FalsePositiveSegments where ProfileId = ?", {profile}), 33);

  list.SetListIndex(0);
  // The tag is the id of the stored row. It is read before the deletion, because afterwards row 0
  // is another region.
  const qint64 first = list.RowTag(0).toLongLong();
  EXPECT_TRUE(panel->MenuAction("Delete a False Positive Region from Table"));
  EXPECT_EQ(list.RowCount(), 32);
  EXPECT_EQ(Count("Select count(*) from FalsePositiveSegments where Id = ?", {first}), 0);
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->MenuAction("Delete All False Positive Regions for this Profile"));
  EXPECT_EQ(list.RowCount(), 0);
}

TEST_F(ChromosomeAnalysisPageTest, RegionsShownAsSegmentsFromTheListOrder) {
  Show();
  FalsePositiveControl* panel = frame->OptionsPage()->FalsePositives();
  for (const auto& [c, s, e] : std::vector<std::tuple<int, double, double>>{{1, 10, 20}, {1, 15, 30}, {2, 5, 9}})
    Add("FalsePositiveSegments",
        DatabaseRow().Set("ProfileId", profile).Set("Chr", c).Set("StartPoint", s).Set("EndPoint", e));
  panel->LoadFalsePositiveList();
  panel->FalsePositiveList->SetListIndex(0);
  EXPECT_TRUE(panel->MenuAction("Add False Positive Segments to Chromosome Browser"));
  // Three regions give two matches: 15-30 overlaps 10-20 on chromosome 1 and is left out. The end
  // of 20.0 shows that the first region in list order is kept as it is; joining the two would have
  // given 30.0.
  EXPECT_EQ(Count("Select count(*) from Matches"), 2);
  EXPECT_EQ(Db()->Select("Select EndPoint from Matches where Chr = 1")->ColumnAt(0).DoubleValue(), 20.0);
  EXPECT_TRUE(panel->MenuAction("Delete False Positive Segments from Chromosome Browser"));
  EXPECT_EQ(Count("Select count(*) from Matches"), 0);
  EXPECT_EQ(messages->Texts(), QStringList({"Added", "Deleted"}));
}

}  // namespace
