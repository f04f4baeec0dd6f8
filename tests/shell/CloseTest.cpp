// Closing the main window: a running task is stopped and waited for before
// the database is optimised, closed and copied.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/App.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"

namespace {

class CloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    App().Options->dbFolder = project->Path();
    App().Options->CurrentDatabase = QFileInfo(project->Path()).fileName();
    window = std::make_unique<MainWindow>();
    App().SetMainHooks(window.get());
  }
  void TearDown() override {
    App().SetMainHooks(nullptr);
    window.reset();
    App().isClosing = false;
    project.reset();
  }
  std::unique_ptr<TestProject> project;
  std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(CloseTest, ARunningImportIsStoppedBeforeTheBackupCopy) {
  Application& app = App();
  const QString backup = project->Documents().File("auto.db");
  app.Options->BackupLocation = backup;
  auto import = std::make_unique<TaskUnderWay>(TaskKind::Import);
  bool askedToStop = false;
  QString statusWhileWaiting;
  bool copiedWhileRunning = false;
  // The import notices the request at its next slice and stops.
  QTimer::singleShot(60, [&] {
    statusWhileWaiting = window->Status()->text();
    copiedWhileRunning = QFile::exists(backup);
    askedToStop = import->AbortRequested();
    if (askedToStop) import.reset();
  });
  window->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Closed(); }));
  EXPECT_EQ(statusWhileWaiting, "Updating database.  Please be patient.");
  EXPECT_FALSE(copiedWhileRunning);
  EXPECT_TRUE(askedToStop);
  EXPECT_TRUE(QFile::exists(backup));
  EXPECT_TRUE(window->QuitRequested());
  EXPECT_EQ(window->ExitCode(), 0);
}

// The close does not wait in its own turn: it is refused while the import
// stops, the window goes on taking events, and the close ends by itself
// once the import has stopped, the copy made after it.
TEST_F(CloseTest, AStoppingImportRefusesTheCloseUntilItEndsThenTheCloseFinishes) {
  Application& app = App();
  const QString backup = project->Documents().File("auto.db");
  app.Options->BackupLocation = backup;
  auto import = std::make_unique<TaskUnderWay>(TaskKind::Import);
  // Bounds a close that waits in its own turn, so that it fails rather than hangs.
  QTimer::singleShot(3000, window.get(), [&] { import.reset(); });
  EXPECT_FALSE(window->close());
  ASSERT_TRUE(import) << "the close waited for the import in its own turn";
  EXPECT_TRUE(import->AbortRequested());
  EXPECT_EQ(window->Status()->text(), "Updating database.  Please be patient.");
  bool turned = false;
  QTimer::singleShot(0, [&] { turned = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return turned; }));
  EXPECT_FALSE(window->Closed());
  EXPECT_FALSE(QFile::exists(backup));
  // A second close meanwhile is refused too, and does not close twice.
  EXPECT_FALSE(window->close());
  import.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Closed(); }));
  EXPECT_TRUE(QFile::exists(backup));
  EXPECT_TRUE(window->QuitRequested());
  EXPECT_EQ(window->ExitCode(), 0);
}

TEST_F(CloseTest, NoCopyWithoutABackupLocationOrAConnection) {
  Application& app = App();
  app.Options->BackupLocation.clear();
  const QStringList before = QDir(project->Documents().Path()).entryList(QDir::Files);
  window->close();
  EXPECT_TRUE(window->QuitRequested());
  EXPECT_EQ(QDir(project->Documents().Path()).entryList(QDir::Files), before);
}

TEST_F(CloseTest, NotConnectedClosesWithoutStatementsOrCopy) {
  Application& app = App();
  const QString backup = project->Documents().File("auto.db");
  app.Options->BackupLocation = backup;
  project->Close();
  window->close();
  EXPECT_TRUE(window->QuitRequested());
  EXPECT_FALSE(QFile::exists(backup));
  EXPECT_TRUE(app.isClosing);
}

TEST_F(CloseTest, MaximisingAsksToSwitchWindowResizingOn) {
  MessageRecorder messages;
  Application& app = App();
  app.UseResizeMyControls = true;
  EXPECT_TRUE(MainWindow::EnableWindowResizing(true));
  EXPECT_TRUE(messages->shown.empty());

  app.UseResizeMyControls = false;
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(MainWindow::EnableWindowResizing(true));
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Allow Window Resizing?");
  EXPECT_FALSE(app.UseResizeMyControls);
  EXPECT_FALSE(window->QuitRequested());

  messages->yesNoAnswers = {true};
  EXPECT_TRUE(MainWindow::EnableWindowResizing(true));
  EXPECT_TRUE(app.UseResizeMyControls);
  EXPECT_EQ(messages->Texts().last(), "Please restart");
  EXPECT_TRUE(window->QuitRequested());
  EXPECT_TRUE(QFile::exists(QDir(app.GetDefaultFolder()).filePath("Options.txt")));
  app.UseResizeMyControls = false;
}
