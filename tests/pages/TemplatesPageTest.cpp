/*
 * Drives the templates tab of the preferences page through its own widgets and checks the list,
 * the editor and the Templates table behind them. The fixture opens the page over a new project
 * database, and its helpers find rows by description or key, run menu commands by their text and
 * type into grid cells. Message boxes go to a recorder that also supplies yes/no answers, and file
 * dialogs are answered from paths held in the hooks, so a test sets both before the action that
 * asks. A second fixture adds a temporary directory for exporting and importing template files.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/ProjectDatabase.h"
#include "import/BuiltinTemplates.h"
#include "import/TemplateFiles.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/templates/DataTemplateSetup.h"
#include "pages/templates/TemplateControl.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"
#include "ui/UiTestSupport.h"

namespace {

// Takes the place of the main window's hooks: it counts the requests for the import menu and
// answers both file dialogs with a preset path. A path that was not set comes back as an empty
// string.
struct TemplateHooks : RecordingHooks {
  int importMenus = 0;
  QString openPath, savePath;
  void AddImportMenu() override { ++importMenus; }
  QString GetOpenFile(const QString&, const QString&, const QString&) override { return openPath; }
  QString GetSaveFile(const QString&, const QString&, const QString&, const QString&) override { return savePath; }
};

// The preferences page on its templates tab, over a fresh database.
class TemplatesPageTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void Open() {
    // The assignment builds the new page before it destroys an old one, so a test that reopens the
    // page must reset it first if the two may not overlap.
    page = std::make_unique<OptionsContainer>();
    page->show();
    page->OptionTabs()->setCurrentIndex(1);
    QApplication::processEvents();
  }

  DataTemplateSetup& Manager() { return *page->DataTemplates(); }
  ui::ListBox& List() { return *Manager().TemplateList(); }
  TemplateControl& Editor() { return *Manager().TemplateDetails(); }
  ui::ListBox& Grid() { return *Editor().DataList(); }

  // Gives the first row with this description, or -1. Tests call it again after each change,
  // because a refilled list can put the same template on another row.
  int Row(const QString& description) {
    for (int r = 0; r < List().RowCount(); ++r)
      if (List().Cell(r, DataTemplateSetup::ColDescription) == description) return r;
    return -1;
  }
  // Each grid row carries the key of its data item as its tag, the same number that stands before
  // the colon in a column map: for "60:4" the row is GridRow(60), wherever it is shown.
  int GridRow(qint64 key) {
    for (int r = 0; r < Grid().RowCount(); ++r)
      if (Grid().RowTag(r).toLongLong() == key) return r;
    return -1;
  }
  // A failed ASSERT here leaves only this helper, and the calling test runs on with the old
  // selection.
  void Select(const QString& description) {
    const int row = Row(description);
    ASSERT_GE(row, 0) << description.toStdString();
    List().SetListIndex(-1);  // a new selection even when the row was selected
    List().SetListIndex(row);
  }
  // The handler gets an action that carries nothing but its text, so the text must match the menu
  // entry exactly. The result is the handler's own: false when nothing is selected for a command
  // that needs it, or when its question is answered with No.
  bool Run(const QString& command) {
    QAction item(command);
    return Manager().TemplateList_ContextualMenuAction(&item);
  }
  // The menu depends on the selection, so the row is selected before the menu is built; -1 builds
  // it with nothing selected. Separators appear in the result as "-".
  QStringList MenuFor(int row) {
    List().SetListIndex(row);
    auto menu = List().BuildContextualMenu({5, 5});
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
  }
  // Calls the paint handler on a small off-screen image and returns the colour it chose. The
  // colour starts as red, so a handler that leaves it alone cannot pass for grey or black.
  QColor TextColour(int row) {
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    ui::CellGraphics g(painter, QRect(0, 0, 10, 10), QFont());
    g.ForeColor = Qt::red;
    Manager().TemplateList_CellTextPaint(g, row, 0, 0, 0);
    return g.ForeColor;
  }
  // A failed query gives -1, which keeps it apart from an empty table.
  qint64 Count() {
    RowSetPtr rs = Db()->Select(QStringLiteral("Select count(*) from Templates"));
    return rs ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  // A click in the row's "Column" cell, the text typed over what it held,
  // and the key that ends the edit.
  void Type(int row, const QString& text, Qt::Key end = Qt::Key_Return) {
    const QRect cell = Grid().visualRect(Grid().model()->index(row, 1));
    // The click lands four pixels below the top of the cell instead of in its middle, so it also
    // hits a last row that is only partly in view.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, QPoint(cell.center().x(), cell.top() + 4));
    QLineEdit* editor = Grid().ActiveEditor();
    ASSERT_NE(editor, nullptr) << row;
    editor->selectAll();
    // The old text is deleted by a key of its own because an empty text sends no keys at all:
    // typing "" must still clear the cell.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, end);
    // Lets the events queued by the end of the edit run before the caller reads the grid.
    QApplication::processEvents();
  }
  // Scrolls first, since a click can only reach a row in view. A test about scrolling must call
  // Type directly, or this step would hide what it looks for.
  void TypeColumn(qint64 key, const QString& text) {
    const int row = GridRow(key);
    ASSERT_GE(row, 0) << key;
    Grid().ScrollToRow(row);
    Type(row, text);
  }
  // Works through the index, so the page hears of the choice as a change; choosing the entry that
  // is already current emits no change signal.
  void Choose(QComboBox* popup, const QString& text) {
    const int i = popup->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    popup->setCurrentIndex(i);
  }

  // Members are destroyed in reverse order: the page goes first, then the hooks are taken out,
  // then the project closes, and the recorder goes last. Moving a declaration changes that order.
  MessageRecorder messages;
  std::unique_ptr<TestProject> project = std::make_unique<TestProject>();
  // Ties the registration of the hooks to their lifetime. The destructor clears the pointer while
  // the hooks still exist, so App() is never left with a dangling one.
  struct Installed {
    TemplateHooks hooks;
    Installed() { App().SetMainHooks(&hooks); }
    ~Installed() { App().SetMainHooks(nullptr); }
    TemplateHooks* operator->() { return &hooks; }
  } main;
  std::unique_ptr<OptionsContainer> page;
};

// The row tag tells the two kinds of row apart: a stored template carries its positive database
// id, a built-in one a number of zero or less. Zero itself is in use, on the first row, so a check
// for a stored row must ask for more than zero.
TEST_F(TemplatesPageTest, NewDatabaseListsNineteenGreyRowsSorted) {
  ASSERT_EQ(List().RowCount(), 19);
  EXPECT_GE(main->importMenus, 1);
  for (int r = 0; r < List().RowCount(); ++r) {
    EXPECT_LE(List().RowTag(r).toLongLong(), 0);
    EXPECT_EQ(TextColour(r), App().ColorGrey);
    EXPECT_EQ(List().Cell(r, DataTemplateSetup::ColRecordImport), "True");
    if (r == 0) continue;
    // String lists compare element by element, so the data source decides only between equal menu
    // items, and the description only when both are equal.
    const QStringList a = List().RowCells(r - 1).mid(0, 3), b = List().RowCells(r).mid(0, 3);
    EXPECT_LE(a, b) << r;  // menu item, then data source, then description
  }
  EXPECT_EQ(List().Cell(0, 0), "529Renew");
  EXPECT_EQ(List().Cell(0, DataTemplateSetup::ColDescription), "1: Load 23andMe Relatives");
  EXPECT_EQ(List().RowTag(0).toLongLong(), 0);
  EXPECT_EQ(List().Cell(Row("4: Extract Trees"), DataTemplateSetup::ColHasHeaderRow), "False");
  EXPECT_EQ(Editor().SelectSource()->itemText(0), "Select Source");
  // findText gives -1 for an entry that does not exist: this source must not be offered.
  EXPECT_EQ(Editor().SelectSource()->findText("Combined"), -1);
}

// Nothing is stored yet, so row 2 is a grey one: the four extra entries come from the selection
// alone, not from a saved template.
TEST_F(TemplatesPageTest, ContextMenuWithAndWithoutASelection) {
  EXPECT_EQ(MenuFor(-1), QStringList({"Add New Template", "Activate All Templates"}));
  EXPECT_EQ(MenuFor(2), QStringList({"Add New Template", "Activate All Templates", "Activate Selected Templates", "-",
                                     "Remove All Templates", "Remove Selected Templates"}));
}

// The table's count is followed through each step: 0, 1, 2, still 2 after removing a grey row, 1,
// and 0 once all are removed.
TEST_F(TemplatesPageTest, ActivateSelectedActivatesOnlyGreyRowsAndRemovingBringsThemBack) {
  Select("2: Load 23andMe ICW");
  ASSERT_TRUE(Run("Activate Selected Templates"));
  EXPECT_EQ(Count(), 1);
  const int black = Row("2: Load 23andMe ICW");
  EXPECT_GT(List().RowTag(black).toLongLong(), 0);
  EXPECT_EQ(TextColour(black), App().ColorBlack);
  // A stored template takes the place of its built-in row, so the list stays at 19 instead of
  // growing to 20.
  EXPECT_EQ(List().RowCount(), 19);

  // The selection now mixes one saved and one grey row. The count must go from 1 to 2, not 3, and
  // the saved row must keep the id noted here.
  const qint64 id = List().RowTag(black).toLongLong();
  List().SetListIndex(black);
  List().SetSelected(Row("3: Extract ICWs"), true);
  ASSERT_TRUE(Run("Activate Selected Templates"));
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(List().RowTag(Row("2: Load 23andMe ICW")).toLongLong(), id);  // the saved row was passed over

  List().SetListIndex(Row("1: Extract Relatives"));  // grey: deletes nothing
  ASSERT_TRUE(Run("Remove Selected Templates"));
  EXPECT_EQ(Count(), 2);
  List().SetListIndex(Row("3: Extract ICWs"));
  ASSERT_TRUE(Run("Remove Selected Templates"));
  EXPECT_EQ(Count(), 1);
  EXPECT_LE(List().RowTag(Row("3: Extract ICWs")).toLongLong(), 0);

  List().SetListIndex(-1);
  EXPECT_FALSE(Run("Remove Selected Templates"));
  // The answer is set before the command because the question is asked and answered inside the
  // call. No leaves the one stored template in place and makes the command return false.
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(Run("Remove All Templates"));
  EXPECT_EQ(Count(), 1);
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(Run("Remove All Templates"));
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(messages->shown.back().title, "Remove Active Templates?");
}

// Covers three cases: nothing stored, where no question is asked; stored templates kept after No;
// and stored templates replaced after Yes.
TEST_F(TemplatesPageTest, ActivateAllAsksBeforeReplacingSavedTemplates) {
  ASSERT_TRUE(Run("Activate All Templates"));
  EXPECT_EQ(Count(), 19);
  EXPECT_TRUE(messages->shown.empty());  // nothing to replace: no question
  EXPECT_EQ(main->Status(), "Templates added.  Use Import Data in Top Menu to import data.");
  for (int r = 0; r < List().RowCount(); ++r) EXPECT_EQ(TextColour(r), App().ColorBlack) << r;

  // The user changes one template; another is removed.
  ASSERT_TRUE(Db()->Execute(QStringLiteral("update Templates set InputColumns = '8:9' where Description = ?"),
                            {QStringLiteral("2: Load 23andMe ICW")}));
  ASSERT_TRUE(Db()->Execute(QStringLiteral("delete from Templates where Description = ?"),
                            {QStringLiteral("3: Extract ICWs")}));
  // The two statements above changed the table without the page, so the list has to be read again
  // before the next command relies on it.
  Manager().UpdateTemplateList();
  // No keeps what is stored and adds only what is missing: 18 templates and the deleted one make
  // 19, and the edited map stays "8:9".
  messages->yesNoAnswers = {false};
  ASSERT_TRUE(Run("Activate All Templates"));
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].kind, "yesno");
  EXPECT_EQ(Count(), 19);
  EXPECT_EQ(List().Cell(Row("2: Load 23andMe ICW"), DataTemplateSetup::ColInputColumns), "8:9");  // kept

  // Yes puts the built-in records back: the count is still 19, but the edited map returns to its
  // five built-in pairs.
  messages->yesNoAnswers = {true};
  ASSERT_TRUE(Run("Activate All Templates"));
  EXPECT_EQ(Count(), 19);
  EXPECT_EQ(List().Cell(Row("2: Load 23andMe ICW"), DataTemplateSetup::ColInputColumns), "8:1;9:2;15:3;60:4;61:5");
}

TEST_F(TemplatesPageTest, SelectingABuiltinRowFillsTheEditor) {
  Select("2: Load 23andMe ICW");
  TemplateControl& e = Editor();
  EXPECT_EQ(e.SelectSource()->currentText(), "23andMe");
  EXPECT_EQ(e.SelectInputType()->currentText(), ".csv");
  EXPECT_EQ(e.SelectTable()->currentText(), "ICWs");
  EXPECT_EQ(e.SelectProfileLocation()->currentText(), "Not Applicable");
  EXPECT_EQ(e.SubMenu()->text(), "529Renew");
  EXPECT_TRUE(e.HasHeaderRow()->isChecked());
  // The text searched for spans a paragraph break, so it also shows that the breaks in the
  // instructions reach the editor as real line breaks.
  EXPECT_TRUE(
      e.Instructions()->toPlainText().contains("ICWs'. This has to be done for ALL related profiles before "
                                               "exporting.\n\n1. From"));
  ASSERT_EQ(Grid().RowCount(), 11);
  // Pairs of data item key and column number, as in the built-in map: {60, "4"} stands for "60:4".
  const std::pair<qint64, const char*> filled[] = {{8, "1"}, {9, "2"}, {15, "3"}, {60, "4"}, {61, "5"}};
  // Counting the filled cells proves that the other six of the eleven rows are empty, which
  // looking up the five known keys would not show.
  int withColumn = 0;
  for (int r = 0; r < Grid().RowCount(); ++r) withColumn += Grid().Cell(r, 1).isEmpty() ? 0 : 1;
  EXPECT_EQ(withColumn, 5);
  for (const auto& [key, column] : filled) EXPECT_EQ(Grid().Cell(GridRow(key), 1), column) << key;
  EXPECT_EQ(Grid().Cell(GridRow(60), 0), "# Segments");
  EXPECT_EQ(Grid().ListIndex(), 0);
  // The map is joined back from the grid as key:column pairs; rows with an empty column are left
  // out, so five pairs come from eleven rows.
  EXPECT_EQ(e.JoinColumns(), "8:1;9:2;15:3;60:4;61:5");

  // A click in "Column" edits in place without selecting; "Data Item" selects.
  EXPECT_TRUE(e.DataList_CellClick(3, 1, 2, 2));
  EXPECT_NE(Grid().ActiveEditor(), nullptr);
  EXPECT_EQ(Grid().ListIndex(), 0);
  EXPECT_FALSE(e.DataList_CellClick(3, 0, 2, 2));
}

TEST_F(TemplatesPageTest, DataTypeSetsTheProfileRule) {
  TemplateControl& e = Editor();
  // Starts from a value that the next choice has to overwrite, so the rule for "Ahnentafel" is
  // seen to act.
  Choose(e.SelectProfileLocation(), "Find Profile in File");
  Choose(e.SelectTable(), "Ahnentafel");
  EXPECT_EQ(e.SelectProfileLocation()->currentText(), "Not Applicable");
  EXPECT_FALSE(e.SelectProfileLocation()->isEnabled());
  // Leaving the locked type must both enable the box again and replace "Not Applicable", which the
  // lock had left there.
  Choose(e.SelectTable(), "Relatives");
  EXPECT_EQ(e.SelectProfileLocation()->currentText(), "Use Current Profile");
  EXPECT_TRUE(e.SelectProfileLocation()->isEnabled());
  Choose(e.SelectTable(), "DNA Segments");
  EXPECT_EQ(e.SelectProfileLocation()->currentText(), "Use Current Profile");
  EXPECT_TRUE(e.SelectProfileLocation()->isEnabled());
}

TEST_F(TemplatesPageTest, ChoosingASourceRewritesExtractOnceAndBuildsTheGrid) {
  Select("2. Extract Segments");
  TemplateControl& e = Editor();
  EXPECT_EQ(e.SelectSource()->currentIndex(), 0);  // "Extract" is no source
  // Without a source there are no data items to list. The grid is empty but still enabled, unlike
  // that of a new template, which is disabled.
  EXPECT_EQ(Grid().RowCount(), 0);
  EXPECT_TRUE(Grid().isEnabled());
  // The source's name takes the place of "Extract" in the description, and the grid fills from the
  // template's stored map, where key 12 has column 3.
  Choose(e.SelectSource(), "FTDNA");
  EXPECT_EQ(e.DataDesc()->text(), "2. FTDNA Segments");
  EXPECT_EQ(Grid().RowCount(), 12);
  EXPECT_EQ(Grid().Cell(GridRow(12), 1), "3");
  // The description no longer contains "Extract", so a second choice of source finds nothing to
  // replace and the first name stays.
  Choose(e.SelectSource(), "MyHeritage");
  EXPECT_EQ(e.DataDesc()->text(), "2. FTDNA Segments");
}

TEST_F(TemplatesPageTest, ANewTemplateNeverTakesAnotherTemplatesColumns) {
  Select("2: Load 23andMe ICW");
  ASSERT_TRUE(Run("Add New Template"));
  TemplateControl& e = Editor();
  // -1 means that the editor stands for no row of the list, so no stored map can be taken from
  // one.
  EXPECT_EQ(e.RowIndex, -1);
  EXPECT_EQ(e.SelectTable()->currentIndex(), 0);
  EXPECT_EQ(Grid().RowCount(), 0);
  EXPECT_FALSE(Grid().isEnabled());
  EXPECT_TRUE(e.HasHeaderRow()->isChecked());  // check boxes keep their state
  // Repeats the choices of the template selected before. The same eleven items appear, but their
  // columns must be blank, since the map belongs to the other template.
  e.SubMenu()->setText("Mine");
  Choose(e.SelectSource(), "23andMe");
  Choose(e.SelectInputType(), ".csv");
  Choose(e.SelectTable(), "ICWs");
  Choose(e.SelectProfileLocation(), "Not Applicable");
  ASSERT_EQ(Grid().RowCount(), 11);
  for (int r = 0; r < Grid().RowCount(); ++r) EXPECT_TRUE(Grid().Cell(r, 1).isEmpty()) << r;

  // A rebuilt list forgets the row too.
  Select("2: Load 23andMe ICW");
  EXPECT_GE(e.RowIndex, 0);
  Manager().UpdateTemplateList();
  EXPECT_EQ(e.RowIndex, -1);
}

// Columns typed since the template was loaded outlive every refill of the
// grid for the entries still offered, a cleared one included; loading a
// template shows its stored map alone.
TEST_F(TemplatesPageTest, TypedColumnsOutliveARefill) {
  Select("1: Load 23andMe Relatives");
  TemplateControl& e = Editor();
  ASSERT_EQ(e.SelectProfileLocation()->currentText(), "Find Profile in File");
  ASSERT_EQ(Grid().RowCount(), 20);
  TypeColumn(36, "7");   // Profile Key, stored 1
  TypeColumn(26, "5");   // Primary Key, stored 2
  TypeColumn(27, "");    // Relative Name, stored 3
  TypeColumn(30, "20");  // User Defined, not stored
  ASSERT_EQ(Grid().Cell(GridRow(30), 1), "20");

  // The profile now comes from the page and not from the file, so the Profile Key row is dropped:
  // 20 rows become 19 and key 36 is not found.
  Choose(e.SelectProfileLocation(), "Use Current Profile");
  ASSERT_EQ(Grid().RowCount(), 19);
  EXPECT_EQ(GridRow(36), -1);
  // Two typed values, a cleared one that must stay empty instead of going back to its stored 3,
  // and two stored values that were never touched.
  const std::pair<qint64, const char*> kept[] = {{26, "5"}, {27, ""}, {30, "20"}, {33, "12"}, {49, "8"}};
  for (const auto& [key, column] : kept) EXPECT_EQ(Grid().Cell(GridRow(key), 1), column) << key;
  // Key 36 returns with the typed 7, not the stored 1, although its row was gone in between: typed
  // values are kept apart from the rows shown.
  Choose(e.SelectProfileLocation(), "Find Profile in File");
  ASSERT_EQ(Grid().RowCount(), 20);
  EXPECT_EQ(Grid().Cell(GridRow(36), 1), "7");
  // Key 27 is missing because its cell was cleared, and 30:20 is there although the template
  // stores no column for that item.
  EXPECT_EQ(e.JoinColumns(), "36:7;26:5;33:12;34:16;37:10;40:11;38:14;42:12;47:9;48:4;29:17;49:8;30:20");

  // Loading another template drops what was typed, so the first one comes back with 36:1, 26:2 and
  // 27:3 and without key 30.
  Select("2: Load 23andMe ICW");
  EXPECT_EQ(e.JoinColumns(), "8:1;9:2;15:3;60:4;61:5");
  Select("1: Load 23andMe Relatives");
  EXPECT_EQ(e.JoinColumns(), "36:1;26:2;27:3;33:12;34:16;37:10;40:11;38:14;42:12;47:9;48:4;29:17;49:8");
}

// Entering columns down a scrolled grid: neither the click on the last row
// in view nor the end of its edit, by Return or by Tab, moves the grid or
// its current row.
TEST_F(TemplatesPageTest, AnEditNeverMovesTheGrid) {
  // Widgets get the keyboard focus only in the active window, and ending an edit moves the focus,
  // so the test waits for the window to be active.
  page->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
  Select("1: Load 23andMe Relatives");
  ui::ListBox& grid = Grid();
  ASSERT_EQ(grid.RowCount(), 20);
  QScrollBar& bar = *grid.verticalScrollBar();
  // A position away from the top lets a jump in either direction show.
  bar.setValue(3);
  QApplication::processEvents();
  int bottom = -1;  // the last row whose top is in view
  // The rectangles are relative to the viewport and their tops grow with the row, so the last
  // match is the lowest row in view, even if its bottom edge is cut off.
  for (int r = 0; r < grid.RowCount(); ++r)
    if (grid.visualRect(grid.model()->index(r, 1)).top() < grid.viewport()->height()) bottom = r;
  ASSERT_GT(bottom, 3);
  const int current = grid.currentIndex().row();
  const int selected = grid.ListIndex();

  // The lowest row is edited with both ending keys, the one above it with Tab. Each cell gets its
  // own row number, so text that lands in a neighbouring row is noticed.
  for (const auto& [row, end] :
       {std::pair{bottom, Qt::Key_Return}, std::pair{bottom - 1, Qt::Key_Tab}, std::pair{bottom, Qt::Key_Tab}}) {
    Type(row, QString::number(row), end);
    EXPECT_EQ(bar.value(), 3) << row << " " << end;
    EXPECT_EQ(grid.currentIndex().row(), current) << row << " " << end;
    EXPECT_EQ(grid.ListIndex(), selected) << row << " " << end;
    EXPECT_EQ(grid.Cell(row, 1), QString::number(row));
  }
}

TEST_F(TemplatesPageTest, TestLineButtonAndValues) {
  Select("2: Load 23andMe ICW");
  TemplateControl& e = Editor();
  // The button follows changes of the text: it starts enabled over an empty line, where a press
  // only brings the message, and is disabled once the text has been emptied.
  EXPECT_TRUE(e.btnTest()->isEnabled());
  e.btnTest_MouseUp();
  EXPECT_EQ(messages->Texts(), QStringList{"Test line is empty"});
  e.TestLine()->setText("x");
  EXPECT_TRUE(e.btnTest()->isEnabled());
  e.TestLine()->setText("");
  EXPECT_FALSE(e.btnTest()->isEnabled());

  // A column number counts by its whole part, so "2.7" reads field 2. The line below has four
  // fields, so column 9 has nothing to show.
  Grid().SetCell(GridRow(8), 1, "2.7");
  Grid().SetCell(GridRow(9), 1, "9");
  // The tab becomes "~" and splits fields as a comma does, the quotes hold "12, 5" together, and
  // the profile address shrinks to its id. The fields are k1, k2, "12, 5" and abc, so column 3
  // gives "12, 5" and column 4 gives abc.
  e.TestLine()->setText("k1\tk2,\"12, 5\",https://you.23andme.com/user/?profile=abc");
  e.btnTest_MouseUp();
  EXPECT_EQ(e.TestLine()->text(), "k1~k2,\"12, 5\",abc");  // the prepared line stays
  EXPECT_EQ(Grid().Cell(GridRow(8), 2), "k2");
  EXPECT_EQ(Grid().Cell(GridRow(15), 2), "12, 5");
  EXPECT_EQ(Grid().Cell(GridRow(60), 2), "abc");
  EXPECT_EQ(Grid().Cell(GridRow(9), 2), "");  // beyond the last field
}

// The checks run in turn, each stopping the save with its own message, and the table must stay
// empty until all of them pass.
TEST_F(TemplatesPageTest, SaveChecksStoresAndClears) {
  Select("2. Extract Segments");
  TemplateControl& e = Editor();
  e.btnSave_MouseUp();
  EXPECT_EQ(messages->Texts().last(), "Please select Source");
  Choose(e.SelectSource(), "FTDNA");
  // A lone space counts as no column.
  Grid().SetCell(GridRow(8), 1, " ");
  e.btnSave_MouseUp();
  EXPECT_EQ(messages->Texts().last(), "Please enter a column # for Relative Key 1");
  EXPECT_EQ(Count(), 0);
  Grid().SetCell(GridRow(8), 1, "1");
  // The apostrophes must survive the way into the database and back, since the row is looked up
  // below by this exact text.
  e.DataDesc()->setText("2. FTDNA segments 'mine'");
  // Opening the page has already asked for the import menu, so only a rise above this count shows
  // that saving asks for it again.
  const int before = main->importMenus;
  e.btnSave_MouseUp();
  EXPECT_EQ(messages->Texts().last(), "Template saved");
  ASSERT_EQ(Count(), 1);
  EXPECT_GT(main->importMenus, before);
  const int row = Row("2. FTDNA segments 'mine'");
  ASSERT_GE(row, 0);
  EXPECT_EQ(TextColour(row), App().ColorBlack);
  EXPECT_EQ(List().Cell(row, DataTemplateSetup::ColInputColumns), "8:1;9:2;12:3;13:4;14:5;15:6;16:7");
  EXPECT_EQ(e.SubMenu()->text(), "");
  EXPECT_EQ(e.SelectSource()->currentIndex(), 0);
  EXPECT_EQ(Grid().RowCount(), 0);
  EXPECT_EQ(Row("2. Extract Segments") >= 0, true);  // the built-in record is still offered
}

// Adds template files to the page tests. The temporary directory is deleted with the fixture, so
// each test starts with an empty one.
class TemplateFilesPageTest : public TemplatesPageTest {
 protected:
  QTemporaryDir dir;
  // Without content no file is made and only the path is returned, which serves as an export
  // target or as a file that does not exist.
  QString File(const QString& name, const QByteArray& content = {}) {
    const QString path = dir.filePath(name);
    if (!content.isEmpty()) {
      QFile f(path);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    return path;
  }
  // A file that cannot be opened reads as empty, so two missing files would compare equal; check
  // the content of one before comparing it with another.
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Runs an import from this path and returns only its own messages, joined by "|". An empty
  // result means that the import raised none.
  QString Import(const QString& path) {
    main->openPath = path;
    messages->shown.clear();
    Editor().btnImportTemplate_MouseUp();
    return messages->Texts().join('|');
  }
};

TEST_F(TemplateFilesPageTest, ExportThenImportIntoAnotherDatabase) {
  Select("2: Load 23andMe ICW");
  TemplateControl& e = Editor();
  e.DataDesc()->setText("2: My ICW");
  e.Instructions()->setPlainText("line one\n\nline ~three");
  e.HasHeaderRow()->setChecked(false);
  main->savePath = File("export.txt");
  e.btnExportTemplate_MouseUp();
  EXPECT_EQ(messages->Texts().last(), "Data template saved");
  QFile written(main->savePath);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(written.readAll());
  const QString code = QString::number(e.SelectSource()->currentData().toLongLong());
  // The file is one line of ten fields split by "|". Line breaks are written as "~", so the blank
  // line in the instructions becomes "~~", next to the tilde that was typed.
  EXPECT_EQ(text, "529Renew|" + code +
                      "|23andMe|2: My ICW|.csv|ICWs|line one~~line ~three|Not Applicable|"
                      "8:1;9:2;15:3;60:4;61:5|False");
  EXPECT_EQ(Count(), 0);  // export stores nothing

  // A second database.
  page.reset();
  // The page is already gone, so nothing uses the database as it closes. Resetting first also
  // keeps two projects from existing at once. The reference e died with the page; from here on the
  // editor is reached through Editor().
  project.reset();
  project = std::make_unique<TestProject>();
  Open();
  // The file has no field for this setting, so the import takes it from the check box;
  // RecordImport is expected to be 0 below.
  Editor().RecordImportStats()->setChecked(false);
  EXPECT_EQ(Import(main->savePath), "");
  RowSetPtr rs = Db()->Select(QStringLiteral("Select * from Templates"));
  ASSERT_TRUE(rs && rs->RowCount() == 1);
  EXPECT_EQ(rs->Column("Provider").StringValue(), "529Renew");
  EXPECT_EQ(rs->Column("DataSource").StringValue(), "23andMe");
  EXPECT_EQ(rs->Column("Description").StringValue(), "2: My ICW");
  EXPECT_EQ(rs->Column("InputType").StringValue(), ".csv");
  EXPECT_EQ(rs->Column("DatabaseTable").StringValue(), "ICWs");
  // On import every "~" becomes a line break, the typed one included, so "line ~three" arrives as
  // two lines.
  EXPECT_EQ(rs->Column("Instructions").StringValue(), "line one\n\nline \nthree");
  EXPECT_EQ(rs->Column("ProfileLocation").StringValue(), "Not Applicable");
  EXPECT_EQ(rs->Column("InputColumns").StringValue(), "8:1;9:2;15:3;60:4;61:5");
  EXPECT_EQ(rs->Column("HasHeaderRow").IntegerValue(), 0);
  EXPECT_EQ(rs->Column("RecordImport").IntegerValue(), 0);
  EXPECT_EQ(main->Status(), "Template activated");
}

// Save empties the editor: Export then writes the template it stored; an
// editor that stands for no template exports nothing.
TEST_F(TemplateFilesPageTest, ExportRightAfterSaveWritesTheSavedTemplate) {
  TemplateControl& e = Editor();
  main->savePath = File("none.txt");
  e.btnExportTemplate_MouseUp();
  EXPECT_EQ(messages->Texts().last(), "Select a template to export");
  EXPECT_FALSE(QFile::exists(main->savePath));

  Select("2: Load 23andMe ICW");
  e.DataDesc()->setText("2: Saved ICW");
  e.btnSave_MouseUp();
  ASSERT_EQ(messages->Texts().last(), "Template saved");
  ASSERT_EQ(e.SelectSource()->currentIndex(), 0);
  main->savePath = File("saved.txt");
  e.btnExportTemplate_MouseUp();
  EXPECT_EQ(messages->Texts().last(), "Data template saved");
  // Saving has set the source box back to its first entry, so the code is looked up by name
  // instead of being read from the current item.
  const QString code = QString::number(e.SelectSource()->itemData(e.SelectSource()->findText("23andMe")).toLongLong());
  const QByteArray saved = Bytes(main->savePath);
  EXPECT_TRUE(saved.startsWith(("529Renew|" + code + "|23andMe|2: Saved ICW|.csv|ICWs|").toUtf8())) << saved.data();
  EXPECT_TRUE(saved.endsWith("|Not Applicable|8:1;9:2;15:3;60:4;61:5|True")) << saved.data();
  // The same file as the stored template, selected, exports.
  Select("2: Saved ICW");
  main->savePath = File("selected.txt");
  e.btnExportTemplate_MouseUp();
  EXPECT_EQ(Bytes(main->savePath), saved);

  // A new template started after it stands for nothing yet.
  ASSERT_TRUE(Run("Add New Template"));
  main->savePath = File("new.txt");
  e.btnExportTemplate_MouseUp();
  EXPECT_EQ(messages->Texts().last(), "Select a template to export");
  EXPECT_FALSE(QFile::exists(main->savePath));
}

// Each file but the last is refused with a message and must leave the table empty. The one good
// file at the end shows that the common fields were not the reason.
TEST_F(TemplateFilesPageTest, RefusedFilesStoreNothing) {
  const QString code =
      QString::number(Editor().SelectSource()->itemData(Editor().SelectSource()->findText("FTDNA")).toLongLong());
  const QByteArray good = "Mine|" + code.toUtf8() + "|FTDNA|d|.csv|ICWs|i|Not Applicable|8:1;9:2|True";
  // The "|" inside the instructions splits the line into eleven fields instead of ten, so it
  // cannot be read.
  EXPECT_EQ(Import(File("piped.txt", "Mine|" + code.toUtf8() + "|FTDNA|d|.csv|ICWs|a | b|Not Applicable|8:1|True")),
            "Invalid template file");
  // The prompt is an entry of the source box like the others, yet naming it in a file must not
  // count as a source.
  EXPECT_EQ(Import(File("nosource.txt", "Mine|-1|Select Source|d|.csv|ICWs|i|Not Applicable|8:1;9:2|True")),
            "Source listed in file not found.");
  EXPECT_EQ(Import(File("othercode.txt", "Mine|99|FTDNA|d|.csv|ICWs|i|Not Applicable|8:1;9:2|True")),
            "Source code in file does not match source name");
  EXPECT_EQ(Import(File("badcode.txt", "Mine|x|FTDNA|d|.csv|ICWs|i|Not Applicable|8:1;9:2|True")),
            "Source code in file does not match source name");
  // Marks the editor, so a refused import that had already filled some fields would show.
  Editor().DataDesc()->setText("shown before");
  EXPECT_EQ(Import(File("badtype.txt", "Mine|" + code.toUtf8() + "|FTDNA|d|.csv|Trees|i|Not Applicable|8:1|True")),
            "Invalid template file");
  EXPECT_EQ(Editor().DataDesc()->text(), "shown before");  // the editor keeps what it showed
  // The map has key 8 but not key 9, and the message names the item that is missing.
  EXPECT_EQ(Import(File("missingkey.txt", "Mine|" + code.toUtf8() + "|FTDNA|d|.csv|ICWs|i|Not Applicable|8:1|True")),
            "Please enter a column # for Relative Key 2");
  EXPECT_EQ(Import(File("empty.txt")), "Invalid template file");  // no such file
  // The instructions alone are as long as the limit, so the other fields push the file over it.
  const QByteArray large = "Mine|" + code.toUtf8() + "|FTDNA|d|.csv|ICWs|" +
                           QByteArray(TemplateFiles::kMaxFileBytes, 'x') + "|Not Applicable|8:1;9:2|True";
  EXPECT_EQ(Import(File("large.csv", large)), "Invalid template file");
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Import(File("good.txt", good)), "");
  EXPECT_EQ(Count(), 1);
}

}  // namespace
