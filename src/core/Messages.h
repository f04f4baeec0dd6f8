#pragma once
// Messages and questions for the lower layer. The GUI installs a service that
// opens dialogs; tests install one that records messages and answers from a
// script.

#include <QString>
#include <memory>

class QObject;

class MessageService {
 public:
  virtual ~MessageService() = default;
  // One "Okay" button; "~" in the message becomes a line break.
  virtual void ShowMsg(QObject* window, const QString& message, const QString& explanation) = 0;
  // "Yes" and "No"; true for "Yes".
  virtual bool YesNo(QObject* window, const QString& title, const QString& message, const QString& explanation) = 0;
  // Up to three buttons (empty captions are hidden). Returns 0 for the
  // first (default), 1 for the second, 2 for the third (cancel), -1 when the
  // dialog was left another way.
  virtual int Ask(QObject* window, const QString& title, const QString& message, const QString& explanation,
                  const QString& first, const QString& second, const QString& third) = 0;
};

// The installed service. Without one, messages go to the debug log and
// questions are answered No.
MessageService& Messages();
// Installs a service (taking ownership); null restores the default.
void SetMessageService(std::unique_ptr<MessageService> service);

namespace Utilities {
void ShowMsg(QObject* window, const QString& message, const QString& explanation = QString());
// A dialog (a question, a file chooser) keeps the program's own work going.
// Made as it opens; after it, when nothing was lent or held as it opened, a
// loan or a commit beside the window that began meanwhile is waited for from
// the event loop. Work under way before the dialog is the command's affair.
class DialogSeam {
 public:
  DialogSeam();
  // The wait alone, for a command whose own write refuses in plain words;
  // false when the program is ending.
  bool WaitedOut() const;
  // The wait, then false (refused in plain words) when other work began to
  // hold the project meanwhile. True when the command may go on.
  bool Free() const;

 private:
  bool freeBefore_;
};
// A "Yes" goes on as DialogSeam::Free says.
bool YesNo(QObject* window, const QString& title, const QString& message, const QString& explanation = QString());
// The plain words that refuse a write while an import or other work holds
// the project; HeldProjectRefusal gives the ones for now (empty when free).
QString ImportRefusal();
QString OtherWorkRefusal();
QString HeldProjectRefusal();
// True only for "TRUE" in any letter case.
bool StringToBoolean(const QString& text);
}  // namespace Utilities
