// The merge panel's "Delete Source Key" in the real main window: chosen
// while a statement beside the window holds the connection it asks its
// question and deletes the key once the connection is back; while a
// maintenance routine holds its transaction open it is refused in plain
// words before the question, so that the routine's failure cannot bring
// back a key the panel showed as gone. A candidate clicked meanwhile is
// read once the connection is back. During a short commit beside the
// window the key's delete and the merge wait for the commit's hold; during
// a routine the merge is refused too.
#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "HeldRoutine.h"
#include "LoanBeside.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/PageWriteMeetsARoutine.h"
#include "pages/merge/MergeContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/ListBox.h"

namespace {

class MergeKeyMeetsALoanTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    const qint64 own = Person("Profile Person");
    profile = Add("Profiles", DatabaseRow().Set("Name", "Profile").Set("ProfileInitials", "PP").Set("RelativeId", own));
    Db()->Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {own});
    Link(own);
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    page = frame->RelativePage();
    panel = page->MergeRelatives;
    kept = Person("A. Smith");
    other = Person("Ann Smith");
    Link(kept);
    Link(other);
    key = Add("MatchKeys", DatabaseRow()
                               .Set("MatchSource", 1)
                               .Set("MatchKey", "kit-1")
                               .Set("MatchName", "Ann")
                               .Set("RelativeId", other)
                               .Set("isPrimaryKey", true));
    panel->SetupMerge({kept, other});
    ASSERT_EQ(page->RelativeTabs->currentIndex(), 4);
    SelectTagged(page->RelativeList, kept);
    SelectTagged(panel->MergeFromList, other);
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
    ASSERT_EQ(panel->MergeKeys->RowCount(), 1);
    messages->shown.clear();
  }
  qint64 Person(const QString& name) {
    return Add(
        "Relatives",
        DatabaseRow().Set("RelativeName", name).Set("DataSource", 1).Set("Status", 0).Set("isProfileRelative", false));
  }
  void Link(qint64 relative) {
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", relative).Set("Side", "?"));
  }
  static void SelectTagged(ui::ListBox* list, qint64 id) {
    for (int r = 0; r < list->RowCount(); ++r)
      if (list->RowTag(r).toLongLong() == id) return list->SetListIndex(r);
    ADD_FAILURE() << "no row tagged " << id;
  }
  void DeleteKey() {
    panel->MergeKeys->SetListIndex(0);
    QAction remove("Delete Source Key");
    panel->MergeKeys_ContextualMenuAction(&remove);
  }
  qint64 Keys() { return Count("Select count(*) from MatchKeys where Id = ?", {key}); }

  MessageRecorder messages;
  RelativeContainer* page = nullptr;
  MergeContainer* panel = nullptr;
  qint64 profile = -1, key = -1, kept = -1, other = -1;
};

TEST_F(MergeKeyMeetsALoanTest, AskedAndDeletedOnceALentConnectionIsBack) {
  messages->yesNoAnswers = {true};
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    DeleteKey();
    loan.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && Keys() == 0; }));
  }
  EXPECT_EQ(panel->MergeKeys->RowCount(), 0);
  EXPECT_EQ(messages->Texts(), QStringList{"Delete kit-1 as a source key for this relative?"});
}

// The candidate clicked while the connection is lent is read, its keys
// listed, once the connection is back, without a word of the loan.
TEST_F(MergeKeyMeetsALoanTest, ACandidateClickedBesideACommitIsShownOnceTheConnectionIsBack) {
  panel->MergeFromList->SetListIndex(-1);
  panel->MergeKeys->DeleteAllRows();
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    panel->MergeFromList->SetListIndex(0);
    loan.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && panel->MergeKeys->RowCount() == 1; }));
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(MergeKeyMeetsALoanTest, RefusedBeforeItsQuestionDuringARoutine) {
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  messages->yesNoAnswers = {true};
  DeleteKey();
  EXPECT_EQ(messages->Texts(), QStringList{"Other work on the database is running, try again when it finishes"});
  EXPECT_EQ(panel->MergeKeys->RowCount(), 1);
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  EXPECT_EQ(Keys(), 1);
  EXPECT_EQ(panel->MergeKeys->RowCount(), 1);
}

TEST_F(MergeKeyMeetsALoanTest, TheMergeIsRefusedDuringARoutine) {
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  panel->btnMergeRelatives_MouseUp();
  EXPECT_EQ(messages->Texts(), QStringList{"Other work on the database is running, try again when it finishes"});
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {other}), 1);
}

TEST_F(MergeKeyMeetsALoanTest, TheKeysDeleteAndTheMergeWaitForACommitBesideTheWindow) {
  const std::vector<PageWrite> writes = {
      {"Delete Source Key", [] {}, [this] { DeleteKey(); }},
      {"Merge Relatives", [] {}, [this] { panel->btnMergeRelatives_MouseUp(); }},
  };
  ExpectPutOffForACommit(frame, messages, writes[0]);
  EXPECT_EQ(Keys(), 0);
  EXPECT_EQ(messages->Texts(), QStringList{"Delete kit-1 as a source key for this relative?"});
  ExpectPutOffForACommit(frame, messages, writes[1]);
  EXPECT_TRUE(QTest::qWaitFor([] { return !App().ImportLocked(); }));
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {other}), 0);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

}  // namespace
