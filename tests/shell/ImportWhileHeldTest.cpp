// An import asked for from the Import Data menu while something else holds
// the project: refused in plain words before any question, the last
// import's log left as it was; asked again once the hold has gone, it goes
// on to its question. A short commit beside the window is waited for.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <condition_variable>
#include <mutex>

#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/CommitBeside.h"
#include "core/TaskState.h"
#include "model/SegmentMapCheck.h"
#include "pages/dataimport/ImportDataControl.h"

namespace {

// The project's next commit, made beside the window, held inside its
// COMMIT until Release.
class CommitHold {
 public:
  CommitHold() { sqlite3_commit_hook(Db()->Handle(), &Hook, this); }
  ~CommitHold() {
    Release();
    sqlite3_commit_hook(Db()->Handle(), nullptr, nullptr);
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return entered_; });
  }

 private:
  static int Hook(void* p) {
    auto* hold = static_cast<CommitHold*>(p);
    std::unique_lock<std::mutex> lock(hold->mutex_);
    hold->entered_ = true;
    hold->changed_.notify_all();
    // Bounded, so that a fault fails the test rather than hangs it.
    hold->changed_.wait_for(lock, std::chrono::seconds(30), [hold] { return hold->released_; });
    return 0;
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, released_ = false;
};

class ImportWhileHeldTest : public ShellTest {
 protected:
  void SetUp() override {
    App().Options->ShowImportMsg = false;
    pat = AddTestProfile("Pat", "KIT4", 4);
    Db()->AddRow("Templates", DatabaseRow()
                                  .Set("Provider", "Tool")
                                  .Set("DataSource", "CoA")
                                  .Set("Description", "Relatives here")
                                  .Set("DatabaseTable", "Relatives")
                                  .Set("InputColumns", "26:1;27:2")
                                  .Set("Instructions", "Step one")
                                  .Set("InputType", ".csv")
                                  .Set("ProfileLocation", "Use Current Profile")
                                  .Set("HasHeaderRow", true)
                                  .Set("RecordImport", true));
    window = StartProgram<MainWindow>(project);
    Install();
    frame->LoadProfileNames();
    App().AppLoaded = true;
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
    // The last import's log, which a refused one leaves as it was.
    QFile log(ImportDataControl::LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(kLastLog);
    log.close();
    frame->DataImport()->ChooseFile = [this](const QString&) {
      ++chosen;
      return QString();
    };
  }
  void TearDown() override {
    ShellTest::TearDown();
    SetTestProfile(nullptr);
  }
  // The template's item of the Import Data menu, as the user picks it.
  void PickTemplate() {
    frame->AddImportMenu();
    QMenu* menu = frame->MenuBar()->Menus().value(2);
    ASSERT_NE(menu, nullptr);
    QMenu* tool = menu->actions().value(0) ? menu->actions()[0]->menu() : nullptr;
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->actions().value(0)->text(), "Relatives here");
    tool->actions()[0]->trigger();
  }
  QByteArray LogNow() {
    QFile log(ImportDataControl::LogFilePath());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("(none)");
  }
  // Refused in these words and nothing else, the log kept; no import.
  void ExpectRefused(const QString& words) {
    (*messages).shown.clear();
    PickTemplate();
    EXPECT_EQ((*messages).Texts(), QStringList{words});
    EXPECT_EQ(LogNow(), kLastLog);
    EXPECT_FALSE(App().ImportRunning());
    EXPECT_EQ(chosen, 0);
  }
  // Goes on to its question (answered No) once nothing holds the project.
  void ExpectAsked() {
    (*messages).shown.clear();
    (*messages).yesNoAnswers = {false};
    PickTemplate();
    ASSERT_EQ((*messages).shown.size(), 1u) << (*messages).Texts().join('|').toStdString();
    EXPECT_EQ((*messages).shown[0].title, "Use Current Profile");
    EXPECT_FALSE(App().ImportRunning());
  }

  static constexpr const char* kLastLog = "Line 3,Bad key\n";
  static inline const QString kOtherWork = "Other work on the database is running, try again when it finishes";
  MessageRecorder messages;
  TestProject project;
  TestProfile pat;
  int chosen = 0;
};

// A commit of the program's own beside the window (the map's or the
// colours'), held inside its COMMIT: a pick waits for it, unsaid, and then
// goes on to its question; picked twice meanwhile, it asks once.
TEST_F(ImportWhileHeldTest, ACommitBesideTheWindow) {
  ASSERT_TRUE(Db()->Execute("create table Scratch (x INTEGER)"));
  auto tx = std::make_unique<Transaction>(*Db());
  ASSERT_TRUE(tx->IsActive());
  ASSERT_TRUE(Db()->Execute("insert into Scratch values (1)"));
  CommitHold hold;
  bool committed = false, ended = false;
  CommitBeside(std::move(tx), "Scratch", [&](bool ok) {
    committed = ok;
    ended = true;
  });
  ASSERT_TRUE(hold.WaitEntered());
  ASSERT_TRUE(App().ImportLocked());
  (*messages).shown.clear();
  (*messages).yesNoAnswers = {false, false};
  PickTemplate();
  PickTemplate();
  EXPECT_TRUE((*messages).shown.empty()) << (*messages).Texts().join('|').toStdString();
  EXPECT_EQ(LogNow(), kLastLog);
  hold.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }));
  EXPECT_TRUE(committed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(*messages).shown.empty(); }));
  // The other pick's looks, 10 ms apart, have come by now.
  QTest::qWait(100);
  ASSERT_EQ((*messages).shown.size(), 1u) << (*messages).Texts().join('|').toStdString();
  EXPECT_EQ((*messages).shown[0].title, "Use Current Profile");
  EXPECT_FALSE(App().ImportRunning());
}

// A routine under way (a task holding the project from its first slice).
TEST_F(ImportWhileHeldTest, ARoutineUnderWay) {
  {
    TaskUnderWay routine(TaskKind::Maintenance);
    routine.HoldProject();
    ASSERT_TRUE(App().ImportLocked());
    ExpectRefused(kOtherWork);
  }
  ExpectAsked();
}

}  // namespace
