#pragma once
// The COMMIT of a command's own transaction run beside the window, as a
// task's is: on a worker thread that holds the connection (WorkerStatement)
// while the window's event loop goes on painting, with "<name> :  Saving
// changes..." in the status line. For a command of one turn whose COMMIT
// can take long on a large project (the merge, the primary-key set-up).
// No input is taken meanwhile (what the user does waits until the commit
// has returned); the page that runs the command keeps itself inert.

#include <QString>

class Database;
class Transaction;

// Commits tx and answers as Transaction::Commit does, once the commit has
// returned. In place where nothing may run beside: tx nested in another
// transaction, no event loop on this thread, or a task under way (its
// slices would find the connection lent).
bool CommitBeside(Transaction& tx, const QString& name);
