#pragma once
// The file half of reading and writing whole text files (the dialogs that
// choose the file belong to the widget layer), and the quote remover.

#include <QString>

namespace TextFiles {
// The folder of the current database, with a trailing separator.
QString InitialFolder();
// The whole file decoded as UTF-8, line ends unchanged; empty when it is not
// there. ok is false when the file exists but cannot be read.
QString ReadWholeFile(const QString& path, bool* ok = nullptr);
// Replaces the file with the text, written unchanged. False on failure.
bool WriteWholeFile(const QString& path, const QString& text);
// Removes every double quote from one column of one table. The names must
// be a table and a column of the schema; anything else is refused.
bool RemoveQuotes(const QString& table, const QString& column);
}  // namespace TextFiles
