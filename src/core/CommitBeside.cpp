#include "core/CommitBeside.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <functional>

#include "core/App.h"
#include "core/CooperativeTask.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "core/WorkerStatement.h"

namespace {

// How often the event loop looks whether the statement beside it returned.
constexpr int kPollMillis = 10;

bool OnEventLoopThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

bool MayRunBeside(const Database& db) {
  if (!OnEventLoopThread()) return false;
  if (db.TransactionDepth() != 1 || db.IsLent()) return false;
  const TaskList& tasks = App().Tasks();
  return !tasks.Reporter() && !tasks.ProjectHeld();
}

// Turns the event loop without user input until done answers true.
void TurnEventLoopUntil(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(kPollMillis);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

bool CommitBeside(Transaction& tx, const QString& name) {
  if (!tx.IsActive()) return false;
  Database& db = tx.Db();
  if (!MayRunBeside(db)) return tx.Commit();
  Application& app = App();
  // The menu commands wait for it, as for a task's commit.
  TaskList::Hold hold;
  app.Main().SetStatus(CooperativeTask::SavingStatus(name));
  WorkerStatement worker;
  // Only the worker touches tx until it has returned.
  worker.Start(db, [&tx](Database&) { return tx.Commit(); });
  TurnEventLoopUntil([&worker] { return worker.Returned(); });
  const bool ok = worker.Wait();
  app.Main().SetStatus(QString());
  return ok;
}
