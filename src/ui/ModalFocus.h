#pragma once
// The keyboard after a modal window and after a project switch. Whatever
// opened the window (a box, a file, colour or page set-up dialog, a page's
// own window), once it closes the window under it is made active again
// with the focus where it was, or on the page shown when that control is
// gone; otherwise the menu's function keys reach nothing until the user
// clicks the window.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace ui {

// The owner of a dialog opened now: the modal window on top, else the main
// window (null without one).
QWidget* DialogOwner();

class ModalFocus : public QObject {
 public:
  // Watches every window of the application while it lives; pageShown
  // gives the main window's page to focus when its control is gone.
  ModalFocus(QWidget* mainWindow, std::function<QWidget*()> pageShown);
  ~ModalFocus() override;
  ModalFocus(const ModalFocus&) = delete;
  ModalFocus& operator=(const ModalFocus&) = delete;

  // Once the work under way has returned to the event loop, the main window
  // gets the keyboard back (after a project switch, which hides pages).
  void ReturnToMainWindow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Opened {
    QPointer<QWidget> window;
    QPointer<QWidget> under;  // the window that had the keyboard
    QPointer<QWidget> focus;  // its control that had the focus
  };
  void ReturnLater(QPointer<QWidget> under, QPointer<QWidget> focus);
  void Return(QWidget* under, QWidget* focus, QWidget* focusAtClose);

  QPointer<QWidget> main_;
  std::function<QWidget*()> pageShown_;
  std::vector<Opened> opened_;
};

}  // namespace ui
