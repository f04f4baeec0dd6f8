/*
 * Drives the relative page's family comparison tab inside the real main window and checks its
 * boxes, its lists and what reaches the database. The fixture stores a small profile tree and one
 * relative with a tree, surnames and places that partly overlap it; the expected values follow
 * from those rows. A test opens the tab with OpenTab, acts through widgets, key events or direct
 * handler calls, then reads the widgets or the stored columns. Common surnames lead to the
 * profile's connections, and a connection leads to its details, so later checks rely on earlier
 * selections.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include "TestSupport.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/AhnentafelMethods.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/ShellFixture.h"
#include "ui/ListBox.h"

namespace {

class FamilyComparisonTabTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    own = AddRelative("Profile Person");
    profile = Add("Profiles",
                  DatabaseRow().Set("Name", "Profile Person").Set("ProfileInitials", "PP").Set("RelativeId", own));
    Db()->Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {own});
    // Seq follows ahnentafel numbering: the father of n is 2n and the mother 2n + 1. Paterson (2)
    // is therefore the profile's only paternal surname, while 3, 6 and 7 give Maddox and Wolf on
    // the maternal side. Changing a number moves a surname to another side and breaks the side
    // filters tested below.
    Entry(own, 1, "Pat Self", "Self");
    Entry(own, 2, "Frank Paterson", "Paterson");
    Entry(own, 3, "Mary Maddox", "Maddox", 1850, "Ulm");
    Entry(own, 6, "Old Maddox", "Maddox", 1820);
    Entry(own, 7, "Old Wife", "Wolf");
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    App().Options->AddStatusToNote = false;
    page = frame->RelativePage();
    frame->SelectPage(Page::Relative);
    rel = AddRelative("Ann Lee");
    // The surnames are stored out of order on purpose, since the tab has to show them sorted. Zed
    // is in no entry of the profile's tree and so can never be a common surname.
    Db()->Execute(
        "Update Relatives set SurnameList = 'Zed;Maddox;Paterson', "
        "FamilyLocations = 'Ulm, Bavaria, Germany;Bergen, Norway' where Id = ?",
        {rel});
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", rel).Set("Side", "M"));
    Entry(rel, 2, "Zed Zed", "Zed");
    Entry(rel, 3, "Ma Maddox", "Maddox");
    Entry(rel, 6, "Gran Maddox", "Maddox");
    // Bergen is the profile's only region here, so of the relative's two stored places just that
    // one passes the region filter.
    frame->SetProfileTables({.Regions = QStringList{AhnentafelRegion("Bergen, Norway")}});
  }
  static QString AhnentafelRegion(const QString& place);
  qint64 AddRelative(const QString& name) {
    return Add(
        "Relatives",
        DatabaseRow().Set("RelativeName", name).Set("DataSource", 1).Set("Status", 0).Set("isProfileRelative", false));
  }
  qint64 Entry(qint64 relativeId, qint64 seq, const QString& name, const QString& surname, qint64 born = 0,
               const QString& place = QString()) {
    return Add("Ahnentafels", DatabaseRow()
                                  .Set("RelativeId", relativeId)
                                  .Set("Seq", seq)
                                  .Set("Name", name)
                                  .Set("Surname", surname)
                                  .Set("StdSurname", surname)
                                  .Set("BirthYear", born)
                                  .Set("BirthPlace", place));
  }
  QString Text(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString("<none>");
  }
  void OpenTab() {
    page->LoadRelativeRecord(rel, -1);
    page->RelativeTabs->setCurrentIndex(2);
  }
  // sendEvent delivers at once and doesn't take ownership, so the events can live on the stack and
  // the handlers have run by the time this returns.
  static void Key(QWidget* w, int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
  }

  MessageRecorder messages;
  qint64 own = -1, profile = -1, rel = -1;
  RelativeContainer* page = nullptr;
};

// Expected regions go through the same conversion as the application's, so the tests don't repeat
// its wording. A list separated by semicolons stays one.
QString FamilyComparisonTabTest::AhnentafelRegion(const QString& place) {
  return AhnentafelMethods::ToFamilyLocations(place);
}

TEST_F(FamilyComparisonTabTest, LoadingFillsTheTabWithoutMarkingAChange) {
  OpenTab();
  EXPECT_EQ(frame->PageName()->text(), "Family Comparison");
  EXPECT_EQ(page->SurnameList->toPlainText(), "Maddox, Paterson, Zed");
  EXPECT_EQ(page->lblCommon->text(), "Maternal ICW");
  EXPECT_EQ(page->CommonSurnameList->ColumnTexts(0), QStringList{"Maddox"});
  // Ancestors with a common surname come first, then the rest: Seq 3 and 6, then 2. The tag
  // checked next is the Seq of Zed Zed.
  EXPECT_EQ(page->RelativeAncestorList->ColumnTexts(0), (QStringList{"Ma Maddox", "Gran Maddox", "Zed Zed"}));
  EXPECT_EQ(page->RelativeAncestorList->RowTag(2).toLongLong(), 2);
  // The filtered text ends in a line break; the unfiltered list tested further down does not.
  EXPECT_EQ(page->FamilyLocations->toPlainText(), AhnentafelRegion("Bergen, Norway") + "\n");
  EXPECT_FALSE(page->didDataChange);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(FamilyComparisonTabTest, EditedSurnamesAreStoredAndTheFilteredRegionsAreNot) {
  OpenTab();
  // The box shows only Bergen. If saving wrote that text back, the relative would lose Ulm, so the
  // column is compared with its value before the edit.
  const QString stored = Text("Select FamilyLocations from Relatives where Id = ?", {rel});
  Key(page->SurnameList, Qt::Key_End, QString());
  page->SurnameList->moveCursor(QTextCursor::End);
  // Inserting text sends no key event, so the change itself must mark the data as changed. The
  // quote inside the name stays until the next key, which removes both it and the typed one.
  page->SurnameList->insertPlainText(", Wol\"f");
  EXPECT_TRUE(page->didDataChange);
  Key(page->SurnameList, Qt::Key_QuoteDbl, "\"");
  EXPECT_EQ(page->SurnameList->toPlainText(), "Maddox, Paterson, Zed, Wolf");
  Key(page->SurnameList, Qt::Key_Return, "\r");
  EXPECT_EQ(page->SurnameList->toPlainText(), "Maddox, Paterson, Zed, Wolf");  // Return adds no line
  EXPECT_EQ(page->CommonSurnameList->ColumnTexts(0), (QStringList{"Maddox", "Paterson", "Wolf"}));
  EXPECT_EQ(page->lblCommon->text(), "Maternal ICW");

  page->RelativeTabs->setCurrentIndex(0);  // leaving the tab saves
  // Saving sorts the names and joins them with semicolons, so Wolf moves ahead of Zed although it
  // was typed last.
  EXPECT_EQ(Text("Select SurnameList from Relatives where Id = ?", {rel}), "Maddox;Paterson;Wolf;Zed");
  EXPECT_EQ(Text("Select FamilyLocations from Relatives where Id = ?", {rel}), stored);
}

TEST_F(FamilyComparisonTabTest, ARelativeWithoutAncestorsShowsEveryRegionAndAnEmptyListIsRebuilt) {
  Db()->Execute("Delete from Ahnentafels where RelativeId = ?", {rel});
  OpenTab();
  const QStringList all = AhnentafelRegion("Ulm, Bavaria, Germany;Bergen, Norway").split(';');
  EXPECT_EQ(page->FamilyLocations->toPlainText(), all.join('\n'));

  // An empty stored list is built from the relative's tree first.
  Db()->Execute("Update Relatives set SurnameList = '' where Id = ?", {rel});
  Entry(rel, 2, "Zed Zed", "Zed", 1900, "Bergen, Norway");
  page->LoadRelativeRecord(rel, -1);  // opened while the tab is shown
  // The load itself stores the rebuilt list, which is why no change is left pending afterwards.
  EXPECT_EQ(Text("Select SurnameList from Relatives where Id = ?", {rel}), "Zed");
  EXPECT_EQ(page->SurnameList->toPlainText(), "Zed");
  EXPECT_FALSE(page->didDataChange);
}

TEST_F(FamilyComparisonTabTest, WithoutTheProfileLinkTheTabIsEmptyAndNothingIsWritten) {
  OpenTab();
  // Drops only the link held by the page; the ProfileToRelative row remains.
  page->P2R.reset();
  page->LoadFamilyComparisonPage();
  EXPECT_EQ(page->SurnameList->toPlainText(), "");
  EXPECT_EQ(page->CommonSurnameList->RowCount(), 0);
  EXPECT_EQ(page->RelativeAncestorList->RowCount(), 0);
  // Emptying the boxes must not count as an edit, because leaving the tab saves edits.
  EXPECT_FALSE(page->didDataChange);
}

TEST_F(FamilyComparisonTabTest, ChoosingASurnameListsConnectionsAndDetails) {
  OpenTab();
  page->CommonSurnameList->SetListIndex(0);
  ASSERT_EQ(page->ConnectionList->RowCount(), 2);
  // The first cell counts generations with the profile person as 1: Seq 3 is in generation 2, Seq
  // 6 in generation 3.
  EXPECT_EQ(page->ConnectionList->RowCells(0), (QStringList{"2", "Mary Maddox", "1"}));
  EXPECT_EQ(page->ConnectionList->RowCells(1), (QStringList{"3", "Old Maddox", "1"}));
  EXPECT_EQ(page->ConnectionList->ListIndex(), -1);
  EXPECT_EQ(page->RelativeAncestorList->ListIndex(), 0);  // the first Maddox ancestor

  page->ConnectionList->SetListIndex(1);
  // The spouse of Seq 6 is its partner in the couple, Seq 7.
  EXPECT_EQ(page->Summary->toPlainText(), "Old Maddox\n- Birth:  1820\n\n\n- Spouse:  Old Wife\n");

  QMenu menu;
  // The parent is declared first, so the action is destroyed before the menu and isn't deleted
  // twice. Having the menu as parent doesn't list it among the menu's actions, so the item check
  // below is unaffected.
  QAction copy("Copy Possible Connections to Clipboard", &menu);
  EXPECT_TRUE(page->ConnectionList_ContextualMenuAction(&copy));
  // The copy takes the whole list, not just the selected row.
  EXPECT_EQ(QApplication::clipboard()->text(), "Ann Lee's Possible Connections\n\nMary Maddox\n\nOld Maddox\n\n");

  QStringList items;
  page->CommonSurnameList_ConstructContextualMenu(menu, 0, 0);
  for (QAction* a : menu.actions()) items << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(items, (QStringList{"Show All Surnames in Common", "Show Maternal Surnames in Common",
                                "Show Paternal Surnames in Common", "-", "Show Surnames ICW Family Group", "-",
                                "Copy Common Surnames to Clipboard"}));
  QAction paternal("Show Paternal Surnames in Common", &menu);
  EXPECT_TRUE(page->CommonSurnameList_ContextualMenuAction(&paternal));
  EXPECT_EQ(page->lblCommon->text(), "Paternal Surnames ICW");
  EXPECT_EQ(page->CommonSurnameList->ColumnTexts(0), QStringList{"Paterson"});
  QAction group("Show Surnames ICW Family Group", &menu);
  // With no family group set, the choice is refused with a message, and the label keeps the
  // paternal heading.
  EXPECT_FALSE(page->CommonSurnameList_ContextualMenuAction(&group));
  EXPECT_EQ(messages->Texts(), QStringList{"Set Family Group 1st"});
  EXPECT_EQ(page->lblCommon->text(), "Paternal Surnames ICW");

  // The ancestor's double click opens the ahnentafel tab on its row.
  page->RelativeAncestorList->SetListIndex(1);
  page->RelativeAncestorList_DoubleClick();
  EXPECT_EQ(page->RelativeTabs->currentIndex(), 1);
  const int row = page->AhnentafelPage->RelativeListBox->ListIndex();
  // Stops here if no row was selected, since the next line reads a cell of that row.
  ASSERT_GE(row, 0);
  EXPECT_EQ(page->AhnentafelPage->RelativeListBox->Cell(row, 0), "6");
}

// The selected connection, with the focus in the list as after a click,
// is told by its bold text alone: nothing blue is painted in its row.
TEST_F(FamilyComparisonTabTest, TheSelectedConnectionShowsOnlyByItsBoldText) {
  window->resize(1280, 760);
  window->show();
  // Qt can paint a selection differently in an inactive window or an unfocused list, so both are
  // set before the picture is taken.
  window->activateWindow();
  OpenTab();
  page->CommonSurnameList->SetListIndex(0);
  ui::ListBox* list = page->ConnectionList;
  ASSERT_EQ(list->RowCount(), 2);
  list->setFocus();
  list->SetListIndex(1);
  QApplication::processEvents();
  const QImage image = list->viewport()->grab().toImage();
  QRect row = list->visualRect(list->model()->index(1, 0));
  // visualRect covers a single cell; the row is widened to the whole viewport so that no column is
  // missed.
  row.setLeft(0);
  row.setRight(list->viewport()->width() - 1);
  int blue = 0;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x <= row.right(); ++x) {
      // The grabbed image is in device pixels. At a scale of 2, x = 100 in the viewport is read at
      // 200 in the image.
      const QColor c = image.pixelColor(x * image.width() / list->viewport()->width(),
                                        y * image.height() / list->viewport()->height());
      // The odd row's white and its dark red text have no more blue than red.
      if (c.blue() > c.red() + 8) ++blue;
    }
  EXPECT_EQ(blue, 0);
  // The image is declared before its painter so that it outlives it.
  QImage scratch(10, 10, QImage::Format_ARGB32);
  QPainter painter(&scratch);
  ui::CellGraphics g(painter, QRect(0, 0, 10, 10), list->font());
  EXPECT_FALSE(page->ConnectionList_CellTextPaint(g, 1, 1));
  EXPECT_TRUE(g.Bold);
}

TEST_F(FamilyComparisonTabTest, WithoutAProfileTheHandlersKeepTheLists) {
  OpenTab();
  page->CommonSurnameList->SetListIndex(0);
  ASSERT_EQ(page->ConnectionList->RowCount(), 2);
  // Without a profile the handlers return with the lists as they were: one surname and two
  // connections. A missing profile link, by contrast, empties the tab.
  SetTestProfile(nullptr);
  page->LoadCommonSurnames(true, true, QString());
  EXPECT_EQ(page->CommonSurnameList->RowCount(), 1);
  page->CommonSurnameList_Change();
  EXPECT_EQ(page->ConnectionList->RowCount(), 2);
}

}  // namespace
