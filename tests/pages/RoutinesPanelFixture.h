#pragma once
// The maintenance panel's tests start as the program does: the options and
// fixed lists, the main window with its menu bar, then the project's open.
// A test seeds the project after Start() and then opens the panel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <memory>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/maintenance/DatabaseDefrag.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"

template <class Window>
class RoutinesPanelFixture : public ::testing::Test {
 protected:
  void Start() {
    project = std::make_unique<TestProject>();
    App().InitializeApp();
    window = StartProgram<Window>(*project);
    window->ShowMenuBar();
    frame = window->Frame();
    ASSERT_TRUE(App().isConnected);
  }
  // The Preferences page, with the routines panel on it.
  void OpenPanel() {
    ASSERT_TRUE(frame->_EditPreferencesMenu_Action());
    QApplication::processEvents();
    panel = frame->OptionsPage()->DatabaseRoutines();
  }
  void TearDown() override {
    App().SetMainHooks(nullptr);
    window.reset();
    project.reset();
  }
  qint64 Add(const QString& table, const DatabaseRow& row) {
    const qint64 id = Db()->AddRow(table, row);
    EXPECT_GT(id, 0) << Db()->ErrorMessage().toStdString();
    return id;
  }
  // Lets the event loop run the slices and deliver the posts until the run
  // ends, and a compaction it started with it.
  void RunOut() {
    QElapsedTimer t;
    t.start();
    const auto busy = [this] {
      return panel->ProcessData()->isRunning() || App().MaintenanceRunning() || panel->Defrag()->isRunning();
    };
    // The end's posts come in the turns after it, and may start the compaction.
    for (int idle = 0; idle < 3 && t.elapsed() < 60000;) {
      QApplication::processEvents();
      idle = busy() ? 0 : idle + 1;
    }
  }
  // Escape as the window's timer sees it, answered with the given reply.
  void PressEscape(bool answer) {
    messages->yesNoAnswers = {answer};
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    esc.setTimestamp(1);
    QCoreApplication::sendEvent(frame->myProfile(), &esc);
    frame->TheTimer_Action();
  }

  MessageRecorder messages;
  std::unique_ptr<TestProject> project;
  std::unique_ptr<Window> window;
  MainFrame* frame = nullptr;
  DatabaseCleanup* panel = nullptr;
};
