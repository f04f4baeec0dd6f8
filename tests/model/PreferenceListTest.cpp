// The rows of the preferences list and what an edit of each stores.

#include <gtest/gtest.h>

#include "TestProject.h"
#include "core/Database.h"
#include "core/App.h"
#include "core/Settings.h"
#include "core/UserOptions.h"
#include "model/PreferenceList.h"

namespace {

using PreferenceList::Kind;

TEST(PreferenceListTest, RowsInDisplayOrderWithTheirKeys) {
  TestProject project;
  QList<qint64> keys;
  QStringList headings;
  for (const auto& r : PreferenceList::Rows()) {
    keys << r.key;
    if (r.kind == Kind::Heading) headings << r.label;
  }
  EXPECT_EQ(keys, QList<qint64>({-1, 3, 4, 24, 5, -1, 6, 7, 2, 8, 12, 31, 1, 9, 40, -1, 10, 28,
                                 11, 13, 29, -1, 35, 36, 37, 34, 32, 14, 25, 26, 27, 30, 18, 19, 20}));
  EXPECT_EQ(headings, QStringList({"Display", "Import Criteria", "Data Load", "Miscellaneous"}));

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

TEST(PreferenceListTest, WholeNumbersAreReadFromTheTextsStart) {
  const std::pair<const char*, qint64> cases[] = {
      {"7.9", 7},  {"-2.5", -2}, {"abc", 0}, {"-3", -3}, {"12abc", 12}, {"", 0},
      {" 42", 42}, {"+5", 5},    {"-", 0},   {".5", 0},  {"99999999999999999999", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(PreferenceList::ToWholeNumber(text), value) << text;
}

TEST(PreferenceListTest, EditsStoreIntoTheOptionsAndTheSettingsRow) {
  TestProject project;
  UserOptions& o = *App().Options;
  EXPECT_TRUE(PreferenceList::StoreText(6, "7.9"));
  EXPECT_EQ(o.ImportCMS, 7);
  EXPECT_TRUE(PreferenceList::StoreText(2, "2.5"));
  EXPECT_EQ(o.ImportLength, 2);
  EXPECT_TRUE(PreferenceList::StoreText(1, "a\"b\" c"));
  EXPECT_EQ(o.AllowedChars, "ab c");
  EXPECT_TRUE(PreferenceList::StoreText(27, "  Dear, cousin  "));
  EXPECT_EQ(o.myFormLetter, "  Dear, cousin  ");
  EXPECT_FALSE(PreferenceList::StoreText(10, "False"));  // a toggle is not typed
  EXPECT_TRUE(o.ImportAddRelatives);
  EXPECT_TRUE(PreferenceList::StoreToggle(10, false));
  EXPECT_TRUE(PreferenceList::StoreToggle(19, true));
  EXPECT_TRUE(App().Privatize);
  App().Privatize = false;
  EXPECT_FALSE(PreferenceList::StoreToggle(20, false));  // the switch has its own way
  EXPECT_FALSE(PreferenceList::StoreToggle(6, true));

  SettingsMethods::SaveSettings();
  App().Options = std::make_unique<UserOptions>();
  ASSERT_TRUE(project.Reopen());
  SettingsMethods::LoadSettings();
  EXPECT_EQ(App().Options->ImportCMS, 7);
  EXPECT_EQ(App().Options->AllowedChars, "ab c");
  EXPECT_EQ(App().Options->myFormLetter, "  Dear, cousin  ");
  EXPECT_FALSE(App().Options->ImportAddRelatives);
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
  const UserOptions& n = *App().Options;
  EXPECT_EQ(n.CurrentDatabase, "Mine.db");
  EXPECT_EQ(n.dbFolder, "/data/Mine.db");
  EXPECT_EQ(n.BackupDirectory, "/backups");
  EXPECT_EQ(n.BackupLocation, "/backups/Mine");
  EXPECT_EQ(n.VersionNotes, 2);
  EXPECT_EQ(n.ImportCMS, 7);
  EXPECT_EQ(n.myDomain, ".com");
  EXPECT_EQ(n.MaxTotalCMS, 9999);
  EXPECT_TRUE(App().Privatize);
  App().Privatize = false;
}

TEST(PreferenceListTest, PrimaryKeysAreMarkedKeyByKeyByTheirForm) {
  TestProject project;
  Database& db = project.Db();
  const qint64 relative = db.AddRow("Relatives", DatabaseRow().Set("RelativeName", "R"));
  const std::pair<const char*, bool> keys[] = {{"John Smith", false}, {"ABC123", true}, {" lead", false},
                                               {"trail ", false},     {"", true},       {"a\tb", true}};
  for (const auto& [key, primary] : keys)
    db.AddRow("MatchKeys", DatabaseRow()
                               .Set("RelativeId", relative)
                               .Set("MatchSource", 1)
                               .Set("MatchKey", QString::fromUtf8(key))
                               .Set("isPrimaryKey", !primary));
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(PreferenceList::ClassifyPrimaryKeys());
    for (const auto& [key, primary] : keys) {
      RowSetPtr rs = db.Select("Select isPrimaryKey from MatchKeys where MatchKey = ?", {QString::fromUtf8(key)});
      ASSERT_TRUE(rs && rs->RowCount() == 1) << key;
      EXPECT_EQ(rs->ColumnAt(0).BooleanValue(), primary) << key << " run " << run;
    }
  }
  // A failed write changes no mark.
  MessageRecorder messages;
  ASSERT_TRUE(db.Execute("CREATE TRIGGER nokeys BEFORE UPDATE ON MatchKeys WHEN new.MatchKey = 'ABC123' "
                         "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
  db.Execute("Update MatchKeys set isPrimaryKey = 1 where MatchKey = 'John Smith'");
  EXPECT_FALSE(PreferenceList::ClassifyPrimaryKeys());
  EXPECT_EQ(db.Select("Select isPrimaryKey from MatchKeys where MatchKey = 'John Smith'")->ColumnAt(0).IntegerValue(),
            1);
  EXPECT_TRUE(messages->Texts().last().startsWith("SetupPrimaryKeys"));
}

}  // namespace
