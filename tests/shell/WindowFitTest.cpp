// The main window on screens of several sizes: it keeps its design size where
// the screen holds it, and is fitted into a smaller screen's free area with
// every control still reachable. The ctest entries run the window test again
// on a wide and on a small offscreen screen (tests/fixtures/screens).
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "core/LifecycleFixture.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/WindowFit.h"
#include "ui/IconButton.h"

namespace {

// Checks the placing arithmetic alone, with no window shown. The size asked for is the inner one,
// so each expected rectangle is larger by the frame margins: 1280 + 4 + 4 = 1288 wide and 740 + 30
// + 4 = 774 high.
TEST(WindowFit, OuterRectangleOnTheScreensFreeArea) {
  const QSize asked(1280, 740), minimum(64, 64);
  const QMargins frame(4, 30, 4, 4);
  struct Case {
    const char* what;
    QRect available, at, expected;
  };
  // Only the corner of the second rectangle matters to the expected values; its 1 x 1 size is a
  // filler. In the second case 900 + 1288 passes 1920, so the left edge becomes 1920 - 1288 = 632,
  // and the top 1050 - 774 = 276. In the last case the minimum of 64 x 64 plus the margins gives
  // 72 x 98, larger than the free area.
  const Case cases[] = {
      {"a screen that holds it keeps the size and place", {0, 0, 1920, 1050}, {100, 50, 1, 1}, {100, 50, 1288, 774}},
      {"a window that would leave the screen moves in", {0, 0, 1920, 1050}, {900, 500, 1, 1}, {632, 276, 1288, 774}},
      {"a narrow screen cuts the width only", {0, 0, 1024, 1050}, {0, 0, 1, 1}, {0, 0, 1024, 774}},
      {"a low screen with a bar on top cuts the height", {0, 32, 1920, 568}, {0, 0, 1, 1}, {0, 32, 1288, 568}},
      {"a screen with both too small", {0, 0, 800, 600}, {0, 0, 1, 1}, {0, 0, 800, 600}},
      {"never below the window's minimum; the corner stays on", {10, 10, 40, 40}, {0, 0, 1, 1}, {10, 10, 72, 98}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shell::FitWindowGeometry(c.available, c.at, frame, asked, minimum), c.expected);
  }
}

class MainWindowOnScreen : public LifecycleTest {};

TEST_F(MainWindowOnScreen, OpensWithinTheScreenWithEveryControlReachable) {
  MainWindow window;
  App().SetMainHooks(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect available = window.screen()->availableGeometry();
  const QMargins margins = window.windowHandle()->frameMargins();
  // The window's own size holds the menu bar above the frame but not the system's border, which is
  // why the margins are added separately in the comparison below.
  const QSize design(MainFrame::kDesignWidth, MainFrame::kDesignHeight + window.menuBar()->height());
  SCOPED_TRACE(qPrintable(QStringLiteral("screen %1x%2").arg(available.width()).arg(available.height())));

  EXPECT_TRUE(available.contains(window.frameGeometry())) << "the window is cut by the screen";
  auto* scroller = qobject_cast<QScrollArea*>(window.centralWidget());
  ASSERT_NE(scroller, nullptr);
  MainFrame* frame = window.Frame();
  // The screen decides the branch, so one test body serves the large and the small screens.
  if (available.width() >= design.width() + margins.left() + margins.right() &&
      available.height() >= design.height() + margins.top() + margins.bottom()) {
    EXPECT_EQ(window.size(), design);
    EXPECT_EQ(frame->size(), QSize(MainFrame::kDesignWidth, MainFrame::kDesignHeight));
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
  } else {
    // Areas are compared because a screen may cut only one of the two sides.
    EXPECT_LT(window.width() * window.height(), design.width() * design.height());
    // The pages keep their layout and scroll: the far right icon and the
    // status line's end can be brought into the window.
    EXPECT_EQ(frame->size(), QSize(MainFrame::kDesignWidth, MainFrame::kDesignHeight));
    for (QWidget* control : {static_cast<QWidget*>(frame->findChild<IconButton*>(QStringLiteral("GoForward"))),
                             static_cast<QWidget*>(frame->VersionFooter())}) {
      ASSERT_NE(control, nullptr);
      // Zero margins ask for no more than the control itself; its place is then read in viewport
      // coordinates, where scrolling has already been counted in.
      scroller->ensureWidgetVisible(control, 0, 0);
      const QRect shown(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
      EXPECT_TRUE(scroller->viewport()->rect().contains(shown)) << qPrintable(control->objectName());
    }
  }
  // The hooks point at a local window, so they are cleared before it is destroyed.
  App().SetMainHooks(nullptr);
}

// With resizing on, the frame takes the viewport's size instead of keeping its design size and
// scrolling, so no scroll bar shows and the ratio falls below 1.
TEST_F(MainWindowOnScreen, WithResizingOnTheFrameFollowsASmallWindowDown) {
  Application& app = App();
  app.UseResizeMyControls = true;
  app.AppLoaded = true;
  {
    // The inner scope destroys the window while both flags are still set; they are put back only
    // afterwards.
    MainWindow window;
    app.SetMainHooks(&window);
    window.Frame()->Event_Open();
    window.resize(700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* scroller = qobject_cast<QScrollArea*>(window.centralWidget());
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(window.Frame()->size(), scroller->viewport()->size());
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_LT(window.Frame()->ResizeRatio(), 1.0);
    app.SetMainHooks(nullptr);
  }
  app.UseResizeMyControls = false;
  app.AppLoaded = false;
}

}  // namespace
