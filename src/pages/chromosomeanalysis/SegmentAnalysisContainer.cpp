/*
 * Lists one chromosome of the current profile as a three-level tree: side rows, then the
 * partitions, confirmed groups and gaps beneath a side, then the segments beneath one of those.
 * AddParentalGroups starts the list afresh, and opening a row leads to FillBeneath, which takes
 * the opened row's own cells as the terms of the next query. Filling a side also needs sIds, so
 * rows opened while the segment map is being checked, or while the project's connection is lent
 * out, wait in opened_. Painting works from the cells, tags and caches that the fill steps leave
 * behind, so a change to stored data has to be followed by a reload of those caches. Edits and
 * menu commands write through ChromosomeAnalysisData and then refresh only what they touched.
 */
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <cmath>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/Gap.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/SegmentListData.h"
#include "model/SegmentMapCheck.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "ui/CustomControls.h"
#include "ui/Form.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/RowsToFill.h"
#include "ui/TaskStatus.h"

using namespace ChromosomeAnalysisData;

namespace {

// Both halves are needed: the loaded application for its options and project, and a current
// profile because the fill code dereferences Current() without testing it again.
bool Ready() { return App().AppLoaded && PageContainer::Current(); }

// Falls back to 1.0 when there is no page host, so bars are then drawn at their design size.
double Ratio() { return PageHost::Instance() ? Host().ResizeRatio() : 1.0; }

}  // namespace

SegmentAnalysisContainer::SegmentAnalysisContainer(QWidget* parent) : PageContainer(parent, {.design = {1240, 660}}) {
  setObjectName(QStringLiteral("SegmentAnalysisContainer"));
  resize(1240, 650);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  Rectangle1 = new ui::FramedRectangle(this);
  Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
  Rectangle1->setGeometry(0, 0, 1240, 650);
  Rectangle1->SetLook(QColor(0x99, 0xCC, 0xCC), 2, QColor(0x40, 0x80, 0x80), QColor(0x50, 0xA0, 0xA0));

  MatchListBox =
      ui::AddListBox(Rectangle1, this, QStringLiteral("MatchListBox"), {2, 2, 1236, 646}, Headings(), ColumnWidths());
  MatchListBox->SetMultipleSelection(false);
  MatchListBox->SetColumnsResizable(false);
  MatchListBox->SetGridLinesHorizontal(ui::GridLine::ThinSolid);
  MatchListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  MatchListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MatchListBox->setFocusPolicy(Qt::ClickFocus);

  ui::ListBox* list = MatchListBox;
  // Holds the rows that were opened too early to be filled. It works on this list, so ClearPage
  // must empty it together with the rows.
  opened_ = std::make_unique<ui::RowsToFill>(*list);
  list->ExpandRow = [this](int row) { MatchListBox_ExpandRow(row); };
  list->CellBackgroundPaint = [this](ui::CellGraphics& g, int r, int c) {
    return MatchListBox_CellBackgroundPaint(g, r, c);
  };
  list->CellTextPaint = [this](ui::CellGraphics& g, int r, int c, int, int) {
    return MatchListBox_CellTextPaint(g, r, c);
  };
  list->CompareRows = [this](int a, int b, int c, int& result) { return MatchListBox_CompareRows(a, b, c, result); };
  list->CellClick = [this](int r, int c, int x, int y) { return MatchListBox_CellClick(r, c, x, y); };
  list->CellAction = [this](int r, int c) { MatchListBox_CellAction(r, c); };
  list->SetStoresEdits(true);
  list->DoubleClick = [this] { MatchListBox_DoubleClick(); };
  list->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return MatchListBox_ConstructContextualMenu(base, x, y);
  };
  list->ContextualMenuAction = [this](QAction* item) { return MatchListBox_ContextualMenuAction(item); };
  // Runs after the handlers are in place, so the sort order chosen there already has CompareRows
  // behind it.
  MatchListBox_Open();
  // A map checked beside the window gives its blocks when it is done.
  connect(&App().Events(), &ProjectEvents::SegmentMapRebuilt, this, [this] {
    // The signal can concern a map this page no longer waits for, or come while a check is still
    // running. Only a page that is still waiting, with no check under way, takes the blocks.
    if (mapPending_ && !MatchMethods::SegmentMapChecking()) TakeMap();
  });
}

// Defined here and not in the header because the header only forward-declares ui::RowsToFill, and
// the unique_ptr needs the complete type to delete it.
SegmentAnalysisContainer::~SegmentAnalysisContainer() = default;

void SegmentAnalysisContainer::Event_Open() {
  PageContainer::Event_Open();
  if (App().Options) Chr = App().Options->AnalysisChr;
}

void SegmentAnalysisContainer::MatchListBox_Open() {
  // Sorting on the side column brings in the whole key chain of MatchListBox_CompareRows, which
  // also puts the children of a side in order of position.
  MatchListBox->SetSortedColumn(ColSide);
  MatchListBox->SetColumnSortDirection(ColChr, Qt::AscendingOrder);
  for (int c : {ColGeneration, ColStart, ColEnd})
    MatchListBox->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

// Builds only an empty list, so rows the user has opened survive a visit to another page. A change
// of profile rebuilds without that test.
void SegmentAnalysisContainer::OnPageChange() {
  if (MatchListBox->RowCount() == 0) AddParentalGroups();
}

void SegmentAnalysisContainer::OnProfileChange() { AddParentalGroups(); }

// Everything that refers to rows or to the former profile goes together. Lowering mapPending_
// matters as much as deleting rows: a SegmentMapRebuilt signal that comes later is then ignored
// until a new build asks for the map.
void SegmentAnalysisContainer::ClearPage() {
  MatchListBox->DeleteAllRows();
  opened_->Clear();
  sIds.clear();
  mapPending_ = false;
  CurrentExpandedRow = -1;
  confirmations_.Clear();
  groupColors_.clear();
}

// The page is cleared before the profile is tested, so with no profile the list ends up empty and
// does not keep the former one's rows.
void SegmentAnalysisContainer::AddParentalGroups() {
  ClearPage();
  const auto profile = Current();
  if (!profile || !App().Options) return;
  App().Main().SetWaitCursor(true);
  // Chr is derived from the stored option on each build, so a caller that wants another chromosome
  // has to change the option and not just Chr.
  Chr = ShownChromosome(App().Options->AnalysisChr);
  StartPoint = 0.0;
  EndPoint = ChromosomeLength(static_cast<int>(Chr));
  // A stale map is checked a slice at a time; the rows do not wait for it.
  mapPending_ = true;
  // The flag is already up when the check is asked for. A false result means there is nothing to
  // wait for and the blocks are taken at once. Otherwise the flag stays up until the signal
  // handler, or the callback of a row opened meanwhile, takes them.
  if (!MatchMethods::CheckSegmentMap(profile)) TakeMap();
  for (const Row& r : SideRows(profile->RelativeId, static_cast<int>(Chr))) Insert(MatchListBox->RowCount(), r);
  MatchListBox->Sort();
  // Read once for the whole chromosome, so that ColorItConfirmed can answer for each painted cell
  // from memory.
  confirmations_.Load(profile->Id, static_cast<int>(Chr));
  App().Main().SetWaitCursor(false);
}

// The ids depend on both the profile and Chr, so they hold for one build of the page only.
// ExpandSide passes them to MapSegment::LoadMapSegments.
void SegmentAnalysisContainer::TakeMap() {
  mapPending_ = false;
  sIds = MatchMethods::SelectMapSegments(Current(), static_cast<int>(Chr), false);
}

// ---------------------------------------------------------------- row builders

void SegmentAnalysisContainer::Insert(int at, const Row& r) {
  // The one place where rows enter the list, so tags, tooltips and the group colour are set the
  // same way for every kind of row.
  ui::ListBox& list = *MatchListBox;
  list.InsertRow(at, r.Cells, r.Depth, r.Folder);
  if (r.Tag.isValid()) list.SetRowTag(at, r.Tag);
  // The stored ancestor travels as a cell tag beside the visible text. Looking up, adding and
  // removing a confirmation all use this tag, so they don't depend on how the cell is worded.
  list.SetCellTag(at, ColAncestor, r.StoredAncestor);
  if (!r.NameTip.isEmpty()) list.SetCellToolTip(at, ColGroup, r.NameTip);
  // The tooltip is worked out from the cells of the listed row, so this can only follow InsertRow.
  // Side rows, at depth 0, have none.
  if (r.Depth > 0) SetSideToolTip(at);
  ResolveColor(r.Cells[ColGroupName]);
}

// Bar colours are looked up as rows arrive, so that painting reads nothing.
void SegmentAnalysisContainer::ResolveColor(const QString& group) {
  // One lookup for each group name until the cache is cleared. Ten rows of the same group cost a
  // single call to toGroupColor.
  if (!groupColors_.contains(group)) groupColors_.insert(group, GroupMethods::toGroupColor(Current(), group));
}

// Leaves StartPoint and EndPoint at the stretch of this row, as AddConfirmedGrp and AddGap do.
// After a fill they describe the last such row inserted, not the opened one.
void SegmentAnalysisContainer::AddPartition(int row, const Row& partition) {
  StartPoint = CellNumber(partition.Cells[ColStart]);
  EndPoint = CellNumber(partition.Cells[ColEnd]);
  Insert(row, partition);
}

void SegmentAnalysisContainer::AddConfirmedGrp(int row, const Row& group) {
  StartPoint = CellNumber(group.Cells[ColStart]);
  EndPoint = CellNumber(group.Cells[ColEnd]);
  Insert(row, group);
}

void SegmentAnalysisContainer::AddGap(int row, const Gap& gap) {
  // Gap itself settles Confirmed when it is constructed from the range, side and group. A gap so
  // marked gets no row and leaves StartPoint and EndPoint alone.
  if (gap.Confirmed) return;
  StartPoint = gap.StartPoint;
  EndPoint = gap.EndPoint;
  Insert(row, GapRow({gap.StartPoint, gap.EndPoint}, gap.Side, static_cast<int>(Chr)));
  MatchListBox->SetCellAlignment(row, ColGroup, Qt::AlignCenter);
}

// Unlike the other builders, this one does not touch StartPoint and EndPoint.
void SegmentAnalysisContainer::AddMatchListRow(int row, const Row& segment) { Insert(row, segment); }

// ---------------------------------------------------------------- expanding

void SegmentAnalysisContainer::MatchListBox_ExpandRow(int row) {
  // A row is filled at once only when the map has been taken and the connection is at hand. The
  // lent connection is looked at only when no map is pending, since a pending map makes the row
  // wait in any case.
  if (!Ready() || !MatchListBox->IsRow(row)) return;
  if (!mapPending_ && App().Project().IsLent()) {
    // Opened while a statement beside the window holds the connection:
    // filled once it is back.
    opened_->Add(row);
    AfterLoan(
        this, [this] { opened_->Fill([this](int r) { FillBeneath(r); }); }, "OpenedRows");
    return;
  }
  if (!mapPending_) return FillBeneath(row);
  // Opened while the map is checked: filled once the check has ended.
  opened_->Add(row);
  // The profile id is captured by value when the row is opened. If the row was opened for profile
  // 3 and profile 5 is current when the check ends, the callback does nothing; OnProfileChange has
  // by then cleared the waiting rows as well.
  MatchMethods::AfterSegmentMapCheck(this, Current(), [this, asked = CurrentProfileId()] {
    if (CurrentProfileId() != asked) return;  // the page was built again for the other one
    // Has to come before the fill, because ExpandSide would otherwise build the confirmed groups
    // from an empty sIds.
    if (mapPending_) TakeMap();               // the check ended without a word (no links, or stopped)
    opened_->Fill([this](int r) { FillBeneath(r); });
  });
}

void SegmentAnalysisContainer::FillBeneath(int row) {
  if (!Ready()) return;
  // Group must be set before the branch on depth, since ExpandSide and ExpandGroup both read it as
  // the name of the opened row.
  Group = MatchListBox->Cell(row, ColGroup);
  App().Main().SetWaitCursor(true);
  // A colour changed on another page shows from the next expansion on.
  groupColors_.clear();
  // Clearing the cache affects the rows already listed too, so their colours are looked up again
  // here. Without this loop their bars would fall back to black at the next paint.
  for (int r = 0; r < MatchListBox->RowCount(); ++r) ResolveColor(MatchListBox->Cell(r, ColGroupName));
  // Depth 0 opens into partitions, groups and gaps, and depth 1 into segments. A segment row has
  // nothing beneath it.
  switch (MatchListBox->RowDepth(row)) {
    case 0: ExpandSide(row); break;
    case 1: ExpandGroup(row); break;
    default: break;
  }
  App().Main().SetWaitCursor(false);
}

// The order of the three steps is fixed: gaps are what the listed partitions and confirmed groups
// leave uncovered, so they come last. New rows go in at row + 1, directly under the side, and the
// sort then orders them. The code counts on Sort leaving the side row at the same index, as row is
// used again after each one.
void SegmentAnalysisContainer::ExpandSide(int row) {
  ui::ListBox& list = *MatchListBox;
  const auto profile = Current();
  const int chr = static_cast<int>(Chr);
  const QString side = list.Cell(row, ColSide);
  const double start = CellNumber(list.Cell(row, ColStart));
  const double end = CellNumber(list.Cell(row, ColEnd));

  for (const Row& r : PartitionRows(profile->Id, chr, side, start, end)) AddPartition(row + 1, r);
  list.Sort();

  const GroupLookup lookup(profile->RelativeId);
  for (const Row& r : ConfirmedGroupRows(MapSegment::LoadMapSegments(Current(), sIds), side, Group, chr, lookup))
    AddConfirmedGrp(row + 1, r);
  list.Sort();

  std::vector<Span> children;
  // Collects the direct children of this side only. With depths 0, 1, 2, 1, 0 from the opened row
  // on, the second and fourth rows are taken, the depth 2 row is passed over, and the next side
  // row ends the loop.
  for (int r = row + 1; r < list.RowCount() && list.RowDepth(r) > 0; ++r) {
    if (list.RowDepth(r) != 1) continue;
    children.push_back({list.Cell(r, ColGroup), CellNumber(list.Cell(r, ColStart)), CellNumber(list.Cell(r, ColEnd))});
  }
  // Without options the tolerance for overlaps is 5.0.
  const double overlapping = App().Options ? static_cast<double>(App().Options->OverlappingLength) : 5.0;
  // The search runs over the length of the whole chromosome, so a stretch after the last child can
  // be reported as well as one between two children.
  for (const GapRange& g : FindGaps(children, Group, ChromosomeLength(chr), overlapping))
    AddGap(row + 1, Gap(g.Start, g.End, side, Group));
  list.Sort();
  CurrentExpandedRow = row;
  confirmations_.Load(profile->Id, chr);
}

// The side and the stretch come from the opened row, so the same code serves partitions, confirmed
// groups and gaps. With no segments the list is left as it is, without another sort.
void SegmentAnalysisContainer::ExpandGroup(int row) {
  ui::ListBox& list = *MatchListBox;
  const std::vector<Row> rows = SegmentRows(Current()->Id, static_cast<int>(Chr), list.Cell(row, ColSide), Group,
                                            CellNumber(list.Cell(row, ColStart)), CellNumber(list.Cell(row, ColEnd)));
  if (rows.empty()) return;
  for (const Row& r : rows) AddMatchListRow(row + 1, r);
  list.Sort();
}

// Walks upwards to the nearest row of depth 0. If row 6 is a segment, row 4 its group and row 2
// the side, the answer is 2. The result is -1 when no side row is found, and Rebuild turns that
// away.
int SegmentAnalysisContainer::SideRowOf(int row) const {
  for (int r = row; r >= 0; --r)
    if (MatchListBox->IsRow(r) && MatchListBox->RowDepth(r) == 0) return r;
  return -1;
}

// Closing and reopening the side makes the list ask for its children again, so they come from the
// stored data and gaps are worked out anew. Patching single cells would leave the neighbouring
// gaps as they were.
void SegmentAnalysisContainer::Rebuild(int sideRow) {
  if (!MatchListBox->IsRow(sideRow)) return;
  CurrentExpandedRow = sideRow;
  MatchListBox->SetRowExpanded(sideRow, false);
  MatchListBox->SetRowExpanded(sideRow, true);
}

// ---------------------------------------------------------------- paint and sort

bool SegmentAnalysisContainer::ColorItConfirmed(int row) const {
  if (!MatchListBox->IsRow(row)) return false;
  return confirmations_.Has(MatchListBox->CellTag(row, ColAncestor).toString(), MatchListBox->RowCells(row));
}

bool SegmentAnalysisContainer::MatchListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column) {
  ui::ListBox& list = *MatchListBox;
  if (!list.IsRow(row)) return false;
  const int depth = list.RowDepth(row);
  const QVariant tag = list.RowTag(row);
  // Confirmation is asked about for depth 1 only, so sides and segments are never painted as
  // confirmed.
  g.ForeColor = RowColor(depth, tag, depth == 1 && ColorItConfirmed(row), list.Selected(row));
  g.FillRect(0, 0, g.Width(), g.Height());
  if (column == ColGraphic) {
    // Drawn after the background fill, which covers the whole cell and would otherwise wipe out
    // the bar. Bar works from the row's cells and the current resize ratio.
    const QRect bar = Bar(depth, list.RowCells(row), static_cast<int>(Chr), Ratio());
    // Side rows get a grey bar. A group missing from the cache is drawn black and not looked up
    // here.
    g.ForeColor = depth == 0 ? App().ColorGrey : groupColors_.value(list.Cell(row, ColGroupName), App().ColorBlack);
    g.FillRect(bar.x(), bar.y(), bar.width(), bar.height());
  }
  return true;
}

void SegmentAnalysisContainer::SetSideToolTip(int row) {
  ui::ListBox& list = *MatchListBox;
  if (!list.IsRow(row) || list.RowDepth(row) == 0) return;
  const QString tip = SideToolTip(list.RowCells(row));
  // Compared first because the text paint handler calls this for each painted side cell; an
  // unchanged tip is not written to the list again.
  if (list.CellToolTip(row, ColSide) != tip) list.SetCellToolTip(row, ColSide, tip);
}

// Chooses only the colour and returns false, as no text is drawn here. A side cell turns orange
// when it has a tooltip, which tells the user there is something to read there.
bool SegmentAnalysisContainer::MatchListBox_CellTextPaint(ui::CellGraphics& g, int row, int column) {
  if (!Current() || !MatchListBox->IsRow(row)) return false;
  g.ForeColor = App().ColorBlack;
  if (column == ColSide) {
    SetSideToolTip(row);
    if (!MatchListBox->CellToolTip(row, ColSide).isEmpty()) g.ForeColor = QColor(255, 117, 26);
  }
  return false;
}

bool SegmentAnalysisContainer::MatchListBox_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox& list = *MatchListBox;
  if (!list.IsRow(row1) || !list.IsRow(row2) || column > ColGraphic) return false;
  switch (column) {
    case ColSide:
      result = 0;
      // Each key decides only when those before it are equal. Two M rows on chromosome 7 starting
      // at 12.5 and 30 are told apart by the start; with equal starts the generation decides, then
      // the end.
      for (int c : {ColSide, ColChr, ColStart, ColGeneration, ColEnd}) {
        result = Utilities::ListboxSort(list, row1, row2, c);
        if (result != 0) break;
      }
      return true;
    case ColStart:
    case ColEnd:
    case ColCMs:
    case ColSource: result = Utilities::ListboxSort(list, row1, row2, column); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- editing

bool SegmentAnalysisContainer::MatchListBox_CellClick(int row, int column, int, int) {
  ui::ListBox& list = *MatchListBox;
  if (!list.IsRow(row) || list.IsContextualClick()) return false;
  // Only the user's partitions can be edited, and of those only the group, ancestor, start and end
  // cells, the same four that MatchListBox_CellAction can store.
  if (KindOf(list.RowDepth(row), list.RowTag(row)) != Kind::Partition) return false;
  if (column != ColGroup && column != ColAncestor && column != ColStart && column != ColEnd) return false;
  // Returns true although nothing is edited: the refusal has dealt with the click.
  if (App().RefuseWhenReadOnly()) return true;
  list.EditCell(row, column);
  return true;
}

void SegmentAnalysisContainer::MatchListBox_CellAction(int row, int column) {
  ui::ListBox& list = *MatchListBox;
  if (list.IsContextualClick() || !list.IsRow(row) || column > ColGraphic) return;
  // Negative for a row that is not a partition, which ends the handler before anything is stored.
  const qint64 id = PartitionId(list.RowTag(row));
  if (id < 0) return;
  // Stored once a statement beside the window has given the connection
  // back; the partition's row is found again by its tag.
  if (list.PutOffEditWhileLent(row, column)) return;
  QString field;
  switch (column) {
    case ColGroup: field = QStringLiteral("GapName"); break;
    case ColAncestor: field = QStringLiteral("Ancestor"); break;
    case ColStart: field = QStringLiteral("StartPoint"); break;
    case ColEnd: field = QStringLiteral("EndPoint"); break;
    default: break;
  }
  // The cell takes the value UpdateGapField returns, not the text as typed, so the list shows what
  // that function made of the input.
  if (!field.isEmpty()) list.SetCell(row, column, UpdateGapField(id, field, list.Cell(row, column)));
  // The side row that holds the partition, whatever was expanded last.
  Rebuild(SideRowOf(row));
}

// ---------------------------------------------------------------- confirmations

void SegmentAnalysisContainer::MarkSegmentConfirmed(int row) {
  const auto profile = Current();
  if (!profile || !MatchListBox->IsRow(row)) return;
  // The qualified name is needed: unqualified, it would find this member function instead of the
  // one that stores the confirmation.
  ChromosomeAnalysisData::MarkSegmentConfirmed(profile, MatchListBox->CellTag(row, ColAncestor).toString(),
                                               MatchListBox->RowCells(row));
  // The cache still holds the state from before the write. Without this reload the repaint would
  // show the row in its old colour.
  confirmations_.Load(profile->Id, static_cast<int>(Chr));
  MatchListBox->viewport()->update();
}

// Reloads the cache but does not repaint; MenuAction updates the viewport after calling it.
void SegmentAnalysisContainer::RemoveConfirmation(int row) {
  const auto profile = Current();
  if (!profile || !MatchListBox->IsRow(row)) return;
  ChromosomeAnalysisData::RemoveConfirmation(profile->Id, MatchListBox->CellTag(row, ColAncestor).toString(),
                                             MatchListBox->RowCells(row));
  confirmations_.Load(profile->Id, static_cast<int>(Chr));
}

// ---------------------------------------------------------------- actions

void SegmentAnalysisContainer::MatchListBox_DoubleClick() {
  ui::ListBox& list = *MatchListBox;
  const int row = list.ListIndex();
  if (!list.IsRow(row) || !PageHost::Instance()) return;
  // The kind decides the target. A segment's tag is the id of a relative and opens that record, a
  // side row does nothing, and the other kinds open the segment list on their stretch.
  const Kind kind = KindOf(list.RowDepth(row), list.RowTag(row));
  if (kind == Kind::Side) return;
  if (kind == Kind::Segment) {
    Host().SelectPage(Page::Relative);
    Host().RelativePage()->LoadRelativeRecord(list.RowTag(row).toLongLong(), -1);
    return;
  }
  const int c = static_cast<int>(std::trunc(CellNumber(list.Cell(row, ColChr))));
  const double s = CellNumber(list.Cell(row, ColStart));
  const double e = CellNumber(list.Cell(row, ColEnd));
  const QString side = list.Cell(row, ColSide);
  MatchControl* browser = Host().MatchPage();
  {
    // The page loads its list once, when it is shown.
    QSignalBlocker block(browser->btnChr);
    // The chooser counts from 0 and chromosomes from 1, so chromosome 7 is index 6.
    browser->btnChr->setCurrentIndex(c - 1);
  }
  // What the chromosome's change handler resets, then the stretch.
  browser->DisplayOption = SegmentListData::AllSegments;
  browser->RelativeId = -1;
  browser->Chr = c;
  browser->StartPoint = s;
  browser->EndPoint = e;
  browser->Processing = true;
  // Processing is up while the two buttons are switched and down again before the page is told to
  // load. A side other than M or P leaves both buttons as they were.
  if (side.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0) {
    browser->btnMaternal->setChecked(true);
    browser->btnPaternal->setChecked(false);
  } else if (side.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0) {
    browser->btnMaternal->setChecked(false);
    browser->btnPaternal->setChecked(true);
  }
  browser->Processing = false;
  browser->DisplayOption = 1;
  // If the segment list is already the current page, its reload is called directly instead of
  // through SelectPage.
  if (Host().CurrentPage() == Page::SegmentList) browser->OnPageChange();
  else Host().SelectPage(Page::SegmentList);
  browser->MatchListBox->setFocus();
  App().Main().SetStatus(QStringLiteral("Displaying ") + Mb(s) + QLatin1Char('-') + Mb(e));
}

bool SegmentAnalysisContainer::MatchListBox_ConstructContextualMenu(QMenu& base, int, int) {
  // The menu follows the selected row and not the mouse position, which is why the coordinates go
  // unused; MenuAction acts on that same row.
  const int row = MatchListBox->ListIndex();
  if (!MatchListBox->IsRow(row)) return false;
  for (const MenuItem& item : MenuCaptions(KindOf(MatchListBox->RowDepth(row), MatchListBox->RowTag(row)))) {
    if (item.Submenu.isEmpty()) {
      ui::ListBox::AddMenuItem(base, item.Caption);
      continue;
    }
    QMenu* sub = base.addMenu(item.Caption);
    for (const QString& c : item.Submenu) ui::ListBox::AddMenuItem(*sub, c);
  }
  return true;
}

bool SegmentAnalysisContainer::MatchListBox_ContextualMenuAction(QAction* item) {
  return item && MenuAction(item->text());
}

// Returns true when the command was taken, including when it was put off, and false when no row is
// selected or a write is refused. The tests come in order: a lent connection holds up every
// caption, while the commit and read-only tests apply only to the four that write.
bool SegmentAnalysisContainer::MenuAction(const QString& caption) {
  ui::ListBox& list = *MatchListBox;
  const int row = list.ListIndex();
  if (!list.IsRow(row) || !Current()) return false;
  const Kind kind = KindOf(list.RowDepth(row), list.RowTag(row));
  auto is = [&](const char* text) { return caption == QLatin1String(text); };
  const bool writes = is("Add User Partition") || is("Remove Segment Confirmation") || is("Mark Segment Confirmed") ||
                      is("Delete User Partition");
  // Taken up once a statement beside the window has given the connection back.
  if (App().Project().IsLent()) {
    // Only the caption is captured. The later call starts from the top and reads the selected row
    // and its kind again, so it acts on the selection of that moment.
    AfterLoan(this, [this, caption] { MenuAction(caption); });
    return true;
  }
  if (writes && ui::TaskStatus::PutOffForCommit(this, [this, caption] { MenuAction(caption); })) return true;
  if (writes && (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld())) return false;
  if (is("Add User Partition")) {
    if (kind == Kind::Side) {
      AddUserPartition(Current(), list.RowCells(row));
      Rebuild(row);
    }
  } else if (is("Remove Segment Confirmation")) {
    if (kind == Kind::ConfirmedGroup) RemoveConfirmation(row);
    list.viewport()->update();
  } else if (is("Mark Segment Confirmed")) {
    if (kind == Kind::ConfirmedGroup) MarkSegmentConfirmed(row);
  } else if (is("Parental Confirmation Page")) {
    if (kind == Kind::ConfirmedGroup) OpenConfirmationPage(list.Cell(row, ColGroup));
  } else if (is("Delete User Partition")) {
    const qint64 id = PartitionId(list.RowTag(row));
    // The id test takes the place of a test for the kind, since only partitions give one that is
    // not negative.
    if (id >= 0) {
      DeletePartition(id);
      list.RemoveRow(row);
    }
  } else if (is("Group Compare Page")) {
    if (kind == Kind::ConfirmedGroup && PageHost::Instance()) {
      const QString group = list.Cell(row, ColGroup);
      Host().SelectPage(Page::GroupCompare);
      Host().GroupCompare()->GroupName->setText(group);
      Host().GroupCompare()->AddRelatives();
    }
  } else if (const int n = ChromosomeItem(caption); n > 0) {
    Chr = n;
    // This is the assignment that counts: AddParentalGroups computes Chr again from the option, so
    // setting Chr alone would be undone.
    App().Options->AnalysisChr = n;
    AddParentalGroups();
  }
  App().Main().SetWaitCursor(false);
  return true;
}

void SegmentAnalysisContainer::OpenConfirmationPage(const QString& groupName) {
  const auto profile = Current();
  if (!profile) return;
  const qint64 seq = ConfirmationSeq(profile->RelativeId, groupName);
  // A negative number means the profile has no such group. The user is told so and stays on this
  // page.
  if (seq < 0) {
    Utilities::ShowMsg(App().Main().Window(), groupName + QStringLiteral(" group is not listed for current profile"));
    return;
  }
  if (!PageHost::Instance()) return;
  Host().SelectPage(Page::Confirmation);
  Host().ConfirmationPage()->AddGroups(seq);
}
