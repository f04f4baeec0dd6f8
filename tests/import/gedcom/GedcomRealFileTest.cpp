// The reader on a file another program wrote (tests/fixtures/gedcom/
// allged.ged, see the README beside it): a GEDCOM 5.5 sample that uses
// every tag of the standard, names its records with words (@PERSON1@,
// @PARENTS@, @ADOPTIVE_PARENTS@) and holds records of other kinds between
// and after them. The expected values are read off the file by hand.

#include "GedcomTestSupport.h"

using namespace gedcom;

namespace {

using GedcomRealFile = GedcomTest;

TEST_F(GedcomRealFile, TheSampleAsWrittenIsRefusedForItsVersion) {
  const QByteArray file = Fixture("allged.ged");
  ASSERT_EQ(file.size(), 33648);
  const LoadOutcome o = Load(file);
  EXPECT_FALSE(o.replaced);
  EXPECT_EQ(o.messages, QStringList{"Only Gedcom 5.5.1 format supported"});
  EXPECT_FALSE(importer.inMemoryDB);
}

TEST_F(GedcomRealFile, ReadsEveryPersonAndFamilyOfTheSample) {
  // The reader takes 5.5.1 files only: the sample is read with its one
  // version line saying so, every other byte as written (CRLF, ASCII).
  QByteArray file = Fixture("allged.ged");
  ASSERT_EQ(file.count("\r\n2 VERS 5.5\r\n"), 1);
  file.replace("\r\n2 VERS 5.5\r\n", "\r\n2 VERS 5.5.1\r\n");
  const LoadOutcome o = Load(file);
  ASSERT_TRUE(o.replaced) << o.messages.join("; ").toStdString();
  EXPECT_TRUE(o.messages.isEmpty());
  EXPECT_EQ(o.people, 8);

  // PERSON1's father is in @PARENTS@ and his (adoptive) mother in
  // @ADOPTIVE_PARENTS@; his children's parents are he and his two wives.
  // The surnames are cleaned as every surname is ("2nd Wife" loses its digit).
  EXPECT_EQ(Lineage(), QStringList({"given name Surname <- _____ Father + _____ Adoptive Mother", "_____ Wife <-  + ",
                                    "_____ Child <- given name Surname + _____ Wife",
                                    "_____ Child <- given name Surname + _____ Wife", "_____ Father <-  + ",
                                    "_____ Adoptive Mother <-  + ", "_____ Child <- given name Surname + _____ Nd Wife",
                                    "_____ Nd Wife <-  + "}));
  // Of FAMILY1's many events only the marriage is kept.
  EXPECT_EQ(Couples(), QStringList({"given name Surname + _____ Wife, 31 DEC 1997, The place", "_____ Father + , , ",
                                    " + _____ Adoptive Mother, , ", "given name Surname + _____ Nd Wife, , "}));

  // Five people's rows as stored, in file order: PERSON1, 2, 3, 5 and 6.
  // PERSON1's second name, the dates under his sources, christening,
  // burial and other events, and the submitter's name fill nothing.
  const QStringList rows = Lines(
      "SELECT GivenName, Surname, Sex, BirthDate, BirthLocation, DeathDate, DeathLocation, ResidenceList "
      "FROM Ancestors ORDER BY Id",
      "%1|%2|%3|%4|%5|%6|%7|%8");
  ASSERT_EQ(rows.size(), 8);
  EXPECT_EQ(rows[0],
            "given name|Surname|M|31 DEC 1997|The place|BET 31 DEC 1997 AND 1 JAN 1998|The place|"
            "- Residence: 31 DEC 1997 in The place\n");
  EXPECT_EQ(rows[1], "_____|Wife|F|||||");
  EXPECT_EQ(rows[2], "_____|Child||||||");
  EXPECT_EQ(rows[4], "_____|Father|M|||||");
  EXPECT_EQ(rows[5], "_____|Adoptive Mother|F|||||");

  // The first child's ahnentafel: his parents, then PERSON1's. The group
  // naming takes a stored surname from the name's last word.
  const WriteOutcome w = Write(GedcomIdAt(2), own);
  ASSERT_TRUE(w.written) << w.error.toStdString();
  EXPECT_EQ(w.entries, 5);
  QStringList names;
  for (qint64 seq = 1; seq <= 5; ++seq)
    names << GroupDbField(own, seq, "Name") + "/" + GroupDbField(own, seq, "Surname");
  EXPECT_EQ(names, QStringList({"Child/Child", "given name Surname/Surname", "Wife/Wife", "Father/Father",
                                "Adoptive Mother/Mother"}));
  EXPECT_EQ(GroupDbField(own, 2, "BirthYear"), "1997");
  EXPECT_EQ(GroupDbField(own, 2, "MarriageYear"), "1997");
}

}  // namespace
