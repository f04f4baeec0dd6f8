/*
 * Paints the program's icons in code, each on a transparent pixmap of fixed size. Draw prepares
 * the canvas and the painter, Arrow adds the shape shared by the four arrow buttons, and each
 * public function keeps its result in a static local. The first call therefore paints and later
 * calls return a reference to the same pixmap. That first call must come after the application
 * object exists, since QPixmap needs it.
 */
#include "ui/Images.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace Images {

namespace {

QPixmap Draw(int w, int h, const std::function<void(QPainter&)>& paint) {
  QPixmap pm(w, h);
  // A new pixmap holds undefined pixels, so it is cleared before anything is painted.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  return pm;
}

// A round button with an arrow pointing left or right.
QPixmap Arrow(const QColor& fill, bool left) {
  return Draw(24, 24, [&](QPainter& p) {
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    // The circle runs from 1.5 to 22.5 and its pen adds half a pixel, so the edge reaches 1 and 23
    // and leaves one pixel free all round.
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    QPainterPath arrow;
    if (left) {
      // The tip is at x 6, the head is 12 high and the shaft 5 high, both centred on y 12.
      arrow.moveTo(6, 12);
      arrow.lineTo(12, 6);
      arrow.lineTo(12, 9.5);
      arrow.lineTo(18, 9.5);
      arrow.lineTo(18, 14.5);
      arrow.lineTo(12, 14.5);
      arrow.lineTo(12, 18);
    } else {
      // The left arrow mirrored by x = 24 - x: the tip moves from 6 to 18 and the shaft's end from
      // 18 to 6.
      arrow.moveTo(18, 12);
      arrow.lineTo(12, 6);
      arrow.lineTo(12, 9.5);
      arrow.lineTo(6, 9.5);
      arrow.lineTo(6, 14.5);
      arrow.lineTo(12, 14.5);
      arrow.lineTo(12, 18);
    }
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
  });
}

const QColor kTeal(0x40, 0x80, 0x80);
const QColor kBlue(0x2E, 0x6D, 0xB4);

}  // namespace

const QPixmap& Help() {
  static const QPixmap pm = Draw(20, 20, [](QPainter& p) {
    p.setPen(QPen(kTeal.darker(130), 1));
    p.setBrush(kTeal);
    p.drawEllipse(QRectF(1, 1, 18, 18));
    QFont f(QStringLiteral("Georgia"));
    // A size in pixels keeps the glyph inside the fixed canvas whatever the screen's resolution in
    // dots per inch.
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
  });
  return pm;
}

const QPixmap& Back() {
  static const QPixmap pm = Arrow(kTeal, true);
  return pm;
}

const QPixmap& Forward() {
  static const QPixmap pm = Arrow(kTeal, false);
  return pm;
}

const QPixmap& BlueBack() {
  static const QPixmap pm = Arrow(kBlue, true);
  return pm;
}

const QPixmap& BlueForward() {
  static const QPixmap pm = Arrow(kBlue, false);
  return pm;
}

const QPixmap& Search() {
  static const QPixmap pm = Draw(24, 24, [](QPainter& p) {
    p.setPen(QPen(kTeal, 2.5));
    p.setBrush(QColor(0xE4, 0xF1, 0xF1));
    p.drawEllipse(QRectF(3, 3, 12, 12));
    // The handle starts just outside the lens, and its round cap reaches back to meet the rim.
    p.setPen(QPen(kTeal.darker(130), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
  });
  return pm;
}

const QPixmap& Delete() {
  static const QPixmap pm = Draw(24, 24, [](QPainter& p) {
    const QColor red(0xB0, 0x20, 0x20);
    p.setPen(QPen(red.darker(140), 1));
    p.setBrush(red);
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(16, 16));
    p.drawLine(QPointF(16, 8), QPointF(8, 16));
  });
  return pm;
}

const QPixmap& SmallTNWK() {
  static const QPixmap pm = Draw(65, 65, [](QPainter& p) {
    // A double strand crossing itself inside a ring.
    p.setPen(QPen(kTeal, 3));
    p.setBrush(QColor(0xE4, 0xF1, 0xF1));
    p.drawEllipse(QRectF(2, 2, 61, 61));
    QPainterPath a, b;
    a.moveTo(22, 10);
    // The control points swing to opposite sides, so the strand bends right and then left. The
    // second strand is its mirror by x = 65 - x (22 to 43, 48 to 17), which makes the two cross at
    // the centre and once above and below it.
    a.cubicTo(48, 22, 17, 43, 43, 55);
    b.moveTo(43, 10);
    b.cubicTo(17, 22, 48, 43, 22, 55);
    // A painter fills open paths too, so the ring's pale brush is taken off before the strands are
    // drawn.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1A, 0x1A, 0x83), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(a);
    p.setPen(QPen(QColor(0x7E, 0x03, 0x03), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(b);
    p.setPen(QPen(kTeal.darker(120), 1.5));
    for (int y : {17, 25, 40, 48}) {
      // The two rungs nearer the centre are wider: at y 25 the rung runs from 23.5 to 41.5, at y
      // 17 from 26.5 to 38.5.
      const qreal half = (y == 25 || y == 40) ? 9 : 6;
      p.drawLine(QPointF(32.5 - half, y), QPointF(32.5 + half, y));
    }
  });
  return pm;
}

const QPixmap& Donate() {
  static const QPixmap pm = Draw(77, 22, [](QPainter& p) {
    QLinearGradient g(0, 0, 0, 22);
    g.setColorAt(0, QColor(0xFF, 0xD1, 0x40));
    g.setColorAt(1, QColor(0xF5, 0xA6, 0x23));
    p.setPen(QPen(QColor(0xC0, 0x80, 0x10), 1));
    p.setBrush(g);
    // The half-pixel inset lets the one-pixel border fall on whole pixels and stay inside the 77
    // by 22 canvas.
    p.drawRoundedRect(QRectF(0.5, 0.5, 76, 21), 10, 10);
    QFont f(QStringLiteral("Georgia"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x1A, 0x1A, 0x60));
    p.drawText(QRect(0, 0, 77, 22), Qt::AlignCenter, QStringLiteral("Donate"));
  });
  return pm;
}

}  // namespace Images
