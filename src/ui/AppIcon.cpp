/*
 * Draws the icon with QPainter at a set of sizes and hands it to the application and its windows.
 * DrawIcon scales its shapes from the pixel size, ApplicationIcon keeps the finished set, and
 * SetApplicationIcon passes that on.
 */
#include "ui/AppIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QtMath>

#include "ui/Look.h"

namespace ui {

namespace {

// Two strands crossing over a teal tile, joined by rungs.
QPixmap DrawIcon(int size) {
  QPixmap pm(size, size);
  // A new pixmap's content is undefined, and the corners outside the rounded tile are not painted
  // later.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  QPainterPath tile;
  tile.addRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.18, s * 0.18);
  p.fillPath(tile, kPageBackground);
  p.setPen(QPen(kFrameTopLeft, qMax(1.0, s / 24)));
  p.drawPath(tile);

  // The strands mirror each other about cx over one full sine wave, so they meet at the top,
  // middle and bottom. At size 32, a quarter of the way down, y is 11.2 and the strands stand at
  // about 23 and 9.
  const qreal margin = s * 0.2, amplitude = s * 0.22, cx = s / 2;
  const int steps = 48;
  QPainterPath a, b;
  for (int i = 0; i <= steps; ++i) {
    const qreal t = qreal(i) / steps;
    const qreal y = margin + t * (s - 2 * margin);
    const qreal dx = amplitude * qSin(t * 2 * M_PI);
    if (i == 0) {
      a.moveTo(cx + dx, y);
      b.moveTo(cx - dx, y);
    } else {
      a.lineTo(cx + dx, y);
      b.lineTo(cx - dx, y);
    }
  }
  // Seven rungs lie at eighths of the height, the fourth shrinking to a point at the middle
  // crossing; four lie at fifths and miss it. They are drawn before the strands, which cover their
  // ends.
  const int rungs = size >= 32 ? 7 : 4;
  p.setPen(QPen(QColor(0x2C, 0x58, 0x58), qMax(1.0, s / 32)));
  for (int i = 1; i <= rungs; ++i) {
    const qreal t = qreal(i) / (rungs + 1);
    const qreal y = margin + t * (s - 2 * margin);
    const qreal dx = amplitude * qSin(t * 2 * M_PI);
    p.drawLine(QPointF(cx + dx, y), QPointF(cx - dx, y));
  }
  p.setPen(QPen(QColor(0x7E, 0x03, 0x03), qMax(1.5, s / 14), Qt::SolidLine, Qt::RoundCap));
  p.drawPath(a);
  p.setPen(QPen(QColor(0x1A, 0x1A, 0x83), qMax(1.5, s / 14), Qt::SolidLine, Qt::RoundCap));
  p.drawPath(b);
  return pm;
}

}  // namespace

QIcon ApplicationIcon() {
  // Drawn once, on the first call, which needs the Qt application object to exist because pixmaps
  // do.
  static QIcon icon = [] {
    QIcon i;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) i.addPixmap(DrawIcon(size));
    return i;
  }();
  return icon;
}

}  // namespace ui

namespace Utilities {

void SetApplicationIcon(QWidget* window) {
  const QIcon icon = ui::ApplicationIcon();
  QApplication::setWindowIcon(icon);
  if (!window) return;
  window->setWindowIcon(icon);
  // The owner is the top-level window above the parent; a window without a parent has none.
  if (QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr)
    if (owner != window) owner->setWindowIcon(icon);
}

}  // namespace Utilities
