// The routine runner: posting rule, status texts, the end on an unknown
// name, Escape keeping the work done, a failing statement rolling the
// whole routine back, and two runners that keep to their own state.

#include <gtest/gtest.h>

#include "../SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/maintenance/MaintenanceRunner.h"

namespace {

// Writes one row per record into Work, a slice at a time; with abortAt it
// asks for the stop once that many records are done.
class FakeRoutine : public MaintenanceRoutine {
 public:
  FakeRoutine(int records, int abortAt = -1) : records_(records), abortAt_(abortAt) {}
  void Begin(MaintenanceRunner& run) override {
    insert_ = Db()->Prepare(QStringLiteral("INSERT INTO Work (x) VALUES (?)"));
    run.Check(insert_.IsValid());
    run.ProgressUpdate();
  }
  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    while (done_ < records_) {
      if (run.SliceOver(slice)) return false;
      insert_.Reset();
      if (!run.Check(insert_.Bind(1, done_) && insert_.Execute())) return true;
      ++done_;
      run.Count();
      if (done_ == abortAt_) run.RequestAbort();
    }
    return true;
  }

 private:
  int records_, abortAt_, done_ = 0;
  Statement insert_;
};

// Counts one record a step and writes nothing, so that two runs can share
// the connection; with read it also reads a table that is not there.
class CountingRoutine : public MaintenanceRoutine {
 public:
  explicit CountingRoutine(int records, bool read = false) : records_(records), read_(read) {}
  bool Step(MaintenanceRunner& run, const QElapsedTimer&) override {
    if (read_) GetData(QStringLiteral("SELECT x FROM NoSuchTable"));
    run.Count();
    return ++done_ >= records_;
  }

 private:
  int records_, done_ = 0;
  bool read_;
};

class MaintenanceRunnerTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    ASSERT_TRUE(Db()->Execute(QStringLiteral("CREATE TABLE Work (x INTEGER)")));
    runner.OnPosted = [this] {
      postedAt.push_back(runner.Progress);
      if (runner.Saving()) depthWhenSaving = Db()->TransactionDepth();
    };
  }
  void Run(std::unique_ptr<MaintenanceRoutine> routine, const QString& name = QStringLiteral("Fake")) {
    runner.Start(std::move(routine), -1, name, QStringLiteral("Rows Written"));
    EXPECT_TRUE(app.MaintenanceRunning());
    runner.RunToEnd();
    posts = runner.TakePosted();
  }
  QString LastKey() const { return posts.isEmpty() ? QString() : posts.last().firstKey(); }

  MaintenanceRunner runner;
  std::vector<qint64> postedAt;
  QList<QVariantMap> posts;
  int depthWhenSaving = -1;
};

TEST_F(MaintenanceRunnerTest, PostsEveryThousandRecordsAndEndsWithTheCount) {
  Run(std::make_unique<FakeRoutine>(2500));
  // The opening post, 1,000 and 2,000, the saving post (its commit still
  // to come), then the finish post.
  EXPECT_EQ(postedAt, (std::vector<qint64>{0, 1000, 2000, 2500, 2500}));
  ASSERT_EQ(posts.size(), 5);
  EXPECT_TRUE(posts[3].contains("Saving"));
  EXPECT_EQ(runner.SavingText(), "Fake :  Saving changes...");
  EXPECT_EQ(posts[0].value("MainProgressBar").toDouble(), 0.0);
  EXPECT_EQ(posts[2].value("MainProgressBar").toDouble(), 2.0);
  EXPECT_EQ(posts[2].value("UpdateType").toString(), "Fake");
  EXPECT_EQ(LastKey(), "Finish");
  EXPECT_EQ(runner.FinishedText(), "Finished:  Rows Written 2,500");
  EXPECT_EQ(depthWhenSaving, 1);
  EXPECT_EQ(Count("SELECT count(*) FROM Work"), 2500);
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  EXPECT_FALSE(app.ImportLocked() || app.MaintenanceRunning() || runner.AbortRequested());
}

TEST_F(MaintenanceRunnerTest, StatusTextShowsTheTotalOnlyWhenThereIsOne) {
  runner.ProgressName = "Segments Deleted";
  runner.Progress = 2000;
  const QVariantMap post{{"MainProgressBar", 2.0}, {"UpdateType", "DeleteChrBelowMinCMS"}};
  for (const auto& [total, text] : std::vector<std::pair<qint64, QString>>{
           {15372, "DeleteChrBelowMinCMS :  Segments Deleted 2,000 of 15,372     (ESC to Abort)"},
           {-1, "DeleteChrBelowMinCMS :  Segments Deleted 2,000     (ESC to Abort)"},
           {0, "DeleteChrBelowMinCMS :  Segments Deleted 2,000     (ESC to Abort)"}}) {
    runner.TotalRecords = total;
    EXPECT_EQ(runner.ProgressText(post), text);
  }
  EXPECT_EQ(MaintenanceRunner::Grouped(1500000), "1,500,000");
}

TEST_F(MaintenanceRunnerTest, UnknownNameRunsNothingAndEndsAtZero) {
  runner.Start(-1, "NoSuchRoutine", "Processed");
  runner.RunToEnd();
  posts = runner.TakePosted();
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(LastKey(), "Finish");
  EXPECT_EQ(runner.FinishedText(), "Finished:  Processed 0");
  EXPECT_FALSE(app.ImportLocked() || app.MaintenanceRunning());
}

TEST_F(MaintenanceRunnerTest, AbortKeepsTheWorkDoneAndClearsTheLocks) {
  Run(std::make_unique<FakeRoutine>(2500, 1500));
  EXPECT_EQ(LastKey(), "Aborted");
  EXPECT_TRUE(runner.Aborted());
  EXPECT_EQ(runner.FinishedText(), "Finished:  Rows Written 1,500");
  // Committed: the rows stay once the transaction is closed.
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Work"), 1500);
  EXPECT_FALSE(app.ImportLocked() || app.MaintenanceRunning() || runner.AbortRequested());
}

TEST_F(MaintenanceRunnerTest, FailingStatementRollsTheRoutineBackWhole) {
  ASSERT_TRUE(Db()->Execute(QStringLiteral(
      "CREATE TRIGGER NoHundred BEFORE INSERT ON Work WHEN NEW.x = 100 BEGIN SELECT RAISE(ABORT, 'no hundred'); END")));
  Run(std::make_unique<FakeRoutine>(2500));
  EXPECT_TRUE(runner.Failed());
  EXPECT_EQ(Count("SELECT count(*) FROM Work"), 0);
  EXPECT_EQ(runner.ErrorText(), "Fake Database Error: no hundred");
  EXPECT_EQ(runner.FinishedText(), "Finished:  Rows Written 0");
  EXPECT_EQ(LastKey(), "Finish");
  // No dialog from inside the run.
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_FALSE(app.ImportLocked() || app.MaintenanceRunning());
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

TEST_F(MaintenanceRunnerTest, TwoRunnersKeepTheirOwnStopAndNeitherEndsTheOther) {
  // The relative list's bulk action and the routines panel's routine.
  MaintenanceRunner list, routines;
  list.Start(std::make_unique<CountingRoutine>(50), -1, "List", "Processed");
  routines.Start(std::make_unique<CountingRoutine>(50), -1, "Routine", "Processed");
  list.Step();
  routines.Step();
  ASSERT_TRUE(list.isRunning() && routines.isRunning());
  list.RequestAbort();  // Escape answered Yes to the list's action
  EXPECT_FALSE(routines.AbortRequested());
  // The one started last holds the inner savepoint: it ends first.
  routines.RunToEnd();
  EXPECT_FALSE(routines.Aborted());
  EXPECT_EQ(routines.Progress, 50);
  EXPECT_EQ(routines.TakePosted().last().firstKey(), "Finish");
  // The routine's end takes nothing of the list's run with it.
  EXPECT_TRUE(list.isRunning());
  EXPECT_TRUE(list.AbortRequested());
  EXPECT_TRUE(app.MaintenanceRunning());
  EXPECT_TRUE(app.ImportLocked());
  list.RunToEnd();
  EXPECT_TRUE(list.Aborted());
  EXPECT_EQ(list.Progress, 1);
  EXPECT_EQ(list.TakePosted().last().firstKey(), "Aborted");
  EXPECT_FALSE(app.MaintenanceRunning() || app.ImportLocked());
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

TEST_F(MaintenanceRunnerTest, ADatabaseErrorInARoutinesSliceIsTheRoutinesNotTheImportsUnderWay) {
  QStringList logged;
  app.ImportLog = [&](const QString& message, const QString&, int, int) { logged << message; };
  TaskUnderWay import(TaskKind::Import);
  Run(std::make_unique<CountingRoutine>(3, true));
  EXPECT_EQ(LastKey(), "Finish");
  EXPECT_TRUE(logged.isEmpty()) << logged.join(" | ").toStdString();
  EXPECT_TRUE(messages->shown.empty());
  // Outside the routine's slices the import under way reports it, in its log.
  GetData(QStringLiteral("SELECT x FROM NoSuchTable"));
  ASSERT_EQ(logged.size(), 1);
  EXPECT_TRUE(logged[0].startsWith("Database Error: no such table"));
  app.ImportLog = nullptr;
}

}  // namespace
