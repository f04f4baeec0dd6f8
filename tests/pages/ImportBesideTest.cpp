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

class ImportBesideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App().Options->ShowImportMsg = false;
    pat = AddTestProfile("Pat", "KIT4", 4);
    kim = AddTestProfile("Kim", "KIT5", 4);
    Db()->AddRow("Templates", DatabaseRow()
                                  .Set("Provider", "Tool")
                                  .Set("DataSource", "CoA")
                                  .Set("Description", "Relatives here")
                                  .Set("DatabaseTable", "Relatives")
                                  .Set("InputColumns", "26:1;27:2")
                                  .Set("Instructions", "Step one")
                                  .Set("InputType", ".csv")
                                  .Set("ProfileLocation", "Use Current Profile")
                                  .Set("HasHeaderRow", true)
                                  .Set("RecordImport", true));
    window = StartProgram<MainWindow>(project);
    window->ShowMenuBar();
    frame = window->Frame();
    frame->LoadProfileNames();
    App().AppLoaded = true;
    window->show();
    QApplication::processEvents();
    page = frame->DataImport();
    QByteArray lines = "Key,Name\r\n";
    for (int i = 0; i < kLines; ++i)
      lines += "D-" + QByteArray::number(i) + ",Cousin " + QByteArray::number(i) + "\r\n";
    file = QDir(project.Documents().Path()).filePath("import.csv");
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines);
    f.close();
    page->ChooseFile = [this](const QString&) { return file; };
    // The slices run only when the test lets them.
    ImportTask& task = page->Task();
    auto modal = task.isHeld;
    task.isHeld = [this, modal] {
      if (modal && modal()) return true;
      if (holdSlices) return true;
      ++slices;
      return false;
    };
  }
  void TearDown() override {
    holdSlices = false;
    App().AppLoaded = false;
    App().SetMainHooks(nullptr);
    window.reset();
    SetTestProfile(nullptr);
  }
  // Lets the import run one slice more.
  void OneSlice() {
    const int before = slices;
    holdSlices = false;
    QTest::qWaitFor([&] { return slices > before || !App().ImportRunning(); });
    holdSlices = true;
  }
  qint64 Count(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }

  static constexpr int kLines = 4000;
  MessageRecorder messages;
  TestProject project;
  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  ImportDataControl* page = nullptr;
  TestProfile pat, kim;
  QString file;
  bool holdSlices = true;
  int slices = 0;
};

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
