/*
 * Exercises the numbered ancestor entries kept for each relative: cleaning and storing a record,
 * editing one column, and looking up names, surnames and groups. The database tests share a
 * fixture that supplies the profile, its relative id `own`, and lists that capture shown messages
 * and log lines. Entries arrive by two routes: through the record's own AddtoDatabase, which
 * cleans values, or straight into the table, so that lookups run on exactly known data. Several
 * tests disable the current profile at the end, so checks that need one must come before that
 * point.
 */
#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/Ahnentafel.h"
#include "model/AhnentafelMethods.h"

using namespace AhnentafelMethods;

namespace {

using AhnentafelTest = RelativeDbTest;

// Leaves GivenName and the places at their defaults, so a test that depends on them sets them
// itself. A year of 0 stands for not known.
Ahnentafel Entry(qint64 seq, const QString& name, const QString& surname, qint64 born = 0, qint64 died = 0) {
  Ahnentafel a;
  a.Seq = seq;
  a.Name = name;
  a.Surname = surname;
  a.Born = born;
  a.Died = died;
  return a;
}

TEST_F(AhnentafelTest, EntryBelowOneIsNeitherStoredNorCleaned) {
  // Zero is the boundary case, as numbering starts at 1. The surname "unknown" would be blanked by
  // cleaning, so finding it intact shows that the call stops before it touches the record.
  for (qint64 seq : {0, -3}) {
    Ahnentafel a = Entry(seq, "", "unknown");
    a.AddtoDatabase(own);
    EXPECT_EQ(a.Surname, "unknown");
    EXPECT_EQ(a.Name, "");
  }
  EXPECT_EQ(Count("Select count(*) from Ahnentafels"), 0);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(AhnentafelTest, NamesAreCleanedInTheRecordAndTheRow) {
  // An empty Name falls back to GivenName, and the placeholder surname "unknown" becomes empty.
  // Both changes reach the caller's record as well as the row.
  Ahnentafel a = Entry(2, "", "unknown");
  a.GivenName = "John";
  a.AddtoDatabase(own);
  EXPECT_EQ(a.Name, "John");
  EXPECT_EQ(a.Surname, "");
  EXPECT_EQ(Text("Select Surname from Ahnentafels where Seq = 2"), "");
  EXPECT_EQ(Count("Select BirthYear from Ahnentafels where Seq = 2"), 0);  // stored as 0, not NULL
  EXPECT_EQ(Text("Select typeof(DeathYear) from Ahnentafels where Seq = 2"), "integer");

  // With neither a usable Name nor a GivenName to fall back on, the stored name becomes "Private".
  Ahnentafel blank = Entry(3, "   ", "");
  blank.AddtoDatabase(own);
  EXPECT_EQ(Text("Select Name from Ahnentafels where Seq = 3"), "Private");

  // The placeholder is blanked only as a surname; as a name, "Unknown" is kept.
  Ahnentafel both = Entry(4, "Unknown", "Unknown");
  both.AddtoDatabase(own);
  EXPECT_EQ(Text("Select Name from Ahnentafels where Seq = 4"), "Unknown");
  EXPECT_EQ(Text("Select Surname from Ahnentafels where Seq = 4"), "");

  // The name loses its bracketed note and apostrophe and gains capitals, giving "Mary Ann Oneil".
  // In the place, the word County is dropped and the country is shortened to USA.
  Ahnentafel marked = Entry(5, "mary ann o'neil (ggm)", "O'Neil", 1850, 1910);
  marked.BirthPlace = "Springfield, Sangamon County, Illinois, United States";
  marked.AddtoDatabase(own);
  RowSetPtr rs = Db()->Select("Select * from Ahnentafels where Seq = 5");
  ASSERT_TRUE(rs && !rs->IsEmpty());
  EXPECT_EQ(rs->Column("Name").StringValue(), "Mary Ann Oneil");
  EXPECT_EQ(rs->Column("Surname").StringValue(), "Oneil");
  EXPECT_EQ(rs->Column("BirthYear").IntegerValue(), 1850);
  EXPECT_EQ(rs->Column("BirthPlace").StringValue(), "Springfield, Sangamon, Illinois, USA");
  EXPECT_EQ(rs->Column("DeathPlace").StringValue(), "");
  // The record keeps the place as given.
  EXPECT_EQ(marked.BirthPlace, "Springfield, Sangamon County, Illinois, United States");
}

TEST_F(AhnentafelTest, RepeatedNumberUpdatesTheOneRow) {
  Entry(2, "John Smith", "Smith", 1850).AddtoDatabase(own);
  // Remembering the Id lets the test tell an update in place from a delete followed by an insert,
  // which would also leave one row.
  const qint64 id = Count("Select Id from Ahnentafels where RelativeId = ? and Seq = 2", {own});
  // Fills columns that the second add must leave alone. Name, surname and years are overwritten,
  // while these four have to survive.
  Db()->Execute("Update Ahnentafels set StdSurname = 'Smith', GroupName = 'Smith-Jones', Sex = 'M', isBold = 1");
  Entry(2, "Jon Smyth", "Smyth", 1851, 1900).AddtoDatabase(own);
  // Another relative's entry 2 is its own row.
  const qint64 other = AddRelativeRow("Other");
  Entry(2, "Ann Brown", "Brown").AddtoDatabase(other);

  EXPECT_EQ(Count("Select count(*) from Ahnentafels where RelativeId = ?", {own}), 1);
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where RelativeId = ?", {other}), 1);
  RowSetPtr rs = Db()->Select("Select * from Ahnentafels where RelativeId = ?", {own});
  ASSERT_TRUE(rs && !rs->IsEmpty());
  EXPECT_EQ(rs->Column("Id").IntegerValue(), id);
  EXPECT_EQ(rs->Column("Name").StringValue(), "Jon Smyth");
  EXPECT_EQ(rs->Column("Surname").StringValue(), "Smyth");
  EXPECT_EQ(rs->Column("BirthYear").IntegerValue(), 1851);
  EXPECT_EQ(rs->Column("DeathYear").IntegerValue(), 1900);
  EXPECT_EQ(rs->Column("StdSurname").StringValue(), "Smith");
  EXPECT_EQ(rs->Column("GroupName").StringValue(), "Smith-Jones");
  EXPECT_EQ(rs->Column("Sex").StringValue(), "M");
  EXPECT_EQ(rs->Column("isBold").IntegerValue(), 1);
}

TEST_F(AhnentafelTest, DatabaseErrorIsReportedWhereTheCallerRuns) {
  // No such relative: the foreign key refuses the row.
  Ahnentafel a = Entry(1, "John Smith", "smith");
  a.AddtoDatabase(999999);
  EXPECT_EQ(Count("Select count(*) from Ahnentafels"), 0);
  // Must be fatal on mismatch, because the next line indexes the first element.
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Database Error: ")) << messages->Texts()[0].toStdString();
  EXPECT_EQ(a.Surname, "Smith");  // the record keeps its cleaned values

  {
    // While this object lives, an import counts as running and the error goes to the log instead
    // of being shown. The inner braces end its scope before the checks.
    TaskUnderWay importing(TaskKind::Import);
    Entry(1, "John Smith", "Smith").AddtoDatabase(999999);
  }
  // Still the one message from the first failure; the second added none.
  EXPECT_EQ(messages->Texts().size(), 1);
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].startsWith("Database Error: "));
}

TEST(AhnentafelRecord, AncestorString) {
  struct Case {
    const char* surname;
    const char* name;
    qint64 born, died;
    const char* expected;
  };
  // The surname is cut from the name regardless of case and put in front: "John Smith" with
  // "Smith" gives "Smith, John". A year is printed only when above zero, so -1 and 0 both
  // disappear. An empty surname still leaves the leading comma.
  const Case cases[] = {
      {"Smith", "John Smith", 1850, 1910, "Smith, John b. 1850 d.1910"},
      {"Smith", "John Smith", 0, 0, "Smith, John"},
      {"Smith", "SMITH John Smith", 0, 1910, "Smith, John Smith d.1910"},  // only the first occurrence goes
      {"", "Mary", -1, 0, ", Mary"},
  };
  for (const auto& c : cases) {
    Ahnentafel a = Entry(1, c.name, c.surname, c.born, c.died);
    EXPECT_EQ(a.toAncestorString(), c.expected) << c.name;
  }
}

// Bypasses AddtoDatabase, so values are stored without cleaning. The result serves as the row's
// Id.
qint64 AddEntry(qint64 relativeId, qint64 seq, const QString& name, const QString& std = QString(),
                const QString& group = QString()) {
  return Db()->AddRow("Ahnentafels", DatabaseRow()
                                         .Set("RelativeId", relativeId)
                                         .Set("Seq", seq)
                                         .Set("Name", name)
                                         .Set("StdSurname", std)
                                         .Set("GroupName", group));
}

TEST_F(AhnentafelTest, SetFieldStoresYearsAsWholeNumbers) {
  const qint64 row = AddEntry(own, 2, "John Smith");
  struct Case {
    const char* column;
    const char* value;
    // Year columns keep the whole part of a number, so "1850.7" becomes 1850, and text such as
    // "abt 1850" becomes 0. Column names match in any case, and other text columns keep digits as
    // text.
    QVariant stored;
  } cases[] = {
      {"BirthYear", "1850.7", qint64(1850)}, {"DeathYear", "abt 1850", qint64(0)},
      {"marriageyear", "-12", qint64(-12)},  {"Seq", "5", qint64(5)},
      {"BirthPlace", "1850", "1850"},        {"isBold", "True", "True"},
  };
  for (const auto& c : cases) {
    // The return value is the input as given, not what was stored: "abt 1850" comes back although
    // the row holds 0.
    EXPECT_EQ(SetAhnentafelField(row, c.column, c.value), c.value) << c.column;
    const QVariant v = Value(QString("Select %1 from Ahnentafels where Id = ?").arg(c.column), {row});
    EXPECT_EQ(v.toString(), c.stored.toString()) << c.column;
    // Comparing as strings cannot tell the integer 1850 from the text "1850", so the type is
    // checked too.
    EXPECT_EQ(v.typeId() == QMetaType::QString, c.stored.typeId() == QMetaType::QString) << c.column;
  }
  // An Id without a row still echoes the value and raises no message, unlike an unknown column,
  // which yields an empty string.
  EXPECT_EQ(SetAhnentafelField(-1, "Name", "X"), "X");
  EXPECT_EQ(SetAhnentafelField(row + 100, "Name", "X"), "X");
  EXPECT_EQ(SetAhnentafelField(row, "Name = 'x', Seq", "X"), "");  // no such column: nothing written
  EXPECT_EQ(Text("Select Name from Ahnentafels where Id = ?", {row}), "John Smith");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(AhnentafelTest, LookupsOfTheProfileAndOfARelative) {
  const qint64 r = AddRelativeRow("Match");
  AddEntry(own, 1, "Profile Person");
  AddEntry(own, 2, "John Smith", "Smith", "Smith-Jones");
  // The group differs from entry 2's only in case, so the group list below must merge the two.
  // Entry 1 has no group and accounts for the empty item in that list.
  AddEntry(own, 3, "Mary Jones", "Jones", "smith-jones");
  AddEntry(r, 4, "Ann Adams", "Smith");
  AddEntry(r, 5, "Bob Jones", "Jones");
  AddEntry(r, 6, "Cy Smith", "Smith");
  AddEntry(r, 7, "Di Adams", "Adams");
  EXPECT_EQ(GetAhnentafelField(own, 3, "Name"), "Mary Jones");
  EXPECT_EQ(GetAhnentafelField(own, 3, "Seq"), "3");
  EXPECT_EQ(GetAhnentafelField(own, 9, "Name"), "");
  EXPECT_EQ(toAncestorName(App().Main().CurrentProfile(), 2), "John Smith");
  EXPECT_EQ(toAncestorName(App().Main().CurrentProfile(), QString("Smith-Jones")), "John Smith");
  EXPECT_EQ(GetAncestorName(r, "Smith-Jones"), "");
  EXPECT_TRUE(hasAhnentafel(own));
  EXPECT_FALSE(hasAhnentafel(r));  // ancestors but no entry 1
  // Stored as Smith, Jones, Smith, Adams: duplicates collapse and the result is sorted.
  EXPECT_EQ(toSurnames(r), QStringList({"Adams", "Jones", "Smith"}));
  EXPECT_EQ(toProfileGroups(App().Main().CurrentProfile()), QStringList({"", "Smith-Jones"}));

  EXPECT_FALSE(isLocked(r));
  Db()->Execute("Update Relatives set AhnentafelLocked = 1 where Id = ?", {r});
  EXPECT_TRUE(isLocked(r));
  EXPECT_FALSE(isLocked(999999));

  // Two rows for one associated group are joined with " or ".
  Db()->AddRow("AssociatedGroups", DatabaseRow().Set("AssociatedGroup", "Ab-Cd").Set("MRCAGroup", "Smith-Jones"));
  Db()->AddRow("AssociatedGroups", DatabaseRow().Set("AssociatedGroup", "Ab-Cd").Set("MRCAGroup", "Brown-Green"));
  EXPECT_EQ(isAssociatedGroup("Ab-Cd"), "Smith-Jones or Brown-Green");
  EXPECT_EQ(isAssociatedGroup("Ab-Cd\" or 1=1"), "");

  // No current profile, in both forms.
  App().Main().CurrentProfile()->Id = App().Main().CurrentProfile()->RelativeId = -1;
  // An Id of -1 and a null profile must behave alike, each giving an empty result.
  EXPECT_EQ(toAncestorName(App().Main().CurrentProfile(), 2), "");
  EXPECT_TRUE(toProfileGroups(App().Main().CurrentProfile()).isEmpty());
  SetTestProfile(nullptr);
  EXPECT_EQ(toAncestorName(App().Main().CurrentProfile(), QString("Smith-Jones")), "");
  EXPECT_TRUE(toProfileGroups(App().Main().CurrentProfile()).isEmpty());
}

TEST_F(AhnentafelTest, DocumentPointersOneRowPerProfileAndGroup) {
  UpdateDocumentPointers(App().Main().CurrentProfile(), "Smith-Jones", -1, 12);
  // A key of -1 means leave that column as it is, so 12 from the first call survives while 7 is
  // filled in. The group matches in any case and keeps its first spelling.
  UpdateDocumentPointers(App().Main().CurrentProfile(), "SMITH-JONES", 7, -1);
  EXPECT_EQ(Count("Select count(*) from DocumentPointers"), 1);
  RowSetPtr rs = Db()->Select("Select * from DocumentPointers");
  EXPECT_EQ(rs->Column("GroupName").StringValue(), "Smith-Jones");
  EXPECT_EQ(rs->Column("ProfileId").IntegerValue(), profile);
  EXPECT_EQ(rs->Column("WorkingKey").IntegerValue(), 7);
  EXPECT_EQ(rs->Column("NarrativeKey").IntegerValue(), 12);
  // Without a valid profile nothing is written, so the count stays at 1.
  App().Main().CurrentProfile()->Id = -1;
  UpdateDocumentPointers(App().Main().CurrentProfile(), "Other", 1, 1);
  SetTestProfile(nullptr);
  UpdateDocumentPointers(App().Main().CurrentProfile(), "Other", 1, 1);
  EXPECT_EQ(Count("Select count(*) from DocumentPointers"), 1);
}

TEST_F(AhnentafelTest, AncestorOfTheGedcomWorkingDatabase) {
  Database gedcom;
  // A separate in-memory database, passed explicitly to each lookup.
  ASSERT_TRUE(gedcom.Open(":memory:", QString(), true));
  ASSERT_TRUE(gedcom.Execute(
      "create table Ancestors ( Id INTEGER, RelativeId INTEGER, GedcomId INTEGER, GivenName TEXT, Surname TEXT, "
      "PRIMARY KEY (Id) )"));
  // SQLite assigns Id 1 to Mary and 2 to John, while John's GedcomId is 1. The key 1 therefore
  // names different people depending on the last argument: true searches Id and finds Jones, false
  // searches GedcomId.
  gedcom.AddRow("Ancestors", DatabaseRow().Set("GedcomId", 40).Set("GivenName", "Mary").Set("Surname", "Jones"));
  gedcom.AddRow("Ancestors", DatabaseRow().Set("GedcomId", 1).Set("GivenName", "John").Set("Surname", "Smith"));
  RowSetPtr byGedcom = ToAncestor(App().Main().CurrentProfile(), &gedcom, 40, false);
  ASSERT_TRUE(byGedcom);
  EXPECT_EQ(byGedcom->Column("GivenName").StringValue(), "Mary");
  RowSetPtr byRow = ToAncestor(App().Main().CurrentProfile(), &gedcom, 1, true);
  ASSERT_TRUE(byRow);
  EXPECT_EQ(byRow->Column("Surname").StringValue(), "Jones");
  EXPECT_FALSE(ToAncestor(App().Main().CurrentProfile(), &gedcom, 99, false));
  EXPECT_FALSE(ToAncestor(App().Main().CurrentProfile(), nullptr, 1, true));
  SetTestProfile(nullptr);
  // Key 40 was found earlier; only the absent profile makes the result empty now.
  EXPECT_FALSE(ToAncestor(App().Main().CurrentProfile(), &gedcom, 40, false));
}

}  // namespace
