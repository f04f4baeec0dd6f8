#include "common/FileMethods.h"

#include "common/Messages.h"
#include "core/App.h"

namespace FileMethods {

void myDatabaseException(const QString& context, const DatabaseError& error, bool rollBack) {
  Application& app = App();
  if (app.ImportRunning) {
    if (app.ImportLog) app.ImportLog(QStringLiteral("Database Error: ") + error.message, QString(), 1, 0);
  } else if (!app.MaintenanceRunning) {
    Utilities::ShowMsg(app.Main().Window(), context + QStringLiteral(" Database Error: ") + error.message);
  }
  if (rollBack && app.db && app.db->TransactionDepth() > 0) app.db->Rollback();
}

}  // namespace FileMethods
