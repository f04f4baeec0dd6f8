/*
 * Makes a label act as a button through one flag: a left press arms it, and the next release or
 * context menu request disarms it.
 */
#include "ui/IconButton.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

IconButton::IconButton(const QPixmap& picture, const QString& tip, QWidget* parent) : QLabel(parent) {
  setPixmap(picture);
  setToolTip(tip);
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
}

void IconButton::mousePressEvent(QMouseEvent* e) {
  // A contextual click is not taken: it leads to no release here.
  pressed_ = e->button() == Qt::LeftButton;
  if (pressed_) e->accept();
  else e->ignore();
}

void IconButton::mouseReleaseEvent(QMouseEvent* e) {
  const bool click = pressed_ && e->button() == Qt::LeftButton;
  // Cleared before the signal, so code run by Clicked finds no press pending.
  pressed_ = false;
  if (click) Q_EMIT Clicked();
}

void IconButton::contextMenuEvent(QContextMenuEvent* e) {
  pressed_ = false;
  Q_EMIT ContextMenuAsked(e->globalPos());
}
