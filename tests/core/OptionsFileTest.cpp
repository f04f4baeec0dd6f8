// The data folder, its Backups folder and Options.txt.
#include <QDir>
#include <QFileInfo>

#include "LifecycleFixture.h"

namespace {

// Follows Options.txt through its life: created with defaults, loaded, saved and deleted, along
// with the data folder it lies in. Its three lines are the current database's name, its path and
// the UseResizeMyControls flag, and loading puts them into app.Options and the application itself.
// Failures with the folder or the file show a message and ask the window hooks to quit with a
// non-zero code, which the tests read from the scripted hooks.
class OptionsFileTest : public LifecycleTest {};

TEST_F(OptionsFileTest, FirstStartCreatesFoldersAndThreeDefaultLines) {
  Application& app = App();
  ASSERT_EQ(app.GetDefaultFolder(), DataFolder());
  ASSERT_FALSE(app.GetBackupFolder().isEmpty());
  EXPECT_TRUE(QFileInfo(QDir(DataFolder()).filePath("Backups")).isDir());
  app.CreateOptionsFile();
  // The empty first line means no current database; the second holds the data folder until a
  // database is chosen.
  EXPECT_EQ(OptionsText(), "\n" + QDir::toNativeSeparators(DataFolder()) + "\nFalse\n");

  // An existing file is left alone.
  WriteOptions("a.db\n/x/a.db\nTrue\n");
  app.CreateOptionsFile();
  EXPECT_EQ(OptionsText(), "a.db\n/x/a.db\nTrue\n");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(OptionsFileTest, ThirdLineIsTrueOnlyForTrueInAnyCase) {
  Application& app = App();
  const QString db = docs.File("Smith.db");
  // Opening for writing creates the empty file. It has to exist, because LoadOptions clears
  // CurrentDatabase when the file at the stored path is gone.
  QFile(db).open(QIODevice::WriteOnly);
  // The cases also vary the line ending: LF, CRLF and a lone CR must all separate lines.
  const struct {
    const char* third;
    const char* end;
    bool resize;
  } cases[] = {{"tRuE", "\n", true}, {"TRUE", "\r\n", true}, {"True", "\r", true},
               {"1", "\n", false},   {"yes", "\r\n", false}, {"", "\n", false}};
  for (const auto& c : cases) {
    const QByteArray end(c.end);
    WriteOptions("Smith.db" + end + QFile::encodeName(db) + end + c.third + end);
    // Set to the opposite first, so a third line that was never read would show.
    app.UseResizeMyControls = !c.resize;
    app.LoadOptions();
    EXPECT_EQ(app.UseResizeMyControls, c.resize) << c.third;
    EXPECT_EQ(app.Options->CurrentDatabase, "Smith.db") << c.third;
    EXPECT_EQ(app.Options->dbFolder, db) << c.third;
  }
}

TEST_F(OptionsFileTest, ExtraLinesIgnoredMissingLinesKeepValues) {
  Application& app = App();
  const QString db = docs.File("Smith.db");
  QFile(db).open(QIODevice::WriteOnly);
  WriteOptions("Smith.db\n" + QFile::encodeName(db) + "\nTrue\nsomething else\n");
  app.LoadOptions();
  EXPECT_TRUE(app.UseResizeMyControls);
  app.SaveOptions();
  // Saving writes just the three known lines, so the extra one is dropped.
  EXPECT_EQ(OptionsText(), "Smith.db\n" + db + "\nTrue\n");

  app.UseResizeMyControls = false;
  WriteOptions("Smith.db\n" + QFile::encodeName(db));  // two lines, no end
  app.LoadOptions();
  EXPECT_FALSE(app.UseResizeMyControls);
  EXPECT_EQ(app.Options->dbFolder, db);
}

TEST_F(OptionsFileTest, VanishedDatabaseIsForgotten) {
  Application& app = App();
  const QString gone = docs.File("Gone.db");
  WriteOptions("Gone.db\n" + QFile::encodeName(gone) + "\nFalse\n");
  app.LoadOptions();
  EXPECT_TRUE(app.Options->CurrentDatabase.isEmpty());
  // Only the name is cleared; the path stays, although nothing is there any more.
  EXPECT_EQ(app.Options->dbFolder, gone);
  // The file keeps its lines until the next save.
  EXPECT_TRUE(OptionsText().startsWith("Gone.db"));
}

TEST_F(OptionsFileTest, DeleteWithoutFileIsSilent) {
  App().DeleteOptionsFile();
  EXPECT_TRUE(messages->shown.empty());
  App().CreateOptionsFile();
  App().DeleteOptionsFile();
  EXPECT_FALSE(QFileInfo::exists(OptionsPath()));
}

TEST_F(OptionsFileTest, MissingDocumentsFolderIsMadeInsideAnExistingHome) {
  const QString documents = docs.File("home/Documents");
  // Only the parent is made here; the last level, Documents, is left for GetDefaultFolder to
  // create.
  ASSERT_TRUE(QDir().mkpath(docs.File("home")));
  App().SetDocumentsFolder(documents);
  EXPECT_EQ(App().GetDefaultFolder(), QDir(documents).filePath("Tarnwick"));
  EXPECT_FALSE(App().GetBackupFolder().isEmpty());
  EXPECT_TRUE(QFileInfo(QDir(documents).filePath("Tarnwick/Backups")).isDir());
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_FALSE(hooks.QuitRequested());
  // The application object is shared between tests, so the fixture's folder is put back before
  // TearDown.
  App().SetDocumentsFolder(docs.Path());
}

TEST_F(OptionsFileTest, MissingDocumentsFolderEndsTheProgram) {
  // Here the parent is missing too, and then nothing is created: the folder comes back empty and
  // the program is asked to quit.
  App().SetDocumentsFolder(docs.File("no/such/folder"));
  EXPECT_TRUE(App().GetDefaultFolder().isEmpty());
  EXPECT_EQ(messages->Texts(), QStringList{"Default folder error"});
  EXPECT_TRUE(hooks.QuitRequested());
  EXPECT_NE(hooks.ExitCode(), 0);
  App().SetDocumentsFolder(docs.Path());
}

TEST_F(OptionsFileTest, UnreadableOptionsFileEndsTheProgram) {
  // The path exists but cannot be opened as a file, which makes the load fail without relying on
  // permissions.
  QDir().mkpath(OptionsPath());  // a folder where the file belongs
  App().LoadOptions();
  EXPECT_EQ(messages->Texts(), QStringList{"Error loading Options file"});
  EXPECT_TRUE(hooks.QuitRequested());
  EXPECT_NE(hooks.ExitCode(), 0);
}

TEST_F(OptionsFileTest, InitializeAppBuildsTheFixedArrays) {
  Application& app = App();
  app.InitializeApp();
  ASSERT_EQ(app.ChrSize.size(), 23u);
  EXPECT_EQ(app.ChrSize[0], 250);
  EXPECT_EQ(app.ChrSize[21], 52);
  EXPECT_EQ(app.ChrSize[22], 155);
  // SetUp has already initialized once, so this is the third run; the sizes must be rebuilt, not
  // appended to the 23 already there.
  app.InitializeApp();
  EXPECT_EQ(app.ChrSize.size(), 23u);
  EXPECT_EQ(app.dbType.Filter(), "database/db (*.db *.DB)");
  EXPECT_EQ(app.Options->dbFolder, QDir::toNativeSeparators(DataFolder()));
  // SetUp assigns eKey after its own InitializeApp, so the repeated calls here must leave it
  // unchanged.
  EXPECT_EQ(app.eKey, "it+we=all");
}

}  // namespace
