/*
 * Checks the word lists the application holds in memory. Status codes and surnames are loaded from
 * the project's tables: the codes into an array indexed by code, the surnames into a map from each
 * spelling to its standard surname. A surname save replaces the whole table with what the map
 * holds, in one transaction. The state names, false positive ranges and palette are fixed and
 * built by InitializeStaticArrays. The lists live on the application, so a load has to clear what
 * was there before, and several tests plant a stale entry to see that it does.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestProject.h"
#include "core/FalsePositive.h"
#include "core/ProjectDatabase.h"
#include "core/Vocabularies.h"

namespace {

std::string S(const QString& s) { return s.toStdString(); }

qint64 Count(const QString& sql) { return Db()->Select(sql)->At(0, 0).IntegerValue(); }

// ------------------------------------------------------------ status codes

TEST(StatusCodesTest, NewDatabaseGetsTheSixteenDefaultsWithTheirFlags) {
  TestProject project;
  auto rows = Db()->Select("SELECT StatusCode, StatusName, NoDelete, isHidden FROM StatusCodes ORDER BY Id");
  ASSERT_EQ(rows->RowCount(), 16);
  // The flags are expected by name, so a default that moved to another code would still be checked
  // for its own flags.
  const std::set<std::string> protectedNames{"New", "Emailed", "MRCA", "Tagged"};
  const std::set<std::string> hiddenNames{"Adopted", "No Reply", "No Sharing", "No Tree", "No Info"};
  for (int i = 0; i < 16; ++i) {
    const std::string name = S(rows->At(i, 1).StringValue());
    SCOPED_TRACE(name);
    // The defaults are inserted in code order, so the row number is the code.
    EXPECT_EQ(rows->At(i, 0).IntegerValue(), i);
    EXPECT_EQ(name, S(Vocabularies::DefaultStatusName(i)));
    // count() on a set is 0 or 1, the same values the flag columns hold.
    EXPECT_EQ(rows->At(i, 2).IntegerValue(), protectedNames.count(name) ? 1 : 0);
    EXPECT_EQ(rows->At(i, 3).IntegerValue(), hiddenNames.count(name) ? 1 : 0);
    EXPECT_EQ(S(App().StatusCodes[i]), name);
  }
  EXPECT_EQ(S(App().StatusCodes[0]), "New");
  EXPECT_EQ(S(App().StatusCodes[15]), "Adopted");
  EXPECT_EQ(S(App().StatusCodes[5]), "MRCA");
  // Loading again writes nothing.
  App().SetupStatusCodes();
  EXPECT_EQ(Count("SELECT count(*) FROM StatusCodes"), 16);
}

// The array reaches from 0 to the highest accepted code: with 20 present it has 21 entries, and
// the unused codes 16 to 19 are empty texts.
TEST(StatusCodesTest, ArrayIsSizedByTheHighestCode) {
  TestProject project;
  Database& db = project.Db();
  ASSERT_GT(db.AddRow("StatusCodes", DatabaseRow().Set("StatusCode", 20).Set("StatusName", "Twenty")), 0);
  ASSERT_GT(db.AddRow("StatusCodes", DatabaseRow().Set("StatusCode", -3).Set("StatusName", "Negative")), 0);
  // Codes no program writes are skipped like negative ones, and the project
  // still opens (the array is not sized by them).
  for (qint64 huge : {qint64(3000000000), qint64(Vocabularies::MaxStatusCode) + 1}) {
    // 3000000000 does not fit a 32-bit int, and MaxStatusCode + 1 is the first code past the
    // limit; both must be dropped before the size is worked out.
    ASSERT_GT(db.AddRow("StatusCodes", DatabaseRow().Set("StatusCode", huge).Set("StatusName", "Huge")), 0);
  }
  // Goes through the whole opening of a project, to show that odd rows do not stop it.
  ASSERT_TRUE(project.Reopen());
  ASSERT_EQ(App().StatusCodes.size(), 21);
  EXPECT_FALSE(App().StatusCodes.contains("Huge"));
  for (int i = 16; i < 20; ++i) EXPECT_TRUE(App().StatusCodes[i].isEmpty()) << i;
  EXPECT_EQ(S(App().StatusCodes[20]), "Twenty");
  EXPECT_EQ(S(App().StatusCodes[3]), "No Info");
  EXPECT_FALSE(App().StatusCodes.contains("Negative"));

  // Only code 3: four entries, no defaults written.
  ASSERT_TRUE(Db()->Execute("DELETE FROM StatusCodes WHERE StatusCode <> 3"));
  App().SetupStatusCodes();
  // Codes 0 to 3 make four entries, of which the last has a name. One row is enough for the table
  // not to count as empty.
  ASSERT_EQ(App().StatusCodes.size(), 4);
  EXPECT_EQ(App().StatusCodes.join("|").toStdString(), "|||No Info");
  EXPECT_EQ(Count("SELECT count(*) FROM StatusCodes"), 1);
}

TEST(StatusCodesTest, EmptiedTableGetsTheDefaultsAgainAndAFailedReadWritesNothing) {
  MessageRecorder messages;
  TestProject project;
  // An empty table is treated like a new one, so deleting all codes brings the sixteen defaults
  // back at the next load.
  ASSERT_TRUE(project.Db().Execute("DELETE FROM StatusCodes"));
  App().SetupStatusCodes();
  EXPECT_EQ(Count("SELECT count(*) FROM StatusCodes"), 16);
  EXPECT_EQ(App().StatusCodes.size(), 16);

  // The renaming makes the read fail without touching the rows. A load that took this for an empty
  // table would try to write defaults.
  ASSERT_TRUE(project.Db().Execute("ALTER TABLE StatusCodes RENAME TO OldCodes"));
  App().SetupStatusCodes();
  EXPECT_TRUE(Db()->LastFailed());  // the open sees the failure
  EXPECT_TRUE(App().StatusCodes.isEmpty());
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("App.GetData Database Error:"));
  EXPECT_EQ(Count("SELECT count(*) FROM OldCodes"), 16);
}

TEST(StatusCodesTest, DefaultNameOutsideTheDefaultsIsNone) {
  for (int code : {16, 100, -1}) EXPECT_EQ(S(Vocabularies::DefaultStatusName(code)), "None") << code;
  EXPECT_EQ(S(Vocabularies::DefaultStatusName(7)), "IBS");
}

// ---------------------------------------------------- fixed reference arrays

TEST(StaticArraysTest, ListsAreRebuiltIdentically) {
  Application& app = App();
  app.InitializeStaticArrays();
  const QStringList names = app.StateNames;
  // The second call must replace the lists; if it appended, there would be 102 states.
  app.InitializeStaticArrays();
  // Fifty states and the District of Columbia.
  ASSERT_EQ(app.StateNames.size(), 51);
  ASSERT_EQ(app.StateCodes.size(), 51);
  ASSERT_EQ(app.FalsePositiveDefault.size(), 33u);
  ASSERT_EQ(app.DefaultColors.size(), 19u);
  EXPECT_EQ(app.StateNames, names);

  EXPECT_EQ(S(app.StateNames[0]), "Alabama");
  EXPECT_EQ(S(app.StateNames[8]), "District of Columbia");
  // Names and codes are paired by index, so a change to one list needs the same change at the same
  // place in the other.
  EXPECT_EQ(S(app.StateCodes[8]), "DC");
  EXPECT_EQ(S(app.StateNames[20]), "Maryland");
  EXPECT_EQ(S(app.StateCodes[20]), "MD");
  EXPECT_EQ(S(app.StateNames[50]), "Wyoming");
  EXPECT_EQ(S(app.StateCodes[50]), "WY");
  QStringList sortedNames = app.StateNames;
  sortedNames.sort();
  EXPECT_EQ(sortedNames, app.StateNames);
  // removeDuplicates returns how many entries it took out, so 0 means that all codes differ and
  // the list is unchanged.
  EXPECT_EQ(app.StateCodes.removeDuplicates(), 0);

  const FalsePositive& first = *app.FalsePositiveDefault.front();
  EXPECT_EQ(first.Chr, 3);
  EXPECT_DOUBLE_EQ(first.StartPoint, 89.392096);
  EXPECT_DOUBLE_EQ(first.EndPoint, 95.01998);
  EXPECT_EQ(first.ProfileId, -1);
  EXPECT_EQ(first.Id, -1);
  const FalsePositive& last = *app.FalsePositiveDefault.back();
  EXPECT_EQ(last.Chr, 22);
  EXPECT_DOUBLE_EQ(last.StartPoint, 16.051881);
  EXPECT_DOUBLE_EQ(app.FalsePositiveDefault[18]->EndPoint, 16.3);  // overlaps the last one; both kept
  for (const auto& r : app.FalsePositiveDefault) {
    EXPECT_GE(r->Chr, 1);
    EXPECT_LE(r->Chr, 22);
    // Strictly less: an empty or reversed range would not pass.
    EXPECT_LT(r->StartPoint, r->EndPoint);
  }
}

// ----------------------------------------------------------------- palette

TEST(PaletteTest, GetColorInsideAndOutsideThePalette) {
  Application& app = App();
  app.InitializeStaticArrays();
  EXPECT_EQ(app.GetColor(0), app.ColorBlack);
  EXPECT_EQ(app.GetColor(1), QColor(0x7D, 0xE2, 0xE2));
  EXPECT_EQ(app.GetColor(9), QColor(0xBF, 0x99, 0x4B));
  EXPECT_EQ(app.GetColor(18), QColor(0xFF, 0xEA, 0xC0));
  // The palette has positions 0 to 18, so 19 is the first one outside. Positions outside give
  // black, the same colour as position 0, and not an error.
  EXPECT_EQ(app.GetColor(19), app.ColorBlack);
  EXPECT_EQ(app.GetColor(-1), app.ColorBlack);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(app.GetColor(i).alpha(), 255) << i;
}

TEST(PaletteTest, RandomGenDrawsTwoToEighteen) {
  std::set<int> seen;
  // With 17 even chances, the risk that 3000 draws miss a given number is (16/17)^3000, far too
  // small to fail the test by bad luck.
  for (int i = 0; i < 3000; ++i) {
    const int n = App().RandomGen();
    ASSERT_GE(n, 2);
    ASSERT_LE(n, 18);
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 17u);
}

// -------------------------------------------------------- surname dictionary

void AddSurnameRow(const QString& surname, const QString& alternates) {
  // ASSERT_GT needs a function returning void, and a failure leaves just this helper, not the test
  // that called it.
  ASSERT_GT(Db()->AddRow("Surnames", DatabaseRow().Set("Surname", surname).Set("AlternateList", alternates)), 0);
}

// Copied into a std::map, which has a fixed order and prints readably when two dictionaries
// differ.
std::map<std::string, std::string> Dictionary() {
  std::map<std::string, std::string> out;
  for (auto it = App().MySurnames.cbegin(); it != App().MySurnames.cend(); ++it) out[S(it.key())] = S(it.value());
  return out;
}

// Keys lose their blanks and keep one capital: "Van Buren" becomes Vanburen, "Smith-Jones" becomes
// Smith-jones. The first row claims Smyth for Smith, so the later row for Smyth cannot take that
// key, yet its alternate Smith-jones still leads to Smyth. The row without a surname adds nothing.
TEST(SurnamesTest, LoadBuildsTitleCaseKeysAndTheFirstRowWins) {
  TestProject project;
  AddSurnameRow("Smith", "smyth, Smythe ,SMITHE");
  AddSurnameRow("Van Buren", "");
  AddSurnameRow("Smyth", "Smith-Jones");
  AddSurnameRow("", "");
  // Absent from the expected result, so the load must clear the map first.
  App().MySurnames.insert("Stale", "Stale");
  App().LoadMySurnames();
  const std::map<std::string, std::string> expected{{"Smith", "Smith"},        {"Smithe", "Smith"},
                                                    {"Smyth", "Smith"},        {"Smythe", "Smith"},
                                                    {"Vanburen", "Van Buren"}, {"Smith-jones", "Smyth"}};
  EXPECT_EQ(Dictionary(), expected);
}

TEST(SurnamesTest, EmptyTableOrNoConnectionLeavesTheDictionaryEmpty) {
  TestProject project;
  App().MySurnames.insert("Stale", "Stale");
  App().LoadMySurnames();
  EXPECT_TRUE(App().MySurnames.isEmpty());
  AddSurnameRow("Smith", "Smyth");
  // The table now has a row to load, so an empty map shows that it was not read.
  App().isConnected = false;
  App().LoadMySurnames();
  EXPECT_TRUE(App().MySurnames.isEmpty());
}

TEST(SurnamesTest, SaveGroupsByStandardSurnameAndLoadsBackTheSameKeys) {
  TestProject project;
  AddSurnameRow("Smith", "smyth, Smythe ,SMITHE");
  AddSurnameRow("Van Buren", "");
  App().LoadMySurnames();
  const auto loaded = Dictionary();
  App().SaveMySurnames();

  auto rows = Db()->Select("SELECT Surname, AlternateList FROM Surnames ORDER BY Surname");
  ASSERT_EQ(rows->RowCount(), 2);
  EXPECT_EQ(S(rows->At(0, 0).StringValue()), "Smith");
  // The order of the spellings within the text is not part of what is promised, so they are sorted
  // before comparing.
  QStringList spellings = rows->At(0, 1).StringValue().split(", ");
  spellings.sort();
  // The list also holds the standard surname itself, because each key of the map is written, and
  // Smith is a key too.
  EXPECT_EQ(S(spellings.join("|")), "Smith|Smithe|Smyth|Smythe");
  EXPECT_EQ(S(rows->At(1, 0).StringValue()), "Van Buren");
  // The alternate is the key form, while the Surname column keeps the blank.
  EXPECT_EQ(S(rows->At(1, 1).StringValue()), "Vanburen");

  App().LoadMySurnames();
  EXPECT_EQ(Dictionary(), loaded);
}

// MacDonald and Macdonald differ in case alone, so grouping has to ignore case; two groups would
// give two rows.
TEST(SurnamesTest, StandardSurnamesDifferingInCaseBecomeOneRow) {
  TestProject project;
  App().MySurnames.insert("Macdonald", "MacDonald");
  App().MySurnames.insert("Mcdonald", "Macdonald");
  App().SaveMySurnames();
  EXPECT_EQ(Count("SELECT count(*) FROM Surnames"), 1);
}

TEST(SurnamesTest, SaveOfNothingAndWithoutConnection) {
  TestProject project;
  AddSurnameRow("Smith", "Smyth");
  App().MySurnames.clear();
  App().SaveMySurnames();
  // Saving an empty map empties the table, since a save replaces all rows. A caller must have
  // loaded the map before saving it.
  EXPECT_EQ(Count("SELECT count(*) FROM Surnames"), 0);

  AddSurnameRow("Jones", "Jonas");
  App().MySurnames.insert("Brown", "Brown");
  App().isConnected = false;
  // Without a connection neither half of the save happens: Jones is not deleted and Brown is not
  // added.
  App().SaveMySurnames();
  App().isConnected = true;
  EXPECT_EQ(Count("SELECT count(*) FROM Surnames WHERE Surname = 'Jones'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM Surnames"), 1);
}

// A write that fails part-way leaves the table as it was, not emptied.
TEST(SurnamesTest, FailedSaveRollsBackAndShowsTheError) {
  MessageRecorder messages;
  TestProject project;
  AddSurnameRow("Old", "Olde");
  ASSERT_TRUE(
      project.Db().Execute("CREATE TRIGGER refuse BEFORE INSERT ON Surnames WHEN NEW.Surname = 'Jones' BEGIN SELECT "
                           "RAISE(ABORT, 'refused'); END"));
  // Jones has a neighbour on either side, so a save in key order has already removed Old and
  // inserted Adams when the trigger aborts. The rollback must undo both.
  App().MySurnames.insert("Adams", "Adams");
  App().MySurnames.insert("Jones", "Jones");
  App().MySurnames.insert("Smith", "Smith");
  App().SaveMySurnames();
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_EQ(S(messages->Texts()[0]), "Database Error: refused");
  auto rows = Db()->Select("SELECT Surname FROM Surnames");
  ASSERT_EQ(rows->RowCount(), 1);
  EXPECT_EQ(S(rows->At(0, 0).StringValue()), "Old");
  // The failed save closed its transaction; one left open would swallow the writes that follow.
  EXPECT_EQ(project.Db().TransactionDepth(), 0);
}

}  // namespace
