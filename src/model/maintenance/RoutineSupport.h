#pragma once
// What the routine bodies share: a read stepped a slice at a time, prepared
// writes by id, and the collect-then-apply shape most routines have (the
// candidates are read first, then changed, so no read runs over a table
// that is being written).

#include <QElapsedTimer>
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

// Reads candidate ids (column 0 of the read opened in Begin), then applies
// the change to each, a slice at a time.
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
      if (!Apply(run, ids_[next_++])) return run.Check(false);
    }
    return true;
  }

 protected:
  virtual void Collect(Statement& st) { ids_.push_back(st.Int(0)); }
  // After the last candidate: the total and the opening post, as due.
  virtual void Collected(MaintenanceRunner& run) { (void)run; }
  // Changes one candidate and counts it; false when a statement failed.
  virtual bool Apply(MaintenanceRunner& run, qint64 id) = 0;

  SlicedRead read_;
  std::vector<qint64> ids_;
  size_t next_ = 0;
  bool collected_ = false;
};

}  // namespace MaintenanceRoutines
