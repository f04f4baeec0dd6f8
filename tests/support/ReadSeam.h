#pragma once
// What the project's connection prepares while a ReadSeam lives: with Slow,
// each SELECT takes the given time to prepare, so that a read in windows of
// a time each takes more than one part of a fill; with Refuse, every read
// of that table is refused, as a read that fails in the middle of a fill.

#include <QThread>
#include <QtGlobal>

#include <sqlcipher/sqlite3.h>

#include "core/Database.h"
#include "core/ProjectDatabase.h"

class ReadSeam {
 public:
  ReadSeam() { Install(); }
  ~ReadSeam() { sqlite3_set_authorizer(Db()->Handle(), nullptr, nullptr); }
  ReadSeam(const ReadSeam&) = delete;
  ReadSeam& operator=(const ReadSeam&) = delete;
  void Slow(unsigned long millis) {
    slowMillis_ = millis;
    Install();
  }
  void Refuse(const char* table) {
    refused_ = table;
    Install();
  }

 private:
  // Set again, the authorizer expires the statements made under the last one.
  void Install() { sqlite3_set_authorizer(Db()->Handle(), &Judge, this); }
  static int Judge(void* self, int action, const char* table, const char*, const char*, const char*) {
    const auto* seam = static_cast<const ReadSeam*>(self);
    if (action == SQLITE_SELECT && seam->slowMillis_) QThread::msleep(seam->slowMillis_);
    if (action == SQLITE_READ && seam->refused_ && table && qstrcmp(table, seam->refused_) == 0) return SQLITE_DENY;
    return SQLITE_OK;
  }
  unsigned long slowMillis_ = 0;
  const char* refused_ = nullptr;
};
