// The status-code editor on the Preferences page of the real main window.

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include "ImportWindowsFixture.h"
#include "core/ProjectDatabase.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/preferences/StatusControl.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "ui/ListBox.h"

namespace {

// Works on the preferences page inside the full main window, because the tests also check what a
// change does to other pages. The panel and list pointers are borrowed from the frame.
class StatusEditorTest : public ImportWindowTest {
 protected:
  void SetUp() override {
    ImportWindowTest::SetUp();
    ShowPage(Page::Preferences);
    panel = frame->OptionsPage()->StatusSettings();
    list = panel->StatusListBox();
  }
  // Selects a row, or none for -1, and lets the panel fill a local menu; separators come out as
  // "-".
  QStringList Menu(int selected) {
    list->SetListIndex(selected);
    QMenu menu;
    panel->StatusListBox_ConstructContextualMenu(menu);
    QStringList out;
    for (QAction* a : menu.actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
  }
  StatusControl* panel = nullptr;
  ui::ListBox* list = nullptr;
};

TEST_F(StatusEditorTest, ListsTheStatusesAndGuardsTheProtectedOnes) {
  ASSERT_EQ(list->RowCount(), 16);
  EXPECT_EQ(frame->OptionsPage()->StatusSettings()->geometry(), QRect(500, 0, 300, 325));
  // The cells are code, name, hidden and protected. "New" is protected, so its menu below lacks
  // "Delete Status".
  EXPECT_EQ(list->RowCells(0), QStringList({"0", "New", "False", "True"}));
  EXPECT_EQ(list->RowCells(2), QStringList({"2", "No Reply", "True", "False"}));

  // "New" is not renamed, but its hidden mark switches both ways.
  EXPECT_TRUE(panel->StatusListBox_CellClick(0, 1));
  // The click counts as handled, yet no editor opens for the protected name.
  EXPECT_EQ(list->ActiveEditor(), nullptr);
  EXPECT_TRUE(panel->StatusListBox_CellClick(0, 2));
  EXPECT_EQ(list->Cell(0, 2), "True");
  EXPECT_TRUE(panel->StatusListBox_CellClick(0, 2));
  EXPECT_EQ(list->Cell(0, 2), "False");

  EXPECT_EQ(Menu(0), QStringList({"Add Status", "-", "Reset Defaults"}));
  EXPECT_EQ(Menu(2), QStringList({"Add Status", "-", "Delete Status", "-", "Reset Defaults"}));
  EXPECT_EQ(Menu(-1), QStringList({"Reset Defaults"}));
}

TEST_F(StatusEditorTest, RenameAddAndDeleteRefreshThePages) {
  RelativeContainer* page3 = frame->RelativePage();
  RelativeListContainer* page7 = frame->DetailedList();
  // The "stale" entries are markers: a pop-up that a change empties has lost its entry.
  page3->btnStatusSelect->addItem("stale");
  page7->btnStatusSelect()->addItem("stale");

  // Renaming: the names and the relative page's pop-up follow.
  ASSERT_TRUE(panel->StatusListBox_CellClick(2, 1));
  ASSERT_NE(list->ActiveEditor(), nullptr);
  list->ActiveEditor()->setText("Waiting");
  list->CommitEdit();
  EXPECT_EQ(App().StatusCodes.value(2), "Waiting");
  EXPECT_EQ(list->Cell(2, 1), "Waiting");
  EXPECT_EQ(page3->btnStatusSelect->count(), 0);
  // A rename leaves the detailed list's pop-up alone; adding a status, further down, empties it.
  EXPECT_EQ(page7->btnStatusSelect()->count(), 1);

  list->SetListIndex(3);
  panel->StatusListBox_ContextualMenuAction("Add Status");
  ASSERT_EQ(list->RowCount(), 17);
  // The codes 0 to 15 are taken, so the new status gets 16, which is also its row index.
  EXPECT_EQ(list->RowCells(16), QStringList({"16", "Name Me", "False", "False"}));
  EXPECT_EQ(page7->btnStatusSelect()->count(), 0);
  EXPECT_EQ(App().StatusCodes.value(16), "Name Me");

  // A relative that uses the new status shows what deleting it does to existing records.
  const qint64 r = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", "R").Set("Status", 16));
  list->SetListIndex(16);
  messages->yesNoAnswers = {false};
  panel->StatusListBox_ContextualMenuAction("Delete Status");
  EXPECT_EQ(messages->shown.back().message, "Do you want to delete the Name Me status?");
  EXPECT_EQ(list->RowCount(), 17);
  // The row is selected again before the second try, since the command acts on the selection.
  list->SetListIndex(16);
  messages->yesNoAnswers = {true};
  panel->StatusListBox_ContextualMenuAction("Delete Status");
  EXPECT_EQ(list->RowCount(), 16);
  EXPECT_EQ(frame->Status()->text(), "Status code removed from database");
  // The relative is not left with a missing code but falls back to 0, "New".
  EXPECT_EQ(Db()->Select("Select Status from Relatives where Id = ?", {r})->ColumnAt(0).IntegerValue(), 0);

  // Reset acts without a selected row; nothing acts without a profile.
  list->SetListIndex(-1);
  // Keeps the profile so that it can be put back after the step without one.
  auto profile = App().Main().CurrentProfile();
  SetTestProfile(nullptr);
  panel->StatusListBox_ContextualMenuAction("Reset Defaults");
  // Still the edited name: without a profile the reset did nothing.
  EXPECT_EQ(list->Cell(2, 1), "Waiting");
  SetTestProfile(profile);
  panel->StatusListBox_ContextualMenuAction("Reset Defaults");
  EXPECT_EQ(list->Cell(2, 1), "No Reply");
}

}  // namespace
