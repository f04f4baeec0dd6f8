/*
 * Shows a person's ancestors as a numbered list, with a pedigree chart on a second tab, and passes
 * edits, views, imports and menu choices to the functions of AhnentafelRows. The records are in
 * rows_, and index_ maps a record's key to its position; a list row carries only that key, so the
 * list may sort without touching the records. View changes copy the rows with Ordered, alter the
 * copy and hand it to Adopt. LoadListBox sets the person, the groups and the context that the
 * other steps rely on, so it has to run first.
 */
#include "pages/ahnentafel/AhnentafelContainer.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupMethods.h"
#include "model/RelativeMethods.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/confirmation/DocumentationControl.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/pedigree/PedigreeChart.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/surnames/SurnameContainer.h"
#include "ui/Form.h"
#include "ui/ListBoxRoutines.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"

using namespace AhnentafelRows;

namespace {
const QColor kBoxBorder{0x40, 0x80, 0x80};
const QColor kBoxFill{0x99, 0xCC, 0xCC};
}  // namespace

// The controls are placed for a form of 1025 by 618, the same size the lifecycle options record as
// the design size. The two must change together, or the resize helper would scale from the wrong
// base.
AhnentafelContainer::AhnentafelContainer(QWidget* parent)
    : PageContainer(parent, {.design = {1025, 618}, .openAfterShow = true}) {
  setObjectName(QStringLiteral("AhnentafelContainer"));
  resize(1025, 618);
  setFont(ui::SystemFont());
  setToolTip(QStringLiteral("Search matches for entered text"));

  AhnentafelBox = ui::AddFrame(this, this, QStringLiteral("AhnentafelBox"), {0, 0, 1025, 618});
  AhnentafelBox->SetLook(kBoxFill, 2, kBoxBorder, kBoxBorder);
  AhnentafelTabs = ui::Add<QTabWidget>(AhnentafelBox, this, QStringLiteral("AhnentafelTabs"), {2, 2, 1021, 614});
  // With the bar hidden the user has no tabs to click; code switches between the list, tab 0, and
  // the chart, tab 1.
  AhnentafelTabs->tabBar()->hide();
  AhnentafelTabs->setDocumentMode(true);
  auto* list = new QWidget(AhnentafelTabs);
  list->setObjectName(QStringLiteral("AhnentafelPanel0"));
  list->setAutoFillBackground(false);
  AhnentafelTabs->addTab(list, QString());

  // Tab order: X List, Both, Paternal, Maternal, the search, the list.
  const int y = 588, h = 22;
  btnXList = ui::AddRadioButton(list, list, QStringLiteral("btnXList"), {790, y, 90, h}, QStringLiteral("X List"),
                                QStringLiteral("Show ancestors of selected profile on X inheritance path"));
  btnBoth = ui::AddRadioButton(list, list, QStringLiteral("btnBoth"), {700, y, 80, h}, QStringLiteral("Both"),
                               QStringLiteral("Show all ancestors of selected profile"));
  btnPaternal =
      ui::AddRadioButton(list, list, QStringLiteral("btnPaternal"), {600, y, 90, h}, QStringLiteral("Paternal"),
                         QStringLiteral("Show paternal ancestors of selected profile"));
  btnMaternal =
      ui::AddRadioButton(list, list, QStringLiteral("btnMaternal"), {500, y, 90, h}, QStringLiteral("Maternal"),
                         QStringLiteral("Show maternal ancestors of selected profile"));
  // Checked before the Action handlers are assigned, so this cannot start a load while the panel
  // is still being built.
  btnBoth->setChecked(true);
  for (ui::CustomRadioButton* b : {btnXList, btnBoth, btnPaternal, btnMaternal}) {
    b->setToolTip(b->Help);
    b->Action = [this](ui::CustomRadioButton*) { ViewButton_Action(); };
  }
  NameSearch = ui::AddTextField(list, list, QStringLiteral("NameSearch"), {174, y, 316, h},
                                QStringLiteral("Enter Partial Name to Search and Press Enter"));
  NameSearch->setAlignment(Qt::AlignCenter);
  // Return is passed on as character 13, the one key NameSearch_KeyUp acts on.
  connect(NameSearch, &QLineEdit::returnPressed, this, [this] { NameSearch_KeyUp(QString(QChar(13))); });

  // The percentages add up to 85, which leaves the remaining 15 to the group column. The ninth
  // column has no title and no width, but ShowRow fills it like the others.
  RelativeListBox = ui::AddListBox(list, list, QStringLiteral("RelativeListBox"), {2, 2, 1022 - 4, 580},
                                   {QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Std Surname"),
                                    QStringLiteral("Born"), QStringLiteral("Birth Place"), QStringLiteral("Died"),
                                    QStringLiteral("Death Place"), QStringLiteral("Group"), QString()},
                                   QStringLiteral("4%,18%,9%,5%,22%,5%,22%,*,0"));
  RelativeListBox->SetColumnsResizable(true);
  RelativeListBox->SetMultipleSelection(false);
  RelativeListBox->SetDefaultRowHeight(20);
  RelativeListBox->SetGridLinesHorizontal(ui::GridLine::ThinDotted);
  RelativeListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RelativeListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RelativeListBox->setDragEnabled(false);
  RelativeListBox->SetColumnAlignment(0, Qt::AlignCenter);

  setTabOrder(btnXList, btnBoth);
  setTabOrder(btnBoth, btnPaternal);
  setTabOrder(btnPaternal, btnMaternal);
  setTabOrder(btnMaternal, NameSearch);
  setTabOrder(NameSearch, RelativeListBox);

  ThePedigree = new PedigreeChart(AhnentafelTabs);
  AhnentafelTabs->addTab(ThePedigree, QString());
  // Connected after both tabs are in place, because adding the first tab already changes the
  // current index and would set the page title.
  connect(AhnentafelTabs, &QTabWidget::currentChanged, this, [this](int i) { AhnentafelTabs_Change(i); });

  ui::ListBox& l = *RelativeListBox;
  l.CompareRows = [this](int a, int b, int c, int& r) { return RelativeListBox_CompareRows(a, b, c, r); };
  // Both painters ask Paint for the style of the same record, so background and text agree. This
  // one draws the cell's background itself and returns true; a row without a record is left to the
  // list.
  l.CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    const Row* r = RowAt(row);
    if (!r) return false;
    const CellStyle s = Paint(*r, row, column, RelativeListBox->Selected(row), ctx_);
    g.ForeColor = s.background;
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
  };
  // Only sets colour and font and draws no text itself, hence false at the end.
  l.CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int, int) {
    const Row* r = RowAt(row);
    if (!r) return false;
    const CellStyle s = Paint(*r, row, column, RelativeListBox->Selected(row), ctx_);
    g.ForeColor = s.color;
    g.Bold = s.bold;
    g.Italic = s.italic;
    g.Underline = s.underline;
    // Painting happens often, so the tip is set only when it differs from the one the cell already
    // has.
    if (!s.tip.isEmpty() && RelativeListBox->CellToolTip(row, column) != s.tip)
      RelativeListBox->SetCellToolTip(row, column, s.tip);
    return false;
  };
  l.CellClick = [this](int row, int column, int x, int y) { return RelativeListBox_CellClick(row, column, x, y); };
  l.CellKeyDown = [this](int row, int column, const QString& key) {
    return RelativeListBox_CellKeyDown(row, column, key);
  };
  l.CellAction = [this](int row, int column) { RelativeListBox_CellAction(row, column); };
  l.SetStoresEdits(true);
  l.ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return RelativeListBox_ConstructContextualMenu(base, x, y);
  };
  l.ContextualMenuAction = [this](QAction* item) { return RelativeListBox_ContextualMenuAction(item->text()); };
}

int AhnentafelContainer::ShownPage() const {
  PageHost* main = PageHost::Instance();
  return main ? PageNumber(main->CurrentPage()) : -1;
}

void AhnentafelContainer::Busy(bool on) const { App().Main().SetWaitCursor(on); }

// -------------------------------------------------------------------- rows

const Row* AhnentafelContainer::RowAt(int listRow) const {
  // A list row's number says nothing about its place in rows_, so the way leads through the key in
  // column 0's tag. The result is null for a row outside the list or a key no longer indexed. The
  // pointer goes into rows_ and ends with the next Adopt, LoadListBox or AddARow.
  if (!RelativeListBox->IsRow(listRow)) return nullptr;
  const int i = index_.value(RelativeListBox->CellTag(listRow, 0).toULongLong(), -1);
  return i < 0 ? nullptr : &rows_[i];
}

// Shares the const lookup; the cast is allowed because rows_ is not const in a non-const object.
Row* AhnentafelContainer::RowAt(int listRow) {
  return const_cast<Row*>(static_cast<const AhnentafelContainer*>(this)->RowAt(listRow));
}

// The copy is independent of rows_, so a change reaches the panel only through Adopt, and a caller
// can drop the copy when a step fails. List rows without a record are left out.
Rows AhnentafelContainer::Ordered() const {
  Rows rows;
  rows.reserve(RelativeListBox->RowCount());
  for (int i = 0; i < RelativeListBox->RowCount(); ++i)
    if (const Row* r = RowAt(i)) rows.push_back(*r);
  return rows;
}

// Without a selected record it returns false and leaves the name untouched. The displayed text is
// used only if the row has neither a stored entry nor a stored name; a stored entry with an empty
// name gives the empty name.
bool AhnentafelContainer::SelectedStoredName(QString* name) const {
  const Row* row = RowAt(SelectedIndex());
  if (!row) return false;
  *name = row->tag >= 0 || !row->storedName.isEmpty() ? row->storedName : row->cells[1];
  return true;
}

// Turns an index outside the list into -1, so callers need to test only for a negative value.
int AhnentafelContainer::SelectedIndex() const {
  const int i = RelativeListBox->ListIndex();
  return RelativeListBox->IsRow(i) ? i : -1;
}

// Writes the cells and the two links of a list row: the row tag is the stored entry's id, and the
// tag of cell 0 is the key that RowAt looks up. A row written without the key could not be traced
// to its record.
void AhnentafelContainer::ShowRow(int listRow, const Row& row) {
  for (int c = 0; c < 9; ++c) RelativeListBox->SetCell(listRow, c, row.cells[c]);
  RelativeListBox->SetRowTag(listRow, row.tag);
  RelativeListBox->SetCellTag(listRow, 0, QVariant::fromValue(row.key));
}

// Replaces the records and rebuilds the list from them, keeping the selection and the scroll
// position where possible. The selection is remembered by key because its position may change; if
// that record is gone, no row is selected again.
void AhnentafelContainer::Adopt(Rows rows) {
  quint64 selectedKey = 0;
  // Read before rows_ is replaced, since the lookup needs the old records and index. Key 0 stands
  // for no selection.
  if (const Row* s = RowAt(SelectedIndex())) selectedKey = s->key;
  const int scroll = RelativeListBox->verticalScrollBar()->value();
  rows_ = std::move(rows);
  index_.clear();
  RelativeListBox->setUpdatesEnabled(false);
  RelativeListBox->DeleteAllRows();
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Keys have to be unique within the rows: a repeated key would overwrite the earlier position,
    // and both list rows would lead to the later record.
    index_.insert(rows_[i].key, int(i));
    ShowRow(RelativeListBox->AddRow(), rows_[i]);
  }
  for (size_t i = 0; selectedKey && i < rows_.size(); ++i)
    if (rows_[i].key == selectedKey) RelativeListBox->SetListIndex(int(i));
  // Set last, because emptying the list and selecting a row can both move the scroll bar. A value
  // past the end of a shorter list is cut to the bar's range.
  RelativeListBox->verticalScrollBar()->setValue(scroll);
  RelativeListBox->setUpdatesEnabled(true);
}

// Reads the ahnentafel for the person of the page on view. Once the old rows are cleared, an early
// return leaves an empty list and not another person's ancestors. The order matters: rId and the
// groups go into ctx_, ctx_ into LoadRows, and the chosen view is applied to what was read.
void AhnentafelContainer::LoadListBox() {
  const auto& profile = Current();
  if (!App().AppLoaded || !profile) return;
  rows_.clear();
  index_.clear();
  RelativeListBox->DeleteAllRows();
  myMaternalGroups.clear();
  myPaternalGroups.clear();
  PageHost* main = PageHost::Instance();
  const int page = ShownPage();
  if (page == PageNumber(Page::Relative)) {
    rId = main->RelativePage()->RelativeId;
    if (rId < 0) return;
    // Filled only for the Relative page; on the Ancestors page both lists stay empty. The numbers
    // are those of the profile's parents in ahnentafel numbering, 3 for the mother and 2 for the
    // father.
    myMaternalGroups = GroupMethods::GetValidGroups(Current(), GroupMethods::toGrpName(profile->RelativeId, 3));
    myPaternalGroups = GroupMethods::GetValidGroups(Current(), GroupMethods::toGrpName(profile->RelativeId, 2));
  } else if (page == PageNumber(Page::Ancestors)) {
    rId = profile->RelativeId;
  } else {
    return;
  }
  const CurrentProfile::AncestorTables& tables = main->ProfileTables();
  ctx_ =
      MakeContext(Current(), rId, tables.Surnames, tables.Regions, tables.Groups, myMaternalGroups, myPaternalGroups);
  Rows rows = LoadRows(ctx_);
  // The list was emptied above, so an ahnentafel without entries needs nothing more.
  if (rows.empty()) return;
  RelativeListBox->SetSortedColumn(0);
  // Adopt lists the rows in the order it gets them, so a descending number column needs them
  // turned round beforehand.
  if (RelativeListBox->ColumnSortDirection(0) == Qt::DescendingOrder) SortBySeq(rows, false);
  main->RelativePage()->Results().UpdateRelativeList();
  // A side is picked before the rows are listed, while the X view must wait until after Adopt,
  // because ShowXList takes its rows from the list.
  if (btnMaternal->isChecked()) AhnentafelRows::ShowSide(rows, QStringLiteral("M"));
  else if (btnPaternal->isChecked()) AhnentafelRows::ShowSide(rows, QStringLiteral("P"));
  Adopt(std::move(rows));
  if (btnXList->isChecked()) ShowXList();
}

// Appends one record to both the store and the list without reading the ahnentafel again, and
// without applying the chosen view.
void AhnentafelContainer::AddARow(qint64 seq, const QString& name, const QString& surname, qint64 birthYear,
                                  const QString& birthPlace, qint64 deathYear, const QString& deathPlace,
                                  const QString& group, qint64 id, bool bold) {
  // The context may still belong to the person listed before; for the same person it is used
  // again. Without a page host, empty tables take the place of the profile's.
  if (ctx_.relativeId != rId) {
    PageHost* main = PageHost::Instance();
    const CurrentProfile::AncestorTables none;
    const CurrentProfile::AncestorTables& tables = main ? main->ProfileTables() : none;
    ctx_ =
        MakeContext(Current(), rId, tables.Surnames, tables.Regions, tables.Groups, myMaternalGroups, myPaternalGroups);
  }
  rows_.push_back(
      MakeRow(ctx_, seq, name, name, surname, birthYear, birthPlace, deathYear, deathPlace, group, id, bold));
  // The position is known only after the push: with three rows held, the new one is indexed at 3.
  index_.insert(rows_.back().key, int(rows_.size()) - 1);
  ShowRow(RelativeListBox->AddRow(), rows_.back());
}

bool AhnentafelContainer::RelativeListBox_CompareRows(int row1, int row2, int column, int& result) {
  // Only the number column gets its own comparison; false leaves the other columns to the list.
  if (column != 0 || !RelativeListBox->IsRow(row1) || !RelativeListBox->IsRow(row2)) return false;
  result = Utilities::ListboxSort(*RelativeListBox, row1, row2, 0);
  return true;
}

// ------------------------------------------------------------------- views

void AhnentafelContainer::ShowSide(const QString& side) {
  // Starts from the rows on display, so what an earlier view left out stays out until LoadListBox
  // runs.
  Rows rows = Ordered();
  AhnentafelRows::ShowSide(rows, side);
  Adopt(std::move(rows));
}

void AhnentafelContainer::ShowXList() {
  Busy(true);
  Rows rows = Ordered();
  if (AhnentafelRows::ShowXList(rows, rId)) Adopt(std::move(rows));
  Busy(false);
}

void AhnentafelContainer::ShowAncestors() {
  const Row* sel = RowAt(SelectedIndex());
  if (!sel) return;
  // Copied out first, because LoadListBox clears rows_ and the pointer sel ends there.
  const qint64 s = sel->Seq();
  Busy(true);
  // Read again so that ancestors left out by an earlier view can come back; the side chosen with
  // the buttons still applies.
  LoadListBox();
  Rows rows = Ordered();
  AhnentafelRows::ShowAncestors(rows, s);
  Adopt(std::move(rows));
  Busy(false);
}

void AhnentafelContainer::AhnentafelTabs_Change(int index) {
  PageHost* main = PageHost::Instance();
  if (!main) return;
  main->SetPageTitle(index == 1 ? QStringLiteral("Pedigree Chart") : QStringLiteral("Profile's Ancestor List"));
}

void AhnentafelContainer::ViewButton_Action() {
  // Listed once a statement beside the window has given the connection back,
  // in the view chosen by then.
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { LoadListBox(); }, "AncestorView");
    return;
  }
  LoadListBox();
}

void AhnentafelContainer::NameSearch_KeyUp(const QString& key) {
  if (key != QString(QChar(13))) return;
  // An empty search text leaves the rows as they are and does not bring back the full list.
  if (NameSearch->text().isEmpty() || RelativeListBox->RowCount() == 0) return;
  Rows rows = Ordered();
  AhnentafelRows::NameSearch(rows, NameSearch->text());
  Adopt(std::move(rows));
}

void AhnentafelContainer::StartEdit(int row, int column) {
  // Kept before the edit begins, because the cell holds the new name by the time the edit is
  // stored, and EditCell is given the old one too.
  if (column == 7) oldGroup = RelativeListBox->Cell(row, 7);
  RelativeListBox->EditCell(row, column);
  // The name is edited as stored, never as privacy mode shows it.
  const Row* r = RowAt(row);
  if (column == 1 && r && RelativeListBox->ActiveEditor()) RelativeListBox->ActiveEditor()->setText(r->storedName);
}

bool AhnentafelContainer::RelativeListBox_CellClick(int row, int column, int, int) {
  if (RelativeListBox->IsContextualClick() || !RelativeListBox->IsRow(row)) return false;
  // The number, the standard surname and the untitled last column do not open for editing.
  if (column == 0 || column == 2 || column > 7) return false;
  if (App().RefuseWhenReadOnly()) return true;
  StartEdit(row, column);
  return true;
}

// Tab commits the cell and opens the next editable one: from 1 to 3, past the standard surname,
// then one at a time up to 7. On any other column, 7 included, the key is used up and nothing
// moves.
bool AhnentafelContainer::RelativeListBox_CellKeyDown(int row, int column, const QString& key) {
  if (key != QStringLiteral("\t")) return false;
  int next = -1;
  if (column == 1) next = 3;
  else if (column >= 3 && column <= 6) next = column + 1;
  if (next < 0) return true;
  RelativeListBox->CommitEdit();
  // Checked after the commit, which may itself have changed the list.
  if (RelativeListBox->IsRow(row)) StartEdit(row, next);
  return true;
}

void AhnentafelContainer::RelativeListBox_CellAction(int row, int column) {
  const Row* r = RowAt(row);
  if (!r || column < 0 || column >= RelativeListBox->ColumnCount()) return;
  if (App().RefuseWhenReadOnly()) return;
  // Copied now because the storing step may run later. By then the pointer r may have ended, the
  // page may have changed, and oldGroup may belong to another edit.
  const quint64 key = r->key;
  const qint64 tag = r->tag;
  const QString typed = RelativeListBox->Cell(row, column), group = oldGroup;
  const int page = ShownPage();
  // Stored once a statement beside the window has given the connection
  // back; the row is found again by its key, or, listed again meanwhile,
  // by its stored entry.
  AfterLoan(this, [this, row, column, key, tag, typed, group, page] {
    int i = index_.value(key, -1);
    // A row without a stored entry has a tag below 0 and skips this search; if its key is gone as
    // well, the edit is dropped.
    for (size_t j = 0; i < 0 && tag >= 0 && j < rows_.size(); ++j)
      if (rows_[j].tag == tag) i = int(j);
    if (i < 0) return;
    Row& edited = rows_[i];
    AhnentafelRows::EditCell(Current(), edited, column, typed, page, group);
    const quint64 shown = edited.key;
    // The record may have moved in the list since the edit, so its row is found by the key in the
    // cell tag. If no row shows it, the record is still changed and only the display is skipped.
    const int at =
        RelativeListBox->FindRow(row, [&](int l) { return RelativeListBox->CellTag(l, 0).toULongLong() == shown; });
    if (at >= 0) ShowRow(at, edited);
  });
}

void AhnentafelContainer::ScrollTo(qint64 seq) {
  // Stops at the first row with the number; a number that is not listed leaves the scroll position
  // alone.
  for (int i = 0; i < RelativeListBox->RowCount(); ++i) {
    if (Utilities::toInt(RelativeListBox->Cell(i, 0)) == seq) {
      RelativeListBox->ScrollToRow(i);
      return;
    }
  }
}

void AhnentafelContainer::SetBold(bool bold) {
  Rows rows = Ordered();
  AhnentafelRows::SetBold(rows, SelectedIndex(), bold);
  Adopt(std::move(rows));
}

// --------------------------------------------------- adding and removing

void AhnentafelContainer::AddSequence(qint64 seq, qint64 childId) {
  // Any outcome but Done leaves the list as it is.
  if (AhnentafelRows::AddSequence(rId, seq, childId) == Outcome::Done) LoadListBox();
}

void AhnentafelContainer::RemoveAncestors(bool keepEntry) {
  Rows rows = Ordered();
  AhnentafelRows::RemoveAncestors(rows, SelectedIndex(), keepEntry);
  Adopt(std::move(rows));
}

void AhnentafelContainer::RemovePrivates() {
  Rows rows = Ordered();
  if (AhnentafelRows::RemovePrivates(rows, rId) == Outcome::Done) Adopt(std::move(rows));
}

void AhnentafelContainer::DeleteAhnentafel() {
  const Outcome o = AhnentafelRows::DeleteAhnentafel(rId);
  // Declined leaves the list alone, a failure reads it again to show what is stored, and success
  // empties it without a read.
  if (o == Outcome::Declined) return;
  if (o == Outcome::Failed) return LoadListBox();
  Adopt({});
  if (PageHost* main = PageHost::Instance()) main->RelativePage()->Results().UpdateRelativeList();
}

// Clears the list and the records in memory only; stored entries are not touched.
void AhnentafelContainer::RemoveAllRows() { Adopt({}); }

void AhnentafelContainer::SaveAhnentafel(bool replaceAll) {
  Rows rows = Ordered();
  if (AhnentafelRows::SaveAhnentafel(rows, rId, replaceAll) != Outcome::Done) return;
  // The saved copy is taken over, so anything the save changed in the rows is on display too.
  Adopt(std::move(rows));
  PageHost* main = PageHost::Instance();
  // Another relative's ahnentafel leaves the profile's tables alone; only the profile's own person
  // sets them again.
  if (main && Current() && rId == Current()->RelativeId) main->SetProfileTables();
}

// ------------------------------------------------------------------- menu

bool AhnentafelContainer::RelativeListBox_ConstructContextualMenu(QMenu& base, int, int) {
  const int count = RelativeListBox->RowCount();
  // BuildMenu returns plain data, one level deep: an item with entries of its own becomes a
  // submenu, the others stay single entries. Their texts are what the action handler compares, so
  // both sides must use the same wording.
  const std::vector<MenuItem> tree =
      BuildMenu(count, SelectedIndex() >= 0, ShownPage(), AhnentafelMethods::isLocked(rId));
  for (const MenuItem& item : tree) {
    if (item.items.empty()) {
      ui::ListBox::AddMenuItem(base, item.text);
      continue;
    }
    QMenu* sub = base.addMenu(item.text);
    for (const MenuItem& s : item.items) ui::ListBox::AddMenuItem(*sub, s.text);
  }
  return true;
}

RowSetPtr AhnentafelContainer::GetNarrative(const QString& group) {
  return AhnentafelRows::GetNarrative(Current(), group);
}
RowSetPtr AhnentafelContainer::GetDocumentation(const QString& group, qint64 seq) {
  return AhnentafelRows::GetDocumentation(Current(), group, seq);
}
void AhnentafelContainer::LinkConfirmation(const QString& group) { AhnentafelRows::LinkConfirmation(Current(), group); }
void AhnentafelContainer::LinkDocumentation(const QString& group, qint64 seq) {
  AhnentafelRows::LinkDocumentation(Current(), group, seq);
}
QStringList AhnentafelContainer::toAncestorNames() const { return AhnentafelRows::toAncestorNames(Current()); }

QString AhnentafelContainer::CopyAhnentafelTree() const {
  return AhnentafelRows::CopyAhnentafelTree(Ordered(), SelectedIndex(),
                                            RelativeMethods::ToRelativeField(rId, QStringLiteral("RelativeName")));
}

void AhnentafelContainer::UpdateAssociatedGroups() {
  AhnentafelRows::UpdateAssociatedGroups(Ordered(), SelectedIndex(), myMaternalGroups, myPaternalGroups);
}

// Picks the number the import starts at, opens the import window for it and, once accepted,
// assigns the group names anew. With rows listed, the start is the selected person; with nothing
// stored, it is the root, number 1.
void AhnentafelContainer::CopyPasteAhnentafel(const QString& kind) {
  ImportType = kind;
  const auto& profile = Current();
  PageHost* main = PageHost::Instance();
  if (!profile || !main) return;
  qint64 start = 1;
  if (RelativeListBox->RowCount() > 0) {
    const Row* sel = RowAt(SelectedIndex());
    if (!sel) {
      Utilities::ShowMsg(Owner(), QStringLiteral("Right click on Name to add Ancestors"));
      return;
    }
    start = sel->Seq();
    if (!Utilities::YesNo(
            Owner(), QStringLiteral("Import Ahnentafel"),
            QStringLiteral("Import Ancestors for ") + RelativeListBox->Cell(SelectedIndex(), 1) + QStringLiteral("?"),
            QStringLiteral("This will remove any ancestors for this person currently in the Ahnentafel.")))
      return;
  } else {
    // A view may hide every stored entry: only a truly empty ahnentafel
    // takes a paste at its root without a question.
    const qint64 stored = StoredEntryCount(rId);
    // Only a count of exactly 0 goes on: a negative one ends without a message, and a positive one
    // asks the user to choose a person.
    if (stored < 0) return;
    if (stored > 0) {
      Utilities::ShowMsg(Owner(), QStringLiteral("Right click on Name to add Ancestors"));
      return;
    }
  }
  // Noted before the window opens, so the steps after it follow the page the import began on.
  const bool onAncestors = ShownPage() == PageNumber(Page::Ancestors);
  const qint64 target = onAncestors ? profile->RelativeId : main->RelativePage()->RelativeId;
  const auto& factory = PageHost::Windows().ImportAhnentafel;
  if (!factory) return;
  QDialog* window = factory(start, target, kind);
  if (!window) return;
  window->setWindowTitle(kind);
  main->ShowModal(window);
  // The window is read after ShowModal returns, so it must not delete itself on closing.
  if (window->result() == QDialog::Accepted) {
    Busy(true);
    if (onAncestors) {
      GroupMethods::AssignGroupNames(Current(), profile->RelativeId);
    } else {
      // The lock has to be set before SaveRelative to be part of that save.
      main->RelativePage()->isLocked = true;
      GroupMethods::AssignGroupNames(Current(), main->RelativePage()->RelativeId);
      main->RelativePage()->SaveRelative();
    }
  }
  // Reached after a cancel too, so the list matches what is stored either way.
  LoadListBox();
  Busy(false);
}
