// Start-up, opening, creating, switching, copying, backing up, restoring and
// exporting the project database on real files.
#include <QFileInfo>

#include "LifecycleFixture.h"
#include "core/DatabaseFiles.h"
#include "core/Settings.h"
#include "core/Profile.h"

namespace {

// A plain SQLite file begins with a fixed 16-byte header that ends in a zero byte. The explicit
// length keeps that zero in the comparison; without it QByteArray would stop after 15 characters.
// A file that cannot be opened or is shorter also gives false, so a false result proves encryption
// just where the file is known to exist and hold data.
bool IsPlainSqlite(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// An unreadable file gives a marker text instead of an empty array, so it cannot pass for a file
// that is really empty.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  // ASSERT returns from this helper alone: the calling test is marked failed but runs on. The data
  // reaches the disk when f is destroyed at the end of the function.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

class DatabaseLifecycleTest : public LifecycleTest {
 protected:
  // A project database made and opened by the program itself.
  void StartOn(const QString& path) {
    Application& app = App();
    // OpenDatabase takes no path, so name and full path have to be in Options before the call.
    // Event_Open is bypassed here, so no question is asked and the test begins with a connected
    // program.
    app.Options->CurrentDatabase = QFileInfo(path).fileName();
    app.Options->dbFolder = path;
    // The result goes into isConnected by hand because the file commands rely on it; CopyDatabase,
    // for one, refuses to work while it is false.
    app.isConnected = app.OpenDatabase();
    ASSERT_TRUE(app.isConnected);
    ASSERT_TRUE(QFileInfo::exists(path));
  }
  // A database made elsewhere with the given key, holding one profile.
  QString Foreign(const QString& name, const QString& key) {
    const QString path = docs.File(name);
    Database d;
    // EXPECT instead of ASSERT, since the ASSERT macros return without a value and do not compile
    // in a function that returns a QString.
    EXPECT_TRUE(d.Open(path, key, true));
    EXPECT_TRUE(d.Execute("create table Profiles (Id INTEGER, Name TEXT, ProfileOrder INTEGER, PRIMARY KEY (Id));"
                          "insert into Profiles (Name, ProfileOrder) values ('Foreign', 1)"));
    return path;
  }
  // Keyed and readable, so it passes the proof, but its sources cannot be
  // read, so the full open fails.
  QString Unopenable(const QString& name) {
    const QString path = docs.File(name);
    Database d;
    EXPECT_TRUE(d.Open(path, App().eKey, true));
    // SQLite keeps a view whose table has been dropped, so Sources is still listed in
    // sqlite_master but each read of it fails with a missing table. Gone has to exist first so
    // that the view starts out well formed.
    EXPECT_TRUE(d.Execute("create table Relatives (Id INTEGER); create table Profiles (Id INTEGER); "
                          "create table Settings (Id INTEGER); "
                          "create table Gone (x INTEGER); create view Sources as select x as SourceCode from Gone; "
                          "drop table Gone"));
    return path;
  }
  void AddProfile(const QString& name) {
    // AddRow gives the new Id, so a value above zero means the row was stored. All rows get the
    // same ProfileOrder, which is why ProfileNamesIn sorts by Id to return them in the order they
    // were added.
    ASSERT_GT(App().db->AddRow("Profiles", DatabaseRow().Set("Name", name).Set("ProfileOrder", 1)), 0);
  }
  QStringList ProfileNamesIn(const QString& path, const QString& key) {
    Database d;
    QStringList out;
    // This is a separate connection, so it sees what is in the file and not what the program holds
    // in memory. The marker keeps a refused key apart from a database without profiles, which
    // gives an empty list.
    if (!d.Open(path, key)) return {"<cannot open>"};
    auto rs = d.Select("select Name from Profiles order by Id");
    for (int r = 0; rs && r < rs->RowCount(); ++r) out << rs->At(r, 0).StringValue();
    return out;
  }
  // The open database works and is the given file.
  void ExpectOpenOn(const QString& path) {
    Application& app = App();
    EXPECT_TRUE(app.isConnected);
    // The pointer and the open state are asserted first because the lines below go through app.db.
    ASSERT_TRUE(app.db && app.db->IsOpen());
    EXPECT_EQ(QFileInfo(app.db->Path()).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    // Reading sqlite_master works in a database with no rows at all, yet it makes SQLite read and
    // decrypt the first page, so a connection that is open in name alone fails here.
    EXPECT_TRUE(app.db->Select("select count(*) from sqlite_master"));
    EXPECT_FALSE(IsPlainSqlite(path));
  }
};

TEST_F(DatabaseLifecycleTest, FirstStartAsksCreatesAndOpens) {
  Application& app = App();
  const QString created = QDir(DataFolder()).filePath("First");  // typed without ".db"
  messages->askAnswers = {1};                                       // "New"
  hooks.saveFiles = {created};
  app.Event_Open();
  // Asserted, not expected: after a quit there would be no open database for the queries further
  // down.
  ASSERT_FALSE(hooks.QuitRequested());
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "TNWK Database");
  ASSERT_EQ(hooks.dialogs.size(), 1u);
  EXPECT_EQ(hooks.dialogs[0].title, "New Database");
  // The rest of the suggested name holds the current date, so just the fixed start is compared.
  EXPECT_TRUE(hooks.dialogs[0].suggested.startsWith("TNWK_created_on_"));
  EXPECT_EQ(hooks.dialogs[0].start, QDir::toNativeSeparators(DataFolder()));

  ExpectOpenOn(created + ".db");
  EXPECT_TRUE(app.AppLoaded);
  EXPECT_EQ(hooks.title, "Tarnwick (First.db)");
  EXPECT_EQ(hooks.footer, "TNWK 2026r02");
  EXPECT_FALSE(hooks.status.isEmpty());
  // The options file has three lines: the file name, the full path with native separators, and a
  // flag. Both name and path carry the completed ".db", not the name as it was typed.
  EXPECT_EQ(OptionsText(), "First.db\n" + QDir::toNativeSeparators(created) + ".db\nFalse\n");
  EXPECT_TRUE(hooks.calls.contains("StartTimer"));
  EXPECT_TRUE(hooks.calls.contains("ShowMenuBar"));
  EXPECT_EQ(hooks.page, 0);
  // The list in memory and the Sources table must agree, which shows that the seven rows were
  // written and then read back.
  EXPECT_EQ(app.SourceList.size(), 7u);
  EXPECT_EQ(app.GetData("select count(*) from Sources")->ColumnAt(0).IntegerValue(), 7);
  EXPECT_EQ(app.StatusCodes.size(), 16);
  // The version notes are marked as seen in the new Settings row.
  EXPECT_EQ(app.GetData("select Version from Settings")->ColumnAt(0).IntegerValue(), 2);
}

TEST_F(DatabaseLifecycleTest, RecordedEmptyFileGetsTheWholeSchemaEncrypted) {
  Application& app = App();
  const QString path = docs.File("Empty.db");
  // To SQLite a file of zero bytes is a valid database without tables. Start-up therefore accepts
  // it, with no question asked, and fills it; the restore command refuses the same kind of file,
  // as BrokenBackupsAreNotRestored shows.
  WriteText(path, "");
  WriteOptions("Empty.db\n" + QFile::encodeName(path) + "\nFalse\n");
  app.Event_Open();
  ASSERT_FALSE(hooks.QuitRequested());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  ExpectOpenOn(path);
  EXPECT_EQ(hooks.title, "Tarnwick (Empty.db)");
  EXPECT_EQ(hooks.footer, "TNWK 2026r02");
  auto count = [&](const char* sql) { return app.GetData(sql)->ColumnAt(0).IntegerValue(); };
  EXPECT_EQ(count("select count(*) from sqlite_master where type = 'table'"), 26);
  // SQLite names the indexes it makes for UNIQUE and PRIMARY KEY constraints
  // "sqlite_autoindex_...". Leaving them out counts just the indexes the schema creates by name.
  // Adding a table or an index to the schema means changing these two numbers.
  EXPECT_EQ(count("select count(*) from sqlite_master where type = 'index' and name not like 'sqlite_%'"), 31);
  EXPECT_EQ(count("select count(*) from StatusCodes"), 16);
  EXPECT_EQ(count("select count(*) from Sources"), 7);
  app.db->Close();
  // With no key the open has to fail, which is a stronger proof of encryption than the missing
  // header.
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
  // Quitting from the issue question removes the options file, so the next start no longer meets
  // the same unusable file. The next test shows the contrast: after "try again" the record stays
  // and the exit code is 0.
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
  // The answers are button positions, used up in order. openFiles is left empty, so the file
  // dialog after the second answer counts as cancelled and the program returns to the database
  // question, which takes the 2.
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
  // This has to be the program's own pass phrase, or the open would be refused as other.db is
  // further down. The file holds a Profiles table and nothing else, so the test also covers
  // opening a database that lacks the other project tables.
  const QString good = Foreign("Good.db", "it+we=all");
  const QString text = docs.File("notes.db");
  WriteText(text, "just words\n");
  WriteOptions("notes.db\n" + QFile::encodeName(text) + "\nFalse\n");
  messages->askAnswers = {0, 0};  // Yes; Open
  // One file is scripted this time, so the same two answers lead to an open instead of a cancelled
  // dialog. The checks below confirm that this detour ends with the timer, menu bar and profile
  // set up as in a normal start.
  hooks.openFiles = {good};
  App().Event_Open();
  EXPECT_FALSE(hooks.QuitRequested());
  ExpectOpenOn(good);
  EXPECT_EQ(hooks.title, "Tarnwick (Good.db)");
  EXPECT_TRUE(hooks.calls.contains("StartTimer"));
  EXPECT_TRUE(hooks.calls.contains("ShowMenuBar"));
  EXPECT_TRUE(OptionsText().startsWith("Good.db\n"));
  ASSERT_TRUE(hooks.CurrentProfile);
  EXPECT_EQ(hooks.CurrentProfile->ProfileName, "Foreign");
}

TEST_F(DatabaseLifecycleTest, OpenCreatesAMissingRecordedFile) {
  const QString path = docs.File("Fresh.db");
  StartOn(path);
  EXPECT_EQ(hooks.title, "Tarnwick (Fresh.db)");
  EXPECT_FALSE(IsPlainSqlite(path));
  App().db->Close();
  Database wrong;
  // The missing header says only that the file is not plain. Refusing a different key shows that
  // the key really guards the content.
  EXPECT_FALSE(wrong.Open(path, "another key"));
}

TEST_F(DatabaseLifecycleTest, SwitchingOpensTheOtherDatabaseWithItsPreferences) {
  Application& app = App();
  const QString a = docs.File("A.db");
  const QString b = docs.File("B.db");
  // B is opened first so that it holds stored preferences to come back to. SaveSettings is called
  // by hand because the connection is then closed directly, without going through a file command.
  StartOn(b);
  app.Options->ImportCMS = 15;
  AddProfile("Bea");
  SettingsMethods::SaveSettings();
  app.db->Close();
  // Fresh options keep B's value of 15 from being carried into A in memory, which would hide a
  // switch that fails to load B's preferences.
  app.Options = std::make_unique<UserOptions>();
  StartOn(a);
  app.Options->ImportCMS = 3;
  app.Options->ImportSNPs = 400;
  // Set to false so that the true expected after the switch must come from the switch itself.
  app.UpdateMapSegments = false;

  hooks.openFiles = {b};
  // StartOn has already left entries in the call list; clearing it ties ClearPagesForSwitch to the
  // switch.
  hooks.calls.clear();
  EXPECT_TRUE(DatabaseFiles::FileOpenDatabase());
  ExpectOpenOn(b);
  EXPECT_EQ(messages->Texts().last(), "B.db opened");
  EXPECT_EQ(app.Options->ImportCMS, 15);
  EXPECT_EQ(app.Options->ImportSNPs, 200);  // the default, not A's value
  EXPECT_TRUE(app.UpdateMapSegments);
  EXPECT_EQ(hooks.title, "Tarnwick (B.db)");
  EXPECT_TRUE(hooks.calls.contains("ClearPagesForSwitch"));
  EXPECT_EQ(hooks.page, 0);
  EXPECT_TRUE(OptionsText().startsWith("B.db\n"));
  ASSERT_TRUE(hooks.CurrentProfile);
  EXPECT_EQ(hooks.CurrentProfile->ProfileName, "Bea");
  // A kept the preferences saved before the dialog.
  Database old;
  ASSERT_TRUE(old.Open(a, app.eKey));
  // The stored text begins with ImportCMS and ImportSNPs, so 3 and 400 give "3,400,". The closing
  // comma keeps a value such as 4000 from matching. The test made no SaveSettings call for A, so
  // the open command must have stored them.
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
  // Three reasons for refusal: not a database, a database without encryption, and one encrypted
  // with another key. Each round starts from the state the last one left, so damage done by one
  // refusal would show in the next.
  for (const QString& refused : {text, plain, otherKey}) {
    // The content is compared byte for byte, since a refused open that keyed, upgraded or created
    // anything would change the file.
    const QByteArray before = Bytes(refused);
    messages->shown.clear();
    hooks.openFiles = {refused};
    EXPECT_FALSE(DatabaseFiles::FileOpenDatabase()) << refused.toStdString();
    // One message names the file and a second reports the cancelled command; the order is part of
    // what is checked.
    ASSERT_EQ(messages->shown.size(), 2u) << refused.toStdString();
    EXPECT_TRUE(messages->shown[0].message.contains(QFileInfo(refused).fileName()));
    EXPECT_EQ(messages->shown[1].message, "Open database cancelled");
    EXPECT_EQ(Bytes(refused), before) << refused.toStdString();
    ExpectOpenOn(a);
    EXPECT_EQ(app.Options->CurrentDatabase, "A.db");
    EXPECT_TRUE(OptionsText().startsWith("A.db\n"));
    EXPECT_FALSE(hooks.QuitRequested());
  }
  EXPECT_EQ(app.GetData("select Name from Profiles")->ColumnAt(0).StringValue(), "Ann");
}

TEST_F(DatabaseLifecycleTest, SwitchThatFailsLaterGoesBackToTheOpenDatabase) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  app.Options->ImportCMS = 13;
  // Odd.db has the right key and the expected table names, so the early checks that stop the files
  // in the test above let it through. The failure comes in the full open, and the program must
  // then return to A.
  const QString odd = Unopenable("Odd.db");
  hooks.openFiles = {odd};
  EXPECT_FALSE(DatabaseFiles::FileOpenDatabase());
  EXPECT_FALSE(hooks.QuitRequested());
  // All messages are joined because the place of this one among the others is not fixed by the
  // test.
  EXPECT_TRUE(messages->Texts().join('|').contains("Odd.db could not be opened"));
  ExpectOpenOn(a);
  EXPECT_EQ(hooks.title, "Tarnwick (A.db)");
  EXPECT_EQ(app.Options->ImportCMS, 13);  // saved before the dialog, read back
  EXPECT_TRUE(OptionsText().startsWith("A.db\n"));
  EXPECT_EQ(app.GetData("select Name from Profiles")->ColumnAt(0).StringValue(), "Ann");
}

TEST_F(DatabaseLifecycleTest, NewDatabaseRefusesTheCurrentPathAndReplacesAnotherFile) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  // The typed name "a" is completed to "a.db" and compared with "A.db" without regard to case. On
  // a file system that tells case apart these would be two files, and the name is still refused.
  hooks.saveFiles = {docs.File("a")};  // the current file, other case, no extension
  EXPECT_FALSE(DatabaseFiles::FileNewDatabase());
  EXPECT_EQ(messages->Texts(),
            (QStringList{"New database name cannot be same as current database", "New database cancelled"}));
  ExpectOpenOn(a);

  const QString other = Foreign("Other.db", app.eKey);
  hooks.saveFiles = {other};
  EXPECT_TRUE(DatabaseFiles::FileNewDatabase());
  ExpectOpenOn(other);
  // GetData gives a false result when no row is found, unlike Database::Select, which returns an
  // empty row set. The 'Foreign' profile that Other.db held is gone, so the file was replaced and
  // not reused.
  EXPECT_FALSE(app.GetData("select * from Profiles"));  // a new, empty database
  EXPECT_TRUE(OptionsText().startsWith("Other.db\n"));
  EXPECT_EQ(ProfileNamesIn(a, app.eKey), QStringList{"Ann"});
  // No ".part" file may be left beside the databases. The Hidden flag makes the listing include
  // names that begin with a dot.
  EXPECT_EQ(QDir(docs.Path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(DatabaseLifecycleTest, NewDatabaseWhereNoFileCanBeMadeSaysSo) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  const QString missing = QDir(docs.Path()).filePath("no such folder");
  hooks.saveFiles = {QDir(missing).filePath("New.db")};
  EXPECT_FALSE(DatabaseFiles::FileNewDatabase());
  // Just one message is expected: the reason. The "New database cancelled" line that follows a
  // refused name does not appear here.
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].message,
            "New.db cannot be created: the folder " + QDir::toNativeSeparators(missing) + " does not exist.");
  // A file that cannot be made must not be explained as a wrong pass phrase.
  EXPECT_FALSE(messages->shown[0].message.contains("pass phrase"));
  ExpectOpenOn(a);
  EXPECT_TRUE(OptionsText().startsWith("A.db\n"));
  EXPECT_EQ(app.GetData("select Name from Profiles")->ColumnAt(0).StringValue(), "Ann");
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
  // False goes with success here. The commands in these tests return true when a different
  // database or different content is now open; a backup and a decrypted export leave the open one
  // in place and return false.
  EXPECT_FALSE(DatabaseFiles::FileBackupDatabase());
  const QString backup = QDir(backups).filePath("A_saved.db");
  EXPECT_EQ(messages->Texts().last(), "A.db backed up");
  EXPECT_TRUE(hooks.dialogs.back().suggested.startsWith("A_Backup_"));
  // The folder just used is remembered with a trailing separator.
  EXPECT_EQ(app.Options->BackupDirectory, QDir::toNativeSeparators(backups) + QDir::separator());
  EXPECT_FALSE(IsPlainSqlite(backup));
  EXPECT_EQ(ProfileNamesIn(backup, app.eKey), QStringList{"Before"});
  ExpectOpenOn(a);

  // Later work, then the restore brings back the backup's data and preferences.
  AddProfile("After");
  app.Options->ImportCMS = 25;
  hooks.openFiles = {backup};
  // The restore puts the backup's content into A.db itself: path, title and recorded options stay
  // with A. ImportCMS returns to 11 although the test did not save it, so the backup command
  // stored the preferences before copying.
  EXPECT_TRUE(DatabaseFiles::FileRestoreDatabase());
  ExpectOpenOn(a);
  EXPECT_TRUE(messages->Texts().contains("Database restored"));
  EXPECT_EQ(ProfileNamesIn(a, app.eKey), QStringList{"Before"});
  EXPECT_EQ(app.Options->ImportCMS, 11);
  EXPECT_EQ(app.Options->CurrentDatabase, "A.db");
  EXPECT_TRUE(OptionsText().startsWith("A.db\n"));
}

TEST_F(DatabaseLifecycleTest, BrokenBackupsAreNotRestored) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  for (const char* name : {"Keep", "Also", "Third"}) AddProfile(name);
  const QString broken = docs.File("broken.db");
  // A correct plain header followed by 4000 bytes of filler: it looks like a database to a header
  // check and fails once the pages are read.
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
    // A real database with the right key but other tables. Being able to open a file is thus not
    // enough for a restore; it must also hold the project's tables.
    ASSERT_TRUE(d.Execute("create table Recipes (Id INTEGER, Name TEXT); insert into Recipes (Name) values ('Soup')"));
  }
  for (const QString& bad : {broken, text, otherKey, empty, recipes}) {
    const QByteArray before = Bytes(bad);
    messages->shown.clear();
    hooks.openFiles = {bad};
    EXPECT_FALSE(DatabaseFiles::FileRestoreDatabase()) << bad.toStdString();
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_TRUE(messages->shown.back().message.contains(QFileInfo(bad).fileName() + " cannot be used"))
        << bad.toStdString();
    EXPECT_FALSE(messages->Texts().contains("Database restored")) << bad.toStdString();
    ExpectOpenOn(a);
    // The names are read through a second connection and the count through the program's own, so
    // both the file and the live connection are known to be intact after each refusal.
    EXPECT_EQ(ProfileNamesIn(a, app.eKey), (QStringList{"Keep", "Also", "Third"})) << bad.toStdString();
    EXPECT_EQ(app.GetData("select count(*) from Profiles")->ColumnAt(0).IntegerValue(), 3);
    EXPECT_EQ(Bytes(bad), before) << bad.toStdString();
    EXPECT_FALSE(hooks.QuitRequested());
  }
  EXPECT_EQ(QDir(docs.Path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(DatabaseLifecycleTest, RestoredCopyThatDoesNotOpenIsTakenBack) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Keep");
  // Odd.db has the project's table names, so it gets past the check that stops recipes.db and is
  // copied over A. The failure shows up when the copy is opened, and A's earlier content must then
  // be put back.
  const QString odd = Unopenable("Odd.db");
  hooks.openFiles = {odd};
  EXPECT_FALSE(DatabaseFiles::FileRestoreDatabase());
  EXPECT_EQ(messages->Texts().last(), "Odd.db could not be copied to A.db.  The open database was not changed.");
  ExpectOpenOn(a);
  EXPECT_EQ(app.GetData("select Name from Profiles")->ColumnAt(0).StringValue(), "Keep");
  EXPECT_FALSE(hooks.QuitRequested());
  // The failed attempt has to clean up its temporary files as well.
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
  // The export is read with no key at all, which works just for an unencrypted file; the same call
  // on an encrypted one returns the marker.
  EXPECT_EQ(ProfileNamesIn(plain, QString()), QStringList{"Ann"});
  EXPECT_TRUE(messages->Texts().last().startsWith("A decrypted copy of the TNWK database was exported."));
  // The wording matters: a message ending in " decrypted" would suggest that the open database
  // itself had been changed.
  for (const QString& t : messages->Texts()) EXPECT_FALSE(t.endsWith(" decrypted")) << t.toStdString();
  // The open database was never re-keyed: still encrypted, still open, still usable.
  ExpectOpenOn(a);
  AddProfile("Later");
  // Reading both rows with the program's key shows that a write made after the export still goes
  // into the encrypted file.
  EXPECT_EQ(ProfileNamesIn(a, app.eKey).size(), 2);

  // Answering No ends the command before any dialog.
  messages->yesNoAnswers = {false};
  // The earlier dialog stays in the list, so the count is compared with its value from before the
  // call, not with zero.
  const size_t dialogs = hooks.dialogs.size();
  EXPECT_FALSE(DatabaseFiles::FileDecryptDatabase());
  EXPECT_EQ(hooks.dialogs.size(), dialogs);
}

TEST_F(DatabaseLifecycleTest, SaveAsOpensTheCopyWithoutBackupLocation) {
  Application& app = App();
  const QString a = docs.File("A.db");
  StartOn(a);
  AddProfile("Ann");
  // With a location set, the save command first writes an automatic backup there, which the last
  // check reads.
  app.Options->BackupLocation = docs.File("auto.db");
  hooks.saveFiles = {docs.File("Copy.db")};
  EXPECT_TRUE(DatabaseFiles::FileSaveAs());
  const QString copy = docs.File("Copy.db");
  ExpectOpenOn(copy);
  EXPECT_TRUE(messages->Texts().contains("Copy.db opened"));
  // The copy starts without a location. If it kept A's, the automatic backups of both databases
  // would go to the same file and replace each other.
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
  // "a.DB" names the open file in another case. Copying a database onto itself could destroy it,
  // so the comparison ignores case as it does for new databases.
  EXPECT_FALSE(DatabaseFiles::CopyDatabase("x", a, docs.File("a.DB"), false));
  EXPECT_EQ(messages->Texts().last(), "Source and destination file cannot have the same name.");
  EXPECT_FALSE(DatabaseFiles::CopyDatabase("x", a, docs.File("no/such/dir/b.db"), false));
  EXPECT_TRUE(messages->Texts().last().endsWith(" is invalid as file destination"));
  ExpectOpenOn(a);

  // Closing: the automatic backup is written and the database stays closed.
  AddProfile("Ann");
  app.Options->BackupLocation = docs.File("closing.db");
  // Cleared so that the check after closing proves that the backup and the shutdown run without
  // any message.
  messages->shown.clear();
  DatabaseFiles::MainWindowClosing();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(app.isClosing);
  // The Database object still exists after closing, so it can be asked for its state; just its
  // connection is gone. The backup must be made before that, while the source can still be read.
  EXPECT_FALSE(app.db->IsOpen());
  EXPECT_EQ(ProfileNamesIn(docs.File("closing.db"), app.eKey), QStringList{"Ann"});
  EXPECT_TRUE(hooks.QuitRequested());
  EXPECT_EQ(hooks.ExitCode(), 0);
  // Nothing is copied without a connection.
  app.isConnected = false;
  EXPECT_FALSE(DatabaseFiles::CopyDatabase("x", a, docs.File("never.db"), false));
  // A false result alone could follow a copy that was begun and failed. The missing file shows
  // that nothing was created.
  EXPECT_FALSE(QFileInfo::exists(docs.File("never.db")));
}

}  // namespace
