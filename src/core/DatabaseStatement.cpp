// A prepared statement: its bound values, its steps and its columns.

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

// The type is asked for before the value, since SQLite's getters may convert the column and leave
// its type undefined. Text and blobs are copied with their byte count, so embedded zero bytes
// survive; a NULL gives an invalid QVariant.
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

// The vector's move hands over its storage, so the text pointers SQLite holds without a copy
// (BindTextBuffer) stay good. With its handle null, the emptied statement has nothing left to
// finalize.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), failed_(other.failed_), text_(std::move(other.text_)) {
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The old statement is finalized before text_ is replaced, because SQLite may still point into
    // its buffers.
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

// SQLite counts positions from 1, so position 2 uses text_[1]; Bind and BindText have
// sqlite3_bind_null refuse a position below 1 before they come here. The second resize serves a
// BindAll with more values than marks, whose extra position SQLite then refuses.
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
  // A unit below 0x80 has none of the bits of 0xFF80, so eight ASCII units give the mask 0xFFFF.
  // An é (0x00E9) leaves 0x0080, clears two mask bits and ends the loop; the plain loop goes on
  // from the same i.
  const __m128i high = _mm_set1_epi16(short(0xFF80));
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128())) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
  }
#endif
  for (; i < n; ++i) {
    if (d[i] >= 0x80) {
      // A character outside ASCII takes more than one byte, so the whole text is converted anew
      // and the bytes written so far are dropped.
      buffer = s.toUtf8();
      return;
    }
    out[i] = char(d[i]);
  }
}
}  // namespace

// A refusal counts as a failure: failed_ keeps Next from stepping until a Reset is let through.
bool Statement::Refused() {
  if (!db_ || !db_->Refuses()) return false;
  failed_ = true;
  return true;
}

bool Statement::Bind(int position, const QVariant& value) {
  if (!stmt_ || Refused()) return false;
  return BindValue(position, value, false);
}

// With unbound set, the position holds no value yet: BindAll has cleared them all and spares the
// extra sqlite3_bind_null that a lone Bind needs before a text buffer is rewritten.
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
        // SQLITE_TRANSIENT makes SQLite take its own copy, as b is gone at the end of this case.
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
  // SQLITE_STATIC hands over the pointer without a copy: the buffer must stay as it is until the
  // position is bound again, the bindings are cleared or the statement is finalized.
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
  // Clearing makes SQLite let go of the text buffers before BindValue rewrites them, and two
  // values for three marks leave the third NULL. A statement already stepped needs a Reset first,
  // or SQLite refuses the bindings.
  sqlite3_clear_bindings(stmt_);
  for (int i = 0; i < values.size(); ++i) {
    if (!BindValue(i + 1, values[i], true)) return false;
  }
  return true;
}

// False means the end of the rows or a failure; failed_ tells them apart. After an error no
// further step is made until Reset.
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
  // Bindings survive sqlite3_reset, so the text buffers have to stay too. Its result repeats the
  // error of the last step, which Next has already reported.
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

// The view points into SQLite's memory and ends with the next step or Reset. The text is fetched
// before its length, so that the length counts UTF-8 bytes; a NULL gives a null view, an empty
// text an empty one that is not null.
QByteArrayView Statement::TextBytes(int index) const {
  if (!stmt_) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  return text ? QByteArrayView(text, sqlite3_column_bytes(stmt_, index)) : QByteArrayView();
}
