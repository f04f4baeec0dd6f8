// The Settings row: loading, saving and the journaling switch, on a real
// encrypted file holding the Settings table.
#include "LifecycleFixture.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"

namespace {

// Gives each test an encrypted file of its own with just the Settings table and no row in it, so
// that a first save can be told from a later one.
class SettingsRowTest : public LifecycleTest {
 protected:
  void SetUp() override {
    LifecycleTest::SetUp();
    Application& app = App();
    Db() = std::make_unique<Database>();
    ASSERT_TRUE(Db()->Open(docs.File("s.db"), app.eKey, true));
    // An INTEGER column that is the whole primary key stands for SQLite's rowid, so the inserts
    // below can leave Id out and still get one.
    ASSERT_TRUE(Db()->Execute(
        "create table if not exists Settings ( Id INTEGER, Version INTEGER, NewFormat INTEGER, BackupLocation TEXT, "
        "DisplayOptions TEXT, FormLetter TEXT, ReplyLetter TEXT, ImportOptions TEXT, MatchPageOptions TEXT, "
        "Privatize INTEGER, BackupFolder TEXT, ImportFolder TEXT, PRIMARY KEY (Id) );"));
    // Set last: a failed ASSERT above returns from SetUp, and the application is then not marked
    // as connected.
    app.isConnected = true;
  }
  // count(*) gives one row even for an empty table, so there is a first column to read.
  int Rows() { return static_cast<int>(Db()->Select("select count(*) from Settings")->ColumnAt(0).IntegerValue()); }
  QString JournalMode() { return Db()->Select("PRAGMA journal_mode")->ColumnAt(0).StringValue(); }
  // 1 NORMAL, 2 FULL.
  qint64 Synchronous() { return Db()->Select("PRAGMA synchronous")->ColumnAt(0).IntegerValue(); }
};

TEST_F(SettingsRowTest, LoadingWithoutARowChangesNothing) {
  const QString before = JournalMode();
  // A marker value: a load that filled in defaults for the missing row would overwrite it.
  App().Options->ImportCMS = 3;
  SettingsMethods::LoadSettings();
  EXPECT_EQ(App().Options->ImportCMS, 3);
  EXPECT_EQ(JournalMode(), before);
  EXPECT_EQ(Rows(), 0);
}

TEST_F(SettingsRowTest, FirstSaveAddsTheRowLaterSavesEditIt) {
  UserOptions& o = *App().Options;
  o.BackupDirectory = "/somewhere/else/";
  o.VersionNotes = 2;
  App().Privatize = true;
  SettingsMethods::SaveSettings();
  ASSERT_EQ(Rows(), 1);
  auto rs = Db()->Select("select * from Settings");
  EXPECT_EQ(rs->Column("NewFormat").IntegerValue(), 1);
  // The new row gets the data folder, not the directory set above. The later save does store
  // BackupDirectory, here an empty text.
  EXPECT_EQ(rs->Column("BackupFolder").StringValue(), QDir::toNativeSeparators(DataFolder()));
  // NULL, not an empty text: the insert left this column and ImportFolder without a value.
  EXPECT_TRUE(rs->Column("FormLetter").IsNull());
  EXPECT_TRUE(rs->Column("ImportFolder").IsNull());
  EXPECT_EQ(rs->Column("Privatize").IntegerValue(), 1);
  EXPECT_EQ(rs->Column("Version").IntegerValue(), 2);
  EXPECT_EQ(rs->Column("MatchPageOptions").StringValue(), "");  // not rebuilt before start-up finishes
  EXPECT_TRUE(rs->Column("ImportOptions").StringValue().startsWith("7,200,10,True,"));

  o.BackupDirectory = "";
  SettingsMethods::SaveSettings();
  ASSERT_EQ(Rows(), 1);
  rs = Db()->Select("select * from Settings");
  EXPECT_EQ(rs->Column("BackupFolder").StringValue(), "");
  EXPECT_EQ(rs->Column("NewFormat").IntegerValue(), 1);
}

// Several columns hold comma-separated lists, where a comma inside a text such as "Smith, Ann"
// could split it and shift the entries after it.
TEST_F(SettingsRowTest, PreferencesRoundTripWithCommasInTexts) {
  UserOptions& o = *App().Options;
  o.myFormLetter = "Dear cousin, shall we compare trees?";
  o.myName = "Smith, Ann";
  o.myDomain = ".de";
  o.ImportCMS = 12;
  o.BackupLocation = "/b/Smith.db";
  App().Privatize = true;
  SettingsMethods::SaveSettings();

  // Fresh options and a cleared flag mean that the values checked below can come from the row
  // alone. The reference o dies with the replaced object, so the checks use r.
  App().Options = std::make_unique<UserOptions>();
  App().Privatize = false;
  SettingsMethods::LoadSettings();
  const UserOptions& r = *App().Options;
  EXPECT_EQ(r.myFormLetter, "Dear cousin, shall we compare trees?");
  EXPECT_EQ(r.myName, "Smith, Ann");
  EXPECT_EQ(r.myDomain, ".de");
  EXPECT_EQ(r.MHMemberId2, "");
  EXPECT_EQ(r.ImportCMS, 12);
  EXPECT_EQ(r.BackupLocation, "/b/Smith.db");
  EXPECT_TRUE(App().Privatize);  // kept with the project
  // Put back by hand, because the flag sits on the application and not in the options.
  App().Privatize = false;
  EXPECT_EQ(Rows(), 1);
}

TEST_F(SettingsRowTest, PlainRowOfAnOlderWriterLoads) {
  // The lists are read by position. In DisplayOptions the second entry, 6, becomes
  // OverlappingLength, the fourth OpeningPage, the fifth DisplayNotes and the ninth, 17,
  // LastRelativeId. The empty sixth entry does not shift the rest, and TRUE and true are read in
  // either case.
  ASSERT_TRUE(Db()->Execute(
      "insert into Settings (Version, DisplayOptions, ImportOptions, MatchPageOptions, BackupFolder) values "
      "(NULL, '5,6,0,3,TRUE,,0,0,17', '8,300,10,true,False,True', '', '/bk/')"));
  SettingsMethods::LoadSettings();
  const UserOptions& o = *App().Options;
  // A NULL Version loads as 0.
  EXPECT_EQ(o.VersionNotes, 0);
  EXPECT_EQ(o.OverlappingLength, 6);
  EXPECT_EQ(o.OpeningPage, 3);
  EXPECT_TRUE(o.DisplayNotes);
  EXPECT_EQ(o.LastRelativeId, 17);
  EXPECT_EQ(o.ImportSNPs, 300);
  EXPECT_EQ(o.BackupDirectory, "/bk/");
  // In-memory journaling from the row, applied without a question, and saved back.
  EXPECT_TRUE(o.UseMemoryJournal);
  EXPECT_EQ(JournalMode(), "wal");
  EXPECT_TRUE(messages->shown.empty());
  // The load itself wrote the row again: the lower-case true became True, and the six entries read
  // are now followed by a seventh, 0.
  EXPECT_TRUE(Db()->Select("select ImportOptions from Settings")
                  ->ColumnAt(0)
                  .StringValue()
                  .startsWith("8,300,10,True,False,True,0,"));
}

TEST_F(SettingsRowTest, DisplayEntryDecidesDisplayNotes) {
  // The fifth display entry says False while the match page list ends in True, so the check shows
  // that the latter does not turn the notes on.
  ASSERT_TRUE(
      Db()->Execute("insert into Settings (DisplayOptions, MatchPageOptions) values ('5,5,0,0,False', "
                    "'0,False,False,False,False,-7,True')"));
  SettingsMethods::LoadSettings();
  EXPECT_FALSE(App().Options->DisplayNotes);
}

TEST_F(SettingsRowTest, NothingWithoutConnectionNothingWrittenWhileClosing) {
  App().isConnected = false;
  SettingsMethods::SaveSettings();
  // Without a connection the save leaves before it looks for changes and before it fills the
  // option lists.
  EXPECT_FALSE(hooks.calls.contains("CheckForChange"));
  EXPECT_TRUE(App().Options->ImportOptions.isEmpty());

  App().isConnected = true;
  App().isClosing = true;
  SettingsMethods::SaveSettings();
  SettingsMethods::SaveSettings();
  EXPECT_EQ(hooks.calls.count("CheckForChange"), 2);
  // Still 15 entries after two saves: the list is built anew each time and not appended to. While
  // closing, the work goes as far as this but stops short of the table.
  EXPECT_EQ(App().Options->ImportOptions.size(), 15);
  App().isClosing = false;
  EXPECT_EQ(Rows(), 0);
}

TEST_F(SettingsRowTest, JournalingSwitch) {
  Application& app = App();
  // On without a question.
  // Both modes keep a crash from corrupting the file: WAL with NORMAL, the
  // rollback journal with FULL.
  app.SetInMemoryJournaling(true, true);
  EXPECT_EQ(JournalMode(), "wal");
  EXPECT_EQ(Synchronous(), 1);
  EXPECT_TRUE(app.Options->UseMemoryJournal);
  // The switch saves the settings itself; no test line asked for a save.
  EXPECT_EQ(Rows(), 1);
  EXPECT_TRUE(messages->shown.empty());

  // Asked and refused while on: the normal journal and the notice.
  messages->yesNoAnswers = {false};
  app.SetInMemoryJournaling(true, false);
  // Refusing does not keep the current state: it turns journaling off, though it was on and the
  // call asked for on.
  EXPECT_EQ(JournalMode(), "truncate");
  EXPECT_EQ(Synchronous(), 2);
  // SQLite folds the log into the database and deletes it when the file leaves WAL mode, so a
  // remaining -wal file would mean that the switch did not complete.
  EXPECT_FALSE(QFileInfo::exists(docs.File("s.db") + "-wal"));
  EXPECT_FALSE(app.Options->UseMemoryJournal);
  EXPECT_EQ(messages->Texts(), (QStringList{"Do you want to Enable In-memory Journaling to improve performance?",
                                            "In-memory journaling is now off"}));

  // Off while off: silent.
  messages->shown.clear();
  app.SetInMemoryJournaling(false, false);
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(JournalMode(), "truncate");
}

}  // namespace
