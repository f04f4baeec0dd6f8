#pragma once
// The logic behind the list boxes: row comparison, row background and the
// CSV export of the visible columns. The widgets call these.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace Utilities {
// A cell reads as a number as the lists show them: digits with "," between
// groups, an optional sign and decimal point, blanks around.
bool IsNumericCell(const QString& cell);
// Whether a column sorts by value: every non-empty cell reads as a number.
// Decided once per column, so the comparison is a strict weak ordering.
bool IsNumericColumn(const QStringList& cells);
// -1, 0 or 1. Numeric columns compare by value after removing "," and
// blanks (a cell without a number counts as 0); others as text, ignoring case.
int ListboxSort(const QString& cell1, const QString& cell2, bool numericColumn);
// The key a text cell sorts by, made once per cell for long lists: two keys
// compare as ListboxSort compares their cells in a text column.
std::u32string TextSortKey(const QString& cell);
// The value a cell of a numeric column compares by, and that comparison.
double SortNumber(const QString& cell);
int CompareNumbers(double a, double b);
// The background of a row: light grey for even rows, white for odd, the
// selection colour for selected rows; nothing outside the list.
std::optional<QColor> RowBackground(int row, int lastRow, bool selected);

// What a list export needs of a list.
struct ListExport {
  QString ControlName;
  QStringList Headings;
  QString ColumnWidths;  // comma-separated; "0" hides a column
  struct Row {
    QString Tag;
    QStringList Cells;
  };
  std::vector<Row> Rows;
};
// "xxx" (any case) stands for the control name; ".csv" is appended.
QString ProposedCSVName(const QString& name, const QString& controlName);
// The chosen path with ".csv" appended unless it already ends so.
QString CSVTargetPath(const QString& chosen);
// The lines of the export: "Key" and the visible headings, then one line per
// row (tag, visible cells); every field quoted and followed by ",".
// False when the width text names fewer columns than the list has.
bool ToCSVLines(const ListExport& list, QStringList* lines);
// Writes the export over the target file and shows "Table data exported",
// or the control name and " export file error" on failure.
bool ExportCSVTo(const QString& chosenPath, const ListExport& list);
}  // namespace Utilities
