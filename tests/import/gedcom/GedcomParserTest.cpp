// The record parser, the parent links, the marking of ancestors and the
// writing of the relative's ahnentafel, on small files.

#include "GedcomTestSupport.h"
#include "core/ProjectDatabase.h"

using namespace gedcom;

namespace {

using GedcomParser = GedcomTest;

TEST_F(GedcomParser, EventsTakeOnlyTheDatesAndPlacesDirectlyUnderThem) {
  ASSERT_TRUE(Load(File("0 @I1@ INDI\n1 NAME Ann /Wood/\n1 BIRT\n2 DATE 1850\n1 BIRT\n2 DATE 1851\n2 PLAC Leeds\n"
                        "1 RESI\n2 DATE 1870\n1 RESI\n1 RESI\n2 PLAC Hull\n2 DATE 1880\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n2 DATE 1800\n1 MARR\n2 PLAC York\n"
                        "0 @F2@ FAM\n1 HUSB @I2@\n1 @P2@ INDI\n1 NAME Bob /Wood/\n1 WIFE @I1@"))
                  .replaced);
  EXPECT_EQ(Column(1, "BirthDate"), "1850");
  EXPECT_EQ(Column(1, "BirthLocation"), "Leeds");
  EXPECT_EQ(Column(1, "ResidenceList"), "- Residence: 1870\n- Residence: \n- Residence: 1880 in Hull\n");
  // The person head inside the second family takes over its later lines.
  EXPECT_EQ(Column(2, "GivenName"), "Bob");
  RowSetPtr m =
      importer.GetData("SELECT FatherId, MotherId, MarriageDate, MarriageLocation FROM Marriages ORDER BY Id");
  ASSERT_EQ(m->RowCount(), 2);
  EXPECT_EQ(m->At(0, 2).StringValue(), "");
  EXPECT_EQ(m->At(0, 3).StringValue(), "York");
  EXPECT_EQ(m->At(1, 0).IntegerValue(), 2);
  EXPECT_EQ(m->At(1, 1).IntegerValue(), -1);
}

// A date or place is the line without its first tag, then without the
// first "3 DATE" or "3 PLAC" anywhere in what is left, trimmed each time.
TEST_F(GedcomParser, DateAndPlaceValuesLoseTheirTagsWherePutAnywhere) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"2 DATE ABT 1850 3 date X", "ABT 1850  X"},
      {"2 date   1851  ", "1851"},
      {"2 PLAC 3 PLACLeeds", "Leeds"},
      {"2 PLAC x 3 plac", "x"},
      {" 2 DATE 1852", "1852"},
      {QString::fromUtf8("2 DATE\u00A01853"), "1853"},
      {"2 PLAC  York  2 PLAC Hull", "York  2 PLAC Hull"},
      {"2 DATE", ""},
  };
  QString records;
  for (size_t i = 0; i < cases.size(); ++i) {
    records += QString("0 @I%1@ INDI\n1 BIRT\n%2\n").arg(i + 1).arg(cases[i].first);
    records += QString("0 @F%1@ FAM\n1 MARR\n%2\n").arg(i + 1).arg(cases[i].first);
  }
  ASSERT_TRUE(Load(File(records)).replaced);
  RowSetPtr m = importer.GetData("SELECT MarriageDate, MarriageLocation FROM Marriages ORDER BY Id");
  ASSERT_EQ(m->RowCount(), int(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    const bool place = cases[i].first.contains("PLAC");
    EXPECT_EQ(Column(qint64(i) + 1, place ? "BirthLocation" : "BirthDate"), cases[i].second)
        << cases[i].first.toStdString();
    EXPECT_EQ(m->At(int(i), place ? 1 : 0).StringValue(), cases[i].second) << cases[i].first.toStdString();
  }
}

TEST_F(GedcomParser, DatesOfEventsThatAreNotKeptFillNothing) {
  ASSERT_TRUE(Load(Fixture("other-events.ged")).replaced);
  EXPECT_EQ(Column(1, "BirthDate"), "");
  EXPECT_EQ(Column(1, "BirthLocation"), "Leeds");
  // A date under the death's source is not the death's date.
  EXPECT_EQ(Column(1, "DeathDate"), "1901");
  EXPECT_EQ(Column(1, "DeathLocation"), "");
  RowSetPtr m = importer.GetData("SELECT MarriageDate FROM Marriages");
  EXPECT_EQ(m->At(0, 0).StringValue(), "1900");
}

TEST_F(GedcomParser, RowsCleanNamesAndDropRepeatedIds) {
  ASSERT_TRUE(Load(File("0 @I1@ INDI\n1 NAME Ann \"Nan\" /unknown/\n0 @I1@ INDI\n1 NAME Other /Person/\n"
                        "0 @I2@ INDI\n1 NAME /O'Brien-Smith2/"))
                  .replaced);
  EXPECT_EQ(importer.PersonList().size(), 2u);
  EXPECT_EQ(Column(1, "GivenName"), "Ann Nan");
  EXPECT_EQ(Column(1, "Surname"), "_____");
  EXPECT_EQ(Column(2, "GivenName"), "_____");
  EXPECT_EQ(Column(2, "Surname"), "Obriensmith");
}

// Records named by any cross-reference, as other programs write them: each
// level-0 head starts a record of its kind, and a record of another kind
// (here a submitter and a source) takes nothing of the record before it.
TEST_F(GedcomParser, EveryLevelZeroLineEndsTheRecordBeforeIt) {
  const LoadOutcome o =
      Load(File("0 @1@ INDI\n1 NAME Tom /Carter/\n"
                "0 @2@ INDI\n1 NAME John /Carter/\n"
                "0 @3@ INDI\n1 SEX F\n"
                "0 @SUB@ SUBM\n1 NAME Sam /Submitter/\n"
                "0 @4@ INDI\n1 NAME Ann /Marsh/\n"
                "0 @5@ INDI\n1 NAME William /Carter/\n"
                "0 @FAMILY1@ FAM\n1 HUSB @2@\n1 WIFE @3@\n1 CHIL @1@\n1 MARR\n2 DATE 1948\n"
                "0 @PARENTS@ FAM\n1 HUSB @5@\n1 CHIL @2@\n"
                "0 @ADOPTIVE_PARENTS@ FAM\n1 WIFE @4@\n1 CHIL @2@\n"
                "0 @S1@ SOUR\n1 DATA\n2 EVEN MARR\n3 DATE 1999\n3 PLAC Leeds"));
  ASSERT_TRUE(o.replaced) << o.messages.join("; ").toStdString();
  EXPECT_EQ(o.people, 5);
  EXPECT_EQ(Lineage(),
            QStringList({"Tom Carter <- John Carter + _____ _____", "John Carter <- William Carter + Ann Marsh",
                         "_____ _____ <-  + ", "Ann Marsh <-  + ", "William Carter <-  + "}));
  EXPECT_EQ(Couples(), QStringList({"John Carter + _____ _____, 1948, ", "William Carter + , , ", " + Ann Marsh, , "}));
  // The chosen person's father is his father, not his grandfather.
  const WriteOutcome w = Write(GedcomIdAt(0), own);
  ASSERT_TRUE(w.written) << w.error.toStdString();
  EXPECT_EQ(GroupDbField(own, 2, "Name"), "John Carter");
  EXPECT_EQ(GroupDbField(own, 4, "Name"), "William Carter");
  EXPECT_EQ(GroupDbField(own, 5, "Name"), "Ann Marsh");
}

TEST_F(GedcomParser, ParentLinksTakeTheLaterFamilyAndKeepKnownParents) {
  ASSERT_TRUE(Load(File("0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n0 @I4@ INDI\n0 @I5@ INDI\n0 @I6@ INDI\n"
                        "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I6@\n"
                        "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I1@\n"
                        "0 @F3@ FAM\n1 WIFE @I5@\n1 CHIL @I6@\n1 CHIL @I99@"))
                  .replaced);
  EXPECT_EQ(Column(1, "FatherId"), "4");
  EXPECT_EQ(Column(1, "MotherId"), "5");
  // The family without a husband leaves the known father.
  EXPECT_EQ(Column(6, "FatherId"), "2");
  EXPECT_EQ(Column(6, "MotherId"), "5");
}

// The rows and links built step by step, without a load working out the
// parents first: Step2 writes them into the rows.
TEST_F(GedcomParser, StepTwoLinksRowsAddedOnTheirOwn) {
  importer.inMemoryDB = std::make_unique<Database>();
  ASSERT_TRUE(importer.inMemoryDB->OpenInMemory());
  ASSERT_TRUE(importer.CreateTables());
  for (qint64 id : {1, 2, 3}) {
    Individual p;
    p.GedcomId = id;
    importer.AddAncestor(p);
  }
  auto family = std::make_shared<Family>();
  family->FatherId = 2;
  family->MotherId = 3;
  family->ChildIds = {1, 7};
  auto motherOnly = std::make_shared<Family>();
  motherOnly->MotherId = 2;
  motherOnly->ChildIds = {3};
  importer.Step2({family, motherOnly});
  EXPECT_EQ(Column(1, "FatherId") + "/" + Column(1, "MotherId"), "2/3");
  EXPECT_EQ(Column(2, "FatherId") + "/" + Column(2, "MotherId"), "-1/-1");
  EXPECT_EQ(Column(3, "FatherId") + "/" + Column(3, "MotherId"), "-1/2");
  RowSetPtr m = importer.GetData("SELECT FatherId, MotherId FROM Marriages ORDER BY Id");
  ASSERT_EQ(m->RowCount(), 2);
  EXPECT_EQ(m->At(1, 0).IntegerValue(), -1);
  EXPECT_EQ(m->At(1, 1).IntegerValue(), 2);
}

TEST_F(GedcomParser, WritesACompleteFamilyMotherSideFirstWithSummaries) {
  ASSERT_TRUE(Load(Fixture("three-generations.ged")).replaced);
  Db()->Execute("Update Relatives set AhnentafelLocked = 'True' where Id = ?", {own});
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 9).Set("Name", "Old entry"));
  const WriteOutcome w = Write(1, own);
  ASSERT_TRUE(w.written) << w.error.toStdString();
  EXPECT_EQ(w.leftOut, 0);
  EXPECT_EQ(Entries(own), QStringList({"1=Tom Carter", "3=Mary Dale", "7=Edith Snow", "6=George Dale",
                                       "2=John Henry Carter", "5=Ann Marsh", "4=William Carter"}));
  EXPECT_EQ(GroupDbField(own, 1, "BirthYear"), "1950");
  EXPECT_EQ(GroupDbField(own, 2, "BirthYear"), "1920");
  EXPECT_EQ(GroupDbField(own, 3, "BirthYear"), "1922");
  EXPECT_EQ(GroupDbField(own, 2, "DeathYear"), "1990");
  EXPECT_EQ(GroupDbField(own, 2, "MarriageYear"), "1948");
  EXPECT_EQ(GroupDbField(own, 5, "BirthYear"), "0");
  EXPECT_EQ(GroupDbField(own, 1, "GroupName"), "Carter-Dale");
  EXPECT_EQ(GroupDbField(own, 2, "EventSummary"),
            "John Henry Carter\n- Parents:  William Carter and Ann Marsh\n- Birth:  ABT 1920 in York, Yorkshire, "
            "England\n- Spouse:  Mary Dale\n- Marriage:  5 JUN 1948 in Hull\n- Death:  1990 in \n");
  EXPECT_EQ(GroupDbField(own, 3, "EventSummary"),
            "Mary Dale\n- Parents:  George Dale and Edith Snow\n- Birth:  1922-1923 in \n- Spouse:  John Henry "
            "Carter\n- Marriage:  5 JUN 1948 in Hull\n- Residence: 1940 in Hull\n");
  EXPECT_EQ(GroupDbField(own, 1, "EventSummary"),
            "Tom Carter\n- Parents:  John Henry Carter and Mary Dale\n- Birth:  12 JAN 1950 in Leeds, Yorkshire, "
            "England\n");
  // The copied rows are reset, so a second run gives the same ahnentafel.
  EXPECT_EQ(Column(2, "Times_Marked"), "-1");
  EXPECT_EQ(Column(2, "SpouseId"), "-1");
  ASSERT_TRUE(Write(1, own).written);
  EXPECT_EQ(Entries(own).size(), 7);
}

// Half-siblings married: the father's row is named by the children of both
// his marriages, first wife, second wife, first wife again, and keeps the last.
TEST_F(GedcomParser, AParentNamedAgainKeepsTheLastMarriage) {
  ASSERT_TRUE(Load(File("0 @I1@ INDI\n1 NAME Root /Kid/\n0 @I2@ INDI\n1 NAME Cal /Fell/\n"
                        "0 @I3@ INDI\n1 NAME May /Fell/\n0 @I4@ INDI\n1 NAME Cy /Fell/\n"
                        "0 @I5@ INDI\n1 NAME Cora /Fell/\n0 @I6@ INDI\n1 NAME Frank /Fell/\n"
                        "0 @I7@ INDI\n1 NAME Wilma /Ash/\n0 @I8@ INDI\n1 NAME Wendy /Birch/\n"
                        "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
                        "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I3@\n"
                        "0 @F3@ FAM\n1 HUSB @I6@\n1 WIFE @I7@\n1 MARR\n2 DATE 1801\n1 CHIL @I2@\n1 CHIL @I5@\n"
                        "0 @F4@ FAM\n1 HUSB @I6@\n1 WIFE @I8@\n1 MARR\n2 DATE 1812\n1 CHIL @I4@"))
                  .replaced);
  ASSERT_TRUE(Write(1, own).written);
  // Frank stands at 4 (Cal's father), 12 (Cy's) and 14 (Cora's).
  for (const int seq : {4, 12, 14}) {
    EXPECT_EQ(GroupDbField(own, seq, "MarriageYear"), "1801") << seq;
    EXPECT_TRUE(GroupDbField(own, seq, "EventSummary").contains("- Spouse:  Wilma Ash\n")) << seq;
  }
  EXPECT_EQ(GroupDbField(own, 13, "MarriageYear"), "1812");
  EXPECT_TRUE(GroupDbField(own, 13, "EventSummary").contains("- Spouse:  Frank Fell\n"));
  EXPECT_EQ(GroupDbField(own, 5, "MarriageYear"), "1801");
}

TEST_F(GedcomParser, PlaceholdersBecomeEmptyNamesAndOnlyTheMotherMayBeKnown) {
  ASSERT_TRUE(Load(File("0 @I1@ INDI\n1 NAME Kid /Stone/\n0 @I2@ INDI\n1 NAME Nobody\n"
                        "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I1@"))
                  .replaced);
  importer.aId = RowOf(1);
  importer.rId = own;
  importer.MarkAncestors();
  importer.UpdateMarriages();
  importer.UpdateEventSummary();
  importer.SelectAncestors();
  ASSERT_TRUE(importer.Convert2Ahnentafel().written);
  EXPECT_EQ(Entries(own), QStringList({"1=Kid Stone", "3= "}));
  EXPECT_EQ(GroupDbField(own, 3, "Surname"), "");
  EXPECT_EQ(GroupDbField(own, 1, "EventSummary"), "Kid Stone\n");
}

// A name of letters for person n (the group names drop digits).
QString Letters(int n) { return QString(QChar('A' + n % 26)) + QChar('a' + n / 26); }

// A line of n generations above person 1 through fathers.
QByteArray Line(int generations) {
  QString records;
  for (int i = 1; i <= generations + 1; ++i)
    records += QString("0 @I%1@ INDI\n1 NAME %2 /Line/\n").arg(i).arg(Letters(i));
  for (int i = 1; i <= generations; ++i)
    records += QString("0 @F%1@ FAM\n1 HUSB @I%2@\n1 CHIL @I%1@\n").arg(i).arg(i + 1);
  return GedcomTest::File(records);
}

TEST_F(GedcomParser, GenerationFifteenIsWrittenAndSixteenIsNot) {
  ASSERT_TRUE(Load(Line(16)).replaced);
  ASSERT_TRUE(Write(1, own).written);
  const QStringList e = Entries(own);
  ASSERT_EQ(e.size(), 16);
  EXPECT_EQ(e.last(), "32768=" + Letters(16) + " Line");
  // The person beyond keeps its mark.
  EXPECT_EQ(Column(17, "Generation"), "16");
}

TEST_F(GedcomParser, AnAncestorOnTwoLinesIsKeptAtItsLowerGeneration) {
  // 9 is the mother's mother (generation 2) and, through the father's line
  // 20 to 34 (generations 1 to 15), also the mother of 34 (generation 16).
  QString records;
  for (int i = 1; i <= 40; ++i) records += QString("0 @I%1@ INDI\n1 NAME %2 /X/\n").arg(i).arg(Letters(i));
  records += "0 @F1@ FAM\n1 HUSB @I20@\n1 WIFE @I2@\n1 CHIL @I1@\n0 @F2@ FAM\n1 WIFE @I9@\n1 CHIL @I2@\n";
  for (int i = 20; i < 34; ++i) records += QString("0 @F%1@ FAM\n1 HUSB @I%2@\n1 CHIL @I%1@\n").arg(i).arg(i + 1);
  records += "0 @F99@ FAM\n1 WIFE @I9@\n1 CHIL @I34@\n0 @F98@ FAM\n1 HUSB @I10@\n1 CHIL @I9@\n";
  ASSERT_TRUE(Load(File(records)).replaced);
  ASSERT_TRUE(Write(1, own).written);
  const QStringList e = Entries(own);
  // 9 is written once, as number 7, and its father as 14.
  EXPECT_TRUE(e.contains("7=" + Letters(9) + " X"));
  EXPECT_TRUE(e.contains("14=" + Letters(10) + " X"));
  EXPECT_EQ(e.filter("=" + Letters(9) + " X").size(), 1);
}

TEST_F(GedcomParser, CyclesEndTheirBranchAndAreCounted) {
  ASSERT_TRUE(Load(Fixture("cycles.ged")).replaced);
  WriteOutcome w = Write(1, own);
  ASSERT_TRUE(w.written);
  EXPECT_EQ(Entries(own), QStringList({"1=Ada Loop"}));
  EXPECT_EQ(w.leftOut, 1);
  EXPECT_EQ(GedcomImporter::CompletionMessage(w),
            "Gedcom load complete~1 ancestor lines were left out because the file makes a person their own ancestor.");
  w = Write(3, own);
  ASSERT_TRUE(w.written);
  EXPECT_EQ(Entries(own), QStringList({"1=Cy Ring", "2=Ben Loop"}));
  EXPECT_EQ(w.leftOut, 1);
}

TEST_F(GedcomParser, AFailedWriteLeavesTheOldAhnentafel) {
  ASSERT_TRUE(Load(Fixture("three-generations.ged")).replaced);
  const qint64 other = AddRelativeRow("Other");
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", other).Set("Seq", 1).Set("Name", "Kept"));
  Db()->Execute("PRAGMA foreign_keys = OFF");
  Db()->Execute("Delete from Relatives where Id = ?", {other});
  Db()->Execute("PRAGMA foreign_keys = ON");
  const WriteOutcome w = Write(1, other);
  EXPECT_FALSE(w.written);
  EXPECT_EQ(w.error, "the relative's record no longer exists");
  EXPECT_EQ(Entries(other), QStringList({"1=Kept"}));

  // A chosen person whose row is gone: nothing is written, not even the
  // selection of the run before.
  ASSERT_TRUE(Write(1, own).written);
  importer.aId = 9999;
  importer.rId = other;
  EXPECT_FALSE(importer.LoadAncestors().written);
  EXPECT_EQ(Entries(other), QStringList({"1=Kept"}));
}

}  // namespace

namespace {

// Every row of a table, every column quoted as stored (NULL and '' differ).
QStringList Dump(const QString& table, const QString& where = QString()) {
  RowSetPtr cols = Db()->Select(QString("PRAGMA table_info(%1)").arg(table));
  QStringList quoted;
  for (int r = 0; cols && r < cols->RowCount(); ++r) quoted << "quote(" + cols->At(r, "name").StringValue() + ")";
  RowSetPtr rs =
      Db()->Select(QString("Select %1 from %2 %3 order by Id").arg(quoted.join(" || '|' || "), table, where));
  QStringList out;
  for (int r = 0; rs && r < rs->RowCount(); ++r) out << rs->At(r, 0).StringValue().replace('\n', "\\n");
  return out;
}

// What the write and the naming store: Ahnentafels, Surnames, GroupColors, the two relatives.
const char* const kNamed[4] = {
    R"(1|1|1|'Smith'|'Tom Smith'|'M'|0|''|0|''|0|''|'Tom Smith\n- Parents:  John Smyth and Mary Unbekannt\n'|'Smith'|'Smith-Mary Unbekannt'|0
2|1|3|'Unbekannt'|'Mary Unbekannt'|'F'|0|''|0|''|0|''|'Mary Unbekannt\n- Parents:  George Odale and Edith Brown\n- Spouse:  John Smyth\n'|''|'Odale-Brown'|0
3|1|7|'Brown'|'Edith Brown'|'F'|0|''|0|''|0|''|'Edith Brown\n- Parents:  Sam Browne and Lucy Unbekannt\n- Spouse:  George Odale\n'|'Brown'|'Brown-Lucy Unbekannt7'|0
4|1|15|'Unbekannt'|'Lucy Unbekannt'|'F'|0|''|0|''|0|''|'Lucy Unbekannt\n- Spouse:  Sam Browne\n'|''|'Unknown15'|0
5|1|14|'Browne'|'Sam Browne'|'M'|0|''|0|''|0|''|'Sam Browne\n- Spouse:  Lucy Unbekannt\n'|'Brown'|'Brown14'|0
6|1|6|'Odale'|'George Odale'|'M'|0|''|0|''|0|''|'George Odale\n- Spouse:  Edith Brown\n'|'Odale'|'Odale6'|0
7|1|2|'Smyth'|'John Smyth'|'M'|0|''|0|''|0|''|'John Smyth\n- Parents:  Private  and Ann Brown\n- Spouse:  Mary Unbekannt\n'|'Smith'|'Smithe-Brown'|0
8|1|5|'Brown'|'Ann Brown'|'F'|0|''|0|''|0|''|'Ann Brown\n- Parents:  Sam Browne and Lucy Unbekannt\n- Spouse:  Private \n'|'Brown'|'Brown-Lucy Unbekannt'|0
9|1|11|'Unbekannt'|'Lucy Unbekannt'|'F'|0|''|0|''|0|''|'Lucy Unbekannt\n- Spouse:  Sam Browne\n'|''|'Unknown11'|0
10|1|10|'Browne'|'Sam Browne'|'M'|0|''|0|''|0|''|'Sam Browne\n- Spouse:  Lucy Unbekannt\n'|'Brown'|'Brown10'|0
11|1|4|'Smithe'|'Private'|'M'|0|''|0|''|0|''|'Private \n- Parents:  Private  and \n- Spouse:  Ann Brown\n'|'Smithe'|'Smithe-Unknown'|0
12|1|8|'Smithe'|'Private'|'M'|0|''|0|''|0|''|'Private \n- Parents:  Old Smithe and \n'|'Smithe'|'Smithe-Unknown8'|0
13|1|16|'Smithe'|'Old Smithe'|'M'|0|''|0|''|0|''|'Old Smithe\n'|'Smithe'|'Smithe16'|0
14|2|1|'Smith'|'Tom Smith'|'M'|0|''|0|''|0|''|'Tom Smith\n- Parents:  John Smyth and Mary Unbekannt\n'|'Smith'|'Smith-Mary Unbekannt'|0
15|2|3|'Unbekannt'|'Mary Unbekannt'|'F'|0|''|0|''|0|''|'Mary Unbekannt\n- Parents:  George Odale and Edith Brown\n- Spouse:  John Smyth\n'|''|'Odale-Brown'|0
16|2|7|'Brown'|'Edith Brown'|'F'|0|''|0|''|0|''|'Edith Brown\n- Parents:  Sam Browne and Lucy Unbekannt\n- Spouse:  George Odale\n'|'Brown'|'Brown-Lucy Unbekannt'|0
17|2|15|'Unbekannt'|'Lucy Unbekannt'|'F'|0|''|0|''|0|''|'Lucy Unbekannt\n- Spouse:  Sam Browne\n'|''|''|0
18|2|14|'Browne'|'Sam Browne'|'M'|0|''|0|''|0|''|'Sam Browne\n- Spouse:  Lucy Unbekannt\n'|'Brown'|''|0
19|2|6|'Odale'|'George Odale'|'M'|0|''|0|''|0|''|'George Odale\n- Spouse:  Edith Brown\n'|'Odale'|''|0
20|2|2|'Smyth'|'John Smyth'|'M'|0|''|0|''|0|''|'John Smyth\n- Parents:  Private  and Ann Brown\n- Spouse:  Mary Unbekannt\n'|'Smith'|'Smithe-Brown'|0
21|2|5|'Brown'|'Ann Brown'|'F'|0|''|0|''|0|''|'Ann Brown\n- Parents:  Sam Browne and Lucy Unbekannt\n- Spouse:  Private \n'|'Brown'|'Brown-Lucy Unbekannt'|0
22|2|11|'Unbekannt'|'Lucy Unbekannt'|'F'|0|''|0|''|0|''|'Lucy Unbekannt\n- Spouse:  Sam Browne\n'|''|''|0
23|2|10|'Browne'|'Sam Browne'|'M'|0|''|0|''|0|''|'Sam Browne\n- Spouse:  Lucy Unbekannt\n'|'Brown'|''|0
24|2|4|'Smithe'|'Private'|'M'|0|''|0|''|0|''|'Private \n- Parents:  Private  and \n- Spouse:  Ann Brown\n'|'Smithe'|'Smithe-Unknown'|0
25|2|8|'Smithe'|'Private'|'M'|0|''|0|''|0|''|'Private \n- Parents:  Old Smithe and \n'|'Smithe'|'Smithe-Unknown'|0
26|2|16|'Smithe'|'Old Smithe'|'M'|0|''|0|''|0|''|'Old Smithe\n'|'Smithe'|''|0)",
    R"(1|'Unknown'|'Unbekannt'
2|'Smith'|'Smith,Smyth,Smythe'
3|'Brown'|'Brown,Browne'
4|'Odale'|'Odale'
5|'Smithe'|'Smithe')",
    R"(1|'Brown-Grey'|'&h00FF0000'
2|'Smith-Mary Unbekannt'|'&h00EAEAEA'
3|'Smithe-Brown'|'&h00EAEAEA'
4|'Odale-Brown'|'&h00EAEAEA'
5|'Smithe-Unknown'|'&h004764BD'
6|'Brown-Lucy Unbekannt'|'&h00559EBD'
7|'Odale6'|'&h004764BD'
8|'Brown-Lucy Unbekannt7'|'&h00559EBD'
9|'Smithe-Unknown8'|'&h007930C2'
10|'Brown10'|'&h007930C2'
11|'Unknown11'|'&h004E7CC2'
12|'Brown14'|'&h007930C2'
13|'Unknown15'|'&h004E7CC2'
14|'Smithe16'|'&h00C7199B')",
    R"(1|'Profile Person'|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0|NULL|1|1|NULL|1|NULL|NULL
2|'Cousin'|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0|NULL|1|1|NULL|0|NULL|NULL)"};

// The names, standard surnames, private surnames, a mother's "Unknown", a
// father taking his child's standard surname and a couple met twice, as the
// naming after the write leaves them, for a profile's relative and another
// one, and again on a second run over the stored entries.
TEST_F(GedcomParser, LoadAncestorsStoresTheFinalNamesSurnamesAndColours) {
  Db()->AddRow("Surnames", DatabaseRow().Set("Surname", "Unknown").Set("AlternateList", "Unbekannt"));
  Db()->AddRow("Surnames", DatabaseRow().Set("Surname", "Smith").Set("AlternateList", "Smith, smith ,Smythe"));
  Db()->AddRow("GroupColors", DatabaseRow().Set("GroupName", "Brown-Grey").Set("ColorMe", "&h00FF0000"));
  App().LoadMySurnames();
  ASSERT_TRUE(Load(Fixture("naming.ged")).replaced);
  const qint64 cousin = AddRelativeRow("Cousin");
  for (int run = 0; run < 2; ++run) {
    for (const qint64 r : {own, cousin}) ASSERT_TRUE(Write(1, r).written);
    const QStringList stored[4] = {Dump("Ahnentafels"), Dump("Surnames"), Dump("GroupColors"),
                                   Dump("Relatives", QString("where Id in (%1, %2)").arg(own).arg(cousin))};
    // A second run stores the same rows again: the entries under new Ids,
    // nothing more in the other tables.
    QStringList expected[4];
    for (int t = 0; t < 4; ++t) expected[t] = QString(kNamed[t]).split('\n');
    for (QString& line : expected[0]) {
      const qsizetype bar = line.indexOf('|');
      line = QString::number(line.left(bar).toLongLong() + run * expected[0].size()) + line.mid(bar);
    }
    for (int t = 0; t < 4; ++t) EXPECT_EQ(stored[t], expected[t]) << "run " << run << ", table " << t;
  }
  // A person met on two lines keeps, in the working copy, the number written last.
  RowSetPtr seqs = importer.GetData(
      "SELECT group_concat(GedcomId || '=' || Seq, ' ') FROM "
      "(SELECT GedcomId, Seq FROM gAncestors ORDER BY Id)");
  EXPECT_EQ(seqs->At(0, 0).StringValue(), "1=1 2=2 3=3 4=4 5=5 6=6 7=7 8=8 9=16 10=10 11=11");
}

// A naming that fails half way keeps what it had stored before the failure:
// a refused surname row leaves the entries as written, a refused colour row
// leaves their names and standard surnames but no group names; neither
// locks the ahnentafel, and both say why.
TEST_F(GedcomParser, AFailedNamingKeepsTheWrittenEntries) {
  struct Case {
    const char* table;
    const char* entries;  // seq, Surname, StdSurname and GroupName as stored
    int surnames;         // Surnames rows kept
  } cases[] = {
      {"Surnames", "1|'Carter'|NULL|NULL 2|'Carter'|NULL|NULL 3|'Dale'|NULL|NULL", 0},
      {"GroupColors", "1|'Carter'|'Carter'|NULL 2|'Carter'|'Carter'|NULL 3|'Dale'|'Dale'|NULL", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    Db()->Execute(
        QString("Create trigger Refuse before insert on %1 Begin Select RAISE(ABORT, 'refused'); End").arg(c.table));
    ASSERT_TRUE(Load(Fixture("three-generations.ged")).replaced);
    messages->shown.clear();
    ASSERT_TRUE(Write(1, own).written);
    RowSetPtr rs = Db()->Select(
        "Select Seq || '|' || quote(Surname) || '|' || quote(StdSurname) || '|' || "
        "quote(GroupName) from Ahnentafels where RelativeId = ? and Seq < 4 order by Seq",
        {own});
    QStringList stored;
    for (int r = 0; rs && r < rs->RowCount(); ++r) stored << rs->At(r, 0).StringValue();
    EXPECT_EQ(stored.join(' ').toStdString(), c.entries);
    EXPECT_TRUE(Value("Select AhnentafelLocked from Relatives where Id = ?", {own}).isNull());
    EXPECT_EQ(Count("Select count(*) from GroupColors"), 0);
    EXPECT_EQ(Count("Select count(*) from Surnames"), c.surnames);
    ASSERT_EQ(messages->Texts().size(), 1);
    EXPECT_TRUE(messages->Texts()[0].contains("refused")) << messages->Texts()[0].toStdString();
    Db()->Execute("Drop trigger Refuse");
  }

  // A refused entry after the names were worked out: nothing of the naming stays either.
  Db()->Execute("Delete from Surnames");
  Db()->Execute("Update Relatives set AhnentafelLocked = NULL where Id = ?", {own});
  const QStringList before = Entries(own);
  Db()->Execute("Create trigger Refuse before insert on Ahnentafels Begin Select RAISE(ABORT, 'refused'); End");
  const WriteOutcome w = Write(1, own);
  EXPECT_FALSE(w.written);
  EXPECT_TRUE(w.error.contains("refused")) << w.error.toStdString();
  EXPECT_EQ(Entries(own), before);
  EXPECT_EQ(Count("Select count(*) from Surnames"), 0);
  EXPECT_EQ(Count("Select count(*) from GroupColors"), 0);
  EXPECT_TRUE(Value("Select AhnentafelLocked from Relatives where Id = ?", {own}).isNull());
  Db()->Execute("Drop trigger Refuse");
}

}  // namespace
