#pragma once
// Watches the commits of the project connection while it lives: on which
// thread each ran, and what the window's thread saw while one ran beside it.
// A commit on another thread waits in the commit hook (at most 2 s) until
// the window's thread, turning its event loop, has called Look once; a
// commit on the window's thread cannot wait for it, and is only counted.

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

#include "core/ProjectDatabase.h"

class CommitWatch {
 public:
  explicit CommitWatch(std::function<void()> look) : look_(std::move(look)), here_(std::this_thread::get_id()) {
    sqlite3_commit_hook(Db()->Handle(), &CommitWatch::Hook, this);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!waiting_ || looked_) return;
      if (look_) look_();
      looked_ = true;
    });
    timer_.start();
  }
  ~CommitWatch() { sqlite3_commit_hook(Db()->Handle(), nullptr, nullptr); }
  CommitWatch(const CommitWatch&) = delete;
  CommitWatch& operator=(const CommitWatch&) = delete;

  std::atomic<int> beside{0};  // commits on another thread
  std::atomic<int> onWindowThread{0};
  // The window's thread looked while a commit waited beside it.
  bool Looked() const { return looked_; }

 private:
  static int Hook(void* self) {
    auto* w = static_cast<CommitWatch*>(self);
    if (std::this_thread::get_id() == w->here_) {
      ++w->onWindowThread;
      return 0;
    }
    ++w->beside;
    w->looked_ = false;
    w->waiting_ = true;
    QElapsedTimer t;
    t.start();
    while (!w->looked_ && t.elapsed() < 2000) QThread::msleep(1);
    w->waiting_ = false;
    return 0;
  }

  std::function<void()> look_;
  std::thread::id here_;
  QTimer timer_;
  std::atomic<bool> waiting_{false}, looked_{false};
};
