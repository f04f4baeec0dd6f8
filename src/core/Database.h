#pragma once
// Thin RAII wrapper over the SQLCipher C API: one connection, prepared
// statements with bound values, materialised row sets, transactions.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

using Params = QVariantList;

// The last database error: the engine's message and result code.
struct DatabaseError {
  int code = 0;
  QString message;
  bool IsError() const { return code != 0; }
};

class Database;

// One value of a fetched row, with the conversions the pages use.
class FieldValue {
 public:
  FieldValue() = default;
  explicit FieldValue(QVariant v) : value_(std::move(v)) {}
  const QVariant& Value() const { return value_; }
  bool IsNull() const { return value_.isNull(); }
  QString StringValue() const;
  qint64 IntegerValue() const;
  double DoubleValue() const;
  bool BooleanValue() const;

 private:
  QVariant value_;
};

// Column names and values for adding or changing one row.
class DatabaseRow {
 public:
  DatabaseRow& Set(const QString& column, const QVariant& value);
  const QStringList& Columns() const { return columns_; }
  const QVariantList& Values() const { return values_; }
  QVariant Value(const QString& column) const;
  bool Has(const QString& column) const;
  bool IsEmpty() const { return columns_.isEmpty(); }

 private:
  QStringList columns_;
  QVariantList values_;
};

// The rows of one SELECT, held in memory, with a cursor. Fields are found by
// name (ignoring letter case) or by 0-based index. A row fetched from a
// single table with its Id column can be edited and saved, or deleted.
class RowSet {
 public:
  RowSet() = default;

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  QString ColumnName(int index) const { return columns_.value(index); }
  int ColumnIndex(const QString& name) const;  // -1 when absent
  int RowCount() const { return static_cast<int>(rows_.size()); }
  bool IsEmpty() const { return rows_.empty(); }

  // Cursor
  bool AfterLastRow() const { return cursor_ >= rows_.size(); }
  void MoveToNextRow() {
    if (cursor_ < rows_.size()) ++cursor_;
  }
  void MoveToFirstRow() { cursor_ = 0; }
  int Position() const { return static_cast<int>(cursor_); }
  void MoveTo(int row) { cursor_ = static_cast<size_t>(row); }

  // Fields of the current row. An unknown name or index gives a null value.
  FieldValue Column(const QString& name) const;
  FieldValue ColumnAt(int index) const;
  // Fields of any row.
  FieldValue At(int row, const QString& name) const;
  FieldValue At(int row, int index) const;

  // The table the columns came from, when they all came from one table.
  const QString& Table() const { return table_; }

  // Editing the current row: set values, then save them by the row's Id.
  void EditRow();
  void SetColumn(const QString& name, const QVariant& value);
  bool SaveRow();    // false and the database's error on failure
  bool RemoveRow();  // deletes the current row by Id and drops it from the set

 private:
  friend class Database;
  Database* db_ = nullptr;
  QString table_;
  QStringList columns_;
  QHash<QString, int> index_;  // lower-case name -> index
  std::vector<QVariantList> rows_;
  size_t cursor_ = 0;
  DatabaseRow pending_;
};

using RowSetPtr = std::shared_ptr<RowSet>;

// A prepared statement. Values are bound by position (1-based as in SQLite)
// or all at once.
class Statement {
 public:
  Statement() = default;
  Statement(Database* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;

  bool IsValid() const { return stmt_ != nullptr; }
  bool Bind(int position, const QVariant& value);
  // Binds UTF-8 bytes as text. They are copied: they need not outlive the call.
  bool BindText(int position, QByteArrayView utf8);
  bool BindAll(const Params& values);
  // Steps once: true while a row is available; check Failed() after false.
  bool Next();
  bool Failed() const { return failed_; }
  // Runs to completion (for statements without rows).
  bool Execute();
  void Reset();
  int ColumnCount() const;
  QString ColumnName(int index) const;
  QVariant ColumnValue(int index) const;
  QString ColumnTable(int index) const;  // the table a column comes from, if any
  qint64 Int(int index) const;
  double Double(int index) const;
  QString Text(int index) const;
  // The UTF-8 bytes of a text column, null for NULL; valid until the next step.
  QByteArrayView TextBytes(int index) const;

 private:
  // The UTF-8 form of each bound text, kept until that position is bound
  // again, so SQLite reads it in place instead of taking its own copy.
  QByteArray& TextBuffer(int position);
  // Binds the text buffer of position; false with the error recorded.
  bool BindTextBuffer(int position);
  // True for SQLITE_OK; otherwise the error is recorded.
  bool Ok(int rc);
  // Bind without the checks; unbound: the position is NULL already (after
  // sqlite3_clear_bindings), so SQLite holds no buffer of it.
  bool BindValue(int position, const QVariant& value, bool unbound);
  // The connection is lent to another thread: the call fails (recorded).
  bool Refused();

  Database* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  bool failed_ = false;
  std::vector<QByteArray> text_;
};

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing file (or creates it when create is true) and applies
  // the pass phrase. A key that does not fit, or a file that is no
  // database, fails here: the schema is read once to prove the key. vfs:
  // the name of a registered VFS to open through, else the default one.
  // readOnly: the engine opens the file for reading only (no write, no
  // checkpoint, no change of its journal mode reaches it).
  bool Open(const QString& path, const QString& key, bool create = false, const QByteArray& vfs = {},
            bool readOnly = false);
  // A private database that lives in memory only, without a key.
  bool OpenInMemory();
  void Close();
  // What keeps statements of a connection across calls (the model's caches)
  // is told just before that connection closes, so that it lets them go: a
  // statement left would keep the closed connection, its file and its page
  // cache alive until it is finalized.
  static void OnClosing(std::function<void(sqlite3*)> release);
  bool IsOpen() const { return db_ != nullptr; }
  const QString& Path() const { return path_; }
  sqlite3* Handle() const { return db_; }
  // The engine opened the file for reading only (the file cannot be written).
  bool IsReadOnly() const;
  // The engine refuses every change through this connection from now on
  // (PRAGMA query_only), and the connection leaves the file as it found it:
  // no checkpoint of its WAL, no change of its journal mode at the close.
  bool SetQueryOnly();
  bool QueryOnly() const { return queryOnly_; }
  // The next Close leaves a WAL beside the file as it is, flushed to the
  // disk, for the next open to replay and fold: no checkpoint, no change of
  // the journal mode (a large WAL's fold would hold the caller).
  void LeaveWalAtClose() { leaveWal_ = true; }
  // A connection that a test-open proved becomes the project's own: changes
  // allowed again and the close as any other's. Keyed already, it spares a
  // second derivation of the key.
  bool EndQueryOnly();

  Statement Prepare(const QString& sql);
  // Runs one statement with values, or a script of several without.
  bool Execute(const QString& sql, const Params& params = {});
  // Runs a SELECT; null on error, an empty set when no row matched.
  RowSetPtr Select(const QString& sql, const Params& params = {});
  // Inserts one row; the new Id, or -1 on error.
  qint64 AddRow(const QString& table, const DatabaseRow& row);
  bool UpdateRow(const QString& table, qint64 id, const DatabaseRow& row);
  bool DeleteRow(const QString& table, qint64 id);

  qint64 LastInsertId() const;
  int Changes() const;
  bool Rekey(const QString& key);

  // The file's journal mode in lower case ("wal", "truncate"); empty on error.
  QString JournalMode();
  // True when the file has the named index (a read may name it).
  bool HasIndex(const QString& name);
  // In WAL mode, copies every committed page of the WAL into the file and
  // empties the WAL, so that the file alone holds the whole project (a copy
  // of it is whole). True at once in any other mode; false when a reader
  // kept part of the WAL from being copied, or on error.
  bool CheckpointWal();

  // Hands the pages the connection's cache no longer holds back to the
  // system (after a large transaction set its cache back).
  void ReleaseMemory();

  // ---- Lending the connection to one other thread
  // A statement that cannot be sliced (a task's COMMIT or ROLLBACK, a WAL
  // checkpoint) runs on a worker thread while the window's thread goes on.
  // The connection is opened without SQLite's own mutex, so one thread at a
  // time: while lent, a use from any other thread is refused at once with
  // kLentMessage (the call fails, LastError() says it) instead of waiting,
  // and Close() and a statement's finalize wait for the connection to come
  // back. The borrower gives it back itself (Return), so nothing that waits
  // for it needs the lender.
  static const char* const kLentMessage;
  void LendTo(std::thread::id borrower);
  void Return();
  bool IsLent() const { return lent_.load(std::memory_order_acquire); }
  // True (and the refusal recorded) on a thread that may not use it now.
  bool Refuses();
  // While lent, a thread other than the borrower (which may not use it now).
  bool OtherThread() const { return IsLent() && std::this_thread::get_id() != borrower_; }
  // Waits until the connection of this handle, when lent to another
  // thread, is back.
  static void WaitReturned(sqlite3* handle);

  // Transactions nest: the outermost is BEGIN/COMMIT, inner ones savepoints.
  bool Begin();
  bool Commit();
  bool Rollback();
  // Atomic: a COMMIT lent to a worker changes it while the window's thread
  // may ask.
  int TransactionDepth() const { return depth_.load(); }
  // No transaction is open on the connection (SQLite's autocommit mode);
  // true as well while it is lent to another thread, whose use of it is
  // refused then.
  bool Autocommit() const;
  // Rows changed through the connection since it opened; -1 while it is
  // lent to another thread, or closed.
  qint64 TotalChanges() const;

  const DatabaseError& LastError() const { return OtherThread() ? refused_ : lastError_; }
  QString ErrorMessage() const { return LastError().message; }
  bool LastFailed() const { return LastError().IsError(); }
  void ClearError() { Error() = {}; }

  // Called by Statement and RowSet.
  void SetError(int code, const QString& message) { Error() = {code, message}; }
  // The message that a statement refused because another connection holds
  // the file's write lock gives instead of the engine's own (empty: the
  // engine's).
  void SetBusyNote(const QString& note) { busyNote_ = note; }
  const QString& BusyNote() const { return busyNote_; }
  void SetErrorFromHandle(int code);

  // Quotes a table or column name that comes from a fixed list in the code.
  static QString QuoteName(const QString& name);

 private:
  // The error of this thread's last call: a refused thread has its own.
  DatabaseError& Error() { return OtherThread() ? refused_ : lastError_; }

  sqlite3* db_ = nullptr;
  QString path_;
  DatabaseError lastError_;
  QString busyNote_;
  bool queryOnly_ = false;
  bool leaveWal_ = false;
  std::atomic<int> depth_{0};
  std::atomic<bool> lent_{false};
  std::thread::id borrower_;  // set before lent_, read after it
  DatabaseError refused_;     // written by refused threads only
};

// Rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db) { active_ = db_.Begin(); }
  ~Transaction() {
    if (active_) db_.Rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool IsActive() const { return active_; }
  bool Commit() {
    if (!active_) return false;
    active_ = false;
    return db_.Commit();
  }
  void Rollback() {
    if (active_) db_.Rollback();
    active_ = false;
  }
  Database& Db() const { return db_; }

 private:
  Database& db_;
  bool active_ = false;
};

// The transaction of one call that may run inside a longer one: its own
// when none is open; inside the one the caller holds (a task's, a bulk
// action's) it joins that one without a savepoint, since a savepoint in a
// long transaction journals again every page it changes that the
// transaction changed before. After an error there the caller takes its
// whole transaction back; Rollback and the destructor take back only a
// transaction of its own.
class CallTransaction {
 public:
  explicit CallTransaction(Database& db) : db_(db), own_(db.TransactionDepth() == 0), active_(own_ && db.Begin()) {}
  ~CallTransaction() {
    if (active_) db_.Rollback();
  }
  CallTransaction(const CallTransaction&) = delete;
  CallTransaction& operator=(const CallTransaction&) = delete;
  bool IsActive() const { return !own_ || active_; }
  // True when it joined the caller's transaction.
  bool Joined() const { return !own_; }
  bool Commit() {
    if (!own_) return true;
    if (!active_) return false;
    active_ = false;
    return db_.Commit();
  }
  void Rollback() {
    if (active_) db_.Rollback();
    active_ = false;
  }

 private:
  Database& db_;
  const bool own_;
  bool active_;
};
