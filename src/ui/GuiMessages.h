#pragma once
// Messages, questions and modal windows on Qt dialogs.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/Messages.h"

namespace ui {

class GuiMessages : public MessageService {
 public:
  void ShowMsg(QObject* window, const QString& message, const QString& explanation) override;
  bool YesNo(QObject* window, const QString& title, const QString& message, const QString& explanation) override;
  int Ask(QObject* window, const QString& title, const QString& message, const QString& explanation,
          const QString& first, const QString& second, const QString& third) override;
};

// Hides the main window for its life when the preference "Hide Main Window
// when showing messages" is set: around every message box, secondary window
// and open-file dialog.
class HiddenWhileOpen {
 public:
  HiddenWhileOpen();
  ~HiddenWhileOpen();
  HiddenWhileOpen(const HiddenWhileOpen&) = delete;
  HiddenWhileOpen& operator=(const HiddenWhileOpen&) = delete;

 private:
  bool hide_;
};

// Installs the dialog service; the main window calls it at start-up.
void InstallGuiMessages();

}  // namespace ui

namespace Utilities {
// Opens a secondary window application-modal over the main window; then
// runs once it has been closed. A dialog runs Qt's modal loop and then
// runs then before the call returns; any other window is shown and the
// call returns at once: then runs when the window is hidden, closed or
// destroyed.
void ShowWindow(QWidget* window, std::function<void()> then = {});
// Closes a secondary window; null is ignored.
void ShutDown(QWidget* window);
}  // namespace Utilities
