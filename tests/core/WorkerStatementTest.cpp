// A statement run beside the window: the connection lent to a worker thread
// refuses every use from the window's thread, at once and with its own
// error, until the worker gives it back; a task's work beside the window is
// waited for by RunToEnd and is followed by its continuation.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <future>
#include <memory>

#include <sqlcipher/sqlite3.h>

#include "TestSupport.h"
#include "core/App.h"
#include "core/CommitBeside.h"
#include "core/CooperativeTask.h"
#include "core/Database.h"
#include "core/TableStamps.h"
#include "core/Threads.h"
#include "core/WorkerStatement.h"

namespace {

class WorkerStatementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.Open(docs.File("w.db"), "secret", true));
    ASSERT_TRUE(db.Execute("CREATE TABLE T (Id INTEGER PRIMARY KEY, V INTEGER)"));
  }
  qint64 Rows() {
    RowSetPtr rs = db.Select("SELECT count(*) FROM T");
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  TempDocuments docs;
  Database db;
};

TEST_F(WorkerStatementTest, WhileTheCommitRunsBesideEveryUseFromThisThreadIsRefused) {
  ASSERT_TRUE(db.Begin());
  ASSERT_TRUE(db.Execute("INSERT INTO T (V) VALUES (1), (2)"));
  Statement kept = db.Prepare("SELECT V FROM T");
  ASSERT_TRUE(kept.IsValid());
  std::promise<void> go;
  std::shared_future<void> release = go.get_future().share();
  std::atomic<bool> onWorker{false};
  const std::thread::id here = std::this_thread::get_id();
  WorkerStatement worker;
  worker.Start(db, [&](Database& d) {
    release.wait();  // holds the connection until every refusal was seen
    onWorker = std::this_thread::get_id() != here;
    return d.Commit();
  });
  ASSERT_TRUE(db.IsLent());
  const QString lent = QString::fromLatin1(Database::kLentMessage);
  EXPECT_EQ(db.Select("SELECT count(*) FROM T"), nullptr);
  EXPECT_EQ(db.ErrorMessage(), lent);
  EXPECT_TRUE(db.LastFailed());
  db.ClearError();
  EXPECT_FALSE(db.Execute("INSERT INTO T (V) VALUES (3)"));
  EXPECT_EQ(db.ErrorMessage(), lent);
  EXPECT_FALSE(db.Prepare("SELECT 1").IsValid());
  EXPECT_FALSE(db.Begin());
  EXPECT_FALSE(db.Commit());
  EXPECT_FALSE(db.Rollback());
  EXPECT_FALSE(kept.Next());
  EXPECT_TRUE(kept.Failed());
  EXPECT_EQ(db.AddRow("T", DatabaseRow().Set("V", 4)), -1);
  EXPECT_EQ(db.TransactionDepth(), 1);  // the refused Commit changed nothing
  // What the connection knows of itself is not read from here either.
  EXPECT_EQ(db.TotalChanges(), -1);
  EXPECT_EQ(TableStamps::Of(db, "T"), 0u);
  EXPECT_FALSE(worker.Returned());
  go.set_value();
  EXPECT_TRUE(worker.Wait());
  EXPECT_TRUE(onWorker);
  EXPECT_FALSE(db.IsLent());
  // Back on this thread: the worker's commit kept both rows, the refused
  // insert added nothing, and the connection answers again.
  EXPECT_EQ(db.TransactionDepth(), 0);
  EXPECT_FALSE(db.LastFailed());
  EXPECT_EQ(db.TotalChanges(), 2);
  EXPECT_TRUE(db.Autocommit());
  EXPECT_NE(TableStamps::Of(db, "T"), 0u);
  EXPECT_EQ(Rows(), 2);
  kept.Reset();
  ASSERT_TRUE(kept.Next());
}

TEST_F(WorkerStatementTest, AFailedCommitOnTheWorkerIsItsAnswerAndLeavesTheFileAsItWas) {
  ASSERT_TRUE(
      db.Execute("CREATE TABLE C (Id INTEGER PRIMARY KEY, P INTEGER REFERENCES T(Id) DEFERRABLE "
                 "INITIALLY DEFERRED)"));
  ASSERT_TRUE(db.Execute("PRAGMA foreign_keys = ON"));
  ASSERT_TRUE(db.Begin());
  ASSERT_TRUE(db.Execute("INSERT INTO T (V) VALUES (1)"));
  ASSERT_TRUE(db.Execute("INSERT INTO C (P) VALUES (99)"));  // fails only at the commit
  WorkerStatement worker;
  worker.Start(db, [](Database& d) { return d.Commit(); });
  EXPECT_FALSE(worker.Wait());
  EXPECT_TRUE(db.LastFailed());
  EXPECT_TRUE(db.ErrorMessage().contains("FOREIGN KEY")) << db.ErrorMessage().toStdString();
  EXPECT_EQ(db.TransactionDepth(), 0);
  EXPECT_EQ(Rows(), 0);
}

TEST_F(WorkerStatementTest, CloseWaitsForTheConnectionToComeBack) {
  ASSERT_TRUE(db.Begin());
  ASSERT_TRUE(db.Execute("INSERT INTO T (V) VALUES (1)"));
  WorkerStatement worker;
  worker.Start(db, [](Database& d) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return d.Commit();
  });
  db.Close();
  EXPECT_FALSE(db.IsOpen());
  EXPECT_TRUE(worker.Wait());
  ASSERT_TRUE(db.Open(docs.File("w.db"), "secret"));
  EXPECT_EQ(Rows(), 1);
}

// Rows the worker writes move the stamps of tables this thread has not
// asked for yet, while this thread keeps asking for them (and for the
// depth of the worker's transaction).
TEST_F(WorkerStatementTest, StampsAskedForWhileTheWorkerWritesAreRefusedAndMoveAfter) {
  const quint64 before = TableStamps::Of(db, "T");
  std::atomic<bool> written{false};
  WorkerStatement worker;
  worker.Start(db, [&](Database& d) {
    bool ok = d.Begin();
    for (int i = 0; i < 40 && ok; ++i) {
      ok = d.Execute(QString("CREATE TABLE N%1 (V INTEGER)").arg(i)) &&
           d.Execute(QString("INSERT INTO N%1 (V) VALUES (1)").arg(i)) && d.Execute("INSERT INTO T (V) VALUES (1)");
    }
    written = true;
    return ok && d.Commit();
  });
  int refused = 0;
  int depths = 0;  // of other than 0 or 1
  while (!worker.Returned()) {
    const int depth = db.TransactionDepth();
    if (depth != 0 && depth != 1) ++depths;
    for (int i = 0; i < 40; ++i) {
      const QByteArray name = "N" + QByteArray::number(i);
      if (TableStamps::Of(db, name.constData()) == 0) ++refused;
    }
  }
  EXPECT_TRUE(worker.Wait());
  EXPECT_TRUE(written);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(depths, 0);
  EXPECT_GT(TableStamps::Of(db, "T"), before);
  EXPECT_NE(TableStamps::Of(db, "N39"), 0u);
  EXPECT_EQ(Rows(), 40);
}

// Sets the system's refusal of new threads for one scope.
struct NoThreads {
  NoThreads() { Threads::RefuseForTests = true; }
  ~NoThreads() { Threads::RefuseForTests = false; }
};

TEST_F(WorkerStatementTest, WhenTheSystemGivesNoThreadTheWorkRunsHere) {
  NoThreads none;
  ASSERT_TRUE(db.Begin());
  ASSERT_TRUE(db.Execute("INSERT INTO T (V) VALUES (1)"));
  const std::thread::id here = std::this_thread::get_id();
  std::thread::id ranOn;
  WorkerStatement worker;
  worker.Start(db, [&](Database& d) {
    ranOn = std::this_thread::get_id();
    return d.Commit();
  });
  EXPECT_EQ(ranOn, here);
  EXPECT_FALSE(db.IsLent());
  EXPECT_TRUE(worker.Returned());
  EXPECT_TRUE(worker.Wait());
  EXPECT_FALSE(worker.Busy());
  EXPECT_EQ(db.TransactionDepth(), 0);
  EXPECT_EQ(Rows(), 1);
}

// A task of two slices with a commit beside the window between them.
class BesideTask : public CooperativeTask {
 public:
  explicit BesideTask(Database& db) : CooperativeTask(TaskKind::Maintenance), db_(db) {}
  void Run() { StartSlices(); }
  int slices = 0;
  bool committed = false, refusedMeanwhile = false, answer = false;
  std::promise<void> go;

 protected:
  void RunSlice(const QElapsedTimer&) override {
    if (++slices == 1) {
      db_.Begin();
      db_.Execute("INSERT INTO T (V) VALUES (7)");
      std::shared_future<void> release = go.get_future().share();
      RunBeside(
          db_,
          [release](Database& d) {
            release.wait();
            return d.Commit();
          },
          [this](bool ok) {
            answer = ok;
            committed = true;
          });
      return;
    }
    EndSlices();
  }

 private:
  Database& db_;
};

TEST_F(WorkerStatementTest, ATaskWaitsForItsWorkBesideAndGoesOnAfterIt) {
  BesideTask task(db);
  task.Run();
  ASSERT_TRUE(task.Step());
  EXPECT_TRUE(task.RunsBeside());
  // The event loop's turns meanwhile run no slice and leave the task waiting.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 50) QCoreApplication::processEvents();
  EXPECT_EQ(task.slices, 1);
  EXPECT_FALSE(task.committed);
  EXPECT_EQ(db.Select("SELECT 1"), nullptr);
  task.go.set_value();
  task.RunToEnd();
  EXPECT_TRUE(task.committed);
  EXPECT_TRUE(task.answer);
  EXPECT_EQ(task.slices, 2);
  EXPECT_FALSE(task.isRunning());
  EXPECT_EQ(Rows(), 1);
}

// A command's own COMMIT runs on a worker, unless it is a savepoint's
// release or a task under way would find the connection lent.
TEST_F(WorkerStatementTest, ACommandsCommitRunsBesideWhereItMay) {
  struct Seen {
    std::thread::id here = std::this_thread::get_id();
    std::atomic<int> beside{0}, inPlace{0};
  } seen;
  sqlite3_commit_hook(
      db.Handle(),
      [](void* p) {
        auto* s = static_cast<Seen*>(p);
        ++(std::this_thread::get_id() == s->here ? s->inPlace : s->beside);
        return 0;
      },
      &seen);
  auto commit = [](std::unique_ptr<Transaction> tx) {
    return AnswerOf([&tx](auto then) { CommitBeside(std::move(tx), "Command", then); }, false);
  };
  {
    auto tx = std::make_unique<Transaction>(db);
    ASSERT_TRUE(db.Execute("INSERT INTO T (V) VALUES (1)"));
    EXPECT_TRUE(commit(std::move(tx)));
  }
  EXPECT_EQ(seen.beside, 1);
  EXPECT_EQ(seen.inPlace, 0);
  EXPECT_FALSE(db.IsLent());
  EXPECT_EQ(db.TransactionDepth(), 0);
  EXPECT_EQ(Rows(), 1);

  // Inside another transaction: the release of its savepoint, in place.
  ASSERT_TRUE(db.Begin());
  {
    auto inner = std::make_unique<Transaction>(db);
    ASSERT_TRUE(db.Execute("INSERT INTO T (V) VALUES (2)"));
    EXPECT_TRUE(commit(std::move(inner)));
  }
  EXPECT_EQ(db.TransactionDepth(), 1);
  ASSERT_TRUE(db.Commit());
  EXPECT_EQ(seen.beside, 1);
  EXPECT_EQ(seen.inPlace, 1);

  // A task under way: in place.
  {
    TaskUnderWay task(TaskKind::Import);
    auto tx = std::make_unique<Transaction>(db);
    ASSERT_TRUE(db.Execute("INSERT INTO T (V) VALUES (3)"));
    EXPECT_TRUE(commit(std::move(tx)));
  }
  EXPECT_EQ(seen.beside, 1);
  EXPECT_EQ(seen.inPlace, 2);
  EXPECT_EQ(Rows(), 3);

  // A commit that fails beside the window answers false, rolled back.
  ASSERT_TRUE(db.Execute("CREATE TABLE P (Id INTEGER PRIMARY KEY)"));
  ASSERT_TRUE(db.Execute("CREATE TABLE C (P INTEGER REFERENCES P(Id) DEFERRABLE INITIALLY DEFERRED)"));
  ASSERT_TRUE(db.Execute("PRAGMA foreign_keys = ON"));
  {
    auto tx = std::make_unique<Transaction>(db);
    ASSERT_TRUE(db.Execute("INSERT INTO T (V) VALUES (4)"));
    ASSERT_TRUE(db.Execute("INSERT INTO C (P) VALUES (9)"));
    EXPECT_FALSE(commit(std::move(tx)));
    EXPECT_EQ(db.ErrorMessage(), "FOREIGN KEY constraint failed");
  }
  EXPECT_FALSE(db.IsLent());
  EXPECT_EQ(db.TransactionDepth(), 0);
  EXPECT_EQ(Rows(), 3);
  sqlite3_commit_hook(db.Handle(), nullptr, nullptr);
}

// The caller goes back to the event loop while the commit runs: the window
// takes its events meanwhile, the project held and the status line saying
// so, and what follows the commit runs once, after it has returned.
TEST_F(WorkerStatementTest, WhatFollowsACommandsCommitRunsOnceAfterItFromTheEventLoop) {
  // The commit waits in its hook until the window's thread has had a turn.
  struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
  } gate;
  sqlite3_commit_hook(
      db.Handle(),
      [](void* p) {
        static_cast<Gate*>(p)->opened.wait();
        return 0;
      },
      &gate);
  struct StatusLine : MainHooks {
    void SetStatus(const QString& text) override { shown = text; }
    QString shown;
  } line;
  const QString& status = line.shown;
  App().SetMainHooks(&line);
  auto tx = std::make_unique<Transaction>(db);
  ASSERT_TRUE(db.Execute("INSERT INTO T (V) VALUES (1)"));
  int followed = 0;
  bool answer = false, heldMeanwhile = false, turned = false;
  QString statusMeanwhile;
  CommitBeside(std::move(tx), "Command", [&](bool ok) {
    ++followed;
    answer = ok;
  });
  // Back here at once, the commit still under way.
  EXPECT_EQ(followed, 0);
  EXPECT_TRUE(db.IsLent());
  QTimer::singleShot(0, [&] {
    turned = true;
    heldMeanwhile = App().ImportLocked();
    statusMeanwhile = status;
    gate.open.set_value();
  });
  ASSERT_TRUE(TurnEventLoopUntil([&] { return followed > 0; }));
  EXPECT_TRUE(turned);
  EXPECT_TRUE(heldMeanwhile);
  EXPECT_EQ(statusMeanwhile, "Command :  Saving changes...");
  EXPECT_TRUE(answer);
  // Once only, and the window is as before.
  QTimer::singleShot(50, [] {});
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(followed, 1);
  EXPECT_EQ(status, "");
  EXPECT_FALSE(App().ImportLocked());
  EXPECT_FALSE(db.IsLent());
  EXPECT_EQ(Rows(), 1);
  sqlite3_commit_hook(db.Handle(), nullptr, nullptr);
  App().SetMainHooks(nullptr);
}

TEST_F(WorkerStatementTest, WhenTheSystemGivesNoThreadATaskStillEndsWithItsWorkDone) {
  NoThreads none;
  BesideTask task(db);
  task.go.set_value();
  task.Run();
  task.RunToEnd();
  EXPECT_TRUE(task.committed);
  EXPECT_TRUE(task.answer);
  EXPECT_EQ(task.slices, 2);
  EXPECT_FALSE(task.isRunning());
  EXPECT_EQ(Rows(), 1);
}

TEST(CooperativeTaskTexts, StatusWords) {
  EXPECT_EQ(CooperativeTask::SavingStatus("Delete Selected Relatives"),
            "Delete Selected Relatives :  Saving changes...");
  EXPECT_EQ(CooperativeTask::UndoingStatus("Delete Selected Relatives"),
            "Delete Selected Relatives :  Undoing changes...");
  EXPECT_EQ(CooperativeTask::StoppedStatus(), "Stopped: nothing was changed");
}

}  // namespace
