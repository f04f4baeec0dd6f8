// The pieces that keep a routine's slices short: the chunk sizing by time,
// reads stepped through windows of keys, and the compaction run beside the
// window on a connection of its own.

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <atomic>

#include <thread>

#include "../SegmentFixture.h"
#include "core/DurableFiles.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"
#include "model/maintenance/DatabaseDefrag.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/RoutineSupport.h"

namespace {

using MaintenanceRoutines::ChunkSizer;
using MaintenanceRoutines::SlicedRead;

constexpr qint64 kMs = 1000000;

TEST(ChunkSizerTest, TheNextChunkFollowsTheTimeTheLastOneTook) {
  // The target is a third of a slice: about 8 ms.
  ASSERT_EQ(ChunkSizer::kTargetNanos, qint64{CooperativeTask::kSliceMillis} * kMs / 3);
  struct Case {
    size_t size;  // before the chunk, which was of this size
    qint64 took;  // nanoseconds
    size_t next;
  } cases[] = {
      {100, 400 * kMs, 2},  // far too slow: down at once to what fits
      {100, 120 * kMs, 6},  // over 100 ms: much smaller
      {100, 16 * kMs, 52},  // twice the target: about half
      {100, 8 * kMs, 104},  // on target: kept
      {100, 6 * kMs, 138},  // a little under: a little more
      {100, 1 * kMs, 200},  // well under: grows back, a doubling at most
      {300, 1 * kMs, 500},  // never above the ceiling
      {4, 0, 8},            // too quick to time: a doubling
      {3, 1000 * kMs, 1},   // never below the floor
  };
  for (const Case& c : cases) {
    ChunkSizer sizer(c.size, 1, 500);
    ASSERT_EQ(sizer.Size(), c.size);
    EXPECT_EQ(sizer.Took(c.size, c.took), c.next) << c.size << " took " << c.took / kMs << " ms";
  }
  // A chunk sized to a longer target of its own: on that target it is kept,
  // where the usual target would have cut it to a fifth.
  ChunkSizer longer(100, 1, 500, 40 * kMs);
  EXPECT_EQ(longer.Took(100, 40 * kMs), 100u);
  EXPECT_EQ(longer.Took(100, 80 * kMs), 50u);
  // A last chunk cut short by the end of the work is judged by its own size.
  ChunkSizer tail(200, 1, 500);
  EXPECT_EQ(tail.Took(10, 8 * kMs), 10u);
  // Slow chunks, then quick ones: it shrinks, then grows back.
  ChunkSizer sizer(256, 1, 500);
  for (int i = 0; i < 3; ++i) sizer.Took(sizer.Size(), 200 * kMs);
  EXPECT_LE(sizer.Size(), 2u);
  for (int i = 0; i < 10; ++i) sizer.Took(sizer.Size(), kMs);
  EXPECT_EQ(sizer.Size(), 500u);
}

class RoutineSupportTest : public SegmentFixture {
 protected:
  // n segments between two relatives, every one at or above the minimums.
  void Segments(int n, qint64 firstId = 1) {
    const qint64 a = Relative("A"), b = Relative("B");
    ASSERT_TRUE(Db()->Execute(
        "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < ? - 1) "
        "INSERT INTO Matches (Id, RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs) "
        "SELECT ? + i, ?, ?, 1, 1 + i % 22, i % 100, i % 100 + 10, 20.0, 900 FROM k",
        {n, firstId, a, b}));
  }
  // Every execution of a statement whose text holds the word, as run.
  QStringList Traced(const std::function<void()>& work, const QString& word) {
    struct Seen {
      QString word;
      QStringList runs;
    } seen{word, {}};
    sqlite3_trace_v2(
        Db()->Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* p, void* stmt, void*) {
          auto* s = static_cast<Seen*>(p);
          char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
          const QString text = QString::fromUtf8(sql);
          sqlite3_free(sql);
          if (text.contains(s->word)) s->runs << text;
          return 0;
        },
        &seen);
    work();
    sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr);
    return seen.runs;
  }
};

// A chunk of ids of any size runs as the fewest statements of 128 ids it
// fits in (the last one's list filled up with its last id), and changes
// exactly the ids given.
TEST_F(RoutineSupportTest, ChunksOfIdsOfAnySizeRunEachIdOnce) {
  Segments(2000);
  MaintenanceRunner runner;  // not started: only its failure record
  MaintenanceRoutines::ByIdChunk del;
  ASSERT_TRUE(del.Prepare(runner, "DELETE FROM Matches WHERE Id IN (%1)"));
  struct Case {
    size_t n;
    QList<int> widths;  // the statements' lists, in order
  } cases[] = {{1, {128}}, {7, {128}}, {128, {128}}, {300, {128, 128, 128}}, {129, {128, 128}}};
  qint64 next = 1, left = 2000;
  for (const Case& c : cases) {
    std::vector<qint64> ids;
    for (size_t i = 0; i < c.n; ++i) ids.push_back(next + 2 * static_cast<qint64>(i));  // every other id
    QList<int> widths;
    const QStringList runs = Traced([&] { ASSERT_TRUE(del.Run(ids.data(), ids.size())); }, "DELETE FROM Matches");
    for (const QString& r : runs) widths << static_cast<int>(r.count(',')) + 1;
    EXPECT_EQ(widths, c.widths) << c.n;
    left -= static_cast<qint64>(c.n);
    EXPECT_EQ(Count("SELECT count(*) FROM Matches"), left) << c.n;
    EXPECT_EQ(Count("SELECT count(*) FROM Matches WHERE Id >= ? AND Id < ? AND (Id - ?) % 2 = 0",
                    {next, next + 2 * static_cast<qint64>(c.n), next}),
              0)
        << c.n;
    next += 2 * static_cast<qint64>(c.n);
  }
}

// A routine's chunk follows the time the last one took, past the hundred ids
// a chunk once was: quick chunks grow a doubling at a time up to the ceiling,
// a slow one makes the next small at once.
TEST_F(RoutineSupportTest, ARoutinesChunksFollowTheTimeTheLastOneTook) {
  Segments(6000);
  auto chunks = std::make_shared<std::vector<size_t>>();
  struct Recorder : MaintenanceRoutines::CollectThenApply {
    std::shared_ptr<std::vector<size_t>> chunks;
    size_t slowAt = 0;  // the chunk that waits, 0 for none
    void Begin(MaintenanceRunner& run) override { read_.Open(run, "SELECT Id FROM Matches ORDER BY Id"); }
    size_t ChunkSize() const override { return MaintenanceRoutines::ByIdChunk::kSize; }
    bool Apply(MaintenanceRunner&, qint64) override { return true; }
    bool ApplyChunk(MaintenanceRunner&, const qint64*, size_t n) override {
      chunks->push_back(n);
      // As a chunk of a statement that met a cache spill.
      if (chunks->size() == slowAt) std::this_thread::sleep_for(std::chrono::milliseconds(60));
      return true;
    }
  };
  auto routine = std::make_unique<Recorder>();
  routine->chunks = chunks;
  routine->slowAt = 8;
  MaintenanceRunner runner;
  runner.Start(std::move(routine), 6000, "Recorder", "Done");
  runner.RunToEnd();
  ASSERT_FALSE(runner.Failed());
  const std::vector<size_t>& n = *chunks;
  ASSERT_GT(n.size(), 9u);
  size_t sum = 0;
  for (size_t k : n) sum += k;
  EXPECT_EQ(sum, 6000u);
  // From the first few ids, growing while quick: past the old hundred. A
  // busy machine may slow a chunk and hold the growth back, so only the
  // bound is asked, not each doubling.
  EXPECT_EQ(n[0], MaintenanceRoutines::ChunkSizer::kFirst);
  EXPECT_GT(*std::max_element(n.begin(), n.end()), MaintenanceRoutines::ByIdChunk::kPerStatement);
  // The slow chunk (at least 60 ms against a target of about 8) cuts the
  // next to well under a fifth of it, however long the others took.
  ASSERT_GT(n[7], 5u);
  EXPECT_LT(n[8] * 5, n[7]);
}

// A read that finds nothing still ends its step after a window of rows: the
// pruning of a table where no segment is below the minimum reads it in many
// bounded windows, not in one step over every row.
TEST_F(RoutineSupportTest, AReadThatFindsNothingStepsThroughBoundedWindows) {
  Segments(20000);
  app.Options->ImportSNPs = 500;
  MaintenanceRunner runner;
  const QStringList runs = Traced(
      [&] {
        runner.Start(-1, "DeleteChrBelowMinSNPS", "Segments Deleted");
        runner.RunToEnd();
      },
      "SNPs <");
  EXPECT_FALSE(runner.Failed());
  EXPECT_EQ(runner.Progress, 0);
  EXPECT_EQ(runner.TotalRecords, 0);
  ASSERT_GT(runs.size(), 3) << runs.join('\n').toStdString();
  // Each run is bound to a window of ids, the first of about a thousand.
  EXPECT_TRUE(runs.first().endsWith("Id > 0 AND Id <= 1024 ORDER BY Id")) << runs.first().toStdString();
  EXPECT_TRUE(runs.last().endsWith("<= 20000 ORDER BY Id")) << runs.last().toStdString();
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 20000);
}

// The windows cover every key once, in order, across gaps of any size, and
// an empty table gives no row.
TEST_F(RoutineSupportTest, WindowsReadEveryRowOnceInKeyOrder) {
  Segments(3000, 1);
  Segments(10, 5000000000LL);
  Segments(1, 5000100000LL);
  MaintenanceRunner runner;  // not started: the read's failures and stops
  SlicedRead read;
  ASSERT_TRUE(read.OpenWindowed(runner, "SELECT Id FROM Matches WHERE cMs > ? AND Id > ? AND Id <= ? ORDER BY Id",
                                {10.0}, "Matches", "Id"));
  std::vector<qint64> ids;
  QElapsedTimer slice;
  slice.start();
  int steps = 0;
  while (!read.Read(runner, slice, [&](Statement& st) { ids.push_back(st.Int(0)); })) {
    slice.restart();
    ASSERT_LT(++steps, 10000);
  }
  EXPECT_FALSE(runner.Failed());
  ASSERT_EQ(ids.size(), 3011u);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids.back(), 5000100000LL);
  // The gap of five billion ids took a few dozen windows, not millions.
  EXPECT_LT(read.Windows(), 100);

  ASSERT_TRUE(Db()->Execute("DELETE FROM Matches"));
  ASSERT_TRUE(read.OpenWindowed(runner, "SELECT Id FROM Matches WHERE Id > ? AND Id <= ?", {}, "Matches", "Id"));
  int rows = 0;
  slice.restart();
  EXPECT_TRUE(read.Read(runner, slice, [&](Statement&) { ++rows; }));
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(read.Windows(), 0);
}

// A whole table goes a window of rows at a time, each window's end looked
// up just before its delete (no read of the table runs ahead of them), and
// a window holds the rows the last one's time allows however sparse the
// rowids: across a gap of five billion it does not widen and then take the
// rows after the gap at once.
TEST_F(RoutineSupportTest, AWholeTableGoesInWindowsOfRowsLookedUpJustBeforeEachDelete) {
  Segments(10, 1);
  Segments(3000, 5000000000LL);
  Segments(1, 9000000000LL);
  std::vector<qint64> ids;
  for (auto rs = Db()->Select("SELECT Id FROM Matches ORDER BY Id"); rs && ids.size() < size_t(rs->RowCount());)
    ids.push_back(rs->At(int(ids.size()), 0).IntegerValue());
  ASSERT_EQ(ids.size(), 3011u);
  MaintenanceRunner runner;
  const QStringList runs = Traced(
      [&] {
        runner.Start(MaintenanceRoutines::MakeRemoveAllSegmentsAndICWs(), -1, "RemoveAllSegmentsAndICWs", "Done");
        runner.RunToEnd();
      },
      "FROM Matches");
  ASSERT_FALSE(runner.Failed()) << runner.ErrorText().toStdString();
  EXPECT_EQ(runner.Progress, 3011);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 0);
  std::vector<qint64> rows;  // in each delete's window
  bool readAhead = false, lastWasRead = false;
  for (const QString& r : runs) {
    if (r.startsWith("DELETE")) {
      const QStringList bounds = r.section("BETWEEN ", 1).split(" AND ");
      ASSERT_EQ(bounds.size(), 2) << r.toStdString();
      const auto lo = std::lower_bound(ids.begin(), ids.end(), bounds[0].toLongLong());
      const auto hi = std::upper_bound(ids.begin(), ids.end(), bounds[1].toLongLong());
      rows.push_back(hi - lo);
      lastWasRead = false;
    } else if (r.startsWith("SELECT rowid")) {
      readAhead = readAhead || lastWasRead;
      lastWasRead = true;
    }
  }
  EXPECT_FALSE(readAhead) << runs.join('\n').toStdString();
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows[0], qint64{MaintenanceRoutines::ChunkSizer::kFirst});
  qint64 sum = rows[0];
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_LE(rows[i], 2 * std::max<qint64>(rows[i - 1], 1)) << "window " << i;
    sum += rows[i];
  }
  EXPECT_EQ(sum, 3011);
}

// ---------------------------------------------------------------- defrag

class DatabaseDefragTest : public RoutineSupportTest {
 protected:
  // Starts the compaction and lets the event loop run until it ends.
  void Defragment(DatabaseDefrag& defrag) {
    bool finished = false;
    QObject::connect(&defrag, &DatabaseDefrag::Finished, [&] { finished = true; });
    ASSERT_TRUE(defrag.Start(Db()->Path(), app.eKey));
    EXPECT_TRUE(defrag.isRunning());
    EXPECT_FALSE(defrag.Start(Db()->Path(), app.eKey)) << "a second one started";
    QElapsedTimer t;
    t.start();
    while (!finished && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(defrag.isRunning());
  }
  qint64 Pragma(const char* name) { return Count(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))); }
};

// In WAL mode, as the in-memory journaling preference runs the file: the
// Vacuum runs on a thread of its own, and the main connection then reads
// the compacted file whole.
TEST_F(DatabaseDefragTest, VacuumRunsOnAThreadOfItsOwnAndTheMainConnectionSeesItWhole) {
  ASSERT_TRUE(SettingsMethods::ApplyJournalMode(true));
  ASSERT_EQ(Db()->JournalMode(), "wal");
  Segments(20000);
  ASSERT_TRUE(Db()->Execute("DELETE FROM Matches WHERE Id % 2 = 0"));
  ASSERT_GT(Pragma("freelist_count"), 0);
  const qint64 pages = Pragma("page_count");
  const qint64 total = Count("SELECT total(cMs) + total(Id) FROM Matches");

  DatabaseDefrag defrag;
  ASSERT_NO_FATAL_FAILURE(Defragment(defrag));
  EXPECT_FALSE(defrag.Failed()) << defrag.Error().message.toStdString();
  EXPECT_NE(defrag.RanOn(), std::this_thread::get_id());
  EXPECT_EQ(Pragma("freelist_count"), 0);
  EXPECT_LT(Pragma("page_count"), pages);
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 10000);
  EXPECT_EQ(Count("SELECT total(cMs) + total(Id) FROM Matches"), total);
  EXPECT_EQ(Db()->Select("PRAGMA quick_check")->ColumnAt(0).StringValue(), "ok");
  // The file keeps its journal mode, and the connection writes as before.
  EXPECT_EQ(Db()->JournalMode(), "wal");
  EXPECT_TRUE(Db()->Execute("DELETE FROM Matches WHERE Id < 100"));
}

// The Vacuum builds its copy in a temporary file in the project's folder,
// not in memory: a file of a partial name there, unlinked as it was opened,
// so that nothing is left of it after the Vacuum (or a kill).
TEST_F(DatabaseDefragTest, TheVacuumsCopyIsAFileOnTheProjectsDisk) {
  Segments(60000);
  const QString folder = QFileInfo(Db()->Path()).absolutePath();
  std::atomic<bool> seen{false};
  DatabaseDefrag::WhileRunning = [&] {
    if (seen) return;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
      // An unlinked file's link ends in " (deleted)".
      const QFileInfo target(fd.symLinkTarget().remove(QStringLiteral(" (deleted)")));
      if (target.absolutePath() == folder && DurableFiles::IsPartName(target.fileName())) seen = true;
    }
  };
  DatabaseDefrag defrag;
  Defragment(defrag);
  DatabaseDefrag::WhileRunning = nullptr;
  EXPECT_FALSE(defrag.Failed()) << defrag.Error().message.toStdString();
  EXPECT_TRUE(seen);
  QStringList parts;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    if (DurableFiles::IsPartName(name)) parts << name;
  EXPECT_TRUE(parts.isEmpty()) << parts.join(' ').toStdString();
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 60000);
}

// A reader elsewhere holds the file: the Vacuum fails with the engine's
// word, and the file is as it was.
TEST_F(DatabaseDefragTest, AVacuumThatCannotHaveTheFileFailsAndSaysWhy) {
  Segments(2000);
  Database reader;
  ASSERT_TRUE(reader.Open(Db()->Path(), app.eKey));
  ASSERT_TRUE(reader.Execute("BEGIN"));
  ASSERT_TRUE(reader.Select("SELECT count(*) FROM Matches"));
  DatabaseDefrag defrag;
  ASSERT_NO_FATAL_FAILURE(Defragment(defrag));
  EXPECT_TRUE(defrag.Failed());
  EXPECT_EQ(defrag.Error().message, "database is locked");
  reader.Execute("COMMIT");
  EXPECT_EQ(Count("SELECT count(*) FROM Matches"), 2000);
}

}  // namespace
