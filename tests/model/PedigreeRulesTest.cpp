/*
 * Checks the rules behind a pedigree chart: which ancestor number each box shows, how a box is
 * filled from a list of entries, when a click may open an entry, and how an edited entry is saved.
 * The numbering and box tests work on plain values, while clicks and saves run on the Ahnentafels
 * table of a project database. A save receives the typed fields together with those the box was
 * filled with, and the difference between the two decides which columns of an existing row are
 * written.
 */
#include <limits>

#include "GroupTestSupport.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/AhnentafelMethods.h"
#include "model/PedigreeRules.h"

using namespace PedigreeRules;

namespace {

// Cells follow the list's column order: number, name, standard surname, birth year and place,
// death year and place. The places are built from the name, so a test can tell which row filled a
// box; the tag comes back as the box's id.
AhnentafelRows::Row ListRow(const QString& seq, const QString& name, const QString& std, qint64 tag,
                            const QString& born = QString(), const QString& died = QString()) {
  AhnentafelRows::Row r;
  r.cells[0] = seq;
  r.cells[1] = name;
  r.cells[2] = std;
  r.cells[3] = born;
  r.cells[4] = "Place of " + name;
  r.cells[5] = died;
  r.cells[6] = "Grave of " + name;
  r.tag = tag;
  return r;
}

// The 31 boxes are five generations, 1 + 2 + 4 + 8 + 16, and each box shows a parent of the box
// with half its number. From root 5, box 3 is 11, box 7 its mother 23, and box 8 is 40, the
// father's father's father. A number that cannot exist is -1.
TEST(PedigreeNumbers, BoxesFollowTheRootAndStopBelowOneOrAtOverflow) {
  struct Case {
    qint64 root;
    std::vector<std::pair<int, qint64>> boxes;  // box number, expected number
  };
  // Four times 2^60 still fits in 64 bits, so box 7 has a number, but eight times is 2^63 and
  // overflows from box 8 on.
  const qint64 big = qint64(1) << 60;
  const std::vector<Case> cases = {
      {1, {{1, 1}, {2, 2}, {3, 3}, {16, 16}, {23, 23}, {24, 24}, {31, 31}}},
      {5, {{1, 5}, {2, 10}, {3, 11}, {4, 20}, {7, 23}, {8, 40}, {15, 47}, {16, 80}, {31, 95}}},
      {16, {{1, 16}, {2, 32}, {3, 33}, {16, 256}, {31, 271}}},
      {0, {{1, 0}, {2, -1}, {3, -1}, {31, -1}}},
      {-3, {{1, -3}, {2, -1}, {3, -1}, {31, -1}}},
      {big, {{1, big}, {3, 2 * big + 1}, {7, 4 * big + 3}, {8, -1}, {15, -1}, {31, -1}}},
  };
  for (const Case& c : cases) {
    const std::vector<qint64> seqs = BoxSeqs(c.root);
    ASSERT_EQ(seqs.size(), 31u);
    // Boxes are numbered from 1, the vector from 0.
    for (const auto& [box, seq] : c.boxes) EXPECT_EQ(seqs[box - 1], seq) << "root " << c.root << " box p" << box;
  }
  const qint64 max = std::numeric_limits<qint64>::max();
  // Doubling is refused from max / 2 upwards, before the multiplication could overflow.
  EXPECT_EQ(FatherSeq(max / 2), -1);
  // MotherSeq takes the father's number, not the child's, and adds one: the father of max / 2 - 1
  // is max - 3, and the mother next to him max - 2.
  EXPECT_EQ(MotherSeq(FatherSeq(max / 2 - 1)), max - 2);
  // The child is half the number, rounded down, so father 6 and mother 7 both lead to 3. For 1 and
  // 0 the result is 0, meaning no child.
  for (auto [seq, child] : std::vector<std::pair<qint64, qint64>>{{1, 0}, {2, 1}, {3, 1}, {6, 3}, {7, 3}, {0, 0}})
    EXPECT_EQ(ChildSeq(seq), child) << seq;
}

TEST(PedigreeBoxes, GivenNameTakesOutTheFirstOccurrenceOfTheStandardSurname) {
  struct Case {
    const char *name, *surname, *given;
  };
  // The surname is searched without regard to case and also inside words: taking "Lee" out of
  // "Ashlee Lee" hits the end of the first name and leaves "Ash Lee". A surname that does not
  // occur leaves the name whole, and outer spaces are trimmed.
  for (const Case& c : std::vector<Case>{{"Mary Ann Smith", "Smith", "Mary Ann"},
                                         {"Jon Smyth", "Smith", "Jon Smyth"},
                                         {"Anna McDonald", "Mcdonald", "Anna"},
                                         {"Ashlee Lee", "Lee", "Ash Lee"},
                                         {"  Solo  ", "", "Solo"},
                                         {"", "Smith", ""}})
    EXPECT_EQ(GivenName(c.name, c.surname), c.given) << c.name;
}

TEST(PedigreeBoxes, TheUpperRowOfANumberFillsTheBoxAndOddNumbersNeverMatch) {
  // Two rows share number 3, and the upper one must win. The other rows carry numbers that are
  // malformed, padded or negative, and one row has the tag -1.
  const BoxSource source({ListRow("3", "Upper Lee", "Lee", 30, "1850", ""), ListRow("3", "Lower Lee", "Lee", 31),
                          ListRow("x4", "Not A Number", "Number", 40), ListRow("05", "Padded", "", 50),
                          ListRow("-1", "Minus", "", 60), ListRow("2", "Pasted Row", "Row", -1)});
  const BoxValues three = source.Find(3);
  EXPECT_TRUE(three.found);
  EXPECT_EQ(three.name, "Upper Lee");
  EXPECT_EQ(three.givenName, "Upper");
  EXPECT_EQ(three.surname, "Lee");
  EXPECT_EQ(three.born, "1850");
  EXPECT_EQ(three.died, "");
  EXPECT_EQ(three.birthPlace, "Place of Upper Lee");
  EXPECT_EQ(three.deathPlace, "Grave of Upper Lee");
  EXPECT_EQ(three.id, 30);
  EXPECT_EQ(source.Find(2).id, -1);
  // Number 4 is not found through "x4", nor 5 through "05". The row "-1" must not match either,
  // because -1 is the number of a box without an ancestor.
  for (qint64 absent : {4, 5, -1, 0, 7}) EXPECT_FALSE(source.Find(absent).found) << absent;
  EXPECT_FALSE(BoxSource().Find(1).found);
}

TEST(PedigreeBoxes, MenuOnlyForAShownName) {
  EXPECT_TRUE(BoxMenu("").isEmpty());
  EXPECT_EQ(BoxMenu("Tom Smith"), QStringList({"Show Pedigree Chart", "Reset Pedigree Chart"}));
}

class PedigreeRulesTest : public GroupDbTest {
 protected:
  // One test below turns this preference on in the shared options, so it is switched off after
  // each test and cannot affect the next.
  void TearDown() override { App().Options->FormatStdLocation = false; }
  static qint64 Count(qint64 relativeId) {
    RowSetPtr rs = Db()->Select("Select count(*) from Ahnentafels where RelativeId = ?", {relativeId});
    return rs->At(0, 0).IntegerValue();
  }
  static RowSetPtr Entry(qint64 relativeId, qint64 seq) {
    return Db()->Select("Select * from Ahnentafels where RelativeId = ? and Seq = ?", {relativeId, seq});
  }
  // The six texts of the editor, in its field order; those left out are empty, as an untouched
  // field would be.
  static EntryFields Fields(const QString& name, const QString& surname, const QString& birth = QString(),
                            const QString& birthPlace = QString(), const QString& death = QString(),
                            const QString& deathPlace = QString()) {
    return {name, surname, birth, birthPlace, death, deathPlace};
  }
};

// A click on n is allowed when the entry of its child, n / 2, exists. Number 1 has no child and
// can be opened even in an empty tree, and numbers below 1 are no entry at all.
TEST_F(PedigreeRulesTest, AClickNeedsTheChildEntry) {
  const qint64 empty = AddRelativeRow("Nobody Yet");
  EXPECT_EQ(TestChild(empty, 1), Click::Open);
  EXPECT_EQ(TestChild(empty, 2), Click::Refused);
  EXPECT_EQ(TestChild(empty, 0), Click::NoEntry);
  EXPECT_EQ(TestChild(empty, -4), Click::NoEntry);
  // Entry 6 present but its child 3 missing: a gap is refused.
  AddEntry(own, 1, "Root Person");
  AddEntry(own, 6, "Gap Person");
  // Having entry 6 itself is not enough while 3 is missing; adding 3 below opens both 6 and 7.
  EXPECT_EQ(TestChild(own, 6), Click::Refused);
  EXPECT_EQ(TestChild(own, 7), Click::Refused);
  EXPECT_EQ(TestChild(own, 3), Click::Open);
  AddEntry(own, 3, "Mother Person");
  EXPECT_EQ(TestChild(own, 6), Click::Open);
  EXPECT_EQ(TestChild(own, 7), Click::Open);
  // No relative has the Id -1, so the child entry 1 is not found and the click is refused.
  EXPECT_EQ(TestChild(-1, 2), Click::Refused);
}

TEST_F(PedigreeRulesTest, ANewNumberAddsOneRowWithTheSevenValuesAndASecondSaveUpdatesIt) {
  // The full name is joined from both fields with punctuation, digits and extra spaces removed,
  // giving "MaryAnn OBrien", while the Surname column keeps the text exactly as typed.
  const EntryFields typed = Fields(" Mary-Ann ", "  O'Brien 2 ", "1850", "", "", "  ");
  ASSERT_EQ(SaveEntry(own, "6", typed, {}), Saved::Written);
  ASSERT_EQ(Count(own), 1);
  RowSetPtr rs = Entry(own, 6);
  EXPECT_EQ(rs->Column("Name").StringValue(), "MaryAnn OBrien");
  EXPECT_EQ(rs->Column("Surname").StringValue(), "  O'Brien 2 ");
  EXPECT_EQ(rs->Column("StdSurname").StringValue(), AhnentafelMethods::ToStdSurname("  O'Brien 2 "));
  EXPECT_EQ(rs->Column("BirthYear").IntegerValue(), 1850);
  EXPECT_EQ(rs->Column("DeathYear").IntegerValue(), 0);
  // An empty year is stored as a real 0, not as NULL.
  EXPECT_FALSE(rs->Column("DeathYear").IsNull());
  EXPECT_EQ(rs->Column("BirthPlace").StringValue(), "");
  EXPECT_EQ(rs->Column("DeathPlace").StringValue(), "");
  // A new row gets the values of the editor; columns the editor does not show stay empty.
  for (const char* untouched : {"Sex", "GroupName", "EventSummary", "MarriageYear", "MarriagePlace", "isBold"})
    EXPECT_TRUE(rs->Column(untouched).IsNull() || rs->Column(untouched).StringValue().isEmpty()) << untouched;

  // The editor keeps what was typed: the same save again updates that row.
  EntryFields again = typed;
  again.death = "1901";
  // The filled values are still empty here, as for a new entry. The row is found by relative and
  // number, so the save updates it and adds no second one.
  ASSERT_EQ(SaveEntry(own, "6", again, {}), Saved::Written);
  EXPECT_EQ(Count(own), 1);
  EXPECT_EQ(Entry(own, 6)->Column("DeathYear").IntegerValue(), 1901);
}

TEST_F(PedigreeRulesTest, NamesAndPlacesAreStoredInTheirStandardForm) {
  struct Case {
    EntryFields typed;
    QString name, surname, stdSurname;
  };
  // Without a given name the full name has no leading space. Digits are dropped inside words as
  // well, so "3rd" becomes "rd", and the surname's own case is kept.
  const std::vector<Case> cases = {
      {Fields("", "Smith"), "Smith", "Smith", "Smith"},
      {Fields("", ""), "", "", ""},
      {Fields("Anna 3rd", "mc donald"), "Anna rd mc donald", "mc donald", AhnentafelMethods::ToStdSurname("mc donald")},
  };
  qint64 seq = 10;
  for (const Case& c : cases) {
    ASSERT_EQ(SaveEntry(own, QString::number(seq), c.typed, {}), Saved::Written);
    // The number moves on after the read, so each case adds a new row instead of updating the last
    // one.
    RowSetPtr rs = Entry(own, seq++);
    ASSERT_EQ(rs->RowCount(), 1) << c.name.toStdString();
    EXPECT_EQ(rs->Column("Name").StringValue(), c.name);
    EXPECT_EQ(rs->Column("Surname").StringValue(), c.surname);
    EXPECT_EQ(rs->Column("StdSurname").StringValue(), c.stdSurname);
  }
  // A US state gets "USA" only with the location preference, as the save
  // does not force it.
  const QString place = "springfield, sangamon, il";
  // If both forms were equal, the two checks below would pass whatever the preference did.
  ASSERT_NE(AhnentafelMethods::toStdLocation(place, false), AhnentafelMethods::toStdLocation(place, true));
  ASSERT_EQ(SaveEntry(own, "20", Fields("A", "B", "", place, "", place), {}), Saved::Written);
  EXPECT_EQ(Entry(own, 20)->Column("BirthPlace").StringValue(), AhnentafelMethods::toStdLocation(place, false));
  App().Options->FormatStdLocation = true;
  ASSERT_EQ(SaveEntry(own, "21", Fields("A", "B", "", place, "", place), {}), Saved::Written);
  EXPECT_EQ(Entry(own, 21)->Column("DeathPlace").StringValue(), AhnentafelMethods::toStdLocation(place, true));
}

// A box may show something other than the stored text, so writing every field back would damage
// the entry. "Ashlee Lee" shows as "Ash Lee", "Smyth" under its standard surname "Smith", and
// privacy mode shortens "Eleanor" to "E.".
TEST_F(PedigreeRulesTest, AnExistingRowGetsOnlyTheColumnsWhoseFieldChanged) {
  struct Stored {
    const char *name, *surname, *stdSurname;
    EntryFields filled;  // as a box shows the entry
  };
  const std::vector<Stored> stored = {
      {"Ashlee Lee", "Lee", "Lee", Fields("Ash Lee", "Lee", "1820", "Boston")},
      {"Jon Smyth", "Smyth", "Smith", Fields("Jon Smyth", "Smith", "1820", "Boston")},
      {"Eleanor Rigby", "Rigby", "Rigby", Fields("E.", "Rigby", "1820", "Boston")},  // privacy mode's form
  };
  qint64 seq = 2;
  for (const Stored& s : stored) {
    Db()->AddRow("Ahnentafels", DatabaseRow()
                                    .Set("RelativeId", own)
                                    .Set("Seq", seq)
                                    .Set("Name", s.name)
                                    .Set("Surname", s.surname)
                                    .Set("StdSurname", s.stdSurname)
                                    .Set("BirthYear", 1820)
                                    .Set("BirthPlace", "Boston")
                                    .Set("DeathYear", 1890)
                                    .Set("GroupName", "Kept"));
    // Typed and filled values are equal, so no column changes, yet the result is still Written.
    ASSERT_EQ(SaveEntry(own, QString::number(seq), s.filled, s.filled), Saved::Written);
    EntryFields born = s.filled;
    born.birth = "1821";
    // Only the birth year differs from what the box was filled with, so the names, places and
    // death year must survive.
    ASSERT_EQ(SaveEntry(own, QString::number(seq), born, s.filled), Saved::Written);
    RowSetPtr rs = Entry(own, seq++);
    EXPECT_EQ(rs->Column("Name").StringValue(), s.name);
    EXPECT_EQ(rs->Column("Surname").StringValue(), s.surname);
    EXPECT_EQ(rs->Column("StdSurname").StringValue(), s.stdSurname);
    EXPECT_EQ(rs->Column("BirthYear").IntegerValue(), 1821);
    EXPECT_EQ(rs->Column("BirthPlace").StringValue(), "Boston");
    EXPECT_EQ(rs->Column("DeathYear").IntegerValue(), 1890);
    EXPECT_EQ(rs->Column("GroupName").StringValue(), "Kept");
  }
  // Either name field changed: the three name columns are written together.
  EntryFields renamed = stored[1].filled;
  // This is the row with number 3, the second one stored. The given name field still holds "Jon
  // Smyth", because "Smith" was not found in it, and joining the new surname gives "Jon Smyth
  // Smythe".
  renamed.surname = "Smythe";
  ASSERT_EQ(SaveEntry(own, "3", renamed, stored[1].filled), Saved::Written);
  RowSetPtr rs = Entry(own, 3);
  EXPECT_EQ(rs->Column("Name").StringValue(), "Jon Smyth Smythe");
  EXPECT_EQ(rs->Column("Surname").StringValue(), "Smythe");
  EXPECT_EQ(rs->Column("StdSurname").StringValue(), AhnentafelMethods::ToStdSurname("Smythe"));
  // Typed and filled both say 1820, so the year counts as unchanged and the stored 1821 stays.
  EXPECT_EQ(rs->Column("BirthYear").IntegerValue(), 1821);
}

TEST_F(PedigreeRulesTest, ANumberTextThatIsNoNumberWritesNothing) {
  // The whole text must be a number of at least 1, so "7a" is not read as 7. Such input is
  // Skipped, which a caller can tell apart from a failed write.
  for (const char* text : {"", "#", "7a", "0", "-2"})
    EXPECT_EQ(SaveEntry(own, text, Fields("Any", "Body"), {}), Saved::Skipped) << text;
  EXPECT_EQ(Count(own), 0);
}

TEST_F(PedigreeRulesTest, AFailedWriteIsReportedAndLeavesTheRowAsItWas) {
  MessageRecorder messages;
  AddEntry(own, 4, "Old Name", "Name");
  // A save either updates or inserts, and each trigger makes one of these fail.
  ASSERT_TRUE(
      Db()->Execute("Create Trigger failing Before Update On Ahnentafels "
                    "Begin Select Raise(Abort, 'injected'); End"));
  ASSERT_TRUE(
      Db()->Execute("Create Trigger failingAdd Before Insert On Ahnentafels "
                    "Begin Select Raise(Abort, 'injected'); End"));
  // The typed name has to differ from the filled one, otherwise there would be no changed column
  // for the update to fail on.
  EXPECT_EQ(SaveEntry(own, "4", Fields("New", "Person"), Fields("Old", "Name")), Saved::Failed);
  EXPECT_EQ(SaveEntry(own, "5", Fields("New", "Person"), {}), Saved::Failed);
  EXPECT_EQ(Field(own, 4, "Name"), "Old Name");
  EXPECT_EQ(Count(own), 1);
  ASSERT_EQ(messages->Texts().size(), 2);
  EXPECT_TRUE(messages->Texts()[0].startsWith("btnSave_MouseUp Database Error: "))
      << messages->Texts()[0].toStdString();
  // The message passes on the database's own error text.
  EXPECT_TRUE(messages->Texts()[1].contains("injected"));
  // No transaction may stay open after a failed save, or the next writes would join it.
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

}  // namespace
