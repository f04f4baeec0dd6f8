#pragma once
// The standard surnames and their spellings as the Surnames page keeps them:
// the normal forms of typed names, the spellings list, and the table's rows.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace SurnameMethods {

// A typed standard surname: letters and blanks only, blanks removed, then
// title case ("van der berg" -> "Vanderberg", "o'brien" -> "Obrien").
QString ToStandardSurname(const QString& typed);
// A typed spelling: letters and blanks only, title case, then blanks removed
// ("van der berg" -> "VanDerBerg").
QString ToAlternateSpelling(const QString& typed);
// The AlternateList of a new standard surname: N alone, or "N, typed" when
// the trimmed typed text differs from N other than in letter case.
QString NewAlternateList(const QString& standard, const QString& typed);
// The AlternateList after a change of spellings: the standard surname and
// every spelling (single-spaced, trimmed), sorted ignoring letter case,
// joined with ", ".
QString JoinAlternates(const QString& standard, const QStringList& spellings);
// The pieces of an AlternateList, trimmed, in stored order.
QStringList SplitAlternates(const QString& alternateList);

struct SurnameRow {
  qint64 id = -1;
  QString surname;
  QString alternates;
};
// Every row of the table in the order the database returns; nothing after a
// failed read (reported).
std::optional<std::vector<SurnameRow>> LoadSurnameRows();
// Adds a standard surname; its Id, or -1 after a database error (reported).
qint64 AddStandardSurname(const QString& standard, const QString& typed);
// Writes the spellings list of the row; false when the row is gone or the
// write failed (reported).
bool SaveAlternates(qint64 id, const QString& alternateList);
// Removes one row, or every row; false after a database error (reported).
bool DeleteSurname(qint64 id);
bool DeleteAllSurnames();

}  // namespace SurnameMethods
