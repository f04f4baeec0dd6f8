/*
 * Checks the routines that work on a ListBox from outside: comparing rows, painting row
 * backgrounds, exporting to CSV and copying to the clipboard. Most tests are about sorting, where
 * a list either calls its CompareRows hook, which runs ListboxSort, or sorts by the columns that
 * SortColumns names. Both ways must give the same order, also after cells, rows or the direction
 * change, so row tags are used to follow rows through a sort. The export tests replace the save
 * dialog with a chooser that returns a fixed path.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <algorithm>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "common/ListRoutines.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"

using ui::ListBox;

namespace {

TEST(ListboxSort, ComparesByNumberOrTextAsTheWholeColumnDecides) {
  struct Case {
    QString first, second;
    int expected;
  };
  // Pairs where number and text order differ show which one was used: as text "1,234" comes before
  // "987", so the expected 1 proves it was read as 1234.
  const Case cases[] = {
      {"1,234", "987", 1}, {"10", "9", 1},           {"2.5", "10", -1}, {"Smith", "smith", 0},
      {"abc", "Abd", -1},  {"1,000.5", "1000.5", 0}, {"", "3", -1},  // a blank counts as 0
      {"5", "n/a", -1},    {"n/a", "5", 1},                          // a column with any text compares as text
  };
  for (const Case& c : cases) {
    // A new list for each pair, because the kind of comparison depends on every cell of the
    // column; here the column is just the two texts.
    ListBox list;
    list.SetColumnCount(1);
    list.AddRow({c.first});
    list.AddRow({c.second});
    SCOPED_TRACE((c.first + " vs " + c.second).toStdString());
    EXPECT_EQ(Utilities::ListboxSort(list, 0, 1, 0), c.expected);
    EXPECT_EQ(Utilities::ListboxSort(list, 1, 0, 0), -c.expected);  // antisymmetric
  }
}

TEST(ListboxSort, SortsThroughTheHookByValueAndForgetsTheDecisionWhenCellsChange) {
  ListBox list;
  list.SetColumnCount(1);
  for (const char* t : {"100", "", "9", "1,500", "25.5"}) list.AddRow({t});
  // Returning true tells the list that result has been set.
  list.CompareRows = [&](int a, int b, int column, int& result) {
    result = Utilities::ListboxSort(list, a, b, column);
    return true;
  };
  list.SetSortedColumn(0);
  list.Sort();
  auto order = [&] {
    QStringList out;
    for (int r = 0; r < list.RowCount(); ++r) out << list.Cell(r, 0);
    return out;
  };
  EXPECT_EQ(order(), QStringList({"", "9", "25.5", "100", "1,500"}));
  // Row 0 holds the blank after the first sort. One text cell makes the whole column compare as
  // text, so "1,500" moves before "100", as a comma sorts before the digit 0, and "9" moves after
  // "25.5".
  list.SetCell(0, 0, "none");  // now a text column
  list.Sort();
  EXPECT_EQ(order(), QStringList({"1,500", "100", "25.5", "9", "none"}));
}

// A text column of many repeated texts sorts as its texts' keys compare
// (letter case aside, ties in their order), then by a second column, as
// the relative list sorts relationships; a changed cell counts at once.
TEST(ListboxSort, RepeatedTextsSortByTheirKeysThenTheNextColumn) {
  ListBox list;
  list.SetColumnCount(2);
  const QStringList texts = {"2nd Cousin", "Half Sibling", "2nd cousin",   "Émile",         "emile", "",
                             "Zed",        "Parent",       "half sibling", "1st Cousin 1R", "Émile"};
  for (int i = 0; i < 200; ++i) {
    // Both columns repeat every 11 rows, so there are many full ties to test that order is kept.
    // Texts that differ only in case get different numbers: text 0 gets 0, text 2 gets 74 % 11 =
    // 8, so the second column decides between them.
    list.AddRow({texts[i % texts.size()], QString::number((i * 37) % 11)});
    list.SetRowTag(i, i);
  }
  list.CompareRows = [&](int a, int b, int column, int& result) {
    result = Utilities::ListboxSort(list, a, b, 0);
    if (result == 0) result = Utilities::ListboxSort(list, a, b, 1);
    return true;
  };
  // Works out the wanted order from the rows as they stand now, so it has to be called before
  // Sort. The stable sort leaves full ties in their present order, and the result lists the rows'
  // tags, not their positions.
  auto expected = [&] {
    std::vector<int> rows(size_t(list.RowCount()));
    for (int r = 0; r < list.RowCount(); ++r) rows[size_t(r)] = list.RowTag(r).toInt();
    std::vector<std::pair<QString, QString>> cells;
    for (int r = 0; r < list.RowCount(); ++r) cells.emplace_back(list.Cell(r, 0), list.Cell(r, 1));
    std::vector<int> at(rows.size());
    for (size_t i = 0; i < at.size(); ++i) at[i] = int(i);
    std::stable_sort(at.begin(), at.end(), [&](int a, int b) {
      const auto ka = Utilities::TextSortKey(cells[size_t(a)].first),
                 kb = Utilities::TextSortKey(cells[size_t(b)].first);
      if (ka != kb) return ka < kb;
      return cells[size_t(a)].second.toInt() < cells[size_t(b)].second.toInt();
    });
    std::vector<int> tags;
    for (int i : at) tags.push_back(rows[size_t(i)]);
    return tags;
  };
  auto tags = [&] {
    std::vector<int> out;
    for (int r = 0; r < list.RowCount(); ++r) out.push_back(list.RowTag(r).toInt());
    return out;
  };
  list.SetSortedColumn(0);
  std::vector<int> want = expected();
  list.Sort();
  EXPECT_EQ(tags(), want);
  EXPECT_EQ(list.Cell(0, 0), "");
  // Replaces the blank that the first sort put on top. The wanted order is then worked out again,
  // since ties now start from the order that sort left.
  list.SetCell(0, 0, "zz");
  want = expected();
  list.Sort();
  EXPECT_EQ(tags(), want);
  // After every "Zed", before the accented names.
  const QStringList column = [&] {
    QStringList out;
    for (int r = 0; r < list.RowCount(); ++r) out << list.Cell(r, 0);
    return out;
  }();
  EXPECT_EQ(column.indexOf("zz"), column.lastIndexOf("Zed") + 1);
}

TEST(ListboxSort, ValuesReadOnceAreForgottenWhenRowsOrCellsChange) {
  ListBox list;
  list.SetColumnCount(1);
  list.AddRow({"100"});
  list.AddRow({"9"});
  EXPECT_EQ(Utilities::ListboxSort(list, 0, 1, 0), 1);
  list.SetCell(0, 0, "5");
  EXPECT_EQ(Utilities::ListboxSort(list, 0, 1, 0), -1);
  // "9" moves up to row 0 and the new "1" takes row 1. Values still remembered by row number would
  // be those of "5" and "9" and give -1.
  list.RemoveRow(0);
  list.AddRow({"1"});
  EXPECT_EQ(Utilities::ListboxSort(list, 0, 1, 0), 1);  // "9" against "1"
  list.DeleteAllRows();
  // The empty braces leave out the row tag, the cell tags and the tips.
  list.AppendRows({{{"2"}, {}, {}, {}}, {{"30"}, {}, {}, {}}});
  EXPECT_EQ(Utilities::ListboxSort(list, 0, 1, 0), -1);
}

// A text column compares by keys made once per row; they order the rows as
// the cells compare ignoring case, and follow the cells' changes.
TEST(ListboxSort, TextKeysCompareAsTheCellsAndFollowTheirChanges) {
  // The last two cells begin with the capital and small form of one letter that takes two UTF-16
  // units. Only when such pairs are folded as one letter do x and y decide their order.
  const QStringList cells = {"Émile",
                             "émile",
                             "Zoë",
                             "zoe",
                             "ß",
                             "SS",
                             "Ab",
                             "ab",
                             "a",
                             "",
                             "Ω",
                             "ω",
                             QString::fromUcs4(U"\U00010400x"),
                             QString::fromUcs4(U"\U00010428y")};
  ListBox list;
  list.SetColumnCount(1);
  for (const QString& c : cells) list.AddRow({c});
  // Runs all 14 by 14 pairs, so each cell is also compared with itself and each pair is tried both
  // ways round.
  for (int i = 0; i < cells.size(); ++i)
    for (int j = 0; j < cells.size(); ++j) {
      const int c = QString::compare(cells[i], cells[j], Qt::CaseInsensitive);
      // QString::compare promises only the sign of its result, so it is brought down to -1, 0 or 1
      // first.
      EXPECT_EQ(Utilities::ListboxSort(list, i, j, 0), c < 0 ? -1 : (c > 0 ? 1 : 0))
          << cells[i].toStdString() << " vs " << cells[j].toStdString();
    }
  list.SetCell(0, 0, "zzz");
  EXPECT_EQ(Utilities::ListboxSort(list, 0, 2, 0), 1);  // "zzz" after "Zoë" now
  list.RemoveRow(0);
  list.AddRow({"Aa"});
  EXPECT_EQ(Utilities::ListboxSort(list, list.LastIndex(), 0, 0), -1);  // "Aa" before "émile"
}

// A sort by the columns a page names orders rows exactly as a compare hook
// that runs ListboxSort over the same columns in turn: ties kept in their
// order, letter case and accents, numbers with separators, blanks, a column
// of numbers and text, a column past the last, both directions, a sort after
// a sort and after a changed cell.
TEST(ListboxSort, SortColumnsOrderRowsAsTheCompareHookDoes) {
  const QStringList relationships = {"2nd Cousin", "Half Sibling", "2nd cousin", "Émile",        "emile",
                                     "",           "Zed",          "Parent",     "half sibling", "1st Cousin 1R",
                                     "ÉMILE",      "straße",       "STRASSE",    "   "};
  const QStringList numbers = {"12", "", "1,234", "-2", "0.5", "12.0", "7", "", "1234", "3"};
  const QStringList mixed = {"5", "n/a", "10", "", "9", "N/A"};
  // Fills both lists with the same rows and tags, so that equal tag sequences mean equal order.
  auto fill = [&](ListBox& list) {
    list.SetColumnCount(4);
    for (int i = 0; i < 400; ++i) {
      list.AddRow({relationships[(i * 7) % relationships.size()], numbers[(i * 13) % numbers.size()],
                   mixed[(i * 5) % mixed.size()], QString::number((i * 31) % 17)});
      list.SetRowTag(i, i);
    }
  };
  auto tags = [](ListBox& list) {
    std::vector<int> out;
    for (int r = 0; r < list.RowCount(); ++r) out.push_back(list.RowTag(r).toInt());
    return out;
  };
  // Each entry names the columns to compare in turn. {0, 9, 1} includes a column that these lists
  // of four do not have, where both ways must still agree.
  const std::vector<std::vector<int>> specs = {{0, 1}, {1}, {2}, {3, 0, 1}, {0, 2, 3}, {0, 9, 1}, {1, 3}};
  for (const std::vector<int>& spec : specs) {
    SCOPED_TRACE(::testing::PrintToString(spec));
    ListBox hook, keys;
    fill(hook);
    fill(keys);
    hook.CompareRows = [&](int a, int b, int, int& result) {
      result = 0;
      for (size_t i = 0; i < spec.size() && result == 0; ++i) result = Utilities::ListboxSort(hook, a, b, spec[i]);
      return true;
    };
    int keyCalls = 0;
    keys.CompareRows = [&](int, int, int, int&) {
      ADD_FAILURE() << "the hook runs although the columns are named";
      return false;
    };
    keys.SortColumns = [&](int) {
      ++keyCalls;
      return spec;
    };
    // The sorted column is 0 for every entry: neither the hook nor SortColumns looks at the column
    // it is given, so the entry alone decides the order.
    for (ListBox* list : {&hook, &keys}) list->SetSortedColumn(0);
    // The lists are not refilled between passes, so each sort starts from the order, ties
    // included, that the one before left.
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder, Qt::AscendingOrder}) {
      for (ListBox* list : {&hook, &keys}) {
        list->SetSortDirection(order);
        list->Sort();
      }
      EXPECT_EQ(tags(keys), tags(hook));
    }
    // One call for each of the three sorts so far; checked here because the sort below adds
    // another.
    EXPECT_EQ(keyCalls, 3);
    // A changed cell counts at once.
    for (ListBox* list : {&hook, &keys}) {
      // The text goes into a column that is compared first, so the change can move the row. For
      // {3, 0, 1} it also turns column 3 from numbers to text.
      list->SetCell(5, spec[0] == 9 ? 0 : spec[0], "zz top");
      list->SetCell(9, 1, "n/a");  // the number column compares as text now
      list->Sort();
    }
    EXPECT_EQ(tags(keys), tags(hook));
  }
}

// Each row's sort facts travel with it through a sort: the sorts after it,
// by the same columns or others, either way, order the rows as a list that
// works every fact out afresh does.
TEST(ListboxSort, ASortAfterASortOrdersAsAFreshList) {
  const QStringList texts = {"Parent", "2nd Cousin", "half sibling", "", "Zed", "1st cousin", "Half Sibling"};
  // Gives the columns to compare for each sorted column: 1 sorts by column 1 and then 2, while 2
  // sorts by column 2 and then 0.
  const auto columns = [](int column) {
    return column == 0 ? std::vector<int>{0} : column == 1 ? std::vector<int>{1, 2} : std::vector<int>{2, 0};
  };
  ListBox list;
  list.SetColumnCount(3);
  list.SortColumns = columns;
  for (int i = 0; i < 300; ++i) {
    list.AddRow({QString::number((i * 37) % 101), texts[(i * 11) % texts.size()], QString::number((i * 7) % 13)});
    list.SetRowTag(i, i);
  }
  // Column 1 comes back twice after sorts by other columns, which would reveal facts kept from its
  // earlier sort that no longer match their rows.
  const std::pair<int, Qt::SortOrder> steps[] = {{1, Qt::AscendingOrder},
                                                 {0, Qt::DescendingOrder},
                                                 {1, Qt::DescendingOrder},
                                                 {2, Qt::AscendingOrder},
                                                 {1, Qt::AscendingOrder}};
  for (const auto& [column, order] : steps) {
    SCOPED_TRACE(column);
    ListBox fresh;
    fresh.SetColumnCount(3);
    fresh.SortColumns = columns;
    // Copied before either list is sorted, so both start with the same order of ties; only the
    // older list can carry facts from earlier sorts.
    for (int r = 0; r < list.RowCount(); ++r) {
      fresh.AddRow(list.RowCells(r));
      fresh.SetRowTag(r, list.RowTag(r));
    }
    for (ListBox* l : {&list, &fresh}) {
      l->SetSortedColumn(column);
      l->SetSortDirection(order);
      l->Sort();
    }
    for (int r = 0; r < list.RowCount(); ++r) ASSERT_EQ(list.RowTag(r), fresh.RowTag(r)) << "row " << r;
  }
}

// With no columns named the sort falls back to the hook, then to the text.
TEST(ListboxSort, NoSortColumnsLeaveTheSortToTheHook) {
  ListBox list;
  list.SetColumnCount(1);
  for (const char* t : {"b", "A", "c"}) list.AddRow({t});
  // An empty result means that no columns are named.
  list.SortColumns = [](int) { return std::vector<int>(); };
  list.CompareRows = [&](int a, int b, int, int& result) {
    // The negated result sorts backwards, so the hook's c, b, A cannot be mistaken for the plain
    // text order A, b, c that follows once the hook is removed.
    result = -QString::compare(list.Cell(a, 0), list.Cell(b, 0), Qt::CaseInsensitive);
    return true;
  };
  list.SetSortedColumn(0);
  list.Sort();
  EXPECT_EQ(list.ColumnTexts(0), QStringList({"c", "b", "A"}));
  list.CompareRows = nullptr;
  list.Sort();
  EXPECT_EQ(list.ColumnTexts(0), QStringList({"A", "b", "c"}));
}

TEST(PaintBackground, AlternatesGreyAndWhiteAndShowsTheSelection) {
  ListBox list;
  list.SetColumnCount(1);
  for (int i = 0; i < 4; ++i) list.AddRow({"r"});
  list.SetListIndex(3);
  auto paint = [&](int row) {
    QImage img(10, 10, QImage::Format_RGB32);
    // A marker colour that remains when nothing is painted, as expected for rows -1 and 4, which
    // lie outside the four rows.
    img.fill(QColor(1, 2, 3));
    QPainter p(&img);
    ui::CellGraphics g(p, QRect(0, 0, 10, 10), list.font());
    Utilities::PaintBackground(list, row, g);
    p.end();
    return img.pixelColor(5, 5);
  };
  EXPECT_EQ(paint(0), App().ColorLightGrey);
  EXPECT_EQ(paint(1), App().ColorWhite);
  EXPECT_EQ(paint(2), App().ColorLightGrey);
  // Row 3 would be white by the alternation; the selection takes precedence.
  EXPECT_EQ(paint(3), App().ColorSelected);
  EXPECT_EQ(paint(-1), QColor(1, 2, 3));
  EXPECT_EQ(paint(4), QColor(1, 2, 3));
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.setObjectName("MatchListBox");
    list.SetColumnCount(4);
    list.SetHeadings({" Name ", "cMs", "Hidden", "Note"});
    // The third column has width 0 and is hidden, so its heading and cells must stay out of the
    // export. The blanks around the 0 must not matter.
    list.SetColumnWidths("30%, 20%, 0 ,*");
    list.AddRow({" Ann ", "1,234.5", "secret", "line1\r\nline2"});
    // Only this row gets a tag. The tag fills the Key column, so the second row is exported with
    // an empty key.
    list.SetRowTag(0, 12);
    list.AddRow({"Bob \"B\"", "7", "x", ""});
  }
  // The chooser holds a pointer to this fixture, so it must be removed before the fixture is
  // destroyed.
  void TearDown() override { ui::SetSaveFileChooser(nullptr); }
  QStringList Lines(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives a text no export writes, so a comparison fails plainly.
    // Text mode turns CR LF into a single line feed on reading.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {"<missing>"};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  TempDocuments docs;
  MessageRecorder messages;
  ListBox list;
  QString proposed;
  // Answers the save request with the given path and records the file name that was proposed; an
  // empty path acts as a cancelled dialog.
  void Choose(const QString& path) {
    ui::SetSaveFileChooser([this, path](const FileType& type, const QString& name) {
      proposed = name;
      EXPECT_EQ(type.Extension, App().csvType.Extension);
      return path;
    });
  }
};

TEST_F(ExportTest, WritesKeyAndShownColumnsQuotedWithTrailingCommas) {
  Choose(docs.File("out"));
  // For "xXx" the proposed name is the list's object name, whereas "Report" in the next test is
  // used as given. The chosen path "out" has no extension and gets .csv added.
  Utilities::ExportCSV(list, "xXx");
  EXPECT_EQ(proposed, "MatchListBox.csv");
  // Shows the cell rules at work: " Ann " loses its blanks, the line break in the note becomes a
  // semicolon, and each quote inside "Bob "B"" is doubled.
  EXPECT_EQ(Lines(docs.File("out.csv")),
            QStringList({R"("Key","Name","cMs","Note",)", R"("12","Ann","1,234.5","line1;line2",)",
                         R"("","Bob ""B""","7","",)"}));
  EXPECT_EQ(messages->Texts(), QStringList({"Table data exported"}));
}

TEST_F(ExportTest, ReplacesAnExistingFileAndKeepsACapitalExtension) {
  const QString path = docs.File("Report.CSV");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new content, so a file that was not emptied first would leave old lines
    // behind for the check to find.
    old.write("old content that is much longer than the new one\nmore\nmore\nmore\nmore\nmore\n");
  }
  // With no rows left the export still writes its heading line.
  list.DeleteAllRows();
  Choose(path);
  Utilities::ExportCSV(list, "Report");
  EXPECT_EQ(proposed, "Report.csv");
  EXPECT_EQ(Lines(path), QStringList({R"("Key","Name","cMs","Note",)"}));
  EXPECT_FALSE(QFile::exists(path + ".csv"));
}

TEST_F(ExportTest, CancelWritesNothingAndAShortWidthTextIsAnError) {
  Choose(QString());
  Utilities::ExportCSV(list, "xxx");
  EXPECT_TRUE(messages->Texts().isEmpty());

  // Two widths for four columns: the export reports an error that names the list instead of
  // success.
  list.SetColumnWidths("50%,*");  // fewer entries than columns
  Choose(docs.File("short.csv"));
  Utilities::ExportCSV(list, "xxx");
  EXPECT_EQ(messages->Texts(), QStringList({"MatchListBox export file error"}));
}

TEST(ToClipboard, CopiesAndSaysSoEvenForEmptyText) {
  HooksInstalled main;
  Utilities::ToClipboard("Smith;Jones");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Smith;Jones");
  EXPECT_EQ(main->Status(), "Data copied to Clipboard");
  // The second message has the same text as the first, so the list is emptied to show that it was
  // written again.
  main->statuses.clear();
  Utilities::ToClipboard("");
  EXPECT_EQ(main->Status(), "Data copied to Clipboard");
}

}  // namespace
