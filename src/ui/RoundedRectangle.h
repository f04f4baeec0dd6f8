#pragma once
// A filled rectangle with curved corners and a one-colour border. Pages use
// it as the parent of a group of controls; disabling it disables everything
// inside.

#include <QColor>
#include <QWidget>

namespace ui {

class RoundedRectangle : public QWidget {
  Q_OBJECT
 public:
  explicit RoundedRectangle(QWidget* parent = nullptr);

  // Fill, border width and colour, and the corner curve's width and height.
  void SetLook(const QColor& fill, int border, const QColor& borderColor, int curveWidth, int curveHeight);
  QColor FillColor() const { return fill_; }
  QColor BorderColor() const { return borderColor_; }
  int BorderWidth() const { return border_; }
  int CurveWidth() const { return curveWidth_; }
  int CurveHeight() const { return curveHeight_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_{0xE5, 0xE5, 0xE5};
  QColor borderColor_{0x40, 0x80, 0x80};
  int border_ = 1;
  int curveWidth_ = 16;
  int curveHeight_ = 16;
};

}  // namespace ui
