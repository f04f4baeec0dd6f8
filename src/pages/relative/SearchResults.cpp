#include "pages/relative/SearchResults.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <algorithm>
#include <set>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/MainHooks.h"
#include "core/Profile.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SearchMethods.h"
#include "model/SourceMethods.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/ListBoxRoutines.h"
#include "ui/PageHost.h"
#include "ui/TaskStatus.h"

namespace Data = RelativePageData;

namespace {

// A search result as a row of RelativeList, and as the merge panel's candidate.
ui::ListBox::NewRow ResultListRow(const RelativePageData::ResultRow& r, bool clean) {
  ui::ListBox::NewRow n;
  // Under privacy the pseudonym is the relative's, the same as on its page.
  const QString name = clean && !App().Privatize ? RelativeMethods::toCleanName(r.name) : r.name;
  n.cells = {Utilities::ToPrivatizedRelativeName(r.relativeId, name),
             QString::number(r.dataSource),
             r.initials,
             QString::number(r.profileId),
             r.hasAhnentafel ? QStringLiteral("True") : QStringLiteral("False"),
             r.statusName};
  n.tag = r.relativeId;
  n.cellTags.insert(0, name);
  return n;
}
ui::ListBox::NewRow MergeCandidateRow(const RelativePageData::ResultRow& r) {
  ui::ListBox::NewRow n;
  n.cells = {Utilities::ToPrivatizedRelativeName(r.relativeId, r.name), QString::number(r.dataSource)};
  n.tag = r.relativeId;
  n.cellTags.insert(0, r.name);
  return n;
}

}  // namespace

SearchResults::SearchResults(RelativeContainer& page) : page_(page), parts_(&page) {
  ui::ListBox* list = page_.RelativeList;
  list->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return RelativeList_CellBackgroundPaint(g, row, column);
  };
  list->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int, int) {
    return RelativeList_CellTextPaint(g, row, column);
  };
  list->ConstructContextualMenu = [this](QMenu& m, int x, int y) {
    return RelativeList_ConstructContextualMenu(m, x, y);
  };
  list->ContextualMenuAction = [this](QAction* a) { return RelativeList_ContextualMenuAction(a); };
  list->Change = [this] { RelativeList_Change(); };
  list->WhenWhole = [this](const QString& key, std::function<void()> command) {
    parts_.WhenWhole(key, std::move(command));
  };
}

SearchResults::~SearchResults() = default;

void SearchResults::LoadSearchResults() {
  if (!App().AppLoaded) return;
  StopFill();
  {
    const Work work(working_);
    page_.RelativeList->DeleteAllRows();
  }
  PageHost* frame = PageHost::Instance();
  if (!frame) return;
  // A search still scanning is listed as its windows find the relatives;
  // the lists' sort puts the whole in its order at the end.
  const std::shared_ptr<SearchMethods::SearchScan> scan = frame->SearchScan();
  search_ = std::make_unique<SearchMethods::SearchIdParts>(scan, scan ? std::vector<qint64>() : frame->SearchIds());
  searchAll_ = frame->AllProfiles();
  const auto profile = PageContainer::Current();
  searchProfile_ = profile ? profile->Id : -1;
  listed_ = 0;
  ownRead_ = false;
  fillSort_ = {page_.RelativeList->SortedColumn(), page_.RelativeList->SortDirection()};
  // The end step's sort gets a turn of its own.
  parts_.Start([this](size_t relatives) { return SearchPart(relatives); }, [this] { EndOfSearch(); },
               ui::PartFill::EndTurn::OwnTurn);
}

bool SearchResults::SearchPart(size_t relatives) {
  if (!search_) return false;
  // The list was emptied or filled by another command: this fill ends.
  if (page_.RelativeList->RowCount() != listed_) {
    search_.reset();
    return false;
  }
  const std::vector<qint64> ids = search_->Take(relatives, ui::PartFill::kPartNanos / 2);
  // A window of the search that could not be read was said.
  if (search_->Failed()) {
    const Work work(working_);
    return FailSearch();
  }
  if (!ids.empty()) {
    if (!widthsSet_)
      page_.RelativeList->SetColumnWidths(searchAll_ ? QStringLiteral("75%,0,*,0,0") : QStringLiteral("100%,0,0,0,0"));
    widthsSet_ = true;
    bool failed = false;
    const std::vector<Data::ResultRow> found = Data::SearchResultRows(ids, searchAll_, searchProfile_, &failed);
    const Work work(working_);
    if (failed) return FailSearch();
    std::vector<ui::ListBox::NewRow> rows, candidates;
    for (const Data::ResultRow& r : found) {
      rows.push_back(ResultListRow(r, false));
      if (IsCandidate(r.relativeId)) candidates.push_back(CandidateRow(r, rows.back()));
    }
    page_.RelativeList->AppendRows(std::move(rows));
    // After the candidates the merge tab still lists from the rows before.
    page_.MergeRelatives->FinishListing();
    page_.MergeRelatives->MergeFromList->AppendRows(std::move(candidates));
    listed_ = page_.RelativeList->RowCount();
  }
  return !search_->Done();
}

bool SearchResults::FailSearch() {
  // Said by the read. What was listed is a part: nothing stays to look whole.
  StopFill();
  page_.RelativeList->DeleteAllRows();
  page_.MergeRelatives->MergeFromList->DeleteAllRows();
  return false;
}

void SearchResults::EndOfSearch() {
  if (!search_) return;
  // The scan's ids become the search's for the pages that ask next.
  PageHost* frame = PageHost::Instance();
  if (search_->Scan() && frame && frame->SearchScan() == search_->Scan()) frame->SearchIds();
  search_.reset();
  const Work work(working_);
  page_.MergeRelatives->FinishListing();
  ui::ListBox* results = page_.RelativeList;
  // A heading clicked while the rows came in chose the results' order.
  const bool chosen =
      results->SortedColumn() >= 0 && std::make_pair(results->SortedColumn(), results->SortDirection()) != fillSort_;
  for (ui::ListBox* list : {results, page_.MergeRelatives->MergeFromList}) {
    if (!chosen || list != results) {
      list->SetColumnSortDirection(0, Qt::AscendingOrder);
      list->SetSortDirection(Qt::AscendingOrder);
      list->SetSortedColumn(0);
    }
    list->Sort();
  }
  ScrollRelatives();
  App().Main().SetWaitCursor(false);
}

bool SearchResults::Filling() const { return parts_.Active(); }

void SearchResults::FinishFill() { parts_.Finish(); }

void SearchResults::StopFill() {
  parts_.Stop();
  search_.reset();
  widthsSet_ = false;
}

void SearchResults::AddRelativeListRow(const RowSetPtr& rows, bool clean) {
  if (!rows || rows->AfterLastRow()) return;
  AddRelativeListRow(Data::ResultFromJoin(rows), clean);
}

void SearchResults::AddRelativeListRow(const Data::ResultRow& r, bool clean) { AddRelativeListRows({r}, clean); }

void SearchResults::AddRelativeListRows(std::vector<Data::ResultRow> found, bool clean) {
  StopFill();
  // A list listed anew reads the profiles' own relatives again.
  if (page_.RelativeList->RowCount() == 0) ownRead_ = false;
  // A long list goes in a part at a time, as the relative list's own load
  // does: the first part at once. Each part takes its rows out of the given
  // ones, so that what they held is freed a part at a time, not at the end.
  auto given = std::make_shared<std::vector<Data::ResultRow>>(std::move(found));
  auto at = std::make_shared<size_t>(0);
  auto listed = std::make_shared<int>(page_.RelativeList->RowCount());
  parts_.Start([this, given, at, listed, clean](size_t n) {
    // The list was emptied or filled by another command: this fill ends.
    if (page_.RelativeList->RowCount() != *listed) return false;
    const size_t end = std::min(given->size(), *at + n);
    std::vector<ui::ListBox::NewRow> rows, candidates;
    rows.reserve(end - *at);
    for (size_t i = *at; i < end; ++i) {
      const Data::ResultRow r = std::move((*given)[i]);
      rows.push_back(ResultListRow(r, clean));
      // The merge candidate comes from the same row.
      if (IsCandidate(r.relativeId)) candidates.push_back(CandidateRow(r, rows.back()));
    }
    page_.RelativeList->AppendRows(std::move(rows));
    if (!candidates.empty()) {
      page_.MergeRelatives->FinishListing();
      page_.MergeRelatives->MergeFromList->AppendRows(std::move(candidates));
    }
    *at = end;
    *listed = page_.RelativeList->RowCount();
    return end < given->size();
  });
}

ui::ListBox::NewRow SearchResults::CandidateRow(const Data::ResultRow& r, const ui::ListBox::NewRow& listed) const {
  if (page_.RelativeTabs->currentIndex() != 4) {
    ui::ListBox::NewRow n = MergeCandidateRow(r);
    if (n.cells[0] != listed.cells[0] || n.cellTags.value(0) != listed.cellTags.value(0))
      page_.MergeRelatives->NoteStoredName(r.relativeId);
    return n;
  }
  // The merge tab is open: the rest as it lists them, from the results' rows.
  ui::ListBox::NewRow n;
  n.cells = {listed.cells[0], listed.cells[1]};
  n.tag = listed.tag;
  n.cellTags = listed.cellTags;
  return n;
}

bool SearchResults::IsCandidate(qint64 id) {
  if (!ownRead_) ownRelatives_ = ProfileMethods::ProfileRelativeIds();
  ownRead_ = true;
  return id != page_.RelativeId && !ownRelatives_.contains(id);
}

void SearchResults::ScrollRelatives() {
  ui::ListBox* merge = page_.MergeRelatives->MergeFromList;
  const qint64 selected = page_.SelectedRelative;
  if (selected == -1 || selected >= page_.RelativeList->RowCount() || selected >= merge->RowCount()) return;
  merge->SetListIndex(static_cast<int>(selected));
  page_.RelativeList->SetListIndex(static_cast<int>(selected));
}

void SearchResults::RelativeList_Change() {
  if (working_) return;
  if (page_.RelativeList->IsContextualClick() || (QGuiApplication::mouseButtons() & Qt::RightButton)) return;
  const int row = page_.RelativeList->ListIndex();
  if (row < 0) return;
  // Every read of the click, and the save of the form before them, waits
  // for a statement beside the window to give the connection back.
  if (App().Project().IsLent()) {
    AfterLoan(
        &page_, [this] { RelativeList_Change(); }, "ResultClick");
    return;
  }
  page_.SelectedRelative = row;
  const qint64 id = page_.RelativeList->RowTag(row).toLongLong();
  const qint64 profileId = page_.RelativeList->Cell(row, 3).toLongLong();
  const auto profile = PageContainer::Current();
  if (profile && profile->Id != profileId) {
    App().Main().SetProfile(profileId);
    // Cancelled to keep a changed document: the profile and the page stay.
    if (PageHost* host = PageHost::Instance(); host && host->ProfileChangeRefused()) return;
  }
  const QString name = page_.RelativeList->Cell(row, 0);
  page_.LoadRelativeRecord(id, -1);
  // An edit held back while other work holds the project keeps the form,
  // and the relative in it, as they are.
  if (page_.EditHeldBack()) {
    page_.SelectedRelative = -1;
    return;
  }
  page_.LoadRelativeKeys(id, page_.SourceList);
  page_.LoadRelativeBasics();
  page_.SelectedRelative = -1;
  if (page_.RelativeTabs->currentIndex() == 4) page_.MergeRelatives->LoadFromListBox(name);
}

bool SearchResults::RelativeList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!page_.RelativeList->IsRow(row)) return false;
  Utilities::PaintBackground(*page_.RelativeList, row, g);
  if (row > 0) {
    if (page_.RelativeList->Cell(row - 1, 0).compare(page_.RelativeList->Cell(row, 0), Qt::CaseInsensitive) == 0)
      g.ForeColor = App().ColorYellow;
    if (page_.RelativeList->Selected(row)) g.ForeColor = App().ColorPurple;
  }
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

bool SearchResults::RelativeList_CellTextPaint(ui::CellGraphics& g, int row, int) {
  if (!page_.RelativeList->IsRow(row)) return false;
  g.ForeColor = SourceMethods::ColorMe(page_.RelativeList->Cell(row, 1).toDouble());
  g.Underline = page_.RelativeList->Cell(row, 4) == QLatin1String("True");
  g.Bold = page_.RelativeList->Cell(row, kStatusCell).compare(QLatin1String("MRCA"), Qt::CaseInsensitive) == 0;
  return false;
}

bool SearchResults::RelativeList_ConstructContextualMenu(QMenu& base, int x, int y) {
  if (page_.RelativeList->ListIndex() < 0) return false;
  if (page_.RelativeList->RowAt(x, y) < 0) return true;
  for (const char* caption : {"Clear List", "Remove Selected from List", "-", "Mark Duplicate Reviewed", "-",
                              "Compare Ahnentafel Groups", "-", "Copy Relative Names to Clipboard"})
    ui::ListBox::AddMenuItem(base, QString::fromLatin1(caption));
  return true;
}

void SearchResults::MarkDuplicatesReviewed(const std::vector<qint64>& ids) {
  if (ui::TaskStatus::PutOffForCommit(&page_, [this, ids] { MarkDuplicatesReviewed(ids); })) return;
  if (ui::TaskStatus::RefuseWhileHeld()) return;
  const QString today = Data::TodaySql();
  const std::set<qint64> marked(ids.begin(), ids.end());
  for (qint64 id : ids) RelativeMethods::SetRelativeField(id, QStringLiteral("DuplicateNameDate"), today, -1);
  for (int r = page_.RelativeList->LastIndex(); r >= 0; --r)
    if (marked.count(page_.RelativeList->RowTag(r).toLongLong())) page_.RelativeList->RemoveRow(r);
}

bool SearchResults::RelativeList_ContextualMenuAction(QAction* item) {
  return MenuAction(item ? item->text() : QString());
}

bool SearchResults::MenuAction(const QString& text) {
  // Every item works on the whole list or takes rows from it: with a fill
  // under way it runs once the rest is listed and sorted. Asked again
  // before then, it runs once.
  if (parts_.Active()) {
    parts_.WhenWhole(QStringLiteral("menu ") + text, [this, text] { MenuAction(text); });
    return true;
  }
  const Work work(working_);
  auto removeSelected = [this] {
    for (int r = page_.RelativeList->LastIndex(); r >= 0; --r)
      if (page_.RelativeList->Selected(r)) page_.RelativeList->RemoveRow(r);
  };
  if (text == QLatin1String("Clear List")) {
    page_.RelativeList->DeleteAllRows();
    App().Main().SetStatus(QStringLiteral("Press ESC to return to full list"));
    return true;
  }
  if (text == QLatin1String("Remove Selected from List")) {
    removeSelected();
    return true;
  }
  if (text == QLatin1String("Mark Duplicate Reviewed")) {
    std::vector<qint64> ids;
    for (int r = page_.RelativeList->LastIndex(); r >= 0; --r)
      if (page_.RelativeList->Selected(r)) ids.push_back(page_.RelativeList->RowTag(r).toLongLong());
    // Marked once a statement beside the window has given the connection
    // back; the rows go from the list then, wherever they stand.
    AfterLoan(&page_, [this, ids] { MarkDuplicatesReviewed(ids); });
    return true;
  }
  if (text == QLatin1String("Compare Ahnentafel Groups")) {
    std::vector<qint64> ids;
    for (int r = 0; r < page_.RelativeList->RowCount(); ++r)
      if (page_.RelativeList->Selected(r)) ids.push_back(page_.RelativeList->RowTag(r).toLongLong());
    if (ids.empty()) return false;
    if (PageHost* frame = PageHost::Instance()) frame->GroupAnalysis()->LoadRelatives(ids, -1);
    App().Main().SetStatus(QStringLiteral("Press ESC to return to full list"));
    return true;
  }
  if (text == QLatin1String("Copy Relative Names to Clipboard")) {
    QString names;
    for (int r = 0; r < page_.RelativeList->RowCount(); ++r) names += page_.RelativeList->Cell(r, 0) + Data::LineEnd();
    Utilities::ToClipboard(names);
    return true;
  }
  return false;
}

void SearchResults::UpdateRelativeList() {
  const auto profile = PageContainer::Current();
  if (!profile || page_.RelativeId < 0) return;
  if (!ProfileMethods::IsCurrentProfilesRelative(profile, page_.RelativeId)) return;
  // The relative list redraws and re-sorts its row; an empty list does nothing.
  Q_EMIT App().Events().RelativeChanged(page_.RelativeId, true, -1);
}

void SearchResults::SearchSelection(const QString& field, const QString& text) {
  std::vector<Data::ResultRow> rows;
  if (!SearchMethods::SearchSelectionRows(PageContainer::Current(), field, text, rows)) return;
  StopFill();
  const Work work(working_);
  page_.RelativeList->DeleteAllRows();
  page_.MergeRelatives->ResetMergeForm();
  page_.MergeRelatives->MergeFromList->DeleteAllRows();
  for (const Data::ResultRow& r : rows) AddRelativeListRow(r, false);
  page_.RelativeList->SetColumnSortDirection(0, Qt::AscendingOrder);
  page_.RelativeList->SetSortedColumn(0);
  page_.RelativeList->Sort();
}
