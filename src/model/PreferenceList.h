#pragma once
// The preferences shown on the Preferences page: the rows in display order
// with their keys, their values as text, and what an edit of a row stores
// into App().Options (or the two application flags of the list).

#include <QString>
#include <functional>
#include <optional>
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

// The largest value a whole-number row takes (the smallest is 0); -1 for a
// row that is not a whole number.
qint64 WholeNumberLimit(qint64 key);
// The whole number typed into the row: digits only, blanks around them
// allowed, from 0 to the row's limit. Nothing for any other text ("7.9",
// "-1", "2OO", "abc").
std::optional<qint64> ToWholeNumber(qint64 key, const QString& text);
// A site domain to put after a company's host name: "." followed by letters,
// once or more (".com", ".co.uk", ".de").
bool IsDomain(const QString& text);

enum class StoreResult { Stored, Refused, NotEditable };
// Stores the text of an ended edit into a whole-number or text row (key 1
// without its double quotes). Refused, with the option unchanged, for a
// whole number out of the row's form or range and for a domain that is not
// one; NotEditable for any other key.
StoreResult StoreText(qint64 key, const QString& text);
// The message for a refused edit of the row, naming it.
QString RefusalText(qint64 key);
// Sets a toggle row. False for any other key.
bool StoreToggle(qint64 key, bool value);

// Every preference back to its default, keeping the database and backup
// locations; the version notes count as seen.
void ResetDefaults();

// Marks every match key by its form: one holding a blank (U+0020) is taken
// for a name and becomes secondary, every other key primary. One
// transaction, committed beside the window (CommitBeside); then(done)
// follows once the commit has returned, done false after a database error
// (reported, nothing changed).
void ClassifyPrimaryKeys(std::function<void(bool)> then);

}  // namespace PreferenceList
