#pragma once
// Sorted lists without duplicates.

#include <QList>
#include <QString>
#include <QStringList>

namespace StringFunctions {
// Trims, drops empty entries, sorts ignoring letter case and drops
// duplicates (letter case ignored). Changes the list in place and returns it.
QStringList& ToSortedList(QStringList& list);
QStringList ToSortedList(const QString& text, const QString& separator);
// The sorted list joined with ";".
QString ToSortedListString(const QString& text, const QString& separator);
QList<qint64> ToSortedIntegerList(QList<qint64> list);
}  // namespace StringFunctions
