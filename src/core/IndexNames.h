#pragma once
// The indexes that reads name (INDEXED BY, or a plan chosen by HasIndex),
// spelt once here and in the schema: a misspelt name then fails to compile
// instead of leaving a read on the slow plan or with an error.

#include <QString>

namespace IndexNames {
inline constexpr char kAhnRoot[] = "AhnRootIdx";
inline constexpr char kMatchKey[] = "mkIndex";
inline constexpr char kPtMCover[] = "PtMCover";
inline constexpr char kPtRCover[] = "PtRCover";
inline constexpr char kRelCover[] = "RelCover";

inline QString Name(const char* index) { return QString::fromLatin1(index); }
// " INDEXED BY <index> ", ready to be put after a table's name.
inline QString IndexedBy(const char* index) { return QStringLiteral(" INDEXED BY ") + Name(index) + QLatin1Char(' '); }
// Relatives' columns by id, the ids' place "%1": through kRelCover when the
// file has it (only columns it holds; its partial term repeated), else the
// table's rows.
inline QString RelativesByIds(const QString& columns, bool cover) {
  const QString select = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Relatives");
  return cover ? select + IndexedBy(kRelCover) + QStringLiteral("WHERE Id IN (%1) AND Id = Id")
               : select + QStringLiteral(" WHERE Id IN (%1)");
}
}  // namespace IndexNames
