#pragma once
// What every reader that reads "a part at a time" keeps. Next(work) reads
// about `work` units more (each reader names its unit: rows, links,
// relatives, entries, windows of ids) and is false once nothing is left.
// A reader reads the project open when it was made: once that one is
// closed, or another opened, Next reads nothing and the reader is Done and
// Closed. A read that fails is reported by the reader and ends it (Done
// and Failed). The rows a part gives wait in the reader for Take.

#include <QElapsedTimer>
#include <cstddef>
#include <utility>
#include <vector>

class Database;

class PartReader {
 public:
  PartReader(const PartReader&) = delete;
  PartReader& operator=(const PartReader&) = delete;
  virtual ~PartReader() = default;

  bool Next(size_t work);
  // A part sized for a warm page cache can take seconds on a file the OS
  // no longer holds (each row a read of the disk): a reader that can stop
  // anywhere ends its part once it has run this long.
  static constexpr qint64 kPartLimitNanos = 50'000'000;
  bool Done() const { return closed_ || failed_ || Exhausted(); }
  bool Failed() const { return failed_; }
  // The project it read was closed (or none was open when it was made).
  bool Closed() const { return closed_; }

 protected:
  PartReader();
  // The project it reads, open while Part runs; null once Closed.
  Database* Db() const { return db_; }
  // Reads the next part; false once nothing is left. Runs only while the
  // reader is not Done and its project is still open.
  virtual bool Part(size_t work) = 0;
  // Every part is read.
  virtual bool Exhausted() const = 0;
  void Fail() { failed_ = true; }
  // The part under way has run past kPartLimitNanos.
  bool Overdue() const { return clock_.nsecsElapsed() > kPartLimitNanos; }

 private:
  Database* db_ = nullptr;
  bool closed_ = false, failed_ = false;
  QElapsedTimer clock_;
};

// A part reader whose parts give rows.
template <typename Row>
class PartRowReader : public PartReader {
 public:
  // The rows the parts gave since the last Take, in order.
  std::vector<Row> Take() { return std::exchange(rows_, {}); }

 protected:
  std::vector<Row> rows_;
};
