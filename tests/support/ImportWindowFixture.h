/*
 * Builds a project with two profiles, a template and a generated CSV file, then starts the main
 * window over it and takes control of the import's pace. The import task asks its isHeld function
 * for leave to go on, and the fixture's replacement refuses while holdSlices is set. A test starts
 * the import from the page and then calls OneSlice to move it forward, looking at the window or
 * the database in between.
 */
#pragma once
// The main window with a relatives template and a file of import lines,
// whose import runs a slice at a time only when the test lets it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "import/task/ImportTask.h"
#include "pages/dataimport/ImportDataControl.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"

class ImportWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    App().Options->ShowImportMsg = false;
    pat = AddTestProfile("Pat", "KIT4", 4);
    kim = AddTestProfile("Kim", "KIT5", 4);
    // The template and the profiles are stored before the window starts, so they are there for it
    // to load.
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
    // Answers the page's file question with the generated file, so no file dialog has to be
    // driven.
    page->ChooseFile = [this](const QString&) { return file; };
    // The slices run only when the test lets them.
    ImportTask& task = page->Task();
    // The task's earlier condition is kept and asked first: when it holds the import, no slice is
    // counted.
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
    // The window goes before the project, a member that is destroyed only after TearDown.
    window.reset();
    SetTestProfile(nullptr);
  }
  // Lets the import run one slice more.
  void OneSlice() {
    // Waits for the count to pass its old value. An import that ends also stops the wait, since no
    // further slice would then be counted; 30 s is the limit.
    const int before = slices;
    holdSlices = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return slices > before || !App().ImportRunning(); }, 30000));
    holdSlices = true;
  }
  qint64 Count(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    // A failed or empty select gives -1, which a test can tell from a real count of 0.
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
  // Set from the start, so an import begun by a test does nothing until OneSlice.
  bool holdSlices = true;
  int slices = 0;
};
