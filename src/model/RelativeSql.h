#pragma once
// Prepared statements kept for the open connection, for the statements that
// an import runs once per record. Each is prepared once per connection and
// reset before it runs again; values are always bound.

#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "core/Database.h"

namespace RelativeSql {
// The first row of a query; nothing when there is none. False in ok when
// the query failed (the error is left in Db()->LastError()).
std::optional<QVariantList> First(const char* sql, const Params& params, bool* ok);
// Runs a statement without rows; false on failure.
bool Run(const char* sql, const Params& params);
// Runs an INSERT; the new row's id, or -1 on failure.
qint64 Insert(const char* sql, const Params& params);
// Drops every kept statement (done by itself when the connection changes).
void Clear();

// Makes the writes of one record all or nothing. Outside a transaction it
// is a transaction of its own. Inside one (an import's chunk) a savepoint
// per record would copy every touched page to the encrypted statement
// journal, so the writer records how to undo each write instead, and a
// failure undoes them in reverse order.
class RecordGuard {
 public:
  RecordGuard();
  ~RecordGuard();
  bool IsActive() const { return active_; }
  // Records the statement that undoes a write just made (undo mode only).
  void OnUndo(const QString& sql, const Params& params);
  bool Release();
  void Rollback();

 private:
  bool active_ = false;
  bool ownTransaction_ = false;
  std::vector<std::pair<QString, Params>> undo_;
};
}  // namespace RelativeSql
