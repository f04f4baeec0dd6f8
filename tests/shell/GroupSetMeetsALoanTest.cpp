// The group comparison page's "Set Relative Family Group, Side & Status"
// in the real main window: chosen while a statement beside the window
// holds the connection, the row clicked first is read and the command
// asks and writes once the connection is back, without a word of the loan;
// while a maintenance routine holds its transaction open it is refused in
// plain words before its question, and nothing goes into the routine's
// transaction; during a short commit beside the window it waits for the
// commit's hold.
#include <QLineEdit>
#include <QTest>

#include "HeldRoutine.h"
#include "LoanBeside.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/PageWriteMeetsARoutine.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "ui/ListBox.h"

namespace {

const char* const kSet = "Set Relative Family Group, Side & Status";

class GroupSetMeetsALoanTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    // The profile's own tree holds the group; the relative's tree the couple
    // above its child 3, and a segment shared with the profile.
    own = Relative("Profile Person");
    profile =
        Add("Profiles", DatabaseRow().Set("Name", "Profile Person").Set("RelativeId", own).Set("ProfileOrder", 1));
    Entry(own, 1, "Profile Person");
    Entry(own, 2, "Own Father", "Smith-Jones");
    ann = Relative("Ann");
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", ann).Set("Side", "?"));
    Entry(ann, 1, "Ann");
    Entry(ann, 3, "Ann Mother", "Smith-Jones");
    Entry(ann, 6, "Ann Grandfather");
    Entry(ann, 7, "Ann Grandmother");
    const qint64 m = Add("Matches", DatabaseRow()
                                        .Set("RelativeId1", std::min(own, ann))
                                        .Set("RelativeId2", std::max(own, ann))
                                        .Set("Chr", 5)
                                        .Set("StartPoint", 10.0)
                                        .Set("EndPoint", 15.0)
                                        .Set("cMs", 9.0));
    Add("ProfileToMatches", DatabaseRow().Set("ProfileId", profile).Set("MatchId", m).Set("RelativeId", ann));
    frame->LoadProfileNames();
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    compare = frame->GroupCompare();
    frame->SelectPage(Page::GroupCompare);
    compare->GroupName->setText("Smith-Jones");
    compare->AddRelatives();
    ASSERT_TRUE(QTest::qWaitFor([this] {
      return !MatchMethods::SegmentMapChecking() && !Db()->IsLent() && compare->RelativeListBox->RowCount() == 1;
    }));
    messages->shown.clear();
  }
  qint64 Relative(const QString& name) {
    return Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", 1).Set("Status", 0));
  }
  void Entry(qint64 r, qint64 seq, const QString& name, const QString& group = QString()) {
    Add("Ahnentafels", DatabaseRow()
                           .Set("RelativeId", r)
                           .Set("Seq", seq)
                           .Set("Name", name)
                           .Set("GroupName", group)
                           .Set("BirthYear", 1800 + seq));
  }
  void Choose() {
    compare->RelativeListBox->clearSelection();
    compare->RelativeListBox->SetSelected(0, true);
    compare->RelativeListBox_ContextualMenuAction(kSet);
  }
  qint64 StatusOfAnn() { return Count("Select Status from Relatives where Id = ?", {ann}); }

  MessageRecorder messages;
  GroupCompareContainer* compare = nullptr;
  qint64 own = -1, profile = -1, ann = -1;
};

TEST_F(GroupSetMeetsALoanTest, AskedAndSetOnceALentConnectionIsBack) {
  messages->yesNoAnswers = {true};
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    Choose();
    loan.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && StatusOfAnn() == 5; }));
  }
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(messages->shown[0].title, "Set Relative Data?");
}

TEST_F(GroupSetMeetsALoanTest, RefusedBeforeItsQuestionDuringARoutine) {
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  messages->yesNoAnswers = {true};
  Choose();
  EXPECT_EQ(messages->Texts(), QStringList{"Other work on the database is running, try again when it finishes"});
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  EXPECT_EQ(StatusOfAnn(), 0);
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  Choose();
  EXPECT_EQ(StatusOfAnn(), 5);
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(messages->shown[0].title, "Set Relative Data?");
}

TEST_F(GroupSetMeetsALoanTest, AskedAndSetOnceACommitBesideTheWindowHasGone) {
  ExpectPutOffForACommit(frame, messages, {kSet, [] {}, [this] { Choose(); }});
  EXPECT_EQ(StatusOfAnn(), 5);
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(messages->shown[0].title, "Set Relative Data?");
}

}  // namespace
