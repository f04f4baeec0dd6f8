// The maintenance routines panel inside the real main window, offscreen,
// started as the program starts: the routine list, the questions of the
// launch, a routine run with its status line, Escape and the end, a failing
// routine, and tag 12's compaction whatever the answer.

#include <gtest/gtest.h>

#include <thread>

#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "RoutinesPanelFixture.h"
#include "TestProject.h"
#include "TestSupport.h"
#include "core/LoanWait.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/LoanBeside.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/MenuBar.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"

namespace {

// Stops work on a worker thread at a point of the test's choosing until
// Release: the first call of Point() off the window's thread waits there.
class WorkerHold {
 public:
  ~WorkerHold() { Release(); }
  void Point() {
    if (std::this_thread::get_id() == window_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (held_) return;
    held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  bool WaitHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return held_; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  const std::thread::id window_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, released_ = false;
};

// Holds the Vacuum of the next connection opened (the compaction's) once
// it has the file: inside its own transaction, on the worker.
class VacuumHold : public WorkerHold {
 public:
  VacuumHold() {
    instance_ = this;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Opened));
  }
  ~VacuumHold() {
    Release();
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Opened));
    instance_ = nullptr;
  }

 private:
  static int Opened(sqlite3* db, const char**, const sqlite3_api_routines*) {
    if (instance_ && !instance_->db_) {
      instance_->db_ = db;
      sqlite3_progress_handler(db, 1, &Step, instance_);
    }
    return SQLITE_OK;
  }
  static int Step(void* p) {
    auto* hold = static_cast<VacuumHold*>(p);
    if (!sqlite3_get_autocommit(hold->db_)) hold->Point();
    return 0;
  }
  static inline VacuumHold* instance_ = nullptr;
  sqlite3* db_ = nullptr;
};

class DatabaseRoutinesPanelTest : public RoutinesPanelFixture<MainWindow> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    messages->shown.clear();
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Own"));
    profile = Add("Profiles", DatabaseRow().Set("ProfileInitials", "AA").Set("RelativeId", own).Set("ProfileOrder", 1));
    other = Add("Relatives", DatabaseRow().Set("RelativeName", "Other").Set("DataSource", 1));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
  }
  qint64 Count(const QString& sql, const Params& params = {}) {
    auto rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  // n segments of 5 cM (below the minimum of 7), each seen by the profile.
  void SmallSegments(int n) {
    ASSERT_TRUE(Db()->Execute(
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
        "INSERT INTO Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs) "
        "SELECT ?, ?, 1, 1 + i % 22, i % 100, i % 100 + 10, 5.0, 900 FROM k",
        {n, own, other}));
    ASSERT_TRUE(
        Db()->Execute("INSERT INTO ProfileToMatches (ProfileId, MatchId, RelativeId, Side, isHidden) SELECT ?, Id, "
                      "?, '?', 0 FROM Matches",
                      {profile, other}));
  }
  int RowOfTag(const QString& tag) {
    for (int r = 0; r < panel->DatabaseRoutines()->RowCount(); ++r)
      if (panel->DatabaseRoutines()->Cell(r, 0) == tag) return r;
    return -1;
  }
  void DoubleClickTag(const QString& tag) {
    panel->DatabaseRoutines()->SetListIndex(RowOfTag(tag));
    panel->DatabaseRoutines_DoubleClick();
  }
  QString Status() { return frame->Status()->text(); }
  bool MenuBarEnabled() { return frame->MenuBar()->isEnabled(); }

  qint64 own = -1, profile = -1, other = -1;
};

TEST_F(DatabaseRoutinesPanelTest, ListsTheRoutinesUnderTheirSections) {
  ui::ListBox& list = *panel->DatabaseRoutines();
  QStringList tags, sections;
  for (int r = 0; r < list.RowCount(); ++r) {
    tags << list.Cell(r, 0);
    if (list.Cell(r, 0) == "-1") sections << list.Cell(r, 1);
  }
  EXPECT_EQ(tags.join(','), "-1,4,0,1,2,3,12,-1,16,8,7,5,10,-1,20,27,15,22,9,21,-1,30,6,26,13,99");
  EXPECT_EQ(sections,
            (QStringList{"DNA Segment Routines", "Relative Data Routines", "Ahnentafel Routines", "Miscellaneous"}));
  EXPECT_EQ(list.Cell(1, 1), "Delete Chromosome data below Import Minimums");
  EXPECT_EQ(list.Cell(25, 1), "Remove An ICWs on Wrong Side");
  EXPECT_EQ(panel->geometry(), QRect(0, 160, 500, 490));
  EXPECT_EQ(panel->parentWidget(), static_cast<QWidget*>(frame->OptionsPage()->Rectangle2()));

  // A section row, or no selection, starts nothing.
  DoubleClickTag("-1");
  list.SetListIndex(-1);
  panel->DatabaseRoutines_DoubleClick();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_FALSE(panel->ProcessData()->isRunning());
}

TEST_F(DatabaseRoutinesPanelTest, QuestionsCarryTheThresholdsAsWritten) {
  App().Options->ImportSNPs = 1500;
  DoubleClickTag("0");
  DoubleClickTag("1");
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[0].title, "Delete DNA Segments");
  EXPECT_EQ(messages->shown[0].message, "Delete DNA segments for all profiles and all sources where cMs is below 7?");
  EXPECT_EQ(messages->shown[0].explanation,
            "You will NOT have an opportunity to review what records are impacted.  Please BACKUP first!");
  EXPECT_EQ(messages->shown[1].message,
            "Delete DNA segments for all profiles and all sources where SNPs is greater than zero and below 1500?");

  // Tag 3: Yes, then No to hide: the delete mode, which names its count.
  messages->shown.clear();
  messages->yesNoAnswers = {true, false};
  DoubleClickTag("3");
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[0].title, "Delete or Hide False Positive Segments?");
  EXPECT_EQ(messages->shown[0].message,
            "Delete or Hide DNA segments for the Current Profile that do not overlap a good region by a base pair "
            "length of 5?  ");
  EXPECT_EQ(messages->shown[1].title, "Delete or Hide?");
  EXPECT_EQ(messages->shown[1].message, "Yes to HIDE segments");
  EXPECT_EQ(messages->shown[1].explanation, "No to DELETE segments");
  EXPECT_FALSE(panel->ans);
  RunOut();
  EXPECT_EQ(Status(), "Finished:  Segments Deleted 0");

  // Tag 30 counts its total first: old-format rows and profile links.
  Add("Matches", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", other).Set("Chr", 0).Set("cMs", 20.0));
  Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", other));
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  DoubleClickTag("30");
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].message, "Do you want to convert ICWs to new format?  This may run quite a long time.");
  EXPECT_EQ(panel->ProcessData()->TotalRecords, 2);
  RunOut();
  EXPECT_EQ(Status(), "Finished:  ICWs Converted 2");
}

TEST_F(DatabaseRoutinesPanelTest, NoStartsNothing) {
  SmallSegments(10);
  for (int tag : {0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 14, 16, 20, 21, 22, 27, 28, 30, 99}) {
    messages->yesNoAnswers.clear();
    panel->Launch(tag);
    EXPECT_FALSE(panel->ProcessData()->isRunning()) << tag;
    EXPECT_FALSE(App().MaintenanceRunning()) << tag;
  }
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 10);
  EXPECT_TRUE(MenuBarEnabled());
}

TEST_F(DatabaseRoutinesPanelTest, TagTwelveCompactsAndResetsTheFilterEvenAfterNo) {
  SmallSegments(3000);
  ASSERT_TRUE(Db()->Execute("DELETE FROM ProfileToMatches WHERE Id % 2 = 0"));
  ASSERT_GT(Count("PRAGMA freelist_count"), 0);
  QComboBox* filter = frame->DetailedList()->SourceList();
  if (filter->count() < 2) filter->addItems({"A", "B"});
  filter->setCurrentIndex(1);
  DoubleClickTag("12");
  EXPECT_EQ(Status(), "*** Starting Database Defrag ***");
  RunOut();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Remove Segment Data?");
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 3000);
  EXPECT_EQ(filter->currentIndex(), 0);
  EXPECT_EQ(Count("PRAGMA freelist_count"), 0);

  // Yes: the removal runs as a routine, then its message, then the compaction.
  filter->setCurrentIndex(1);
  messages->yesNoAnswers = {true};
  DoubleClickTag("12");
  EXPECT_TRUE(panel->ProcessData()->isRunning());
  RunOut();
  for (const char* table : {"ProfileToMatches", "Matches", "ICWs"})
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0) << table;
  EXPECT_EQ(messages->shown.back().message, "DNA Segments, Triangulation and ICW data removed.");
  EXPECT_EQ(filter->currentIndex(), 0);
  EXPECT_EQ(Count("PRAGMA freelist_count"), 0);
  EXPECT_EQ(Status(), "Finished:  Deleted 4,500");
  EXPECT_TRUE(MenuBarEnabled());
  EXPECT_TRUE(frame->OptionsPage()->isEnabled());
  EXPECT_FALSE(App().ImportLocked());
}

// The removal counts its rows against their total, and an Escape takes
// every table back; the filter follows all the same, the compaction not.
TEST_F(DatabaseRoutinesPanelTest, TagTwelveShowsItsProgressAndEscapeTakesEverythingBack) {
  SmallSegments(30000);
  ASSERT_TRUE(Db()->Execute("INSERT INTO ICWs (RelativeId1, RelativeId2, cMs) VALUES (?, ?, 20)", {own, other}));
  messages->yesNoAnswers = {true};
  DoubleClickTag("12");
  MaintenanceRunner& run = *panel->ProcessData();
  QElapsedTimer t;
  t.start();
  while (run.Progress < 2000 && run.isRunning() && t.elapsed() < 30000) QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_TRUE(run.isRunning()) << "the removal ended before the stop";
  EXPECT_EQ(run.TotalRecords, 60001);
  EXPECT_TRUE(Status().startsWith("RemoveAllSegmentsAndICWs :  Deleted ")) << Status().toStdString();
  EXPECT_TRUE(Status().endsWith(" of 60,001     (ESC to Abort)")) << Status().toStdString();
  EXPECT_LT(Count("SELECT count(*) FROM ProfileToMatches"), 30000);

  PressEscape(true);
  RunOut();
  EXPECT_TRUE(run.Aborted());
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches"), 30000);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 30000);
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 1);
  for (const auto& m : messages->shown) EXPECT_NE(m.message, "DNA Segments, Triangulation and ICW data removed.");
  EXPECT_EQ(Status(), "Stopped: nothing was changed");
  // The file is as it was: it is not rewritten.
  EXPECT_EQ(panel->Defrag()->RanOn(), std::thread::id());
  EXPECT_TRUE(MenuBarEnabled());
  EXPECT_FALSE(App().ImportLocked() || App().MaintenanceRunning());
}

// A removal that fails is taken back whole and says so; the file it left
// as it was is not compacted.
TEST_F(DatabaseRoutinesPanelTest, TagTwelveFailedStartsNoDefrag) {
  SmallSegments(300);
  ASSERT_TRUE(Db()->Execute("DELETE FROM ProfileToMatches WHERE Id % 2 = 0"));
  const qint64 free = Count("PRAGMA freelist_count");
  ASSERT_GT(free, 0);
  ASSERT_TRUE(
      Db()->Execute("Create Trigger failing Before Delete on Matches Begin Select Raise(Abort, 'injected'); End"));
  messages->yesNoAnswers = {true};
  DoubleClickTag("12");
  RunOut();
  EXPECT_TRUE(panel->ProcessData()->Failed());
  EXPECT_EQ(messages->shown.back().message, "DatabaseRoutines Database Error: injected");
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 300);
  EXPECT_EQ(panel->Defrag()->RanOn(), std::thread::id());
  EXPECT_EQ(Count("PRAGMA freelist_count"), free);
  EXPECT_NE(Status(), "*** Starting Database Defrag ***");
  EXPECT_TRUE(MenuBarEnabled());
  EXPECT_FALSE(App().ImportLocked());
}

// The compaction runs beside the window: the page is inert and the status
// line says what runs, the Vacuum is on another thread, and the data is
// whole after it.
TEST_F(DatabaseRoutinesPanelTest, TheDefragRunsBesideTheWindow) {
  SmallSegments(20000);
  ASSERT_TRUE(Db()->Execute("DELETE FROM ProfileToMatches WHERE Id % 3 = 0"));
  const qint64 links = Count("SELECT count(*) FROM ProfileToMatches");
  int ticks = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] { ++ticks; });
  probe.start(1);
  DoubleClickTag("26");
  EXPECT_TRUE(panel->Defrag()->isRunning());
  EXPECT_EQ(Status(), "*** Starting Database Defrag ***");
  EXPECT_FALSE(MenuBarEnabled());
  EXPECT_FALSE(frame->OptionsPage()->isEnabled());
  EXPECT_TRUE(App().ImportLocked());
  EXPECT_TRUE(messages->shown.empty());
  RunOut();
  probe.stop();
  EXPECT_GT(ticks, 0);
  EXPECT_NE(panel->Defrag()->RanOn(), std::this_thread::get_id());
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].message, "Database Defrag Complete");
  EXPECT_EQ(Count("PRAGMA freelist_count"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches"), links);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 20000);
  EXPECT_EQ(Db()->Select("PRAGMA quick_check")->ColumnAt(0).StringValue(), "ok");
  EXPECT_TRUE(MenuBarEnabled());
  EXPECT_TRUE(frame->OptionsPage()->isEnabled());
  EXPECT_FALSE(App().ImportLocked());
}

// A Vacuum that cannot have the file says so in plain words, with no word
// of completion, and the page is given back.
TEST_F(DatabaseRoutinesPanelTest, AFailedDefragIsSaid) {
  SmallSegments(100);
  Database reader;
  ASSERT_TRUE(reader.Open(Db()->Path(), App().eKey));
  ASSERT_TRUE(reader.Execute("BEGIN"));
  ASSERT_TRUE(reader.Select("SELECT count(*) FROM Matches"));
  DoubleClickTag("26");
  RunOut();
  reader.Execute("COMMIT");
  EXPECT_EQ(messages->Texts(), QStringList{"The database could not be defragmented: database is locked"});
  EXPECT_TRUE(frame->OptionsPage()->isEnabled());
  EXPECT_FALSE(App().ImportLocked());
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 100);
}

TEST_F(DatabaseRoutinesPanelTest, RunShowsProgressAndEscapeStopsItKeepingTheWork) {
  SmallSegments(30000);
  messages->yesNoAnswers = {true};
  DoubleClickTag("4");
  EXPECT_EQ(Status(), "Initializing...");
  EXPECT_FALSE(MenuBarEnabled());
  EXPECT_FALSE(frame->OptionsPage()->isEnabled());
  EXPECT_TRUE(App().MaintenanceRunning());
  // A few slices from the event loop, then the status line counts.
  MaintenanceRunner& run = *panel->ProcessData();
  QElapsedTimer t;
  t.start();
  while (run.Progress < 2000 && run.isRunning() && t.elapsed() < 30000) QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_TRUE(run.isRunning()) << "the routine ended before the stop";
  EXPECT_TRUE(App().ImportLocked());
  // The routine's transaction keeps the pages it changes in memory.
  const auto cacheSize = [] { return Db()->Select("PRAGMA cache_size")->ColumnAt(0).IntegerValue(); };
  EXPECT_EQ(cacheSize(), -CooperativeTask::kBulkCacheKiB);
  EXPECT_TRUE(Status().startsWith("DeleteMatchesBelowMinimums :  Segments Deleted ")) << Status().toStdString();
  EXPECT_TRUE(Status().endsWith("     (ESC to Abort)"));

  // Escape, as the window's timer sees it, and Yes.
  PressEscape(true);
  EXPECT_EQ(messages->shown.back().title, "Abort Routine?");
  RunOut();
  const qint64 deleted = 30000 - Count("SELECT count(*) FROM Matches");
  EXPECT_GT(deleted, 0);
  EXPECT_LT(deleted, 30000);
  EXPECT_EQ(run.Progress, deleted);
  EXPECT_EQ(Status(), "Finished:  Segments Deleted " + MaintenanceRunner::Grouped(deleted));
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches WHERE MatchId NOT IN (SELECT Id FROM Matches)"), 0);
  EXPECT_TRUE(MenuBarEnabled());
  EXPECT_TRUE(frame->OptionsPage()->isEnabled());
  EXPECT_FALSE(App().ImportLocked() || App().MaintenanceRunning());
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  EXPECT_EQ(cacheSize(), -80000) << "the open's cache is set back after the commit";

  // Run again: only the rest is left to delete.
  messages->yesNoAnswers = {true};
  DoubleClickTag("4");
  RunOut();
  EXPECT_EQ(Status(), "Finished:  Segments Deleted " + MaintenanceRunner::Grouped(30000 - deleted));
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 0);
}

// The routine's commit, which can take seconds, runs beside the window
// after the status line has said so: on a thread of its own, the page
// disabled meanwhile.
TEST_F(DatabaseRoutinesPanelTest, StatusLineSaysTheRoutineIsSavingWhileItsCommitRunsBeside) {
  SmallSegments(3000);
  struct Seen {
    QLabel* status;
    QWidget* page;
    std::thread::id window;
    QStringList atCommit;
    int onWindowThread = 0, pageEnabled = 0;
  } seen{frame->Status(), frame->OptionsPage(), std::this_thread::get_id(), {}};
  sqlite3_commit_hook(
      Db()->Handle(),
      [](void* p) {
        auto* s = static_cast<Seen*>(p);
        s->atCommit << s->status->text();
        if (std::this_thread::get_id() == s->window) ++s->onWindowThread;
        if (s->page->isEnabled()) ++s->pageEnabled;
        return 0;
      },
      &seen);
  messages->yesNoAnswers = {true};
  DoubleClickTag("4");
  RunOut();
  sqlite3_commit_hook(Db()->Handle(), nullptr, nullptr);
  EXPECT_EQ(seen.atCommit, QStringList{"DeleteMatchesBelowMinimums :  Saving changes..."});
  EXPECT_EQ(seen.onWindowThread, 0);
  EXPECT_EQ(seen.pageEnabled, 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 0);
  EXPECT_EQ(Status(), "Finished:  Segments Deleted 3,000");
}

// A disk that fills during the routine: the engine's message once, no
// finished count, every segment still there.
TEST_F(DatabaseRoutinesPanelTest, FullDiskKeepsTheProjectAsItWas) {
  SmallSegments(3000);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  messages->yesNoAnswers = {true};
  DoubleClickTag("4");
  RunOut();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 3000);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToMatches"), 3000);
  EXPECT_EQ(Status(), "Finished:  Segments Deleted 0");
  QStringList errors;
  for (const auto& m : messages->shown)
    if (m.message.contains("Database Error")) errors << m.message;
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("DeleteMatchesBelowMinimums Database Error: ")) << errors[0].toStdString();
  EXPECT_EQ(Db()->Select("PRAGMA integrity_check")->ColumnAt(0).StringValue(), "ok");
}

TEST_F(DatabaseRoutinesPanelTest, FailedRoutineKeepsNothingAndSaysSoOnceAfterTheEnd) {
  SmallSegments(50);
  ASSERT_TRUE(
      Db()->Execute("CREATE TRIGGER KeepLinks BEFORE DELETE ON ProfileToMatches WHEN OLD.MatchId = 40 "
                    "BEGIN SELECT RAISE(ABORT, 'links are kept'); END"));
  messages->yesNoAnswers = {true};
  DoubleClickTag("4");
  RunOut();
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 50);
  EXPECT_EQ(Status(), "Finished:  Segments Deleted 0");
  int errors = 0;
  for (const auto& m : messages->shown)
    if (m.message.contains("Database Error")) ++errors;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(messages->shown.back().message, "DeleteMatchesBelowMinimums Database Error: links are kept");
  EXPECT_TRUE(MenuBarEnabled());
  EXPECT_TRUE(frame->OptionsPage()->isEnabled());
}

TEST_F(DatabaseRoutinesPanelTest, ClosingTheWindowStopsTheRoutineAndCommits) {
  SmallSegments(30000);
  messages->yesNoAnswers = {true};
  DoubleClickTag("4");
  MaintenanceRunner& run = *panel->ProcessData();
  QElapsedTimer t;
  t.start();
  while (run.Progress < 1000 && run.isRunning() && t.elapsed() < 30000) QApplication::processEvents();
  ASSERT_TRUE(run.isRunning());
  // What the window's close does first (the rest of it ends the program).
  const Steps<> stop = frame->StopRunningTask();
  ASSERT_TRUE(QTest::qWaitFor([&] { return stop.Done(); }, 30000));
  EXPECT_FALSE(App().MaintenanceRunning());
  EXPECT_FALSE(run.isRunning());
  App().SetMainHooks(nullptr);
  window.reset();
  ASSERT_TRUE(project->Reopen());
  const qint64 left = Count("SELECT count(*) FROM Matches");
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 30000);
  auto check = Db()->Select("PRAGMA integrity_check");
  ASSERT_TRUE(check);
  EXPECT_EQ(check->ColumnAt(0).StringValue(), "ok");
}

// Closing while the compaction rewrites the file waits for it, saying so,
// and then saves the settings of the run: no error, nothing left running.
TEST_F(DatabaseRoutinesPanelTest, ClosingDuringTheDefragWaitsForItThenSavesTheSettings) {
  SmallSegments(3000);
  ASSERT_TRUE(Db()->Execute("DELETE FROM ProfileToMatches WHERE Id % 2 = 0"));
  VacuumHold hold;
  DoubleClickTag("26");
  ASSERT_TRUE(hold.WaitHeld()) << "the Vacuum did not start";
  App().Privatize = true;  // a setting of this run, stored by the close
  QString statusWhileWaiting;
  QTimer::singleShot(0, [&] {
    statusWhileWaiting = Status();
    hold.Release();
  });
  window->close();
  hold.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Closed(); }, 30000));
  EXPECT_EQ(statusWhileWaiting, "Waiting for the database defrag to finish.  Please be patient.");
  EXPECT_TRUE(window->QuitRequested());
  EXPECT_FALSE(panel->Defrag()->isRunning());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" | ").toStdString();
  App().Privatize = false;

  App().SetMainHooks(nullptr);
  window.reset();
  App().isClosing = false;
  ASSERT_TRUE(project->Reopen());
  EXPECT_EQ(Count("SELECT Privatize FROM Settings"), 1);
  EXPECT_EQ(Count("PRAGMA freelist_count"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 3000);
  App().Privatize = false;
}

// Closing while tag 12's removal commits waits for the commit, which
// keeps the removal, and starts no compaction after it.
TEST_F(DatabaseRoutinesPanelTest, ClosingDuringTheRemovalsCommitStartsNoDefrag) {
  SmallSegments(3000);
  WorkerHold hold;
  sqlite3_commit_hook(
      Db()->Handle(),
      [](void* p) {
        static_cast<WorkerHold*>(p)->Point();
        return 0;
      },
      &hold);
  struct Unhook {
    ~Unhook() {
      if (Db() && Db()->IsOpen()) sqlite3_commit_hook(Db()->Handle(), nullptr, nullptr);
    }
  } unhook;
  messages->yesNoAnswers = {true};
  DoubleClickTag("12");
  MaintenanceRunner& run = *panel->ProcessData();
  QElapsedTimer t;
  t.start();
  while (!run.Saving() && run.isRunning() && t.elapsed() < 30000) QApplication::processEvents();
  ASSERT_TRUE(run.Saving());
  ASSERT_TRUE(hold.WaitHeld()) << "the removal did not commit";
  QTimer::singleShot(0, [&] { hold.Release(); });
  window->close();
  hold.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Closed(); }, 30000));
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(window->QuitRequested());
  EXPECT_FALSE(run.isRunning());
  EXPECT_FALSE(panel->Defrag()->isRunning());
  EXPECT_EQ(panel->Defrag()->RanOn(), std::thread::id());
  for (const auto& m : messages->shown) EXPECT_FALSE(m.message.contains("Database Error")) << m.message.toStdString();

  App().SetMainHooks(nullptr);
  window.reset();
  App().isClosing = false;
  ASSERT_TRUE(project->Reopen());
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 0);
}

}  // namespace

namespace {

// The Vacuum holds the whole file: what the window offers below its menu
// bar (the icons' page switches, the profile selector, the keys, the other
// pages) is inert until it ends, so that nothing reads and is refused as
// busy; afterwards it all works again.
TEST_F(DatabaseRoutinesPanelTest, TheWindowIsInertWhileTheVacuumHoldsTheFile) {
  SmallSegments(3000);
  ASSERT_TRUE(Db()->Execute("DELETE FROM ProfileToMatches WHERE Id % 2 = 0"));
  frame->SelectPage(Page::RelativeList);
  frame->SelectPage(Page::Preferences);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  messages->shown.clear();
  App().Options->UseArrowKeys = true;
  VacuumHold hold;
  DoubleClickTag("26");
  ASSERT_TRUE(hold.WaitHeld()) << "the Vacuum did not start";
  QTest::mouseClick(frame->GoBack(), Qt::LeftButton);
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  up.setTimestamp(1);
  QCoreApplication::sendEvent(window.get(), &up);
  frame->TheTimer_Action();
  QTest::keyClick(window.get(), Qt::Key_F8);
  EXPECT_EQ(frame->CurrentPage(), Page::Preferences);
  EXPECT_FALSE(frame->myProfile()->isEnabled());
  EXPECT_FALSE(frame->DetailedList()->isEnabled());
  hold.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->Defrag()->isRunning() && frame->isEnabled(); }, 30000));
  App().Options->UseArrowKeys = false;
  EXPECT_EQ(messages->Texts().join('|').toStdString(), "Database Defrag Complete");
  QTest::mouseClick(frame->GoBack(), Qt::LeftButton);
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
  EXPECT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
}

}  // namespace

namespace {

// While a routine runs, its panel is inert, and the relative list that the
// history's icon reaches refuses an action of its menu in plain words: one
// task at a time holds the transaction.
TEST_F(DatabaseRoutinesPanelTest, AnotherTaskAskedWhileARoutineRunsIsRefusedInPlainWords) {
  SmallSegments(300);
  frame->LoadProfileNames();
  ASSERT_TRUE(App().Main().CurrentProfile());
  frame->SelectPage(Page::RelativeList);
  frame->SelectPage(Page::Preferences);
  MaintenanceRunner& run = *panel->ProcessData();
  bool held = true;
  auto modal = run.isHeld;
  run.isHeld = [&held, modal] { return held || (modal && modal()); };
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  DoubleClickTag("4");
  ASSERT_TRUE(run.isRunning());
  QTest::mouseClick(frame->GoBack(), Qt::LeftButton);
  ASSERT_EQ(frame->CurrentPage(), Page::RelativeList);
  messages->shown.clear();
  EXPECT_EQ(frame->DetailedList()->ContextualMenuAction("Delete Selected Relatives"),
            RelativeListContainer::MenuResult::Stopped);
  EXPECT_EQ(messages->Texts().join('|').toStdString(),
            "Other work on the database is running, try again when it finishes");
  held = false;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !run.isRunning(); }, 30000));
  EXPECT_FALSE(run.Failed());
}

}  // namespace

namespace {

// A routine asked during a short commit beside the window (a merge's, the
// segment map's) asks and starts once the connection is back and the
// commit's hold, which outlives the loan a moment, is gone: neither its
// question nor its reads meet the loan, and the Defrag does not start
// while the commit still holds the project.
TEST_F(DatabaseRoutinesPanelTest, ARoutineAskedDuringACommitBesideTheWindowStartsAfterIt) {
  SmallSegments(30);
  MaintenanceRunner& run = *panel->ProcessData();
  const QString stats = MaintenanceRoutines::DatabaseStatsText(MaintenanceRoutines::DatabaseStatsCounts());
  struct Case {
    const char* tag;
    std::function<void()> after;
  };
  const std::vector<Case> cases = {
      {"13", [&] { EXPECT_EQ(messages->Texts(), QStringList{stats}); }},
      {"0",
       [&] {
         ASSERT_EQ(messages->shown.size(), 1u);
         EXPECT_EQ(messages->shown[0].title, "Delete DNA Segments");
         EXPECT_EQ(Count("Select count(*) from Matches"), 0);
         EXPECT_FALSE(run.Failed());
       }},
      {"26",
       [&] {
         EXPECT_EQ(messages->Texts(), QStringList{"Database Defrag Complete"});
         EXPECT_FALSE(panel->Defrag()->Failed());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    messages->shown.clear();
    messages->yesNoAnswers = {true};
    CommitLoan commit;
    commit.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return commit.Lent(); }));
    DoubleClickTag(c.tag);
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
    EXPECT_FALSE(run.isRunning());
    commit.Release();
    bool drained = false;
    AfterLoan(window.get(), [&] { drained = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }));
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
    EXPECT_FALSE(run.isRunning());
    EXPECT_FALSE(panel->Defrag()->isRunning());
    commit.EndHold();
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return !messages->shown.empty() && !run.isRunning() && !panel->Defrag()->isRunning() && !Db()->IsLent();
    }));
    c.after();
    for (const QString& said : messages->Texts()) EXPECT_FALSE(said.contains("busy", Qt::CaseInsensitive));
  }
}

}  // namespace
