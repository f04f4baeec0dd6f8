// The ICW panel's "Mark Profile Group for Selected" in the real main
// window: chosen while a statement beside the window holds the connection
// it asks its question and writes once the connection is back; while a
// maintenance routine holds its transaction open it is refused in plain
// words before the question, and nothing is written into the routine's
// transaction; during a short commit beside the window it waits for the
// commit's hold and is then asked and marked.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "HeldRoutine.h"
#include "LoanBeside.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/PageWriteMeetsARoutine.h"
#include "pages/icw/ICWContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/ListBox.h"

namespace {

class ICWMenuMeetsALoanTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    const qint64 own = Relative("Profile Person");
    const qint64 profile = Add(
        "Profiles", DatabaseRow().Set("Name", "Profile Person").Set("ProfileInitials", "PP").Set("RelativeId", own));
    frame->LoadProfileNames();
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    App().Options->AddStatusToNote = false;
    window->show();
    page = frame->RelativePage();
    list = page->ICWAnalysis->ICWListbox;
    frame->SelectPage(Page::Relative);
    const qint64 shown = Linked(profile, "Shown Relative", "M");
    a = Linked(profile, "A", "P");
    b = Linked(profile, "B", "M");
    for (qint64 id : {a, b}) {
      Pair(shown, id, id == a ? 40.0 : 30.0);
      Pair(own, id, id == a ? 40.0 : 30.0);
    }
    page->LoadRelativeRecord(shown, -1);
    page->RelativeTabs->setCurrentIndex(5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
    ASSERT_EQ(list->RowCount(), 2);
    messages->shown.clear();
  }
  qint64 Relative(const QString& name) {
    return Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", 1).Set("Status", 0));
  }
  qint64 Linked(qint64 profile, const QString& name, const QString& side) {
    const qint64 id = Relative(name);
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", id).Set("Side", side));
    return id;
  }
  void Pair(qint64 x, qint64 y, double cms) {
    Add("ICWs", DatabaseRow()
                    .Set("RelativeId1", std::min(x, y))
                    .Set("RelativeId2", std::max(x, y))
                    .Set("cMs", cms)
                    .Set("NumSegments", 1)
                    .Set("MatchSource", 1));
  }
  // Both rows selected; A's, listed first, is the current one, whose side
  // is the one marked.
  void Mark() {
    ASSERT_EQ(list->RowCount(), 2);
    list->clearSelection();
    for (int r = 0; r < 2; ++r) list->SetSelected(r, true);
    ASSERT_EQ(list->RowTag(list->ListIndex()).toLongLong(), a);
    QMenu menu;
    QAction item("Mark Profile Group for Selected", &menu);
    list->ContextualMenuAction(&item);
  }
  QString SideOfB() {
    RowSetPtr rs = Db()->Select("Select Side from ProfileToRelative where RelativeId = ?", {b});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("(none)");
  }

  MessageRecorder messages;
  RelativeContainer* page = nullptr;
  ui::ListBox* list = nullptr;
  qint64 a = -1, b = -1;
};

TEST_F(ICWMenuMeetsALoanTest, AskedAndMarkedOnceALentConnectionIsBack) {
  messages->yesNoAnswers = {true};
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    Mark();
    loan.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && SideOfB() == "P"; }));
  }
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(messages->shown[0].title, "Mark Profile Group");
}

// The panel listed again while a statement beside the window holds the
// connection (its key, a source chosen, a box ticked) lists once it is back,
// without a word of the loan.
TEST_F(ICWMenuMeetsALoanTest, ListedAgainDuringALoanListsOnceTheConnectionIsBack) {
  ICWContainer* panel = page->ICWAnalysis;
  const struct {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"ICW Analysis key", [&] { EXPECT_TRUE(frame->Registry().Dispatch("RelativeICWAnalysis", 0)); }},
      {"source",
       [&] {
         // From another source back to "Select Source": every relative.
         {
           const QSignalBlocker quiet(panel->SourceList);
           panel->SourceList->setCurrentIndex(1);
         }
         panel->SourceList->setCurrentIndex(0);
       }},
      {"box", [&] { panel->btnDupName->setChecked(!panel->btnDupName->isChecked()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WhileLent([&] { c.act(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->RowCount() == 2; }));
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  }
}

TEST_F(ICWMenuMeetsALoanTest, RefusedBeforeItsQuestionDuringARoutine) {
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  messages->yesNoAnswers = {true};
  Mark();
  EXPECT_EQ(messages->Texts(), QStringList{"Other work on the database is running, try again when it finishes"});
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  EXPECT_EQ(SideOfB(), "M");
  // Once the routine has ended it is asked and marked.
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  Mark();
  EXPECT_EQ(SideOfB(), "P");
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Mark Profile Group");
}

TEST_F(ICWMenuMeetsALoanTest, AskedAndMarkedOnceACommitBesideTheWindowHasGone) {
  ExpectPutOffForACommit(frame, messages, {"Mark Profile Group for Selected", [] {}, [this] { Mark(); }});
  EXPECT_EQ(SideOfB(), "P");
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(messages->shown[0].title, "Mark Profile Group");
}

}  // namespace
