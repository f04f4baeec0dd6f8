#include "core/CommitBeside.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "core/App.h"
#include "core/CooperativeTask.h"
#include "core/Database.h"
#include "core/WorkerStatement.h"

namespace {

// How often the event loop looks whether the commit returned.
constexpr int kPollMillis = 10;

bool MayRunBeside(const Database& db) {
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return false;
  if (db.TransactionDepth() != 1 || db.IsLent()) return false;
  const TaskList& tasks = App().Tasks();
  return !tasks.Reporter() && !tasks.ProjectHeld();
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
  if (!worker.Returned()) {
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMillis);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (worker.Returned()) loop.quit();
    });
    poll.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  const bool ok = worker.Wait();
  app.Main().SetStatus(QString());
  return ok;
}
