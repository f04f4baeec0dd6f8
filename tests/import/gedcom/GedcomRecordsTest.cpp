// The person, family and event records and their setters.

#include <gtest/gtest.h>

#include "import/gedcom/GedcomImporter.h"
#include "import/gedcom/GedcomRecords.h"

using namespace gedcom;
using namespace StringFunctions;

namespace {

TEST(GedcomRecords, NameLinesSplitGivenNameAndSurname) {
  struct Case {
    const char* line;
    const char* given;
    const char* surname;
  };
  const Case cases[] = {
      {"1 NAME John Henry /Smith/ Jr", "John Henry", "Smith"},
      {"1 NAME /Smith/", "", "Smith"},
      {"1 NAME John Smith", "_____", "_____"},
      {"1 NAME John //", "John", "_____"},
      {"2 name John   Henry /Smith/", "John Henry", "Smith"},
      // Doubled blanks, a tag met again inside the text, a line that does not begin with its tag.
      {"1 NAME  Ann  /Wood/ ", "Ann", "Wood"},
      {"1 name Ann 2 NAME Bob /X/", "Ann Bob", "X"},
      {" 1 NAME Ann /Wood/", "Ann", "Wood"},
      {"1 NAME Ann 1 NAME /Wood/", "Ann 1 NAME", "Wood"},
      {"2 NAME Ann 1 name Bob /Wood/", "Ann Bob", "Wood"},
  };
  for (const Case& c : cases) {
    Individual p;
    p.SetNameFields(c.line);
    EXPECT_EQ(p.GivenName, c.given) << c.line;
    EXPECT_EQ(p.Surname, c.surname) << c.line;
  }
  const std::vector<std::pair<QString, QString>> values = {
      {"2 GIVN  Ann   Maria ", "Ann Maria"},
      {" 2 GIVN Ann", "Ann"},
      {"2 givn Ann 2 GIVN x", "Ann 2 GIVN x"},
      {"2 GIVN\tAnn  ", "Ann"},
      {"2 GIVN", ""},
      {"x 2 GIVN Wood", "x Wood"},
  };
  for (const auto& [line, value] : values)
    EXPECT_EQ(NoDoubleSpacesAfterTag(line, "2 GIVN"), value) << line.toStdString();
  Individual p;
  p.SetSexField("1 SEX F ");
  EXPECT_EQ(p.Sex, "F");
  p.SetSexField("1 SEX");
  EXPECT_EQ(p.Sex, "");
}

TEST(GedcomRecords, CrossReferencesOfEveryFormNameOnePersonEach) {
  XrefTable xrefs;
  Family f;
  f.SetFamilyId("0 @F3@ FAM");
  f.SetHusband("1 HUSB @P7@", xrefs);
  f.SetWife("1 WIFE @I8@", xrefs);
  f.SetChild("1 CHIL @I9@", xrefs);
  f.SetChild("1 CHIL @I9@", xrefs);
  EXPECT_EQ(f.FamilyId, 3);
  EXPECT_EQ(f.FatherId, 7);
  EXPECT_EQ(f.MotherId, 8);
  EXPECT_EQ(f.ChildIds, QList<qint64>({9, 9}));

  Individual a, b, c, d;
  a.SetGedcomId("0 @I12@ INDI", xrefs);
  b.SetGedcomId("0 @P12@  INDI", xrefs);
  c.SetGedcomId("0 @I_12@ INDI", xrefs);
  d.SetGedcomId("0 @I_13@ INDI", xrefs);
  EXPECT_EQ(a.GedcomId, 12);
  EXPECT_EQ(b.GedcomId, 12);
  EXPECT_NE(c.GedcomId, d.GedcomId);
  EXPECT_GT(c.GedcomId, 999'999'999'999'999LL);
  Family g;
  g.SetHusband("1 HUSB @I_13@", xrefs);
  EXPECT_EQ(g.FatherId, d.GedcomId);
}

TEST(GedcomRecords, FactsTextAndResidencesEqualButForLetterCase) {
  Individual p;
  Fact r1(EventResidence), r2(EventResidence);
  r1.Fact_Date_Text = "ABT 1880";
  r1.Place = "Ohio";
  r2.Fact_Date_Text = "abt 1880";
  r2.Place = "OHIO";
  p.AddFact(r1);
  p.AddFact(r2);
  EXPECT_EQ(p.Residences.size(), 1u);
  EXPECT_EQ(r1.ToString(), "- Residence: ABT 1880 in Ohio");
  Fact m(EventMarriage);
  m.Fact_Date_Text = "1900";
  EXPECT_EQ(m.ToString(), "- 1900");
  EXPECT_EQ(Fact(EventNone).ToString(), "no fact");
  EXPECT_EQ(Fact(EventResidence).ToString(), "- Residence: ");
}

TEST(GedcomRecords, AddEventFormatsSummaryLines) {
  const QString eol = kEol;
  EXPECT_EQ(GedcomImporter::AddEvent(EventBirth, "", "Leeds"), "- Birth:   in Leeds" + eol);
  EXPECT_EQ(GedcomImporter::AddEvent(EventParents, "", "Ann Wood"), "- Parents:   and Ann Wood" + eol);
  EXPECT_EQ(GedcomImporter::AddEvent(EventParents, "Tom Wood", " "), "- Parents:  Tom Wood and  " + eol);
  EXPECT_EQ(GedcomImporter::AddEvent(EventSpouse, "Ann Wood", "1900"), "- Spouse:  Ann Wood" + eol);
  EXPECT_EQ(GedcomImporter::AddEvent(EventDeath, "  ", " "), "");
  EXPECT_EQ(GedcomImporter::AddEvent(EventNone, "1850", "Leeds"), "");
  EXPECT_EQ(GedcomImporter::AddEvent(eEventType(9), "1850", "Leeds"), "");
}

}  // namespace
