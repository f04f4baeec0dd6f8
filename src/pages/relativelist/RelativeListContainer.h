#pragma once
// The relative list page (page 7): the current profile's relatives in a
// shared-cM range under the source, side, status, hint, name and segment
// group filters, or the recent adds, a segment group's relatives or search
// results; rows coloured by selection, mutual matches, the open relative
// and new status, and seven columns edited in place.

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/CooperativeTask.h"
#include "model/RelativeListActions.h"
#include "model/RelativeListData.h"
#include "model/RelativeMethods.h"
#include "model/SearchMethods.h"
#include "pages/PageContainer.h"
#include "ui/ListBox.h"
#include "ui/Look.h"
#include "ui/PartFill.h"
#include "ui/TaskStatus.h"

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QSlider;
class MaintenanceRunner;
class MaintenanceRoutine;

namespace ui {
class CellGraphics;
class CustomButton;
class CustomCheckBox;
class CustomTextField;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class RelativeListContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit RelativeListContainer(QWidget* parent = nullptr);
  ~RelativeListContainer() override;

  // ---- Properties
  qint64 LastStatusIdx = 0;
  qint64 MaxCMS = 7200;
  qint64 MinCMS = 0;
  bool MutuallyICW = false;
  QList<qint64> MutuallyICWs;
  QList<qint64> MutualrIds;
  bool Processing = false;
  int ScrollIndex = -1;
  qint64 SelectedRelative = -1;
  bool ShowMRCA = true;
  int SortBy = 5;
  int SourceIndex = -1;

  // ---- Controls
  ui::FramedRectangle* Rectangle1() const { return rectangle1_; }
  QComboBox* btnSelectGroup() const { return btnSelectGroup_; }
  QComboBox* btnStatusSelect() const { return btnStatusSelect_; }
  QComboBox* SourceList() const { return sourceList_; }
  QSlider* minSlider() const { return minSlider_; }
  QLabel* NotesTitle3() const { return notesTitle3_; }
  QLabel* NotesTitle2() const { return notesTitle2_; }
  ui::CustomCheckBox* btnUnknown() const { return btnUnknown_; }
  ui::CustomCheckBox* btnPaternal() const { return btnPaternal_; }
  ui::CustomCheckBox* btnMaternal() const { return btnMaternal_; }
  QLabel* NotesTitle() const { return notesTitle_; }
  ui::CustomTextField* MinCMSInput() const { return minCMSInput_; }
  QSlider* maxSlider() const { return maxSlider_; }
  QLabel* NotesTitle5() const { return notesTitle5_; }
  ui::CustomTextField* MaxCMSInput() const { return maxCMSInput_; }
  ui::ListBox* RelativeListBox() const { return list_; }
  QFrame* Separator1() const { return separator1_; }
  QFrame* Separator2() const { return separator2_; }
  QFrame* Separator4() const { return separator4_; }
  QLabel* NotesTitle6() const { return notesTitle6_; }
  QFrame* Separator5() const { return separator5_; }
  QLabel* NotesTitle7() const { return notesTitle7_; }
  QFrame* Separator6() const { return separator6_; }
  ui::CustomButton* btnReload() const { return btnReload_; }
  QFrame* Separator3() const { return separator3_; }
  ui::CustomCheckBox* btnHint() const { return btnHint_; }
  ui::CustomCheckBox* btnDupNames() const { return btnDupNames_; }

  // ---- Filter bar handlers
  bool PopupMouseWheel();
  void btnSelectGroup_Change();
  void btnStatusSelect_Change();
  void btnStatusSelect_Open();
  void SourceList_Change();
  void minSlider_Open();
  void minSlider_ValueChanged();
  void maxSlider_Open();
  void maxSlider_ValueChanged();
  void MinCMSInput_TextChange();
  void MaxCMSInput_TextChange();
  // The five check boxes: reload unless the page is setting them itself.
  void FilterBox_Action();

  // ---- List handlers
  bool RelativeListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool RelativeListBox_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool RelativeListBox_CellClick(int row, int column, int x, int y);
  void RelativeListBox_CellAction(int row, int column);
  // The columns a sort by the column compares in turn (none: by its text).
  static std::vector<int> RelativeListBox_SortColumns(int column);
  void RelativeListBox_DoubleClick();
  void RelativeListBox_Open();
  void btnReload_MouseUp(int x, int y);

  // ---- Loading
  // Each load lists its first part before it returns; the rest follows a
  // part at a time in later turns of the event loop, each part sized by the
  // time the last one took. A new load, or any other fill of the list, ends
  // the one under way.
  void LoadRelatives();
  bool Filling() const { return parts_.Active(); }
  // Lists the next part of the fill under way; false when none is left.
  bool FillNextPart();
  // Lists the rest of the fill under way at once: an action over the
  // listed relatives needs them all.
  void FinishFill();
  // Runs command once the whole list is listed (ui::PartFill::WhenWhole).
  void WhenFilled(const QString& key, std::function<void()> command);
  void LoadSearchResults();
  // end runs once the whole list is listed (the menu's sort).
  void LoadRecentAdds(std::function<void()> end = nullptr);
  void LoadSegmentGroupRelatives();
  void LoadStatusList();
  void ClearList();
  // Privacy was switched: each row's name takes its new form.
  void RedrawNames();
  void OnPageChange() override;
  void OnProfileChange() override;
  void ShowRelativeRecord(const QString& unused = QString());

  // ---- Rows
  // Appends a row for the link; the flag has no effect on the row.
  void AddRelativeListRow(const RelativeListData::LinkRow& link, bool flag);
  void AddSearchRow(const RelativeListData::LinkRow& link);
  // Removes every row of the relative.
  void RemoveRelative(qint64 relativeId);
  // Removes the rows of the relatives at once, keeping the others' order.
  void RemoveRelatives(const QSet<qint64>& relativeIds);
  // Reads the relative's link to the profile (-1: current) again, replaces
  // its row and sorts the list by shared cM, largest first.
  void UpdateRelativeListRow(qint64 relativeId, bool flag, qint64 profileId);

  // ---- Context menu and bulk actions
  // How the last menu entry ended: the handler answers false for NoProfile
  // and Stopped, true otherwise; only Done sets the resting cursor. Running:
  // a bulk action goes on in slices, and its end sets LastMenuResult.
  enum class MenuResult { NoProfile, Done, DoneAtOnce, Stopped, DatabaseError, Running };
  MenuResult LastMenuResult = MenuResult::Done;
  bool RelativeListBox_ConstructContextualMenu(QMenu& base, int x, int y);
  bool RelativeListBox_ContextualMenuAction(QAction* item);
  // The dispatch by caption, as the menu-action event runs it.
  MenuResult ContextualMenuAction(const QString& caption);

  // Lists them a window of links at a time, sorted by name at the end.
  void RelativesWithIdenticalNames();
  void ShowRelativeRelationships(qint64 relativeId);
  // False when it stopped early (no selected row).
  bool ShowRelativesICW(bool rowFlag, bool mutual);
  bool SetSegmentsToGroup(qint64 relativeId, int row);
  // False when a database error ended it.
  bool DeleteRelativesBelowMinCMS();
  bool DeleteRelativeNoSegments();
  // The bulk actions' task: one transaction for the whole action, undone
  // whole by Escape's Yes or a failure. Up to kAtOnce items run to their end
  // at once; more run in slices from the event loop.
  static constexpr size_t kAtOnce = 500;
  // The page cache of a bulk action's transaction (MaintenanceRunner::CacheKiB):
  // the pages a large delete changes stay in memory until its commit.
  static constexpr qint64 kBulkCacheKiB = CooperativeTask::kBulkCacheKiB;
  MaintenanceRunner* BulkRun() const { return bulk_.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  MenuResult RunMenuItem(const QString& caption);
  std::optional<MenuResult> MergeItem(const QString& caption);
  std::optional<MenuResult> MarkItem(const QString& caption);
  std::optional<MenuResult> ModifyItem(const QString& caption);
  std::optional<MenuResult> DisplayItem(const QString& caption);
  std::vector<qint64> SelectedIds() const;
  std::vector<qint64> SelectedIdsInKeyOrder() const;
  std::vector<qint64> ListedIds() const;
  // Keeps only the rows whose relatives are kept, in their order.
  void KeepRows(const std::function<bool(int row)>& keep);
  // The same a part at a time: keep(from, kept) judges the rows from `from`
  // on, one flag each in kept (its size says how many); once every row is
  // judged, the others leave in one pass. False from keep: a
  // database error, which keep reported; the list stays as it was. False
  // when the first part failed so.
  using KeepPart = std::function<bool(int from, std::vector<char>& kept)>;
  bool KeepRowsInParts(KeepPart keep);
  void ForgetDeleted(const std::vector<qint64>& ids);
  void CloseBulkRun(const RelativeListActions::BulkResult& result);
  // Runs work(at, n) over `total` items as the caption's task; done() gives
  // the outcome of a whole run.
  using BulkWork = std::function<bool(size_t at, size_t n)>;
  MenuResult RunBulk(const QString& caption, size_t total, BulkWork work, std::function<MenuResult()> done);
  MenuResult RunBulk(const QString& caption, std::unique_ptr<MaintenanceRoutine> routine, qint64 total, bool atOnce,
                     std::function<MenuResult()> done);
  MenuResult EndBulk();
  // What a kept run writes into a long list's cells before its end step, a
  // slice of time a turn, the page inert till then: true once all is written.
  using EndPart = std::function<bool(const QElapsedTimer& slice)>;
  void EndInTurns(EndPart part, std::function<MenuResult()> done);
  MenuResult BelowMinCMSItem();
  MenuResult NoSegmentsItem();
  MenuResult RunSourceDeletion(const QString& caption,
                               const std::function<RelativeListActions::BulkResult(const std::vector<qint64>&)>& chunk);

  // The reader of the fill under way and the sort it started under.
  struct Fill {
    Fill(const RelativeListData::ListFilters& filters, const RelativeMethods::DuplicateNames* names, int column,
         Qt::SortOrder order)
        : reader(filters, names), sortColumn(column), sortOrder(order) {}
    RelativeListData::RelativeReader reader;
    int sortColumn;
    Qt::SortOrder sortOrder;
  };
  std::unique_ptr<Fill> fill_;
  // The search results' reader, and the tag of the last relative listed;
  // with a search still scanning, the scan, and how many of its hits the
  // reader has been given.
  struct SearchFill {
    SearchFill(std::vector<qint64> ids, qint64 profile) : reader(std::move(ids), profile) {}
    RelativeListData::LinkReader reader;
    qint64 lastId = -1;
    QVariant lastTag;
    std::shared_ptr<SearchMethods::SearchScan> scan;
    size_t given = 0;
  };
  // The time a part gives the scan, the rest going to the rows.
  static constexpr qint64 kScanNanos = ui::PartFill::kPartNanos / 2;
  std::unique_ptr<SearchFill> search_;
  // The rows given to a fill that reads nothing more (recent adds, a group).
  std::vector<RelativeListData::LinkRow> given_;
  size_t givenAt_ = 0;
  // A filter of the listed rows: the flags of those judged so far.
  struct KeepFill {
    KeepPart keep;
    int rows = 0, judged = 0;
    std::vector<char> flags;
  };
  std::unique_ptr<KeepFill> keeping_;
  bool keepFailed_ = false;
  bool KeepPartOfRows(size_t rows);
  ui::PartFill parts_{this};
  // The status line's count of the rows listed, said by the fill.
  ui::StatusNote listedNote_;
  // Ends the fill under way, its rows so far staying listed.
  void StopFill();
  // A part's read failed: the fill ends and its rows leave. False.
  bool FailFill();
  // A search left while it scanned, listed again when the page shows.
  bool searchLeft_ = false;
  // One row of the list for a link, its stored name kept for redraws.
  ui::ListBox::NewRow ListRow(const std::shared_ptr<Profile>& profile, const RelativeListData::LinkRow& link);
  bool RelativesPart(size_t rows);
  void EndOfFill();
  bool SearchPart(size_t rows);
  // Lists the rows read reads (in the first part) a part at a time; end
  // runs after the last.
  void FillWith(std::function<std::vector<RelativeListData::LinkRow>()> read, std::function<void()> end);
  // Lists the profile's links of the ids, read a part of the ids at a time,
  // in their order, each part's ids narrowed by keep first (if given;
  // nothing on a failed read); end runs after the last part.
  using KeepIds = std::function<std::optional<std::vector<qint64>>(const std::vector<qint64>& ids)>;
  void FillWithIds(const std::vector<qint64>& ids, qint64 profile, KeepIds keep, std::function<void()> end);
  // Lists the profile's links of the relatives the reader finds, a part's
  // windows at a time, as they are found; listed(row) sees each row listed
  // and end runs after the last part.
  void FillFromWindows(std::shared_ptr<RelativeListActions::LinkWindowReader> reader, qint64 profile,
                       std::function<void(int row)> listed, std::function<void()> end);
  // Puts rows listed as they were found in their relatives' order, which a
  // stable sort then keeps among equal cells.
  void InRelativeOrder();

  // The lookups rows are built with, read afresh for the next rows.
  void PrepareRows();
  // The duplicate-name cache of the rows listed, read when "Names" is on.
  void PrepareNames();
  qint64 OpenRelativeId() const;

  ui::FramedRectangle* rectangle1_ = nullptr;
  QComboBox* btnSelectGroup_ = nullptr;
  QComboBox* btnStatusSelect_ = nullptr;
  QComboBox* sourceList_ = nullptr;
  QSlider* minSlider_ = nullptr;
  QSlider* maxSlider_ = nullptr;
  QLabel* notesTitle_ = nullptr;
  QLabel* notesTitle2_ = nullptr;
  QLabel* notesTitle3_ = nullptr;
  QLabel* notesTitle5_ = nullptr;
  QLabel* notesTitle6_ = nullptr;
  QLabel* notesTitle7_ = nullptr;
  QFrame* separator1_ = nullptr;
  QFrame* separator2_ = nullptr;
  QFrame* separator3_ = nullptr;
  QFrame* separator4_ = nullptr;
  QFrame* separator5_ = nullptr;
  QFrame* separator6_ = nullptr;
  ui::CustomCheckBox* btnMaternal_ = nullptr;
  ui::CustomCheckBox* btnPaternal_ = nullptr;
  ui::CustomCheckBox* btnUnknown_ = nullptr;
  ui::CustomCheckBox* btnHint_ = nullptr;
  ui::CustomCheckBox* btnDupNames_ = nullptr;
  ui::CustomTextField* minCMSInput_ = nullptr;
  ui::CustomTextField* maxCMSInput_ = nullptr;
  ui::CustomButton* btnReload_ = nullptr;
  ui::ListBox* list_ = nullptr;
  // True while a slider takes a value from code: the stored range stays.
  bool sliderFromCode_ = false;
  RelativeListData::RowLookups lookups_;
  QDateTime now_;
  RelativeMethods::DuplicateNames names_;
  bool namesLoaded_ = false;
  // The stored name of each listed relative, for the italic test.
  QHash<qint64, QString> storedNames_;
  std::unique_ptr<MaintenanceRunner> bulk_;
  std::function<MenuResult()> bulkDone_;
  EndPart bulkEndPart_;  // set before RunBulk, for the run it starts
  bool bulkInSlices_ = false;
  bool bulkEndDue_ = false;
  ui::TaskStatus bulkStatus_;  // the status line and the page while a run goes on in slices
};
