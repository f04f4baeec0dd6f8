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

// A commit beside the window, from its start until what follows it has
// run; the application owns it meanwhile.
class CommitUnderWay : public QObject {
 public:
  CommitUnderWay(std::unique_ptr<Transaction> tx, const QString& name, std::function<void(bool)> then)
      : QObject(QCoreApplication::instance()), tx_(std::move(tx)), then_(std::move(then)) {
    App().Main().SetStatus(CooperativeTask::SavingStatus(name));
    // Only the worker touches the transaction until it has returned.
    Transaction* onWorker = tx_.get();
    worker_.Start(tx_->Db(), [onWorker](Database&) { return onWorker->Commit(); });
    poll_.setInterval(kPollMillis);
    connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
    poll_.start();
  }

 private:
  void Look() {
    if (!worker_.Returned()) return;
    poll_.stop();
    const bool ok = worker_.Wait();
    App().Main().SetStatus(QString());
    hold_.reset();
    tx_.reset();
    const std::function<void(bool)> then = std::move(then_);
    deleteLater();
    if (then) then(ok);
  }

  // The menu commands wait for it, as for a task's commit.
  std::unique_ptr<TaskList::Hold> hold_ = std::make_unique<TaskList::Hold>();
  std::unique_ptr<Transaction> tx_;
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

void CommitBeside(std::unique_ptr<Transaction> tx, const QString& name, std::function<void(bool)> then) {
  if (!tx || !tx->IsActive()) {
    if (then) then(false);
    return;
  }
  if (!MayCommitBeside(tx->Db())) {
    const bool ok = tx->Commit();
    tx.reset();
    if (then) then(ok);
    return;
  }
  new CommitUnderWay(std::move(tx), name, std::move(then));
}
