#pragma once
// What the routine bodies share: a read stepped a slice at a time through
// windows of keys, chunks sized by the time they take, prepared writes by
// id, and the collect-then-apply shape most routines have (the candidates
// are read first, then changed, so no read runs over a table that is being
// written).

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "core/App.h"
#include "core/ChunkSizer.h"
#include "core/Database.h"
#include "model/maintenance/MaintenanceRunner.h"

namespace MaintenanceRoutines {

// A statement of the open project's connection (defined out of line, so
// that this header does not hand the connection to the upper layer).
Statement PrepareOnProject(const QString& sql);

// The rows the project's connection's last statement changed.
int ChangesOnProject();

// One count read; false, with the run failed, when the read fails.
inline bool ReadCount(MaintenanceRunner& run, const QString& sql, qint64* n) {
  Statement st = PrepareOnProject(sql);
  if (!run.Check(st.IsValid())) return false;
  *n = 0;
  if (st.Next()) *n = st.Int(0);
  return run.Check(!st.Failed());
}

// The routines size their chunks and windows by the general one.
using ::ChunkSizer;

// The keys of a table (its rowid, or an indexed integer column) a window
// (Lo(), Hi()] at a time, from its smallest key to its largest; the width
// follows the time each window took. A statement bound to one window never
// scans more than that window, however few of its rows match.
class KeyWindows {
 public:
  static constexpr size_t kFirstWidth = 1024, kMinWidth = 16, kMaxWidth = size_t{1} << 40;

  // Reads the smallest and largest key; false, with the run failed, when
  // that fails. table and key come from the code.
  bool Open(MaintenanceRunner& run, const QString& table, const QString& key) {
    qint64 low = 0, high = 0;
    bool empty = false;
    if (!Bound(run, QStringLiteral("SELECT min(%1) FROM %2").arg(key, table), &low, &empty)) return false;
    if (!empty && !Bound(run, QStringLiteral("SELECT max(%1) FROM %2").arg(key, table), &high, &empty)) return false;
    lo_ = hi_ = empty ? 0 : low - 1;
    max_ = empty ? 0 : high;
    windows_ = 0;
    width_ = ChunkSizer(kFirstWidth, kMinWidth, kMaxWidth);
    return true;
  }
  bool Done() const { return hi_ >= max_; }
  // Moves to the window after the last one.
  void Next() {
    lo_ = hi_;
    const qint64 width = static_cast<qint64>(width_.Size());
    hi_ = max_ - lo_ <= width ? max_ : lo_ + width;
    ++windows_;
  }
  // The last window took nanos.
  void Took(qint64 nanos) { width_.Took(width_.Size(), nanos); }
  qint64 Lo() const { return lo_; }
  qint64 Hi() const { return hi_; }
  // How many windows were opened.
  int Count() const { return windows_; }

 private:
  static bool Bound(MaintenanceRunner& run, const QString& sql, qint64* value, bool* empty) {
    Statement st = PrepareOnProject(sql);
    if (!run.Check(st.IsValid())) return false;
    *empty = !st.Next() || st.ColumnValue(0).isNull();
    if (!*empty) *value = st.Int(0);
    return run.Check(!st.Failed());
  }

  qint64 lo_ = 0, hi_ = 0, max_ = 0;
  int windows_ = 0;
  ChunkSizer width_{kFirstWidth, kMinWidth, kMaxWidth};
};

class SlicedRead {
 public:
  // Prepares and binds; false, with the run failed, when that fails.
  bool Open(MaintenanceRunner& run, const QString& sql, const Params& params = {}) {
    windowed_ = false;
    st_ = PrepareOnProject(sql);
    return run.Check(st_.IsValid() && st_.BindAll(params));
  }
  // The same read a window of table's keys at a time: the last two values
  // of sql are the window's bounds ("key > ? AND key <= ?"), after params.
  // Rows come in window order, so an ORDER BY that starts with the key, or
  // a DISTINCT over it, holds across the windows.
  bool OpenWindowed(MaintenanceRunner& run, const QString& sql, const Params& params, const QString& table,
                    const QString& key) {
    windowed_ = true;
    inWindow_ = false;
    params_ = params;
    st_ = PrepareOnProject(sql);
    return run.Check(st_.IsValid()) && windows_.Open(run, table, key);
  }
  // Hands each row to row() until the slice is over; true once every row is
  // read or the read failed (then run.Failed()).
  template <typename Row>
  bool Read(MaintenanceRunner& run, const QElapsedTimer& slice, Row&& row) {
    while (!run.SliceOver(slice)) {
      if (windowed_ && !inWindow_) {
        if (windows_.Done()) return Close();
        windows_.Next();
        st_.Reset();
        if (!st_.BindAll(params_) || !st_.Bind(static_cast<int>(params_.size()) + 1, windows_.Lo()) ||
            !st_.Bind(static_cast<int>(params_.size()) + 2, windows_.Hi())) {
          run.Check(false);
          return Close();
        }
        inWindow_ = true;
        windowNanos_ = 0;
      }
      const qint64 started = slice.nsecsElapsed();
      if (!st_.Next()) {
        if (st_.Failed()) {
          run.Check(false);
          return Close();
        }
        if (!windowed_) return Close();
        windows_.Took(windowNanos_ + slice.nsecsElapsed() - started);
        inWindow_ = false;
        continue;
      }
      row(st_);
      windowNanos_ += slice.nsecsElapsed() - started;
    }
    return false;
  }
  // The windows opened so far.
  int Windows() const { return windows_.Count(); }

 private:
  bool Close() {
    st_ = Statement();
    inWindow_ = false;
    return true;
  }

  Statement st_;
  bool windowed_ = false, inWindow_ = false;
  Params params_;
  KeyWindows windows_;
  qint64 windowNanos_ = 0;
};

// Chunks sized by the pages they change as well as by time: a chunk fits
// the pages the run may still change before its next flush, at the pages
// per item the last chunk changed, and none starts once they are used up
// (the slice ends, and the flush comes first).
class DirtFit {
 public:
  // How many of n items the next chunk takes; 0: end the slice.
  size_t Take(const MaintenanceRunner& run, size_t n) {
    const qint64 room = run.DirtRoom();
    if (room <= 0) return 0;
    before_ = run.Dirt();
    if (perItem_ <= 0) return n;
    return std::clamp<size_t>(static_cast<size_t>(static_cast<double>(room) / perItem_), 1, n);
  }
  // The chunk of n items is done.
  void Took(const MaintenanceRunner& run, size_t n) {
    perItem_ = static_cast<double>(run.Dirt() - before_) / static_cast<double>(std::max<size_t>(n, 1));
  }

 private:
  qint64 before_ = 0;
  double perItem_ = 0;
};

// A whole table deleted a window of rowids at a time, with nothing read
// ahead of the deletes: each window ends at the rowid of the n-th row from
// where the last one ended, so that it holds n rows however sparse the
// rowids (a window of keys sized by time would grow across a gap and then
// take the dense rows after it at once). n follows the time the last
// window took, from a chunk of costly items down to one row, and fits the
// pages the run may still change. The look-up reads the table's pages that
// the delete then changes. Each row deleted counts.
class TableInWindows {
 public:
  static constexpr size_t kMostRows = 5000;

  // Prepares; false, with the run failed, when that fails. table comes from the code.
  bool Open(MaintenanceRunner& run, const QString& table) {
    end_ = PrepareOnProject(
        QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1 OFFSET ?").arg(table));
    del_ = PrepareOnProject(QStringLiteral("DELETE FROM %1 WHERE rowid BETWEEN ? AND ?").arg(table));
    return run.Check(end_.IsValid() && del_.IsValid());
  }
  // Deletes windows until the slice is over; true once the table is empty
  // or a statement failed (then run.Failed()). *deleted adds the rows deleted.
  bool Run(MaintenanceRunner& run, const QElapsedTimer& slice, qint64* deleted = nullptr) {
    while (!done_) {
      if (run.SliceOver(slice)) return false;
      const size_t n = fit_.Take(run, rows_.Size());
      if (n == 0) return false;
      const qint64 started = slice.nsecsElapsed();
      end_.Reset();
      if (!run.Check(end_.Bind(1, from_) && end_.Bind(2, static_cast<qint64>(n) - 1))) return true;
      qint64 to = std::numeric_limits<qint64>::max();
      if (end_.Next()) to = end_.Int(0);
      else if (!run.Check(!end_.Failed())) return true;
      end_.Reset();
      del_.Reset();
      if (!run.Check(del_.Bind(1, from_) && del_.Bind(2, to) && del_.Execute())) return true;
      const int gone = ChangesOnProject();
      rows_.Took(n, slice.nsecsElapsed() - started);
      fit_.Took(run, n);
      for (int i = 0; i < gone; ++i) run.Count();
      if (deleted) *deleted += gone;
      done_ = to == std::numeric_limits<qint64>::max();
      if (!done_) from_ = to + 1;
    }
    return true;
  }

 private:
  Statement end_, del_;
  qint64 from_ = std::numeric_limits<qint64>::min();
  bool done_ = false;
  ChunkSizer rows_{ChunkSizer::kFirst, 1, kMostRows};
  DirtFit fit_;
};

// One prepared statement run with one bound id.
class ById {
 public:
  bool Prepare(MaintenanceRunner& run, const QString& sql) {
    st_ = PrepareOnProject(sql);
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
// ("%1" in the text stands for the list). A statement per part of a chunk
// rather than per id: on the segment tables, with their foreign keys, each
// statement's own start and end are a large part of a one-row delete, and
// on a large file a larger part still. The chunk's size is the caller's
// (the time the last one took, up to kSize); it runs as statements of
// kPerStatement ids, the last one's list filled up with its last id (an id
// twice in an IN list is one id), so that a chunk of any size runs as few
// statements as it can and one statement is ever prepared.
class ByIdChunk {
 public:
  static constexpr size_t kSize = 4096;
  static constexpr size_t kPerStatement = 128;

  bool Prepare(MaintenanceRunner& run, const QString& sql) {
    QString list(static_cast<qsizetype>(kPerStatement * 2 - 1), QLatin1Char(','));
    for (size_t i = 0; i < kPerStatement; ++i) list[static_cast<qsizetype>(i * 2)] = QLatin1Char('?');
    st_ = PrepareOnProject(sql.arg(list));
    return run.Check(st_.IsValid());
  }
  // Runs it over ids[0, n), in order.
  bool Run(const qint64* ids, size_t n) {
    if (!st_.IsValid()) return false;
    while (n > 0) {
      const size_t take = std::min(kPerStatement, n);
      st_.Reset();
      for (size_t i = 0; i < kPerStatement; ++i)
        if (!st_.Bind(static_cast<int>(i) + 1, ids[std::min(i, take - 1)])) return false;
      if (!st_.Execute()) return false;
      ids += take;
      n -= take;
    }
    return true;
  }

 private:
  Statement st_;
};

// Reads candidate ids (column 0 of the read opened in Begin), then applies
// the change to them a chunk at a time (up to ChunkSize ids, one by
// default; the chunk follows the time the last one took), a slice at a
// time. A change of several statements may go in passes (Passes()), each
// over every candidate before the next begins, so that each pass changes
// the pages of one table only; a run stopped in the middle then brings its
// later passes up to where the first got before it ends.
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
    return ApplyPasses(run, slice, false);
  }
  bool Settle(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (!collected_ || Passes() < 2) return true;
    if (!settling_) {
      settling_ = true;
      // What the first pass reached; a later pass under way goes to the end.
      end_ = pass_ == 0 ? next_ : ids_.size();
      if (pass_ == 0) NextPass();
    }
    return ApplyPasses(run, slice, true);
  }

 protected:
  virtual void Collect(Statement& st) { ids_.push_back(st.Int(0)); }
  // After the last candidate: the total and the opening post, as due.
  virtual void Collected(MaintenanceRunner& run) { (void)run; }
  // Changes one candidate and counts it; false when a statement failed.
  virtual bool Apply(MaintenanceRunner& run, qint64 id) = 0;
  // The same for ids[0, n), n at most ChunkSize(), in the pass Pass().
  virtual size_t ChunkSize() const { return 1; }
  virtual bool ApplyChunk(MaintenanceRunner& run, const qint64* ids, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (!Apply(run, ids[i])) return false;
    return true;
  }
  virtual int Passes() const { return 1; }
  int Pass() const { return pass_; }

  SlicedRead read_;
  std::vector<qint64> ids_;
  size_t next_ = 0;
  bool collected_ = false;

 private:
  bool ApplyPasses(MaintenanceRunner& run, const QElapsedTimer& slice, bool settling) {
    for (;;) {
      const size_t end = settling ? end_ : ids_.size();
      if (!sizer_) sizer_.emplace(ChunkSizer::kFirst, 1, ChunkSize());
      while (next_ < end) {
        if (settling ? run.SliceUsed(slice) : run.SliceOver(slice)) return false;
        const size_t n = fit_.Take(run, std::min(sizer_->Size(), end - next_));
        if (n == 0) return false;
        const size_t at = next_;
        next_ += n;
        const qint64 started = slice.nsecsElapsed();
        if (!ApplyChunk(run, &ids_[at], n)) return run.Check(false);
        sizer_->Took(n, slice.nsecsElapsed() - started);
        fit_.Took(run, n);
      }
      if (pass_ + 1 >= Passes()) return true;
      NextPass();
    }
  }
  // A pass changes other pages at another pace: its chunks are sized afresh.
  void NextPass() {
    ++pass_;
    next_ = 0;
    sizer_.reset();
    fit_ = DirtFit();
  }

  int pass_ = 0;
  bool settling_ = false;
  size_t end_ = 0;
  std::optional<ChunkSizer> sizer_;
  DirtFit fit_;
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
      const size_t n = fit_.Take(run, std::min(chunk_.Size(), total_ - next_));
      if (n == 0) return false;
      const qint64 started = slice.nsecsElapsed();
      if (!work_(next_, n)) return run.Check(false);
      chunk_.Took(n, slice.nsecsElapsed() - started);
      fit_.Took(run, n);
      next_ += n;
      for (size_t i = 0; i < n; ++i) run.Count();
    }
    return true;
  }

 private:
  size_t total_;
  Work work_;
  size_t next_ = 0;
  ChunkSizer chunk_{kFirstChunk, 1, kMaxChunk};
  DirtFit fit_;
};

// An all-or-nothing body whose items are read in the task's first slices
// (read answers true once they all are, or the run failed), then handed to
// work a chunk at a time as ChunkedWork does. The total, when it was not
// known at the start, follows the read.
class ReadThenChunks : public MaintenanceRoutine {
 public:
  using Read = std::function<bool(MaintenanceRunner& run, const QElapsedTimer& slice)>;
  ReadThenChunks(Read read, std::function<size_t()> count, ChunkedWork::Work work)
      : read_(std::move(read)), count_(std::move(count)), work_(std::move(work)) {}
  bool KeepsStoppedWork() const override { return false; }
  void Begin(MaintenanceRunner& run) override { run.ProgressUpdate(); }
  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (!chunks_) {
      if (!read_(run, slice)) return false;
      if (run.Failed()) return true;
      const size_t n = count_();
      if (run.TotalRecords < 0) {
        run.TotalRecords = static_cast<qint64>(n);
        run.ProgressUpdate();
      }
      chunks_.emplace(n, std::move(work_));
    }
    return chunks_->Step(run, slice);
  }

 private:
  Read read_;
  std::function<size_t()> count_;
  ChunkedWork::Work work_;
  std::optional<ChunkedWork> chunks_;
};

}  // namespace MaintenanceRoutines
