#pragma once
// How the lower layers report a database error, and how work that must all
// succeed or all fail holds its errors back.

#include <QString>

#include "core/Database.h"

namespace FileMethods {
// Reports a database error: while a task is under way, the task's own report
// ("Database Error: " and the engine's message in the import's log; nothing
// for a routine, which records its failure itself), otherwise a message
// reading the context, " Database Error: " and the engine's message. With
// rollBack the open transaction is rolled back.
// A write the engine refused because the file cannot be written is said in
// the open's plain read-only words instead, once for the command.
void myDatabaseException(const QString& context, const DatabaseError& error, bool rollBack);
// True when error is the engine's refusal of a write to a file it holds
// read-only. The project counts as read-only from then on, and the open's
// sentence is said (once until the event loop turns again; a task's log
// takes it as its line).
bool SaidReadOnly(const DatabaseError& error);
// The same for every refusal that has words of its own: the read-only one,
// and a write refused while the file is being updated for this version,
// whose sentence (the connection's busy note) is said as it stands, without
// "Database Error:" (once until the event loop turns again).
bool SaidPlainly(const DatabaseError& error);
// The same test without a word: error is the engine's read-only refusal.
bool RefusedAsReadOnly(const DatabaseError& error);
// The same choice for an error reported in words of its own: the line for
// the task's log, or the message and its explanation.
void ReportError(const QString& line, const QString& message, const QString& explanation = QString());
// While one lives, database errors are held instead of reported (and roll
// nothing back): work that must all succeed or all fail asks whether any
// step failed and reports the first error once itself.
class HeldErrors {
 public:
  HeldErrors();
  ~HeldErrors();
  HeldErrors(const HeldErrors&) = delete;
  HeldErrors& operator=(const HeldErrors&) = delete;
  bool Any() const { return any_; }
  const DatabaseError& First() const { return first_; }
  void Hold(const DatabaseError& error);

 private:
  HeldErrors* outer_;
  bool any_ = false;
  DatabaseError first_;
};
}  // namespace FileMethods
