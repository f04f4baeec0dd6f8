#pragma once
// What the group and surname analysis pages share: their two lists' look,
// the count column of their name lists, and opening the selected relative of a list on the relative page.

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;
namespace ui {
class ListBox;
}

namespace AnalysisLists {

// A list of the page at its design place: resizable columns, thin
// horizontal grid lines, the vertical scroll bar always shown and no
// horizontal one.
ui::ListBox* MakeList(QWidget* page, const QString& name, const QRect& rect, const QStringList& headings,
                      const QString& widths, int rowHeight, bool multiple);

// Sets a two-column list's widths to `widths`, unless they leave the count
// in its last column too narrow for the widest count: then that column
// gets the width of its widest count and the first column the rest.
void FitCountColumn(ui::ListBox& list, const QString& widths);

// Opens the relative of the list's selected row (its tag) on the relative
// page and hands it to the merge tab with `text`; nothing without a row.
void OpenSelectedRelative(ui::ListBox& list, const QString& text);

}  // namespace AnalysisLists
