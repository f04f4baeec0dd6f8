/*
 * Checks the rows and texts drawn from the Ahnentafels table about surnames, ancestors, regions
 * and connections, along with helpers that only shape the values handed to them. The fixture swaps
 * in a surname map that joins two spellings, and the tests that read a tree write its entries
 * first and then compare the result, order and line breaks included. Seq numbers follow the
 * Ahnentafel rule: the father of n is 2n and the mother 2n + 1, so halving a number leads back to
 * person 1.
 */
#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/FamilyComparisonData.h"

using namespace FamilyComparisonData;

namespace {

using Anc = FamilyComparisonData::Person;

class FamilyComparisonDataTest : public RelativeDbTest {
 protected:
  void SetUp() override {
    RelativeDbTest::SetUp();
    // MySurnames lives on the shared App object, so the old map is kept here and put back in
    // TearDown; without that, later tests would match surnames by this map.
    saved = App().MySurnames;
    // Both spellings lead to Smith, so Smyth in a text can find an entry stored as Smith.
    App().MySurnames = {{"Smyth", "Smith"}, {"Smith", "Smith"}};
  }
  void TearDown() override { App().MySurnames = saved; }

  // Returns the row's Id, which EntryDetails takes; the Seq is a separate number. Years and places
  // stay unset, so tests that need them add the row by hand.
  qint64 Entry(qint64 relativeId, qint64 seq, const QString& name, const QString& surname,
               const QString& group = QString()) {
    return Db()->AddRow("Ahnentafels", DatabaseRow()
                                           .Set("RelativeId", relativeId)
                                           .Set("Seq", seq)
                                           .Set("Name", name)
                                           .Set("Surname", surname)
                                           .Set("StdSurname", surname)
                                           .Set("GroupName", group));
  }
  // Both stands at Seq 4 on the father's side and at Seq 7 on the mother's. Seq 6 is the one entry
  // that holds a group.
  void ProfileTree() {
    Entry(own, 1, "Pat Self", "Self");
    Entry(own, 4, "Gus Both", "Both");  // lower Id than the maternal Both
    Entry(own, 2, "Frank Paterson", "Paterson");
    Entry(own, 3, "Mary Maddox", "Maddox");
    Entry(own, 6, "Sam Smith", "Smith", "Smith-Jones");
    Entry(own, 7, "Beth Both", "Both");
    Entry(own, 5, "Nell Name", "Name");
  }
  QHash<QString, QString> saved;
};

TEST_F(FamilyComparisonDataTest, SurnamesInCommonBySideAndGroup) {
  ProfileTree();
  // Smyth and Smith must come out as one Smith, while Seq and Nowhere match no surname in the tree
  // and must not come out at all.
  const QString text = "Surname, Self, Paterson, Maddox, Both, Smyth, Smith, Name, Seq, Nowhere";
  struct Case {
    const char* name;
    bool paternal, maternal;
    QString group;
    QStringList expected;
  };
  // A group picks one line of descent by halving from its entry: Seq 6, 3, 1 gives Smith, Maddox
  // and Self. The result is sorted by name, not by Seq.
  const Case cases[] = {
      {"both sides", true, true, "", {"Both", "Maddox", "Name", "Paterson", "Self", "Smith"}},
      // Both counts by its first entry (paternal); the profile person counts everywhere.
      {"maternal", false, true, "", {"Maddox", "Self", "Smith"}},
      {"paternal", true, false, "", {"Both", "Name", "Paterson", "Self"}},
      {"the group's line, sides ignored", false, false, "Smith-Jones", {"Maddox", "Self", "Smith"}},
      {"a group no entry holds", true, true, "Nobody-None", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommonSurnames(App().Main().CurrentProfile(), text, c.paternal, c.maternal, c.group, own), c.expected);
  }
  EXPECT_TRUE(CommonSurnames(App().Main().CurrentProfile(), "", true, true, "", own).isEmpty());
  // The new relative has no entries, so even a surname the profile's tree holds finds nothing.
  EXPECT_TRUE(CommonSurnames(App().Main().CurrentProfile(), "Name", true, true, "", AddRelativeRow("Other")).isEmpty());
}

TEST_F(FamilyComparisonDataTest, TheLabelAndArgumentsFollowTheStoredLink) {
  struct Case {
    QString group, side, label;
    bool paternal, maternal;
  };
  // A group outranks the side: Berg-Holt with side M still gets both flags. Without a group only M
  // and P narrow the choice, and other letters fall back to both sides.
  const Case cases[] = {
      {"Berg-Holt", "M", "ICW Berg-Holt", true, true}, {"", "M", "Maternal ICW", false, true},
      {"", "P", "Paternal ICW", true, false},          {"", "B", "Surnames in Common", true, true},
      {"", "?", "Surnames in Common", true, true},     {"", "I", "Surnames in Common", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.group + "/" + c.side).toStdString());
    const Choice choice = TabChoice(c.group, c.side);
    EXPECT_EQ(choice.label, c.label);
    EXPECT_EQ(choice.paternal, c.paternal);
    EXPECT_EQ(choice.maternal, c.maternal);
    EXPECT_EQ(choice.familyGroup, c.group);
  }
  // Parts are trimmed, the empty one and the second Smith dropped, and the order ignores letter
  // case; a plain comparison would put berg after Smith.
  EXPECT_EQ(SurnameBoxText("Smith; berg;;Abel ;Smith"), "Abel, berg, Smith");
}

TEST_F(FamilyComparisonDataTest, AncestorRowsSkipUnnamedAndSortBySurname) {
  const qint64 r = AddRelativeRow("Rel");
  Db()->AddRow("Ahnentafels", DatabaseRow()
                                  .Set("RelativeId", r)
                                  .Set("Seq", 2)
                                  .Set("Name", "Zed Young")
                                  .Set("Surname", "Young")
                                  .Set("StdSurname", "Young")
                                  .Set("BirthYear", 1900)
                                  .Set("BirthPlace", "Ulm")
                                  .Set("DeathYear", 0)
                                  .Set("DeathPlace", "Bonn"));
  Entry(r, 3, "Ann Abel", "Abel");
  // Written after Young but expected first, so the order comes from the surname and not from the
  // row Id or the Seq.
  Entry(r, 4, "Private", "Young");
  // This row and the next two must vanish: a name of Private, an empty name and an empty surname
  // each rule an entry out.
  Entry(r, 5, "", "Young");
  Entry(r, 6, "No Surname", "");
  const std::vector<AncestorRow> rows = RelativeAncestors(r);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cells, (QStringList{"Ann Abel", "Abel", "", "", "", ""}));
  EXPECT_EQ(rows[0].seq, 3);
  // A year of 0 means unknown and shows as an empty cell, while the place beside it is kept.
  EXPECT_EQ(rows[1].cells, (QStringList{"Zed Young", "Young", "1900", "Ulm", "", "Bonn"}));
  EXPECT_TRUE(RelativeAncestors(-1).empty());
}

TEST_F(FamilyComparisonDataTest, RegionsAllWithoutAncestorsOnlySharedWithThem) {
  const QString stored = "Ulm, Bavaria, Germany;Bergen, Norway;Ulm, Bavaria, Germany";
  // The expected regions come from the same conversion the project uses, so the test does not
  // depend on how a place is shortened. The repeated Ulm place leaves two regions out of three.
  const QStringList regions = AhnentafelMethods::ToFamilyLocations(stored).split(';');
  ASSERT_EQ(regions.size(), 2);
  EXPECT_EQ(RegionsText(stored, false, {}), regions[0] + "\n" + regions[1]);
  // With the flag set, only regions also in the list remain, and each line ends in a newline; the
  // full list above has newlines only between regions.
  EXPECT_EQ(RegionsText(stored, true, {regions[1]}), regions[1] + "\n");
  EXPECT_EQ(RegionsText(stored, true, {}), "");
}

TEST_F(FamilyComparisonDataTest, ConnectionsOrderedByGenerationAsNumbers) {
  // Generation is the number of binary digits in Seq: 512 gives 10 and 256 gives 9. Sorted as
  // text, 10 would land before 2.
  Entry(own, 512, "Tenth Gen", "Berg");
  Entry(own, 256, "Ninth Gen", "Berg");
  Entry(own, 1, "Pat Berg", "Berg");
  Entry(own, 3, "Mum Berg", "berg");
  Entry(own, 2, "Dad Other", "Other");
  const std::vector<ConnectionRow> rows = Connections(own, "Berg");
  QStringList shown;
  for (const ConnectionRow& r : rows) shown << r.generation + ":" + r.name + ":" + r.sideFlag;
  // Seq 3 matches although its surname is written berg. The flag is 0 for 256 and 512, which halve
  // down to the father at 2, and 1 for the mother and for person 1.
  EXPECT_EQ(shown, (QStringList{"1:Pat Berg:1", "2:Mum Berg:1", "9:Ninth Gen:0", "10:Tenth Gen:0"}));
  EXPECT_TRUE(Connections(own, "Nobody").empty());
}

TEST_F(FamilyComparisonDataTest, DetailsOfTheChosenAncestor) {
  const Anc anna{"Anna Berg", 1820, "Ulm", 1890, "", 1845, ""};
  // An entry with an empty name counts as no parent or spouse to name, which differs from
  // std::nullopt only for the marriage line.
  const Anc karl{"Karl Berg"}, lena{"Lena Holt"}, per{"Per Lund"}, unnamed{""};
  struct Case {
    const char* name;
    std::optional<Anc> entry, father, mother, spouse;
    QString expected;
  };
  // The heading is the name passed to DetailsText, so this entry's own name P never shows; the
  // blanks around Ulm are trimmed.
  const Anc placeOnly{"P", 0, "  Ulm ", 0, "", 0, ""};
  // The marriage line depends on a spouse entry being present: an unnamed spouse still lets 1845
  // through, none at all hides it. The two blank lines appear only before a named spouse.
  const Case cases[] = {
      {"the example", anna, karl, lena, per,
       "Anna Berg\n- Parents:  Karl Berg and Lena Holt\n- Birth:  1820 in Ulm\n- Death:  1890\n\n\n"
       "- Spouse:  Per Lund\n- Marriage:  1845\n"},
      {"place without year", placeOnly, std::nullopt, std::nullopt, std::nullopt, "Anna Berg\n- Birth:  in Ulm\n"},
      {"mother only", std::nullopt, unnamed, lena, std::nullopt, "Anna Berg\n- Parents:  Lena Holt\n"},
      {"father only", std::nullopt, karl, std::nullopt, std::nullopt, "Anna Berg\n- Parents:  Karl Berg\n"},
      {"spouse without a name", anna, std::nullopt, std::nullopt, unnamed,
       "Anna Berg\n- Birth:  1820 in Ulm\n- Death:  1890\n- Marriage:  1845\n"},
      {"no spouse entry", anna, std::nullopt, std::nullopt, std::nullopt,
       "Anna Berg\n- Birth:  1820 in Ulm\n- Death:  1890\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetailsText("Anna Berg", c.entry, c.father, c.mother, c.spouse), c.expected);
  }
}

TEST_F(FamilyComparisonDataTest, EntryDetailsReadTheNeighboursFromTheProfilesTree) {
  // From Seq 10 the parents are 20 and 21 and the spouse is 11, the odd number next to it.
  const qint64 anna = Db()->AddRow("Ahnentafels", DatabaseRow()
                                                      .Set("RelativeId", own)
                                                      .Set("Seq", 10)
                                                      .Set("Name", "Anna Berg")
                                                      .Set("BirthYear", 1820)
                                                      .Set("BirthPlace", "Ulm")
                                                      .Set("DeathYear", 1890)
                                                      .Set("MarriageYear", 1845)
                                                      .Set("EventSummary", "b. 1820~d. 1890"));
  Entry(own, 20, "Karl Berg", "Berg");
  Entry(own, 21, "Lena Holt", "Holt");
  Entry(own, 11, "Per Lund", "Lund");
  const qint64 self = Entry(own, 1, "Pat Self", "Self");
  Entry(own, 2, "Dad", "Self");
  Entry(own, 3, "Mum", "Self");
  EXPECT_EQ(EntryDetails(own, anna, "Anna Berg"),
            "Anna Berg\n- Parents:  Karl Berg and Lena Holt\n- Birth:  1820 in Ulm\n- Death:  1890\n\n\n"
            "- Spouse:  Per Lund\n- Marriage:  1845\n");
  // The profile person has parents but never a spouse.
  EXPECT_EQ(EntryDetails(own, self, "Pat Self"), "Pat Self\n- Parents:  Dad and Mum\n");
  // An Id with no row still yields the heading, so a stale link shows a name instead of an empty
  // text.
  EXPECT_EQ(EntryDetails(own, 99999, "Gone"), "Gone\n");
  // Each name is followed by its stored summary as it stands, with the ~ kept; the missing entry
  // leaves an empty line there.
  EXPECT_EQ(PossibleConnectionsText("Rel", {{"Anna Berg", anna}, {"Gone", 99999}}),
            "Rel's Possible Connections\n\nAnna Berg\nb. 1820~d. 1890\nGone\n\n");
  EXPECT_EQ(CommonSurnamesText("Rel", {}), "Rel's Common Surnames\n");
}

}  // namespace
