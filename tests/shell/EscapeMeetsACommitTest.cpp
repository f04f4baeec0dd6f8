// Escape pressed in the main window while an import's chunk commit runs
// beside the window: the key is taken up once the commit has given the
// connection back, and the import is asked about and stopped then, keeping
// what was committed.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <condition_variable>
#include <mutex>

#include "ImportWindowFixture.h"
#include "TestProject.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "import/engine/ImportTransaction.h"
#include "import/task/ImportTask.h"
#include "model/SegmentMapCheck.h"
#include "pages/dataimport/ImportDataControl.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"

namespace {

class EscapeMeetsACommitTest : public ImportWindowFixture {};

// The project's next commit held inside its COMMIT, on the worker that
// makes it, until Release.
class CommitHold {
 public:
  CommitHold() { sqlite3_commit_hook(Db()->Handle(), &Hook, this); }
  // Commits before this pass.
  void Arm() {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = true;
  }
  ~CommitHold() {
    Release();
    sqlite3_commit_hook(Db()->Handle(), nullptr, nullptr);
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool Entered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entered_;
  }

 private:
  static int Hook(void* p) {
    auto* hold = static_cast<CommitHold*>(p);
    std::unique_lock<std::mutex> lock(hold->mutex_);
    if (hold->entered_ || !hold->armed_) return 0;
    hold->entered_ = true;
    // Bounded, so that a fault fails the test rather than hangs it.
    hold->changed_.wait_for(lock, std::chrono::seconds(30), [hold] { return hold->released_; });
    return 0;
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false, entered_ = false, released_ = false;
};

TEST_F(EscapeMeetsACommitTest, EscapeDuringAChunksCommitStopsTheImportOnceItIsBack) {
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  const qint64 maxLines = ImportTransaction::MaxLines;
  ImportTransaction::MaxLines = 1000;
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  messages->yesNoAnswers = {true};  // into Pat
  page->StartImport("Tool", "Relatives here");
  ASSERT_TRUE(App().ImportRunning());
  messages->shown.clear();
  {
    CommitHold hold;
    // Held in the first chunk's commit, not in one at the start.
    holdSlices = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Engine().Progress >= 500; }, 60000));
    hold.Arm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hold.Entered(); }, 60000));
    holdSlices = true;
    ASSERT_TRUE(Db()->IsLent());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    // The key is read by the window's timer, a few turns later.
    for (int turn = 0; turn < 10; ++turn) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
    messages->yesNoAnswers = {true};  // stop it
    hold.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages->shown.empty(); }));
  }
  EXPECT_EQ(messages->shown[0].title, "Abort Import?");
  holdSlices = false;
  ASSERT_TRUE(QTest::qWaitFor([this] { return !App().ImportRunning() && !page->isEndPending(); }, 60000));
  ImportTransaction::MaxLines = maxLines;
  const qint64 stored = Count("select count(*) from MatchKeys where MatchKey like 'D-%'");
  EXPECT_GE(stored, 1000);
  EXPECT_LT(stored, kLines);
}

}  // namespace
