// The relative list's context menu: built afresh on every right click from
// the selection, the row count, the source filter and the all-profiles flag;
// a chosen entry is dispatched by its caption to the handler of its group
// (display, marking, merges, removals and edits), which asks, then starts
// its bulk run (RelativeListBulkRuns.cpp) or its view (RelativeListViews.cpp).
// The work of each action lives in RelativeListActions.
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <algorithm>
#include <numeric>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/UserOptions.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"
#include "model/SourceMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "model/maintenance/RoutineSupport.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "pages/links/LinkControl.h"
#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/relativelist/RelativeListMenuSupport.h"
#include "pages/segmentcomparison/MRCAControl.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/MenuItems.h"
#include "ui/PageHost.h"
#include "ui/TaskStatus.h"

using namespace RelativeListData;
using namespace RelativeListMenuSupport;
using MenuResult = RelativeListContainer::MenuResult;
namespace Actions = RelativeListActions;

namespace {

void AddItems(QMenu& menu, std::initializer_list<const char*> captions) {
  for (const char* c : captions) ui::ListBox::AddMenuItem(menu, QString::fromLatin1(c));
}

// The entries that change the project: on a read-only one they are refused
// before their question.
bool ChangesProject(const QString& caption) {
  static const char* const kChanging[] = {"Set the Side Values",
                                          "Mark Family Group for Selected Relatives",
                                          "Mark Family Group from DNA Segments",
                                          "Mark DNA Segments with Side/Group",
                                          "Copy MRCA Note to All Profiles",
                                          "Compute Shared cMs",
                                          "Set Relative Lists to Ahnentafel Values",
                                          "Remove Relative to Profile Association",
                                          "Remove DNA Segment Data for Selected Source",
                                          "Delete Selected Relatives",
                                          "Remove Relatives < Minimum cMs",
                                          "Delete Relatives without Chromosome Data",
                                          "Capitalize Relative Name"};
  return std::any_of(std::begin(kChanging), std::end(kChanging), [&](const char* c) { return Is(caption, c); });
}

}  // namespace

// ------------------------------------------------------------ Building

bool RelativeListContainer::RelativeListBox_ConstructContextualMenu(QMenu& base, int, int) {
  const int selected = list_->ListIndex();
  const bool rowSelected = selected >= 0 && selected <= list_->LastIndex();
  PageHost* frame = PageHost::Instance();
  const bool allProfiles = frame && frame->AllProfiles();
  const int sourceIndex = sourceList_->currentIndex();
  const qint64 sourceTag = TagOf(sourceList_);

  auto* display = new QMenu(QStringLiteral("Display"), &base);
  auto* analysis = new QMenu(QStringLiteral("Analysis Tools"), &base);
  auto* mark = new QMenu(QStringLiteral("Mark Side/Group"), &base);
  auto* merge = new QMenu(QStringLiteral("Merge Relatives"), &base);
  auto* modify = new QMenu(QStringLiteral("Modify Relative Data"), &base);
  auto* remove = new QMenu(QStringLiteral("Delete Relatives"), &base);
  QMenu* status = nullptr;
  QMenu* web = nullptr;
  if (rowSelected) {
    const qint64 relative = list_->RowTag(selected).toLongLong();
    status = Utilities::StatusMenuItem(&base);
    status->setTitle(QStringLiteral("Mark Status"));
    web = Utilities::OpenWebsiteItem(relative, &base);
    web->setTitle(QStringLiteral("Open"));
  }
  if (list_->RowCount() > 0)
    AddItems(*merge,
             {"Merge Selected Relatives", "-", "Merge Relatives with same Name", "Merge Relatives with same Email"});
  if (rowSelected) {
    AddItems(base, {"Open the Relative's page"});
    // Search results of every profile offer only their relative's page.
    if (allProfiles) return true;
    AddItems(base, {"Capitalize Relative Name", "-"});
    AddItems(*display, {"Show Relatives ICW", "-", "Show Recent Relative Adds", "Show Relatives with Hints",
                        "Show Relatives with same Email", "-", "Show Relatives Unique to this Profile",
                        "Show Relatives on Multiple Profiles"});
    AddItems(*analysis, {"Show Relative's Top Relationships", "Show Mutually ICW for Selected", "-",
                         "Show Common Ahnentafel Groups", "Show Common Ahnentafel Surnames", "-",
                         "Show Profile Ahnentafel Groups"});
    AddItems(*mark, {"Set the Side Values", "Mark Family Group for Selected Relatives",
                     "Mark Family Group from DNA Segments", "-", "Mark DNA Segments with Side/Group"});
    AddItems(*modify, {"Copy MRCA Note to All Profiles", "-", "Compute Shared cMs",
                       "Set Relative Lists to Ahnentafel Values", "-", "Remove Relative to Profile Association"});
    if (sourceIndex > 0 && sourceIndex < sourceList_->count() - 1)
      AddItems(*modify, {"Remove DNA Segment Data for Selected Source"});
    AddItems(*remove, {"Delete Selected Relatives"});
    if (sourceTag != SourceMethods::AllSourcesTag) {
      AddItems(*remove, {"Remove Relatives < Minimum cMs"});
      if (SourceMethods::HasSegmentData(static_cast<int>(sourceTag)))
        AddItems(*remove, {"Delete Relatives without Chromosome Data"});
    }
    AddItems(base, {"Toggle MRCA/User Defined", "-"});
  }
  AddItems(*display, {"Show Relatives having Identical Names"});
  if (sourceIndex > 0)
    AddItems(*display, {"Show MRCA Relatives with Unassigned DNA segments", "-", "Toggle MRCA/User Defined"});
  auto append = [&](QMenu* sub) {
    if (!sub->actions().isEmpty()) base.addMenu(sub);
  };
  append(display);
  if (status) base.addMenu(status);
  for (QMenu* sub : {analysis, mark, merge, modify, remove}) append(sub);
  AddItems(base, {"Export Displayed Data to .csv file", "-"});
  if (web && !web->actions().isEmpty()) base.addMenu(web);
  return true;
}

// ------------------------------------------------------------ Dispatch

bool RelativeListContainer::RelativeListBox_ContextualMenuAction(QAction* item) {
  if (!item) return false;
  const MenuResult result = ContextualMenuAction(item->text());
  return result != MenuResult::NoProfile && result != MenuResult::Stopped;
}

MenuResult RelativeListContainer::ContextualMenuAction(const QString& caption) {
  if (!Current()) return LastMenuResult = MenuResult::NoProfile;
  // Every action works on the whole list: with a fill under way it runs once
  // the rest is listed, the window turning meanwhile. Asked again before
  // then, it runs once.
  if (Filling()) {
    WhenFilled(QStringLiteral("menu ") + caption, [this, caption] { ContextualMenuAction(caption); });
    return LastMenuResult = MenuResult::Running;
  }
  // Taken up once a statement beside the window has given the connection
  // back: the display items read, the others write.
  if (App().Project().IsLent()) {
    AfterLoan(this, [this, caption] { ContextualMenuAction(caption); });
    return LastMenuResult = MenuResult::Running;
  }
  // A commit beside the window keeps its hold a moment after its loan: the
  // writes (a status among them) wait for that too.
  if (ui::TaskStatus::PutOffForCommit(this, [this, caption] { ContextualMenuAction(caption); }))
    return LastMenuResult = MenuResult::Running;
  // One task at a time holds the connection's transaction.
  const Application& app = App();
  if (app.MaintenanceRunning() || app.ImportRunning() || bulkStatus_.Active()) {
    if (const QString refusal = ui::TaskStatus::OtherTaskRefusal(); !refusal.isEmpty())
      Utilities::ShowMsg(App().Main().Window(), refusal);
    return LastMenuResult = MenuResult::Stopped;
  }
  // Other work beside the window (the Vacuum, the check of an unclean end)
  // holds the project: its reads go on, its writes wait for no one.
  if (ChangesProject(caption) && (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()))
    return LastMenuResult = MenuResult::Stopped;
  ScrollIndex = list_->ListIndex();
  MenuResult result = RunMenuItem(caption);
  if (result == MenuResult::Done) SetCursor(false);
  // A database error is reported by the action itself, once.
  if (result == MenuResult::DatabaseError) SetCursor(false);
  return LastMenuResult = result;
}

MenuResult RelativeListContainer::RunMenuItem(const QString& caption) {
  for (auto run : {&RelativeListContainer::DisplayItem, &RelativeListContainer::MarkItem,
                   &RelativeListContainer::MergeItem, &RelativeListContainer::ModifyItem}) {
    // Each answers nothing when the caption is not one of its own.
    if (const std::optional<MenuResult> r = (this->*run)(caption)) return *r;
  }
  // A status or web-site entry: the first selected row only.
  const int row = list_->ListIndex();
  if (row < 0 || row > list_->LastIndex()) return MenuResult::Done;
  Utilities::OpenWebsiteSelected(caption, Current());
  // A status chosen is written at once: not into other work's transaction.
  const std::vector<RelativePageData::StatusRow> statuses = RelativePageData::StatusRows();
  if (std::any_of(statuses.begin(), statuses.end(), [&](const auto& s) { return s.name == caption; }) &&
      ui::TaskStatus::RefuseWhileHeld())
    return MenuResult::Stopped;
  const QString name = Utilities::StatusItemSelected(list_->RowTag(row).toLongLong(), caption);
  if (!name.isEmpty()) list_->SetCell(row, ColStatus, name);
  return MenuResult::Done;
}

// ------------------------------------------------------------ Display

std::optional<MenuResult> RelativeListContainer::DisplayItem(const QString& caption) {
  Application& app = App();
  const qint64 profile = CurrentProfileId();
  const int current = list_->ListIndex();
  const bool hasCurrent = current >= 0 && current <= list_->LastIndex();
  const qint64 relative = hasCurrent ? list_->RowTag(current).toLongLong() : -1;
  PageHost* frame = PageHost::Instance();

  if (Is(caption, "Show Relatives with Hints")) {
    KeepRowsInParts([this](int from, std::vector<char>& kept) {
      for (size_t i = 0; i < kept.size(); ++i)
        kept[i] = list_->Cell(from + static_cast<int>(i), ColHint).toLower() == QLatin1String("true");
      return true;
    });
    return MenuResult::Done;
  }
  if (Is(caption, "Toggle MRCA/User Defined")) {
    ShowMRCA = !ShowMRCA;
    list_->SetHeading(ColNote, ShowMRCA ? QStringLiteral("MRCA Note") : QStringLiteral("User Defined Note"));
    LoadRelatives();
    return MenuResult::Done;
  }
  if (Is(caption, "Show Relatives having Identical Names")) {
    RelativesWithIdenticalNames();
    return MenuResult::DoneAtOnce;
  }
  if (Is(caption, "Show MRCA Relatives with Unassigned DNA segments")) {
    // The MRCA relatives are read at once; which of them have an unassigned
    // segment, and their rows, a part at a time.
    const std::optional<std::vector<qint64>> mrca = Actions::MRCARelatives(profile);
    if (!mrca || mrca->empty()) return MenuResult::Stopped;
    FillWithIds(*mrca, profile, &Actions::WithUnassignedSegments, [this] {
      SortBy = ColCMs;
      list_->SetSortedColumn(ColCMs);
      list_->SetSortDirection(Qt::DescendingOrder);
      list_->Sort();
    });
    return MenuResult::Done;
  }
  if (Is(caption, "Show Relative's Top Relationships")) {
    if (hasCurrent) ShowRelativeRelationships(relative);
    return MenuResult::Done;
  }
  const bool surnames = Is(caption, "Show Common Ahnentafel Surnames");
  const bool groups = Is(caption, "Show Common Ahnentafel Groups") || Is(caption, "Show Profile Ahnentafel Groups");
  if (surnames || groups) {
    const std::vector<qint64> ids = ListedIds();
    if (ids.empty()) {
      Utilities::ShowMsg(Owner(), QStringLiteral("Display relatives first"));
      return MenuResult::Stopped;
    }
    if (groups && ids.size() < 2) {
      Utilities::ShowMsg(Owner(), QStringLiteral("Select more than one relative"));
      return MenuResult::Stopped;
    }
    if (!frame) return MenuResult::DoneAtOnce;
    if (surnames) {
      frame->SurnameAnalysis()->LoadSurnames(ids);
    } else {
      frame->SelectPage(Page::GroupAnalysis);
      frame->GroupAnalysis()->LoadRelatives(ids, static_cast<int>(caption.indexOf(QLatin1String("Profile"))));
    }
    return MenuResult::DoneAtOnce;
  }
  const bool unique = Is(caption, "Show Relatives Unique to this Profile");
  if (unique || Is(caption, "Show Relatives on Multiple Profiles")) {
    SetCursor(true);
    // Each relative is judged by its own links: a part's ids at a time.
    const bool read = KeepRowsInParts([this, profile, unique](int from, std::vector<char>& kept) {
      std::vector<qint64> ids(kept.size());
      for (size_t i = 0; i < ids.size(); ++i) ids[i] = list_->RowTag(from + static_cast<int>(i)).toLongLong();
      const auto keep = Actions::KeepByProfiles(ids, profile, unique);
      if (!keep) return false;
      for (size_t i = 0; i < ids.size(); ++i) kept[i] = keep->contains(ids[i]);
      return true;
    });
    return read ? MenuResult::Done : MenuResult::DatabaseError;
  }
  if (Is(caption, "Show Mutually ICW for Selected")) {
    MutuallyICW = true;
    ShowRelativesICW(true, true);
    return MenuResult::Done;
  }
  if (Is(caption, "Export Displayed Data to .csv file")) {
    Utilities::ExportCSV(*list_, QStringLiteral("xxx"));
    return MenuResult::Done;
  }
  if (Is(caption, "Show Relatives ICW")) {
    ShowRelativesICW(true, false);
    return MenuResult::Done;
  }
  if (Is(caption, "Show Relatives with same Email")) {
    if (!hasCurrent) return MenuResult::Stopped;
    const QString email = RelativeMethods::ToRelativeField(relative, QStringLiteral("ContactEmail"));
    if (email.isEmpty()) {
      Utilities::ShowMsg(Owner(), QStringLiteral("Email blank or missing"));
      return MenuResult::Stopped;
    }
    // Sorted by cMs once all are read.
    FillFromWindows(std::make_shared<Actions::SameEmailReader>(relative, email), profile, nullptr, [this] {
      SortBy = ColCMs;
      list_->SetSortedColumn(ColCMs);
      list_->SetSortDirection(Qt::DescendingOrder);
      list_->Sort();
    });
    return MenuResult::Done;
  }
  if (Is(caption, "Open the Relative's page")) {
    ShowRelativeRecord(QString());
    return MenuResult::Done;
  }
  if (Is(caption, "Show Recent Relative Adds")) {
    // The sort is the fill's end step: it orders the whole list.
    LoadRecentAdds([this] {
      list_->SetSortedColumn(ColCMs);
      list_->SetSortDirection(Qt::DescendingOrder);
      list_->Sort();
    });
    return MenuResult::Done;
  }
  Q_UNUSED(app);
  return std::nullopt;
}

// ------------------------------------------------------------ Marking

bool RelativeListContainer::SetSegmentsToGroup(qint64 relativeId, int row) {
  if (!list_->IsRow(row)) return false;
  return Actions::SetSegmentsToGroups({{relativeId, list_->Cell(row, ColFamilyGroup)}});
}

std::optional<MenuResult> RelativeListContainer::MarkItem(const QString& caption) {
  const qint64 profile = CurrentProfileId();
  const int current = list_->ListIndex();
  // The cells of the rows a kept run wrote (every row, or the selected
  // ones), a slice of time a turn before the end step, each slice in one
  // change for the view (see ui::ListBox::SetCells): a long list's walk
  // holds the window no longer than a part of a fill does.
  using Written = std::shared_ptr<const QHash<qint64, Actions::SideGroup>>;
  auto cellsOf = [this](Written written, bool group, bool selected) -> EndPart {
    auto rows = std::make_shared<std::vector<int>>();
    auto at = std::make_shared<size_t>(0);
    auto begun = std::make_shared<bool>(false);
    return [this, written, group, selected, rows, at, begun](const QElapsedTimer& slice) {
      if (!std::exchange(*begun, true)) {
        if (selected) *rows = list_->SelectedRows();
        else {
          rows->resize(static_cast<size_t>(list_->RowCount()));
          std::iota(rows->begin(), rows->end(), 0);
        }
      }
      // The slice's time counts the writes too: a batch of rows at a time.
      std::vector<ui::ListBox::CellText> cells;
      while (*at < rows->size() && slice.elapsed() < CooperativeTask::kSliceMillis) {
        cells.clear();
        for (const size_t end = std::min(rows->size(), *at + 1024); *at < end;) {
          const int row = (*rows)[(*at)++];
          if (const auto it = written->constFind(list_->RowTag(row).toLongLong()); it != written->constEnd()) {
            cells.push_back({row, ColSide, it->Side});
            if (group) cells.push_back({row, ColFamilyGroup, it->FamilyGroup});
          }
        }
        list_->SetCells(cells);
      }
      return *at >= rows->size();
    };
  };
  // A run keeps each row's values till its end step: one string per value,
  // not per row (the few sides and groups shared), so that keeping and
  // freeing a long list's values costs no allocation per row.
  auto shared = [](QSet<QString>& pool, const QString& text) {
    const auto it = pool.constFind(text);
    return it != pool.constEnd() ? *it : *pool.insert(text);
  };
  // The selected rows' links written a chunk at a time; the cells of the
  // rows written change once the whole run is kept.
  using Marker = std::function<std::optional<QHash<qint64, Actions::SideGroup>>(const std::vector<qint64>&)>;
  // Each relative's links are its own: in key order a chunk's reads and
  // writes land on neighbouring pages, not all over a file too large for
  // the cache.
  auto markSelected = [this, &caption, cellsOf, shared](Marker mark) {
    auto ids = std::make_shared<std::vector<qint64>>(SelectedIdsInKeyOrder());
    auto written = std::make_shared<QHash<qint64, Actions::SideGroup>>();
    written->reserve(static_cast<qsizetype>(ids->size()));
    auto pool = std::make_shared<QSet<QString>>();
    bulkEndPart_ = cellsOf(written, true, true);
    return RunBulk(
        caption, ids->size(),
        [ids, written, pool, mark, shared](size_t at, size_t n) {
          const auto part = mark(Part(*ids, at, n));
          if (!part) return false;
          for (auto it = part->constBegin(); it != part->constEnd(); ++it)
            written->insert(it.key(), {shared(*pool, it->Side), shared(*pool, it->FamilyGroup)});
          return true;
        },
        [] {
          SetCursor(false);
          return MenuResult::Stopped;
        });
  };

  if (Is(caption, "Set the Side Values")) {
    if (!Utilities::YesNo(Owner(), QStringLiteral("Set Side Values?"),
                          QStringLiteral("For all displayed Relatives, set the side value as M,P,B or ? based on the "
                                         "side assignments to their DNA segments?"),
                          QStringLiteral("Caution:  This will replace the ones already set.")))
      return MenuResult::Stopped;
    auto ids = std::make_shared<std::vector<qint64>>(ListedIds());
    std::sort(ids->begin(), ids->end());
    auto written = std::make_shared<QHash<qint64, Actions::SideGroup>>();
    written->reserve(static_cast<qsizetype>(ids->size()));
    auto pool = std::make_shared<QSet<QString>>();
    bulkEndPart_ = cellsOf(written, false, false);
    return RunBulk(
        caption, ids->size(),
        [ids, written, pool, profile, shared](size_t at, size_t n) {
          const auto sides = Actions::SetSideValues(Part(*ids, at, n), profile);
          if (!sides) return false;
          for (auto it = sides->constBegin(); it != sides->constEnd(); ++it)
            written->insert(it.key(), {shared(*pool, *it), {}});
          return true;
        },
        [] { return MenuResult::Done; });
  }
  if (Is(caption, "Mark Family Group for Selected Relatives")) {
    if (current < 0) return MenuResult::Stopped;
    const QString side = list_->Cell(current, ColSide), group = list_->Cell(current, ColFamilyGroup);
    if (!Utilities::YesNo(Owner(), QStringLiteral("Mark Family Group?"),
                          QStringLiteral("Set Family Group to ") + group + QStringLiteral(" and Side to ") + side +
                              QStringLiteral("?"),
                          QStringLiteral("If yes, all selected records will be changed.")))
      return MenuResult::Stopped;
    return markSelected([profile, side, group](const std::vector<qint64>& part) {
      return Actions::MarkFamilyGroup(part, profile, side, group);
    });
  }
  if (Is(caption, "Mark Family Group from DNA Segments")) {
    if (!Utilities::YesNo(Owner(), QStringLiteral("Mark Family Group?"),
                          QStringLiteral("Use Group name on DNA Segments to set Family Group?"),
                          QStringLiteral("If yes, all selected records will be set but be aware this can result in "
                                         "misleading information.")))
      return MenuResult::Stopped;
    return markSelected(
        [profile](const std::vector<qint64>& part) { return Actions::MarkFamilyGroupFromSegments(part, profile); });
  }
  if (Is(caption, "Mark DNA Segments with Side/Group")) {
    if (!Utilities::YesNo(Owner(), QStringLiteral("Mark DNA Segments?"),
                          QStringLiteral("Do you want to mark selected Relative's DNA segments with Family Group?"),
                          QStringLiteral("If yes, then all associated DNA segments will be set to the family group, "
                                         "profile's side and status changed for those with MRCA status")))
      return MenuResult::Stopped;
    // The selected rows' pairs of relative and group are read in the task's
    // first slices, before the chunks that write them.
    auto rows = std::make_shared<std::vector<int>>(list_->SelectedRows());
    auto relatives = std::make_shared<std::vector<Actions::SegmentGroup>>();
    relatives->reserve(rows->size());
    auto readPairs = [this, rows, relatives](MaintenanceRunner& run, const QElapsedTimer& slice) {
      while (relatives->size() < rows->size()) {
        if (run.SliceOver(slice)) return false;
        const int row = (*rows)[relatives->size()];
        relatives->push_back({list_->RowTag(row).toLongLong(), list_->Cell(row, ColFamilyGroup)});
      }
      return true;
    };
    auto routine = std::make_unique<MaintenanceRoutines::ReadThenChunks>(
        readPairs, [relatives] { return relatives->size(); },
        [relatives](size_t at, size_t n) { return Actions::SetSegmentsToGroups(Part(*relatives, at, n)); });
    return RunBulk(caption, std::move(routine), static_cast<qint64>(rows->size()), rows->size() <= kAtOnce,
                   [] { return MenuResult::Done; });
  }
  return std::nullopt;
}

// ------------------------------------------------------------ Merges

std::optional<MenuResult> RelativeListContainer::MergeItem(const QString& caption) {
  const bool selected = Is(caption, "Merge Selected Relatives");
  const bool byName = Is(caption, "Merge Relatives with same Name");
  const bool byEmail = Is(caption, "Merge Relatives with same Email");
  if (!selected && !byName && !byEmail) return std::nullopt;
  PageHost* frame = PageHost::Instance();
  if (!frame) return MenuResult::Done;
  RelativeContainer* page = frame->RelativePage();
  const int current = list_->ListIndex();
  const bool hasCurrent = current >= 0 && current <= list_->LastIndex();
  // Without a selected row the searches have nothing to search for.
  if ((byName || byEmail) && !hasCurrent) return MenuResult::Stopped;
  auto showMergeTab = [frame, page] {
    frame->SelectPage(Page::Relative);
    page->RelativeTabs->setCurrentIndex(4);
  };
  const qint64 relative = hasCurrent ? list_->RowTag(current).toLongLong() : -1;
  if (selected) {
    // The selected relatives' links with the current profile, read a chunk
    // of ids at a time; a relative without one adds nothing. The merge page
    // changes only once the reads are done.
    auto ids = std::make_shared<std::vector<qint64>>(SelectedIds());
    auto found = std::make_shared<std::vector<RelativePageData::ResultRow>>();
    // The profile the record display switches to: the current row's.
    const qint64 profile = hasCurrent ? Utilities::toInt(list_->Cell(current, ColProfileId)) : CurrentProfileId();
    return RunBulk(
        caption, ids->size(),
        [ids, found, profile](size_t at, size_t n) {
          Append(*found, Actions::MergeCandidates(Part(*ids, at, n), profile));
          return true;
        },
        [this, page, found, showMergeTab] {
          page->MergeRelatives->ResetMergeForm();
          page->RelativeList->DeleteAllRows();
          // Opened on the way to the merge tab, which writes nothing: the
          // notes tab makes no empty page for it.
          page->RelativeResearch->PassingThrough = true;
          ShowRelativeRecord(QString());
          page->RelativeResearch->PassingThrough = false;
          // The merge page shows once every candidate is listed, the rest
          // listed meanwhile a part at a time, the window turning. The rows
          // move: a copy of them all would be freed in one turn.
          page->Results().AddRelativeListRows(std::move(*found), true);
          if (page->RelativeList->WhenWhole) page->RelativeList->WhenWhole(QStringLiteral("merge"), showMergeTab);
          else showMergeTab();
          return MenuResult::Done;
        });
  }
  page->MergeRelatives->ResetMergeForm();
  page->RelativeList->DeleteAllRows();
  if (byName) {
    // The stored name, not the privacy or cleaned form the cell shows.
    const QString name = RelativeMethods::ToRelativeField(relative, QStringLiteral("RelativeName"));
    showMergeTab();
    page->Results().SearchSelection(QStringLiteral("RelativeName"), name);
    return MenuResult::Done;
  }
  const QString email = RelativeMethods::ToRelativeField(relative, QStringLiteral("ContactEmail"));
  if (email.isEmpty()) {
    App().Main().SetStatus(QStringLiteral("Email not present on selected relative"));
    return MenuResult::Done;
  }
  showMergeTab();
  page->Links->SearchEmail(email);
  return MenuResult::Done;
}

// ------------------------------------------------------------ Removals and edits

bool RelativeListContainer::DeleteRelativeNoSegments() { return NoSegmentsItem() != MenuResult::DatabaseError; }

MenuResult RelativeListContainer::NoSegmentsItem() {
  const QString source = sourceList_->currentText();
  if (!Utilities::YesNo(Owner(), QStringLiteral("Delete Relatives?"),
                        QStringLiteral("Delete ") + source + QStringLiteral(" Relatives without Chromosome data?"),
                        QStringLiteral("Warning:  Backup first.  This will permanently remove those Relatives from "
                                       "the database.")))
    return MenuResult::Done;
  const qint64 profile = CurrentProfileId();
  return RunSourceDeletion(
      QStringLiteral("Delete Relatives without Chromosome Data"),
      [profile](const std::vector<qint64>& part) { return Actions::DeleteRelativeNoSegments(profile, part); });
}

bool RelativeListContainer::DeleteRelativesBelowMinCMS() { return BelowMinCMSItem() != MenuResult::DatabaseError; }

MenuResult RelativeListContainer::BelowMinCMSItem() {
  const qint64 minimum = App().Options ? App().Options->ImportCMS : 7;
  if (!Utilities::YesNo(Owner(), QStringLiteral("Remove Relatives?"),
                        QStringLiteral("Remove ") + sourceList_->currentText() +
                            QStringLiteral(" Relatives for this Profile with Total cMs < ") + QString::number(minimum) +
                            QStringLiteral("?"),
                        QStringLiteral("Backup first!  This may take a long time to finish.")))
    return MenuResult::Done;
  const auto& current = Current();
  const qint64 profile = current->Id, own = current->RelativeId;
  return RunSourceDeletion(
      QStringLiteral("Remove Relatives < Minimum cMs"), [profile, own, minimum](const std::vector<qint64>& part) {
        return Actions::DeleteRelativesBelowMinCMS(profile, own, part, static_cast<double>(minimum));
      });
}

std::optional<MenuResult> RelativeListContainer::ModifyItem(const QString& caption) {
  const qint64 profile = CurrentProfileId();
  const int current = list_->ListIndex();
  const bool hasCurrent = current >= 0 && current <= list_->LastIndex();
  PageHost* frame = PageHost::Instance();

  if (Is(caption, "Delete Selected Relatives")) {
    if (!Utilities::YesNo(Owner(), QStringLiteral("Delete Relatives?"), QStringLiteral("Delete Selected Relatives"),
                          QStringLiteral("Warning:  Backup first.  This will permanently remove the selected "
                                         "Relatives from the database.")))
      return MenuResult::Stopped;
    std::vector<qint64> ids = SelectedIdsInKeyOrder();
    const size_t total = ids.size();
    auto deleted = std::make_shared<std::vector<qint64>>();
    return RunBulk(caption, Actions::MakeDeleteRelatives(std::move(ids), deleted), static_cast<qint64>(total),
                   total <= kAtOnce, [this, deleted] {
                     // The rows leave after the commit.
                     ForgetDeleted(*deleted);
                     return MenuResult::Done;
                   });
  }
  if (Is(caption, "Remove Relative to Profile Association")) {
    auto ids = std::make_shared<std::vector<qint64>>(SelectedIdsInKeyOrder());
    auto unlinked = std::make_shared<std::vector<qint64>>();
    return RunBulk(
        caption, ids->size(),
        [ids, unlinked, profile](size_t at, size_t n) {
          const auto part = Actions::UnlinkRelatives(Part(*ids, at, n), profile);
          if (part) Append(*unlinked, *part);
          return part.has_value();
        },
        [this, ids, unlinked, frame] {
          RemoveRelatives(QSet<qint64>(unlinked->begin(), unlinked->end()));
          if (frame) {
            RelativeContainer* page = frame->RelativePage();
            if (std::find(ids->begin(), ids->end(), page->RelativeId) != ids->end()) page->AssignMRCAs->LoadMatches(-1);
          }
          return MenuResult::Done;
        });
  }
  if (Is(caption, "Remove Relatives < Minimum cMs")) return BelowMinCMSItem();
  if (Is(caption, "Delete Relatives without Chromosome Data")) return NoSegmentsItem();
  if (Is(caption, "Remove DNA Segment Data for Selected Source")) {
    const QString source = sourceList_->currentText();
    if (!Utilities::YesNo(Owner(), QStringLiteral("Remove DNA Segments?"),
                          QStringLiteral("Do you want to permanently remove all of the DNA segments for ") + source +
                              QStringLiteral(" for ALL Profiles?"),
                          QStringLiteral("This takes a very long time to finish!")))
      return MenuResult::Stopped;
    const qint64 code = SourceMethods::ToSourceCode(source);
    // Enough of a count to stop early on a source without segments and to
    // choose a run at once; the task's own read gives the total.
    const auto count = Actions::SourceSegmentCount(code, static_cast<qint64>(kAtOnce) + 1);
    if (!count) return MenuResult::DatabaseError;
    if (*count == 0) return MenuResult::Stopped;
    const bool atOnce = *count <= static_cast<qint64>(kAtOnce);
    auto removed = std::make_shared<qint64>(0);
    return RunBulk(
        caption, MaintenanceRoutines::MakeSourceSegmentRemoval(code, removed), atOnce ? *count : -1, atOnce, [removed] {
          if (*removed == 0) return MenuResult::Stopped;
          Utilities::ShowMsg(Owner(), QString::number(*removed) + QStringLiteral(" DNA Segment Data removed"));
          return MenuResult::Done;
        });
  }
  if (Is(caption, "Copy MRCA Note to All Profiles")) {
    auto ids = std::make_shared<std::vector<qint64>>(SelectedIdsInKeyOrder());
    return RunBulk(
        caption, ids->size(),
        [ids, profile](size_t at, size_t n) { return Actions::CopyMRCANote(Part(*ids, at, n), profile); },
        [] {
          Utilities::ShowMsg(Owner(), QStringLiteral("MRCA Notes copied"));
          return MenuResult::Done;
        });
  }
  if (Is(caption, "Compute Shared cMs")) {
    // Each relative's totals are its own: in id order the reads of its links
    // and segments walk neighbouring pages, not the whole file per chunk.
    auto ids = std::make_shared<std::vector<qint64>>(ListedIds());
    std::sort(ids->begin(), ids->end());
    return RunBulk(
        caption, ids->size(), [ids](size_t at, size_t n) { return Actions::SummarizeSharedCMs(Part(*ids, at, n)); },
        [this] {
          LoadRelatives();
          return MenuResult::Done;
        });
  }
  if (Is(caption, "Set Relative Lists to Ahnentafel Values")) {
    if (!Utilities::YesNo(Owner(), QStringLiteral("Update Relative Lists?"),
                          QStringLiteral("Do you want to replace the Relative's surname and location list with the "
                                         "values from their ahnentafel for all Relatives listed?"),
                          QString()))
      return MenuResult::Stopped;
    SetCursor(true);
    return Actions::SetListsToAhnentafel(ListedIds()) ? MenuResult::Done : MenuResult::DatabaseError;
  }
  if (Is(caption, "Capitalize Relative Name")) {
    if (!hasCurrent) return MenuResult::Done;
    const auto name = Actions::CapitalizeRelativeName(list_->RowTag(current).toLongLong());
    if (name)
      list_->SetCell(current, ColRelative,
                     Utilities::ToPrivatizedRelativeName(list_->RowTag(current).toLongLong(), *name));
    return MenuResult::Done;
  }
  return std::nullopt;
}
