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
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/LoanBeside.h"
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

// A statement or a short commit beside the window that took the connection
// while the import's file was being chosen: the import starts once it is
// back and stores every line, its log free of errors.
class ImportFileChosenBesideTest : public ImportBesideTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImportFileChosenBesideTest, TheImportStartsOnceTheConnectionIsBack) {
  const bool commits = GetParam();
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  LentDuringDialog beside(commits);
  page->ChooseFile = [&](const QString&) {
    beside.Begin();
    return file;
  };
  messages->yesNoAnswers = {true};  // into Pat
  holdSlices = false;
  page->StartImport("Tool", "Relatives here");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !App().ImportRunning() && !page->isEndPending(); }, 60000));
  EXPECT_EQ(messages->Texts(), QStringList({"Load data into Pat Profile?"}));
  const QString log = page->ImportLog()->toPlainText();
  EXPECT_FALSE(log.contains("Error")) << log.left(400).toStdString();
  EXPECT_EQ(Count("select count(*) from ProfileToRelative where ProfileId = ?", {pat.Id}), kLines);
}

INSTANTIATE_TEST_SUITE_P(Beside, ImportFileChosenBesideTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ACommit" : "ALoan"; });

// A relative's field edited while the import runs: the page switch goes on,
// the save is refused in the import's plain words and the text stays in the
// form, out of the import's transaction; once the import has ended it is
// saved.
TEST_F(ImportBesideTest, ARelativeEditedDuringTheImportIsSavedAfterIt) {
  const qint64 relative =
      Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", "Bo Lee").Set("DataSource", 1).Set("Status", 0));
  Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", pat.Id).Set("RelativeId", relative));
  RelativeContainer* relativePage = frame->RelativePage();
  frame->SelectPage(Page::Relative);
  relativePage->LoadRelativeRecord(relative, -1);
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  messages->yesNoAnswers = {true};  // into Pat
  page->StartImport("Tool", "Relatives here");
  ASSERT_TRUE(App().ImportRunning());
  OneSlice();
  messages->shown.clear();
  QTest::mouseClick(frame->GoBack(), Qt::LeftButton);
  ASSERT_EQ(frame->CurrentPage(), Page::Relative);
  relativePage->Phone->setText("555");
  OneSlice();
  QTest::mouseClick(frame->GoForward(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages->shown.empty(); }));
  EXPECT_EQ(frame->CurrentPage(), Page::DataImport);
  EXPECT_EQ(messages->Texts(), QStringList({"An import is running, try again when it finishes"}));
  holdSlices = false;
  ASSERT_TRUE(QTest::qWaitFor([this] { return !App().ImportRunning() && !page->isEndPending(); }, 60000));
  const auto phone = [&] {
    RowSetPtr rs = Db()->Select("Select ContactPhone from Relatives where Id = ?", {relative});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("(none)");
  };
  EXPECT_NE(phone(), "555");
  EXPECT_EQ(relativePage->Phone->text(), "555");
  relativePage->CheckForChange();
  ASSERT_TRUE(QTest::qWaitFor([&] { return phone() == "555"; }));
  EXPECT_EQ(Count("select count(*) from ProfileToRelative where ProfileId = ?", {pat.Id}), kLines + 1);
  const QString log = page->ImportLog()->toPlainText();
  EXPECT_FALSE(log.contains("Error")) << log.left(400).toStdString();
}

}  // namespace
