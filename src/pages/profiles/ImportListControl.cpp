/*
 * Lists a profile's past imports and lets the user delete entries or export the list as CSV.
 * LoadImportList tags each row with the entry's id, and the delete commands use that tag to remove
 * the stored entry first and the row after it. Menu choices are passed on as plain text to
 * ImportListCommand, which can therefore be run again later when a delete has to wait for the
 * connection.
 */
#include "pages/profiles/ImportListControl.h"

#include <QAction>
#include <QLocale>
#include <QMenu>

#include "core/App.h"
#include "core/MainHooks.h"
#include "model/ProfilePageData.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

ImportListControl::ImportListControl(QWidget* parent) : PageContainer(parent, {.design = {540, 650}}) {
  setObjectName(QStringLiteral("ImportListControl"));
  resize(540, 650);
  rectangle1_ = ui::AddFrame(this, this, QStringLiteral("Rectangle1"), {0, 0, 540, 650});
  list_ = ui::AddListBox(rectangle1_, this, QStringLiteral("ImportListbox"), {2, 2, 536, 646},
                         {QStringLiteral("Import Template"), QStringLiteral("Import Date/Time"),
                          QStringLiteral("Added"), QStringLiteral("Mins")},
                         QStringLiteral("58%,24%,10%,*"), QStringLiteral("Right click for options"));
  list_->SetDefaultRowHeight(25);
  list_->SetColumnsResizable(true);
  // Several rows may be selected together, which is why the commands test SelectedRowCount and
  // each row's own selection instead of one current index.
  list_->SetMultipleSelection(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setDragEnabled(false);
  list_->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return ImportListbox_CellBackgroundPaint(g, row, column);
  };
  list_->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return ImportListbox_CellTextPaint(g, row, column, x, y);
  };
  list_->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return ImportListbox_ConstructContextualMenu(base, x, y);
  };
  list_->ContextualMenuAction = [this](QAction* item) { return ImportListbox_ContextualMenuAction(item); };
  ImportListbox_Open();
}

void ImportListControl::Event_Open() {
  PageContainer::Event_Open();
  list_->SetColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  list_->SetColumnAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
}

// Runs from the constructor, so the "Added" counts are right-aligned before the page is opened.
void ImportListControl::ImportListbox_Open() { list_->SetColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter); }

// Replaces whatever profile was listed before; a profile without imports leaves the list empty.
void ImportListControl::LoadImportList(qint64 profileId) {
  list_->DeleteAllRows();
  const QLocale locale;
  for (const ProfilePageData::ImportEntry& e : ProfilePageData::ImportHistory(profileId)) {
    // Slashes become dashes for display only, so 2024/03/05 is shown as 2024-03-05. The counts are
    // formatted by the default locale, where 1234 may appear as 1,234, so these cells are not
    // plain digits to parse.
    QString date = e.importDate;
    date.replace(QLatin1Char('/'), QLatin1Char('-'));
    const int row = list_->AddRow({e.templateName, date, locale.toString(e.added), locale.toString(e.elapsed)});
    list_->SetRowTag(row, e.id);
  }
  // Marked as sorted by date, newest first; the rows keep the query's order.
  list_->SetColumnSortDirection(1, Qt::DescendingOrder);
  list_->SetSortDirection(Qt::DescendingOrder);
  list_->SetSortedColumn(1);
}

bool ImportListControl::ImportListbox_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!list_->IsRow(row)) return false;
  Utilities::PaintBackground(*list_, row, g);
  return true;
}

bool ImportListControl::ImportListbox_CellTextPaint(ui::CellGraphics& g, int, int, int, int) {
  g.ForeColor = App().ColorBlack;
  return false;
}

bool ImportListControl::ImportListbox_ConstructContextualMenu(QMenu& base, int x, int y) {
  if (list_->SelectedRowCount() == 0) return false;
  const int row = list_->RowAt(x, y);
  // A click below the last row adds no commands, even while rows are selected elsewhere in the
  // list.
  if (row < 0) return true;
  ui::ListBox::AddMenuItem(base, QStringLiteral("Delete Selected Entries"));
  ui::ListBox::AddMenuItem(base, QStringLiteral("Delete All Entries"));
  ui::ListBox::AddMenuItem(base, QStringLiteral("-"));
  ui::ListBox::AddMenuItem(base, QStringLiteral("Export Displayed Data to .csv file"));
  return true;
}

bool ImportListControl::ImportListbox_ContextualMenuAction(QAction* item) {
  if (!item || list_->SelectedRowCount() == 0) return false;
  ImportListCommand(item->text());
  return true;
}

void ImportListControl::ImportListCommand(const QString& text) {
  // Tested again although the menu handler has done so, because a put-off command enters here
  // directly and the selection may have gone by then. It holds for "Delete All Entries" and the
  // export too.
  if (list_->SelectedRowCount() == 0) return;
  // Only the two delete commands change the database, and both start with "Delete ", so the export
  // passes without waiting for the connection.
  if (text.startsWith(QLatin1String("Delete ")) &&
      ui::TaskStatus::RefusedOrPutOff(this, [this, text] { ImportListCommand(text); }))
    return;
  MainHooks& main = App().Main();
  // Every branch below runs on to the matching call at the end; an early return in between would
  // leave the wait cursor showing.
  main.SetWaitCursor(true);
  if (text == QLatin1String("Delete Selected Entries")) {
    // Rows go from the bottom up so the indexes above stay valid; a row
    // whose delete failed stays, so the list keeps matching the table.
    for (int r = list_->LastIndex(); r >= 0; --r) {
      if (!list_->Selected(r)) continue;
      if (ProfilePageData::DeleteImportEntry(list_->RowTag(r).toLongLong())) list_->RemoveRow(r);
    }
  } else if (text == QLatin1String("Delete All Entries")) {
    // Goes bottom up like the loop above, but ignores the selection. With rows 0 to 2 and a failed
    // delete at 1, rows 2 and 0 go and the failed one remains.
    for (int r = list_->LastIndex(); r >= 0; --r) {
      if (ProfilePageData::DeleteImportEntry(list_->RowTag(r).toLongLong())) list_->RemoveRow(r);
    }
  } else if (text == QLatin1String("Export Displayed Data to .csv file")) {
    Utilities::ExportCSV(*list_, QStringLiteral("xxx"));
  }
  main.SetWaitCursor(false);
}
