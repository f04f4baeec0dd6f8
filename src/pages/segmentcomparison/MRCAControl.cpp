/*
 * Runs a page with two lists: the DNA segments of the relative shown on the left, and on the right
 * the relatives that SegmentRelatives finds for the selected segment. LoadMatches fills the left
 * list, picks a row and calls LoadMRCABox, which loads the ancestors offered for that row and
 * refreshes the right list; a change of selection takes the same path through MatchList_Change.
 * IgnoreChanges mutes those handlers during a load. Edits and marks are stored through
 * MRCAPanelData, and several handlers wait through AfterLoan while the project's connection is
 * lent. Most changes to stored segments end in another LoadMatches, so row numbers must not be
 * kept across one.
 */
#include "pages/segmentcomparison/MRCAControl.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <cmath>
#include <optional>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/GroupMethods.h"
#include "model/ICWMethods.h"
#include "model/MatchMethods.h"
#include "model/ProfileMethods.h"
#include "model/SourceMethods.h"
#include "pages/SideBoxes.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "ui/CustomControls.h"
#include "ui/Form.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"
#include "ui/WaitCursor.h"

namespace Data = MRCAPanelData;
using namespace MRCAPanelData;

namespace {

// Row 0 of the ancestor pop-up. It carries no ancestor id, and AncestorChosen treats any index
// below 1 as no choice.
const QString kPrompt = QStringLiteral("Select Profile Ancestor");
const QColor kBoxFill{0xCC, 0xCC, 0x99};
const QColor kBoxEdge{0x80, 0x80, 0x40};

// Clears IgnoreChanges on every way out of a load.
struct IgnoreGuard {
  // The destructor writes false, not the value found on entry, so an inner guard on the same flag
  // would lift an outer one too early.
  explicit IgnoreGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~IgnoreGuard() { flag_ = false; }
  bool& flag_;
};

using ui::WaitCursor;

}  // namespace

// The order matters: the controls come first, then relatives_, which takes references to both
// lists and the label, and last the handlers, which use relatives_. Connecting them earlier would
// let the first rows and texts set here run code on a null relatives_.
MRCAControl::MRCAControl(QWidget* parent) : PageContainer(parent, {.design = {1025, 618}}) {
  setObjectName(QStringLiteral("MRCAControl"));
  resize(1025, 618);
  setFont(ui::SystemFont());
  // Without this Qt does not paint a child widget's own background, and the white set in the
  // palette would not show.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  BoxMRCA = ui::AddFrame(this, this, QStringLiteral("BoxMRCA"), {0, 0, 1025, 618});
  BoxMRCA->SetLook(kBoxFill, 2, kBoxEdge, QColor(0xB6, 0xB6, 0x69));

  // Headings and the widths string below pair up by position, 15 of each, so a column added to one
  // needs an entry in the other.
  QStringList relHeadings = {QStringLiteral("Relative"),
                             QStringLiteral("Side"),
                             QStringLiteral("Chr"),
                             QStringLiteral("Start"),
                             QStringLiteral("End"),
                             QStringLiteral("cMs"),
                             QStringLiteral("Relationship"),
                             QStringLiteral("*"),
                             QStringLiteral("*"),
                             QStringLiteral("*"),
                             QStringLiteral("Group"),
                             QStringLiteral("MRCA Note"),
                             QStringLiteral("*"),
                             QString(),
                             QStringLiteral("Status")};
  OverlappingSegmentList =
      ui::AddListBox(BoxMRCA, this, QStringLiteral("OverlappingSegmentList"), {410, 39, 615, 551}, relHeadings,
                     QStringLiteral("25%,6%,6%,7%,7%,8%,0,0,0,0,0,*,0,0,0"),
                     QStringLiteral("Double Click to move to selected relative record or right click for menu"));
  OverlappingSegmentList->SetDefaultRowHeight(22);
  OverlappingSegmentList->SetMultipleSelection(true);
  OverlappingSegmentList->SetColumnsResizable(true);
  OverlappingSegmentList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SegmentsLabel = ui::AddLabel(BoxMRCA, this, QStringLiteral("SegmentsLabel"), {409, 7, 616, 20},
                               QStringLiteral("Relatives Associated with Selected DNA Segment"),
                               {true, false, false, Qt::AlignCenter});

  BoxDNASegments = ui::AddFrame(BoxMRCA, this, QStringLiteral("BoxDNASegments"), {0, 0, 410, 618});
  BoxDNASegments->SetLook(kBoxFill, 2, kBoxEdge, kBoxEdge);
  // Again headings and widths go together, 11 of each; the cells that RowCells delivers have to
  // follow this order too.
  QStringList headings = {QStringLiteral("Profile"),
                          QStringLiteral("Chr"),
                          QStringLiteral("Start"),
                          QStringLiteral("End"),
                          QStringLiteral("cMs"),
                          QStringLiteral("Side"),
                          QStringLiteral("Group"),
                          QStringLiteral(" "),
                          QString(),
                          QString(),
                          QString()};
  MatchList = ui::AddListBox(BoxDNASegments, this, QStringLiteral("MatchList"), {2, 123, 406, 493}, headings,
                             QStringLiteral("15%,10%,14%,13%,13%,10%,*,0,0,0,0"),
                             QStringLiteral("Double click to move to DNA segment on chromosome browser"));
  MatchList->SetDefaultRowHeight(22);
  MatchList->SetMultipleSelection(true);
  MatchList->SetColumnsResizable(true);
  MatchList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SegmentTitle = ui::AddLabel(BoxDNASegments, this, QStringLiteral("SegmentTitle"), {0, 100, 410, 20},
                              QStringLiteral("Select DNA Segment"), {true, false, false, Qt::AlignCenter});

  MRCABox = ui::AddFrame(BoxDNASegments, this, QStringLiteral("MRCABox"), {0, 0, 410, 97});
  MRCABox->SetLook(kBoxFill, 2, kBoxEdge, kBoxEdge);
  // Stays off until EnableMRCABox finds a selected row.
  MRCABox->setEnabled(false);
  DNAComparison =
      ui::AddLabel(MRCABox, this, QStringLiteral("DNAComparison"), {0, 5, 410, 20},
                   QStringLiteral("Assign MRCA to Selected DNA Segment"), {true, false, false, Qt::AlignCenter});
  ui::TextLook help{false, true, false, Qt::AlignCenter};
  help.wrap = true;
  MRCAHelp = ui::AddLabel(MRCABox, this, QStringLiteral("MRCAHelp"), {0, 27, 410, 35},
                          QStringLiteral("Select the child of the MRCAs from whom this DNA \nis inherited by the "
                                         "profile person."),
                          help);
  SegmentMRCA = ui::Add<QComboBox>(MRCABox, this, QStringLiteral("SegmentMRCA"), {9, 66, 223, 22});
  // Must come before the completer calls: a combo box that is not editable has no completer, and
  // they would run on a null pointer.
  SegmentMRCA->setEditable(true);
  // Return on an unknown text adds no row. The rows after the prompt carry an ancestor id as their
  // data, which a typed row would lack.
  SegmentMRCA->setInsertPolicy(QComboBox::NoInsert);
  SegmentMRCA->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  // Matches anywhere in the name and, with the line above, in any case: typing "smith" offers
  // "John Smith" as well as "Smithson".
  SegmentMRCA->completer()->setFilterMode(Qt::MatchContains);
  SegmentMRCA->completer()->setCompletionMode(QCompleter::PopupCompletion);
  SegmentMRCA->addItem(kPrompt);
  SegmentMRCA->setCurrentIndex(0);
  TheGroup =
      ui::AddTextField(MRCABox, this, QStringLiteral("TheGroup"), {237, 66, 100, 22}, QStringLiteral("Group Name"));
  TheGroup->setEnabled(false);
  btnSave = ui::AddButton(MRCABox, this, QStringLiteral("btnSave"), {342, 66, 60, 22}, QStringLiteral("Save"),
                          QStringLiteral("Save MRCA assignment"));
  btnSave->SetTopLeft(kBoxEdge);
  btnSave->SetBottomRight(QColor(0x58, 0x58, 0x2C));
  btnSave->setEnabled(false);

  btnMaternal =
      ui::AddCheckBox(BoxMRCA, this, QStringLiteral("btnMaternal"), {483, 590, 80, 20}, QStringLiteral("Maternal"),
                      QStringLiteral("Display DNA segments marked as maternal"), true);
  btnPaternal =
      ui::AddCheckBox(BoxMRCA, this, QStringLiteral("btnPaternal"), {575, 590, 80, 20}, QStringLiteral("Paternal"),
                      QStringLiteral("Display DNA segments marked as paternal"), true);
  btnBoth = ui::AddCheckBox(BoxMRCA, this, QStringLiteral("btnBoth"), {667, 590, 62, 20}, QStringLiteral("Both"),
                            QStringLiteral("Display DNA segments marked as Both"), true);
  btnUnknown = ui::AddCheckBox(BoxMRCA, this, QStringLiteral("btnUnknown"), {732, 590, 80, 20},
                               QStringLiteral("Unknown"), QStringLiteral("Display DNA segments marked as '?'"), true);
  btnIBS = ui::AddCheckBox(BoxMRCA, this, QStringLiteral("btnIBS"), {824, 590, 61, 20}, QStringLiteral("IBS"),
                           QStringLiteral("Display DNA segments marked as IBS"), true);
  btnMRCA = ui::AddCheckBox(BoxMRCA, this, QStringLiteral("btnMRCA"), {897, 590, 80, 20}, QStringLiteral("MRCA"),
                            QStringLiteral("Display DNA segments marked as MRCA"), false);

  MatchList_Open();
  // The panel gets functions instead of values, so the row, the side boxes and the relative are
  // asked for at each use and are up to date after a reload or a switch of profile. Its
  // reloadSegments passes -1, which keeps the selected position.
  relatives_ = std::make_unique<SegmentRelatives>(
      *OverlappingSegmentList, *SegmentsLabel,
      SegmentRelatives::Panel{.segments = *MatchList,
                              .profileOfRow = [this](int row) { return ProfileOfRow(row); },
                              .segmentOfRow = [this](int row) { return SegmentOfRow(row); },
                              .sideFilter = [this] { return CurrentSideFilter(); },
                              .openRelative = [this] { return RelativeShown(); },
                              .openRelativeName = &MRCAControl::RelativeShownName,
                              .relativePage = &MRCAControl::RelativePage,
                              .changeProfile = [this] { ChangeProfile(); },
                              .reloadSegments = [this] { LoadMatches(-1); }});

  // One action serves all six boxes, since CurrentSideFilter reads them together and the lists are
  // rebuilt from the whole filter.
  for (ui::CustomCheckBox* box : {btnMaternal, btnPaternal, btnBoth, btnUnknown, btnIBS, btnMRCA})
    box->Action = [this](ui::CustomCheckBox*) { btnMRCA_Action(); };
  connect(TheGroup, &QLineEdit::textChanged, this, [this] { TheGroup_TextChange(); });
  // Choosing a row of an editable combo box can fire both this signal and editTextChanged, so
  // AncestorChosen may run twice for one choice and has to give the same result each time.
  connect(SegmentMRCA, &QComboBox::currentIndexChanged, this, [this] { SegmentMRCA_Change(); });
  connect(SegmentMRCA, &QComboBox::editTextChanged, this, [this] { SegmentMRCA_TextChanged(); });
  btnSave->MouseUp = [this](ui::CustomButton*, int, int) { btnSave_MouseUp(); };

  ui::ListBox* list = MatchList;
  list->CellBackgroundPaint = [this](ui::CellGraphics& g, int r, int c) {
    return MatchList_CellBackgroundPaint(g, r, c);
  };
  list->CellTextPaint = [this](ui::CellGraphics& g, int r, int c, int, int) {
    return MatchList_CellTextPaint(g, r, c);
  };
  list->CellClick = [this](int r, int c, int x, int y) { return MatchList_CellClick(r, c, x, y); };
  list->CellAction = [this](int r, int c) { MatchList_CellAction(r, c); };
  list->SetStoresEdits(true);
  list->CompareRows = [this](int a, int b, int c, int& result) { return MatchList_CompareRows(a, b, c, result); };
  list->DoubleClick = [this] { MatchList_DoubleClick(); };
  list->Change = [this] { MatchList_Change(); };
  list->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return MatchList_ConstructContextualMenu(base, x, y);
  };
  list->ContextualMenuAction = [this](QAction* item) { return MatchList_ContextualMenuAction(item); };
}

// Defined where SegmentRelatives is a complete type, as deleting it through relatives_ requires.
// Members are destroyed before the QWidget base deletes its children, so relatives_ goes before
// the lists it refers to.
MRCAControl::~MRCAControl() = default;

// The columns of the right list depend on whether notes are on, so the widths are set again at
// each opening from the panel's present NoteOn.
void MRCAControl::Event_Open() {
  PageContainer::Event_Open();
  relatives_->SetColumnWidths(relatives_->NoteOn);
}

// Columns 1 to 4 hold the chromosome, start, end and cMs, whose figures line up on the right.
// Sorting starts on the profile column, where MatchList_CompareRows settles ties by position on
// the chromosome.
void MRCAControl::MatchList_Open() {
  for (int c = 1; c <= 4; ++c) MatchList->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  MatchList->SetColumnSortDirection(1, Qt::AscendingOrder);
  MatchList->SetSortedColumn(0);
}

// ---------------------------------------------------------------- helpers

RelativeContainer* MRCAControl::RelativePage() { return PageHost::Instance() ? Host().RelativePage() : nullptr; }
// Gives an empty string when there is no host, page or name label, so callers can build messages
// from it without a test.
QString MRCAControl::RelativeShownName() {
  RelativeContainer* page = RelativePage();
  return page && page->RelativeName ? page->RelativeName->text() : QString();
}

// The fraction is dropped towards zero, not rounded: a cell read as 12.7 gives 12, and -1.5 gives
// -1.
qint64 MRCAControl::ToId(const QString& cell) { return static_cast<qint64>(std::trunc(Utilities::toNumber(cell))); }

qint64 MRCAControl::ProfileOfRow(int row) const { return ToId(MatchList->Cell(row, CellProfileId)); }
// The segment's id is the tag that LoadMatches and AddMatchListRow put on the row, not a cell. It
// moves with the row when the list is sorted, which a remembered row number does not.
qint64 MRCAControl::SegmentOfRow(int row) const { return MatchList->RowTag(row).toLongLong(); }

MRCAPanelData::SideFilter MRCAControl::CurrentSideFilter() const {
  // The boxes are matched to the members of SideBoxes by position alone, so two swapped names
  // would compile and filter the wrong sides.
  return SideBoxes{btnMaternal, btnPaternal, btnBoth, btnUnknown, btnIBS, btnMRCA}.Read();
}

// Copies the side, group and confirmed state of a row for MarkSideGroup, which reads these fields
// and not the row. Call it before marking, or the marks of an earlier row are spread. The group is
// cleaned on the way, so it may differ from the text in the cell.
void MRCAControl::TakeMarks(int row) {
  SelectedSide = MatchList->Cell(row, CellSide);
  SelectedGroup = CleanGroup(MatchList->Cell(row, CellGroup));
  SelectedConfirmed = Utilities::StringToBoolean(MatchList->Cell(row, CellConfirmed));
}

// ---------------------------------------------------------------- the box

void MRCAControl::btnMRCA_Action() { LoadMRCABox(); }

// Runs for texts set by code as well as for typing. ClearAncestors and AncestorChosen therefore
// clear the flag after they have written the field.
void MRCAControl::TheGroup_TextChange() { hasGroupChanged = true; }

// Without a selected row both the ancestors and the relatives stay as they are. The ancestors
// offered are those of the profile in the selected row, which need not be the current profile.
void MRCAControl::LoadMRCABox() {
  const int row = MatchList->ListIndex();
  if (!MatchList->IsRow(row)) return;
  WaitCursor wait;
  LoadAncestorList(ProfileOfRow(row));
  relatives_->ShowRelatives(relatives_->SelectBy);
}

// Makes the profile of the selected segment the current one. Nothing happens without a row, when
// the profile is not found, when it is current already, or while SelectBy is 11.
void MRCAControl::ChangeProfile() {
  const int row = MatchList->ListIndex();
  if (!MatchList->IsRow(row) || !Current()) return;
  RowSetPtr rs = ProfileMethods::ToProfile(MatchList->Cell(row, CellProfileId).trimmed(), 5);
  if (!rs) return;
  const qint64 id = rs->Column(QStringLiteral("Id")).IntegerValue();
  if (relatives_->SelectBy == 11 || id == CurrentProfileId()) return;
  // Cancelled to keep a changed document: the profile stays.
  App().Main().SwitchProfile(id, MainHooks::Tell::Pages);
}

// Signals are left on, so the return to the prompt reaches AncestorChosen, which disables the
// group field and Save. The flag is cleared last because emptying the field sets it.
void MRCAControl::ClearAncestors() {
  SegmentMRCA->clear();
  SegmentMRCA->addItem(kPrompt);
  SegmentMRCA->setCurrentIndex(0);
  TheGroup->clear();
  hasGroupChanged = false;
}

void MRCAControl::ClearMatchForm() {
  OverlappingSegmentList->DeleteAllRows();
  ClearAncestors();
  MatchList->DeleteAllRows();
  // Last, because the box is enabled by the selected row, and only now are the rows gone.
  EnableMRCABox();
}

// ---------------------------------------------------------------- the segment list

void MRCAControl::LoadMatches(qint64 segmentId) {
  // Rebuilds the segment list and selects segmentId, where a negative id means no particular
  // segment. From here on MatchList_Change and LoadAncestorList return at once, so the rows being
  // removed and added start no reads of their own.
  IgnoreGuard ignore(IgnoreChanges);
  MatchList->DeleteAllRows();
  // No choice at all, not even the prompt: AncestorChosen gets -1 and switches the group field and
  // Save off while the list is rebuilt.
  SegmentMRCA->setCurrentIndex(-1);
  const std::vector<SegmentRow> rows = LoadSegmentRows(RelativeShown());
  if (rows.empty()) {
    EnableMRCABox();
    // With no segment left, the right list is refreshed only for these two values of SelectBy; for
    // others it is left as it stands.
    if (relatives_->SelectBy == 11 || relatives_->SelectBy == 9) relatives_->ShowRelatives(relatives_->SelectBy);
    return;
  }
  std::vector<ui::ListBox::NewRow> add;
  add.reserve(rows.size());
  for (const SegmentRow& r : rows) {
    ui::ListBox::NewRow n;
    n.cells = RowCells(r);
    // SegmentOfRow reads this id back, and edits, marks and deletions find their segment by it.
    n.tag = r.MatchId;
    n.toolTips.insert(CellProfile, r.ProfileName);
    add.push_back(std::move(n));
  }
  MatchList->AppendRows(std::move(add));
  // Has to come before the search below, as sorting moves rows and the position found would point
  // to another segment.
  MatchList->Sort();

  int select = -1;
  for (int r = 0; r <= MatchList->LastIndex() && segmentId >= 0; ++r) {
    if (SegmentOfRow(r) == segmentId) {
      select = r;
      break;
    }
  }
  // SelectedMatch is a position, not an id. After LoadMatches(-1) with SelectedMatch 4, row 4 of
  // the new list is selected, whichever segment is there now; if only 3 rows remain, LastIndex is
  // 2, the test fails and row 0 is taken.
  if (select < 0 && SelectedMatch >= 0 && SelectedMatch <= MatchList->LastIndex())
    select = static_cast<int>(SelectedMatch);
  if (select < 0) {
    MatchList->SetListIndex(0);
    select = 0;
  } else {
    MatchList->SetListIndex(select);
    MatchList->ScrollToRow(select);
  }
  // Stored by hand, since MatchList_Change, which otherwise keeps it, is muted.
  SelectedMatch = select;
  // Lifted before the guard goes out of scope, because LoadMRCABox below calls LoadAncestorList,
  // which does nothing while the flag is set. The guard then merely clears it once more.
  IgnoreChanges = false;
  EnableMRCABox();
  LoadMRCABox();
}

// The box belongs to the selected row, however it came to be selected: a
// row the load selects (which no change of selection follows) is ready to
// be assigned at once.
void MRCAControl::EnableMRCABox() { MRCABox->setEnabled(MatchList->IsRow(MatchList->ListIndex())); }

// Adds one row with the same cells, tag and tool tip as a load gives it, but neither sorts nor
// selects. The row is created with one empty cell and then filled by column number.
void MRCAControl::AddMatchListRow(const MRCAPanelData::SegmentRow& row) {
  const int r = MatchList->AddRow({QString()});
  MatchList->SetRowTag(r, row.MatchId);
  const QStringList cells = RowCells(row);
  for (int c = 0; c < cells.size(); ++c) MatchList->SetCell(r, c, cells[c]);
  MatchList->SetCellToolTip(r, CellProfile, row.ProfileName);
}

bool MRCAControl::MatchList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  Utilities::PaintBackground(*MatchList, row, g);
  return true;
}

// Sets only the colour and weight and draws nothing itself. The selected row is bold.
bool MRCAControl::MatchList_CellTextPaint(ui::CellGraphics& g, int row, int) {
  if (!MatchList->IsRow(row)) return false;
  g.ForeColor = SourceMethods::ColorMe(Utilities::toNumber(MatchList->Cell(row, CellSource)));
  g.Bold = row == MatchList->ListIndex();
  // Comes after the source colour so that a hidden segment's colour wins. The size test protects
  // the index 9, which needs at least ten default colours.
  if (Utilities::StringToBoolean(MatchList->Cell(row, CellHidden)) && App().DefaultColors.size() > 9)
    g.ForeColor = App().DefaultColors[9];
  return false;
}

// Sets result and returns true for columns 0 to 4; for the side, group and later columns it
// returns false and leaves result untouched.
bool MRCAControl::MatchList_CompareRows(int row1, int row2, int column, int& result) {
  if (!MatchList->IsRow(row1) || !MatchList->IsRow(row2) || column > MatchList->ColumnCount()) return false;
  const auto compare = [&](int c) { return Utilities::ListboxSort(*MatchList, row1, row2, c); };
  switch (column) {
    case 0:
      result = compare(0);
      // Ties go on to the chromosome, start and end. Two rows of one profile on chromosome 7 with
      // starts 100 and 250 are equal in columns 0 and 1, so column 2 decides and column 3 is not
      // looked at.
      for (int c = 1; result == 0 && c <= 3; ++c) result = compare(c);
      return true;
    case 1:
      result = compare(1);
      // The same chain entered one step later: equal chromosomes are ordered by start, then by
      // end, whatever the profile.
      for (int c = 2; result == 0 && c <= 3; ++c) result = compare(c);
      return true;
    case 2:
    case 3:
    case 4: result = compare(column); return true;
    default: return false;
  }
}

void MRCAControl::MatchList_Change() {
  if (IgnoreChanges) return;
  // The row's ancestors and relatives are read once a statement beside the
  // window has given the connection back, for the row chosen by then.
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { MatchList_Change(); }, "MatchRow");
    return;
  }
  // The row is read only here, after the wait, so a call that was put off works on the present
  // selection and not on the one that caused it.
  const int row = MatchList->ListIndex();
  EnableMRCABox();
  if (!MatchList->IsRow(row)) {
    OverlappingSegmentList->DeleteAllRows();
  } else {
    // Choosing a segment leaves mode 11, so that LoadMRCABox below lists relatives by SelectBy 3.
    if (relatives_->SelectBy == 11) relatives_->SelectBy = 3;
    App().Main().SetStatus(MatchList->Cell(row, CellSNPs) + QStringLiteral(" SNPs"));
  }
  // Remembered as a position for the next LoadMatches; -1 makes that load fall back to row 0.
  SelectedMatch = MatchList->IsRow(row) ? row : -1;
  // Tests the row itself, so with nothing selected this reads nothing and the emptied right list
  // stays empty.
  LoadMRCABox();
}

// Opens an editor for the side and group cells only; other columns and a click that asks for the
// menu return false. For a read-only project the click ends here without an editor.
bool MRCAControl::MatchList_CellClick(int row, int column, int, int) {
  if (!MatchList->IsRow(row) || MatchList->IsContextualClick()) return false;
  if (column != CellSide && column != CellGroup) return false;
  if (App().RefuseWhenReadOnly()) return true;
  // The values before the edit, against which MatchList_CellAction later decides whether anything
  // was changed.
  SelectedSide = MatchList->Cell(row, CellSide);
  SelectedGroup = CleanGroup(MatchList->Cell(row, CellGroup));
  SelectedConfirmed = Utilities::StringToBoolean(MatchList->Cell(row, CellConfirmed));
  // The raw cell text, kept beside the cleaned SelectedGroup so that a refused name can be
  // replaced by exactly what was shown.
  editOld_ = MatchList->Cell(row, column);
  MatchList->EditCell(row, column);
  return true;
}

void MRCAControl::MatchList_CellAction(int row, int column) {
  if (!MatchList->IsRow(row) || column >= MatchList->ColumnCount()) return;
  if (column != CellSide && column != CellGroup) return;
  // Both ids are taken now, while the row number still fits; the storing below may run after the
  // list has been sorted or loaded again.
  const qint64 profileId = ProfileOfRow(row);
  const qint64 segmentId = SegmentOfRow(row);
  const QString text = MatchList->Cell(row, column);
  // An unchanged side, upper and lower case being the same, is not stored again, and the confirmed
  // mark stays.
  if (column == CellSide && text.compare(SelectedSide, Qt::CaseInsensitive) == 0) return;
  if (column == CellGroup) {
    if (text.compare(SelectedGroup, Qt::CaseInsensitive) == 0) {
      // Nothing is stored for an unchanged group, nor for one that differs only in case, such as
      // "smith" for "Smith"; the groups are still reset.
      GroupMethods::ResetGroups();
      return;
    }
    // A blank entry passes and is stored like any other. Refused is a text that has characters but
    // loses them all in CleanGroup.
    if (!text.trimmed().isEmpty() && CleanGroup(text).isEmpty()) {
      // Nothing of the typed name would remain: keep what was stored.
      Utilities::ShowMsg(Owner(), QStringLiteral("Invalid Group Name"));
      MatchList->SetCell(row, CellGroup, editOld_);
      return;
    }
  }
  // Stored once a statement beside the window has given the connection
  // back; the row is found again by its segment and profile, which a
  // listing meanwhile may have moved.
  AfterLoan(this, [this, row, column, profileId, segmentId, text] {
    const QString shown =
        column == CellSide ? EditSide(profileId, segmentId, text) : EditGroup(profileId, segmentId, text);
    const int at =
        MatchList->FindRow(row, [&](int r) { return SegmentOfRow(r) == segmentId && ProfileOfRow(r) == profileId; });
    // The cell gets what the edit function returned, which may differ from the typed text, and the
    // row no longer counts as confirmed. If the segment has left the list meanwhile, the edit is
    // stored all the same and there is no cell to update.
    if (at >= 0) {
      MatchList->SetCell(at, column, shown);
      MatchList->SetCell(at, CellConfirmed, QStringLiteral("False"));
    }
    if (column == CellGroup) GroupMethods::ResetGroups();
  });
}

void MRCAControl::MatchList_DoubleClick() {
  if (RelativeContainer* page = RelativePage()) page->CheckForChange();
  const int row = MatchList->ListIndex();
  if (!MatchList->IsRow(row)) return;
  // Intent and name are worked out before ChangeProfile, because a switch of profile can reload
  // this list and change the row they are read from.
  const BrowserIntent intent = ToBrowserIntent(MatchList->RowCells(row), RelativeShown());
  const QString name = RelativeShownName();
  ChangeProfile();
  if (!PageHost::Instance()) return;
  MatchControl* browser = Host().MatchPage();
  {
    // The page prepares its list once, when it is shown.
    QSignalBlocker block(browser->btnChr);
    browser->btnChr->setCurrentIndex(intent.ChrRow);
  }
  browser->Chr = intent.Chr;
  browser->StartPoint = intent.StartPoint;
  browser->EndPoint = intent.EndPoint;
  browser->RelativeId = intent.RelativeId;
  // Stays set while the side boxes are changed and is taken back afterwards, so the browser can
  // tell these changes from a user's.
  browser->Processing = true;
  browser->btnMaternal->setChecked(intent.Maternal);
  browser->btnPaternal->setChecked(intent.Paternal);
  // Unknown is optional: without a value the browser's box keeps its state, while the maternal and
  // paternal boxes are set in every case.
  if (intent.Unknown) browser->btnUnknown->setChecked(*intent.Unknown);
  browser->Processing = false;
  browser->DisplayOption = intent.DisplayOption;
  App().Main().SetStatus(QStringLiteral("Displaying matches that overlap with ") + name +
                         QStringLiteral(" (Use ESC to return to full display)."));
  // Selecting the page that is already shown would be no change of page, so its refresh is called
  // directly. Everything the browser needs has been set by this point.
  if (Host().CurrentPage() == Page::SegmentList) {
    browser->OnPageChange();
  } else {
    Host().SelectPage(Page::SegmentList);
  }
  browser->MatchListBox->setFocus();
}

// ---------------------------------------------------------------- the context menu

bool MRCAControl::MatchList_ConstructContextualMenu(QMenu& base, int x, int y) {
  // The menu is built for the selected row. Without one the result is false; a click outside the
  // rows returns true with no items added.
  const int row = MatchList->ListIndex();
  if (!MatchList->IsRow(row)) return false;
  if (MatchList->RowAt(x, y) < 0) return true;
  // Decides between the Hide and Unhide captions by the selected row alone, even when several rows
  // are selected.
  const bool hidden = Utilities::StringToBoolean(MatchList->Cell(row, CellHidden));
  QMenu* mark = base.addMenu(QStringLiteral("Mark Side/Group"));
  // MenuAction recognises an item by its exact caption, so a wording changed here must be changed
  // there as well, both in the list of writing commands and in the branch that carries it out.
  for (const char* c : {"Mark Side, MRCA and Group for Profile", "Mark Side, MRCA and Group for All Profiles", "-",
                        "Mark Side, MRCA and Group for Selected", "-", "Mark Family Group for All Profiles"})
    ui::ListBox::AddMenuItem(*mark, QString::fromLatin1(c));
  QMenu* hide = base.addMenu(QStringLiteral("Hide/Delete"));
  ui::ListBox::AddMenuItem(*hide, hidden ? QStringLiteral("Unhide Segment") : QStringLiteral("Hide Segment"));
  for (const char* c : {"-", "Delete Selected Segments", "Delete Redundant Segments"})
    ui::ListBox::AddMenuItem(*hide, QString::fromLatin1(c));
  QMenu* exporting = base.addMenu(QStringLiteral("Export"));
  for (const char* c : {"Copy Matches to Clipboard", "-", "Export Displayed Data to .csv file"})
    ui::ListBox::AddMenuItem(*exporting, QString::fromLatin1(c));
  ui::ListBox::AddMenuItem(base, QStringLiteral("-"));
  ui::ListBox::AddMenuItem(base, QStringLiteral("Summarize Shared cMs by Profile"));
  return true;
}

bool MRCAControl::MatchList_ContextualMenuAction(QAction* item) { return item && MenuAction(item->text()); }

// Carries out a menu command given by its caption. Text is enough to repeat the call later, when
// the menu and its QAction may be gone.
bool MRCAControl::MenuAction(const QString& caption) {
  const auto is = [&](const char* c) { return caption == QLatin1String(c); };
  // Commands that need the connection and a writable project. The copy and the .csv export are not
  // among them, so they work on a read-only project and while the connection is lent.
  const bool writes = is("Mark Family Group for All Profiles") || is("Delete Redundant Segments") ||
                      is("Hide Segment") || is("Unhide Segment") || is("Delete Selected Segments") ||
                      is("Mark Side, MRCA and Group for Selected") ||
                      is("Mark Side, MRCA and Group for All Profiles") || is("Mark Side, MRCA and Group for Profile") ||
                      is("Summarize Shared cMs by Profile");
  // Taken up once a statement beside the window has given the connection
  // back; refused before any question while other work holds the project.
  if (writes && App().Project().IsLent()) {
    AfterLoan(this, [this, caption] { MenuAction(caption); });
    return true;
  }
  // The whole command is put off, to come back through MenuAction and pass these tests again. True
  // tells the caller that it has been taken up.
  if (writes && ui::TaskStatus::PutOffForCommit(this, [this, caption] { MenuAction(caption); })) return true;
  if (writes && (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld())) return false;
  // Row and relative are read after the waiting, so a command that was put off acts on what is
  // selected and shown when it finally runs.
  const int row = MatchList->ListIndex();
  const qint64 relativeId = RelativeShown();
  if (is("Mark Family Group for All Profiles")) {
    std::vector<FamilyMark> marks;
    // Takes every listed row, selected or not, with its profile, side and group.
    for (int r = 0; r <= MatchList->LastIndex(); ++r)
      marks.push_back({ProfileOfRow(r), MatchList->Cell(r, CellSide), MatchList->Cell(r, CellGroup)});
    MarkFamilyGroupForAll(relativeId, marks);
    if (RelativeContainer* page = RelativePage()) page->LoadRelativeRecord(relativeId, -1);
    Q_EMIT App().Events().RelativeChanged(relativeId, true, -1);
  } else if (is("Delete Redundant Segments")) {
    if (Utilities::YesNo(Owner(), QStringLiteral("Confirm Delete"),
                         QStringLiteral("Delete segments whose start and end points are contained within another "
                                        "segment?"))) {
      const int deleted = DeleteRedundantSegments();
      Utilities::ShowMsg(Owner(), QString::number(deleted) + QStringLiteral(" Deleted"));
    }
  } else if (is("Hide Segment") || is("Unhide Segment")) {
    if (!MatchList->IsRow(row) || !SetSegmentHidden(ProfileOfRow(row), SegmentOfRow(row), is("Hide Segment")))
      return false;
    // The -1 keeps the selected position, so the list does not jump back to its top.
    LoadMatches(-1);
  } else if (is("Delete Selected Segments")) {
    if (Utilities::YesNo(Owner(), QStringLiteral("Confirm Delete"), QStringLiteral("Delete selected segments?"))) {
      // Deletes from the database only; the rows stay in the list during the loop, so row numbers
      // and selection hold until the reload below.
      for (int r = 0; r <= MatchList->LastIndex(); ++r)
        if (MatchList->Selected(r)) MatchMethods::DeleteMatch(SegmentOfRow(r));
    }
    LoadMatches(-1);
  } else if (is("Mark Side, MRCA and Group for Selected")) {
    if (!MatchList->IsRow(row)) return false;
    if (!Utilities::YesNo(Owner(), QStringLiteral("Mark Selected DNA Segments"),
                          QStringLiteral("Set Selected DNA segments to the ") + MatchList->Cell(row, CellGroup) +
                              QStringLiteral(" group?")))
      return false;
    // The selected row supplies the marks for all the others. The question was asked once above,
    // as MarkSideGroup asks none when it is given a row.
    TakeMarks(row);
    for (int r = 0; r <= MatchList->LastIndex(); ++r)
      if (MatchList->Selected(r)) MarkSideGroup(false, r);
    // Only after the loop: a reload inside it would drop the selection being walked through.
    LoadMatches(-1);
    relatives_->ShowRelatives(relatives_->SelectBy);
  } else if (is("Export Displayed Data to .csv file")) {
    Utilities::ExportCSV(*MatchList, QStringLiteral("xxx"));
  } else if (is("Mark Side, MRCA and Group for All Profiles") || is("Mark Side, MRCA and Group for Profile")) {
    // With no row selected the marks are not refreshed, but MarkSideGroup then reports that and
    // stores nothing.
    if (MatchList->IsRow(row)) TakeMarks(row);
    MarkSideGroup(is("Mark Side, MRCA and Group for All Profiles"), -1);
    LoadMatches(-1);
    relatives_->ShowRelatives(relatives_->SelectBy);
  } else if (is("Summarize Shared cMs by Profile")) {
    App().Main().SetWaitCursor(true);
    ICWMethods::SummarizeSharedCMS(relativeId, true);
    if (RelativeContainer* page = RelativePage()) page->LoadRelativeRecord(relativeId, -1);
    Utilities::ShowMsg(Owner(), QStringLiteral("Complete.  See Relative Detail-About page."));
    App().Main().SetWaitCursor(false);
  } else if (is("Copy Matches to Clipboard")) {
    std::vector<QStringList> rows;
    for (int r = 0; r <= MatchList->LastIndex(); ++r) rows.push_back(MatchList->RowCells(r));
    Utilities::ToClipboard(CopyText(RelativeShownName(), rows));
  }
  // Reached after the commands that ran to their end, and also after a question answered with no
  // in the branches that do not return; the early returns above skip it.
  Q_EMIT App().Events().SegmentMapOutdated();
  return true;
}

// Puts the list in ascending order of profile first. The Data prefix is needed because the plain
// name would call this method again. The reload is passed along as a function.
int MRCAControl::DeleteRedundantSegments() {
  MatchList->SetSortedColumn(0);
  MatchList->SetSortDirection(Qt::AscendingOrder);
  return Data::DeleteRedundantSegments(RelativeShown(), [this] { LoadMatches(-1); });
}

// ---------------------------------------------------------------- marking

void MRCAControl::MarkSideGroup(bool allProfiles, int row) {
  // Given a row, marks that one segment without asking; with row -1, marks the segments shared
  // with the selected row's profile, or those of all profiles, after a question. A selected row is
  // required in both cases.
  const int selected = MatchList->ListIndex();
  if (!MatchList->IsRow(selected)) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Select DNA Segment first"));
    return;
  }
  const qint64 relativeId = RelativeShown();
  // The marks come from the Selected fields, so TakeMarks has to have run for the row whose marks
  // are wanted.
  const Marks marks{SelectedSide, SelectedGroup, SelectedConfirmed};
  if (row != -1) {
    if (!MatchList->IsRow(row)) return;
    WaitCursor wait;
    // The -1 stands in the place of the profile, as the segment id alone settles what is marked;
    // for the wider scopes below it stands in the place of the segment.
    Data::MarkSideGroup(MarkScope::Segment, relativeId, -1, SegmentOfRow(row), marks);
  } else {
    const QString name = RelativeShownName();
    const QString question = allProfiles
                                 ? QStringLiteral("Set all of ") + name + QStringLiteral("'s DNA segments to '") +
                                       SelectedGroup + QStringLiteral("' group?")
                                 : QStringLiteral("Set all of ") + name + QStringLiteral("'s DNA segments with ") +
                                       MatchList->Cell(selected, CellProfile) + QStringLiteral(" to '") +
                                       SelectedGroup + QStringLiteral("' group?");
    if (!Utilities::YesNo(Owner(), QStringLiteral("Mark All DNA Segments"), question,
                          QStringLiteral("If yes, the MRCAs, Group and Side indicators will be replaced with those of "
                                         "the currently selected DNA segment.")))
      return;
    WaitCursor wait;
    Data::MarkSideGroup(allProfiles ? MarkScope::AllProfiles : MarkScope::Profile, relativeId, ProfileOfRow(selected),
                        -1, marks);
  }
  ui::RestoreStatus();
}

// Stores the group for one segment and shows the side that comes back with it. Without a result
// the cells stay unchanged. MarkFamilyGroup has to run before the reload, after which the same row
// number may belong to another segment.
void MRCAControl::SaveSideGroup(int row, const QString& group) {
  if (!MatchList->IsRow(row)) return;
  if (const auto side = Data::SaveSideGroup(ProfileOfRow(row), SegmentOfRow(row), group)) {
    MatchList->SetCell(row, CellSide, *side);
    MatchList->SetCell(row, CellGroup, group);
  }
  MarkFamilyGroup(row, group);
  LoadMatches(-1);
}

void MRCAControl::MarkFamilyGroup(int row, const QString& group) {
  if (!MatchList->IsRow(row)) return;
  const qint64 profileId = ProfileOfRow(row);
  const qint64 relativeId = RelativeShown();
  // When nothing was stored, the relative page keeps the link it holds.
  if (!Data::MarkFamilyGroup(profileId, relativeId, group)) return;
  RelativeContainer* page = RelativePage();
  // A negative id would read the links of every profile.
  if (page && profileId == CurrentProfileId())
    page->P2R = profileId >= 0 ? ProfileMethods::ToProfileToRelative(relativeId, profileId) : nullptr;
}

// ---------------------------------------------------------------- ancestors

void MRCAControl::LoadAncestorList(qint64 profileId) {
  // Set during LoadMatches, which clears the flag and then asks for the ancestors of the row it
  // has chosen.
  if (IgnoreChanges) return;
  // The ancestors belong to the relative record that stands for the profile person; -1 means there
  // is none.
  const qint64 own = ProfileMethods::GetProfileRelativeId(profileId);
  if (own == -1) return;
  ClearAncestors();
  const std::vector<AncestorRow> rows = LoadAncestorRows(own);
  if (rows.empty()) return;
  const int row = MatchList->ListIndex();
  // The side, group and confirmed state of the selected row decide which ancestors are offered and
  // which of them is preselected.
  const AncestorOffer offer =
      OfferAncestors(rows, MatchList->Cell(row, CellSide), MatchList->Cell(row, CellGroup),
                     MatchList->Cell(row, CellConfirmed).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
  {
    QSignalBlocker block(SegmentMRCA);  // adding rows changes no choice
    for (const AncestorOffer::Entry& e : offer.Entries) SegmentMRCA->addItem(e.Text, e.Id);
  }
  // Done outside the blocker so that the choice reaches AncestorChosen, which fetches its group.
  // Choice counts the prompt as row 0: 2 is the second ancestor, and 0 needs no call because
  // ClearAncestors left the prompt chosen.
  if (offer.Choice != SegmentMRCA->currentIndex()) SegmentMRCA->setCurrentIndex(offer.Choice);
}

void MRCAControl::AncestorChosen(int index) {
  if (App().Project().IsLent()) {
    // The group is read once the connection is back, for the ancestor the
    // pop-up names by then.
    AfterLoan(
        this, [this] { SegmentMRCA_TextChanged(); }, "AncestorChosen");
    return;
  }
  // Both are switched off first, so the prompt (0) and a text that names no row (-1) leave nothing
  // to save.
  TheGroup->setEnabled(false);
  btnSave->setEnabled(false);
  if (index < 1) return;
  TheGroup->setEnabled(true);
  btnSave->setEnabled(true);
  if (const auto group = AncestorGroup(SegmentMRCA->itemData(index).toLongLong())) {
    TheGroup->setText(*group);
    // Writing the field has just set the flag. Clearing it here lets btnSave_MouseUp tell the
    // ancestor's own group name from one the user has typed.
    hasGroupChanged = false;
  }
}

void MRCAControl::SegmentMRCA_TextChanged() {
  // Typed text chooses the row it names, or none.
  const QString text = SegmentMRCA->currentText();
  // The current row is preferred because two ancestors can share a text, and findText would return
  // the first of them. Otherwise the whole text must match, in any case: "john smith" finds "John
  // Smith", while "john" alone gives -1.
  const int index = text == SegmentMRCA->itemText(SegmentMRCA->currentIndex())
                        ? SegmentMRCA->currentIndex()
                        : SegmentMRCA->findText(text, Qt::MatchFixedString);
  AncestorChosen(index);
}

void MRCAControl::SegmentMRCA_Change() {
  AncestorChosen(SegmentMRCA->currentIndex());
  Q_EMIT App().Events().SegmentMapOutdated();
}

// Saves in one of two ways: an untouched group name is simply assigned to the segment, while an
// edited one first renames the ancestor's group and is assigned only if that succeeds.
void MRCAControl::btnSave_MouseUp() {
  const int row = MatchList->ListIndex();
  if (TheGroup->text().trimmed().isEmpty()) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Invalid Group Name"));
    LoadMatches(-1);
    return;
  }
  if (!hasGroupChanged) {
    SaveSideGroup(row, TheGroup->text());
    GroupMethods::ResetGroups();
    return;
  }
  // The name is cleaned and shown before the question, so the user agrees to the text that will be
  // stored. Cleaning can leave nothing of it, hence the second test for a blank name.
  const QString name = CleanGroup(TheGroup->text());
  TheGroup->setText(name);
  if (name.trimmed().isEmpty()) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Invalid Group Name"));
    LoadMatches(-1);
    return;
  }
  if (!Utilities::YesNo(Owner(), QStringLiteral("Change Group Name?"),
                        QStringLiteral("Do you want to change the group name for this ancestor?")))
    return;
  const qint64 own = ProfileMethods::GetProfileRelativeId(ProfileOfRow(row));
  // Only Renamed goes on to the assignment below. The other results return, so the segment never
  // gets a group name that its ancestor did not receive.
  switch (RenameAncestorGroup(SegmentMRCA->currentData().toLongLong(), own, name)) {
    case RenameResult::Duplicate:
      Utilities::ShowMsg(Owner(), QStringLiteral("Cannot change group name as it is already being used"));
      return;
    case RenameResult::NotFound:
      Utilities::ShowMsg(Owner(), QStringLiteral("Ancestor not found"));
      GroupMethods::ResetGroups();
      return;
    case RenameResult::Failed: return;
    case RenameResult::Renamed: break;
  }
  SaveSideGroup(row, name);
  // Last, so that the groups are reset after both the rename and the assignment have been made.
  GroupMethods::ResetGroups();
}
