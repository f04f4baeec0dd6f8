// The window while the check after an unclean end runs beside it: pages
// switch from the first moment, work that writes waits until the file's
// pages have been read, in plain words or by holding its slices.
#include <QApplication>
#include <QTest>

#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/CooperativeTask.h"
#include "core/IntegrityCheck.h"
#include "core/Version.h"
#include "model/maintenance/DatabaseDefrag.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "shell/FileCheckHold.h"

namespace {

// A task of one slice after another until it has run three.
class CountingTask : public CooperativeTask {
 public:
  CountingTask() : CooperativeTask(TaskKind::Maintenance) {}
  void Start() { StartSlices(); }
  int slices = 0;

 protected:
  void RunSlice(const QElapsedTimer&) override {
    if (++slices == 3) EndSlices();
  }
};

class CheckBesideWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    project->Close();
    // A check that began on the file and did not end.
    IntegrityCheck::MarkOwed(project->Path());
    hold = std::make_unique<CheckHold>(
        std::initializer_list<CheckHold::Part>{CheckHold::Part::Pages, CheckHold::Part::Whole});
    window = StartProgram<MainWindow>(*project);
    Install();
  }
  void TearDown() override {
    hold.reset();
    ShellTest::TearDown();
    project.reset();
  }
  MessageRecorder messages;
  std::unique_ptr<TestProject> project;
  std::unique_ptr<CheckHold> hold;
};

TEST_F(CheckBesideWindowTest, PagesSwitchAndWorkThatWritesWaitsOnlyForThePages) {
  Application& app = App();
  ASSERT_TRUE(app.FileCheckRunning());
  hold->WaitEntered();
  const QString name = QFileInfo(project->Path()).fileName();
  EXPECT_EQ(app.Main().StatusText(), "Checking " + name + " after an unclean end…");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

  QTest::keyClick(window.get(), Qt::Key_F8);
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
  QTest::keyClick(window.get(), Qt::Key_F6);
  EXPECT_EQ(frame->CurrentPage(), Page::Ancestors);

  (*messages).shown.clear();
  EXPECT_FALSE(frame->Registry().Dispatch("FileBackupDatabase", 0));
  EXPECT_EQ((*messages).Texts(), QStringList{name + " is being checked after an unclean end: try again once the "
                                                    "status line no longer says so."});
  CountingTask task;
  task.Start();
  // Its first slice is due at once.
  for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
  EXPECT_EQ(task.slices, 0);

  // Once the pages have been read the task goes on beside the whole check;
  // the file commands still wait.
  hold->Release();
  hold->WaitEntered();
  while (task.isRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  EXPECT_EQ(task.slices, 3);
  ASSERT_TRUE(app.FileCheckRunning());
  (*messages).shown.clear();
  EXPECT_FALSE(frame->Registry().Dispatch("FileBackupDatabase", 0));
  EXPECT_EQ((*messages).shown.size(), 1u);
  hold->Release();
  while (app.FileCheckRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  EXPECT_EQ(app.Main().StatusText(), Version::LegalNotice());
  EXPECT_FALSE(IntegrityCheck::LeftOpen(project->Path()));
}

// A routine waits for the pages only, as the tasks' slices do; what ends in a
// Vacuum (12, 26) rewrites the whole file and waits for the whole check.
TEST_F(CheckBesideWindowTest, RoutinesWaitForThePagesAndTheVacuumForTheWholeCheck) {
  Application& app = App();
  hold->WaitEntered();
  DatabaseCleanup* panel = frame->OptionsPage()->DatabaseRoutines();
  const QString name = QFileInfo(project->Path()).fileName();
  const QString pages =
      name + " is being checked after an unclean end: try again in a moment, once its pages have been read.";
  const QString whole =
      name + " is being checked after an unclean end: try again once the status line no longer says so.";
  struct Case {
    int tag;
    QString duringPages, duringWhole;  // the refusal, or empty where it goes on to its question
  };
  const Case cases[] = {{0, pages, ""}, {12, pages, whole}, {26, pages, whole}};
  for (const bool wholePart : {false, true}) {
    if (wholePart) {
      hold->Release();
      hold->WaitEntered();
      // The end of the pages reaches the window as a queued signal.
      while (app.FileCheckHolds()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    EXPECT_EQ(app.OwnWritesWait(), !wholePart);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "tag " << c.tag << (wholePart ? ", whole check" : ", pages"));
      (*messages).shown.clear();
      (*messages).yesNoAnswers = {false};  // the routine's question, if it is asked, is answered No
      panel->Launch(c.tag);
      const QString refusal = wholePart ? c.duringWhole : c.duringPages;
      if (refusal.isEmpty()) {
        ASSERT_EQ((*messages).shown.size(), 1u);
        EXPECT_FALSE((*messages).shown[0].message.contains("being checked"));
      } else {
        EXPECT_EQ((*messages).Texts(), QStringList{refusal});
      }
      EXPECT_FALSE(panel->Defrag()->isRunning());
    }
  }
  hold->Release();
  while (app.FileCheckRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  EXPECT_FALSE(app.OwnWritesWait());
}

}  // namespace
