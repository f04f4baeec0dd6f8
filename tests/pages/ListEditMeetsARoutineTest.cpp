// Cells edited in place in the real main window while a maintenance routine
// holds its transaction open: the relative list, the Chromosome Browser's
// segment list, the DNA comparison panel's segment and relatives lists, the
// relative's ahnentafel, the ancestors page's confirmations, the ICW panel
// and the preferences page's status names. A changed cell is refused in
// plain words and shows its stored text again, so that the routine's
// failure takes nothing back that the page shows; once the routine has
// ended the same edit is stored. An edit made while a statement beside the
// window holds the connection is stored once the connection is back. The
// pages' menu writes and the browser map's colour reset are refused during
// a routine and wait for a loan; an edit open when the program is closed
// during a routine is stored after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "HeldRoutine.h"
#include "MRCAShellFixture.h"
#include "PageWriteMeetsARoutine.h"
#include "TestSupport.h"
#include "core/LoanWait.h"
#include "core/Profile.h"
#include "model/ChromosomeAnalysisData.h"
#include "model/ICWPanelData.h"
#include "model/MRCAPanelData.h"
#include "model/RelativeListData.h"
#include "model/RelativeMethods.h"
#include "model/SegmentComparisonData.h"
#include "model/SegmentListData.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/icw/ICWContainer.h"
#include "pages/notes/NotesContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/preferences/StatusControl.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentcomparison/MRCAControl.h"
#include "pages/segmentcomparison/SegmentRelatives.h"
#include "pages/segmentlist/MatchControl.h"
#include "pages/segmentlist/SegmentControl.h"
#include "pages/segmentmap/MapSegmentsControl.h"
#include "shell/LoanBeside.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"
#include "ui/Navigation.h"
#include "ui/RichTextArea.h"

namespace {

const QString kOtherWork = QStringLiteral("Other work on the database is running, try again when it finishes");

class ListEditMeetsARoutineTest : public MRCAShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    App().ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                     116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
    AddOwnProfile();
    mary = Person("Mary Example");
    carl = Person("Carl One");
    marySegment = Seg(mary, 10, 50, 30, "P");
    Seg(carl, 20, 40, 9.5, "M");
    Add("ICWs", DatabaseRow()
                    .Set("RelativeId1", own)
                    .Set("RelativeId2", mary)
                    .Set("cMs", 60.0)
                    .Set("NumSegments", 1)
                    .Set("LargestSegment", 30.0)
                    .Set("MatchSource", 1));
    maryEntry = Add("Ahnentafels", DatabaseRow()
                                       .Set("RelativeId", mary)
                                       .Set("Seq", 1)
                                       .Set("Name", "Mary Example")
                                       .Set("StdSurname", "Example")
                                       .Set("BirthYear", 1900));
    Add("Ahnentafels", DatabaseRow()
                           .Set("RelativeId", own)
                           .Set("Seq", 1)
                           .Set("Name", "John Smith")
                           .Set("StdSurname", "Smith")
                           .Set("GroupName", "Smith-Jones"));
    report = Add("Narratives", DatabaseRow().Set("ProfileId", profile).Set("GroupName", "smith-jones"));
    frame->LoadProfileNames();
    ShowPanel(profile);
  }
  void Settle() {
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  }
  // The relative page on Mary, on one of its tabs.
  void ShowMary(int tab) {
    frame->SelectPage(Page::Relative);
    page->LoadRelativeRecord(mary, marySegment);
    page->RelativeTabs->setCurrentIndex(tab);
    QApplication::processEvents();
  }

  // One list's edit: how its page is shown, the row edited and the editor
  // opened on it as a click opens it, what is typed, and what is stored
  // before and after.
  struct Edit {
    const char* name;
    std::function<ui::ListBox*(ListEditMeetsARoutineTest&)> show;
    std::function<int(ListEditMeetsARoutineTest&, ui::ListBox*)> row;
    std::function<void(ListEditMeetsARoutineTest&, ui::ListBox*, int row)> open;
    QString typed;
    std::function<QString(ListEditMeetsARoutineTest&)> stored;
    QString before, after;
  };
  static std::vector<Edit> Edits() {
    using namespace RelativeListData;
    return {
        {"the relative list's family group",
         [](auto& t) {
           t.frame->SelectPage(Page::RelativeList);
           RelativeListContainer* list = t.frame->DetailedList();
           list->SourceList()->setCurrentIndex(list->SourceList()->findText("All Sources"));
           EXPECT_TRUE(QTest::qWaitFor([&] { return !list->Filling() && list->RelativeListBox()->RowCount() > 0; }));
           return list->RelativeListBox();
         },
         [](auto&, ui::ListBox* l) {
           return RowOf(l, [&](int r) { return l->Cell(r, ColRelative) == "Mary Example"; });
         },
         [](auto& t, ui::ListBox*, int row) {
           t.frame->DetailedList()->RelativeListBox_CellClick(row, ColFamilyGroup, 1, 1);
         },
         "Hall",
         [](auto& t) {
           return t.Text("Select FamilyGroup from ProfileToRelative where ProfileId = ? and RelativeId = ?",
                         {t.profile, t.mary});
         },
         "", "Hall"},
        {"the segment list's side",
         [](auto& t) {
           t.frame->SelectPage(Page::SegmentList);
           ui::ListBox* l = t.frame->MatchPage()->MatchListBox;
           EXPECT_TRUE(QTest::qWaitFor([&] { return l->RowCount() == 2; }));
           return l;
         },
         [](auto& t, ui::ListBox* l) {
           return RowOf(l, [&](int r) { return l->RowTag(r).toLongLong() == t.marySegment; });
         },
         [](auto& t, ui::ListBox*, int row) {
           t.frame->MatchPage()->MatchListBox_CellClick(row, SegmentListData::ColSide, 1, 1);
         },
         "m",
         [](auto& t) {
           return t.Text("Select Side from ProfileToMatches where ProfileId = ? and MatchId = ?",
                         {t.profile, t.marySegment});
         },
         "P", "M"},
        // The same segment's side, as the segment list left it.
        {"the DNA comparison panel's side",
         [](auto& t) {
           t.ShowMary(3);
           return t.panel->MatchList;
         },
         [](auto& t, ui::ListBox* l) {
           return RowOf(l, [&](int r) { return l->RowTag(r).toLongLong() == t.marySegment; });
         },
         [](auto& t, ui::ListBox*, int row) { t.panel->MatchList_CellClick(row, MRCAPanelData::CellSide, 0, 0); }, "p",
         [](auto& t) {
           return t.Text("Select Side from ProfileToMatches where ProfileId = ? and MatchId = ?",
                         {t.profile, t.marySegment});
         },
         "M", "P"},
        {"the overlapping relatives' note",
         [](auto& t) {
           t.ShowMary(3);
           t.panel->Relatives().RelativesMenuAction("Show Overlapping Relatives");
           return t.panel->OverlappingSegmentList;
         },
         [](auto& t, ui::ListBox* l) { return RowOf(l, [&](int r) { return l->RowTag(r).toLongLong() == t.carl; }); },
         [](auto& t, ui::ListBox*, int row) {
           t.panel->Relatives().OverlappingSegmentList_CellClick(row, SegmentComparisonData::ColNote, 1, 1);
         },
         "Aunt Bee",
         [](auto& t) {
           return t.Text("Select MRCANote from ProfileToRelative where ProfileId = ? and RelativeId = ?",
                         {t.profile, t.carl});
         },
         "", "Aunt Bee"},
        {"the relative's ahnentafel",
         [](auto& t) {
           t.ShowMary(1);
           return t.page->AhnentafelPage->RelativeListBox;
         },
         [](auto& t, ui::ListBox* l) {
           return RowOf(l, [&](int r) { return l->RowTag(r).toLongLong() == t.maryEntry; });
         },
         [](auto& t, ui::ListBox*, int row) { t.page->AhnentafelPage->RelativeListBox_CellClick(row, 3, 1, 1); },
         "1901", [](auto& t) { return t.Text("Select BirthYear from Ahnentafels where Id = ?", {t.maryEntry}); },
         "1900", "1901"},
        {"the ancestors page's confirmation",
         [](auto& t) {
           t.frame->SelectPage(Page::Ancestors);
           QApplication::processEvents();
           return t.frame->AncestorPage()->ConfirmList;
         },
         [](auto&, ui::ListBox* l) { return l->RowCount() == 1 ? 0 : -1; },
         [](auto& t, ui::ListBox*, int row) { t.frame->AncestorPage()->ConfirmList_CellClick(row, 0); }, "Smith-Brown",
         [](auto& t) { return t.Text("Select GroupName from Narratives where Id = ?", {t.report}); }, "smith-jones",
         "Smith-Brown"},
        // Carl, in common with Mary and the profile.
        {"the ICW panel's side",
         [](auto& t) {
           if (t.Count("Select count(*) from ICWs where RelativeId2 = ?", {t.carl}) == 0) {
             for (qint64 with : {t.own, t.mary})
               t.Add("ICWs", DatabaseRow()
                                 .Set("RelativeId1", std::min(with, t.carl))
                                 .Set("RelativeId2", std::max(with, t.carl))
                                 .Set("cMs", 40.0)
                                 .Set("NumSegments", 1)
                                 .Set("MatchSource", 1));
           }
           t.ShowMary(5);
           return t.page->ICWAnalysis->ICWListbox;
         },
         [](auto& t, ui::ListBox* l) { return RowOf(l, [&](int r) { return l->RowTag(r).toLongLong() == t.carl; }); },
         [](auto&, ui::ListBox* l, int row) { l->EditCell(row, ICWPanelData::CellSide); }, "b",
         [](auto& t) {
           return t.Text("Select Side from ProfileToRelative where ProfileId = ? and RelativeId = ?",
                         {t.profile, t.carl});
         },
         "", "B"},
        {"the preferences page's status name",
         [](auto& t) {
           t.frame->SelectPage(Page::Preferences);
           QApplication::processEvents();
           return t.frame->OptionsPage()->StatusSettings()->StatusListBox();
         },
         [](auto&, ui::ListBox* l) { return RowOf(l, [&](int r) { return l->Cell(r, 0) == "2"; }); },
         [](auto& t, ui::ListBox*, int row) {
           t.frame->OptionsPage()->StatusSettings()->StatusListBox_CellClick(row, 1);
         },
         "Waiting", [](auto& t) { return t.Text("Select StatusName from StatusCodes where StatusCode = ?", {2}); },
         "No Reply", "Waiting"},
    };
  }
  // Opens the edit's editor on its row as a click does; the row, -1 when
  // it could not.
  int Open(const Edit& edit, ui::ListBox* list) {
    const int row = edit.row(*this, list);
    if (row < 0) return -1;
    edit.open(*this, list, row);
    return list->ActiveEditor() ? row : -1;
  }
  // The same, and types the edit's text into it.
  int Type(const Edit& edit, ui::ListBox* list) {
    const int row = Open(edit, list);
    if (row >= 0) list->ActiveEditor()->setText(edit.typed);
    return row;
  }

  // The edit's page shown and settled, its text typed into the editor on
  // its row; the row, -1 when it could not.
  int ShowAndType(const Edit& edit, ui::ListBox*& list) {
    list = edit.show(*this);
    Settle();
    if (!QTest::qWaitFor([&] { return edit.row(*this, list) >= 0; })) return -1;
    messages->shown.clear();
    return Type(edit, list);
  }

  qint64 mary = 0, carl = 0, marySegment = 0, maryEntry = 0, report = 0;
};

TEST_F(ListEditMeetsARoutineTest, AChangedCellIsRefusedAndShowsWhatIsStored) {
  for (const Edit& edit : Edits()) {
    SCOPED_TRACE(edit.name);
    ui::ListBox* list = edit.show(*this);
    Settle();
    ASSERT_EQ(edit.stored(*this), edit.before);
    // A list may be listed again as the page settles.
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.row(*this, list) >= 0; }));
    const int row = edit.row(*this, list);
    const QStringList shown = list->RowCells(row);

    bool fail = false;
    MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
    ASSERT_TRUE(StartHeldRoutine(*runner, fail));
    messages->shown.clear();
    ASSERT_EQ(Type(edit, list), row);
    list->CommitEdit();
    EXPECT_EQ(messages->Texts(), QStringList{kOtherWork});
    EXPECT_EQ(list->RowCells(row), shown);
    // Left as it was, a cell has nothing to refuse.
    messages->shown.clear();
    ASSERT_EQ(Open(edit, list), row);
    list->CommitEdit();
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();

    fail = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
    ASSERT_TRUE(runner->Failed());
    EXPECT_EQ(edit.stored(*this), edit.before);

    // Once the routine has ended the same edit is stored.
    list = edit.show(*this);
    Settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.row(*this, list) >= 0; }));
    messages->shown.clear();
    ASSERT_GE(Type(edit, list), 0);
    list->CommitEdit();
    EXPECT_EQ(edit.stored(*this), edit.after);
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  }
}

TEST_F(ListEditMeetsARoutineTest, AnEditIsStoredOnceALentConnectionIsBack) {
  // The ahnentafel's, the ICW panel's and a status name, with the cell each shows after.
  const std::vector<std::pair<Edit, int>> edits = {
      {Edits()[4], 3}, {Edits()[6], ICWPanelData::CellSide}, {Edits()[7], 1}};
  for (const auto& [edit, column] : edits) {
    SCOPED_TRACE(edit.name);
    ui::ListBox* list = nullptr;
    const int row = ShowAndType(edit, list);
    ASSERT_GE(row, 0);
    {
      LoanBeside loan;
      loan.Lend();
      ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
      list->CommitEdit();
      loan.Release();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && edit.stored(*this) == edit.after; }));
    }
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
    EXPECT_EQ(list->Cell(row, column), edit.after);
  }
}

// An edit made during a short commit beside the window, whose hold outlives
// its loan a moment, is stored once both are gone, not refused.
TEST_F(ListEditMeetsARoutineTest, AnEditDuringACommitBesideTheWindowIsStoredAfterIt) {
  for (const Edit& edit : Edits()) {
    SCOPED_TRACE(edit.name);
    ui::ListBox* list = nullptr;
    const int row = ShowAndType(edit, list);
    ASSERT_GE(row, 0);
    {
      CommitLoan commit;
      commit.Lend();
      ASSERT_TRUE(QTest::qWaitFor([&] { return commit.Lent(); }));
      list->CommitEdit();
      commit.Release();
      bool drained = false;
      AfterLoan(window.get(), [&] { drained = true; });
      ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }));
      EXPECT_EQ(edit.stored(*this), edit.before) << "written while the commit still held the project";
      commit.EndHold();
      EXPECT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && edit.stored(*this) == edit.after; }))
          << edit.stored(*this).toStdString();
    }
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  }
}

// The ancestors page's Delete of a confirmation during a short commit
// beside the window is asked and made once the commit's hold has gone.
TEST_F(ListEditMeetsARoutineTest, TheAncestorsPagesDeleteWaitsForACommitBesideTheWindow) {
  ExpectPutOffForACommit(frame, messages,
                         {"the ancestors page's Delete",
                          [this] {
                            frame->SelectPage(Page::Ancestors);
                            QApplication::processEvents();
                            frame->AncestorPage()->ConfirmList->SetListIndex(0);
                          },
                          [this] { frame->AncestorPage()->ConfirmList_ContextualMenuAction("Delete"); }});
  EXPECT_EQ(Count("Select count(*) from Narratives where Id = ?", {report}), 0);
}

// A menu command that writes, chosen while a routine holds its transaction
// open, is refused before any question and writes nothing; chosen while a
// statement beside the window holds the connection, it is carried out once
// the connection is back.
TEST_F(ListEditMeetsARoutineTest, AMenuWriteIsRefusedDuringARoutineAndWaitsForALoan) {
  const std::vector<PageWrite> commands = {
      {"the DNA comparison panel's Hide Segment",
       [this] {
         ShowMary(3);
         ui::ListBox* l = panel->MatchList;
         l->SetListIndex(RowOf(l, [&](int r) { return l->RowTag(r).toLongLong() == marySegment; }));
       },
       [this] { panel->MenuAction("Hide Segment"); }, [] {}, true},
      {"the segment list's Hide Selected DNA Segments",
       [this] {
         frame->SelectPage(Page::SegmentList);
         ui::ListBox* l = frame->MatchPage()->MatchListBox;
         ASSERT_TRUE(QTest::qWaitFor([&] { return l->RowCount() == 2; }));
         l->SetListIndex(0);
       },
       [this] { frame->MatchPage()->MenuAction("Hide Selected DNA Segments", false); }},
      {"the ancestors page's Delete",
       [this] {
         frame->SelectPage(Page::Ancestors);
         QApplication::processEvents();
         frame->AncestorPage()->ConfirmList->SetListIndex(0);
       },
       [this] { frame->AncestorPage()->ConfirmList_ContextualMenuAction("Delete"); }, [] {}, true},
      {"the overlapping relatives' Delete Selected",
       [this] {
         ShowMary(3);
         panel->Relatives().RelativesMenuAction("Show Overlapping Relatives");
         ui::ListBox* l = panel->OverlappingSegmentList;
         l->SetListIndex(RowOf(l, [&](int r) { return l->RowTag(r).toLongLong() == carl; }));
       },
       [this] { panel->Relatives().RelativesMenuAction("Delete Selected"); }, [] {}, true},
      {"the research notes' New Page", [this] { ShowMary(0); },
       [this] { page->RelativeResearch->btnNewPage_MouseUp(); }},
      {"the chromosome analysis' Add User Partition",
       [this] {
         frame->SelectPage(Page::ChromosomeAnalysis);
         ui::ListBox* l = frame->SegmentAnalysis()->MatchListBox;
         ASSERT_TRUE(QTest::qWaitFor([&] { return l->RowCount() > 0; }));
         l->SetListIndex(RowOf(
             l, [&](int r) { return l->RowDepth(r) == 0 && l->Cell(r, ChromosomeAnalysisData::ColSide) == "P"; }));
       },
       [this] { frame->SegmentAnalysis()->MenuAction("Add User Partition"); }},
  };
  for (const PageWrite& c : commands) ExpectRefusedThenTakenUp(frame, messages, c);
}

// The Chromosome Browser map's "Reset All Group Colors" rewrites every
// stored colour: refused during a routine before its question, taken up
// after a loan.
TEST_F(ListEditMeetsARoutineTest, AColourResetIsRefusedDuringARoutineAndWaitsForALoan) {
  Add("GroupColors", DatabaseRow().Set("GroupName", "Old").Set("ColorMe", "1,2,3"));
  auto kept = [&] { return Count("Select count(*) from GroupColors where GroupName = 'Old'") == 1; };
  Settle();
  SegmentControl block;
  block.sId = marySegment;
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  messages->shown.clear();
  block.Event_ContextualMenuAction("Reset All Group Colors");
  EXPECT_EQ(messages->Texts(), QStringList{kOtherWork});
  EXPECT_TRUE(kept());
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  EXPECT_TRUE(kept());

  // Asked and made once the connection is back.
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    block.Event_ContextualMenuAction("Reset All Group Colors");
    loan.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && !kept(); }));
  }
  EXPECT_EQ(messages->Texts(), QStringList{"Do you want to reset group colors to default colors"});
}

// A group's colour chosen on a browser block and on the segment map's
// group row, and the map's reset of every colour, each stored at once.
TEST_F(ListEditMeetsARoutineTest, TheGroupColourCommandsMeetARoutineAndALoan) {
  Add("GroupColors", DatabaseRow().Set("GroupName", "Smith-Jones").Set("ColorMe", "1,2,3"));
  SegmentControl block;
  block.sId = Add("Segments", DatabaseRow()
                                  .Set("ProfileId", profile)
                                  .Set("Side", "P")
                                  .Set("Chr", 1)
                                  .Set("StartPoint", 10.0)
                                  .Set("EndPoint", 50.0)
                                  .Set("GroupName", "Smith-Jones")
                                  .Set("RelativeIds", QString::number(mary))
                                  .Set("isConfirmed", true));
  MatchMethods::ClearSegmentMapMark();
  int chosen = 0;
  ui::SetColorChooser([&](const QString&, const QColor&) { return QColor(10, 20, ++chosen); });
  MapSegmentsControl* map = frame->MapSegmentsPage();
  auto showMap = [&] {
    frame->SelectPage(Page::SegmentMap);
    QApplication::processEvents();
    ui::ListBox* l = map->SegmentList;
    l->SetRowExpanded(0, true);
    l->SetListIndex(RowOf(l, [&](int r) { return l->Cell(r, 0) == "Smith-Jones"; }));
  };
  const std::vector<PageWrite> commands = {
      {"the browser block's Change Group Color", [] {},
       [&] { block.Event_ContextualMenuAction("Change Group Color"); }},
      {"the segment map's Change Group Color", showMap,
       [&] { map->SegmentList_ContextualMenuAction("Change Group Color"); }},
      {"the segment map's Reset All Group Colors", showMap,
       [&] { map->SegmentList_ContextualMenuAction("Reset All Group Colors"); }},
  };
  for (const PageWrite& c : commands) ExpectRefusedThenTakenUp(frame, messages, c);
  ui::SetColorChooser({});
}

// The relative list's menu while other work beside the window holds the
// project (the Vacuum, the check of an unclean end): its writes, a status
// among them, are refused in plain words; its display items, a web site
// among them, go on. While a statement beside the window holds the
// connection, a display item reads once it is back.
TEST_F(ListEditMeetsARoutineTest, TheRelativeListMenuMeetsAHoldAndALoan) {
  Db()->Execute("Update Relatives set ContactEmail = 'kin@example.org' where Id in (?, ?)", {mary, carl});
  frame->SelectPage(Page::RelativeList);
  RelativeListContainer* page = frame->DetailedList();
  page->SourceList()->setCurrentIndex(page->SourceList()->findText("All Sources"));
  ui::ListBox* list = page->RelativeListBox();
  auto select = [&](qint64 relative) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->Filling() && list->RowCount() > 0; }));
    list->SetListIndex(RowOf(list, [&](int r) { return list->RowTag(r).toLongLong() == relative; }));
  };
  select(mary);
  Settle();
  auto changes = [&] { return Count("Select total_changes()"); };
  {
    TaskList::Hold hold;
    const qint64 before = changes();
    messages->shown.clear();
    page->ContextualMenuAction("Capitalize Relative Name");
    EXPECT_EQ(messages->Texts(), QStringList{kOtherWork});
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(page->LastMenuResult, RelativeListContainer::MenuResult::Stopped);
    // A status chosen is written at once; a web site only opens.
    messages->shown.clear();
    page->ContextualMenuAction("No Reply");
    EXPECT_EQ(messages->Texts(), QStringList{kOtherWork});
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(list->Cell(list->ListIndex(), RelativeListData::ColStatus), RelativeMethods::ToStatusName(1));
    messages->shown.clear();
    QStringList urls;
    ui::SetURLOpener([&](const QUrl& url) {
      urls << url.toString();
      return true;
    });
    page->ContextualMenuAction("Open 23 Website for : mary-kit");
    ui::SetURLOpener({});
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_TRUE(urls[0].contains("mary-kit")) << urls[0].toStdString();
  }

  select(mary);
  messages->shown.clear();
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    page->ContextualMenuAction("Show Relatives with same Email");
    loan.Release();
  }
  // The list of the same address: Mary and Carl, the profile's own not.
  auto names = [&] {
    QStringList out;
    for (int r = 0; r < list->RowCount(); ++r) out << list->Cell(r, RelativeListData::ColRelative);
    out.sort();
    return out;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return !page->Filling() && names() == QStringList{"Carl One", "Mary Example"};
  })) << names().join('|').toStdString();
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();

  // During a short commit beside the window, whose hold outlives its loan
  // a moment, a status chosen is written once both are back, not refused.
  select(mary);
  messages->shown.clear();
  {
    const qint64 before = changes();
    CommitLoan commit;
    commit.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return commit.Lent(); }));
    page->ContextualMenuAction("No Reply");
    commit.Release();
    bool drained = false;
    AfterLoan(window.get(), [&] { drained = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }));
    EXPECT_EQ(changes(), before);
    commit.EndHold();
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return changes() > before && list->Cell(list->ListIndex(), RelativeListData::ColStatus) == "No Reply";
    }));
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// A question's window, as it opens, takes the focus from a cell being
// edited: the editor commits its text, as it does here.
class FocusTakingMessages : public ScriptedMessages {
 public:
  int Ask(QObject* owner, const QString& title, const QString& message, const QString& explanation, const QString& a,
          const QString& b, const QString& c) override {
    ui::ListBox::CommitOpenEdits();
    return ScriptedMessages::Ask(owner, title, message, explanation, a, b, c);
  }
};

// The program closed during a routine with a cell being edited and a
// document changed: the close's question takes the editor's focus, and the
// typed text is stored once the routine has stopped, not refused and lost.
TEST_F(ListEditMeetsARoutineTest, AnEditOpenAtACloseDuringARoutineIsStoredAfterIt) {
  const Edit edit = Edits()[0];
  ui::ListBox* list = edit.show(*this);
  Settle();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit.row(*this, list) >= 0; }));
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  ASSERT_GE(Type(edit, list), 0);
  ConfirmAncestorsControl* document = frame->ConfirmationPage();
  document->Seq = 1;
  document->Narrative->setPlainText("A changed report");
  document->hasChanged = true;
  auto owned = std::make_unique<FocusTakingMessages>();
  FocusTakingMessages* asked = owned.get();
  asked->askAnswers = {1};  // Discard
  SetMessageService(std::move(owned));
  window->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Closed(); }));
  EXPECT_FALSE(asked->Texts().contains(kOtherWork)) << asked->Texts().join('|').toStdString();
  EXPECT_EQ(asked->shown.size(), 1u);
  App().isClosing = false;
  ASSERT_TRUE(project->Reopen(false));
  EXPECT_EQ(edit.stored(*this), edit.after);
}

}  // namespace
