#pragma once
// The main window on screens of every size: it opens at the size asked where
// that fits the screen's free area, and is fitted into that area where it
// does not; the pages, laid out for the design size, scroll inside a window
// smaller than it unless window resizing rescales them.

#include <QMargins>
#include <QRect>
#include <QScrollArea>
#include <QSize>

class QWidget;

namespace shell {

// The outer rectangle (frame included) the window takes on a screen whose
// free area is available: the asked client size where it fits, otherwise cut
// to the area but never below minimum; moved inside the area when it would
// leave it. at is the outer rectangle the window has now.
QRect FitWindowGeometry(const QRect& available, const QRect& at, const QMargins& frame, QSize asked, QSize minimum);

// Resizes and moves window by FitWindowGeometry on the screen it is on (or
// the primary one), its frame's margins as the platform knows them.
void FitWindowToScreen(QWidget* window, QSize asked);

// The area around the frame of pages: it keeps the frame at its design size
// while the frame does not rescale, so that a smaller window scrolls instead
// of cutting the right side off. Keys are the pages', never the scroll's.
class FrameScroller : public QScrollArea {
  Q_OBJECT
 public:
  FrameScroller(QWidget* frame, QSize design, QWidget* parent);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QSize design_;
};

}  // namespace shell
