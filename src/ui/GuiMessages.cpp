#include "ui/GuiMessages.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "core/App.h"
#include "ui/Look.h"
#include "ui/ModalFocus.h"

namespace ui {

namespace {

QMessageBox* NewBox(const QString& title, const QString& message, const QString& explanation) {
  auto* box = new QMessageBox(DialogOwner());
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  box->setWindowModality(Qt::ApplicationModal);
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
  if (hide_) App().Main().HideMainWindow();
}

HiddenWhileOpen::~HiddenWhileOpen() {
  if (hide_) App().Main().ShowMainWindow();
}

void GuiMessages::ShowMsg(QObject* window, const QString& message, const QString& explanation) {
  App().Main().SetWaitCursor(false);
  std::unique_ptr<QMessageBox> box(NewBox(QString(), QString(message).replace('~', '\n'), explanation));
  box->setObjectName(QStringLiteral("ShowMsg"));
  QPushButton* okay = box->addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
  box->setDefaultButton(okay);
  box->setEscapeButton(okay);
  {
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
  return -1;
}

void InstallGuiMessages() { SetMessageService(std::make_unique<GuiMessages>()); }

}  // namespace ui

namespace Utilities {

void ShowWindow(QWidget* window) {
  if (!window) return;
  ui::HiddenWhileOpen hidden;
  QPointer<QWidget> guard(window);
  if (auto* dialog = qobject_cast<QDialog*>(window)) {
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->exec();
  } else {
    window->setWindowModality(Qt::ApplicationModal);
    if (!window->isWindow()) window->setWindowFlag(Qt::Window, true);
    // Wait until the window is hidden, closed or destroyed.
    QEventLoop loop;
    struct Watcher : QObject {
      QEventLoop* loop;
      explicit Watcher(QEventLoop* l) : loop(l) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close) loop->quit();
        return false;
      }
    } watcher(&loop);
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    if (window->isVisible()) loop.exec();
    if (guard) guard->removeEventFilter(&watcher);
  }
}

void ShutDown(QWidget* window) {
  if (window) window->close();
}

}  // namespace Utilities
