// File > Restore Database in the main window, with its real dialogs, while
// a statement beside the window holds the project connection: no read of
// the command or of the page it leaves shown meets the loan, and that page
// shows the restored project.

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "AnsweredDialogs.h"
#include "LoanBeside.h"
#include "ShellFixture.h"
#include "core/LoanWait.h"
#include "core/ProjectDatabase.h"
#include "core/WorkerStatement.h"
#include "model/SegmentMapCheck.h"
#include "shell/HelpPage.h"
#include "ui/GuiMessages.h"

namespace {

// Calls then() as the widget is shown.
class ShownWatch : public QObject {
 public:
  ShownWatch(QWidget* widget, std::function<void()> then) : then_(std::move(then)) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && then_) std::exchange(then_, {})();
    return false;
  }

 private:
  std::function<void()> then_;
};

class RestoreInWindowTest : public AnsweredShellTest {
 protected:
  QStringList ProfileNames() const {
    QStringList names;
    for (int i = 0; i < frame->myProfile()->count(); ++i) names << frame->myProfile()->itemText(i);
    return names;
  }
};

}  // namespace

// The loan starts as the command is chosen, while its file dialog is open,
// or after it returned and before the Introduction page it asked for is
// shown (the window shown again after the last box is drawn first).
TEST_F(RestoreInWindowTest, NoReadMeetsAStatementBesideTheWindowAndTheRestoredProjectIsShown) {
  // The backup: a profile and an active template.
  Add("Profiles", DatabaseRow().Set("Name", "Kept").Set("ProfileOrder", 1));
  Add("Templates",
      DatabaseRow().Set("Provider", "FTDNA").Set("DataSource", "Family Finder").Set("Description", "Matches"));
  ASSERT_TRUE(Db()->CheckpointWal());
  const QString backup = project->Documents().File("Kept.db");
  ASSERT_TRUE(QFile::copy(project->Path(), backup));
  enum When { AtTheStart, InTheFileDialog, BeforeTheIntroduction };
  for (const When when : {AtTheStart, InTheFileDialog, BeforeTheIntroduction}) {
    SCOPED_TRACE(when);
    // The restored project's map check commits beside the window; the
    // test's own writes come after it, as a user's would.
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
    // Later work without a template, on a page of the project.
    ASSERT_TRUE(Db()->Execute("DELETE FROM Templates"));
    ASSERT_TRUE(Db()->Execute("UPDATE Profiles SET Name = 'Later'"));
    frame->LoadProfileNames();
    frame->SelectPage(Page::Profiles);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ImportMenu()->isEnabled(); }));
    answers.boxes.clear();
    answers.paths = {backup};
    LoanBeside loan;
    answers.onShown = [&](QWidget* modal) {
      if (when != InTheFileDialog || !qobject_cast<QFileDialog*>(modal) || loan.Started()) return;
      loan.Lend();
      loan.Release();
    };
    std::unique_ptr<ShownWatch> introduction;
    if (when == AtTheStart) {
      loan.Lend();
      loan.Release();
    }
    frame->Registry().Dispatch("FileRestoreDatabase", 0);
    if (when == BeforeTheIntroduction) {
      ASSERT_NE(frame->CurrentPage(), Page::Help) << "the Introduction page came in the command's own turn";
      loan.Lend();
      introduction = std::make_unique<ShownWatch>(frame->HelpPage(), [&] { loan.Release(); });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Started() && !loan.Lent() && frame->CurrentPage() == Page::Help; }));
    QApplication::processEvents();
    EXPECT_TRUE(answers.boxes.contains("Database restored")) << answers.boxes.join("|").toStdString();
    for (const QString& box : answers.boxes) EXPECT_FALSE(box.contains("Database Error")) << box.toStdString();
    EXPECT_EQ(ProfileNames(), QStringList{"Kept"});
    QMenu* import = window->ImportMenu();
    ASSERT_TRUE(import);
    EXPECT_TRUE(import->isEnabled());
    EXPECT_FALSE(import->actions().isEmpty());
  }
}

// A File command and page switches asked while the connection is lent
// return at once: the window goes on taking events (a key press reaches
// it), each command runs once the loan is back, in the order asked, and the
// page the user switched to twice is taken up once.
TEST_F(RestoreInWindowTest, CommandsMetByALoanRunOnceInTheirOrderWhenItReturns) {
  frame->SelectPage(Page::Help);
  frame->ClearPageHistory();
  QStringList titles;
  answers.onShown = [&](QWidget* modal) {
    if (qobject_cast<QFileDialog*>(modal)) titles << modal->windowTitle();
  };
  LoanBeside loan;
  loan.Lend();
  EXPECT_FALSE(frame->Registry().Dispatch("FileBackupDatabase", 0));
  frame->SelectPage(Page::Profiles);
  frame->SelectPage(Page::Preferences);
  EXPECT_FALSE(frame->Registry().Dispatch("FileOpenDatabase", 0));
  ASSERT_TRUE(loan.Lent()) << "a command waited for the loan in its own turn";
  bool keyTaken = false;
  struct KeyWatch : QObject {
    bool* taken;
    explicit KeyWatch(bool* t) : taken(t) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) *taken = true;
      return false;
    }
  } watch(&keyTaken);
  window->installEventFilter(&watch);
  QTest::keyClick(window.get(), Qt::Key_Shift);
  ASSERT_TRUE(QTest::qWaitFor([&] { return keyTaken; }));
  EXPECT_TRUE(loan.Lent());
  EXPECT_TRUE(titles.isEmpty());
  EXPECT_TRUE(frame->LastPage().IsEmpty()) << "a page was taken up while the loan lasted";

  loan.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.boxes.contains("Open database cancelled"); }));
  EXPECT_EQ(titles, (QStringList{"Backup Database", "Open Database"}));
  EXPECT_EQ(frame->CurrentPage(), Page::Preferences);
  // Taken up once, for the page shown; the one passed through never was.
  EXPECT_EQ(frame->LastPage().Pages(), std::vector<int>{PageNumber(Page::Preferences)});
  window->removeEventFilter(&watch);
}

// A command asked of the project that a command before it leaves is
// dropped: the backup asked behind the restore never runs on the restored
// project.
TEST_F(RestoreInWindowTest, ACommandWaitingForTheProjectLeftIsDropped) {
  ASSERT_TRUE(Db()->CheckpointWal());
  const QString backup = project->Documents().File("Kept.db");
  ASSERT_TRUE(QFile::copy(project->Path(), backup));
  QStringList titles;
  answers.onShown = [&](QWidget* modal) {
    if (qobject_cast<QFileDialog*>(modal)) titles << modal->windowTitle();
  };
  answers.paths = {backup};
  LoanBeside loan;
  loan.Lend();
  frame->Registry().Dispatch("FileRestoreDatabase", 0);
  frame->Registry().Dispatch("FileBackupDatabase", 0);
  loan.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return answers.boxes.contains("Database restored") && !loan.Lent() && frame->CurrentPage() == Page::Help;
  }));
  QApplication::processEvents();
  EXPECT_EQ(titles, QStringList{"Restore Database"});
}

// A File command chosen during a short commit beside the window is taken up
// once the connection is back and the commit's hold, which ends after the
// loan, is gone too; chosen while other work holds the project, it is
// refused in plain words before its file dialog.
TEST_F(RestoreInWindowTest, AFileCommandDuringACommitBesideTheWindowIsTakenUpAfterIt) {
  frame->SelectPage(Page::Help);
  QStringList titles;
  answers.onShown = [&](QWidget* modal) {
    if (qobject_cast<QFileDialog*>(modal)) titles << modal->windowTitle();
  };
  {
    CommitLoan commit;
    commit.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return commit.Lent(); }));
    EXPECT_FALSE(frame->Registry().Dispatch("FileBackupDatabase", 0));
    // Taken up once the loan is back, after the command.
    bool drained = false;
    AfterLoan(window.get(), [&] { drained = true; });
    commit.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }));
    EXPECT_TRUE(titles.isEmpty()) << "the command ran while the commit still held the project";
    commit.EndHold();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !titles.isEmpty(); }));
  }
  EXPECT_EQ(titles, QStringList{"Backup Database"});
  EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join("|").toStdString();

  {
    TaskList::Hold hold;
    EXPECT_FALSE(frame->Registry().Dispatch("FileOpenDatabase", 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.boxes.isEmpty(); }));
    EXPECT_EQ(answers.boxes, QStringList{"Other work on the database is running, try again when it finishes"});
  }
  QApplication::processEvents();
  EXPECT_EQ(titles, QStringList{"Backup Database"});
}
