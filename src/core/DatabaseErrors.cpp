#include "core/DatabaseErrors.h"

#include "core/App.h"
#include "core/Messages.h"

namespace FileMethods {

namespace {
HeldErrors* g_held = nullptr;
}

HeldErrors::HeldErrors() : outer_(g_held) { g_held = this; }
HeldErrors::~HeldErrors() {
  g_held = outer_;
  if (any_ && outer_) outer_->Hold(first_);
}

void HeldErrors::Hold(const DatabaseError& error) {
  if (any_) return;
  any_ = true;
  first_ = error;
  // A failure without an engine code still counts as a failure.
  if (!first_.IsError()) first_.code = -1;
}

void myDatabaseException(const QString& context, const DatabaseError& error, bool rollBack) {
  if (g_held) {
    g_held->Hold(error);
    return;
  }
  Application& app = App();
  if (app.ImportRunning) {
    if (app.ImportLog) app.ImportLog(QStringLiteral("Database Error: ") + error.message, QString(), 1, 0);
  } else if (!app.MaintenanceRunning) {
    Utilities::ShowMsg(app.Main().Window(), context + QStringLiteral(" Database Error: ") + error.message);
  }
  if (rollBack && app.db && app.db->TransactionDepth() > 0) app.db->Rollback();
}

}  // namespace FileMethods
