#pragma once
// A main window with the frame, as the program builds it, and the
// application state the shell's tests touch put back afterwards.

#include <gtest/gtest.h>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

#include "TestProject.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"

struct ShellState {
  ShellState() { Reset(); }
  ~ShellState() { Reset(); }
  static void Reset() {
    Application& app = App();
    app.AppLoaded = false;
    app.IsAppActive = true;
    SetTestProfile(nullptr);
    MainFrame::Windows() = MainFrame::WindowFactories{};
  }
};

// A window factory for MainFrame::Windows(): each window it makes counts
// itself and closes as soon as its modal loop runs.
inline std::function<QDialog*()> ClosingWindow(int& made, bool accepted) {
  return [&made, accepted] {
    ++made;
    auto* d = new QDialog;
    QTimer::singleShot(0, d, accepted ? &QDialog::accept : &QDialog::reject);
    return d;
  };
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!App().Options) App().Options = std::make_unique<UserOptions>();
    window = std::make_unique<MainWindow>();
    Install();
  }
  // Hooks, menu bar and link opener of the window built.
  void Install() {
    App().SetMainHooks(window.get());
    window->ShowMenuBar();
    frame = window->Frame();
    frame->OpenUrl = [this](const QUrl& url) { opened << url.toString(); };
  }
  void TearDown() override {
    App().SetMainHooks(nullptr);
    window.reset();
  }

  ShellState state;
  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  QStringList opened;
};

// The same window over a fresh project database, started as the program
// starts: the window first, then the project opened.
class ProjectShellTest : public ShellTest {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    window = StartProgram<MainWindow>(*project);
    Install();
  }
  void TearDown() override {
    ShellTest::TearDown();
    project.reset();
  }
  qint64 Add(const QString& table, const DatabaseRow& row) {
    const qint64 id = Db()->AddRow(table, row);
    EXPECT_GT(id, 0) << Db()->ErrorMessage().toStdString();
    return id;
  }
  qint64 Count(const QString& sql, const Params& params = {}) {
    auto rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }

  std::unique_ptr<TestProject> project;
};
