/*
 * Compares, paints and exports a list's rows for the pages, keeping no state of its own. The
 * comparison reads decisions, ranks and numbers cached in the list, which drops them when a cell
 * or row changes. The paint routines are called from the list's paint hooks, and their return
 * value tells the list whether to do that step itself.
 */
#include "ui/ListBoxRoutines.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include "common/ListRoutines.h"
#include "core/App.h"
#include "core/Messages.h"
#include "model/SourceMethods.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"

namespace Utilities {

int ListboxSort(ui::ListBox& list, int row1, int row2, int column) {
  // A row or column out of range compares as equal.
  if (!list.IsRow(row1) || !list.IsRow(row2) || column < 0 || column >= list.ColumnCount()) return 0;
  const bool numeric = list.ColumnDecision(column, [](const QStringList& cells) { return IsNumericColumn(cells); });
  if (!numeric) {
    // Ranks stand in for the texts: 4 against 7 gives -1, and texts differing only in letter case
    // share a rank and give 0.
    const int a = list.SortRank(row1, column), b = list.SortRank(row2, column);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  // The list keeps one set of numbers per column together with the function that made them;
  // passing another function would make it work them all out again.
  return CompareNumbers(list.SortValue(row1, column, &SortNumber), list.SortValue(row2, column, &SortNumber));
}

void PaintBackground(ui::ListBox& list, int row, ui::CellGraphics& g) {
  // While a cell is painted, Selected answers for the row being painted. Without a colour the cell
  // is left untouched.
  const std::optional<QColor> colour = RowBackground(row, list.LastIndex(), list.Selected(row));
  if (!colour) return;
  g.ForeColor = *colour;
  g.FillRect(0, 0, g.Width(), g.Height());
}

bool PaintSourceRowBackground(ui::ListBox& list, ui::CellGraphics& g, int row) {
  if (!list.IsRow(row)) return false;
  PaintBackground(list, row, g);
  return true;
}

bool PaintSourceRowText(ui::ListBox& list, ui::CellGraphics& g, int row) {
  if (!list.IsRow(row)) return false;
  // This replaces the colour PaintCell chose, in selected rows too.
  g.ForeColor = SourceMethods::ColorMe(list.Cell(row, 12).toDouble());
  return false;
}

void ExportCSV(ui::ListBox& list, const QString& name) {
  const QString path = ui::SaveFileDialog(App().csvType, ProposedCSVName(name, list.ControlName()));
  // An empty path means no file was chosen, so nothing is gathered or written.
  if (path.isEmpty()) return;
  ListExport data;
  data.ControlName = list.ControlName();
  data.ColumnWidths = list.ColumnWidths();
  for (int c = 0; c < list.ColumnCount(); ++c) data.Headings << list.Heading(c);
  for (int r = 0; r <= list.LastIndex(); ++r) {
    const QVariant tag = list.RowTag(r);
    data.Rows.push_back({tag.isValid() ? tag.toString() : QString(), list.RowCells(r)});
  }
  ExportCSVTo(path, data);
}

void ToClipboard(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  App().Main().SetStatus(QStringLiteral("Data copied to Clipboard"));
}

}  // namespace Utilities
