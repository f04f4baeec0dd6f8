#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <functional>

#include "ui/ListBox.h"

using ui::ListBox;

namespace {

// A shown list of a given viewport width.
struct ShownList {
  ListBox list;
  explicit ShownList(int columns, int width = 400) {
    list.SetColumnCount(columns);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(width, 300);
    list.show();
    QApplication::processEvents();
  }
  int Width(int column) { return list.header()->sectionSize(column); }
};

int RowOfTag(ListBox& list, int tag) {
  for (int r = 0; r < list.RowCount(); ++r)
    if (list.RowTag(r).toInt() == tag) return r;
  return -1;
}

QStringList Column(ListBox& list, int column) {
  QStringList out;
  for (int r = 0; r < list.RowCount(); ++r) out << list.Cell(r, column);
  return out;
}

TEST(ListBox, WidthTextGivesPixelsSharesAndHiddenColumns) {
  struct Case {
    const char* text;
    std::vector<int> widths;  // -1: hidden
  };
  const Case cases[] = {
      {"20%,*,0", {80, 320, -1}},     {"100,*,2*", {100, 100, 200}},
      {" 0 ,50%, *", {-1, 200, 200}}, {"25%,25%", {100, 100, 200}},  // a missing entry takes what is left
      {"5%,*,10", {20, 370, 10}},  // narrow columns keep their share, below the style's minimum
  };
  for (const Case& c : cases) {
    ShownList s(3);
    s.list.SetColumnWidths(c.text);
    for (int col = 0; col < 3; ++col) {
      SCOPED_TRACE(std::string(c.text) + " column " + std::to_string(col));
      if (c.widths[col] < 0) {
        EXPECT_TRUE(s.list.ColumnHidden(col));
      } else {
        EXPECT_FALSE(s.list.ColumnHidden(col));
        EXPECT_NEAR(s.Width(col), c.widths[col], 1);
      }
    }
    EXPECT_EQ(s.list.ColumnWidths(), QString(c.text));
  }
}

TEST(ListBox, SharesFollowTheListWhenItIsResized) {
  ShownList s(2, 400);
  s.list.SetColumnWidths("50%,*");
  s.list.resize(600, 300);
  QApplication::processEvents();
  EXPECT_NEAR(s.Width(0), 300, 1);
  EXPECT_NEAR(s.Width(1), 300, 1);
}

TEST(ListBox, SharesLeaveRoomForTheScrollBarWhenRowsOverflow) {
  ListBox list;
  list.SetColumnCount(2);
  list.SetColumnWidths("50%,*");
  list.resize(300, 100);
  list.show();
  QApplication::processEvents();
  const int before = list.viewport()->width();
  for (int i = 0; i < 30; ++i) list.AddRow({"r"});
  list.doItemsLayout();
  QApplication::processEvents();
  ASSERT_LT(list.viewport()->width(), before);  // the scroll bar took its room
  EXPECT_LE(list.header()->sectionSize(0) + list.header()->sectionSize(1), list.viewport()->width());
  EXPECT_GE(list.header()->sectionSize(0) + list.header()->sectionSize(1), list.viewport()->width() - 1);
}

TEST(ListBox, RowsCellsHeadingsAndTags) {
  ListBox list;
  list.SetColumnCount(3);
  list.SetHeadings({"A", "B", "C"});
  EXPECT_EQ(list.Heading(1), "B");
  EXPECT_EQ(list.AddRow({"x", "y"}), 0);
  list.SetRowTag(0, 42);
  list.SetCellTag(0, 2, "cell");
  EXPECT_EQ(list.AddRow({"p", "q", "r"}), 1);
  EXPECT_EQ(list.LastAddedRowIndex(), 1);
  EXPECT_EQ(list.Cell(0, 2), "");  // short rows are padded
  EXPECT_EQ(list.Cell(5, 0), "");  // out of range reads as empty
  list.InsertRow(0, {"first"});
  EXPECT_EQ(list.RowCount(), 3);
  EXPECT_EQ(list.RowTag(1).toInt(), 42);
  EXPECT_EQ(list.CellTag(1, 2).toString(), "cell");
  EXPECT_FALSE(list.RowTag(0).isValid());
  list.RemoveRow(1);
  EXPECT_EQ(Column(list, 0), QStringList({"first", "p"}));
  // Cells past the shown columns are kept as carriers; no column is added.
  list.SetCell(1, 4, "carried");
  EXPECT_EQ(list.Cell(1, 4), "carried");
  EXPECT_EQ(list.ColumnCount(), 3);
  EXPECT_EQ(list.model()->columnCount(), 3);
  list.SetCell(1, 4, "changed");
  EXPECT_EQ(list.RowCells(1).value(4), "changed");
  list.DeleteAllRows();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(list.LastIndex(), -1);
}

// A bulk write of many cells sets each changed cell and leaves the rest,
// with no change told per cell (each grew the view's repaint region).
TEST(ListBox, ManyCellsAtOnceAreSetWithoutAChangePerCell) {
  ListBox list;
  list.SetColumnCount(3);
  for (int r = 0; r < 6; ++r) list.AddRow({QString::number(r), "-", "-"});
  int changes = 0;
  QObject::connect(list.model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
  list.SetCells({{4, 1, "M"}, {1, 2, "Fam"}, {2, 1, "-"}, {9, 1, "x"}, {-1, 0, "x"}, {3, 5, "carried"}});
  EXPECT_EQ(Column(list, 1), QStringList({"-", "-", "-", "-", "M", "-"}));
  EXPECT_EQ(Column(list, 2), QStringList({"-", "Fam", "-", "-", "-", "-"}));
  EXPECT_EQ(list.Cell(3, 5), "carried");
  EXPECT_EQ(list.RowCount(), 6);
  EXPECT_EQ(changes, 0);
}

// The profiles page's import history: its sorted date heading takes its
// arrow's room from the wide template column, not from the narrow last one.
TEST(ListBox, ASortedHeadingCutsNoOtherHeading) {
  ShownList s(4, 536);
  s.list.SetColumnWidths("58%,24%,10%,*");
  const QStringList headings{"Import Template", "Import Date/Time", "Added", "Mins"};
  for (int c = 0; c < 4; ++c) s.list.SetHeading(c, headings[c]);
  s.list.AddRow(QStringList{"FTDNA: Matches", "2025-01-01 10:00:00", "7", "1"});
  QApplication::processEvents();
  const int before[] = {s.Width(0), s.Width(1), s.Width(2), s.Width(3)};
  s.list.SetColumnSortDirection(1, Qt::DescendingOrder);
  s.list.SetSortedColumn(1);
  QApplication::processEvents();
  QHeaderView* header = s.list.header();
  ASSERT_TRUE(header->isSortIndicatorShown());
  EXPECT_GE(s.Width(1), header->sectionSizeHint(1));
  EXPECT_LT(s.Width(0), before[0]);
  // The other headings keep their text whole, as the style measures it.
  for (int c : {2, 3}) {
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.text = headings[c];
    SCOPED_TRACE(headings[c].toStdString());
    EXPECT_GE(
        s.Width(c),
        qMin(before[c], header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width()));
  }
  EXPECT_LE(s.Width(0) + s.Width(1) + s.Width(2) + s.Width(3), s.list.viewport()->width());
}

// The MRCA page's views name the sorted column anew ("Gen", then
// "Segments") without sorting again: the longer heading gets its room too.
TEST(ListBox, ASortedColumnRenamedKeepsItsHeadingWhole) {
  ShownList s(4, 680);
  s.list.SetColumnWidths("20%,6%,6%,*");
  s.list.SetHeadings({"MRCA Group", "Gen", "Side", "MRCA Note"});
  s.list.AddRow(QStringList{"Smith-Brown", "2", "P", ""});
  s.list.AddRow(QStringList{"Jones-Taylor", "3", "M", ""});
  s.list.SetColumnSortDirection(1, Qt::AscendingOrder);
  s.list.SetSortedColumn(1);
  s.list.Sort();
  QApplication::processEvents();
  QHeaderView* header = s.list.header();
  ASSERT_TRUE(header->isSortIndicatorShown());
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "all headings set" : "one heading set");
    const QString longer = all ? QStringLiteral("Segment Count") : QStringLiteral("Segments");
    if (all) s.list.SetHeadings({"Region", longer, "Side", "MRCA Note"});
    else s.list.SetHeading(1, longer);
    QApplication::processEvents();
    EXPECT_GE(s.Width(1), header->sectionSizeHint(1));
    EXPECT_LE(s.Width(0) + s.Width(1) + s.Width(2) + s.Width(3), s.list.viewport()->width());
  }
}

// A cell's tag, tip, tick, check box, bold and editing are its own: setting
// or clearing one leaves the others of that cell and of its neighbours, and
// all of them travel with the row through a sort.
TEST(ListBox, EachCellKeepsItsOwnTagTipAndStatesThroughASort) {
  ListBox list;
  list.SetColumnCount(3);
  ListBox::NewRow b{{"b", "x", "y"}, 2, {}, {}};
  b.cellTags.insert(1, 21);
  b.cellTags.insert(1, 22);  // a second value for a column replaces the first
  b.toolTips.insert(1, "tip b1");
  b.toolTips.insert(2, "tip b2");
  list.AppendRows({ListBox::NewRow{{"c", "", ""}, 3, {}, {}}, b});
  list.AddRow({"a"});
  list.SetRowTag(2, 1);
  list.SetCellCheckBox(2, 0, true);
  list.SetCellCheck(2, 0, true);
  list.SetCellBold(2, 1, true);
  list.SetCellEditable(2, 2, true);
  list.SetCellTag(2, 0, "a0");
  list.SetCellCheckBox(0, 1, false);  // clearing what a cell never had
  list.SetCellBold(1, 1, true);
  list.SetCellBold(1, 1, false);  // cleared: the cell keeps its tag and tip

  list.SetSortedColumn(0);
  list.Sort();
  ASSERT_EQ(Column(list, 0), QStringList({"a", "b", "c"}));
  struct Expected {
    int row, column;
    QVariant tag;
    QString tip;
    bool checkBox, checked, bold, editable;
  };
  const Expected table[] = {
      {0, 0, "a0", "", true, true, false, false},       {0, 1, {}, "", false, false, true, false},
      {0, 2, {}, "", false, false, false, true},        {1, 0, {}, "", false, false, false, false},
      {1, 1, 22, "tip b1", false, false, false, false}, {1, 2, {}, "tip b2", false, false, false, false},
      {2, 0, {}, "", false, false, false, false},       {2, 1, {}, "", false, false, false, false},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(QString("row %1, column %2").arg(e.row).arg(e.column).toStdString());
    EXPECT_EQ(list.CellTag(e.row, e.column), e.tag);
    EXPECT_EQ(list.CellToolTip(e.row, e.column), e.tip);
    EXPECT_EQ(list.model()->data(list.model()->index(e.row, e.column), Qt::ToolTipRole).toString(), e.tip);
    EXPECT_EQ(list.CellIsCheckBox(e.row, e.column), e.checkBox);
    EXPECT_EQ(list.CellCheck(e.row, e.column), e.checked);
    EXPECT_EQ(list.CellBold(e.row, e.column), e.bold);
    EXPECT_EQ(list.CellEditable(e.row, e.column), e.editable);
    EXPECT_EQ(list.model()->flags(list.model()->index(e.row, e.column)).testFlag(Qt::ItemIsEditable), e.editable);
  }
  // A tick taken off keeps the box and the tag; the box taken off keeps the tag.
  list.SetCellCheck(0, 0, false);
  EXPECT_TRUE(list.CellIsCheckBox(0, 0));
  list.SetCellCheckBox(0, 0, false);
  EXPECT_FALSE(list.CellIsCheckBox(0, 0));
  EXPECT_EQ(list.CellTag(0, 0).toString(), "a0");
  EXPECT_EQ(list.RowTag(0).toInt(), 1);
}

TEST(ListBox, ExpandingAFolderInsertsItsRowsAndCollapsingRemovesThem) {
  ListBox list;
  list.SetColumnCount(2);
  list.AddFolder({"Paternal"});
  list.AddFolder({"Maternal"});
  int expandedRow = -1, collapsed = -1;
  list.ExpandRow = [&](int row) {
    expandedRow = row;
    if (list.RowDepth(row) == 0) {
      const int g = list.AddFolder({list.Cell(row, 0) + " group"});
      list.SetRowTag(g, 7);
      list.AddRow({list.Cell(row, 0) + " loose"});
    } else {
      list.AddRow({"segment"});
    }
  };
  list.CollapseRow = [&](int row) { collapsed = row; };

  list.SetRowExpanded(1, true);
  EXPECT_EQ(expandedRow, 1);
  EXPECT_EQ(Column(list, 0), QStringList({"Paternal", "Maternal", "Maternal group", "Maternal loose"}));
  EXPECT_EQ(list.RowDepth(2), 1);
  EXPECT_TRUE(list.RowIsFolder(2));
  EXPECT_FALSE(list.RowIsFolder(3));

  // A nested expansion goes below its own row; rows after it move down.
  list.SetRowExpanded(2, true);
  EXPECT_EQ(Column(list, 0), QStringList({"Paternal", "Maternal", "Maternal group", "segment", "Maternal loose"}));
  EXPECT_EQ(list.RowDepth(3), 2);

  list.SetRowExpanded(0, true);
  EXPECT_EQ(list.Cell(1, 0), "Paternal group");
  EXPECT_EQ(list.Cell(3, 0), "Maternal");

  // Collapsing takes every row beneath, nested ones included.
  list.SetRowExpanded(3, false);
  EXPECT_EQ(collapsed, 3);
  EXPECT_EQ(Column(list, 0), QStringList({"Paternal", "Paternal group", "Paternal loose", "Maternal"}));
  EXPECT_FALSE(list.RowExpanded(3));
  // A plain row does not expand; rows added outside the hook go to the end.
  list.SetRowExpanded(2, true);
  EXPECT_EQ(list.RowCount(), 4);
  EXPECT_EQ(list.AddRow({"end"}), 4);
  EXPECT_EQ(list.RowDepth(4), 0);
}

TEST(ListBox, InsertRowsPutsABlockOfRowsAtOnePlace) {
  ListBox list;
  list.SetColumnCount(2);
  list.AddFolder({"Cluster"});
  list.AddFolder({"Next"});
  list.InsertRows(1, {{{"a", "1"}, 11, {}, {}}, {{"b"}, 12, {}, {}}}, 2);
  EXPECT_EQ(Column(list, 0), QStringList({"Cluster", "a", "b", "Next"}));
  EXPECT_EQ(list.RowCells(2), QStringList({"b", ""}));
  EXPECT_EQ(list.RowTag(1).toLongLong(), 11);
  EXPECT_EQ(list.RowDepth(2), 2);
  EXPECT_FALSE(list.RowIsFolder(2));
  EXPECT_EQ(list.LastAddedRowIndex(), 2);
  // The cluster's block moves with it; a place past the end appends.
  list.InsertRows(9, {{{"end"}, {}, {}, {}}});
  EXPECT_EQ(list.Cell(4, 0), "end");
  EXPECT_EQ(list.RowDepth(4), 0);
  list.SetRowExpanded(0, true);
  list.SetRowExpanded(0, false);
  EXPECT_EQ(Column(list, 0), QStringList({"Cluster", "Next", "end"}));
}

TEST(ListBox, SortUsesTheCompareHookAndTextOtherwise) {
  ListBox list;
  list.SetColumnCount(2);
  const QStringList names = {"bob", "Alice", "carol", "alice"};
  const QStringList numbers = {"10", "9", "100", "9"};
  for (int i = 0; i < names.size(); ++i) {
    list.AddRow({names[i], numbers[i]});
    list.SetRowTag(i, i);
  }
  std::vector<std::pair<QString, QString>> seen;
  list.CompareRows = [&](int a, int b, int column, int& result) {
    if (column != 1) return false;
    seen.emplace_back(list.Cell(a, 1), list.Cell(b, 1));
    const int x = list.Cell(a, 1).toInt(), y = list.Cell(b, 1).toInt();
    result = x < y ? -1 : (x > y ? 1 : 0);
    return true;
  };

  list.SetSortedColumn(1);
  list.Sort();
  EXPECT_EQ(Column(list, 1), QStringList({"9", "9", "10", "100"}));
  // Equal rows keep their order; tags travel with their rows.
  EXPECT_EQ(list.RowTag(0).toInt(), 1);
  EXPECT_EQ(list.RowTag(1).toInt(), 3);
  EXPECT_FALSE(seen.empty());

  list.SetSortDirection(Qt::DescendingOrder);
  list.Sort();
  EXPECT_EQ(Column(list, 1), QStringList({"100", "10", "9", "9"}));

  // Column 0 is not handled by the hook: text ignoring letter case.
  list.SetColumnSortDirection(0, Qt::AscendingOrder);
  list.SetSortedColumn(0);
  list.Sort();
  EXPECT_EQ(Column(list, 0).mid(2), QStringList({"bob", "carol"}));
  EXPECT_EQ(Column(list, 0).mid(0, 2).join(",").toLower(), "alice,alice");
}

// A column whose order is one number per row sorts by those numbers, asked
// once per sort, into the order the compare hook gives: equal rows keep
// their order both ways; a column the numbers refuse, or a list with rows
// beneath a folder, goes to the hook.
TEST(ListBox, SortKeepsSelectionAndRowsBeneathTheirFolder) {
  ListBox list;
  list.SetColumnCount(1);
  list.AddFolder({"b"});
  list.AddFolder({"a"});
  list.ExpandRow = [&](int row) {
    list.AddRow({list.Cell(row, 0) + "2"});
    list.AddRow({list.Cell(row, 0) + "1"});
  };
  list.SetRowExpanded(0, true);
  list.SetRowExpanded(3, true);
  ASSERT_EQ(Column(list, 0), QStringList({"b", "b2", "b1", "a", "a2", "a1"}));
  list.SetListIndex(1);
  int changes = 0;
  list.Change = [&] { ++changes; };
  list.SetSortedColumn(0);
  list.Sort();
  EXPECT_EQ(Column(list, 0), QStringList({"a", "a1", "a2", "b", "b1", "b2"}));
  EXPECT_EQ(list.ListIndex(), 5);  // "b2" is still the selected row
  EXPECT_EQ(changes, 0);
}

TEST(ListBox, HeaderClickSortsAndASecondClickReverses) {
  ShownList s(2);
  s.list.AddRow({"b", "1"});
  s.list.AddRow({"a", "2"});
  s.list.SetColumnSortDirection(1, Qt::DescendingOrder);
  Q_EMIT s.list.header()->sectionClicked(1);
  EXPECT_EQ(Column(s.list, 1), QStringList({"2", "1"}));
  Q_EMIT s.list.header()->sectionClicked(1);
  EXPECT_EQ(Column(s.list, 1), QStringList({"1", "2"}));
  s.list.HeaderPressed = [](int) { return true; };
  Q_EMIT s.list.header()->sectionClicked(0);
  EXPECT_EQ(Column(s.list, 0), QStringList({"b", "a"}));
}

TEST(ListBox, InPlaceEditCommitReachesTheHandlerAndEscapeDoesNot) {
  ShownList s(2);
  s.list.AddRow({"one", "two"});
  s.list.AddRow({"three", "four"});
  std::vector<std::pair<int, int>> actions;
  QString seenText;
  s.list.CellAction = [&](int row, int column) {
    actions.emplace_back(row, column);
    seenText = s.list.Cell(row, column);
    s.list.DeleteAllRows();  // handlers may reload the list
  };
  EXPECT_FALSE(s.list.CellEditable(1, 1));
  s.list.EditCell(1, 1);
  QLineEdit* editor = s.list.ActiveEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "four");
  editor->setText("FOUR");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  QApplication::processEvents();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], std::make_pair(1, 1));
  EXPECT_EQ(seenText, "FOUR");

  s.list.AddRow({"five"});
  s.list.EditCell(0, 0);
  editor = s.list.ActiveEditor();
  ASSERT_NE(editor, nullptr);
  editor->setText("changed");
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(editor, &escape);
  QApplication::processEvents();
  EXPECT_EQ(actions.size(), 1u);
  EXPECT_EQ(s.list.Cell(0, 0), "five");
}

TEST(ListBox, ContextualMenuIsBuiltForTheSelectedRowAndItsItemReachesTheHandler) {
  ShownList s(1);
  s.list.AddRow({"protected"});
  s.list.AddRow({"open"});
  s.list.ConstructContextualMenu = [&](QMenu& base, int, int) {
    const int row = s.list.ListIndex();
    if (row < 0) return false;
    ListBox::AddMenuItem(base, "Add");
    if (s.list.Cell(row, 0) != "protected") {
      ListBox::AddMenuItem(base, "-");
      ListBox::AddMenuItem(base, "Delete");
    }
    return false;
  };
  QString chosen;
  s.list.ContextualMenuAction = [&](QAction* item) {
    chosen = item->text();
    return true;
  };
  auto captions = [&](int row) {
    s.list.SetListIndex(row);
    QStringList out;
    auto menu = s.list.BuildContextualMenu({5, 5});
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
  };
  EXPECT_EQ(captions(-1), QStringList());
  EXPECT_EQ(captions(0), QStringList({"Add"}));
  EXPECT_EQ(captions(1), QStringList({"Add", "-", "Delete"}));

  auto menu = s.list.BuildContextualMenu({5, 5});
  EXPECT_TRUE(s.list.ChooseMenuItem(menu->actions().last()));
  EXPECT_EQ(chosen, "Delete");
}

TEST(ListBox, RowAtFindsTheRowUnderAPointInListCoordinates) {
  ShownList s(1);
  s.list.SetHasHeading(true);
  s.list.SetDefaultRowHeight(20);
  for (const char* name : {"a", "b", "c"}) s.list.AddRow({name});
  QApplication::processEvents();
  const int top = s.list.viewport()->geometry().top();
  ASSERT_GT(top, 0);  // the heading sits above the rows
  struct Case {
    int y;
    int row;
  } cases[] = {{top / 2, -1}, {top + 5, 0}, {top + 45, 2}, {top + 75, -1}, {-3, -1}};
  for (const Case& c : cases) EXPECT_EQ(s.list.RowAt(10, c.y), c.row) << "y " << c.y;
  EXPECT_EQ(s.list.RowAt(s.list.width() + 5, top + 5), -1);
}

TEST(ListBox, ClicksReachTheHookWhichTellsASecondaryClick) {
  ShownList s(2);
  s.list.SetColumnWidths("50%,*");
  s.list.AddRow({"a", "b"});
  s.list.AddRow({"c", "d"});
  struct Click {
    int row, column;
    bool contextual;
  };
  std::vector<Click> clicks;
  bool consume = true;
  s.list.CellClick = [&](int row, int column, int, int) {
    clicks.push_back({row, column, s.list.IsContextualClick()});
    return consume;
  };
  const QRect cell = s.list.visualRect(s.list.model()->index(1, 1));
  auto press = [&](Qt::MouseButton b) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(cell.center()),
                  s.list.viewport()->mapToGlobal(QPointF(cell.center())), b, b, Qt::NoModifier);
    QApplication::sendEvent(s.list.viewport(), &e);
    QMouseEvent r(QEvent::MouseButtonRelease, QPointF(cell.center()),
                  s.list.viewport()->mapToGlobal(QPointF(cell.center())), b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(s.list.viewport(), &r);
  };
  press(Qt::LeftButton);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].row, 1);
  EXPECT_EQ(clicks[0].column, 1);
  EXPECT_FALSE(clicks[0].contextual);
  EXPECT_EQ(s.list.ListIndex(), -1);  // a consumed click does not select
  consume = false;
  press(Qt::RightButton);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_TRUE(clicks[1].contextual);
  EXPECT_EQ(s.list.ListIndex(), 1);
}

TEST(ListBox, SingleAndMultipleSelection) {
  ListBox list;
  list.SetColumnCount(1);
  for (int i = 0; i < 4; ++i) list.AddRow({QString::number(i)});
  int changes = 0;
  list.Change = [&] { ++changes; };
  list.SetSelected(1, true);
  list.SetSelected(3, true);
  EXPECT_EQ(list.SelectedRowCount(), 1);
  EXPECT_EQ(list.ListIndex(), 3);
  list.SetMultipleSelection(true);
  list.SetSelected(1, true);
  EXPECT_EQ(list.SelectedRowCount(), 2);
  EXPECT_TRUE(list.Selected(1));
  EXPECT_EQ(list.ListIndex(), 1);
  list.SetListIndex(-1);
  EXPECT_EQ(list.SelectedRowCount(), 0);
  EXPECT_GE(changes, 3);
}

// Rows read from the selection's ranges: overlapping ranges count a row once,
// a cell short of its whole row selects no row.
TEST(ListBox, SelectedRowsFromOverlappingAndPartialRanges) {
  ListBox list;
  list.SetColumnCount(2);
  for (int i = 0; i < 6; ++i) list.AddRow({QString::number(i), "x"});
  list.SetMultipleSelection(true);
  QItemSelectionModel& sel = *list.selectionModel();
  QAbstractItemModel& m = *list.model();
  sel.select(m.index(4, 0), QItemSelectionModel::Select);  // one cell of row 4
  sel.select(QItemSelection(m.index(1, 0), m.index(3, 1)), QItemSelectionModel::Select);
  sel.select(QItemSelection(m.index(2, 0), m.index(3, 1)), QItemSelectionModel::Select);
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.ListIndex(), 1);
  sel.select(m.index(4, 1), QItemSelectionModel::Select);  // row 4 now whole, from two ranges
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(list.SelectedRowCount(), 4);
}

// The first selected row whatever order the ranges were made in: a later
// range above an earlier one, a cell short of its row above a whole row, the
// current row left unselected, and the first selected row removed.
TEST(ListBox, ListIndexIsTheFirstSelectedRowOfAnyRange) {
  ListBox list;
  list.SetColumnCount(2);
  list.SetMultipleSelection(true);
  QItemSelectionModel& sel = *list.selectionModel();
  QAbstractItemModel& m = *list.model();
  auto rows = [&](int top, int bottom) { return QItemSelection(m.index(top, 0), m.index(bottom, 1)); };
  const struct {
    const char* name;
    std::function<void()> select;
    int first;
  } cases[] = {
      {"nothing", [] {}, -1},
      {"a range above an earlier one",
       [&] {
         sel.select(rows(6, 8), QItemSelectionModel::Select);
         sel.select(rows(2, 3), QItemSelectionModel::Select);
       },
       2},
      {"a cell above a whole row",
       [&] {
         sel.select(m.index(1, 1), QItemSelectionModel::Select);
         sel.select(rows(4, 4), QItemSelectionModel::Select);
       },
       4},
      {"a current row not selected",
       [&] {
         sel.select(rows(5, 5), QItemSelectionModel::Select);
         sel.setCurrentIndex(m.index(0, 0), QItemSelectionModel::NoUpdate);
       },
       5},
      {"the first selected row removed",
       [&] {
         sel.select(rows(3, 3), QItemSelectionModel::Select);
         sel.select(rows(7, 8), QItemSelectionModel::Select);
         list.RemoveRow(3);
       },
       6},
      {"a range past the rows removed",
       [&] {
         sel.select(rows(8, 9), QItemSelectionModel::Select);
         list.RemoveRow(9);
         list.RemoveRow(8);
       },
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list.DeleteAllRows();
    for (int i = 0; i < 10; ++i) list.AddRow({QString::number(i), "x"});
    c.select();
    EXPECT_EQ(list.ListIndex(), c.first);
    const std::vector<int> selected = list.SelectedRows();
    EXPECT_EQ(list.ListIndex(), selected.empty() ? -1 : selected.front());
  }
}

// Rows selected one at a time make one range each. The heading paints
// without asking about them (its question walks every row against every
// range): it keeps a selection of its own, which the rows never reach.
TEST(ListBox, TheHeadingKeepsNoneOfTheRowsSelection) {
  ShownList shown(3);
  ListBox& list = shown.list;
  list.SetMultipleSelection(true);
  for (int i = 0; i < 50; ++i) list.AddRow({QString::number(i), "a", "b"});
  for (int r = 0; r < 20; ++r) list.SetSelected(r, true);
  QItemSelectionModel* heading = list.header()->selectionModel();
  ASSERT_NE(heading, nullptr);
  EXPECT_NE(heading, list.selectionModel());
  EXPECT_FALSE(heading->hasSelection());
  list.selectAll();
  EXPECT_FALSE(heading->hasSelection());
  EXPECT_EQ(list.SelectedRowCount(), 50);
  list.clearSelection();
  for (int r = 0; r < 20; ++r) list.SetSelected(r, true);
  list.header()->repaint();
  std::vector<int> first20(20);
  for (int r = 0; r < 20; ++r) first20[size_t(r)] = r;
  EXPECT_EQ(list.SelectedRows(), first20);
  // Clicking a heading still sorts, the selection following its rows.
  list.SetColumnSortDirection(0, Qt::DescendingOrder);
  Q_EMIT list.header()->sectionClicked(0);
  EXPECT_EQ(list.Cell(0, 0), "9");
  EXPECT_EQ(list.SelectedRowCount(), 20);
  EXPECT_FALSE(heading->hasSelection());
}

// After a sort the selected rows that stand together are one range again.
TEST(ListBox, ASortGivesNeighbouringSelectedRowsOneRange) {
  ListBox list;
  list.SetColumnCount(1);
  list.SetMultipleSelection(true);
  for (const char* t : {"e", "d", "c", "b", "a", "f"}) list.AddRow({t});
  for (int r = 0; r < 5; ++r) list.SetSelected(r, true);
  list.SetSortedColumn(0);
  list.Sort();
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(list.Cell(5, 0), "f");
  EXPECT_EQ(list.selectionModel()->selection().size(), 1);
}

TEST(ListBox, PaintHooksDecideBackgroundAndTextStyle) {
  ShownList s(2);
  s.list.SetColumnWidths("50%,*");
  s.list.SetDefaultRowHeight(20);
  s.list.AddRow({"a", "b"});
  s.list.CellBackgroundPaint = [](ui::CellGraphics& g, int, int column) {
    if (column != 0) return false;
    g.ForeColor = QColor(0x12, 0x34, 0x56);
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
  };
  bool boldSeen = false;
  s.list.CellTextPaint = [&](ui::CellGraphics& g, int, int, int, int) {
    g.Bold = true;
    boldSeen = true;
    return false;
  };
  const QImage image = s.list.viewport()->grab().toImage();
  const QRect first = s.list.visualRect(s.list.model()->index(0, 0));
  EXPECT_EQ(first.height(), 20);
  EXPECT_EQ(image.pixelColor(first.right() - 2, first.top() + 2), QColor(0x12, 0x34, 0x56));
  const QRect second = s.list.visualRect(s.list.model()->index(0, 1));
  EXPECT_EQ(image.pixelColor(second.right() - 2, second.top() + 2), s.list.palette().color(QPalette::Base));
  EXPECT_TRUE(boldSeen);
}

// A list with the keyboard focus marks no row its user did not select: the
// rows keep the backgrounds their hook paints.
TEST(ListBox, AFocusedListMarksNoRowItsUserDidNotChoose) {
  ShownList s(2);
  s.list.SetColumnWidths("50%,*");
  for (const char* text : {"a", "b", "c"}) s.list.AddRow({text, text});
  s.list.CellBackgroundPaint = [](ui::CellGraphics& g, int, int) {
    g.ForeColor = QColor(0xEA, 0xEA, 0xEA);
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
  };
  s.list.activateWindow();
  s.list.setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(s.list.hasFocus());
  // The view's current row, which a reload leaves without selecting it.
  s.list.selectionModel()->setCurrentIndex(s.list.model()->index(0, 0), QItemSelectionModel::NoUpdate);
  EXPECT_TRUE(s.list.SelectedRows().empty());
  const QImage image = s.list.viewport()->grab().toImage();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const QRect cell = s.list.visualRect(s.list.model()->index(row, 0));
    EXPECT_EQ(image.pixelColor(cell.center()), QColor(0xEA, 0xEA, 0xEA));
  }
}

}  // namespace

namespace {

TEST(ListBox, CellToolTipsFallBackToTheListsAndGridLinesAreDrawn) {
  ShownList s(2);
  s.list.SetColumnWidths("50%,*");
  s.list.AddRow({"a", "b"});
  s.list.SetListToolTip("Click on cell to change value");
  s.list.SetCellToolTip(0, 1, "Segment 1: 10.0 to 20.0");
  auto tip = [&](int column) {
    return s.list.model()->data(s.list.model()->index(0, column), Qt::ToolTipRole).toString();
  };
  EXPECT_EQ(tip(0), "Click on cell to change value");
  EXPECT_EQ(tip(1), "Segment 1: 10.0 to 20.0");

  const QRect cell = s.list.visualRect(s.list.model()->index(0, 0));
  const QColor base = s.list.palette().color(QPalette::Base);
  EXPECT_EQ(s.list.viewport()->grab().toImage().pixelColor(cell.center().x(), cell.bottom()), base);
  s.list.SetGridLinesHorizontal(ui::GridLine::ThinSolid);
  s.list.SetGridLinesVertical(ui::GridLine::ThinSolid);
  const QImage image = s.list.viewport()->grab().toImage();
  EXPECT_NE(image.pixelColor(cell.center().x(), cell.bottom()), base);
  EXPECT_NE(image.pixelColor(cell.right(), cell.center().y()), base);
}

// A long list cleared is empty at once and refills the same, whether its
// old rows are still being freed from the event loop or not; a clear while
// they are, and a sort of the refilled rows, change nothing of that.
TEST(ListBox, ALongListClearedIsEmptyAtOnceAndRefillsTheSame) {
  ShownList shown(3);
  ListBox& list = shown.list;
  auto rows = [](int count, const QString& mark) {
    std::vector<ListBox::NewRow> out;
    for (int i = 0; i < count; ++i)
      out.push_back({{mark + QString::number(i), QString::number(count - i), QString(i % 2 ? "x" : "")}, i, {}, {}});
    return out;
  };
  auto expectRows = [&](int count, const QString& mark) {
    ASSERT_EQ(list.RowCount(), count);
    for (int r : {0, count / 2, count - 1}) {
      EXPECT_EQ(list.Cell(r, 0), mark + QString::number(r));
      EXPECT_EQ(list.Cell(r, 1), QString::number(count - r));
      EXPECT_EQ(list.RowTag(r).toInt(), r);
    }
  };
  list.SetMultipleSelection(true);
  list.AppendRows(rows(20000, "a"));
  list.SetSelected(3, true);
  list.SetSelected(19999, true);
  ASSERT_EQ(list.SelectedRowCount(), 2);

  list.DeleteAllRows();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(list.SelectedRowCount(), 0);
  EXPECT_EQ(list.model()->rowCount(), 0);
  EXPECT_FALSE(list.selectionModel()->hasSelection());
  EXPECT_EQ(list.Cell(0, 0), QString());

  // Refilled before the event loop turns, cleared again, refilled again.
  list.AppendRows(rows(20000, "b"));
  expectRows(20000, "b");
  list.DeleteAllRows();
  list.AppendRows(rows(15000, "c"));
  expectRows(15000, "c");
  EXPECT_EQ(list.SelectedRowCount(), 0);
  for (int i = 0; i < 200; ++i) QApplication::processEvents();
  expectRows(15000, "c");
  EXPECT_EQ(list.model()->rowCount(), 15000);

  // The refilled rows sort and select as rows of a fresh list.
  list.SetSortedColumn(1);
  list.Sort();
  EXPECT_EQ(list.Cell(0, 1), "1");
  EXPECT_EQ(list.Cell(14999, 1), "9999");  // as text
  list.SetSelected(0, true);
  EXPECT_EQ(list.SelectedRowCount(), 1);
  EXPECT_EQ(list.RowTag(0).toInt(), 14999);
}

TEST(ListBox, KeepRowsLeavesTheRestInOrderWithTheirOwnCells) {
  ShownList shown(2);
  ListBox& list = shown.list;
  list.SetMultipleSelection(true);
  std::vector<ListBox::NewRow> rows;
  for (int i = 0; i < 6000; ++i) rows.push_back({{QString::number(i), QString(i % 3 ? "" : "third")}, i, {}, {}});
  list.AppendRows(std::move(rows));
  list.SetCellToolTip(RowOfTag(list, 3), 1, "tip of 3");
  list.SetCellTag(RowOfTag(list, 4), 0, 44);
  list.SetSelected(3, true);
  list.SetSortedColumn(0);
  list.Sort();  // as text: its kept ranks must not outlive the rows that go
  ASSERT_EQ(list.Cell(1, 0), "1");
  // The odd rows below 5000 stay.
  std::vector<char> keep(6000, 0);
  for (int r = 0; r < list.RowCount(); ++r) {
    const int tag = list.RowTag(r).toInt();
    keep[static_cast<size_t>(r)] = tag % 2 == 1 && tag < 5000;
  }
  list.KeepRows(keep);
  ASSERT_EQ(list.RowCount(), 2500);
  EXPECT_EQ(list.model()->rowCount(), 2500);
  EXPECT_EQ(list.LastAddedRowIndex(), 2499);
  EXPECT_FALSE(list.selectionModel()->hasSelection());
  bool inOrder = true;
  for (int r = 0; r < list.RowCount(); ++r) {
    const int tag = list.RowTag(r).toInt();
    inOrder = inOrder && tag % 2 == 1 && tag < 5000 && list.Cell(r, 0) == QString::number(tag) &&
              (tag % 3 == 0) == (list.Cell(r, 1) == "third") && (r == 0 || list.Cell(r - 1, 0) < list.Cell(r, 0));
  }
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(list.CellToolTip(RowOfTag(list, 3), 1), "tip of 3");
  EXPECT_EQ(RowOfTag(list, 4), -1);
  EXPECT_EQ(list.CellTag(RowOfTag(list, 5), 0), QVariant());
  // What is left sorts afresh; the rows that went are freed meanwhile.
  list.SetSortDirection(Qt::DescendingOrder);
  list.Sort();
  EXPECT_EQ(list.Cell(0, 0), "999");
  EXPECT_EQ(list.Cell(2499, 0), "1");
  for (int i = 0; i < 50; ++i) QApplication::processEvents();
  // Rows past the flags' end go; every flag set keeps every row.
  list.KeepRows(std::vector<char>(10, 1));
  EXPECT_EQ(Column(list, 0).mid(0, 2), QStringList({"999", "997"}));
  EXPECT_EQ(list.RowCount(), 10);
  list.KeepRows(std::vector<char>(10, 1));
  EXPECT_EQ(list.RowCount(), 10);
  // A few going from many: the rest close up in their order.
  std::vector<char> most(10, 1);
  most[2] = 0;
  list.KeepRows(most);
  EXPECT_EQ(Column(list, 0).mid(0, 4), QStringList({"999", "997", "993", "991"}));
  EXPECT_EQ(list.RowCount(), 9);
  list.KeepRows({});
  EXPECT_EQ(list.RowCount(), 0);
}

}  // namespace
