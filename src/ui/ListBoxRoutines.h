#pragma once
// Routines the list pages share: the row comparison for sorting, the
// alternating row background, the CSV export and the clipboard copy.

#include <QString>

namespace ui {
class ListBox;
class CellGraphics;
}  // namespace ui

namespace Utilities {

// -1, 0 or 1: row1 against row2 in the column. Whether the column compares
// by number or by text is decided once per column while the rows stay as
// they are, so a sort sees one ordering.
int ListboxSort(ui::ListBox& list, int row1, int row2, int column);
// Fills the cell with the row's background: light grey for even rows, white
// for odd ones, the selection colour for a selected row.
void PaintBackground(ui::ListBox& list, int row, ui::CellGraphics& g);
// The paint rule of the confirmation and comparison lists. The background:
// PaintBackground for a row, true; false below the last row. The text: the
// colour of the source code in column 12 (0 when missing); always false,
// so the list draws the text itself.
bool PaintSourceRowBackground(ui::ListBox& list, ui::CellGraphics& g, int row);
bool PaintSourceRowText(ui::ListBox& list, ui::CellGraphics& g, int row);
// Lets the user choose a file and writes the list's shown columns into it.
// "xxx" stands for the list's control name.
void ExportCSV(ui::ListBox& list, const QString& name);
// Puts the text on the clipboard and says so in the status line.
void ToClipboard(const QString& text);

}  // namespace Utilities
