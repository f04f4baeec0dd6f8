/*
 * Scales a container's controls in proportion to its size. Init must run first: through Collect it
 * records each control's geometry and font, and SizAll then computes new values from those
 * records, not from the current state, so rounding errors don't build up over repeated resizes.
 * Controls added after Init stay untouched until it runs again.
 */
#include "ui/ResizeMyControls.h"

#include <QtMath>

#include "core/App.h"

namespace ui {

ResizeMyControls::ResizeMyControls(QWidget* owner) : QObject(owner) {
  setObjectName(QStringLiteral("ResizeMyControls1"));
}

bool ResizeMyControls::Active() {
  Application& app = App();
  return app.UseResizeMyControls && app.AppLoaded && !app.isClosing;
}

namespace {
// Only plain containers are descended into; item views, tab panels and the
// like lay out their own insides.
bool IsPlainContainer(const QWidget* w) {
  // The class name must match exactly, so a subclass with its own meta-object is entered only if
  // its resizeContainer property is true.
  const char* name = w->metaObject()->className();
  return qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0 || qstrcmp(name, "ui::FramedRectangle") == 0 ||
         w->property("resizeContainer").toBool();
}
}  // namespace

void ResizeMyControls::Collect(QWidget* parent) {
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    Record r;
    r.control = w;
    r.geometry = w->geometry();
    const QFont f = w->font();
    r.pointSize = f.pointSizeF();
    r.pixelSize = f.pixelSize();
    records_.push_back(r);
    // A control with its own helper scales its insides itself.
    if (IsPlainContainer(w) && !w->findChild<ResizeMyControls*>(QString(), Qt::FindDirectChildrenOnly)) Collect(w);
  }
}

void ResizeMyControls::Init(QWidget* container, int width, int height) {
  records_.clear();
  designWidth_ = width;
  designHeight_ = height;
  if (container) Collect(container);
}

void ResizeMyControls::SizAll(QWidget* container) {
  // The IsInitialised check also keeps the divisions below from dividing by zero.
  if (!container || !IsInitialised() || !Active()) return;
  const double sx = double(container->width()) / designWidth_;
  const double sy = double(container->height()) / designHeight_;
  // The smaller scale keeps text within both dimensions: 2.0 across and 1.5 down give fonts 1.5.
  const double fontScale = qMin(sx, sy);
  for (const Record& r : records_) {
    QWidget* w = r.control.data();
    if (!w) continue;
    // Edges are rounded, not widths, so touching neighbours still touch. At sx 1.5, x 1 with width
    // 1 spans 2 to 3, and its neighbour at x 2 starts at 3.
    const int left = qRound(r.geometry.x() * sx), top = qRound(r.geometry.y() * sy);
    const int right = qRound((r.geometry.x() + r.geometry.width()) * sx);
    const int bottom = qRound((r.geometry.y() + r.geometry.height()) * sy);
    w->setGeometry(left, top, qMax(1, right - left), qMax(1, bottom - top));
    QFont f = w->font();
    // QFont reports -1 for the unit it was not set in, so the font keeps its own unit.
    if (r.pointSize > 0) {
      f.setPointSizeF(qMax<qreal>(1.0, r.pointSize * fontScale));
      w->setFont(f);
    } else if (r.pixelSize > 0) {
      f.setPixelSize(qMax(1, qRound(r.pixelSize * fontScale)));
      w->setFont(f);
    }
  }
  ratio_ = sx;
}

}  // namespace ui
