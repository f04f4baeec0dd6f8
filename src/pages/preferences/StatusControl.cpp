/*
 * Keeps the status grid in step with the stored codes by reloading it after a change instead of
 * patching cells. Columns are addressed by number: 0 is the code that identifies a status, 1 the
 * name, 2 the hidden mark and 3 the protection mark. A name is edited in place and stored when the
 * edit ends, and the hidden mark is stored on the click. When the connection is lent, the work is
 * put off and finds its status again by code, as row numbers may have changed. Status pop-ups on
 * other pages are emptied so that they do not keep old entries.
 */
#include "pages/preferences/StatusControl.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/StatusCodeMethods.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "ui/Form.h"
#include "ui/ListBoxRoutines.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

namespace {
// Utilities::StringToBoolean reads this text back from the cells, so the words are the grid's own
// record of the hidden and protection marks.
QString BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
const QString kAdd = QStringLiteral("Add Status");
const QString kDelete = QStringLiteral("Delete Status");
const QString kReset = QStringLiteral("Reset Defaults");
}  // namespace

StatusControl::StatusControl(QWidget* parent)
    : PageContainer(parent, {.design = {300, 325}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("StatusSettings"));
  resize(300, 325);

  rectangle1_ = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle1"), {0, 0, 300, 325});
  rectangle1_->SetLook(ui::kPageBackground, 2, ui::kFrameTopLeft, ui::kFrameTopLeft);
  label19_ = ui::AddLabel(rectangle1_, this, QStringLiteral("Label19"), {56, 3, 188, 22},
                          QStringLiteral("Status Settings"), {.bold = true, .align = Qt::AlignCenter});
  // The first three columns take 15 + 40 + 20 = 75 percent of the width, and the star gives the
  // protection column the rest. The handlers use these positions as bare numbers, so moving a
  // column means changing them too.
  list_ = ui::AddListBox(
      rectangle1_, this, QStringLiteral("StatusListBox"), {5, 27, 290, 292},
      {QStringLiteral("Code"), QStringLiteral("Status"), QStringLiteral("Hide"), QStringLiteral("No Delete")},
      QStringLiteral("15%, 40%, 20%, *"), QStringLiteral("Select cell to change value"));
  list_->SetDefaultRowHeight(22);
  list_->SetMultipleSelection(false);
  list_->SetColumnsResizable(false);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->setFocusPolicy(Qt::ClickFocus);

  list_->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int) {
    // The stripes, then the list's own handling of the rest.
    if (list_->IsRow(row)) Utilities::PaintBackground(*list_, row, g);
    return list_->IsRow(row);
  };
  list_->CellClick = [this](int row, int column, int, int) { return StatusListBox_CellClick(row, column); };
  list_->CellAction = [this](int row, int column) { StatusListBox_CellAction(row, column); };
  // The edited name has to be in the cell when the edit ends, because StatusListBox_CellAction
  // takes the new name from there.
  list_->SetStoresEdits(true);
  list_->ConstructContextualMenu = [this](QMenu& base, int, int) {
    return StatusListBox_ConstructContextualMenu(base);
  };
  list_->ContextualMenuAction = [this](QAction* item) { return StatusListBox_ContextualMenuAction(item->text()); };

  if (App().isConnected) LoadStatusBox();
}

void StatusControl::LoadStatusBox() {
  // The rows are dropped before the statuses are read, so an empty result leaves an empty list.
  // Row numbers held by a caller are out of date after this.
  list_->DeleteAllRows();
  for (const StatusCodeMethods::StatusRow& s : StatusCodeMethods::ToStatusRows())
    list_->AddRow({QString::number(s.code), s.name, BoolText(s.hidden), BoolText(s.noDelete)});
}

void StatusControl::ClearRelativePageStatus() {
  // Both the page host and the pop-up may be null, and then there is nothing to clear.
  if (PageHost* main = PageHost::Instance())
    if (QComboBox* popup = main->RelativePage()->btnStatusSelect) popup->clear();
}

void StatusControl::ResetStatus() {
  ClearRelativePageStatus();
  if (PageHost* main = PageHost::Instance())
    if (QComboBox* popup = main->DetailedList()->btnStatusSelect()) popup->clear();
}

bool StatusControl::StatusListBox_CellClick(int row, int column) {
  if (list_->IsContextualClick() || !list_->IsRow(row)) return false;
  if (column == 1 && App().RefuseWhenReadOnly()) return true;
  // The hide mark is stored at once; clicked again on the same status once
  // a lent connection is back.
  const QString code = list_->Cell(row, 0);
  // The code is captured as text, since the row may have moved by the time the click is repeated.
  // A status deleted in between is not found, and the click lapses.
  if (column == 2 && ui::TaskStatus::RefusedOrPutOff(this, [this, row, code] {
        const int at = list_->FindRow(row, [&](int r) { return list_->Cell(r, 0) == code; });
        if (at >= 0) StatusListBox_CellClick(at, 2);
      }))
    return true;
  if (column == 1) {
    // A protected status keeps its name, but its hidden mark can still be switched, as the branch
    // below does not look at column 3.
    if (!Utilities::StringToBoolean(list_->Cell(row, 3))) list_->EditCell(row, column);
    return true;
  }
  if (column == 2) {
    const bool hidden = !Utilities::StringToBoolean(list_->Cell(row, 2));
    // On failure the grid is left alone and still shows the old mark, because the cell itself was
    // never changed.
    if (!StatusCodeMethods::SetStatusHidden(list_->Cell(row, 0).toLongLong(), hidden)) return false;
    LoadStatusBox();
    return true;
  }
  return true;
}

void StatusControl::StatusListBox_CellAction(int row, int column) {
  if (!list_->IsRow(row) || column != 1) return;
  if (App().RefuseWhenReadOnly()) return;
  // Stored once a statement beside the window has given the connection
  // back; the row is found again by its status code.
  if (App().Project().IsLent()) {
    const QString key = list_->Cell(row, 0);
    const QString typed = list_->Cell(row, column);
    AfterLoan(this, [this, row, column, key, typed] {
      const int at = list_->FindRow(row, [&](int r) { return list_->Cell(r, 0) == key; });
      if (at < 0) return;
      list_->SetCell(at, column, typed);
      StatusListBox_CellAction(at, column);
    });
    return;
  }
  if (!StatusCodeMethods::RenameStatus(list_->Cell(row, 0).toLongLong(), list_->Cell(row, 1))) return;
  LoadStatusBox();
  ClearRelativePageStatus();
}

bool StatusControl::StatusListBox_ConstructContextualMenu(QMenu& base) {
  const int row = list_->ListIndex();
  // With no row selected there is nothing to delete, and only the reset is offered.
  if (!list_->IsRow(row)) {
    ui::ListBox::AddMenuItem(base, kReset);
    return true;
  }
  ui::ListBox::AddMenuItem(base, kAdd);
  ui::ListBox::AddMenuItem(base, QStringLiteral("-"));
  if (!Utilities::StringToBoolean(list_->Cell(row, 3))) {
    ui::ListBox::AddMenuItem(base, kDelete);
    ui::ListBox::AddMenuItem(base, QStringLiteral("-"));
  }
  ui::ListBox::AddMenuItem(base, kReset);
  return true;
}

bool StatusControl::StatusListBox_ContextualMenuAction(const QString& item) {
  // Without a current profile no command runs, not even the reset.
  const auto& profile = Current();
  if (!profile) return false;
  // The text is captured by value, so the repeated call does not depend on the menu or its action
  // still existing.
  if ((item == kReset || item == kAdd || item == kDelete) &&
      ui::TaskStatus::RefusedOrPutOff(this, [this, item] { StatusListBox_ContextualMenuAction(item); }))
    return true;
  const int row = list_->ListIndex();
  // Only the reset may act without a selected row: the menu offers it then.
  if (item == kReset) {
    StatusCodeMethods::ResetDefaults();
    LoadStatusBox();
    ClearRelativePageStatus();
    return true;
  }
  if (!list_->IsRow(row)) return false;
  if (item == kAdd) {
    StatusCodeMethods::AddStatus();
    LoadStatusBox();
    // The added status is recognised by the name "Name Me" in any letter case, and the first match
    // is scrolled to the top of the view so the user can find it and rename it.
    for (int r = 0; r < list_->RowCount(); ++r) {
      if (list_->Cell(r, 1).compare(QLatin1String("Name Me"), Qt::CaseInsensitive) == 0) {
        list_->scrollTo(list_->model()->index(r, 0), QAbstractItemView::PositionAtTop);
        break;
      }
    }
    ResetStatus();
    return true;
  }
  if (item == kDelete) {
    const QString name = list_->Cell(row, 1);
    if (!Utilities::YesNo(App().Main().Window(), QStringLiteral("Delete Status?"),
                          QStringLiteral("Do you want to delete the ") + name + QStringLiteral(" status?"),
                          QStringLiteral("If yes, all Relatives with that status will be reset to New.")))
      return true;
    App().Main().SetWaitCursor(true);
    // The code must be read before LoadStatusBox, which replaces the rows. The reload follows a
    // failed delete as well, and only the status message depends on the result.
    const bool deleted = StatusCodeMethods::DeleteStatus(list_->Cell(row, 0).toLongLong());
    LoadStatusBox();
    ResetStatus();
    App().Main().SetWaitCursor(false);
    if (deleted) App().Main().SetStatus(QStringLiteral("Status code removed from database"));
    return true;
  }
  return false;
}
