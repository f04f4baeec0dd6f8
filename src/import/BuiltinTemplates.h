#pragma once
// The 19 ready-made import templates as nine-field records
// ("Provider|DataSource|Description|InputType|DatabaseTable|Instructions|
// ProfileLocation|InputColumns|HasHeaderRow"), and their activation into
// the Templates table.

#include <QString>
#include <QStringList>

namespace BuiltinTemplates {
// The domain the GEDmatch instructions name.
QString GedMatchDomain();
// The records in their fixed order; a record's index is its position.
QStringList Records();
// The records' field count.
constexpr int kFieldCount = 9;
// True when a Templates row has exactly this description (letter case
// counts). False after a failed read too (already reported).
bool IsSaved(const QString& description);
}  // namespace BuiltinTemplates

namespace StringFunctions {
// Stores one record as a new Templates row (RecordImport true), replacing a
// row of exactly the same description: the new row is added and the old one
// removed in one transaction, so a failed add keeps the old template. A
// record without nine fields shows "Invalid Template"; a database error is
// reported as "AddTemplateToDatabase". True when stored.
bool AddTemplateToDatabase(const QString& record);
}  // namespace StringFunctions
