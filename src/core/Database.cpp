// The connection: open, keyed, lent to another thread and returned,
// closed; the statements it runs, its transactions, and the lower() it
// registers.

#include "core/Database.h"

#include "core/DurableFiles.h"
#include "core/SqlFunctions.h"
#include "core/TableStamps.h"

#include <sqlite3.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <QFileInfo>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// ------------------------------------------------------------ lower()

namespace {
void UnicodeLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto* z = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  if (!z) return sqlite3_result_null(ctx);
  const int n = sqlite3_value_bytes(argv[0]);
  int i = 0;
  while (i < n && static_cast<unsigned char>(z[i]) < 0x80) ++i;
  if (i == n) {  // plain ASCII, the common case: no conversion through UTF-16
    char* out = static_cast<char*>(sqlite3_malloc(n + 1));
    if (!out) return sqlite3_result_error_nomem(ctx);
    for (int k = 0; k < n; ++k) {
      const char c = z[k];
      out[k] = (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
    }
    out[n] = 0;
    return sqlite3_result_text(ctx, out, n, sqlite3_free);
  }
  const QByteArray lowered = SqlLower(QString::fromUtf8(z, n)).toUtf8();
  sqlite3_result_text(ctx, lowered.constData(), static_cast<int>(lowered.size()), SQLITE_TRANSIENT);
}
}  // namespace

QString SqlLower(const QString& text) { return text.toLower(); }

bool RegisterUnicodeLower(sqlite3* handle) {
  return handle && sqlite3_create_function(handle, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                           &UnicodeLower, nullptr, nullptr) == SQLITE_OK;
}

// ------------------------------------------------------------------ Database

const char* const Database::kLentMessage = "the database is busy saving changes: try again when they are saved";

Database::~Database() { Close(); }

namespace {
// The connections lent out, with their borrowers, for the waits of Close
// and of a statement's finalize.
struct Loans {
  std::atomic<int> count{0};
  std::mutex mutex;
  std::condition_variable returned;
  std::vector<std::pair<sqlite3*, std::thread::id>> out;
};
Loans& TheLoans() {
  static auto* loans = new Loans;  // statements are finalized after static objects die
  return *loans;
}
}  // namespace

void Database::LendTo(std::thread::id borrower) {
  Loans& loans = TheLoans();
  {
    std::lock_guard<std::mutex> lock(loans.mutex);
    loans.out.emplace_back(db_, borrower);
    loans.count.fetch_add(1);
  }
  borrower_ = borrower;
  lent_.store(true, std::memory_order_release);
}

void Database::Return() {
  Loans& loans = TheLoans();
  {
    std::lock_guard<std::mutex> lock(loans.mutex);
    lent_.store(false, std::memory_order_release);
    auto it = std::find_if(loans.out.begin(), loans.out.end(), [this](const auto& l) { return l.first == db_; });
    // Lent before it was open (a connection beside the window opens on its
    // worker): the loan was recorded without a handle.
    if (it == loans.out.end())
      it = std::find_if(loans.out.begin(), loans.out.end(),
                        [this](const auto& l) { return !l.first && l.second == borrower_; });
    if (it != loans.out.end()) {
      loans.out.erase(it);
      loans.count.fetch_sub(1);
    }
  }
  loans.returned.notify_all();
}

void Database::WaitReturned(sqlite3* handle) {
  Loans& loans = TheLoans();
  if (!handle || loans.count.load() == 0) return;
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(loans.mutex);
  loans.returned.wait(lock, [&] {
    return std::none_of(loans.out.begin(), loans.out.end(),
                        [&](const auto& l) { return l.first == handle && l.second != self; });
  });
}

bool Database::Refuses() {
  if (!OtherThread()) return false;
  refused_ = {SQLITE_MISUSE, QString::fromLatin1(kLentMessage)};
  return true;
}

void Database::ReleaseMemory() {
  if (!db_ || Refuses()) return;
  sqlite3_db_release_memory(db_);
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void Database::SetErrorFromHandle(int code) {
  QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code));
  if (msg.isEmpty() || msg == QLatin1String("not an error")) msg = QString::fromUtf8(sqlite3_errstr(code));
  if (code == SQLITE_BUSY && !busyNote_.isEmpty()) msg = busyNote_;
  Error() = {code, msg};
}

bool Database::Open(const QString& path, const QString& key, bool create, const QByteArray& vfs, bool readOnly) {
  Close();
  Error() = {};
  // A connection is only ever used on the thread that opened it (the work
  // runs as slices on the user-interface thread), so SQLite's per-call
  // connection mutex is left out.
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0)) |
                    SQLITE_OPEN_NOMUTEX;
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &handle, flags,
                           vfs.isEmpty() ? nullptr : vfs.constData());
  if (rc != SQLITE_OK) {
    Error() = {rc, handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc))};
    if (handle) sqlite3_close_v2(handle);
    return false;
  }
  db_ = handle;
  path_ = path;
  const QByteArray k = key.toUtf8();
  if (!k.isEmpty()) {
    rc = sqlite3_key(db_, k.constData(), static_cast<int>(k.size()));
    if (rc != SQLITE_OK) {
      SetErrorFromHandle(rc);
      Close();
      return false;
    }
  }
  // The key is only checked when the first page is read.
  rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    SetErrorFromHandle(rc);
    const DatabaseError e = Error();
    Close();
    Error() = e;
    return false;
  }
  sqlite3_extended_result_codes(db_, 0);
  RegisterUnicodeLower(db_);
  TableStamps::Opened(*this, db_);
  return true;
}

bool Database::OpenInMemory() {
  Close();
  Error() = {};
  sqlite3* handle = nullptr;
  const int rc =
      sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    Error() = {rc, handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc))};
    if (handle) sqlite3_close_v2(handle);
    return false;
  }
  db_ = handle;
  path_ = QStringLiteral(":memory:");
  sqlite3_extended_result_codes(db_, 0);
  RegisterUnicodeLower(db_);
  TableStamps::Opened(*this, db_);
  return true;
}

bool Database::IsReadOnly() const { return db_ && !OtherThread() && sqlite3_db_readonly(db_, "main") == 1; }

bool Database::SetQueryOnly() {
  if (!Execute(QStringLiteral("PRAGMA query_only = ON"))) return false;
  queryOnly_ = true;
  return true;
}

bool Database::EndQueryOnly() {
  if (!Execute(QStringLiteral("PRAGMA query_only = OFF"))) return false;
  queryOnly_ = false;
  leaveWal_ = false;
  return true;
}

QString Database::JournalMode() {
  RowSetPtr rs = Select(QStringLiteral("PRAGMA journal_mode"));
  return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue().toLower() : QString();
}

bool Database::HasIndex(const QString& name) {
  RowSetPtr rs = Select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {name});
  return rs && !rs->IsEmpty();
}

bool Database::CheckpointWal() {
  if (!db_ || Refuses()) return false;
  const QString mode = JournalMode();
  if (mode.isEmpty()) return false;
  if (mode != QLatin1String("wal")) return true;
  // The checkpoint writes the file: not from a connection that leaves it as it is.
  if (queryOnly_ || IsReadOnly()) return false;
  // One row: busy (1 when a reader held part of the WAL back), the WAL's
  // pages, the pages copied.
  RowSetPtr rs = Select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  return rs && !rs->IsEmpty() && rs->ColumnAt(0).IntegerValue() == 0;
}

namespace {

// Never destroyed: a connection may close while the program's statics end.
std::vector<std::function<void(sqlite3*)>>& ClosingListeners() {
  static auto* listeners = new std::vector<std::function<void(sqlite3*)>>;
  return *listeners;
}

}  // namespace

void Database::OnClosing(std::function<void(sqlite3*)> release) { ClosingListeners().push_back(std::move(release)); }

namespace {

// The library's close of a file's last connection in this process copies
// the WAL into the file; a shared lock on the file held meanwhile by another
// handle of the process keeps it from doing so, and so from removing the
// WAL. Taken through the default VFS, which counts the locks of every handle
// on one file together.
class WalKeeper {
 public:
  explicit WalKeeper(sqlite3* db) {
    const char* name = sqlite3_db_filename(db, "main");
    vfs_ = sqlite3_vfs_find(nullptr);
    if (!name || !*name || !vfs_) return;
    // The WAL's frames are on the disk before it is left to the next open.
    const QString wal = QString::fromUtf8(name) + QStringLiteral("-wal");
    if (QFileInfo::exists(wal)) DurableFiles::SyncFile(wal, nullptr);
    room_.resize(size_t(vfs_->szOsFile));
    auto* file = reinterpret_cast<sqlite3_file*>(room_.data());
    int flags = 0;
    if (vfs_->xOpen(vfs_, name, file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags) != SQLITE_OK) {
      if (file->pMethods) file->pMethods->xClose(file);
      return;
    }
    file_ = file;
    locked_ = file_->pMethods->xLock(file_, SQLITE_LOCK_SHARED) == SQLITE_OK;
  }
  ~WalKeeper() {
    if (!file_) return;
    if (locked_) file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
    file_->pMethods->xClose(file_);
  }
  WalKeeper(const WalKeeper&) = delete;
  WalKeeper& operator=(const WalKeeper&) = delete;

 private:
  sqlite3_vfs* vfs_ = nullptr;
  std::vector<char> room_;
  sqlite3_file* file_ = nullptr;
  bool locked_ = false;
};

}  // namespace

void Database::Close() {
  WaitReturned(db_);
  if (db_) {
    for (const auto& release : ClosingListeners()) release(db_);
    const bool leaveWal = leaveWal_ && path_ != QLatin1String(":memory:");
    // The last connection's close folds the WAL into the file and removes
    // it, unless a statement still open keeps the connection alive. Leaving
    // WAL mode does both now; the next open sets the user's mode again.
    if (!leaveWal && depth_ == 0 && path_ != QLatin1String(":memory:") && !queryOnly_ && !IsReadOnly()) {
      const DatabaseError kept = Error();
      if (JournalMode() == QLatin1String("wal")) Select(QStringLiteral("PRAGMA journal_mode = TRUNCATE"));
      Error() = kept;
    }
    {
      std::unique_ptr<WalKeeper> keeper = leaveWal ? std::make_unique<WalKeeper>(db_) : nullptr;
      sqlite3_close_v2(db_);
    }
    db_ = nullptr;
    TableStamps::Closed(*this);
  }
  depth_ = 0;
  queryOnly_ = false;
  leaveWal_ = false;
}

Statement Database::Prepare(const QString& sql) {
  if (Refuses()) return Statement();
  if (!db_) {
    Error() = {SQLITE_MISUSE, QStringLiteral("no database is open")};
    return Statement();
  }
  sqlite3_stmt* stmt = nullptr;
  const QByteArray text = sql.toUtf8();
  const int rc = sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    SetErrorFromHandle(rc);
    if (stmt) sqlite3_finalize(stmt);
    return Statement();
  }
  return Statement(this, stmt);
}

bool Database::Execute(const QString& sql, const Params& params) {
  if (Refuses()) return false;
  Error() = {};
  if (!db_) {
    Error() = {SQLITE_MISUSE, QStringLiteral("no database is open")};
    return false;
  }
  if (params.isEmpty()) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      Error() = {rc, rc == SQLITE_BUSY && !busyNote_.isEmpty() ? busyNote_
                     : err                                     ? QString::fromUtf8(err)
                                                               : QString::fromUtf8(sqlite3_errstr(rc))};
      sqlite3_free(err);
      return false;
    }
    return true;
  }
  Statement st = Prepare(sql);
  if (!st.IsValid()) return false;
  return st.BindAll(params) && st.Execute();
}

RowSetPtr Database::Select(const QString& sql, const Params& params) {
  if (Refuses()) return nullptr;
  Error() = {};
  Statement st = Prepare(sql);
  if (!st.IsValid() || !st.BindAll(params)) return nullptr;
  auto rs = std::make_shared<RowSet>();
  rs->db_ = this;
  const int n = st.ColumnCount();
  bool oneTable = n > 0;
  QString table;
  for (int i = 0; i < n; ++i) {
    const QString name = st.ColumnName(i);
    rs->columns_.append(name);
    const QString key = name.toLower();
    if (!rs->index_.contains(key)) rs->index_.insert(key, i);
    // The source table is remembered when every column comes from the same one.
    const QString t = st.ColumnTable(i);
    if (t.isEmpty() || (!table.isEmpty() && t.compare(table, Qt::CaseInsensitive) != 0)) oneTable = false;
    if (table.isEmpty()) table = t;
  }
  if (oneTable) rs->table_ = table;
  while (st.Next()) {
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row.append(st.ColumnValue(i));
    rs->rows_.push_back(std::move(row));
  }
  if (st.Failed()) return nullptr;
  return rs;
}

qint64 Database::AddRow(const QString& table, const DatabaseRow& row) {
  Error() = {};
  QStringList cols;
  QStringList marks;
  for (const auto& c : row.Columns()) {
    cols << QuoteName(c);
    marks << QStringLiteral("?");
  }
  const QString sql =
      cols.isEmpty()
          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteName(table))
          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QuoteName(table), cols.join(','), marks.join(','));
  Statement st = Prepare(sql);
  if (!st.IsValid() || !st.BindAll(row.Values()) || !st.Execute()) return -1;
  return LastInsertId();
}

bool Database::UpdateRow(const QString& table, qint64 id, const DatabaseRow& row) {
  Error() = {};
  if (row.IsEmpty()) return true;
  QStringList sets;
  for (const auto& c : row.Columns()) sets << QuoteName(c) + QStringLiteral(" = ?");
  Params values = row.Values();
  values << id;
  return Execute(QStringLiteral("UPDATE %1 SET %2 WHERE Id = ?").arg(QuoteName(table), sets.join(", ")), values);
}

bool Database::DeleteRow(const QString& table, qint64 id) {
  return Execute(QStringLiteral("DELETE FROM %1 WHERE Id = ?").arg(QuoteName(table)), {id});
}

qint64 Database::LastInsertId() const { return db_ && !OtherThread() ? sqlite3_last_insert_rowid(db_) : -1; }

int Database::Changes() const { return db_ && !OtherThread() ? sqlite3_changes(db_) : 0; }

bool Database::Autocommit() const { return !db_ || OtherThread() || sqlite3_get_autocommit(db_) != 0; }

qint64 Database::TotalChanges() const { return db_ && !OtherThread() ? sqlite3_total_changes(db_) : -1; }

bool Database::Rekey(const QString& key) {
  if (!db_ || Refuses()) return false;
  const QByteArray k = key.toUtf8();
  const int rc = sqlite3_rekey(db_, k.constData(), static_cast<int>(k.size()));
  if (rc != SQLITE_OK) {
    SetErrorFromHandle(rc);
    return false;
  }
  return true;
}

bool Database::Begin() {
  if (Refuses()) return false;
  const bool ok = Execute(depth_ == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT sp%1").arg(depth_));
  if (ok) ++depth_;
  return ok;
}

bool Database::Commit() {
  if (Refuses() || depth_ <= 0) return false;
  --depth_;
  if (depth_ == 0) {
    if (Execute(QStringLiteral("COMMIT"))) return true;
    const DatabaseError e = Error();
    Execute(QStringLiteral("ROLLBACK"));
    Error() = e;
    return false;
  }
  return Execute(QStringLiteral("RELEASE sp%1").arg(depth_));
}

bool Database::Rollback() {
  if (Refuses() || depth_ <= 0) return false;
  const DatabaseError e = Error();  // keep the error that caused the rollback
  --depth_;
  bool ok;
  if (depth_ == 0) {
    ok = Execute(QStringLiteral("ROLLBACK"));
  } else {
    ok = Execute(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(depth_));
    TableStamps::SavepointRolledBack(*this);  // no hook tells of it
  }
  if (e.IsError()) Error() = e;
  return ok;
}

QString Database::QuoteName(const QString& name) {
  QString n = name;
  n.replace('"', QLatin1String("\"\""));
  return '"' + n + '"';
}
