/*
 * Watches application-wide events and keeps one pending flag for each arrow key and Escape, set by
 * a press in the given window and held until Take or Clear resets it.
 */
#include "shell/KeyRecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyRecorder::KeyRecorder(QWidget* window, QObject* parent) : QObject(parent), window_(window) {
  qApp->installEventFilter(this);
}

KeyRecorder::~KeyRecorder() {
  // qApp is null once the application object is gone.
  if (qApp) qApp->removeEventFilter(this);
}

// Reading consumes the flag: two presses before one call still give a single true.
bool KeyRecorder::Take(Key key) {
  const bool was = pending_[key];
  pending_[key] = false;
  return was;
}

void KeyRecorder::Clear() {
  for (bool& p : pending_) p = false;
}

void KeyRecorder::Record(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: pending_[Left] = true; break;
    case Qt::Key_Right: pending_[Right] = true; break;
    case Qt::Key_Down: pending_[Down] = true; break;
    case Qt::Key_Up: pending_[Up] = true; break;
    case Qt::Key_Escape: pending_[Escape] = true; break;
    default: break;
  }
}

bool KeyRecorder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && window_) {
    auto* press = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == window_) {
      // One press travels through several receivers; it is recorded once.
      const bool sameKey = press->key() == lastKey_;
      // Key and timestamp identify a press; with a zero timestamp the event's address stands in.
      // An auto-repeat with a new timestamp is recorded again.
      const bool seen =
          press->timestamp() != 0 ? sameKey && press->timestamp() == lastTime_ : sameKey && press == lastEvent_;
      if (!seen) Record(press->key());
      lastEvent_ = press;
      lastTime_ = press->timestamp();
      lastKey_ = press->key();
    }
  }
  return QObject::eventFilter(watched, event);
}
