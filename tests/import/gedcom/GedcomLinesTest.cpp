// The line classifier and the filter: which lines the reader keeps, how it
// treats encodings, line ends and overlong lines.

#include <QBuffer>

#include "GedcomTestSupport.h"
#include "common/ListRoutines.h"
#include "common/TextUtilities.h"
#include "import/gedcom/GedcomLines.h"

using namespace gedcom;

namespace {

// Checks how a GEDCOM file is read, from a single line up to the stored person list. GetType names
// the kind of a line, FilterGedcom uses the version line, the levels and the line kinds to decide
// what is kept, and the importer turns the kept lines into a working database. This helper runs
// the filter on bytes in memory; the lines for the parser come back in the result, the filtered
// copy only if asked for. The tests on GedcomLoad go through the importer, where a refused file
// must leave the earlier database in place.
FilterResult Filter(const QByteArray& bytes, QByteArray* filtered = nullptr) {
  // QBuffer wants an array it may change, hence the copy of the const argument.
  QByteArray copy = bytes;
  QBuffer in(&copy);
  in.open(QIODevice::ReadOnly);
  // Without a target this buffer stays closed and the filter gets a null pointer.
  QBuffer out(filtered);
  if (filtered) out.open(QIODevice::WriteOnly);
  return FilterGedcom(in, filtered ? &out : nullptr);
}

TEST(GedcomLines, GetTypeClassifiesLineBeginnings) {
  // Blanks before the level are ignored, but exactly one must stand between level and tag. Most
  // tags match by their beginning, so "1 SEXY" is a sex line. A family head must end in FAM, apart
  // from trailing blanks, so "FAM X" is not one. A pointer needs a closed, non-empty
  // cross-reference: "@@", "@x" and "@ I1@" all fail.
  const std::vector<std::pair<QString, int>> cases = {
      {"0 @F3@ FAM ", LineFamily},
      {"0 @F3@ FAM X", LineOther},
      {"0 @P2@ INDI", LineIndividual},
      {"0 @I2@ INDI", LineIndividual},
      {"1 @P2@ INDI", LineIndividual},
      {"0 @X2@ INDI", LineIndividual},
      {"1 name John /Smith/", LineName},
      {"4 DATE 1850", LineOther},
      {"3 DATE 1850", LineDate},
      {"1 HUSB", LineOther},
      {"1 HUSB @P7@", LineHusband},
      {"1 CHIL @P5@", LineChild},
      {"  2 PLAC Leeds", LinePlace},
      {"2 GIVN Ann", LineGivenName},
      {"1 CHR", LineOther},
      // Letter case, a cut-off tag, and letters outside ASCII where a tag stands.
      {"1 wIfE @i3@", LineWife},
      {"2 DAT", LineOther},
      {"", LineOther},
      {QString::fromUtf8("1 \u017FEX M"), LineSex},
      {QString::fromUtf8("1 N\u00C4ME Ann"), LineOther},
      // Other characters beyond the tags, around the line and in the heads.
      {QString::fromUtf8("1 HUSB @I1@ \u00C4"), LineHusband},
      {QString::fromUtf8("\u00A0\u20031 NAME Ann /B/\u3000"), LineName},
      {QString::fromUtf8("1 CHIL @\u0130"), LineOther},
      {QString::fromUtf8("0 @I1@ \u00C4INDI"), LineIndividual},
      {QString::fromUtf8("0 @\u00CE1@ INDI"), LineIndividual},
      {QString::fromUtf8("0 @F1@ \u00C4 fam\t"), LineFamily},
      {"0 @f1@ fam", LineFamily},
      {"0 @I1@ FAM", LineFamily},
      {"0 @I1@ indi", LineIndividual},
      {"1 SEXY", LineSex},
      {"1 SE", LineOther},
      {"1 HUSB @ I1@", LineOther},
      {"1  NAME", LineOther},
      {"\t3 plac Hull", LinePlace},
      {"2_SURN X", LineOther},
      // A level-0 head is a person or a family by its tag, whatever its
      // cross-reference; a pointer to a person takes any cross-reference.
      {"0 @1@ INDI", LineIndividual},
      {"0 @PARENTS@ FAM", LineFamily},
      {"0 @ADOPTIVE_PARENTS@ fam ", LineFamily},
      {"0 @INDI@ FAM", LineFamily},
      {"0 @S1@ SOUR", LineOther},
      {"0 @X1@ FAM X", LineOther},
      {"0 @@ INDI", LineOther},
      {"0 @A B@ INDI", LineOther},
      {"0 @X1@INDI", LineOther},
      {"1 HUSB @1@", LineHusband},
      {"1 wife @PERSON6@", LineWife},
      {"1 CHIL @x@ ", LineChild},
      {"1 CHIL @x", LineOther},
      {"1 HUSB @@", LineOther},
      {QString::fromUtf8("1 CHIL @\u00C41@"), LineChild},
  };
  // Letter case is folded beyond ASCII, so the long s in the table reads as the S of SEX, but
  // accents are not removed: an A with dots does not make NAME.
  for (const auto& [line, code] : cases) EXPECT_EQ(GetType(line), code) << line.toStdString();
}

TEST(GedcomLines, FilterOpensAtTheVersionLineAndDropsDatesAfterChildLines) {
  QByteArray filtered;
  // 5.5 opens no gate.
  FilterResult r = Filter("0 HEAD\n1 GEDC\n2 VERS 5.5\n0 @I1@ INDI\n1 NAME A /B/\n", &filtered);
  // Without an accepted version line nothing is kept, not even the person after it.
  EXPECT_FALSE(r.versionFound);
  EXPECT_TRUE(filtered.isEmpty());

  filtered.clear();
  r = Filter(
      "0 @I9@ INDI\n2 VERS 5.5.1\n0 @F1@ FAM\n1 CHIL @I1@\n2 DATE 1900\n1 CHIL @I2@\n1 MARR\n"
      "2 DATE 1901\n1 NOTE x\n2 CONC y\n",
      &filtered);
  EXPECT_TRUE(r.versionFound);
  // The person before the version line is gone, and so is the version line itself. The date 1900
  // falls away because it follows a child line; 1901 stays because MARR came in between.
  EXPECT_EQ(QString::fromUtf8(filtered), "0 @F1@ FAM\n1 CHIL @I1@\n1 CHIL @I2@\n1 MARR\n2 DATE 1901\n");
  // The dropped lines leave one marker at their lowest level for the parser.
  EXPECT_EQ(r.lines, QStringList({"0 @F1@ FAM", "1 CHIL @I1@", "2 _", "1 CHIL @I2@", "1 MARR", "2 DATE 1901", "1 _"}));
}

// A record's end reaches the filtered copy and the parser: every level-0
// line is kept, and it ends the child lines' hold on names and dates.
TEST(GedcomLines, FilterKeepsEveryLevelZeroLine) {
  QByteArray filtered;
  const FilterResult r = Filter(
      "2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME A /B/\n1 NOTE x\n0 @U1@ SUBM\n1 NAME C /D/\n"
      "0 @F1@ FAM\n1 CHIL @I1@\n0 _CUSTOM x\n2 DATE 1900\n0 TRLR\n",
      &filtered);
  // The date 1900 is kept here although a child line came before it, because the unknown level-0
  // line stands between them. The submitter's name stays too, under its own head.
  EXPECT_EQ(QString::fromUtf8(filtered),
            "0 @I1@ INDI\n1 NAME A /B/\n0 @U1@ SUBM\n1 NAME C /D/\n0 @F1@ FAM\n"
            "1 CHIL @I1@\n0 _CUSTOM x\n2 DATE 1900\n0 TRLR\n");
  // The dropped note is the only line that leaves a marker.
  EXPECT_EQ(r.lines, QStringList({"0 @I1@ INDI", "1 NAME A /B/", "1 _", "0 @U1@ SUBM", "1 NAME C /D/", "0 @F1@ FAM",
                                  "1 CHIL @I1@", "0 _CUSTOM x", "2 DATE 1900", "0 TRLR"}));
}

TEST(GedcomLines, ReadsEveryLineEndAndAByteOrderMark) {
  for (const QByteArray eol : {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r")}) {
    // The byte order mark is a literal of its own because a hex escape would take the following 0
    // as another digit.
    const QByteArray text =
        "\xEF\xBB\xBF"
        "0 HEAD" +
        eol + "2 VERS 5.5.1" + eol + "0 @I1@ INDI" + eol + "1 NAME A /B/" + eol + eol + "1 SEX F";
    // The doubled line end makes an empty line, which leaves neither a line nor a marker, and the
    // last line counts although no line end follows it.
    const FilterResult r = Filter(text);
    EXPECT_EQ(r.lines, QStringList({"0 @I1@ INDI", "1 NAME A /B/", "1 SEX F"})) << eol.toHex().toStdString();
  }
}

TEST(GedcomLines, RefusesUtf16AndOverlongLinesAndCountsBadBytes) {
  EXPECT_EQ(Filter("\xFF\xFE"
                   "0\0 \0H\0")
                .status,
            FilterResult::NotUtf8);
  // No byte order mark here, so the zero bytes alone must give the encoding away. The length is
  // passed because the array would otherwise end at the first of them.
  EXPECT_EQ(Filter(QByteArray("0\0 \0H\0E\0A\0D\0\n\0", 14)).status, FilterResult::NotUtf8);

  QByteArray longFile = "0 HEAD\n2 VERS 5.5.1\n1 NOTE ";
  // A note is dropped by the filter anyway, so this shows that the length limit holds for lines
  // that would not be kept.
  longFile += QByteArray(kMaxLineBytes + 10, 'x');
  longFile += "\n0 TRLR\n";
  const FilterResult tooLong = Filter(longFile);
  EXPECT_EQ(tooLong.status, FilterResult::LineTooLong);
  // Lines are counted from 1 and from the top of the file, including those before the version
  // line.
  EXPECT_EQ(tooLong.longLine, 3);

  const FilterResult latin = Filter("2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME J\xF6rg /M\xFCller/\n1 NAME \xE9\n");
  EXPECT_EQ(latin.status, FilterResult::Ok);
  // Counts lines, not bytes: three bad bytes stand on two lines. The file is still accepted.
  EXPECT_EQ(latin.replacedLines, 2);
  EXPECT_EQ(latin.lines.size(), 3);
}

using GedcomLoad = GedcomTest;

TEST_F(GedcomLoad, HostileFilesKeepThePreviousWorkingDatabase) {
  ASSERT_TRUE(Load(Fixture("three-generations.ged")).replaced);
  // The address serves as the mark of the old database; a successful load would put another object
  // in its place.
  Database* first = importer.inMemoryDB.get();
  struct Case {
    QByteArray bytes;
    QString message;
  };
  QByteArray longLine = File("0 @I1@ INDI\n1 NOTE " + QString(kMaxLineBytes + 1, 'y'));
  const std::vector<Case> cases = {
      {QByteArray("\xFE\xFF\0"
                  "0",
                  4),
       "This file is not UTF-8 text (it looks like UTF-16). Save it as UTF-8 and load it again."},
      {longLine, "Line 5 of the file is longer than 1 MiB; the file was not loaded."},
      {"0 HEAD\n1 GEDC\n2 VERS 5.5\n0 @I1@ INDI\n", "Only Gedcom 5.5.1 format supported"},
      {File("0 @S1@ SOUR\n1 TITL x"), "The file holds no person records."},
  };
  for (const Case& c : cases) {
    const LoadOutcome o = Load(c.bytes);
    EXPECT_FALSE(o.replaced);
    // A refused load gives exactly one message, the one for its own cause.
    EXPECT_EQ(o.messages, QStringList{c.message});
    EXPECT_EQ(importer.inMemoryDB.get(), first);
  }
  // A read stopped on its way (its window went) stores nothing either.
  QString many;
  for (int i = 1; i <= 3000; ++i) many += QString("0 @I%1@ INDI\n1 NAME A /B/\n").arg(i);
  QByteArray bytes = File(many);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // The flag is already set when Parse begins, so the read must end as Stopped instead of reaching
  // the end of its 3000 people.
  const std::atomic<bool> stop{true};
  ParsedFile parsed = GedcomImporter::Parse(buffer, nullptr, &stop);
  EXPECT_EQ(parsed.filter.status, FilterResult::Stopped);
  // Parse does not touch the importer's database; only Store could replace it, and it refuses a
  // stopped result.
  const LoadOutcome stopped = importer.Store(std::move(parsed));
  EXPECT_FALSE(stopped.replaced);
  EXPECT_EQ(importer.inMemoryDB.get(), first);
  EXPECT_EQ(importer.PersonList().size(), 7u);
}

TEST_F(GedcomLoad, BadBytesAreReadAndCountedInOneMessage) {
  // The bad byte is put in after File has made the bytes, since text converted to UTF-8 could not
  // contain it.
  const LoadOutcome o =
      Load(File("0 @I1@ INDI\n1 NAME Jrg /Smith/\n0 @I2@ INDI\n1 NAME Ann /Wood/").replace("Jrg", "J\xF6rg"));
  EXPECT_TRUE(o.replaced);
  EXPECT_EQ(o.messages, QStringList{"1 lines of the file held characters that are not UTF-8; they were read with "
                                    "replacement characters."});
  // The single bad byte becomes a single replacement character, and the rest of the name is kept.
  EXPECT_EQ(Column(1, "GivenName"), QString("J") + QChar(0xFFFD) + "rg");
}

// The person list against the plain reading of its rows: the name and
// ToYear of each row in Id order, stably sorted with ListboxSort.
TEST_F(GedcomLoad, PersonListOrdersAsTheListComparisonAndReadsYearsAsToYear) {
  struct Row {
    QString surname, given, date;
  };
  // Many names in the first table differ only in letter case, so their order rests on the stable
  // sort. The dates mix signs, separators, short digit runs and digits of another script.
  const std::vector<std::vector<Row>> tables = {
      {{"Smith", "John", "1850"},
       {"smith", "john", "ABT 1850-1851"},
       {"SMITH", "JOHN", "0000 1850"},
       {QString::fromUtf8("\u00C9mile"), "Zed", "12/03/1850"},
       {QString::fromUtf8("\u00E9mile"), "zed", "1850.5 1851"},
       {"Emile", "Zed", "+1.5"},
       {"Smith", "John2", " 1850 "},
       {"Smith", "John10", "\t185 1850"},
       {"_____", "_____", "1 JAN 1850"},
       {QString::fromUtf8("Stra\u00DFe"), "A", QString::fromUtf8("\u00C9 1850")},
       {"Strasse", "A", "185a 1850"},
       {QString::fromUtf8("\u212Aate"), "B", QString::fromUtf8("\u0663\u0661\u0662\u0663")},
       {"kate", "B", ""},
       {QString::fromUtf8("\xF0\x90\x90\x80"), "C", "0000"},
       {QString::fromUtf8("\xF0\x90\x90\xA8"), "C", "-123 1850"},
       {"Smith", "John", "18501850"},
       {"smith", "John", "1850/"},
       {"Smith", "john", "/1850"},
       {"Smith", "John", "-1850"},
       {"a", "", "ab-cd-1900"},
       {"A", "", "abcd 1900"}},
      // A column of numbers sorts by value.
      {{"1", "234", "1850"}, {"12", "000", ""}, {"1", "000", "1700"}, {"2", "500", ""}, {"1", "000", "1701"}},
  };
  for (const auto& rows : tables) {
    // A fresh database for each table makes the row Ids start at 1 again, which the expected Ids
    // below rely on.
    importer.inMemoryDB = std::make_unique<Database>();
    ASSERT_TRUE(importer.inMemoryDB->OpenInMemory());
    ASSERT_TRUE(importer.CreateTables());
    for (const Row& r : rows)
      ASSERT_TRUE(importer.inMemoryDB->Execute("INSERT INTO Ancestors (Surname, GivenName, BirthDate) VALUES (?, ?, ?)",
                                               {r.surname, r.given, r.date}));
    std::vector<PersonListRow> expected;
    QStringList names;
    for (size_t i = 0; i < rows.size(); ++i) {
      expected.push_back(
          {rows[i].surname + ", " + rows[i].given, "b. " + Utilities::ToYear(rows[i].date), qint64(i) + 1});
      names << expected.back().name;
    }
    // Whether the column is numeric depends on all the names together, so they are collected
    // before the sort.
    const bool numeric = Utilities::IsNumericColumn(names);
    // Comparing addresses tells which table is in use; only the second one is a column of numbers.
    EXPECT_EQ(numeric, &rows == &tables[1]);
    // ListboxSort gives a negative number when the first name comes first. Names that compare
    // equal keep their Id order, as with "1, 000", where row 3 stays ahead of row 5.
    std::stable_sort(expected.begin(), expected.end(), [numeric](const PersonListRow& a, const PersonListRow& b) {
      return Utilities::ListboxSort(a.name, b.name, numeric) < 0;
    });
    QStringList want, got;
    // The Id is part of the compared text, so two equal names in the wrong order are noticed as
    // well.
    for (const PersonListRow& r : expected) want << QString("%1|%2|%3").arg(r.id).arg(r.name, r.born);
    for (const PersonListRow& r : importer.PersonList()) got << QString("%1|%2|%3").arg(r.id).arg(r.name, r.born);
    EXPECT_EQ(got, want);
  }
}

TEST_F(GedcomLoad, PersonListIsSortedByNameWithTheBirthYear) {
  ASSERT_TRUE(Load(Fixture("three-generations.ged")).replaced);
  QStringList shown;
  for (const PersonListRow& r : importer.PersonList()) shown << r.name + " | " + r.born;
  // Given names order people of one surname, and a person without a birth year still shows "b. ".
  EXPECT_EQ(shown,
            QStringList({"Carter, John Henry | b. 1920", "Carter, Tom | b. 1950", "Carter, William | b. 1890",
                         "Dale, George | b. ", "Dale, Mary | b. 1922", "Marsh, Ann | b. ", "Snow, Edith | b. "}));
}

}  // namespace
