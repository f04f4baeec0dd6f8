/*
 * Sends the lower layer's messages and questions to one replaceable service, and lets a Yes count
 * only once the project is free again. ShowMsg and YesNo in Utilities end the wait cursor before
 * they call the service. YesNo also notes the project's state before the question opens and, after
 * a Yes, waits out a loan or commit that began meanwhile.
 */
#include "core/Messages.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

#include "core/App.h"

namespace {

class LogMessages : public MessageService {
 public:
  void ShowMsg(QObject*, const QString& message, const QString& explanation) override {
    qInfo().noquote() << "message:" << message << explanation;
  }
  bool YesNo(QObject*, const QString& title, const QString& message, const QString&) override {
    qInfo().noquote() << "question (answered No):" << title << message;
    return false;
  }
  int Ask(QObject*, const QString& title, const QString& message, const QString&, const QString&, const QString&,
          const QString&) override {
    qInfo().noquote() << "question (left):" << title << message;
    return -1;
  }
};

// The static is built on first use, so the log service is in place before any install.
std::unique_ptr<MessageService>& Installed() {
  static std::unique_ptr<MessageService> service = std::make_unique<LogMessages>();
  return service;
}

// Whether the project's connection is lent beside the window or a commit
// beside it holds the project: what a write waits for.
bool LentOrCommitting(const Application& app) { return app.Project().IsLent() || app.Tasks().OnlyCommitsHold(); }

}  // namespace

MessageService& Messages() { return *Installed(); }

void SetMessageService(std::unique_ptr<MessageService> service) {
  // The replaced service is destroyed here, so a reference kept from Messages() must not outlive
  // this call.
  Installed() = service ? std::move(service) : std::make_unique<LogMessages>();
}

namespace Utilities {

void ShowMsg(QObject* window, const QString& message, const QString& explanation) {
  App().Main().SetWaitCursor(false);
  Messages().ShowMsg(window, message, explanation);
}

DialogSeam::DialogSeam() {
  const Application& app = App();
  // All three must be clear: no loan, no held project, and no import or maintenance that
  // HeldProjectRefusal would name.
  freeBefore_ = !app.Project().IsLent() && !app.Tasks().ProjectHeld() && HeldProjectRefusal().isEmpty();
}

bool DialogSeam::WaitedOut() const {
  Application& app = App();
  // When the project was already busy as the dialog opened, this returns true at once, without a
  // look at QuitRequested.
  if (!freeBefore_ || !LentOrCommitting(app)) return true;
  QEventLoop loop;
  QTimer look;
  // Looks every 5 ms from a nested event loop, so other events are handled while the caller waits
  // here.
  look.setInterval(5);
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (!LentOrCommitting(app) || app.Main().QuitRequested()) loop.quit();
  });
  look.start();
  loop.exec();
  return !app.Main().QuitRequested();
}

bool DialogSeam::Free() const {
  // The wait comes first, so a passing commit is not refused; only work still holding the project
  // afterwards is.
  if (!WaitedOut()) return false;
  if (!freeBefore_) return true;
  const QString refusal = HeldProjectRefusal();
  if (refusal.isEmpty()) return true;
  ShowMsg(App().Main().Window(), refusal);
  return false;
}

bool YesNo(QObject* window, const QString& title, const QString& message, const QString& explanation) {
  App().Main().SetWaitCursor(false);
  // Must be made before the question opens, since its constructor records the state that Free
  // compares with. A No skips Free and its wait.
  const DialogSeam seam;
  const bool yes = Messages().YesNo(window, title, message, explanation);
  return yes && seam.Free();
}

QString ImportRefusal() { return QStringLiteral("An import is running, try again when it finishes"); }

QString OtherWorkRefusal() {
  return QStringLiteral("Other work on the database is running, try again when it finishes");
}

QString HeldProjectRefusal() {
  const Application& app = App();
  if (app.ImportRunning()) return ImportRefusal();
  return app.MaintenanceRunning() || app.ImportLocked() ? OtherWorkRefusal() : QString();
}

bool StringToBoolean(const QString& text) { return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0; }

}  // namespace Utilities
