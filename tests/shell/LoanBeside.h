#pragma once
// The project connection lent to a statement beside the window for as long
// as a test wants it.

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "core/ProjectDatabase.h"
#include "core/TaskState.h"
#include "core/WorkerStatement.h"

// The project connection lent to a statement beside the window, as the
// colours' or the map's commit lends it, until the window's event loop
// turns once after Release(): a read made in the turn that asked still
// meets the loan. A window's thread that blocks on the loan instead gets
// it back after a bound, so that a fault fails the test rather than hangs it.
class LoanBeside {
 public:
  LoanBeside() {
    look_.setInterval(1);
    QObject::connect(&look_, &QTimer::timeout, [this] {
      look_.stop();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        go_ = true;
      }
      released_.notify_all();
    });
  }
  ~LoanBeside() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      go_ = true;
    }
    released_.notify_all();
    worker_.Wait();
  }
  void Lend() {
    worker_.Start(*Db(), [this](Database&) {
      std::unique_lock<std::mutex> lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(3), [this] { return go_; });
      return true;
    });
  }
  void Release() { look_.start(); }
  bool Lent() { return worker_.Busy() && !worker_.Returned(); }
  bool Started() const { return worker_.Busy(); }

 private:
  WorkerStatement worker_;
  QTimer look_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool go_ = false;
};

// act done while the connection is lent to a statement beside the window;
// returns once the loan has ended. What act asks for may still wait for the
// event loop's next looks.
inline void WhileLent(const std::function<void()>& act) {
  LoanBeside loan;
  loan.Lend();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
  act();
  loan.Release();
  ASSERT_TRUE(QTest::qWaitFor([] { return !Db()->IsLent(); }));
}

// A short commit beside the window, as a merge's or the segment map's: the
// project held and its connection lent. Its hold outlives the loan until
// EndHold, as the real one lasts until the window's thread looks again.
class CommitLoan {
 public:
  void Lend() {
    hold_.emplace(TaskList::Hold::Kind::Commit);
    loan_.Lend();
  }
  void Release() { loan_.Release(); }
  bool Lent() { return loan_.Lent(); }
  void EndHold() { hold_.reset(); }

 private:
  LoanBeside loan_;
  std::optional<TaskList::Hold> hold_;
};

// A loan, or a short commit beside the window, that begins while a dialog is
// open (Begin, from the test's dialog) and ends behind it: the loan at the
// event loop's next turn, the commit's hold a little later.
class LentDuringDialog {
 public:
  explicit LentDuringDialog(bool commit) : commit_(commit) {}
  void Begin() {
    if (commit_) commitLoan_.Lend();
    else loan_.Lend();
    EXPECT_TRUE(QTest::qWaitFor([this] { return commit_ ? commitLoan_.Lent() : loan_.Lent(); }));
    if (!commit_) {
      loan_.Release();
      return;
    }
    commitLoan_.Release();
    QTimer::singleShot(20, [this] { commitLoan_.EndHold(); });
  }

 private:
  bool commit_;
  LoanBeside loan_;
  CommitLoan commitLoan_;
};
