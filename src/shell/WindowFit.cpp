/*
 * Places the main window on its screen and keeps its pages reachable when it is small.
 * FitWindowToScreen gathers the free area, the frame margins and the present position,
 * FitWindowGeometry turns them into an outer rectangle by arithmetic alone, and the caller applies
 * only what differs. FrameScroller uses the frame's minimum size to choose between scrolling and
 * shrinking.
 */
#include "shell/WindowFit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "ui/ResizeMyControls.h"

namespace shell {

QRect FitWindowGeometry(const QRect& available, const QRect& at, const QMargins& frame, QSize asked, QSize minimum) {
  const int frameWidth = frame.left() + frame.right();
  const int frameHeight = frame.top() + frame.bottom();
  // With a free area of 1366 by 728, margins of 16 across and 39 down and 1400 by 700 asked, the
  // client becomes 1350 by 689. The minimum is applied last, so it wins over the area.
  const int width = qMax(minimum.width(), qMin(asked.width(), available.width() - frameWidth));
  const int height = qMax(minimum.height(), qMin(asked.height(), available.height() - frameHeight));
  QRect outer(at.topLeft(), QSize(width + frameWidth, height + frameHeight));
  // Right and bottom first, so that a window larger than the area keeps its
  // top left corner (title bar, menus) on the screen.
  if (outer.right() > available.right()) outer.moveRight(available.right());
  if (outer.bottom() > available.bottom()) outer.moveBottom(available.bottom());
  if (outer.left() < available.left()) outer.moveLeft(available.left());
  if (outer.top() < available.top()) outer.moveTop(available.top());
  return outer;
}

void FitWindowToScreen(QWidget* window, QSize asked) {
  if (!window) return;
  QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const QWindow* handle = window->windowHandle();
  // Without a native window there is no handle yet, and the frame counts as zero.
  const QMargins frame = handle ? handle->frameMargins() : QMargins();
  const QRect at = window->frameGeometry();
  const QRect outer = FitWindowGeometry(available, at, frame, asked, window->minimumSize());
  // resize() takes the size without the frame, move() the corner with it, so only the size loses
  // the margins.
  const QSize client = outer.size().shrunkBy(frame);
  if (client != window->size()) window->resize(client);
  if (outer.topLeft() != at.topLeft()) window->move(outer.topLeft());
}

FrameScroller::FrameScroller(QWidget* frame, QSize design, QWidget* parent) : QScrollArea(parent), design_(design) {
  setObjectName(QStringLiteral("FrameScroller"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  // The frame fills the viewport but is not made smaller than its minimum size; that limit is what
  // brings up the scroll bars.
  setWidgetResizable(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  viewport()->setAutoFillBackground(false);
  frame->setMinimumSize(design_);
  setWidget(frame);
}

void FrameScroller::resizeEvent(QResizeEvent* event) {
  // A frame that rescales follows the window down; one that does not keeps
  // its controls where they were laid out.
  if (QWidget* frame = widget()) frame->setMinimumSize(ui::ResizeMyControls::Active() ? QSize(1, 1) : design_);
  // The base class lays the frame out by its minimum, so the minimum has to be set first.
  QScrollArea::resizeEvent(event);
}

// An ignored key goes on to the parent widget instead of scrolling the area.
void FrameScroller::keyPressEvent(QKeyEvent* event) { event->ignore(); }

}  // namespace shell
