#pragma once
// The columns a list lets the user edit in place, each with the store its
// text goes to: a table per list, one writer for every table.

#include <QString>
#include <span>

namespace InPlaceEdit {

enum class Store {
  LinkText,     // a text column of the relative's link to the profile
  Side,         // the relative's side as the profile sees it
  SharedTotal,  // a total of the pair of the relative and the profile's own relative
  RelativeText  // a column of the relative's own record
};

struct EditableColumn {
  int column;  // the list's column
  Store store;
  const char* field;  // the stored column; none for Side
};

// The table's entry for the list's column, or null when it is not editable.
const EditableColumn* Find(std::span<const EditableColumn> table, int column);
// Stores the typed text for the relative and the profile and returns what
// the cell shows then: links and totals without quotes, a side as stored.
QString Write(const EditableColumn& edit, qint64 relativeId, qint64 profileId, const QString& text);
// The same by the table; a column it lacks keeps the text and stores nothing.
QString Write(std::span<const EditableColumn> table, int column, qint64 relativeId, qint64 profileId,
              const QString& text);

}  // namespace InPlaceEdit
