// A connection beside the window: whatever its body, a second Start while
// one runs is refused, a stop (before the body or in its statement) leaves
// no Finished and no failure, a failure comes as the one error type, and
// Finished comes once per run with the run's serial.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <vector>

#include "TestSupport.h"
#include "core/ConnectionBeside.h"
#include "core/Database.h"
#include "core/Threads.h"

namespace {

// Runs one statement; held (before it, on the worker) until released.
class OneStatement : public ConnectionBeside {
 public:
  ~OneStatement() override { Stop(); }
  bool Start(const QString& path, const QString& key, const QString& sql, bool onWorker = false,
             bool threadOnly = false) {
    sql_ = sql;
    Setup setup;
    setup.progressSteps = 100;
    setup.openOnWorker = onWorker;
    setup.threadOnly = threadOnly;
    return Begin(path, key, setup);
  }
  void Hold() {
    Change([this] { held_ = true; });
  }
  void Release() {
    Change([this] { held_ = false; });
  }
  bool WaitEntered() {
    return Await([this] { return entered_; }, 10000);
  }
  // Waits until the statement has taken its first steps.
  bool WaitStepping() {
    return Await([this] { return stepping_; }, 10000);
  }
  std::atomic<int> bodies{0};

 protected:
  void Body(Database& db) override {
    bodies.fetch_add(1);
    Change([this] { entered_ = true; });
    Await([this] { return !held_; });
    if (!Stopping() && !db.Execute(sql_)) Fail(db.LastError());
  }
  void OnSteps() override {
    Change([this] { stepping_ = true; });
  }

 private:
  QString sql_;
  bool held_ = false, entered_ = false, stepping_ = false;  // under the base's lock
};

class ConnectionBesideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Database db;
    ASSERT_TRUE(db.Open(path, kKey, true));
    ASSERT_TRUE(db.Execute("CREATE TABLE T (V INTEGER)"));
  }
  // Turns the event loop until the runs' ends have been delivered.
  void Settle(OneStatement& beside) {
    QElapsedTimer t;
    t.start();
    while (beside.isRunning() && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
  }
  qint64 Rows() {
    Database db;
    if (!db.Open(path, kKey)) return -1;
    RowSetPtr rs = db.Select("SELECT count(*) FROM T");
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  static constexpr const char* kKey = "secret";
  TempDocuments docs;
  const QString path = docs.File("beside.db");
};

// A statement that never ends on its own.
constexpr const char* kEndless =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";

TEST_F(ConnectionBesideTest, ASecondStartIsRefusedAndEachRunFinishesOnceWithItsSerial) {
  OneStatement beside;
  std::vector<int> finished;
  QObject::connect(&beside, &ConnectionBeside::Finished, [&](int run) { finished.push_back(run); });
  beside.Hold();
  ASSERT_TRUE(beside.Start(path, kKey, "INSERT INTO T VALUES (1)"));
  const int first = beside.Serial();
  ASSERT_TRUE(beside.WaitEntered());
  EXPECT_FALSE(beside.Start(path, kKey, "INSERT INTO T VALUES (2)"));
  EXPECT_EQ(beside.Serial(), first);
  beside.Release();
  Settle(beside);
  EXPECT_EQ(finished, std::vector<int>{first});
  EXPECT_FALSE(beside.Failed()) << beside.Error().message.toStdString();
  EXPECT_FALSE(beside.Interrupted());
  EXPECT_EQ(beside.bodies.load(), 1);

  ASSERT_TRUE(beside.Start(path, kKey, "INSERT INTO T VALUES (3)"));
  Settle(beside);
  EXPECT_EQ(finished, (std::vector<int>{first, first + 1}));
  EXPECT_EQ(Rows(), 2);
}

// Stopped right after its start, held before its statement, or inside a statement
// that would never end: the stop returns, nothing is written, no Finished
// follows and no failure is kept; the next Start runs again.
TEST_F(ConnectionBesideTest, AStopAtAnyPointLeavesNoFinishedAndNoFailure) {
  const struct {
    const char* name;
    const char* sql;
    bool hold, onWorker;
  } cases[] = {{"right after its start", "INSERT INTO T VALUES (1)", false, false},
               {"right after its start, opening on its worker", "INSERT INTO T VALUES (1)", false, true},
               {"held before its statement", "INSERT INTO T VALUES (1)", true, false},
               {"inside an endless statement", kEndless, false, false},
               {"inside an endless statement opened on its worker", kEndless, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OneStatement beside;
    int finished = 0;
    QObject::connect(&beside, &ConnectionBeside::Finished, [&] { ++finished; });
    // The rows this case added: an earlier case's insert may have ended
    // before its stop.
    const qint64 before = Rows();
    if (c.hold) beside.Hold();
    ASSERT_TRUE(beside.Start(path, kKey, c.sql, c.onWorker));
    if (c.hold) ASSERT_TRUE(beside.WaitEntered());
    if (c.sql == kEndless) ASSERT_TRUE(beside.WaitStepping());
    beside.Stop();
    EXPECT_FALSE(beside.isRunning());
    EXPECT_TRUE(beside.Interrupted());
    EXPECT_FALSE(beside.Failed()) << beside.Error().message.toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 0);
    if (c.sql != kEndless) EXPECT_LE(Rows() - before, c.hold ? 0 : 1);
  }
  OneStatement again;
  int finished = 0;
  QObject::connect(&again, &ConnectionBeside::Finished, [&] { ++finished; });
  again.Hold();
  ASSERT_TRUE(again.Start(path, kKey, "INSERT INTO T VALUES (9)"));
  ASSERT_TRUE(again.WaitEntered());
  again.Stop();
  again.Release();
  ASSERT_TRUE(again.Start(path, kKey, "INSERT INTO T VALUES (9)"));
  Settle(again);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(again.Interrupted());
}

// An open that fails (a wrong key), and a statement that fails, each come
// through Error with the engine's words, and Finished follows both.
TEST_F(ConnectionBesideTest, AFailureComesAsTheEnginesErrorAndFinishedFollows) {
  const struct {
    const char* name;
    const char* key;
    const char* sql;
    const char* message;
    bool onWorker;
  } cases[] = {
      {"the open", "wrong", "INSERT INTO T VALUES (1)", "file is encrypted or is not a database", false},
      {"the open on the worker", "wrong", "INSERT INTO T VALUES (1)", "file is encrypted or is not a database", true},
      {"the statement", kKey, "INSERT INTO Missing VALUES (1)", "no such table: Missing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OneStatement beside;
    int finished = 0;
    QObject::connect(&beside, &ConnectionBeside::Finished, [&] { ++finished; });
    ASSERT_TRUE(beside.Start(path, c.key, c.sql, c.onWorker));
    Settle(beside);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(beside.Failed());
    EXPECT_NE(beside.Error().code, 0);
    EXPECT_EQ(beside.Error().message, c.message);
    EXPECT_EQ(beside.bodies.load(), c.key == kKey ? 1 : 0);
  }
}

// Without a thread to be had, a body that waits for requests is not run on
// this thread: the run ends at once, the file not even opened.
TEST_F(ConnectionBesideTest, WithoutAThreadABodyThatNeedsOneDoesNotRun) {
  OneStatement beside;
  int finished = 0;
  QObject::connect(&beside, &ConnectionBeside::Finished, [&] { ++finished; });
  Threads::RefuseForTests = true;
  beside.Hold();  // would hold this thread for good
  const bool started = beside.Start(path, kKey, "INSERT INTO T VALUES (1)", true, true);
  Threads::RefuseForTests = false;
  ASSERT_TRUE(started);
  Settle(beside);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(beside.bodies.load(), 0);
  EXPECT_EQ(Rows(), 0);
}

}  // namespace
