#pragma once

struct sqlite3;

// Replaces SQLite's lower(), which folds ASCII letters only, by Qt's
// Unicode lower case on the connection, so "lower(col) = lower(?)" finds
// "Öberg" for "öberg" as QString::toLower does on the pages. Every
// connection the program opens gets it.
bool RegisterUnicodeLower(sqlite3* handle);
