#pragma once
// Starts a page or window test the way the program starts: the main window
// is built and shown while no project is open, then the project's file is
// opened through App().OpenDatabase(), with the options as the test project
// made them (the defaults). The project was never closed, so it has no
// Settings row unless the test writes one before the start.
//
//   TestProject project;
//   auto window = StartProgram<MainWindow>(project);

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "TestProject.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"

template <class Window>
std::unique_ptr<Window> StartProgram(TestProject& project) {
  project.Close();
  auto window = std::make_unique<Window>();
  App().SetMainHooks(window.get());
  window->show();
  QApplication::processEvents();
  UserOptions& options = *App().Options;
  options.CurrentDatabase = QFileInfo(project.Path()).fileName();
  options.dbFolder = QDir::toNativeSeparators(project.Path());
  App().isConnected = App().OpenDatabase();
  EXPECT_TRUE(App().isConnected) << "the project did not open: "
                                 << (Db() ? Db()->ErrorMessage().toStdString() : std::string());
  QApplication::processEvents();
  return window;
}
