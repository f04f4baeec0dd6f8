// Generation and side of ahnentafel numbers, and where a group sits.

#include "core/DatabaseErrors.h"
#include "core/ProjectDatabase.h"
#include "model/GroupInternal.h"
#include "model/GroupMethods.h"
#include "model/ProfileMethods.h"

namespace GroupMethods {

namespace detail {

// Places groups and entries within an ahnentafel by number: entry n has its parents at 2n and
// 2n+1, so halving a number walks back down to entry 1. Lookups by group name first turn the
// profile into its relative id, then read the lowest matching Seq, and pass that number to the
// plain arithmetic. A failed lookup travels as -1, which the side function shows as "?".
void ReportDatabaseError(const QString& message, const QString& explanation) {
  const QString line = explanation.isEmpty() ? message : message + QStringLiteral(": ") + explanation;
  FileMethods::ReportError(line, message, explanation);
}

// Returns the listed spelling, so "groupname" gives "GroupName"; an empty result tells the caller
// that the column is unknown.
QString AhnentafelColumn(const QString& name) {
  static const char* const kColumns[] = {"Id",           "RelativeId",    "Seq",       "Surname",
                                         "Name",         "Sex",           "BirthYear", "BirthPlace",
                                         "MarriageYear", "MarriagePlace", "DeathYear", "DeathPlace",
                                         "EventSummary", "StdSurname",    "GroupName", "isBold"};
  for (const char* c : kColumns) {
    const QString column = QLatin1String(c);
    if (column.compare(name, Qt::CaseInsensitive) == 0) return column;
  }
  return QString();
}

QHash<qint64, Entry> LoadEntries(qint64 relativeId) {
  QHash<qint64, Entry> entries;
  RowSetPtr rs = GetData(
      QStringLiteral("Select Id, Seq, GroupName from Ahnentafels where RelativeId = ? Order By Seq, Id"), {relativeId});
  if (!rs) return entries;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const qint64 seq = rs->ColumnAt(1).IntegerValue();
    // Rows arrive by Seq and then Id, so the lowest Id wins a repeated Seq. Without this test the
    // insert would replace it with the later row.
    if (entries.contains(seq)) continue;
    entries.insert(seq, Entry{rs->ColumnAt(0).IntegerValue(), rs->ColumnAt(2).StringValue()});
  }
  return entries;
}

}  // namespace detail

using namespace detail;

// Counts the halvings down to 1: 11 goes 10, 5, 2, 1, which is three steps, so generation 4. Entry
// 1 is generation 1, and so is any number below it.
qint64 ToGeneration(qint64 seq) {
  qint64 x = seq;
  if (x % 2 != 0) x -= 1;
  qint64 count = 0;
  while (x > 1) {
    ++count;
    x /= 2;
  }
  return count + 1;
}

qint64 ToGeneration(const QString& groupName, qint64 profileId) {
  const qint64 relativeId = ProfileMethods::GetProfileRelativeId(profileId);
  if (relativeId < 0) return -1;
  RowSetPtr rs =
      GetData(QStringLiteral(
                  "Select Seq from Ahnentafels where RelativeId = ? and lower(GroupName) = lower(?) Order By Seq, Id "
                  "Limit 1"),
              {relativeId, groupName});
  // Null covers both no matching entry and a failed read.
  if (!rs) return -1;
  return ToGeneration(rs->ColumnAt(0).IntegerValue());
}

QString toSequenceSide(qint64 seq) {
  if (seq == -1 || seq == 0) return QStringLiteral("?");
  if (seq == 1) return QStringLiteral("B");
  qint64 x = seq;
  // Halves until one of the two parents of entry 1 is left: 13 becomes 6, then 3, so "M"; 5
  // becomes 2, so "P". Only numbers below -1 fall through to the empty string.
  while (x > 3) {
    if (x % 2 != 0) x -= 1;
    x /= 2;
  }
  if (x == 2) return QStringLiteral("P");
  if (x == 3) return QStringLiteral("M");
  return QString();
}

qint64 toGroupSeq(qint64 profileId, const QString& groupName) {
  const qint64 relativeId = ProfileMethods::GetProfileRelativeId(profileId);
  if (relativeId < 0) return -1;
  RowSetPtr rs = GetData(
      QStringLiteral("Select Seq from Ahnentafels where RelativeId = ? and GroupName = ? Order By Seq, Id Limit 1"),
      {relativeId, groupName});
  if (!rs) return -1;
  return rs->ColumnAt(0).IntegerValue();
}

QString toGroupSide(const QString& groupName, qint64 profileId) {
  // No group has no place in an ahnentafel, whatever entries lack a group.
  if (groupName.trimmed().isEmpty()) return QStringLiteral("?");
  return toSequenceSide(toGroupSeq(profileId, groupName));
}

// An empty result can mean a missing entry as well as an entry with a blank name.
QString toGrpName(qint64 relativeId, qint64 seq) {
  RowSetPtr rs = GetData(QStringLiteral("Select GroupName from Ahnentafels where RelativeId = ? and Seq = ? Limit 1"),
                         {relativeId, seq});
  if (!rs) return QString();
  return rs->ColumnAt(0).StringValue();
}

}  // namespace GroupMethods
