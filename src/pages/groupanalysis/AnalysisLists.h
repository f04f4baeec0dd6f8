#pragma once
// What the group and surname analysis pages share: their two lists' look,
// and opening the selected relative of a list on the relative page.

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

// Opens the relative of the list's selected row (its tag) on the relative
// page and hands it to the merge tab with `text`; nothing without a row.
void OpenSelectedRelative(ui::ListBox& list, const QString& text);

}  // namespace AnalysisLists
