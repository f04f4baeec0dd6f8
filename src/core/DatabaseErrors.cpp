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
  ReportError(QStringLiteral("Database Error: ") + error.message,
              context + QStringLiteral(" Database Error: ") + error.message);
  Application& app = App();
  if (rollBack && app.db && app.db->TransactionDepth() > 0) app.db->Rollback();
}

void ReportError(const QString& line, const QString& message, const QString& explanation) {
  Application& app = App();
  if (const TaskState* task = app.Tasks().Reporter()) {
    if (task->ErrorLog) task->ErrorLog(line);
    return;
  }
  Utilities::ShowMsg(app.Main().Window(), message, explanation);
}

}  // namespace FileMethods
