// A maintenance routine killed with SIGKILL inside its one transaction, with
// the in-memory journaling preference on: the project opens, passes its
// integrity and foreign-key checks, and holds the state before the routine.
// The page cache is kept small, so the transaction's pages reach the file
// before the commit, as a long routine's do on a large project.
// The same for a kill while the commit runs beside the window, on its
// worker thread: inside the commit the file is as before, right after it
// whole.
// The routine runs in a child process: this test program itself, asked to
// run only the DISABLED_ entry below.

#include <gtest/gtest.h>

#include <QThread>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "TestProject.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"
#include "core/UserOptions.h"
#include "model/maintenance/MaintenanceRunner.h"

namespace {

constexpr int kSegments = 20000;  // half of them under the import minimum

// The progress the child reports where it waits beside the window.
constexpr qint64 kBeside = 1000000;
std::thread::id g_window;
bool g_committed = false;

qint64 Count(Database& db, const QString& sql) {
  RowSetPtr rs = db.Select(sql);
  return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
}

// Off the window's thread: says so, then waits for the parent's kill.
void WaitBesideForTheKill() {
  if (std::this_thread::get_id() == g_window) return;
  std::printf("progress %lld\n", static_cast<long long>(kBeside));
  std::fflush(stdout);
  for (int i = 0; i < 600; ++i) QThread::msleep(100);
}

TEST(KilledRoutine, DISABLED_ChildRuns) {
  const QString path = qEnvironmentVariable("TARNWICK_KILL_DB");
  ASSERT_FALSE(path.isEmpty());
  App().Options = std::make_unique<UserOptions>();
  App().Options->UseMemoryJournal = true;
  Db() = std::make_unique<Database>();
  ASSERT_TRUE(Db()->Open(path, App().eKey, false));
  App().isConnected = true;
  ASSERT_TRUE(SettingsMethods::ApplyJournalMode(true));
  ASSERT_TRUE(Db()->Execute("PRAGMA cache_size = 50"));
  // Where the child waits: "" in the routine's transaction, "commit" inside
  // the commit beside the window, "after" in the next statement there.
  const QByteArray point = qgetenv("TARNWICK_KILL_POINT");
  g_window = std::this_thread::get_id();
  MaintenanceRunner runner;
  if (point == "commit") {
    sqlite3_commit_hook(
        Db()->Handle(),
        [](void*) {
          WaitBesideForTheKill();
          return 0;
        },
        nullptr);
  } else if (point == "after") {
    // The cache set back after the commit is the worker's next statement.
    runner.CacheKiB = 4096;
    sqlite3_trace_v2(
        Db()->Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void*, void*, void* sql) {
          const char* text = static_cast<const char*>(sql);
          if (std::strcmp(text, "COMMIT") == 0) g_committed = true;
          else if (g_committed && std::strncmp(text, "PRAGMA cache_size", 17) == 0) WaitBesideForTheKill();
          return 0;
        },
        nullptr);
  }
  runner.OnPosted = [&runner, point] {
    std::printf("progress %lld\n", static_cast<long long>(runner.Progress));
    std::fflush(stdout);
    // Past a third the child waits, transaction open, for the parent's kill.
    if (point.isEmpty() && runner.Progress >= kSegments / 6)
      for (int i = 0; i < 600; ++i) QThread::msleep(100);
  };
  runner.Start(-1, "DeleteChrBelowMinCMS", "Segments Deleted");
  runner.RunToEnd();
  std::printf("done\n");
}

// The project with kSegments segments, half of them under the minimum, closed.
void MakeSegments(TestProject& project) {
  const TestProfile pat = AddTestProfile("Pat", "KIT4", 4);
  {
    Database& db = project.Db();
    Transaction t(db);
    // Twenty segments with each of a thousand relatives.
    std::vector<qint64> relatives;
    for (int r = 0; r < kSegments / 20; ++r)
      relatives.push_back(db.AddRow("Relatives", DatabaseRow().Set("RelativeName", QString("R%1").arg(r))));
    Statement seg = db.Prepare(
        "Insert into Matches (RelativeId1, RelativeId2, Chr, StartPoint, EndPoint, cMs, SNPs, "
        "MatchSource) values (?, ?, ?, ?, ?, ?, 500, 4)");
    Statement link = db.Prepare("Insert into ProfileToMatches (ProfileId, MatchId, RelativeId) values (?, ?, ?)");
    for (int i = 0; i < kSegments; ++i) {
      seg.Reset();
      seg.BindAll({pat.RelativeId, relatives[i / 20], i % 22 + 1, 1000.0 * i, 1000.0 * i + 5e6, i % 2 ? 3.5 : 12.5});
      ASSERT_TRUE(seg.Execute());
      link.Reset();
      link.BindAll({pat.Id, db.LastInsertId(), relatives[i / 20]});
      ASSERT_TRUE(link.Execute());
    }
    ASSERT_TRUE(t.Commit());
  }
  project.Close();
}

// Kills the child where point says once it reports killAt; the project
// then opens whole, with `segments` segments and their links.
void KillAndCheck(const char* point, qint64 killAt, qint64 segments) {
  TestProject project;
  MakeSegments(project);
  QProcessEnvironment env;
  env.insert("TARNWICK_KILL_DB", project.Path());
  env.insert("TARNWICK_KILL_POINT", point);
  QString output;
  ASSERT_GE(KillChildAtProgress("KilledRoutine.DISABLED_ChildRuns", env, killAt, &output), killAt)
      << output.toStdString();

  ASSERT_TRUE(project.Reopen());
  Database& db = project.Db();
  EXPECT_EQ(db.Select("PRAGMA integrity_check")->ColumnAt(0).StringValue(), "ok");
  EXPECT_TRUE(db.Select("PRAGMA foreign_key_check")->IsEmpty());
  EXPECT_EQ(Count(db, "Select count(*) from Matches"), segments);
  EXPECT_EQ(Count(db, "Select count(*) from ProfileToMatches"), segments);
  EXPECT_EQ(Count(db,
                  "Select count(*) from Matches m where not exists "
                  "(Select 1 from ProfileToMatches p where p.MatchId = m.Id)"),
            0);
}

TEST(KilledRoutine, KillInsideTheTransactionLeavesTheFileAsItWas) { KillAndCheck("", kSegments / 6, kSegments); }

TEST(KilledRoutine, KillDuringTheCommitBesideTheWindowLeavesTheFileBeforeOrWhole) {
  {
    SCOPED_TRACE("inside the commit");
    KillAndCheck("commit", kBeside, kSegments);
  }
  {
    SCOPED_TRACE("right after it");
    KillAndCheck("after", kBeside, kSegments / 2);
  }
}

}  // namespace
