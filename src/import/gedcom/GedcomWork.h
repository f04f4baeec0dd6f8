#pragma once
// What the GEDCOM read (GedcomImporter.cpp) and the ahnentafel's write
// (GedcomAhnentafelWrite.cpp) share: the placeholder of a missing name, the
// one transaction around a step's writes to the working tables and the wait
// cursor.

#include <QString>

#include "core/App.h"
#include "core/Database.h"

namespace gedcom::work {
inline const QString kPlaceholder = QStringLiteral("_____");

inline QString NoPlaceholder(const QString& name) { return name == kPlaceholder ? QString() : name; }

// The person as the summaries name them: given name, a blank, surname.
inline QString DisplayName(const QString& given, const QString& surname) {
  return NoPlaceholder(given) + QLatin1Char(' ') + NoPlaceholder(surname);
}

// One transaction around a step's writes to the working database: each
// statement committed on its own costs a pass over the whole page cache.
// What the step wrote is kept on every way out, as it was per statement.
class WorkBatch {
 public:
  explicit WorkBatch(Database& db) : t_(db) {}
  ~WorkBatch() { t_.Commit(); }
  WorkBatch(const WorkBatch&) = delete;
  WorkBatch& operator=(const WorkBatch&) = delete;

 private:
  Transaction t_;
};

class WaitCursor {
 public:
  WaitCursor() { App().Main().SetWaitCursor(true); }
  ~WaitCursor() { App().Main().SetWaitCursor(false); }
};
}  // namespace gedcom::work
