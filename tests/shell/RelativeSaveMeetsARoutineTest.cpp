// The relative page's typed edits saved in the real main window while a
// maintenance routine holds its transaction open: a page switch goes on,
// but the save is refused in plain words and the edit stays in the form,
// so that the routine's failure cannot take it back; once the routine has
// ended it is saved. While a statement beside the window holds the
// connection instead, the save waits for it, and during a short commit
// beside the window for the commit's hold too.
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "HeldRoutine.h"
#include "LoanBeside.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/LoanWait.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"

namespace {

class RelativeSaveMeetsARoutineTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    const TestProfile p = AddTestProfile("Ann", "K1", 1);
    relative = Add("Relatives", DatabaseRow().Set("RelativeName", "Bo Lee").Set("DataSource", 1).Set("Status", 0));
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", p.Id).Set("RelativeId", relative).Set("Side", "M"));
    frame->LoadProfileNames();
    App().Main().SwitchProfile(p.Id);
    App().AppLoaded = true;
    App().Options->AddStatusToNote = false;
    window->show();
    page = frame->RelativePage();
    frame->SelectPage(Page::Relative);
    page->LoadRelativeRecord(relative, -1);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
    ASSERT_EQ(page->RelativeId, relative);
    messages->shown.clear();
  }
  QString Phone() {
    RowSetPtr rs = Db()->Select("Select ContactPhone from Relatives where Id = ?", {relative});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("(none)");
  }

  MessageRecorder messages;
  qint64 relative = -1;
  RelativeContainer* page = nullptr;
};

TEST_F(RelativeSaveMeetsARoutineTest, AnEditIsKeptOutOfTheRoutinesTransaction) {
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));

  page->Phone->setText("555");
  ASSERT_TRUE(page->didDataChange);
  frame->SelectPage(Page::RelativeList);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages->shown.empty(); }));
  EXPECT_EQ(messages->Texts().join('|'), "Other work on the database is running, try again when it finishes");
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
  // Back on the page, the form still holds the edit.
  frame->SelectPage(Page::Relative);
  QApplication::processEvents();
  EXPECT_EQ(page->Phone->text(), "555");
  EXPECT_TRUE(page->didDataChange);

  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  ASSERT_TRUE(runner->Failed());
  EXPECT_NE(Phone(), "555");
  page->CheckForChange();
  EXPECT_EQ(Phone(), "555");
  EXPECT_FALSE(page->didDataChange);
}

TEST_F(RelativeSaveMeetsARoutineTest, AnEditWaitsForALentConnection) {
  page->Phone->setText("555");
  LoanBeside loan;
  loan.Lend();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
  page->RelativeTabs->setCurrentIndex(3);  // a panel change saves first
  loan.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && Phone() == "555"; }));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_FALSE(page->didDataChange);
}

TEST_F(RelativeSaveMeetsARoutineTest, AnEditWaitsForACommitBesideTheWindow) {
  page->Phone->setText("555");
  {
    CommitLoan commit;
    commit.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return commit.Lent(); }));
    frame->SelectPage(Page::RelativeList);
    commit.Release();
    bool drained = false;
    AfterLoan(frame, [&] { drained = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }));
    EXPECT_NE(Phone(), "555");
    commit.EndHold();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Phone() == "555"; }));
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
  EXPECT_FALSE(page->didDataChange);
}

}  // namespace
