// The chromosome browser inside the real main window, offscreen: loading
// and selection, status texts, the menu, painting without statements, the
// edits and commands that need the page, and the strip's blocks.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <functional>

#include <sqlcipher/sqlite3.h>

#include "ReadSeam.h"
#include "StatementCounter.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/SearchMethods.h"
#include "model/SegmentListData.h"
#include "model/SegmentMapCheck.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "pages/segmentlist/SegmentControl.h"
#include "pages/segmentlist/SegmentMapContainer.h"
#include "shell/LoanBeside.h"
#include "shell/ShellFixture.h"
#include "ui/CustomControls.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"
#include "ui/Look.h"

using namespace SegmentListData;

namespace {

// Fixture for the tests below. Its helpers write rows straight into the project database, and the
// page learns of them at its next load, so a test adds its data before it shows the page. Two
// fills run apart from each other: the rows, which come in parts from the event loop until
// FinishList ends them, and the check of the segment map, which a test drives to its end with
// StepSegmentMapCheck. A test that reads rows or blocks has to bring the fill concerned to its end
// first.
class SegmentListPageTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    Application& app = App();
    // Sizes by chromosome, entry 0 for chromosome 1. The 23 entries match the rows of the
    // chromosome selector, where row 22 is chromosome 23.
    app.ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                   116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Own").Set("Status", 1));
    // The profile row stores the id of its relative, so the relative has to be inserted first.
    profile = Add("Profiles", DatabaseRow().Set("ProfileInitials", "AA").Set("RelativeId", own));
    auto p = std::make_shared<Profile>();
    p->Id = profile;
    p->RelativeId = own;
    // The object made current carries the same two ids as the rows just stored. Loads and searches
    // take the current profile from here.
    SetTestProfile(p);
    app.AppLoaded = true;
    // The mark is state of MatchMethods and not of this fixture. With it cleared the map counts as
    // current, so rows written by Painted appear on the strip as soon as the page is shown. With
    // it set the strip would hold the chromosome's bar alone until a check has ended.
    MatchMethods::ClearSegmentMapMark();
    // The page belongs to the frame. The fixture keeps a plain pointer for the length of one test.
    page = frame->MatchPage();
    window->show();
  }
  void TearDown() override {
    // The colour chooser is a global hook that one test replaces. It is reset here so that the
    // replacement does not reach the next test.
    ui::SetColorChooser({});
    ProjectShellTest::TearDown();
  }
  // A relative with one segment of the profile.
  qint64 Seg(const QString& name, int chr, double start, double end, const QString& side = "?",
             qint64* relative = nullptr) {
    // Four rows make one listed segment: the relative, its link to the profile, the match, and the
    // match's link to the profile. The return value is the match id, which is also the tag of the
    // list row. The id of the relative goes out through the last parameter when one is passed.
    const qint64 r = Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("Status", 1));
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r));
    const qint64 m = Add("Matches", DatabaseRow()
                                        .Set("RelativeId1", own)
                                        .Set("RelativeId2", r)
                                        .Set("Chr", chr)
                                        .Set("StartPoint", start)
                                        .Set("EndPoint", end)
                                        .Set("cMs", 12.0)
                                        .Set("MatchSource", 1)
                                        .Set("DateAdded", "2020-01-01"));
    // The link starts unconfirmed and without a group. Tests that want the map's check to build a
    // block from it first set both fields with an UPDATE.
    Add("ProfileToMatches", DatabaseRow()
                                .Set("ProfileId", profile)
                                .Set("MatchId", m)
                                .Set("RelativeId", r)
                                .Set("Side", side)
                                .Set("GroupName", "")
                                .Set("isConfirmed", false)
                                .Set("isHidden", false));
    if (relative) *relative = r;
    return m;
  }
  // Writes a finished block of the map with no link behind it and returns its Segments id. Such a
  // block lasts only until a check rebuilds the map from the links, which the delete test relies
  // on.
  qint64 Painted(const QString& side, int chr, double start, double end, const QString& group) {
    return Add("Segments", DatabaseRow()
                               .Set("ProfileId", profile)
                               .Set("Side", side)
                               .Set("Chr", chr)
                               .Set("StartPoint", start)
                               .Set("EndPoint", end)
                               .Set("GroupName", group)
                               .Set("RelativeIds", "")
                               .Set("isConfirmed", true));
  }
  // Shown, with its list whole.
  void ShowPage(Page p) {
    // Selecting the page only starts the fill. The turn of the event loop lets pending events run,
    // and FinishList then lists what is left before it returns, so callers can read the rows at
    // once.
    frame->SelectPage(p);
    QApplication::processEvents();
    page->FinishList();
  }
  // Reads the rows that are listed at this moment. During a fill that is a part of the list, so
  // FinishList comes first where the whole is meant.
  QStringList Names() const {
    QStringList names;
    for (int r = 0; r < page->MatchListBox->RowCount(); ++r) names << page->MatchListBox->Cell(r, ColRelative);
    return names;
  }

  MessageRecorder messages;
  qint64 own = -1, profile = -1;
  MatchControl* page = nullptr;
};

// ---------------------------------------------------------------- Loading

TEST_F(SegmentListPageTest, LoadSelectsTheOpenRelativesLastRowAndWritesTheStatus) {
  qint64 open = -1;
  for (int i = 0; i < 12; ++i) {
    qint64 r = -1;
    // Starts rise with i, from 10 to 21, so that before the extra segment is added relative i
    // stands at row i and the open one at row 3.
    Seg(QString("R%1").arg(i, 2, 10, QChar('0')), 1, 10 + i, 40 + i, "?", &r);
    if (i == 3) open = r;
  }
  // The open relative's second segment, row 7 once sorted.
  const qint64 m = Add("Matches", DatabaseRow()
                                      .Set("RelativeId1", own)
                                      .Set("RelativeId2", open)
                                      .Set("Chr", 1)
                                      .Set("StartPoint", 17.5)
                                      .Set("EndPoint", 50.0)
                                      .Set("cMs", 8.0));
  Add("ProfileToMatches",
      DatabaseRow().Set("ProfileId", profile).Set("MatchId", m).Set("RelativeId", open).Set("Side", "?"));
  // Set before the page is shown, because the load looks up this relative to place the selection.
  frame->RelativePage()->RelativeId = open;
  ShowPage(Page::SegmentList);
  page->FinishList();
  ASSERT_EQ(page->MatchListBox->RowCount(), 13);
  EXPECT_EQ(page->MatchListBox->Cell(3, ColRelativeId).toLongLong(), open);
  // Starts 10 to 17 fill rows 0 to 7, so the segment that starts at 17.5 stands at row 8, ahead of
  // the one that starts at 18. Twenty rows further would be row 28, but the 13 rows end at 12.
  EXPECT_EQ(page->MatchListBox->Cell(8, ColRelativeId).toLongLong(), open);
  EXPECT_EQ(page->MatchListBox->ListIndex(), 12);  // 8 + 20, clamped to the last row
  EXPECT_EQ(page->MatchListBox->Heading(ColGraphic), GraphHeading(false));
  EXPECT_FALSE(page->Processing);
  EXPECT_EQ(frame->Status()->text(), ui::DefaultStatusText());

  // Mode 10 keeps the caller's status text.
  App().Main().SetStatus("caller");
  // The mode is set on the member, which starts no reload by itself, hence the explicit
  // AddMatches.
  page->DisplayOption = UniqueToProfile;
  page->AddMatches();
  page->FinishList();
  EXPECT_EQ(frame->Status()->text(), "caller");
  EXPECT_EQ(page->MatchListBox->RowCount(), 13);
}

// Back from the relative page, the selection stands twenty rows below the
// relative's last row and the list shows it where it is: the relative's rows
// stay in view above it.
TEST_F(SegmentListPageTest, TheOpenRelativesRowsStayInViewAboveTheSelection) {
  qint64 open = -1;
  for (int i = 0; i < 60; ++i) {
    qint64 r = -1;
    // Starts rise by 0.5, so relative i stands at row i. The open relative is at row 30 and the
    // selection at 30 + 20 = 50, which 60 rows can hold without clamping. The test thus sees the
    // plain offset.
    Seg(QString("R%1").arg(i, 2, 10, QChar('0')), 1, 10 + i * 0.5, 40 + i, "?", &r);
    if (i == 30) open = r;
  }
  frame->RelativePage()->RelativeId = open;
  ShowPage(Page::SegmentList);
  ui::ListBox* list = page->MatchListBox;
  ASSERT_EQ(list->RowCount(), 60);
  ASSERT_EQ(list->Cell(30, ColRelativeId).toLongLong(), open);
  EXPECT_EQ(list->ListIndex(), 50);
  // The rectangles of the rows are in viewport coordinates too, so they can be compared directly.
  // A row that is cut off at an edge does not count as contained.
  const QRect view = list->viewport()->rect();
  EXPECT_TRUE(view.contains(list->visualRect(list->model()->index(50, 0))));
  // Both rows have to fit at once: scrolling just far enough to show row 50 at the top would push
  // row 30 out of view.
  EXPECT_TRUE(view.contains(list->visualRect(list->model()->index(30, 0))));
}

// Compares a fill in parts with one read of the same rows. The order must agree across the seams
// between parts, where rows share a displayed start but differ in their real one.
TEST_F(SegmentListPageTest, AChromosomeOfManyPartsListsTheRowsOfOneReadInTheirOrderFromTheEventLoop) {
  constexpr int kRows = 4500;  // many parts
  {
    // Each segment is four inserts, about 18000 in total. One transaction spares a commit for each
    // of them.
    Transaction t(*Db());
    // Starts that show the same tenth in different orders of start and end,
    // so that a part ending inside a shown start would change the order.
    for (int i = 0; i < kRows; ++i)
      Seg(QString("R%1").arg(i, 4, 10, QChar('0')), 1, 1 + (i % 2200) * 0.1 + (i % 3) * 0.02, 240 - (i % 7));
    ASSERT_TRUE(t.Commit());
  }
  // ShowPage would not do here, since it finishes the list and would hide the steps this test is
  // about.
  frame->SelectPage(Page::SegmentList);
  // The switch itself lists nothing: every part comes from the event loop.
  EXPECT_EQ(page->MatchListBox->RowCount(), 0);
  EXPECT_TRUE(page->Listing());
  // Listing and Processing are separate states. Processing holds back reloads, and it is already
  // off while parts are still to come, so the user can change a filter during the fill.
  EXPECT_FALSE(page->Processing);
  QSet<int> counts;
  // The limit on turns makes a fill that never ends fail the checks below instead of hanging the
  // test run. The set keeps each row count once, so its size tells how many different stages were
  // seen.
  for (int turns = 0; page->Listing() && turns < 100000; ++turns) {
    QApplication::processEvents();
    counts.insert(page->MatchListBox->RowCount());
  }
  ASSERT_EQ(page->MatchListBox->RowCount(), kRows);
  EXPECT_GT(counts.size(), 2);  // shown in more than two steps
  // The same rows in the same order as the whole read at once.
  LoadRequest q;
  // The request that matches the page's default view: the current profile, row 0 of the selector,
  // which is chromosome 1, and no notes.
  q.ProfileId = profile;
  q.ProfileRelativeId = own;
  q.ChrRow = 0;
  q.WithNotes = false;
  const std::vector<SegmentRow> whole = LoadSegments(q);
  ASSERT_EQ(whole.size(), static_cast<size_t>(kRows));
  for (int r = 0; r < kRows; ++r) {
    // Rows are compared by match id, which the list keeps as the row's tag. The loop stops at the
    // first difference, as one shifted row would otherwise report thousands.
    if (page->MatchListBox->RowTag(r).toLongLong() != whole[static_cast<size_t>(r)].MatchId) {
      ADD_FAILURE() << "row " << r << " is not the one read at once";
      break;
    }
  }
  // A command over the list lists the rest first.
  page->AddMatches();
  // One turn is enough to begin the new fill and too little to end it, so the list is known to be
  // incomplete here.
  QApplication::processEvents();
  EXPECT_TRUE(page->Listing());
  page->FinishList();
  // The reload began a new list, so a row is selected once it is whole and before the command
  // runs.
  page->MatchListBox->SetListIndex(0);
  page->MenuAction("Copy Displayed Segments to Clipboard", false);
  // The copied text has one line break for each of the 4500 rows, so a copy made from a part of
  // the list would show up as a lower count.
  EXPECT_EQ(QApplication::clipboard()->text().count('\n'), kRows);
  page->FinishList();  // the command's own reload
  EXPECT_EQ(page->MatchListBox->RowCount(), kRows);
}

// Rows the user selects while the list fills stay selected at its end, and
// Select All during a fill selects every row once the rest is listed.
TEST_F(SegmentListPageTest, ASelectionMadeWhileTheListFillsIsTheUsersAndSelectAllTakesTheWhole) {
  // More rows than one part holds, so that the list is still filling when its first rows can be
  // selected. The assertions on Listing and RowCount confirm this before the test goes on.
  constexpr int kRows = 1500;
  {
    Transaction t(*Db());
    for (int i = 0; i < kRows; ++i) Seg(QString("R%1").arg(i, 4, 10, QChar('0')), 1, 1 + i * 0.1, 240);
    ASSERT_TRUE(t.Commit());
  }
  ui::ListBox* list = page->MatchListBox;
  frame->SelectPage(Page::SegmentList);
  for (int turns = 0; list->RowCount() == 0 && turns < 1000; ++turns) QApplication::processEvents();
  ASSERT_TRUE(page->Listing());
  ASSERT_LT(list->RowCount(), kRows);
  list->SetSelected(1, true);
  list->SetSelected(2, true);
  // The rows are remembered by tag and not by number, because it is the same segments that must be
  // selected at the end, wherever later parts leave them.
  const QVariant one = list->RowTag(1), two = list->RowTag(2);
  for (int turns = 0; page->Listing() && turns < 100000; ++turns) QApplication::processEvents();
  ASSERT_EQ(list->RowCount(), kRows);
  std::vector<QVariant> selected;
  for (int r : list->SelectedRows()) selected.push_back(list->RowTag(r));
  // Exactly these two: the end of the fill must neither drop the user's rows nor add the selection
  // that a load would otherwise set.
  EXPECT_EQ(selected, (std::vector<QVariant>{one, two}));

  // A second fill starts from an empty list, which gives Select All a list that is incomplete
  // again.
  page->AddMatches();
  for (int turns = 0; list->RowCount() == 0 && turns < 1000; ++turns) QApplication::processEvents();
  ASSERT_TRUE(page->Listing());
  ASSERT_LT(list->RowCount(), kRows);
  // Select All is an action of the frame, which acts on the focused control. Without the focus on
  // the list the action would not reach it.
  list->setFocus();
  ASSERT_EQ(window->focusWidget(), list);
  // Called while rows are missing. The request has to outlast the fill, so the count of selected
  // rows is checked after the event loop has listed the rest.
  frame->_EditSelectAll_Action();
  ASSERT_TRUE(TurnEventLoopUntil([&] { return !page->Listing(); }));
  EXPECT_EQ(list->RowCount(), kRows);
  EXPECT_EQ(list->SelectedRowCount(), kRows);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

// A part whose read fails ends the fill with the list empty and the error
// said: the rows listed before it never stay to look whole.
TEST_F(SegmentListPageTest, AFillWhosePartCannotBeReadEndsEmpty) {
  constexpr int kRows = 1500;
  std::vector<qint64> relatives;
  {
    Transaction t(*Db());
    for (int i = 0; i < kRows; ++i) {
      qint64 r = -1;
      Seg(QString("R%1").arg(i, 4, 10, QChar('0')), 1, 1 + i * 0.1, 240, "?", &r);
      // The ids are kept in insertion order for the second fill, which lists the relatives of a
      // search by id.
      relatives.push_back(r);
    }
    // Notes for a search whose scan reads a table the rows do not.
    for (qint64 r : relatives)
      ASSERT_TRUE(Db()->Execute("INSERT INTO RelativeNotes (RelativeId, ResearchNotes) VALUES (?, 'note')", {r}));
    ASSERT_TRUE(t.Commit());
  }
  ShowPage(Page::SegmentList);
  ASSERT_EQ(page->MatchListBox->RowCount(), kRows);
  // One way to fill the list: its name for the failure trace, the table whose reads are to fail,
  // and the call that starts the fill and leaves it with some rows shown and more to come.
  struct Fill {
    const char* name;
    const char* refused;
    std::function<void()> start;
  };
  const Fill fills[] = {
      {"the chromosome", "Relatives",
       [&] {
         // AddMatches lists nothing by itself, so the event loop is turned until the first part is
         // there. The two search fills below need no such loop, as LoadSearchResults lists a first
         // part before it returns.
         page->AddMatches();
         for (int turns = 0; page->MatchListBox->RowCount() == 0 && turns < 1000; ++turns)
           QApplication::processEvents();
       }},
      {"the search results", "Relatives",
       [&] {
         frame->SetSearchIds(relatives);
         page->LoadSearchResults();
       }},
      {"the search results, a window of its scan", "RelativeNotes",
       [&] {
         auto scan =
             std::make_shared<SearchMethods::SearchScan>(App().Main().CurrentProfile(), "RelativeNotes", "note", false);
         // The narrowest windows keep the scan from finishing with the first part. The refusal of
         // RelativeNotes then meets a later window of the scan and not a read of the rows.
         scan->SetWidth(1, 1);
         frame->SetSearchScan(scan);
         page->LoadSearchResults();
       }},
  };
  for (const Fill& f : fills) {
    SCOPED_TRACE(f.name);
    // Messages of the previous fill are dropped, so that the last check of the loop speaks for
    // this fill alone.
    messages->shown.clear();
    // A new seam for each pass: a refusal must not last into the next fill, which first has to
    // list some rows.
    ReadSeam seam;
    f.start();
    ASSERT_TRUE(page->Listing());
    ASSERT_GT(page->MatchListBox->RowCount(), 0);
    ASSERT_LT(page->MatchListBox->RowCount(), kRows);
    // Refused only after the first part is shown. Refusing earlier would test a load that never
    // began, and an empty list at the end would prove nothing.
    seam.Refuse(f.refused);
    for (int turns = 0; page->Listing() && turns < 100000; ++turns) QApplication::processEvents();
    EXPECT_FALSE(page->Listing());
    EXPECT_EQ(page->MatchListBox->RowCount(), 0);
    EXPECT_FALSE(messages->Texts().isEmpty());
  }
}

TEST_F(SegmentListPageTest, FilterChangesReloadUnlessProcessing) {
  Seg("Mom", 1, 10, 40, "M");
  Seg("Dad", 1, 12, 40, "P");
  ShowPage(Page::SegmentList);
  EXPECT_EQ(Names(), QStringList({"Mom", "Dad"}));
  // Unticking Maternal starts a reload by itself, and the row of side M leaves the list.
  page->btnMaternal->setChecked(false);
  page->FinishList();
  EXPECT_EQ(Names(), QStringList({"Dad"}));
  // With Processing set, the change of a selector is stored in the control but reloads nothing.
  // Unticking Paternal would otherwise remove Dad, so his row shows that no reload ran.
  page->Processing = true;
  page->btnPaternal->setChecked(false);
  page->FinishList();
  EXPECT_EQ(Names(), QStringList({"Dad"}));
  page->Processing = false;
  // Choosing a chromosome goes back to the plain list of it.
  page->DisplayOption = Overlapping;
  // The selector counts from 0, so row 22 is chromosome 23. The end point stays at 250.0 and does
  // not become 155, the size stored for that chromosome.
  page->btnChr->setCurrentIndex(22);
  EXPECT_EQ(page->DisplayOption, AllSegments);
  EXPECT_EQ(page->EndPoint, 250.0);
  EXPECT_EQ(page->ChrMap->Chr, 23);
}

TEST_F(SegmentListPageTest, StoredSelectorIndexesOutsideTheirRowsSelectRowZero) {
  // Index 9 lies beyond the selector's rows. The page reads the stored value when the project
  // opens, so the event stands in for an opening, and the valid index 3 then shows that the
  // fallback to row 0 is not applied to good values.
  App().Options->DisplayCMSIndex = 9;
  Q_EMIT App().Events().ProjectOpened();
  EXPECT_EQ(page->SelectMinCMS->currentIndex(), 0);
  App().Options->DisplayCMSIndex = 3;
  Q_EMIT App().Events().ProjectOpened();
  EXPECT_EQ(page->SelectMinCMS->currentIndex(), 3);
  // The entries are, in order, the chromosome row, then Maternal, Paternal, Unknown and Hidden. A
  // negative row becomes 0, and the other entries of the same list are still applied, as the
  // unticked Paternal shows.
  App().Options->MatchPageOptions = {"-4", "True", "False", "True", "True"};
  App().Options->SetMatchPageOptions();
  EXPECT_EQ(page->btnChr->currentIndex(), 0);
  EXPECT_FALSE(page->btnPaternal->isChecked());
  App().Options->MatchPageOptions = {"x"};
  // The selector is moved off row 0 first, so that the 0 below can only come from reading the
  // entry that is no number.
  page->btnChr->setCurrentIndex(5);
  App().Options->SetMatchPageOptions();
  EXPECT_EQ(page->btnChr->currentIndex(), 0);
}

TEST_F(SegmentListPageTest, TheSavedSelectorsAreThoseThePageShows) {
  page->btnChr->setCurrentIndex(5);
  page->btnPaternal->setChecked(false);
  page->btnHidden->setChecked(false);
  App().Options->DisplayNotes = false;
  App().Options->UpdateMatchPageOptions();
  // Entries 2 and 4 are the two boxes unticked above. After the boxes come the profile id and the
  // notes option, so a change in the order of this list affects what stored projects restore.
  EXPECT_EQ(App().Options->MatchPageOptions,
            (QStringList{"5", "True", "False", "True", "False", QString::number(profile), "False"}));
  // A list that stops early leaves the selectors it does not name as they are.
  App().Options->MatchPageOptions = {"7", "False"};
  App().Options->SetMatchPageOptions();
  EXPECT_EQ(page->btnChr->currentIndex(), 7);
  EXPECT_FALSE(page->btnMaternal->isChecked());
  // Unticked before and not named by the short list, so it keeps its state. The same holds for
  // Hidden, while Unknown stays ticked.
  EXPECT_FALSE(page->btnPaternal->isChecked());
  EXPECT_TRUE(page->btnUnknown->isChecked());
  EXPECT_FALSE(page->btnHidden->isChecked());
  App().Options->UpdateMatchPageOptions();
  // Saving writes the full list again: the two entries just read, and for the rest what the
  // controls show.
  EXPECT_EQ(App().Options->MatchPageOptions,
            (QStringList{"7", "False", "False", "True", "False", QString::number(profile), "False"}));
}

// ---------------------------------------------------------------- Painting

TEST_F(SegmentListPageTest, RepaintRunsNoStatement) {
  for (int i = 0; i < 20; ++i) Seg(QString("R%1").arg(i), 1, 10 + i, 40 + i, i % 2 ? "M" : "P");
  Db()->Execute("UPDATE ProfileToMatches SET GroupName = 'Smith-Jones'");
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 9).Set("GroupName", "Smith-Jones"));
  page->btnDupName->setChecked(true);
  ShowPage(Page::SegmentList);
  // A needed guard: an empty list would paint without statements as well, and the count of zero
  // would mean nothing.
  ASSERT_EQ(page->MatchListBox->RowCount(), 20);
  // The colours the fill placed are stored beside the window, apart from painting.
  GroupMethods::FinishStoringColors();
  int statements = 0;
  {
    // The counter lives for the inner block only, so that neither the load before it nor the
    // checks after it are counted.
    StatementCounter counter;
    // Renders the viewport at once, where an update would only ask for a paint at a later turn of
    // the event loop.
    page->MatchListBox->viewport()->grab();
    statements = counter.count;
  }
  EXPECT_EQ(statements, 0);
  // A group that was listed has its colour at hand. A name the list has not met gets black instead
  // of a look into the database, which is what keeps painting free of statements.
  EXPECT_NE(page->BarColor("Smith-Jones"), App().ColorBlack);
  EXPECT_EQ(page->BarColor("never listed"), App().ColorBlack);
}

// ---------------------------------------------------------------- Edits

TEST_F(SegmentListPageTest, ASideEditThatFailsKeepsTheOldText) {
  Seg("Ed", 1, 10, 40, "M");
  ShowPage(Page::SegmentList);
  ui::ListBox* list = page->MatchListBox;
  // The click opens the cell for editing, and its true result says so. The test then sets the cell
  // as typing would and calls the action that stores it.
  ASSERT_TRUE(page->MatchListBox_CellClick(0, ColSide, 1, 1));
  list->SetCell(0, ColSide, "p");
  page->MatchListBox_CellAction(0, ColSide);
  // The lower-case letter is accepted and shown in upper case.
  EXPECT_EQ(list->Cell(0, ColSide), "P");
  // From here on SQLite aborts updates of this table, while reads still work. The first edit was
  // stored before this, so the text to fall back to is P and no longer the M of the segment.
  Db()->Execute("CREATE TRIGGER refuse BEFORE UPDATE ON ProfileToMatches BEGIN SELECT RAISE(ABORT, 'no'); END");
  ASSERT_TRUE(page->MatchListBox_CellClick(0, ColSide, 1, 1));
  list->SetCell(0, ColSide, "m");
  page->MatchListBox_CellAction(0, ColSide);
  EXPECT_EQ(list->Cell(0, ColSide), "P");
  EXPECT_FALSE(page->MatchListBox_CellClick(0, ColGraphic, 1, 1));  // bars shown: no note editor
  EXPECT_TRUE(page->MatchListBox_CellClick(0, ColProfile, 1, 1));   // swallowed
}

// ---------------------------------------------------------------- Menu

TEST_F(SegmentListPageTest, MenuIsBuiltForTheSelectedRow) {
  // Kept because the key row below belongs to the first relative alone. The two site entries in
  // the Open submenu therefore show which row the menu was built for.
  qint64 first = -1;
  Seg("First", 1, 10, 40, "?", &first);
  Seg("Second", 1, 20, 40);
  Add("MatchKeys", DatabaseRow()
                       .Set("RelativeId", first)
                       .Set("MatchSource", 6)
                       .Set("MatchKey", "MH-1")
                       .Set("MatchName", "First")
                       .Set("isPrimaryKey", true));
  ShowPage(Page::SegmentList);
  ui::ListBox* list = page->MatchListBox;
  list->SetListIndex(0);
  // The point lies on the second row while the first is selected. The menu has to follow the
  // selection and not the pointer: it offers MH-1, a key the second relative lacks.
  const QRect second = list->visualRect(list->model()->index(1, 1));
  QMenu base;
  ASSERT_TRUE(page->MatchListBox_ConstructContextualMenu(base, second.center().x(), second.center().y()));
  QStringList root;
  QMenu* open = nullptr;
  for (QAction* a : base.actions()) {
    root << (a->isSeparator() ? QStringLiteral("-") : a->text());
    if (a->menu() && a->text() == "Open") open = a->menu();
  }
  EXPECT_EQ(root, QStringList({"Create Partition", "Capitalize Name", "-", "Display", "Mark Status", "Analysis Tools",
                               "Mark Side/Group", "Merge", "Export", "Hide/Delete", "Open"}));
  ASSERT_NE(open, nullptr);
  QStringList entries;
  for (QAction* a : open->actions()) entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(entries, QStringList({"-", "Open MH Website for : MH-1", "Show MH Segments for : MH-1"}));

  // With all profiles shown, the commands tied to one profile fall away and two entries remain.
  frame->SetAllProfiles(true);
  QMenu all;
  page->MatchListBox_ConstructContextualMenu(all, second.center().x(), second.center().y());
  ASSERT_EQ(all.actions().size(), 2);
  EXPECT_EQ(all.actions()[1]->text(), "Capitalize Name");
  frame->SetAllProfiles(false);

  // Without a selected row no menu is built, and the false result tells the caller so, even though
  // the point still lies on a row.
  list->SetListIndex(-1);
  QMenu none;
  EXPECT_FALSE(page->MatchListBox_ConstructContextualMenu(none, second.center().x(), second.center().y()));
}

TEST_F(SegmentListPageTest, AStatusNamedLikeACommandSetsTheStatus) {
  // The status has the very text of a command of the Display submenu, so the text alone cannot
  // tell which one was chosen.
  Db()->Execute("INSERT INTO StatusCodes (StatusCode, StatusName, isHidden) VALUES (40, 'Toggle Notes display', 0)");
  qint64 r = -1;
  Seg("Ann", 1, 10, 40, "?", &r);
  ShowPage(Page::SegmentList);
  page->FinishList();
  page->MatchListBox->SetListIndex(0);
  const bool notes = App().Options->DisplayNotes;
  // The second argument tells the two apart: true for an entry that names a status, false for a
  // command. The status is stored and the notes option stays as it was.
  EXPECT_TRUE(page->MenuAction("Toggle Notes display", true));
  EXPECT_EQ(App().Options->DisplayNotes, notes);
  EXPECT_EQ(Count("SELECT Status FROM Relatives WHERE Id = ?", {r}), 40);
  // From the Display submenu it is the command.
  page->FinishList();
  // Selected again after the list is whole, since the command acts on the selected row.
  page->MatchListBox->SetListIndex(0);
  EXPECT_TRUE(page->MenuAction("Toggle Notes display", false));
  EXPECT_NE(App().Options->DisplayNotes, notes);
  // The option is put back, so that what follows does not depend on this test's toggle.
  App().Options->DisplayNotes = notes;
}

TEST_F(SegmentListPageTest, DeleteActsOnTheSelectionAndRedrawsTheStrip) {
  const qint64 keep = Seg("Keep", 1, 10, 40);
  const qint64 gone = Seg("Gone", 1, 20, 40);
  ShowPage(Page::SegmentList);
  // A painted block that the rebuild after the delete no longer has.
  const qint64 stale = Painted("M", 1, 5.0, 20.0, "Brown-Black");
  page->MatchListBox->SetListIndex(1);
  // The answer No leaves both matches in place, and the command reports that it did nothing.
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(page->MenuAction("Delete Selected DNA Segments", false));
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 2);
  // A value no chromosome has. Finding 1 here again after the delete proves that the strip was
  // redrawn and not just left alone.
  page->ChrMap->Chr = -1;
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(page->MenuAction("Delete Selected DNA Segments", false));
  EXPECT_EQ(Count("SELECT count(*) FROM Matches WHERE Id = ?", {gone}), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches WHERE Id = ?", {keep}), 1);
  EXPECT_EQ(page->ChrMap->Chr, 1);
  EXPECT_EQ(page->ChrMap->MaternalSegments.size(), 1u);  // the stale block is never shown
  // Each call does one step and returns false once the check has ended. Driving it here makes the
  // moment of the rebuild certain, without waiting for the event loop.
  while (MatchMethods::StepSegmentMapCheck()) {
  }
  EXPECT_EQ(Count("SELECT count(*) FROM Segments WHERE Id = ?", {stale}), 0);  // rebuilt by the check
  EXPECT_EQ(page->ChrMap->MaternalSegments.size(), 1u);
  page->FinishList();  // the reload after the delete
  EXPECT_EQ(Names(), QStringList({"Keep"}));
}

TEST_F(SegmentListPageTest, PartitionWithBothSidesTickedStoresNothing) {
  Seg("P1", 1, 10, 40, "P");
  ShowPage(Page::SegmentList);
  page->FinishList();
  page->MatchListBox->SetListIndex(0);
  // Both side boxes are ticked at the start, so the side of the partition is open. The command
  // refuses with a message and returns false.
  EXPECT_FALSE(page->MenuAction("Create Partition", false));
  EXPECT_EQ(messages->Texts().last(), "Select either Maternal or Paternal, not both.");
  // With Maternal unticked the side is P, and the paternal segment stays listed. Unticking reloads
  // the list, so the row has to be selected anew.
  page->btnMaternal->setChecked(false);
  page->FinishList();
  page->MatchListBox->SetListIndex(0);
  EXPECT_TRUE(page->MenuAction("Create Partition", false));
  EXPECT_EQ(Count("SELECT count(*) FROM Gaps WHERE Side = 'P' AND Chr = 1"), 1);
  EXPECT_EQ(messages->Texts().last(), "Partition added to Chromosome Analysis page.");
}

// ---------------------------------------------------------------- Strip and preparation

TEST_F(SegmentListPageTest, ProfileChangeOnAnotherPageOnlyResetsTheMode) {
  Seg("Ann", 1, 10, 40);
  ShowPage(Page::Profiles);
  // A mode other than the plain list, so that its reset can be seen. The list stays empty and the
  // strip without a chromosome, since the page is not the one shown and loads nothing.
  page->DisplayOption = Triangulated;
  page->OnProfileChange();
  EXPECT_EQ(page->DisplayOption, AllSegments);
  EXPECT_EQ(page->MatchListBox->RowCount(), 0);
  EXPECT_EQ(page->ChrMap->Chr, -1);
}

TEST_F(SegmentListPageTest, TheFirstRowsAreListedBeforeTheMapIsCheckedAndItsBlocksFollow) {
  Seg("Ann", 1, 10, 40, "M");
  Seg("Bob", 1, 30, 60, "M");
  Seg("Cid", 1, 80, 90, "P");
  // The check builds blocks from links that are confirmed and have a group. Ann at 10 to 40 and
  // Bob at 30 to 60 overlap on side M within one group and so become one block. Cid is alone on
  // side P.
  ASSERT_TRUE(Db()->Execute("UPDATE ProfileToMatches SET isConfirmed = 1, GroupName = 'Smith-Jones'"));
  Q_EMIT App().Events().SegmentMapOutdated();  // as after a start
  frame->SelectPage(Page::SegmentList);        // before any turn of the event loop
  page->FinishList();
  EXPECT_EQ(Names(), (QStringList{"Ann", "Bob", "Cid"}));
  // The rows are whole although the check is still under way: the list does not wait for the map.
  EXPECT_TRUE(MatchMethods::SegmentMapChecking());
  SegmentMapContainer* strip = page->ChrMap;
  EXPECT_EQ(strip->MaternalSegments.size(), 1u);  // the chromosome only, until the check is done
  EXPECT_EQ(strip->PaternalSegments.size(), 1u);
  while (MatchMethods::StepSegmentMapCheck()) {
  }
  EXPECT_FALSE(MatchMethods::SegmentMapMarked());
  ASSERT_EQ(strip->MaternalSegments.size(), 2u);  // Ann and Bob in one block
  EXPECT_EQ(strip->PaternalSegments.size(), 2u);
  // One stored row for Ann and Bob together and one for Cid.
  EXPECT_EQ(Count("SELECT count(*) FROM Segments WHERE ProfileId = ?", {profile}), 2);
  // Another profile made current during its check: the check follows it
  // while the page is shown, and ends when it is not.
  const qint64 own2 = Add("Relatives", DatabaseRow().Set("RelativeName", "Own2"));
  const qint64 profile2 = Add("Profiles", DatabaseRow().Set("ProfileInitials", "BB").Set("RelativeId", own2));
  // Cid's link moves to the second profile, which makes the stored map of both profiles out of
  // date: the first has a block too many and the second has none.
  ASSERT_TRUE(
      Db()->Execute("UPDATE ProfileToMatches SET ProfileId = ? WHERE RelativeId IN (SELECT Id FROM "
                    "Relatives WHERE RelativeName = 'Cid')",
                    {profile2}));
  const auto first = App().Main().CurrentProfile();
  auto second = std::make_shared<Profile>();
  second->Id = profile2;
  second->RelativeId = own2;
  Q_EMIT App().Events().SegmentMapOutdated();
  // The order matters: the check of the first profile must already be running when the second
  // becomes current, so that OnProfileChange meets a check for the wrong profile.
  ASSERT_TRUE(MatchMethods::CheckSegmentMap(first));  // its read opened, not yet stepped
  SetTestProfile(second);
  Q_EMIT App().Events().SegmentMapOutdated();
  page->OnProfileChange();
  while (MatchMethods::StepSegmentMapCheck()) {
  }
  // The block was built for the second profile, though the check had been opened for the first.
  EXPECT_EQ(Count("SELECT count(*) FROM Segments WHERE ProfileId = ?", {profile2}), 1);
  EXPECT_EQ(strip->PaternalSegments.size(), 2u);
  EXPECT_FALSE(MatchMethods::SegmentMapMarked());
  ShowPage(Page::Profiles);
  SetTestProfile(first);
  Q_EMIT App().Events().SegmentMapOutdated();
  ASSERT_TRUE(MatchMethods::CheckSegmentMap(second));
  page->OnProfileChange();
  // The page is hidden, so the check is dropped instead of followed. The mark stays set, and that
  // is what makes the next showing of the page start a check.
  EXPECT_FALSE(MatchMethods::SegmentMapChecking());
  EXPECT_TRUE(MatchMethods::SegmentMapMarked());
  // Still Cid's old block and the maternal one, as nothing has rebuilt this profile's map since
  // the link moved.
  EXPECT_EQ(Count("SELECT count(*) FROM Segments WHERE ProfileId = ?", {profile}), 2);  // not yet rebuilt
  frame->SelectPage(Page::SegmentList);
  while (MatchMethods::StepSegmentMapCheck()) {
  }
  EXPECT_EQ(strip->MaternalSegments.size(), 2u);
  EXPECT_EQ(strip->PaternalSegments.size(), 1u);  // Cid's block went with the link
  // Shown again with the map current: the blocks at once, no check.
  ShowPage(Page::Profiles);
  ShowPage(Page::SegmentList);
  EXPECT_FALSE(MatchMethods::SegmentMapChecking());
  EXPECT_EQ(strip->MaternalSegments.size(), 2u);
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

// Links confirmed without a group are unconfirmed by the map's check. The
// rows listed before it ends, of the chromosome shown at the page's opening
// or of one chosen during the check, are read again once it has: with the
// MRCA filter the row leaves the list. A check that changes no link lists
// nothing again.
TEST_F(SegmentListPageTest, RowsListedDuringTheMapCheckAreReadAgainWhenItUnconfirmsTheirLinks) {
  Seg("Ann", 1, 10, 40, "M");
  Seg("Bob", 1, 30, 60, "M");
  Seg("Cid", 2, 80, 90, "P");
  Seg("Dee", 2, 20, 50, "P");
  // A case names the selector row chosen during the check and the state of the filter, with the
  // rows expected before and after the check. Dee comes before Cid because 20 is less than 80.
  const struct {
    const char* what;
    int chrRow;  // chosen while the check runs; -1 keeps chromosome 1
    bool mrca;
    QStringList before, after;
  } cases[] = {
      {"the chromosome shown at the opening", -1, false, {"Ann", "Bob"}, {"Ann", "Bob"}},
      {"a chromosome chosen during the check", 1, false, {"Dee", "Cid"}, {"Dee", "Cid"}},
      {"the MRCA filter", -1, true, {"Ann", "Bob"}, {"Ann"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every pass leaves the page first, so that selecting it below is a real opening and starts a
    // check. Chromosome and filter are set while the page is hidden.
    ShowPage(Page::Profiles);
    page->btnChr->setCurrentIndex(0);
    page->btnMRCA->setChecked(c.mrca);
    // Every link confirmed, Bob's and Cid's without a group.
    ASSERT_TRUE(Db()->Execute(
        "UPDATE ProfileToMatches SET isConfirmed = 1, GroupName = CASE WHEN RelativeId IN (SELECT Id FROM Relatives "
        "WHERE RelativeName IN ('Bob', 'Cid')) THEN '' ELSE 'Smith-Jones' END"));
    Q_EMIT App().Events().SegmentMapOutdated();  // as after a start
    frame->SelectPage(Page::SegmentList);
    ASSERT_TRUE(MatchMethods::SegmentMapChecking());
    // Moves the list to another chromosome while the check runs, so the rows to be read again are
    // not those of the opening.
    if (c.chrRow >= 0) page->btnChr->setCurrentIndex(c.chrRow);
    page->FinishList();
    ASSERT_TRUE(MatchMethods::SegmentMapChecking());
    ASSERT_EQ(Names(), c.before);
    for (int r = 0; r < page->MatchListBox->RowCount(); ++r)
      EXPECT_EQ(page->MatchListBox->Cell(r, ColConfirmed), "True");
    // The second reading must keep this selection, as the last check of the pass shows.
    page->MatchListBox->SetListIndex(0);
    while (MatchMethods::StepSegmentMapCheck()) {
    }
    // The check has changed links, so its end alone starts a new fill. Nothing in the test asks
    // for one.
    EXPECT_TRUE(page->Listing());
    page->FinishList();
    ASSERT_EQ(Names(), c.after);
    for (int r = 0; r < page->MatchListBox->RowCount(); ++r) {
      const QString name = page->MatchListBox->Cell(r, ColRelative);
      // Ann and Dee kept their group in the UPDATE, so their links stay confirmed. Bob and Cid
      // lost theirs and are now unconfirmed.
      const bool grouped = name == "Ann" || name == "Dee";
      EXPECT_EQ(page->MatchListBox->Cell(r, ColConfirmed), grouped ? "True" : "False") << name.toStdString();
    }
    EXPECT_EQ(page->MatchListBox->ListIndex(), 0);
  }
  // Checked again with nothing to unconfirm: the rows stay as listed.
  Q_EMIT App().Events().SegmentMapOutdated();
  // The page is left and opened again, as the opening is what starts the check on the marked map.
  ShowPage(Page::Profiles);
  frame->SelectPage(Page::SegmentList);
  page->FinishList();
  ASSERT_TRUE(MatchMethods::SegmentMapChecking());
  while (MatchMethods::StepSegmentMapCheck()) {
  }
  // No link changed this time, so the rows on screen are still right and no fill may start.
  EXPECT_FALSE(page->Listing());
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

// Another chromosome, or another generation, chosen while a statement beside
// the window holds the connection: the strip is drawn once it is back, with
// the list, without a word of the loan.
TEST_F(SegmentListPageTest, TheStripChosenDuringALoanIsDrawnOnceItIsBack) {
  Seg("Ann", 2, 10, 40, "P");
  Painted("M", 2, 5.0, 20.0, "Brown-Black");
  ShowPage(Page::SegmentList);
  // The opening can itself start a check or lend the connection. Both have to be over, so that the
  // loan made below is the one being tested.
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  SegmentMapContainer* strip = page->ChrMap;
  ASSERT_EQ(strip->Chr, 1);
  messages->shown.clear();
  const struct {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"chromosome", [&] { page->btnChr->setCurrentIndex(1); }},
      {"generation",
       [&] {
         // From one generation back to the map's own.
         {
           // The step away from row 0 is made without signals, so the page reacts just to the way
           // back, which then happens during the loan.
           const QSignalBlocker quiet(page->ShowGen);
           page->ShowGen->setCurrentIndex(3);
         }
         page->ShowGen->setCurrentIndex(0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The choice is made while the connection is away, when the strip cannot read its blocks. The
    // wait after it allows for a strip drawn later, once the connection has returned.
    WhileLent([&] { c.act(); });
    // The chromosome's block and the painted one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip->Chr == 2 && strip->MaternalSegments.size() == 2u; }));
    page->FinishList();
    EXPECT_EQ(Names(), QStringList({"Ann"}));
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  }
}

TEST_F(SegmentListPageTest, StripBlocksAndShowMatches) {
  Seg("Ann", 2, 10, 40, "P");
  const qint64 paternal = Painted("P", 2, 10.0, 35.5, "Smith-Jones");
  Painted("M", 1, 5.0, 20.0, "Brown-Black");
  ShowPage(Page::SegmentList);
  SegmentMapContainer* strip = page->ChrMap;
  ASSERT_EQ(strip->Chr, 1);
  ASSERT_EQ(strip->MaternalSegments.size(), 2u);  // the chromosome block and one painted block
  // Entry 0 of a lane is the bar of the chromosome itself, and painted blocks follow from entry 1.
  // That is why a lane without blocks has a size of 1.
  EXPECT_EQ(strip->MaternalSegments[0]->width(), 750);
  // Drawing a second time must replace the blocks and not add to them, so the counts stay the
  // same. The paternal block lies on chromosome 2 and is not part of this strip.
  strip->AddMapSegments();
  EXPECT_EQ(strip->MaternalSegments.size(), 2u);
  EXPECT_EQ(strip->PaternalSegments.size(), 1u);

  // The hover text is the tool tip here and the group on the segment map page.
  SegmentControl* block = strip->MaternalSegments[1];
  block->setToolTip("tip");
  block->grp = "Brown-Black";
  EXPECT_EQ(block->HoverText(), "tip");

  // A paternal block of another chromosome turns the list to its stretch.
  SegmentControl made;
  // The id is enough: ShowMatches reads side, chromosome and stretch from the stored segment, so a
  // block outside any strip works as well.
  made.sId = paternal;
  made.ShowMatches();
  page->FinishList();
  EXPECT_EQ(page->btnChr->currentIndex(), 1);
  EXPECT_FALSE(page->btnMaternal->isChecked());
  EXPECT_TRUE(page->btnPaternal->isChecked());
  EXPECT_EQ(page->DisplayOption, Overlapping);
  EXPECT_EQ(page->StartPoint, 10.0);
  // Ann's segment from 10 to 40 overlaps the block's stretch from 10.0 to 35.5.
  EXPECT_EQ(Names(), QStringList({"Ann"}));
  // Several selectors were changed in one go. Processing must be off again afterwards, or later
  // filter changes would no longer reload the list.
  EXPECT_FALSE(page->Processing);

  // A block of the segment map page: its group is the hover text, a plain
  // click does nothing and its menu offers the segment list.
  ShowPage(Page::SegmentMap);
  SegmentControl mapBlock;
  mapBlock.sId = paternal;
  mapBlock.grp = "Smith-Jones";
  EXPECT_EQ(mapBlock.HoverText(), "Smith-Jones");
  // The jump above left the mode at Overlapping. It is set back so that a click that did act would
  // be seen.
  page->DisplayOption = AllSegments;
  mapBlock.Event_MouseUp(1, 1);
  EXPECT_EQ(page->DisplayOption, AllSegments);
  QMenu menu;
  mapBlock.Event_ConstructContextualMenu(menu, 0, 0);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), "Show DNA Segments");

  // A painted segment that is gone makes ShowMatches do nothing.
  SegmentControl stale;
  // An id that no stored segment has. The mode is set to a value ShowMatches would replace, so its
  // survival shows that nothing was done.
  stale.sId = 999999;
  page->DisplayOption = Triangulated;
  stale.ShowMatches();
  EXPECT_EQ(page->DisplayOption, Triangulated);
}

TEST_F(SegmentListPageTest, ColourCancelStoresNothingAndFalsePositiveBlocksIgnoreClicks) {
  const qint64 painted = Painted("M", 1, 5.0, 20.0, "Brown-Black");
  // The profile's false-positive region, stored as a segment of the pseudo-relative.
  const qint64 fpr = Add("Relatives", DatabaseRow().Set("RelativeName", "False_Positive_Region"));
  const qint64 fm = Add("Matches", DatabaseRow()
                                       .Set("RelativeId1", own)
                                       .Set("RelativeId2", fpr)
                                       .Set("Chr", 1)
                                       .Set("StartPoint", 100.0)
                                       .Set("EndPoint", 110.0));
  // Side B puts the region on both lanes: the paternal one holds its bar and the region, the
  // maternal one its bar, the painted block and the region.
  Add("ProfileToMatches",
      DatabaseRow().Set("ProfileId", profile).Set("MatchId", fm).Set("RelativeId", fpr).Set("Side", "B"));
  ShowPage(Page::SegmentList);
  SegmentMapContainer* strip = page->ChrMap;
  ASSERT_EQ(strip->PaternalSegments.size(), 2u);  // the false-positive block on both lanes
  ASSERT_EQ(strip->MaternalSegments.size(), 3u);
  SegmentControl* fp = strip->PaternalSegments[1];
  EXPECT_TRUE(fp->FalsePositive);
  // A click on a painted block would turn the mode to Overlapping. Triangulated staying in place
  // shows that the region ignores it.
  page->DisplayOption = Triangulated;
  fp->Event_MouseUp(1, 1);
  EXPECT_EQ(page->DisplayOption, Triangulated);

  SegmentControl* block = strip->MaternalSegments[1];
  ASSERT_EQ(block->sId, painted);
  const QColor before = block->BackgroundColor();
  // Counted after the strip is drawn, so that colours stored by the drawing itself are not
  // mistaken for a change made by ChangeColor.
  const qint64 rows = Count("SELECT count(*) FROM GroupColors");
  // A group without a stored colour yields an empty string here and below, so the comparison holds
  // whether or not the colour had a row.
  const QString stored = [&] {
    auto rs = Db()->Select("SELECT ColorMe FROM GroupColors WHERE GroupName = 'Brown-Black'");
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString();
  }();
  // The chooser reports a cancel by returning the colour it was given. ChangeColor has to take
  // that as no choice and write nothing.
  ui::SetColorChooser([](const QString&, const QColor& start) { return start; });  // cancelled
  block->ChangeColor();
  EXPECT_EQ(block->BackgroundColor(), before);
  EXPECT_EQ(Count("SELECT count(*) FROM GroupColors"), rows);
  auto rs = Db()->Select("SELECT ColorMe FROM GroupColors WHERE GroupName = 'Brown-Black'");
  EXPECT_EQ(rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString(), stored);
}

// Search results of a scan still under way come a part at a time: the
// rows, their order and the ids the pages read afterwards are those of the
// whole search listed at once; a reload of the chromosome ends the fill.
TEST_F(SegmentListPageTest, SearchResultsOfAScanComeInPartsAsTheWholeSearchListsThem) {
  std::vector<qint64> smiths;
  {
    Transaction t(*Db());
    for (int i = 0; i < 600; ++i) {
      qint64 r = -1;
      // Three of four relatives are Smiths, 450 of 600. The number in the name falls as the id
      // rises, so an order by name and an order by id cannot be confused.
      Seg(QString("%1 %2").arg(i % 4 ? "Smith" : "Jones").arg(599 - i), 1 + i % 3, 10 + i % 50, 60 + i % 70, "?", &r);
      // Of these 120 relatives every fourth is a Jones, which leaves 90 Smiths with a second
      // segment and so 450 + 90 = 540 rows expected below.
      if (i % 5 == 0) {
        // A second segment, listed after the first.
        const qint64 m = Add("Matches", DatabaseRow()
                                            .Set("RelativeId1", own)
                                            .Set("RelativeId2", r)
                                            .Set("Chr", 7)
                                            .Set("StartPoint", 5.0)
                                            .Set("EndPoint", 25.0)
                                            .Set("cMs", 9.0));
        Add("ProfileToMatches",
            DatabaseRow().Set("ProfileId", profile).Set("MatchId", m).Set("RelativeId", r).Set("Side", "?"));
      }
      if (i % 4) smiths.push_back(r);
    }
    ASSERT_TRUE(t.Commit());
  }
  App().Options->ProfileSpecificSearch = true;
  ShowPage(Page::SegmentList);
  // Kept for the end of the test, where the reload must bring back just the rows of the
  // chromosome.
  const int chromosome = page->MatchListBox->RowCount();
  // Takes a copy of the tags and cell texts of all rows in their order, so that two fills can be
  // compared as a whole.
  auto rows = [&] {
    std::vector<std::pair<QVariant, QStringList>> all;
    for (int r = 0; r < page->MatchListBox->RowCount(); ++r)
      all.emplace_back(page->MatchListBox->RowTag(r), page->MatchListBox->RowCells(r));
    return all;
  };
  auto narrow = [&] {
    auto scan =
        std::make_shared<SearchMethods::SearchScan>(App().Main().CurrentProfile(), "RelativeName", "smith", false);
    // With the narrowest windows the scan cannot finish during the first part. A wide one might,
    // and the fill in parts would go untested.
    scan->SetWidth(1, 1);
    return scan;
  };
  std::vector<qint64> none;
  const std::vector<qint64> whole =
      SearchMethods::SearchResults(App().Main().CurrentProfile(), "RelativeName", "smith", true, none, false);
  ASSERT_EQ(whole, smiths);
  // The reference list comes from ids found beforehand, which takes the scan out of the load.
  frame->SetSearchIds(whole);
  page->LoadSearchResults();
  page->FinishList();
  const auto expected = rows();
  ASSERT_EQ(expected.size(), smiths.size() + 90);

  auto scan = narrow();
  frame->SetSearchScan(scan);
  page->LoadSearchResults();
  // The first part is shown before the load returns, while the scan still has windows to read.
  EXPECT_FALSE(scan->Done());
  EXPECT_GT(page->MatchListBox->RowCount(), 0);
  EXPECT_LT(page->MatchListBox->RowCount(), static_cast<int>(expected.size()));
  EXPECT_TRUE(page->Listing());
  for (int i = 0; i < 5000 && page->Listing(); ++i) QApplication::processEvents();
  EXPECT_FALSE(page->Listing());
  EXPECT_EQ(rows(), expected);
  // When the scan ends, the frame lets go of it and holds the ids it found, in the same order as
  // the search done at once.
  EXPECT_FALSE(frame->SearchScan());
  EXPECT_EQ(frame->SearchIds(), whole);

  // A reload of the chromosome ends the search's fill.
  auto ended = narrow();
  frame->SetSearchScan(ended);
  page->LoadSearchResults();
  ASSERT_FALSE(ended->Done());
  // The number of windows read so far. It is the same after the reload has finished, so the ended
  // fill no longer drives the scan.
  const int windows = ended->Windows();
  page->AddMatches();
  page->FinishList();
  EXPECT_EQ(ended->Windows(), windows);
  EXPECT_EQ(page->MatchListBox->RowCount(), chromosome);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

}  // namespace

TEST_F(SegmentListPageTest, TheStripPlacesItsBlocksAndRegionsInOrderWithTheirTipsAndGenerations) {
  const qint64 ann = Add("Relatives", DatabaseRow().Set("RelativeName", "Ann Smith"));
  // The one painted block here that names a relative, whose id is stored as text. The others come
  // from Painted and have an empty list.
  const qint64 first = Add("Segments", DatabaseRow()
                                           .Set("ProfileId", profile)
                                           .Set("Side", "M")
                                           .Set("Chr", 1)
                                           .Set("StartPoint", 5.0)
                                           .Set("EndPoint", 20.0)
                                           .Set("GroupName", "Brown-Black")
                                           .Set("RelativeIds", QString::number(ann))
                                           .Set("isConfirmed", true));
  const qint64 second = Painted("M", 1, 30.0, 45.5, "Smith-Jones");
  const qint64 paternal = Painted("P", 1, 50.0, 60.0, "Smith-Jones");
  Painted("P", 2, 50.0, 60.0, "Smith-Jones");  // another chromosome
  const qint64 fpr = Add("Relatives", DatabaseRow().Set("RelativeName", "False_Positive_Region"));
  const qint64 fm = Add("Matches", DatabaseRow()
                                       .Set("RelativeId1", own)
                                       .Set("RelativeId2", fpr)
                                       .Set("Chr", 1)
                                       .Set("StartPoint", 100.0)
                                       .Set("EndPoint", 110.0));
  Add("ProfileToMatches",
      DatabaseRow().Set("ProfileId", profile).Set("MatchId", fm).Set("RelativeId", fpr).Set("Side", "B"));
  ShowPage(Page::SegmentList);
  SegmentMapContainer* strip = page->ChrMap;
  auto ids = [](const std::vector<SegmentControl*>& lane) {
    std::vector<qint64> out;
    // Entry 0 is the chromosome's bar and has no stored segment behind it, so the ids start at
    // entry 1.
    for (size_t i = 1; i < lane.size(); ++i) out.push_back(lane[i]->sId);  // after the chromosome's bar
    return out;
  };
  // Painted blocks come first, by their start, and the region last. The region's id is that of its
  // match and not of a Segments row, so the number alone does not tell which table it belongs to.
  // FalsePositive does.
  EXPECT_EQ(ids(strip->MaternalSegments), (std::vector<qint64>{first, second, fm}));
  EXPECT_EQ(ids(strip->PaternalSegments), (std::vector<qint64>{paternal, fm}));
  EXPECT_EQ(strip->MaternalSegments[1]->toolTip(), "Chr 1 - 5.0 to 20.0:   [Brown-Black]");
  EXPECT_FALSE(strip->MaternalSegments[1]->FalsePositive);
  // Entry 3 follows the bar and the two painted blocks. A region's tip gives its stretch and what
  // it is, without chromosome or group.
  EXPECT_EQ(strip->MaternalSegments[3]->toolTip(), "100.0 to 110.0: False Positive Region");
  EXPECT_TRUE(strip->MaternalSegments[3]->FalsePositive);
  EXPECT_TRUE(strip->PaternalSegments[2]->FalsePositive);
  // Generation 15 alone: the regions stay, the blocks of no generation go.
  page->ShowGen->setCurrentIndex(14);
  // The region comes from a match and not from the painted map, so the choice of a generation
  // leaves it on both lanes.
  EXPECT_EQ(ids(strip->MaternalSegments), (std::vector<qint64>{fm}));
  EXPECT_EQ(ids(strip->PaternalSegments), (std::vector<qint64>{fm}));
}
