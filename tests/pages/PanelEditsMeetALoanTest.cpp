// Cells edited in the real main window while the project's connection is
// lent to a statement beside the window (the colours' or the map's commit):
// the DNA comparison panel's segment and relatives lists, and the ancestors
// page's list of parental confirmations. Each edit is stored once the
// connection is back, without a word of the loan; a relative double-clicked
// meanwhile opens then.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <utility>

#include "MRCAShellFixture.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "model/MRCAPanelData.h"
#include "model/SegmentComparisonData.h"
#include "model/SegmentMapCheck.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentcomparison/MRCAControl.h"
#include "shell/LoanBeside.h"
#include "ui/ListBox.h"

namespace {

class PanelEditsMeetALoanTest : public MRCAShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Anne own").Set("Status", 1).Set("DataSource", 1));
    profile =
        Add("Profiles", DatabaseRow().Set("Name", "Anne Brown").Set("ProfileInitials", "AB").Set("RelativeId", own));
    open = Person("Mary Example");
    one = Person("Carl One");
    selected = Seg(open, 10, 50, 30, "P");
    Seg(one, 20, 40, 9.5, "M");
  }
  static int RowOf(ui::ListBox* list, qint64 tag) {
    for (int r = 0; r <= list->LastIndex(); ++r)
      if (list->RowTag(r).toLongLong() == tag) return r;
    return -1;
  }
  void Settle() {
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
    messages->shown.clear();
  }
  // The edit made while the connection is lent, then the loan ended; waits
  // until stored holds what was typed.
  void DuringALoan(const std::function<void()>& edit, const std::function<bool()>& stored) {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    edit();
    loan.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && stored(); }));
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  }

  qint64 open = 0, one = 0, selected = 0;
};

TEST_F(PanelEditsMeetALoanTest, TheSegmentListsSideIsStoredOnceTheConnectionIsBack) {
  ShowPanel(profile);
  page->LoadRelativeRecord(open, selected);
  QApplication::processEvents();
  ui::ListBox* list = panel->MatchList;
  const int row = RowOf(list, selected);
  ASSERT_GE(row, 0);
  Settle();
  ASSERT_TRUE(panel->MatchList_CellClick(row, MRCAPanelData::CellSide, 0, 0));
  ASSERT_TRUE(list->ActiveEditor());
  DuringALoan(
      [&] {
        list->ActiveEditor()->setText("m");
        list->CommitEdit();
      },
      [&] {
        return Text("Select Side from ProfileToMatches where ProfileId = ? and MatchId = ?", {profile, selected}) ==
               "M";
      });
  EXPECT_EQ(Text("Select isConfirmed from ProfileToMatches where ProfileId = ? and MatchId = ?", {profile, selected}),
            "0");
  EXPECT_EQ(list->Cell(RowOf(list, selected), MRCAPanelData::CellSide), "M");
}

TEST_F(PanelEditsMeetALoanTest, TheRelativesListsNoteIsStoredOnceTheConnectionIsBack) {
  using SegmentComparisonData::ColNote;
  ShowPanel(profile);
  page->LoadRelativeRecord(open, selected);
  QApplication::processEvents();
  panel->Relatives().RelativesMenuAction("Show Overlapping Relatives");
  ui::ListBox* list = panel->OverlappingSegmentList;
  const int row = RowOf(list, one);
  ASSERT_GE(row, 0);
  Settle();
  DuringALoan(
      [&] {
        list->SetCell(row, ColNote, R"(Aunt "Bee's" line)");
        panel->Relatives().OverlappingSegmentList_CellAction(row, ColNote);
      },
      [&] {
        return Text("Select MRCANote from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile, one}) ==
               R"(Aunt "Bee's" line)";
      });
  EXPECT_EQ(list->Cell(RowOf(list, one), ColNote), "Aunt Bees line");
}

TEST_F(PanelEditsMeetALoanTest, AConfirmationsNewGroupNameIsStoredOnceTheConnectionIsBack) {
  auto p = std::make_shared<Profile>();
  p->Id = profile;
  p->RelativeId = own;
  p->ProfileName = "Anne Brown";
  SetTestProfile(p);
  App().AppLoaded = true;
  Add("Ahnentafels", DatabaseRow()
                         .Set("RelativeId", own)
                         .Set("Seq", 1)
                         .Set("Name", "John Smith")
                         .Set("StdSurname", "Smith")
                         .Set("GroupName", "Smith-Jones"));
  const qint64 report = Add("Narratives", DatabaseRow().Set("ProfileId", profile).Set("GroupName", "smith-jones"));
  window->show();
  frame->SelectPage(Page::Ancestors);
  QApplication::processEvents();
  AncestorContainer* ancestors = frame->AncestorPage();
  ui::ListBox* list = ancestors->ConfirmList;
  ASSERT_EQ(list->RowCount(), 1);
  Settle();
  DuringALoan(
      [&] {
        list->SetCell(0, 0, "Smith-Brown");
        ancestors->ConfirmList_CellAction(0, 0);
      },
      [&] { return Text("Select GroupName from Narratives where Id = ?", {report}) == "Smith-Brown"; });
}

// A double click on a listed relative opens it on the relative page: its
// reads wait for the connection.
// A segment row and then an ancestor chosen while a statement beside the
// window holds the connection: the MRCA box offers the row's ancestors, and
// then shows the ancestor's group, once it is back, without a word of the loan.
TEST_F(PanelEditsMeetALoanTest, ARowAndAnAncestorChosenDuringALoanAreShownOnceItIsBack) {
  for (const auto& [seq, surname] : {std::pair{2, "Smith"}, std::pair{3, "Brown"}})
    Add("Ahnentafels", DatabaseRow()
                           .Set("RelativeId", own)
                           .Set("Seq", seq)
                           .Set("Surname", surname)
                           .Set("StdSurname", surname)
                           .Set("Name", QString("A %1").arg(surname))
                           .Set("BirthYear", 1850)
                           .Set("GroupName", surname));
  const qint64 maternal = Seg(open, 60, 80, 12, "M");
  ShowPanel(profile);
  page->LoadRelativeRecord(open, selected);
  QApplication::processEvents();
  ui::ListBox* list = panel->MatchList;
  const int row = RowOf(list, maternal);
  ASSERT_GE(row, 0);
  Settle();
  WhileLent([&] { list->SetListIndex(row); });
  // The box may still offer the row listed before until the put-off read runs.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return panel->SegmentMRCA->count() == 2 && panel->SegmentMRCA->itemText(1).contains("Brown");
  })) << panel->SegmentMRCA->itemText(1).toStdString();
  WhileLent([&] { panel->SegmentMRCA->setCurrentIndex(1); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel->TheGroup->text() == "Brown"; }));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(PanelEditsMeetALoanTest, ADoubleClickedRelativeOpensOnceTheConnectionIsBack) {
  ShowPanel(profile);
  page->LoadRelativeRecord(open, selected);
  QApplication::processEvents();
  panel->Relatives().RelativesMenuAction("Show Overlapping Relatives");
  ui::ListBox* list = panel->OverlappingSegmentList;
  const int row = RowOf(list, one);
  ASSERT_GE(row, 0);
  list->SetListIndex(row);
  Settle();
  DuringALoan([&] { panel->Relatives().OverlappingSegmentList_DoubleClick(); },
              [&] { return page->RelativeId == one && page->RelativeName->text() == "Carl One"; });
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
}

}  // namespace
