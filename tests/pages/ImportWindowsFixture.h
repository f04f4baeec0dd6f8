/*
 * Gives window tests a started program whose one relative is also the current profile. SetUp()
 * stores the person in Relatives, then a Profiles row that points at it, and makes a Profile
 * object with the same ids current. A test sets nextFile before an action that asks for a file,
 * and reads stored trees back through Entries().
 */
#pragma once
// The real main window over a fresh project with one profile, whose file
// dialog answers from the test, for the GEDCOM and pasted-ahnentafel
// windows; started as the program starts.

#include <QApplication>
#include <QStackedWidget>

#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/ShellFixture.h"

class FileAnsweringWindow : public MainWindow {
 public:
  // While nextFile is empty the answer is that of a cancelled dialog.
  QString GetOpenFile(const QString&, const QString&, const QString&) override { return nextFile; }
  QString nextFile;
};

class ImportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    window = StartProgram<FileAnsweringWindow>(*project);
    frame = window->Frame();
    own = AddRelative("Profile Person");
    profileId = Db()->AddRow("Profiles", DatabaseRow().Set("Name", "Profile Person").Set("RelativeId", own));
    auto p = std::make_shared<Profile>();
    p->Id = profileId;
    p->RelativeId = own;
    p->ProfileName = "Profile Person";
    SetTestProfile(p);
    App().AppLoaded = true;
    window->resize(1280, 760);
    window->show();
    QApplication::processEvents();
  }
  // The project goes last, because the window still works on its database until it is destroyed.
  void TearDown() override {
    App().SetMainHooks(nullptr);
    window.reset();
    project.reset();
  }
  static qint64 AddRelative(const QString& name) {
    return Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", 1).Set("Status", 0));
  }
  static QStringList Entries(qint64 relativeId) {
    QStringList out;
    RowSetPtr rs = Db()->Select("Select Seq, Name from Ahnentafels where RelativeId = ? order by Seq", {relativeId});
    // An entry reads "Seq=Name", such as "1=Ann"; a null row set gives an empty list.
    for (int r = 0; rs && r < rs->RowCount(); ++r) out << rs->At(r, 0).StringValue() + "=" + rs->At(r, 1).StringValue();
    return out;
  }
  void ShowPage(Page page) {
    frame->SelectPage(page);
    QApplication::processEvents();
  }

  ShellState state;
  MessageRecorder messages;
  std::unique_ptr<TestProject> project;
  std::unique_ptr<FileAnsweringWindow> window;
  MainFrame* frame = nullptr;
  qint64 own = -1;
  qint64 profileId = -1;
};
