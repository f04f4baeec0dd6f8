#pragma once
// Answers every modal window of the program once it shows, as a user does:
// a file dialog with the next path given (cancelled without one), a box
// with its default button, any other dialog cancelled. What showed is kept.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ShellFixture.h"
#include "ui/GuiMessages.h"

class AnsweredDialogs {
 public:
  AnsweredDialogs() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      seen << modal->metaObject()->className();
      if (onShown) onShown(modal);
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes << box->text();
        box->defaultButton()->click();
      } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        if (paths.isEmpty()) {
          files->reject();
        } else {
          files->selectFile(paths.takeFirst());
          static_cast<QDialog*>(files)->accept();  // the dialog's own accept, as its button
        }
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      }
    });
    timer_.start();
  }
  AnsweredDialogs(const AnsweredDialogs&) = delete;
  AnsweredDialogs& operator=(const AnsweredDialogs&) = delete;

  QStringList paths;  // the file dialogs' answers, in order
  QStringList seen;   // the class of each modal window shown
  QStringList boxes;  // the text of each box shown
  // Runs as a modal window shows, before it is answered.
  std::function<void(QWidget* modal)> onShown;

 private:
  QTimer timer_;
};

// The main window over a project, active, with the program's own dialogs
// and boxes, each answered as it shows.
class AnsweredShellTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    ui::InstallGuiMessages();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  AnsweredDialogs answers;
};
