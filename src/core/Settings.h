#pragma once
// The one-row Settings table: the stored preferences of a project database.

#include <QString>
#include <QStringList>

namespace SettingsMethods {

// Reads the first Settings row into App().Options, applies the three option
// lists (match page, display, import), the privacy mode and the stored
// journaling choice.
// Nothing changes when the table has no row.
void LoadSettings();

// Reads the privacy mode (and its choice of initials plus surname) alone
// from the Settings row, for the open to apply before it shows any name.
// Off when the table has no row.
void LoadPrivacy();

// Writes the preferences into the first Settings row, adding it when the
// table has none. Does nothing while no database is connected and writes
// nothing while the application is closing.
void SaveSettings();

// The journal mode and synchronous setting of the in-memory journaling
// choice on Db(), without a question or a save: on, WAL with synchronous
// NORMAL; off, TRUNCATE with synchronous FULL. False on a database error or
// when the file keeps its mode. Leaving WAL mode this way folds the WAL back
// into the file.
bool ApplyJournalMode(bool inMemory);

// The stored form of an option list: entries joined with ",". An entry that
// holds a "," (or the marker) is written marked and percent-encoded, so it
// stays one entry; plain entries are written unchanged.
QString JoinOptionList(const QStringList& entries);
// Reads a stored list back; the empty text gives no entry.
QStringList SplitOptionList(const QString& stored);

}  // namespace SettingsMethods
