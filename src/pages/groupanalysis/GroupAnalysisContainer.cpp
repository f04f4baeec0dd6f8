/*
 * Shows the ahnentafel groups of a set of relatives, with their counts, and the relatives of the
 * group selected. ReadRelatives collects Entries in parts through parts_, and LoadGroupNames turns
 * them into the group list. Selecting a group runs GetGrpRelatives, which reads the same Entries
 * and fills the relatives list in parts through rowFill_. Both fills run over several turns, so
 * whatever replaces or clears the data calls StopLoad first.
 */
#include "pages/groupanalysis/GroupAnalysisContainer.h"

#include <QAction>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>

#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Profile.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupCompareData.h"
#include "pages/groupanalysis/AnalysisLists.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"

namespace D = GroupAnalysisData;

namespace {
// The group list's widths, the count column widened when a count needs it.
const QString kGroupWidths = QStringLiteral("90%, *");
}  // namespace

GroupAnalysisContainer::GroupAnalysisContainer(QWidget* parent)
    : PageContainer(parent, {.design = {1240, 650}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("GroupAnalysisContainer"));
  resize(1240, 650);
  ui::FillWithPageBackground(this);

  // The eighth column has no heading and a width of 0: its text is not seen, but
  // RelativeListBox_CellTextPaint takes the row's colours from it.
  RelativeListBox =
      AnalysisLists::MakeList(this, QStringLiteral("RelativeListBox"), {0, 0, 1029, 650},
                              {QStringLiteral("Relative"), QStringLiteral("Side"), QStringLiteral("Paternal Match"),
                               QStringLiteral("Maternal Match"), QStringLiteral("Gen"), QStringLiteral("Status"),
                               QStringLiteral("MRCA Note"), QString()},
                              QStringLiteral("16%,4%,15%,15%,4%,8%,*,0"), 22, true);
  GroupList =
      AnalysisLists::MakeList(this, QStringLiteral("GroupList"), {1030, 0, 210, 650},
                              {QStringLiteral("Ahnentafel Group Name"), QStringLiteral("#")}, kGroupWidths, 22, false);

  ui::ListBox* rel = RelativeListBox;
  rel->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return RelativeListBox_CellBackgroundPaint(g, row, column);
  };
  rel->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return RelativeListBox_CellTextPaint(g, row, column, x, y);
  };
  // The relatives list names the columns to compare, while the group list below supplies its own
  // row comparison.
  rel->SortColumns = [](int column) { return RelativeListBox_SortColumns(column); };
  rel->DoubleClick = [this] { RelativeListBox_DoubleClick(); };
  rel->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return RelativeListBox_ConstructContextualMenu(base, x, y);
  };
  rel->ContextualMenuAction = [this](QAction* item) {
    return item && RelativeListBox_ContextualMenuAction(item->text());
  };

  ui::ListBox* grp = GroupList;
  grp->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return GroupList_CellBackgroundPaint(g, row, column);
  };
  grp->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return GroupList_CellTextPaint(g, row, column, x, y);
  };
  grp->CompareRows = [this](int a, int b, int column, int& result) {
    return GroupList_CompareRows(a, b, column, result);
  };
  grp->Change = [this] { GroupList_Change(); };
  grp->DoubleClick = [this] { GroupList_DoubleClick(); };
  grp->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return GroupList_ConstructContextualMenu(base, x, y);
  };
  grp->ContextualMenuAction = [this](QAction* item) { return item && GroupList_ContextualMenuAction(item->text()); };

  RelativeListBox_Open();
  GroupList_Open();
  // The group list sorts by count from its first load, shown or not.
  GroupList->SetColumnSortDirection(1, Qt::DescendingOrder);
  GroupList->SetSortedColumn(1);
}

// ---- Window events

void GroupAnalysisContainer::RelativeListBox_Open() {
  RelativeListBox->SetColumnAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  RelativeListBox->SetColumnSortDirection(0, Qt::DescendingOrder);
  RelativeListBox->SetSortedColumn(0);
}

void GroupAnalysisContainer::GroupList_Open() { GroupList->SetColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter); }

// ---- Loading

void GroupAnalysisContainer::LoadRelatives(const std::vector<qint64>& relativeIds, int profileIndex) {
  // The page is selected before the read, because a read put off for a lent connection goes on
  // only if the page is visible by then.
  if (PageHost* frame = PageHost::Instance()) frame->SelectPage(Page::GroupAnalysis);
  ReadRelatives(relativeIds, profileIndex);
}

// Can be called while an earlier load is running: StopLoad ends that one first, so its parts can't
// write into the entries and lists being cleared here.
void GroupAnalysisContainer::ReadRelatives(const std::vector<qint64>& relativeIds, int profileIndex) {
  StopLoad();
  RelativeListBox->DeleteAllRows();
  GroupList->DeleteAllRows();
  // The profile's own relatives and groups are read first: once a statement
  // beside the window has given the connection back, unless the page was
  // left meanwhile, which ends a load.
  if (App().Project().IsLent()) {
    // The ids are captured by value, as the caller's vector may be gone when the loan ends. The
    // call then starts from the top and tests the loan again.
    AfterLoan(this, [this, relativeIds, profileIndex] {
      if (isVisible()) ReadRelatives(relativeIds, profileIndex);
    });
    return;
  }
  // The index serves only as a switch: 0 or more limits the load to the profile's own groups, -1
  // takes them all.
  ProfileOnly = profileIndex >= 0;
  // The last load's entries go first, rather than stay beside the next.
  Entries = D::Entries();
  // Must come before the collector is built, which is given ProfileGroups.
  if (ProfileOnly) LoadProfileGroups();
  // The group list is ordered by count, which needs every entry: it comes
  // at the end, the parts before it show their progress.
  auto collector = std::make_shared<D::EntryCollector>(relativeIds, ProfileOnly, ProfileGroups);
  // The step returns true while entries remain. Its last call moves the finished set into Entries
  // and returns false, and the second lambda then builds the group list, so Entries never holds a
  // half-read set. Both the collector and its progress live as long as the step that shares it.
  parts_.Start(
      [this, collector](size_t work) {
        if (collector->Next(work)) {
          ShowProgress(collector->Percent());
          return true;
        }
        Entries = collector->Take();
        return false;
      },
      [this] {
        EndProgress();
        LoadGroupNames();
      });
}

// Ends the row fill as well as the entry load, since the rows are read from Entries. EndProgress
// is called here because otherwise only the load's closing step reaches it, and a stopped load
// would leave its percentage in the status line.
void GroupAnalysisContainer::StopLoad() {
  StopRows();
  parts_.Stop();
  EndProgress();
}

void GroupAnalysisContainer::ShowProgress(int percent) {
  progressShown_ = true;
  // Only %1 is replaced and the last percent sign stays: 40 gives "Reading ancestor lists... 40%".
  App().Main().SetStatus(QStringLiteral("Reading ancestor lists... %1%").arg(percent));
}

// StopLoad comes here even when nothing was loading; the flag keeps that from resetting a status
// text this page did not set.
void GroupAnalysisContainer::EndProgress() {
  if (!progressShown_) return;
  progressShown_ = false;
  ui::RestoreStatus();
}

void GroupAnalysisContainer::hideEvent(QHideEvent* e) {
  // Another page shown; a minimized window keeps its load.
  if (!e->spontaneous()) StopLoad();
  PageContainer::hideEvent(e);
}

void GroupAnalysisContainer::LoadProfileGroups() { ProfileGroups = D::ProfileGroups(Current()); }

// Rebuilds the whole group list from Entries. The profile's own group names are passed only when
// the load was not limited to them, and GroupRows decides which rows are bold.
void GroupAnalysisContainer::LoadGroupNames() {
  GroupList->DeleteAllRows();
  const QStringList own = ProfileOnly ? QStringList() : AhnentafelMethods::toProfileGroups(Current());
  std::vector<ui::ListBox::NewRow> rows;
  for (const D::GroupRow& r : D::GroupRows(Entries, ProfileOnly, own)) {
    ui::ListBox::NewRow row{{r.name, QString::number(r.count)}, {}, {}, {}};
    // The tag on cell 0 carries the bold mark to GroupList_CellTextPaint, and it moves with the
    // row when the list is sorted.
    if (r.bold) row.cellTags.insert(0, true);
    rows.push_back(std::move(row));
  }
  GroupList->AppendRows(std::move(rows));
  GroupList->Sort();
  // Comes after the rows are in, because the width is measured from the counts in the list.
  AnalysisLists::FitCountColumn(*GroupList, kGroupWidths);
}

qint64 GroupAnalysisContainer::UniqueRelatives(const QString& name) const { return D::UniqueRelatives(Entries, name); }

void GroupAnalysisContainer::GetGrpRelatives(const QString& name) {
  // Ends the listing of the group chosen before, whose remaining parts would otherwise be added to
  // this group's rows.
  rowFill_.Stop();
  RelativeListBox->DeleteAllRows();
  // The rows come a part at a time in entry order and are sorted once whole.
  auto reader = std::make_shared<D::RelativeRowReader>(Current(), Entries, name);
  // Counts the parts and the sort columns done across the turns. A group read in one part ends its
  // fill at once and is sorted in the closing step. One read in three parts returns true after the
  // third, and the next turns go to SortFactsStep until it returns false.
  auto listing = std::make_shared<Listing>();
  rowFill_.Start(
      [this, reader, listing](size_t relatives) {
        if (listing->listed) return SortFactsStep(*listing);
        ++listing->parts;
        const bool more = reader->Next(relatives);
        std::vector<D::RelativeRow> part = reader->Take();
        std::vector<ui::ListBox::NewRow> rows;
        rows.reserve(part.size());
        // The relative's id becomes the row's tag, from which the merge command and
        // OpenSelectedRelative read it back.
        for (D::RelativeRow& r : part) rows.push_back({std::move(r.cells), r.relativeId, {}, {}});
        RelativeListBox->AppendRows(std::move(rows));
        if (more) return true;
        listing->listed = true;
        // A listing of more than one part sorts over the turns that follow.
        return listing->parts > 1 && !reader->Failed();
      },
      [this, reader] {
        // After a failed read the list is emptied, so that some of the relatives are not taken for
        // the whole group.
        if (reader->Failed()) RelativeListBox->DeleteAllRows();
        else RelativeListBox->Sort();
      },
      ui::PartFill::EndTurn::OwnTurn);
}

// Handles one column per call and returns false when none is left. Sorted by column 5, the columns
// are {5, 6}: the first call takes 5, the second 6, the third ends the fill. Columns 4 and 7 give
// an empty set and end it at once.
bool GroupAnalysisContainer::SortFactsStep(Listing& listing) {
  // The sort reads a rank or a value per row of each column it compares (the
  // list keeps them for a sort): on a long list each column takes a turn of
  // its own, worked out for the column sorted by now.
  ui::ListBox* list = RelativeListBox;
  const std::vector<int> columns = RelativeListBox_SortColumns(list->SortedColumn());
  if (listing.facts >= columns.size() || list->RowCount() == 0) return false;
  // Row 0 is compared with itself and the result dropped; the call is made for the values it
  // leaves with the list. It needs a row 0, hence the test for an empty list above.
  Utilities::ListboxSort(*list, 0, 0, columns[listing.facts++]);
  return true;
}

// A listing that has finished is left alone, with its selection. Setting the index to -1 starts no
// new listing, as GroupList_Change returns when no row is selected.
void GroupAnalysisContainer::StopRows() {
  if (!rowFill_.Active()) return;
  rowFill_.Stop();
  // A part of a group's relatives, unsorted, is no list to leave: the group
  // is chosen again to list them.
  RelativeListBox->DeleteAllRows();
  GroupList->SetListIndex(-1);
}

void GroupAnalysisContainer::OnProfileChange() {
  StopLoad();
  RelativeListBox->DeleteAllRows();
  GroupList->DeleteAllRows();
}

// Goes further than OnProfileChange, which empties the lists but keeps the data behind them: here
// the entries and the profile's group names go too. The load is stopped first, so no late part can
// fill Entries again.
void GroupAnalysisContainer::ClearForSwitch() {
  OnProfileChange();
  Entries = D::Entries();
  ProfileGroups.clear();
}

// ---- The group list

void GroupAnalysisContainer::GroupList_Change() {
  const int row = GroupList->ListIndex();
  if (!GroupList->IsRow(row)) return;
  GetGrpRelatives(GroupList->Cell(row, 0));
}

// Compares the count column only; false leaves the names to the list's own comparison.
bool GroupAnalysisContainer::GroupList_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox& list = *GroupList;
  if (!list.IsRow(row1) || !list.IsRow(row2) || column != 1) return false;
  result = Utilities::ListboxSort(list, row1, row2, 1);
  return true;
}

bool GroupAnalysisContainer::GroupList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!GroupList->IsRow(row)) return false;
  Utilities::PaintBackground(*GroupList, row, g);
  return true;
}

// Returns false even after setting colour and weight: it only prepares the graphics, and the
// drawing of the text stays with the list.
bool GroupAnalysisContainer::GroupList_CellTextPaint(ui::CellGraphics& g, int row, int column, int, int) {
  if (!GroupList->IsRow(row)) return false;
  g.ForeColor = App().ColorBlack;
  if (column == 0 && GroupList->CellTag(row, 0).toBool()) g.Bold = true;
  return false;
}

// What is offered depends on two things, a selected row and a row under the pointer; without any
// items nothing is added to the menu.
bool GroupAnalysisContainer::GroupList_ConstructContextualMenu(QMenu& base, int x, int y) {
  const auto items = D::GroupMenuItems(GroupList->IsRow(GroupList->ListIndex()), GroupList->RowAt(x, y) >= 0);
  if (!items) return false;
  for (const QString& caption : *items) ui::ListBox::AddMenuItem(base, caption);
  return true;
}

bool GroupAnalysisContainer::GroupList_ContextualMenuAction(const QString& item) {
  if (!Current() || !GroupList->IsRow(GroupList->ListIndex())) return false;
  if (item == QLatin1String("Compare Group Relatives")) CompareSelectedGroup();
  App().Main().SetWaitCursor(false);
  return true;
}

void GroupAnalysisContainer::GroupList_DoubleClick() {
  if (GroupList->IsRow(GroupList->ListIndex())) CompareSelectedGroup();
}

// Expects a selected row, which both callers test before the call.
void GroupAnalysisContainer::CompareSelectedGroup() {
  PageHost* frame = PageHost::Instance();
  if (!frame) return;
  // The name is read before the page changes: hiding this page runs StopLoad, and if the relatives
  // are still being listed, StopRows clears the selection and there would be no row left to read.
  const QString group = GroupList->Cell(GroupList->ListIndex(), 0);
  frame->SelectPage(Page::GroupCompare);
  GroupCompareContainer* compare = frame->GroupCompare();
  // AddRelatives takes no argument, so the group's name has to be in place before it is called.
  compare->GroupName->setText(group);
  compare->AddRelatives();
}

// ---- The relatives list

bool GroupAnalysisContainer::RelativeListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!RelativeListBox->IsRow(row)) return false;
  Utilities::PaintBackground(*RelativeListBox, row, g);
  return true;
}

bool GroupAnalysisContainer::RelativeListBox_CellTextPaint(ui::CellGraphics& g, int row, int column, int, int) {
  if (!RelativeListBox->IsRow(row)) return false;
  g.ForeColor = GroupCompareData::TextColour(column, RelativeListBox->Cell(row, 7));
  return false;
}

// Used by the list's sort and by SortFactsStep alike, so the values prepared in advance belong to
// the columns then compared. A change here affects both.
std::vector<int> GroupAnalysisContainer::RelativeListBox_SortColumns(int column) {
  // The names by their text keys; status ties broken by the note. The
  // generation and source columns keep the plain text order.
  if (column >= 0 && column <= 3) return {column};
  if (column == 5) return {5, 6};
  if (column == 6) return {6};
  return {};
}

void GroupAnalysisContainer::RelativeListBox_DoubleClick() { ShowRelativeRecord(QString()); }

bool GroupAnalysisContainer::RelativeListBox_ConstructContextualMenu(QMenu& base, int x, int y) {
  ui::ListBox* list = RelativeListBox;
  const auto items = D::RelativeMenuItems(list->IsRow(list->ListIndex()), list->RowAt(x, y) >= 0);
  if (!items) return false;
  for (const QString& caption : *items) ui::ListBox::AddMenuItem(base, caption);
  return true;
}

bool GroupAnalysisContainer::RelativeListBox_ContextualMenuAction(const QString& item) {
  ui::ListBox* list = RelativeListBox;
  if (!list->IsRow(list->ListIndex()) || !Current()) return false;
  // A command over a group still being listed or sorted acts on the whole
  // sorted list, once it is there.
  if (rowFill_.Active()) {
    // The second call goes through all the tests above again, since the selection or the profile
    // may have changed while the rows were coming in.
    rowFill_.WhenWhole(item, [this, item] { RelativeListBox_ContextualMenuAction(item); });
    return true;
  }
  if (item == QLatin1String("Merge Selected Relatives")) {
    std::vector<qint64> ids;
    for (int r = 0; r < list->RowCount(); ++r) {
      bool ok = false;
      const qint64 id = list->RowTag(r).toLongLong(&ok);
      // A selected row whose tag is no number is passed over. Three selected rows with one such
      // tag still give two ids, the fewest SetupMerge is called with.
      if (list->Selected(r) && ok) ids.push_back(id);
    }
    PageHost* frame = PageHost::Instance();
    if (ids.size() >= 2 && frame) frame->RelativePage()->MergeRelatives->SetupMerge(ids);
  } else if (item == QLatin1String("Open the Relative's page")) {
    ShowRelativeRecord(QString());
  } else if (item == QLatin1String("Export Displayed Data to .csv file")) {
    // The export is named after the selected group; with none selected, ExportName gets an empty
    // string.
    const int group = GroupList->ListIndex();
    Utilities::ExportCSV(*list, D::ExportName(GroupList->IsRow(group) ? GroupList->Cell(group, 0) : QString()));
  }
  App().Main().SetWaitCursor(false);
  return true;
}

void GroupAnalysisContainer::ShowRelativeRecord(const QString& text) {
  AnalysisLists::OpenSelectedRelative(*RelativeListBox, text);
}
