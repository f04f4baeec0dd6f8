#pragma once

#include <QString>

struct sqlite3;

// Replaces SQLite's lower(), which folds ASCII letters only, by Qt's
// Unicode lower case on the connection, so "lower(col) = lower(?)" finds
// "Öberg" for "öberg" as QString::toLower does on the pages. Every
// connection the program opens gets it.
bool RegisterUnicodeLower(sqlite3* handle);

// A text as that lower() gives it. A pattern folded here meets
// "lower(col) LIKE ?" on the same terms as the column: LIKE itself folds
// ASCII letters only.
QString SqlLower(const QString& text);
