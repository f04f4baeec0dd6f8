#include "core/App.h"
#include "core/IntegrityCheck.h"

#include <QStandardPaths>

#include "core/DatabaseErrors.h"
#include "core/FalsePositive.h"
#include "core/Sources.h"

Application& App() {
  static Application instance;
  return instance;
}

Application::Application() : eKey(QStringLiteral("it+we=all")) {}

Application::~Application() = default;

QString Application::DocumentsFolder() const {
  if (!documentsOverride_.isEmpty()) return documentsOverride_;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

RowSetPtr Application::GetData(const QString& sql, const Params& params) {
  if (!isConnected || isClosing || !db) return nullptr;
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
    if (!FileMethods::SaidReadOnly(error)) task->ErrorLog(QStringLiteral("Database Error: ") + error.message);
  } else FileMethods::myDatabaseException(QStringLiteral("dbExecute"), error, false);
  return false;
}
