/*
 * Writes, looks up and edits the shared totals of two relatives, kept as a row of ICWs. An object
 * has two ways to store: SetValues goes through UpdateDatabase to UpdateICW, which looks for the
 * row and merges into it, while SetNewValues goes through AddRow straight to the insert. Both turn
 * away the same pairs through Refused and put the lower id first, because the lookups search in
 * that order alone. SetICWField stores a single typed value, overwriting the column without
 * merging.
 */
#include "model/ICW.h"

#include <QDate>
#include <algorithm>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeSql.h"

// Resets the message and the time alone; ids and totals stay as they were. The date stored with a
// row is taken fresh at each write, not from DateAdded.
void ICW::Constructor() {
  ErrorMsg.clear();
  DateAdded = Utilities::LocalNow();
}

void ICW::Assign(qint64 relativeId1, qint64 relativeId2, double cMs, qint64 numSegments, double largestSegment,
                 qint64 matchSource) {
  RelativeId1 = relativeId1;
  RelativeId2 = relativeId2;
  cMS = cMs;
  NumSegments = numSegments;
  LargestSegment = largestSegment;
  MatchSource = matchSource;
}

void ICW::SetValues(qint64 relativeId1, qint64 relativeId2, double cMs, qint64 numSegments, double largestSegment,
                    qint64 matchSource) {
  Assign(relativeId1, relativeId2, cMs, numSegments, largestSegment, matchSource);
  UpdateDatabase(false);
}

void ICW::SetNewValues(qint64 relativeId1, qint64 relativeId2, double cMs, qint64 numSegments, double largestSegment,
                       qint64 matchSource) {
  Assign(relativeId1, relativeId2, cMs, numSegments, largestSegment, matchSource);
  AddRow();
}

namespace {

bool Refused(qint64 a, qint64 b) { return a == b || a == -1 || b == -1; }

// True when the stored value is this one, of the type a write of it stores.
bool Holds(const QVariant& stored, double value) {
  // A total stored as the integer 40 does not hold 40.0: the type test fails and the full update
  // writes it again as a double. A NULL fails the test in the same way.
  return stored.typeId() == QMetaType::Double && stored.toDouble() == value;
}
bool Holds(const QVariant& stored, qint64 value) {
  return stored.typeId() == QMetaType::LongLong && stored.toLongLong() == value;
}

// The pair, lower id first, as a new row; false on a database error.
bool InsertPair(qint64 lo, qint64 hi, double cMs, qint64 numSegments, double largestSegment, qint64 matchSource) {
  return RelativeSql::Insert(
             "Insert into ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment, DateAdded) "
             "values (?, ?, ?, ?, ?, ?, ?)",
             {lo, hi, matchSource, cMs, numSegments, largestSegment, Utilities::LocalTodayIso()}) >= 0;
}

}  // namespace

bool ICW::AddRow() {
  if (Refused(RelativeId1, RelativeId2)) return false;
  Swap();
  return InsertPair(RelativeId1, RelativeId2, cMS, NumSegments, LargestSegment, MatchSource);
}

// Without this order a pair given as 9 and 4 would be stored where no lookup finds it, since ToICW
// and UpdateICW search for 4 and 9. The object's own ids stay exchanged after the write.
void ICW::Swap() {
  if (RelativeId2 < RelativeId1) std::swap(RelativeId1, RelativeId2);
}

bool ICW::UpdateDatabase(bool replace) {
  if (Refused(RelativeId1, RelativeId2)) return false;
  Swap();
  // Count and cM trade places here against this class's own order; both are numbers, so a mix-up
  // would convert silently and still compile.
  return ICWMethods::UpdateICW(RelativeId1, RelativeId2, NumSegments, cMS, LargestSegment, MatchSource, replace);
}

namespace ICWMethods {

bool UpdateICW(qint64 relativeId1, qint64 relativeId2, qint64 numSegments, double cMs, double largestSegment,
               qint64 matchSource, bool replace) {
  if (Refused(relativeId1, relativeId2)) return false;
  const qint64 lo = std::min(relativeId1, relativeId2), hi = std::max(relativeId1, relativeId2);
  bool ok = false;
  const auto row = RelativeSql::First(
      "Select Id, MatchSource, cMs, NumSegments, LargestSegment from ICWs where RelativeId1 = ? and RelativeId2 = ? "
      "Order By Id",
      {lo, hi}, &ok);
  // A failed lookup is not a missing row: adding one could duplicate the pair.
  if (!ok) return false;
  if (!row) return InsertPair(lo, hi, cMs, numSegments, largestSegment, matchSource);
  const qint64 storedSource = FieldValue(row->at(1)).IntegerValue();
  double cms = FieldValue(row->at(2)).DoubleValue();
  qint64 segments = FieldValue(row->at(3)).IntegerValue();
  double largest = FieldValue(row->at(4)).DoubleValue();
  if (replace) {
    cms = cMs;
    segments = numSegments;
    largest = largestSegment;
  } else {
    // Each total is compared on its own, so the result can mix two readings: stored 40 cM, 3
    // segments, largest 20 and new 35, 4, 22 give 40, 4, 22.
    if (cms < cMs) cms = cMs;
    if (segments < numSegments) segments = numSegments;
    if (largest < largestSegment) largest = largestSegment;
  }
  // The 0 lasts, with replace or without: a stored 0 met by source 5 differs again and stays 0.
  // RemoveICWsNotShared passes over such rows.
  const qint64 source = storedSource == matchSource ? storedSource : qint64(0);
  // The totals are in both totals indexes, which a write of them rewrites
  // even when nothing changes: totals summed again alike write the source
  // and date alone.
  if (Holds(row->at(2), cms) && Holds(row->at(3), segments) && Holds(row->at(4), largest))
    return RelativeSql::Run("Update ICWs set MatchSource = ?, DateAdded = ? where Id = ?",
                            {source, Utilities::LocalTodayIso(), row->at(0)});
  return RelativeSql::Run(
      "Update ICWs set MatchSource = ?, cMs = ?, NumSegments = ?, LargestSegment = ?, DateAdded = ? where Id = ?",
      {source, cms, segments, largest, Utilities::LocalTodayIso(), row->at(0)});
}

RowSetPtr ToICW(qint64 a, qint64 b) {
  return GetData(QStringLiteral("Select * FROM ICWs Where RelativeId1 = ? and RelativeId2 = ? Order By Id"),
                 {std::min(a, b), std::max(a, b)});
}

qint64 HasAnICW(qint64 a, qint64 b) {
  RowSetPtr rs = ToICW(a, b);
  return rs ? rs->Column(QStringLiteral("Id")).IntegerValue() : -1;
}

void DeleteICW(qint64 a, qint64 b) {
  dbExecute(QStringLiteral("Delete from ICWs Where RelativeId1 = ? and RelativeId2 = ?"),
            {std::min(a, b), std::max(a, b)});
}

// Unlike UpdateICW without replace, this takes a smaller number as well, and it touches source and
// date only when they are the column named. A total lowered from 45 to 30 goes back up when a
// later merging write brings 45.
QString SetICWField(qint64 relativeId, const QString& field, const QString& value, qint64 profileId) {
  if (profileId < 0) return value;
  // The column comes from this list, never from the caller's text.
  enum Kind { Real, Integer, Text };
  static const std::pair<const char*, Kind> kColumns[] = {
      {"cMs", Real}, {"LargestSegment", Real}, {"NumSegments", Integer}, {"MatchSource", Integer}, {"DateAdded", Text}};
  const std::pair<const char*, Kind>* column = nullptr;
  for (const auto& c : kColumns)
    if (field.compare(QLatin1String(c.first), Qt::CaseInsensitive) == 0) column = &c;
  if (!column) return QString();
  QVariant stored;
  bool ok = true;
  // The text is converted to the column's type before the row is looked up: 12 with spaces around
  // it becomes 12, but 12.5 for NumSegments, or an empty text for a number column, is refused.
  if (column->second == Real) {
    stored = value.trimmed().toDouble(&ok);
  } else if (column->second == Integer) {
    stored = value.trimmed().toLongLong(&ok);
  } else {
    stored = value;
  }
  if (!ok) return QString();  // not a number: nothing is written over the stored total
  const qint64 other = ProfileMethods::GetProfileRelativeId(profileId);
  RowSetPtr rs = ToICW(relativeId, other);
  if (!rs) return value;
  Database* db = Db().get();
  if (!db->Execute(QStringLiteral("Update ICWs set %1 = ? where Id = ?").arg(QLatin1String(column->first)),
                   {stored, rs->Column(QStringLiteral("Id")).IntegerValue()})) {
    FileMethods::myDatabaseException(QStringLiteral("SetICWField"), db->LastError(), false);
    return QString();
  }
  return value;
}

}  // namespace ICWMethods
