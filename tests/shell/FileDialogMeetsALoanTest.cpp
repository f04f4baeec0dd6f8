// A command's file dialog in the real main window while the program's own
// work goes on behind it: a statement or a commit beside the window that took
// the connection while the file was chosen is waited for before the command
// reads or writes the project.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <utility>

#include "LoanBeside.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "model/SourceMethods.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/templates/DataTemplateSetup.h"
#include "pages/templates/TemplateControl.h"
#include "ui/CustomControls.h"

namespace {

// The main window with its open-file dialog answered by the test.
class ChoosingWindow : public MainWindow {
 public:
  QString GetOpenFile(const QString&, const QString&, const QString&) override {
    if (whileChoosing) std::exchange(whileChoosing, nullptr)();
    return file;
  }
  QString file;
  // Runs while the dialog is open.
  std::function<void()> whileChoosing;
};

// What began beside the window while the dialog was open.
enum class Beside { Loan, Commit };

class FileDialogMeetsALoanTest : public ShellTest, public ::testing::WithParamInterface<Beside> {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    auto start = StartProgram<ChoosingWindow>(*project);
    chooser = start.get();
    window = std::move(start);
    Install();
    App().AppLoaded = true;
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    ShellTest::TearDown();
    project.reset();
  }
  void LendWhileChoosing() {
    chooser->whileChoosing = [this] { beside.Begin(); };
  }
  qint64 Count(const QString& sql) {
    auto rs = Db()->Select(sql);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }

  std::unique_ptr<TestProject> project;
  ChoosingWindow* chooser = nullptr;
  MessageRecorder messages;
  LentDuringDialog beside{GetParam() == Beside::Commit};
  QTemporaryDir dir;
};

TEST_P(FileDialogMeetsALoanTest, AnImportedTemplateIsStoredOnceTheConnectionIsBack) {
  ASSERT_TRUE(frame->_EditPreferencesMenu_Action());
  frame->OptionsPage()->OptionTabs()->setCurrentIndex(1);
  QApplication::processEvents();
  TemplateControl& editor = *frame->OptionsPage()->DataTemplates()->TemplateDetails();
  editor.RecordImportStats()->setChecked(false);
  chooser->file = dir.filePath("template.txt");
  {
    QFile f(chooser->file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("529Renew|%1|23andMe|2: My ICW|.csv|ICWs|line one|Not Applicable|"
                           "8:1;9:2;15:3;60:4;61:5|False")
                .arg(SourceMethods::ToSourceCode("23andMe"))
                .toUtf8());
  }
  const qint64 before = Count("Select count(*) from Templates");
  messages->shown.clear();
  LendWhileChoosing();
  editor.btnImportTemplate_MouseUp();
  ASSERT_TRUE(QTest::qWaitFor([] { return !Db()->IsLent() && !App().Tasks().ProjectHeld(); }));
  QApplication::processEvents();
  EXPECT_EQ(messages->Texts(), QStringList());
  EXPECT_EQ(Count("Select count(*) from Templates where Description = '2: My ICW'"), 1);
  EXPECT_EQ(Count("Select count(*) from Templates"), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Beside, FileDialogMeetsALoanTest, ::testing::Values(Beside::Loan, Beside::Commit),
                         [](const ::testing::TestParamInfo<Beside>& info) {
                           return info.param == Beside::Loan ? "ALoan" : "ACommit";
                         });

}  // namespace
