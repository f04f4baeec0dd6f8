#include "ui/TaskStatus.h"

#include <QWidget>

#include "core/App.h"
#include "core/CooperativeTask.h"
#include "core/LoanWait.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "ui/PageHost.h"

namespace ui {

namespace {
QString OtherWork() { return QStringLiteral("Other work on the database is running, try again when it finishes"); }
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
  if (app.ImportRunning()) return QStringLiteral("An import is running, try again when it finishes");
  if (app.MaintenanceRunning()) return OtherWork();
  return QString();
}

QString TaskStatus::HeldProjectRefusal() {
  if (QString refusal = OtherTaskRefusal(); !refusal.isEmpty()) return refusal;
  return App().ImportLocked() ? OtherWork() : QString();
}

bool TaskStatus::RefuseWhileHeld() {
  const QString refusal = HeldProjectRefusal();
  if (refusal.isEmpty()) return false;
  Utilities::ShowMsg(App().Main().Window(), refusal);
  return true;
}

bool TaskStatus::RefusedOrPutOff(QObject* context, std::function<void()> again) {
  if (App().RefuseWhenReadOnly() || RefuseWhileHeld()) return true;
  if (!App().Project().IsLent()) return false;
  AfterLoan(context, std::move(again));
  return true;
}

void TaskStatus::SetEnabled(bool enabled) {
  if (frame_) frame_->SetMenuBarEnabled(enabled);
  if (inert_) inert_->setEnabled(enabled);
}

}  // namespace ui
