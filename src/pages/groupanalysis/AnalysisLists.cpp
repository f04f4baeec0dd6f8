/*
 * Sets up and measures the analysis pages' lists and opens a selected relative, working on the
 * ListBox passed in and keeping no state of its own.
 */
#include "pages/groupanalysis/AnalysisLists.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <algorithm>

#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/PageHost.h"

namespace AnalysisLists {

ui::ListBox* MakeList(QWidget* page, const QString& name, const QRect& rect, const QStringList& headings,
                      const QString& widths, int rowHeight, bool multiple) {
  ui::ListBox* list = ui::AddListBox(page, page, name, rect, headings, widths);
  list->SetDefaultRowHeight(rowHeight);
  list->SetColumnsResizable(true);
  list->SetMultipleSelection(multiple);
  list->SetGridLinesHorizontal(ui::GridLine::ThinSolid);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return list;
}

void FitCountColumn(ui::ListBox& list, const QString& widths) {
  constexpr int kCellMargin = 10;  // the cell's padding on both sides and its grid line
  // Starting from the given widths lets a column widened for earlier counts shrink again. If the
  // widest count takes 34 pixels, 44 are needed: a 21 pixel column becomes "*,44", a 50 pixel one
  // stays.
  list.SetColumnWidths(widths);
  const int last = list.ColumnCount() - 1;
  const QFontMetrics metrics(list.font());
  int widest = 0;
  for (int r = 0; r < list.RowCount(); ++r) widest = std::max(widest, metrics.horizontalAdvance(list.Cell(r, last)));
  if (widest == 0) return;
  const int needed = widest + kCellMargin;
  if (needed > list.header()->sectionSize(last)) list.SetColumnWidths(QStringLiteral("*,%1").arg(needed));
}

void OpenSelectedRelative(ui::ListBox& list, const QString& text) {
  const int row = list.ListIndex();
  PageHost* frame = PageHost::Instance();
  if (!list.IsRow(row) || !frame) return;
  bool ok = false;
  // The id is read before SelectPage, since hiding the group page can empty this very list. A tag
  // that is no number leaves the current page showing.
  const qint64 id = list.RowTag(row).toLongLong(&ok);
  if (!ok) return;
  frame->SelectPage(Page::Relative);
  RelativeContainer* page = frame->RelativePage();
  page->LoadRelativeRecord(id, -1);
  page->MergeRelatives->LoadToRelative(id, text, -1);
}

}  // namespace AnalysisLists
