// A power cut at any moment of a routine that deletes rows and of a merge
// of two relatives, in both journal modes the program sets (TRUNCATE with
// synchronous FULL, WAL with synchronous NORMAL). A kill loses only the
// process; a power cut also loses every write not yet synced, so each sync
// of the work (and of the close that follows it) is a moment to cut at. The
// files a cut could leave (no unsynced write, every write, random sectors,
// the last write torn) must open with the program's own open, pass
// integrity_check, and hold the project as it was before the work or as it
// is after it.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <functional>

#include "PowerLossVfs.h"
#include "TestProject.h"
#include "TestSupport.h"
#include "core/Database.h"
#include "core/IntegrityCheck.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"
#include "core/UserOptions.h"
#include "model/MergeMethods.h"
#include "model/maintenance/MaintenanceRunner.h"

namespace {

constexpr int kRelatives = 60;
constexpr int kSegmentsEach = 20;

// Every table's rows in rowid order, as one digest.
QByteArray Contents(Database& db) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  RowSetPtr tables = db.Select("Select name from sqlite_master where type = 'table' order by name");
  for (int t = 0; tables && t < tables->RowCount(); ++t) {
    const QString table = tables->At(t, 0).StringValue();
    RowSetPtr rs = db.Select("Select * from " + Database::QuoteName(table) + " order by rowid");
    if (!rs) return {};
    h.addData(table.toUtf8());
    for (int r = 0; r < rs->RowCount(); ++r) {
      for (int c = 0; c < rs->ColumnCount(); ++c) {
        const QVariant v = rs->At(r, c).Value();
        h.addData((v.isNull() ? QStringLiteral("<null>") : v.toString()).toUtf8());
        h.addData("\x1f");
      }
      h.addData("\x1e");
    }
  }
  return h.result();
}

QByteArray FolderDigest(const QString& folder) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    h.addData(name.toUtf8());
    h.addData(f.readAll());
  }
  return h.result();
}

// The parameter: the in-memory journaling choice (WAL with synchronous
// NORMAL), or not (TRUNCATE with synchronous FULL).
class PowerLossTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    pat = AddTestProfile("Pat", "KIT4", 4);
    Database& db = project->Db();
    Transaction t(db);
    Statement seg = db.Prepare(
        "Insert into Matches (RelativeId1, RelativeId2, Chr, StartPoint, EndPoint, cMs, SNPs, "
        "MatchSource) values (?, ?, ?, ?, ?, ?, 500, 4)");
    Statement link = db.Prepare("Insert into ProfileToMatches (ProfileId, MatchId, RelativeId) values (?, ?, ?)");
    for (int r = 0; r < kRelatives; ++r) {
      const qint64 id = db.AddRow("Relatives", DatabaseRow()
                                                   .Set("RelativeName", QString("Relative number %1").arg(r))
                                                   .Set("DataSource", 4)
                                                   .Set("FamilyLocations", QString(60, QChar('a' + r % 26))));
      relatives.push_back(id);
      ASSERT_GT(db.AddRow("MatchKeys", DatabaseRow()
                                           .Set("RelativeId", id)
                                           .Set("MatchKey", QString("K%1").arg(r))
                                           .Set("MatchSource", 4)
                                           .Set("isPrimaryKey", true)),
                0);
      for (int i = 0; i < kSegmentsEach; ++i) {
        // Half of them under the import minimum.
        seg.Reset();
        seg.BindAll({pat.RelativeId, id, i % 22 + 1, 1e6 * i, 1e6 * i + 5e6, i % 2 ? 3.5 : 12.5});
        ASSERT_TRUE(seg.Execute());
        link.Reset();
        link.BindAll({pat.Id, db.LastInsertId(), id});
        ASSERT_TRUE(link.Execute());
      }
    }
    ASSERT_TRUE(t.Commit());
  }
  void TearDown() override { project.reset(); }

  // The program's own open of a file: the digest of its tables, or empty
  // with why when it does not open whole, or says anything as it opens.
  QByteArray OpenAsTheProgram(const QString& path, QString* why) {
    Application& app = App();
    if (Db()) Db()->Close();
    app.Options = std::make_unique<UserOptions>();
    app.Options->CurrentDatabase = QFileInfo(path).fileName();
    app.Options->dbFolder = QDir::toNativeSeparators(path);
    messages->shown.clear();
    app.isConnected = app.OpenDatabase();
    WaitForFileCheck();
    QByteArray digest;
    if (!app.isConnected) {
      *why = "it does not open: " + (Db() ? Db()->ErrorMessage() : QString());
    } else if (!messages->shown.empty()) {
      *why = "the open says: " + messages->Texts().join(" | ");
    } else if (const QString fault = IntegrityCheck::FirstFault(*Db(), true); !fault.isEmpty()) {
      *why = "integrity_check: " + fault;
    } else {
      digest = Contents(*Db());
      if (digest.isEmpty()) *why = "its tables cannot be read: " + Db()->ErrorMessage();
    }
    if (Db()) Db()->Close();
    app.isConnected = false;
    return digest;
  }

  // Runs the work on the project in the journal mode of the in-memory
  // journaling choice, and checks the files of a power cut at every moment.
  void CutAtEverySync(const std::function<void()>& work) {
    const bool inMemory = GetParam();
    Application& app = App();
    QTemporaryDir images;
    app.Options->UseMemoryJournal = inMemory;
    SettingsMethods::SaveSettings();
    project->Close();
    const QString path = project->Path();
    QString why;
    ASSERT_TRUE(QDir(images.path()).mkpath("before"));
    ASSERT_TRUE(QFile::copy(path, images.filePath("before/Project.db")));
    const QByteArray before = OpenAsTheProgram(images.filePath("before/Project.db"), &why);
    ASSERT_FALSE(before.isEmpty()) << why.toStdString();

    PowerLossVfs disk;
    app.Options = std::make_unique<UserOptions>();
    app.Options->CurrentDatabase = QFileInfo(path).fileName();
    app.Options->dbFolder = QDir::toNativeSeparators(path);
    app.isConnected = app.OpenDatabase();
    ASSERT_TRUE(app.isConnected);
    ASSERT_EQ(Db()->JournalMode(), inMemory ? "wal" : "truncate");
    // A cache smaller than the work, so that pages reach the file before
    // the commit, as a long routine's do on a large project.
    ASSERT_TRUE(Db()->Execute("PRAGMA cache_size = 50"));
    disk.StartNoting();
    work();
    disk.NoteMoment();
    Db()->Close();  // in WAL mode, the fold of the WAL and its syncs
    disk.NoteMoment();
    disk.StopNoting();
    disk.Detach();
    app.isConnected = false;

    ASSERT_TRUE(QDir(images.path()).mkpath("after"));
    ASSERT_TRUE(QFile::copy(path, images.filePath("after/Project.db")));
    const QByteArray after = OpenAsTheProgram(images.filePath("after/Project.db"), &why);
    ASSERT_FALSE(after.isEmpty()) << why.toStdString();
    ASSERT_NE(before, after) << "the work changed nothing";

    using Cut = PowerLossVfs::Cut;
    const struct {
      Cut cut;
      unsigned seed;
      const char* name;
    } kinds[] = {{Cut::NoUnsyncedWrite, 0, "no unsynced write"}, {Cut::EveryWrite, 0, "every write"},
                 {Cut::RandomSectors, 1, "random sectors 1"},    {Cut::RandomSectors, 2, "random sectors 2"},
                 {Cut::RandomSectors, 3, "random sectors 3"},    {Cut::LastWriteTorn, 0, "the last write torn"}};
    QSet<QByteArray> seen;
    int cuts = 0, asBefore = 0, asAfter = 0;
    for (int m = 0; m < disk.Moments(); ++m) {
      for (const auto& c : kinds) {
        const QString folder = images.filePath(QString("cut%1").arg(++cuts));
        ASSERT_TRUE(QDir().mkpath(folder));
        disk.WriteImage(m, c.cut, c.seed, folder);
        // The same files need no second look.
        if (seen.contains(FolderDigest(folder))) {
          QDir(folder).removeRecursively();
          continue;
        }
        seen.insert(FolderDigest(folder));
        const QByteArray cutState = OpenAsTheProgram(QDir(folder).filePath("Project.db"), &why);
        EXPECT_FALSE(cutState.isEmpty()) << "moment " << m << " of " << disk.Moments() << ", " << c.name << ": "
                                         << why.toStdString();
        if (!cutState.isEmpty()) {
          EXPECT_TRUE(cutState == before || cutState == after)
              << "moment " << m << " of " << disk.Moments() << ", " << c.name << ": neither before nor after";
        }
        asBefore += cutState == before;
        asAfter += cutState == after;
        QDir(folder).removeRecursively();
      }
    }
    // Cuts fell on both sides of the commit.
    EXPECT_GT(asBefore, 0);
    EXPECT_GT(asAfter, 0);
    std::printf("[ power cut ] %s: %d moments, %d distinct disks: %d before, %d after\n",
                inMemory ? "WAL, synchronous NORMAL" : "TRUNCATE, synchronous FULL", disk.Moments(),
                static_cast<int>(seen.size()), asBefore, asAfter);
  }

  qint64 Count(const QString& sql) {
    RowSetPtr rs = Db()->Select(sql);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }

  MessageRecorder messages;
  std::unique_ptr<TestProject> project;
  TestProfile pat;
  std::vector<qint64> relatives;
};

TEST_P(PowerLossTest, ARoutineThatDeletesRowsLeavesTheProjectBeforeOrAfterIt) {
  CutAtEverySync([&] {
    MaintenanceRunner runner;
    runner.Start(-1, "DeleteChrBelowMinCMS", "Segments Deleted");
    runner.RunToEnd();
    EXPECT_FALSE(runner.Failed()) << runner.Error().message.toStdString();
    EXPECT_EQ(Count("Select count(*) from Matches"), kRelatives * kSegmentsEach / 2);
  });
}

TEST_P(PowerLossTest, AMergeOfTwoRelativesLeavesTheProjectBeforeOrAfterIt) {
  CutAtEverySync([&] {
    MergeChoice same;
    same.mode = MergeChoice::Mode::SamePerson;
    same.Ticked = {"FamilyLocations"};
    EXPECT_EQ(AnswerOf([&](auto then) { MergeMethods::MergeRelatives(relatives[1], relatives[2], same, then); },
                       MergeMethods::MergeOutcome::Failed),
              MergeMethods::MergeOutcome::Merged);
    EXPECT_EQ(Count("Select count(*) from Relatives"), kRelatives);  // the profile's own, less the merged one
  });
}

INSTANTIATE_TEST_SUITE_P(JournalModes, PowerLossTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "WalNormal" : "TruncateFull");
                         });

}  // namespace
