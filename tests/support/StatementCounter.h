#pragma once
// Counts the statements the project connection starts while it lives, to
// show that a piece of work runs a fixed number of queries.

#include <sqlcipher/sqlite3.h>

#include "core/ProjectDatabase.h"

class StatementCounter {
 public:
  StatementCounter() { sqlite3_trace_v2(Db()->Handle(), SQLITE_TRACE_STMT, &StatementCounter::Hit, this); }
  ~StatementCounter() { sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr); }
  StatementCounter(const StatementCounter&) = delete;
  StatementCounter& operator=(const StatementCounter&) = delete;
  int count = 0;

 private:
  static int Hit(unsigned, void* self, void*, void*) {
    ++static_cast<StatementCounter*>(self)->count;
    return 0;
  }
};
