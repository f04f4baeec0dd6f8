/*
 * Drives the installed message service through real modal boxes while a recording main window
 * notes each hide, show and status change. A call that opens a box returns only once the box is
 * answered, so the tests arm WhenBoxOpens first; its timer fires inside the box's own event loop
 * and answers from there. What the box showed is copied while it is open and checked after the
 * call has returned. The last test does the same for a plain window, whose call returns at once
 * and whose ending triggers a follow-up.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "core/Messages.h"
#include "ui/GuiMessages.h"
#include "ui/Look.h"

namespace {

// Holds copies of the values, so the checks after the call don't touch a box that has already
// closed.
struct SeenBox {
  QString title, text, informative;
  QStringList buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool mainHidden = false;
};

SeenBox Read(QMessageBox* box, RecordingHooks& hooks) {
  SeenBox s;
  s.title = box->windowTitle();
  s.text = box->text();
  s.informative = box->informativeText();
  for (QAbstractButton* b : box->buttons()) s.buttons << b->text();
  s.icon = box->icon();
  // Read while the box is open; once the call returns the main window is back and this would show
  // nothing.
  s.mainHidden = !hooks.visible;
  return s;
}

// The caption must match exactly, and without a match the result is nullptr.
QAbstractButton* Button(QMessageBox* box, const QString& caption) {
  for (QAbstractButton* b : box->buttons())
    if (b->text() == caption) return b;
  return nullptr;
}

class GuiMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Options first: making them may report a folder problem, and no box
    // should wait for an answer here.
    if (!App().Options) App().Options = std::make_unique<UserOptions>();
    // The options object outlives a single test, so the flag is set again each time; one test
    // below turns it off.
    App().Options->HideWindow = true;
    ui::InstallGuiMessages();
  }
  void TearDown() override { SetMessageService(nullptr); }
  TempDocuments docs;
  HooksInstalled main;
};

TEST_F(GuiMessagesTest, ShowMsgBreaksLinesAtTildeWithOneOkayButton) {
  SeenBox seen;
  // A status other than the default, so that the check at the end can tell a reset from a line
  // that was never touched.
  main->statuses << "Importing 40%";
  WhenBoxOpens([&](QMessageBox* box) {
    seen = Read(box, main.hooks);
    Button(box, "Okay")->click();
  });
  Utilities::ShowMsg(nullptr, "First line~Second line", "An explanation ~ kept");
  EXPECT_EQ(seen.text, "First line\nSecond line");
  EXPECT_EQ(seen.informative, "An explanation ~ kept");
  EXPECT_EQ(seen.buttons, QStringList({"Okay"}));
  EXPECT_TRUE(seen.mainHidden);
  EXPECT_TRUE(main->visible);
  EXPECT_EQ(main->Status(), ui::DefaultStatusText());
}

TEST_F(GuiMessagesTest, ShowMsgWithoutExplanationAndWithTheWindowLeftShown) {
  App().Options->HideWindow = false;
  SeenBox seen;
  WhenBoxOpens([&](QMessageBox* box) {
    seen = Read(box, main.hooks);
    box->reject();  // closed another way
  });
  Utilities::ShowMsg(nullptr, "Plain message");
  EXPECT_EQ(seen.text, "Plain message");
  EXPECT_EQ(seen.informative, "");
  EXPECT_FALSE(seen.mainHidden);
  // The count also rules out a hide that was undone before the call returned, which the visible
  // flag alone would miss.
  EXPECT_EQ(main->hidden, 0);
}

TEST_F(GuiMessagesTest, YesNoKeepsTildeAndAnswersTrueOnlyForYes) {
  SeenBox seen;
  main->statuses << "Importing 40%";
  WhenBoxOpens([&](QMessageBox* box) {
    seen = Read(box, main.hooks);
    Button(box, "Yes")->click();
  });
  EXPECT_TRUE(Utilities::YesNo(nullptr, "Delete~Source", "Delete a~b?", "If yes ~ gone"));
  EXPECT_EQ(seen.title, "Delete~Source");
  EXPECT_EQ(seen.text, "Delete a~b?");
  EXPECT_EQ(seen.informative, "If yes ~ gone");
  EXPECT_EQ(seen.buttons.size(), 2);
  EXPECT_TRUE(seen.buttons.contains("Yes"));
  EXPECT_TRUE(seen.buttons.contains("No"));
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_TRUE(seen.mainHidden);
  EXPECT_TRUE(main->visible);
  EXPECT_EQ(main->Status(), "Importing 40%");  // a question leaves the status line

  // Each WhenBoxOpens answers one box and then stops its timer, so every further question has to
  // be armed again before it is asked.
  WhenBoxOpens([](QMessageBox* box) { Button(box, "No")->click(); });
  EXPECT_FALSE(Utilities::YesNo(nullptr, "t", "m"));
  // Closing the box without pressing a button counts as No.
  WhenBoxOpens([](QMessageBox* box) { box->reject(); });
  EXPECT_FALSE(Utilities::YesNo(nullptr, "t", "m"));
}

TEST_F(GuiMessagesTest, AskShowsOnlyGivenButtonsAndNamesTheOneChosen) {
  QStringList buttons;
  WhenBoxOpens([&](QMessageBox* box) {
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    Button(box, "Quit")->click();
  });
  // The answer is the caption's place among the arguments, not among the buttons shown. The empty
  // second caption makes no button, so two are shown, yet "Quit" still gives 2.
  EXPECT_EQ(Messages().Ask(nullptr, "Open failed", "Try again?", "", "Try Again", "", "Quit"), 2);
  EXPECT_EQ(buttons.size(), 2);
  WhenBoxOpens([](QMessageBox* box) { Button(box, "Try Again")->click(); });
  EXPECT_EQ(Messages().Ask(nullptr, "t", "m", "", "Try Again", "Other", "Quit"), 0);
}

// A box over a modal window leaves that window open in its loop and hides
// only the main window, which comes back after each box.
TEST_F(GuiMessagesTest, AModalWindowStaysOpenThroughItsBoxes) {
  QDialog secondary;
  QStringList seen;
  bool shownDuringEveryBox = true;
  WhenBoxOpens([&](QMessageBox* box) {
    seen << box->text();
    shownDuringEveryBox = shownDuringEveryBox && secondary.isVisible() && !main->visible;
    // The default button is pressed whatever its caption, so the same action serves both boxes;
    // for the YesNo below it also shows that Yes is the default.
    box->defaultButton()->click();
  });
  // Queued before exec() and run inside its loop, so both boxes open on top of a dialog that is
  // already modal.
  QTimer::singleShot(0, &secondary, [&] {
    Utilities::ShowMsg(&secondary, "first");
    // The first action was used up by "first", so the second box needs its own, armed only after
    // ShowMsg has returned.
    WhenBoxOpens([&](QMessageBox* box) {
      seen << box->text();
      shownDuringEveryBox = shownDuringEveryBox && secondary.isVisible() && !main->visible;
      box->defaultButton()->click();
    });
    EXPECT_TRUE(Utilities::YesNo(&secondary, "t", "second"));
    seen << (secondary.isVisible() ? "still open" : "closed");
    secondary.accept();
  });
  EXPECT_EQ(secondary.exec(), QDialog::Accepted);
  EXPECT_EQ(seen, QStringList({"first", "second", "still open"}));
  EXPECT_TRUE(shownDuringEveryBox);
  // One hide for each box: the main window came back between them instead of staying hidden
  // throughout.
  EXPECT_EQ(main->hidden, 2);
  EXPECT_TRUE(main->visible);
}

// A window that is no dialog: the call returns with it shown modal, the
// event loop serves it meanwhile, and the follow-up runs once, when it is
// closed, hidden or destroyed, with the main window back.
TEST_F(GuiMessagesTest, ShowWindowGoesOnWhenTheWindowEndsAndShutDownIgnoresNull) {
  const struct {
    const char* how;
    // Takes the pointer by reference so that the "destroyed" case can null it, which makes the
    // later re-show and delete skip a window that is gone.
    std::function<void(QWidget*&)> end;
  } ends[] = {
      {"closed", [](QWidget*& w) { Utilities::ShutDown(w); }},
      {"hidden", [](QWidget*& w) { w->hide(); }},
      {"destroyed",
       [](QWidget*& w) {
         delete w;
         w = nullptr;
       }},
  };
  for (const auto& c : ends) {
    SCOPED_TRACE(c.how);
    auto* window = new QWidget;
    int followed = 0;
    bool mainHiddenAtEnd = false;
    Utilities::ShowWindow(window, [&] {
      ++followed;
      mainHiddenAtEnd = !main->visible;
    });
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(main->visible);
    EXPECT_EQ(followed, 0);
    bool served = false;
    // The loop below ends only if this timer is delivered, which proves that events still reach
    // the modal window after ShowWindow has returned.
    QTimer::singleShot(0, window, [&] { served = true; });
    while (!served) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(followed, 0);

    c.end(window);
    EXPECT_EQ(followed, 1);
    // The main window must be shown before the follow-up runs, not after it.
    EXPECT_FALSE(mainHiddenAtEnd);
    EXPECT_TRUE(main->visible);
    // Shown and closed again on its own: the follow-up is not run twice.
    if (window) {
      window->show();
      window->close();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(followed, 1);
    delete window;
  }
  Utilities::ShutDown(nullptr);
}

}  // namespace
