#include "pages/mrca/MRCAAnalysisContainer.h"

#include <QElapsedTimer>
#include <QHideEvent>
#include <algorithm>
#include <numeric>

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "core/App.h"
#include "core/ChunkSizer.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/MRCAClusterData.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"
#include "ui/WaitCursor.h"

namespace M = MRCAClusterData;

namespace {

constexpr int kHiddenSide = 7;

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

using ui::WaitCursor;

}  // namespace

MRCAAnalysisContainer::MRCAAnalysisContainer(QWidget* parent)
    : PageContainer(parent, {.design = {1240, 650}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("MRCAAnalysisContainer"));
  resize(1240, 650);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  Purpose = ui::AddLabel(this, this, QStringLiteral("Purpose"), {0, 0, 1240, 20}, QStringLiteral("Purpose"),
                         {.italic = true, .align = Qt::AlignCenter});
  RelativeListBox = ui::AddListBox(
      this, this, QStringLiteral("RelativeListBox"), {0, 25, 1240, 620},
      {QStringLiteral("Cluster"), QStringLiteral("Segments"), QStringLiteral("Side"), QStringLiteral("Family Group"),
       QStringLiteral("Status"), QStringLiteral("cMs"), QStringLiteral("MRCA Note"), QString()},
      QStringLiteral("20%,6%,4%,10%,7%,5%,*,0"));
  ui::ListBox* list = RelativeListBox;
  list->setFont(ui::SystemFont());
  list->SetDefaultRowHeight(20);
  list->SetHasHeading(true);
  list->SetColumnsResizable(true);
  list->SetMultipleSelection(false);
  list->SetGridLinesHorizontal(ui::GridLine::ThinDotted);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setDragEnabled(false);

  list->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return RelativeListBox_CellBackgroundPaint(g, row, column);
  };
  list->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return RelativeListBox_CellTextPaint(g, row, column, x, y);
  };
  list->CompareRows = [this](int a, int b, int column, int& result) {
    return RelativeListBox_CompareRows(a, b, column, result);
  };
  list->ExpandRow = [this](int row) { RelativeListBox_ExpandRow(row); };
  list->CollapseRow = [this](int row) { RelativeListBox_CollapseRow(row); };
  list->DoubleClick = [this] { RelativeListBox_DoubleClick(); };
  list->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return RelativeListBox_ConstructContextualMenu(base, x, y);
  };
  list->ContextualMenuAction = [this](QAction* item) {
    return item && RelativeListBox_ContextualMenuAction(item->text());
  };
  RelativeListBox_Open();
}

// ---- Window events

void MRCAAnalysisContainer::RelativeListBox_Open() {
  for (int c = 1; c <= 4; ++c) RelativeListBox->SetColumnAlignment(c, Qt::AlignCenter);
  RelativeListBox->SetColumnAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
  RelativeListBox->SetColumnSortDirection(0, Qt::AscendingOrder);
  RelativeListBox->SetColumnSortDirection(1, Qt::DescendingOrder);
  RelativeListBox->SetColumnSortDirection(5, Qt::DescendingOrder);
}

// ---- Painting and sorting

bool MRCAAnalysisContainer::RelativeListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  ui::ListBox* list = RelativeListBox;
  if (!list->IsRow(row)) return false;
  const Application& app = App();
  const int depth = list->RowDepth(row);
  if (depth == 0) g.ForeColor = app.ColorGrid;
  else if (depth == 1) g.ForeColor = app.ColorLightGrey;
  else g.ForeColor = list->Selected(row) ? app.ColorSelected : app.ColorWhite;
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

bool MRCAAnalysisContainer::RelativeListBox_CellTextPaint(ui::CellGraphics& g, int row, int, int, int) {
  if (!RelativeListBox->IsRow(row)) return false;
  g.ForeColor = App().ColorBlack;
  const int depth = RelativeListBox->RowDepth(row);
  g.Bold = depth <= 1;
  g.Italic = depth == 1;
  return false;
}

bool MRCAAnalysisContainer::RelativeListBox_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox& list = *RelativeListBox;
  if (!list.IsRow(row1) || !list.IsRow(row2) || column >= list.ColumnCount()) return false;
  if (column == 1 || column == 5) {
    result = Utilities::ListboxSort(list, row1, row2, column);
    if (result == 0) result = Utilities::ListboxSort(list, row1, row2, column == 1 ? 0 : 6);
    const int a = row1 - ties_.first, b = row2 - ties_.first, n = int(ties_.place.size());
    if (result == 0 && ties_.first >= 0 && a >= 0 && a < n && b >= 0 && b < n) {
      // Equal rows keep the order they would have stood in: the last
      // listed first.
      const int pa = ties_.place[size_t(a)], pb = ties_.place[size_t(b)];
      result = pa < pb ? -1 : (pa > pb ? 1 : 0);
      if (list.SortDirection() != Qt::DescendingOrder) result = -result;
    }
    return true;
  }
  return false;
}

// ---- Expanding

void MRCAAnalysisContainer::RelativeListBox_ExpandRow(int row) {
  ui::ListBox* list = RelativeListBox;
  const QString text = list->Cell(row, 0);
  WaitCursor wait;
  const int depth = list->RowDepth(row);
  // Another expansion ends the listing under way, which closes its group.
  const int listing = ExpansionRow();
  const int listed = expansion_ ? expansion_->rows : 0;
  StopRead();
  if (listing >= 0 && listing < row) row -= listed;
  if (depth == 0) {
    if (list->IsRow(ExpandedRow) && ExpandedRow != row) {
      list->SetRowExpanded(ExpandedRow, false);
      for (int r = 0; r < list->RowCount(); ++r) {
        if (SameText(list->Cell(r, 0), text)) {
          row = r;
          break;
        }
      }
    }
    ExpandedRow = row;
  }
  // The relatives' rows are sorted once all are listed.
  switch (View()) {
    case 1: ExpandSegmentMRCA(row, text); return;
    case 2:
      if (depth != 0) {
        ExpandAssociatedGroup(row, text);
        return;
      }
      ExpandMRCAGrp(row, text);
      break;
    case 3: ExpandProfileGrp(row, text); return;
    case 4: ExpandRegion(row, text); return;
    default: return;
  }
  list->SetSortedColumn(0);
  list->Sort();
}

void MRCAAnalysisContainer::RelativeListBox_CollapseRow(int row) {
  if (!expansion_) return;
  // The group's own rows or its cluster's go: its listing ends with them.
  const int listing = ExpansionRow();
  if (listing < 0 || row == listing || RelativeListBox->RowDepth(row) == 0) {
    parts_.Stop();
    expansion_.reset();
  }
}

void MRCAAnalysisContainer::ReopenExpandedRow() {
  if (RelativeListBox->IsRow(ExpandedRow)) RelativeListBox->SetRowExpanded(ExpandedRow, true);
}

// ---- Rows

void MRCAAnalysisContainer::StopRead() {
  if (parts_.Active() && !expansion_) ui::RestoreStatus();
  const int listing = ExpansionRow();
  parts_.Stop();
  expansion_.reset();
  // No group stands open with only some of its relatives.
  if (listing >= 0) RelativeListBox->SetRowExpanded(listing, false);
}

int MRCAAnalysisContainer::ExpansionRow() const {
  if (!expansion_) return -1;
  const ui::ListBox& list = *RelativeListBox;
  // Found again each time: a sort by a heading moves the rows.
  for (int r = 0; r < list.RowCount(); ++r) {
    const int depth = expansion_->depth;
    if (list.RowDepth(r) != depth || !list.RowExpanded(r) || list.Cell(r, 0) != expansion_->group) continue;
    int beneath = 0;
    while (r + 1 + beneath < list.RowCount() && list.RowDepth(r + 1 + beneath) > depth) ++beneath;
    return beneath == expansion_->rows ? r : -1;
  }
  return -1;
}

void MRCAAnalysisContainer::StartView(int view, const QString& heading0, const QString& heading1) {
  StopRead();
  TypeView = view;
  RelativeListBox->DeleteAllRows();
  RelativeListBox->SetHeading(0, heading0);
  RelativeListBox->SetHeading(1, heading1);
}

void MRCAAnalysisContainer::AddClusterRow(const QString& name, const QString& gen, const QString& side) {
  ui::ListBox* list = RelativeListBox;
  list->InsertRow(list->RowCount(), {name, gen, side}, 0, true);
  list->SetRowTag(list->LastIndex(), -1);
}

void MRCAAnalysisContainer::AddRelativeRows(int row, const QList<qint64>& ids, const QString& side, bool linkedOnly) {
  // Each row goes directly below the expanded one, above those added before
  // it: the rows stand in reverse order until the list is sorted.
  std::vector<M::RelativeRow> rows = M::RelativeRows(Current(), ids, side, View());
  std::vector<ui::ListBox::NewRow> added;
  added.reserve(rows.size());
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
    if (linkedOnly && !r->linked) continue;
    added.push_back({std::move(r->cells), r->id, {}, {}});
  }
  RelativeListBox->InsertRows(row, std::move(added), 2);
}

void MRCAAnalysisContainer::AddRelativeRow(int row, qint64 relativeId, const QString& side) {
  AddRelativeRows(row, {relativeId}, side);
}

// ---- View 1

void MRCAAnalysisContainer::LoadMRCAGroups() {
  StartView(1, QStringLiteral("MRCA Group"), QStringLiteral("Gen"));
  const auto rows = M::SegmentMRCAClusters(Current());
  if (!rows) return;
  MRCAGroups.clear();
  for (const M::ClusterRow& r : *rows) {
    MRCAGroups << r.name;
    AddClusterRow(r.name, r.gen, r.side);
  }
  RelativeListBox->SetColumnSortDirection(1, Qt::AscendingOrder);
  RelativeListBox->SetSortedColumn(1);
  RelativeListBox->Sort();
  ReopenExpandedRow();
}

void MRCAAnalysisContainer::ExpandSegmentMRCA(int row, const QString& group) {
  // The profile's confirmed links are gathered in parts: each is looked at.
  auto reader = std::make_shared<M::SegmentMRCARelativeReader>(Current(), group);
  ExpandInParts(row, group, {}, QString(), false, [reader](size_t links) -> std::optional<QList<qint64>> {
    if (reader->Next(links)) return std::nullopt;
    return reader->Ids();
  });
}

QString MRCAAnalysisContainer::GetGroupSide(const QString& group) { return M::GroupSide(Current(), group); }
bool MRCAAnalysisContainer::GroupFound(const QString& group) { return M::GroupFound(Current(), group); }

// ---- View 2

void MRCAAnalysisContainer::LoadAssociatedGroups() {
  StartView(2, QStringLiteral("MRCA Group"), QStringLiteral("Segments"));
  fgs.clear();
  auto reader = std::make_shared<M::AssociatedGroupReader>(Current());
  App().Main().SetStatus(QStringLiteral("Reading associated groups..."));
  parts_.Start(
      [this, reader](size_t work) {
        const bool more = reader->Next(work);
        // An older file's update beside the window makes the index the
        // view reads; the view fills as soon as it exists.
        const QLatin1String waits("The associated groups are read once ");
        if (reader->Waiting()) {
          ui::ShowUpdateNote(waits);
          parts_.Wait();
        } else if (App().Main().StatusText().startsWith(waits)) {
          App().Main().SetStatus(QStringLiteral("Reading associated groups..."));
        }
        return more;
      },
      [this, reader] {
        ui::RestoreStatus();
        const auto rows = reader->Rows();
        if (!rows || rows->empty()) return;
        for (const M::ClusterRow& r : *rows) {
          fgs << r.name;
          AddClusterRow(r.name, QString(), r.side);
        }
        ReopenExpandedRow();
      });
}

void MRCAAnalysisContainer::ExpandMRCAGrp(int row, const QString& group) {
  const QString side = M::GroupSide(Current(), group);
  const auto names = M::AssociatedGroups(Current(), group);
  if (!names) return;  // no found MRCA carries the group: nothing to scroll to
  fgs = *names;
  ui::ListBox* list = RelativeListBox;
  for (const QString& name : fgs) {
    list->InsertRow(row + 1, {name}, 1, true);
    list->SetCell(row + 1, kHiddenSide, side);
  }
  fgs.clear();
  ScrollTo(group);
}

void MRCAAnalysisContainer::ExpandAssociatedGroup(int row, const QString& group) {
  StopRead();
  if (!RelativeListBox->IsRow(row)) return;
  auto reader =
      std::make_shared<M::AssociatedRelativeReader>(Current(), group, RelativeListBox->Cell(row, kHiddenSide));
  expansion_ = Expansion{group, 0};
  parts_.Start(
      [this, reader](size_t entries) {
        const int at = ExpansionRow();
        if (at < 0) {
          // The list changed beneath the group some other way.
          parts_.Stop();
          expansion_.reset();
          return false;
        }
        if (expansion_->parts > 0 && reader->Done()) return SortFactsStep();
        ++expansion_->parts;
        const bool more = reader->Next(entries);
        std::vector<M::RelativeRow> rows = reader->Take();
        std::vector<ui::ListBox::NewRow> added;
        added.reserve(rows.size());
        for (M::RelativeRow& r : rows) added.push_back({std::move(r.cells), r.id, {}, {}});
        const int count = int(added.size());
        // In the order read, below those listed before; the sort at the end
        // puts them in the order of the whole read.
        RelativeListBox->InsertRows(at + 1 + expansion_->rows, std::move(added), 2);
        expansion_->rows += count;
        // A listing of more than one part sorts over the turns that follow.
        return more || expansion_->parts > 1;
      },
      [this] { EndOfExpansion(); }, ui::PartFill::EndTurn::OwnTurn);
  // The first part is listed by now.
  ScrollTo(group);
}

void MRCAAnalysisContainer::ExpandInParts(int row, const QString& cluster, const QList<qint64>& ids,
                                          const QString& side, bool linkedOnly, const Gather& gather) {
  StopRead();
  if (!RelativeListBox->IsRow(row)) return;
  expansion_ = Expansion{cluster, 0, RelativeListBox->RowDepth(row)};
  auto next = std::make_shared<qsizetype>(0);
  auto perStatement = std::make_shared<ChunkSizer>(ChunkSizer::kFirst, 1, M::kMostRowsPerStatement);
  auto gathered = std::make_shared<std::optional<QList<qint64>>>();
  if (!gather) *gathered = ids;
  parts_.Start(
      [this, gathered, gather, side, linkedOnly, next, perStatement](size_t count) {
        const int at = ExpansionRow();
        if (at < 0) {
          parts_.Stop();
          expansion_.reset();
          return false;
        }
        if (expansion_->parts > 0 && gathered->has_value() && *next >= (*gathered)->size()) return SortFactsStep();
        ++expansion_->parts;
        // Steps of the gathering while the part has time; the rows follow
        // in the same part once it ends.
        QElapsedTimer spent;
        spent.start();
        while (!gathered->has_value()) {
          *gathered = gather(count);
          if (!gathered->has_value() && spent.nsecsElapsed() >= ui::PartFill::kPartNanos) return true;
        }
        const QList<qint64>& ids = **gathered;
        // The rows' reads a statement of ids at a time, each sized by the
        // time the last took, until the part's count or its time is spent:
        // where the pages are not yet in memory each id reads from the disk.
        const qsizetype end = std::min<qsizetype>(*next + qsizetype(count), ids.size());
        std::vector<ui::ListBox::NewRow> added;
        while (*next < end) {
          const qsizetype n = std::min<qsizetype>(qsizetype(perStatement->Size()), end - *next);
          QElapsedTimer read;
          read.start();
          std::vector<M::RelativeRow> rows = M::RelativeRows(Current(), ids.mid(*next, n), side, View());
          perStatement->Took(size_t(n), read.nsecsElapsed());
          *next += n;
          for (M::RelativeRow& r : rows)
            if (!linkedOnly || r.linked) added.push_back({std::move(r.cells), r.id, {}, {}});
          if (spent.nsecsElapsed() >= ui::PartFill::kPartNanos) break;
        }
        const int listed = int(added.size());
        // In the ids' order, below those listed before.
        RelativeListBox->InsertRows(at + 1 + expansion_->rows, std::move(added), 2);
        expansion_->rows += listed;
        return *next < ids.size() || expansion_->parts > 1;
      },
      [this] { EndOfExpansion(); }, ui::PartFill::EndTurn::OwnTurn);
  ScrollTo(cluster);
}

bool MRCAAnalysisContainer::SortFactsStep() {
  // The end's sort reads each row's cM, name and note as the list keeps
  // them for a sort (a value or a rank per row of the whole list): on a
  // long list each takes a turn of its own, worked out once all are listed.
  static constexpr int kColumns[] = {5, 0, 6};
  if (!expansion_ || expansion_->facts >= int(std::size(kColumns))) return false;
  const int column = kColumns[expansion_->facts++];
  if (RelativeListBox->RowCount() > 0) Utilities::ListboxSort(*RelativeListBox, 0, 0, column);
  return true;
}

void MRCAAnalysisContainer::EndOfExpansion() {
  const int at = ExpansionRow();
  const int count = expansion_ ? expansion_->rows : 0;
  expansion_.reset();
  if (at < 0) return;
  ui::ListBox* list = RelativeListBox;
  // The whole read stood its rows in reverse of the order listed before its
  // sort, and the sort keeps equal rows in place: they keep that order.
  // A cluster's rows stand in the order of its ids already.
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  if (list->RowDepth(at) == 1) {
    std::vector<qint64> ids(size_t(count), 0);
    for (int i = 0; i < count; ++i) ids[size_t(i)] = list->RowTag(at + 1 + i).toLongLong();
    std::sort(order.begin(), order.end(),
              [&ids](int a, int b) { return M::ListedBefore(ids[size_t(a)], ids[size_t(b)]); });
  }
  ties_.first = at + 1;
  ties_.place.assign(size_t(count), 0);
  for (int k = 0; k < count; ++k) ties_.place[size_t(order[size_t(k)])] = k;
  if (View() == 4) list->SetColumnSortDirection(5, Qt::DescendingOrder);
  list->SetSortedColumn(5);
  list->Sort();
  ties_ = Ties();
}

QStringList MRCAAnalysisContainer::GetGrpRelatives(const QString& group) {
  return M::GetGrpRelatives(Current(), group);
}

// ---- View 3

void MRCAAnalysisContainer::LoadProfileGroups() {
  StartView(3, QStringLiteral("MRCA Group"), QStringLiteral("Segments"));
  const auto names = M::ProfileGroupNames(Current());
  if (!names) return;
  MRCAGroups = *names;
  for (const M::ClusterRow& r : M::ProfileGroupClusters(Current(), MRCAGroups))
    AddClusterRow(r.name, QString(), r.side);
  ReopenExpandedRow();
}

void MRCAAnalysisContainer::ExpandProfileGrp(int row, const QString& group) {
  auto reader = std::make_shared<M::ProfileGroupRelativeReader>(Current(), group);
  if (!reader->Held()) return;  // no entry holds the group: nothing to scroll to
  // A large group's holders are gathered in parts too.
  ExpandInParts(row, group, {}, M::GroupSide(Current(), group), false,
                [reader](size_t entries) -> std::optional<QList<qint64>> {
                  if (reader->Next(entries)) return std::nullopt;
                  return reader->Ids();
                });
}

// ---- View 4

void MRCAAnalysisContainer::LoadRegions() {
  StartView(4, QStringLiteral("Region"), QStringLiteral("Segments"));
  const auto rows = M::RegionClusters(Current());
  if (!rows) return;
  MRCAGroups.clear();
  for (const M::ClusterRow& r : *rows) AddClusterRow(r.name, QString(), r.side);
  ReopenExpandedRow();
}

void MRCAAnalysisContainer::ExpandRegion(int row, const QString& region) {
  const QString side = RelativeListBox->Cell(row, 2);
  // The candidates are gathered in parts too: every place of the project
  // is looked at.
  rIds.clear();
  auto reader = std::make_shared<M::RegionCandidateReader>(region);
  ExpandInParts(row, region, {}, side, true, [this, reader](size_t places) -> std::optional<QList<qint64>> {
    if (reader->Next(places)) return std::nullopt;
    rIds.assign(reader->Ids().cbegin(), reader->Ids().cend());
    return reader->Ids();
  });
}

void MRCAAnalysisContainer::UpdateFromProfileLocations() {
  if (M::UpdateFromProfileLocations(Current()) == M::AddRegionsResult::NoEntries) return;
  LoadRegions();
}

// ---- Menu

std::optional<QStringList> MRCAAnalysisContainer::MenuItems(int typeView, int rowCount, int selectedDepth, bool onRow) {
  const QString add = QStringLiteral("Add Regions from Profile");
  if (typeView == 4 && rowCount == 0) return QStringList{add};
  if (selectedDepth < 0) return std::nullopt;
  if (!onRow) return QStringList{};
  if (selectedDepth > 1) return QStringList{};
  if (typeView == 4)
    return QStringList{add,
                       QStringLiteral("-"),
                       QStringLiteral("Compare Ahnentafel Groups"),
                       QStringLiteral("Compare Profile Groups"),
                       QStringLiteral("-"),
                       QStringLiteral("Delete Region"),
                       QStringLiteral("Delete All Regions")};
  return QStringList{QStringLiteral("Group Compare Page")};
}

bool MRCAAnalysisContainer::RelativeListBox_ConstructContextualMenu(QMenu& base, int x, int y) {
  ui::ListBox* list = RelativeListBox;
  const int selected = list->ListIndex();
  const auto items = MenuItems(View(), list->RowCount(), list->IsRow(selected) ? list->RowDepth(selected) : -1,
                               list->RowAt(x, y) >= 0);
  if (!items) return false;
  for (const QString& caption : *items) ui::ListBox::AddMenuItem(base, caption);
  return true;
}

bool MRCAAnalysisContainer::RelativeListBox_ContextualMenuAction(const QString& item) {
  if (!Current()) return false;
  // A command over a list still being listed (a region's relatives still
  // being gathered among them) acts on the whole of it, once it is listed.
  if (parts_.Active()) {
    parts_.WhenWhole(item, [this, item] { RelativeListBox_ContextualMenuAction(item); });
    return true;
  }
  ui::ListBox* list = RelativeListBox;
  const QString selectedText = list->Cell(list->ListIndex(), 0);
  PageHost* frame = PageHost::Instance();
  const bool writes = SameText(item, QStringLiteral("Add Regions from Profile")) ||
                      SameText(item, QStringLiteral("Delete All Regions")) ||
                      SameText(item, QStringLiteral("Delete Region"));
  // Taken up once a statement beside the window has given the connection
  // back; refused before any question while other work holds the project.
  if (writes && App().Project().IsLent()) {
    AfterLoan(this, [this, item] { RelativeListBox_ContextualMenuAction(item); });
    return true;
  }
  if (writes && ui::TaskStatus::PutOffForCommit(this, [this, item] { RelativeListBox_ContextualMenuAction(item); }))
    return true;
  if (writes && (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld())) return false;
  if (SameText(item, QStringLiteral("Add Regions from Profile"))) {
    UpdateFromProfileLocations();
  } else if (SameText(item, QStringLiteral("Delete All Regions"))) {
    if (!Utilities::YesNo(App().Main().Window(), QStringLiteral("Delete All Regions?"),
                          QStringLiteral("Do you want to delete all Regions?"),
                          QStringLiteral("This applies to all profiles.")))
      return false;
    M::DeleteAllRegions();
    list->DeleteAllRows();
    ExpandedRow = -1;
  } else if (SameText(item, QStringLiteral("Delete Region"))) {
    M::DeleteRegion(selectedText);
    ExpandedRow = -1;
    LoadRegions();
  } else if (SameText(item, QStringLiteral("Group Compare Page"))) {
    if (frame) {
      frame->SelectPage(Page::GroupCompare);
      frame->GroupCompare()->GroupName->setText(selectedText);
      frame->GroupCompare()->AddRelatives();
    }
  } else if (SameText(item, QStringLiteral("Compare Ahnentafel Groups"))) {
    if (frame) frame->GroupAnalysis()->LoadRelatives(rIds, -1);
  } else if (SameText(item, QStringLiteral("Compare Profile Groups"))) {
    if (frame) frame->GroupAnalysis()->LoadRelatives(rIds, 0);
  }
  App().Main().SetWaitCursor(false);
  return true;
}

// ---- Opening relatives, profile changes, scrolling

void MRCAAnalysisContainer::RelativeListBox_DoubleClick() {
  ui::ListBox* list = RelativeListBox;
  const int row = list->ListIndex();
  // Only a relative row carries a relative id.
  if (!list->IsRow(row) || list->RowDepth(row) < 2) return;
  const qint64 id = list->RowTag(row).toLongLong();
  if (id >= 0) ShowRelativeRecord(id);
}

void MRCAAnalysisContainer::ShowRelativeRecord(qint64 relativeId) {
  PageHost* frame = PageHost::Instance();
  if (!frame) return;
  frame->SelectPage(Page::Relative);
  frame->RelativePage()->LoadRelativeRecord(relativeId, -1);
}

void MRCAAnalysisContainer::OnProfileChange() {
  StopRead();
  RelativeListBox->DeleteAllRows();
  ExpandedRow = -1;
  PageHost* frame = PageHost::Instance();
  if (!frame || frame->CurrentPage() != Page::MRCAAnalysis) return;
  switch (View()) {
    case 1: LoadMRCAGroups(); break;
    case 2: LoadAssociatedGroups(); break;
    case 3: LoadProfileGroups(); break;
    case 4: LoadRegions(); break;
    default: break;
  }
}

void MRCAAnalysisContainer::ScrollTo(const QString& text) {
  ui::ListBox* list = RelativeListBox;
  for (int r = 0; r < list->RowCount(); ++r) {
    if (SameText(list->Cell(r, 0), text)) {
      list->ScrollToRow(r);
      return;
    }
  }
}

void MRCAAnalysisContainer::hideEvent(QHideEvent* e) {
  // Another page shown; a minimized window keeps its read.
  if (!e->spontaneous()) StopRead();
  PageContainer::hideEvent(e);
}

void MRCAAnalysisContainer::ClearForSwitch() {
  StopRead();
  RelativeListBox->DeleteAllRows();
  ExpandedRow = -1;
  rIds.clear();
}
