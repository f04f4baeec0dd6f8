// Edit > Select All (Ctrl+A) pressed in the main window selects every row
// of the multi-select list that has the focus.

#include <QTest>
#include <QWindow>

#include "ImportWindowsFixture.h"
#include "core/ProjectDatabase.h"
#include "pages/relative/SearchResults.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "ui/ListBox.h"

namespace {

// Sends a real Ctrl+A to the focused window and checks which rows of a list end up selected. SetUp
// activates the window first, because the key goes to whichever window holds the keyboard, and
// links three relatives to the profile so that their ids can fill the lists. One test takes two
// lists of the main window in turn; the other uses a fresh list box that allows a single
// selection.
class SelectAllTest : public ImportWindowTest {
 protected:
  void SetUp() override {
    ImportWindowTest::SetUp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const char* name : {"Ann Berg", "Bo Lind", "Cy Ek"}) {
      const qint64 id = AddRelative(name);
      ids.push_back(id);
      Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", id));
    }
  }
  // Ctrl+A as the user presses it, to the window that has the keyboard.
  void PressSelectAll() {
    QWindow* target = QGuiApplication::focusWindow();
    ASSERT_NE(target, nullptr);
    // The key goes to the window and not straight to the list, so Qt routes it like a typed one,
    // shortcuts included.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
  }
  std::vector<qint64> ids;
};

TEST_F(SelectAllTest, TheKeySelectsEveryRowOfTheFocusedList) {
  RelativeListContainer* relatives = frame->DetailedList();
  RelativeContainer* relative = frame->RelativePage();
  const struct {
    const char* what;
    Page page;
    // Called only after ShowPage, so the list is filled while its page is already showing.
    std::function<ui::ListBox*()> fill;
  } lists[] = {
      {"relative list", Page::RelativeList,
       [&] {
         frame->SetSearchIds(ids);
         relatives->LoadSearchResults();
         return relatives->RelativeListBox();
       }},
      {"relative page's results", Page::Relative,
       [&] {
         std::vector<RelativePageData::ResultRow> found;
         for (qint64 id : ids) found.push_back({id, "Kin", 1, profileId, "PP", false, "New"});
         relative->Results().AddRelativeListRows(found, false);
         return relative->RelativeList;
       }},
  };
  for (const auto& c : lists) {
    SCOPED_TRACE(c.what);
    ShowPage(c.page);
    ui::ListBox* list = c.fill();
    ASSERT_GE(list->RowCount(), 3);
    // One row out of at least three is chosen beforehand, so the final count can match only if the
    // key extended the selection.
    list->SetListIndex(1);
    list->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list);
    PressSelectAll();
    EXPECT_EQ(list->SelectedRowCount(), list->RowCount());
  }
}

// A list of one selection keeps its one row.
TEST_F(SelectAllTest, AListOfOneSelectionKeepsItsRow) {
  ShowPage(Page::Relative);
  auto* list = new ui::ListBox(frame->RelativePage());
  for (const char* cell : {"a", "b", "c"}) list->AddRow({cell});
  list->show();
  list->SetListIndex(2);
  list->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), list);
  PressSelectAll();
  // Row 2 was chosen before the key, so a cleared selection or a jump to row 0 would both fail
  // here.
  EXPECT_EQ(list->SelectedRows(), std::vector<int>{2});
}

}  // namespace
