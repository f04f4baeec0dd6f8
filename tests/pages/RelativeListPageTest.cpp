// The relative list page inside the real main window, offscreen: loading
// through the filter bar, painting, in-place edits, clicks, sorting and
// opening a relative.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <tuple>

#include <sqlcipher/sqlite3.h>

#include "StatementCounter.h"
#include "TestSupport.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/RelativeListData.h"
#include "model/RelativeListFixture.h"
#include "model/SourceMethods.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"

namespace {

using namespace RelativeListData;

// The main window whose file dialogs are cancelled, save dialogs choosing
// saveFile when it is set.
class NoFileChosenWindow : public MainWindow {
 public:
  QString GetOpenFile(const QString&, const QString&, const QString&) override { return QString(); }
  QString GetSaveFile(const QString&, const QString&, const QString&, const QString&) override { return saveFile; }
  QString saveFile;
};

class RelativeListPageTest : public RelativeListFixture {
 protected:
  void SetUp() override {
    window = StartProgram<NoFileChosenWindow>(project);
    RelativeListFixture::SetUp();
    Link(own, profile, "?");
    window->LoadProfileNames();
    window->SwitchProfile(profile);
    App().AppLoaded = true;
    frame = window->Frame();
    page = frame->DetailedList();
    list = page->RelativeListBox();
    window->resize(1280, 760);
    window->show();
    frame->SelectPage(Page::RelativeList);
    QApplication::processEvents();
  }
  void TearDown() override {
    App().AppLoaded = false;
    App().Privatize = false;
    App().SetMainHooks(nullptr);
    window.reset();
    SetTestProfile(nullptr);
  }

  QString Status() { return frame->Status()->text(); }
  void ChooseSource(const QString& text) {
    const int i = page->SourceList()->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    page->SourceList()->setCurrentIndex(i);
  }
  void ChooseStatus(const QString& text) {
    const int i = page->btnStatusSelect()->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    page->btnStatusSelect()->setCurrentIndex(i);
  }
  int RowOf(const QString& name) {
    for (int r = 0; r <= list->LastIndex(); ++r)
      if (list->Cell(r, ColRelative) == name) return r;
    return -1;
  }
  QStringList Column(int column) {
    QStringList out;
    for (int r = 0; r <= list->LastIndex(); ++r) out << list->Cell(r, column);
    return out;
  }
  QPoint CellCentre(int row, int column) {
    const QRect rect = list->visualRect(list->model()->index(row, column));
    return rect.center();
  }
  void Press(int row, int column) {
    const QPoint at = CellCentre(row, column);
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    QApplication::processEvents();
  }

  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  RelativeListContainer* page = nullptr;
  ui::ListBox* list = nullptr;
};

TEST_F(RelativeListPageTest, NewPageHasItsDefaultsAndLayout) {
  {
    RelativeListContainer fresh;
    EXPECT_EQ(fresh.ScrollIndex, -1);
    EXPECT_EQ(fresh.SourceIndex, -1);
    EXPECT_EQ(fresh.MaxCMS, 7200);
    EXPECT_EQ(fresh.LastStatusIdx, 0);
    EXPECT_EQ(fresh.MinCMSInput()->text(), "0");
    EXPECT_EQ(fresh.MaxCMSInput()->text(), "7200");
  }
  EXPECT_TRUE(page->ShowMRCA);
  EXPECT_EQ(page->SortBy, 5);
  EXPECT_TRUE(page->btnMaternal()->isChecked() && page->btnPaternal()->isChecked() && page->btnUnknown()->isChecked());
  EXPECT_FALSE(page->btnHint()->isChecked() || page->btnDupNames()->isChecked());
  EXPECT_TRUE(page->btnDupNames()->font().italic());
  EXPECT_EQ(list->ColumnCount(), ColumnCount);
  EXPECT_EQ(list->SortedColumn(), ColCMs);
  EXPECT_EQ(list->SortDirection(), Qt::DescendingOrder);
  EXPECT_EQ(list->ColumnSortDirection(ColRelative), Qt::AscendingOrder);
  EXPECT_EQ(list->GridLinesHorizontal(), ui::GridLine::ThinDotted);
  EXPECT_EQ(list->GridLinesVertical(), ui::GridLine::None);
  EXPECT_EQ(list->Heading(ColNote), "MRCA Note");
  EXPECT_EQ(page->btnStatusSelect()->itemText(0), "Select Status");
  EXPECT_EQ(page->SourceList()->itemText(0), "Select Source");
  EXPECT_EQ(page->SourceList()->itemText(page->SourceList()->count() - 1), "All Sources");
  EXPECT_EQ(page->btnSelectGroup()->itemText(0), "Select Segment Group");
  // Positions as laid out at 1240 x 650 (page coordinates).
  EXPECT_EQ(page->btnReload()->mapTo(page, QPoint(0, 0)), QPoint(985, 26));
  EXPECT_EQ(list->mapTo(page, QPoint(0, 0)), QPoint(3, 53));
  EXPECT_EQ(list->size(), QSize(1235, 595));
}

TEST_F(RelativeListPageTest, LoadsThroughTheSourcePopupAndCounts) {
  for (int i = 0; i < 24; ++i) Rel({.name = QString("R%1").arg(i, 2, 10, QChar('0')), .cms = 100.0 - i});
  ChooseSource("All Sources");
  EXPECT_EQ(list->RowCount(), 25);
  EXPECT_EQ(Status(), "25 Relatives Listed");
  EXPECT_EQ(list->Cell(0, ColRelative), "Profile Person");
  EXPECT_EQ(list->Cell(1, ColCMs), "100.0");
  EXPECT_EQ(list->ColumnWidths(), kListWidths);
  EXPECT_EQ(page->SourceIndex, page->SourceList()->count() - 1);
  EXPECT_EQ(page->LastStatusIdx, 0);
  EXPECT_FALSE(page->Processing);

  // A status with nobody: "0 Relatives Listed"; choosing it again does not
  // reload (the status line stays as it is set here).
  ChooseStatus(App().StatusCodes.value(2));
  EXPECT_EQ(Status(), "0 Relatives Listed");
  frame->Status()->setText("marker");
  page->btnStatusSelect_Change();
  EXPECT_EQ(Status(), "marker");

  // The same source again does nothing; "Select Source" empties the list.
  page->SourceList_Change();
  EXPECT_EQ(Status(), "marker");
  ChooseSource("Select Source");
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_EQ(page->SourceIndex, -1);
  EXPECT_EQ(page->ScrollIndex, 0);
  EXPECT_EQ(page->btnStatusSelect()->currentIndex(), 0);
  // After a source change LastStatusIdx is 0: "Select Status" then does
  // not reload even though another status was chosen before.
  ChooseSource("All Sources");
  ChooseStatus(App().StatusCodes.value(1));
  ChooseSource("Select Source");
  ChooseSource("All Sources");
  EXPECT_EQ(page->LastStatusIdx, 0);
  EXPECT_EQ(list->RowCount(), 25);
}

TEST_F(RelativeListPageTest, ClearListPutsThePopupsBackWithoutALoad) {
  Rel({.name = "Ann", .cms = 60});
  ChooseSource("All Sources");
  ChooseStatus(App().StatusCodes.value(1));
  ASSERT_EQ(list->RowCount(), 1);
  frame->Status()->setText("marker");
  page->ClearList();
  EXPECT_EQ(Status(), "marker");  // no load ran in between
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_EQ(page->btnStatusSelect()->currentIndex(), 0);
  EXPECT_EQ(page->SourceList()->currentIndex(), 0);
  EXPECT_EQ(page->btnSelectGroup()->currentIndex(), 0);
  EXPECT_EQ(page->LastStatusIdx, 0);
  EXPECT_EQ(page->SourceIndex, -1);
  EXPECT_EQ(page->ScrollIndex, 0);
}

TEST_F(RelativeListPageTest, FilterBarClampsAndNeverReloadsOnRange) {
  Rel({.name = "Ann", .cms = 60});
  ChooseSource("All Sources");
  frame->Status()->setText("marker");
  struct Case {
    const char* field;
    const char* typed;
    const char* shown;
  };
  for (const Case& c : std::vector<Case>{{"min", "75", "50"},
                                         {"min", "", "0"},
                                         {"min", "abc", "0"},
                                         {"min", "-5", "0"},
                                         {"max", "8000", "7200"},
                                         {"max", "abc", "0"}}) {
    QLineEdit* field = QString(c.field) == "min" ? page->MinCMSInput() : page->MaxCMSInput();
    field->setText(c.typed);
    EXPECT_EQ(field->text(), c.shown) << c.field << " " << c.typed;
  }
  // The minimum wins: typing 30 raises a lower maximum, and a maximum
  // below it becomes it.
  page->MaxCMSInput()->setText("20");
  page->MinCMSInput()->setText("30");
  EXPECT_EQ(page->maxSlider()->value(), 30);
  EXPECT_EQ(page->MaxCMSInput()->text(), "30");
  page->MaxCMSInput()->setText("10");
  EXPECT_EQ(page->MaxCMSInput()->text(), "30");
  EXPECT_EQ(App().Options->MinimumTotalCMS, 30);
  EXPECT_EQ(App().Options->MaxTotalCMS, 30);
  page->maxSlider()->setValue(500);
  EXPECT_EQ(page->MaxCMSInput()->text(), "500");
  EXPECT_EQ(App().Options->MaxTotalCMS, 500);
  EXPECT_EQ(Status(), "marker");  // nothing reloaded
  EXPECT_EQ(list->RowCount(), 2);
}

TEST_F(RelativeListPageTest, StoredMaximumAboveTheSliderIsKept) {
  App().Options->MaxTotalCMS = 9999;
  App().Options->MinimumTotalCMS = 5;
  page->OnPageChange();
  EXPECT_EQ(page->maxSlider()->value(), 7200);
  EXPECT_EQ(page->MaxCMSInput()->text(), "7200");
  EXPECT_EQ(page->MinCMSInput()->text(), "5");
  EXPECT_EQ(App().Options->MaxTotalCMS, 9999);
  EXPECT_EQ(App().Options->MinimumTotalCMS, 5);
}

TEST_F(RelativeListPageTest, WheelAndProcessingKeepTheFiltersQuiet) {
  Rel({.name = "Ann", .cms = 60});
  ChooseSource("All Sources");
  for (QComboBox* box : {page->SourceList(), page->btnStatusSelect(), page->btnSelectGroup()}) {
    const int before = box->currentIndex();
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    EXPECT_EQ(box->currentIndex(), before) << box->objectName().toStdString();
  }
  frame->Status()->setText("marker");
  page->Processing = true;
  page->btnHint()->setChecked(true);
  EXPECT_EQ(Status(), "marker");
  page->Processing = false;
  page->btnHint()->setChecked(false);
  EXPECT_EQ(Status(), "2 Relatives Listed");
}

TEST_F(RelativeListPageTest, ListFillsAPartAtATimeAndAReloadEndsTheFillUnderWay) {
  {
    Transaction t(*Db());
    for (int i = 0; i < 2000; ++i)
      Rel({.name = QString("R%1").arg(i, 3, 10, QChar('0')), .cms = 30.0 + i / 50.0, .side = i % 2 ? "M" : "P"});
    ASSERT_TRUE(t.Commit());
  }
  ChooseSource("All Sources");
  // The first rows are listed when the load returns; the rest follow.
  ASSERT_TRUE(page->Filling());
  const int first = list->RowCount();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 2001);
  // The next part may only read the links the rest is joined with.
  for (int i = 0; i < 3 && list->RowCount() == first; ++i) EXPECT_TRUE(page->FillNextPart());
  EXPECT_GT(list->RowCount(), first);
  ASSERT_TRUE(page->Filling());
  // Meanwhile the status line says how far the list has come.
  EXPECT_EQ(Status(), QString("%1 Relatives Listed…").arg(list->RowCount()));
  // A filter changed meanwhile starts a new fill; the old one adds nothing.
  page->btnMaternal()->setChecked(false);
  ASSERT_TRUE(page->Filling());
  page->FinishFill();
  EXPECT_FALSE(page->Filling());
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ListFilters f;
  f.ProfileId = profile;
  f.OwnRelativeId = own;
  f.MinCMS = page->MinCMS;
  f.MaxCMS = page->MaxCMS;
  f.Source = SourceMethods::AllSourcesTag;
  f.Maternal = false;
  QStringList expected;
  for (const LinkRow& row : LoadRelatives(f, nullptr).Rows) expected << row.RelativeName;
  ASSERT_EQ(expected.size(), 1001);  // the profile's own relative and the 1,000 paternal ones
  EXPECT_EQ(Column(ColRelative), expected);
  EXPECT_EQ(Status(), "1001 Relatives Listed");
  // The event loop alone brings a fill to its end.
  page->btnMaternal()->setChecked(true);
  ASSERT_TRUE(page->Filling());
  for (int i = 0; i < 1000 && page->Filling(); ++i) QApplication::processEvents();
  EXPECT_FALSE(page->Filling());
  EXPECT_EQ(list->RowCount(), 2001);
}

TEST_F(RelativeListPageTest, GroupListAndRecentAdds) {
  const qint64 ann = Rel({.name = "Ann", .cms = 60, .side = "B", .status = 0, .statusDate = Day(0)});
  Rel({.name = "Bob", .cms = 70, .side = "P", .status = 0, .statusDate = Day(-3)});
  for (int i = 0; i < 3; ++i)
    Db()->AddRow("ProfileToMatches",
                 DatabaseRow().Set("ProfileId", profile).Set("RelativeId", ann).Set("GroupName", "Smith-Jones"));
  ChooseSource("All Sources");
  page->btnSelectGroup()->clear();
  page->LoadRelatives();  // refills the group pop-up
  const int group = page->btnSelectGroup()->findText("Smith-Jones");
  ASSERT_GT(group, 0);
  page->btnUnknown()->setChecked(false);
  page->btnSelectGroup()->setCurrentIndex(group);
  EXPECT_EQ(Column(ColRelative), QStringList{"Ann"});
  EXPECT_EQ(Status(), "Displaying Relatives with Smith-Jones DNA segment");
  EXPECT_EQ(page->SourceList()->currentIndex(), 0);  // a group list is never narrowed by source
  EXPECT_EQ(page->btnSelectGroup()->currentIndex(), group);

  App().Options->ShowNewDays = 0;
  ChooseSource("All Sources");  // the group goes back to its first row
  EXPECT_EQ(page->btnSelectGroup()->currentIndex(), 0);
  page->LoadRecentAdds();
  EXPECT_EQ(Column(ColRelative), QStringList{"Ann"});
  App().Options->ShowNewDays = 3;
  page->LoadRecentAdds();
  EXPECT_EQ(Column(ColRelative), (QStringList{"Ann", "Bob"}));
  ChooseSource("Select Source");
  page->LoadRecentAdds();
  EXPECT_EQ(list->RowCount(), 0);
}

TEST_F(RelativeListPageTest, PaintingQueriesNothingAndFollowsTheRules) {
  const qint64 ann = Rel({.name = "Ann", .cms = 60, .source = 2, .status = 0, .hint = true, .statusDate = Day(-3)});
  Rel({.name = "Bob", .cms = 50});
  AddKey(AddRelativeRow("Other"), "X", 1, true, "ann");  // Ann's name is a duplicate
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", ann).Set("Seq", 1).Set("Name", "Father"));
  App().Options->ShowNewDays = 3;
  App().Privatize = true;  // the shown name changes; the duplicate test does not
  page->btnDupNames()->setChecked(true);
  ChooseSource("All Sources");
  ASSERT_EQ(list->RowCount(), 1);  // "Names" lists only the duplicate
  const int row = 0;
  ASSERT_EQ(list->RowTag(row).toString(), QString::number(ann));
  EXPECT_NE(list->Cell(row, ColRelative), "Ann");

  QImage image(200, 20, QImage::Format_RGB32);
  QPainter painter(&image);
  ui::CellGraphics g(painter, QRect(0, 0, 200, 20), list->font());
  EXPECT_TRUE(page->RelativeListBox_CellBackgroundPaint(g, row, ColCMs));
  EXPECT_EQ(image.pixelColor(5, 5), App().ColorYellow);
  EXPECT_FALSE(page->RelativeListBox_CellTextPaint(g, row, ColRelative, 0, 0));
  EXPECT_TRUE(g.Italic);
  EXPECT_TRUE(g.Underline);
  EXPECT_EQ(g.ForeColor, SourceMethods::ColorMe(2));
  ui::CellGraphics rel(painter, QRect(0, 0, 200, 20), list->font());
  page->RelativeListBox_CellTextPaint(rel, row, ColRelationship, 0, 0);
  EXPECT_TRUE(rel.Italic);

  // The row of the relative open on the relative page is rose, and
  // painting it remembers the row to scroll back to.
  frame->RelativePage()->RelativeId = ann;
  EXPECT_TRUE(page->RelativeListBox_CellBackgroundPaint(g, row, ColCMs));
  EXPECT_EQ(image.pixelColor(5, 5), App().ColorRose);
  EXPECT_EQ(page->ScrollIndex, row);
  painter.end();

  // A whole repaint runs no statement, with "Names" on.
  int statements = 0;
  {
    StatementCounter counter;
    list->viewport()->repaint();
    list->grab();
    statements = counter.count;
  }
  EXPECT_EQ(statements, 0);
}

TEST_F(RelativeListPageTest, EditsAndClicks) {
  const qint64 ann = Rel({.name = "Ann", .cms = 60});
  const qint64 own2 = AddRelativeRow("Second");
  AddProfile("Second", "CD", own2);
  Link(ann, Count("Select max(Id) from Profiles"), "M");
  ChooseSource("All Sources");
  const int row = RowOf("Ann");
  ASSERT_GE(row, 0);

  auto edit = [&](int r, int column, const QString& typed) {
    list->SetCell(r, column, typed);
    page->RelativeListBox_CellAction(r, column);
    return list->Cell(r, column);
  };
  auto side = [&] {
    return Text("Select Side from ProfileToRelative where RelativeId = ? and ProfileId = ?", {ann, profile});
  };
  EXPECT_EQ(edit(row, ColSide, "mp"), "?");
  EXPECT_EQ(side(), "?");
  EXPECT_EQ(edit(row, ColSide, "p"), "P");
  EXPECT_EQ(side(), "P");
  EXPECT_EQ(edit(row, ColSide, ""), "?");
  EXPECT_EQ(edit(row, ColFamilyGroup, "O'Brien-Smith"), "OBrien-Smith");
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where RelativeId = ? and ProfileId = ?", {ann, profile}),
            "O'Brien-Smith");
  // The other profile's link is untouched.
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ? and ProfileId <> ?", {ann, profile}), "M");
  // A click on "Relative" starts no edit and names the profiles; a click on
  // "MRCA Note" starts one and names them too.
  const int annRow = row;
  frame->Status()->clear();
  Press(annRow, ColRelative);
  EXPECT_EQ(list->ActiveEditor(), nullptr);
  EXPECT_FALSE(list->CellEditable(annRow, ColRelative));
  EXPECT_EQ(Status(), "Profiles: CD, PP");
  frame->Status()->clear();
  Press(annRow, ColNote);
  EXPECT_NE(list->ActiveEditor(), nullptr);
  EXPECT_EQ(Status(), "Profiles: CD, PP");
  // Column 1 stays read-only: an edit event there writes nothing.
  list->SetCell(annRow, ColRelative, "Renamed");
  page->RelativeListBox_CellAction(annRow, ColRelative);
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {ann}), "Ann");
}

// A cell still being edited when the project is left is stored first, as
// Return stores it: File > New, Open and Restore (each then cancelled at
// its file dialog) and the close.
TEST_F(RelativeListPageTest, ACellBeingEditedIsStoredBeforeTheProjectIsLeft) {
  MessageRecorder messages;
  const qint64 ann = Rel({.name = "Ann", .cms = 60});
  ChooseSource("All Sources");
  auto stored = [&] {
    Database db;  // its own connection: the close ends the window's
    if (!db.Open(project.Path(), App().eKey)) return QString("(the file did not open)");
    RowSetPtr rs =
        db.Select("Select Relationship from ProfileToRelative where RelativeId = ? and ProfileId = ?", {ann, profile});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString();
  };
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"New", [&] { window->_FileNewDatabase_Action(); }},
      {"Open", [&] { window->_FileOpenDatabase_Action(); }},
      {"Restore", [&] { window->_FileRestoreDatabase_Action(); }},
      {"Close", [&] { window->close(); }}};
  for (const auto& [name, leave] : commands) {
    const int row = RowOf("Ann");
    ASSERT_GE(row, 0) << name;
    Press(row, ColRelationship);
    ASSERT_NE(list->ActiveEditor(), nullptr) << name;
    const QString typed = QString("2C1R by %1").arg(name);
    list->ActiveEditor()->selectAll();
    QTest::keyClicks(list->ActiveEditor(), typed);
    leave();
    EXPECT_EQ(list->ActiveEditor(), nullptr) << name;
    EXPECT_EQ(stored(), typed) << name;
  }
  EXPECT_TRUE(window->QuitRequested());
  App().isClosing = false;
}

// A cell still being edited when the project is copied is in the copy:
// File > Backup, Decrypt and Save As store it first, as Return does.
TEST_F(RelativeListPageTest, ACellBeingEditedIsInTheCopyOfTheProject) {
  MessageRecorder messages;
  const qint64 ann = Rel({.name = "Ann", .cms = 60});
  ChooseSource("All Sources");
  auto& chooser = static_cast<NoFileChosenWindow&>(*window);
  const TempDocuments copies;
  struct Command {
    const char* name;
    QString file, key;
    std::function<void()> run;
  };
  const Command commands[] = {
      {"Backup", copies.File("Backup.db"), App().eKey, [&] { window->_FileBackupDatabase_Action(); }},
      {"Decrypt", copies.File("Plain.db"), QString(),
       [&] {
         messages->yesNoAnswers = {true};
         window->_FileDecryptDatabase_Action();
       }},
      // Last: the copy is the project from then on.
      {"Save As", copies.File("Copy.db"), App().eKey, [&] { window->_FileSaveAs_Action(); }},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    const int row = RowOf("Ann");
    ASSERT_GE(row, 0);
    Press(row, ColRelationship);
    ASSERT_NE(list->ActiveEditor(), nullptr);
    const QString typed = QString("2C1R by %1").arg(c.name);
    list->ActiveEditor()->selectAll();
    QTest::keyClicks(list->ActiveEditor(), typed);
    chooser.saveFile = c.file;
    c.run();
    chooser.saveFile.clear();
    EXPECT_EQ(list->ActiveEditor(), nullptr);
    Database copy;
    ASSERT_TRUE(copy.Open(c.file, c.key)) << messages->Texts().join('|').toStdString();
    RowSetPtr rs = copy.Select("Select Relationship from ProfileToRelative where RelativeId = ? and ProfileId = ?",
                               {ann, profile});
    ASSERT_TRUE(rs && !rs->IsEmpty());
    EXPECT_EQ(rs->ColumnAt(0).StringValue(), typed);
  }
  ASSERT_EQ(Db()->Path(), copies.File("Copy.db"));
}

// A right click on the Family Group cell being edited: the edit is stored
// and the list's own menu opens, never the text field's.
TEST_F(RelativeListPageTest, ARightClickDuringAnEditOpensTheListsMenu) {
  const qint64 ann = Rel({.name = "Ann", .cms = 60});
  ChooseSource("All Sources");
  const int row = RowOf("Ann");
  ASSERT_GE(row, 0);
  Press(row, ColFamilyGroup);
  QLineEdit* editor = list->ActiveEditor();
  ASSERT_NE(editor, nullptr);
  editor->setText("Hill-Wood");

  // The menu is read and closed once it shows, in whichever turn that is: a
  // single timer could fire before it opens (the press ends the edit first).
  QStringList shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      poll.stop();
      for (QAction* a : menu->actions()) shown << a->text();
      menu->close();
    }
  });
  const QPoint at = editor->rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, at, editor->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(editor, &press);
  poll.start(0);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
  QApplication::sendEvent(editor, &menuEvent);
  for (int i = 0; i < 10000 && shown.isEmpty(); ++i) QApplication::processEvents();
  poll.stop();

  EXPECT_EQ(shown.value(0), "Open the Relative's page");
  EXPECT_TRUE(shown.contains("Export Displayed Data to .csv file")) << shown.join(" | ").toStdString();
  EXPECT_EQ(list->ActiveEditor(), nullptr);
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where RelativeId = ? and ProfileId = ?", {ann, profile}),
            "Hill-Wood");
}

TEST_F(RelativeListPageTest, CMsEditWithoutASharedMatchRowWritesNothing) {
  const qint64 ann = Rel({.name = "Ann", .cms = 60});
  ChooseSource("All Sources");
  const int row = RowOf("Ann");
  ASSERT_GE(row, 0);
  Db()->Execute("DELETE FROM ICWs WHERE RelativeId2 = ?", {ann});
  const QString before = Snapshot();
  list->SetCell(row, ColCMs, "12.5");
  page->RelativeListBox_CellAction(row, ColCMs);
  EXPECT_EQ(list->Cell(row, ColCMs), "12.5");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(RelativeListPageTest, Sorting) {
  Rel({.name = "A", .cms = 100.0});
  Rel({.name = "B", .cms = 99.5});
  Rel({.name = "C", .cms = 20});
  Db()->Execute("UPDATE ProfileToRelative SET Relationship = '2C'");
  Db()->Execute("UPDATE ICWs SET NumSegments = 9 WHERE cMs = 99.5");
  Db()->Execute("UPDATE ICWs SET NumSegments = 1 WHERE cMs = 20");
  Db()->Execute("UPDATE Relatives SET StatusDate = '2024/02/01' WHERE RelativeName = 'A'");
  Db()->Execute("UPDATE Relatives SET StatusDate = '2023/12/31' WHERE RelativeName = 'B'");
  Db()->Execute("UPDATE Relatives SET StatusDate = '2024/01/15' WHERE RelativeName = 'C'");
  ChooseSource("All Sources");
  list->DeleteAllRows();
  page->UpdateRelativeListRow(-5, true, -1);  // nothing listed, nothing added
  EXPECT_EQ(list->RowCount(), 0);
  page->LoadRelatives();
  page->RemoveRelative(own);
  auto sortBy = [&](int column, Qt::SortOrder order) {
    list->SetSortedColumn(column);
    list->SetSortDirection(order);
    list->Sort();
    return Column(ColRelative);
  };
  EXPECT_EQ(sortBy(ColCMs, Qt::AscendingOrder), (QStringList{"C", "B", "A"}));           // 99.5 before 100.0
  EXPECT_EQ(sortBy(ColRelationship, Qt::AscendingOrder), (QStringList{"C", "A", "B"}));  // ties by Segs 1, 3, 9
  EXPECT_EQ(sortBy(ColDate, Qt::AscendingOrder), (QStringList{"B", "C", "A"}));
}

TEST_F(RelativeListPageTest, SearchResultsComeInTheOrderOfTheListsSort) {
  const qint64 a = Rel({.name = "A", .cms = 50.04});
  const qint64 b = Rel({.name = "B", .cms = 50.01});
  const qint64 c = Rel({.name = "C", .cms = 70});
  const qint64 d = Rel({.name = "D", .cms = 50});
  const qint64 e = Rel({.name = "E", .cms = 120.5});
  frame->SetAllProfiles(false);
  frame->SetSearchIds({d, a, c, b, e});
  page->LoadSearchResults();
  // By the shown totals, largest first; equal ones ("50.0") in search order.
  EXPECT_EQ(Column(ColRelative), (QStringList{"E", "C", "D", "A", "B"}));
  EXPECT_EQ(list->header()->sortIndicatorSection(), ColCMs);
  EXPECT_TRUE(list->header()->isSortIndicatorShown());
  const QStringList listed = Column(ColRelative);
  list->Sort();
  EXPECT_EQ(Column(ColRelative), listed);
  // Sorted by another column, the list sorts them itself.
  for (const auto& [column, order, names] :
       {std::tuple{ColRelative, Qt::DescendingOrder, QStringList{"E", "D", "C", "B", "A"}},
        std::tuple{ColCMs, Qt::AscendingOrder, QStringList{"D", "A", "B", "C", "E"}}}) {
    list->SetSortedColumn(column);
    list->SetSortDirection(order);
    page->LoadSearchResults();
    EXPECT_EQ(Column(ColRelative), names);
  }
}

// The search list reads all its rows at once; they are the rows of the
// one-relative reader added one by one and sorted: the same cells, tags and
// order, with relatives linked to two profiles whose links differ.
TEST_F(RelativeListPageTest, SearchListGivesTheRowsOfTheOneRelativeReader) {
  const qint64 own2 = AddRelativeRow("Second");
  const qint64 profile2 = AddProfile("Second", "CD", own2);
  const qint64 ann = Rel({.name = "Ann", .cms = 60, .side = "M", .statusDate = Day(-2)});
  Link(ann, profile2, "P", true);
  Pair(own2, ann, 70, 4, 20);
  const qint64 bob = Rel({.name = "Bob", .cms = -1, .status = 0});  // totals worked out
  const qint64 cy = RelFor({.name = "Cy", .cms = 60, .side = "B"}, profile2, own2);
  Link(cy, profile, "");
  const qint64 dee = Rel({.name = "Dee", .cms = 60, .side = "M"});
  Db()->Execute(
      "UPDATE ProfileToRelative SET FamilyGroup = 'Lee', Relationship = '2C', MRCANote = 'a\nb' "
      "WHERE RelativeId = ? AND ProfileId = ?",
      {ann, profile});
  Db()->Execute("UPDATE Relatives SET UserDefined = 'u', isBold = 1 WHERE Id = ?", {ann});
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", bob).Set("Seq", 1).Set("Name", "Father"));
  const std::vector<qint64> ids = {cy, ann, bob, own, ann, dee};
  auto rows = [&] {
    QStringList out;
    for (int r = 0; r <= list->LastIndex(); ++r)
      out << list->RowCells(r).join('|') + " tag " + list->RowTag(r).typeName() + ' ' + list->RowTag(r).toString();
    return out;
  };
  for (const bool all : {true, false}) {
    for (const auto& [column, order] :
         {std::pair{ColCMs, Qt::DescendingOrder}, std::pair{ColLargest, Qt::AscendingOrder}}) {
      SCOPED_TRACE(QString("all %1, column %2").arg(all).arg(column).toStdString());
      list->SetSortedColumn(column);
      list->SetSortDirection(order);
      frame->SetAllProfiles(all);
      frame->SetSearchIds(ids);
      page->LoadSearchResults();
      const QStringList batch = rows();
      list->DeleteAllRows();
      QSet<qint64> seen;
      for (const qint64 id : ids) {
        if (seen.contains(id)) continue;
        seen.insert(id);
        for (const LinkRow& link : LoadLinks(id, all ? -1 : profile)) page->AddSearchRow(link);
      }
      list->Sort();
      EXPECT_EQ(batch, rows());
      EXPECT_EQ(batch.size(), all ? 7 : 5);
    }
  }
}

// The search list, the recent adds and a group list fill a part at a
// time too: the first rows before the rest, the same rows and order in the
// end, and a new list ends the fill under way.
TEST_F(RelativeListPageTest, SearchRecentAndGroupListsFillAPartAtATime) {
  const qint64 own2 = AddRelativeRow("Second");
  const qint64 profile2 = AddProfile("Second", "CD", own2);
  std::vector<qint64> ids;
  {
    Transaction t(*Db());
    for (int i = 0; i < 1000; ++i) {
      // Totals in runs of ties, every tenth relative linked to two profiles.
      const qint64 id = Rel({.name = QString("S%1").arg(i, 3, 10, QChar('0')),
                             .cms = 30.0 + i % 7,
                             .side = i % 2 ? "M" : "P",
                             .status = 0,
                             .statusDate = Day(0)});
      if (i % 10 == 0) {
        Link(id, profile2, "P");
        Pair(own2, id, 80 - i % 5, 2, 9);
      }
      Db()->AddRow("ProfileToMatches",
                   DatabaseRow().Set("ProfileId", profile).Set("RelativeId", id).Set("GroupName", "Part-Group"));
      ids.push_back(id);
      if (i % 50 == 0) ids.push_back(ids.front());  // named again: listed once, in its first place
    }
    ASSERT_TRUE(t.Commit());
  }
  std::reverse(ids.begin(), ids.end());
  auto rows = [&] {
    QStringList out;
    for (int r = 0; r <= list->LastIndex(); ++r) out << list->RowCells(r).join('|') + " " + list->RowTag(r).toString();
    return out;
  };
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "all profiles" : "current profile");
    frame->SetAllProfiles(all);
    QSet<qint64> seen;
    list->DeleteAllRows();
    for (const qint64 id : ids) {
      if (seen.contains(id)) continue;
      seen.insert(id);
      for (const LinkRow& link : LoadLinks(id, all ? -1 : profile)) page->AddSearchRow(link);
    }
    list->Sort();
    const QStringList expected = rows();
    ASSERT_EQ(expected.size(), all ? 1100 : 1000);

    frame->SetSearchIds(ids);
    page->LoadSearchResults();
    ASSERT_TRUE(page->Filling());
    const int first = list->RowCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, expected.size());
    EXPECT_TRUE(page->FillNextPart());
    EXPECT_GT(list->RowCount(), first);
    ASSERT_TRUE(page->Filling());
    // A new search starts afresh; the old fill adds nothing more.
    page->LoadSearchResults();
    for (int i = 0; i < 1000 && page->Filling(); ++i) QApplication::processEvents();
    EXPECT_FALSE(page->Filling());
    EXPECT_EQ(rows(), expected);
  }

  App().Options->ShowNewDays = 3;
  ChooseSource("All Sources");
  page->FinishFill();
  QStringList recent;
  for (const LinkRow& link : LoadRecentAdds(profile, SourceMethods::AllSourcesTag, 3, QDateTime::currentDateTime()))
    recent << link.RelativeName;
  ASSERT_EQ(recent.size(), 1000);
  page->LoadRecentAdds();
  ASSERT_TRUE(page->Filling());
  EXPECT_GT(list->RowCount(), 0);
  EXPECT_LT(list->RowCount(), 1000);
  page->FinishFill();
  EXPECT_EQ(Column(ColRelative), recent);

  // The group list ends the recent adds' fill and sorts its own rows once read.
  page->LoadRecentAdds();
  ASSERT_TRUE(page->Filling());
  page->btnSelectGroup()->clear();
  page->LoadRelatives();  // refills the group pop-up
  page->FinishFill();
  const int group = page->btnSelectGroup()->findText("Part-Group");
  ASSERT_GT(group, 0);
  page->btnSelectGroup()->setCurrentIndex(group);
  ASSERT_TRUE(page->Filling());
  EXPECT_LT(list->RowCount(), 1000);
  for (int i = 0; i < 1000 && page->Filling(); ++i) QApplication::processEvents();
  ASSERT_EQ(list->RowCount(), 1000);
  const QStringList grouped = rows();
  list->Sort();
  EXPECT_EQ(rows(), grouped);
  EXPECT_EQ(Status(), "Displaying Relatives with Part-Group DNA segment");
}

TEST_F(RelativeListPageTest, OpeningRefreshAndRemovalThroughTheHooks) {
  const qint64 ann = Rel({.name = "Ann", .cms = 60});
  const qint64 bob = Rel({.name = "Bob", .cms = 50});
  ChooseSource("All Sources");
  ASSERT_EQ(list->RowCount(), 3);

  // The refresh after a save: new totals, re-sorted by cMs.
  Db()->Execute("UPDATE ICWs SET cMs = 90 WHERE RelativeId2 = ?", {bob});
  Db()->Execute("UPDATE ProfileToRelative SET FamilyGroup = 'Lee' WHERE RelativeId = ?", {bob});
  Q_EMIT App().Events().RelativeChanged(bob, true, -1);
  ASSERT_EQ(list->RowCount(), 3);
  EXPECT_EQ(list->Cell(0, ColRelative), "Bob");
  EXPECT_EQ(list->Cell(0, ColCMs), "90.0");
  EXPECT_EQ(list->Cell(0, ColFamilyGroup), "Lee");
  EXPECT_EQ(Column(ColCMs), (QStringList{"90.0", "60.0", "0.0"}));
  // A list sorted by another column is sorted by cMs again.
  list->SetSortedColumn(ColRelative);
  list->SetSortDirection(Qt::AscendingOrder);
  list->Sort();
  Db()->Execute("UPDATE ICWs SET cMs = 30 WHERE RelativeId2 = ?", {bob});
  Q_EMIT App().Events().RelativeChanged(bob, true, -1);
  EXPECT_EQ(Column(ColRelative), (QStringList{"Ann", "Bob", "Profile Person"}));
  EXPECT_EQ(list->SortedColumn(), ColCMs);
  Q_EMIT App().Events().RelativeDeleted(ann);
  EXPECT_EQ(RowOf("Ann"), -1);
  EXPECT_EQ(list->RowCount(), 2);

  // No selection: nothing happens.
  list->clearSelection();
  page->ShowRelativeRecord();
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);

  // A search row of another profile: the profile changes first, then the
  // relative page shows the relative.
  const qint64 own2 = AddRelativeRow("Second");
  const qint64 profile2 = AddProfile("Second", "CD", own2);
  Link(bob, profile2, "M");
  window->LoadProfileNames();
  window->SetProfile(profile);
  frame->SetAllProfiles(true);
  frame->SetSearchIds({bob});
  page->LoadSearchResults();
  ASSERT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->ColumnWidths(), kSearchWidths);
  int other = list->Cell(0, ColProfileId) == QString::number(profile2) ? 0 : 1;
  EXPECT_EQ(list->Cell(other, ColProfile), "CD");
  list->SetListIndex(other);
  page->ShowRelativeRecord();
  EXPECT_EQ(App().Main().CurrentProfile()->Id, profile2);
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  EXPECT_EQ(frame->RelativePage()->RelativeId, bob);
  EXPECT_EQ(page->SelectedRelative, bob);
}

TEST_F(RelativeListPageTest, LongLoadsLetTimedWorkRun) {
  Db()->Begin();
  for (int i = 0; i < 1200; ++i) Rel({.name = QString("R%1").arg(i), .cms = 30});
  Db()->Commit();
  int timerRan = 0;
  bool ranDuringTheFill = false;
  QTimer::singleShot(0, [&] {
    ++timerRan;
    ranDuringTheFill = page->Filling();
  });
  // One run of equal totals, read over several parts.
  ChooseSource("All Sources");
  for (int i = 0; i < 1000 && page->Filling(); ++i) QApplication::processEvents();
  EXPECT_EQ(list->RowCount(), 1201);
  EXPECT_EQ(timerRan, 1);
  EXPECT_TRUE(ranDuringTheFill);
}

}  // namespace

namespace {

TEST_F(RelativeListPageTest, EmptyStatusTableLeavesOnlyThePromptAndListsEveryStatus) {
  Rel({.name = "Ann", .cms = 60, .status = 1});
  Rel({.name = "Bob", .cms = 50, .status = 3});
  ASSERT_TRUE(Db()->Execute("DELETE FROM StatusCodes"));
  page->btnStatusSelect()->clear();  // as the status-code editor leaves it
  page->OnPageChange();
  EXPECT_EQ(page->btnStatusSelect()->count(), 1);
  EXPECT_EQ(page->btnStatusSelect()->itemText(0), "Select Status");
  EXPECT_EQ(page->btnStatusSelect()->currentIndex(), -1);
  page->LoadStatusList();  // a pop-up with rows is left alone
  EXPECT_EQ(page->btnStatusSelect()->count(), 1);
  ChooseSource("All Sources");
  EXPECT_EQ(Column(ColRelative), (QStringList{"Profile Person", "Ann", "Bob"}));
}

}  // namespace
