/*
 * Compares the relatives of a group, or of ancestor entries picked elsewhere, by their lines of
 * ascent and shared segments. AddRelatives or AncestorCompare fills rIds, LoadRelativeList turns
 * that into rows, and a change of selection refills the segment and descendant lists. The text of
 * GroupName is an input to the queries as well as a caption, so it must be set before
 * AddRelatives. Rows carry the relative's id as their tag, and selection, double click and banding
 * go by it. The band colours are cached, and bandsStale_ must be set when descendant rows are
 * replaced or reordered.
 */
#include "pages/groupanalysis/GroupCompareContainer.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/GroupCompareData.h"
#include "model/ProfileMethods.h"
#include "model/SourceMethods.h"
#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"
#include "ui/WaitCursor.h"

namespace D = GroupCompareData;

namespace {

using ui::WaitCursor;

// The relatives and segments lists take several rows at once, the descendant list only one;
// SelectedIds reads the relatives' choice row by row.
ui::ListBox* MakeList(QWidget* page, const QString& name, const QRect& rect, const QStringList& headings,
                      const QString& widths, bool multiple) {
  ui::ListBox* list = ui::AddListBox(page, page, name, rect, headings, widths);
  list->SetDefaultRowHeight(20);
  list->SetColumnsResizable(true);
  list->SetMultipleSelection(multiple);
  list->SetGridLinesHorizontal(ui::GridLine::ThinSolid);
  return list;
}

// The paint rule the comparison lists share with the confirmation page.
bool PaintRowBackground(ui::ListBox& list, ui::CellGraphics& g, int row) {
  return Utilities::PaintSourceRowBackground(list, g, row);
}

bool PaintSourceText(ui::ListBox& list, ui::CellGraphics& g, int row) {
  return Utilities::PaintSourceRowText(list, g, row);
}

}  // namespace

GroupCompareContainer::GroupCompareContainer(QWidget* parent)
    : PageContainer(parent, {.design = {1240, 650}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("GroupCompareContainer"));
  resize(1240, 650);
  ui::FillWithPageBackground(this);

  btnSegment = ui::AddRadioButton(this, this, QStringLiteral("btnSegment"), {32, 5, 218, 20},
                                  QStringLiteral("Relatives with Segment Data"));
  btnAll =
      ui::AddRadioButton(this, this, QStringLiteral("btnAll"), {262, 5, 132, 20}, QStringLiteral("All Ahnentafels"));
  btnSegment->setFont(ui::SystemFont(false, true));
  btnAll->setFont(ui::SystemFont(false, true));
  // Checked before Action is attached further down, so building the page cannot run
  // LoadRelativeList while the lists are still null.
  btnSegment->setChecked(true);
  GroupName = ui::AddLabel(this, this, QStringLiteral("GroupName"), {484, 5, 272, 20}, QString(),
                           {.bold = true, .align = Qt::AlignCenter});
  SegTitle = ui::AddLabel(this, this, QStringLiteral("SegTitle"), {768, 5, 374, 20},
                          QStringLiteral("DNA Segments Shared with Associated Group"),
                          {.italic = true, .align = Qt::AlignCenter});

  RelativeListBox = MakeList(this, QStringLiteral("RelativeListBox"), {0, 32, 635, 171},
                             {QStringLiteral("Relative"), QStringLiteral("Side"), QStringLiteral("MRCA Note")},
                             QStringLiteral("20%,6%,*"), true);
  // The fixed shares add up to 82%, which leaves 18% for cMs; the MRCA Note column has width 0 and
  // is not seen. The sort and the alignment address these columns by number, so a new one in
  // between shifts both.
  SegmentListBox =
      MakeList(this, QStringLiteral("SegmentListBox"), {640, 32, 600, 171},
               {QStringLiteral("Relative"), QStringLiteral("Group"), QStringLiteral("Side"), QStringLiteral("Chr"),
                QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("cMs"), QStringLiteral("MRCA Note")},
               QStringLiteral("25%, 20%, 7%, 10%, 10%, 10%,*,0"), true);
  // The fixed shares add up to 80%, which leaves 20% for Death Place. The three unnamed columns
  // have width 0 and only carry data: column 8 decides the text colour.
  DescendantList = MakeList(this, QStringLiteral("DescendantList"), {0, 206, 1240, 444},
                            {QStringLiteral("Relative"), QStringLiteral("Seq"), QStringLiteral("Line of Ascent"),
                             QStringLiteral("Spouse"), QStringLiteral("Born"), QStringLiteral("Birth Place"),
                             QStringLiteral("Died"), QStringLiteral("Death Place"), QString(), QString(), QString()},
                            QStringLiteral("15%,5%,15%,15%, 5%,20%,5%,*,0,0,0"), false);

  btnAll->Action = [this](ui::CustomRadioButton*) { btnAll_Action(); };
  btnSegment->Action = [this](ui::CustomRadioButton*) { btnSegment_Action(); };

  ui::ListBox* rel = RelativeListBox;
  rel->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return RelativeListBox_CellBackgroundPaint(g, row, column);
  };
  rel->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return RelativeListBox_CellTextPaint(g, row, column, x, y);
  };
  rel->Change = [this] { RelativeListBox_Change(); };
  rel->DoubleClick = [this] { RelativeListBox_DoubleClick(); };
  rel->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return RelativeListBox_ConstructContextualMenu(base, x, y);
  };
  // Menu items are told apart by their caption alone; a null action counts as not handled.
  rel->ContextualMenuAction = [this](QAction* item) {
    return item && RelativeListBox_ContextualMenuAction(item->text());
  };

  ui::ListBox* seg = SegmentListBox;
  seg->CellBackgroundPaint = [seg](ui::CellGraphics& g, int row, int) { return PaintRowBackground(*seg, g, row); };
  seg->CellTextPaint = [seg](ui::CellGraphics& g, int row, int, int, int) { return PaintSourceText(*seg, g, row); };
  seg->CompareRows = [this](int a, int b, int column, int& result) {
    return SegmentListBox_CompareRows(a, b, column, result);
  };
  seg->DoubleClick = [this] { SegmentListBox_DoubleClick(); };

  ui::ListBox* desc = DescendantList;
  desc->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return DescendantList_CellBackgroundPaint(g, row, column);
  };
  desc->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return DescendantList_CellTextPaint(g, row, column, x, y);
  };
  desc->CompareRows = [this](int a, int b, int column, int& result) {
    return DescendantList_CompareRows(a, b, column, result);
  };
  // A sort by a heading moves the blocks: the bands follow at the next paint.
  desc->HeaderPressed = [this](int) {
    bandsStale_ = true;
    return false;
  };

  DescendantList_Open();
  SegmentListBox_Open();
}

// ---- Window events

void GroupCompareContainer::DescendantList_Open() {
  // Seq, Born and Died.
  for (int c : {1, 4, 6}) DescendantList->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

void GroupCompareContainer::SegmentListBox_Open() {
  // Chr, Start, End and cMs.
  for (int c : {3, 4, 5, 6}) SegmentListBox->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

// ---- Opening on a group

void GroupCompareContainer::AddRelatives() {
  WaitCursor wait;
  // Emptied before the query, so that a group without relatives does not leave the rows of the one
  // before.
  DescendantList->DeleteAllRows();
  SegmentListBox->DeleteAllRows();
  rIds = D::GroupRelatives(Current(), GroupName->text());
  // LoadRelativeList is skipped for an empty result, so the relatives list has to be emptied here.
  if (rIds.empty()) {
    RelativeListBox->DeleteAllRows();
    return;
  }
  LoadRelativeList();
}

void GroupCompareContainer::AncestorCompare() {
  // The caller must have set aIds. The call works out rIds and seqs from it, and LineOfAscent
  // later passes both on together.
  D::AncestorRelatives(aIds, rIds, seqs);
  LoadRelativeList();
}

// Works from rIds as it stands and does not ask for the group again, so the two buttons can switch
// between the views by calling this alone. The lower lists belong to a selection that goes with
// the old rows, so they are emptied too.
void GroupCompareContainer::LoadRelativeList() {
  WaitCursor wait;
  DescendantList->DeleteAllRows();
  SegmentListBox->DeleteAllRows();
  RelativeListBox->DeleteAllRows();
  bandsStale_ = true;
  std::vector<ui::ListBox::NewRow> rows;
  for (D::RelativeRow& r : D::RelativeRows(Current(), rIds, btnSegment->isChecked()))
    rows.push_back({r.cells, r.id, {}, {}});
  RelativeListBox->AppendRows(std::move(rows));
  RelativeListBox->SetSortedColumn(0);
  RelativeListBox->Sort();
}

// Serves both buttons: which view is listed follows from the state of btnSegment, read in
// LoadRelativeList, and not from the button pressed.
void GroupCompareContainer::btnAll_Action() {
  RelativeListBox->DeleteAllRows();
  LoadRelativeList();
}

void GroupCompareContainer::btnSegment_Action() { btnAll_Action(); }

// ---- The selection

std::vector<qint64> GroupCompareContainer::SelectedIds(ui::ListBox* list) const {
  // The ids come in the order of the rows shown. A row whose tag is not a number is passed over,
  // and with nothing selected the result is empty.
  std::vector<qint64> ids;
  for (int r = 0; r < list->RowCount(); ++r) {
    if (!list->Selected(r)) continue;
    bool ok = false;
    const qint64 id = list->RowTag(r).toLongLong(&ok);
    if (ok) ids.push_back(id);
  }
  return ids;
}

void GroupCompareContainer::RelativeListBox_Change() {
  // The rows chosen are read once a statement beside the window has given
  // the connection back; the selection as it stands then.
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { RelativeListBox_Change(); }, "GroupCompareRows");
    return;
  }
  // Without a current row the lower lists stay as they are; the methods that empty the relatives
  // list empty these themselves.
  if (!RelativeListBox->IsRow(RelativeListBox->ListIndex())) return;
  LineOfAscent();
  // Emptied in both views: with All Ahnentafels chosen the list stays empty, and the rows of an
  // earlier selection must not remain.
  SegmentListBox->DeleteAllRows();
  WaitCursor wait;
  if (btnSegment->isChecked()) {
    std::vector<ui::ListBox::NewRow> rows;
    for (D::SegmentRow& r : D::SegmentRows(Current(), SelectedIds(RelativeListBox)))
      rows.push_back({r.cells, r.relativeId, {}, {}});
    SegmentListBox->AppendRows(std::move(rows));
    // Column 3 is the one SegmentListBox_CompareRows handles, so the rows come out by Chr, then
    // Start, then End.
    SegmentListBox->SetSortedColumn(3);
  }
  SegmentListBox->Sort();
}

void GroupCompareContainer::LineOfAscent() {
  DescendantList->DeleteAllRows();
  // The row count alone would not show the change: if 12 rows give way to 12 others, only this
  // flag makes Bands work the colours out again.
  bandsStale_ = true;
  ownRelatives_ = ProfileMethods::ProfileRelativeIds(D::kErrorContext);  // read once per fill: painting runs no query
  std::vector<ui::ListBox::NewRow> rows;
  for (D::DescendantRow& r : D::DescendantRows(SelectedIds(RelativeListBox), GroupName->text(), rIds, seqs))
    rows.push_back({r.cells, r.relativeId, {}, {}});
  DescendantList->AppendRows(std::move(rows));
  DescendantList->SetSortedColumn(0);
  DescendantList->Sort();
  // Must follow the sort, since the colours are worked out from the rows in their displayed order.
  // Doing it here means the first paint finds them ready.
  Bands();
}

// ---- Painting and sorting

const std::vector<QColor>& GroupCompareContainer::Bands() {
  ui::ListBox* list = DescendantList;
  // The count check backs up the flag: the paint handler indexes bands_ by row, so the vector has
  // to match the list even where rows were removed without setting the flag.
  if (bandsStale_ || bands_.size() != static_cast<size_t>(list->RowCount())) {
    std::vector<D::BandInput> rows;
    rows.reserve(static_cast<size_t>(list->RowCount()));
    // Each row is judged by its relative's id and the name in column 0, in the order shown.
    for (int r = 0; r < list->RowCount(); ++r) rows.push_back({list->RowTag(r).toLongLong(), list->Cell(r, 0)});
    bands_ = D::BandColours(rows, ownRelatives_);
    bandsStale_ = false;
  }
  return bands_;
}

bool GroupCompareContainer::DescendantList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!DescendantList->IsRow(row)) return false;
  // IsRow has bounded the row, and Bands has matched its colours to the row count. This relies on
  // BandColours giving one colour for each row passed in.
  bg = Bands()[static_cast<size_t>(row)];
  g.ForeColor = bg;
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

bool GroupCompareContainer::DescendantList_CellTextPaint(ui::CellGraphics& g, int row, int column, int, int) {
  if (!DescendantList->IsRow(row)) return false;
  // Only the colour is set, from the zero-width column 8; returning false leaves drawing the text
  // to the list.
  g.ForeColor = D::TextColour(column, DescendantList->Cell(row, 8));
  return false;
}

// Sorting by relative keeps each one's line in sequence: two rows with the same name and Seq 4 and
// 2 tie on column 0, and column 1 decides. For columns other than 0 and 1 the result is left
// untouched and false is returned.
bool GroupCompareContainer::DescendantList_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox& list = *DescendantList;
  if (!list.IsRow(row1) || !list.IsRow(row2)) return false;
  if (column == 0) {
    result = Utilities::ListboxSort(list, row1, row2, 0);
    if (result == 0) result = Utilities::ListboxSort(list, row1, row2, 1);
    return true;
  }
  if (column == 1) {
    result = Utilities::ListboxSort(list, row1, row2, 1);
    return true;
  }
  return false;
}

bool GroupCompareContainer::SegmentListBox_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox& list = *SegmentListBox;
  if (!list.IsRow(row1) || !list.IsRow(row2) || column != 3) return false;
  // The first difference decides. Two segments on chromosome 7 with different starts are settled
  // at column 4, and End is looked at only if the starts are equal too.
  for (int c : {3, 4, 5}) {
    result = Utilities::ListboxSort(list, row1, row2, c);
    if (result != 0) break;
  }
  return true;
}

bool GroupCompareContainer::RelativeListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  return PaintRowBackground(*RelativeListBox, g, row);
}

bool GroupCompareContainer::RelativeListBox_CellTextPaint(ui::CellGraphics& g, int row, int, int, int) {
  return PaintSourceText(*RelativeListBox, g, row);
}

// ---- Double clicks

void GroupCompareContainer::RelativeListBox_DoubleClick() { OpenRowRelative(RelativeListBox); }
void GroupCompareContainer::SegmentListBox_DoubleClick() { OpenRowRelative(SegmentListBox); }

// Goes by the current row, not by the whole selection, so with several rows selected one relative
// is opened.
void GroupCompareContainer::OpenRowRelative(ui::ListBox* list) {
  if (!list->IsRow(list->ListIndex())) return;
  bool ok = false;
  const qint64 id = list->RowTag(list->ListIndex()).toLongLong(&ok);
  if (ok) ShowRelativeRecord(id);
}

void GroupCompareContainer::ShowRelativeRecord(qint64 relativeId) {
  PageHost* frame = PageHost::Instance();
  if (!frame) return;
  // The page is brought up first, and the record is then loaded into it.
  frame->SelectPage(Page::Relative);
  frame->RelativePage()->LoadRelativeRecord(relativeId, -1);
}

// ---- Menu

bool GroupCompareContainer::RelativeListBox_ConstructContextualMenu(QMenu& base, int, int) {
  if (!Current()) return false;
  const bool selected = RelativeListBox->IsRow(RelativeListBox->ListIndex());
  // The group is looked up only when a row is selected, as the && stops before the query
  // otherwise.
  const QStringList items =
      D::MenuItems(selected, selected && ProfileMethods::isProfileGroup(Current(), GroupName->text()));
  for (const QString& caption : items) ui::ListBox::AddMenuItem(base, caption);
  return !items.isEmpty();
}

bool GroupCompareContainer::RelativeListBox_ContextualMenuAction(const QString& item) {
  if (!Current()) return false;
  // Taken up once a statement beside the window has given the connection back.
  if (App().Project().IsLent()) {
    // Reports the item as handled and runs it again later with the same caption. The selected ids
    // are read below this point, so the later run takes the rows selected by then.
    AfterLoan(this, [this, item] { RelativeListBox_ContextualMenuAction(item); });
    return true;
  }
  WaitCursor wait;
  const std::vector<qint64> ids = SelectedIds(RelativeListBox);
  // The caption must match the one D::MenuItems gives letter for letter; an unmatched one falls
  // through to the final false.
  if (item == QLatin1String("Merge Selected Relatives")) {
    if (ids.empty()) return true;
    PageHost* frame = PageHost::Instance();
    if (frame) frame->RelativePage()->MergeRelatives->SetupMerge(ids);
    return true;
  }
  if (item == QLatin1String("Set Relative Family Group, Side & Status")) {
    // Before the question: a task's open transaction is not this change's.
    if (ids.empty() ||
        ui::TaskStatus::RefusedOrPutOff(this, [this, item] { RelativeListBox_ContextualMenuAction(item); }))
      return true;
    // Declining changes no record and still counts as handled.
    if (!Utilities::YesNo(App().Main().Window(), QStringLiteral("Set Relative Data?"),
                          QStringLiteral("On Selected Relatives, do you want set the Family Group, Side, MRCA note "
                                         "and Status?"),
                          QStringLiteral("If yes, those fields in the Relative record will be updated to correspond "
                                         "to the values associated with ") +
                              GroupName->text()))
      return true;
    D::SetGroupFields(Current(), ids, GroupName->text());
    // The records behind the rows have just changed, so they are read anew. This also drops the
    // selection and empties the lower lists.
    LoadRelativeList();
    return true;
  }
  return false;
}

// ---- Profile change

void GroupCompareContainer::OnProfileChange() {
  RelativeListBox->DeleteAllRows();
  SegmentListBox->DeleteAllRows();
  DescendantList->DeleteAllRows();
  GroupName->clear();
  // Without this, pressing one of the two buttons after the change would list the former profile's
  // relatives again, since LoadRelativeList works from rIds.
  rIds.clear();
  bandsStale_ = true;
}
