/*
 * Shows messages and questions as application-modal boxes and runs other windows modally, with the
 * main window hidden meanwhile if the preference asks for it. Each box call clears the wait
 * cursor, builds its box, adds its own buttons and holds a HiddenWhileOpen just around exec.
 * ShowWindow blocks on a dialog, but hands any other window to a ModalEnd object, which waits for
 * its end and then runs the follow-up. InstallGuiMessages makes this the service in use.
 */
#include "ui/GuiMessages.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/App.h"
#include "ui/Look.h"
#include "ui/ModalFocus.h"

namespace ui {

namespace {

QMessageBox* NewBox(const QString& title, const QString& message, const QString& explanation) {
  auto* box = new QMessageBox(DialogOwner());
  // The callers hold the box in a unique_ptr and read clickedButton after exec, so closing must
  // not delete it.
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  box->setWindowModality(Qt::ApplicationModal);
  // Text holding characters such as < or & appears as written instead of being taken for markup.
  box->setTextFormat(Qt::PlainText);
  if (!title.isEmpty()) box->setWindowTitle(title);
  box->setText(message);
  if (!explanation.isEmpty()) box->setInformativeText(explanation);
  return box;
}

}  // namespace

// A secondary window stays shown: hiding a modal window ends its loop, and
// the window would be gone when the box closes. The main window comes back
// unless a window that hid it is still open; the keyboard goes back to it
// through ModalFocus.
HiddenWhileOpen::HiddenWhileOpen() : hide_(App().Options && App().Options->HideWindow) {
  // The choice is kept in hide_, so a preference changed while the window is open still leaves
  // each hide matched by one show.
  if (hide_) App().Main().HideMainWindow();
}

HiddenWhileOpen::~HiddenWhileOpen() {
  if (hide_) App().Main().ShowMainWindow();
}

void GuiMessages::ShowMsg(QObject* window, const QString& message, const QString& explanation) {
  App().Main().SetWaitCursor(false);
  // A '~' in the message stands for a line break, so "a~b" takes two lines; the explanation is
  // passed on unchanged.
  std::unique_ptr<QMessageBox> box(NewBox(QString(), QString(message).replace('~', '\n'), explanation));
  box->setObjectName(QStringLiteral("ShowMsg"));
  QPushButton* okay = box->addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
  box->setDefaultButton(okay);
  box->setEscapeButton(okay);
  {
    // The inner scope ends before RestoreStatus, so the main window has been asked back by then.
    HiddenWhileOpen hidden;
    box->exec();
  }
  RestoreStatus();
}

bool GuiMessages::YesNo(QObject* window, const QString& title, const QString& message, const QString& explanation) {
  App().Main().SetWaitCursor(false);
  std::unique_ptr<QMessageBox> box(NewBox(title, message, explanation));
  box->setObjectName(QStringLiteral("YesNo"));
  box->setIcon(QMessageBox::Question);
  QPushButton* yes = box->addButton(QStringLiteral("Yes"), QMessageBox::AcceptRole);
  QPushButton* no = box->addButton(QStringLiteral("No"), QMessageBox::RejectRole);
  box->setDefaultButton(yes);
  // Escape or the close box counts as No, so the method returns false.
  box->setEscapeButton(no);
  {
    HiddenWhileOpen hidden;
    box->exec();
  }
  return box->clickedButton() == yes;
}

int GuiMessages::Ask(QObject* window, const QString& title, const QString& message, const QString& explanation,
                     const QString& first, const QString& second, const QString& third) {
  App().Main().SetWaitCursor(false);
  std::unique_ptr<QMessageBox> box(NewBox(title, message, explanation));
  box->setObjectName(QStringLiteral("Ask"));
  box->setIcon(QMessageBox::Question);
  QPushButton* buttons[3] = {nullptr, nullptr, nullptr};
  const QString captions[3] = {first, second, third};
  const QMessageBox::ButtonRole roles[3] = {QMessageBox::AcceptRole, QMessageBox::DestructiveRole,
                                            QMessageBox::RejectRole};
  // An empty caption adds no button but keeps its place: with only first and third given, a click
  // on third still returns 2.
  for (int i = 0; i < 3; ++i)
    if (!captions[i].isEmpty()) buttons[i] = box->addButton(captions[i], roles[i]);
  if (buttons[0]) box->setDefaultButton(buttons[0]);
  if (buttons[2]) box->setEscapeButton(buttons[2]);
  {
    HiddenWhileOpen hidden;
    box->exec();
  }
  for (int i = 0; i < 3; ++i)
    if (buttons[i] && box->clickedButton() == buttons[i]) return i;
  // No button of ours ended the box, for example when all three captions were empty.
  return -1;
}

void InstallGuiMessages() { SetMessageService(std::make_unique<GuiMessages>()); }

}  // namespace ui

namespace Utilities {

namespace {
// The end of a modal window that is no dialog: once it is hidden, closed or
// destroyed, the main window comes back and the caller's follow-up runs,
// once.
class ModalEnd : public QObject {
 public:
  ModalEnd(QWidget* window, std::function<void()> then) : window_(window), then_(std::move(then)) {
    window->installEventFilter(this);
    // A window deleted without a hide or close still ends here; window_ is null by then, which End
    // checks.
    connect(window, &QObject::destroyed, this, [this] { End(); });
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide || e->type() == QEvent::Close) End();
    return false;
  }
  // The flag is set first because hiding, closing and destruction can each call this for the same
  // window. The follow-up is moved to a local and runs last, after the main window is back, so it
  // may itself open another window.
  void End() {
    if (ended_) return;
    ended_ = true;
    if (window_) window_->removeEventFilter(this);
    hidden_.reset();
    const std::function<void()> then = std::move(then_);
    deleteLater();
    if (then) then();
  }

 private:
  QPointer<QWidget> window_;
  std::function<void()> then_;
  // Made with the object, so the main window hides before ShowWindow shows the new one.
  std::unique_ptr<ui::HiddenWhileOpen> hidden_ = std::make_unique<ui::HiddenWhileOpen>();
  bool ended_ = false;
};
}  // namespace

void ShowWindow(QWidget* window, std::function<void()> then) {
  if (!window) return;
  if (auto* dialog = qobject_cast<QDialog*>(window)) {
    {
      ui::HiddenWhileOpen hidden;
      dialog->setWindowModality(Qt::ApplicationModal);
      dialog->exec();
    }
    if (then) then();
    return;
  }
  window->setWindowModality(Qt::ApplicationModal);
  // Modality works on top-level windows only; a child widget would otherwise appear inside its
  // parent.
  if (!window->isWindow()) window->setWindowFlag(Qt::Window, true);
  auto* end = new ModalEnd(window, std::move(then));
  window->show();
  // A window that did not become visible may send no hide event, so the wait is ended here.
  if (!window->isVisible()) end->End();
}

void ShutDown(QWidget* window) {
  if (window) window->close();
}

}  // namespace Utilities
