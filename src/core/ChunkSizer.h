#pragma once
// A general timing tool: the routines' chunks, the part fills of lists and
// the id windows of the part readers are each sized by one.

#include <QtGlobal>
#include <algorithm>
#include <cstddef>

#include "core/CooperativeTask.h"

// The size of the next chunk of work from the time the last one took: what
// would take about a third of a slice at the last one's pace, at most twice
// the size before and within [floor, ceiling]. A chunk that ran long (a
// cache spill, a busy disk) makes the next one smaller at once; quick ones
// grow it back a doubling at a time.
class ChunkSizer {
 public:
  static constexpr qint64 kTargetNanos = qint64{CooperativeTask::kSliceMillis} * 1000000 / 3;
  // Where a chunk of costly items starts.
  static constexpr size_t kFirst = 4;

  ChunkSizer(size_t first, size_t floor, size_t ceiling, qint64 targetNanos = kTargetNanos)
      : floor_(std::max<size_t>(floor, 1)),
        ceiling_(std::max(ceiling, floor_)),
        size_(std::clamp(first, floor_, ceiling_)),
        target_(std::max<qint64>(targetNanos, 1)) {}
  size_t Size() const { return size_; }
  // A chunk of n took nanos: the size of the next one.
  size_t Took(size_t n, qint64 nanos) {
    const double took = static_cast<double>(std::max<qint64>(nanos, 1));
    const double fits = static_cast<double>(target_) * static_cast<double>(std::max<size_t>(n, 1)) / took;
    const size_t grown = size_ > ceiling_ / 2 ? ceiling_ : size_ * 2;
    const double cap = static_cast<double>(std::max(floor_, grown));
    size_ = std::max(floor_, static_cast<size_t>(std::min(fits, cap)));
    return size_;
  }

 private:
  size_t floor_, ceiling_, size_;
  qint64 target_;
};
