/*
 * Pins down the list helpers: telling numeric columns from text ones, comparing cells, building
 * sort keys, colouring rows and exporting to CSV. A column's kind is decided once from all its
 * cells and then passed to each comparison, so that a sort uses one ordering throughout. The key
 * test ties TextSortKey to ListboxSort's text comparison. The export tests cover both the lines
 * built in memory and the file with its message.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "TestSupport.h"
#include "common/ListRoutines.h"
#include "core/App.h"

using namespace Utilities;
using namespace Qt::StringLiterals;

namespace {

TEST(ListRoutinesTest, NumericColumnsCompareByValue) {
  // An empty cell does not make a column text, though IsNumericCell alone rejects it.
  EXPECT_TRUE(IsNumericColumn({"1,234", "987", "2.5", ""}));
  // As text "1,234" would come before "987"; without its separator it is 1234 and comes after.
  EXPECT_EQ(ListboxSort("1,234", "987", true), 1);
  EXPECT_EQ(ListboxSort("10", "9", true), 1);
  EXPECT_EQ(ListboxSort("2.5", "10", true), -1);
  EXPECT_EQ(ListboxSort("1,234.0", "1234", true), 0);
}

TEST(ListRoutinesTest, NumericCells) {
  // Misplaced separators still read: they are removed before a second look.
  for (const char* yes : {"12", "-3.5", "+7", ".5", "0.0", " 12 ", "1,234", "1,234.5", "-1,000", "1 2", "12,34"})
    EXPECT_TRUE(IsNumericCell(yes)) << yes;
  // A decimal point needs a digit after it but none before: .5 passes and 12. fails.
  for (const char* no : {"", " ", ".", "-", "+", "12.", "1.2.3", "12a", "--1", "+-1", "1.", "-.", "1e5"})
    EXPECT_FALSE(IsNumericCell(no)) << no;
  EXPECT_FALSE(IsNumericCell(QString::fromUtf8("\u0661\u0662")));  // digits outside 0-9
}

TEST(ListRoutinesTest, TextColumnsIgnoreCase) {
  EXPECT_FALSE(IsNumericColumn({"Smith", "12"}));
  EXPECT_EQ(ListboxSort("smith", "SMITH", false), 0);
  EXPECT_EQ(ListboxSort("Adams", "baker", false), -1);
}

TEST(ListRoutinesTest, MixedColumnIsOneOrderingWhicheverCellComesFirst) {
  // A column holding "5" and "n/a" sorts one way for both orders of the pair.
  const QStringList cells{"5", "n/a", "12"};
  const bool numeric = IsNumericColumn(cells);
  EXPECT_FALSE(numeric);
  // Swapping the cells must flip the sign, or std::sort would be given an invalid ordering.
  EXPECT_EQ(ListboxSort("5", "n/a", numeric), -ListboxSort("n/a", "5", numeric));
  // Sorting a column with the comparator gives a consistent order.
  QStringList column{"10", "9", "1,000", "n/a", "2"};
  // The single n/a makes the whole column text, so 1,000 and 9 are compared as text too.
  const bool kind = IsNumericColumn(column);
  std::sort(column.begin(), column.end(),
            [&](const QString& a, const QString& b) { return ListboxSort(a, b, kind) < 0; });
  for (qsizetype i = 1; i < column.size(); ++i) EXPECT_LE(ListboxSort(column[i - 1], column[i], kind), 0);
}

// Letter case, accents, letters outside the basic plane (with and without
// a case), lone surrogates, digits, prefixes and equal texts.
TEST(ListRoutinesTest, TextSortKeysOrderAsTheTextComparison) {
  const QStringList cells = {
      "",
      "a",
      "A",
      "ab",
      "aB",
      "b",
      "Z",
      "z",
      "_____, _____",
      "Smith, John",
      "smith, john",
      "SMITH, JOHN",
      "Smith, John2",
      "Smith, John10",
      "Smith,John",
      "smith",
      "Smyth",
      u"\u00C9mile"_s,
      u"\u00E9mile"_s,
      "Emile",
      u"e\u0301mile"_s,
      u"Stra\u00DFe"_s,
      "Strasse",
      u"STRA\u1E9EE"_s,
      u"\u017Fmith"_s,
      u"\u212Aate"_s,
      "kate",
      u"\u0130lk"_s,
      u"\u0131lk"_s,
      "ilk",
      u"\u03A3\u03C2"_s,
      u"\u03C3\u03C3"_s,
      QString::fromUtf8("\xF0\x90\x90\x80x"),
      QString::fromUtf8("\xF0\x90\x90\xA8x"),
      QString::fromUtf8("\xF0\x9F\x98\x80"),
      QString(QChar(0xD801)),
      QString(QChar(0xDC00)) + "a",
      QString(QChar(0xD801)) + QChar(0xD801) + QChar(0xDC00),
      u"\uFFFD"_s,
      "1",
      "10",
      "9",
      " Smith",
      "Smith ",
      u"\u00FF"_s,
      u"\u0178"_s,
      u"\uFF21"_s,
      u"\uFF41"_s,
  };
  for (const QString& a : cells) {
    for (const QString& b : cells) {
      // Keys are compared in plain u32string order. Every cell meets every cell, itself included,
      // so both orders of a pair and equality are covered: smith and SMITH must give equal keys,
      // since ListboxSort gives 0 for them.
      const std::u32string ka = TextSortKey(a), kb = TextSortKey(b);
      const int keys = ka < kb ? -1 : (kb < ka ? 1 : 0);
      EXPECT_EQ(keys, ListboxSort(a, b, false)) << a.toStdString() << " / " << b.toStdString();
    }
  }
}

TEST(ListRoutinesTest, RowBackgrounds) {
  // Stripes alternate from grey at row 0, and selection overrides them. Rows such as -1 and 4 give
  // no colour.
  EXPECT_EQ(RowBackground(0, 3, false), App().ColorLightGrey);
  EXPECT_EQ(RowBackground(1, 3, false), App().ColorWhite);
  EXPECT_EQ(RowBackground(1, 3, true), App().ColorSelected);
  EXPECT_EQ(RowBackground(2, 3, true), App().ColorSelected);
  EXPECT_FALSE(RowBackground(-1, 3, false));
  EXPECT_FALSE(RowBackground(4, 3, false));
}

TEST(ListRoutinesTest, ExportNamesAndTargets) {
  EXPECT_EQ(ProposedCSVName("XxX", "MatchListBox"), "MatchListBox.csv");
  EXPECT_EQ(ProposedCSVName("Segments", "MatchListBox"), "Segments.csv");
  // The extension is added only where it is missing, whatever its letter case.
  EXPECT_EQ(CSVTargetPath("/tmp/out"), "/tmp/out.csv");
  EXPECT_EQ(CSVTargetPath("/tmp/OUT.CSV"), "/tmp/OUT.CSV");
}

TEST(ListRoutinesTest, ExportWritesVisibleColumnsQuotedAndReplacesTheFile) {
  TempDocuments docs;
  MessageRecorder messages;
  const QString path = docs.File("list.csv");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content that must go\n");
  }
  ListExport list;
  list.ControlName = "MatchListBox";
  list.Headings = {" A ", "B", "Hidden"};
  // A column of width 0 is left out, with spaces around the number ignored; * counts as visible.
  list.ColumnWidths = "100, *, 0 ";
  // The CR LF inside the cell becomes one semicolon, so each row stays on one line of the file.
  list.Rows.push_back({"12", {"x", "line1\r\nline2", "secret"}});
  list.Rows.push_back({"", {"say \"hi\"", "y", "z"}});
  ASSERT_TRUE(ExportCSVTo(path, list));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "\"Key\",\"A\",\"B\",");
  EXPECT_EQ(lines[1], "\"12\",\"x\",\"line1;line2\",");
  EXPECT_EQ(lines[2], "\"\",\"say \"\"hi\"\"\",\"y\",");
  EXPECT_EQ(messages->Texts(), QStringList{"Table data exported"});
}

TEST(ListRoutinesTest, ExportOfSixthColumnOnlyAndOfAnEmptyList) {
  ListExport list;
  list.Headings = {"0", "1", "2", "3", "4", "Five", "6", "7", "8"};
  // Only index 5 has a width other than 0. With no rows, the heading line is still produced.
  list.ColumnWidths = "0,0,0,0,0,*,0,0,0";
  QStringList lines;
  ASSERT_TRUE(ToCSVLines(list, &lines));
  EXPECT_EQ(lines, QStringList{"\"Key\",\"Five\","});
}

TEST(ListRoutinesTest, ExportFailsClearlyWhenWidthsAreShort) {
  TempDocuments docs;
  MessageRecorder messages;
  ListExport list;
  list.ControlName = "RelativeListBox";
  list.Headings = {"A", "B"};
  // One width for two headings makes the export fail, with a message that names the control.
  list.ColumnWidths = "10";
  EXPECT_FALSE(ExportCSVTo(docs.File("short"), list));
  EXPECT_EQ(messages->Texts(), QStringList{"RelativeListBox export file error"});
}

}  // namespace
