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

namespace {

QVariant ReadColumn(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
      return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, i)));
    }
    default: return QVariant();
  }
}

}  // namespace

// ---------------------------------------------------------------- FieldValue

QString FieldValue::StringValue() const {
  if (value_.isNull()) return QString();
  if (value_.typeId() == QMetaType::Double) {
    return QString::number(value_.toDouble(), 'g', 15);
  }
  return value_.toString();
}

qint64 FieldValue::IntegerValue() const {
  if (value_.isNull()) return 0;
  switch (value_.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool: return value_.toLongLong();
    case QMetaType::Double: return static_cast<qint64>(value_.toDouble());
    default: {
      // Text: the number at its start, as SQLite reads it.
      const QString s = value_.toString().trimmed();
      int end = 0;
      if (end < s.size() && (s[end] == '-' || s[end] == '+')) ++end;
      while (end < s.size() && s[end].isDigit()) ++end;
      bool ok = false;
      const qint64 v = s.left(end).toLongLong(&ok);
      return ok ? v : 0;
    }
  }
}

double FieldValue::DoubleValue() const {
  if (value_.isNull()) return 0.0;
  bool ok = false;
  const double v = value_.toDouble(&ok);
  return ok ? v : 0.0;
}

bool FieldValue::BooleanValue() const {
  if (value_.isNull()) return false;
  switch (value_.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool: return value_.toLongLong() != 0;
    case QMetaType::Double: return value_.toDouble() != 0.0;
    default: {
      const QString s = value_.toString().trimmed();
      if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
      bool ok = false;
      const double d = s.toDouble(&ok);
      return ok && d != 0.0;
    }
  }
}

// --------------------------------------------------------------- DatabaseRow

DatabaseRow& DatabaseRow::Set(const QString& column, const QVariant& value) {
  for (int i = 0; i < columns_.size(); ++i) {
    if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) {
      values_[i] = value;
      return *this;
    }
  }
  columns_.append(column);
  values_.append(value);
  return *this;
}

QVariant DatabaseRow::Value(const QString& column) const {
  for (int i = 0; i < columns_.size(); ++i) {
    if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return values_[i];
  }
  return QVariant();
}

bool DatabaseRow::Has(const QString& column) const {
  for (const auto& c : columns_) {
    if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// -------------------------------------------------------------------- RowSet

int RowSet::ColumnIndex(const QString& name) const { return index_.value(name.toLower(), -1); }

FieldValue RowSet::Column(const QString& name) const { return ColumnAt(ColumnIndex(name)); }

FieldValue RowSet::ColumnAt(int index) const {
  if (AfterLastRow() || index < 0 || index >= ColumnCount()) return FieldValue();
  return FieldValue(rows_[cursor_][index]);
}

FieldValue RowSet::At(int row, const QString& name) const { return At(row, ColumnIndex(name)); }

FieldValue RowSet::At(int row, int index) const {
  if (row < 0 || row >= RowCount() || index < 0 || index >= ColumnCount()) return FieldValue();
  return FieldValue(rows_[static_cast<size_t>(row)][index]);
}

void RowSet::EditRow() { pending_ = DatabaseRow(); }

namespace {

bool IsNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return true;
    default: return false;
  }
}

// A value the row already holds, as the engine would store it: both null,
// the same text, or the same number (the engine gives integers back as
// 64-bit, where the callers set an int or a bool).
bool Holds(const QVariant& stored, const QVariant& value) {
  if (stored.isNull() || value.isNull()) return stored.isNull() && value.isNull();
  if (stored.typeId() == QMetaType::QString && value.typeId() == QMetaType::QString)
    return stored.toString() == value.toString();
  if (!IsNumber(stored) || !IsNumber(value)) return false;
  if (stored.typeId() == QMetaType::Double || value.typeId() == QMetaType::Double)
    return stored.typeId() == value.typeId() && stored.toDouble() == value.toDouble();
  return stored.toLongLong() == value.toLongLong();
}

}  // namespace

void RowSet::SetColumn(const QString& name, const QVariant& value) {
  const int i = ColumnIndex(name);
  // A save that would write back what the row holds writes nothing: on the
  // open's path each such write is a commit, and a sync, of its own.
  if (i >= 0 && !AfterLastRow() && !pending_.Has(name) && Holds(rows_[cursor_][i], value)) return;
  pending_.Set(name, value);
  if (i >= 0 && !AfterLastRow()) rows_[cursor_][i] = value;
}

bool RowSet::SaveRow() {
  if (!db_ || table_.isEmpty() || AfterLastRow() || ColumnIndex("Id") < 0) {
    if (db_) db_->SetError(SQLITE_MISUSE, "row set cannot be saved: no single table with Id");
    return false;
  }
  if (pending_.IsEmpty()) return true;
  const bool ok = db_->UpdateRow(table_, Column("Id").IntegerValue(), pending_);
  pending_ = DatabaseRow();
  return ok;
}

bool RowSet::RemoveRow() {
  if (!db_ || table_.isEmpty() || AfterLastRow() || ColumnIndex("Id") < 0) {
    if (db_) db_->SetError(SQLITE_MISUSE, "row set cannot delete: no single table with Id");
    return false;
  }
  if (!db_->DeleteRow(table_, Column("Id").IntegerValue())) return false;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(cursor_));
  return true;
}

// ----------------------------------------------------------------- Statement

Statement::~Statement() {
  if (!stmt_) return;
  // A finalize changes the connection's list of statements: it waits for a
  // connection lent to another thread (a destructor cannot be refused). The
  // statement may outlive its Database object (a cache of statements), so
  // the connection is found by its handle.
  Database::WaitReturned(sqlite3_db_handle(stmt_));
  sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), failed_(other.failed_), text_(std::move(other.text_)) {
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_) {
      Database::WaitReturned(sqlite3_db_handle(stmt_));
      sqlite3_finalize(stmt_);
    }
    db_ = other.db_;
    stmt_ = other.stmt_;
    failed_ = other.failed_;
    text_ = std::move(other.text_);  // the bound texts move with their statement
    other.stmt_ = nullptr;
  }
  return *this;
}

QByteArray& Statement::TextBuffer(int position) {
  if (text_.empty()) text_.resize(size_t(std::max(1, sqlite3_bind_parameter_count(stmt_))));
  if (size_t(position) > text_.size()) text_.resize(size_t(position));
  return text_[size_t(position) - 1];
}

namespace {
// The UTF-8 bytes of s in buffer, reusing its storage: most bound texts are
// ASCII, and their bytes are their characters.
void ToUtf8Into(QStringView s, QByteArray& buffer) {
  const char16_t* d = s.utf16();
  const qsizetype n = s.size();
  buffer.resize(n);
  char* out = buffer.data();
  qsizetype i = 0;
#ifdef __SSE2__
  const __m128i high = _mm_set1_epi16(short(0xFF80));
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128())) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
  }
#endif
  for (; i < n; ++i) {
    if (d[i] >= 0x80) {
      buffer = s.toUtf8();
      return;
    }
    out[i] = char(d[i]);
  }
}
}  // namespace

bool Statement::Refused() {
  if (!db_ || !db_->Refuses()) return false;
  failed_ = true;
  return true;
}

bool Statement::Bind(int position, const QVariant& value) {
  if (!stmt_ || Refused()) return false;
  return BindValue(position, value, false);
}

bool Statement::BindValue(int position, const QVariant& value, bool unbound) {
  int rc;
  if (value.isNull() || !value.isValid()) {
    rc = unbound ? SQLITE_OK : sqlite3_bind_null(stmt_, position);
  } else {
    switch (value.typeId()) {
      case QMetaType::Bool: rc = sqlite3_bind_int64(stmt_, position, value.toBool() ? 1 : 0); break;
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Long:
      case QMetaType::ULong:
      case QMetaType::Short:
      case QMetaType::UShort: rc = sqlite3_bind_int64(stmt_, position, value.toLongLong()); break;
      case QMetaType::Double:
      case QMetaType::Float: rc = sqlite3_bind_double(stmt_, position, value.toDouble()); break;
      case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        rc = sqlite3_bind_blob(stmt_, position, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::QDate:
        rc = sqlite3_bind_text(stmt_, position, value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                               SQLITE_TRANSIENT);
        break;
      default: {
        // Unbound first, so the buffer is rewritten only once SQLite has let
        // go of it; a position it refuses keeps its buffer and value.
        if (!unbound) {
          rc = sqlite3_bind_null(stmt_, position);
          if (rc != SQLITE_OK) break;
        }
        QByteArray& t = TextBuffer(position);
        if (value.typeId() == QMetaType::QString) ToUtf8Into(*static_cast<const QString*>(value.constData()), t);
        else ToUtf8Into(value.toString(), t);
        return BindTextBuffer(position);
      }
    }
  }
  return Ok(rc);
}

bool Statement::BindText(int position, QByteArrayView utf8) {
  if (!stmt_ || Refused()) return false;
  const int rc = sqlite3_bind_null(stmt_, position);  // as in Bind: SQLite lets go of the buffer first
  if (!Ok(rc)) return false;
  QByteArray& t = TextBuffer(position);
  t.resize(utf8.size());
  if (!utf8.isEmpty()) memcpy(t.data(), utf8.data(), size_t(utf8.size()));
  return BindTextBuffer(position);
}

bool Statement::BindTextBuffer(int position) {
  const QByteArray& t = TextBuffer(position);
  // An empty text is bound as an empty text, never as NULL.
  return Ok(
      sqlite3_bind_text(stmt_, position, t.isEmpty() ? "" : t.constData(), static_cast<int>(t.size()), SQLITE_STATIC));
}

bool Statement::Ok(int rc) {
  if (rc == SQLITE_OK) return true;
  failed_ = true;
  if (db_) db_->SetErrorFromHandle(rc);
  return false;
}

bool Statement::BindAll(const Params& values) {
  if (!stmt_ || Refused()) return false;
  sqlite3_clear_bindings(stmt_);
  for (int i = 0; i < values.size(); ++i) {
    if (!BindValue(i + 1, values[i], true)) return false;
  }
  return true;
}

bool Statement::Next() {
  if (!stmt_ || failed_ || Refused()) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    failed_ = true;
    if (db_) db_->SetErrorFromHandle(rc);
  }
  return false;
}

bool Statement::Execute() {
  if (!stmt_) return false;
  while (Next()) {
  }
  return !failed_;
}

void Statement::Reset() {
  if (!stmt_ || Refused()) return;  // stays failed
  sqlite3_reset(stmt_);
  failed_ = false;
}

int Statement::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

QString Statement::ColumnName(int index) const {
  return stmt_ ? QString::fromUtf8(sqlite3_column_name(stmt_, index)) : QString();
}

QVariant Statement::ColumnValue(int index) const { return stmt_ ? ReadColumn(stmt_, index) : QVariant(); }

QString Statement::ColumnTable(int index) const {
  if (!stmt_) return QString();
  const char* t = sqlite3_column_table_name(stmt_, index);
  return t ? QString::fromUtf8(t) : QString();
}

qint64 Statement::Int(int index) const { return stmt_ ? sqlite3_column_int64(stmt_, index) : 0; }
double Statement::Double(int index) const { return stmt_ ? sqlite3_column_double(stmt_, index) : 0.0; }
QString Statement::Text(int index) const {
  const QByteArrayView bytes = TextBytes(index);
  return bytes.isNull() ? QString() : QString::fromUtf8(bytes);
}

QByteArrayView Statement::TextBytes(int index) const {
  if (!stmt_) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  return text ? QByteArrayView(text, sqlite3_column_bytes(stmt_, index)) : QByteArrayView();
}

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
