/*
 * Builds a page with a filter bar over a list of relatives and keeps the two in step. A change in
 * the bar picks a load: the links a source and the filters let through, the members of a segment
 * group, the recent additions or a search's hits. Each load ends the fill before it, empties the
 * rows and their stored names, prepares the lookups and then lets parts_ append rows a part at a
 * time. Pop-ups, sliders and text fields set one another through their signals, so blockers and
 * the flags Processing and sliderFromCode_ hold back loads and stores the user did not ask for.
 * Edits and refreshes find their rows by relative and profile, not by position.
 */
#include "pages/relativelist/RelativeListContainer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <climits>

#include "common/ListRoutines.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/MainHooks.h"
#include "core/Profile.h"
#include "core/UserOptions.h"
#include "model/RelativePageData.h"
#include "model/SourceMethods.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/GroupComboBox.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/SourcePopups.h"

using namespace RelativeListData;

namespace {

QLabel* Title(QWidget* parent, QWidget* page, const QString& name, const QRect& r, const QString& text) {
  return ui::AddLabel(parent, page, name, r, text, {.bold = true, .align = Qt::AlignCenter});
}

QComboBox* Popup(QWidget* parent, QWidget* page, const QString& name, const QRect& r, const QString& toolTip) {
  auto* box = ui::Add<QComboBox>(parent, page, name, r);
  box->setFont(ui::SystemFont());
  box->setToolTip(toolTip);
  box->setFocusPolicy(Qt::ClickFocus);
  return box;
}

// Answers -1 both for a pop-up with nothing chosen and for a row without data. The status pop-up's
// own first row carries -1 as well, so "Select Status" and no choice at all give a load the same
// filter value.
qint64 TagOf(const QComboBox* box) {
  const QVariant v = box->currentIndex() >= 0 ? box->currentData() : QVariant();
  return v.isValid() ? v.toLongLong() : -1;
}

// Null as long as the application holds no options, so callers test it before they read or store a
// value.
UserOptions* Options() { return App().Options.get(); }

}  // namespace

// The controls get their first values before any handler is connected, so building them loads and
// stores nothing. The open events come last, after the wiring and the list, because their changes
// are meant to run the handlers: setting a slider, for one, also writes its number into the text
// field beside it.
RelativeListContainer::RelativeListContainer(QWidget* parent) : PageContainer(parent, {.design = {1240, 650}}) {
  setObjectName(QStringLiteral("RelativeListContainer"));
  ProjectEvents& events = App().Events();
  connect(&events, &ProjectEvents::RelativeChanged, this, &RelativeListContainer::UpdateRelativeListRow);
  // The totals belong to the relative open on the relative page; -1 stands for the current profile
  // in UpdateRelativeListRow.
  connect(&events, &ProjectEvents::SharedTotalsChanged, this,
          [this] { UpdateRelativeListRow(OpenRelativeId(), true, -1); });
  connect(&events, &ProjectEvents::RelativesChanged, this, [this] { LoadRelatives(); });
  resize(1240, 650);
  setFont(ui::SystemFont());
  ui::FillWithPageBackground(this);

  rectangle1_ = ui::AddFrame(this, this, QStringLiteral("Rectangle1"), {0, 0, 1240, 650});
  QWidget* r = rectangle1_;

  notesTitle7_ = Title(r, this, QStringLiteral("NotesTitle7"), {20, 5, 169, 20}, QStringLiteral("DNA Source"));
  separator6_ = ui::AddSeparator(r, this, QStringLiteral("Separator6"), {20, 20, 169, 4});
  sourceList_ = Popup(r, this, QStringLiteral("SourceList"), {20, 26, 169, 22}, QStringLiteral("Select Source"));
  ui::RegisterSourcePopup(sourceList_);

  notesTitle3_ = Title(r, this, QStringLiteral("NotesTitle3"), {219, 5, 239, 20}, QStringLiteral("Display Side"));
  separator1_ = ui::AddSeparator(r, this, QStringLiteral("Separator1"), {219, 20, 239, 4});
  btnMaternal_ = ui::AddCheckBox(r, this, QStringLiteral("btnMaternal"), {219, 26, 80, 20}, QStringLiteral("Maternal"),
                                 QStringLiteral("Display DNA segments marked as maternal"), true);
  btnPaternal_ = ui::AddCheckBox(r, this, QStringLiteral("btnPaternal"), {311, 26, 80, 20}, QStringLiteral("Paternal"),
                                 QStringLiteral("Display DNA segments marked as paternal"), true);
  btnUnknown_ = ui::AddCheckBox(r, this, QStringLiteral("btnUnknown"), {390, 26, 80, 20}, QStringLiteral("Unknown"),
                                QStringLiteral("Display DNA segments marked as '?'"), true);

  notesTitle2_ = Title(r, this, QStringLiteral("NotesTitle2"), {482, 5, 125, 20}, QStringLiteral("Relative Status"));
  separator4_ = ui::AddSeparator(r, this, QStringLiteral("Separator4"), {482, 20, 120, 3});
  btnStatusSelect_ = Popup(r, this, QStringLiteral("btnStatusSelect"), {482, 26, 125, 22}, QString());

  notesTitle_ = Title(r, this, QStringLiteral("NotesTitle"), {619, 5, 100, 20}, QStringLiteral("Minimum cMs"));
  separator2_ = ui::AddSeparator(r, this, QStringLiteral("Separator2"), {619, 20, 100, 3});
  minSlider_ = ui::Add<QSlider>(r, this, QStringLiteral("minSlider"), {619, 26, 60, 24}, Qt::Horizontal);
  minSlider_->setRange(0, static_cast<int>(kMinimumLimit));
  minSlider_->setSingleStep(1);
  minSlider_->setPageStep(1);
  minSlider_->setValue(0);
  minSlider_->setTracking(true);
  minSlider_->setTickPosition(QSlider::NoTicks);
  minSlider_->setToolTip(QStringLiteral("Minimum cMs to Display"));
  minCMSInput_ = ui::AddTextField(r, this, QStringLiteral("MinCMSInput"), {684, 26, 35, 20});
  minCMSInput_->setText(QStringLiteral("0"));

  notesTitle5_ = Title(r, this, QStringLiteral("NotesTitle5"), {731, 5, 100, 20}, QStringLiteral("Maximum cMs"));
  separator3_ = ui::AddSeparator(r, this, QStringLiteral("Separator3"), {731, 20, 100, 3});
  maxSlider_ = ui::Add<QSlider>(r, this, QStringLiteral("maxSlider"), {731, 26, 60, 24}, Qt::Horizontal);
  maxSlider_->setRange(0, static_cast<int>(kMaximumLimit));
  maxSlider_->setSingleStep(1);
  maxSlider_->setPageStep(10);
  maxSlider_->setValue(static_cast<int>(kMaximumLimit));
  maxSlider_->setTracking(true);
  maxSlider_->setTickPosition(QSlider::NoTicks);
  maxSlider_->setToolTip(QStringLiteral("Maximum cMs to Display"));
  maxCMSInput_ = ui::AddTextField(r, this, QStringLiteral("MaxCMSInput"), {794, 26, 38, 20});
  maxCMSInput_->setText(QStringLiteral("7200"));
  for (ui::CustomTextField* field : {minCMSInput_, maxCMSInput_}) {
    field->setAlignment(Qt::AlignCenter);
    field->setFrame(false);
    field->setFont(ui::SystemFont());
  }

  btnHint_ = ui::AddCheckBox(r, this, QStringLiteral("btnHint"), {843, 27, 60, 20}, QStringLiteral("Hints"),
                             QStringLiteral("Display Relatives with Hints"));
  btnDupNames_ = ui::AddCheckBox(r, this, QStringLiteral("btnDupNames"), {910, 27, 60, 20}, QStringLiteral("Names"),
                                 QStringLiteral("Italicize Relatives with duplicate names.  Affects performance"));
  for (ui::CustomCheckBox* box : {btnMaternal_, btnPaternal_, btnUnknown_, btnHint_, btnDupNames_}) {
    box->setFont(ui::SystemFont(false, box == btnDupNames_));
    ui::FitCaptionToBox(*box);  // the italic "Names" is wider than its 60 px
  }
  btnReload_ = ui::AddButton(r, this, QStringLiteral("btnReload"), {985, 26, 60, 22}, QStringLiteral("Reload"),
                             QStringLiteral("Reload Relative List"));

  notesTitle6_ = Title(r, this, QStringLiteral("NotesTitle6"), {1060, 5, 160, 20}, QStringLiteral("Segment Group"));
  separator5_ = ui::AddSeparator(r, this, QStringLiteral("Separator5"), {1060, 20, 160, 3});
  btnSelectGroup_ =
      Popup(r, this, QStringLiteral("btnSelectGroup"), {1060, 26, 160, 22}, QStringLiteral("Select Group"));

  list_ = ui::AddListBox(r, this, QStringLiteral("RelativeListBox"), {3, 53, 1235, 595}, Headings(), kSearchWidths);
  list_->SetDefaultRowHeight(20);
  list_->SetColumnsResizable(true);
  list_->SetMultipleSelection(true);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->SetGridLinesHorizontal(ui::GridLine::ThinDotted);
  list_->SetGridLinesVertical(ui::GridLine::None);
  list_->setAttribute(Qt::WA_MacShowFocusRect, false);
  list_->setDragEnabled(false);
  list_->setFocusPolicy(Qt::ClickFocus);
  list_->SetListToolTip(QString());

  // ---- Wiring
  for (QComboBox* box : {sourceList_, btnStatusSelect_, btnSelectGroup_}) box->installEventFilter(this);
  connect(sourceList_, &QComboBox::currentIndexChanged, this, [this] { SourceList_Change(); });
  connect(btnStatusSelect_, &QComboBox::currentIndexChanged, this, [this] { btnStatusSelect_Change(); });
  connect(btnSelectGroup_, &QComboBox::currentIndexChanged, this, [this] { btnSelectGroup_Change(); });
  connect(minSlider_, &QSlider::valueChanged, this, [this] { minSlider_ValueChanged(); });
  connect(maxSlider_, &QSlider::valueChanged, this, [this] { maxSlider_ValueChanged(); });
  connect(minCMSInput_, &QLineEdit::textChanged, this, [this] { MinCMSInput_TextChange(); });
  connect(maxCMSInput_, &QLineEdit::textChanged, this, [this] { MaxCMSInput_TextChange(); });
  for (ui::CustomCheckBox* box : {btnMaternal_, btnPaternal_, btnUnknown_, btnHint_, btnDupNames_})
    box->Action = [this](ui::CustomCheckBox*) { FilterBox_Action(); };
  btnReload_->MouseUp = [this](ui::CustomButton*, int x, int y) { btnReload_MouseUp(x, y); };
  list_->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return RelativeListBox_CellBackgroundPaint(g, row, column);
  };
  list_->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return RelativeListBox_CellTextPaint(g, row, column, x, y);
  };
  list_->CellClick = [this](int row, int column, int x, int y) { return RelativeListBox_CellClick(row, column, x, y); };
  list_->CellAction = [this](int row, int column) { RelativeListBox_CellAction(row, column); };
  list_->SetStoresEdits(true);
  list_->SortColumns = [](int column) { return RelativeListBox_SortColumns(column); };
  list_->DoubleClick = [this] { RelativeListBox_DoubleClick(); };
  list_->WhenWhole = [this](const QString& key, std::function<void()> command) { WhenFilled(key, std::move(command)); };
  list_->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return RelativeListBox_ConstructContextualMenu(base, x, y);
  };
  list_->ContextualMenuAction = [this](QAction* item) { return RelativeListBox_ContextualMenuAction(item); };

  // The controls' open events.
  btnStatusSelect_Open();
  minSlider_Open();
  maxSlider_Open();
  RelativeListBox_Open();
}

// PopupMouseWheel answers true, which takes the wheel event from the three pop-ups. Without this,
// scrolling with the pointer over one would change its row and reload the list.
bool RelativeListContainer::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Wheel &&
      (watched == sourceList_ || watched == btnStatusSelect_ || watched == btnSelectGroup_))
    return PopupMouseWheel();
  return PageContainer::eventFilter(watched, e);
}

// Sets the order a new list starts in, largest cM first. Fills take over the sorted column and
// direction they find on the list, so this has to run before the first of them.
void RelativeListContainer::RelativeListBox_Open() {
  for (int c : {ColSide, ColFamilyGroup, ColRelationship, ColStatus, ColDate})
    list_->SetColumnAlignment(c, Qt::AlignCenter);
  for (int c : {ColCMs, ColSegs, ColLargest}) list_->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  list_->SetColumnSortDirection(ColRelative, Qt::AscendingOrder);
  list_->SetColumnSortDirection(ColCMs, Qt::DescendingOrder);
  list_->SetColumnSortDirection(ColSegs, Qt::DescendingOrder);
  list_->SetSortedColumn(ColCMs);
  SortBy = ColCMs;
}

// ------------------------------------------------------------ Helpers

qint64 RelativeListContainer::OpenRelativeId() const {
  PageHost* frame = PageHost::Instance();
  return frame ? frame->RelativePage()->RelativeId : -1;
}

// Must run before rows are built: BuildRowCells takes its lookups and its idea of the present from
// here. The rows built until the next call share one moment, however many parts they come in.
void RelativeListContainer::PrepareRows() {
  lookups_.Load(MutualrIds, ShowMRCA);
  now_ = QDateTime::currentDateTime();
}

// The flag tells the painting that names_ can be asked; until it is set no name is drawn as a
// duplicate, even with the box checked.
void RelativeListContainer::PrepareNames() {
  names_.Load();
  namesLoaded_ = true;
}

// ------------------------------------------------------------ Rows

void RelativeListContainer::AddRelativeListRow(const LinkRow& link, bool flag) {
  Q_UNUSED(flag);
  if (!Current()) return;
  const int row = list_->AddRow(BuildRowCells(Current(), link, lookups_, now_));
  list_->SetRowTag(row, QVariant(link.RelativeId));
  // The name is kept as stored because the cell may show a privatized form of it. RedrawNames and
  // the duplicate check both start from this copy.
  storedNames_.insert(link.RelativeId, link.RelativeName);
}

// Reads the lookups anew for a single row, so it suits one addition; for many rows PrepareRows is
// called once and the rows are built after it.
void RelativeListContainer::AddSearchRow(const LinkRow& link) {
  PrepareRows();
  AddRelativeListRow(link, true);
}

void RelativeListContainer::RemoveRelative(qint64 relativeId) {
  // Goes from the last row to the first, so that a removal does not shift rows still to be looked
  // at. It does not stop at the first hit, since a relative can have several rows, such as one for
  // each profile it is linked to.
  for (int row = list_->LastIndex(); row >= 0; --row) {
    if (list_->RowTag(row).toLongLong() == relativeId) list_->RemoveRow(row);
  }
}

// Takes all the ids in one pass over the list, with a set lookup for each row, where
// RemoveRelative would walk the list once for each id.
void RelativeListContainer::RemoveRelatives(const QSet<qint64>& relativeIds) {
  if (relativeIds.isEmpty()) return;
  KeepRows([&](int row) { return !relativeIds.contains(list_->RowTag(row).toLongLong()); });
}

// Refreshes a relative by taking out its rows for one profile and building them again from the
// stored links. A profile of -1 means the current one; if that is negative too, nothing happens.
// Rows of the same relative under other profiles stay untouched. Afterwards the list is in cM
// order, whichever column it was sorted by before.
void RelativeListContainer::UpdateRelativeListRow(qint64 relativeId, bool flag, qint64 profileId) {
  Q_UNUSED(flag);
  if (profileId == -1) profileId = CurrentProfileId();
  if (profileId < 0) return;
  const QString profile = QString::number(profileId);
  bool listed = false;
  for (int row = list_->LastIndex(); row >= 0; --row) {
    if (list_->RowTag(row).toLongLong() == relativeId && list_->Cell(row, ColProfileId) == profile) {
      list_->RemoveRow(row);
      listed = true;
    }
  }
  // Only a listed relative comes back: the refresh never adds one that the
  // list's filters left out.
  if (!listed) return;
  PrepareRows();
  list_->SetSortedColumn(ColCMs);
  list_->SetSortDirection(Qt::DescendingOrder);
  // cM before cM, as the sort orders them (largest first).
  auto before = [this](int a, int b) { return list_->RowOrder(a, b, ColCMs) > 0; };
  // Compares each row with the one above and stops at the first pair out of order. A list of no
  // rows or one counts as sorted. The answer decides between placing each new row by a binary
  // search and sorting the whole list once at the end.
  bool sorted = true;
  for (int row = 1; sorted && row <= list_->LastIndex(); ++row) sorted = !before(row, row - 1);
  for (const LinkRow& link : RelativeListData::LoadLinks(relativeId, profileId)) {
    AddRelativeListRow(link, true);
    if (!sorted) continue;
    // On a list already in that order the row goes where a stable sort
    // puts it: after every row that it does not come before.
    const int added = list_->LastIndex();
    // Searches the rows above the added one, which are in order. With cMs of 300, 200, 200, 100
    // and a new 200 at index 4, low is 0 and high 4: row 2 (200) is not passed, so low becomes 3;
    // row 3 (100) is, so high becomes 3. The row goes to 3, behind its equals.
    int low = 0, high = added;
    while (low < high) {
      const int mid = (low + high) / 2;
      if (before(added, mid)) high = mid;
      else low = mid + 1;
    }
    if (low == added) continue;
    // Cells and tag are copied before the row is removed, as they go with it. InsertRow takes only
    // the cells, so the tag is set again afterwards; without it the row could no longer be matched
    // to its relative.
    const QStringList cells = list_->RowCells(added);
    const QVariant tag = list_->RowTag(added);
    list_->RemoveRow(added);
    list_->InsertRow(low, cells);
    list_->SetRowTag(low, tag);
  }
  if (!sorted) list_->Sort();
}

// ------------------------------------------------------------ Loading

void RelativeListContainer::LoadRelatives() {
  // Comes before the checks below, so a fill under way ends even when this call goes on to list
  // nothing.
  StopFill();
  Application& app = App();
  const auto profile = Current();
  if (!app.AppLoaded || !profile || profile->Id < 0) return;
  ui::LoadGroups(btnSelectGroup_, Current());
  ui::RestoreStatus();
  if (PageHost* frame = PageHost::Instance()) frame->SetAllProfiles(false);
  list_->SetColumnWidths(kListWidths);
  // A chosen segment group goes before the source: the source and the filters gathered below are
  // then not used, and the group's own load takes over.
  if (btnSelectGroup_->currentIndex() > 0) {
    LoadSegmentGroupRelatives();
    return;
  }
  // The first row of the source pop-up is no source. Rows already listed, such as a search's
  // results, stay then, because the list is emptied only below this point.
  if (sourceList_->currentIndex() <= 0) return;

  app.Main().SetWaitCursor(true);
  // A reload starts the mutual narrowing afresh.
  MutualrIds.clear();
  MutuallyICWs.clear();
  list_->DeleteAllRows();
  storedNames_.clear();
  // While this is set FilterBox_Action starts no load of its own, so a box that changes during the
  // set-up cannot start a second load inside this one.
  Processing = true;
  // Without options the limits keep the values they had from the last load.
  if (Options()) {
    MinCMS = Options()->MinimumTotalCMS;
    MaxCMS = Options()->MaxTotalCMS;
  }
  ListFilters f;
  f.ProfileId = profile->Id;
  f.OwnRelativeId = profile->RelativeId;
  f.MinCMS = MinCMS;
  f.MaxCMS = MaxCMS;
  f.Source = TagOf(sourceList_);
  f.Status = TagOf(btnStatusSelect_);
  f.Maternal = btnMaternal_->isChecked();
  f.Paternal = btnPaternal_->isChecked();
  f.Unknown = btnUnknown_->isChecked();
  f.Hint = btnHint_->isChecked();
  f.DupNames = btnDupNames_->isChecked();
  // Before the fill is made, because its reader works with a pointer to names_. The pointer stays
  // good for the fill's life, as names_ is a member of this page.
  if (f.DupNames) PrepareNames();
  PrepareRows();
  // The sort in force now goes into the fill, so that EndOfFill can tell whether the user chose
  // another while the rows came in.
  fill_ = std::make_unique<Fill>(f, &names_, list_->SortedColumn(), list_->SortDirection());
  parts_.Start([this](size_t rows) { return RelativesPart(rows); }, [this] { EndOfFill(); });
  Processing = false;
  app.Main().SetWaitCursor(false);
}

// Besides building the row it records the relative's stored name, so a row made here can be
// redrawn and checked for a duplicate name later.
ui::ListBox::NewRow RelativeListContainer::ListRow(const std::shared_ptr<Profile>& profile, const LinkRow& link) {
  ui::ListBox::NewRow row;
  row.cells = BuildRowCells(profile, link, lookups_, now_);
  // A number, not its text: the bulk actions read every row's id.
  row.tag = QVariant(link.RelativeId);
  storedNames_.insert(link.RelativeId, link.RelativeName);
  return row;
}

// Lists one part and answers whether another is to follow. The reader's rows are taken before its
// state is examined, and a failure is handled first: FailFill frees fill_, so nothing may touch
// the reader after it.
bool RelativeListContainer::RelativesPart(size_t rows) {
  if (!fill_) return false;
  const std::shared_ptr<Profile> profile = Current();
  const bool more = fill_->reader.Next(rows) && !fill_->reader.Done();
  std::vector<LinkRow> links = fill_->reader.Take();
  if (fill_->reader.Failed()) return FailFill();
  if (fill_->reader.Waiting()) {
    // An older file's update beside the window makes what the list reads
    // in order; the list fills as soon as that part of it is done.
    ui::ShowUpdateNote(QStringLiteral("The list fills once "));
    // Answers true although nothing was listed: the fill is not over, only put off, and false here
    // would end it with the list unfilled.
    parts_.Wait();
    return true;
  }
  if (profile && !links.empty()) {
    std::vector<ui::ListBox::NewRow> added;
    added.reserve(links.size());
    for (const LinkRow& link : links) added.push_back(ListRow(profile, link));
    list_->AppendRows(std::move(added));
  }
  // A long list says how far it has come; its end step says the total.
  if (more) listedNote_.Say(QString::number(list_->RowCount()) + QStringLiteral(" Relatives Listed…"));
  return more;
}

bool RelativeListContainer::FillNextPart() { return parts_.Next(); }

// Covers whichever fill is under way. Only the filtered load has a reader in fill_; for a search
// or for rows given through FillWith it is null and Finish alone does the work. The reader is told
// first, because a part whose reader waits lists no rows.
void RelativeListContainer::FinishFill() {
  // Work over the whole list reads it now, with or without the update.
  if (fill_) fill_->reader.ReadWithoutWaiting();
  parts_.Finish();
}

void RelativeListContainer::WhenFilled(const QString& key, std::function<void()> command) {
  // The command waits for the whole list, not for the update beside it.
  if (fill_) fill_->reader.ReadWithoutWaiting();
  parts_.WhenWhole(key, std::move(command));
}

// Ends whatever fill is under way and drops its state, but leaves the rows it listed; callers that
// want an empty list delete them. The parts are stopped before the readers they use are freed. It
// is also called when no fill runs, and from within a part or an end step, so it has to work in
// those cases too.
void RelativeListContainer::StopFill() {
  // The count a fill said is that fill's: a list filled after it starts
  // without it.
  listedNote_.TakeBack();
  // A new load takes the place of a search left unfinished when the page was hidden, so showEvent
  // must not list that search over it.
  searchLeft_ = false;
  parts_.Stop();
  fill_.reset();
  search_.reset();
  keeping_.reset();
  given_.clear();
  givenAt_ = 0;
}

// Answers false so that a part can return the call itself, which says that no further part
// follows.
bool RelativeListContainer::FailFill() {
  // What was listed is a part of the list: nothing stays to look whole. The
  // read said its error.
  StopFill();
  list_->DeleteAllRows();
  storedNames_.clear();
  return false;
}

void RelativeListContainer::EndOfFill() {
  // A column chosen while the rows came in sorts the whole list now.
  const bool resort =
      fill_ && (list_->SortedColumn() != fill_->sortColumn || list_->SortDirection() != fill_->sortOrder);
  StopFill();
  // Only for a changed column or direction: otherwise the reader delivered the rows in the order
  // the fill began with. A negative column means that the list is not sorted by any.
  if (resort && list_->SortedColumn() >= 0) list_->Sort();
  if (ScrollIndex >= 0 && ScrollIndex < list_->RowCount()) list_->ScrollToRow(ScrollIndex);
  listedNote_.Say(QString::number(list_->LastIndex() + 1) + QStringLiteral(" Relatives Listed"));
}

// Lists rows that one call reads as a whole, a part at a time. It does not end an earlier fill;
// its callers have done so with StopFill. The read runs later than this call, so it must carry its
// values with it rather than refer to the caller's locals.
void RelativeListContainer::FillWith(std::function<std::vector<LinkRow>()> read, std::function<void()> end) {
  given_.clear();
  givenAt_ = 0;
  parts_.Start(
      // The rows are read in the first part, which waits for the connection
      // as every part does.
      [this, read = std::move(read)](size_t rows) mutable {
        // The exchange leaves read empty, so only the first part reads; the later ones go on
        // through given_ from givenAt_.
        if (read) given_ = std::exchange(read, nullptr)();
        const std::shared_ptr<Profile> profile = Current();
        // The last part may be shorter. With 250 rows given and 100 a part, the parts end at 100,
        // 200 and min(250, 300) = 250; the third then answers false. If nothing was read, the
        // first part already does.
        const size_t to = std::min(given_.size(), givenAt_ + rows);
        std::vector<ui::ListBox::NewRow> added;
        added.reserve(to - givenAt_);
        for (; givenAt_ < to && profile; ++givenAt_) added.push_back(ListRow(profile, given_[givenAt_]));
        list_->AppendRows(std::move(added));
        return profile && givenAt_ < given_.size();
      },
      [this, end = std::move(end)] {
        given_.clear();
        givenAt_ = 0;
        if (end) end();
      });
}

// Starts with ClearList, which ends a running fill and puts the pop-ups back to their first rows,
// so no source or group seems to apply to the results. The profile is passed on as -1 when the
// search covers all profiles; otherwise a valid current profile is needed and nothing is listed
// without one.
void RelativeListContainer::LoadSearchResults() {
  Application& app = App();
  if (!app.AppLoaded) return;
  ClearList();
  list_->SetColumnWidths(kSearchWidths);
  PageHost* frame = PageHost::Instance();
  if (!frame) return;
  const qint64 profile = CurrentProfileId();
  if (!frame->AllProfiles() && profile < 0) return;
  PrepareRows();
  if (btnDupNames_->isChecked()) PrepareNames();
  // A search still scanning is listed as its windows find the relatives;
  // the whole list of ids is the search's once the scan has ended.
  std::shared_ptr<SearchMethods::SearchScan> scan = frame->SearchScan();
  search_ = std::make_unique<SearchFill>(scan ? std::vector<qint64>() : frame->SearchIds(),
                                         frame->AllProfiles() ? -1 : profile);
  search_->scan = std::move(scan);
  // The rows come in the order of the found ids; the list's sort puts the
  // whole in its order at the end.
  // The end step's sort of a long list gets a turn of its own.
  parts_.Start([this](size_t rows) { return SearchPart(rows); },
               [this, frame] {
                 // Called although its result is not used here: the scan has ended and the search
                 // takes over its ids. If another search has started meanwhile, the page host
                 // holds a different scan, and this one's end must not touch it.
                 if (search_ && search_->scan && frame->SearchScan() == search_->scan) frame->SearchIds();
                 search_.reset();
                 list_->Sort();
               },
               ui::PartFill::EndTurn::OwnTurn);
}

// A spontaneous hide comes from the window system, as when the window is minimized, and lets the
// scan go on; only a hide within the application stops it.
void RelativeListContainer::hideEvent(QHideEvent* e) {
  // Leaving the page ends a scan under way; whoever asks for the search's
  // ids later has it scanned to its end.
  // Back on the page, the search is listed again, to its end.
  if (!e->spontaneous() && search_ && search_->scan && !search_->scan->Done()) {
    // In this order, because StopFill clears searchLeft_; set before it, the mark would be lost
    // and the search not listed again.
    StopFill();
    searchLeft_ = true;
  }
  PageContainer::hideEvent(e);
}

void RelativeListContainer::showEvent(QShowEvent* e) {
  PageContainer::showEvent(e);
  // The exchange clears the mark as it is read, so coming back lists the search once. A
  // spontaneous show does not get as far as the exchange and leaves the mark for the next real
  // one.
  if (!e->spontaneous() && std::exchange(searchLeft_, false)) LoadSearchResults();
}

// Lists a part of a search whose ids may still be coming in. The scan's new hits are handed to the
// reader, the reader turns ids into links, and the links become rows. It may answer true without
// having added a row, when the scan's time was spent before it found anything.
bool RelativeListContainer::SearchPart(size_t rows) {
  if (!search_) return false;
  SearchFill& fill = *search_;
  if (fill.scan) {
    // Windows of the scan until a part's worth of relatives is waiting or
    // the scan's share of the part is spent.
    QElapsedTimer took;
    took.start();
    // A reference, not a copy: the scan adds to this vector, so its size is read afresh on each
    // pass. With rows at 100, 30 ids pending and 200 of 250 hits given, 30 + 50 = 80 calls for
    // another window; if that brings the hits to 275, 30 + 75 = 105 ends the loop.
    const std::vector<qint64>& found = fill.scan->Found();
    while (!fill.scan->Done() && fill.reader.Pending() + (found.size() - fill.given) < rows &&
           took.nsecsElapsed() < kScanNanos)
      fill.scan->Next(1);
    // A window that could not be read was said: the hits are a part only.
    if (fill.scan->Failed()) return FailFill();
    // given counts the hits already handed over, so only the tail is copied: with 200 given and
    // 275 found, the reader gets the ids at 200 to 274. Without the count, relatives would be
    // listed again with each part.
    if (found.size() > fill.given) {
      fill.reader.Add(std::vector<qint64>(found.begin() + static_cast<std::ptrdiff_t>(fill.given), found.end()));
      fill.given = found.size();
    }
  }
  fill.reader.Next(rows);
  std::vector<LinkRow> links = fill.reader.Take();
  if (fill.reader.Failed()) return FailFill();
  // An idle reader does not end the fill while the scan can still bring ids; a closed one ends it
  // in either case.
  const bool more = !fill.reader.Closed() && (!fill.reader.Done() || (fill.scan && !fill.scan->Done()));
  const std::shared_ptr<Profile> profile = Current();
  if (!profile) return false;
  std::vector<ui::ListBox::NewRow> added;
  added.reserve(links.size());
  for (const LinkRow& link : links) {
    ui::ListBox::NewRow row;
    row.cells = BuildRowCells(profile, link, lookups_, now_);
    // The links of one relative come together and share its tag.
    if (link.RelativeId != fill.lastId) {
      fill.lastId = link.RelativeId;
      fill.lastTag = QVariant(link.RelativeId);
      storedNames_.insert(link.RelativeId, link.RelativeName);
    }
    row.tag = fill.lastTag;
    added.push_back(std::move(row));
  }
  list_->AppendRows(std::move(added));
  return more;
}

// The end step runs after a fill that was started. With no source chosen or no valid profile the
// call returns with an empty list and end is not run, so a caller must not count on it.
void RelativeListContainer::LoadRecentAdds(std::function<void()> end) {
  StopFill();
  list_->DeleteAllRows();
  storedNames_.clear();
  if (sourceList_->currentIndex() <= 0) return;
  const qint64 profile = CurrentProfileId();
  if (profile < 0) return;
  App().Main().SetWaitCursor(true);
  const qint64 days = Options() ? Options()->ShowNewDays : 0;
  PrepareRows();
  if (btnDupNames_->isChecked()) PrepareNames();
  const qint64 source = TagOf(sourceList_);
  // The values are captured by copy because the read takes place in the fill's first part, not in
  // this call.
  FillWith([profile, source,
            days] { return RelativeListData::LoadRecentAdds(profile, source, days, QDateTime::currentDateTime()); },
           std::move(end));
  App().Main().SetWaitCursor(false);
}

void RelativeListContainer::LoadSegmentGroupRelatives() {
  StopFill();
  // A group list is never narrowed by source: the source goes back to its
  // first row, which clears the list and the status; the group stays.
  if (sourceList_->currentIndex() > 0) {
    const int group = btnSelectGroup_->currentIndex();
    // Runs SourceList_Change and so ClearList, which sets the group pop-up to its first row too.
    // The group's index was saved for that reason, and it is put back with signals blocked, or
    // btnSelectGroup_Change would start this load a second time.
    sourceList_->setCurrentIndex(0);
    const QSignalBlocker quiet(btnSelectGroup_);
    btnSelectGroup_->setCurrentIndex(group);
  }
  App().Main().SetWaitCursor(true);
  // Read only after the source was put back. If that cleared the list, the status is at its first
  // row by now; if no source was chosen, the user's status stays and narrows the group.
  const qint64 status = TagOf(btnStatusSelect_);
  const QString group = btnSelectGroup_->currentText();
  list_->DeleteAllRows();
  storedNames_.clear();
  PrepareRows();
  if (btnDupNames_->isChecked()) PrepareNames();
  FillWith(
      [profile = CurrentProfileId(), group, status, maternal = btnMaternal_->isChecked(),
       paternal = btnPaternal_->isChecked(), unknown = btnUnknown_->isChecked()] {
        return RelativeListData::LoadGroupRelatives(profile, group, status, maternal, paternal, unknown);
      },
      [this] { list_->Sort(); });
  App().Main().SetStatus(QStringLiteral("Displaying Relatives with ") + group + QStringLiteral(" DNA segment"));
  App().Main().SetWaitCursor(false);
}

void RelativeListContainer::LoadStatusList() {
  // The page is built before a project is open; the pop-up stays empty
  // until there are status codes to read, so the next call fills it.
  if (btnStatusSelect_->count() > 0 || !App().isConnected) return;
  {
    const QSignalBlocker quiet(btnStatusSelect_);
    btnStatusSelect_->clear();
    btnStatusSelect_->addItem(QStringLiteral("Select Status"), -1);
    btnStatusSelect_->setCurrentIndex(-1);
  }
  const std::vector<RelativePageData::StatusRow> statuses = RelativePageData::StatusRows();
  if (statuses.empty()) return;
  {
    const QSignalBlocker quiet(btnStatusSelect_);
    for (const RelativePageData::StatusRow& status : statuses) btnStatusSelect_->addItem(status.name, status.code);
    btnStatusSelect_->setCurrentIndex(-1);
  }
  // Done with signals on: going from -1 to 0 runs btnStatusSelect_Change, which loads only if
  // LastStatusIdx is not 0 already.
  btnStatusSelect_->setCurrentIndex(0);
}

void RelativeListContainer::ClearList() {
  StopFill();
  SourceMethods::LoadSources(sourceList_, true);
  list_->DeleteAllRows();
  storedNames_.clear();
  // The pop-ups go back to their first rows without a load in between: a
  // status change would otherwise reload the list being emptied.
  {
    const QSignalBlocker status(btnStatusSelect_), group(btnSelectGroup_), source(sourceList_);
    if (btnStatusSelect_->count() > 0) btnStatusSelect_->setCurrentIndex(0);
    if (btnSelectGroup_->count() > 0) btnSelectGroup_->setCurrentIndex(0);
    if (sourceList_->count() > 0) sourceList_->setCurrentIndex(0);
  }
  // The handler that keeps this index was blocked above, so it is brought up to date by hand. An
  // empty pop-up gives -1, which is no row, and the last index stays.
  LastStatusIdx = btnStatusSelect_->currentIndex() < 0 ? LastStatusIdx : btnStatusSelect_->currentIndex();
  // SourceList_Change ignores the index it loaded last. Resetting it here lets the user choose the
  // same source again after the list was cleared.
  SourceIndex = -1;
  ScrollIndex = 0;
}

// Rewrites only the name cells, starting from the stored names, since a cell may already hold the
// privatized form and the full name cannot be had back from it. A row whose relative has no stored
// name keeps its text.
void RelativeListContainer::RedrawNames() {
  for (int row = 0; row < list_->RowCount(); ++row) {
    const qint64 id = list_->RowTag(row).toLongLong();
    const auto stored = storedNames_.constFind(id);
    if (stored != storedNames_.constEnd())
      list_->SetCell(row, RelativeListData::ColRelative, Utilities::ToPrivatizedRelativeName(id, *stored));
  }
}

void RelativeListContainer::OnPageChange() {
  Processing = true;
  LoadStatusList();
  SourceMethods::LoadSources(sourceList_, true);
  ui::LoadGroups(btnSelectGroup_, Current());
  if (Options()) {
    sliderFromCode_ = true;
    // The option is a qint64 and the slider takes an int, so the value is clamped before the cast:
    // 3000000000 becomes INT_MAX, which the slider then cuts to its own range. sliderFromCode_
    // keeps that cut value from being stored over the user's option.
    minSlider_->setValue(static_cast<int>(std::clamp<qint64>(Options()->MinimumTotalCMS, INT_MIN, INT_MAX)));
    maxSlider_->setValue(static_cast<int>(std::clamp<qint64>(Options()->MaxTotalCMS, INT_MIN, INT_MAX)));
    sliderFromCode_ = false;
  }
  Processing = false;
}

void RelativeListContainer::OnProfileChange() {
  MutualrIds.clear();
  MutuallyICWs.clear();
  // Leaving a chosen source runs SourceList_Change, which clears the list of the former profile's
  // rows. If the first row is already chosen, no signal comes and nothing is cleared here.
  if (sourceList_->count() > 0) sourceList_->setCurrentIndex(0);
}

void RelativeListContainer::btnReload_MouseUp(int, int) { LoadRelatives(); }

// Opens the selected row's relative, under the row's own profile, as a search across profiles
// lists rows of several. The relative's id is taken from the row before the profile changes,
// because a change of profile can empty the list. The relative page gets its id before it is
// selected.
void RelativeListContainer::ShowRelativeRecord(const QString&) {
  const int row = list_->ListIndex();
  if (row < 0 || row > list_->LastIndex()) return;
  ScrollIndex = row;
  SelectedRelative = list_->RowTag(row).toLongLong();
  const qint64 profile = Utilities::toInt(list_->Cell(row, ColProfileId));
  if (profile != CurrentProfileId()) {
    App().Main().SetProfile(profile);
    // Cancelled to keep a changed document: the profile and the page stay.
    if (PageHost* host = PageHost::Instance(); host && host->ProfileChangeRefused()) return;
  }
  if (PageHost* frame = PageHost::Instance()) {
    frame->RelativePage()->RelativeId = SelectedRelative;
    frame->SelectPage(Page::Relative);
  }
}

// ------------------------------------------------------------ Filter bar

bool RelativeListContainer::PopupMouseWheel() { return true; }

void RelativeListContainer::FilterBox_Action() {
  // LoadRelatives reads the names too, but returns before that when no source is chosen. Reading
  // them here lets the box work on a listed search's results as well.
  if (btnDupNames_->isChecked() && !namesLoaded_) PrepareNames();
  if (Processing) return;
  LoadRelatives();
}

void RelativeListContainer::btnStatusSelect_Open() { LoadStatusList(); }

void RelativeListContainer::btnStatusSelect_Change() {
  const int index = btnStatusSelect_->currentIndex();
  if (index < 0) return;  // emptied, nothing chosen
  if (index != LastStatusIdx) LoadRelatives();
  LastStatusIdx = index;
}

void RelativeListContainer::SourceList_Change() {
  const int index = sourceList_->currentIndex();
  if (index < 0) return;  // emptied after the sources changed
  if (index == 0) {
    ClearList();
    return;
  }
  if (index == SourceIndex) return;
  // LoadRelatives puts a chosen group before the source, so the group has to go first. Its handler
  // ignores the first row, so this starts no load of its own.
  if (btnSelectGroup_->count() > 0) btnSelectGroup_->setCurrentIndex(0);
  LoadRelatives();
  SourceIndex = index;
  LastStatusIdx = 0;
}

void RelativeListContainer::btnSelectGroup_Change() {
  if (!App().AppLoaded || !Current()) return;
  if (btnSelectGroup_->currentIndex() < 1) return;
  LoadSegmentGroupRelatives();
}

void RelativeListContainer::minSlider_Open() {
  if (!Options()) return;
  Processing = true;
  sliderFromCode_ = true;
  minSlider_->setValue(static_cast<int>(std::clamp<qint64>(Options()->MinimumTotalCMS, INT_MIN, INT_MAX)));
  sliderFromCode_ = false;
  Processing = false;
}

void RelativeListContainer::maxSlider_Open() {
  if (!Options()) return;
  Processing = true;
  sliderFromCode_ = true;
  maxSlider_->setValue(static_cast<int>(std::clamp<qint64>(Options()->MaxTotalCMS, INT_MIN, INT_MAX)));
  sliderFromCode_ = false;
  Processing = false;
}

// A slider set from the stored range shows it as far as the slider's range
// allows; only a user's move or a typed number stores a new value.
void RelativeListContainer::minSlider_ValueChanged() {
  const int value = minSlider_->value();
  minCMSInput_->setText(QString::number(value));
  if (!sliderFromCode_ && Options()) Options()->MinimumTotalCMS = value;
  // Keeps the minimum at or below the maximum by pushing the maximum up: with the maximum at 50,
  // moving the minimum to 80 sets both to 80. The text field and slider call each other's
  // handlers, but setting a value already there sends no signal, so the chain ends.
  if (maxSlider_->value() < value) maxSlider_->setValue(value);
}

void RelativeListContainer::maxSlider_ValueChanged() {
  // The maximum gives way here, not the minimum: with the minimum at 80, dragging this slider to
  // 60 puts it back to 80. setValue calls this handler again with the corrected value, and the
  // outer call then reads the slider afresh and writes the same number.
  if (maxSlider_->value() < minSlider_->value()) maxSlider_->setValue(minSlider_->value());
  const int value = maxSlider_->value();
  maxCMSInput_->setText(QString::number(value));
  if (!sliderFromCode_ && Options()) Options()->MaxTotalCMS = value;
}

void RelativeListContainer::MinCMSInput_TextChange() {
  const qint64 value = ClampMinimum(minCMSInput_->text());
  const QString text = QString::number(value);
  // Rewriting the text runs this handler again for the cleaned number; that inner call finds the
  // text equal and goes no deeper. The outer one then carries on with the same value.
  if (minCMSInput_->text() != text) minCMSInput_->setText(text);
  // A typed number is the user's: it is stored even when the slider
  // already shows it.
  if (minSlider_->value() != value) minSlider_->setValue(static_cast<int>(value));
  else if (!sliderFromCode_ && Options()) Options()->MinimumTotalCMS = value;
  minCMSInput_->deselect();
  minCMSInput_->setCursorPosition(minCMSInput_->text().size());
}

void RelativeListContainer::MaxCMSInput_TextChange() {
  // The minimum slider's value goes in as well, since what the maximum may be depends on it.
  const qint64 value = ClampMaximum(maxCMSInput_->text(), minSlider_->value());
  const QString text = QString::number(value);
  if (maxCMSInput_->text() != text) maxCMSInput_->setText(text);
  if (maxSlider_->value() != value) maxSlider_->setValue(static_cast<int>(value));
  else if (!sliderFromCode_ && Options()) Options()->MaxTotalCMS = value;
  maxCMSInput_->deselect();
  maxCMSInput_->setCursorPosition(maxCMSInput_->text().size());
}

// ------------------------------------------------------------ List handlers

bool RelativeListContainer::RelativeListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column) {
  Q_UNUSED(column);
  if (!list_->IsRow(row)) return false;
  const Background b = ChooseBackground(list_->Selected(row), list_->RowCells(row), list_->RowTag(row).toString(),
                                        OpenRelativeId(), Options() ? Options()->ShowNewDays : 0);
  // Painting also records where the open relative's row is, and EndOfFill scrolls to this index
  // after a reload.
  if (b == Background::OpenRelative) ScrollIndex = row;
  g.ForeColor = BackgroundColour(b, row);
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

bool RelativeListContainer::RelativeListBox_CellTextPaint(ui::CellGraphics& g, int row, int column, int, int) {
  if (!list_->IsRow(row)) return false;
  bool duplicate = false;
  if (column == ColRelative && btnDupNames_->isChecked() && namesLoaded_) {
    // The stored name decides, so privacy mode does not change the answer.
    const qint64 id = list_->RowTag(row).toLongLong();
    duplicate = names_.Has(storedNames_.value(id), id);
  }
  // Sets only colour and style; the false answer leaves drawing the text to the list.
  const TextStyle style = ChooseTextStyle(column, list_->RowCells(row), duplicate);
  g.ForeColor = style.Colour;
  g.Italic = style.Italic;
  g.Underline = style.Underline;
  return false;
}

bool RelativeListContainer::RelativeListBox_CellClick(int row, int column, int, int) {
  if (list_->IsContextualClick()) return false;
  if (!list_->IsRow(row)) return false;
  // Relies on the order of the column constants: those from ColSide to ColLargest are edited by a
  // click. The click counts as handled even when a read-only document refuses the edit.
  if (column >= ColSide && column <= ColLargest) {
    if (!App().RefuseWhenReadOnly()) list_->EditCell(row, column);
    return true;
  }
  // A click on the note opens its editor but, unlike the columns above, goes on to show the
  // relative's profiles in the status bar and leaves the click to the list.
  if (column == ColNote && !App().RefuseWhenReadOnly()) list_->EditCell(row, column);
  App().Main().SetStatus(RelativeMethods::ToRelativeProfileNames(list_->RowTag(row).toLongLong()));
  return false;
}

// Runs after an edit, with the typed text already in the cell because the list stores edits
// itself. The relative, profile and text are taken now and captured by value, as the write may
// happen later, when the row index may belong to another relative.
void RelativeListContainer::RelativeListBox_CellAction(int row, int column) {
  if (!list_->IsRow(row) || column < 0 || column >= list_->ColumnCount()) return;
  // The name column stays read-only: no click makes it editable.
  if (!IsEditableColumn(column)) return;
  if (App().RefuseWhenReadOnly()) return;
  const qint64 relative = list_->RowTag(row).toLongLong();
  const qint64 profile = Utilities::toInt(list_->Cell(row, ColProfileId));
  const QString typed = list_->Cell(row, column);
  // Stored once a statement beside the window has given the connection
  // back; the row is found again by its relative and profile, which a part
  // or a sort listed meanwhile may have moved.
  AfterLoan(this, [this, row, column, relative, profile, typed] {
    // What the cell shows in the end is the text WriteEdit answers, which may differ from the
    // typed one. If the row has left the list meanwhile, the edit is still written and only the
    // cell is skipped.
    const QString shown = WriteEdit(column, relative, profile, typed, ShowMRCA);
    const int at = list_->FindRow(row, [&](int r) {
      return list_->RowTag(r).toLongLong() == relative && Utilities::toInt(list_->Cell(r, ColProfileId)) == profile;
    });
    if (at >= 0) list_->SetCell(at, column, shown);
  });
}

// Relationships are sorted with the segment count as second key, while the numeric columns stand
// alone. An empty answer names no columns for the rest.
std::vector<int> RelativeListContainer::RelativeListBox_SortColumns(int column) {
  if (column == ColRelationship) return {ColRelationship, ColSegs};
  if (column >= ColCMs && column <= ColLargest) return {column};
  return {};
}

void RelativeListContainer::RelativeListBox_DoubleClick() {
  // Until ShowRelativeRecord sets the chosen row's id, OpenRelativeId answers -1, the same as
  // without a page host.
  if (PageHost* frame = PageHost::Instance()) frame->RelativePage()->RelativeId = -1;
  ShowRelativeRecord(QString());
}
