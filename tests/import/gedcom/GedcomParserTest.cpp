// The record parser, the parent links, the marking of ancestors and the
// writing of the relative's ahnentafel, on small files.

#include "GedcomTestSupport.h"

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
  RowSetPtr m = importer.GetData("SELECT FatherId, MotherId, MarriageDate, MarriageLocation FROM Marriages ORDER BY Id");
  ASSERT_EQ(m->RowCount(), 2);
  EXPECT_EQ(m->At(0, 2).StringValue(), "");
  EXPECT_EQ(m->At(0, 3).StringValue(), "York");
  EXPECT_EQ(m->At(1, 0).IntegerValue(), 2);
  EXPECT_EQ(m->At(1, 1).IntegerValue(), -1);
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

TEST_F(GedcomParser, WritesACompleteFamilyMotherSideFirstWithSummaries) {
  ASSERT_TRUE(Load(Fixture("three-generations.ged")).replaced);
  App().db->Execute("Update Relatives set AhnentafelLocked = 'True' where Id = ?", {own});
  App().db->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 9).Set("Name", "Old entry"));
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
  for (int i = 1; i <= generations + 1; ++i) records += QString("0 @I%1@ INDI\n1 NAME %2 /Line/\n").arg(i).arg(Letters(i));
  for (int i = 1; i <= generations; ++i) records += QString("0 @F%1@ FAM\n1 HUSB @I%2@\n1 CHIL @I%1@\n").arg(i).arg(i + 1);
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
  App().db->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", other).Set("Seq", 1).Set("Name", "Kept"));
  App().db->Execute("PRAGMA foreign_keys = OFF");
  App().db->Execute("Delete from Relatives where Id = ?", {other});
  App().db->Execute("PRAGMA foreign_keys = ON");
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
