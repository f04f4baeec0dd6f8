/*
 * Normalises typed surnames, builds and splits the comma-separated list of their spellings, and
 * reads and writes the Surnames table that holds both. The text functions touch no database.
 * AddStandardSurname builds its list with NewAlternateList, while SaveAlternates stores the list
 * it is handed unchanged.
 */
#include "model/SurnameMethods.h"

#include <algorithm>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"

namespace SurnameMethods {

QString ToStandardSurname(const QString& typed) {
  QString n = StringFunctions::toAlpha(typed, QString());
  // With the blanks gone first, title case sees a single word. ToAlternateSpelling swaps the two
  // steps so that each word keeps its capital.
  n.remove(QLatin1Char(' '));
  return Utilities::ToTitleCase(n);
}

QString ToAlternateSpelling(const QString& typed) {
  QString n = Utilities::ToTitleCase(StringFunctions::toAlpha(typed, QString()));
  n.remove(QLatin1Char(' '));
  return n;
}

QString NewAlternateList(const QString& standard, const QString& typed) {
  const QString t = typed.trimmed();
  // A match returns the standard form, not the typed one: "smith " with Smith gives "Smith", while
  // "o'brien" with Obrien gives "Obrien, o'brien".
  if (t.compare(standard, Qt::CaseInsensitive) == 0) return standard;
  return standard + QStringLiteral(", ") + t;
}

QString JoinAlternates(const QString& standard, const QStringList& spellings) {
  // The standard surname is sorted along with the rest, so it need not come first: Meyer with
  // Maier gives "Maier, Meyer". Duplicates are kept.
  QStringList list{standard};
  for (const QString& s : spellings) list << Utilities::RemoveDoubleSpaces(s).trimmed();
  std::stable_sort(list.begin(), list.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return list.join(QStringLiteral(", "));
}

QStringList SplitAlternates(const QString& alternateList) {
  QStringList pieces;
  // Empty pieces are kept, so "Lee,,Li" gives three pieces and an empty list gives one empty
  // piece.
  for (const QString& piece : alternateList.split(QLatin1Char(','))) pieces << piece.trimmed();
  return pieces;
}

std::optional<std::vector<SurnameRow>> LoadSurnameRows() {
  if (!OpenDb()) return std::nullopt;
  // The columns are read by position below, so their order here must match the ColumnAt indices.
  RowSetPtr rs = Db()->Select(QStringLiteral("Select Id, Surname, AlternateList from Surnames"));
  if (!rs) {
    FileMethods::myDatabaseException(QStringLiteral("App.GetData"), Db()->LastError(), false);
    return std::nullopt;
  }
  std::vector<SurnameRow> rows;
  rows.reserve(static_cast<size_t>(rs->RowCount()));
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
    rows.push_back({rs->ColumnAt(0).IntegerValue(), rs->ColumnAt(1).StringValue(), rs->ColumnAt(2).StringValue()});
  return rows;
}

qint64 AddStandardSurname(const QString& standard, const QString& typed) {
  if (!OpenDb()) return -1;
  DatabaseRow row;
  row.Set(QStringLiteral("Surname"), standard).Set(QStringLiteral("AlternateList"), NewAlternateList(standard, typed));
  const qint64 id = Db()->AddRow(QStringLiteral("Surnames"), row);
  // A negative id is the sign of failure; it is reported here and passed on to the caller.
  if (id < 0) FileMethods::myDatabaseException(QStringLiteral("Surnames"), Db()->LastError(), false);
  return id;
}

bool SaveAlternates(qint64 id, const QString& alternateList) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from Surnames where Id = ?"), {id});
  if (!rs) return false;
  rs->EditRow();
  rs->SetColumn(QStringLiteral("AlternateList"), alternateList);
  if (rs->SaveRow()) return true;
  FileMethods::myDatabaseException(QStringLiteral("Surnames"), Db()->LastError(), false);
  return false;
}

bool DeleteSurname(qint64 id) { return dbExecute(QStringLiteral("Delete from Surnames where Id = ?"), {id}); }

bool DeleteAllSurnames() { return dbExecute(QStringLiteral("Delete from Surnames")); }

}  // namespace SurnameMethods
