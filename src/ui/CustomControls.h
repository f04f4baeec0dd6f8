#pragma once
// The program's own button, check box, text field, radio button and link.
// While the mouse is over one that has a help text, the text stands in the
// main window's status line; leaving it puts the resting text back.

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <functional>

#include "ui/FramedRectangle.h"
#include "ui/ResizeMyControls.h"

namespace ui {

// A light-grey face in a two-colour frame with a centred caption. The host
// acts on a click in its MouseUp handler.
class CustomButton : public QWidget {
  Q_OBJECT
 public:
  explicit CustomButton(QWidget* parent = nullptr);
  explicit CustomButton(const QString& caption, QWidget* parent = nullptr);

  // Reaches the face when the button opens.
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }
  QColor TopLeft() const { return topLeft_; }
  void SetTopLeft(const QColor& c) { topLeft_ = c; }
  QColor BottomRight() const { return bottomRight_; }
  void SetBottomRight(const QColor& c) { bottomRight_ = c; }

  ResizeMyControls* ResizeMyControls1() const { return resize_; }
  FramedRectangle* CaptionBackground() const { return background_; }
  QLabel* lblCaption() const { return label_; }
  bool IsOpen() const { return opened_; }

  // The host's handler: the button, x and y of the release.
  std::function<void(CustomButton*, int x, int y)> MouseUp;

  void Event_Open();
  void Event_MouseEnter();
  void Event_MouseExit();
  bool Event_MouseDown(int x, int y);
  void Event_Resized();

 protected:
  void showEvent(QShowEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Build();
  QString caption_;
  QColor topLeft_{0x2C, 0x58, 0x58};
  QColor bottomRight_{0x40, 0x80, 0x80};
  ResizeMyControls* resize_ = nullptr;
  FramedRectangle* background_ = nullptr;
  QLabel* label_ = nullptr;
  bool opened_ = false;
  bool pressed_ = false;
};

class CustomCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit CustomCheckBox(QWidget* parent = nullptr);
  explicit CustomCheckBox(const QString& caption, QWidget* parent = nullptr);
  QString Help;
  // The platform's action event: the value changed, by the user or by code.
  std::function<void(CustomCheckBox*)> Action;
  void Event_MouseEnter();
  void Event_MouseExit();

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
};

class CustomTextField : public QLineEdit {
  Q_OBJECT
 public:
  explicit CustomTextField(QWidget* parent = nullptr);
  QString Help;
  void SetHint(const QString& hint) { setPlaceholderText(hint); }
  void Event_MouseEnter();
  void Event_MouseExit();

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
};

class CustomRadioButton : public QRadioButton {
  Q_OBJECT
 public:
  explicit CustomRadioButton(QWidget* parent = nullptr);
  explicit CustomRadioButton(const QString& caption, QWidget* parent = nullptr);
  QString Help;
  std::function<void(CustomRadioButton*)> Action;
  void Event_MouseEnter();
  void Event_MouseExit();

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
};

// A label that acts as a link: the host acts in its MouseUp handler.
class CustomLabelAction : public QLabel {
  Q_OBJECT
 public:
  explicit CustomLabelAction(QWidget* parent = nullptr);
  explicit CustomLabelAction(const QString& text, QWidget* parent = nullptr);
  QString Help;
  std::function<void(CustomLabelAction*, int x, int y)> MouseUp;
  bool Event_MouseDown(int x, int y);
  void Event_MouseEnter();
  void Event_MouseExit();

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};

}  // namespace ui
