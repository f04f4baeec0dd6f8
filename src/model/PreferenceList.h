#pragma once
// The preferences shown on the Preferences page: the rows in display order
// with their keys, their values as text, and what an edit of a row stores
// into App().Options (or the two application flags of the list).

#include <QString>
#include <vector>

namespace PreferenceList {

enum class Kind { Heading, WholeNumber, Toggle, Text, Switch };

struct Row {
  qint64 key;  // -1 for a heading
  const char* label;
  Kind kind;
};

// The rows, in display order.
const std::vector<Row>& Rows();
// The kind of the row with that key; Heading for an unknown key.
Kind KindOf(qint64 key);
// The value of a row as the list shows it: whole numbers in plain digits,
// Booleans "True" / "False", texts as stored. Empty for a heading.
QString ValueText(qint64 key);

// A whole number read from the start of the text, truncated toward zero:
// "7.9" 7, "-2.5" -2, "abc" 0. A number beyond 64 bits gives 0.
qint64 ToWholeNumber(const QString& text);

// Stores the text of an ended edit into a whole-number or text row (key 1
// without its double quotes). False for any other key.
bool StoreText(qint64 key, const QString& text);
// Sets a toggle row. False for any other key.
bool StoreToggle(qint64 key, bool value);

// Every preference back to its default, keeping the database and backup
// locations; the version notes count as seen.
void ResetDefaults();

// Marks every match key by its form: one holding a blank (U+0020) is taken
// for a name and becomes secondary, every other key primary. One
// transaction; false after a database error (reported, nothing changed).
bool ClassifyPrimaryKeys();

}  // namespace PreferenceList
