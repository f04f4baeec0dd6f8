#pragma once
// What the routine bodies share: a read stepped a slice at a time, prepared
// writes by id, and the collect-then-apply shape most routines have (the
// candidates are read first, then changed, so no read runs over a table
// that is being written).

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/App.h"
#include "core/Database.h"
#include "model/maintenance/MaintenanceRunner.h"

namespace MaintenanceRoutines {

// One count read; false, with the run failed, when the read fails.
inline bool ReadCount(MaintenanceRunner& run, const QString& sql, qint64* n) {
  Statement st = App().db->Prepare(sql);
  if (!run.Check(st.IsValid())) return false;
  *n = 0;
  if (st.Next()) *n = st.Int(0);
  return run.Check(!st.Failed());
}

class SlicedRead {
 public:
  // Prepares and binds; false, with the run failed, when that fails.
  bool Open(MaintenanceRunner& run, const QString& sql, const Params& params = {}) {
    st_ = App().db->Prepare(sql);
    return run.Check(st_.IsValid() && st_.BindAll(params));
  }
  // Hands each row to row() until the slice is over; true once every row is
  // read or the read failed (then run.Failed()).
  template <typename Row>
  bool Read(MaintenanceRunner& run, const QElapsedTimer& slice, Row&& row) {
    while (!run.SliceOver(slice)) {
      if (!st_.Next()) {
        if (st_.Failed()) run.Check(false);
        st_ = Statement();
        return true;
      }
      row(st_);
    }
    return false;
  }

 private:
  Statement st_;
};

// One prepared statement run with one bound id.
class ById {
 public:
  bool Prepare(MaintenanceRunner& run, const QString& sql) {
    st_ = App().db->Prepare(sql);
    return run.Check(st_.IsValid());
  }
  bool Run(qint64 id) {
    st_.Reset();
    return st_.Bind(1, id) && st_.Execute();
  }

 private:
  Statement st_;
};

// One prepared statement run over a chunk of ids bound into its IN list
// ("%1" in the text stands for the list). A statement per chunk rather than
// per id: on the segment tables, with their foreign keys, each statement's
// own start and end are a large part of a one-row delete.
class ByIdChunk {
 public:
  static constexpr size_t kSize = 100;

  bool Prepare(MaintenanceRunner& run, const QString& sql) {
    sql_ = sql;
    full_ = Make(kSize);
    return run.Check(full_.IsValid());
  }
  // Runs it over ids[0, n), n at most kSize.
  bool Run(const qint64* ids, size_t n) {
    if (n != kSize && (!rest_.IsValid() || restSize_ != n)) {
      rest_ = Make(n);
      restSize_ = n;
    }
    Statement& st = n == kSize ? full_ : rest_;
    if (!st.IsValid()) return false;
    st.Reset();
    for (size_t i = 0; i < n; ++i)
      if (!st.Bind(static_cast<int>(i) + 1, ids[i])) return false;
    return st.Execute();
  }

 private:
  Statement Make(size_t n) const {
    QString list(static_cast<qsizetype>(n * 2 - 1), QLatin1Char(','));
    for (size_t i = 0; i < n; ++i) list[static_cast<qsizetype>(i * 2)] = QLatin1Char('?');
    return App().db->Prepare(sql_.arg(list));
  }

  QString sql_;
  Statement full_, rest_;
  size_t restSize_ = 0;
};

// Reads candidate ids (column 0 of the read opened in Begin), then applies
// the change to them a chunk at a time (ChunkSize ids; one by default), a
// slice at a time.
class CollectThenApply : public MaintenanceRoutine {
 public:
  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (!collected_) {
      if (!read_.Read(run, slice, [this](Statement& st) { Collect(st); })) return false;
      if (run.Failed()) return true;
      collected_ = true;
      Collected(run);
      if (run.Failed()) return true;
    }
    while (next_ < ids_.size()) {
      if (run.SliceOver(slice)) return false;
      const size_t n = std::min(ChunkSize(), ids_.size() - next_);
      const size_t at = next_;
      next_ += n;
      if (!ApplyChunk(run, &ids_[at], n)) return run.Check(false);
    }
    return true;
  }

 protected:
  virtual void Collect(Statement& st) { ids_.push_back(st.Int(0)); }
  // After the last candidate: the total and the opening post, as due.
  virtual void Collected(MaintenanceRunner& run) { (void)run; }
  // Changes one candidate and counts it; false when a statement failed.
  virtual bool Apply(MaintenanceRunner& run, qint64 id) = 0;
  // The same for ids[0, n), n at most ChunkSize().
  virtual size_t ChunkSize() const { return 1; }
  virtual bool ApplyChunk(MaintenanceRunner& run, const qint64* ids, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (!Apply(run, ids[i])) return false;
    return true;
  }

  SlicedRead read_;
  std::vector<qint64> ids_;
  size_t next_ = 0;
  bool collected_ = false;
};


// An all-or-nothing body over `total` items given up front (a selection),
// handed to work(at, n) a chunk at a time; each item counts once its chunk
// is done. The chunk grows from a few items to what fills about a third of
// a slice, so a costly item keeps slices short and a cheap one keeps the
// per-statement overhead small. A stop rolls the whole run back.
class ChunkedWork : public MaintenanceRoutine {
 public:
  using Work = std::function<bool(size_t at, size_t n)>;
  static constexpr size_t kFirstChunk = 4, kMaxChunk = 500;

  ChunkedWork(size_t total, Work work) : total_(total), work_(std::move(work)) {}
  bool KeepsStoppedWork() const override { return false; }
  void Begin(MaintenanceRunner& run) override { run.ProgressUpdate(); }
  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    while (next_ < total_) {
      if (run.SliceOver(slice)) return false;
      const size_t n = std::min(chunk_, total_ - next_);
      const qint64 started = slice.nsecsElapsed();
      if (!work_(next_, n)) return run.Check(false);
      const qint64 took = std::max<qint64>(slice.nsecsElapsed() - started, 1);
      next_ += n;
      for (size_t i = 0; i < n; ++i) run.Count();
      const qint64 target = qint64{CooperativeTask::kSliceMillis} * 1000000 / 3;
      const size_t fits = static_cast<size_t>(std::max<qint64>(1, target * static_cast<qint64>(n) / took));
      chunk_ = std::clamp(fits, size_t{1}, std::min(kMaxChunk, chunk_ * 2));
    }
    return true;
  }

 private:
  size_t total_;
  Work work_;
  size_t next_ = 0;
  size_t chunk_ = kFirstChunk;
};

}  // namespace MaintenanceRoutines
