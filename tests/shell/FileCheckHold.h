#pragma once
// Holds the check that an open after an unclean end runs beside the window
// at the first read of the file in each part asked for (inside the part's
// one step), until released or stopped.

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "core/App.h"
#include "core/IntegrityCheck.h"

class CheckHold {
 public:
  using Part = IntegrityCheck::FileCheck::Part;

  explicit CheckHold(std::initializer_list<Part> at = {Part::Pages}) : at_(at) {
    IntegrityCheck::FileCheck::WhileRunning = [this](const IntegrityCheck::FileCheck& check, Part part) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (check.Stopping()) {
        ++readsAfterStop_;
        return;
      }
      if (next_ >= at_.size() || part != at_[next_]) return;
      held_ = true;
      changed_.notify_all();
      while (held_ && !check.Stopping()) changed_.wait_for(lock, std::chrono::milliseconds(5));
      // A check that meets its stop only after a while, as a large file's walk does.
      if (check.Stopping() && lingerMillis > 0) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(lingerMillis));
        lock.lock();
      }
      held_ = false;
      ++next_;
    };
  }
  ~CheckHold() {
    ReleaseAll();
    App().StopFileCheck();
    IntegrityCheck::FileCheck::WhileRunning = nullptr;
  }
  // How long a held part goes on once a stop is asked.
  int lingerMillis = 0;
  // Waits until the check is held at its next part.
  void WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return held_; });
  }
  // Lets the part held go on.
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  void ReleaseAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    next_ = at_.size();
    held_ = false;
    changed_.notify_all();
  }
  // The reads of the file the check made once it was asked to stop.
  int ReadsAfterStop() {
    std::lock_guard<std::mutex> lock(mutex_);
    return readsAfterStop_;
  }

 private:
  std::vector<Part> at_;
  size_t next_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  int readsAfterStop_ = 0;
};
