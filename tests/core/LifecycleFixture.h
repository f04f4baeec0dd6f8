#pragma once
// A clean application object in a temporary Documents folder, with scripted
// main-window hooks and recorded messages.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <deque>
#include <functional>

#include "TestSupport.h"
#include "core/MainHooks.h"
#include "core/ProjectDatabase.h"

// Scripts the file dialogs and records what the lower layer asks of the window.
class ScriptedHooks : public MainHooks {
 public:
  struct Dialog {
    QString kind, title, filter, start, suggested;
  };
  std::deque<QString> openFiles;  // answers of the open dialogs ("" cancels)
  std::deque<QString> saveFiles;  // answers of the save dialogs
  std::vector<Dialog> dialogs;
  QStringList calls;
  QString title, footer, status;
  int page = -1;
  int quitCode = -1;
  std::function<void()> onOpenDialog;  // runs as an open dialog shows

  QString GetOpenFile(const QString& t, const QString& f, const QString& s) override {
    dialogs.push_back({QStringLiteral("open"), t, f, s, QString()});
    if (onOpenDialog) onOpenDialog();
    if (openFiles.empty()) return QString();
    const QString a = openFiles.front();
    openFiles.pop_front();
    return a;
  }
  QString GetSaveFile(const QString& t, const QString& f, const QString& s, const QString& name) override {
    dialogs.push_back({QStringLiteral("save"), t, f, s, name});
    if (saveFiles.empty()) return QString();
    const QString a = saveFiles.front();
    saveFiles.pop_front();
    return a;
  }
  void SetTitle(const QString& t) override { title = t; }
  void SetVersionFooter(const QString& t) override { footer = t; }
  void SetStatus(const QString& t) override { status = t; }
  QString StatusText() const override { return status; }
  void Quit(int code) override {
    quitCode = code;
    calls << QStringLiteral("Quit");
  }
  void StartTimer() override { calls << QStringLiteral("StartTimer"); }
  void ShowMenuBar() override { calls << QStringLiteral("ShowMenuBar"); }
  void AddImportMenu() override { calls << QStringLiteral("AddImportMenu"); }
  // What the pages are told, recorded among the calls by the names of what
  // the pages do then.
  ScriptedHooks() {
    const auto record = [this](const char* name) { return [this, name] { calls << QString::fromLatin1(name); }; };
    ProjectEvents* events = &App().Events();
    QObject::connect(events, &ProjectEvents::SavingSettings, &told, record("CheckForChange"));
    QObject::connect(events, &ProjectEvents::ProjectSwitching, &told, record("ClearPagesForSwitch"));
    QObject::connect(events, &ProjectEvents::ProjectSwitched, &told, record("ClearRelativeSelectors"));
    QObject::connect(events, &ProjectEvents::PageAsked, &told, [this](int p) {
      page = p;
      calls << QStringLiteral("ShowPage");
    });
  }
  QObject told;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application& app = App();
    app.SetMainHooks(&hooks);
    Db().reset();
    app.isConnected = app.AppLoaded = app.isClosing = app.ReadOnly = false;
    app.IsAppActive = true;
    app.UseResizeMyControls = app.Privatize = false;
    Q_EMIT app.Events().SegmentMapOutdated();
    app.InitializeApp();  // options, file types, fixed arrays
    app.eKey = QStringLiteral("it+we=all");
  }
  void TearDown() override {
    Application& app = App();
    app.StopFileCheck();
    Db().reset();
    app.isConnected = app.AppLoaded = app.isClosing = app.ReadOnly = false;
    app.Options.reset();
    app.Lock().Release();  // while its folder is still there
    app.SetMainHooks(nullptr);
  }

  QString DataFolder() const { return QDir(docs.Path()).filePath(QStringLiteral("Tarnwick")); }
  QString OptionsPath() const { return QDir(DataFolder()).filePath(QStringLiteral("Options.txt")); }
  QString OptionsText() const {
    QFile f(OptionsPath());
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
    return QString::fromUtf8(f.readAll());
  }
  void WriteOptions(const QByteArray& text) {
    QDir().mkpath(DataFolder());
    QFile f(OptionsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  TempDocuments docs;
  MessageRecorder messages;
  ScriptedHooks hooks;
};
