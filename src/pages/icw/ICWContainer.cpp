/*
 * Fills a list with the relatives who match both the relative shown and the current profile, and
 * lets the user filter, edit, narrow and act on it. A tick box or a source choice ends in
 * LoadICWTable, which reads the controls through CurrentFilters, takes the rows from LoadRows and
 * refills the list box together with facts_, the paint data by relative id. Each row's tag holds
 * its relative id, so the handlers find the relative again after sorting or removal. Narrowing
 * only takes rows off the list, and the next load brings them back. Loads, cell edits and menu
 * commands that meet a lent connection wait in AfterLoan.
 */
#include "pages/icw/ICWContainer.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "pages/SideBoxes.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/MenuItems.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/SourcePopups.h"
#include "ui/TaskStatus.h"

using namespace ICWPanelData;

namespace {

const QColor kBoxFill{0x99, 0xCC, 0xCC};
const QColor kBoxTopLeft{0x40, 0x80, 0x80};
const QColor kBoxBottomRight{0x8D, 0xC7, 0xC7};

// The context menu in its order; "-" is a separator, the two sub-menus are
// put in where their names stand.
const char* const kStatusMenu = "Mark Status";
const char* const kOpenMenu = "Open";
// The captions are also the command names: ICWListbox_ContextualMenuAction compares the chosen
// text with the same words. A caption changed here alone would fall through to that method's last
// branch and be handled as a status or website entry.
const char* const kMenu[] = {"Relative's Ahnentafel",
                             "Relative's Segment List",
                             "-",
                             "Capitalize Relative Name",
                             "-",
                             "Display Relatives Mutually ICW",
                             "Display Relatives on Same Chromosome",
                             "Display Relatives NOT on Same Chromosome",
                             "-",
                             kStatusMenu,
                             "Mark Profile Group for Selected",
                             "-",
                             "Search Name",
                             "Search Last Name",
                             "-",
                             "Compare Ahnentafel Groups",
                             "Compare Ahnentafel Surnames",
                             "-",
                             "Merge Selected Relatives",
                             "-",
                             "Delete Selected ICWs",
                             "-",
                             kOpenMenu};

}  // namespace

// Builds the controls, then hooks up the handlers, then sets up the columns. Nothing is loaded
// here: the source pop-up stays empty until the first LoadICWTable fills it.
ICWContainer::ICWContainer(QWidget* parent) : PageContainer(parent, {.design = {1025, 618}, .openAfterShow = true}) {
  setObjectName(QStringLiteral("ICWContainer"));
  resize(1025, 618);
  setFont(ui::SystemFont());

  BoxMerge = ui::AddFrame(this, this, QStringLiteral("BoxMerge"), {0, 0, 1025, 618});
  BoxMerge->SetLook(kBoxFill, 2, kBoxTopLeft, kBoxBottomRight);
  QWidget* box = BoxMerge;

  SourceList = ui::Add<QComboBox>(box, this, QStringLiteral("SourceList"), {5, 19, 169, 22});
  SourceList->setFont(ui::SystemFont());
  SourceList->setToolTip(QStringLiteral("Select Source"));
  // Click focus keeps Tab and the wheel from giving the pop-up the focus. The event filter
  // installed below drops the wheel events that still reach it under the mouse.
  SourceList->setFocusPolicy(Qt::ClickFocus);
  SourceList->installEventFilter(this);
  ui::RegisterSourcePopup(SourceList);

  MRCAHeader = ui::AddLabel(box, this, QStringLiteral("MRCAHeader"), {30, 2, 965, 20},
                            QStringLiteral("Relatives Mutually ICW Profile"), {.bold = true, .align = Qt::AlignCenter});
  MRCAHeader1 = ui::AddLabel(
      box, this, QStringLiteral("MRCAHeader1"), {180, 23, 666, 20},
      QStringLiteral(
          "To confirm the relationship, look for relatives mutually ICW each other thru 3 different children "
          "of the MRCAs"),
      {.italic = true, .align = Qt::AlignCenter, .wrap = true});
  // A wide default font would wrap the line onto a second row that the box
  // cuts off.
  ui::FitTextToBox(*MRCAHeader1, MRCAHeader1->font());

  ICWListbox = ui::AddListBox(box, this, QStringLiteral("ICWListbox"), {2, 43, 1023, 550}, Headings(), kColumnWidths);
  ICWListbox->SetDefaultRowHeight(22);
  // With several rows selected, the bulk actions go through all of them, while the actions for one
  // relative work on CurrentRow.
  ICWListbox->SetMultipleSelection(true);
  ICWListbox->SetColumnsResizable(true);
  ICWListbox->SetGridLinesHorizontal(ui::GridLine::ThinDotted);
  ICWListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ICWListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ICWListbox->setDragEnabled(false);
  ICWListbox->SetListToolTip(QString());

  // The tick boxes start where the list ends: its top of 43 plus its height of 550 gives 593. A
  // change to one of these numbers needs the other changed too.
  const int y = 593, h = 20;
  btnMaternal = ui::AddCheckBox(box, this, QStringLiteral("btnMaternal"), {142, y, 80, h}, QStringLiteral("Maternal"),
                                QStringLiteral("Display DNA segments marked as maternal"), true);
  btnPaternal = ui::AddCheckBox(box, this, QStringLiteral("btnPaternal"), {234, y, 80, h}, QStringLiteral("Paternal"),
                                QStringLiteral("Display DNA segments marked as paternal"), true);
  btnBoth = ui::AddCheckBox(box, this, QStringLiteral("btnBoth"), {326, y, 62, h}, QStringLiteral("Both"),
                            QStringLiteral("Display DNA segments marked as Both"), true);
  btnUnknown = ui::AddCheckBox(box, this, QStringLiteral("btnUnknown"), {391, y, 80, h}, QStringLiteral("Unknown"),
                               QStringLiteral("Display DNA segments marked as '?'"), true);
  btnIBS = ui::AddCheckBox(box, this, QStringLiteral("btnIBS"), {483, y, 61, h}, QStringLiteral("IBS"),
                           QStringLiteral("Display DNA segments marked as IBS"), true);
  btnMRCA = ui::AddCheckBox(box, this, QStringLiteral("btnMRCA"), {556, y, 60, h}, QStringLiteral("MRCA"),
                            QStringLiteral("Display ICWs marked as MRCA"), false);
  btnNew = ui::AddCheckBox(box, this, QStringLiteral("btnNew"), {628, y, 60, h}, QStringLiteral("New"),
                           QStringLiteral("Display ICWs marked as New"), false);
  btnDupName = ui::AddCheckBox(box, this, QStringLiteral("btnDupName"), {690, y, 65, h}, QStringLiteral("Names"),
                               QStringLiteral("Italicize relatives with duplicate names.  Affects performance"), false);
  // Placed on the panel itself, over the backdrop.
  btnNoTree = ui::AddCheckBox(this, this, QStringLiteral("btnNoTree"), {850, 595, 166, h},
                              QStringLiteral("Hide No Tree Relatives"), QString(), false);
  for (ui::CustomCheckBox* b :
       {btnMaternal, btnPaternal, btnBoth, btnUnknown, btnIBS, btnMRCA, btnNew, btnDupName, btnNoTree}) {
    b->setFont(ui::SystemFont(false, b == btnDupName));
    b->setToolTip(b->Help);
    // One handler serves all nine boxes and does not look at which one fired, because LoadICWTable
    // reads every box afresh through CurrentFilters.
    b->Action = [this](ui::CustomCheckBox* fired) { btnNoTree_Action(fired); };
  }

  // Connected while the pop-up is still empty, so that its first fill in LoadICWTable already
  // reaches SourceList_Change.
  connect(SourceList, &QComboBox::currentIndexChanged, this, [this] { SourceList_Change(); });
  ui::ListBox& l = *ICWListbox;
  l.CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return ICWListbox_CellBackgroundPaint(g, row, column);
  };
  l.CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return ICWListbox_CellTextPaint(g, row, column, x, y);
  };
  l.CompareRows = [this](int a, int b, int c, int& r) { return ICWListbox_CompareRows(a, b, c, r); };
  l.CellClick = [this](int row, int column, int x, int y) { return ICWListbox_CellClick(row, column, x, y); };
  l.CellAction = [this](int row, int column) { ICWListbox_CellAction(row, column); };
  l.SetStoresEdits(true);
  l.DoubleClick = [this] { ICWListbox_DoubleClick(); };
  l.ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return ICWListbox_ConstructContextualMenu(base, x, y);
  };
  l.ContextualMenuAction = [this](QAction* item) { return ICWListbox_ContextualMenuAction(item); };
  // Sets the sort directions that the Sort call in LoadICWTable relies on, so it has to run before
  // the first load.
  ICWListbox_Open();
}

bool ICWContainer::eventFilter(QObject* watched, QEvent* e) {
  // The wheel never changes the chosen source.
  if (watched == SourceList && e->type() == QEvent::Wheel) return true;
  return PageContainer::eventFilter(watched, e);
}

// ------------------------------------------------------------ Helpers

int ICWContainer::CurrentRow() const {
  // The index from the list box is checked again with IsRow, so a caller has just one test to
  // make: below 0 there is no row to work on.
  const int row = ICWListbox->ListIndex();
  return ICWListbox->IsRow(row) ? row : -1;
}

// The tag is the relative id that LoadICWTable gave the row. A tag that is no number comes out as
// 0 and not as -1, so callers check the row before they ask.
qint64 ICWContainer::RowRelative(int row) const { return ICWListbox->RowTag(row).toLongLong(); }

void ICWContainer::ShowPlain(const QString& text) {
  // A PlainMessage that is set replaces the box altogether. Without one, exec holds the caller
  // until the user closes the box.
  if (PlainMessage) return PlainMessage(text);
  QMessageBox box(qobject_cast<QWidget*>(Owner()));
  box.setText(text);
  box.exec();
}

// ------------------------------------------------------------ Loading

Filters ICWContainer::CurrentFilters() const {
  Filters f;
  // Filters derives from SideFilter, and the cast to the base assigns only that part, from the six
  // boxes handed to SideBoxes. The members that Filters adds are filled one by one below.
  static_cast<SideFilter&>(f) = SideBoxes{btnMaternal, btnPaternal, btnBoth, btnUnknown, btnIBS, btnMRCA}.Read();
  f.New = btnNew->isChecked();
  f.DupName = btnDupName->isChecked();
  f.NoTree = btnNoTree->isChecked();
  // Taken from the member and not from the pop-up: when the pop-up has been emptied,
  // SourceList_Change leaves SourceIndex alone and the last source goes on filtering.
  f.Source = SourceIndex;
  return f;
}

// Rebuilds the whole list for the relative shown now. Selection, narrowing and the marks in
// CellMutual are lost, since the rows are deleted and made anew.
void ICWContainer::LoadICWTable() {
  // Listed once a statement beside the window has given the connection
  // back; asked again meanwhile, it lists once.
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { LoadICWTable(); }, "ICWTable");
    return;
  }
  App().Main().SetWaitCursor(true);
  // The first fill selects "Select Source", whose change handler loads.
  if (SourceList->count() == 0) SourceMethods::LoadSources(SourceList, false);
  // Read after the pop-up is filled. The change handler's nested call finds rows in the pop-up and
  // does not fill it again, so the nesting ends at one level, and this outer load goes on with the
  // SourceIndex that the handler set.
  const qint64 relative = ShownRelative();
  const auto profile = Current();
  // The rows and facts_ are emptied together because painting looks up a row's facts by its
  // relative id.
  ICWListbox->DeleteAllRows();
  facts_.clear();
  // Remembers whom the rows belong to: SharedSegments compares with this id and does not ask the
  // host again.
  Id = relative;
  LoadResult result;
  // Without a profile, or with a negative profile id, the result stays empty. The code below then
  // still runs and leaves an empty list, no ValidGroups and a pSource of -1.
  if (profile && profile->Id >= 0) result = LoadRows(relative, profile, CurrentFilters());
  ValidGroups = result.ValidGroups;
  std::vector<ui::ListBox::NewRow> rows;
  rows.reserve(result.Rows.size());
  for (Row& r : result.Rows) {
    // Facts are kept per relative, not per row: if an id came twice, the later facts would replace
    // the earlier ones and both rows would be painted from them.
    facts_.insert(r.RelativeId, r.Facts);
    // The cells are moved out of the result, so result.Rows must not be read for them after this
    // loop.
    rows.push_back({std::move(r.Cells), r.RelativeId, {}, {}});
  }
  // The source of the last row in load order, before any sorting. It has to be read here, because
  // the next statement moves the rows away.
  pSource = rows.empty() ? -1 : rows.back().cells.value(CellSource).toLongLong();
  ICWListbox->AppendRows(std::move(rows));
  // Puts the largest CellCMs on top, by the descending direction that ICWListbox_Open set. Ties
  // are settled in ICWListbox_CompareRows.
  ICWListbox->SetSortedColumn(CellCMs);
  ICWListbox->Sort();
  App().Main().SetWaitCursor(false);
}

void ICWContainer::btnNoTree_Action(ui::CustomCheckBox*) { LoadICWTable(); }

void ICWContainer::SourceList_Change() {
  const int index = SourceList->currentIndex();
  if (index < 0) return;  // emptied after the sources changed
  // Cleared at once, although LoadICWTable clears the list too: that call returns early while the
  // connection is lent, and the rows of the old source would stay on view under the new one until
  // then.
  ICWListbox->DeleteAllRows();
  SourceIndex = SourceList->itemData(index).toInt();
  LoadICWTable();
}

// ------------------------------------------------------------ List events

void ICWContainer::ICWListbox_Open() {
  for (int c : {CellSegs, CellCMs, CellProfileSegs, CellProfileCMs})
    ICWListbox->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  for (int c : {CellGroup, CellSide, CellStatus}) ICWListbox->SetColumnAlignment(c, Qt::AlignCenter);
  // Both cM columns start with the largest value, so the first sort after a load shows the closest
  // matches first.
  ICWListbox->SetColumnSortDirection(CellCMs, Qt::DescendingOrder);
  ICWListbox->SetColumnSortDirection(CellProfileCMs, Qt::DescendingOrder);
}

// Rows that do not exist, such as the space below the last one, go to ChooseBackground too, with
// no cells, relative -1 and default facts. The isRow tests keep Selected and RowCells from being
// asked about such a row. False means that nothing was painted here.
bool ICWContainer::ICWListbox_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  const bool isRow = ICWListbox->IsRow(row);
  const qint64 relative = isRow ? RowRelative(row) : -1;
  const Background b =
      ChooseBackground(isRow, isRow && ICWListbox->Selected(row), isRow ? ICWListbox->RowCells(row) : QStringList(),
                       relative, ShownRelative(), facts_.value(relative).HasSegments);
  if (b == Background::None) return false;
  g.ForeColor = BackgroundColour(b, row);
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

// Sets only the colour and the font style. It returns false on both paths because the text itself
// is not drawn here. A relative missing from facts_ gets default facts.
bool ICWContainer::ICWListbox_CellTextPaint(ui::CellGraphics& g, int row, int column, int, int) {
  if (!ICWListbox->IsRow(row)) return false;
  const TextStyle s = ChooseTextStyle(column, ICWListbox->RowCells(row), facts_.value(RowRelative(row)),
                                      btnDupName->isChecked(), ValidGroups);
  g.ForeColor = s.Colour;
  g.Bold = s.Bold;
  g.Italic = s.Italic;
  g.Underline = s.Underline;
  return false;
}

// Returns true only when it has set result. For the other columns it returns false and leaves the
// comparison to the list box.
bool ICWContainer::ICWListbox_CompareRows(int row1, int row2, int column, int& result) {
  if (!ICWListbox->IsRow(row1) || !ICWListbox->IsRow(row2) || column > ICWListbox->ColumnCount()) return false;
  if (column == CellSegs || column == CellProfileSegs || column == CellProfileCMs) {
    result = Utilities::ListboxSort(*ICWListbox, row1, row2, column);
    return true;
  }
  if (column == CellCMs) {
    result = Utilities::ListboxSort(*ICWListbox, row1, row2, CellCMs);
    // Two rows that both show 45.2 in CellCMs are put in order by CellProfileCMs. Result stays 0
    // only when that column ties as well.
    if (result == 0) result = Utilities::ListboxSort(*ICWListbox, row1, row2, CellProfileCMs);
    return true;
  }
  return false;
}

bool ICWContainer::ICWListbox_CellClick(int row, int column, int, int) {
  // Left unhandled, so that a click meant for the context menu does not open a cell for editing.
  if (ICWListbox->IsContextualClick()) return false;
  if (!ICWListbox->IsRow(row) || !IsEditableColumn(column)) return false;
  // In a read-only project the click counts as handled, and the editor does not open.
  if (App().RefuseWhenReadOnly()) return true;
  ICWListbox->EditCell(row, column);
  return true;
}

void ICWContainer::ICWListbox_CellAction(int row, int column) {
  if (!ICWListbox->IsRow(row) || column < 0 || column >= ICWListbox->ColumnCount()) return;
  if (!IsEditableColumn(column)) return;
  if (App().RefuseWhenReadOnly()) return;
  const auto profile = Current();
  const qint64 profileId = profile ? profile->Id : -1;
  const qint64 relative = RowRelative(row);
  // Profile, relative and text are all read now and captured by value. If the write has to wait,
  // the current profile, the cell or the order of the rows may be different by the time it runs.
  const QString typed = ICWListbox->Cell(row, column);
  // Stored once a statement beside the window has given the connection
  // back; the row is found again by its relative.
  AfterLoan(this, [this, row, column, relative, profileId, typed] {
    // WriteEdit hands back the text to show, which takes the place of what was typed. If the row
    // has left the list in the meantime, the edit is still written and only the display step is
    // skipped.
    const QString shown = WriteEdit(column, relative, profileId, typed);
    const int at = ICWListbox->FindRow(row, [&](int r) { return RowRelative(r) == relative; });
    if (at >= 0) ICWListbox->SetCell(at, column, shown);
  });
}

void ICWContainer::ICWListbox_DoubleClick() {
  PageHost* frame = PageHost::Instance();
  if (frame) frame->RelativePage()->RelativeId = -1;
  ShowRelativeRecord();
}

void ICWContainer::ShowRelativeRecord() {
  const int row = CurrentRow();
  PageHost* frame = PageHost::Instance();
  if (row < 0 || !frame) return;
  const qint64 relative = RowRelative(row);
  RelativeContainer* page = frame->RelativePage();
  // Set before SelectPage, so that the page already has the id when choosing it prepares the page.
  page->RelativeId = relative;
  // The relative page is already on view: choosing it again prepares
  // nothing, so it opens the relative itself.
  if (frame->CurrentPage() == Page::Relative) page->LoadRelativeRecord(relative, -1);
  else frame->SelectPage(Page::Relative);
}

// ------------------------------------------------------------ Narrowing

void ICWContainer::DisplayMutuallyICW() {
  const int row = CurrentRow();
  if (row < 0) return;
  const qint64 chosen = RowRelative(row);
  // Written before any row is removed, while the row number still fits. The mark is part of the
  // row, so it moves with it when the list is sorted and lasts until the row is removed or the
  // list is loaded again.
  ICWListbox->SetCell(row, CellMutual, QStringLiteral("True"));
  std::vector<qint64> ids(ICWListbox->RowCount());
  // Element i of ids is row i, and KeepMutual's answer is read in the same order. The list must
  // not be sorted or changed between here and the removal.
  for (int i = 0; i < ICWListbox->RowCount(); ++i) ids[i] = RowRelative(i);
  const std::vector<bool> keep = KeepMutual(ids, chosen);
  // Runs from the last row up, because removing a row moves the later ones down. With keep =
  // {true, false, false, true}, rows 2 and 1 go and the flags still fit. Counting upwards,
  // removing row 1 would bring the old row 2 to place 1, where it would be passed over.
  for (int i = ICWListbox->LastIndex(); i >= 0; --i)
    if (!keep[i]) ICWListbox->RemoveRow(i);
}

void ICWContainer::SharedSegments(bool sameChromosome) {
  const auto profile = Current();
  std::vector<qint64> ids(ICWListbox->RowCount());
  for (int i = 0; i < ICWListbox->RowCount(); ++i) ids[i] = RowRelative(i);
  // The namespace has to be written out: inside the class the plain name finds this method and not
  // the model's function.
  const SharedResult shared = ICWPanelData::SharedSegments(ids, Id, profile ? profile->Id : -1, sameChromosome);
  // With nothing to compare, the list stays as it was instead of being emptied.
  if (shared.NoComparison) {
    ShowPlain(QStringLiteral("No segments for comparison"));
    return;
  }
  for (int i = ICWListbox->LastIndex(); i >= 0; --i)
    if (!shared.Keep[i]) ICWListbox->RemoveRow(i);
}

// ------------------------------------------------------------ Context menu

bool ICWContainer::ICWListbox_ConstructContextualMenu(QMenu& base, int x, int y) {
  const int selected = CurrentRow();
  // The menu works on the current row, so without a selection there is none.
  if (selected < 0) return false;
  QMenu* status = Utilities::StatusMenuItem(&base);
  QMenu* open = Utilities::OpenWebsiteItem(RowRelative(selected), &base);
  // Below the last row the menu is accepted but gets no entries.
  if (ICWListbox->RowAt(x, y) < 0) return true;
  for (const char* caption : kMenu) {
    // Compares addresses, not text: kMenu holds these same pointers. The table therefore has to
    // name the constant, since a literal with equal text need not have the same address.
    if (caption == kStatusMenu) {
      status->setTitle(QLatin1String(kStatusMenu));
      base.addMenu(status);
    } else if (caption == kOpenMenu) {
      // A relative without any website entries gets no "Open" sub-menu.
      if (!open || open->actions().isEmpty()) continue;
      open->setTitle(QLatin1String(kOpenMenu));
      base.addMenu(open);
    } else {
      ui::ListBox::AddMenuItem(base, QLatin1String(caption));
    }
  }
  return true;
}

bool ICWContainer::ICWListbox_ContextualMenuAction(QAction* item) {
  if (!item) return false;
  ui::RestoreStatus();
  // Only the caption identifies the command. It is copied because the action may be gone with its
  // menu when a command that was put off runs. The replays below wrap the caption in a temporary
  // action for that reason.
  const QString caption = item->text();
  // Taken up once a statement beside the window has given the connection back.
  if (App().Project().IsLent()) {
    AfterLoan(this, [this, caption] {
      QAction again(caption);
      ICWListbox_ContextualMenuAction(&again);
    });
    return true;
  }
  auto is = [&caption](const char* text) { return caption == QLatin1String(text); };
  // Read when the command really runs, so a command that was put off applies to the selection of
  // that moment. It may be -1, and the branches that need a row test it themselves.
  const int row = CurrentRow();
  // Before any question: a task's open transaction is not the change's.
  if ((is("Mark Profile Group for Selected") || is("Capitalize Relative Name") || is("Delete Selected ICWs")) &&
      ui::TaskStatus::RefusedOrPutOff(this, [this, caption] {
        QAction again(caption);
        ICWListbox_ContextualMenuAction(&again);
      }))
    return true;
  PageHost* frame = PageHost::Instance();
  if (is("Mark Profile Group for Selected")) {
    MarkProfileGroup();
  } else if (is("Relative's Segment List")) {
    if (row < 0) return true;
    const QString text = SegmentListText(RowRelative(row));
    ShowPlain(text.isEmpty() ? QStringLiteral("No segments found") : text);
  } else if (is("Display Relatives on Same Chromosome")) {
    App().Main().SetStatus(QStringLiteral("Relatives on same chromosomes"));
    SharedSegments(true);
  } else if (is("Display Relatives NOT on Same Chromosome")) {
    App().Main().SetStatus(QStringLiteral("Relatives NOT on same chromosomes (zero segments skipped)"));
    SharedSegments(false);
  } else if (is("Search Name") || is("Search Last Name")) {
    if (row < 0 || !frame) return true;
    const QString name = ICWListbox->Cell(row, CellName).trimmed();
    frame->RelativePage()->Results().SearchSelection(QStringLiteral("RelativeName"),
                                                     is("Search Name") ? name : LastNameSearchText(name));
  } else if (is("Capitalize Relative Name")) {
    CapitalizeRelativeName();
  } else if (is("Compare Ahnentafel Surnames") || is("Compare Ahnentafel Groups")) {
    std::vector<qint64> ids;
    // Takes the listed rows, selected or not, so the filters and any narrowing decide who is
    // compared.
    for (int i = 0; i < ICWListbox->RowCount(); ++i) ids.push_back(RowRelative(i));
    const bool surnames = is("Compare Ahnentafel Surnames");
    if (ids.empty()) {
      if (surnames) Utilities::ShowMsg(Owner(), QStringLiteral("None found"));
      return true;
    }
    if (!frame) return true;
    if (surnames) frame->SurnameAnalysis()->LoadSurnames(ids);
    else frame->GroupAnalysis()->LoadRelatives(ids, -1);
  } else if (is("Display Relatives Mutually ICW")) {
    App().Main().SetStatus(QStringLiteral("Relatives Mutually ICW Profile and purple highlighted relatives"));
    DisplayMutuallyICW();
  } else if (is("Merge Selected Relatives")) {
    MergeSelectedRelatives();
  } else if (is("Relative's Ahnentafel")) {
    if (row < 0 || !frame) return true;
    RelativeContainer* page = frame->RelativePage();
    page->SelectedRelative = -1;
    page->LoadRelativeRecord(RowRelative(row), -1);
    page->RelativeTabs->setCurrentIndex(1);
  } else if (is("Delete Selected ICWs")) {
    DeleteSelectedICWs();
  } else {
    if (row < 0) return true;
    // Captions that match no command above are the entries of the two sub-menus. Both calls get
    // the caption, and MarkStatus changes the cell only if a status name comes back.
    Utilities::OpenWebsiteSelected(caption, Current());
    MarkStatus(caption);
  }
  return true;
}

// ------------------------------------------------------------ Actions

void ICWContainer::MarkStatus(const QString& caption) {
  const int row = CurrentRow();
  if (row < 0) return;
  const QString name = Utilities::StatusItemSelected(RowRelative(row), caption);
  // An empty name means that there is no status to show, and the cell keeps its text.
  if (!name.isEmpty()) ICWListbox->SetCell(row, CellStatus, name);
}

void ICWContainer::MarkProfileGroup() {
  const int current = CurrentRow();
  if (current < 0) return;
  // Copied as the current row shows them, unnormalised.
  const QString group = ICWListbox->Cell(current, CellGroup);
  const QString side = ICWListbox->Cell(current, CellSide);
  if (!Utilities::YesNo(Owner(), QStringLiteral("Mark Profile Group"),
                        QStringLiteral("Do you want to mark the Profile group as ") + group +
                            QStringLiteral(" and side as ") + side + QStringLiteral(" for all selected ICWs?"),
                        QStringLiteral("MRCA status will be skipped.")))
    return;
  // Group and side were copied before the loop because the current row is selected too, and its
  // own cells are rewritten in it.
  const qint64 profileId = Profile::IdOf(Current());
  for (int i = 0; i < ICWListbox->RowCount(); ++i) {
    if (!ICWListbox->Selected(i)) continue;
    if (ICWListbox->Cell(i, CellStatus).compare(QLatin1String("MRCA"), Qt::CaseInsensitive) == 0) continue;
    const qint64 relative = RowRelative(i);
    // The cell takes the text that SetP2RField returns, not the copied text itself. Group and side
    // are two separate writes for each row.
    ICWListbox->SetCell(i, CellGroup,
                        ProfileMethods::SetP2RField(relative, QStringLiteral("FamilyGroup"), group, profileId));
    ICWListbox->SetCell(i, CellSide, ProfileMethods::SetP2RField(relative, QStringLiteral("Side"), side, profileId));
  }
}

void ICWContainer::CapitalizeRelativeName() {
  const int row = CurrentRow();
  if (row < 0) return;
  // The capitalized name passes through ToPrivatizedRelativeName before it reaches the cell, so
  // the list does not show the raw result of CapitalizeName.
  ICWListbox->SetCell(row, CellName,
                      Utilities::ToPrivatizedRelativeName(RowRelative(row), CapitalizeName(RowRelative(row))));
}

void ICWContainer::MergeSelectedRelatives() {
  PageHost* frame = PageHost::Instance();
  if (!frame) return;
  RelativeContainer* page = frame->RelativePage();
  // The relative of the page comes first, then the selected rows in list order. With nothing
  // selected, SetupMerge gets that one id.
  std::vector<qint64> ids{page->RelativeId};
  for (int i = 0; i < ICWListbox->RowCount(); ++i)
    if (ICWListbox->Selected(i)) ids.push_back(RowRelative(i));
  page->MergeRelatives->SetupMerge(ids);
}

void ICWContainer::DeleteSelectedICWs() {
  if (!Utilities::YesNo(Owner(), QStringLiteral("Confirm Delete ICWs"), QStringLiteral("Delete the selected ICWs?"),
                        QString()))
    return;
  std::vector<qint64> ids;
  for (int i = 0; i < ICWListbox->RowCount(); ++i)
    if (ICWListbox->Selected(i)) ids.push_back(RowRelative(i));
  // All or none; either way the list shows what is stored.
  ICWPanelData::DeleteICWs(ids, ShownRelative());
  LoadICWTable();
}
