#pragma once
// The window-resizing helper. Init records the geometry and font size of
// every control of a window or container at its design size; SizAll scales
// them to the container's current size. It acts only while resizing is
// switched on, the application is loaded and not closing. Controls that own
// a resizing helper of their own are recorded but not descended into: they
// rescale their insides themselves when they are resized.

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

namespace ui {

class ResizeMyControls : public QObject {
  Q_OBJECT
 public:
  // owner: the window or container the helper belongs to (its Qt parent).
  explicit ResizeMyControls(QWidget* owner);

  void Init(QWidget* container, int width, int height);
  void SizAll(QWidget* container);

  bool IsInitialised() const { return designWidth_ > 0 && designHeight_ > 0; }
  int RecordedCount() const { return static_cast<int>(records_.size()); }
  // The scale applied by the last SizAll that acted (1 before).
  double Ratio() const { return ratio_; }
  // True when the application's state lets the helper act.
  static bool Active();

 private:
  struct Record {
    QPointer<QWidget> control;
    QRect geometry;
    qreal pointSize = -1;
    int pixelSize = -1;
  };
  void Collect(QWidget* parent);

  std::vector<Record> records_;
  int designWidth_ = 0;
  int designHeight_ = 0;
  double ratio_ = 1.0;
};

}  // namespace ui
