/*
 * Drives the custom button, check box, text field, radio button and label link through enter, exit
 * and mouse events, then reads back fonts, caption texts, status texts and grabbed pixels. Hover
 * is simulated by calling the handlers directly, so no pointer has to move, while presses and
 * releases are sent as real mouse events. Where the status matters, a HooksInstalled object is
 * made before the controls, and the test both seeds and reads its list of statuses.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "UiTestSupport.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"

using namespace ui;

namespace {

// Grabs the widget anew on each call, so a check after a state change sees the new colours.
// Positions count from 0: a button 100 wide and 22 high ends at x 99 and y 21.
QColor Pixel(QWidget& w, int x, int y) { return w.grab().toImage().pixelColor(x, y); }

TEST(CustomButton, OpensWithItsCaptionAndHoverChangesFrameWeightAndStatus) {
  HooksInstalled main;
  QWidget host;
  auto* button = new CustomButton(&host);
  button->setGeometry(10, 10, 100, 22);
  button->SetCaption("Save");
  button->SetTopLeft(QColor(0x40, 0x80, 0x80));
  button->SetBottomRight(QColor(0x2C, 0x58, 0x58));
  button->setToolTip("Save the profile");
  // The caption set above has not reached the label yet; it shows once the button has opened,
  // hence the event processing before the next check.
  EXPECT_EQ(button->lblCaption()->text(), "Untitled");
  host.show();
  QApplication::processEvents();
  EXPECT_TRUE(button->IsOpen());
  EXPECT_EQ(button->lblCaption()->text(), "Save");
  // A resting button: lighter top-left edge, darker bottom-right, grey face.
  EXPECT_EQ(Pixel(*button, 0, 5), QColor(0x40, 0x80, 0x80));
  EXPECT_EQ(Pixel(*button, 50, 0), QColor(0x40, 0x80, 0x80));
  EXPECT_EQ(Pixel(*button, 99, 5), QColor(0x2C, 0x58, 0x58));
  EXPECT_EQ(Pixel(*button, 50, 21), QColor(0x2C, 0x58, 0x58));
  EXPECT_EQ(Pixel(*button, 3, 3), QColor(0xE2, 0xE2, 0xE2));

  main->statuses << "Import done";
  button->Event_MouseEnter();
  EXPECT_EQ(main->Status(), "Save the profile");
  EXPECT_TRUE(button->lblCaption()->font().bold());
  // Hover gives both edges one colour, although they were set to two different ones.
  EXPECT_EQ(Pixel(*button, 0, 5), QColor(0x09, 0x44, 0x6B));
  EXPECT_EQ(Pixel(*button, 99, 5), QColor(0x09, 0x44, 0x6B));

  // Colours are read again at exit; the status goes back to rest even over
  // a message written meanwhile.
  button->SetBottomRight(QColor(0x11, 0x22, 0x33));
  main->statuses << "Something else";
  button->Event_MouseExit();
  EXPECT_EQ(main->Status(), DefaultStatusText());
  EXPECT_FALSE(button->lblCaption()->font().bold());
  EXPECT_EQ(Pixel(*button, 99, 5), QColor(0x11, 0x22, 0x33));

  // Black caption while enabled; a disabled button shows it greyed.
  const QLabel* caption = button->lblCaption();
  EXPECT_EQ(caption->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0));
  // Disabling the parent disables the button inside it, so the label's current colour group
  // changes as well.
  host.setEnabled(false);
  EXPECT_NE(caption->palette().color(caption->palette().currentColorGroup(), QPalette::WindowText), QColor(0, 0, 0));
}

TEST(CustomButton, EmptyCaptionAndTooltipLeaveFaceBlankAndStatusAlone) {
  HooksInstalled main;
  CustomButton button;
  button.show();
  QApplication::processEvents();
  EXPECT_EQ(button.lblCaption()->text(), "");
  // Neither empty nor the resting text, so a write on enter or on exit would show.
  main->statuses << "Progress 10%";
  button.Event_MouseEnter();
  EXPECT_TRUE(button.lblCaption()->font().bold());
  EXPECT_EQ(Pixel(button, 0, 5), QColor(0x09, 0x44, 0x6B));
  button.Event_MouseExit();
  EXPECT_EQ(main->statuses, QStringList({"Progress 10%"}));
}

TEST(CustomButton, OnlyAReleaseOverTheButtonReachesTheHost) {
  CustomButton button("Go");
  button.resize(60, 22);
  button.show();
  std::vector<QPoint> ups;
  button.MouseUp = [&](CustomButton*, int x, int y) { ups.emplace_back(x, y); };
  auto send = [&](QEvent::Type t, QPoint p) {
    // The buttons argument is the state after the event: left held for a press, none for a
    // release.
    QMouseEvent e(t, QPointF(p), button.mapToGlobal(QPointF(p)), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &e);
  };
  send(QEvent::MouseButtonPress, {5, 5});
  EXPECT_TRUE(ups.empty());
  send(QEvent::MouseButtonRelease, {7, 9});
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0], QPoint(7, 9));
  send(QEvent::MouseButtonPress, {5, 5});
  // x 200 lies outside the 60 pixel width, so the count stays at 1.
  send(QEvent::MouseButtonRelease, {200, 5});
  EXPECT_EQ(ups.size(), 1u);
}

TEST(CustomControls, HelpTextsAndWeightsOnEnterAndExit) {
  HooksInstalled main;
  CustomCheckBox box("Maternal");
  CustomTextField field;
  CustomRadioButton radio("Paternal");
  CustomLabelAction link("Topics");
  // help points into the control itself, which lets the loop run the same control first without
  // and then with a text.
  struct Case {
    QWidget* control;
    QString* help;
    std::function<void()> enter, exit;
    bool turnsBold;
  };
  std::vector<Case> cases = {
      {&box, &box.Help, [&] { box.Event_MouseEnter(); }, [&] { box.Event_MouseExit(); }, true},
      {&field, &field.Help, [&] { field.Event_MouseEnter(); }, [&] { field.Event_MouseExit(); }, false},
      {&radio, &radio.Help, [&] { radio.Event_MouseEnter(); }, [&] { radio.Event_MouseExit(); }, false},
      {&link, &link.Help, [&] { link.Event_MouseEnter(); }, [&] { link.Event_MouseExit(); }, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.control->metaObject()->className());
    EXPECT_EQ(c.control->font().family(), SystemFont().family());
    // Replaces the whole list, so a text left by the control before cannot satisfy the checks.
    main->statuses = QStringList{"busy"};
    *c.help = "";
    c.enter();
    EXPECT_EQ(c.control->font().bold(), c.turnsBold);
    c.exit();
    EXPECT_FALSE(c.control->font().bold());
    EXPECT_EQ(main->statuses, QStringList({"busy"}));
    *c.help = "Display maternal segments";
    c.enter();
    EXPECT_EQ(main->Status(), "Display maternal segments");
    c.exit();
    EXPECT_EQ(main->Status(), DefaultStatusText());
  }
}

TEST(CustomControls, CheckBoxActionFiresOnEveryChangeOfValue) {
  CustomCheckBox box("Hints");
  int actions = 0;
  box.Action = [&](CustomCheckBox*) { ++actions; };
  box.setChecked(true);
  // The box is already ticked, so this call changes nothing; the click then unticks it, which
  // makes two actions.
  box.setChecked(true);
  box.click();
  EXPECT_EQ(actions, 2);
}

}  // namespace
