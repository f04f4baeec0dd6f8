#pragma once
// The one form of a GEDmatch kit: trimmed and upper-cased, as the company
// itself reads its kits whatever their case. Every write of a GEDmatch key
// row stores that form and every look-up of one compares in it; the keys of
// other sources stay exactly as given.

#include <QString>

class Database;

namespace KitKeys {

// True for the source named "GedMatch" (letter case ignored).
bool IsKitSourceName(const QString& sourceName);
// The code of the source that files GEDmatch kits; -1 when none does.
qint64 KitSourceCode();

// The key as a key row of the source stores it.
QString Form(const QString& sourceName, const QString& key);
QString Form(qint64 sourceCode, const QString& key);

// Brings the GEDmatch key rows an earlier version stored as they were typed
// or imported into the one form, so that the look-ups stay exact and
// indexed. Only the rows not already in it are read and written. False
// after a database error, with nothing changed.
bool StoreInOneForm(Database& db);

}  // namespace KitKeys
