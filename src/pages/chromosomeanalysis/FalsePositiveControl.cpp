/*
 * Keeps the list of a profile's false positive regions, takes new ones from three text fields, and
 * runs the menu commands that reset, delete, export or apply them to the profile's segments.
 * Storage is left to the Regions functions; after a change to the regions the list is loaded
 * afresh, so it shows what is stored. Each row carries its region's id in the tag, which deleting
 * a single region relies on. Adding and the writing menu commands first ask RefusedOrPutOff, whose
 * callback starts the same method over again.
 */
#include "pages/chromosomeanalysis/FalsePositiveControl.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <algorithm>

#include "core/App.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/FalsePositiveRegions.h"
#include "ui/CustomControls.h"
#include "ui/Form.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

namespace Regions = FalsePositiveRegions;

namespace {

// These captions are both the menu text and the keys MenuAction compares against, so they must
// stay distinct, and a new command needs a branch there as well.
const QString kReset = QStringLiteral("Set Default False Positives for this Profile");
const QString kAddSegments = QStringLiteral("Add False Positive Segments to Chromosome Browser");
const QString kDeleteSegments = QStringLiteral("Delete False Positive Segments from Chromosome Browser");
const QString kDeleteOne = QStringLiteral("Delete a False Positive Region from Table");
const QString kDeleteAll = QStringLiteral("Delete All False Positive Regions for this Profile");
const QString kExport = QStringLiteral("Export Displayed Data to .csv file");

}  // namespace

FalsePositiveControl::FalsePositiveControl(QWidget* parent) : PageContainer(parent, {.design = {300, 325}}) {
  setObjectName(QStringLiteral("FalsePositives"));
  resize(300, 325);
  Rectangle1 = ui::AddFrame(this, this, QStringLiteral("Rectangle1"), {0, 0, 300, 325});
  Rectangle1->SetLook(QColor(0x99, 0xCC, 0xCC), 2, QColor(0x40, 0x80, 0x80), QColor(0x40, 0x80, 0x80));
  Label29 =
      ui::AddLabel(Rectangle1, this, QStringLiteral("Label29"), {31, 8, 249, 20},
                   QStringLiteral("False Positive Regions"), ui::TextLook{.bold = true, .align = Qt::AlignCenter});
  FalsePositiveList = ui::AddListBox(Rectangle1, this, QStringLiteral("FalsePositiveList"), {5, 30, 290, 263},
                                     {QStringLiteral("Chr"), QStringLiteral("Start"), QStringLiteral("Stop")},
                                     QStringLiteral("15%,40%,*"));
  FalsePositiveList->SetDefaultRowHeight(25);
  FalsePositiveList->SetMultipleSelection(false);
  FalsePositiveList->SetColumnsResizable(false);
  FalsePositiveList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FalsePositiveList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fpAdd = ui::AddButton(Rectangle1, this, QStringLiteral("fpAdd"), {210, 297, 83, 22}, QStringLiteral("Add"));
  fpChr = ui::AddTextField(Rectangle1, this, QStringLiteral("fpChr"), {5, 298, 50, 20}, QStringLiteral("Chr"));
  fpStart =
      ui::AddTextField(Rectangle1, this, QStringLiteral("fpStart"), {60, 298, 70, 20}, QStringLiteral("Start Point"));
  fpEnd = ui::AddTextField(Rectangle1, this, QStringLiteral("fpEnd"), {135, 298, 70, 20}, QStringLiteral("End Point"));
  fpEnd->setAlignment(Qt::AlignCenter);
  // With ClickFocus the Tab key does not stop at these fields. The event filter is what brings
  // their loss of focus to the three LostFocus checks.
  for (ui::CustomTextField* f : {fpChr, fpStart, fpEnd}) {
    f->setFocusPolicy(Qt::ClickFocus);
    f->installEventFilter(this);
  }

  ui::ListBox* list = FalsePositiveList;
  list->CompareRows = [this](int a, int b, int c, int& result) {
    return FalsePositiveList_CompareRows(a, b, c, result);
  };
  list->CellBackgroundPaint = [this](ui::CellGraphics& g, int r, int c) {
    return FalsePositiveList_CellBackgroundPaint(g, r, c);
  };
  list->CellTextPaint = [this](ui::CellGraphics& g, int r, int c, int, int) {
    return FalsePositiveList_CellTextPaint(g, r, c);
  };
  list->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return FalsePositiveList_ConstructContextualMenu(base, x, y);
  };
  list->ContextualMenuAction = [this](QAction* item) { return FalsePositiveList_ContextualMenuAction(item); };
  fpAdd->MouseUp = [this](ui::CustomButton*, int, int) { fpAdd_MouseUp(); };
  // Comes last because loading sorts the list, and the sort needs the CompareRows handler set
  // above.
  FalsePositiveList_Open();
}

bool FalsePositiveControl::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    if (watched == fpChr) fpChr_LostFocus();
    if (watched == fpStart) fpStart_LostFocus();
    if (watched == fpEnd) fpEnd_LostFocus();
  }
  // The event is only observed, not consumed, so the field still gets its own focus-out handling.
  return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- the list

void FalsePositiveControl::FalsePositiveList_Open() {
  // Without a connection nothing is read and the list starts empty.
  if (App().isConnected) LoadFalsePositiveList();
}

void FalsePositiveControl::LoadFalsePositiveList() {
  const auto profile = Current();
  // Without a profile the list keeps its present rows; ClearList is the way to empty it.
  if (!profile) return;
  std::vector<ui::ListBox::NewRow> rows;
  for (Regions::ListRow& r : Regions::LoadRows(profile->Id)) {
    ui::ListBox::NewRow row;
    // The cells are moved out, so r.Cells must not be read after this.
    row.cells = std::move(r.Cells);
    row.tag = r.Id;
    rows.push_back(std::move(row));
  }
  FalsePositiveList->DeleteAllRows();
  FalsePositiveList->AppendRows(std::move(rows));
  FalsePositiveList->SetSortedColumn(0);
  FalsePositiveList->Sort();
}

void FalsePositiveControl::ClearList() { FalsePositiveList->DeleteAllRows(); }

// Orders by chromosome, then start, then stop when column 0 is sorted. For 3/100/500 against
// 3/100/900 the first two columns give 0 and the stop decides; the result stays 0 only when all
// three are equal. For another column or an invalid row it returns false and leaves result
// untouched.
bool FalsePositiveControl::FalsePositiveList_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox& list = *FalsePositiveList;
  if (!list.IsRow(row1) || !list.IsRow(row2) || column >= list.ColumnCount() || column != 0) return false;
  result = 0;
  for (int c = 0; c < 3 && result == 0; ++c) result = Utilities::ListboxSort(list, row1, row2, c);
  return true;
}

bool FalsePositiveControl::FalsePositiveList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!FalsePositiveList->IsRow(row)) return false;
  Utilities::PaintBackground(*FalsePositiveList, row, g);
  return true;
}

bool FalsePositiveControl::FalsePositiveList_CellTextPaint(ui::CellGraphics& g, int row, int) {
  if (FalsePositiveList->IsRow(row)) g.ForeColor = App().ColorBlack;
  // False, because only the colour was set and no text has been drawn here.
  return false;
}

// ---------------------------------------------------------------- the fields

void FalsePositiveControl::fpChr_LostFocus() {
  // An empty string means there is nothing to warn about. The warning changes neither the field
  // nor the focus and does not block a later add: fpAdd_MouseUp tests only for empty fields and
  // leaves the verdict on the values to AddRegion.
  const QString w = Regions::FieldWarning(Regions::Field::Chr, fpChr->text());
  if (!w.isEmpty()) Utilities::ShowMsg(this, w);
}

void FalsePositiveControl::fpStart_LostFocus() {
  const QString w = Regions::FieldWarning(Regions::Field::Start, fpStart->text());
  if (!w.isEmpty()) Utilities::ShowMsg(this, w);
}

void FalsePositiveControl::fpEnd_LostFocus() {
  const QString w = Regions::FieldWarning(Regions::Field::End, fpEnd->text());
  if (!w.isEmpty()) Utilities::ShowMsg(this, w);
}

void FalsePositiveControl::fpAdd_MouseUp() {
  const auto profile = Current();
  if (!profile) return;
  if (fpChr->text().isEmpty() || fpStart->text().isEmpty() || fpEnd->text().isEmpty()) return;
  // If the add is put off, the callback reads the profile and the fields again when it runs, not
  // the values present at the click.
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { fpAdd_MouseUp(); })) return;
  App().Main().SetWaitCursor(true);
  const Regions::AddOutcome outcome = Regions::AddRegion(profile->Id, fpChr->text(), fpStart->text(), fpEnd->text());
  // Any other outcome leaves the list as it was, and the typed text stays in the fields in every
  // case.
  if (outcome == Regions::AddOutcome::Stored) {
    LoadFalsePositiveList();
    // The size is cast before 1 is taken off, so an empty container gives -1 instead of wrapping
    // round as an unsigned number. The target is then capped at the last row: with 12 entries but
    // a last index of 4, the list scrolls to row 4.
    const int top = static_cast<int>(App().FalsePositives.size()) - 1;
    FalsePositiveList->ScrollToRow(std::min(top, FalsePositiveList->LastIndex()));
  }
  App().Main().SetWaitCursor(false);
}

// ---------------------------------------------------------------- the menu

bool FalsePositiveControl::FalsePositiveList_ConstructContextualMenu(QMenu& base, int, int) {
  // Offered even with no row selected, so an empty list can be filled with the defaults. The other
  // commands appear only with a selected row, including those that work on the whole list.
  ui::ListBox::AddMenuItem(base, kReset);
  const int row = FalsePositiveList->ListIndex();
  if (!FalsePositiveList->IsRow(row)) return true;
  for (const QString& c : {QStringLiteral("-"), kAddSegments, kDeleteSegments, QStringLiteral("-"), kDeleteOne,
                           kDeleteAll, QStringLiteral("-"), kExport})
    ui::ListBox::AddMenuItem(base, c);
  return true;
}

bool FalsePositiveControl::FalsePositiveList_ContextualMenuAction(QAction* item) {
  return item && MenuAction(item->text());
}

bool FalsePositiveControl::MenuAction(const QString& caption) {
  const auto profile = Current();
  if (!profile) return false;
  // A command that changes stored data has to be named here, or it would skip the check below.
  // Export only reads and therefore runs without it.
  const bool writes = caption == kReset || caption == kAddSegments || caption == kDeleteSegments ||
                      caption == kDeleteOne || caption == kDeleteAll;
  if (writes && ui::TaskStatus::RefusedOrPutOff(this, [this, caption] { MenuAction(caption); })) return false;
  if (caption == kReset) {
    // The question comes before the wait cursor is switched on, so declining can return at once
    // with no cursor to restore.
    if (!Utilities::YesNo(this, QStringLiteral("Reset Profile False Positives"),
                          QStringLiteral("Do you want to reset the False Positive Regions for this Profile to the "
                                         "default values?")))
      return false;
    App().Main().SetWaitCursor(true);
    const bool ok = Regions::ResetToDefaults(profile->Id);
    // Reloaded whether or not the reset succeeded; the caller learns the result from the return
    // value.
    LoadFalsePositiveList();
    App().Main().SetWaitCursor(false);
    return ok;
  }
  if (caption == kAddSegments) {
    AddFP2Profile();
  } else if (caption == kDeleteSegments) {
    DeleteFPfromProfile(true);
  } else if (caption == kDeleteOne) {
    const int row = FalsePositiveList->ListIndex();
    // ok becomes true only when the tag converts to a number. With no valid row it stays false,
    // and the -1 is never passed to DeleteRegion.
    bool ok = false;
    const qint64 id = FalsePositiveList->IsRow(row) ? FalsePositiveList->RowTag(row).toLongLong(&ok) : -1;
    if (ok) {
      App().Main().SetWaitCursor(true);
      Regions::DeleteRegion(id);
      LoadFalsePositiveList();
    }
  } else if (caption == kDeleteAll) {
    if (!Utilities::YesNo(this, QStringLiteral("Delete All?"),
                          QStringLiteral("Delete all False Positive Regions for the Current Profile?")))
      return false;
    Regions::DeleteAllRegions(profile->Id);
    LoadFalsePositiveList();
  } else if (caption == kExport) {
    Utilities::ExportCSV(*FalsePositiveList, QStringLiteral("xxx"));
  }
  // Ends the wait cursor set for deleting one region; on the other paths that reach this line it
  // is already off or was not set here.
  App().Main().SetWaitCursor(false);
  return true;
}

void FalsePositiveControl::AddFP2Profile() {
  const auto profile = Current();
  if (!profile) return;
  std::vector<Regions::Region> regions;
  ui::ListBox& list = *FalsePositiveList;
  // The regions are taken from the list as shown, cell text included, and are not read from
  // storage again. An empty list passes on an empty vector.
  for (int r = 0; r < list.RowCount(); ++r) regions.push_back({list.Cell(r, 0), list.Cell(r, 1), list.Cell(r, 2)});
  App().Main().SetWaitCursor(true);
  Regions::AddFP2Profile(regions, profile->Id, profile->RelativeId);
  App().Main().SetWaitCursor(false);
}

// Unlike AddFP2Profile this hands over no rows, only the profile's id, so the list's contents and
// selection play no part in the call. The menu passes true for announce.
void FalsePositiveControl::DeleteFPfromProfile(bool announce) {
  const auto profile = Current();
  if (profile) Regions::DeleteFPfromProfile(profile->Id, announce);
}
