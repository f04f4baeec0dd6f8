// While a chunk's commit runs beside the window the next lines are read
// and converted, never written: the commits are held on their worker thread
// (the connection's commit hook) while the test runs the slices beside
// them. The import then stores and logs what it does without the overlap;
// a stop or a failed commit during it keeps what was committed and hands no
// line read ahead to the line routines. The source's keys are read in parts.

#include <sqlcipher/sqlite3.h>

#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/ImportFileLines.h"
#include "core/ProjectDatabase.h"
#include "import/engine/EngineFixture.h"
#include "import/task/ImportTask.h"

namespace {

const char* const kSegments = "8:1;9:2;12:3;13:4;14:5;15:6;16:7";
constexpr int kChunk = 40;

// Holds each commit run off the test's thread at its hook until released;
// a released commit goes through, or fails when asked to.
class CommitGate {
 public:
  explicit CommitGate(sqlite3* db) : db_(db), test_(std::this_thread::get_id()) {
    sqlite3_commit_hook(db_, &CommitGate::Hook, this);
  }
  ~CommitGate() {
    Open();
    sqlite3_commit_hook(db_, nullptr, nullptr);
  }
  // Waits until a commit beside the window is held (true), or the work
  // beside returned without one (false).
  bool WaitHeld(CooperativeTask& task) {
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (held_) return true;
      }
      if (task.BesideReturned()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Release(bool fail) {
    std::lock_guard<std::mutex> lock(mutex_);
    fail_ = fail;
    released_ = true;
    changed_.notify_all();
  }
  // Every commit from here on goes through.
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int Held() const { return commits_; }

 private:
  static int Hook(void* self) {
    auto* g = static_cast<CommitGate*>(self);
    if (std::this_thread::get_id() == g->test_) return 0;
    std::unique_lock<std::mutex> lock(g->mutex_);
    if (g->open_) return 0;
    g->held_ = true;
    ++g->commits_;
    g->changed_.wait(lock, [g] { return g->released_ || g->open_; });
    g->held_ = false;
    g->released_ = false;
    return g->fail_ ? 1 : 0;  // non-zero turns the commit into a rollback
  }

  sqlite3* db_;
  std::thread::id test_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, released_ = false, fail_ = false, open_ = false;
  int commits_ = 0;
};

class ImportOverlapTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    importing.reset();  // the task under way carries its own state
    ImportTransaction::MaxLines = kChunk;
    for (int r = 0; r < 12; ++r) Known(QString("R%1").arg(r));
  }
  void TearDown() override {
    task.reset();
    ImportTransaction::MaxLines = ImportTransaction::kMaxLines;
    ImportEngine::KeyPartRows = std::numeric_limits<qint64>::max();
    EngineTest::TearDown();
  }
  // Known relatives' segments, lines of a new key that the first of them adds
  // (on both sides of a chunk's end), refusals, and a line too long to read.
  void WriteFile() {
    QByteArray bytes = "Key1,Key2,Chr,Start,End,cMs,SNPs\r\n";
    for (int i = 0; i < 150; ++i) {
      QString key = QString("R%1").arg(i % 12);
      if (i >= 35 && i < 48) key = "NEW-A";  // first added in the first chunk, used after its commit
      if (i >= 80 && i % 9 == 0) key = "NEW-B";
      QString cms = QString::number(8 + i % 5);
      if (i % 17 == 3) cms = "1";  // below the import minimum
      bytes += QString("KIT4,%1,%2,%3,%4,%5,3000\r\n")
                   .arg(key)
                   .arg(i % 22 + 1)
                   .arg(1000 * (i / 22 + 1))
                   .arg(1000 * (i / 22 + 1) + 700)
                   .arg(cms)
                   .toUtf8();
      if (i == 60) bytes += QByteArray(ImportFileLines::kMaxLineChars + 10, 'x') + "\r\n";
    }
    path = dir.filePath("segments.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  void Start() {
    engine->TakePosted();
    Configure("DNA Segments", kSegments);
    engine->CurrentTemplate->HasHeaderRow = true;
    engine->isCSV = true;
    engine->ImportFile = path;
    engine->ProgressSetup(ImportFileLines::CountRecords(path));
    task = std::make_unique<ImportTask>(*engine);
    task->ImportData_Run();
  }
  // Runs the slices as the event loop does, each commit beside the window
  // held until a few slices ran beside it; onHeld may end the import there.
  // The lines ahead seen while each chunk's commit was held.
  QList<qsizetype> RunOverlapped(CommitGate& gate, const std::function<bool(int commit)>& failAt = {},
                                 const std::function<void(int commit)>& onHeld = {}) {
    QList<qsizetype> ahead;
    while (task->isRunning()) {
      if (task->RunsBeside() && gate.WaitHeld(*task)) {
        const int commit = gate.Held();
        for (int i = 0; i < 3 && !task->BesideReturned(); ++i) task->Step();
        ahead << task->LinesAhead();
        if (onHeld) onHeld(commit);
        if (!task->isRunning()) break;
        gate.Release(failAt && failAt(commit));
        if (task->RunsBeside()) task->WaitBeside();
        continue;
      }
      task->Step();
    }
    return ahead;
  }
  // Every row the import writes, in order, without the dates of the run.
  static QStringList Digest() {
    QStringList rows;
    for (const char* sql :
         {"Select Id, RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs from Matches",
          "Select ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, isHidden from ProfileToMatches",
          "Select RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment from ICWs",
          "Select Id, RelativeName, DataSource from Relatives",
          "Select Id, MatchSource, MatchKey, RelativeId, isPrimaryKey from MatchKeys"}) {
      RowSetPtr rs = Db()->Select(QString(sql) + " order by 1, 2, 3");
      for (int i = 0; rs && i < rs->RowCount(); ++i) {
        QStringList row;
        for (int k = 0; k < rs->ColumnCount(); ++k) row << rs->At(i, k).StringValue();
        rows << row.join('|');
      }
    }
    return rows;
  }
  QStringList Outcomes() const {
    QStringList out;
    for (const ErrorMessage& e : engine->ErrorMessages) out << e.FormatErr();
    out << QString("progress %1, added %2").arg(engine->Progress).arg(engine->RecordsAdded);
    return out;
  }
  // Back to the project before the first import: the rows of this one gone.
  void Undo(const QStringList& keys) {
    Db()->Execute("Delete from ProfileToMatches; Delete from Matches; Delete from ICWs; Delete from ProfileToRelative");
    for (const QString& k : keys) {
      const qint64 id = Count("Select RelativeId from MatchKeys where MatchKey = ?", {k});
      ASSERT_TRUE(Db()->Execute("Delete from MatchKeys where MatchKey = ?", {k}));
      ASSERT_TRUE(Db()->Execute("Delete from Relatives where Id = ?", {id}));
    }
  }

  QTemporaryDir dir;
  QString path;
  std::unique_ptr<ImportTask> task;
};

TEST_F(ImportOverlapTest, LinesReadBesideTheCommitsStoreAndLogWhatTheyDoWithoutThem) {
  ASSERT_NO_FATAL_FAILURE(WriteFile());
  Start();
  task->RunToEnd();  // each commit waited for: nothing read beside it
  ASSERT_TRUE(engine->TakePosted().last().contains("Finish"));
  const QStringList stored = Digest(), told = Outcomes();
  ASSERT_GT(Count("Select count(*) from Matches"), 100);
  ASSERT_EQ(Count("Select count(*) from MatchKeys where MatchKey like 'NEW-%'"), 2);
  ASSERT_EQ(Count("Select count(*) from MatchKeys where MatchKey = 'NEW-A'"), 1);

  ASSERT_NO_FATAL_FAILURE(Undo({"NEW-A", "NEW-B"}));
  Start();
  CommitGate gate(Db()->Handle());
  const QList<qsizetype> ahead = RunOverlapped(gate);
  const QList<QVariantMap> posted = engine->TakePosted();
  ASSERT_FALSE(posted.isEmpty());
  EXPECT_TRUE(posted.last().contains("Finish"));
  // Lines were read while the first chunks' commits were held.
  ASSERT_GE(ahead.size(), 3);
  EXPECT_GT(ahead[1], 0);
  EXPECT_EQ(task->LinesAhead(), 0);
  EXPECT_EQ(Digest().join('\n').toStdString(), stored.join('\n').toStdString());
  EXPECT_EQ(Outcomes().join('\n').toStdString(), told.join('\n').toStdString());
}

TEST_F(ImportOverlapTest, AStopOrAFailedCommitBesideKeepsWhatWasCommittedAndNoLineReadAhead) {
  ASSERT_NO_FATAL_FAILURE(WriteFile());
  const struct {
    const char* name;
    bool stop;  // Escape's Yes while the second chunk's commit is held; else that commit fails
  } cases[] = {{"stopped", true}, {"failed", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Undo({"NEW-A", "NEW-B"}));
    Start();
    // The first commit beside the window is the trace's, the second the
    // first chunk's, the third the second chunk's.
    qint64 progressAtHold = -1, committedAtHold = -1, addedFirst = -1, addedBoth = -1;
    {
      CommitGate gate(Db()->Handle());
      RunOverlapped(
          gate, [&](int commit) { return !c.stop && commit == 3; },
          [&](int commit) {
            if (commit == 2) addedFirst = engine->RecordsAdded;
            if (commit != 3) return;
            progressAtHold = engine->Progress;
            addedBoth = engine->RecordsAdded;
            EXPECT_GT(task->LinesAhead(), 0);
            Database reader;  // sees what is committed
            ASSERT_TRUE(reader.Open(project.Path(), App().eKey));
            RowSetPtr rs = reader.Select("Select count(*) from Matches");
            committedAtHold = rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
            if (!c.stop) return;
            gate.Open();
            task->RequestAbort();
            task->Stop();
          });
    }
    EXPECT_FALSE(task->isRunning());
    EXPECT_EQ(task->LinesAhead(), 0);
    ASSERT_EQ(progressAtHold, 2 * kChunk);
    ASSERT_GT(committedAtHold, 0);
    const QList<QVariantMap> posted = engine->TakePosted();
    ASSERT_FALSE(posted.isEmpty());
    EXPECT_TRUE(posted.last().contains("Aborted"));
    // No line read ahead was handled: the count stops at the held chunk's end.
    EXPECT_EQ(engine->Progress, 2 * kChunk);
    const qint64 matches = Count("Select count(*) from Matches");
    EXPECT_EQ(Count("Select count(*) from Matches m join ProfileToMatches p on p.MatchId = m.Id"), matches);
    if (c.stop) {
      // The held commit went through: both chunks kept, nothing after them.
      EXPECT_GT(matches, committedAtHold);
      EXPECT_EQ(engine->RecordsAdded, addedBoth);
    } else {
      // The failed chunk went back; the first chunk's commit stands.
      EXPECT_EQ(matches, committedAtHold);
      EXPECT_EQ(engine->RecordsAdded, addedFirst);
      EXPECT_LT(addedFirst, addedBoth);
    }
    EXPECT_FALSE(App().ImportRunning());
  }
}

TEST_F(ImportOverlapTest, KeysReadInPartsFindEveryKeyAndTheFirstRowOfOneOnABoundary) {
  // The source's rows in Id order: the kit's, R0..R11 (the fixture's), then
  // "DUP" twice, the first the last row of the second part of seven, the
  // second the first of the third, then K0..K8.
  const qint64 first = Known("DUP");
  AddKey(AddRelative("Second DUP"), "DUP", 4);
  std::vector<qint64> ids;
  for (int i = 0; i < 9; ++i) ids.push_back(Known(QString("K%1").arg(i)));
  ASSERT_EQ(Count("Select count(*) from MatchKeys where MatchSource = 4 and Id <= "
                  "(Select min(Id) from MatchKeys where MatchKey = 'DUP')"),
            14);
  const qint64 stored = Count("Select count(*) from MatchKeys where MatchSource = 4");
  ASSERT_EQ(stored, 24);
  ImportEngine::KeyPartRows = 7;
  Configure("DNA Segments", kSegments, "CoA");
  engine->FinishRun();
  QElapsedTimer slice;
  slice.start();
  int parts = 1;
  while (!engine->PrepareRunPart(&slice)) ++parts;
  EXPECT_TRUE(engine->isPrepared());
  EXPECT_EQ(parts, 4);
  EXPECT_EQ(engine->ToKeyRelativeId("DUP"), first);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(engine->ToKeyRelativeId(QString("K%1").arg(i)), ids[i]) << i;
  for (int r = 0; r < 12; ++r) EXPECT_GT(engine->ToKeyRelativeId(QString("R%1").arg(r)), 0) << r;
  EXPECT_EQ(engine->ToKeyRelativeId("KIT4"), own);
  EXPECT_EQ(engine->ToKeyRelativeId("missing"), -1);

  // The task reads them a part a slice, before its start.
  ASSERT_NO_FATAL_FAILURE(WriteFile());
  Start();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(task->Step());
    EXPECT_FALSE(engine->isPrepared()) << i;
  }
  ASSERT_TRUE(task->Step());
  EXPECT_TRUE(engine->isPrepared());
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  task->RunToEnd();
  EXPECT_TRUE(engine->TakePosted().last().contains("Finish"));
  // R0's lines less those below the minimum and those of the new keys.
  EXPECT_EQ(Count("Select count(*) from Matches m join MatchKeys k on k.RelativeId in (m.RelativeId1, m.RelativeId2) "
                  "and k.MatchKey = 'R0'"),
            10);
}

}  // namespace
