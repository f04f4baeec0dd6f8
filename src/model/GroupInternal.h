#pragma once
// Helpers shared by the group module's sources.

#include <QHash>
#include <QString>
#include <limits>
#include <memory>

#include "core/App.h"
#include "core/Profile.h"

namespace GroupMethods::detail {

// 2n and 2n+1 exist as numbers (no overflow).
inline bool HasParentNumbers(qint64 n) { return n >= 1 && n <= (std::numeric_limits<qint64>::max() - 1) / 2; }

// A database error of the module: the import log while the import runs,
// dropped while a maintenance routine runs, a message otherwise.
void ReportDatabaseError(const QString& message, const QString& explanation = QString());

// The columns of Ahnentafels a caller may name; the stored spelling, or ""
// for any other text.
QString AhnentafelColumn(const QString& name);

// The relative's entries by number (the first row of each number).
struct Entry {
  qint64 id = -1;
  QString groupName;
};
QHash<qint64, Entry> LoadEntries(qint64 relativeId);

// Colour cache: the first stored colour per exact name.
void CacheColor(const QString& name, const QColor& color);
// Room in the colour cache for n more names, before a pass adds them.
void ReserveColorCache(qsizetype n);

}  // namespace GroupMethods::detail
