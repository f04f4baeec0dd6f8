#include "import/engine/ImportTransaction.h"

#include <QFileInfo>
#include <exception>
#include <utility>

#include "core/CooperativeTask.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"
#include "import/engine/EngineSupport.h"

using namespace EngineSupport;

// ------------------------------------------------------ ImportTransaction

ImportTransaction::~ImportTransaction() { Finish(); }

bool ImportTransaction::Begin() {
  Database* db = Db().get();
  failed_ = false;
  error_ = {};
  if (!db || !db->IsOpen()) return false;
  if (oldCache_ == 0) {
    RowSetPtr rs = db->Select(QStringLiteral("PRAGMA cache_size"));
    oldCache_ = rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : 20000;
    if (oldCache_ == 0) oldCache_ = 20000;
    // Room for every page a chunk changes: the segment and key indexes take
    // inserts all over, and a spill mid-chunk waits behind the checkpoint's
    // writes. A larger cache from the open is kept. cache_size is pages when
    // positive, KiB when negative.
    RowSetPtr page = oldCache_ > 0 ? db->Select(QStringLiteral("PRAGMA page_size")) : nullptr;
    const qint64 pageBytes = page && !page->IsEmpty() ? page->ColumnAt(0).IntegerValue() : 1024;
    const qint64 kib = oldCache_ < 0 ? -oldCache_ : oldCache_ * pageBytes / 1024;
    if (kib < CooperativeTask::kBulkCacheKiB)
      db->Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(CooperativeTask::kBulkCacheKiB));
  }
  // Under the rollback journal each commit rewrites every index page the
  // chunk touched; in WAL mode it only appends them. The mode cannot change
  // inside a transaction; a file that refuses it keeps its own.
  // The in-memory journaling preference keeps the file in WAL mode already.
  if (!walRun_ && db->TransactionDepth() == 0) {
    if (App().Options && App().Options->UseMemoryJournal) {
      walRun_ = db->JournalMode() == QLatin1String("wal");
    } else {
      RowSetPtr rs = db->Select(QStringLiteral("PRAGMA journal_mode = WAL"));
      wal_ =
          rs && !rs->IsEmpty() && rs->ColumnAt(0).StringValue().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
      if (wal_) db->Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
      walRun_ = wal_;
    }
    // The checkpoints (and their fsyncs) move off this thread; without a
    // second connection the commits keep their own.
    hold_ = false;
    ownCheckpointsOff_ = false;
    if (walRun_) checkpointer_.Start(db->Path(), App().eKey);
  }
  open_ = db->Begin();
  lines_ = 0;
  timer_.start();
  return open_;
}

bool ImportTransaction::CommitChunk() {
  PrepareCommit();
  return Committed(CommitStatement(*Db()));
}

void ImportTransaction::PrepareCommit() {
  if (BeforeCommit) BeforeCommit();
  open_ = false;
}

bool ImportTransaction::CommitStatement(Database& db) { return db.Commit(); }

bool ImportTransaction::Committed(bool ok) {
  Database* db = Db().get();
  if (!ok) {
    // The database rolled the chunk back.
    failed_ = true;
    error_ = db ? db->LastError() : DatabaseError{};
    if (error_.message.isEmpty()) error_ = {1, QStringLiteral("cannot commit - no transaction is active")};
    return false;
  }
  // While the checkpoints' connection still opens, its first checkpoint
  // waits for it. The writes wait for the checkpoint (the tail of the last
  // commit: the earlier ones were copied while the lines ran) only once the
  // WAL has reached its bound, so that it starts over then.
  const bool ready = checkpointer_.Ready();
  if (ready || checkpointer_.Opening()) {
    if (ready && !ownCheckpointsOff_) ownCheckpointsOff_ = db->Execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    checkpointer_.Request();
    if (QFileInfo(db->Path() + QStringLiteral("-wal")).size() >= HoldWalBytes) hold_ = true;
  }
  return true;
}

bool ImportTransaction::Holding(int millis) {
  if (!hold_) return false;
  hold_ = !checkpointer_.WaitIdle(millis);
  // The wait is no work of the chunk: its time starts with its first line.
  if (!hold_ && open_ && lines_ == 0) timer_.restart();
  return hold_;
}

bool ImportTransaction::LineDone() { return LineCounted() && CommitNow(); }

bool ImportTransaction::CommitLast() {
  Database* db = Db().get();
  if (!open_ || !db || !db->IsOpen()) {
    open_ = false;
    return true;
  }
  if (!CommitChunk()) return false;
  // The fold at the end then finds everything copied.
  HoldForFold();
  return true;
}

bool ImportTransaction::LineCounted() {
  if (!open_) return false;
  ++lines_;
  return lines_ >= MaxLines || (lines_ % 256 == 0 && timer_.elapsed() >= kMaxMillis);
}

bool ImportTransaction::CommitNow() {
  if (!open_) return false;
  Database* db = Db().get();
  if (!db || !db->IsOpen()) {
    open_ = false;
    return true;
  }
  if (!CommitChunk()) return true;
  Reopen();
  return true;
}

bool ImportTransaction::CanCommit() const {
  const Database* db = Db().get();
  return open_ && db && db->IsOpen();
}

bool ImportTransaction::Reopen() {
  Database* db = Db().get();
  open_ = db && db->Begin();
  if (!open_) {
    failed_ = true;
    error_ = db ? db->LastError() : DatabaseError{1, QStringLiteral("no database is open")};
  }
  lines_ = 0;
  timer_.restart();
  return open_;
}

void ImportTransaction::HoldForFold() {
  if (checkpointer_.Ready()) hold_ = true;
}

bool ImportTransaction::Finish() {
  Database* db = Db().get();
  bool ok = true;
  if (open_ && db && db->IsOpen()) ok = CommitChunk();
  open_ = false;
  if (WorkerStatement::Work fold = TakeFold(); fold && db) fold(*db);
  return ok;
}

WorkerStatement::Work ImportTransaction::TakeFold() {
  Database* db = Db().get();
  // The fold below needs the only connection to the file.
  checkpointer_.Stop();
  hold_ = false;
  WorkerStatement::Work fold;
  if (db && db->IsOpen()) {
    if (ownCheckpointsOff_) db->Execute(QStringLiteral("PRAGMA wal_autocheckpoint = 1000"));
    ownCheckpointsOff_ = false;
    // Folds the WAL back into the file; a file that stays in WAL mode (another
    // connection holds it) gets its mode back at the next open.
    WorkerStatement::Work journal;
    if (wal_) {
      const bool inMemory = App().Options && App().Options->UseMemoryJournal;
      journal = [inMemory](Database&) { return SettingsMethods::ApplyJournalMode(inMemory); };
    } else if (walRun_) {
      // Under the preference the file stays in WAL mode; what the background
      // checkpoints left goes into the file now.
      journal = [](Database& d) { return d.CheckpointWal(); };
    }
    // The cache set back where the connection is held too: freeing the pages
    // of a large chunk and giving them back to the system takes a good part
    // of a second.
    const qint64 cache = oldCache_;
    if (journal || cache != 0) {
      fold = [journal = std::move(journal), cache](Database& d) {
        const bool ok = !journal || journal(d);
        if (cache != 0) {
          d.Execute(QStringLiteral("PRAGMA cache_size = ") + QString::number(cache));
          d.ReleaseMemory();
        }
        return ok;
      };
    }
  }
  oldCache_ = 0;
  wal_ = false;
  walRun_ = false;
  return fold;
}
