// The relative list's context menu: built afresh on every right click from
// the selection, the row count, the source filter and the all-profiles flag;
// a chosen entry is dispatched by its caption. The work of each action lives
// in RelativeListActions; this file reads the list, asks, and shows.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTabWidget>
#include <algorithm>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/UserOptions.h"
#include "model/ICWMethods.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "model/maintenance/RoutineSupport.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "pages/links/LinkControl.h"
#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentcomparison/MRCAControl.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/MenuItems.h"
#include "ui/PageHost.h"

using namespace RelativeListData;
using MenuResult = RelativeListContainer::MenuResult;
namespace Actions = RelativeListActions;

namespace {

bool Is(const QString& caption, const char* text) {
  return caption.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

qint64 TagOf(const QComboBox* box) {
  const QVariant v = box->currentIndex() >= 0 ? box->currentData() : QVariant();
  return v.isValid() ? v.toLongLong() : -1;
}

void AddItems(QMenu& menu, std::initializer_list<const char*> captions) {
  for (const char* c : captions) ui::ListBox::AddMenuItem(menu, QString::fromLatin1(c));
}

void SetCursor(bool wait) { App().Main().SetWaitCursor(wait); }

// The items [at, at + n) of a selection, for one chunk of a bulk action.
template <typename T>
std::vector<T> Part(const std::vector<T>& all, size_t at, size_t n) {
  return std::vector<T>(all.begin() + static_cast<std::ptrdiff_t>(at),
                        all.begin() + static_cast<std::ptrdiff_t>(at + n));
}

template <typename T>
void Append(std::vector<T>& to, const std::vector<T>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

const QString kProcessed = QStringLiteral("Processed");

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
  // Every action works on the whole list.
  FinishFill();
  // One task at a time holds the connection's transaction.
  const Application& app = App();
  if (app.MaintenanceRunning() || app.ImportRunning() || bulkStatus_.Active())
    return LastMenuResult = MenuResult::Stopped;
  if (ChangesProject(caption) && App().RefuseWhenReadOnly()) return LastMenuResult = MenuResult::Stopped;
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
  const QString name = Utilities::StatusItemSelected(list_->RowTag(row).toLongLong(), caption);
  if (!name.isEmpty()) list_->SetCell(row, ColStatus, name);
  return MenuResult::Done;
}

// ------------------------------------------------------------ Bulk runs

RelativeListContainer::~RelativeListContainer() {
  if (!bulk_) return;
  // A run stopped now is undone whole and reports to no one.
  bulk_->OnPosted = nullptr;
  bulk_.reset();
}

MenuResult RelativeListContainer::RunBulk(const QString& caption, size_t total, BulkWork work,
                                          std::function<MenuResult()> done) {
  return RunBulk(caption, std::make_unique<MaintenanceRoutines::ChunkedWork>(total, std::move(work)),
                 static_cast<qint64>(total), total <= kAtOnce, std::move(done));
}

MenuResult RelativeListContainer::RunBulk(const QString& caption, std::unique_ptr<MaintenanceRoutine> routine,
                                          qint64 total, bool atOnce, std::function<MenuResult()> done) {
  if (!bulk_) {
    bulk_ = std::make_unique<MaintenanceRunner>();
    bulk_->setObjectName(QStringLiteral("BulkAction"));
    bulk_->CacheKiB = kBulkCacheKiB;
    bulk_->isHeld = [] { return QApplication::activeModalWidget() != nullptr; };
    bulk_->OnPosted = [this] {
      for (const QVariantMap& set : bulk_->TakePosted()) {
        if (!bulkInSlices_) continue;
        // Progress, then the commit or rollback, which may fail: the end
        // waits for it.
        if (bulkStatus_.Show(set) != ui::TaskStatus::Update::Other) continue;
        if (!bulkEndDue_ && (set.contains(QStringLiteral("Finish")) || set.contains(QStringLiteral("Aborted")))) {
          // "Finish" or "Aborted": the end runs outside the slice.
          bulkEndDue_ = true;
          QTimer::singleShot(0, this, [this] {
            bulkEndDue_ = false;
            LastMenuResult = EndBulk();
          });
        }
      }
    };
  }
  bulkDone_ = std::move(done);
  bulkInSlices_ = !atOnce;
  bulk_->RunProfile = Current();
  if (atOnce) SetCursor(true);
  else
    bulkStatus_.Begin(
        caption, [this](const QVariantMap& set) { return bulk_->ProgressText(set); }, PageHost::Instance(), this);
  bulk_->Start(std::move(routine), total, caption, kProcessed);
  if (atOnce) {
    bulk_->RunToEnd();
    return EndBulk();
  }
  return MenuResult::Running;
}

MenuResult RelativeListContainer::EndBulk() {
  const bool inSlices = std::exchange(bulkInSlices_, false);
  std::function<MenuResult()> done = std::exchange(bulkDone_, {});
  if (inSlices && done && !bulk_->Failed() && !bulk_->Aborted()) {
    // The outcome now; the end step (a reload, a fill, a page switch) in a
    // turn of its own, the page inert until it ran.
    bulkStatus_.Outcome(bulk_->OutcomeText());
    QTimer::singleShot(0, this, [this, done = std::move(done)] {
      bulkStatus_.End(QString());
      SetCursor(true);
      LastMenuResult = done();
      SetCursor(false);
    });
    return MenuResult::Running;
  }
  // The cursor stays busy through the outcome below.
  if (inSlices) {
    bulkStatus_.End(bulk_->OutcomeText());
    SetCursor(true);
  }
  MenuResult result;
  if (bulk_->Failed()) {
    // Nothing of the action was kept: the engine's message, once.
    FileMethods::myDatabaseException(Actions::kMenuContext, bulk_->Error(), false);
    result = MenuResult::DatabaseError;
  } else if (bulk_->Aborted()) {
    result = MenuResult::Stopped;  // undone whole
  } else {
    result = done ? done() : MenuResult::Done;
  }
  if (inSlices) SetCursor(false);
  return result;
}

// ------------------------------------------------------------ Helpers

std::vector<qint64> RelativeListContainer::SelectedIds() const {
  std::vector<qint64> ids;
  for (int row : list_->SelectedRows()) ids.push_back(list_->RowTag(row).toLongLong());
  return ids;
}

// For work whose outcome does not hang on the order. A chunk of ids in the
// list's order (by cM) lands all over the link tables, one in key order on a
// few neighbouring pages: the chunked runs took three times as long.
std::vector<qint64> RelativeListContainer::SelectedIdsInKeyOrder() const {
  std::vector<qint64> ids = SelectedIds();
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<qint64> RelativeListContainer::ListedIds() const {
  std::vector<qint64> ids;
  ids.reserve(static_cast<size_t>(list_->RowCount()));
  for (int row = 0; row < list_->RowCount(); ++row) ids.push_back(list_->RowTag(row).toLongLong());
  return ids;
}

// The rows stay where they are and the rest leave in one pass: a copy of a
// long list's kept rows, added back whole, held the window for its length.
void RelativeListContainer::KeepRows(const std::function<bool(int row)>& keep) {
  std::vector<char> kept(static_cast<size_t>(list_->RowCount()), 0);
  size_t count = 0;
  for (int row = 0; row < list_->RowCount(); ++row)
    if (keep(row)) kept[static_cast<size_t>(row)] = 1, ++count;
  if (count == kept.size()) return;
  list_->KeepRows(kept);
}

bool RelativeListContainer::KeepRowsInParts(KeepPart keep) {
  StopFill();
  keeping_ = std::make_unique<KeepFill>();
  keeping_->keep = std::move(keep);
  keeping_->rows = list_->RowCount();
  keepFailed_ = false;
  parts_.Start([this](size_t rows) { return KeepPartOfRows(rows); });
  return !keepFailed_;
}

bool RelativeListContainer::KeepPartOfRows(size_t rows) {
  if (!keeping_) return false;
  KeepFill& k = *keeping_;
  // Another command changed the list meanwhile: the filter ends.
  if (list_->RowCount() != k.rows) {
    keeping_.reset();
    return false;
  }
  std::vector<char> flags(std::min(rows, static_cast<size_t>(k.rows - k.judged)));
  if (!k.keep(k.judged, flags)) {
    keeping_.reset();
    keepFailed_ = true;
    return false;
  }
  k.flags.insert(k.flags.end(), flags.begin(), flags.end());
  k.judged += static_cast<int>(flags.size());
  if (k.judged < k.rows) return true;
  // The kept rows stay where they are, with their own cells, in one pass.
  if (std::find(k.flags.begin(), k.flags.end(), 0) != k.flags.end()) list_->KeepRows(k.flags);
  keeping_.reset();
  return false;
}

void RelativeListContainer::FillWithIds(const std::vector<qint64>& ids, qint64 profile, KeepIds keep,
                                        std::function<void()> end) {
  StopFill();
  list_->DeleteAllRows();
  storedNames_.clear();
  PrepareRows();
  struct State {
    State(std::vector<qint64> once, KeepIds keepIds, qint64 profileId)
        : ids(std::move(once)), keep(std::move(keepIds)), reader({}, profileId) {}
    std::vector<qint64> ids;
    size_t at = 0;
    KeepIds keep;
    RelativeListData::LinkReader reader;
  };
  // A relative named twice keeps its first place; without a profile nothing
  // is listed.
  std::vector<qint64> once;
  if (profile >= 0) {
    QSet<qint64> seen;
    for (qint64 id : ids)
      if (!seen.contains(id)) {
        seen.insert(id);
        once.push_back(id);
      }
  }
  auto state = std::make_shared<State>(std::move(once), std::move(keep), profile);
  parts_.Start(
      [this, state](size_t rows) {
        State& s = *state;
        if (s.at < s.ids.size()) {
          const size_t to = s.at + std::min(rows, s.ids.size() - s.at);
          std::vector<qint64> window(s.ids.begin() + static_cast<std::ptrdiff_t>(s.at),
                                     s.ids.begin() + static_cast<std::ptrdiff_t>(to));
          s.at = to;
          if (s.keep) {
            std::optional<std::vector<qint64>> kept = s.keep(window);
            if (!kept) return FailFill();  // said by the read
            window = std::move(*kept);
          }
          s.reader.Add(window);
        }
        s.reader.Next(rows);
        std::vector<LinkRow> links = s.reader.Take();
        if (s.reader.Failed()) return FailFill();
        const std::shared_ptr<Profile> current = Current();
        if (!current || s.reader.Closed()) return false;
        std::vector<ui::ListBox::NewRow> added;
        added.reserve(links.size());
        for (const LinkRow& link : links) added.push_back(ListRow(current, link));
        list_->AppendRows(std::move(added));
        return s.at < s.ids.size() || !s.reader.Done();
      },
      // The end step's sort gets a turn of its own.
      std::move(end), ui::PartFill::EndTurn::OwnTurn);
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

void RelativeListContainer::RelativesWithIdenticalNames() {
  Actions::NameOptions options;
  options.AllSources = Utilities::YesNo(Owner(), QStringLiteral("All Relatives?"),
                                        QStringLiteral("Include sources without segment data?"));
  if (options.AllSources)
    options.SegmentNamesOnly =
        Utilities::YesNo(Owner(), QStringLiteral("Has Segments?"),
                         QStringLiteral("Only show relatives where at least 1 name has segment data?"));
  options.SkipReviewed = Utilities::YesNo(Owner(), QStringLiteral("Skip Reviewed?"),
                                          QStringLiteral("Skip Relatives already reviewed for duplicates?"));
  const qint64 profile = CurrentProfileId();
  if (profile < 0) {
    StopFill();
    list_->DeleteAllRows();
    storedNames_.clear();
    return;
  }
  // The cleaned names listed; sorted by name once all are read.
  FillFromWindows(
      std::make_shared<Actions::IdenticalNamesReader>(profile, options), profile,
      [this](int row) {
        list_->SetCell(row, ColRelative, RelativeMethods::toCleanName(list_->Cell(row, ColRelative)));
      },
      [this] {
        if (list_->RowCount() == 0) return;
        InRelativeOrder();
        SortBy = ColRelative;
        list_->SetSortedColumn(ColRelative);
        list_->Sort();
      });
}

// Each window's relatives are listed as they come, read the time a part
// gives the scan; the end step's sort gets a turn of its own.
void RelativeListContainer::FillFromWindows(std::shared_ptr<RelativeListActions::LinkWindowReader> reader,
                                            qint64 profile, std::function<void(int row)> listed,
                                            std::function<void()> end) {
  StopFill();
  list_->DeleteAllRows();
  storedNames_.clear();
  PrepareRows();
  auto given = std::make_shared<size_t>(0);
  parts_.Start(
      [this, reader, given, profile, listed = std::move(listed)](size_t) {
        QElapsedTimer took;
        took.start();
        while (!reader->Done() && took.nsecsElapsed() < kScanNanos) reader->Next(1);
        // Said by the read; as the whole read, it lists nobody.
        if (reader->Failed()) return FailFill();
        const std::vector<qint64>& ids = reader->Ids();
        const std::vector<qint64> fresh(ids.begin() + static_cast<std::ptrdiff_t>(*given), ids.end());
        *given = ids.size();
        bool failed = false;
        const std::vector<LinkRow> links = Actions::ProfileLinks(fresh, profile, &failed);
        if (failed) return FailFill();
        for (const LinkRow& link : links) {
          AddRelativeListRow(link, true);
          if (listed) listed(list_->LastIndex());
        }
        return !reader->Done();
      },
      std::move(end), ui::PartFill::EndTurn::OwnTurn);
}

void RelativeListContainer::InRelativeOrder() {
  const int count = list_->RowCount();
  std::vector<std::pair<qint64, int>> order;  // relative, row
  order.reserve(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) order.emplace_back(list_->RowTag(row).toLongLong(), row);
  if (std::is_sorted(order.begin(), order.end())) return;
  std::sort(order.begin(), order.end());
  QSet<qint64> selected;
  for (int row : list_->SelectedRows()) selected.insert(list_->RowTag(row).toLongLong());
  std::vector<ui::ListBox::NewRow> rows;
  rows.reserve(order.size());
  for (const auto& [relative, row] : order) rows.push_back({list_->RowCells(row), list_->RowTag(row), {}, {}});
  list_->DeleteAllRows();
  list_->AppendRows(std::move(rows));
  for (int row = 0; row < count && !selected.isEmpty(); ++row)
    if (selected.contains(list_->RowTag(row).toLongLong())) list_->SetSelected(row, true);
}

void RelativeListContainer::ShowRelativeRelationships(qint64 relativeId) {
  SetCursor(true);
  const QString text = Actions::ShowRelativeRelationships(relativeId, CurrentProfileId());
  Utilities::ShowMsg(Owner(), text.isEmpty() ? QStringLiteral("No triangulation data found") : text);
}

bool RelativeListContainer::ShowRelativesICW(bool rowFlag, bool mutual) {
  Q_UNUSED(rowFlag);
  const int current = list_->ListIndex();
  if (current < 0 || current > list_->LastIndex()) return false;
  const QString name = list_->Cell(current, ColRelative);
  App().Main().SetStatus(QStringLiteral("Relatives in common with ") + name);
  const qint64 relative = list_->RowTag(current).toLongLong();
  std::vector<qint64> shared = ICWMethods::ToICWs(relative, 0, 0);
  if (mutual) {
    MutualrIds.append(relative);
    if (MutuallyICWs.isEmpty())
      for (qint64 id : ListedIds()) MutuallyICWs.append(id);
    shared = Actions::MutualStep(shared, MutuallyICWs);
    if (shared.size() == 1) {
      Utilities::ShowMsg(Owner(), name + QStringLiteral(" is not ICW with others listed"));
      return true;
    }
    MutuallyICWs.clear();
  }
  const QList<qint64> sorted = StringFunctions::ToSortedIntegerList(QList<qint64>(shared.begin(), shared.end()));
  FillWithIds(std::vector<qint64>(sorted.begin(), sorted.end()), CurrentProfileId(), nullptr,
              [this] { list_->Sort(); });
  return true;
}

// ------------------------------------------------------------ Marking

bool RelativeListContainer::SetSegmentsToGroup(qint64 relativeId, int row) {
  if (!list_->IsRow(row)) return false;
  return Actions::SetSegmentsToGroups({{relativeId, list_->Cell(row, ColFamilyGroup)}});
}

std::optional<MenuResult> RelativeListContainer::MarkItem(const QString& caption) {
  const qint64 profile = CurrentProfileId();
  const int current = list_->ListIndex();
  auto writeCells = [this](const QHash<qint64, Actions::SideGroup>& written, bool group) {
    for (int row = 0; row < list_->RowCount(); ++row) {
      const auto it = written.constFind(list_->RowTag(row).toLongLong());
      if (it == written.constEnd()) continue;
      list_->SetCell(row, ColSide, it->Side);
      if (group) list_->SetCell(row, ColFamilyGroup, it->FamilyGroup);
    }
  };
  auto selectedOnly = [this](const QHash<qint64, Actions::SideGroup>& written) {
    for (int row : list_->SelectedRows()) {
      const qint64 id = list_->RowTag(row).toLongLong();
      if (written.contains(id)) {
        const Actions::SideGroup v = written.value(id);
        list_->SetCell(row, ColSide, v.Side);
        list_->SetCell(row, ColFamilyGroup, v.FamilyGroup);
      }
    }
  };
  // The selected rows' links written a chunk at a time; the cells of the
  // rows written change once the whole run is kept.
  using Marker = std::function<std::optional<QHash<qint64, Actions::SideGroup>>(const std::vector<qint64>&)>;
  auto markSelected = [this, &caption, selectedOnly](Marker mark) {
    auto ids = std::make_shared<std::vector<qint64>>(SelectedIds());
    auto written = std::make_shared<QHash<qint64, Actions::SideGroup>>();
    return RunBulk(
        caption, ids->size(),
        [ids, written, mark](size_t at, size_t n) {
          const auto part = mark(Part(*ids, at, n));
          if (part) written->insert(*part);
          return part.has_value();
        },
        [written, selectedOnly] {
          selectedOnly(*written);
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
    auto written = std::make_shared<QHash<qint64, Actions::SideGroup>>();
    return RunBulk(
        caption, ids->size(),
        [ids, written, profile](size_t at, size_t n) {
          const auto sides = Actions::SetSideValues(Part(*ids, at, n), profile);
          if (!sides) return false;
          for (auto it = sides->constBegin(); it != sides->constEnd(); ++it) written->insert(it.key(), {*it, {}});
          return true;
        },
        [written, writeCells] {
          writeCells(*written, false);
          return MenuResult::Done;
        });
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
          ShowRelativeRecord(QString());
          // The end step lists every candidate before the merge page shows.
          page->Results().AddRelativeListRows(*found, true);
          page->Results().FinishFill();
          showMergeTab();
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

// Deleted relatives leave the relative page's history and this list at
// once, rather than one search of the list each.
void RelativeListContainer::ForgetDeleted(const std::vector<qint64>& ids) {
  PageHost* frame = PageHost::Instance();
  if (!frame) {
    for (qint64 id : ids) Q_EMIT App().Events().RelativeDeleted(id);
    return;
  }
  const QSet<qint64> gone(ids.begin(), ids.end());
  std::erase_if(frame->RelativePage()->LastRelative, [&](qint64 id) { return gone.contains(id); });
  RemoveRelatives(gone);
}

void RelativeListContainer::CloseBulkRun(const Actions::BulkResult& result) {
  ForgetDeleted(result.Deleted);
  LoadRelatives();
  Utilities::ShowMsg(Owner(), QStringLiteral("Deleted ") + QString::number(result.Deleted.size()) +
                                  QStringLiteral(" Relatives and removed profile association for ") +
                                  QString::number(result.Unlinked.size()) + QStringLiteral(" Relatives"));
}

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

// The source's relatives of the profile, deleted or unlinked a chunk at a
// time; the list reloads and the counts show once the whole run is kept.
MenuResult RelativeListContainer::RunSourceDeletion(
    const QString& caption, const std::function<Actions::BulkResult(const std::vector<qint64>&)>& chunk) {
  SetCursor(true);
  const qint64 profile = CurrentProfileId(), source = TagOf(sourceList_);
  // The candidates are read in the task's first slices, a window of links
  // at a time; a profile with few links has few of them, and runs at once.
  const auto links = Actions::ProfileLinkCount(profile, static_cast<qint64>(kAtOnce) + 1);
  if (!links) return MenuResult::DatabaseError;
  auto candidates = std::make_shared<Actions::SourceCandidateRead>(profile, source);
  auto result = std::make_shared<Actions::BulkResult>();
  auto routine = std::make_unique<MaintenanceRoutines::ReadThenChunks>(
      [candidates](MaintenanceRunner& run, const QElapsedTimer& slice) { return candidates->Read(run, slice); },
      [candidates] { return candidates->Ids().size(); },
      [candidates, result, chunk](size_t at, size_t n) {
        const Actions::BulkResult part = chunk(Part(candidates->Ids(), at, n));
        Append(result->Deleted, part.Deleted);
        Append(result->Unlinked, part.Unlinked);
        return !part.Failed;
      });
  return RunBulk(caption, std::move(routine), -1, *links <= static_cast<qint64>(kAtOnce), [this, result] {
    CloseBulkRun(*result);
    return MenuResult::Done;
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
    // In id order, so that neighbouring chunks change neighbouring pages of
    // the tables and indexes the cascade finds rows by.
    auto ids = std::make_shared<std::vector<qint64>>(SelectedIdsInKeyOrder());
    auto deleted = std::make_shared<std::vector<qint64>>();
    return RunBulk(
        caption, ids->size(),
        [ids, deleted](size_t at, size_t n) {
          // The task's transaction takes a failed chunk back with the rest.
          const auto part = Actions::DeleteRelatives(Part(*ids, at, n));
          if (part) Append(*deleted, *part);
          return part.has_value();
        },
        [this, deleted] {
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
