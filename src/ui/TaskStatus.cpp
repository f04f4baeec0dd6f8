#include "ui/TaskStatus.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/App.h"
#include "core/CooperativeTask.h"
#include "core/LoanWait.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "ui/PageHost.h"

namespace ui {

namespace {

struct KeptWrite {
  QPointer<QObject> context;
  QString project;  // the file it was kept for: never run on another
  std::function<void()> write;
};

QString ProjectFile() { return App().Project().Path(); }

// How often what waits looks whether a commit beside the window has given
// up its hold.
constexpr int kHoldLookMillis = 10;

std::vector<KeptWrite>& KeptWrites() {
  static std::vector<KeptWrite> kept;
  return kept;
}

// Looks at the hold a few times a second while something is kept.
QTimer& KeptWritesTimer() {
  static QPointer<QTimer> timer;
  if (!timer) {
    timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(250);
    QObject::connect(timer, &QTimer::timeout, [] {
      if (TaskStatus::HeldProjectRefusal().isEmpty()) TaskStatus::StoreKeptWrites();
    });
  }
  return *timer;
}
}  // namespace

void TaskStatus::Begin(const QString& name, ProgressText progress, PageHost* frame, QWidget* inert) {
  name_ = name;
  progress_ = std::move(progress);
  frame_ = frame;
  inert_ = inert;
  active_ = true;
  App().Main().SetWaitCursor(true);
  SetEnabled(false);
}

TaskStatus::Update TaskStatus::Show(const QVariantMap& set) {
  if (!active_) return Update::Other;
  const QString type = set.value(QStringLiteral("UpdateType")).toString();
  if (!type.isEmpty()) name_ = type;
  if (set.contains(QStringLiteral("MainProgressBar"))) {
    // The event loop between slices repaints the line.
    if (progress_) App().Main().SetStatus(progress_(set));
    return Update::Progress;
  }
  if (set.contains(QStringLiteral("Saving"))) {
    App().Main().SetStatus(CooperativeTask::SavingStatus(name_));
    return Update::Saving;
  }
  if (set.contains(QStringLiteral("Undoing"))) {
    App().Main().SetStatus(CooperativeTask::UndoingStatus(name_));
    return Update::Undoing;
  }
  return Update::Other;
}

void TaskStatus::Outcome(const QString& outcome) {
  if (active_ && !outcome.isEmpty()) App().Main().SetStatus(outcome);
}

void TaskStatus::End(const QString& outcome) {
  if (!active_) return;
  active_ = false;
  SetEnabled(true);
  App().Main().SetWaitCursor(false);
  if (!outcome.isEmpty()) App().Main().SetStatus(outcome);
}

QString TaskStatus::OtherTaskRefusal() {
  const Application& app = App();
  if (app.ImportRunning()) return Utilities::ImportRefusal();
  if (app.MaintenanceRunning()) return Utilities::OtherWorkRefusal();
  return QString();
}

QString TaskStatus::HeldProjectRefusal() { return Utilities::HeldProjectRefusal(); }

bool TaskStatus::RefuseWhileHeld() {
  const QString refusal = HeldProjectRefusal();
  if (refusal.isEmpty()) return false;
  Utilities::ShowMsg(App().Main().Window(), refusal);
  return true;
}

namespace {
// What waits for a commit: `again`, and whether a later ask under its key
// has taken its place (never, when it has none).
struct PutOff {
  QPointer<QObject> context;
  std::function<void()> again;
  QString project;
  std::function<bool()> replaced;
};

// Runs `again` once the commit's loan and hold are gone; other work holding
// the project by then refuses it in plain words, as when it was asked. One
// replaced by a later ask ends at its next look, unsaid.
void AfterCommit(PutOff w) {
  Application& app = App();
  if (!w.context || app.Main().QuitRequested() || w.project != ProjectFile()) return;
  if (w.replaced && w.replaced()) return;
  if (app.Tasks().OnlyCommitsHold()) {
    QPointer<QObject> context = w.context;
    auto look = [w = std::move(w)]() mutable { AfterCommit(std::move(w)); };
    // The loan first; the hold goes at the commit's next look after it.
    if (app.Project().IsLent()) AfterLoan(context, std::move(look));
    else QTimer::singleShot(kHoldLookMillis, context, std::move(look));
    return;
  }
  if (TaskStatus::RefuseWhileHeld()) return;
  AfterLoan(w.context, std::move(w.again));
}
}  // namespace

bool TaskStatus::PutOffForCommit(QObject* context, std::function<void()> again, const char* key) {
  if (!App().Tasks().OnlyCommitsHold()) return false;
  PutOff w{context, std::move(again), ProjectFile(), {}};
  if (key) {
    // Each keyed ask counts: the last one asked is the one that runs.
    static std::map<std::pair<const QObject*, std::string>, quint64> asked;
    quint64& last = asked[{context, key}];
    w.replaced = [&last, mine = ++last] { return mine != last; };
  }
  AfterCommit(std::move(w));
  return true;
}

bool TaskStatus::RefusedOrPutOff(QObject* context, std::function<void()> again) {
  if (App().RefuseWhenReadOnly()) return true;
  if (PutOffForCommit(context, again)) return true;
  if (RefuseWhileHeld()) return true;
  if (!App().Project().IsLent()) return false;
  AfterLoan(context, std::move(again));
  return true;
}

void TaskStatus::StoreOnceFree(QObject* context, std::function<void()> write) {
  KeptWrites().push_back({context, ProjectFile(), std::move(write)});
  KeptWritesTimer().start();
}

void TaskStatus::StoreKeptWrites() {
  if (KeptWrites().empty()) return;
  KeptWritesTimer().stop();
  auto kept = std::exchange(KeptWrites(), {});
  // In the order kept, after a loan as every write.
  for (KeptWrite& k : kept)
    if (k.context && k.project == ProjectFile()) AfterLoan(k.context, std::move(k.write));
}

void TaskStatus::SetEnabled(bool enabled) {
  if (frame_) frame_->SetMenuBarEnabled(enabled);
  if (inert_) inert_->setEnabled(enabled);
}

}  // namespace ui
