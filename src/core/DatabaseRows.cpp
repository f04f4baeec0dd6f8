// The values and rows a read gives: FieldValue, DatabaseRow and RowSet
// (whose edits are saved through their connection).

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

// ---------------------------------------------------------------- FieldValue

QString FieldValue::StringValue() const {
  if (value_.isNull()) return QString();
  if (value_.typeId() == QMetaType::Double) {
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads as "0.3", and 2.0 as "2".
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
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    case QMetaType::Double: return static_cast<qint64>(value_.toDouble());
    default: {
      // Text: the number at its start, as SQLite reads it.
      const QString s = value_.toString().trimmed();
      int end = 0;
      if (end < s.size() && (s[end] == '-' || s[end] == '+')) ++end;
      while (end < s.size() && s[end].isDigit()) ++end;
      bool ok = false;
      const qint64 v = s.left(end).toLongLong(&ok);
      // "12abc" gives 12 and "3.7" gives 3. Text without leading digits, a lone sign, or a number
      // too large for 64 bits gives 0.
      return ok ? v : 0;
    }
  }
}

double FieldValue::DoubleValue() const {
  if (value_.isNull()) return 0.0;
  bool ok = false;
  // Text must be a number as a whole here, unlike in IntegerValue: "12abc" gives 0.0, not 12.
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
      // "2" is true; "0.0", empty text and words other than "true", such as "yes", are false.
      return ok && d != 0.0;
    }
  }
}

// --------------------------------------------------------------- DatabaseRow

DatabaseRow& DatabaseRow::Set(const QString& column, const QVariant& value) {
  // columns_ and values_ run in parallel, so both must grow together. A name that differs only in
  // case replaces the value in place and keeps its first spelling, so a column is never listed
  // twice.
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
  // An absent column and one set to an invalid value look alike here; Has tells them apart.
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

// Reads by row number and leaves the cursor alone, so it also works when the cursor is past the
// end.
FieldValue RowSet::At(int row, int index) const {
  if (row < 0 || row >= RowCount() || index < 0 || index >= ColumnCount()) return FieldValue();
  return FieldValue(rows_[static_cast<size_t>(row)][index]);
}

// Only the list of columns to write is emptied; values that SetColumn already put in the row in
// memory stay there.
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
  // A double equals only another double, so a stored 2.0 and an int 2 count as different.
  // Answering false merely costs a write, while a wrong true would lose the change.
  if (stored.typeId() == QMetaType::Double || value.typeId() == QMetaType::Double)
    return stored.typeId() == value.typeId() && stored.toDouble() == value.toDouble();
  // Here a stored 1 matches both int 1 and true.
  return stored.toLongLong() == value.toLongLong();
}

}  // namespace

void RowSet::SetColumn(const QString& name, const QVariant& value) {
  const int i = ColumnIndex(name);
  // A save that would write back what the row holds writes nothing: on the
  // open's path each such write is a commit, and a sync, of its own.
  if (i >= 0 && !AfterLastRow() && !pending_.Has(name) && Holds(rows_[cursor_][i], value)) return;
  pending_.Set(name, value);
  // The row in memory changes at once, so Column gives the new value before SaveRow has run. A
  // name outside the row set goes into pending_ alone.
  if (i >= 0 && !AfterLastRow()) rows_[cursor_][i] = value;
}

bool RowSet::SaveRow() {
  // The update finds its row by table and Id, so a row set lacking either is refused, even when
  // nothing is pending. Without a connection there is nowhere to record the error, and only false
  // is returned.
  if (!db_ || table_.isEmpty() || AfterLastRow() || ColumnIndex("Id") < 0) {
    if (db_) db_->SetError(SQLITE_MISUSE, "row set cannot be saved: no single table with Id");
    return false;
  }
  if (pending_.IsEmpty()) return true;
  // Id is read from the row in memory, which SetColumn changes, so setting Id first would aim the
  // update at another row.
  const bool ok = db_->UpdateRow(table_, Column("Id").IntegerValue(), pending_);
  pending_ = DatabaseRow();
  return ok;
}

bool RowSet::RemoveRow() {
  if (!db_ || table_.isEmpty() || AfterLastRow() || ColumnIndex("Id") < 0) {
    if (db_) db_->SetError(SQLITE_MISUSE, "row set cannot delete: no single table with Id");
    return false;
  }
  // The database goes first: when the delete fails, the row stays in memory as well.
  if (!db_->DeleteRow(table_, Column("Id").IntegerValue())) return false;
  // The cursor keeps its number and so stands on the row that followed, or past the end after the
  // last one. A loop that removes rows must not also step forward, or it skips one.
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(cursor_));
  return true;
}
