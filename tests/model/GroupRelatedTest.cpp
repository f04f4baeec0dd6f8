/*
 * Checks the group lookups that walk an ahnentafel, where entry n has its parents at 2n and 2n+1
 * and its child at n/2 rounded down, and the name lists built from match and relative links. Tests
 * write rows into the fixture's database, call a lookup and compare the result, order included.
 * FakePopup stands in for the widget, so LoadGroups can be followed from table rows to popup rows
 * and selected index. Two results outlive a call: the list that GetAssociatedGrpData returns by
 * reference and the choices kept by ToGroupChoices.
 */
#include "GroupTestSupport.h"
#include "StatementCounter.h"
#include "core/ProjectDatabase.h"

using namespace GroupMethods;

namespace {

using GroupRelatedTest = GroupDbTest;

TEST_F(GroupRelatedTest, AncestorGroupsLevelByLevelAndAMissingEntryEndsItsBranch) {
  // Present: 1, 2, 3, 4, 6, 12 and, above missing entries, 16 and 26.
  const char* rows[][2] = {{"1", ""},       {"2", "A-B"},  {"3", "C-D"},  {"4", "K-L"},
                           {"6", "NoDash"}, {"12", "E-F"}, {"16", "G-H"}, {"26", "I-J"}};
  for (const auto& r : rows) AddEntry(own, QString(r[0]).toLongLong(), "", "", r[1]);
  // Entry 6 has no "-" in its group, so its name is left out, yet the walk goes on through it to
  // 12. Entry 16 would need the missing 8 and 26 the missing 13, so neither is reached.
  EXPECT_EQ(GetAncestorGroups(App().Main().CurrentProfile(), 1), QStringList({"", "A-B", "C-D", "K-L", "E-F"}));
  // The starting entry's own group is listed even without a "-", just as the empty group of entry
  // 1 was above.
  EXPECT_EQ(GetAncestorGroups(App().Main().CurrentProfile(), 6), QStringList({"NoDash", "E-F"}));
  EXPECT_TRUE(GetAncestorGroups(App().Main().CurrentProfile(), 5).isEmpty());
  EXPECT_TRUE(GetAncestorGroups(App().Main().CurrentProfile(), 0).isEmpty());
  EXPECT_TRUE(GetAncestorGroups(App().Main().CurrentProfile(), -1).isEmpty());

  // Down the line: 13 -> 6, 3, 1, a missing entry skipped.
  const qint64 r = AddRelativeRow("Cousin");
  AddEntry(r, 13, "", "", "X-Y");
  AddEntry(r, 3, "", "", "C-D");
  AddEntry(r, 1, "", "", "");
  // A gap does not end this walk as it does on the way up, and the empty group of entry 1 is kept.
  EXPECT_EQ(GetAssociatedGroups(r, "X-Y", false), QStringList({"X-Y", "C-D", ""}));
  EXPECT_EQ(GetAssociatedGroups(r, "C-D", true), QStringList({"C-D", ""}));
  // A name that no entry holds still comes back as the only item.
  EXPECT_EQ(GetAssociatedGroups(r, "Absent-Name", false), QStringList({"Absent-Name"}));
  EXPECT_EQ(GetAssociatedGroups(own, "A-B", true), QStringList({"A-B"}));  // a profile's own relative
}

TEST_F(GroupRelatedTest, AssociatedDataAndValidGroups) {
  // 1 Smith; parents 2 Smith / 3 Jones; 6 Hall-Lee3 with parents 12 Hall and
  // 13 (blank surname: ends the branch, 26 unread).
  AddEntry(own, 1, "", "Smith", "Smith-Jones");
  AddEntry(own, 2, "", "Smith", "");
  AddEntry(own, 3, "", "Jones", "Hall-Lee");
  AddEntry(own, 6, "", "Hall", "Hall-Lee3");
  AddEntry(own, 7, "", "lee", "X");
  AddEntry(own, 12, "", "HALL", "Hall-Moe");
  AddEntry(own, 13, "", "", "Nope-Nope");
  AddEntry(own, 26, "", "Deep", "Deep-Down");
  QStringList& first = GetAssociatedGrpData(App().Main().CurrentProfile(), "Hall-Lee3", "Surname");
  // The line through entry 6 holds Hall at 6, HALL at 12, Jones at 3 and Smith at 1. Values are
  // lowercased before duplicates merge, and the list is sorted. Entry 7 is off this line, so "lee"
  // is absent.
  EXPECT_EQ(first, QStringList({"hall", "jones", "smith"}));
  // Check `first` before this call, which refills the list it refers to.
  QStringList& second = GetAssociatedGrpData(App().Main().CurrentProfile(), "Hall-Lee", "GroupName");
  EXPECT_EQ(&first, &second);  // the one module list
  // Digits dropped, "X" has no "-"; a non-blank group lets the walk go on to 26.
  EXPECT_EQ(second, QStringList({"Deep-Down", "Hall-Lee", "Hall-Moe", "Nope-Nope"}));
  EXPECT_TRUE(GetAssociatedGrpData(App().Main().CurrentProfile(), "  ", "Surname").isEmpty());
  EXPECT_TRUE(GetAssociatedGrpData(App().Main().CurrentProfile(), "Absent-Name", "Surname").isEmpty());

  // Unlike the list above, this one keeps "Hall-Lee3" with its digit, and it also holds
  // "Smith-Jones" from entry 1.
  EXPECT_EQ(GetValidGroups(App().Main().CurrentProfile(), "Hall-Lee3"),
            QStringList({"Deep-Down", "Hall-Lee", "Hall-Lee3", "Hall-Moe", "Nope-Nope", "Smith-Jones"}));
  EXPECT_EQ(GetValidGroups(App().Main().CurrentProfile(), "Absent-Name"), QStringList({"Absent-Name"}));
}

TEST_F(GroupRelatedTest, GroupRelativesOncePerRelative) {
  const qint64 a = AddRelativeRow("A");
  const qint64 b = AddRelativeRow("B");
  // Relative a is linked three times but may be returned only once.
  for (qint64 r : {a, b, a, a})
    Db()->AddRow("ProfileToMatches",
                 DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("GroupName", "Smith-Jones"));
  // The same group name under another profile id must not bring `own` into the result.
  Db()->AddRow("ProfileToMatches",
               DatabaseRow().Set("ProfileId", profile + 1).Set("RelativeId", own).Set("GroupName", "Smith-Jones"));
  EXPECT_EQ(GetGroupRelatives(App().Main().CurrentProfile(), "Smith-Jones"), QList<qint64>({a, b}));
  EXPECT_TRUE(GetGroupRelatives(App().Main().CurrentProfile(), "smith-jones").isEmpty());
  SetTestProfile(nullptr);
  EXPECT_TRUE(GetGroupRelatives(App().Main().CurrentProfile(), "Smith-Jones").isEmpty());
}

// A pop-up as the loader sees it.
struct FakePopup : GroupPopup {
  explicit FakePopup(QString n) : name(std::move(n)) {}
  // LoadGroups tells popups apart by this name: "btnSelectGroup" lists the groups of
  // ProfileToMatches, "FamilyGroup" those of ProfileToRelative.
  QString Name() const override { return name; }
  int RowCount() const override { return static_cast<int>(rows.size()); }
  void RemoveAllRows() override { rows.clear(); }
  void AddRow(const QString& t) override { rows << t; }
  void RemoveRow(int r) override { rows.removeAt(r); }
  void SetListIndex(int r) override { selected = r; }
  QString name;
  QStringList rows;
  // Starts at neither -1 nor 0, the two indexes the tests expect from LoadGroups, so a popup it
  // never set can be told apart.
  int selected = -2;
};

TEST_F(GroupRelatedTest, PopupsListDistinctGroupsOnce) {
  const qint64 r = AddRelativeRow("A");
  for (const char* g : {"Smith-Jones", "Hall-Lee", "Smith-Jones", "", "hall-lee", "Abel-Zed"})
    Db()->AddRow("ProfileToMatches", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("GroupName", g));
  Db()->AddRow("ProfileToRelative",
               DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("FamilyGroup", "Hall-Lee"));

  FakePopup segments("btnSelectGroup");
  LoadGroups(App().Main().CurrentProfile(), segments);
  // Binary order puts "hall-lee" after the capitals: not next to "Hall-Lee".
  EXPECT_EQ(segments.rows, QStringList({"Select Segment Group", "Abel-Zed", "Hall-Lee", "Smith-Jones", "hall-lee"}));
  EXPECT_EQ(segments.selected, 0);
  // Stands for a choice made by the user, which a second load must not reset to 0.
  segments.selected = 3;
  LoadGroups(App().Main().CurrentProfile(), segments);  // loaded: left alone
  EXPECT_EQ(segments.selected, 3);
  EXPECT_EQ(ToGroupChoices(App().Main().CurrentProfile(), "Anything"),
            QStringList({"Abel-Zed", "Hall-Lee", "Smith-Jones", "hall-lee"}));
  {
    // Kept until the links change: no second scan.
    StatementCounter again;
    EXPECT_EQ(ToGroupChoices(App().Main().CurrentProfile(), "Anything"),
              QStringList({"Abel-Zed", "Hall-Lee", "Smith-Jones", "hall-lee"}));
    EXPECT_EQ(again.count, 0);
  }
  // The insert alone has to make the kept list stale: "Berg-Ek" must appear without an explicit
  // reset.
  const qint64 added = Db()->AddRow(
      "ProfileToMatches", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("GroupName", "Berg-Ek"));
  EXPECT_EQ(ToGroupChoices(App().Main().CurrentProfile(), "Anything"),
            QStringList({"Abel-Zed", "Berg-Ek", "Hall-Lee", "Smith-Jones", "hall-lee"}));
  Db()->Execute("DELETE FROM ProfileToMatches WHERE Id = ?", {added});

  FakePopup family("FamilyGroup");
  LoadGroups(App().Main().CurrentProfile(), family);
  // With a single name there is no prompt row, and the index is -1.
  EXPECT_EQ(family.rows, QStringList({"Hall-Lee"}));
  EXPECT_EQ(family.selected, -1);
  LoadGroups(App().Main().CurrentProfile(), family);  // one row: filled again
  // Refilling replaces the row; appending would list "Hall-Lee" twice.
  EXPECT_EQ(family.rows, QStringList({"Hall-Lee"}));

  SetTestProfile(nullptr);
  FakePopup none("FamilyGroup");
  LoadGroups(App().Main().CurrentProfile(), none);
  // Without a profile there are no names, so only the prompt is left, selected at 0.
  EXPECT_EQ(none.rows, QStringList({"Select Group"}));
  EXPECT_EQ(none.selected, 0);
}

// Being stored is not enough: "Kent,England" has two parts. Four parts fail even when the last
// three are a stored region, and the stored "Cork , Munster , Ireland" does not match a spelling
// without the spaces before its commas.
TEST_F(GroupRelatedTest, RegionsAreThreeExactParts) {
  Db()->AddRow("Locations", DatabaseRow().Set("Location", "Sangamon, Illinois, USA"));
  Db()->AddRow("Locations", DatabaseRow().Set("Location", "Kent,England"));
  Db()->AddRow("Locations", DatabaseRow().Set("Location", "Cork , Munster , Ireland"));
  EXPECT_TRUE(isValidRegion("Sangamon, Illinois, USA"));
  EXPECT_FALSE(isValidRegion("Kent,England"));
  EXPECT_FALSE(isValidRegion("A, Sangamon, Illinois, USA"));
  EXPECT_FALSE(isValidRegion("Cork, Munster, Ireland"));
  EXPECT_FALSE(isValidRegion("sangamon, illinois, usa"));
}

}  // namespace
