#include "core/CommitBeside.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/App.h"
#include "core/CooperativeTask.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "core/Threads.h"
#include "core/WorkerStatement.h"

namespace {

// How often the event loop looks whether the statement beside it returned.
constexpr int kPollMillis = 10;

// A statement beside the window, from its start until what follows it has
// run; the application owns it meanwhile.
class UnderWay : public QObject {
 public:
  UnderWay(Database& db, WorkerStatement::Work work, const QString& status, std::function<void(bool)> then)
      : QObject(QCoreApplication::instance()), status_(!status.isEmpty()), then_(std::move(then)) {
    if (status_) App().Main().SetStatus(status);
    worker_.Start(db, std::move(work));
    poll_.setInterval(kPollMillis);
    connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
    poll_.start();
  }

  // Kept until the statement has returned: only the worker touches it meanwhile.
  std::unique_ptr<Transaction> tx;

 private:
  void Look() {
    if (!worker_.Returned()) return;
    poll_.stop();
    const bool ok = worker_.Wait();
    if (status_) App().Main().SetStatus(QString());
    hold_.reset();
    tx.reset();
    const std::function<void(bool)> then = std::move(then_);
    deleteLater();
    if (then) then(ok);
  }

  // The menu commands wait for it, as for a task's commit.
  std::unique_ptr<TaskList::Hold> hold_ = std::make_unique<TaskList::Hold>(TaskList::Hold::Kind::Commit);
  bool status_;
  std::function<void(bool)> then_;
  WorkerStatement worker_;
  QTimer poll_;
};

}  // namespace

bool MayCommitBeside(const Database& db) {
  if (!Threads::OnEventLoopThread()) return false;
  if (db.TransactionDepth() != 1 || db.IsLent()) return false;
  const TaskList& tasks = App().Tasks();
  return !tasks.Reporter() && !tasks.ProjectHeld();
}

void CommitBeside(std::unique_ptr<Transaction> tx, const QString& name, std::function<void(bool)> then,
                  WorkerStatement::Work first) {
  if (!tx || !tx->IsActive()) {
    if (then) then(false);
    return;
  }
  Transaction* onWorker = tx.get();
  auto work = [onWorker, first = std::move(first)](Database& db) {
    if (first && !first(db)) {
      const DatabaseError error = db.LastError();
      onWorker->Rollback();
      db.SetError(error.code, error.message);
      return false;
    }
    return onWorker->Commit();
  };
  if (!MayCommitBeside(tx->Db())) {
    const bool ok = work(tx->Db());
    tx.reset();
    if (then) then(ok);
    return;
  }
  auto* run = new UnderWay(tx->Db(), std::move(work), CooperativeTask::SavingStatus(name), std::move(then));
  run->tx = std::move(tx);
}

void StatementBeside(Database& db, WorkerStatement::Work work, std::function<void(bool)> then) {
  if (!Threads::OnEventLoopThread() || db.IsLent()) {
    const bool ok = work(db);
    if (then) then(ok);
    return;
  }
  new UnderWay(db, std::move(work), QString(), std::move(then));
}
