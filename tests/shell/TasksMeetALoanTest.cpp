// The profile selector and a routine of the Preferences page chosen while a
// statement beside the window (the map's or the colours' commit) holds the
// project's connection: neither meets the loan; each goes on once the
// connection is back.
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "LoanBeside.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "ui/ListBox.h"

namespace {

class TasksMeetALoanTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    ann = AddTestProfile("Ann", "K1", 1);
    bo = AddTestProfile("Bo", "K2", 1);
    frame->LoadProfileNames();
    App().AppLoaded = true;
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  }
  bool NoErrorSaid() {
    for (const QString& text : messages->Texts())
      if (text.contains("Error")) return false;
    return true;
  }

  MessageRecorder messages;
  TestProfile ann, bo;
};

TEST_F(TasksMeetALoanTest, TheProfileChosenIsSwitchedToOnceTheConnectionIsBack) {
  const qint64 before = App().Main().CurrentProfile()->Id;
  const TestProfile& other = before == ann.Id ? bo : ann;
  LoanBeside loan;
  loan.Lend();
  frame->myProfile()->setCurrentIndex(frame->myProfile()->findData(QVariant::fromValue(other.Id)));
  ASSERT_TRUE(loan.Lent()) << "the switch waited for the loan in its own turn";
  EXPECT_EQ(App().Main().CurrentProfile()->Id, before);
  loan.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return App().Main().CurrentProfile()->Id == other.Id; }));
  EXPECT_TRUE(NoErrorSaid()) << messages->Texts().join('|').toStdString();
}

// The routine asks its question and starts once the loan is back.
TEST_F(TasksMeetALoanTest, ARoutineRunsOnceTheConnectionIsBack) {
  frame->SelectPage(Page::Preferences);
  DatabaseCleanup* panel = frame->OptionsPage()->DatabaseRoutines();
  for (int r = 0; r < panel->DatabaseRoutines()->RowCount(); ++r)
    if (panel->DatabaseRoutines()->Cell(r, 0) == "5") panel->DatabaseRoutines()->SetListIndex(r);
  LoanBeside loan;
  loan.Lend();
  messages->yesNoAnswers = {true};
  panel->DatabaseRoutines_DoubleClick();
  ASSERT_TRUE(loan.Lent());
  EXPECT_TRUE(messages->shown.empty());
  loan.Release();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !messages->shown.empty() && !App().MaintenanceRunning() && !panel->ProcessData()->isRunning(); }));
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Recalculate Shared cMs");
  EXPECT_FALSE(panel->ProcessData()->Failed());
  EXPECT_TRUE(NoErrorSaid()) << messages->Texts().join('|').toStdString();
}

}  // namespace
