/*
 * Routes a database error to one of three places: the innermost live HeldErrors, the running
 * task's log, or a message box. myDatabaseException tries the holder first, then SaidPlainly for
 * refusals with their own sentence, then the general wording through ReportError. The holder
 * pointer and the last plain sentence are globals shared by these functions.
 */
#include "core/DatabaseErrors.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QTimer>

#include "core/Messages.h"
#include "core/ProjectDatabase.h"

namespace FileMethods {

namespace {
HeldErrors* g_held = nullptr;
// The plain sentence said in this turn of the event loop: a command whose
// writes all fail says it once.
QString g_said;

// Without an application instance nothing could clear the sentence, so it is not remembered and
// would be said again.
void SayOnce(const QString& sentence) {
  if (g_said == sentence) return;
  ReportError(sentence, sentence);
  if (QCoreApplication* loop = QCoreApplication::instance()) {
    g_said = sentence;
    QTimer::singleShot(0, loop, [] { g_said.clear(); });
  }
}
}  // namespace

HeldErrors::HeldErrors() : outer_(g_held) { g_held = this; }
// Holders nest like a stack, so they must end in reverse order of creation. An inner failure
// passes outward; the outermost holder drops its own unless its owner asked.
HeldErrors::~HeldErrors() {
  g_held = outer_;
  if (any_ && outer_) outer_->Hold(first_);
}

// The first error wins: after codes 5 and 19, First() still gives 5.
void HeldErrors::Hold(const DatabaseError& error) {
  if (any_) return;
  any_ = true;
  first_ = error;
  // A failure without an engine code still counts as a failure.
  if (!first_.IsError()) first_.code = -1;
}

bool RefusedAsReadOnly(const DatabaseError& error) { return error.code == SQLITE_READONLY; }

bool SaidReadOnly(const DatabaseError& error) {
  if (!RefusedAsReadOnly(error)) return false;
  Application& app = App();
  app.ReadOnly = true;
  SayOnce(app.ReadOnlyMessage());
  return true;
}

bool SaidPlainly(const DatabaseError& error) {
  if (SaidReadOnly(error)) return true;
  if (error.code != SQLITE_BUSY || !Db() || Db()->BusyNote().isEmpty() || error.message != Db()->BusyNote())
    return false;
  SayOnce(error.message);
  return true;
}

void myDatabaseException(const QString& context, const DatabaseError& error, bool rollBack) {
  if (g_held) {
    g_held->Hold(error);
    return;
  }
  if (!SaidPlainly(error))
    ReportError(QStringLiteral("Database Error: ") + error.message,
                context + QStringLiteral(" Database Error: ") + error.message);
  if (rollBack && Db() && Db()->TransactionDepth() > 0) Db()->Rollback();
}

// A task without an ErrorLog gets no report at all, and no box either.
void ReportError(const QString& line, const QString& message, const QString& explanation) {
  Application& app = App();
  if (const TaskState* task = app.Tasks().Reporter()) {
    if (task->ErrorLog) task->ErrorLog(line);
    return;
  }
  Utilities::ShowMsg(app.Main().Window(), message, explanation);
}

}  // namespace FileMethods
