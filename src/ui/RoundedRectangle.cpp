#include "ui/RoundedRectangle.h"

#include <QPainter>

namespace ui {

RoundedRectangle::RoundedRectangle(QWidget* parent) : QWidget(parent) {}

void RoundedRectangle::SetLook(const QColor& fill, int border, const QColor& borderColor, int curveWidth,
                               int curveHeight) {
  fill_ = fill;
  border_ = qMax(0, border);
  borderColor_ = borderColor;
  curveWidth_ = qMax(0, curveWidth);
  curveHeight_ = qMax(0, curveHeight);
  update();
}

void RoundedRectangle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The curve sizes are the corner ellipse's diameters; the pen is centred
  // on the edge, so the outline is drawn half a border inside.
  const qreal half = border_ / 2.0;
  const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
  p.setPen(border_ > 0 ? QPen(borderColor_, border_) : QPen(Qt::NoPen));
  p.setBrush(fill_);
  p.drawRoundedRect(r, curveWidth_ / 2.0, curveHeight_ / 2.0);
}

}  // namespace ui
