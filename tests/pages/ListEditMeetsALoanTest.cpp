// A cell of the relative list or of the Chromosome Browser's segment list
// edited in the real main window while the
// project's connection is lent to a statement beside the window (the
// colours' or the map's commit): the edit is stored once the connection is
// back, without a word of the loan.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "TestSupport.h"
#include "core/Profile.h"
#include "model/RelativeListData.h"
#include "model/RelativeListFixture.h"
#include "model/SegmentListData.h"
#include "model/SegmentMapCheck.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "shell/LoanBeside.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"
#include "shell/ShellFixture.h"
#include "ui/ListBox.h"

namespace {

using namespace RelativeListData;

class ListEditMeetsALoanTest : public RelativeListFixture {
 protected:
  void SetUp() override {
    // The window starts before the base SetUp has run, so the profile names are loaded explicitly
    // further down, ahead of the switch to the profile.
    window = StartProgram<MainWindow>(project);
    RelativeListFixture::SetUp();
    Link(own, profile, "?");
    window->LoadProfileNames();
    window->SwitchProfile(profile);
    App().AppLoaded = true;
    frame = window->Frame();
    page = frame->DetailedList();
    list = page->RelativeListBox();
    window->show();
    frame->SelectPage(Page::RelativeList);
    QApplication::processEvents();
  }
  void TearDown() override {
    App().AppLoaded = false;
    // The hooks are cleared while the window still exists, so the application object is not left
    // pointing at a destroyed one.
    App().SetMainHooks(nullptr);
    window.reset();
    SetTestProfile(nullptr);
  }
  // LastIndex is itself a valid row, hence the inclusive bound. With duplicate names the first row
  // wins, and -1 means the name is not listed.
  int RowOf(const QString& name) {
    for (int r = 0; r <= list->LastIndex(); ++r)
      if (list->Cell(r, ColRelative) == name) return r;
    return -1;
  }
  // "(none)" means no link row was found, so a missing link can't be mistaken for an empty family
  // group.
  QString Stored(qint64 relative) {
    RowSetPtr rs = Db()->Select("Select FamilyGroup from ProfileToRelative where RelativeId = ? and ProfileId = ?",
                                {relative, profile});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("(none)");
  }

  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  RelativeListContainer* page = nullptr;
  ui::ListBox* list = nullptr;
};

TEST_F(ListEditMeetsALoanTest, AnEditIsStoredOnceTheConnectionIsBack) {
  const qint64 ann = Rel({.name = "Ann", .cms = 60});
  const int i = page->SourceList()->findText("All Sources");
  ASSERT_GE(i, 0);
  page->SourceList()->setCurrentIndex(i);
  // The list fills while events run, so the test waits until filling has ended and Ann's row is
  // there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Filling() && RowOf("Ann") >= 0; }));
  // The segment map's check must be over and the connection at home, so that the only loan during
  // the edit is the one made below.
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  messages->shown.clear();

  LoanBeside loan;
  loan.Lend();
  // Without this wait the edit could run before the connection is really away, and the test would
  // pass without meeting a loan.
  ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
  // As Return ends the cell's edit: the typed text, then the list's handler.
  const int row = RowOf("Ann");
  list->SetCell(row, ColFamilyGroup, "Hall");
  page->RelativeListBox_CellAction(row, ColFamilyGroup);
  loan.Release();
  // IsLent is tested first, so the && keeps Stored from querying while the connection is still
  // out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && Stored(ann) == "Hall"; }));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  // The row is looked up again because its index may have changed since the edit.
  EXPECT_EQ(list->Cell(RowOf("Ann"), ColFamilyGroup), "Hall");
}

// Holds one relative with one segment, so the segment list has exactly one row and the tests can
// address it as row 0.
class SegmentEditMeetsALoanTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    // There are 23 entries, the smallest being 49, so the segment below, from 10 to 40, fits
    // within any of them.
    App().ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                     116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Own").Set("Status", 1));
    profile = Add("Profiles", DatabaseRow().Set("ProfileInitials", "AA").Set("RelativeId", own));
    // The profile object repeats the ids just inserted, so the program's current profile agrees
    // with the database rows.
    auto p = std::make_shared<Profile>();
    p->Id = profile;
    p->RelativeId = own;
    SetTestProfile(p);
    App().AppLoaded = true;
    const qint64 r = Add("Relatives", DatabaseRow().Set("RelativeName", "Ed").Set("Status", 1));
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r));
    const qint64 m = Add("Matches", DatabaseRow()
                                        .Set("RelativeId1", own)
                                        .Set("RelativeId2", r)
                                        .Set("Chr", 1)
                                        .Set("StartPoint", 10)
                                        .Set("EndPoint", 40)
                                        .Set("cMs", 12.0)
                                        .Set("MatchSource", 1)
                                        .Set("DateAdded", "2020-01-01"));
    // The side belongs to this link between profile and match, not to the match itself, so its id
    // is kept for reading the edit back. It starts as "M", so a later "P" can only come from the
    // edit.
    link = Add("ProfileToMatches", DatabaseRow()
                                       .Set("ProfileId", profile)
                                       .Set("MatchId", m)
                                       .Set("RelativeId", r)
                                       .Set("Side", "M")
                                       .Set("GroupName", "")
                                       .Set("isConfirmed", false)
                                       .Set("isHidden", false));
    page = frame->MatchPage();
    window->show();
  }
  QString Side() {
    RowSetPtr rs = Db()->Select("Select Side from ProfileToMatches where Id = ?", {link});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("(none)");
  }
  MessageRecorder messages;
  qint64 own = -1, profile = -1, link = -1;
  MatchControl* page = nullptr;
};

TEST_F(SegmentEditMeetsALoanTest, AnEditIsStoredOnceTheConnectionIsBack) {
  frame->SelectPage(Page::SegmentList);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->MatchListBox->RowCount() == 1; }));
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  ui::ListBox* list = page->MatchListBox;
  // The click has to open the cell for editing before the connection is lent; if it is turned
  // down, the test stops here.
  ASSERT_TRUE(page->MatchListBox_CellClick(0, SegmentListData::ColSide, 1, 1));
  messages->shown.clear();
  LoanBeside loan;
  loan.Lend();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
  // The typed "p" is lower case while the checks expect "P" both in the database and in the cell,
  // so the handler's conversion to upper case is covered as well.
  list->SetCell(0, SegmentListData::ColSide, "p");
  page->MatchListBox_CellAction(0, SegmentListData::ColSide);
  // The connection goes back only after the handler has returned, so the edit has to outlast that
  // call and be written later, while the wait below runs events.
  loan.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && Side() == "P"; }));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(list->Cell(0, SegmentListData::ColSide), "P");
}

}  // namespace
