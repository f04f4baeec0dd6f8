// The rows of the preferences list and what an edit of each stores.

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "TestProject.h"
#include "core/App.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/UserOptions.h"
#include "model/PreferenceList.h"

namespace {

using PreferenceList::Kind;

// The expected keys list every row in display order, with -1 standing for a heading. Since -1
// occurs four times, it matches the four headings but identifies no single row. A row added,
// dropped or moved in the list has to be changed here as well.
TEST(PreferenceListTest, RowsInDisplayOrderWithTheirKeys) {
  TestProject project;
  QList<qint64> keys;
  QStringList headings;
  for (const auto& r : PreferenceList::Rows()) {
    keys << r.key;
    if (r.kind == Kind::Heading) headings << r.label;
  }
  EXPECT_EQ(keys, QList<qint64>({-1, 3,  4,  24, 5,  -1, 6,  7,  2,  8,  12, 31, 1,  9,  40, -1, 10, 28,
                                 11, 13, 29, -1, 35, 36, 37, 34, 32, 14, 25, 26, 27, 30, 18, 19, 20}));
  EXPECT_EQ(headings, QStringList({"Display", "Import Criteria", "Data Load", "Miscellaneous"}));

  // ValueText shows what is stored and applies no limit of its own, so -3 comes back as "-3". Rows
  // 19 and 20 read their values from App() itself, not from its Options.
  App().Options->MinimumTotalCMS = -3;
  App().Options->ImportSNPs = 9999;
  App().Options->MHMemberId.clear();
  App().UseResizeMyControls = true;
  App().Privatize = false;
  EXPECT_EQ(PreferenceList::ValueText(3), "-3");
  EXPECT_EQ(PreferenceList::ValueText(7), "9999");
  EXPECT_EQ(PreferenceList::ValueText(36), "");
  EXPECT_EQ(PreferenceList::ValueText(20), "True");
  EXPECT_EQ(PreferenceList::ValueText(19), "False");
  EXPECT_EQ(PreferenceList::ValueText(10), "True");
  EXPECT_EQ(PreferenceList::ValueText(-1), "");
}

// All cases run in turn on one set of options, so each starts from what the one before it left.
// Key 7 holds 1000000 when "1000001" is refused, and that is the value still found after the loop.
TEST(PreferenceListTest, WholeNumberRowsTakeOnlyAWholeNumberInTheirRange) {
  TestProject project;
  UserOptions& o = *App().Options;
  struct Case {
    qint64 key;
    const char* typed;
    qint64 stored;  // -1: refused, the old value stays
  };
  // Blanks around a number are dropped and leading zeros are lost, so " 12 " is stored as 12 and
  // "007" as 7. A sign, a thousands comma, a decimal point or an empty text is refused. The
  // twenty-digit number does not fit in 64 bits and has to be refused, not wrapped or cut to the
  // limit. The upper limits are tried on both sides, such as 250 and 251 for key 2.
  const Case cases[] = {
      {7, "abc", -1},     {7, "2OO", -1},      {6, "-1", -1},    {7, "99999999999999999999", -1},
      {6, "7.9", -1},     {6, "", -1},         {6, "+5", -1},    {6, "1,000", -1},
      {6, " 12 ", 12},    {7, "0", 0},         {7, "007", 7},    {7, "1000000", 1000000},
      {7, "1000001", -1}, {2, "250", 250},     {2, "251", -1},   {24, "251", -1},
      {3, "7500", 7500},  {3, "7501", -1},     {4, "7501", -1},  {8, "200", 200},
      {8, "201", -1},     {5, "36500", 36500}, {5, "36501", -1}, {9, "1440", 1440},
      {9, "1441", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + c.typed);
    const QString before = PreferenceList::ValueText(c.key);
    const auto result = PreferenceList::StoreText(c.key, c.typed);
    if (c.stored < 0) {
      EXPECT_EQ(result, PreferenceList::StoreResult::Refused);
      EXPECT_EQ(PreferenceList::ValueText(c.key), before);
    } else {
      EXPECT_EQ(result, PreferenceList::StoreResult::Stored);
      EXPECT_EQ(PreferenceList::ValueText(c.key), QString::number(c.stored));
    }
  }
  EXPECT_EQ(o.ImportSNPs, 1000000);
  EXPECT_EQ(PreferenceList::RefusalText(7), "\"Skip SNPs under\" takes a whole number from 0 to 1000000");
}

TEST(PreferenceListTest, TheDomainIsADotFollowedByLetters) {
  TestProject project;
  UserOptions& o = *App().Options;
  // ".com" has to stay last here, because the refused texts below are checked against the value
  // this loop leaves behind.
  for (const char* good : {".co.uk", ".de", ".com"}) {
    EXPECT_EQ(PreferenceList::StoreText(35, good), PreferenceList::StoreResult::Stored) << good;
    EXPECT_EQ(o.myDomain, good);
  }
  // The text ending in a line break is a case of its own: in a regular expression "$" also matches
  // just before a final line break, so a pattern that relies on it would let ".com\n" through.
  for (const char* bad :
       {".com@evil.example", "com", ".", ".com.", "..com", ".co..uk", ".com/x", ".c om", "", ".com\n", ".de1"}) {
    EXPECT_EQ(PreferenceList::StoreText(35, bad), PreferenceList::StoreResult::Refused) << bad;
    EXPECT_EQ(o.myDomain, ".com");
  }
  EXPECT_EQ(PreferenceList::RefusalText(35),
            "\"Domain\" takes a \".\" followed by letters, such as \".com\", \".co.uk\" or \".de\"");
}

TEST(PreferenceListTest, EditsStoreIntoTheOptionsAndTheSettingsRow) {
  TestProject project;
  UserOptions& o = *App().Options;
  using R = PreferenceList::StoreResult;
  EXPECT_EQ(PreferenceList::StoreText(6, "9"), R::Stored);
  EXPECT_EQ(o.ImportCMS, 9);
  // Double quotes are taken out of this row's text, so a"b" c is stored as ab c. The form letter
  // in row 27 keeps its text unchanged, including the blanks at both ends.
  EXPECT_EQ(PreferenceList::StoreText(1, "a\"b\" c"), R::Stored);
  EXPECT_EQ(o.AllowedChars, "ab c");
  EXPECT_EQ(PreferenceList::StoreText(27, "  Dear, cousin  "), R::Stored);
  EXPECT_EQ(o.myFormLetter, "  Dear, cousin  ");
  EXPECT_EQ(PreferenceList::StoreText(10, "False"), R::NotEditable);  // a toggle is not typed
  EXPECT_TRUE(o.ImportAddRelatives);
  // StoreToggle answers whether it took the edit. It refuses key 20, although that row shows True
  // or False, and key 6, which holds a number.
  EXPECT_TRUE(PreferenceList::StoreToggle(10, false));
  EXPECT_TRUE(PreferenceList::StoreToggle(19, true));
  EXPECT_TRUE(App().Privatize);
  App().Privatize = false;
  EXPECT_FALSE(PreferenceList::StoreToggle(20, false));  // the switch has its own way
  EXPECT_FALSE(PreferenceList::StoreToggle(6, true));

  SettingsMethods::SaveSettings();
  // Fresh options make sure that the values checked below come from the saved row and not from
  // memory. This also destroys the object that o refers to, so o must not be used from here on.
  App().Options = std::make_unique<UserOptions>();
  ASSERT_TRUE(project.Reopen());
  SettingsMethods::LoadSettings();
  EXPECT_EQ(App().Options->ImportCMS, 9);
  EXPECT_EQ(App().Options->AllowedChars, "ab c");
  EXPECT_EQ(App().Options->myFormLetter, "  Dear, cousin  ");
  EXPECT_FALSE(App().Options->ImportAddRelatives);
}

TEST(PreferenceListTest, PrivacyModeIsReadBackWithTheProject) {
  TestProject project;
  // A project that was never closed has no row: privacy starts off.
  App().Privatize = true;
  SettingsMethods::LoadSettings();
  EXPECT_FALSE(App().Privatize);

  App().Privatize = true;
  SettingsMethods::SaveSettings();
  // The mode in memory is set to the opposite of the saved one before each load; a load that left
  // it alone would otherwise pass.
  App().Privatize = false;
  ASSERT_TRUE(project.Reopen());
  SettingsMethods::LoadSettings();
  EXPECT_TRUE(App().Privatize);

  // Two saves in a row, on and then off, show that the later one replaces the earlier.
  SettingsMethods::SaveSettings();
  App().Privatize = false;
  SettingsMethods::SaveSettings();
  App().Privatize = true;
  ASSERT_TRUE(project.Reopen());
  SettingsMethods::LoadSettings();
  EXPECT_FALSE(App().Privatize);
}

TEST(PreferenceListTest, ResetKeepsTheLocationsAndMarksTheNotesSeen) {
  TestProject project;
  UserOptions& o = *App().Options;
  o.CurrentDatabase = "Mine.db";
  o.dbFolder = "/data/Mine.db";
  o.BackupDirectory = "/backups";
  o.BackupLocation = "/backups/Mine";
  o.ImportCMS = 20;
  o.myDomain = ".de";
  o.MaxTotalCMS = 50;
  App().Privatize = true;
  PreferenceList::ResetDefaults();
  // The options are fetched through App() again after the reset instead of through o, so the
  // checks hold even if the reset puts a new object in place.
  const UserOptions& n = *App().Options;
  EXPECT_EQ(n.CurrentDatabase, "Mine.db");
  EXPECT_EQ(n.dbFolder, "/data/Mine.db");
  EXPECT_EQ(n.BackupDirectory, "/backups");
  EXPECT_EQ(n.BackupLocation, "/backups/Mine");
  EXPECT_EQ(n.VersionNotes, 2);
  EXPECT_EQ(n.ImportCMS, 7);
  EXPECT_EQ(n.myDomain, ".com");
  EXPECT_EQ(n.MaxTotalCMS, 9999);
  // Privacy mode is held by App() and not by the options, so the reset leaves it on. The test then
  // turns it off itself, so that it does not carry over to later tests.
  EXPECT_TRUE(App().Privatize);
  App().Privatize = false;
}

TEST(PreferenceListTest, PrimaryKeysAreMarkedKeyByKeyByTheirForm) {
  TestProject project;
  Database& db = project.Db();
  const qint64 relative = db.AddRow("Relatives", DatabaseRow().Set("RelativeName", "R"));
  // A space anywhere in the key makes it not primary, even at the start or end. A tab does not
  // count as a space, and an empty key is primary.
  const std::pair<const char*, bool> keys[] = {{"John Smith", false}, {"ABC123", true}, {" lead", false},
                                               {"trail ", false},     {"", true},       {"a\tb", true}};
  // Each mark is stored as the opposite of the right one, so the first run has to change all six
  // rows and the second none.
  for (const auto& [key, primary] : keys)
    db.AddRow("MatchKeys", DatabaseRow()
                               .Set("RelativeId", relative)
                               .Set("MatchSource", 1)
                               .Set("MatchKey", QString::fromUtf8(key))
                               .Set("isPrimaryKey", !primary));
  // The statements that read every key run beside the window, with the commit.
  struct Threads {
    std::thread::id window = std::this_thread::get_id();
    std::atomic<int> onWindow{0}, beside{0};
  } threads;
  // SQLite calls this back on the thread that runs the statement, which is how the test learns
  // where the work is done. The counters are atomic because that thread is not the one reading
  // them. The callback holds a pointer to threads, so it is removed further down while threads
  // still exists.
  sqlite3_trace_v2(
      db.Handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* context, void* statement, void*) {
        auto* t = static_cast<Threads*>(context);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql && std::strncmp(sql, "Update MatchKeys", 16) == 0)
          ++(std::this_thread::get_id() == t->window ? t->onWindow : t->beside);
        return 0;
      },
      &threads);
  for (int run = 0; run < 2; ++run) {
    // sqlite3_total_changes counts from the opening of the connection, so only the difference over
    // one run says how many rows that run wrote.
    const int changes = sqlite3_total_changes(db.Handle());
    ASSERT_TRUE(AnswerOf([](auto then) { PreferenceList::ClassifyPrimaryKeys(then); }, false));
    // Only the marks that change are written.
    EXPECT_EQ(sqlite3_total_changes(db.Handle()) - changes, run == 0 ? 6 : 0);
    EXPECT_EQ(threads.onWindow.load(), 0);
    // Each run issues two updates, even the second one, which finds nothing to change: the count
    // is 2 after the first run and 4 after the second.
    EXPECT_EQ(threads.beside.load(), 2 * (run + 1));
    for (const auto& [key, primary] : keys) {
      RowSetPtr rs = db.Select("Select isPrimaryKey from MatchKeys where MatchKey = ?", {QString::fromUtf8(key)});
      ASSERT_TRUE(rs && rs->RowCount() == 1) << key;
      EXPECT_EQ(rs->ColumnAt(0).BooleanValue(), primary) << key << " run " << run;
    }
  }
  sqlite3_trace_v2(db.Handle(), 0, nullptr, nullptr);
  // A failed write changes no mark.
  MessageRecorder messages;
  // This update has to come before the trigger is made, since the trigger would stop it too. It
  // leaves ABC123 with a wrong mark, so that the next run must try to write that row and fail.
  ASSERT_TRUE(db.Execute("Update MatchKeys set isPrimaryKey = 0 where MatchKey = 'ABC123'"));
  ASSERT_TRUE(
      db.Execute("CREATE TRIGGER nokeys BEFORE UPDATE ON MatchKeys WHEN new.MatchKey = 'ABC123' "
                 "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
  // John Smith gets a wrong mark as well, which a successful run would set back to 0. Still
  // finding 1 after the failure shows that no part of the run was kept.
  db.Execute("Update MatchKeys set isPrimaryKey = 1 where MatchKey = 'John Smith'");
  EXPECT_FALSE(AnswerOf([](auto then) { PreferenceList::ClassifyPrimaryKeys(then); }, true));
  EXPECT_EQ(db.Select("Select isPrimaryKey from MatchKeys where MatchKey = 'John Smith'")->ColumnAt(0).IntegerValue(),
            1);
  EXPECT_TRUE(messages->Texts().last().startsWith("SetupPrimaryKeys"));
}

}  // namespace
