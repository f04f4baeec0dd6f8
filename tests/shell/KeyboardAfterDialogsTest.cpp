// After every dialog and every project switch the main window has the
// keyboard again: a function key reaches its page at once, without a click.

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "AnsweredDialogs.h"
#include "ShellFixture.h"
#include "core/DatabaseFiles.h"
#include "core/Messages.h"
#include "pages/confirmation/DocumentationControl.h"
#include "pages/dataimport/ImportDataControl.h"
#include "ui/Dialogs.h"
#include "ui/GuiMessages.h"

namespace {

class KeyboardAfterDialogsTest : public AnsweredShellTest {
 protected:
  // A key pressed as the user presses it: to the window that has the
  // keyboard, or to nothing.
  bool Press(Qt::Key key) {
    QTest::qWait(20);
    QWindow* target = QGuiApplication::focusWindow();
    if (!target) return false;
    QTest::keyClick(target, key);
    QApplication::processEvents();
    return true;
  }

  QStringList& paths = answers.paths;
  QStringList& seen = answers.seen;
};

// Each kind of modal window, and each File command that switches the
// project, then F8: the relative list shows at once. After a dialog the
// focus is where it was; after a switch it is on a control of the window.
TEST_F(KeyboardAfterDialogsTest, AFunctionKeyActsAfterEveryDialogAndEverySwitch) {
  const QString first = project->Path();
  const QString fresh = project->Documents().File("Fresh.db");
  const QString backup = project->Documents().File("Kept.db");
  // A field of the frame, shown on every page.
  auto* field = new QLineEdit(frame);
  field->show();
  const struct {
    const char* what;
    bool switches;
    std::function<void()> run;
  } cases[] = {
      {"message box", false, [] { Utilities::ShowMsg(App().Main().Window(), "Done"); }},
      {"question", false, [] { Utilities::YesNo(App().Main().Window(), "Sure?", "Go on?"); }},
      {"colour dialog", false, [] { ui::SelectColor("Select a Color", Qt::red); }},
      {"page set-up dialog", false,
       [] {
         QPrinter printer;
         DocumentationControl::PrintDialogs()(printer);
       }},
      {"import's file dialog", false, [this] { frame->DataImport()->ChooseFile("Select the file"); }},
      {"save dialog", false, [] { ui::SaveFileDialog(App().csvType, "list.csv"); }},
      {"File > Open Database, cancelled", false, [this] { frame->Registry().Dispatch("FileOpenDatabase", 0); }},
      {"File > New Database", true,
       [&] {
         paths << fresh;
         frame->Registry().Dispatch("FileNewDatabase", 0);
       }},
      {"File > Open Database", true,
       [&] {
         paths << first;
         frame->Registry().Dispatch("FileOpenDatabase", 0);
       }},
      {"File > Restore Database", true,
       [&] {
         ASSERT_TRUE(QFile::copy(fresh, backup));
         paths << backup;
         frame->Registry().Dispatch("FileRestoreDatabase", 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    frame->SelectPage(Page::Ancestors);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    field->setFocus();
    QApplication::processEvents();
    QWidget* had = QApplication::focusWidget();
    ASSERT_NE(had, nullptr);
    int switched = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&App().Events(), &ProjectEvents::ProjectSwitched, [&] { ++switched; });
    c.run();
    QObject::disconnect(counting);
    EXPECT_FALSE(seen.isEmpty()) << "no dialog showed";
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_EQ(switched > 0, c.switches) << seen.join(", ").toStdString();
    QTest::qWait(20);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && focus->window() == window.get() && focus->isVisible());
    if (!c.switches) {
      EXPECT_EQ(focus, had);
    }
    const bool pressed = Press(Qt::Key_F8);
    EXPECT_TRUE(pressed) << "no window has the keyboard after " << seen.join(", ").toStdString();
    if (!pressed) continue;
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(frame->CurrentPage(), Page::RelativeList) << seen.join(", ").toStdString();
  }
}

}  // namespace
