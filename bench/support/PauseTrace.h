#pragma once
// What ended inside the longest pause of the window during long work: the
// statements by step time, and the page-cache writes (before a commit:
// pages spilled to the file, after a sync of the journal) and misses in it.
// A probe calls GapEnded at each of its ticks. Header only.
//
// TARNWICK_BENCH_PAUSES=1 has the benchmarks that use it print it.

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <sqlite3.h>

inline bool PauseTraceWanted() { return qEnvironmentVariableIsSet("TARNWICK_BENCH_PAUSES"); }

class PauseTrace {
 public:
  using Callback = int (*)(unsigned, void*, void*, void*);
  // Traces db's statements; also (with a null context) still sees each.
  void Install(sqlite3* db, Callback also = nullptr) {
    db_ = db;
    also_ = also;
    Counters(&writes_, &misses_);
    sqlite3_trace_v2(db_, SQLITE_TRACE_PROFILE, &PauseTrace::Hit, this);
  }
  void Remove() {
    if (db_) sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    db_ = nullptr;
  }
  // A gap of the timer ended; it is the longest so far when longest.
  void GapEnded(bool longest, qint64 gap) {
    int writes = 0, misses = 0;
    Counters(&writes, &misses);
    std::lock_guard<std::mutex> lock(mutex_);
    if (longest) {
      longest_ = std::move(current_);
      gap_ = gap;
      gapWrites_ = writes - writes_;
      gapMisses_ = misses - misses_;
    }
    current_.clear();
    writes_ = writes;
    misses_ = misses;
  }
  void Print() {
    std::vector<std::pair<std::string, std::pair<qint64, qint64>>> rows(longest_.begin(), longest_.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
    std::printf("    longest pause %lld ms: cache writes %d, misses %d\n", static_cast<long long>(gap_), gapWrites_,
                gapMisses_);
    for (size_t i = 0; i < rows.size() && i < 4; ++i)
      std::printf("      %7.1f ms %6lld x  %.110s\n", rows[i].second.second / 1e6,
                  static_cast<long long>(rows[i].second.first), rows[i].first.c_str());
  }

 private:
  void Counters(int* writes, int* misses) const {
    int hi = 0;
    if (!db_) return;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_WRITE, writes, &hi, 0);
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_MISS, misses, &hi, 0);
  }
  static int Hit(unsigned, void* self, void* stmt, void* nanos) {
    auto* me = static_cast<PauseTrace*>(self);
    if (me->also_) me->also_(SQLITE_TRACE_PROFILE, nullptr, stmt, nanos);
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    std::lock_guard<std::mutex> lock(me->mutex_);
    auto& e = me->current_[sql ? std::string(sql, std::min<size_t>(std::strlen(sql), 110)) : std::string("?")];
    ++e.first;
    e.second += *static_cast<sqlite3_int64*>(nanos);
    return 0;
  }
  sqlite3* db_ = nullptr;
  Callback also_ = nullptr;
  std::mutex mutex_;
  std::map<std::string, std::pair<qint64, qint64>> current_, longest_;
  int writes_ = 0, misses_ = 0, gapWrites_ = 0, gapMisses_ = 0;
  qint64 gap_ = 0;
};
