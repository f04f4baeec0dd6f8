// The routine runner: posting rule, status texts, the end on an unknown
// name, Escape keeping the work done, a failing statement rolling the
// whole routine back, two runners that keep to their own state, and the
// rule that writes a run's changed pages out before they fill the cache.

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <utility>

#include "../SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "model/maintenance/RoutineSupport.h"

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

// What a routine read (a profile's sides, its links) is freed with its
// statements beside the window as the run's transaction ends, whether the
// run changed rows or none: freed on the window's thread, a large read held
// it for a third of a second.
class ThreadNotingRoutine : public FakeRoutine {
 public:
  ThreadNotingRoutine(int records, std::optional<std::thread::id>* freedOn) : FakeRoutine(records), freedOn_(freedOn) {}
  ~ThreadNotingRoutine() override { *freedOn_ = std::this_thread::get_id(); }

 private:
  std::optional<std::thread::id>* freedOn_;
};

TEST_F(MaintenanceRunnerTest, ARoutineIsFreedBesideTheWindowWhetherItChangedRowsOrNone) {
  runner.CacheKiB = 4096;  // raised for the run, set back after it
  for (const int records : {300, 0}) {
    SCOPED_TRACE(records);
    std::optional<std::thread::id> freedOn;
    Run(std::make_unique<ThreadNotingRoutine>(records, &freedOn));
    ASSERT_TRUE(freedOn.has_value());
    EXPECT_NE(*freedOn, std::this_thread::get_id());
    EXPECT_EQ(LastKey(), "Finish");
    EXPECT_EQ(Count("SELECT count(*) FROM Work"), 300);
    EXPECT_EQ(Db()->TransactionDepth(), 0);
    EXPECT_NE(Db()->Select(QStringLiteral("PRAGMA cache_size"))->ColumnAt(0).IntegerValue(), -4096);
  }
}

// The gauge over a cache of 100 pages (a flush is due at 80 changed pages).
TEST(DirtGaugeTest, AFlushIsDueOnPagesChangedSinceTheLastFlushNotOnPagesRead) {
  const PageCounters begin{.Written = 7, .Changes = 40};
  struct Case {
    const char* what;
    std::optional<std::pair<PageCounters, PageCounters>> flush;  // before and after it
    PageCounters now;
    qint64 dirt;
    bool due;
  };
  const Case cases[] = {
      // Pages read fill the cache; nothing is changed, nothing is due.
      {"clean reads", {}, begin, 0, false},
      // Before a flush has shown them, the pages per row start high.
      {"four rows", {}, {.Written = 7, .Changes = 44}, 64, false},
      {"five rows", {}, {.Written = 7, .Changes = 45}, 80, true},
      // No more changed pages than the cache holds.
      {"a cache of fewer pages", {}, {.Written = 7, .Changes = 45, .Cached = 30}, 30, false},
      // The connection wrote pages out itself: the cache is full of them.
      {"a spill", {}, {.Written = 8, .Changes = 41}, 16, true},
      // The flush wrote 30 pages for 60 rows: half a page a row.
      {"rows at the pages per row of the last flush",
       std::pair{PageCounters{.Written = 7, .Changes = 100}, PageCounters{.Written = 37, .Changes = 100}},
       {.Written = 37, .Changes = 260},
       80,
       true},
      {"fewer rows since that flush",
       std::pair{PageCounters{.Written = 7, .Changes = 100}, PageCounters{.Written = 37, .Changes = 100}},
       {.Written = 37, .Changes = 120},
       10,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DirtGauge gauge;
    gauge.Begin(begin, 100);
    if (c.flush) gauge.Flushed(c.flush->first, c.flush->second);
    EXPECT_EQ(gauge.Dirt(c.now), c.dirt);
    EXPECT_EQ(gauge.Due(c.now), c.due);
  }
}

// Reads a table several times the cache, a slice a read, then deletes its rows
// a slice a chunk: the runner flushes after the deletes' changed pages, never
// after the reads.
class ReadThenDelete : public MaintenanceRoutine {
 public:
  ReadThenDelete(int reads, int* flushesAfterReads) : reads_(reads), flushesAfterReads_(flushesAfterReads) {}
  bool Step(MaintenanceRunner& run, const QElapsedTimer&) override {
    if (reads_ > 0) {
      --reads_;
      RowSetPtr rs = Db()->Select(QStringLiteral("SELECT sum(length(b)) FROM Big"));
      if (!run.Check(rs != nullptr)) return true;
      if (reads_ == 0) *flushesAfterReads_ = run.Flushes();
      return false;
    }
    if (!run.Check(Db()->Execute(QStringLiteral("DELETE FROM Big WHERE a > ? AND a <= ?"), {at_, at_ + 100})))
      return true;
    at_ += 100;
    return at_ >= 3000;
  }

 private:
  int reads_;
  int* flushesAfterReads_;
  qint64 at_ = 0;
};

TEST_F(MaintenanceRunnerTest, ChangedPagesAreWrittenOutBeforeTheyFillTheCacheAndReadPagesNever) {
  ASSERT_TRUE(Db()->Execute(QStringLiteral("CREATE TABLE Big (a INTEGER PRIMARY KEY, b TEXT)")));
  ASSERT_TRUE(Db()->Execute(QStringLiteral("CREATE INDEX BigB ON Big (b)")));
  ASSERT_TRUE(
      Db()->Execute(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x "
                                   "< 3000) INSERT INTO Big SELECT x, hex(randomblob(40)) FROM c")));
  // A cache of 64 KiB; the table takes some 300 pages of 1 KiB.
  ASSERT_TRUE(Db()->Execute(QStringLiteral("PRAGMA cache_size = -64")));
  runner.FlushAfterMillis = 0;
  int flushesAfterReads = -1;
  Run(std::make_unique<ReadThenDelete>(20, &flushesAfterReads));
  EXPECT_FALSE(runner.Failed()) << runner.ErrorText().toStdString();
  EXPECT_EQ(flushesAfterReads, 0);
  EXPECT_GT(runner.Flushes(), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Big"), 0);
}

// Through the seam: each item changes ten pages of its own (a flush writes
// them), and the cache of 64 KiB (51 pages) has room for some 40 before a
// flush. The first flush shows the pages per item; every chunk after the
// first fits the room left, and a flush comes whenever the room is used up.
TEST_F(MaintenanceRunnerTest, ChunksFitThePagesLeftBeforeTheNextFlush) {
  ASSERT_TRUE(Db()->Execute(QStringLiteral("PRAGMA cache_size = -64")));
  runner.FlushAfterMillis = 0;
  qint64 items = 0, flushedItems = 0;
  int flushes = 0;
  runner.ReadPageCounters = [&] {
    if (runner.Flushes() != flushes) {
      flushes = runner.Flushes();
      flushedItems = items;
    }
    return PageCounters{.Written = flushedItems * 10, .Changes = items};
  };
  std::vector<size_t> chunks;
  std::vector<int> flushesAt;
  Run(std::make_unique<MaintenanceRoutines::ChunkedWork>(60, [&](size_t, size_t n) {
    chunks.push_back(n);
    flushesAt.push_back(runner.Flushes());
    items += static_cast<qint64>(n);
    return true;
  }));
  EXPECT_FALSE(runner.Failed()) << runner.ErrorText().toStdString();
  ASSERT_GT(chunks.size(), 2u);
  EXPECT_EQ(chunks[0], MaintenanceRoutines::ChunkedWork::kFirstChunk);
  qint64 sinceFlush = 0;
  for (size_t i = 1; i < chunks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(chunks[i], 4u);
    sinceFlush = flushesAt[i] != flushesAt[i - 1] ? 0 : sinceFlush;
    sinceFlush += static_cast<qint64>(chunks[i]) * 10;
    EXPECT_LE(sinceFlush, 40);
  }
  EXPECT_GE(runner.Flushes(), 14);
  EXPECT_EQ(runner.Progress, 60);
}

}  // namespace
