// The segment list page: its selectors and filters, the list read a part
// at a time, and its painting, editing and sorting.

#include "pages/segmentlist/MatchControl.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/Gap.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/Match.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SearchMethods.h"
#include "model/SegmentListData.h"
#include "model/SegmentMapCheck.h"
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentlist/SegmentMapContainer.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/MenuItems.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/SourcePopups.h"

using namespace SegmentListData;

namespace {

// Tests for the host first, because the page can be built and receive signals before a host
// exists. Loads and map updates ask this so that a hidden page reads nothing.
bool PageShown() { return PageHost::Instance() && Host().CurrentPage() == Page::SegmentList; }
// Gives -1 when there is no host; painting and the selection after a load both take this id.
qint64 OpenRelative() { return PageHost::Instance() ? Host().RelativePage()->RelativeId : -1; }

// Sets Processing and the wait cursor back on every way out of a load.
struct LoadGuard {
  // The constructor only turns the wait cursor on. AddMatches sets the flag itself once the guard
  // stands, so the destructor clears it on the early return as well as the normal one.
  explicit LoadGuard(bool& processing) : processing_(processing) { App().Main().SetWaitCursor(true); }
  ~LoadGuard() {
    processing_ = false;
    App().Main().SetWaitCursor(false);
  }
  bool& processing_;
};

}  // namespace

// The order of the steps matters: the widgets are made first, the open handlers then fill them,
// and only after that are the change signals connected, so filling a selector starts no load. The
// list's callbacks come last.
MatchControl::MatchControl(QWidget* parent) : PageContainer(parent, {.design = {1240, 660}}) {
  setObjectName(QStringLiteral("MatchControl"));
  resize(1240, 650);
  setFont(ui::SystemFont());
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  Rectangle1 = ui::AddFrame(this, this, QStringLiteral("Rectangle1"), {0, 62, 1240, 588});
  Rectangle1->SetLook(QColor(0x99, 0xCC, 0xCC), 2, QColor(0x40, 0x80, 0x80), QColor(0x50, 0xA0, 0xA0));
  Label1 = ui::AddLabel(Rectangle1, this, QStringLiteral("Label1"), {10, 72, 33, 20}, QStringLiteral("Chr:"));
  btnMaternal =
      ui::AddCheckBox(Rectangle1, this, QStringLiteral("btnMaternal"), {125, 71, 80, 20}, QStringLiteral("Maternal"),
                      QStringLiteral("Display DNA segments marked as maternal"), true);
  btnPaternal =
      ui::AddCheckBox(Rectangle1, this, QStringLiteral("btnPaternal"), {217, 71, 80, 20}, QStringLiteral("Paternal"),
                      QStringLiteral("Display DNA segments marked as paternal"), true);
  btnUnknown = ui::AddCheckBox(Rectangle1, this, QStringLiteral("btnUnknown"), {309, 71, 80, 20},
                               QStringLiteral("Unknown"), QStringLiteral("Display DNA segments marked as '?'"), true);
  btnHidden =
      ui::AddCheckBox(Rectangle1, this, QStringLiteral("btnHidden"), {401, 71, 75, 20}, QStringLiteral("Hidden"),
                      QStringLiteral("Display DNA segments marked as hidden on the Relatives page"), true);
  SelectSource = ui::Add<QComboBox>(Rectangle1, this, QStringLiteral("SelectSource"), {973, 71, 125, 22});
  ui::RegisterSourcePopup(SelectSource);
  ShowGen = ui::Add<QComboBox>(Rectangle1, this, QStringLiteral("ShowGen"), {1103, 71, 125, 22});
  btnChr = ui::Add<QComboBox>(Rectangle1, this, QStringLiteral("btnChr"), {45, 71, 50, 22});
  btnChr->setToolTip(QStringLiteral("Select Chromosome"));
  // The headings follow the column indexes. The list is padded with empty headings up to
  // ColumnCount, since the trailing columns carry data such as the relative's id and show nothing.
  QStringList headings = {
      QStringLiteral("Profile"),
      QStringLiteral("Relative"),
      QStringLiteral("Side"),
      QStringLiteral("Group"),
      QStringLiteral("Chr"),
      QStringLiteral("Start"),
      QStringLiteral("End"),
      QStringLiteral("cMs"),
      QStringLiteral("Status"),
      QString(),
      QString(17, QLatin1Char(' ')) + QStringLiteral("Graphic of Base Pair Start and End Positions"),
      QStringLiteral(" ")};
  while (headings.size() < ColumnCount) headings << QString();
  // One width for each column: a 0 keeps a data column out of sight while its cells stay readable
  // through Cell, and the * column, the graphic one, has no fixed share.
  MatchListBox = ui::AddListBox(Rectangle1, this, QStringLiteral("MatchListBox"), {2, 98, 1236, 548}, headings,
                                QStringLiteral("5%,16%,3%,10%,3%,5%,5%,5%,6%,0,*,0,0,0,0,0"), kListToolTip);
  MatchListBox->SetDefaultRowHeight(22);
  MatchListBox->SetGridLinesHorizontal(ui::GridLine::ThinDotted);
  MatchListBox->SetMultipleSelection(true);
  MatchListBox->SetColumnsResizable(true);
  MatchListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MatchListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MatchListBox->setDragEnabled(false);
  SelectMinCMS = ui::Add<QComboBox>(Rectangle1, this, QStringLiteral("SelectMinCMS"), {820, 71, 140, 22});
  btnMRCA = ui::AddCheckBox(Rectangle1, this, QStringLiteral("btnMRCA"), {485, 71, 75, 20}, QStringLiteral("MRCA"),
                            QStringLiteral("Display DNA segments marked as MRCA"));
  btnNew = ui::AddCheckBox(Rectangle1, this, QStringLiteral("btnNew"), {556, 71, 50, 20}, QStringLiteral("New"),
                           QStringLiteral("Display New Status Segments"));
  btnDupName =
      ui::AddCheckBox(Rectangle1, this, QStringLiteral("btnDupName"), {618, 72, 160, 20}, QStringLiteral("Names"),
                      QStringLiteral("Italicize duplicate relative names.  Affects performance"));
  QFont italic = btnDupName->font();
  italic.setItalic(true);
  btnDupName->setFont(italic);
  // The map is a child of the page and not of the frame. It stays hidden until a chromosome is
  // chosen on the shown page or the page is entered.
  ChrMap = new SegmentMapContainer(this, this);
  ChrMap->setObjectName(QStringLiteral("ChrMap"));
  ui::Place(ChrMap, this, {210, 0, 820, 45});
  ChrMap->hide();
  for (QWidget* w :
       {static_cast<QWidget*>(btnMaternal), static_cast<QWidget*>(btnPaternal), static_cast<QWidget*>(btnUnknown),
        static_cast<QWidget*>(btnHidden), static_cast<QWidget*>(btnMRCA), static_cast<QWidget*>(btnNew),
        static_cast<QWidget*>(btnDupName), static_cast<QWidget*>(SelectSource), static_cast<QWidget*>(ShowGen),
        static_cast<QWidget*>(SelectMinCMS)})
    w->setFocusPolicy(Qt::ClickFocus);

  // The open handlers, in creation order, before the page's own.
  btnChr_Open();
  ShowGen_Open();
  SelectMinCMS_Open();
  MatchListBox_Open();

  // The seven boxes share one handler, because AddMatches reads the state of every filter afresh
  // and need not know which box changed.
  for (ui::CustomCheckBox* box : {btnMaternal, btnPaternal, btnUnknown, btnHidden, btnMRCA, btnNew, btnDupName})
    box->Action = [this](ui::CustomCheckBox*) { btnMaternal_Action(); };
  // Filling this pop-up also changes its index; btnMaternal_Action ignores the signal while a fill
  // or a load's setup is under way.
  connect(SelectSource, &QComboBox::currentIndexChanged, this, [this] { btnMaternal_Action(); });
  connect(btnChr, &QComboBox::currentIndexChanged, this, [this] { btnChr_Change(); });
  connect(ShowGen, &QComboBox::currentIndexChanged, this, [this] { ShowGen_Change(); });
  connect(SelectMinCMS, &QComboBox::currentIndexChanged, this, [this] { SelectMinCMS_Change(); });
  // Connected after the page's own handlers, and Qt calls slots in the order of connection: on a
  // new chromosome btnChr_Change runs first, then the kept row is updated.
  KeepSelectors();

  ui::ListBox* list = MatchListBox;
  list->CellBackgroundPaint = [this](ui::CellGraphics& g, int r, int c) {
    return MatchListBox_CellBackgroundPaint(g, r, c);
  };
  list->CellTextPaint = [this](ui::CellGraphics& g, int r, int c, int x, int y) {
    return MatchListBox_CellTextPaint(g, r, c, x, y);
  };
  list->CellClick = [this](int r, int c, int x, int y) { return MatchListBox_CellClick(r, c, x, y); };
  list->CellAction = [this](int r, int c) { MatchListBox_CellAction(r, c); };
  list->SetStoresEdits(true);
  list->CompareRows = [this](int a, int b, int c, int& result) { return MatchListBox_CompareRows(a, b, c, result); };
  list->DoubleClick = [this] { MatchListBox_DoubleClick(); };
  list->WhenWhole = [this](const QString& key, std::function<void()> command) { WhenListed(key, std::move(command)); };
  list->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return MatchListBox_ConstructContextualMenu(base, x, y);
  };
  list->ContextualMenuAction = [this](QAction* item) { return MatchListBox_ContextualMenuAction(item); };
}

MatchControl::~MatchControl() = default;

// ---------------------------------------------------------------- Open handlers

void MatchControl::btnChr_Open() {
  // Rows 0 to 21 are chromosomes 1 to 22 and row 22 is X, so a row is one less than its chromosome
  // number. The index is left at -1, nothing chosen, and AddMatches lists nothing until that
  // changes. The list box must already exist, as it takes the focus here.
  QSignalBlocker block(btnChr);
  for (int i = 1; i <= 22; ++i) btnChr->addItem(QString::number(i));
  btnChr->addItem(QStringLiteral("X"));
  btnChr->setCurrentIndex(-1);
  MatchListBox->setFocus();
}

// Row 0 is the caption row, so the row number equals the generation: row 3 is Generation 3. The
// signals are blocked so that refilling does not redraw the map.
void MatchControl::ShowGen_Open() {
  QSignalBlocker block(ShowGen);
  ShowGen->clear();
  ShowGen->addItem(QStringLiteral("Map Generation"));
  for (int n = 1; n <= 15; ++n) ShowGen->addItem(QStringLiteral("Generation %1").arg(n));
  ShowGen->setCurrentIndex(0);
}

void MatchControl::SelectMinCMS_Open() {
  QSignalBlocker block(SelectMinCMS);
  SelectMinCMS->clear();
  SelectMinCMS->addItems({QStringLiteral("Minimum cMs"), QStringLiteral("Minimum 10 cMs"),
                          QStringLiteral("Minimum 15 cMs"), QStringLiteral("Minimum 20 cMs"),
                          QStringLiteral("Minimum 25 cMs"), QStringLiteral("Minimum 30 cMs")});
  // Options can still be null when the page is built; the first row is selected then. With six
  // rows, a stored 5 selects the last one and a stored 6 falls back to row 0.
  const qint64 stored = App().Options ? App().Options->DisplayCMSIndex : 0;
  // A stored index the pop-up has no row for selects the first row.
  SelectMinCMS->setCurrentIndex(stored >= 0 && stored < SelectMinCMS->count() ? static_cast<int>(stored) : 0);
}

void MatchControl::KeepSelectors() {
  // What the settings save of the selectors follows them as they change.
  MatchSelectors& kept = App().MatchPageSelectors;
  // The kept values start from the widgets' present state, so they are right even if no selector
  // is ever touched.
  kept.ChromosomeRow = btnChr->currentIndex();
  connect(btnChr, &QComboBox::currentIndexChanged, this, [](int row) { App().MatchPageSelectors.ChromosomeRow = row; });
  // The position in this array is the index into Sides. The array in the MatchSelectorsRead
  // handler must keep the same order, or a restored setting would tick another side's box.
  const ui::CustomCheckBox* sides[] = {btnMaternal, btnPaternal, btnUnknown, btnHidden};
  for (size_t i = 0; i < kept.Sides.size(); ++i) {
    kept.Sides[i] = sides[i]->isChecked();
    connect(sides[i], &QCheckBox::toggled, this, [i](bool on) { App().MatchPageSelectors.Sides[i] = on; });
  }
  ProjectEvents& events = App().Events();
  // The strip's blocks come when the map's check beside the window is done;
  // links it unconfirmed meanwhile are shown confirmed in the rows read
  // before, which are read again.
  connect(&events, &ProjectEvents::SegmentMapRebuilt, this, [this](bool linksChanged) {
    // Nothing is done on a hidden page, since OnPageChange fills the map and the list on entry,
    // nor while a check is still running.
    if (!PageShown() || MatchMethods::SegmentMapChecking()) return;
    ChrMap->AddMapSegments(false);
    if (linksChanged) ListAgain();
  });
  // The reverse direction: settings just read are put into the widgets. The setters raise the
  // signals connected above, which write the same values back into the structure being read, so
  // the reference stays consistent during the loop.
  connect(&events, &ProjectEvents::MatchSelectorsRead, this, [this] {
    const MatchSelectors& read = App().MatchPageSelectors;
    btnChr->setCurrentIndex(read.ChromosomeRow);
    ui::CustomCheckBox* boxes[] = {btnMaternal, btnPaternal, btnUnknown, btnHidden};
    for (size_t i = 0; i < read.Sides.size(); ++i) boxes[i]->setChecked(read.Sides[i]);
  });
  connect(&events, &ProjectEvents::ProjectOpened, this, [this] {
    // A stored index the pop-up has no row for selects the first row.
    const qint64 stored = App().Options ? App().Options->DisplayCMSIndex : 0;
    // If this changes the row, SelectMinCMS_Change runs as for a user's choice; once the
    // application is loaded it writes the row back to the options and lists again.
    SelectMinCMS->setCurrentIndex(stored >= 0 && stored < SelectMinCMS->count() ? static_cast<int>(stored) : 0);
  });
}

void MatchControl::MatchListBox_Open() {
  for (int c : {ColSide, ColGroup, ColStatus}) MatchListBox->SetColumnAlignment(c, Qt::AlignCenter);
  for (int c : {ColChr, ColStart, ColEnd, ColCMs})
    MatchListBox->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  // This is only the starting state: AddMatches clears the sorted column, and the rows then stand
  // in the order the reader delivers them until a column is chosen.
  MatchListBox->SetColumnSortDirection(ColStart, Qt::AscendingOrder);
  MatchListBox->SetSortedColumn(ColStart);
  DisplayOption = AllSegments;
}

// ---------------------------------------------------------------- Filter handlers

void MatchControl::btnMaternal_Action() {
  // Processing is true while AddMatches sets up its request, and loading the sources there can
  // change SelectSource. Without this test that change would start a second load inside the first.
  if (Processing || ui::FillingSourcePopup()) return;
  AddMatches();
}

void MatchControl::btnChr_Change() {
  MatchListBox->setFocus();
  // A new chromosome drops any narrower scope that SetRelativeData took from a row. This has to
  // come before AddMatches, which copies these members into its request.
  DisplayOption = AllSegments;
  StartPoint = 0.0;
  EndPoint = 250.0;
  RelativeId = -1;
  AddMatches();
  if (PageShown()) {
    ChrMap->AddMapSegments();
    ChrMap->setVisible(true);
  }
  MatchListBox->setFocus();
}

// The generation concerns the map strip alone; the listed segments do not depend on it.
void MatchControl::ShowGen_Change() { ChrMap->AddMapSegments(); }

// Ignored until the application is loaded. The filter of the load is read from the pop-up itself;
// the option is what restores the row when the page is built or a project is opened.
void MatchControl::SelectMinCMS_Change() {
  if (!App().AppLoaded) return;
  App().Options->DisplayCMSIndex = SelectMinCMS->currentIndex();
  AddMatches();
}

// ---------------------------------------------------------------- Loading

void MatchControl::SetGraphHeading() {
  // The column has two uses: with DisplayNotes on it holds an editable note, otherwise the painted
  // position bar. The heading follows the option at each load.
  MatchListBox->SetHeading(ColGraphic, GraphHeading(App().Options->DisplayNotes));
}

// Used for search results, where it runs once over the whole list. A chromosome listing resolves
// its group colours part by part in ListPart instead.
void MatchControl::PreparePainting() {
  // Painting reads no table: the colours and the profile map are taken now.
  QStringList groups;
  // The set keeps each group name once: rows with the groups A, B, A ask for the colours of A and
  // B only.
  QSet<QString> seen;
  for (int r = 0; r < MatchListBox->RowCount(); ++r) {
    const QString group = MatchListBox->Cell(r, ColGroup);
    if (!seen.contains(group)) {
      seen.insert(group);
      groups << group;
    }
  }
  groupColors_ = GroupMethods::toGroupColors(Current(), groups);
  profileMap_ = MatchMethods::ToProfileRelativeMap();
  // Remembers whether the names were loaded with this list. The box may be ticked later, and
  // painting then needs to know that there is nothing to look up yet.
  duplicatesLoaded_ = btnDupName->isChecked();
  if (duplicatesLoaded_) {
    if (!duplicates_) duplicates_ = std::make_unique<RelativeMethods::DuplicateNames>();
    duplicates_->Load();
  }
}

// Called after an edit of the group column, whose new name may not have occurred in any listed
// row. A name already resolved costs no lookup.
void MatchControl::ResolveGroupColor(const QString& group) {
  if (!groupColors_.contains(group)) groupColors_.insert(group, GroupMethods::toGroupColor(Current(), group));
}

// A group without a resolved colour is painted black; the lookup never reads the project, so it
// can run for each painted cell.
QColor MatchControl::BarColor(const QString& group) const { return groupColors_.value(group, App().ColorBlack); }

// Begins a fresh listing of the chosen chromosome under the current filters. It only prepares the
// reader and returns; the rows come later through ListPart, so a caller that needs the whole list
// must go through FinishList or WhenListed.
void MatchControl::AddMatches() {
  Application& app = App();
  // Returns quietly when there is nothing to list or the page is hidden. The current list and any
  // running read are left alone in that case, since StopList comes after this test.
  if (!app.AppLoaded || !Current() || btnChr->currentIndex() < 0 || !PageShown()) return;
  Host().SetAllProfiles(false);
  // The former read ends before its rows are deleted, so none of its parts can be appended to the
  // new list.
  StopList();
  listsSearch_ = false;
  LoadGuard guard(Processing);
  SetGraphHeading();
  // The flag covers only this setup, not the reading of the parts. A filter changed while rows
  // arrive therefore starts a new load, which stops the running one.
  Processing = true;
  try {
    // The request takes the selectors' values as they are now, so all parts of one listing are
    // read under the same filters and scope.
    LoadRequest q;
    q.ProfileId = Current()->Id;
    q.ProfileRelativeId = Current()->RelativeId;
    q.ChrRow = btnChr->currentIndex();
    q.Mode = DisplayOption;
    q.Chr = Chr;
    q.StartPoint = StartPoint;
    q.EndPoint = EndPoint;
    q.RelativeId = RelativeId;
    q.WithNotes = app.Options->DisplayNotes;
    if (DisplayOption == AllSegments) ui::RestoreStatus();
    MatchListBox->DeleteAllRows();
    // No column is sorted while parts are appended. If the user picks one meanwhile, EndOfList
    // sees an index of 0 or more and sorts the complete list.
    MatchListBox->SetSortedColumn(-1);
    if (SelectSource->count() == 0) SourceMethods::LoadSources(SelectSource, false);
    Filters& f = q.filters;
    f.Maternal = btnMaternal->isChecked();
    f.Paternal = btnPaternal->isChecked();
    f.Unknown = btnUnknown->isChecked();
    f.Hidden = btnHidden->isChecked();
    f.MRCA = btnMRCA->isChecked();
    f.New = btnNew->isChecked();
    // No selected row gives the source code -1. The minimum below is held at row 0 in the same
    // case, so an index of -1 never reaches the request.
    f.SourceCode = SelectSource->currentIndex() >= 0 ? SelectSource->currentData().toInt() : -1;
    f.MinCMSRow = qMax(0, SelectMinCMS->currentIndex());
    reader_ = std::make_unique<SegmentReader>(q);
  } catch (...) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Error:  Soft landing"), QString());
    return;
  }
  // The colours of the former listing go; ListPart adds those of the new rows as they arrive. The
  // profile map is needed before the first row is painted.
  groupColors_.clear();
  profileMap_ = MatchMethods::ToProfileRelativeMap();
  // A whole chromosome of a large profile is read and shown a part at a
  // time from the event loop, the first part too: a load asked for before
  // the window is first painted (the opening page) cannot hold the paint.
  QTimer::singleShot(0, this, [this, serial = ++listSerial_] {
    if (serial == listSerial_ && reader_ && !parts_.Active()) StartParts();
  });
}

void MatchControl::ListAgain() {
  // With no read under way and no rows there is nothing to repeat. A list that is still filling
  // counts as listed even before its first row.
  if (!Listing() && MatchListBox->RowCount() == 0) return;
  // The selected row is kept before the list is emptied, for EndOfList to choose the selection
  // from.
  ScrollIndex = MatchListBox->ListIndex();
  if (listsSearch_) LoadSearchResults();
  else AddMatches();
}

void MatchControl::StartParts() {
  parts_.Start([this](size_t links) { return ListPart(links); }, [this] { EndOfList(); });
}

// Reads and appends one part and returns true while more is to come. The reader is tested first
// because a stopped or failed load has dropped it.
bool MatchControl::ListPart(size_t links) {
  if (!reader_) return false;
  const bool more = reader_->Next(links) && !reader_->Done();
  // Checked before the rows are taken, so a failed part adds nothing to the list.
  if (reader_->Failed()) return FailList();
  std::vector<SegmentRow> rows = reader_->Take();
  // An older file's update beside the window makes the indexes the list
  // reads in order; the list fills as soon as they exist.
  const QLatin1String waits("The segments are listed once ");
  // Returning true keeps the listing alive though no rows were added; false would end it as if it
  // were complete.
  if (reader_->Waiting()) {
    ui::ShowUpdateNote(waits);
    parts_.Wait();
    return true;
  }
  // The status text is restored only if it begins with this page's own waiting note, so a message
  // from elsewhere is not wiped.
  if (App().Main().StatusText().startsWith(waits)) ui::RestoreStatus();
  if (!rows.empty()) {
    // The bars' colours are resolved as their groups arrive, so painting reads nothing.
    QStringList groups;
    // Only names not yet resolved are looked up: if A is known and a part brings A, B, B, the
    // lookup is for B alone.
    for (const SegmentRow& r : rows)
      if (!groupColors_.contains(r.GroupName) && !groups.contains(r.GroupName)) groups << r.GroupName;
    if (!groups.isEmpty()) groupColors_.insert(GroupMethods::toGroupColors(Current(), groups));
    // The rows go in after their colours, as an appended row may be painted at once.
    MatchListBox->AppendRows(ListRows(rows));
  }
  return more;
}

void MatchControl::EndOfList() {
  // Whether the list was read to its end is asked before the reader is dropped. After StopList or
  // FailList there is no reader, and the steps below are skipped.
  const bool read = reader_ && reader_->Read();
  reader_.reset();
  if (!read) return;
  // A column chosen while the rows came in sorts the whole list now.
  if (MatchListBox->SortedColumn() >= 0) MatchListBox->Sort();
  MatchListBox->setFocus();
  duplicatesLoaded_ = btnDupName->isChecked();
  if (duplicatesLoaded_) {
    if (!duplicates_) duplicates_ = std::make_unique<RelativeMethods::DuplicateNames>();
    duplicates_->Load();
  }
  // Collected after the sort, so that a position in this vector is also the row number in the
  // list.
  std::vector<qint64> relatives;
  relatives.reserve(static_cast<size_t>(MatchListBox->RowCount()));
  for (int r = 0; r < MatchListBox->RowCount(); ++r)
    relatives.push_back(MatchListBox->Cell(r, ColRelativeId).toLongLong());
  ScrollIndex = SelectionAfterLoad(relatives, OpenRelative(), ScrollIndex);
  // The list was emptied when it began: rows selected since are the user's,
  // made while it filled, and they stay selected.
  if (MatchListBox->SelectedRowCount() > 0) return;
  MatchListBox->SetListIndex(ScrollIndex);
  // Shown where it is, not brought to the top: the open relative's rows stand
  // above the selection and stay in view.
  if (ScrollIndex >= 0) MatchListBox->scrollTo(MatchListBox->model()->index(ScrollIndex, 0));
}

void MatchControl::FinishList() {
  // A command over the list reads it now, with or without the update.
  if (reader_) reader_->ReadWithoutWaiting();
  // The queued first turn may not have come yet. Starting here is harmless to it: when it runs, it
  // finds the parts active or the reader gone.
  if (reader_ && !parts_.Active()) StartParts();
  parts_.Finish();
}

void MatchControl::WhenListed(const QString& key, std::function<void()> command) {
  // The command waits for the whole list, not for the update beside it.
  if (reader_) reader_->ReadWithoutWaiting();
  // While search results are filling there is no reader, so both tests pass over and the command
  // simply waits on the same parts object.
  if (reader_ && !parts_.Active()) StartParts();
  parts_.WhenWhole(key, std::move(command));
}

// True from the setup of a load until its end step, including the gap before the first part; both
// end steps drop their object to make it false.
bool MatchControl::Listing() const { return reader_ != nullptr || search_ != nullptr; }

void MatchControl::StopList() {
  // Raising the serial cancels a first part still queued in the event loop, which parts_.Stop
  // alone does not reach. The rows stay in the list, and listsSearch_ is kept; callers that want
  // an empty list delete the rows themselves.
  ++listSerial_;
  parts_.Stop();
  reader_.reset();
  search_.reset();
}

bool MatchControl::FailList() {
  // Said by the read. What was listed is a part: nothing stays to look whole.
  StopList();
  // The false returned here is passed on by ListPart and SearchPart as their own answer, no more
  // parts. The end steps then find neither reader nor search and do nothing.
  MatchListBox->DeleteAllRows();
  return false;
}

namespace {
// One list row: the cells, the segment's id as the tag, the row's own
// profile (its edits go to that profile's links) and the two cell tips.
ui::ListBox::NewRow ListRow(const SegmentRow& r, bool notes, const QDateTime& now, QHash<QString, QString>* days) {
  ui::ListBox::NewRow row;
  row.cells = RowCells(r, notes, now, days);
  row.tag = QString::number(r.MatchId);
  // MatchListBox_CellAction reads this tag, since a search can list segments of several profiles
  // and the current one would be the wrong owner.
  row.cellTags.insert(ColProfile, r.ProfileId);
  for (int c : {ColSide, ColGroup}) {
    // A tip is stored only where it differs from the list's general one.
    const QString tip = CellToolTip(c, row.cells);
    if (tip != kListToolTip) row.toolTips.insert(c, tip);
  }
  return row;
}
}  // namespace

std::vector<ui::ListBox::NewRow> MatchControl::ListRows(const std::vector<SegmentRow>& rows) {
  const bool notes = App().Options->DisplayNotes;
  // One time and one map of days serve the whole batch, so its rows are all judged against the
  // same moment.
  const QDateTime now = QDateTime::currentDateTime();
  QHash<QString, QString> days;
  std::vector<ui::ListBox::NewRow> out;
  out.reserve(rows.size());
  for (const SegmentRow& r : rows) out.push_back(ListRow(r, notes, now, &days));
  return out;
}

// Adds a single row outside a load; with one row there are no days to share, hence the null map.
void MatchControl::AddMatchListRow(const SegmentRow& r) {
  MatchListBox->AppendRows({ListRow(r, App().Options->DisplayNotes, QDateTime::currentDateTime(), nullptr)});
}

void MatchControl::LoadSearchResults() {
  Application& app = App();
  if (!app.AppLoaded || !PageHost::Instance()) return;
  StopList();
  // Set after StopList and before any part arrives, so that ListAgain repeats the search and not
  // the chromosome listing.
  listsSearch_ = true;
  MatchListBox->DeleteAllRows();
  // A search still scanning is listed as its windows find the relatives,
  // the segments of a part of them at a time.
  const std::shared_ptr<SearchMethods::SearchScan> scan = Host().SearchScan();
  // With a scan still running the id list is passed empty, and the ids come from the scan;
  // otherwise the finished ids are handed over at once. The shared pointer is tested for null to
  // tell the two apart.
  search_ = std::make_unique<SearchMethods::SearchIdParts>(scan, scan ? std::vector<qint64>() : Host().SearchIds());
  const auto& profile = Current();
  // The profile and the all-profiles choice are fixed here for every part, so the listing stays
  // uniform if either changes while it fills. Without a profile both ids are -1.
  searchAll_ = Host().AllProfiles();
  searchProfile_ = profile ? profile->Id : -1;
  searchProfileRelative_ = profile ? profile->RelativeId : -1;
  // The end step's sort and colours get a turn of their own.
  parts_.Start([this](size_t relatives) { return SearchPart(relatives); }, [this] { EndOfSearch(); },
               ui::PartFill::EndTurn::OwnTurn);
}

bool MatchControl::SearchPart(size_t relatives) {
  if (!search_) return false;
  // Finding ids may use at most half of a part's time, because the segments of those ids are read
  // and appended in the same turn.
  const std::vector<qint64> ids = search_->Take(relatives, ui::PartFill::kPartNanos / 2);
  // A window of the search that could not be read was said.
  if (search_->Failed()) return FailList();
  // An empty batch is not the end, as a scan may have found nothing yet; only Done decides that
  // below.
  if (!ids.empty()) {
    bool failed = false;
    const std::vector<SegmentRow> rows =
        SearchResultRows(ids, searchAll_, searchProfile_, searchProfileRelative_, &failed);
    if (failed) return FailList();
    MatchListBox->AppendRows(ListRows(rows));
  }
  return !search_->Done();
}

void MatchControl::EndOfSearch() {
  if (!search_) return;
  // The scan's ids become the search's for the pages that ask next.
  if (search_->Scan() && PageHost::Instance() && Host().SearchScan() == search_->Scan()) Host().SearchIds();
  // Dropped after its scan has been compared with the host's current one; a newer search there
  // must not be closed by the end of this listing.
  search_.reset();
  if (MatchListBox->SortedColumn() >= 0) MatchListBox->Sort();
  PreparePainting();
  App().Main().SetWaitCursor(false);
}

void MatchControl::OnPageChange() {
  // The sources are filled before the load, which reads its source filter from this pop-up.
  SourceMethods::LoadSources(SelectSource, false);
  ChrMap->AddMapSegments();
  ChrMap->setVisible(true);
  AddMatches();
}

void MatchControl::OnProfileChange() {
  DisplayOption = AllSegments;
  SourceMethods::LoadSources(SelectSource, false);
  // A hidden page reads nothing for the new profile; OnPageChange lists it when the page is next
  // entered.
  if (PageShown()) {
    AddMatches();
    ChrMap->AddMapSegments();  // checks the new profile's map
  } else {
    MatchMethods::StopSegmentMapCheck();
  }
}

void MatchControl::ClearList() {
  StopList();
  MatchListBox->DeleteAllRows();
}

// Takes the scope of a later load from the selected row: chromosome, start, end and relative.
// Without a selected row the former scope stays. It starts no load itself.
void MatchControl::SetRelativeData() {
  const int row = MatchListBox->ListIndex();
  if (!MatchListBox->IsRow(row)) return;
  Chr = static_cast<qint64>(std::trunc(Utilities::toNumber(MatchListBox->Cell(row, ColChr))));
  StartPoint = Utilities::toNumber(MatchListBox->Cell(row, ColStart));
  EndPoint = Utilities::toNumber(MatchListBox->Cell(row, ColEnd));
  RelativeId = static_cast<qint64>(std::trunc(Utilities::toNumber(MatchListBox->Cell(row, ColRelativeId))));
}

void MatchControl::ShowRelativeRecord(const QString&) {
  const int row = MatchListBox->ListIndex();
  if (!MatchListBox->IsRow(row) || !PageHost::Instance()) return;
  // Kept so that the next load can choose its selection from this row. The relative's id is set
  // before the page is selected, so the page opens with the right one.
  ScrollIndex = row;
  Host().RelativePage()->RelativeId =
      static_cast<qint64>(std::trunc(Utilities::toNumber(MatchListBox->Cell(row, ColRelativeId))));
  Host().SelectPage(Page::Relative);
}

// ---------------------------------------------------------------- Painting

bool MatchControl::MatchListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column) {
  if (!MatchListBox->IsRow(row)) return false;
  const QStringList cells = MatchListBox->RowCells(row);
  // FillRect paints in ForeColor, so the background is filled first and the colour is then changed
  // for the bar. In the other order the background would cover the bar.
  g.ForeColor = RowBackground(cells, row, MatchListBox->Selected(row), OpenRelative(), App().Options->ShowNewDays);
  g.FillRect(0, 0, g.Width(), g.Height());
  if (column == ColGraphic && !App().Options->DisplayNotes) {
    const QRect bar = PositionBar(Utilities::toNumber(cells[ColStart]), Utilities::toNumber(cells[ColEnd]),
                                  PageHost::Instance() ? Host().ResizeRatio() : 1.0);
    g.ForeColor = BarColor(cells[ColGroup]);
    g.FillRect(bar.x(), bar.y(), bar.width(), bar.height());
  }
  return true;
}

bool MatchControl::MatchListBox_CellTextPaint(ui::CellGraphics& g, int row, int column, int, int) {
  if (!Current() || !MatchListBox->IsRow(row)) return false;
  StyleContext ctx;
  ctx.ProfileRelativeId = Current()->RelativeId;
  ctx.ProfileMap = &profileMap_;
  // A ticked box alone is not enough: until a load has fetched the names the pointer stays null
  // and no duplicate is looked up.
  ctx.Duplicates = btnDupName->isChecked() && duplicatesLoaded_ ? duplicates_.get() : nullptr;
  const TextStyle s = CellStyle(column, MatchListBox->RowCells(row), ctx);
  g.ForeColor = s.Color;
  g.Bold = s.Bold;
  g.Italic = s.Italic;
  g.Underline = s.Underline;
  // Only the style is set here; the handler draws no text of its own, unlike the background
  // handler, which fills the cell and returns true.
  return false;
}

// ---------------------------------------------------------------- Editing and sorting

bool MatchControl::MatchListBox_CellClick(int row, int column, int, int) {
  if (column == ColProfile) return true;  // a press on the profile column does nothing
  if (!MatchListBox->IsRow(row) || MatchListBox->IsContextualClick()) return false;
  // Side and group can be edited, and the graphic column only while it shows notes, since a
  // position bar has no text to type over.
  if (column != ColSide && column != ColGroup && column != ColGraphic) return false;
  if (column == ColGraphic && !App().Options->DisplayNotes) return false;
  if (App().RefuseWhenReadOnly()) return true;
  // The old text is kept before editing begins, to be put back if storing the new one fails.
  editOld_ = MatchListBox->Cell(row, column);
  MatchListBox->EditCell(row, column);
  return true;
}

void MatchControl::MatchListBox_CellAction(int row, int column) {
  if (!MatchListBox->IsRow(row) || column >= MatchListBox->ColumnCount()) return;
  const QVariant ownProfile = MatchListBox->CellTag(row, ColProfile);
  const qint64 profileId = ownProfile.isValid() ? ownProfile.toLongLong() : CurrentProfileId();
  const QVariant match = MatchListBox->RowTag(row);
  // The old text is copied for the delayed store, because an edit begun in the meantime would
  // overwrite editOld_.
  const QString typed = MatchListBox->Cell(row, column), old = editOld_;
  const qint64 relative = Utilities::toInt(MatchListBox->Cell(row, ColRelativeId));
  // Stored once a statement beside the window has given the connection
  // back; the row is found again by its segment, which a part listed
  // meanwhile may have moved.
  auto shown = [this, row, match](int column, const QString& text) {
    // The search compares segment ids, not row numbers. If row 12 moved to row 40, the text still
    // lands on its segment; if the segment is no longer listed, nothing is written.
    const int at = MatchListBox->FindRow(row, [&](int r) { return MatchListBox->RowTag(r) == match; });
    if (at < 0) return false;
    MatchListBox->SetCell(at, column, text);
    return true;
  };
  if (column == ColSide || column == ColGroup) {
    AfterLoan(this, [this, shown, column, profileId, match, typed, old] {
      bool failed = false;
      const QString stored =
          StoreSegmentField(profileId, match.toLongLong(),
                            column == ColSide ? QStringLiteral("Side") : QStringLiteral("GroupName"), typed, &failed);
      // The cell shows what was stored, which may differ from what was typed. On failure it
      // returns to the old text, and the colour is resolved for whichever text ends up in the
      // group cell.
      const QString text = failed ? old : stored;
      if (shown(column, text) && column == ColGroup) ResolveGroupColor(text);
    });
  } else if (column == ColGraphic && App().Options->DisplayNotes) {
    // A note belongs to the relative and not to the segment, so it is stored by the relative's id.
    AfterLoan(this, [shown, column, profileId, relative, typed] {
      const QString stored = ProfileMethods::SetP2RField(relative, QStringLiteral("MRCANote"), typed, profileId);
      shown(column, StringFunctions::NoQuote(stored));
    });
  }
}

bool MatchControl::MatchListBox_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox& list = *MatchListBox;
  if (!list.IsRow(row1) || !list.IsRow(row2) || column >= list.ColumnCount()) return false;
  // Compares column by column until one differs. Two rows on chromosome 7 that both start at 10
  // and end at 25 and 30 are decided by the third column, the end; equal in all four, they give 0.
  auto chain = [&](std::initializer_list<int> columns) {
    result = 0;
    for (int c : columns) {
      result = Utilities::ListboxSort(list, row1, row2, c);
      if (result != 0) break;
    }
    return true;
  };
  switch (column) {
    case ColChr: return chain({ColChr, ColStart, ColEnd, ColCMs});
    case ColStart: return chain({ColStart, ColEnd});
    case ColEnd:
    case ColCMs:
    case ColStatus: return chain({column});
    // For the other columns the handler gives no result and returns false, as it does for an
    // invalid row.
    default: return false;
  }
}

// Acts on the list's selected row, and does nothing when there is none.
void MatchControl::MatchListBox_DoubleClick() { ShowRelativeRecord(QString()); }
