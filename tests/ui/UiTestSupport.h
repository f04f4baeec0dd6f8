#pragma once
// Helpers of the widget tests: a main window that records what is asked of
// it, and answering a modal box from inside its event loop.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "core/App.h"
#include "core/MainHooks.h"
#include "ui/PageHost.h"

struct RecordingHooks : MainHooks {
  QStringList statuses;
  int hidden = 0;
  int shown = 0;
  bool visible = true;
  void SetStatus(const QString& s) override { statuses << s; }
  void HideMainWindow() override {
    ++hidden;
    visible = false;
  }
  void ShowMainWindow() override {
    ++shown;
    visible = true;
  }
  QString Status() const { return statuses.isEmpty() ? QString() : statuses.last(); }
};

// A main window that has no pages and records the pages it is asked for.
struct RecordingHost : PageHost {
  QList<int> pages;
  void SetPageTitle(const QString&) override {}
  QString StatusText() const override { return QString(); }
  QSize FrameSize() const override { return QSize(); }
  void SetPagesEnabled(bool) override {}
  MatchControl* MatchPage() const override { return nullptr; }
  RelativeContainer* RelativePage() const override { return nullptr; }
  AncestorContainer* AncestorPage() const override { return nullptr; }
  OptionsContainer* OptionsPage() const override { return nullptr; }
  RelativeListContainer* DetailedList() const override { return nullptr; }
  ConfirmAncestorsControl* ConfirmationPage() const override { return nullptr; }
  DocumentationControl* Documentation() const override { return nullptr; }
  SurnameContainer* Surnames() const override { return nullptr; }
  GroupAnalysisContainer* GroupAnalysis() const override { return nullptr; }
  SurnameAnalysisContainer* SurnameAnalysis() const override { return nullptr; }
  GroupCompareContainer* GroupCompare() const override { return nullptr; }
  SegmentAnalysisContainer* SegmentAnalysis() const override { return nullptr; }
  Page CurrentPage() const override { return Page::Help; }
  void SelectPage(Page page) override { pages << PageNumber(page); }
  void ToggleMenuBar() override {}
  void SetMenuBarEnabled(bool) override {}
  void ShowModal(QDialog*) override {}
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
