// The GEDCOM window opened from the Utilities menu with the real message
// boxes and the options at their defaults: the main window hides behind
// the window, and the window stays open through every box it shows.

#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "ImportWindowsFixture.h"
#include "core/Messages.h"
#include "pages/gedcom/GedcomImport.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "ui/GuiMessages.h"

namespace {

const QString kFamily = QStringLiteral(TARNWICK_FIXTURES "/gedcom/three-generations.ged");

class GedcomWindowMessagesTest : public ImportWindowTest {
 protected:
  void SetUp() override {
    ImportWindowTest::SetUp();
    ui::InstallGuiMessages();
    // Every box is answered with its default button, and what was on the
    // screen meanwhile is noted.
    answering.setInterval(5);
    QObject::connect(&answering, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      boxes << box->text();
      if (!gedcom || !gedcom->isVisible()) windowGoneDuringBox = true;
      if (window->isVisible()) mainShownDuringBox = true;
      box->defaultButton()->click();
    });
    answering.start();
  }
  void TearDown() override {
    answering.stop();
    ImportWindowTest::TearDown();
  }
  // Runs the steps one after another inside the window's loop, each once
  // the window is idle with no box open; the last step closes it.
  void Drive(std::vector<std::function<void()>> steps) {
    auto* driver = new QTimer(window.get());
    driver->setInterval(10);
    auto next = std::make_shared<size_t>(0);
    QObject::connect(driver, &QTimer::timeout, [this, driver, next, steps] {
      if (QApplication::activeModalWidget() != gedcom || !gedcom || !gedcom->btnLoadGedcom->isEnabled()) return;
      if (*next >= steps.size()) {
        driver->stop();
        driver->deleteLater();
        gedcom->close();
        return;
      }
      steps[(*next)++]();
    });
    driver->start();
  }

  QTimer answering;
  QPointer<GedcomImport> gedcom;
  QStringList boxes;
  bool windowGoneDuringBox = false;
  bool mainShownDuringBox = false;
};

TEST_F(GedcomWindowMessagesTest, StaysOpenThroughARefusedFileANameNotFoundAndTheWrite) {
  ASSERT_TRUE(App().Options->HideWindow);
  const QString refused = project->Documents().File("old.ged");
  {
    QFile f(refused);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 HEAD\n1 GEDC\n2 VERS 5.5\n0 @I1@ INDI\n1 NAME Ann /Old/\n0 TRLR\n");
  }
  MainFrame::Windows().GedcomImport = [this]() -> QDialog* {
    gedcom = new GedcomImport(window.get());
    return gedcom;
  };
  ShowPage(Page::Ancestors);
  window->nextFile = refused;

  // What each step finds when it starts: the window open, the main window
  // hidden behind it, and the person list.
  QStringList found;
  auto note = [&](const QString& step) {
    found << step + (gedcom && gedcom->isVisible() ? " open" : " gone") + (window->isVisible() ? " main" : "") +
                 QString(" %1").arg(gedcom ? gedcom->AncestorList->RowCount() : -1);
  };
  Drive({
      [&] {
        note("refused");
        window->nextFile = kFamily;
        gedcom->btnLoadGedcom_MouseUp();
      },
      [&] {
        note("loaded");
        gedcom->NameSearch->setText("Nobody");
        gedcom->NameSearch_KeyUp("\r");
      },
      [&] {
        note("not found");
        gedcom->NameSearch->setText("carter, t");
        gedcom->NameSearch_KeyUp("\r");
        gedcom->btnSaveAncestors_MouseUp();
      },
      [&] { note("written"); },
  });
  // Inside the application's own loop, as the program runs, so that an end
  // of the program at a box would show too.
  const bool quitOnLastClosed = QGuiApplication::quitOnLastWindowClosed();
  QGuiApplication::setQuitOnLastWindowClosed(true);
  bool opened = false;
  bool mainBack = false;
  QTimer::singleShot(0, [&] {
    opened = frame->_UtilitiesLoadGedcom_Action();
    // Read before quitting: the application's quit closes every window.
    mainBack = window->isVisible();
    QApplication::quit();
  });
  QApplication::exec();
  QGuiApplication::setQuitOnLastWindowClosed(quitOnLastClosed);
  EXPECT_TRUE(opened);

  EXPECT_EQ(found, QStringList({"refused open 0", "loaded open 7", "not found open 7", "written open 7"}));
  // The boxes in order (a refused file may say more than its first line).
  qsizetype at = 0;
  for (const QString expected : {"Only Gedcom 5.5.1 format supported", "Nobody not found",
                                 "Is Carter, Tom the same person as Profile Person?", "Gedcom load complete"}) {
    at = boxes.indexOf(expected, at);
    EXPECT_GE(at, 0) << expected.toStdString() << " in " << boxes.join(" | ").toStdString();
    if (at < 0) break;
  }
  EXPECT_FALSE(windowGoneDuringBox);
  EXPECT_FALSE(mainShownDuringBox);
  EXPECT_EQ(Entries(own).size(), 7);
  EXPECT_TRUE(mainBack);
}

// After a box, hiding the main window or not, the main window is the active
// one again with the focus where it was, so that the menu's function keys
// reach it at once.
TEST_F(GedcomWindowMessagesTest, TheMainWindowComesBackActiveWithItsFocus) {
  ShowPage(Page::RelativeList);
  QWidget* field = frame->DetailedList()->SourceList();
  window->activateWindow();
  field->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), window.get());
  ASSERT_EQ(QApplication::focusWidget(), field);
  const struct {
    const char* what;
    bool hide;
    std::function<void()> show;
  } boxes[] = {
      {"message", true, [] { Utilities::ShowMsg(App().Main().Window(), "Done"); }},
      {"question", true, [] { Utilities::YesNo(App().Main().Window(), "Sure?", "Go on?"); }},
      // A box while a box hid the window: shown again only after the outer one.
      {"nested", true,
       [] {
         App().Main().HideMainWindow();
         Utilities::ShowMsg(App().Main().Window(), "Inner");
         App().Main().ShowMainWindow();
       }},
      {"message over the window", false, [] { Utilities::ShowMsg(App().Main().Window(), "Done"); }},
      {"question over the window", false, [] { Utilities::YesNo(App().Main().Window(), "Sure?", "Go on?"); }},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.what);
    App().Options->HideWindow = box.hide;
    box.show();
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(QApplication::focusWidget(), field);
  }
  App().Options->HideWindow = true;
}

}  // namespace
