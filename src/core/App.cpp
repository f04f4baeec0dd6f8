#include "core/App.h"
#include "core/IndexBuild.h"
#include "core/IntegrityCheck.h"

#include <QStandardPaths>

#include <sqlite3.h>

#include "core/DatabaseErrors.h"
#include "core/FalsePositive.h"
#include "core/Sources.h"

Application& App() {
  static Application instance;
  return instance;
}

Database* OpenDb() {
  Application& app = App();
  Database* db = app.db.get();
  if (!db || !db->IsOpen() || !app.isConnected || app.isClosing) return nullptr;
  return db;
}

namespace {

// The cipher library registers its own clean-up to run at exit when it is
// first used. Used here, before this object is whole, that clean-up runs
// after this object's destructor, which may still close a project (and fold
// its WAL) when the program ends without closing it first.
void StartTheCipherFirst() {
  sqlite3* probe = nullptr;
  if (sqlite3_open(":memory:", &probe) == SQLITE_OK) sqlite3_key(probe, "k", 1);
  sqlite3_close(probe);
}

}  // namespace

Application::Application() : eKey(QStringLiteral("it+we=all")) { StartTheCipherFirst(); }

Application::~Application() = default;

QString Application::DocumentsFolder() const {
  if (!documentsOverride_.isEmpty()) return documentsOverride_;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

RowSetPtr Application::GetData(const QString& sql, const Params& params) {
  if (!OpenDb()) return nullptr;
  RowSetPtr rs = db->Select(sql, params);
  if (!rs) {
    FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db->LastError(), false);
    return nullptr;
  }
  if (rs->IsEmpty()) return nullptr;
  return rs;
}

bool Application::dbExecute(const QString& sql, const Params& params) {
  if (!db) return false;
  if (db->Execute(sql, params)) return true;
  const DatabaseError error = db->LastError();
  // A task's log takes the line even inside work that holds its errors.
  if (const TaskState* task = tasks_.Reporter(); task && task->ErrorLog) {
    if (!FileMethods::SaidPlainly(error)) task->ErrorLog(QStringLiteral("Database Error: ") + error.message);
  } else FileMethods::myDatabaseException(QStringLiteral("dbExecute"), error, false);
  return false;
}
