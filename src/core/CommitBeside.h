#pragma once
// The COMMIT of a command's own transaction run beside the window, as a
// task's is: on a worker thread that holds the connection (WorkerStatement)
// while the window's event loop goes on painting, with "<name> :  Saving
// changes..." in the status line. For a command whose COMMIT can take long
// on a large project (the merge, the primary-key set-up, the import's
// history row): what follows the commit runs once it has returned, and the
// page that runs the command keeps itself inert until then.

#include <QString>
#include <functional>
#include <memory>

#include "core/WorkerStatement.h"

class Database;
class Transaction;

// Whether db's outer transaction may commit beside the window now: on the
// window's thread, not nested, not lent, and no task under way or holding
// the project (its slices would find the connection lent).
bool MayCommitBeside(const Database& db);

// Commits tx on a worker thread while the caller returns to the event loop;
// then(answer), answering as Transaction::Commit does, follows on the
// window's thread once the commit has returned. Meanwhile the project is
// held (the menu commands wait for it, as for a task's commit) and the
// status line says so. In place, then following before it returns, where
// nothing may run beside: tx nested in another transaction, no event loop
// on this thread, or a task under way (its slices would find the
// connection lent).
// first, when given, runs on the same thread just before the COMMIT (a
// statement whose work grows with a table); when it fails, tx is rolled
// back, its error kept, and then(false) follows.
void CommitBeside(std::unique_ptr<Transaction> tx, const QString& name, std::function<void(bool)> then,
                  WorkerStatement::Work first = {});

// Runs work on db's connection on a worker thread (the connection lent to
// it) while the caller returns to the event loop, the project held as for a
// commit; then(answer) follows on the window's thread once it has returned.
// In place, then following before it returns, where nothing may run beside:
// no event loop on this thread, or db already lent.
void StatementBeside(Database& db, WorkerStatement::Work work, std::function<void(bool)> then);
