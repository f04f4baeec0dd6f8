#include "core/CooperativeTask.h"

#include <algorithm>

CooperativeTask::CooperativeTask(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (!running_) return;
    if (isHeld && isHeld()) {
      Arm(50);
      return;
    }
    if (Step()) Arm(0);
  });
}

void CooperativeTask::StartSlices() {
  running_ = true;
  longestSlice_ = 0;
  Arm(0);
}

void CooperativeTask::EndSlices() {
  timer_.stop();
  running_ = false;
}

bool CooperativeTask::Step() {
  if (!running_) return false;
  QElapsedTimer slice;
  slice.start();
  RunSlice(slice);
  longestSlice_ = std::max(longestSlice_, slice.elapsed());
  return running_;
}

void CooperativeTask::RunToEnd() {
  timer_.stop();
  while (Step()) {
  }
}
