// The import's commits seen from a second connection, which sees only what
// is committed: chunks of the commit rule, the journal mode while the import
// runs and after it, the totals each commit carries, and a commit that fails.

#include <sqlcipher/sqlite3.h>

#include <sys/resource.h>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>

#include "common/ImportFileLines.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"
#include "core/Threads.h"
#include "core/UserOptions.h"
#include "import/engine/EngineFixture.h"
#include "import/task/ImportTask.h"
#include "model/ICWMethods.h"

namespace {

const char* const kSegments = "8:1;9:2;12:3;13:4;14:5;15:6;16:7";
constexpr int kChunk = 50;
constexpr int kLines = 230;

// Relatives (with links to the profile) whose stored totals with the profile's
// own relative differ from their stored segments: none in a consistent state.
const char* const kStaleTotals =
    "Select count(*) from (Select p.RelativeId as r, count(*) as n, sum(case when m.Chr < 23 then m.cMs else 0 end) "
    "as cms from ProfileToMatches p join Matches m on m.Id = p.MatchId where p.ProfileId = ? group by p.RelativeId) "
    "t where not exists (Select 1 from ICWs i where i.RelativeId1 = min(t.r, ?) and i.RelativeId2 = max(t.r, ?) "
    "and i.NumSegments = t.n and abs(i.cMs - t.cms) < 0.001)";

class ImportCommitTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    importing.reset();  // the task under way carries its own state
    ImportTransaction::MaxLines = kChunk;
    task = std::make_unique<ImportTask>(*engine);
    // Segments of the profile's kit with 20 known relatives, none overlapping.
    QByteArray bytes = "Key1,Key2,Chr,Start,End,cMs,SNPs\r\n";
    for (int r = 0; r < 20; ++r) Known(QString("R%1").arg(r));
    for (int i = 0; i < kLines; ++i)
      bytes += QString("KIT4,R%1,%2,%3,%4,%5,3000\r\n")
                   .arg(i % 20)
                   .arg(i / 20 % 23 + 1)
                   .arg(1000 * (i / 460 + 1))
                   .arg(1000 * (i / 460 + 1) + 900)
                   .arg(10 + i % 7)
                   .toUtf8();
    path = dir.filePath("segments.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void TearDown() override {
    task.reset();
    ImportTransaction::MaxLines = ImportTransaction::kMaxLines;
    ImportTransaction::HoldWalBytes = ImportTransaction::kHoldWalBytes;
    EngineTest::TearDown();
  }
  // No segment or total stored, the journaling choice set, the template ready.
  void Fresh(bool inMemory) {
    App().Options->UseMemoryJournal = inMemory;
    ASSERT_TRUE(SettingsMethods::ApplyJournalMode(inMemory));
    Db()->Execute("Delete from ProfileToMatches; Delete from Matches; Delete from ICWs");
    engine->TakePosted();
    Configure("DNA Segments", kSegments);
    engine->CurrentTemplate->HasHeaderRow = true;
  }
  QList<QVariantMap> Run() {
    engine->isCSV = true;
    engine->ImportFile = path;
    engine->ProgressSetup(ImportFileLines::CountRecords(path));
    task->ImportData_Run();
    task->RunToEnd();
    engine->OnPosted = nullptr;
    return engine->TakePosted();
  }
  static QString JournalMode(Database& db) {
    RowSetPtr rs = db.Select("PRAGMA journal_mode");
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue().toLower() : QString();
  }
  static qint64 CountIn(Database& db, const QString& sql, const Params& params = {}) {
    RowSetPtr rs = db.Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  qint64 StaleTotals(Database& db) { return CountIn(db, kStaleTotals, {profile, own, own}); }
  static QStringList Icws() {
    QStringList rows;
    RowSetPtr rs = Db()->Select(
        "Select RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment from ICWs order by 1, 2");
    for (int i = 0; rs && i < rs->RowCount(); ++i) {
      QStringList row;
      for (int k = 0; k < rs->ColumnCount(); ++k) row << rs->At(i, k).StringValue();
      rows << row.join("|");
    }
    return rows;
  }
  static void OnePassOverEveryone() {
    QVector<qint64> everyone;
    RowSetPtr rs = Db()->Select("Select Id from Relatives");
    for (int i = 0; rs && i < rs->RowCount(); ++i) everyone << rs->At(i, 0).IntegerValue();
    ICWMethods::SummarizeSharedCMSBatch(everyone);
  }
  void WriteFile(const QByteArray& lines) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Key1,Key2,Chr,Start,End,cMs,SNPs\r\n" + lines);
  }
  static bool EndedWith(const QList<QVariantMap>& posted, const QString& key) {
    return !posted.isEmpty() && posted.last().contains(key);
  }

  QTemporaryDir dir;
  QString path;
  std::unique_ptr<ImportTask> task;
};

TEST_F(ImportCommitTest, EachChunkCommitsWithItsTotalsAndTheJournalModeAndCacheComeBack) {
  const struct {
    bool inMemory;
    const char* during;
    const char* after;
  } cases[] = {{false, "wal", "truncate"}, {true, "wal", "wal"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.during);
    Application& app = App();
    ASSERT_NO_FATAL_FAILURE(Fresh(c.inMemory));

    // Once per chunk, a second connection reads what is committed.
    qint64 checkedChunks = 0;
    QStringList modes;
    QList<qint64> caches;
    engine->OnPosted = [&] {
      if (!task->isRunning() || engine->Progress < 1) return;
      modes << JournalMode(*Db());
      caches << CountIn(*Db(), "PRAGMA cache_size");
      const qint64 committed = (engine->Progress - 1) / kChunk * kChunk;
      if (committed == 0 || committed / kChunk == checkedChunks) return;
      checkedChunks = committed / kChunk;
      Database reader;
      ASSERT_TRUE(reader.Open(project.Path(), app.eKey));
      EXPECT_EQ(CountIn(reader, "Select count(*) from Matches"), committed) << engine->Progress;
      EXPECT_EQ(StaleTotals(reader), 0) << engine->Progress;
      EXPECT_GT(CountIn(reader, "Select count(*) from ICWs"), 0);
    };
    EXPECT_TRUE(EndedWith(Run(), "Finish"));
    EXPECT_EQ(checkedChunks, 4);
    EXPECT_EQ(modes.size(), modes.count(c.during)) << modes.join(",").toStdString();
    EXPECT_EQ(JournalMode(*Db()), c.after);
    // Every chunk keeps the pages it changes in memory; the open's cache comes back.
    EXPECT_EQ(caches.size(), caches.count(-CooperativeTask::kBulkCacheKiB));
    EXPECT_EQ(CountIn(*Db(), "PRAGMA cache_size"), -80000);
    // The file holds the import: the WAL is gone, or under the preference
    // holds no more than the few rows written after the last checkpoint.
    if (c.inMemory) EXPECT_LT(QFileInfo(project.Path() + "-wal").size(), 65536);
    else EXPECT_FALSE(QFileInfo::exists(project.Path() + "-wal"));
    EXPECT_EQ(Count("Select count(*) from Matches"), kLines);
    EXPECT_EQ(Tally("Added"), kLines);
    EXPECT_EQ(Count(kStaleTotals, {profile, own, own}), 0);

    // The totals left by the chunks are those of one pass over every relative.
    const QStringList chunked = Icws();
    ASSERT_EQ(chunked.size(), 20);
    OnePassOverEveryone();
    EXPECT_EQ(Icws(), chunked);
  }
  App().Options->UseMemoryJournal = false;
}

// The checkpoints run beside the import on a connection of their own; the
// import waits for one only once the WAL has reached its bound, so that the
// WAL starts over then: its lines go on until the bound (each wait stops
// them for a whole chunk's checkpoint), and it never holds much more than
// the bound, however many chunks the file has, and however long the
// checkpoints' connection takes to open (chunks this short all commit
// before it is open).
TEST_F(ImportCommitTest, TheWalStartsOverOnceItReachesItsBound) {
  ASSERT_NO_FATAL_FAILURE(Fresh(false));
  constexpr int kSmallChunk = 10;
  ImportTransaction::MaxLines = kSmallChunk;
  constexpr qint64 kBound = 128 * 1024;  // several chunks of ten lines
  ImportTransaction::HoldWalBytes = kBound;
  std::vector<qint64> sizes;  // the WAL's size, from the first commit on
  engine->OnPosted = [&] {
    if (!task->isRunning()) return;
    if (engine->Progress > kSmallChunk + 1) sizes.push_back(QFileInfo(project.Path() + "-wal").size());
  };
  EXPECT_TRUE(EndedWith(Run(), "Finish"));
  ASSERT_GE(sizes.size(), 10u);
  const qint64 first = sizes.front(), largest = *std::max_element(sizes.begin(), sizes.end());
  EXPECT_GT(first, 0);
  EXPECT_LT(4 * first, kBound);
  EXPECT_GE(largest, kBound) << "the lines waited for a checkpoint before the WAL reached its bound";
  EXPECT_LT(largest, kBound + 4 * first) << "the WAL grew past its bound";
  EXPECT_FALSE(QFileInfo::exists(project.Path() + "-wal"));
  EXPECT_EQ(Count("Select count(*) from Matches"), kLines);
}

// Where the system gives no thread, each commit, the checkpoints and the
// fold run on the window's thread: the import ends with every line stored,
// under either journaling choice.
TEST_F(ImportCommitTest, WithoutThreadsTheImportRunsItsCommitsHereAndEnds) {
  for (const bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory);
    ASSERT_NO_FATAL_FAILURE(Fresh(inMemory));
    Threads::RefuseForTests = true;
    const QList<QVariantMap> posted = Run();
    Threads::RefuseForTests = false;
    EXPECT_TRUE(EndedWith(posted, "Finish"));
    EXPECT_FALSE(task->isRunning());
    EXPECT_FALSE(Db()->IsLent());
    EXPECT_EQ(Count("Select count(*) from Matches"), kLines);
    EXPECT_EQ(Tally("Added"), kLines);
    EXPECT_EQ(Count(kStaleTotals, {profile, own, own}), 0);
    EXPECT_EQ(JournalMode(*Db()), inMemory ? "wal" : "truncate");
  }
  App().Options->UseMemoryJournal = false;
}

// More relatives per chunk than one totals call takes: the chunk's totals,
// worked out a call at a time before its commit, leave no committed state
// stale and end as one pass over every relative would leave them.
TEST_F(ImportCommitTest, ChunkTotalsInSeveralCallsLeaveNoCommittedStateStale) {
  ASSERT_NO_FATAL_FAILURE(Fresh(false));
  constexpr int kRelatives = 260, kPerPair = 3, kBigChunk = 400;
  ImportTransaction::MaxLines = kBigChunk;
  QByteArray bytes = "Key1,Key2,Chr,Start,End,cMs,SNPs\r\n";
  for (int r = 0; r < kRelatives; ++r) {
    Known(QString("G%1").arg(r));
    for (int k = 0; k < kPerPair; ++k)
      bytes +=
          QString("KIT4,G%1,%2,%3,%4,%5,3000\r\n").arg(r).arg(k + 1).arg(1000).arg(1900).arg(8 + r % 5 + k).toUtf8();
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();

  qint64 checked = 0;
  engine->OnPosted = [&] {
    if (!task->isRunning() || engine->Progress < 1) return;
    const qint64 committed = (engine->Progress - 1) / kBigChunk * kBigChunk;
    if (committed == 0 || committed / kBigChunk == checked) return;
    checked = committed / kBigChunk;
    Database reader;
    ASSERT_TRUE(reader.Open(project.Path(), App().eKey));
    EXPECT_EQ(CountIn(reader, "Select count(*) from Matches"), committed);
    EXPECT_EQ(StaleTotals(reader), 0) << engine->Progress;
  };
  EXPECT_TRUE(EndedWith(Run(), "Finish"));
  EXPECT_EQ(checked, kRelatives * kPerPair / kBigChunk);
  EXPECT_EQ(Count("Select count(*) from Matches"), kRelatives * kPerPair);
  EXPECT_EQ(Count(kStaleTotals, {profile, own, own}), 0);
  EXPECT_EQ(Count("Select count(*) from ICWs where NumSegments = ?", {kPerPair}), kRelatives);
}

// A second profile sees segments of the relatives the import reaches. The
// chunk that widens a segment the second profile sees carries that
// profile's totals too; the totals no chunk changed (a total stored from a
// match list) are worked out at the end, so the import ends as one pass over
// its relatives with every profile would leave it. A relative the file never
// names keeps the second profile's total from the match list.
TEST_F(ImportCommitTest, EveryProfilesTotalsEndAsOnePassOverTheRelativesLeavesThem) {
  ASSERT_NO_FATAL_FAILURE(Fresh(false));
  Database& db = *Db();
  const qint64 a = Known("A"), b = Known("B"), c = Known("C");
  const qint64 own2 = AddRelative("Second Person");
  const qint64 profile2 = db.AddRow("Profiles", DatabaseRow().Set("Name", "Second").Set("RelativeId", own2));
  db.Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {own2});
  ASSERT_NO_FATAL_FAILURE(WriteFile("KIT4,A,1,1000,1900,10,3000\r\n"));
  ASSERT_TRUE(EndedWith(Run(), "Finish"));
  const qint64 widened = Count("Select Id from Matches where RelativeId2 = ?", {a});
  // The second profile sees the first profile's segment with A (as after a
  // merge of relatives), and segments of its own with A and B.
  auto segment = [&](qint64 r2, int chr, double cms) {
    return db.AddRow("Matches", DatabaseRow()
                                    .Set("RelativeId1", own2)
                                    .Set("RelativeId2", r2)
                                    .Set("MatchSource", 4)
                                    .Set("Chr", chr)
                                    .Set("StartPoint", 1)
                                    .Set("EndPoint", 2)
                                    .Set("cMs", cms)
                                    .Set("SNPs", 100));
  };
  auto link = [&](qint64 matchId, qint64 r) {
    db.AddRow("ProfileToMatches", DatabaseRow()
                                      .Set("ProfileId", profile2)
                                      .Set("MatchId", matchId)
                                      .Set("RelativeId", r)
                                      .Set("Side", "?")
                                      .Set("GroupName", "")
                                      .Set("isConfirmed", 0)
                                      .Set("isHidden", 0));
  };
  link(widened, a);
  link(segment(a, 5, 20), a);
  link(segment(b, 6, 30), b);
  link(segment(c, 7, 40), c);
  for (qint64 r : {a, b, c})
    db.AddRow("ICWs", DatabaseRow()
                          .Set("RelativeId1", std::min(r, own2))
                          .Set("RelativeId2", std::max(r, own2))
                          .Set("MatchSource", 4)
                          .Set("cMs", 99)
                          .Set("NumSegments", 9)
                          .Set("LargestSegment", 50));
  const char* const secondsTotal = "Select cMs from ICWs where RelativeId1 = ? and RelativeId2 = ?";

  // Chunks of two lines: the widening and a new segment with A, then B's.
  ImportTransaction::MaxLines = 2;
  ASSERT_NO_FATAL_FAILURE(
      WriteFile("KIT4,A,1,1000,2000,12,3000\r\nKIT4,A,2,1000,1900,8,3000\r\nKIT4,B,3,1000,1900,9,3000\r\n"));
  QString atFirstCommit;
  engine->OnPosted = [&] {
    if (!task->isRunning() || engine->Progress != 3) return;
    Database reader;
    ASSERT_TRUE(reader.Open(project.Path(), App().eKey));
    RowSetPtr rs = reader.Select(secondsTotal, {std::min(a, own2), std::max(a, own2)});
    atFirstCommit = rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : "none";
  };
  ASSERT_TRUE(EndedWith(Run(), "Finish"));
  EXPECT_EQ(atFirstCommit.toStdString(), "32");
  EXPECT_EQ(Text(secondsTotal, {std::min(b, own2), std::max(b, own2)}).toStdString(), "30");
  EXPECT_EQ(Text(secondsTotal, {std::min(c, own2), std::max(c, own2)}).toStdString(), "99");
  EXPECT_EQ(Count(kStaleTotals, {profile, own, own}), 0);
  EXPECT_EQ(Count(kStaleTotals, {profile2, own2, own2}), 1);  // C's
  // One pass over the relatives at either end of the file's segments.
  const QStringList imported = Icws();
  ICWMethods::SummarizeSharedCMSBatch({own, a, b});
  EXPECT_EQ(Icws(), imported);
}

// The totals an import in chunks leaves equal those of one pass over the
// same rows: pairs with segments stored before, with totals from a match
// list (replaced by their segments' sums), pairs whose lines span two
// chunks, X segments (in the largest, not the sum), and lines the import
// skips as duplicates of stored ones or of an earlier line of the file.
TEST_F(ImportCommitTest, TotalsOfAnImportInChunksEqualOnePassOverTheSameRows) {
  ASSERT_NO_FATAL_FAILURE(Fresh(false));
  Database& db = *Db();
  const qint64 c = Known("C");
  for (const char* key : {"A", "D"}) Known(key);
  ASSERT_NO_FATAL_FAILURE(
      WriteFile("KIT4,A,1,1000,1900,10,3000\r\nKIT4,A,2,1000,1900,11,3000\r\nKIT4,D,3,1000,1900,12,3000\r\n"));
  ASSERT_TRUE(EndedWith(Run(), "Finish"));
  // Totals from a match list: C's without segments, D's over its segment.
  db.Execute("Update ICWs set cMs = 99, NumSegments = 9, LargestSegment = 50");
  db.AddRow("ICWs", DatabaseRow()
                        .Set("RelativeId1", std::min(c, own))
                        .Set("RelativeId2", std::max(c, own))
                        .Set("MatchSource", 4)
                        .Set("cMs", 99)
                        .Set("NumSegments", 9)
                        .Set("LargestSegment", 50));

  QByteArray lines =
      "KIT4,A,1,1000,1900,10,3000\r\n"  // as stored: skipped
      "KIT4,A,2,1000,2000,13,3000\r\n"  // widens a stored segment
      "KIT4,A,4,1000,1900,7.25,3000\r\n"
      "KIT4,A,4,1000,1900,7.25,3000\r\n"  // the line before again
      "KIT4,D,5,1000,1900,8.5,3000\r\n"
      "KIT4,C,6,1000,1900,9.75,3000\r\n";
  // Seven segments a pair against chunks of 1,000 lines: pairs span chunks,
  // and a chunk's lines take several slices.
  ImportTransaction::MaxLines = 1000;
  for (int r = 0; r < 300; ++r) {
    Known(QString("S%1").arg(r));
    for (int k = 0; k < 7; ++k)
      lines += QString("KIT4,S%1,%2,%3,%4,%5,3000\r\n")
                   .arg(r)
                   .arg(k == 6 ? 23 : k + 1)
                   .arg(1000 + 10 * r)
                   .arg(1900 + 10 * r)
                   .arg(0.1 * (r % 9) + 7.3 + k)
                   .toUtf8();
  }
  ASSERT_NO_FATAL_FAILURE(WriteFile(lines));
  ASSERT_TRUE(EndedWith(Run(), "Finish"));
  const QStringList imported = Icws();
  OnePassOverEveryone();
  EXPECT_EQ(Icws(), imported);
  EXPECT_EQ(Count(kStaleTotals, {profile, own, own}), 0);
  EXPECT_EQ(Count("Select NumSegments from ICWs where RelativeId1 = ? and RelativeId2 = ?",
                  {std::min(c, own), std::max(c, own)}),
            1);
}

// The row that marks the import as under way goes in the last chunk's
// commit, completed or stopped: no moment has the whole import committed
// with its row still there, to be told as stopped at the next open.
TEST_F(ImportCommitTest, TheImportsRowGoesInTheLastChunksCommit) {
  struct Traced {
    QString sql;
    bool inTransaction;
  };
  struct Trace {
    std::vector<Traced> statements;
    static int Hit(unsigned, void* self, void* stmt, void*) {
      auto* s = static_cast<sqlite3_stmt*>(stmt);
      static_cast<Trace*>(self)->statements.push_back(
          {QString::fromUtf8(sqlite3_sql(s)).simplified(), sqlite3_get_autocommit(sqlite3_db_handle(s)) == 0});
      return 0;
    }
  };
  const struct {
    const char* name;
    qint64 stopAt;  // 0: the import runs to its end
  } cases[] = {{"completed", 0}, {"stopped", 2 * kChunk + 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Fresh(false));
    Trace trace;
    sqlite3_trace_v2(Db()->Handle(), SQLITE_TRACE_STMT, &Trace::Hit, &trace);
    engine->OnPosted = [&] {
      if (c.stopAt && task->isRunning() && engine->Progress >= c.stopAt) task->RequestAbort();
    };
    const bool finished = EndedWith(Run(), "Finish");
    sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr);
    EXPECT_EQ(finished, c.stopAt == 0);
    EXPECT_EQ(Count("Select count(*) from ImportsUnderWay"), 0);

    const auto& st = trace.statements;
    auto starts = [](const Traced& t, const char* prefix) { return t.sql.startsWith(prefix, Qt::CaseInsensitive); };
    const auto removal =
        std::find_if(st.begin(), st.end(), [&](const Traced& t) { return starts(t, "Delete from ImportsUnderWay"); });
    ASSERT_NE(removal, st.end());
    EXPECT_TRUE(removal->inTransaction) << "the row is removed in a commit of its own";
    // The commit that holds the removal also holds the chunk's last segments,
    // and no segment is written after it.
    const auto commit = std::find_if(removal, st.end(), [&](const Traced& t) { return starts(t, "COMMIT"); });
    ASSERT_NE(commit, st.end());
    const auto begin = std::find_if(std::make_reverse_iterator(removal), st.rend(),
                                    [&](const Traced& t) { return starts(t, "BEGIN"); });
    ASSERT_NE(begin, st.rend());
    EXPECT_TRUE(std::any_of(begin.base(), removal, [&](const Traced& t) { return starts(t, "Insert into Matches"); }));
    EXPECT_FALSE(std::any_of(commit, st.end(), [&](const Traced& t) { return starts(t, "Insert into Matches"); }));
  }
}

// A commit that cannot be written ends the import: what the failed chunk
// held is rolled back, its lines are not counted as stored, the log names
// the database's error, and the import ends aborted.
TEST_F(ImportCommitTest, AFailedCommitEndsTheImportWithTheCountsOfWhatWasStored) {
  // Under either journaling choice the import writes in WAL mode, where a
  // reader never holds a commit back: the fault is the disk.
  const struct {
    bool inMemory;
    const char* name;
  } cases[] = {{false, "the disk is full"}, {true, "the disk is full under in-memory journaling"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Fresh(c.inMemory));

    // Two chunks commit; the fault comes while the third is open.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    bool faulted = false;
    engine->OnPosted = [&] {
      if (faulted || !task->isRunning() || engine->Progress < 2 * kChunk + 10) return;
      faulted = true;
      // No file of this process may be written past its first pages (the
      // WAL may have started over after the second commit).
      rlimit small = saved;
      small.rlim_cur = 4096;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    };
    const QList<QVariantMap> posted = Run();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldSignal);

    ASSERT_TRUE(faulted);
    EXPECT_TRUE(EndedWith(posted, "Aborted"));
    EXPECT_EQ(engine->Progress, 3 * kChunk);  // no line after the failed commit
    EXPECT_EQ(Count("Select count(*) from Matches"), 2 * kChunk);
    EXPECT_EQ(Tally("Added"), 2 * kChunk);
    EXPECT_EQ(engine->RecordsAdded, 2 * kChunk);
    QStringList errors;
    for (const ErrorMessage& e : engine->ErrorMessages)
      if (e.Desc.startsWith("Database Error: ")) errors << e.Desc;
    ASSERT_EQ(errors.size(), 1) << engine->ErrorMessages.size();
    EXPECT_GT(errors[0].size(), QString("Database Error: ").size());
    EXPECT_EQ(Count(kStaleTotals, {profile, own, own}), 0);
    EXPECT_FALSE(App().ImportRunning());
  }
  App().Options->UseMemoryJournal = false;
  SettingsMethods::ApplyJournalMode(false);
}

// The end's totals stored in many short slices, and after a stop in their
// middle, equal those of the usual slices: by one pass over every link, and
// by calls of a few pairs each where the links are too many for one pass.
TEST_F(ImportCommitTest, AFinishUpInShortSlicesOrStoppedInItsMiddleStoresWhatTheUsualSlicesStore) {
  Database& db = *Db();
  const qint64 own2 = AddRelative("Second Person");
  const qint64 profile2 = db.AddRow("Profiles", DatabaseRow().Set("Name", "Second").Set("RelativeId", own2));
  db.Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {own2});
  constexpr int kNamed = 300;
  std::vector<qint64> named;
  QByteArray lines;
  for (int r = 0; r < kNamed; ++r) {
    named.push_back(Known(QString("F%1").arg(r)));
    for (int k = 0; k < 2; ++k)
      lines += QString("KIT4,F%1,%2,1000,1900,%3,3000\r\n").arg(r).arg(k ? 23 : 1 + r % 22).arg(10 + r % 5).toUtf8();
  }
  ASSERT_NO_FATAL_FAILURE(WriteFile(lines));
  ImportTransaction::MaxLines = 1000;
  const qint64 far = AddRelative("Far");
  // The second profile's segments and stale totals with some of the file's
  // relatives: no chunk touches them, the end works them out.
  auto secondProfilesRows = [&](bool manyLinks) {
    for (int r = 0; r < kNamed; r += 7) {
      const qint64 m = db.AddRow("Matches", DatabaseRow()
                                                .Set("RelativeId1", own2)
                                                .Set("RelativeId2", named[r])
                                                .Set("MatchSource", 4)
                                                .Set("Chr", 2 + r % 20)
                                                .Set("StartPoint", 1)
                                                .Set("EndPoint", 2)
                                                .Set("cMs", 5 + r % 3)
                                                .Set("SNPs", 100));
      db.AddRow("ProfileToMatches", DatabaseRow()
                                        .Set("ProfileId", profile2)
                                        .Set("MatchId", m)
                                        .Set("RelativeId", named[r])
                                        .Set("Side", "?")
                                        .Set("GroupName", "")
                                        .Set("isConfirmed", 0)
                                        .Set("isHidden", 0));
      db.AddRow("ICWs", DatabaseRow()
                            .Set("RelativeId1", std::min(named[r], own2))
                            .Set("RelativeId2", std::max(named[r], own2))
                            .Set("MatchSource", 4)
                            .Set("cMs", 99)
                            .Set("NumSegments", 9)
                            .Set("LargestSegment", 50));
    }
    // A link of a relative outside the file with a high id reads as many
    // links: the pairs are then too few for one pass.
    if (!manyLinks) return;
    db.Execute("PRAGMA foreign_keys = OFF");
    db.AddRow("ProfileToMatches", DatabaseRow()
                                      .Set("Id", 50000000)
                                      .Set("ProfileId", profile2)
                                      .Set("MatchId", 424242)
                                      .Set("RelativeId", far)
                                      .Set("Side", "?")
                                      .Set("GroupName", "")
                                      .Set("isConfirmed", 0)
                                      .Set("isHidden", 0));
    db.Execute("PRAGMA foreign_keys = ON");
  };
  enum Form { Usual, Short, Stopped };
  for (const bool manyLinks : {false, true}) {
    SCOPED_TRACE(manyLinks ? "calls of a few pairs" : "one pass");
    QStringList usual;
    int shortSlices = 0;
    for (const Form form : {Usual, Short, Stopped}) {
      SCOPED_TRACE(form);
      ASSERT_NO_FATAL_FAILURE(Fresh(false));
      secondProfilesRows(manyLinks);
      ASSERT_EQ(ICWMethods::PairTotalsPass::Suits(2 * (kNamed + 1)), !manyLinks);
      task = std::make_unique<ImportTask>(*engine);
      task->SetFinishUpSlice(form == Usual ? CooperativeTask::kSliceMillis * 1000000LL : 1);
      engine->isCSV = true;
      engine->ImportFile = path;
      engine->ProgressSetup(ImportFileLines::CountRecords(path));
      task->ImportData_Run();
      // The slices until every line is read.
      while (task->isRunning() && engine->Progress < 2 * kNamed) task->Step();
      // The finish-up's slices, until the last commit goes beside the
      // window; the stop comes half-way through the short slices' ones.
      int finishing = 0;
      const int before = form == Stopped ? shortSlices / 2 : std::numeric_limits<int>::max();
      while (finishing < before && task->Step() && !task->RunsBeside()) ++finishing;
      if (form == Stopped) {
        ASSERT_TRUE(task->isRunning());
        EXPECT_TRUE(Icws() != usual);  // totals still to do
        task->Stop();
        EXPECT_FALSE(task->isRunning());
      } else if (form == Short) {
        shortSlices = finishing;
        EXPECT_GT(shortSlices, 5);
      }
      task->RunToEnd();
      const QList<QVariantMap> posted = engine->TakePosted();
      EXPECT_TRUE(EndedWith(posted, form == Stopped ? "Aborted" : "Finish"));
      EXPECT_EQ(Count("Select count(*) from Matches where RelativeId1 = ?", {own}), 2 * kNamed);
      EXPECT_EQ(Count(kStaleTotals, {profile, own, own}), 0);
      EXPECT_EQ(Text("Select cMs from ICWs where RelativeId1 = ? and RelativeId2 = ?",
                     {std::min(named[7], own2), std::max(named[7], own2)})
                    .toStdString(),
                "6");
      if (form == Usual) usual = Icws();
      else EXPECT_EQ(Icws(), usual);
    }
  }
}

}  // namespace
