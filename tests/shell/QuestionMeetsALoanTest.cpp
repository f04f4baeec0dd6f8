// A command's question in the real main window while the program's own work
// goes on behind its dialog: a statement beside the window that took the
// connection during the question is waited for before the write after
// "Yes", a commit beside the window too, and work that began to hold the
// project meanwhile refuses the write in plain words.
#include <QAction>
#include <QTest>

#include "HeldRoutine.h"
#include "LoanBeside.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/surnames/SurnameContainer.h"
#include "ui/ListBox.h"

namespace {

class QuestionMeetsALoanTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    const TestProfile p = AddTestProfile("Ann", "K1", 1);
    frame->LoadProfileNames();
    App().Main().SwitchProfile(p.Id);
    Add("Surnames", DatabaseRow().Set("Surname", "Jones").Set("AlternateList", "Jones"));
    Add("Surnames", DatabaseRow().Set("Surname", "Smith").Set("AlternateList", "Smith,Smyth"));
    App().AppLoaded = true;
    window->show();
    page = frame->Surnames();
    frame->SelectPage(Page::Surnames);
    page->LoadMySurnames();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Db()->IsLent(); }));
    ASSERT_EQ(page->SurnameList()->RowCount(), 2);
    page->SurnameList()->SetListIndex(0);
    messages->shown.clear();
    messages->yesNoAnswers = {true};
  }
  void DeleteAll() {
    QAction all("Delete All Entries");
    page->SurnameList_ContextualMenuAction(&all);
  }
  qint64 Surnames() { return Count("Select count(*) from Surnames"); }

  MessageRecorder messages;
  SurnameContainer* page = nullptr;
};

TEST_F(QuestionMeetsALoanTest, TheWriteAfterYesWaitsForALoanThatBeganDuringTheQuestion) {
  LoanBeside loan;
  messages->whileAsked = [&] {
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    loan.Release();  // ends at the event loop's next turn
  };
  DeleteAll();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent(); }));
  EXPECT_EQ(messages->Texts(), QStringList({"Do you want to delete all of the listed surnames?"}));
  EXPECT_EQ(Surnames(), 0);
  EXPECT_EQ(page->SurnameList()->RowCount(), 0);
}

TEST_F(QuestionMeetsALoanTest, TheWriteAfterYesWaitsForACommitBesideTheWindow) {
  CommitLoan commit;
  messages->whileAsked = [&] {
    commit.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return commit.Lent(); }));
    commit.Release();
    // The hold outlives the loan, to the commit's next look.
    QTimer::singleShot(20, [&] { commit.EndHold(); });
  };
  DeleteAll();
  EXPECT_FALSE(App().ImportLocked());
  EXPECT_EQ(messages->Texts(), QStringList({"Do you want to delete all of the listed surnames?"}));
  EXPECT_EQ(Surnames(), 0);
}

TEST_F(QuestionMeetsALoanTest, WorkThatBeganToHoldTheProjectDuringTheQuestionRefusesTheWrite) {
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  messages->whileAsked = [&] { ASSERT_TRUE(StartHeldRoutine(*runner, fail)); };
  DeleteAll();
  EXPECT_EQ(messages->Texts(), QStringList({"Do you want to delete all of the listed surnames?",
                                            "Other work on the database is running, try again when it finishes"}));
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  EXPECT_EQ(Surnames(), 2);
  EXPECT_EQ(page->SurnameList()->RowCount(), 2);
}

TEST_F(QuestionMeetsALoanTest, WorkUnderWayBeforeTheQuestionIsLeftToTheCommand) {
  // "Abort Routine?" is asked while the routine holds the project.
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  EXPECT_TRUE(Utilities::YesNo(window.get(), "Abort Routine?", "Stop?"));
  EXPECT_EQ(messages->Texts(), QStringList({"Stop?"}));
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
}

}  // namespace
