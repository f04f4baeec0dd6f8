// Start-up, opening, creating, switching, copying, backing up, restoring and
// exporting the project database on real files.
#include <sqlite3.h>
#include <sys/mount.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/DatabaseFiles.h"
#include "core/DatabaseNames.h"
#include "core/DurableFiles.h"
#include "core/ImportTrace.h"
#include "core/IndexBuild.h"
#include "core/IntegrityCheck.h"
#include "core/LifecycleFixture.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/ProjectLock.h"
#include "core/Settings.h"
#include "core/Version.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/MergeMethods.h"
#include "model/ProfileMethods.h"
#include "model/ProfilePageData.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"
#include "model/SegmentMapCheck.h"
#include "shell/FileCheckHold.h"
#include "shell/FileCommands.h"

namespace {

bool IsPlainSqlite(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// The partial files (".NAME.<id>.part") in a folder, and their journals.
QStringList PartFiles(const QString& folder) {
  QStringList out;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    if (DurableFiles::IsPartName(name) || DurableFiles::IsPartName(QString(name).remove("-journal"))) out << name;
  return out;
}

QStringList ReplacedCopies(const QString& backups) {
  return QDir(backups).entryList({"*_Replaced_by_Restore_*.db"}, QDir::Files);
}

QString QuickCheck(const QString& path, const QString& key) {
  Database d;
  if (!d.Open(path, key)) return "<cannot open>";
  RowSetPtr rs = d.Select("PRAGMA quick_check");
  return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : d.ErrorMessage();
}

int TableCountIn(const QString& path, const QString& key) {
  Database d;
  if (!d.Open(path, key)) return -1;
  RowSetPtr rs = d.Select("select count(*) from sqlite_master where type = 'table'");
  return rs && !rs->IsEmpty() ? static_cast<int>(rs->ColumnAt(0).IntegerValue()) : -1;
}

class DatabaseLifecycleTest : public LifecycleTest {
 protected:
  QString Backups() const { return QDir(DataFolder()).filePath("Backups"); }
  // Enough relatives to give the file many data pages.
  void AddRelatives(int n) {
    Transaction tx(*Db());
    for (int i = 0; i < n; ++i)
      ASSERT_GT(Db()->AddRow("Relatives", DatabaseRow()
                                              .Set("RelativeName", QString("Relative number %1 of the tree").arg(i))
                                              .Set("FamilyLocations", QString(40, QChar('a' + i % 26)))),
                0);
    ASSERT_TRUE(tx.Commit());
  }
  // A project database made and opened by the program itself.
  void StartOn(const QString& path) {
    Application& app = App();
    app.Options->CurrentDatabase = QFileInfo(path).fileName();
    app.Options->dbFolder = path;
    app.isConnected = app.OpenDatabase();
    ASSERT_TRUE(app.isConnected);
    ASSERT_TRUE(QFileInfo::exists(path));
  }
  // A database made elsewhere with the given key, holding one profile.
  QString Foreign(const QString& name, const QString& key) {
    const QString path = docs.File(name);
    Database d;
    EXPECT_TRUE(d.Open(path, key, true));
    EXPECT_TRUE(
        d.Execute("create table Profiles (Id INTEGER, Name TEXT, ProfileOrder INTEGER, PRIMARY KEY (Id));"
                  "insert into Profiles (Name, ProfileOrder) values ('Foreign', 1)"));
    return path;
  }
  // Keyed and readable, so it passes the proof, but its sources cannot be
  // read, so the full open fails.
  QString Unopenable(const QString& name) {
    const QString path = docs.File(name);
    Database d;
    EXPECT_TRUE(d.Open(path, App().eKey, true));
    EXPECT_TRUE(
        d.Execute("create table Relatives (Id INTEGER); create table Profiles (Id INTEGER); "
                  "create table Settings (Id INTEGER); "
                  "create table Gone (x INTEGER); create view Sources as select x as SourceCode from Gone; "
                  "drop table Gone"));
    return path;
  }
  // Three pages in the middle of the file; the schema stays readable.
  static void DamagePages(const QString& path, qint64 pageSize) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 middle = f.size() / pageSize / 2;
    ASSERT_GT(middle, 10);
    ASSERT_TRUE(f.seek(middle * pageSize));
    ASSERT_EQ(f.write(QByteArray(3 * pageSize, '\x5a')), 3 * pageSize);
  }
  void AddProfile(const QString& name) {
    ASSERT_GT(Db()->AddRow("Profiles", DatabaseRow().Set("Name", name).Set("ProfileOrder", 1)), 0);
  }
  QStringList ProfileNamesIn(const QString& path, const QString& key) {
    Database d;
    QStringList out;
    if (!d.Open(path, key)) return {"<cannot open>"};
    auto rs = d.Select("select Name from Profiles order by Id");
    for (int r = 0; rs && r < rs->RowCount(); ++r) out << rs->At(r, 0).StringValue();
    return out;
  }
  // Closes the project and opens it again from the disk, as the next start does.
  void Reopen(const QString& path) {
    Application& app = App();
    Db()->Close();
    app.isConnected = false;
    app.Options = std::make_unique<UserOptions>();
    StartOn(path);
  }
  // Runs the command in a child of this test program over the files in
  // folder, killed by its own hook at the given file step. The child's
  // output, and whether it was killed.
  struct ChildRun {
    QString out;
    bool killed = false;
  };
  ChildRun RunKilled(const QString& folder, const QString& command, int killAt) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARNWICK_KILL_FOLDER", folder);
    env.insert("TARNWICK_KILL_COMMAND", command);
    env.insert("TARNWICK_KILL_STEP", QString::number(killAt));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=DatabaseLifecycleTest.DISABLED_ChildRunsACommandAndIsKilled"});
    ChildRun run;
    EXPECT_TRUE(child.waitForFinished(60000));
    run.out = QString::fromUtf8(child.readAllStandardOutput());
    run.killed = child.exitStatus() == QProcess::CrashExit;
    return run;
  }
  // A project made by the program and closed again.
  void MakeProject(const QString& path, const QString& profile, int relatives) {
    Application& app = App();
    app.Options = std::make_unique<UserOptions>();
    StartOn(path);
    if (!profile.isEmpty()) AddProfile(profile);
    if (relatives > 0) AddRelatives(relatives);
    Db()->Close();
    app.isConnected = false;
  }
  // Runs the command in a child over copies of a (as A.db) and b (as B.db),
  // killed at the first file step, then the second, and so on until it runs
  // to its end. After each run, check looks at the files; then the next
  // start's clean-up, with recorded as the project, must leave no partial
  // file and say nothing. The number of steps the command took.
  int KillAtEveryStep(const QString& command, const QString& a, const QString& b, const QString& recorded,
                      const std::function<void(const QString& run, bool killed)>& check) {
    Application& app = App();
    for (int killAt = 1; killAt < 40; ++killAt) {
      QTemporaryDir run;
      EXPECT_TRUE(run.isValid());
      EXPECT_TRUE(QFile::copy(a, run.filePath("A.db")));
      EXPECT_TRUE(QFile::copy(b, run.filePath("B.db")));
      const auto [out, killed] = RunKilled(run.path(), command, killAt);
      SCOPED_TRACE(("killed at step " + QString::number(killAt) + "\n" + out).toStdString());
      if (!killed) EXPECT_TRUE(out.contains("done")) << out.toStdString();
      check(run.path(), killed);

      app.SetDocumentsFolder(run.path());
      messages->shown.clear();
      DatabaseFiles::CleanUpPartialCopies(QDir::toNativeSeparators(run.filePath(recorded)));
      app.SetDocumentsFolder(docs.Path());
      EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
      EXPECT_TRUE(PartFiles(run.path()).isEmpty());
      EXPECT_TRUE(PartFiles(run.filePath("Tarnwick/Backups")).isEmpty());
      if (!killed || HasFatalFailure()) return killAt - 1;
    }
    ADD_FAILURE() << command.toStdString() << " never ran to its end";
    return 0;
  }
  // The open database works and is the given file.
  void ExpectOpenOn(const QString& path) {
    Application& app = App();
    EXPECT_TRUE(app.isConnected);
    ASSERT_TRUE(Db() && Db()->IsOpen());
    EXPECT_EQ(QFileInfo(Db()->Path()).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(Db()->Select("select count(*) from sqlite_master"));
    EXPECT_FALSE(IsPlainSqlite(path));
  }
  // A switch, or the close of the window, run to its end: a check under way
  // is stopped while the event loop turns.
  bool SwitchTo(const QString& file, const QString& previousName, const QString& previousPath) {
    Steps<bool> steps = DatabaseFiles::SwitchDatabasesSteps(file, previousName, previousPath);
    EXPECT_TRUE(TurnEventLoopUntil([&] { return steps.Done(); }));
    return steps.Done() && steps.Get();
  }
  void CloseWindow() {
    Steps<> steps = DatabaseFiles::MainWindowClosingSteps();
    EXPECT_TRUE(TurnEventLoopUntil([&] { return steps.Done(); }));
  }
};

TEST_F(DatabaseLifecycleTest, FirstStartAsksCreatesAndOpens) {
  Application& app = App();
  const QString created = QDir(DataFolder()).filePath("First");  // typed without ".db"
  messages->askAnswers = {1};                                    // "New"
  hooks.saveFiles = {created};
  app.Event_Open();
  ASSERT_FALSE(hooks.QuitRequested());
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "TNWK Database");
  ASSERT_EQ(hooks.dialogs.size(), 1u);
  EXPECT_EQ(hooks.dialogs[0].title, "New Database");
  EXPECT_TRUE(hooks.dialogs[0].suggested.startsWith("TNWK_created_on_"));
  EXPECT_EQ(hooks.dialogs[0].start, QDir::toNativeSeparators(DataFolder()));

  ExpectOpenOn(created + ".db");
  EXPECT_TRUE(app.AppLoaded);
  EXPECT_EQ(hooks.title, "Tarnwick (First.db)");
  EXPECT_EQ(hooks.footer, "TNWK 2026r02");
  EXPECT_FALSE(hooks.status.isEmpty());
  EXPECT_EQ(OptionsText(), "First.db\n" + QDir::toNativeSeparators(created) + ".db\nFalse\n");
  EXPECT_TRUE(hooks.calls.contains("StartTimer"));
  EXPECT_TRUE(hooks.calls.contains("ShowMenuBar"));
  EXPECT_EQ(hooks.page, 0);
  EXPECT_EQ(app.SourceList.size(), 7u);
  EXPECT_EQ(GetData("select count(*) from Sources")->ColumnAt(0).IntegerValue(), 7);
  EXPECT_EQ(app.StatusCodes.size(), 16);
  // The version notes are marked as seen in the new Settings row.
  EXPECT_EQ(GetData("select Version from Settings")->ColumnAt(0).IntegerValue(), 2);
}

TEST_F(DatabaseLifecycleTest, RecordedEmptyFileGetsTheWholeSchemaEncrypted) {
  Application& app = App();
  const QString path = docs.File("Empty.db");
  WriteText(path, "");
  WriteOptions("Empty.db\n" + QFile::encodeName(path) + "\nFalse\n");
  app.Event_Open();
  ASSERT_FALSE(hooks.QuitRequested());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  ExpectOpenOn(path);
  EXPECT_EQ(hooks.title, "Tarnwick (Empty.db)");
  EXPECT_EQ(hooks.footer, "TNWK 2026r02");
  auto count = [&](const char* sql) { return GetData(sql)->ColumnAt(0).IntegerValue(); };
  EXPECT_EQ(count("select count(*) from sqlite_master where type = 'table'"), 28);
  EXPECT_EQ(count("select count(*) from sqlite_master where type = 'index' and name not like 'sqlite_%'"), 41);
  EXPECT_EQ(count("select count(*) from StatusCodes"), 16);
  EXPECT_EQ(count("select count(*) from Sources"), 7);
  Db()->Close();
  EXPECT_EQ(ProfileNamesIn(path, QString()), QStringList{"<cannot open>"});
}

TEST_F(DatabaseLifecycleTest, RecordedDatabaseThatCannotBeOpenedThenQuit) {
  const QString text = docs.File("notes.db");
  WriteText(text, "just words\n");
  WriteOptions("notes.db\n" + QFile::encodeName(text) + "\nFalse\n");
  messages->askAnswers = {1};  // "Quit"
  App().Event_Open();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Database Open Issue");
  EXPECT_FALSE(QFileInfo::exists(OptionsPath()));
  EXPECT_TRUE(hooks.QuitRequested());
  EXPECT_NE(hooks.ExitCode(), 0);
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "just words\n");  // the refused file is left alone
}

TEST_F(DatabaseLifecycleTest, TryAgainThenCancelAsksAgainWithoutTheIssueQuestion) {
  const QString text = docs.File("notes.db");
  WriteText(text, "just words\n");
  WriteOptions("notes.db\n" + QFile::encodeName(text) + "\nFalse\n");
  messages->askAnswers = {0, 0, 2};  // Yes; Open (then cancelled); Quit
  App().Event_Open();
  QStringList titles;
  for (const auto& s : messages->shown) titles << s.title;
  EXPECT_EQ(titles, (QStringList{"Database Open Issue", "TNWK Database", "TNWK Database"}));
  EXPECT_TRUE(hooks.QuitRequested());
  EXPECT_EQ(hooks.ExitCode(), 0);  // the user's own choice
  EXPECT_TRUE(QFileInfo::exists(OptionsPath()));
}

TEST_F(DatabaseLifecycleTest, TryAgainThenOpenRunsTheStartSteps) {
  const QString good = Foreign("Good.db", "it+we=all");
  const QString text = docs.File("notes.db");
  WriteText(text, "just words\n");
  WriteOptions("notes.db\n" + QFile::encodeName(text) + "\nFalse\n");
  messages->askAnswers = {0, 0};  // Yes; Open
  hooks.openFiles = {good};
  App().Event_Open();
  EXPECT_FALSE(hooks.QuitRequested());
  ExpectOpenOn(good);
  EXPECT_EQ(hooks.title, "Tarnwick (Good.db)");
  EXPECT_TRUE(hooks.calls.contains("StartTimer"));
  EXPECT_TRUE(hooks.calls.contains("ShowMenuBar"));
  EXPECT_TRUE(OptionsText().startsWith("Good.db\n"));
  ASSERT_TRUE(hooks.CurrentProfile());
  EXPECT_EQ(hooks.CurrentProfile()->ProfileName, "Foreign");
}

TEST_F(DatabaseLifecycleTest, OpenCreatesAMissingRecordedFile) {
  const QString path = docs.File("Fresh.db");
  StartOn(path);
  EXPECT_EQ(hooks.title, "Tarnwick (Fresh.db)");
  EXPECT_FALSE(IsPlainSqlite(path));
  Db()->Close();
  Database wrong;
  EXPECT_FALSE(wrong.Open(path, "another key"));
}

TEST_F(DatabaseLifecycleTest, SwitchingOpensTheOtherDatabaseWithItsPreferences) {
  Application& app = App();
  const QString a = docs.File("A.db");
  const QString b = docs.File("B.db");
  StartOn(b);
  app.Options->ImportCMS = 15;
  AddProfile("Bea");
  SettingsMethods::SaveSettings();
  Db()->Close();
  app.Options = std::make_unique<UserOptions>();
  StartOn(a);
  app.Options->ImportCMS = 3;
  app.Options->ImportSNPs = 400;
  MatchMethods::ClearSegmentMapMark();

  hooks.openFiles = {b};
  hooks.calls.clear();
  EXPECT_TRUE(DatabaseFiles::FileOpenDatabase());
  ExpectOpenOn(b);
  EXPECT_EQ(messages->Texts().last(), "B.db opened");
  EXPECT_EQ(app.Options->ImportCMS, 15);
  EXPECT_EQ(app.Options->ImportSNPs, 200);  // the default, not A's value
  EXPECT_TRUE(MatchMethods::SegmentMapMarked());
  EXPECT_EQ(hooks.title, "Tarnwick (B.db)");
  EXPECT_TRUE(hooks.calls.contains("ClearPagesForSwitch"));
  EXPECT_EQ(hooks.page, 0);
  EXPECT_TRUE(OptionsText().startsWith("B.db\n"));
  ASSERT_TRUE(hooks.CurrentProfile());
  EXPECT_EQ(hooks.CurrentProfile()->ProfileName, "Bea");
  // A kept the preferences saved before the dialog.
  Database old;
  ASSERT_TRUE(old.Open(a, app.eKey));
  EXPECT_TRUE(old.Select("select ImportOptions from Settings")->ColumnAt(0).StringValue().startsWith("3,400,"));
}

TEST_F(DatabaseLifecycleTest, RefusedFilesLeaveTheOpenDatabaseAsItWas) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  const QString text = docs.File("text.db");
  WriteText(text, "not a database at all, just a text file\n");
  const QString plain = Foreign("plain.db", QString());
  const QString otherKey = Foreign("other.db", "a different pass phrase");
  AddRelatives(1000);
  const QString truncated = docs.File("truncated.db");  // the first half of a real project
  WriteText(truncated, Bytes(a).left(QFileInfo(a).size() / 2));
  for (const QString& refused : {text, plain, otherKey, truncated}) {
    const QByteArray before = Bytes(refused);
    messages->shown.clear();
    hooks.openFiles = {refused};
    EXPECT_FALSE(DatabaseFiles::FileOpenDatabase()) << refused.toStdString();
    ASSERT_EQ(messages->shown.size(), 2u) << refused.toStdString();
    EXPECT_TRUE(messages->shown[0].message.contains(QFileInfo(refused).fileName()));
    EXPECT_EQ(messages->shown[1].message, "Open database cancelled");
    EXPECT_EQ(Bytes(refused), before) << refused.toStdString();
    ExpectOpenOn(a);
    EXPECT_EQ(app.Options->CurrentDatabase, "A.db");
    EXPECT_TRUE(OptionsText().startsWith("A.db\n"));
    EXPECT_FALSE(hooks.QuitRequested());
  }
  EXPECT_EQ(GetData("select Name from Profiles")->ColumnAt(0).StringValue(), "Ann");
}

TEST_F(DatabaseLifecycleTest, SwitchThatFailsLaterGoesBackToTheOpenDatabase) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  app.Options->ImportCMS = 13;
  const QString odd = Unopenable("Odd.db");
  hooks.openFiles = {odd};
  EXPECT_FALSE(DatabaseFiles::FileOpenDatabase());
  EXPECT_FALSE(hooks.QuitRequested());
  EXPECT_TRUE(messages->Texts().join('|').contains("Odd.db could not be opened"));
  ExpectOpenOn(a);
  EXPECT_EQ(hooks.title, "Tarnwick (A.db)");
  EXPECT_EQ(app.Options->ImportCMS, 13);  // saved before the dialog, read back
  EXPECT_TRUE(OptionsText().startsWith("A.db\n"));
  EXPECT_EQ(GetData("select Name from Profiles")->ColumnAt(0).StringValue(), "Ann");
}

TEST_F(DatabaseLifecycleTest, NewDatabaseRefusesTheCurrentPathAndReplacesAnotherFile) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  hooks.saveFiles = {docs.File("a")};  // the current file, other case, no extension
  EXPECT_FALSE(DatabaseFiles::FileNewDatabase());
  EXPECT_EQ(messages->Texts(),
            (QStringList{"New database name cannot be same as current database", "New database cancelled"}));
  ExpectOpenOn(a);

  const QString other = Foreign("Other.db", app.eKey);
  hooks.saveFiles = {other};
  EXPECT_TRUE(DatabaseFiles::FileNewDatabase());
  ExpectOpenOn(other);
  EXPECT_FALSE(GetData("select * from Profiles"));  // a new, empty database
  EXPECT_TRUE(OptionsText().startsWith("Other.db\n"));
  EXPECT_EQ(ProfileNamesIn(a, app.eKey), QStringList{"Ann"});
  EXPECT_EQ(QDir(docs.Path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(DatabaseLifecycleTest, NewDatabaseWhereNoFileCanBeMadeSaysSo) {
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  const QString missing = QDir(docs.Path()).filePath("no such folder");
  hooks.saveFiles = {QDir(missing).filePath("New.db")};
  EXPECT_FALSE(DatabaseFiles::FileNewDatabase());
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].message,
            "New.db cannot be created: the folder " + QDir::toNativeSeparators(missing) + " does not exist.");
  EXPECT_FALSE(messages->shown[0].message.contains("pass phrase"));
  ExpectOpenOn(a);
  EXPECT_TRUE(OptionsText().startsWith("A.db\n"));
  EXPECT_EQ(GetData("select Name from Profiles")->ColumnAt(0).StringValue(), "Ann");
  EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(DatabaseLifecycleTest, BackupAndRestore) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Before");
  app.Options->ImportCMS = 11;
  const QString backups = QDir(DataFolder()).filePath("Backups");
  QDir().mkpath(backups);
  hooks.saveFiles = {QDir(backups).filePath("A_saved")};
  EXPECT_FALSE(DatabaseFiles::FileBackupDatabase());
  const QString backup = QDir(backups).filePath("A_saved.db");
  EXPECT_EQ(messages->Texts().last(), "A.db backed up");
  EXPECT_TRUE(hooks.dialogs.back().suggested.startsWith("A_Backup_"));
  EXPECT_EQ(app.Options->BackupDirectory, QDir::toNativeSeparators(backups) + QDir::separator());
  EXPECT_FALSE(IsPlainSqlite(backup));
  EXPECT_EQ(ProfileNamesIn(backup, app.eKey), QStringList{"Before"});
  ExpectOpenOn(a);

  // Later work, then the restore brings back the backup's data and preferences.
  AddProfile("After");
  app.Options->ImportCMS = 25;
  hooks.openFiles = {backup};
  EXPECT_TRUE(DatabaseFiles::FileRestoreDatabase());
  ExpectOpenOn(a);
  EXPECT_TRUE(messages->Texts().contains("Database restored"));
  EXPECT_EQ(ProfileNamesIn(a, app.eKey), QStringList{"Before"});
  EXPECT_EQ(app.Options->ImportCMS, 11);
  EXPECT_EQ(app.Options->CurrentDatabase, "A.db");
  EXPECT_TRUE(OptionsText().startsWith("A.db\n"));
  // The project the restore replaced is kept, visibly, in the Backups folder.
  const QStringList replaced = ReplacedCopies(backups);
  ASSERT_EQ(replaced.size(), 1);
  EXPECT_TRUE(replaced[0].startsWith("A_Replaced_by_Restore_" + QDate::currentDate().toString("yyyy-MM-dd")));
  EXPECT_EQ(ProfileNamesIn(QDir(backups).filePath(replaced[0]), app.eKey), (QStringList{"Before", "After"}));
  // The user is told where.
  const auto said = std::find_if(messages->shown.begin(), messages->shown.end(),
                                 [](const auto& m) { return m.message == "Database restored"; });
  ASSERT_NE(said, messages->shown.end());
  EXPECT_EQ(said->explanation, "The database as it was before the restore is kept at " +
                                   QDir::toNativeSeparators(QDir(backups).filePath(replaced[0])) + ".");
  EXPECT_TRUE(PartFiles(docs.Path()).isEmpty());
  EXPECT_TRUE(PartFiles(backups).isEmpty());
}

TEST_F(DatabaseLifecycleTest, ABackupIsOnTheDiskBeforeItIsSaidDone) {
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  QStringList steps;
  DurableFiles::StepHook = [&](const char* step) {
    steps << QString(step) + " / " + QString::number(messages->shown.size());
  };
  hooks.saveFiles = {docs.File("saved.db")};
  DatabaseFiles::FileBackupDatabase();
  DurableFiles::StepHook = nullptr;
  ASSERT_EQ(messages->Texts(), QStringList{"A.db backed up"});
  // The dialog starts in the Backups folder, made first.
  EXPECT_EQ(steps, (QStringList{"folder made / 0", "copy written in part / 0", "copy flushed / 0", "copy proven / 0",
                                "renamed into place / 0", "folder flushed / 0"}));
}

TEST_F(DatabaseLifecycleTest, BackupDialogStartsInBackupsUntilTheUserChoosesAnotherFolder) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  const QString backups = QDir::toNativeSeparators(Backups());
  // The first backup of a new project (cancelled), then of the project
  // opened again, whose new Settings row records the data folder.
  DatabaseFiles::FileBackupDatabase();
  EXPECT_EQ(hooks.dialogs.back().start, backups);
  Reopen(a);
  ASSERT_EQ(app.Options->BackupDirectory, QDir::toNativeSeparators(DataFolder()));
  DatabaseFiles::FileBackupDatabase();
  EXPECT_EQ(hooks.dialogs.back().start, backups);
  // A folder the user chose is where the next backup starts, after a reopening too.
  const QString chosen = docs.File("Saved");
  ASSERT_TRUE(QDir().mkpath(chosen));
  hooks.saveFiles = {QDir(chosen).filePath("A_first.db")};
  DatabaseFiles::FileBackupDatabase();
  Reopen(a);
  DatabaseFiles::FileBackupDatabase();
  EXPECT_EQ(hooks.dialogs.back().start, QDir::toNativeSeparators(chosen) + QDir::separator());
}

TEST_F(DatabaseLifecycleTest, FoldersTheProgramMakesAreFlushedIntoTheirParentsBeforeUse) {
  Application& app = App();
  // Records the file steps while it lives.
  struct Steps : QStringList {
    Steps() {
      DurableFiles::StepHook = [this](const char* step) { *this << step; };
    }
    ~Steps() { DurableFiles::StepHook = nullptr; }
  } steps;
  // The data folder and its Backups folder at a first start.
  ASSERT_TRUE(QDir(DataFolder()).removeRecursively());
  EXPECT_FALSE(app.GetDefaultFolder().isEmpty());
  EXPECT_FALSE(app.GetBackupFolder().isEmpty());
  EXPECT_EQ(steps, (QStringList{"folder made", "folder made"}));

  // A Backups folder made by a restore is in its parent before the copy of
  // the replaced project is written in it.
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  hooks.saveFiles = {docs.File("saved.db")};
  DatabaseFiles::FileBackupDatabase();
  ASSERT_TRUE(QDir(Backups()).removeRecursively());
  steps.clear();
  hooks.openFiles = {docs.File("saved.db")};
  EXPECT_TRUE(DatabaseFiles::FileRestoreDatabase());
  ASSERT_EQ(ReplacedCopies(Backups()).size(), 1);
  const int made = steps.indexOf("folder made");
  ASSERT_GE(made, 0) << steps.join(", ").toStdString();
  EXPECT_EQ(steps.mid(made, 3), (QStringList{"folder made", "copy written in part", "copy flushed"}));
}

TEST_F(DatabaseLifecycleTest, RestoreRefusesABackupWithDamagedDataPages) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Keep");
  AddRelatives(3000);
  const qint64 pageSize = Db()->Select("PRAGMA page_size")->ColumnAt(0).IntegerValue();
  Db()->Close();
  const QString damaged = docs.File("damaged.db");
  ASSERT_TRUE(QFile::copy(a, damaged));
  app.isConnected = app.OpenDatabase();
  ASSERT_TRUE(app.isConnected);
  ASSERT_NO_FATAL_FAILURE(DamagePages(damaged, pageSize));
  // An ordinary open still takes it at once.
  QString why;
  EXPECT_TRUE(DatabaseFiles::TestOpen(damaged, &why)) << why.toStdString();

  QByteArray before;
  hooks.onOpenDialog = [&] { before = Bytes(a); };  // after the dialog's own save
  const QByteArray damagedBytes = Bytes(damaged);
  hooks.openFiles = {damaged};
  EXPECT_FALSE(DatabaseFiles::FileRestoreDatabase());
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_TRUE(messages->shown.back().message.startsWith("damaged.db cannot be used"));
  EXPECT_TRUE(messages->shown.back().explanation.startsWith("the file is damaged"));
  EXPECT_FALSE(messages->shown.back().explanation.contains('\n'));  // the first fault, not the whole list
  EXPECT_FALSE(messages->Texts().contains("Database restored"));
  EXPECT_EQ(Bytes(a), before);
  EXPECT_EQ(Bytes(damaged), damagedBytes);
  ExpectOpenOn(a);
  EXPECT_EQ(GetData("select count(*) from Relatives")->ColumnAt(0).IntegerValue(), 3000);
  EXPECT_TRUE(ReplacedCopies(Backups()).isEmpty());
  EXPECT_FALSE(hooks.QuitRequested());
}

// The ordinary open takes a project whose data pages are damaged; the
// safety copy at the close then refuses it, and says so once: the project,
// the first fault and the date of the copy that stays.
TEST_F(DatabaseLifecycleTest, AClosingSafetyCopyThatRefusesADamagedProjectSaysSo) {
  Application& app = App();
  const QString a = docs.File("A.db");
  const QString safety = docs.File("safety.db");
  StartOn(a);
  AddProfile("Ann");
  AddRelatives(3000);
  app.Options->BackupLocation = safety;
  DatabaseFiles::CopyDatabase(QString(), QString(), QString(), false);  // as before a file dialog
  ASSERT_EQ(ProfileNamesIn(safety, app.eKey), QStringList{"Ann"});
  {
    QFile f(safety);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8)), QFileDevice::FileModificationTime));
  }
  const QByteArray keptBytes = Bytes(safety);
  const qint64 pageSize = Db()->Select("PRAGMA page_size")->ColumnAt(0).IntegerValue();
  Db()->Close();
  ASSERT_NO_FATAL_FAILURE(DamagePages(a, pageSize));
  app.isConnected = app.OpenDatabase();
  ASSERT_TRUE(app.isConnected);
  ASSERT_TRUE(messages->shown.empty()) << messages->Texts().join(" | ").toStdString();

  DatabaseFiles::MainWindowClosing();
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join(" | ").toStdString();
  const auto& said = messages->shown.front();
  EXPECT_TRUE(said.message.startsWith("The safety copy of A.db was not made: the file is damaged: "))
      << said.message.toStdString();
  EXPECT_GT(said.message.size(), QString("The safety copy of A.db was not made: the file is damaged: .").size());
  EXPECT_EQ(said.explanation, "The safety copy at " + QDir::toNativeSeparators(safety) +
                                  " is from 2024-05-06 07:08.  Restore a backup with File > Restore Database.");
  EXPECT_EQ(Bytes(safety), keptBytes);
  EXPECT_TRUE(hooks.QuitRequested());
  EXPECT_EQ(hooks.ExitCode(), 0);
}

// After a session that did not end with the file closed (a record of an
// import under way, a WAL, a journal holding a transaction), the first open
// checks every page and index, and says a fault that the quick test cannot
// see; the open after it, and an open after a clean end, check nothing more.
TEST_F(DatabaseLifecycleTest, TheFirstOpenAfterAnUncleanEndChecksTheWholeFile) {
  Application& app = App();
  const QString base = docs.File("base.db");
  StartOn(base);
  AddProfile("Ann");
  // An index whose entries no longer match its table: every page reads back
  // whole, so only the whole check sees it.
  ASSERT_TRUE(
      Db()->Execute("create table Shelf (Id INTEGER PRIMARY KEY, a TEXT, b TEXT); "
                    "create index ShelfByA on Shelf (a); "
                    "insert into Shelf (a, b) values ('x1', 'y1'), ('x2', 'y2'); "
                    "PRAGMA writable_schema = ON; "
                    "update sqlite_master set sql = 'CREATE INDEX ShelfByA on Shelf (b)' "
                    "where name = 'ShelfByA'; PRAGMA writable_schema = OFF"));
  Db()->Close();
  ASSERT_EQ(QuickCheck(base, app.eKey), "ok");

  // A copy of the file as a killed session leaves it: copied with the
  // connection still open, after the writes.
  auto killedWith = [&](const QString& name, const char* setup, const char* write, const char* beside) {
    const QString work = docs.File("work.db"), target = docs.File(name);
    QFile::remove(work);
    EXPECT_TRUE(QFile::copy(base, work));
    Database d;
    EXPECT_TRUE(d.Open(work, app.eKey));
    EXPECT_TRUE(d.Execute(setup));
    EXPECT_TRUE(d.Execute(write));
    EXPECT_TRUE(QFile::copy(work, target));
    EXPECT_GT(QFileInfo(work + beside).size(), 0) << beside;
    EXPECT_TRUE(QFile::copy(work + beside, target + beside));
    d.Close();
  };
  killedWith("wal.db", "PRAGMA journal_mode = WAL", "insert into Profiles (Name) values ('W')", "-wal");
  // More rows than the page cache holds: the journal is synced, and pages
  // reach the file, before the commit.
  killedWith("journal.db", "PRAGMA journal_mode = TRUNCATE; PRAGMA cache_size = 10; BEGIN",
             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
             "insert into Profiles (Name) select 'Profile number ' || i from n",
             "-journal");
  const QString import = docs.File("import.db");
  ASSERT_TRUE(QFile::copy(base, import));
  {
    Database d;
    ASSERT_TRUE(d.Open(import, app.eKey));
    ASSERT_GT(ImportTrace::Begin(d, 1, "/data/matches.csv"), 0);
  }
  const QString clean = docs.File("clean.db");
  ASSERT_TRUE(QFile::copy(base, clean));

  const struct {
    const char* name;
    QString path;
    bool unclean;
    bool besideFile;  // its sign is a file beside the project, which the open removes
  } cases[] = {{"a record of an import under way", import, true, false},
               {"a WAL", docs.File("wal.db"), true, true},
               {"a journal holding a transaction", docs.File("journal.db"), true, true},
               {"a clean end", clean, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QFileInfo(c.path).fileName();
    QStringList damage;
    for (int open = 1; open <= 2; ++open) {
      messages->shown.clear();
      // A kill once the open has replayed the file and before its check
      // starts still leaves the check owed.
      bool owedWhenOpened = false;
      const QMetaObject::Connection opened = QObject::connect(
          &app.Events(), &ProjectEvents::ProjectOpened, [&] { owedWhenOpened = IntegrityCheck::LeftOpen(c.path); });
      StartOn(c.path);
      QObject::disconnect(opened);
      if (open == 1 && c.besideFile) EXPECT_TRUE(owedWhenOpened);
      WaitForFileCheck();
      for (const auto& m : messages->shown)
        if (m.message.contains("damaged")) damage << QString("%1: %2 | %3").arg(open).arg(m.message, m.explanation);
      Db()->Close();
    }
    if (!c.unclean) {
      EXPECT_TRUE(damage.isEmpty()) << damage.join("\n").toStdString();
      continue;
    }
    ASSERT_EQ(damage.size(), 1) << damage.join("\n").toStdString();
    EXPECT_TRUE(damage[0].startsWith("1: " + name +
                                     " was not closed properly, and a check of the whole file found it damaged: "))
        << damage[0].toStdString();
    EXPECT_TRUE(damage[0].contains("missing from index ShelfByA")) << damage[0].toStdString();
    EXPECT_TRUE(
        damage[0].endsWith("| Restore a backup with File > Restore Database before you go on working with it."));
  }
}

// A project whose index no longer matches its table (only the whole check
// sees it), as a killed session left it: with its WAL beside it.
QString LeftOpenWithIndexFault(const QString& path, const QString& key) {
  {
    Database d;
    EXPECT_TRUE(d.Open(path, key));
    EXPECT_TRUE(
        d.Execute("create table Shelf (Id INTEGER PRIMARY KEY, a TEXT, b TEXT); create index ShelfByA on Shelf (a); "
                  "insert into Shelf (a, b) values ('x1', 'y1'), ('x2', 'y2'); PRAGMA writable_schema = ON; "
                  "update sqlite_master set sql = 'CREATE INDEX ShelfByA on Shelf (b)' where name = 'ShelfByA'; "
                  "PRAGMA writable_schema = OFF"));
  }
  const QString target = QFileInfo(path).absolutePath() + "/left-open.db";
  Database d;
  EXPECT_TRUE(d.Open(path, key));
  EXPECT_TRUE(d.Execute("PRAGMA journal_mode = WAL"));
  EXPECT_TRUE(d.Execute("insert into Profiles (Name) values ('W')"));
  EXPECT_TRUE(QFile::copy(path, target));
  EXPECT_TRUE(QFile::copy(path + "-wal", target + "-wal"));
  return target;
}

// The open after an unclean end returns with the window working while the
// check runs on its own connection: the event loop turns, the status line
// says what is done, work that writes waits in plain words until the pages
// have been read and not after, a commit of the window's connection neither
// waits for the check nor is seen by it as a fault, and the fault it finds
// is said once, after it.
TEST_F(DatabaseLifecycleTest, TheCheckAfterAnUncleanEndRunsBesideTheOpenWindow) {
  Application& app = App();
  MakeProject(docs.File("base.db"), "Ann", 200);
  const QString path = LeftOpenWithIndexFault(docs.File("base.db"), app.eKey);
  const qint64 leftWal = QFileInfo(path + "-wal").size();
  ASSERT_GT(leftWal, 0);
  CheckHold hold({CheckHold::Part::Pages, CheckHold::Part::Whole});
  messages->shown.clear();
  StartOn(path);
  hold.WaitEntered();
  ASSERT_TRUE(app.FileCheckRunning());
  // The killed session's WAL is left for the check to read, not copied into
  // the file on the window's thread before its first paint.
  EXPECT_EQ(Db()->JournalMode(), "wal");
  EXPECT_GE(QFileInfo(path + "-wal").size(), leftWal);
  EXPECT_EQ(hooks.status, "Checking left-open.db after an unclean end…");
  EXPECT_FALSE(app.ImportLocked());
  EXPECT_TRUE(app.FileCheckHolds());
  EXPECT_TRUE(app.RefuseWhileChecked());
  ASSERT_EQ(messages->Texts(), QStringList{"left-open.db is being checked after an unclean end: try again in a moment, "
                                           "once its pages have been read."});
  messages->shown.clear();
  bool turned = false;
  QTimer::singleShot(0, [&] { turned = true; });
  QCoreApplication::processEvents();
  EXPECT_TRUE(turned);
  ASSERT_TRUE(dbExecute("insert into Profiles (Name, ProfileOrder) values ('During', 2)"))
      << Db()->ErrorMessage().toStdString();

  // The pages read back whole: the rest of the check goes on beside work
  // that writes.
  hold.Release();
  hold.WaitEntered();
  while (app.FileCheckHolds()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  EXPECT_TRUE(app.FileCheckRunning());
  EXPECT_FALSE(app.RefuseWhileChecked());
  EXPECT_EQ(hooks.status, "Checking left-open.db after an unclean end…");
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();

  hold.Release();
  WaitForFileCheck();
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
  EXPECT_TRUE(messages->shown[0].message.startsWith(
      "left-open.db was not closed properly, and a check of the whole file found it damaged: "));
  EXPECT_TRUE(messages->shown[0].message.contains("missing from index ShelfByA"));
  EXPECT_EQ(hooks.status, Version::LegalNotice());
  EXPECT_EQ(Db()->JournalMode(), "truncate");
  EXPECT_GE(app.FileCheck()->CacheKiB(), QFileInfo(path).size() / 1024);

  Reopen(path);
  EXPECT_FALSE(app.FileCheckRunning());
  EXPECT_EQ(ProfileNamesIn(path, app.eKey), (QStringList{"Ann", "W", "During"}));
}

// A start on a project whose WAL a killed session left reads that WAL
// beside the window first (the engine reads all of it, so it grows with the
// WAL): the start returns with nothing open to the pages and the window
// turning, then opens the project with every commit of the WAL and checks it
// as after any unclean end, the check's connection opened on its worker.
TEST_F(DatabaseLifecycleTest, AStartAfterAKilledSessionReadsItsWalBesideTheWindowFirst) {
  using Part = IntegrityCheck::FileCheck::Part;
  Application& app = App();
  const QString base = docs.File("base.db"), path = docs.File("left-open.db");
  MakeProject(base, "Ann", 200);
  {
    Database d;
    ASSERT_TRUE(d.Open(base, app.eKey));
    ASSERT_TRUE(d.Execute("PRAGMA journal_mode = WAL"));
    ASSERT_TRUE(d.Execute("insert into Profiles (Name) values ('W')"));
    ASSERT_TRUE(QFile::copy(base, path));
    ASSERT_TRUE(QFile::copy(base + "-wal", path + "-wal"));
  }
  WriteOptions("left-open.db\n" + QFile::encodeName(path) + "\nFalse\n");
  app.Options = std::make_unique<UserOptions>();
  std::atomic<int> openReads{0}, onWindow{0};
  const QThread* window = QThread::currentThread();
  IntegrityCheck::FileCheck::WhileRunning = [&](const IntegrityCheck::FileCheck&, Part part) {
    if (part != Part::Open) return;
    ++openReads;
    if (QThread::currentThread() == window) ++onWindow;
  };
  messages->shown.clear();
  app.Event_Open();
  EXPECT_FALSE(app.isConnected);
  EXPECT_FALSE(Db() && Db()->IsOpen());
  EXPECT_EQ(hooks.status, "Checking left-open.db after an unclean end…");
  EXPECT_FALSE(hooks.calls.contains("ShowMenuBar"));
  while (!app.isConnected && !hooks.QuitRequested()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ExpectOpenOn(path);
  EXPECT_TRUE(hooks.calls.contains("ShowMenuBar"));
  EXPECT_TRUE(app.FileCheckRunning());
  WaitForFileCheck();
  IntegrityCheck::FileCheck::WhileRunning = nullptr;
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_GT(openReads.load(), 0);
  EXPECT_EQ(onWindow.load(), 0);
  EXPECT_FALSE(QFileInfo::exists(IntegrityCheck::OwedMarkOf(path)));
  RowSetPtr names = Db()->Select("select Name from Profiles order by Id");
  ASSERT_TRUE(names);
  QStringList got;
  for (int r = 0; r < names->RowCount(); ++r) got << names->At(r, 0).StringValue();
  EXPECT_EQ(got, (QStringList{"Ann", "W"}));
}

// Counts the reads of WAL files made on the window's thread, through the
// default VFS while it lives. The engine rebuilds a WAL's index by reading
// every frame once.
class WindowWalReads {
 public:
  WindowWalReads() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.pNext = nullptr;
    vfs_.zName = "window-wal-reads";
    vfs_.xOpen = &Open;
    window_ = std::this_thread::get_id();
    count_ = 0;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~WindowWalReads() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  int Count() const { return count_.load(); }

 private:
  // The file is the real one: only its read is counted.
  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out) {
    const int rc = base_->xOpen(base_, name, file, flags, out);
    if (rc == SQLITE_OK && file->pMethods && (flags & SQLITE_OPEN_WAL)) {
      methods_ = *file->pMethods;
      read_ = methods_.xRead;
      methods_.xRead = &Read;
      file->pMethods = &methods_;
    }
    return rc;
  }
  static int Read(sqlite3_file* file, void* to, int n, sqlite3_int64 at) {
    if (std::this_thread::get_id() == window_) ++count_;
    return read_(file, to, n, at);
  }
  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline sqlite3_io_methods methods_{};
  static inline int (*read_)(sqlite3_file*, void*, int, sqlite3_int64) = nullptr;
  static inline std::thread::id window_;
  static inline std::atomic<int> count_{0};
};

// A switch to a project whose WAL a killed session left reads that WAL
// beside the window, before the proof of the file; the proof and the open
// find the WAL's index made. The project opens with every commit and is
// checked.
TEST_F(DatabaseLifecycleTest, ASwitchToAProjectAKilledSessionLeftReadsItsWalBesideTheWindow) {
  Application& app = App();
  const QString a = docs.File("A.db"), base = docs.File("base.db"), path = docs.File("left-open.db");
  StartOn(a);
  MakeProject(base, "Ann", 20);
  int frames = 0;
  {
    Database d;
    ASSERT_TRUE(d.Open(base, app.eKey));
    ASSERT_TRUE(d.Execute("PRAGMA journal_mode = WAL"));
    // Pages that the open itself never reads.
    ASSERT_TRUE(
        d.Execute("create table Bulk (x BLOB); with recursive n(i) as (select 1 union all select i + 1 from n "
                  "where i < 400) insert into Bulk select randomblob(900) from n"));
    RowSetPtr size = d.Select("PRAGMA page_size");
    ASSERT_TRUE(size && !size->IsEmpty());
    frames = int(QFileInfo(base + "-wal").size() / (size->ColumnAt(0).IntegerValue() + 24));
    ASSERT_TRUE(QFile::copy(base, path));
    ASSERT_TRUE(QFile::copy(base + "-wal", path + "-wal"));
  }
  ASSERT_GT(frames, 300);
  messages->shown.clear();
  {
    WindowWalReads reads;
    ASSERT_TRUE(SwitchTo(path, "A.db", a));
    EXPECT_LT(reads.Count(), frames / 4);
  }
  ExpectOpenOn(path);
  EXPECT_TRUE(app.FileCheckRunning());
  WaitForFileCheck();
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  RowSetPtr rows = Db()->Select("select count(*) from Bulk");
  ASSERT_TRUE(rows && !rows->IsEmpty());
  EXPECT_EQ(rows->ColumnAt(0).IntegerValue(), 400);
}

// While it lives, notes at every removal of the file's journal through the
// default VFS (the end of a rollback) whether the file's check is marked
// owed: what a kill at that moment leaves the next open.
class JournalRemovals {
 public:
  explicit JournalRemovals(const QString& path) {
    journal_ = path + "-journal";
    mark_ = IntegrityCheck::OwedMarkOf(path);
    markedAtRemoval_.clear();
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.pNext = nullptr;
    vfs_.zName = "journal-removals";
    vfs_.xDelete = &Delete;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~JournalRemovals() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  const QList<bool>& MarkedAtRemoval() const { return markedAtRemoval_; }

 private:
  static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    const int rc = base_->xDelete(base_, name, syncDir);
    if (name && QFileInfo(QString::fromUtf8(name)).absoluteFilePath() == QFileInfo(journal_).absoluteFilePath())
      markedAtRemoval_ << QFileInfo::exists(mark_);
    return rc;
  }
  static inline QString journal_, mark_;
  static inline QList<bool> markedAtRemoval_;
  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_vfs vfs_{};
};

// The proof of a file before the switch to it rolls a hot journal back at
// its first read: the check that the killed session left owed is marked
// before, so that it runs, and a kill between the proof and the open still
// leaves it to the next open.
TEST_F(DatabaseLifecycleTest, ASwitchToAProjectLeftWithAHotJournalChecksItWhole) {
  Application& app = App();
  const QString a = docs.File("A.db"), base = docs.File("base.db"), path = docs.File("left-open.db");
  StartOn(a);
  MakeProject(base, "Ann", 20);
  {
    Database d;
    ASSERT_TRUE(d.Open(base, app.eKey));
    ASSERT_TRUE(
        d.Execute("create table Shelf (Id INTEGER PRIMARY KEY, a TEXT, b TEXT); "
                  "create index ShelfByA on Shelf (a); insert into Shelf (a, b) values ('x1', 'y1'); "
                  "PRAGMA writable_schema = ON; "
                  "update sqlite_master set sql = 'CREATE INDEX ShelfByA on Shelf (b)' where name = 'ShelfByA'; "
                  "PRAGMA writable_schema = OFF"));
    // More rows than the page cache holds: the journal is synced, and
    // pages reach the file, before the commit that never comes.
    ASSERT_TRUE(d.Execute("PRAGMA journal_mode = TRUNCATE; PRAGMA cache_size = 10; BEGIN"));
    ASSERT_TRUE(
        d.Execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                  "insert into Profiles (Name) select 'Profile number ' || i from n"));
    ASSERT_TRUE(QFile::copy(base, path));
    ASSERT_TRUE(QFile::copy(base + "-journal", path + "-journal"));
  }
  ASSERT_TRUE(IntegrityCheck::LeftOpen(path));
  ASSERT_FALSE(QFileInfo::exists(IntegrityCheck::OwedMarkOf(path)));
  messages->shown.clear();
  {
    JournalRemovals removals(path);
    ASSERT_TRUE(SwitchTo(path, "A.db", a));
    // Killed as the rollback ends: the check is still owed.
    ASSERT_FALSE(removals.MarkedAtRemoval().isEmpty());
    EXPECT_FALSE(removals.MarkedAtRemoval().contains(false));
  }
  ExpectOpenOn(path);
  WaitForFileCheck();
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
  EXPECT_TRUE(messages->shown[0].message.contains("missing from index ShelfByA"))
      << messages->shown[0].message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(IntegrityCheck::OwedMarkOf(path)));
  // The rolled-back rows are gone.
  RowSetPtr rows = Db()->Select("select count(*) from Profiles");
  ASSERT_TRUE(rows && !rows->IsEmpty());
  EXPECT_EQ(rows->ColumnAt(0).IntegerValue(), 1);
}

// Counts the opens for writing of a project file named name through the
// default VFS while it lives: each is a connection keyed, its key derived.
class KeyedOpens {
 public:
  explicit KeyedOpens(const char* name) {
    name_ = name;
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.pNext = nullptr;
    vfs_.zName = "keyed-opens";
    vfs_.xOpen = &Open;
    count_ = 0;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~KeyedOpens() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  int Count() const { return count_.load(); }

 private:
  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out) {
    if (name && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE) &&
        QFileInfo(QString::fromUtf8(name)).fileName() == QLatin1String(name_))
      ++count_;
    return base_->xOpen(base_, name, file, flags, out);
  }
  static inline const char* name_ = nullptr;
  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline std::atomic<int> count_{0};
};

// The connection that proves a file before the switch to it is the one the
// project then works on: the key is derived once, and the project writes.
// A file another program holds is opened read-only, on a connection of its own.
TEST_F(DatabaseLifecycleTest, ASwitchToAnExistingProjectKeysOneConnection) {
  Application& app = App();
  const QString a = docs.File("A.db"), b = docs.File("B.db");
  MakeProject(b, "Ann", 3);
  app.Options = std::make_unique<UserOptions>();
  StartOn(a);
  messages->shown.clear();
  {
    KeyedOpens opens("B.db");
    ASSERT_TRUE(DatabaseFiles::SwitchDatabases(b, "A.db", a));
    EXPECT_EQ(opens.Count(), 1);
  }
  ExpectOpenOn(b);
  EXPECT_FALSE(app.ReadOnly);
  EXPECT_FALSE(Db()->QueryOnly());
  EXPECT_TRUE(dbExecute("insert into Profiles (Name, ProfileOrder) values (?, 2)", {QStringLiteral("W")}))
      << Db()->ErrorMessage().toStdString();
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();

  ASSERT_TRUE(DatabaseFiles::SwitchDatabases(a, "B.db", b));
  ProjectLock other;
  ASSERT_TRUE(other.Take(b));
  messages->askAnswers = {0};  // Read-only
  ASSERT_TRUE(DatabaseFiles::SwitchDatabases(b, "A.db", a));
  ExpectOpenOn(b);
  EXPECT_TRUE(app.ReadOnly);
  EXPECT_TRUE(Db()->IsReadOnly());
}

// A switch while the check after an unclean end runs waits for the check's
// worker to end its statement from the event loop: the window turns, on the
// old project, until the worker has returned; then the switch goes on.
TEST_F(DatabaseLifecycleTest, ASwitchWaitsForTheChecksStopFromTheEventLoop) {
  Application& app = App();
  MakeProject(docs.File("base.db"), "Ann", 20);
  const QString path = LeftOpenWithIndexFault(docs.File("base.db"), app.eKey);
  CheckHold hold({CheckHold::Part::Whole});
  hold.lingerMillis = 300;
  StartOn(path);
  hold.WaitEntered();
  ASSERT_TRUE(app.FileCheckRunning());
  bool turned = false;
  QTimer::singleShot(0, [&turned] { turned = true; });
  Steps<bool> steps = DatabaseFiles::SwitchDatabasesSteps(docs.File("other.db"), "left-open.db", path);
  EXPECT_FALSE(steps.Done());
  EXPECT_EQ(app.Options->dbFolder, path);
  ASSERT_TRUE(TurnEventLoopUntil([&] { return turned; }));
  EXPECT_FALSE(steps.Done());
  EXPECT_TRUE(Db() && DatabaseNames::SamePath(Db()->Path(), path));
  ASSERT_TRUE(TurnEventLoopUntil([&] { return steps.Done(); }));
  EXPECT_TRUE(steps.Get());
  ExpectOpenOn(docs.File("other.db"));
  EXPECT_FALSE(app.FileCheckRunning());
  EXPECT_TRUE(app.FileCheck()->Interrupted());
  EXPECT_TRUE(IntegrityCheck::LeftOpen(path));
}

// Closing the window, or switching to another project, while the check
// runs cuts it short inside the walk that the engine makes in one step (it
// reads nothing more), says that it runs again, and waits for no fold of the
// WAL: the file stays as the killed session left it, and its WAL, with what
// the window committed meanwhile, is left for the next open. The next start
// checks the whole file and says what it finds, keeping every commit; the
// start after it checks nothing.
TEST_F(DatabaseLifecycleTest, ACheckCutShortByTheCloseRunsAgainAtTheNextStart) {
  Application& app = App();
  MakeProject(docs.File("base.db"), "Ann", 200);
  const QString path = LeftOpenWithIndexFault(docs.File("base.db"), app.eKey);
  const struct {
    const char* name;
    CheckHold::Part part;
    bool close;  // else a switch to another project
  } cases[] = {{"switched away in the whole check", CheckHold::Part::Whole, false},
               {"closed in its pages", CheckHold::Part::Pages, true},
               {"closed in the whole check", CheckHold::Part::Whole, true}};
  QStringList committed{"Ann", "W"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      CheckHold hold({CheckHold::Part::Pages, CheckHold::Part::Whole});
      StartOn(path);
      ASSERT_TRUE(app.FileCheckRunning());
      hold.WaitEntered();
      const QByteArray file = Bytes(path);
      committed << QString::fromLatin1(c.name);
      ASSERT_TRUE(dbExecute("insert into Profiles (Name, ProfileOrder) values (?, 2)", {committed.last()}))
          << Db()->ErrorMessage().toStdString();
      if (c.part == CheckHold::Part::Whole) {
        hold.Release();
        hold.WaitEntered();
      }
      ASSERT_TRUE(app.FileCheckRunning());
      messages->shown.clear();
      if (c.close) {
        CloseWindow();
        EXPECT_TRUE(hooks.QuitRequested());
        EXPECT_EQ(hooks.ExitCode(), 0);
        EXPECT_EQ(Db()->JournalMode(), "wal");
      } else {
        EXPECT_TRUE(SwitchTo(docs.File("other.db"), "left-open.db", path));
        EXPECT_EQ(app.Options->dbFolder, docs.File("other.db"));
      }
      EXPECT_FALSE(app.FileCheckRunning());
      EXPECT_TRUE(app.FileCheck()->Interrupted());
      EXPECT_EQ(hold.ReadsAfterStop(), 0);
      EXPECT_EQ(messages->Texts(), QStringList{"The check of left-open.db after an unclean end was cut short: it runs "
                                               "again when the file is next opened."});
      QCoreApplication::processEvents();
      EXPECT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
      // The program's exit closes the project.
      Db()->Close();
      EXPECT_EQ(Bytes(path), file);
      EXPECT_TRUE(QFileInfo::exists(path + "-wal"));
    }
    EXPECT_TRUE(IntegrityCheck::LeftOpen(path));
    app.isClosing = false;
  }

  messages->shown.clear();
  Reopen(path);
  EXPECT_TRUE(app.FileCheckRunning());
  WaitForFileCheck();
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
  EXPECT_TRUE(messages->shown[0].message.contains("missing from index ShelfByA"));
  EXPECT_FALSE(IntegrityCheck::LeftOpen(path));
  messages->shown.clear();
  Reopen(path);
  EXPECT_FALSE(app.FileCheckRunning());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  Db()->Close();
  EXPECT_EQ(ProfileNamesIn(path, app.eKey), committed);
}

// A check stopped at any point ends at once, cut short: no Finished, no
// read of the file once asked, nothing written to the file or its WAL, and
// the window's connection, open beside it, unaffected.
TEST_F(DatabaseLifecycleTest, AStoppedCheckEndsCutShortAndLeavesTheFileAsItWas) {
  Application& app = App();
  MakeProject(docs.File("base.db"), "Ann", 400);
  const QString path = LeftOpenWithIndexFault(docs.File("base.db"), app.eKey);
  Database window;
  ASSERT_TRUE(window.Open(path, app.eKey));
  ASSERT_EQ(window.JournalMode(), "wal");
  const QByteArray file = Bytes(path), wal = Bytes(path + "-wal");
  const struct {
    const char* name;
    std::vector<CheckHold::Part> held;  // the stop comes once held at the last
  } cases[] = {{"before its first step", {}},
               {"in the walk of its pages", {CheckHold::Part::Pages}},
               {"in the walk of the whole check", {CheckHold::Part::Pages, CheckHold::Part::Whole}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckHold hold({CheckHold::Part::Pages, CheckHold::Part::Whole});
    IntegrityCheck::FileCheck check;
    bool finished = false;
    QObject::connect(&check, &IntegrityCheck::FileCheck::Finished, [&] { finished = true; });
    check.Start(path, app.eKey);
    for (size_t i = 0; i < c.held.size(); ++i) {
      if (i > 0) hold.Release();
      hold.WaitEntered();
    }
    check.Stop();
    EXPECT_FALSE(check.isRunning());
    EXPECT_TRUE(check.Interrupted());
    EXPECT_FALSE(check.Failed());
    EXPECT_EQ(hold.ReadsAfterStop(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    EXPECT_EQ(Bytes(path), file);
    EXPECT_EQ(Bytes(path + "-wal"), wal);
    EXPECT_TRUE(window.Select("select count(*) from Relatives")) << window.ErrorMessage().toStdString();
  }
}

// Holds the build of an older file's indexes inside the given statement
// (its write lock taken), until released or stopped.
class BuildHold {
 public:
  explicit BuildHold(int at) {
    IndexBuild::WhileRunning = [this, at](const IndexBuild& build, int statement) {
      if (statement != at) return;
      std::unique_lock<std::mutex> lock(mutex_);
      entered_ = true;
      changed_.notify_all();
      while (!released_ && !build.Stopping()) changed_.wait_for(lock, std::chrono::milliseconds(5));
    };
  }
  ~BuildHold() {
    Release();
    App().StopIndexBuild();
    IndexBuild::WhileRunning = nullptr;
  }
  // Turns the event loop (the build starts in a later turn) until held.
  bool WaitEntered() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (entered_) return true;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return false;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, released_ = false;
};

// (The project's few links to profiles have their covering index at once.)
const QStringList kIndexesOfThisVersion{"overlapCover", "M2MCover",    "PtMCover", "r1cMsCover",
                                        "r2cMsCover",   "StatusIndex", "RelCover", "GroupLinkIdx",
                                        "PseudoRelIdx", "GACover",     "MapCover"};

QStringList IndexesIn(Database& db) {
  QStringList out;
  auto rs = db.Select("select name from sqlite_master where type = 'index' and name not like 'sqlite_%' order by name");
  for (int r = 0; rs && r < rs->RowCount(); ++r) out << rs->At(r, 0).StringValue();
  return out;
}

qint64 SchemaMarkOf(Database& db) { return db.Select("PRAGMA user_version")->ColumnAt(0).IntegerValue(); }

// A chromosome's segments with their links, in position order: the rows
// the Chromosome Browser's read gives, whichever index it takes.
QStringList ChromosomeRows(Database& db) {
  QStringList out;
  auto rs = db.Select(
      "SELECT m.Id, m.StartPoint, l.GroupName FROM Matches m CROSS JOIN ProfileToMatches l ON l.MatchId = m.Id "
      "WHERE m.Chr = 3 AND l.ProfileId = 1 ORDER BY m.Chr, m.StartPoint, m.EndPoint, m.Id");
  for (int r = 0; rs && r < rs->RowCount(); ++r)
    out << rs->At(r, 0).StringValue() + ":" + rs->At(r, 1).StringValue() + ":" + rs->At(r, 2).StringValue();
  return out;
}

void WaitForIndexBuild() {
  while (App().IndexBuildRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

class OlderFileTest : public DatabaseLifecycleTest {
 protected:
  // A project as an earlier version left it: tables large enough that their
  // indexes are built beside the window, without this version's indexes,
  // with the narrow ones they replaced, and no schema mark.
  QString MakeOlder(const QString& name) {
    Application& app = App();
    const QString path = docs.File(name);
    MakeProject(path, "Ann", 0);
    Database d;
    EXPECT_TRUE(d.Open(path, app.eKey));
    const QString rows = QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ")
                             .arg(Application::kIndexBesideRows + 500);
    EXPECT_TRUE(
        d.Execute(rows + "insert into Relatives (RelativeName, Status) select 'Relative ' || i, i % 7 from n;" + rows +
                  "insert into Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs) "
                  "select 1, i, 1, 1 + i % 22, (i * 7919) % 100000, (i * 7919) % 100000 + 500, i % 50 from n;" +
                  rows +
                  "insert into ProfileToMatches (ProfileId, MatchId, RelativeId, GroupName) "
                  "select 1, i, i, case when i % 9 = 0 then 'Smith' else '' end from n;" +
                  rows + "insert into ICWs (RelativeId1, RelativeId2, cMs) select i, i + 1, i % 80 from n;" + rows +
                  "insert into Ahnentafels (RelativeId, Seq, GroupName) "
                  "select i, 1, case when i % 9 = 0 then 'Smith' else '' end from n;"))
        << d.ErrorMessage().toStdString();
    for (const QString& index : kIndexesOfThisVersion) EXPECT_TRUE(d.Execute("drop index " + index));
    EXPECT_TRUE(
        d.Execute("create index overlapIndex on Matches (Chr, StartPoint, EndPoint); "
                  "create index M2MIndex on ProfileToMatches (MatchId); "
                  "create index r1cMsICW on ICWs (RelativeId1, cMs); create index r2cMsICW on ICWs (RelativeId2, cMs); "
                  "create index GAIndex on Ahnentafels (GroupName); "
                  "create index MapIndex on ProfileToMatches (ProfileId, isConfirmed); PRAGMA user_version = 0"));
    return path;
  }
};

// The first open of an older file returns with the window working while the
// indexes of this version are built on a connection of their own: the event
// loop turns, the status line says what is done, the menu commands wait,
// the reads give the same rows through the narrow indexes kept meanwhile, a
// write is refused in plain words; the schema mark is set only once every
// index exists, and nothing is said.
TEST_F(OlderFileTest, TheFirstOpenOfAnOlderFileBuildsItsIndexesBesideTheOpenWindow) {
  Application& app = App();
  const QString path = MakeOlder("older.db");
  QStringList expected;
  {
    Database d;
    ASSERT_TRUE(d.Open(path, app.eKey));
    expected = ChromosomeRows(d);
  }
  ASSERT_GT(expected.size(), 100);
  // Held inside the build of overlapCover: after the five indexes with
  // nothing in their place, then the group cover, the two ICWs covers and
  // the drops of the narrow ones that served meanwhile.
  BuildHold hold(11);
  messages->shown.clear();
  StartOn(path);
  // and the drops of the six narrow indexes they replace
  EXPECT_EQ(app.PendingIndexes().size(), kIndexesOfThisVersion.size() + 6);
  EXPECT_TRUE(app.IndexBuildRunning());
  EXPECT_EQ(hooks.status, "Updating older.db for this version…");
  EXPECT_TRUE(app.ImportLocked());
  ASSERT_TRUE(hold.WaitEntered());
  bool turned = false;
  QTimer::singleShot(0, [&] { turned = true; });
  QCoreApplication::processEvents();
  EXPECT_TRUE(turned);
  const QStringList during = IndexesIn(*Db());
  EXPECT_TRUE(during.contains("overlapIndex"));
  EXPECT_TRUE(during.contains("M2MIndex"));
  EXPECT_TRUE(during.contains("r1cMsCover"));
  EXPECT_FALSE(during.contains("r1cMsICW"));
  EXPECT_TRUE(during.contains("GACover"));
  EXPECT_FALSE(during.contains("GAIndex"));
  EXPECT_TRUE(during.contains("PseudoRelIdx"));
  EXPECT_FALSE(during.contains("overlapCover"));
  EXPECT_TRUE(during.contains("MapIndex"));
  EXPECT_FALSE(during.contains("MapCover"));
  EXPECT_EQ(SchemaMarkOf(*Db()), 0);
  EXPECT_EQ(ChromosomeRows(*Db()), expected);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_FALSE(dbExecute("insert into Profiles (Name, ProfileOrder) values ('During', 2)"));
  EXPECT_EQ(messages->Texts(), QStringList{"older.db is being updated for this version: "
                                           "try again once the status line no longer says so."});
  messages->shown.clear();
  // A File command says the same before its question.
  EXPECT_FALSE(DatabaseFiles::FileBackupDatabase());
  EXPECT_EQ(messages->Texts(), QStringList{"older.db is being updated for this version: "
                                           "try again once the status line no longer says so."});
  messages->shown.clear();

  hold.Release();
  WaitForIndexBuild();
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(hooks.status, Version::LegalNotice());
  EXPECT_FALSE(app.ImportLocked());
  EXPECT_EQ(Db()->JournalMode(), "truncate");
  const QStringList after = IndexesIn(*Db());
  for (const QString& index : kIndexesOfThisVersion) EXPECT_TRUE(after.contains(index)) << index.toStdString();
  for (const char* gone : {"overlapIndex", "M2MIndex", "r1cMsICW", "r2cMsICW", "GAIndex", "MapIndex"})
    EXPECT_FALSE(after.contains(gone)) << gone;
  EXPECT_EQ(SchemaMarkOf(*Db()), Application::kSchemaMark);
  EXPECT_EQ(ChromosomeRows(*Db()), expected);
  ASSERT_TRUE(dbExecute("insert into Profiles (Name, ProfileOrder) values ('After', 2)"))
      << Db()->ErrorMessage().toStdString();

  // The next open builds nothing.
  Reopen(path);
  EXPECT_TRUE(app.PendingIndexes().isEmpty());
  EXPECT_FALSE(app.IndexBuildRunning());
  EXPECT_EQ(QuickCheck(path, app.eKey), "ok");
}

// An index this version added to a large table of a file whose mark is
// already current is built beside the window too, not in the open; the
// mark stays.
TEST_F(OlderFileTest, AnIndexAddedToALargeTableOfACurrentFileIsBuiltBesideTheWindow) {
  Application& app = App();
  const QString path = docs.File("current.db");
  MakeProject(path, "Ann", 0);
  {
    Database d;
    ASSERT_TRUE(d.Open(path, app.eKey));
    const QString rows = QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ")
                             .arg(Application::kIndexBesideRows + 500);
    ASSERT_TRUE(d.Execute(rows + "insert into Relatives (RelativeName) select 'Relative ' || i from n;" +
                          "insert into ProfileToRelative (ProfileId, RelativeId, FamilyGroup) select 1, Id, "
                          "case when Id % 9 = 0 then 'Smith' else '' end from Relatives;" +
                          "drop index FamilyGroupIdx; " +
                          QString("PRAGMA user_version = %1").arg(Application::kSchemaMark)))
        << d.ErrorMessage().toStdString();
  }
  StartOn(path);
  EXPECT_EQ(app.PendingIndexes().size(), 1);
  EXPECT_TRUE(app.PendingIndexes().value(0).contains("FamilyGroupIdx")) << app.PendingIndexes().join('|').toStdString();
  WaitForIndexBuild();
  EXPECT_TRUE(IndexesIn(*Db()).contains("FamilyGroupIdx"));
  EXPECT_EQ(SchemaMarkOf(*Db()), Application::kSchemaMark);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// The threads on which a connection began the statements whose text holds
// a piece, while one lives.
class StatementThreads {
 public:
  StatementThreads(sqlite3* db, const char* piece) : db_(db), piece_(piece) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementThreads::Seen, this);
  }
  ~StatementThreads() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  static int Seen(unsigned, void* self, void*, void* text) {
    auto* me = static_cast<StatementThreads*>(self);
    if (!strcasestr(static_cast<const char*>(text), me->piece_)) return 0;
    std::lock_guard<std::mutex> lock(me->mutex_);
    me->threads_.push_back(std::this_thread::get_id());
    return 0;
  }
  sqlite3* db_;
  const char* piece_;
  std::mutex mutex_;
  std::vector<std::thread::id> threads_;
};

// The build's end takes the file out of WAL mode, which copies what the WAL
// still holds into the file and syncs it: beside the window, the build
// held until it has returned.
TEST_F(OlderFileTest, TheBuildsEndLeavesWalModeBesideTheWindow) {
  Application& app = App();
  const QString path = MakeOlder("older.db");
  StartOn(path);
  ASSERT_TRUE(app.IndexBuildRunning());
  StatementThreads switches(Db()->Handle(), "journal_mode = truncate");
  WaitForIndexBuild();
  EXPECT_FALSE(app.ImportLocked());
  EXPECT_EQ(hooks.status, Version::LegalNotice());
  EXPECT_EQ(Db()->JournalMode(), "truncate");
  const std::vector<std::thread::id> threads = switches.Threads();
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(threads[0], std::this_thread::get_id());
  EXPECT_EQ(SchemaMarkOf(*Db()), Application::kSchemaMark);
}

// Closing the window in the middle of the build cuts the index under way
// short without a word; the mark stays old, and the next start builds only
// what is still missing, then sets it.
TEST_F(OlderFileTest, ABuildCutShortByTheCloseIsCompletedByTheNextStart) {
  Application& app = App();
  const QString path = MakeOlder("older.db");
  {
    BuildHold hold(5);
    StartOn(path);
    ASSERT_TRUE(hold.WaitEntered());
    messages->shown.clear();
    DatabaseFiles::MainWindowClosing();
    EXPECT_FALSE(app.IndexBuildRunning());
    EXPECT_TRUE(hooks.QuitRequested());
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  }
  Db()->Close();
  app.isConnected = false;
  QStringList built;
  {
    Database d;
    ASSERT_TRUE(d.Open(path, app.eKey));
    EXPECT_EQ(SchemaMarkOf(d), 0);
    for (const QString& index : IndexesIn(d))
      if (kIndexesOfThisVersion.contains(index)) built << index;
  }
  EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
  EXPECT_EQ(QuickCheck(path, app.eKey), "ok");
  // The statements before the one cut short ran to their end.
  EXPECT_GE(built.size(), 2) << built.join(',').toStdString();
  EXPECT_LT(built.size(), kIndexesOfThisVersion.size()) << built.join(',').toStdString();

  app.Options = std::make_unique<UserOptions>();
  StartOn(path);
  for (const QString& statement : app.PendingIndexes())
    for (const QString& index : built) EXPECT_FALSE(statement.contains(" " + index + " ")) << statement.toStdString();
  WaitForIndexBuild();
  const QStringList after = IndexesIn(*Db());
  for (const QString& index : kIndexesOfThisVersion) EXPECT_TRUE(after.contains(index)) << index.toStdString();
  EXPECT_EQ(SchemaMarkOf(*Db()), Application::kSchemaMark);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// An older file's GEDmatch kits take their form once, in the build beside
// the window, before its indexes: a kill inside that step leaves every kit
// as it was, a kill after it every kit in its form; either way the schema
// mark stays old until the whole build has run, and the next start finishes
// it with each kit in its form once.
TEST_F(OlderFileTest, AKillInTheBuildLeavesTheKitsWholeAndTheNextStartEndsThem) {
  Application& app = App();
  const QString older = MakeOlder("older.db");
  {
    Database d;
    ASSERT_TRUE(d.Open(older, app.eKey));
    ASSERT_TRUE(
        d.Execute("insert into MatchKeys (MatchSource, MatchKey, RelativeId, isPrimaryKey) values "
                  "(3, 'ab12cd', 2, 1), (3, ' Qq77 ', 3, 1), (3, 'ZZ99', 4, 1), (4, 'low5', 5, 1)"));
  }
  const auto kits = [&](const QString& path) {
    Database d;
    EXPECT_TRUE(d.Open(path, app.eKey));
    RowSetPtr rs = d.Select(
        "select group_concat(MatchKey, '|') from (select MatchKey from MatchKeys "
        "where MatchSource in (3, 4) order by Id)");
    return std::make_pair(rs ? rs->ColumnAt(0).StringValue() : QString(), SchemaMarkOf(d));
  };
  const QString asWritten = "ab12cd| Qq77 |ZZ99|low5", inForm = "AB12CD|QQ77|ZZ99|low5";
  for (const int killAt : {IndexBuild::kKitStep, 0}) {
    SCOPED_TRACE(killAt == IndexBuild::kKitStep ? "killed in the kits' step" : "killed in the first index");
    QTemporaryDir run;
    ASSERT_TRUE(run.isValid());
    ASSERT_TRUE(QFile::copy(older, run.filePath("A.db")));
    const auto [out, killed] = RunKilled(run.path(), "older", killAt);
    ASSERT_TRUE(killed) << out.toStdString();
    EXPECT_TRUE(IntegrityCheck::LeftOpen(run.filePath("A.db")));
    const auto [left, mark] = kits(run.filePath("A.db"));
    // This look folded the WAL the kill left; the mark stands for it.
    IntegrityCheck::MarkOwed(run.filePath("A.db"));
    EXPECT_EQ(left, killAt == IndexBuild::kKitStep ? asWritten : inForm);
    EXPECT_EQ(mark, 0);

    // The next start: the check after the unclean end, then the build.
    // Until the kits' step has run again the look-ups find either
    // spelling, and an import or a routine waits, in plain words.
    app.Options = std::make_unique<UserOptions>();
    messages->shown.clear();
    CheckHold hold({CheckHold::Part::Whole});
    StartOn(run.filePath("A.db"));
    ASSERT_TRUE(app.FileCheckRunning());
    hold.WaitEntered();
    ASSERT_TRUE(TurnEventLoopUntil([&] { return !app.FileCheckHolds(); }));
    EXPECT_TRUE(app.KitsPending());
    EXPECT_EQ(RelativeMethods::ToRelativeId("QQ77", 3), 3);
    EXPECT_TRUE(app.RefuseWhileBesideWork());
    EXPECT_EQ(messages->Texts(),
              QStringList{"A.db is being checked after an unclean end: try again once the status line no longer "
                          "says so."});
    messages->shown.clear();
    hold.Release();
    ASSERT_TRUE(TurnEventLoopUntil([&] { return !app.FileCheckRunning() && !app.IndexBuildRunning(); }));
    EXPECT_FALSE(app.KitsPending());
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
    EXPECT_EQ(RelativeMethods::ToRelativeId("qq77", 3), 3);
    Db()->Close();
    app.isConnected = false;
    EXPECT_EQ(kits(run.filePath("A.db")), std::make_pair(inForm, qint64(Application::kSchemaMark)));
    EXPECT_EQ(QuickCheck(run.filePath("A.db"), app.eKey), "ok");
  }
}

// A write of another connection holds the file's write lock when a statement
// of the build begins: the statement waits for it, and the build goes on to
// its end rather than failing with "database is locked".
TEST_F(OlderFileTest, AStatementThatFindsTheWriteLockTakenWaitsForItAndTheBuildEnds) {
  Application& app = App();
  const QString path = MakeOlder("older.db");
  Database writer;
  ASSERT_TRUE(writer.Open(path, app.eKey));
  ASSERT_EQ(writer.Select("PRAGMA journal_mode = WAL")->ColumnAt(0).StringValue(), "wal");
  ASSERT_TRUE(writer.Execute("BEGIN IMMEDIATE"));
  ASSERT_TRUE(writer.Execute("insert into Profiles (Name, ProfileOrder) values ('Meanwhile', 2)"));
  IndexBuild build;
  bool finished = false;
  QObject::connect(&build, &IndexBuild::Finished, [&] { finished = true; });
  build.Start(path, app.eKey,
              {"create index if not exists overlapCover on Matches (Chr, StartPoint, EndPoint)",
               "drop index if exists overlapIndex"},
              Application::kSchemaMark);
  while (!finished && build.BusyWaits() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_FALSE(finished) << build.Error().message.toStdString();
  ASSERT_TRUE(writer.Execute("COMMIT"));
  while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  EXPECT_FALSE(build.Failed()) << build.Error().message.toStdString();
  EXPECT_TRUE(writer.HasIndex("overlapCover"));
  EXPECT_FALSE(writer.HasIndex("overlapIndex"));
  EXPECT_EQ(SchemaMarkOf(writer), Application::kSchemaMark);
  EXPECT_EQ(writer.Select("select count(*) from Profiles where Name = 'Meanwhile'")->ColumnAt(0).IntegerValue(), 1);
}

// While the build holds the file, the writes the program makes of its own
// accord (the segment map, the group colours) wait for its end and say
// nothing; a user's write is refused in the plain sentence alone. Once the
// build has ended they are written.
TEST_F(OlderFileTest, TheProgramsOwnWritesWaitForTheBuildAndAUsersWriteIsRefusedPlainly) {
  Application& app = App();
  const QString path = MakeOlder("older.db");
  qint64 own = -1;
  {
    Database d;
    ASSERT_TRUE(d.Open(path, app.eKey));
    own = d.Select("select min(Id) from Relatives")->ColumnAt(0).IntegerValue();
    ASSERT_TRUE(d.Execute("update Profiles set RelativeId = ? where Id = 1", {own}));
    ASSERT_TRUE(
        d.Execute("insert into Ahnentafels (RelativeId, Seq, GroupName) values (?, 9, 'Hall-Lee'), "
                  "(?, 12, 'Moe-Ray')",
                  {own, own}));
  }
  auto ann = std::make_shared<Profile>();
  ann->Id = 1;
  ann->RelativeId = own;
  BuildHold hold(0);
  StartOn(path);
  ASSERT_TRUE(hold.WaitEntered());
  messages->shown.clear();

  EXPECT_EQ(GroupMethods::SetGroupColor(ann, "Hall-Lee"), GroupMethods::ComputeGroupColor(9));
  EXPECT_EQ(GroupMethods::toGroupColors(ann, {"Moe-Ray"}).value("Moe-Ray"), GroupMethods::ComputeGroupColor(12));
  Q_EMIT app.Events().SegmentMapOutdated();
  EXPECT_FALSE(MatchMethods::AddSegments2DB(ann));
  ASSERT_TRUE(MatchMethods::SegmentMapChecking());
  for (int i = 0; i < 5; ++i) MatchMethods::StepSegmentMapCheck();
  EXPECT_TRUE(MatchMethods::SegmentMapChecking());
  EXPECT_TRUE(GroupMethods::ColorsBeingStored());
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();

  const QString refused =
      "older.db is being updated for this version: try again once the status line no longer says so.";
  EXPECT_FALSE(dbExecute("insert into Profiles (Name, ProfileOrder) values ('During', 2)"));
  EXPECT_FALSE(dbExecute("insert into Profiles (Name, ProfileOrder) values ('During', 3)"));
  EXPECT_EQ(messages->Texts(), QStringList{refused});
  messages->shown.clear();

  hold.Release();
  WaitForIndexBuild();
  while (MatchMethods::SegmentMapChecking() || GroupMethods::ColorsBeingStored())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(SchemaMarkOf(*Db()), Application::kSchemaMark);
  EXPECT_FALSE(MatchMethods::SegmentMapMarked());
  EXPECT_EQ(Db()->Select("select count(*) from SegmentMapDigests where ProfileId = 1")->ColumnAt(0).IntegerValue(), 1);
  EXPECT_EQ(Db()->Select("select count(*) from GroupColors where GroupName in ('Hall-Lee', 'Moe-Ray')")
                ->ColumnAt(0)
                .IntegerValue(),
            2);
}

// A file of an earlier version that this program may not write opens with
// the indexes it has: no index is made or dropped, no column added, its
// schema mark stays, nothing is built beside the window, the reads give
// the rows they gave, and the one sentence says why nothing is saved.
TEST_F(OlderFileTest, AnOlderFileThatCannotBeWrittenOpensWithTheIndexesItHas) {
  Application& app = App();
  for (const bool elsewhere : {true, false}) {
    SCOPED_TRACE(elsewhere ? "open in another program" : "a read-only file in a folder without write rights");
    const QString name = elsewhere ? "held.db" : "readonly.db";
    const QString path = MakeOlder(name);
    QStringList indexes, rows;
    {
      Database d;
      ASSERT_TRUE(d.Open(path, app.eKey));
      // Few entries: their covering index would be made at once, and the
      // narrow one dropped.
      ASSERT_TRUE(d.Execute("delete from Ahnentafels where Id > 100"));
      // and a column of this version missing
      ASSERT_TRUE(
          d.Execute("drop table Templates; create table Templates ( Id INTEGER, Provider TEXT, "
                    "PRIMARY KEY (Id) )"));
      indexes = IndexesIn(d);
      rows = ChromosomeRows(d);
    }
    ASSERT_TRUE(indexes.contains("GAIndex"));
    ASSERT_FALSE(indexes.contains("GACover"));
    const QByteArray before = Bytes(path);
    messages->shown.clear();
    app.Options = std::make_unique<UserOptions>();
    {
      ProjectLock other;
      std::unique_ptr<ReadOnlyFile> readOnly;
      app.Lock().Release();
      if (elsewhere) {
        ASSERT_TRUE(other.Take(path));
        messages->askAnswers = {0};  // Read-only
      } else {
        readOnly = std::make_unique<ReadOnlyFile>(path);
        // Root writes any file: the case above covers the same open.
        if (DurableFiles::CanWrite(path)) GTEST_SKIP() << "this process may write a file of mode 444";
      }
      StartOn(path);
      EXPECT_TRUE(app.ReadOnly);
      const QString sentence = elsewhere
                                   ? name + " is open in another TNWK program, so changes to it will not be saved here."
                                   : name + " is read-only, so changes to it will not be saved.";
      EXPECT_EQ(messages->Texts().last(), sentence);
      EXPECT_EQ(messages->Texts().size(), elsewhere ? 2 : 1) << messages->Texts().join('|').toStdString();
      EXPECT_FALSE(app.IndexBuildRunning());
      EXPECT_TRUE(app.PendingIndexes().isEmpty());
      EXPECT_EQ(IndexesIn(*Db()), indexes);
      EXPECT_EQ(SchemaMarkOf(*Db()), 0);
      EXPECT_EQ(ChromosomeRows(*Db()), rows);
      Db()->Close();
      app.isConnected = false;
    }
    EXPECT_EQ(Bytes(path), before);
  }
}

// The child's side of the killed commands: on A.db, restores B.db over it
// ("restore") or makes a new project over B.db ("new"), and is killed by
// its own hook at the given file step.
TEST_F(DatabaseLifecycleTest, DISABLED_ChildRunsACommandAndIsKilled) {
  const QString folder = qEnvironmentVariable("TARNWICK_KILL_FOLDER");
  ASSERT_FALSE(folder.isEmpty());
  App().SetDocumentsFolder(folder);
  const int killAt = qEnvironmentVariableIntValue("TARNWICK_KILL_STEP");
  const QString command = qEnvironmentVariable("TARNWICK_KILL_COMMAND");
  if (command == "older") {
    // The first open of an older A.db, killed inside the build beside the
    // window at the given statement (IndexBuild::kKitStep: the kits' step,
    // its rows rewritten and not yet committed).
    IndexBuild::WhileRunning = [killAt](const IndexBuild&, int statement) {
      if (statement == killAt) std::raise(SIGKILL);
    };
    StartOn(QDir(folder).filePath("A.db"));
    TurnEventLoopUntil([] { return !App().IndexBuildRunning(); });
    IndexBuild::WhileRunning = nullptr;
    std::printf("done\n");
    return;
  }
  StartOn(QDir(folder).filePath("A.db"));
  int step = 0;
  DurableFiles::StepHook = [&](const char* name) {
    std::printf("step %d %s\n", ++step, name);
    std::fflush(stdout);
    if (step == killAt) std::raise(SIGKILL);
  };
  const QString b = QDir(folder).filePath("B.db");
  bool done = false;
  if (command == "restore") {
    hooks.openFiles = {b};
    done = DatabaseFiles::FileRestoreDatabase();
  } else if (command == "new") {
    hooks.saveFiles = {b};
    done = DatabaseFiles::FileNewDatabase();
  }
  DurableFiles::StepHook = nullptr;
  std::printf("done %d %d\n", step, done ? 1 : 0);
}

// The child's side of a program that ends with its project open in WAL
// mode: the project is closed as the program's objects go, at exit.
TEST_F(DatabaseLifecycleTest, DISABLED_ChildEndsWithItsProjectOpen) {
  const QString path = qEnvironmentVariable("TARNWICK_OPEN_PROJECT");
  ASSERT_FALSE(path.isEmpty());
  StartOn(path);
  auto mode = Db()->Select("PRAGMA journal_mode = WAL");
  ASSERT_TRUE(mode && !mode->IsEmpty());
  ASSERT_EQ(mode->ColumnAt(0).StringValue(), "wal");
  AddProfile("Left open");
  if (HasFailure()) return;
  std::fflush(stdout);
  std::exit(0);
}

TEST_F(DatabaseLifecycleTest, AProgramThatEndsWithItsProjectOpenEndsCleanlyAndKeepsItsWork) {
  const QString path = docs.File("Open.db");
  MakeProject(path, "", 0);
  App().Lock().Release();  // the child is the program that opens it
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TARNWICK_OPEN_PROJECT", path);
  child.setProcessEnvironment(env);
  child.start(
      QCoreApplication::applicationFilePath(),
      {"--gtest_also_run_disabled_tests", "--gtest_filter=DatabaseLifecycleTest.DISABLED_ChildEndsWithItsProjectOpen"});
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
  EXPECT_EQ(child.exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
  EXPECT_EQ(ProfileNamesIn(path, App().eKey), QStringList{"Left open"});
}

TEST_F(DatabaseLifecycleTest, RestoreKilledBetweenFileStepsLeavesAWholeProject) {
  Application& app = App();
  const QString live = docs.File("Live.db"), saved = docs.File("Saved.db");
  MakeProject(saved, "Saved", 300);
  MakeProject(live, "Live", 0);
  const int steps = KillAtEveryStep("restore", live, saved, "A.db", [&](const QString& run, bool killed) {
    // The project opens under its name, whole, as it was or as the backup.
    const QString a = QDir(run).filePath("A.db");
    const QString backups = QDir(run).filePath("Tarnwick/Backups");
    const QStringList names = ProfileNamesIn(a, app.eKey);
    EXPECT_EQ(QuickCheck(a, app.eKey), "ok");
    ASSERT_TRUE(names == QStringList{"Live"} || names == QStringList{"Saved"}) << names.join(',').toStdString();
    const QStringList replaced = ReplacedCopies(backups);
    if (names == QStringList{"Saved"}) {
      ASSERT_EQ(replaced.size(), 1);
      EXPECT_EQ(ProfileNamesIn(QDir(backups).filePath(replaced[0]), app.eKey), QStringList{"Live"});
    }
    if (!killed) EXPECT_EQ(names, QStringList{"Saved"});
  });
  // Every step between the first write and the open was a kill point.
  EXPECT_GE(steps, 8);
}

TEST_F(DatabaseLifecycleTest, NewDatabaseOverAProjectKilledBetweenFileStepsLeavesOneOrTheOther) {
  Application& app = App();
  const QString live = docs.File("Live.db"), old = docs.File("Old.db");
  MakeProject(old, "Old", 300);
  MakeProject(live, "", 0);
  const int wholeProject = TableCountIn(live, app.eKey);
  ASSERT_GT(wholeProject, 20);
  const int steps = KillAtEveryStep("new", live, old, "B.db", [&](const QString& run, bool killed) {
    // The file is there at every moment: the old project, or a whole new one.
    const QString b = QDir(run).filePath("B.db");
    const QStringList names = ProfileNamesIn(b, app.eKey);
    EXPECT_EQ(QuickCheck(b, app.eKey), "ok");
    EXPECT_EQ(TableCountIn(b, app.eKey), wholeProject);
    ASSERT_TRUE(names == QStringList{"Old"} || names.isEmpty()) << names.join(',').toStdString();
    if (!killed) EXPECT_TRUE(names.isEmpty());
  });
  // Built, renamed into place, folder flushed.
  EXPECT_GE(steps, 3);
}

TEST_F(DatabaseLifecycleTest, StartUpRemovesLeftoverCopiesAndPointsToOneOfAMissingProject) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  Db()->Close();
  app.isConnected = false;
  QDir().mkpath(Backups());
  const QString besideA = docs.File(".A.db.0123456789ab.part");
  const QString inBackups = QDir(Backups()).filePath(".A_Replaced_by_Restore_x.db.0123456789ab.part");
  const QString journal = besideA + "-journal";                        // a copy being built when it stopped
  const QString ofAnother = docs.File(".Other.db.0123456789ab.part");  // its file is gone: kept
  for (const QString& p : {besideA, journal, inBackups, ofAnother}) WriteText(p, "half a copy");
  WriteOptions("A.db\n" + QFile::encodeName(a) + "\nFalse\n");
  app.Options = std::make_unique<UserOptions>();
  app.Event_Open();
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  ExpectOpenOn(a);
  EXPECT_FALSE(QFileInfo::exists(besideA));
  EXPECT_FALSE(QFileInfo::exists(journal));
  EXPECT_FALSE(QFileInfo::exists(inBackups));
  EXPECT_TRUE(QFileInfo::exists(ofAnother));

  // The recorded project is gone while a copy of it is there: the user is
  // told where it is, the copy stays, and the start asks for a database.
  Db()->Close();
  app.isConnected = false;
  const QString part = docs.File(".A.db.ba9876543210.part");
  ASSERT_TRUE(QFile::rename(a, part));
  messages->askAnswers = {2};  // Quit at the question that follows
  app.Options = std::make_unique<UserOptions>();
  app.Event_Open();
  ASSERT_GE(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[0].message,
            "A.db was not found.  A copy of it that was being written when TNWK stopped "
            "is kept at " +
                QDir::toNativeSeparators(part) + ".");
  EXPECT_EQ(messages->shown[1].title, "TNWK Database");
  EXPECT_EQ(ProfileNamesIn(part, app.eKey), QStringList{"Ann"});
}

TEST_F(DatabaseLifecycleTest, StartUpRemovesWhatAStoppedBackupLeftInTheLastBackupFolder) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  const QString chosen = docs.File("Saved");
  ASSERT_TRUE(QDir().mkpath(chosen));
  const QString first = QDir(chosen).filePath("A_first.db");
  hooks.saveFiles = {first};
  DatabaseFiles::FileBackupDatabase();
  ASSERT_TRUE(QFileInfo::exists(first));
  Db()->Close();
  app.isConnected = false;
  const QString stopped = QDir(chosen).filePath(".A_Backup_2026-03-07_14-05-09.db.0123456789ab.part");
  WriteText(stopped, "half a backup");
  WriteOptions("A.db\n" + QFile::encodeName(a) + "\nFalse\n");
  app.Options = std::make_unique<UserOptions>();
  messages->shown.clear();
  app.Event_Open();
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  ExpectOpenOn(a);
  EXPECT_FALSE(QFileInfo::exists(stopped));
  EXPECT_EQ(ProfileNamesIn(first, app.eKey), QStringList{"Ann"});
}

TEST_F(DatabaseLifecycleTest, AnEmptyFileOpenedIsSaidToBeANewProject) {
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  const QString empty = docs.File("Empty.db");
  WriteText(empty, "");
  hooks.openFiles = {empty};
  EXPECT_TRUE(DatabaseFiles::FileOpenDatabase());
  ExpectOpenOn(empty);
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.back().message, "Empty.db opened");
  EXPECT_EQ(messages->shown.back().explanation, "The file was empty, so it is now a new project.");
  EXPECT_EQ(GetData("select count(*) from sqlite_master where type = 'table'")->ColumnAt(0).IntegerValue(), 28);
  // A project that holds data opens with the plain words.
  hooks.openFiles = {a};
  EXPECT_TRUE(DatabaseFiles::FileOpenDatabase());
  EXPECT_EQ(messages->shown.back().message, "A.db opened");
  EXPECT_TRUE(messages->shown.back().explanation.isEmpty());
}

// Mounts a small memory disk for the life of the object, when this process
// may mount.
class SmallDisk {
 public:
  explicit SmallDisk(qint64 bytes) {
    const QByteArray options = "size=" + QByteArray::number(bytes);
    mounted_ = dir_.isValid() &&
               ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  std::string Why() const { return why_; }
  QString File(const QString& name) const { return dir_.filePath(name); }
  QString Path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  std::string why_;
};

TEST_F(DatabaseLifecycleTest, FullDiskDuringBackupAndRestoreChangesNothing) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  AddRelatives(1500);
  const qint64 size = QFileInfo(a).size();

  // A backup onto a disk too small for it.
  {
    SmallDisk disk(size / 2);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small disk: " << disk.Why();
    hooks.saveFiles = {disk.File("A_saved.db")};
    EXPECT_FALSE(DatabaseFiles::FileBackupDatabase());
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.back().message,
              "A.db could not be copied to A_saved.db.  The open database was not changed.");
    EXPECT_EQ(messages->shown.back().explanation, "No space left on device");
    EXPECT_FALSE(messages->Texts().contains("A.db backed up"));
    EXPECT_TRUE(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ExpectOpenOn(a);
  }

  // A restore onto a project on a disk without room for the copy.
  const QString backup = docs.File("backup.db");
  Db()->Close();
  ASSERT_TRUE(QFile::copy(a, backup));
  SmallDisk disk(size + size / 4);
  ASSERT_TRUE(disk.Mounted());
  const QString p = disk.File("P.db");
  ASSERT_TRUE(QFile::copy(a, p));
  app.Options = std::make_unique<UserOptions>();
  StartOn(p);
  AddProfile("Only here");
  hooks.openFiles = {backup};
  messages->shown.clear();
  EXPECT_FALSE(DatabaseFiles::FileRestoreDatabase());
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.back().message,
            "backup.db could not be copied to P.db.  The open database was not changed.");
  EXPECT_EQ(messages->shown.back().explanation, "No space left on device");
  EXPECT_FALSE(messages->Texts().contains("Database restored"));
  ExpectOpenOn(p);
  EXPECT_EQ(ProfileNamesIn(p, app.eKey), (QStringList{"Ann", "Only here"}));
  EXPECT_EQ(QuickCheck(p, app.eKey), "ok");
  EXPECT_TRUE(PartFiles(disk.Path()).isEmpty());
  EXPECT_TRUE(ReplacedCopies(Backups()).isEmpty());
  Db()->Close();
}

// What a killed session leaves beside a project: the file as it was at the
// kill and the journal or WAL beside it, made by the program's own engine.
struct Leftover {
  QByteArray file, beside;
  QString end;  // "-journal" or "-wal"
};
Leftover KilledProject(const QString& folder, const QString& key, bool wal) {
  const QString work = QDir(folder).filePath("killed.db");
  Database d;
  EXPECT_TRUE(d.Open(work, key, true));
  EXPECT_TRUE(d.Execute("create table Profiles (Id INTEGER PRIMARY KEY, Name TEXT)"));
  // More rows than the page cache holds: the journal is synced, and pages
  // reach the file, before the commit.
  EXPECT_TRUE(
      d.Execute(wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = TRUNCATE; PRAGMA cache_size = 10; BEGIN"));
  EXPECT_TRUE(
      d.Execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                "insert into Profiles (Name) select 'Profile number ' || i from n"));
  Leftover out{Bytes(work), Bytes(work + (wal ? "-wal" : "-journal")), wal ? "-wal" : "-journal"};
  d.Close();
  return out;
}

void PutLeftover(const QString& target, const Leftover& left) {
  WriteText(target, left.file);
  WriteText(target + left.end, left.beside);
}

TEST_F(DatabaseLifecycleTest, ACopyRefusesANameWhoseJournalOrWalHoldsChangesAndClearsOneThatHoldsNone) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  QTemporaryDir made, madeWal;
  const Leftover hot = KilledProject(made.path(), app.eKey, false);
  const Leftover committed = KilledProject(madeWal.path(), app.eKey, true);
  // The engine writes these headers in the clear even in an encrypted file.
  ASSERT_EQ(hot.beside.left(8), QByteArray::fromHex("d9d505f920a163d7"));
  ASSERT_EQ(committed.beside.left(4).toHex().left(7), QByteArray("377f068"));
  ASSERT_GT(committed.beside.size(), 32 + 24 + 4096);
  const qint32 pageSize = qFromBigEndian<qint32>(committed.beside.constData() + 8);
  // Nothing to play: an emptied journal, one whose header was blanked, a
  // WAL torn in its first frame, and one whose frames belong to an earlier
  // WAL (other salts).
  QByteArray blanked = hot.beside;
  blanked.replace(0, 28, QByteArray(28, '\0'));
  QByteArray otherSalts = committed.beside;
  for (int i = 32; i + 24 <= otherSalts.size(); i += 24 + pageSize) otherSalts[i + 8] = char(otherSalts[i + 8] ^ 0x5a);
  const struct {
    const char* name;
    Leftover left;
    bool refused;
  } leftovers[] = {
      {"a journal holding a transaction", hot, true},
      {"a WAL holding commits", committed, true},
      {"an emptied journal", {hot.file, QByteArray(), "-journal"}, false},
      {"a journal with a blank header", {hot.file, blanked, "-journal"}, false},
      {"a WAL torn in its first frame", {hot.file, committed.beside.left(32 + 24 + pageSize / 2), "-wal"}, false},
      {"a WAL of an earlier generation", {hot.file, otherSalts, "-wal"}, false},
  };
  enum Copy { NewDatabase, Backup, SaveAs, ClosingCopy };
  for (const Copy copy : {NewDatabase, Backup, SaveAs, ClosingCopy}) {
    for (const auto& c : leftovers) {
      const char* copyName[] = {"New Database", "Backup", "Save As", "closing safety copy"};
      SCOPED_TRACE(std::string(copyName[copy]) + " over " + c.name);
      const QString target = docs.File("X.db");
      for (const char* end : {"", "-journal", "-wal", "-shm"}) QFile::remove(target + end);
      PutLeftover(target, c.left);
      WriteText(target + "-shm", QByteArray(32768, '\0'));
      const QByteArray before = Bytes(target);
      messages->shown.clear();
      ScriptedHooks closing;
      switch (copy) {
        case NewDatabase:
          hooks.saveFiles = {target};
          EXPECT_EQ(DatabaseFiles::FileNewDatabase(), !c.refused);
          break;
        case Backup:
          hooks.saveFiles = {target};
          DatabaseFiles::FileBackupDatabase();
          break;
        case SaveAs:
          hooks.saveFiles = {target};
          EXPECT_EQ(DatabaseFiles::FileSaveAs(), !c.refused);
          break;
        case ClosingCopy:
          app.SetMainHooks(&closing);
          app.Options->BackupLocation = target;
          DatabaseFiles::MainWindowClosing();
          EXPECT_TRUE(closing.QuitRequested());
          app.SetMainHooks(&hooks);
          app.isClosing = false;
          break;
      }
      if (c.refused) {
        EXPECT_EQ(messages->Texts(), QStringList{"X.db was not closed properly."});
        ASSERT_FALSE(messages->shown.empty());
        EXPECT_EQ(messages->shown.back().explanation,
                  "Open it once so that its last changes are saved, or choose another name.");
        EXPECT_EQ(Bytes(target), before);
        EXPECT_EQ(Bytes(target + c.left.end), c.left.beside);
        EXPECT_TRUE(QFileInfo::exists(target + "-shm"));
      } else {
        // A copy that is open here has its own emptied journal.
        const bool opened = copy == NewDatabase || copy == SaveAs;
        if (opened && c.left.end == "-journal") EXPECT_EQ(QFileInfo(target + c.left.end).size(), 0);
        else EXPECT_FALSE(QFileInfo::exists(target + c.left.end));
        EXPECT_FALSE(QFileInfo::exists(target + "-shm"));
        for (const auto& m : messages->shown) EXPECT_FALSE(m.message.contains("not closed")) << m.message.toStdString();
        if (copy == NewDatabase) {
          ExpectOpenOn(target);
          EXPECT_EQ(TableCountIn(target, app.eKey), 28);
          EXPECT_TRUE(ProfileNamesIn(target, app.eKey).isEmpty());
        } else {
          if (copy == SaveAs) ExpectOpenOn(target);
          EXPECT_EQ(ProfileNamesIn(target, app.eKey), QStringList{"Ann"});
        }
      }
      EXPECT_TRUE(PartFiles(docs.Path()).isEmpty());
      // Back to A.db for the next case.
      if (!Db() || !Db()->IsOpen() || !DatabaseNames::SamePath(Db()->Path(), a)) {
        if (Db()) Db()->Close();
        app.Options = std::make_unique<UserOptions>();
        StartOn(a);
      }
      app.Options->BackupLocation.clear();
      if (HasFatalFailure()) return;
    }
  }
}

// Leftovers that appear while the copy is written are looked at again just
// before the rename.
TEST_F(DatabaseLifecycleTest, ALeftoverThatAppearsDuringTheCopyStillStopsTheRename) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  QTemporaryDir made;
  const Leftover hot = KilledProject(made.path(), app.eKey, false);
  const QString target = docs.File("X.db");
  WriteText(target, hot.file);
  for (const char* step : {"copy proven", "new project built"}) {
    SCOPED_TRACE(step);
    QFile::remove(target + "-journal");
    DurableFiles::StepHook = [&](const char* s) {
      if (QByteArray(s) == step) WriteText(target + "-journal", hot.beside);
    };
    messages->shown.clear();
    hooks.saveFiles = {target};
    if (QByteArray(step) == "copy proven") DatabaseFiles::FileBackupDatabase();
    else EXPECT_FALSE(DatabaseFiles::FileNewDatabase());
    DurableFiles::StepHook = nullptr;
    EXPECT_EQ(messages->Texts(), QStringList{"X.db was not closed properly."});
    EXPECT_EQ(Bytes(target), hot.file);
    EXPECT_EQ(Bytes(target + "-journal"), hot.beside);
    EXPECT_TRUE(PartFiles(docs.Path()).isEmpty());
    ExpectOpenOn(a);
  }
}

// The child's side of the lock tests: holds the lock of the file and waits
// to be killed.
TEST_F(DatabaseLifecycleTest, DISABLED_ChildHoldsAProjectLock) {
  const QString path = qEnvironmentVariable("TARNWICK_LOCK_FILE");
  ASSERT_FALSE(path.isEmpty());
  ProjectLock lock;
  ASSERT_TRUE(lock.Take(path));
  std::printf("locked\n");
  std::fflush(stdout);
  for (;;) QThread::sleep(1);
}

TEST_F(DatabaseLifecycleTest, AProjectOpenInAnotherProgramOpensReadOnlyOrAnotherIsChosen) {
  Application& app = App();
  const QString a = docs.File("A.db"), b = docs.File("B.db"), c = docs.File("C.db");
  MakeProject(b, "Bea", 0);
  MakeProject(c, "Cal", 0);
  StartOn(a);
  AddProfile("Ann");
  const QString bLock = ProjectLock::LockPathOf(b);
  EXPECT_EQ(bLock, docs.File(".B.db.lock"));

  // Another program holds B.db: a child process, then a lock in this one.
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TARNWICK_LOCK_FILE", b);
  child.setProcessEnvironment(env);
  child.start(
      QCoreApplication::applicationFilePath(),
      {"--gtest_also_run_disabled_tests", "--gtest_filter=DatabaseLifecycleTest.DISABLED_ChildHoldsAProjectLock"});
  ASSERT_TRUE(child.waitForStarted());
  while (!child.readAllStandardOutput().contains("locked")) ASSERT_TRUE(child.waitForReadyRead(30000));

  const QByteArray bBefore = Bytes(b);
  messages->askAnswers = {0};  // Read-only
  hooks.openFiles = {b};
  EXPECT_TRUE(DatabaseFiles::FileOpenDatabase());
  ExpectOpenOn(b);
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown[0].kind, "ask");
  EXPECT_EQ(messages->shown[0].message, "B.db is open in another TNWK program.");
  EXPECT_TRUE(
      messages->Texts().contains("B.db is open in another TNWK program, so changes to it will not be saved here."));
  EXPECT_TRUE(app.ReadOnly);
  EXPECT_EQ(app.ReadOnlyMessage(), "B.db is open in another TNWK program, so changes to it will not be saved here.");
  // The engine itself refuses a change, and A.db's lock was let go.
  EXPECT_FALSE(Db()->Execute("insert into Profiles (Name, ProfileOrder) values ('Never', 1)"));
  EXPECT_FALSE(QFileInfo::exists(ProjectLock::LockPathOf(a)));
  DatabaseFiles::MainWindowClosing();
  EXPECT_EQ(Bytes(b), bBefore);
  EXPECT_EQ(ProfileNamesIn(b, app.eKey), QStringList{"Bea"});
  // A copy may not take the name of the file the other program has open.
  app.Options = std::make_unique<UserOptions>();
  ScriptedHooks later;
  app.SetMainHooks(&later);
  app.isClosing = false;
  StartOn(a);
  messages->shown.clear();
  later.saveFiles = {b};
  DatabaseFiles::FileBackupDatabase();
  EXPECT_EQ(messages->Texts(), QStringList{"B.db is open in another TNWK program."});
  EXPECT_EQ(Bytes(b), bBefore);

  // A lock whose program was killed is taken over without a word.
  child.kill();
  ASSERT_TRUE(child.waitForFinished());
  ASSERT_TRUE(QFileInfo::exists(bLock));
  messages->shown.clear();
  later.openFiles = {b};
  EXPECT_TRUE(DatabaseFiles::FileOpenDatabase());
  EXPECT_EQ(messages->Texts(), QStringList{"B.db opened"});
  EXPECT_FALSE(app.ReadOnly);
  ExpectOpenOn(b);
  EXPECT_TRUE(app.Lock().Holds(b));

  // Held in this process by someone else: Choose Another opens C.db.
  later.openFiles = {a};
  EXPECT_TRUE(DatabaseFiles::FileOpenDatabase());
  EXPECT_FALSE(QFileInfo::exists(bLock));  // let go at the switch
  QLockFile other(bLock);
  ASSERT_TRUE(other.tryLock(0));
  messages->shown.clear();
  messages->askAnswers = {1};  // Choose Another
  later.openFiles = {b, c};
  EXPECT_TRUE(DatabaseFiles::FileOpenDatabase());
  ExpectOpenOn(c);
  EXPECT_FALSE(app.ReadOnly);
  EXPECT_EQ(messages->shown.front().message, "B.db is open in another TNWK program.");
  EXPECT_EQ(messages->Texts().last(), "C.db opened");
  EXPECT_TRUE(OptionsText().startsWith("C.db\n"));
  EXPECT_TRUE(app.Lock().Holds(c));
  // The close lets go of the lock.
  DatabaseFiles::MainWindowClosing();
  EXPECT_FALSE(QFileInfo::exists(ProjectLock::LockPathOf(c)));
  app.SetMainHooks(&hooks);
}

// Another program has the project open in WAL mode, with changes its WAL
// holds and the file not yet: its WAL is no trace of an unclean end, so
// nothing is checked and the status line says nothing of a check; this
// program reads the other's changes, and neither its open, its close nor
// the closing safety copy changes a byte of the file or its WAL.
TEST_F(DatabaseLifecycleTest, AProjectAnotherProgramHasOpenInWalModeIsNeitherCheckedNorWritten) {
  Application& app = App();
  const QString b = docs.File("B.db");
  MakeProject(b, "Bea", 0);
  app.Lock().Release();
  ProjectLock elsewhere;
  ASSERT_TRUE(elsewhere.Take(b));
  Database other;
  ASSERT_TRUE(other.Open(b, app.eKey));
  ASSERT_EQ(other.Select("PRAGMA journal_mode = WAL")->ColumnAt(0).StringValue(), "wal");
  ASSERT_TRUE(other.Execute("PRAGMA wal_autocheckpoint = 0"));
  ASSERT_TRUE(other.Execute("insert into Profiles (Name, ProfileOrder) values ('Cal', 2)"));
  const QByteArray file = Bytes(b), wal = Bytes(b + "-wal");
  ASSERT_FALSE(wal.isEmpty());

  app.Options = std::make_unique<UserOptions>();
  messages->shown.clear();
  messages->askAnswers = {0};  // Read-only
  StartOn(b);
  EXPECT_TRUE(app.ReadOnly);
  EXPECT_FALSE(app.FileCheckRunning());
  EXPECT_EQ(messages->Texts(),
            (QStringList{"B.db is open in another TNWK program.",
                         "B.db is open in another TNWK program, so changes to it will not be saved here."}));
  EXPECT_EQ(Db()->Select("select count(*) from Profiles where Name = 'Cal'")->ColumnAt(0).IntegerValue(), 1);
  app.Options->BackupLocation = docs.File("safety.db");
  QCoreApplication::processEvents();
  EXPECT_NE(hooks.status, "Checking B.db after an unclean end…");
  messages->shown.clear();
  DatabaseFiles::MainWindowClosing();
  if (Db()) Db()->Close();
  app.isConnected = false;
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_FALSE(QFileInfo::exists(docs.File("safety.db")));
  EXPECT_EQ(Bytes(b), file);
  EXPECT_EQ(Bytes(b + "-wal"), wal);
  EXPECT_EQ(other.JournalMode(), "wal");
  EXPECT_EQ(other.Select("select count(*) from Profiles")->ColumnAt(0).IntegerValue(), 2);
}

// Another name of a file held elsewhere is the same file: it opens read-only.
TEST_F(DatabaseLifecycleTest, AProjectHeldElsewhereIsHeldUnderALinkToIt) {
  Application& app = App();
  const QString a = docs.File("A.db"), b = docs.File("B.db");
  MakeProject(b, "Bea", 0);
  StartOn(a);
  ASSERT_TRUE(QFile::link(b, docs.File("Link.db")));
  ProjectLock other;
  ASSERT_TRUE(other.Take(b));
  messages->shown.clear();
  messages->askAnswers = {0};  // Read-only
  hooks.openFiles = {docs.File("Link.db")};
  EXPECT_TRUE(DatabaseFiles::FileOpenDatabase());
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown[0].message, "Link.db is open in another TNWK program.");
  EXPECT_TRUE(app.ReadOnly);
  EXPECT_FALSE(app.Lock().Holds(b));
}

TEST_F(DatabaseLifecycleTest, StartUpRemovesWhatAStoppedClosingSafetyCopyLeftInItsFolder) {
  Application& app = App();
  const QString a = docs.File("A.db");
  const QString safe = docs.File("Safe");
  ASSERT_TRUE(QDir().mkpath(safe));
  const struct {
    const char* name;
    QString safety;
  } cases[] = {{"in a folder of its own", QDir(safe).filePath("safety.db")},
               {"beside the project, before its first copy", docs.File("safety.db")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.Options = std::make_unique<UserOptions>();
    StartOn(a);
    app.Options->BackupLocation = c.safety;
    SettingsMethods::SaveSettings();
    Db()->Close();
    app.isConnected = false;
    const QFileInfo info(c.safety);
    const QString stopped = info.absoluteDir().filePath("." + info.fileName() + ".0123456789ab.part");
    WriteText(stopped, QByteArray(100000, 'x'));
    WriteOptions("A.db\n" + QFile::encodeName(a) + "\nFalse\n");
    app.Options = std::make_unique<UserOptions>();
    messages->shown.clear();
    app.Event_Open();
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
    ExpectOpenOn(a);
    EXPECT_EQ(app.Options->BackupLocation, c.safety);
    EXPECT_FALSE(QFileInfo::exists(stopped));
    Db()->Close();
  }
}

TEST_F(DatabaseLifecycleTest, NewDatabaseOnAFullDiskSaysSoOnceInPlainWords) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  SmallDisk disk(96 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small disk: " << disk.Why();
  const QString full = disk.File("FULL.db");
  {
    Database d;
    ASSERT_TRUE(d.Open(full, app.eKey, true));
    ASSERT_TRUE(d.Execute("create table Kept (x INTEGER); insert into Kept values (1)"));
  }
  const QByteArray before = Bytes(full);
  // The disk keeps a few pages free: too few for a new project.
  {
    QFile filler(disk.File("filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    while (filler.write(QByteArray(4096, 'f')) == 4096) {
    }
    filler.close();
    ASSERT_TRUE(filler.resize(std::max<qint64>(0, filler.size() - 12 * 1024)));
  }
  for (const QString& target : {full, disk.File("NEW.db")}) {
    SCOPED_TRACE(target.toStdString());
    messages->shown.clear();
    hooks.saveFiles = {target};
    EXPECT_FALSE(DatabaseFiles::FileNewDatabase());
    ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join(" | ").toStdString();
    EXPECT_EQ(messages->shown[0].message, QFileInfo(target).fileName() +
                                              (target == full ? " cannot be replaced: " : " cannot be created: ") +
                                              "the disk is full.");
    EXPECT_EQ(messages->shown[0].explanation, "The open database was not changed.");
    ExpectOpenOn(a);
    EXPECT_EQ(ProfileNamesIn(a, app.eKey), QStringList{"Ann"});
    EXPECT_TRUE(PartFiles(disk.Path()).isEmpty());
  }
  EXPECT_EQ(Bytes(full), before);
  EXPECT_FALSE(QFileInfo::exists(disk.File("NEW.db")));
}

TEST_F(DatabaseLifecycleTest, ReadOnlyProjectIsSaidOnceAndRefusesWork) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  const qint64 pat = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", "Pat"));
  const qint64 sam = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", "Sam"));
  SettingsMethods::SaveSettings();  // a stored Settings row, as a project used before has
  Db()->Close();
  app.isConnected = false;
  const QByteArray before = Bytes(a);
  {
    ReadOnlyFile readOnly(a);
    app.Options = std::make_unique<UserOptions>();
    messages->shown.clear();
    StartOn(a);
    EXPECT_TRUE(app.ReadOnly);
    EXPECT_EQ(messages->Texts(), QStringList{"A.db is read-only, so changes to it will not be saved."});
    EXPECT_EQ(ProfileNamesIn(a, app.eKey), QStringList{"Ann"});
    // Work that writes is refused with the same words; the saves that
    // happen on their own are silent.
    EXPECT_EQ(AnswerOf([&](auto then) { MergeMethods::MergeRelatives(pat, sam, {}, then); },
                       MergeMethods::MergeOutcome::Merged),
              MergeMethods::MergeOutcome::Refused);
    SettingsMethods::SaveSettings();
    app.SaveSources();
    DatabaseFiles::MainWindowClosing();
    EXPECT_EQ(messages->Texts(), (QStringList{"A.db is read-only, so changes to it will not be saved.",
                                              "A.db is read-only, so changes to it will not be saved."}));
    Db()->Close();
  }
  EXPECT_EQ(Bytes(a), before);
}

// GEDmatch kits an earlier version kept as typed or imported take their one
// form beside the window after the open, so the exact, indexed look-ups find
// them in any case, and meanwhile find the same relative in either
// spelling; a file that cannot be written is left as it is and still finds
// a kit written as it was stored.
TEST_F(DatabaseLifecycleTest, AnOlderFilesGedmatchKitsOpenInTheirOneForm) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  const qint64 pat = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", "Pat"));
  const auto key = [&](const char* k, qint64 source) {
    Db()->AddRow(
        "MatchKeys",
        DatabaseRow().Set("RelativeId", pat).Set("MatchKey", k).Set("MatchSource", source).Set("isPrimaryKey", true));
  };
  key("EPfhbcijd", 3);
  key(" xq77 ", 3);
  key("Kab7", 4);
  // The mark an earlier version left.
  ASSERT_TRUE(Db()->Execute("PRAGMA user_version = 3"));
  Db()->Close();
  app.isConnected = false;
  const auto keys = [&] {
    RowSetPtr rs = Db()->Select(
        "Select group_concat(MatchKey, '|') from (Select MatchKey from MatchKeys where "
        "RelativeId = ? Order By Id)",
        {pat});
    return rs ? rs->ColumnAt(0).StringValue() : QString();
  };
  {
    ReadOnlyFile readOnly(a);
    const QByteArray before = Bytes(a);
    app.Options = std::make_unique<UserOptions>();
    StartOn(a);
    ASSERT_TRUE(app.ReadOnly);
    EXPECT_EQ(keys(), "EPfhbcijd| xq77 |Kab7");
    EXPECT_EQ(ProfileMethods::ToHeldKitKey(3, "EPfhbcijd"), "EPfhbcijd");
    EXPECT_EQ(ProfileMethods::ToHeldKitKey(3, "epfhbcijd"), "EPFHBCIJD");
    Db()->Close();
    app.isConnected = false;
    EXPECT_EQ(Bytes(a), before);
  }
  app.Options = std::make_unique<UserOptions>();
  messages->shown.clear();
  StartOn(a);
  ASSERT_FALSE(app.ReadOnly);
  // The build beside the window starts in a later turn: until it has, the
  // file holds the kits as they were, and the look-ups find them in any
  // spelling.
  EXPECT_TRUE(app.KitsPending());
  EXPECT_TRUE(app.IndexBuildRunning());
  EXPECT_EQ(keys(), "EPfhbcijd| xq77 |Kab7");
  EXPECT_EQ(SchemaMarkOf(*Db()), 3);
  const auto lookups = [&] {
    EXPECT_EQ(RelativeMethods::ToRelativeId("epfhbcijd", 3), pat);
    EXPECT_EQ(RelativeMethods::ToRelativeId("EPFHBCIJD", 3), pat);
    EXPECT_EQ(RelativeMethods::ToRelativeId(" Xq77", 3), pat);
    EXPECT_EQ(RelativeMethods::ToRelativeId("nope1", 3), -1);
    const auto holder = ProfilePageData::FindKeyHolder("XQ77", 3);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->relativeId, pat);
    EXPECT_EQ(RelativeMethods::ToRelativeId("kab7", 4), -1);
  };
  lookups();
  WaitForIndexBuild();
  EXPECT_FALSE(app.KitsPending());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(keys(), "EPFHBCIJD|XQ77|Kab7");
  lookups();
  EXPECT_EQ(RelativeMethods::ToRelativeId(" Xq77", 3), pat);
  EXPECT_EQ(RelativeMethods::ToRelativeId("kab7", 4), -1);

  // Once: a file this version has marked is not read for its kits again.
  EXPECT_EQ(SchemaMarkOf(*Db()), Application::kSchemaMark);
  key("zz12", 3);
  Db()->Close();
  app.isConnected = false;
  app.Options = std::make_unique<UserOptions>();
  StartOn(a);
  EXPECT_EQ(keys(), "EPFHBCIJD|XQ77|Kab7|zz12");
}

// A file the open took for writable (the rights said nothing) whose writes
// the engine then refuses: the plain sentence of the open, once for the
// command, never the engine's words, and the write reported as failed.
TEST_F(DatabaseLifecycleTest, AWriteTheEngineRefusesIsSaidOnceInThePlainWordsAndFails) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  const qint64 pat = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", "Pat").Set("Status", 0));
  RowSetPtr status = Db()->Select("Select StatusName from StatusCodes where StatusCode > 0 Order By StatusCode");
  ASSERT_TRUE(status && !status->IsEmpty());
  const QString statusName = status->At(0, 0).StringValue();
  Db()->Close();
  app.isConnected = false;
  const QByteArray before = Bytes(a);
  const std::string said = "A.db is read-only, so changes to it will not be saved.";
  auto shown = [&] { return messages->Texts().join(" | ").toStdString(); };
  {
    ReadOnlyFile readOnly(a);
    app.Options = std::make_unique<UserOptions>();
    StartOn(a);
    ASSERT_TRUE(app.ReadOnly);
    app.ReadOnly = false;
    messages->shown.clear();

    // Two writes of one command: said once; the status is not shown as stored.
    EXPECT_FALSE(RelativePageData::MarkStatusByName(pat, statusName));
    EXPECT_TRUE(RelativeMethods::SetRelativeField(pat, "ContactPhone", "555", -1).isEmpty());
    EXPECT_EQ(shown(), said);
    EXPECT_TRUE(app.ReadOnly) << "the project counts as read-only from then on";

    // The next command says it again, whichever way its write is reported.
    QCoreApplication::processEvents();
    app.ReadOnly = false;
    EXPECT_FALSE(dbExecute("Update Relatives set ContactPhone = ? where Id = ?", {"556", pat}));
    EXPECT_EQ(shown(), said + " | " + said);
    QCoreApplication::processEvents();

    // And a command refused before it writes says it the same way.
    EXPECT_FALSE(RelativePageData::MarkStatusByName(pat, statusName));
    EXPECT_EQ(shown(), said + " | " + said + " | " + said);
    for (const QString& text : messages->Texts()) EXPECT_FALSE(text.contains("Database Error"));
    Db()->Close();
  }
  app.ReadOnly = false;
  EXPECT_EQ(Bytes(a), before);
}

TEST_F(DatabaseLifecycleTest, BrokenBackupsAreNotRestored) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  for (const char* name : {"Keep", "Also", "Third"}) AddProfile(name);
  const QString broken = docs.File("broken.db");
  WriteText(broken, QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x7f'));
  const QString text = docs.File("text.db");
  WriteText(text, "words\n");
  const QString otherKey = Foreign("other.db", "not our phrase");
  // Both open with our pass phrase, but neither holds a project.
  const QString empty = docs.File("empty.db");
  WriteText(empty, QByteArray());
  const QString recipes = docs.File("recipes.db");
  {
    Database d;
    ASSERT_TRUE(d.Open(recipes, app.eKey, true));
    ASSERT_TRUE(d.Execute("create table Recipes (Id INTEGER, Name TEXT); insert into Recipes (Name) values ('Soup')"));
  }
  const QString truncated = docs.File("truncated.db");
  {
    AddRelatives(1000);
    WriteText(truncated, Bytes(a).left(QFileInfo(a).size() / 2));
  }
  for (const QString& bad : {broken, text, otherKey, empty, recipes, truncated}) {
    const QByteArray before = Bytes(bad);
    messages->shown.clear();
    hooks.openFiles = {bad};
    EXPECT_FALSE(DatabaseFiles::FileRestoreDatabase()) << bad.toStdString();
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_TRUE(messages->shown.back().message.contains(QFileInfo(bad).fileName() + " cannot be used"))
        << bad.toStdString();
    EXPECT_FALSE(messages->Texts().contains("Database restored")) << bad.toStdString();
    ExpectOpenOn(a);
    EXPECT_EQ(ProfileNamesIn(a, app.eKey), (QStringList{"Keep", "Also", "Third"})) << bad.toStdString();
    EXPECT_EQ(GetData("select count(*) from Profiles")->ColumnAt(0).IntegerValue(), 3);
    EXPECT_EQ(Bytes(bad), before) << bad.toStdString();
    EXPECT_FALSE(hooks.QuitRequested());
  }
  EXPECT_EQ(QDir(docs.Path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(DatabaseLifecycleTest, RestoredCopyThatDoesNotOpenIsTakenBack) {
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Keep");
  const QString odd = Unopenable("Odd.db");
  hooks.openFiles = {odd};
  EXPECT_FALSE(DatabaseFiles::FileRestoreDatabase());
  EXPECT_EQ(messages->Texts().last(), "Odd.db could not be copied to A.db.  The open database was not changed.");
  ExpectOpenOn(a);
  EXPECT_EQ(GetData("select Name from Profiles")->ColumnAt(0).StringValue(), "Keep");
  EXPECT_FALSE(hooks.QuitRequested());
  EXPECT_EQ(QDir(docs.Path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(DatabaseLifecycleTest, DecryptedExportOpensWithoutKeyAndLeavesTheOpenFileEncrypted) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  messages->yesNoAnswers = {true};
  hooks.saveFiles = {docs.File("plain")};
  EXPECT_FALSE(DatabaseFiles::FileDecryptDatabase());
  EXPECT_EQ(hooks.dialogs.back().suggested, "A_Decrypted.db");
  const QString plain = docs.File("plain.db");
  EXPECT_TRUE(IsPlainSqlite(plain));
  EXPECT_EQ(ProfileNamesIn(plain, QString()), QStringList{"Ann"});
  EXPECT_TRUE(messages->Texts().last().startsWith("A decrypted copy of the TNWK database was exported."));
  for (const QString& t : messages->Texts()) EXPECT_FALSE(t.endsWith(" decrypted")) << t.toStdString();
  // The open database was never re-keyed: still encrypted, still open, still usable.
  ExpectOpenOn(a);
  AddProfile("Later");
  EXPECT_EQ(ProfileNamesIn(a, app.eKey).size(), 2);

  // Answering No ends the command before any dialog.
  messages->yesNoAnswers = {false};
  const size_t dialogs = hooks.dialogs.size();
  EXPECT_FALSE(DatabaseFiles::FileDecryptDatabase());
  EXPECT_EQ(hooks.dialogs.size(), dialogs);
}

TEST_F(DatabaseLifecycleTest, DecryptedExportOfAProjectClosedAndOpenedAgain) {
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  AddRelatives(40);
  Reopen(a);  // opened from the disk, so without the right to create files
  messages->yesNoAnswers = {true};
  hooks.saveFiles = {docs.File("Plain.db")};
  DatabaseFiles::FileDecryptDatabase();
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_TRUE(messages->Texts().last().startsWith("A decrypted copy of the TNWK database was exported."))
      << messages->Texts().join('|').toStdString() << " " << messages->shown.back().explanation.toStdString();
  const QString plain = docs.File("Plain.db");
  EXPECT_TRUE(IsPlainSqlite(plain));
  Database d;
  ASSERT_TRUE(d.Open(plain, QString()));
  EXPECT_EQ(d.Select("select Name from Profiles")->ColumnAt(0).StringValue(), "Ann");
  EXPECT_EQ(d.Select("select count(*) from Relatives")->ColumnAt(0).IntegerValue(), 40);
  EXPECT_TRUE(PartFiles(docs.Path()).isEmpty());
  ExpectOpenOn(a);
}

TEST_F(DatabaseLifecycleTest, SaveAsOpensTheCopyWithoutBackupLocation) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  app.Options->BackupLocation = docs.File("auto.db");
  hooks.saveFiles = {docs.File("Copy.db")};
  EXPECT_TRUE(DatabaseFiles::FileSaveAs());
  const QString copy = docs.File("Copy.db");
  ExpectOpenOn(copy);
  EXPECT_TRUE(messages->Texts().contains("Copy.db opened"));
  EXPECT_TRUE(app.Options->BackupLocation.isEmpty());
  EXPECT_TRUE(OptionsText().startsWith("Copy.db\n"));
  EXPECT_EQ(ProfileNamesIn(a, app.eKey), QStringList{"Ann"});
  EXPECT_EQ(ProfileNamesIn(copy, app.eKey), QStringList{"Ann"});
  // The automatic backup made before the dialog.
  EXPECT_EQ(ProfileNamesIn(docs.File("auto.db"), app.eKey), QStringList{"Ann"});
}

TEST_F(DatabaseLifecycleTest, CopyRefusalsAndTheClosingBackup) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  EXPECT_FALSE(DatabaseFiles::CopyDatabase("x", a, docs.File("a.DB"), false));
  EXPECT_EQ(messages->Texts().last(), "Source and destination file cannot have the same name.");
  EXPECT_FALSE(DatabaseFiles::CopyDatabase("x", a, docs.File("no/such/dir/b.db"), false));
  EXPECT_TRUE(messages->Texts().last().endsWith(" is invalid as file destination"));
  ExpectOpenOn(a);

  // Closing: the automatic backup is written and the database stays closed.
  AddProfile("Ann");
  app.Options->BackupLocation = docs.File("closing.db");
  messages->shown.clear();
  DatabaseFiles::MainWindowClosing();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(app.isClosing);
  EXPECT_FALSE(Db()->IsOpen());
  EXPECT_EQ(ProfileNamesIn(docs.File("closing.db"), app.eKey), QStringList{"Ann"});
  EXPECT_TRUE(hooks.QuitRequested());
  EXPECT_EQ(hooks.ExitCode(), 0);
  // Nothing is copied without a connection.
  app.isConnected = false;
  EXPECT_FALSE(DatabaseFiles::CopyDatabase("x", a, docs.File("never.db"), false));
  EXPECT_FALSE(QFileInfo::exists(docs.File("never.db")));
}

}  // namespace
