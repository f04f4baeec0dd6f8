// Pasted text to import lines: the common edits, the GEDmatch page kinds,
// and the kit prefixes of one-to-one comparisons.

#include <gtest/gtest.h>

#include "import/paste/PastedText.h"

namespace {

using PastedText::GedMatchPreProcessing;
using PastedText::ModGedMatch;

const QString kGed = QStringLiteral("GedMatch");
const QString kOther = QStringLiteral("FTDNA");

// Lines joined by carriage returns, as the text area gives them.
QString Text(const QStringList& lines) { return lines.join(QChar('\r')); }

struct Case {
  const char* name;
  QString source;
  QString text;
  QStringList expected;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GedMatchPreProcessing(c.text, c.source), c.expected);
  }
}

TEST(PastedText, CommonEditsForEveryTemplate) {
  RunCases({
      {"thousands separators and a comma in a name go", kOther, "Smith, Ann\t1,234,567", {"Smith Ann~1234567"}},
      {"blank slash blank separates two fields", kOther, "Ann / Bob\tx", {"Ann~Bob~x"}},
      {"a slash without blanks stays", kOther, "1/2", {"1/2"}},
      {"a line that starts with ( joins the line above", kOther, Text({"Ann", "(A123)", "Bob"}), {"Ann (A123)", "Bob"}},
      {"blank lines and the piece after the last line end stay", kOther, Text({"a", "", "b", ""}), {"a", "", "b", ""}},
      {"a ~ already in the text stays", kOther, "a~b\tc", {"a~b~c"}},
      {"an empty text gives no line", kOther, "", {}},
      {"an empty text gives no line for GEDmatch", kGed, "", {}},
  });
}

TEST(PastedText, AnyLineEndBecomesOneCarriageReturn) {
  const QStringList expected = {"a", "b", "", "c"};
  EXPECT_EQ(GedMatchPreProcessing("a\r\nb\r\n\r\nc", kOther), expected);
  EXPECT_EQ(GedMatchPreProcessing("a\nb\n\nc", kOther), expected);
  EXPECT_EQ(GedMatchPreProcessing("a\rb\r\rc", kOther), expected);
  // A parenthesis after a line feed joins as after a carriage return.
  EXPECT_EQ(GedMatchPreProcessing("Ann\r\n(A1)", kOther), QStringList{"Ann (A1)"});
}

TEST(PastedText, SourceNameIsComparedWholeIgnoringCase) {
  // The one-to-one step drops short lines; any other source keeps them.
  EXPECT_TRUE(GedMatchPreProcessing("short line", QStringLiteral("gedmatch")).isEmpty());
  EXPECT_EQ(GedMatchPreProcessing("short line", QStringLiteral("GedMatch ")), QStringList{"short line"});
}

TEST(PastedText, GedMatchPageKinds) {
  const QString segmentPage = Text({"Chromosome Segment Matching", "x~x~x~Matching segments on Chromosome 7",
                                    "1~2~Jane Doe (A123)~12,345,678-23,456,789 (10.5 cM)"});
  RunCases({
      {"triangulation page passes unchanged",
       kGed,
       Text({"GEDmatch Segment Triangulation", "a~b", ""}),
       {"GEDmatch Segment Triangulation", "a~b", ""}},
      {"both markers: triangulation wins",
       kGed,
       Text({"Chromosome Segment Matching", "GEDmatch Segment Triangulation", "x~x~x~Matching segments on Chromosome 7",
             "1~2~Jane (A1)~1-2 (3 cM)"}),
       {"Chromosome Segment Matching", "GEDmatch Segment Triangulation", "x~x~x~Matching segments on Chromosome 7",
        "1~2~Jane (A1)~1-2 (3 cM)"}},
      {"segment-matching page", kGed, segmentPage, {"Jane Doe~A123~7~12345678~23456789~10.5"}},
      {"a marker in other letter case", kGed, segmentPage.toUpper(), {"JANE DOE~A123~7~12345678~23456789~10.5"}},
      {"the segment page of another source is left alone",
       kOther,
       segmentPage,
       {"Chromosome Segment Matching", "x~x~x~Matching segments on Chromosome 7",
        "1~2~Jane Doe (A123)~12345678-23456789 (10.5 cM)"}},
  });
}

TEST(PastedText, SegmentMatchingRows) {
  const QString marker = QStringLiteral("Chromosome Segment Matching");
  auto page = [&](const QStringList& rows) { return Text(QStringList{marker} + rows); };
  const QString on7 = QStringLiteral("h~h~h~Matching segments on Chromosome 7");
  RunCases({
      {"two segments in one row give two lines",
       kGed,
       page({on7, "1~2~Jane Doe (A123)~12345678-23456789 (10.5 cM) 34567890-45678901 (7.2 cM)"}),
       {"Jane Doe~A123~7~12345678~23456789~10.5", "Jane Doe~A123~7~34567890~45678901~7.2"}},
      {"several parenthesised parts: the last is the key",
       kGed,
       page({on7, "1~2~Jane (Jo) Doe (A123)~12345678-23456789 (10.5 cM)"}),
       {"Jane Jo Doe~A123~7~12345678~23456789~10.5"}},
      {"no parenthesis in the person column", kGed, page({on7, "1~2~Jane Doe~12345678-23456789 (10.5 cM)"}), {}},
      {"rows above the first heading yield nothing",
       kGed,
       page({"1~2~Ann (B1)~1-2 (3 cM)", on7, "1~2~Jane (A1)~5-6 (7 cM)"}),
       {"Jane~A1~7~5~6~7"}},
      {"an X heading keeps the previous chromosome",
       kGed,
       page({on7, "h~h~h~Matching segments on Chromosome X", "1~2~Jane (A1)~5-6 (7 cM)"}),
       {"Jane~A1~7~5~6~7"}},
      {"an X heading before any number drops the rows",
       kGed,
       page({"h~h~h~Matching segments on Chromosome X", "1~2~Jane (A1)~5-6 (7 cM)"}),
       {}},
      {"a later heading changes the chromosome",
       kGed,
       page({on7, "1~2~Jane (A1)~5-6 (7 cM)", "h~h~h~matching segments on chromosome 12", "1~2~Jane (A1)~8-9 (10 cM)"}),
       {"Jane~A1~7~5~6~7", "Jane~A1~12~8~9~10"}},
      {"a fourth column without a segment form", kGed, page({on7, "1~2~Jane (A1)~no segments here"}), {}},
      {"fewer than four columns", kGed, page({on7, "1~Jane (A1)~5-6 (7 cM)"}), {}},
  });
}

TEST(PastedText, OneToOneComparisons) {
  const QString heading1 = QStringLiteral("Comparing Kit A123456 (*Jane Doe) [a1] and Kit T654321 (John Roe) [b2]");
  const QString heading2 = QStringLiteral("Comparing Kit B1 Ann Lee and Kit C2 Bob Ray");
  const QString row = QStringLiteral("7\t12,345,678\t23,456,789\t10.5\t1500");
  RunCases({
      {"the heading's kits go in front of each row; the heading and blanks go",
       kGed,
       Text({heading1, row, ""}),
       {"A123456~Jane Doe~T654321~John Roe~7~12345678~23456789~10.5~1500"}},
      {"two comparisons, each row with its own heading's kits",
       kGed,
       Text({heading1, row, "", heading2, row}),
       {"A123456~Jane Doe~T654321~John Roe~7~12345678~23456789~10.5~1500",
        "B1~Ann Lee~C2~Bob Ray~7~12345678~23456789~10.5~1500"}},
      {"rows above the first heading keep their form and need nine fields",
       kGed,
       Text({"1\t2\t3\t4\t5\t6\t7\t8\t9", "1\t2\t3", heading2, row}),
       {"1~2~3~4~5~6~7~8~9", "B1~Ann Lee~C2~Bob Ray~7~12345678~23456789~10.5~1500"}},
      {"an indented heading is no heading", kGed, Text({" " + heading2, row}), {}},
      {"the marker in other letter case is a heading",
       kGed,
       Text({"COMPARING KIT B1 Ann and Kit C2 Bob", row}),
       {"B1~Ann~C2~Bob~7~12345678~23456789~10.5~1500"}},
  });
}

TEST(PastedText, ModGedMatchHeadingsThatCannotBeRead) {
  const QString row = QStringLiteral("7~1~2~3~4");
  struct Prefixing {
    const char* name;
    QStringList lines;
    QStringList expected;
  } cases[] = {
      {"a first kit without a name is not read: the previous kits stay",
       {"Comparing Kit B1 Ann and Kit C2 Bob", row, "Comparing Kit A1 and Kit C2 Bob", row},
       {"B1~Ann~C2~Bob~" + row, "B1~Ann~C2~Bob~" + row}},
      {"a first kit without a name before any heading: rows keep their form",
       {"Comparing Kit A1 and Kit C2 Bob", "1~2~3~4~5~6~7~8~9"},
       {"1~2~3~4~5~6~7~8~9"}},
      {"no second kit: the heading is skipped", {"Comparing Kit A1 Ann", row}, {}},
      {"a second kit without a name keeps the first kit's half",
       {"Comparing Kit A1 Ann and Kit C2", "7~1~2~3~4~5"},
       {"A1~Ann~~7~1~2~3~4~5"}},
      {"a half without brackets: every word after the kit is the name",
       {"Comparing Kit A1 Ann Mary Lee and Kit C2 Bob", row},
       {"A1~Ann Mary Lee~C2~Bob~" + row}},
      {"a heading in the middle of a line is no heading", {"x Comparing Kit A1 Ann and Kit C2 Bob", row}, {}},
      {"the heading itself stays when it reaches nine fields",
       // "~" is no letter: the heading's last field runs into the second name.
       {"Comparing Kit A1 Ann and Kit C2 Bob~1~2~3~4"},
       {"A1~Ann~C2~Bob1234~Comparing Kit A1 Ann and Kit C2 Bob~1~2~3~4"}},
  };
  for (const Prefixing& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList lines = c.lines;
    ModGedMatch(lines);
    EXPECT_EQ(lines, c.expected);
  }
}

}  // namespace
