#include "core/App.h"
#include "core/IndexBuild.h"
#include "core/IntegrityCheck.h"
#include "core/ProjectDatabase.h"

#include <QStandardPaths>

#include <sqlite3.h>

#include "core/DatabaseErrors.h"
#include "core/FalsePositive.h"
#include "core/IdChunks.h"
#include "core/Sources.h"

Application& App() {
  static Application instance;
  return instance;
}

std::unique_ptr<Database>& Db() { return App().db; }

Database* OpenDb() {
  Application& app = App();
  Database* db = Db().get();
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

RowSetPtr GetData(const QString& sql, const Params& params) {
  if (!OpenDb()) return nullptr;
  const std::unique_ptr<Database>& db = Db();
  RowSetPtr rs = db->Select(sql, params);
  if (!rs) {
    FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db->LastError(), false);
    return nullptr;
  }
  if (rs->IsEmpty()) return nullptr;
  return rs;
}

void GetDataByIds(const std::vector<qint64>& ids, const QString& sql, const Params& leading,
                  const std::function<void(const RowSet&)>& take, size_t chunk) {
  chunk = IdChunks::Fit(chunk, static_cast<size_t>(leading.size()));
  for (size_t from = 0; from < ids.size(); from += chunk) {
    const size_t n = std::min(chunk, ids.size() - from);
    Params params = leading;
    for (size_t i = from; i < from + n; ++i) params << ids[i];
    if (RowSetPtr rs = GetData(QString(sql).arg(IdChunks::Marks(n)), params)) take(*rs);
  }
}

void Application::CloseConnection() {
  if (db) db->Close();
}

bool dbExecute(const QString& sql, const Params& params) {
  const std::unique_ptr<Database>& db = Db();
  if (!db) return false;
  if (db->Execute(sql, params)) return true;
  const DatabaseError error = db->LastError();
  // A task's log takes the line even inside work that holds its errors.
  if (const TaskState* task = App().Tasks().Reporter(); task && task->ErrorLog) {
    if (!FileMethods::SaidPlainly(error)) task->ErrorLog(QStringLiteral("Database Error: ") + error.message);
  } else FileMethods::myDatabaseException(QStringLiteral("dbExecute"), error, false);
  return false;
}
