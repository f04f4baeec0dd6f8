// The relative page's search results: the list of relatives a search,
// a right-click search or a comparison left on the page, with the merge
// panel's candidates taken from the same rows.

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <algorithm>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/MainHooks.h"
#include "core/Profile.h"
#include "model/RelativeMethods.h"
#include "model/SearchMethods.h"
#include "model/SourceMethods.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/ListBoxRoutines.h"
#include "ui/PageHost.h"

namespace Data = RelativePageData;

namespace {

QString Priv(const QString& text) { return Utilities::ToPrivatizedName(text); }
const QString kEol = RelativePageData::LineEnd();

// A search result as a row of RelativeList, and as the merge panel's candidate.
ui::ListBox::NewRow ResultListRow(const RelativePageData::ResultRow& r, bool clean) {
  ui::ListBox::NewRow n;
  n.cells = {Priv(clean ? RelativeMethods::toCleanName(r.name) : r.name), QString::number(r.dataSource), r.initials,
             QString::number(r.profileId), r.hasAhnentafel ? QStringLiteral("True") : QStringLiteral("False"),
             r.statusName};
  n.tag = r.relativeId;
  return n;
}
ui::ListBox::NewRow MergeCandidateRow(const RelativePageData::ResultRow& r) {
  ui::ListBox::NewRow n;
  n.cells = {Priv(r.name), QString::number(r.dataSource)};
  n.tag = r.relativeId;
  return n;
}

// While the page itself empties or thins the search results, the selection
// changes that causes open no relative.
int g_listWork = 0;
struct ListWork {
  ListWork() { ++g_listWork; }
  ~ListWork() { --g_listWork; }
};

}  // namespace

void RelativeContainer::LoadSearchResults() {
  if (!App().AppLoaded) return;
  const ListWork work;
  RelativeList->DeleteAllRows();
  PageHost* frame = PageHost::Instance();
  if (!frame) return;
  const std::vector<qint64> ids = frame->SearchIds;
  const bool all = frame->AllProfiles;
  if (!ids.empty()) RelativeList->SetColumnWidths(all ? QStringLiteral("75%,0,*,0,0") : QStringLiteral("100%,0,0,0,0"));
  const auto profile = Current();
  // Both lists take their new rows in one insertion each.
  std::vector<ui::ListBox::NewRow> rows, candidates;
  for (const Data::ResultRow& r : Data::SearchResultRows(ids, all, profile ? profile->Id : -1)) {
    rows.push_back(ResultListRow(r, false));
    if (r.relativeId != RelativeId) candidates.push_back(MergeCandidateRow(r));
  }
  RelativeList->AppendRows(std::move(rows));
  MergeRelatives->MergeFromList->AppendRows(std::move(candidates));
  for (ui::ListBox* list : {RelativeList, MergeRelatives->MergeFromList}) {
    list->SetColumnSortDirection(0, Qt::AscendingOrder);
    list->SetSortDirection(Qt::AscendingOrder);
    list->SetSortedColumn(0);
    list->Sort();
  }
  ScrollRelatives();
  App().Main().SetWaitCursor(false);
}

void RelativeContainer::AddRelativeListRow(const RowSetPtr& rows, bool clean) {
  if (!rows || rows->AfterLastRow()) return;
  AddRelativeListRow(Data::ResultFromJoin(rows), clean);
}

void RelativeContainer::AddRelativeListRow(const Data::ResultRow& r, bool clean) { AddRelativeListRows({r}, clean); }

void RelativeContainer::AddRelativeListRows(const std::vector<Data::ResultRow>& found, bool clean) {
  // A long list goes in a chunk of rows at a time, the event loop running
  // between them, as the relative list's own load does.
  const size_t chunk = Utilities::kRowsPerYield;
  for (size_t at = 0; at < found.size(); at += chunk) {
    const size_t end = std::min(found.size(), at + chunk);
    std::vector<ui::ListBox::NewRow> rows, candidates;
    rows.reserve(end - at);
    for (size_t i = at; i < end; ++i) {
      const Data::ResultRow& r = found[i];
      rows.push_back(ResultListRow(r, clean));
      // The merge candidate comes from the same row.
      if (r.relativeId != RelativeId) candidates.push_back(MergeCandidateRow(r));
    }
    RelativeList->AppendRows(std::move(rows));
    if (!candidates.empty()) MergeRelatives->MergeFromList->AppendRows(std::move(candidates));
    if (end < found.size()) Utilities::YieldFill(static_cast<int>(end));
  }
}

void RelativeContainer::ScrollRelatives() {
  ui::ListBox* merge = MergeRelatives->MergeFromList;
  if (SelectedRelative == -1 || SelectedRelative >= RelativeList->RowCount() || SelectedRelative >= merge->RowCount())
    return;
  merge->SetListIndex(static_cast<int>(SelectedRelative));
  RelativeList->SetListIndex(static_cast<int>(SelectedRelative));
}

void RelativeContainer::RelativeList_Change() {
  if (g_listWork) return;
  if (RelativeList->IsContextualClick() || (QGuiApplication::mouseButtons() & Qt::RightButton)) return;
  const int row = RelativeList->ListIndex();
  if (row < 0) return;
  SelectedRelative = row;
  const qint64 id = RelativeList->RowTag(row).toLongLong();
  const qint64 profileId = RelativeList->Cell(row, 3).toLongLong();
  const auto profile = Current();
  if (profile && profile->Id != profileId) App().Main().SetProfile(profileId);
  const QString name = RelativeList->Cell(row, 0);
  LoadRelativeRecord(id, -1);
  LoadRelativeKeys(id, SourceList);
  LoadRelativeBasics();
  SelectedRelative = -1;
  if (RelativeTabs->currentIndex() == 4) MergeRelatives->LoadFromListBox(name);
}

bool RelativeContainer::RelativeList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!RelativeList->IsRow(row)) return false;
  Utilities::PaintBackground(*RelativeList, row, g);
  if (row > 0) {
    if (RelativeList->Cell(row - 1, 0).compare(RelativeList->Cell(row, 0), Qt::CaseInsensitive) == 0)
      g.ForeColor = App().ColorYellow;
    if (RelativeList->Selected(row)) g.ForeColor = App().ColorPurple;
  }
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

bool RelativeContainer::RelativeList_CellTextPaint(ui::CellGraphics& g, int row, int) {
  if (!RelativeList->IsRow(row)) return false;
  g.ForeColor = SourceMethods::ColorMe(RelativeList->Cell(row, 1).toDouble());
  g.Underline = RelativeList->Cell(row, 4) == QLatin1String("True");
  g.Bold = RelativeList->Cell(row, kStatusCell).compare(QLatin1String("MRCA"), Qt::CaseInsensitive) == 0;
  return false;
}

bool RelativeContainer::RelativeList_ConstructContextualMenu(QMenu& base, int x, int y) {
  if (RelativeList->ListIndex() < 0) return false;
  if (RelativeList->RowAt(x, y) < 0) return true;
  for (const char* caption : {"Clear List", "Remove Selected from List", "-", "Mark Duplicate Reviewed", "-",
                              "Compare Ahnentafel Groups", "-", "Copy Relative Names to Clipboard"})
    ui::ListBox::AddMenuItem(base, QString::fromLatin1(caption));
  return true;
}

bool RelativeContainer::RelativeList_ContextualMenuAction(QAction* item) {
  const QString text = item ? item->text() : QString();
  const ListWork work;
  auto removeSelected = [this] {
    for (int r = RelativeList->LastIndex(); r >= 0; --r)
      if (RelativeList->Selected(r)) RelativeList->RemoveRow(r);
  };
  if (text == QLatin1String("Clear List")) {
    RelativeList->DeleteAllRows();
    App().Main().SetStatus(QStringLiteral("Press ESC to return to full list"));
    return true;
  }
  if (text == QLatin1String("Remove Selected from List")) {
    removeSelected();
    return true;
  }
  if (text == QLatin1String("Mark Duplicate Reviewed")) {
    const QString today = Data::TodaySql();
    for (int r = RelativeList->LastIndex(); r >= 0; --r)
      if (RelativeList->Selected(r))
        RelativeMethods::SetRelativeField(RelativeList->RowTag(r).toLongLong(), QStringLiteral("DuplicateNameDate"),
                                          today, -1);
    removeSelected();
    return true;
  }
  if (text == QLatin1String("Compare Ahnentafel Groups")) {
    std::vector<qint64> ids;
    for (int r = 0; r < RelativeList->RowCount(); ++r)
      if (RelativeList->Selected(r)) ids.push_back(RelativeList->RowTag(r).toLongLong());
    if (ids.empty()) return false;
    if (PageHost* frame = PageHost::Instance()) frame->GroupAnalysis()->LoadRelatives(ids, -1);
    App().Main().SetStatus(QStringLiteral("Press ESC to return to full list"));
    return true;
  }
  if (text == QLatin1String("Copy Relative Names to Clipboard")) {
    QString names;
    for (int r = 0; r < RelativeList->RowCount(); ++r) names += RelativeList->Cell(r, 0) + kEol;
    Utilities::ToClipboard(names);
    return true;
  }
  return false;
}

void RelativeContainer::UpdateRelativeList() {
  const auto profile = Current();
  if (!profile || RelativeId < 0) return;
  RowSetPtr rs = App().GetData(QStringLiteral("Select ProfileToRelative.Id from ProfileToRelative Left Outer Join "
                                              "Relatives on ProfileToRelative.RelativeId=Relatives.Id where "
                                              "ProfileId = ? and RelativeId = ?"),
                               {profile->Id, RelativeId});
  if (!rs) return;
  // The relative list redraws and re-sorts its row; an empty list does nothing.
  App().Main().UpdateRelativeListRow(RelativeId, true, -1);
}

void RelativeContainer::SearchSelection(const QString& field, const QString& text) {
  std::vector<Data::ResultRow> rows;
  if (!SearchMethods::SearchSelectionRows(Current(), field, text, rows)) return;
  const ListWork work;
  RelativeList->DeleteAllRows();
  MergeRelatives->ResetMergeForm();
  MergeRelatives->MergeFromList->DeleteAllRows();
  for (const Data::ResultRow& r : rows) AddRelativeListRow(r, false);
  RelativeList->SetColumnSortDirection(0, Qt::AscendingOrder);
  RelativeList->SetSortedColumn(0);
  RelativeList->Sort();
}
