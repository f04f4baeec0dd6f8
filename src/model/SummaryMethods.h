#pragma once
// The row the relative list shows for one relative and one profile, and the
// shared totals of many pairs in one pass.

#include <QPair>
#include <QVector>
#include <memory>

#include "core/Database.h"

namespace ICWMethods {

// The shared totals of many (relative, profile) pairs, written as
// SummarizeSharedCMSPairs writes them, from one read of every link in rowid
// order and one of their segments in id order: on a large project the
// links and segments of many pairs lie all over the file, and reading each
// pair's apart costs a scattered page read per row. Stepped in parts, so
// that no part holds the window long; it works inside the caller's
// transaction. A failed read ends it with nothing written.
class PairTotalsPass {
 public:
  // Writes the pairs' totals in the order given, each pair once.
  explicit PairTotalsPass(const QVector<QPair<qint64, qint64>>& pairs);
  ~PairTotalsPass();
  PairTotalsPass(const PairTotalsPass&) = delete;
  PairTotalsPass& operator=(const PairTotalsPass&) = delete;

  // Runs the pass on for about nanos; true once it has ended.
  bool Step(qint64 nanos);
  // True when so many pairs are asked that one read of every link costs
  // less than reading each pair's own.
  static bool Suits(qsizetype pairs);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace ICWMethods

namespace RelativeMethods {
// The relative's ProfileToRelative row for the profile (-1: the current
// one) joined with its Relatives row; null when the profile is not linked
// to the relative. The relative list page rebuilds the relative's row from
// it (UpdateRelativeListRow).
RowSetPtr ToRelativeListRow(qint64 relativeId, qint64 profileId);
}  // namespace RelativeMethods
