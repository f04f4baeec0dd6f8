#pragma once
// Helpers of the widget tests: a main window that records what is asked of
// it, and answering a modal box from inside its event loop.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "core/App.h"
#include "core/MainHooks.h"

struct RecordingHooks : MainHooks {
  QStringList statuses;
  int hidden = 0;
  int shown = 0;
  bool visible = true;
  void SetStatus(const QString& s) override { statuses << s; }
  void HideWindow() override { ++hidden; visible = false; }
  void ShowWindow() override { ++shown; visible = true; }
  QString Status() const { return statuses.isEmpty() ? QString() : statuses.last(); }
};

// Installs the recording hooks for the life of the object.
struct HooksInstalled {
  RecordingHooks hooks;
  HooksInstalled() { App().SetMainHooks(&hooks); }
  ~HooksInstalled() { App().SetMainHooks(nullptr); }
  RecordingHooks* operator->() { return &hooks; }
};

// Runs act on the message box as soon as it is the active modal widget.
inline void WhenBoxOpens(std::function<void(QMessageBox*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(box);
    }
  });
  timer->start();
}
