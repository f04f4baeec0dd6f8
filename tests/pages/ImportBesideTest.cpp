// What a user does in the main window while a segment import runs as a
// task beside it: the window's own controls, the pages the history reaches,
// the profile selector and the routines panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include "ImportWindowFixture.h"
#include "TestProject.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "import/task/ImportTask.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/dataimport/ImportDataControl.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"
#include "ui/ListBox.h"

namespace {

class ImportBesideTest : public ImportWindowFixture {};

// The window's keys wait while the import runs (the menu bar is its lock);
// the history's icons switch pages, a routine is refused in plain words
// before its question, and a profile chosen meanwhile is switched to once
// the import's statement beside the window has given the connection back.
// The import goes on into the profile it was started for, whole.
TEST_F(ImportBesideTest, TheWindowMeetsARunningImport) {
  frame->SelectPage(Page::Preferences);
  frame->SelectPage(Page::RelativeList);
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  messages->yesNoAnswers = {true};  // into Pat
  page->StartImport("Tool", "Relatives here");
  ASSERT_TRUE(App().ImportRunning());
  OneSlice();
  ASSERT_EQ(frame->CurrentPage(), Page::DataImport);
  messages->shown.clear();

  for (Qt::Key key : {Qt::Key_F8, Qt::Key_F10}) {
    QTest::keyClick(window.get(), key);
    EXPECT_EQ(frame->CurrentPage(), Page::DataImport);
  }
  QTest::mouseClick(frame->GoBack(), Qt::LeftButton);
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
  QTest::mouseClick(frame->GoBack(), Qt::LeftButton);
  ASSERT_EQ(frame->CurrentPage(), Page::Preferences);
  DatabaseCleanup* panel = frame->OptionsPage()->DatabaseRoutines();
  for (int r = 0; r < panel->DatabaseRoutines()->RowCount(); ++r)
    if (panel->DatabaseRoutines()->Cell(r, 0) == "5") panel->DatabaseRoutines()->SetListIndex(r);
  messages->yesNoAnswers = {true};
  panel->DatabaseRoutines_DoubleClick();
  EXPECT_EQ(messages->Texts().join('|').toStdString(), "An import is running, try again when it finishes");
  EXPECT_FALSE(panel->ProcessData()->isRunning());
  OneSlice();

  const int kimRow = frame->myProfile()->findText("Kim");
  ASSERT_GE(kimRow, 0);
  frame->myProfile()->setCurrentIndex(kimRow);
  holdSlices = false;
  ASSERT_TRUE(QTest::qWaitFor([this] { return !App().ImportRunning() && !page->isEndPending(); }, 60000));
  EXPECT_EQ(App().Main().CurrentProfile()->Id, kim.Id);
  EXPECT_EQ(messages->Texts().join('|').toStdString(), "An import is running, try again when it finishes");
  const QString log = page->ImportLog()->toPlainText();
  EXPECT_FALSE(log.contains("Error")) << log.left(400).toStdString();
  EXPECT_EQ(Count("select count(*) from MatchKeys where MatchKey like 'D-%'"), kLines);
  EXPECT_EQ(Count("select count(*) from ProfileToRelative where ProfileId = ?", {pat.Id}), kLines);
  EXPECT_EQ(Count("select count(*) from ProfileToRelative where ProfileId = ?", {kim.Id}), 0);
}

}  // namespace
