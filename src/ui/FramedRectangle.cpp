/*
 * Paints a filled rectangle with a two-colour border; the setters store a value and ask for a
 * repaint, and paintEvent reads what is stored.
 */
#include "ui/FramedRectangle.h"

#include <QPainter>

namespace ui {

FramedRectangle::FramedRectangle(QWidget* parent) : QWidget(parent) {}

void FramedRectangle::SetFillColor(const QColor& c) {
  fill_ = c;
  update();
}
void FramedRectangle::SetTopLeftColor(const QColor& c) {
  topLeft_ = c;
  update();
}
void FramedRectangle::SetBottomRightColor(const QColor& c) {
  bottomRight_ = c;
  update();
}
void FramedRectangle::SetBorderWidth(int pixels) {
  // A negative width counts as no border.
  border_ = qMax(0, pixels);
  update();
}

void FramedRectangle::SetLook(const QColor& fill, int border, const QColor& topLeft, const QColor& bottomRight) {
  fill_ = fill;
  border_ = qMax(0, border);
  topLeft_ = topLeft;
  bottomRight_ = bottomRight;
  update();
}

void FramedRectangle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The border is held to half the shorter side: a border of 2 on a height of 3 is painted 1 pixel
  // wide.
  const int w = width(), h = height(), b = qMin(border_, qMin(w, h) / 2);
  p.fillRect(rect(), fill_);
  if (b <= 0) return;
  // Bottom and right first, so the top-left colour owns the two corners it shares.
  p.fillRect(QRect(0, h - b, w, b), bottomRight_);
  p.fillRect(QRect(w - b, 0, b, h), bottomRight_);
  // The top strip stops b short of the right edge and the left strip b short of the bottom, so the
  // top right and bottom left corners show bottomRight_.
  p.fillRect(QRect(0, 0, w - b, b), topLeft_);
  p.fillRect(QRect(0, 0, b, h - b), topLeft_);
}

}  // namespace ui
