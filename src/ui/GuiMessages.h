#pragma once
// Messages, questions and modal windows on Qt dialogs.

#include <QPointer>
#include <QString>
#include <QWidget>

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
// Opens a secondary window modally over the main window and returns when it
// has been closed.
void ShowWindow(QWidget* window);
// Closes a secondary window; null is ignored.
void ShutDown(QWidget* window);
}  // namespace Utilities
