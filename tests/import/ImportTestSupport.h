#pragma once
// A main window for the template tests: records the status line and answers
// the file dialogs with prepared paths.

#include <QStringList>

#include "core/App.h"
#include "core/MainHooks.h"

struct TemplateHooks : MainHooks {
  QStringList statuses;
  QString openPath, savePath;  // empty: the dialog is cancelled
  QString openFolder, saveFolder, saveName, saveFilter;
  void SetStatus(const QString& s) override { statuses << s; }
  QString GetOpenFile(const QString&, const QString&, const QString& folder) override {
    openFolder = folder;
    return openPath;
  }
  QString GetSaveFile(const QString&, const QString& filter, const QString& folder, const QString& name) override {
    saveFolder = folder;
    saveName = name;
    saveFilter = filter;
    return savePath;
  }
  QString Status() const { return statuses.isEmpty() ? QString() : statuses.last(); }
};

// Installs the hooks for the life of the object.
struct HooksRecorder {
  TemplateHooks hooks;
  HooksRecorder() { App().SetMainHooks(&hooks); }
  ~HooksRecorder() { App().SetMainHooks(nullptr); }
  TemplateHooks* operator->() { return &hooks; }
};
