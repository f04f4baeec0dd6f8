#pragma once
// The transaction of a template import, committed a chunk at a time.

#include <QElapsedTimer>
#include <functional>

#include "core/Database.h"
#include "core/WorkerStatement.h"
#include "import/engine/WalCheckpointer.h"

// The commit rule of an import: one transaction per 10 seconds of work or
// 400,000 lines, whichever comes first, committed at the end and on abort.
// Each commit writes every page its chunk changed, and segment lines change
// pages all over the segment indexes: a commit of 200,000 lines costs about
// twice one of 50,000, not four times. The line bound keeps a chunk's
// changed pages (at most about 1 KiB a line) within the enlarged cache.
// While it runs the file is in WAL mode with synchronous NORMAL (the
// in-memory journaling preference keeps it so; otherwise the run switches
// to it), so a commit appends to the WAL; Finish gives the file the user's
// journal mode back. The page cache is enlarged meanwhile, so that no
// page a chunk changes leaves memory before its commit.
class ImportTransaction {
 public:
  ImportTransaction() = default;
  ~ImportTransaction();
  ImportTransaction(const ImportTransaction&) = delete;
  ImportTransaction& operator=(const ImportTransaction&) = delete;

  bool Begin();
  // After each line: commits and reopens when the chunk is due (then true,
  // also when that commit failed: see Failed).
  bool LineDone();
  // The two halves of LineDone: counts a line (true once the chunk is due),
  // and commits and reopens (true, also when that commit failed).
  bool LineCounted();
  bool CommitNow();
  // Commits what is open without reopening, ahead of Finish, and holds until
  // its checkpoint is done; false when that commit failed.
  bool CommitLast();
  // Commits what is open (normal end and abort alike); false when that fails.
  bool Finish();

  // ---- A chunk's commit beside the window, in the steps CommitNow runs at
  // once: PrepareCommit on the window's thread (BeforeCommit; the chunk
  // counts as closed), CommitStatement on the thread that holds the
  // connection, Committed back on the window's thread with its answer
  // (false after a failure: see Failed), then Reopen for the next chunk
  // (false when its begin failed, also recorded).
  // A chunk is open on an open connection.
  bool CanCommit() const;
  void PrepareCommit();
  static bool CommitStatement(Database& db);
  bool Committed(bool ok);
  bool Reopen();
  // After the last commit: holds until its checkpoint is done, as CommitLast.
  void HoldForFold();
  // The end's part on the window's thread (the checkpointer stopped, the
  // connection's checkpoints back), and what is left to run where the
  // connection is held: the fold of the WAL into the file and the page
  // cache set back, or nothing.
  // Finish then has nothing left to fold.
  WorkerStatement::Work TakeFold();
  // A commit (or the begin after it) failed: the open chunk was rolled back
  // and the transaction stays closed. Error is the database's error.
  bool Failed() const { return failed_; }
  const DatabaseError& Error() const { return error_; }

  // Runs inside the chunk just before each commit (the totals of what the
  // chunk wrote).
  std::function<void()> BeforeCommit;

  // True while the import should write nothing more: a commit that leaves
  // the WAL at HoldWalBytes or more waits (up to millis per call) for the
  // background checkpoint of what it committed, so that the WAL starts over.
  // Each wait stops the lines for the checkpoint of a whole chunk; a bound
  // of a few chunks keeps them few.
  bool Holding(int millis);

  static constexpr qint64 kMaxLines = 400000;
  static constexpr qint64 kMaxMillis = 10000;
  // Lines per chunk; only a test that must see chunks commit in a short
  // file lowers it.
  static inline qint64 MaxLines = kMaxLines;
  static constexpr qint64 kHoldWalBytes = qint64(1) << 30;
  // Only a test that must see the WAL start over in a short file lowers it.
  static inline qint64 HoldWalBytes = kHoldWalBytes;

 private:
  bool CommitChunk();

  bool open_ = false;
  bool failed_ = false;
  bool wal_ = false;     // this run switched the file to WAL
  bool walRun_ = false;  // the file is in WAL mode for this run (switched or by preference)
  WalCheckpointer checkpointer_;
  bool hold_ = false;
  bool ownCheckpointsOff_ = false;  // the checkpointer has taken them over
  DatabaseError error_;
  qint64 lines_ = 0;
  QElapsedTimer timer_;
  qint64 oldCache_ = 0;
};
