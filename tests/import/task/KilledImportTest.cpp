// An import killed with SIGKILL in the middle loses nothing whole: the
// project, left in the import's WAL mode, opens, passes its integrity check,
// holds whole chunks whose segments have their links and their relatives'
// totals, gets its journal mode back at the program's next open, which names
// the file and the lines it stopped after, and importing the file again
// completes the rest. The same for a kill inside a chunk's commit, which
// runs beside the window on a worker thread.
// The import runs in a child process: this test program itself, asked to run
// only the DISABLED_ entry below.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <cstdio>
#include <thread>

#include <sqlite3.h>

#include "TestProject.h"
#include "TestSupport.h"
#include "common/ImportFileLines.h"
#include "core/Database.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "import/engine/ImportEngine.h"
#include "import/task/ImportTask.h"

namespace {

constexpr int kLines = 30000;
// The progress the child reports inside the commit it waits in.
constexpr qint64 kInCommit = 1000000;
std::thread::id g_window;
const char* const kSegments = "8:1;9:2;12:3;13:4;14:5;15:6;16:7";

std::shared_ptr<DataTemplate> SegmentTemplate() {
  auto t = std::make_shared<DataTemplate>();
  t->Provider = "Tool";
  t->Description = "Segments";
  t->DataSource = "CoA";
  t->DatabaseTable = "DNA Segments";
  t->InputColumns = kSegments;
  t->InputType = ".csv";
  t->ProfileLocation = "Not Applicable";
  t->HasHeaderRow = true;
  return t;
}

void MakeProfileCurrent(qint64 profileId, qint64 own) {
  auto p = std::make_shared<Profile>();
  p->Id = profileId;
  p->RelativeId = own;
  p->ProfileName = "Pat";
  p->MatchKeys.push_back(MatchKey{-1, "KIT4", 4, own});
  SetTestProfile(p);
}

// Imports the file; progress tells the parent how far it got.
void ImportFile(ImportEngine& engine, const QString& path, bool report) {
  engine.LogFileAvailable = false;
  engine.CurrentTemplate = SegmentTemplate();
  engine.rIds.clear();
  engine.StartComputations(App().Main().CurrentProfile(), "Tool", "Segments");
  engine.ImportFile = path;
  engine.ProgressSetup(ImportFileLines::CountRecords(path));
  if (report) {
    engine.OnPosted = [&engine] {
      std::printf("progress %lld\n", static_cast<long long>(engine.Progress));
      std::fflush(stdout);
      // Past a third the child waits, chunk open, for the parent's kill, so
      // a loaded machine cannot let it run to the end first.
      if (engine.Progress >= kLines / 3 && qEnvironmentVariableIsEmpty("TARNWICK_KILL_IN_COMMIT"))
        for (int i = 0; i < 600; ++i) QThread::msleep(100);
    };
  }
  ImportTask task(engine);
  task.ImportData_Run();
  task.RunToEnd();
  engine.OnPosted = nullptr;
}

qint64 Count(const QString& sql, const Params& params = {}) {
  RowSetPtr rs = Db()->Select(sql, params);
  return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
}

// The child's side: opens the project the parent made and imports.
TEST(KilledImport, DISABLED_ChildImports) {
  const QString db = qEnvironmentVariable("TARNWICK_KILL_DB");
  ASSERT_FALSE(db.isEmpty());
  App().Options = std::make_unique<UserOptions>();
  Db() = std::make_unique<Database>();
  ASSERT_TRUE(Db()->Open(db, App().eKey, false));
  App().isConnected = true;
  ASSERT_TRUE(App().CreateDatabaseTables());
  App().SetupSources();
  MakeProfileCurrent(qEnvironmentVariable("TARNWICK_KILL_PROFILE").toLongLong(),
                     qEnvironmentVariable("TARNWICK_KILL_OWN").toLongLong());
  // Chunks of 2,000 lines, so that a fast machine commits several before the kill.
  ImportTransaction::MaxLines = 2000;
  if (!qEnvironmentVariableIsEmpty("TARNWICK_KILL_IN_COMMIT")) {
    // The fourth chunk's commit, off the window's thread, waits for the kill.
    // The first commit there is the trace's own, before the first line.
    g_window = std::this_thread::get_id();
    static int commits = 0;
    sqlite3_commit_hook(
        Db()->Handle(),
        [](void*) {
          if (std::this_thread::get_id() != g_window && ++commits == 5) {
            std::printf("progress %lld\n", static_cast<long long>(kInCommit));
            std::fflush(stdout);
            for (int i = 0; i < 600; ++i) QThread::msleep(100);
          }
          return 0;
        },
        nullptr);
  }
  ImportEngine engine;
  ImportFile(engine, qEnvironmentVariable("TARNWICK_KILL_FILE"), true);
  std::printf("done\n");
}

// Kills the child (inside a chunk's commit when inCommit) and checks what
// it left, then imports the file again.
void KillAndComplete(bool inCommit) {
  MessageRecorder messages;
  TestProject project;
  const TestProfile pat = AddTestProfile("Pat", "KIT4", 4);
  const qint64 own = pat.RelativeId, profile = pat.Id;
  // Twenty segments, two on each of ten chromosomes, for each of 1,500 new relatives.
  const QString file = project.Documents().File("segments.csv");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes = "Key1,Key2,Chr,Start,End,cMs,SNPs\r\n";
    for (int i = 0; i < kLines; ++i)
      bytes += QString("KIT4,N%1,%2,%3,%4,12.5,3000\r\n")
                   .arg(i / 20)
                   .arg(i % 10 + 1)
                   .arg(1000 + i % 20 / 10 * 5000)
                   .arg(1900 + i % 20 / 10 * 5000)
                   .toUtf8();
    f.write(bytes);
  }
  project.Close();

  QProcessEnvironment env;
  env.insert("TARNWICK_KILL_DB", project.Path());
  env.insert("TARNWICK_KILL_FILE", file);
  env.insert("TARNWICK_KILL_PROFILE", QString::number(profile));
  env.insert("TARNWICK_KILL_OWN", QString::number(own));
  if (inCommit) env.insert("TARNWICK_KILL_IN_COMMIT", "1");
  // Killed once a third of the lines are read: the child has committed
  // several chunks by then and holds the next one open. Or inside the
  // fourth chunk's commit: three chunks are whole.
  QString output;
  const qint64 killAt = inCommit ? kInCommit : kLines / 3;
  const qint64 progress = KillChildAtProgress("KilledImport.DISABLED_ChildImports", env, killAt, &output);
  ASSERT_GE(progress, killAt) << output.toStdString();

  // The kill came while the file was in WAL mode, with commits in the WAL.
  EXPECT_GT(QFileInfo(project.Path() + "-wal").size(), 0);
  ASSERT_TRUE(project.Reopen());
  EXPECT_EQ(Db()->Select("PRAGMA journal_mode")->ColumnAt(0).StringValue().toLower(), "wal");
  EXPECT_EQ(Db()->Select("PRAGMA integrity_check")->ColumnAt(0).StringValue(), "ok");
  const qint64 stored = Count("Select count(*) from Matches");
  EXPECT_GE(stored, 2000);  // at least the first chunk
  EXPECT_LT(stored, kLines);
  EXPECT_EQ(stored % 2000, 0);  // whole chunks
  if (inCommit) EXPECT_EQ(stored, 3 * 2000);
  std::printf("killed at %lld lines read, %lld segments stored\n", static_cast<long long>(progress),
              static_cast<long long>(stored));
  EXPECT_EQ(Count("Select count(*) from Matches m where not exists "
                  "(Select 1 from ProfileToMatches p where p.MatchId = m.Id)"),
            0);
  EXPECT_EQ(Count("Select count(*) from Relatives r where r.Id <> " + QString::number(own) +
                  " and (not exists (Select 1 from MatchKeys k where k.RelativeId = r.Id) or "
                  "not exists (Select 1 from ProfileToRelative p where p.RelativeId = r.Id))"),
            0);
  // Each committed chunk carried the totals of the relatives it wrote.
  EXPECT_GT(Count("Select count(*) from ICWs where RelativeId1 = ?", {own}), 0);
  EXPECT_EQ(Count("Select count(*) from (Select p.RelativeId as r, count(*) as n from ProfileToMatches p "
                  "where p.ProfileId = ? group by p.RelativeId) t where not exists (Select 1 from ICWs i "
                  "where i.RelativeId1 = min(t.r, ?) and i.RelativeId2 = max(t.r, ?) and i.NumSegments = t.n)",
                  {profile, own, own}),
            0);

  // The program's next open gives the file the user's journal mode back.
  project.Close();
  App().Options->CurrentDatabase = QFileInfo(project.Path()).fileName();
  App().Options->dbFolder = project.Path();
  messages->shown.clear();
  ASSERT_TRUE(App().isConnected = App().OpenDatabase());
  WaitForFileCheck();
  // The open says which file stopped where, once.
  EXPECT_EQ(messages->Texts(),
            QStringList{"The import of " + QDir::toNativeSeparators(file) + " for Pat stopped after " +
                        QLocale(QLocale::English).toString(stored) + " lines.  Import the file again to complete it."});
  EXPECT_EQ(Count("Select count(*) from ImportsUnderWay"), 0);
  EXPECT_EQ(Db()->Select("PRAGMA journal_mode")->ColumnAt(0).StringValue().toLower(), "truncate");
  EXPECT_FALSE(QFileInfo::exists(project.Path() + "-wal"));
  EXPECT_EQ(Count("Select count(*) from Matches"), stored);

  MakeProfileCurrent(profile, own);
  auto importing = std::make_unique<TaskUnderWay>(TaskKind::Import);
  {
    ImportEngine engine;
    ImportFile(engine, file, false);
    qint64 again = 0, added = 0;
    for (const ErrorMessage& e : engine.ErrorMessages) {
      if (e.Desc == "Merged" || e.Desc == "Duplicate") again += e.Qty;
      if (e.Desc == "Added") added += e.Qty;
    }
    EXPECT_EQ(again, stored);
    EXPECT_EQ(Count("Select count(*) from Matches"), kLines);
    EXPECT_GE(added, kLines - stored);  // the segments, and the relatives new to the project
  }
  // An import that ends leaves no trace.
  EXPECT_EQ(Count("Select count(*) from ImportsUnderWay"), 0);
  importing.reset();
  SetTestProfile(nullptr);
}

TEST(KilledImport, KillInTheMiddleLosesNothingWholeAndASecondImportCompletes) { KillAndComplete(false); }

TEST(KilledImport, KillInsideAChunksCommitBesideTheWindowLosesNothingWhole) { KillAndComplete(true); }

}  // namespace
