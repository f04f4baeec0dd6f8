#pragma once
// The one form of a GEDmatch kit: trimmed and upper-cased, as the company
// itself reads its kits whatever their case. Every write of a GEDmatch key
// row stores that form and every look-up of one compares in it; the keys of
// other sources stay exactly as given.

#include <QString>
#include <functional>

class Database;

namespace KitKeys {

// True for the source named "GedMatch" (letter case ignored).
bool IsKitSourceName(const QString& sourceName);
// The code of the source that files GEDmatch kits; -1 when none does.
qint64 KitSourceCode();

// The key as a key row of the source stores it.
QString Form(const QString& sourceName, const QString& key);
QString Form(qint64 sourceCode, const QString& key);

// The spelling a look-up of the key at the source compares in: its one
// form, or, while an older file's kits are still being brought into it
// (Application::KitsPending), the spelling of the first row that holds the
// kit as an earlier version stored it, when no row holds the form. The
// look-ups then find the same rows before and after. The form after a
// failed read (the connection's error says so).
QString Stored(qint64 sourceCode, const QString& key);

// Brings the GEDmatch key rows (of the source with the given code) that an
// earlier version stored as they were typed or imported into the one form,
// so that the look-ups stay exact and indexed. Only the rows not already in
// it are written. The read and the writes are one transaction that holds
// the file's write lock from its start, so no write comes between them;
// beforeCommit, when set, runs inside it after the writes. False after a
// database error, with nothing changed.
bool StoreInOneForm(Database& db, qint64 sourceCode, const std::function<void()>& beforeCommit = {});
// The same for the project's GEDmatch source.
bool StoreInOneForm(Database& db);

}  // namespace KitKeys
