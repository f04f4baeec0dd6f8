// The pasted ancestor-list parser and the One2Tree page conversion.

#include <gtest/gtest.h>

#include "TestProject.h"
#include "import/ahnentafel/PastedAhnentafel.h"

using namespace pasted;

namespace {

class PastedParse : public ::testing::Test {
 protected:
  TestProject project;  // the place normaliser reads the options
  // Text must be normalised before it is parsed. The start number is the place in the tree that
  // the list's person 1 takes; with 1 the numbers stay as written.
  std::vector<Entry> Lines(const QString& text, qint64 start = 1) { return Parse(Normalise(text), start); }
};

// The number ends at any white space: pages copy the gap after it as a
// tab or a non-breaking space too.
TEST_F(PastedParse, ReadsNameYearsAndPlacesOfANumberedLine) {
  for (const QString& gap : {QString(" "), QString("\t"), QString(QChar(0x00A0)), QString("   "), QString("\t \t"),
                             QString(QChar(0x00A0)) + " "}) {
    // Tabs and non-breaking spaces are spelled out so that a failure message shows which gap was
    // tried.
    SCOPED_TRACE(QString(gap).replace("\t", "<tab>").replace(QChar(0x00A0), "<nbsp>").toStdString());
    const std::vector<Entry> e = Lines("12." + gap + "Anna Maria Berg born: 1850 Kirkby died: 1901 Leeds");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].seq, 12);
    EXPECT_EQ(e[0].name, "Anna Maria Berg");
    EXPECT_EQ(e[0].surname, "Berg");
    EXPECT_EQ(e[0].birthYear, 1850);
    EXPECT_EQ(e[0].birthPlace, "Kirkby");
    EXPECT_EQ(e[0].deathYear, 1901);
    EXPECT_EQ(e[0].deathPlace, "Leeds");
  }
  // A line that begins with white space still has no number.
  EXPECT_TRUE(Lines("\t12. Anna Berg").empty());
}

TEST_F(PastedParse, TakesOnlyLinesWithAUsableNumber) {
  // Here -1 means that no entry came out. A dot or closing bracket may follow the digits, but
  // nothing may stand before them, and 32767 is the highest number taken.
  const std::vector<std::pair<QString, qint64>> cases = {
      {"12. A B", 12}, {"12 A B", 12}, {"12) A B", 12},      {"(12) A B", -1},  {"#12 A B", -1},
      {"0 A B", -1},   {"-4 A B", -1}, {"32767 A B", 32767}, {"32768 A B", -1}, {" 12 A B", -1},
  };
  for (const auto& [line, seq] : cases) {
    const std::vector<Entry> e = Lines(line);
    EXPECT_EQ(e.empty() ? -1 : e[0].seq, seq) << line.toStdString();
  }
  EXPECT_TRUE(Lines("").empty());
  EXPECT_TRUE(Lines("Ancestors of Anna\n\nborn: 1850").empty());
}

TEST_F(PastedParse, MarkersAndYears) {
  // Died before born: the name still ends at the first marker.
  std::vector<Entry> e = Lines("5 Ann Lee died: 1901 Leeds born: 1850 York");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].name, "Ann Lee");
  // The death part starts at "died:" and runs to the line end, over the later marker. Its last
  // number is therefore 1850, and no birth year is read.
  EXPECT_EQ(e[0].birthYear, -1);
  EXPECT_EQ(e[0].deathYear, 1850);
  // Written without a blank, "born:" is no marker.
  e = Lines("7 Bo Wu born:1850");
  // The unsplit word counts as part of the name: it is capitalised and loses its colon and digits.
  EXPECT_EQ(e[0].name, "Bo Wu Born");
  EXPECT_EQ(e[0].birthYear, -1);
  // The last number of the part is the year; Birth: and BORN: both mark.
  e = Lines("3 Ed Fox Birth: 3 Mar 1850 Kirkby\n4 Di Fox BORN: 12/03/1850\n6 Al Fox born: 1850 12th");
  EXPECT_EQ(e[0].birthYear, 1850);
  EXPECT_EQ(e[1].birthYear, 1850);
  // Digits count even with letters behind them, so "12th", coming last, gives 12.
  EXPECT_EQ(e[2].birthYear, 12);
  e = Lines("2 Jo Ray born: 1850 United States of America");
  // The place goes through the normaliser, which shortens this country name.
  EXPECT_EQ(e[0].birthPlace, "USA");
}

TEST_F(PastedParse, RerootsNumbersAndSplitsEveryLineEnd) {
  // The new number keeps the path below person 1 and puts 6 in place of the root. For 13, which is
  // 8 + 5, three generations down, that is 6 * 8 + 5 = 53.
  const std::vector<std::pair<qint64, qint64>> six = {{1, 6}, {2, 12}, {3, 13}, {4, 24}, {7, 27}, {8, 48}, {13, 53}};
  for (const auto& [n, seq] : six) EXPECT_EQ(RecalcSeq(n, 6), seq) << n;
  EXPECT_EQ(RecalcSeq(5, 1), 5);
  // 32767 lies fourteen generations down, so the root would be multiplied by 16384. That does not
  // fit in 64 bits, and -1 is returned instead of a wrapped number.
  EXPECT_EQ(RecalcSeq(32767, std::numeric_limits<qint64>::max() / 2), -1);
  std::vector<Entry> e = Lines("1 A X\r\n2 B X\r3 C X\n4 D X", 6);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[3].seq, 24);
  EXPECT_EQ(e[3].name, "D X");
}

// Each piece starts with the ">" that closes the tag before it and leaves its own last tag open.
// Pieces can thus be joined in any number, provided a head ending in an open tag comes first.
QString Item(const QString& title, const QString& text) {
  return QString("><li title=\"%1\" style=\"color:red\">%2</li").arg(title, text);
}
// A person is eight items in fixed order: given name, surname, birth, place, two empty ones, the
// number as seventh, and one more. The number stands only in the item's text, as its title is
// empty.
QString Block(const QString& given, const QString& surname, const QString& birth, const QString& place,
              const QString& seq) {
  return Item(given, given) + Item(surname, surname) + Item(birth, birth) + Item(place, place) + Item("", "") +
         Item("", "") + Item("", seq) + Item("", "");
}
const QString kHead = "Version:0.9\r\nStartHTML:0\r\n<html><body><ul";

TEST(One2Tree, BlocksOfEightItemsBecomeLinesInPageOrder) {
  // The lines keep the page order 3, 12, 2 and are not sorted. The number 12.7 is cut to 12, a
  // birth date is reduced to its year, and a block without names becomes "Private".
  const One2TreeResult r =
      One2Tree(kHead + Block("Anna", "Berg", "12 Mar 1850", "Kirkby, Yorks", "3") +
               Block("&quot;Bob&quot;", "O&quot;Neil", "", "", "12.7") + Block("", "", "", "", "2") + "></ul>");
  ASSERT_EQ(r.status, One2TreeResult::Converted);
  EXPECT_EQ(r.lines, QStringList({"3.  Anna Berg born:  Kirkby, Yorks,  1850 died:  ,  ",
                                  "12.  Bob Oquotneil born:  ,   died:  ,  ", "2.  Private born:  ,   died:  ,  "}));
}

TEST(One2Tree, AnIncompleteBlockFailsTheWholePage) {
  // One to seven spare items never make up a second block of eight. The page then fails as a
  // whole, although its first block is complete.
  for (int extra = 1; extra <= 7; ++extra) {
    QString page = kHead + Block("Anna", "Berg", "1850", "Kirkby", "3");
    for (int i = 0; i < extra; ++i) page += Item("x", "x");
    EXPECT_EQ(One2Tree(page).status, One2TreeResult::Failed) << extra;
  }
  EXPECT_EQ(One2Tree("no list here").status, One2TreeResult::NoPerson);
  // Matched ignoring letter case; an item without a style takes its text.
  const One2TreeResult r =
      One2Tree(kHead + QString(Block("Anna", "Berg", "1850", "Kirkby", "3")).replace("li title", "LI TITLE"));
  ASSERT_EQ(r.status, One2TreeResult::Converted);
  QString bare = "x";
  // Without a style attribute the value is read straight after "title=". The number is still taken
  // from between the angle brackets, so "a>7<b" gives 7.
  for (const char* item : {"Anna", "Berg", "1850", "K", "", "", "a>7<b", ""}) bare += QString("><li title=") + item;
  EXPECT_EQ(One2Tree(bare).lines, QStringList({"7.  Anna Berg born:  K,  1850 died:  ,  "}));
}

}  // namespace
