#pragma once
// A filled rectangle whose border draws its top and left sides in one colour
// and its bottom and right sides in another. Pages use it as the parent of
// the controls of an area; disabling it disables everything inside.

#include <QColor>
#include <QWidget>

#include "ui/Look.h"

namespace ui {

class FramedRectangle : public QWidget {
  Q_OBJECT
 public:
  explicit FramedRectangle(QWidget* parent = nullptr);

  QColor FillColor() const { return fill_; }
  void SetFillColor(const QColor& c);
  QColor TopLeftColor() const { return topLeft_; }
  void SetTopLeftColor(const QColor& c);
  QColor BottomRightColor() const { return bottomRight_; }
  void SetBottomRightColor(const QColor& c);
  int BorderWidth() const { return border_; }
  void SetBorderWidth(int pixels);
  // Fill, border width and both border colours at once.
  void SetLook(const QColor& fill, int border, const QColor& topLeft, const QColor& bottomRight);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_ = kPageBackground;
  QColor topLeft_ = kFrameTopLeft;
  QColor bottomRight_ = kFrameBottomRight;
  int border_ = 2;
};

}  // namespace ui
