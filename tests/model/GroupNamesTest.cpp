#include "GroupTestSupport.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"

using namespace GroupMethods;

namespace {

using GroupNamesTest = GroupDbTest;

// Entry 1 Tom Smith; parents 2 Smith and 3 Jones; the couple Smith-Brown is
// the parents of both 2 (4, 5) and 3 (6, 7); 12 is the father of 6.
void AddFamily(qint64 r) {
  const char* names[][2] = {{"1", "Tom Smith"}, {"2", "John Smith"}, {"3", "Mary Jones"}, {"4", "Bill Smith"},
                            {"5", "Ann Brown"}, {"6", "Bill Smith"}, {"7", "Ann Brown"},  {"12", "Joe Smith"}};
  for (const auto& n : names) GroupDbTest::AddEntry(r, QString(n[0]).toLongLong(), n[1]);
}

TEST_F(GroupNamesTest, ProfileAhnentafelNamesEveryEntryOnceWithOneColourRowPerName) {
  AddFamily(own);
  Db()->AddRow("GroupColors", DatabaseRow().Set("GroupName", "Smith-Jones").Set("ColorMe", "&h00FF0000"));
  const QStringList expected = {"1=Smith-Jones", "2=Smith-Brown",   "3=Smith-Brown3", "4=Smith4",
                                "5=Brown5",      "6=Smith-Unknown", "7=Brown7",       "12=Smith12"};
  for (int run = 0; run < 2; ++run) {
    AssignGroupNames(App().Main().CurrentProfile(), own);
    QStringList names;
    RowSetPtr rs = Db()->Select("Select Seq, GroupName from Ahnentafels where RelativeId = ? Order By Seq", {own});
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
      names << rs->ColumnAt(0).StringValue() + "=" + rs->ColumnAt(1).StringValue();
    EXPECT_EQ(names, expected) << "run " << run;
    EXPECT_EQ(Count("Select count(*) from GroupColors"), 8) << "run " << run;
    EXPECT_EQ(Count("Select count(distinct GroupName) from GroupColors"), 8) << "run " << run;
  }
  EXPECT_EQ(Text("Select ColorMe from GroupColors where GroupName = 'Smith-Jones'"), "&h00FF0000");
  // A new name gets the colour of its place, not black.
  EXPECT_EQ(Text("Select ColorMe from GroupColors where GroupName = 'Smith12'"),
            Sources::ColorText(ComputeGroupColor(12)));
  EXPECT_NE(ComputeGroupColor(12), App().ColorBlack);
  EXPECT_EQ(Text("Select ColorMe from GroupColors where GroupName = 'Smith-Brown'"), "&h00EAEAEA");
  EXPECT_EQ(Count("Select AhnentafelLocked from Relatives where Id = ?", {own}), 1);
  EXPECT_EQ(Text("Select AlternateList from Surnames where Surname = 'Brown'"), "Brown");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(GroupNamesTest, OtherRelativeGetsPlainNamesAndNoColours) {
  const qint64 r = AddRelativeRow("Cousin");
  AddFamily(r);
  AddEntry(r, 0, "Zero Entry");  // never stored by imports; left alone, no endless walk
  AssignGroupNames(App().Main().CurrentProfile(), r);
  EXPECT_EQ(Field(r, 2, "GroupName"), "Smith-Brown");
  EXPECT_EQ(Field(r, 3, "GroupName"), "Smith-Brown");
  EXPECT_EQ(Field(r, 12, "GroupName"), "");
  EXPECT_EQ(Field(r, 0, "GroupName"), "");
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 0);
  EXPECT_EQ(Count("Select count(*) from Surnames"), 0);
  EXPECT_EQ(Count("Select AhnentafelLocked from Relatives where Id = ?", {r}), 1);

  const qint64 empty = AddRelativeRow("Nobody");
  AssignGroupNames(App().Main().CurrentProfile(), empty);
  EXPECT_TRUE(Value("Select AhnentafelLocked from Relatives where Id = ?", {empty}).isNull());
}

TEST_F(GroupNamesTest, GroupNameFormsOfAnEntry) {
  const qint64 r = AddRelativeRow("Forms");
  // n: father 2n, mother 2n+1
  AddEntry(r, 2, "", "Smith");  // 1: Smith + Jones
  AddEntry(r, 3, "", "Jones");
  AddEntry(r, 7, "", "Jones");      // 3: missing father
  AddEntry(r, 8, "", "Smith");      // 4: missing mother
  AddEntry(r, 10, "Some One", "");  // 5: father without surname, no mother
  AddEntry(r, 12, "", "Smith");     // 6: mother by her name
  AddEntry(r, 13, "Mary-Ann  O'Neil 2nd", "");
  AddEntry(r, 15, "", "");                 // 7: mother whose part is empty
  AddEntry(r, 17, "Jane Doe", "Unknown");  // 8: standard surname "Unknown"
  struct Case {
    qint64 seq;
    const char* name;
  };
  for (const Case& c :
       {Case{1, "Smith-Jones"}, Case{3, "Unknown-Jones"}, Case{4, "Smith-Unknown"}, Case{5, ""},
        Case{6, "Smith-MaryAnn ONeil nd"}, Case{7, "Unknown-"}, Case{9, ""}, Case{8, "Unknown-Jane Doe"}})
    EXPECT_EQ(GetGroupNames(r, c.seq), QString(c.name)) << c.seq;
  EXPECT_EQ(Field(r, 17, "StdSurname"), "");
  // With the option off "Unknown" stays.
  Db()->Execute("Update Ahnentafels set StdSurname = 'Unknown' where Seq = 17");
  App().Options->AssumeSingleNameIsSurname = false;
  EXPECT_EQ(GetGroupNames(r, 8), "Unknown-Unknown");
  EXPECT_EQ(GetGroupNames(r, 0), "");
}

TEST_F(GroupNamesTest, PrivateEntriesTakeTheirFathersLineSurname) {
  const qint64 r = AddRelativeRow("Private line");
  AddEntry(r, 2, "Private", "");
  AddEntry(r, 4, "John", "");
  AddEntry(r, 8, "", "");
  AddEntry(r, 16, "Old Hall", "Hall");
  AddEntry(r, 3, "private", "");  // no father line
  AddEntry(r, 6, "", "");
  FixPrivateSurnames(r);
  for (qint64 seq : {2, 4, 8}) {
    EXPECT_EQ(Field(r, seq, "Surname"), "Hall") << seq;
    EXPECT_EQ(Field(r, seq, "StdSurname"), "Hall") << seq;
  }
  EXPECT_EQ(Field(r, 2, "Name"), "Private");
  EXPECT_EQ(Field(r, 3, "Surname"), "");
  EXPECT_EQ(Field(r, 6, "Surname"), "");
  EXPECT_EQ(GetParentalData(r, 0), "EOL");
  EXPECT_EQ(GetParentalData(r, -4), "EOL");
}

TEST_F(GroupNamesTest, FatherRuleAndSpellingsFiledUnderTheirStandardSurname) {
  Db()->AddRow("Surnames", DatabaseRow().Set("Surname", "Jones").Set("AlternateList", "Jones, Jonas"));
  const char* names[][2] = {{"1", "Tom Smith"}, {"2", "John Smyth"}, {"3", "Mary Jones"},   {"6", "Bill Sanders"},
                            {"7", "Ann LNU"},   {"10", "Ed Miller"}, {"12", "Joe Sanders"}, {"13", "Sue UNKNOWN"}};
  for (const auto& n : names) AddEntry(own, QString(n[0]).toLongLong(), n[1]);
  ASSERT_TRUE(UpdateStdSurnameList(App().Main().CurrentProfile(), own));
  EXPECT_EQ(Field(own, 2, "Surname"), "Smyth");
  EXPECT_EQ(Field(own, 2, "StdSurname"), "Smith");    // same initial as his child
  EXPECT_EQ(Field(own, 6, "StdSurname"), "Sanders");  // child Jones: other initial
  // Entry 10's child (5) is missing: the pass goes on past it.
  EXPECT_EQ(Field(own, 10, "StdSurname"), "Miller");
  EXPECT_EQ(Field(own, 12, "StdSurname"), "Sanders");
  EXPECT_EQ(Field(own, 13, "StdSurname"), "");
  QStringList rows;
  RowSetPtr rs = Db()->Select("Select Surname, AlternateList from Surnames Order By Surname");
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
    rows << rs->ColumnAt(0).StringValue() + ":" + rs->ColumnAt(1).StringValue();
  // LNU and UNKNOWN are not filed; the page's ", " list comes back bare.
  EXPECT_EQ(rows, QStringList({"Jones:Jonas,Jones", "Miller:Miller", "Sanders:Sanders", "Smith:Smith,Smyth"}));
  EXPECT_EQ(App().MySurnames.value("Smyth"), "Smith");  // rebuilt after the pass

  // Another relative: its rows are rewritten, the table is left alone.
  const qint64 r = AddRelativeRow("Cousin");
  AddEntry(r, 1, "Al  Brown jr");
  ASSERT_TRUE(UpdateStdSurnameList(App().Main().CurrentProfile(), r));
  EXPECT_EQ(Field(r, 1, "Name"), "Al Brown jr");
  EXPECT_EQ(Field(r, 1, "StdSurname"), "Brown");
  EXPECT_EQ(Count("Select count(*) from Surnames where Surname = 'Brown'"), 0);

  // No current profile: nothing at all, not even a dictionary rebuild.
  App().MySurnames = {{"Marker", "Marker"}};
  SetTestProfile(nullptr);
  Db()->Execute("Update Ahnentafels set Name = 'X  Y' where Id = ?", {AddEntry(r, 2, "")});
  ASSERT_TRUE(UpdateStdSurnameList(App().Main().CurrentProfile(), r));
  EXPECT_EQ(Field(r, 2, "Name"), "X  Y");
  EXPECT_EQ(App().MySurnames.size(), 1);
}

TEST(GroupNameTests, ValidityAndTitleCase) {
  struct Case {
    const char* name;
    bool valid;
  };
  for (const Case& c :
       {Case{"Smith-Jones", true}, Case{"Smith", false}, Case{"Unknown-Jones", false}, Case{"Smith-LNU", false},
        Case{"Privateer-Jones", false}, Case{"Smith-Lnuxley", false}, Case{"-", true}})
    EXPECT_EQ(isValidGroup(c.name), c.valid) << c.name;
  EXPECT_EQ(toGrpTitleCase("van der berg-o neil"), "Van Der Berg-O Neil");
  EXPECT_EQ(toGrpTitleCase("SMITH-jones"), "Smith-Jones");
}

TEST_F(GroupNamesTest, DuplicateTestAndParentsWalk) {
  AddEntry(own, 1, "", "Smith", "Smith-Jones");
  AddEntry(own, 2, "", "Smith", "Smith-Brown");
  AddEntry(own, 3, "", "Jones", "Jones-Hall");
  AddEntry(own, 4, "", "Smith", "");
  AddEntry(own, 5, "", "", "Brown-X");  // blank surname: ends its line
  AddEntry(own, 10, "", "Above", "");   // never reached
  AddEntry(own, 8, "", "Smith", "");
  EXPECT_TRUE(isGrpDuplicate("Smith-Jones", own));
  EXPECT_FALSE(isGrpDuplicate("smith-jones", own));
  EXPECT_FALSE(isGrpDuplicate("Smith-Jones", 9999));

  sn().clear();
  GetParents(App().Main().CurrentProfile(), 2, 99999, "Surname");
  EXPECT_EQ(sn(), QStringList({"smith", "smith", "smith"}));  // 2, 4, 8; 5 blank
  sn().clear();
  GetParents(App().Main().CurrentProfile(), 1, 99999, "GroupName");
  // Pre-order, father first; the blank group of 4 ends its line (8 unread).
  EXPECT_EQ(sn(), QStringList({"Smith-Jones", "Smith-Brown", "Brown-X", "Jones-Hall"}));
  sn().clear();
  GetParents(App().Main().CurrentProfile(), 4, 3, "Surname");
  GetParents(App().Main().CurrentProfile(), 0, 99999, "Surname");
  GetParents(App().Main().CurrentProfile(), -2, 99999, "Surname");
  GetParents(App().Main().CurrentProfile(), 2, 99999, "Nonsense; drop table Ahnentafels");
  EXPECT_TRUE(sn().isEmpty());
  EXPECT_EQ(GetStdSurname(App().Main().CurrentProfile(), 3), "jones");
  EXPECT_EQ(GetStdSurname(App().Main().CurrentProfile(), 99), "");
}

}  // namespace

namespace {

TEST_F(GroupNamesTest, DatabaseErrorsLeaveTheAhnentafelAsItWas) {
  AddFamily(own);
  Db()->Execute("Create Trigger NoNewSurname Before Insert On Surnames Begin Select Raise(Abort, 'full'); End");
  EXPECT_FALSE(UpdateStdSurnameList(App().Main().CurrentProfile(), own));
  EXPECT_EQ(messages->Texts(), QStringList({"UpdateStdSurnameList Database Error: full"}));
  EXPECT_EQ(Field(own, 1, "StdSurname"), "");  // nothing of the pass kept
  // The naming stops with the failed surname pass: no stale names, no lock.
  messages->shown.clear();
  EXPECT_FALSE(AssignGroupNames(App().Main().CurrentProfile(), own));
  EXPECT_EQ(messages->Texts(), QStringList({"UpdateStdSurnameList Database Error: full"}));
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where GroupName <> ''"), 0);
  EXPECT_TRUE(Value("Select AhnentafelLocked from Relatives where Id = ?", {own}).isNull());

  messages->shown.clear();
  Db()->Execute("Drop Trigger NoNewSurname");
  Db()->Execute("Create Trigger NoColour Before Insert On GroupColors Begin Select Raise(Abort, 'blocked'); End");
  AssignGroupNames(App().Main().CurrentProfile(), own);
  EXPECT_EQ(messages->Texts(), QStringList({"Database Error: blocked"}));
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where GroupName <> ''"), 0);
  EXPECT_TRUE(Value("Select AhnentafelLocked from Relatives where Id = ?", {own}).isNull());

  // A failure after some colours were stored: the rolled-back colours are
  // not served from memory either.
  messages->shown.clear();
  Db()->Execute("Drop Trigger NoColour");
  Db()->Execute(
      "Create Trigger NoName12 Before Update On Ahnentafels When new.Seq = 12 And new.GroupName <> '' "
      "Begin Select Raise(Abort, 'late'); End");
  AssignGroupNames(App().Main().CurrentProfile(), own);
  EXPECT_EQ(messages->Texts(), QStringList({"Database Error: late"}));
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 0);
  EXPECT_EQ(toGroupColor(App().Main().CurrentProfile(), "Smith-Jones"), App().ColorBlack);
}

}  // namespace

namespace {

// The naming pass reads every entry once; what its parent lookups see must
// match the stored rows as the pass changes them.
TEST_F(GroupNamesTest, OnePassSeesTheFirstRowOfANumberAndTheMothersClearedSurname) {
  AddEntry(own, 1, "Tom Smith");
  AddEntry(own, 2, "John Smith");
  AddEntry(own, 3, "Jane Unknown");  // standard surname "Unknown": cleared when her child is named
  AddEntry(own, 6, "Bill Hall");
  AddEntry(own, 6, "Bob Stone");  // a second row of number 6: the first one is the father
  AddEntry(own, 7, "Ann Ray");
  AddEntry(own, 0, "Zero Entry", "", "Old name");
  AssignGroupNames(App().Main().CurrentProfile(), own);
  QStringList names;
  RowSetPtr rs =
      Db()->Select("Select Seq, GroupName, StdSurname from Ahnentafels where RelativeId = ? Order By Seq, Id", {own});
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
    names << rs->ColumnAt(0).StringValue() + "=" + rs->ColumnAt(1).StringValue() + "/" + rs->ColumnAt(2).StringValue();
  EXPECT_EQ(names, QStringList({"0=/Entry", "1=Smith-Jane Unknown/Smith", "2=Smith2/Smith", "3=Hall-Ray/",
                                "6=Hall6/Hall", "6=Stone6/Stone", "7=Ray7/Ray"}));
}

}  // namespace
