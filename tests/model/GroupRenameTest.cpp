/*
 * Checks that ChangeGrpName either renames a group in every table checked here for the current
 * profile or changes nothing. SetUp gives two profiles the same group names in three tables, plus
 * ahnentafel entries for the current profile's own relative. Where() reads those rows into one
 * string, which the tests compare before and after a call. The return value is the text the cell
 * shows, and the reason for a refusal is read from the recorded messages.
 */
#include "GroupTestSupport.h"
#include "core/ProjectDatabase.h"

using namespace GroupMethods;

namespace {

class GroupRenameTest : public GroupDbTest {
 protected:
  void SetUp() override {
    // Has to run first: the rows below need its open project, `profile` and `own`.
    GroupDbTest::SetUp();
    other = AddProfile("Other", "OT", AddRelativeRow("Other"));
    AddEntry(own, 1, "", "", "Smith-Jones");
    AddEntry(own, 2, "", "", "Brown-Hall");
    // Differs from entry 1 in letter case only, to show that a rename finds its rows without
    // regard to case.
    AddEntry(own, 3, "", "", "SMITH-JONES");
    const qint64 cousin = AddRelativeRow("Cousin");
    for (qint64 p : {profile, other}) {
      Db()->AddRow("ProfileToMatches",
                   DatabaseRow().Set("ProfileId", p).Set("RelativeId", cousin).Set("GroupName", "smith-jones"));
      Db()->AddRow("Narratives", DatabaseRow().Set("ProfileId", p).Set("GroupName", "Smith-Jones"));
      Db()->AddRow("ProfileToRelative",
                   DatabaseRow().Set("ProfileId", p).Set("RelativeId", cousin).Set("FamilyGroup", "Smith-Jones"));
    }
    Db()->AddRow("GroupColors", DatabaseRow().Set("GroupName", "Smith-Jones").Set("ColorMe", "&h00010203"));
  }
  // The group of every row of interest, profile rows first.
  QString Where() {
    // Gives eight parts: for each of three tables the current profile and then `other`, and last
    // the entries 1 and 3 of `own`.
    QStringList parts;
    for (const char* sql : {"Select GroupName from ProfileToMatches where ProfileId = ?",
                            "Select GroupName from Narratives where ProfileId = ?",
                            "Select FamilyGroup from ProfileToRelative where ProfileId = ?"}) {
      parts << Text(sql, {profile}) << Text(sql, {other});
    }
    parts << Field(own, 1, "GroupName") << Field(own, 3, "GroupName");
    return parts.join('|');
  }
  qint64 other = -1;
};

TEST_F(GroupRenameTest, RefusalsChangeNothing) {
  struct Case {
    const char* typed;
    const char* result;
    const char* message;
  };
  const QString before = Where();
  // The period makes "Smith-Jones." more than a change of case; cleaning strips it, and the name
  // left is already in use. Nothing is left of "/.'" after cleaning.
  const Case cases[] = {
      {"smith-jones", "Smith-Jones", ""},  // letter case only
      {"Smith-Jones.", "Smith-Jones", "Cannot change group name as it is already being used by this Profile"},
      {"Brown-Hall", "Smith-Jones", "Cannot change group name as it is already being used by this Profile"},
      {"/.'", "Smith-Jones", "Group name must not be blank"},
  };
  for (const Case& c : cases) {
    messages->shown.clear();
    EXPECT_EQ(ChangeGrpName(App().Main().CurrentProfile(), "Smith-Jones", c.typed), QString(c.result)) << c.typed;
    EXPECT_EQ(messages->Texts().join('|'), QString(c.message)) << c.typed;
    EXPECT_EQ(Where(), before) << c.typed;
  }
  // No group before: the cell shows the text, nothing is stored.
  EXPECT_EQ(ChangeGrpName(App().Main().CurrentProfile(), " ", "New-Name"), "New-Name");
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where GroupName = 'New-Name'"), 0);
}

TEST_F(GroupRenameTest, RenameReachesEveryTableOfTheCurrentProfileOnly) {
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "Smith-Jones"), QColor(1, 2, 3));  // now cached
  // Written straight to the table, so the cached colour stays at (1, 2, 3) until the rename clears
  // it.
  Db()->Execute("Update GroupColors set ColorMe = '&h00040506'");
  // Cleaning drops "/" and "'", trims the ends and reduces inner runs of spaces to one.
  EXPECT_EQ(ChangeGrpName(App().Main().CurrentProfile(), "Smith-Jones", " Smyth /  Jones-O'Neil "),
            "Smyth Jones-ONeil");
  // All three spellings of the old name are replaced, while parts 2, 4 and 6, the rows of `other`,
  // keep theirs.
  EXPECT_EQ(Where(),
            "Smyth Jones-ONeil|smith-jones|Smyth Jones-ONeil|Smith-Jones|Smyth Jones-ONeil|Smith-Jones|"
            "Smyth Jones-ONeil|Smyth Jones-ONeil");
  EXPECT_EQ(Field(own, 2, "GroupName"), "Brown-Hall");
  // The old colour row stays; the new name gets its own when asked.
  EXPECT_EQ(Count("Select count(*) from GroupColors where GroupName = 'Smith-Jones'"), 1);
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "Smith-Jones"),
            QColor(4, 5, 6));  // the rename cleared the cache
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "Smyth Jones-ONeil"), App().ColorLightGrey);
  // A name used only in another letter case is not a duplicate.
  EXPECT_EQ(ChangeGrpName(App().Main().CurrentProfile(), "Brown-Hall", "brown-HALL"), "Brown-Hall");
  EXPECT_EQ(ChangeGrpName(App().Main().CurrentProfile(), "Brown-Hall", "smyth jones-oneil"), "smyth jones-oneil");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(GroupRenameTest, FailureInOneTableChangesNoTableAndIsReported) {
  const QString before = Where();
  // The trigger aborts updates of Ahnentafels only, so unchanged rows in the other tables show
  // that the rename is undone as a whole.
  Db()->Execute("Create Trigger NoRename Before Update On Ahnentafels Begin Select Raise(Abort, 'blocked'); End");
  EXPECT_EQ(ChangeGrpName(App().Main().CurrentProfile(), "Smith-Jones", "Smyth-Jones"), "Smith-Jones");
  EXPECT_EQ(Where(), before);
  EXPECT_EQ(messages->Texts(), QStringList({"ChangeDBGroupName Database Error: blocked"}));
  // A table and column that hold no group name are refused.
  EXPECT_FALSE(ChangeDBGroupName(App().Main().CurrentProfile(), "Relatives", "RelativeName", "a", "b"));
}

}  // namespace
