/*
 * Builds and runs a modal window for entering a relative by hand, with DNA segments and ICWs for
 * that relative. Three ids carry its state: rId for the relative, pId for the profile and sc for
 * the source, with -1 meaning none. The popup handlers update these ids and GetRelative fills the
 * fields from them; because filling the fields also sets the popups, the handlers can be
 * re-entered. Each save copies the window into a ManualEntry::Form, passes it to a ManualEntry
 * function and puts the form back with ShowForm, save that rejected segment values end before that
 * last step. Closing hands rId to the relative page.
 */
#include "pages/manualentry/NewRelativeAdd.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/ProfileMethods.h"
#include "model/ProfilePageData.h"
#include "model/RelativeMethods.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/SourcePopups.h"
#include "ui/TaskStatus.h"

namespace {

// Status text for a relative that exists but is not linked to the chosen profile;
// ProfileList_Change sets it together with enabling Save.
const QString kSaveToList = QStringLiteral("Click 'Save' to add relative to profile's relative list");

QPushButton* AddPushButton(QWidget* parent, const QString& name, const QRect& rect, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(rect);
  b->setFont(ui::SystemFont());
  // Return is handled by the window; no button is a Tab stop.
  b->setAutoDefault(false);
  // Without focus of its own, a clicked button leaves the focus in the field or grid cell being
  // edited, so a click does not by itself end an edit.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QComboBox* AddPopup(QWidget* parent, const QString& name, const QRect& rect, const QString& toolTip) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setGeometry(rect);
  c->setFont(ui::SystemFont());
  c->setToolTip(toolTip);
  c->setFocusPolicy(Qt::StrongFocus);
  return c;
}

QLineEdit* AddField(QWidget* parent, const QString& name, const QRect& rect, const QString& hint,
                    const QString& toolTip) {
  auto* f = new QLineEdit(parent);
  f->setObjectName(name);
  f->setGeometry(rect);
  f->setFont(ui::SystemFont());
  f->setPlaceholderText(hint);
  f->setToolTip(toolTip);
  // Fields start disabled; GetRelative or btnNew_Action enables them once it is known that a new
  // relative is being entered.
  f->setEnabled(false);
  return f;
}

// Every look made here is italic. Text that is not centred sits at the top left, which suits the
// wrapped instruction blocks.
ui::TextLook Look(bool bold, bool centred, bool wrap) {
  ui::TextLook look;
  look.italic = true;
  look.bold = bold;
  look.wrap = wrap;
  look.align = centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop);
  return look;
}

// The entry row's own cell background: the row's stripe, the "+" cell in
// its button colour.
bool PaintEntryCell(ui::ListBox& list, ui::CellGraphics& g, int row, int column, int plusColumn) {
  // Rows past the last one are reported as not painted. For a real row the stripe goes down first,
  // and the "+" cell is then filled over it.
  if (row > list.LastIndex()) return false;
  Utilities::PaintBackground(list, row, g);
  if (column == plusColumn) {
    g.ForeColor = App().ColorBottomRight;
    g.FillRect(0, 0, g.Width(), g.Height());
  }
  return true;
}

// Shared set-up for both entry grids. plusColumn is the cell that acts as the add button: 4 for
// segments, 2 for ICWs. The grid is left disabled, since rows can be stored only for a relative
// that is already known; SetGrids turns it on later.
void SetUpGrid(ui::ListBox* list, int plusColumn, bool scrollBar, int lastSortColumn) {
  list->SetColumnAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
  list->SetColumnAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
  list->SetColumnAlignment(plusColumn, Qt::AlignCenter);
  list->SetDefaultRowHeight(22);
  list->SetMultipleSelection(false);
  list->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  list->setFocusPolicy(Qt::ClickFocus);
  list->setEnabled(false);
  list->CellBackgroundPaint = [list, plusColumn](ui::CellGraphics& g, int row, int column) {
    return PaintEntryCell(*list, g, row, column, plusColumn);
  };
  list->CompareRows = [list, lastSortColumn](int row1, int row2, int column, int& result) {
    // Returning false leaves result untouched, so a missing row or a column outside 0 to
    // lastSortColumn gets no ordering from here.
    if (!list->IsRow(row1) || !list->IsRow(row2) || column < 0 || column > lastSortColumn) return false;
    result = Utilities::ListboxSort(*list, row1, row2, column);
    return true;
  };
}

// Tab in a cell before lastTabColumn edits the next cell of the row; in
// lastTabColumn it only ends the edit, so that the "+" cell is never
// entered (nor the row selected and scrolled to it).
bool TabToNextCell(ui::ListBox* list, int row, int column, const QString& key, int lastTabColumn) {
  if (key != App().Tab || column < 0 || column > lastTabColumn) return false;
  // The open edit is committed before the next cell's edit begins. With lastTabColumn 3, Tab in
  // column 1 commits and opens column 2, while Tab in column 3 commits and stops there.
  list->CommitEdit();
  if (column < lastTabColumn) list->EditCell(row, column + 1);
  return true;
}

}  // namespace

NewRelativeAdd::NewRelativeAdd(QWidget* parent) : PageWindow(parent, {.openAfterShow = true}) {
  setWindowTitle(QStringLiteral("Add Relative Data"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);
  setModal(true);
  setFont(ui::SystemFont());
  resize(600, 400);
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  // Centres the window on the usable screen area, which needs the size set above. With a usable
  // area of 1920 x 1040 at the origin, the centres are (959, 519) and (299, 199), so the window
  // goes to (660, 320). Without a primary screen it is not moved.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  Rectangle13 = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle13"), QRect(0, 0, 600, 400));
  Rectangle13->SetLook(QColor(0xCC, 0xCC, 0x99), 2, QColor(0x80, 0x80, 0x40), QColor(0x80, 0x80, 0x40));
  QWidget* r = Rectangle13;

  ICWTitle6 = ui::AddLabel(r, this, QStringLiteral("ICWTitle6"), QRect(5, 13, 591, 19),
                           QStringLiteral("Select Profile and Source then enter Relative's name and the Relative's "
                                          "key value for that source."),
                           Look(false, true, false));
  ProfileList = AddPopup(r, QStringLiteral("ProfileList"), QRect(31, 44, 221, 22), QStringLiteral("Select Profile"));
  SourceList = AddPopup(r, QStringLiteral("SourceList"), QRect(257, 44, 221, 22), QStringLiteral("Select Source"));
  btnNew = AddPushButton(r, QStringLiteral("btnNew"), QRect(485, 44, 80, 22), QStringLiteral("New"));
  RelativeName = AddField(r, QStringLiteral("RelativeName"), QRect(31, 68, 222, 22),
                          QStringLiteral("Enter Relative Name"), QStringLiteral("Relative Name"));
  RelativeKey = AddField(r, QStringLiteral("RelativeKey"), QRect(256, 69, 222, 22),
                         QStringLiteral("Enter Relative Key"), QStringLiteral("Relative Key"));
  // Tab passes the key field by; it takes the focus by mouse click. The tab order set further down
  // likewise names just the two popups and the name.
  RelativeKey->setFocusPolicy(Qt::ClickFocus);
  // A name the user types is the form's own.
  connect(RelativeName, &QLineEdit::textEdited, this, [this] { shownName_ = QString(); });
  btnSave = AddPushButton(r, QStringLiteral("btnSave"), QRect(485, 69, 80, 22), QStringLiteral("Save"));
  btnSave->setEnabled(false);
  Separator2 = ui::AddSeparator(r, this, QStringLiteral("Separator2"), QRect(100, 106, 400, 4));

  ICWTitle8 = ui::AddLabel(r, this, QStringLiteral("ICWTitle8"), QRect(20, 122, 545, 22),
                           QStringLiteral("Add Segments"), Look(true, true, false));
  ICWTitle2 = ui::AddLabel(r, this, QStringLiteral("ICWTitle2"), QRect(21, 146, 249, 80),
                           QStringLiteral("To add a segment, use the table on the right. Left click on a cell then "
                                          "add a value and when finished, left click on the '+' to add to the "
                                          "database. Close then use F4 to view segments."),
                           Look(false, false, true));
  AddSegListbox = ui::AddListBox(r, this, QStringLiteral("AddSegListbox"), QRect(299, 146, 267, 44),
                                 {QStringLiteral("Chr"), QStringLiteral("Start"), QStringLiteral("End"),
                                  QStringLiteral("cMs"), QStringLiteral("*")},
                                 QStringLiteral("15%, 25%,25%,25%,*"));
  SetUpGrid(AddSegListbox, 4, true, 3);
  ICWTitle4 = ui::AddLabel(r, this, QStringLiteral("ICWTitle4"), QRect(299, 191, 267, 22),
                           QStringLiteral("Use tab to move left to right between cells."), Look(false, true, false));
  Separator3 = ui::AddSeparator(r, this, QStringLiteral("Separator3"), QRect(91, 230, 400, 4));

  ICWTitle9 = ui::AddLabel(r, this, QStringLiteral("ICWTitle9"), QRect(20, 246, 546, 22), QStringLiteral("Add ICWs"),
                           Look(true, true, false));
  ICWTitle5 = ui::AddLabel(r, this, QStringLiteral("ICWTitle5"), QRect(20, 270, 249, 80),
                           QStringLiteral("To add an ICW, use the table on the right. Left click on a cell then add "
                                          "a value and when finished, left click on the '+' to add to the database. "
                                          "Close then use F5 to view ICWs."),
                           Look(false, false, true));
  AddICWListbox = ui::AddListBox(r, this, QStringLiteral("AddICWListbox"), QRect(298, 270, 267, 50),
                                 {QStringLiteral("Relative Name"), QStringLiteral("Relative Key"), QStringLiteral("*")},
                                 QStringLiteral("40%,50%,*"));
  SetUpGrid(AddICWListbox, 2, false, 2);
  ICWTitle7 = ui::AddLabel(r, this, QStringLiteral("ICWTitle7"), QRect(299, 321, 267, 22),
                           QStringLiteral("Use tab to move left to right between cells."), Look(false, true, false));
  Separator1 = ui::AddSeparator(r, this, QStringLiteral("Separator1"), QRect(5, 364, 590, 4));

  ui::TextLook idLook;
  idLook.family = QStringLiteral("Calibri");
  idLook.color = QColor(51, 51, 51);
  RelativeId = ui::AddLabel(r, this, QStringLiteral("RelativeId"), QRect(9, 372, 55, 22), QStringLiteral("-1"), idLook);
  RelativeId->setEnabled(false);
  ui::TextLook statusLook;
  statusLook.align = Qt::AlignCenter;
  statusLook.wrap = true;
  Status = ui::AddLabel(r, this, QStringLiteral("Status"), QRect(46, 372, 492, 22), QString(), statusLook);
  btnClose = AddPushButton(r, QStringLiteral("btnClose"), QRect(500, 372, 80, 22), QStringLiteral("Close"));

  ui::SetTabOrder({ProfileList, SourceList, RelativeName});

  // currentIndexChanged also fires when code changes the popup, so filling or setting either list
  // runs its handler. The handlers therefore compare the new id with pId or sc and return when
  // nothing changed.
  connect(ProfileList, &QComboBox::currentIndexChanged, this, [this] { ProfileList_Change(); });
  connect(SourceList, &QComboBox::currentIndexChanged, this, [this] { SourceList_Change(); });
  connect(btnNew, &QPushButton::clicked, this, &NewRelativeAdd::btnNew_Action);
  connect(btnSave, &QPushButton::clicked, this, &NewRelativeAdd::btnSave_Action);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

  RelativeKey->setContextMenuPolicy(Qt::CustomContextMenu);
  KeyMenu = new QMenu(this);
  // The caption doubles as the action's identity: RelativeKey_ContextualMenuAction compares this
  // exact text, so both must change together.
  KeyMenu->addAction(QStringLiteral("Capitalize Key"));
  connect(KeyMenu, &QMenu::triggered, this, [this](QAction* a) { RelativeKey_ContextualMenuAction(a->text()); });
  connect(RelativeKey, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { KeyMenu->exec(RelativeKey->mapToGlobal(pos)); });

  AddSegListbox->CellClick = [this](int row, int column, int, int) { return AddSegListbox_CellClick(row, column); };
  AddSegListbox->CellKeyDown = [this](int row, int column, const QString& key) {
    return TabToNextCell(AddSegListbox, row, column, key, 3);
  };
  AddICWListbox->CellClick = [this](int row, int column, int, int) { return AddICWListbox_CellClick(row, column); };
  AddICWListbox->CellKeyDown = [this](int row, int column, const QString& key) {
    return TabToNextCell(AddICWListbox, row, column, key, 1);
  };
}

// Fills both popups, takes over the relative shown on the relative page and prepares one blank row
// in each grid. The popups must be filled before GetRelative, which looks up the source and
// profile by the id stored with each entry.
void NewRelativeAdd::Event_Open() {
  SourceList->clear();
  SourceMethods::LoadSources(SourceList, false);
  ProfileList->clear();
  // The first entry carries -1, the same value the handlers use for no profile. If the profile
  // list cannot be had, this entry stands alone.
  ProfileList->addItem(QStringLiteral("Select Profile"), qint64(-1));
  if (const auto profiles = ProfilePageData::ProfileList())
    for (const ProfilePageData::ProfileEntry& p : *profiles)
      ProfileList->addItem(Utilities::ToPrivatizedRelativeName(p.relativeId, p.name), p.id);
  ProfileList->setCurrentIndex(0);
  PageHost* main = PageHost::Instance();
  const auto& current = Current();
  const qint64 profile = current ? current->Id : -1;
  // Without a current profile no profile can be chosen for a shown
  // relative: the window starts as for a new one.
  rId = main && profile >= 0 ? main->RelativePage()->RelativeId : -1;
  GetRelative(profile);
  NewSegmentRow();
  NewICWRow();
}

void NewRelativeAdd::ProfileList_Change() {
  // The relative's link is read once a statement beside the window has given
  // the connection back, for the profile chosen by then.
  if (rId != -1 && App().Project().IsLent()) {
    AfterLoan(
        this, [this] { ProfileList_Change(); }, "ManualProfile");
    return;
  }
  // An emptied popup has index -1 and counts as no profile.
  const qint64 tag = ProfileList->currentIndex() >= 0 ? ProfileList->currentData().toLongLong() : -1;
  if (tag == pId) return;
  pId = tag;
  // For a new relative the choice is just remembered; a name and key already typed stay as they
  // are.
  if (rId == -1) return;
  // The relative exists but this profile lacks it: Save is offered to add the link, and name and
  // key are locked because they belong to the stored relative.
  if (!ProfileMethods::ToProfileToRelative(rId, pId)) {
    Status->setText(kSaveToList);
    btnSave->setEnabled(true);
    RelativeName->setEnabled(false);
    RelativeKey->setEnabled(false);
    return;
  }
  GetRelative(pId);
  // Save is switched off after the reload, not before, because GetRelative may select another
  // source and so run SourceList_Change, which enables Save.
  btnSave->setEnabled(false);
}

void NewRelativeAdd::SourceList_Change() {
  // Index 0 is treated as no source chosen, and -1 is an empty popup; neither changes sc or the
  // key.
  if (SourceList->currentIndex() < 1) return;
  const qint64 tag = SourceList->currentData().toLongLong();
  if (tag == sc) return;
  RelativeKey->clear();
  RelativeKey->setEnabled(true);
  btnSave->setEnabled(true);
  // sc must be set before GetRelative, which may set the source popup and re-enter this handler;
  // the comparison with sc ends that round. For a new relative GetRelative also blanks the name,
  // so the source has to be picked before the name is typed.
  sc = tag;
  GetRelative(pId);
}

// Brings the fields in line with rId. With -1 they are blanked and opened for typing and the grids
// are closed; otherwise the relative's first key and its name are shown locked and the grids are
// opened. A stored relative without a key leaves the window as it was.
void NewRelativeAdd::GetRelative(qint64 profile) {
  if (rId == -1) {
    RelativeName->clear();
    RelativeName->setEnabled(true);
    RelativeKey->clear();
    RelativeKey->setEnabled(true);
    SetGrids(false);
    return;
  }
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this, profile] { GetRelative(profile); }, "ManualRelative");
    return;
  }
  const std::optional<ManualEntry::StoredKey> key = ManualEntry::FirstKey(rId);
  if (!key) return;
  const int source = SourceList->findData(key->source);
  // The popups are set before the fields, because their handlers may clear and unlock the key. The
  // lines below then put in the stored values and lock them. Setting an index that is already
  // current fires no signal, so the nested calls come to an end.
  if (source >= 0) SourceList->setCurrentIndex(source);
  const int row = ProfileList->findData(profile);
  if (row >= 0) ProfileList->setCurrentIndex(row);
  ShowStoredName(rId, RelativeMethods::ToRelativeField(rId, QStringLiteral("RelativeName")));
  RelativeName->setEnabled(false);
  RelativeKey->setText(key->key);
  RelativeKey->setEnabled(false);
  SetGrids(true);
}

void NewRelativeAdd::btnNew_Action() {
  // Resetting the popups runs their handlers while rId still names the old relative, and these may
  // lock fields or reload them. The fields, buttons and ids are therefore set afterwards,
  // overriding whatever the handlers did.
  ProfileList->setCurrentIndex(0);
  SourceList->setCurrentIndex(0);
  RelativeName->clear();
  RelativeName->setEnabled(true);
  RelativeKey->clear();
  RelativeKey->setEnabled(true);
  btnSave->setEnabled(true);
  // New stays off until a relative or an ICW has been stored.
  btnNew->setEnabled(false);
  rId = -1;
  pId = -1;
  sc = -1;
  SetGrids(false);
}

void NewRelativeAdd::btnSave_Action() { SaveRelativeData(); }

void NewRelativeAdd::SaveRelativeData() {
  // When the save is put off, the whole method runs again later, so the form is taken from what
  // the window holds by then.
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { SaveRelativeData(); })) return;
  ManualEntry::Form form = TakeForm();
  const ManualEntry::SaveOutcome out = ManualEntry::SaveRelativeData(form);
  // The form is shown even when nothing was saved, so that its status text reaches the user.
  // Fields, buttons and grids change further only after a successful save.
  ShowForm(form);
  if (!out.saved) return;
  if (out.icwRowReset) NewICWRow();
  btnSave->setEnabled(false);
  btnNew->setEnabled(true);
  SetGrids(true);
}

void NewRelativeAdd::SaveICWData() {
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { SaveICWData(); })) return;
  // Ends an edit still open in the grid so that the cells read below hold what was typed; clicking
  // "+" does not otherwise commit it here.
  AddICWListbox->CommitEdit();
  ManualEntry::Form form = TakeForm();
  QString name = AddICWListbox->Cell(0, 0);
  const ManualEntry::IcwOutcome out = ManualEntry::SaveICWData(form, name, AddICWListbox->Cell(0, 1));
  ShowForm(form);
  if (!out.stored) return;
  if (out.icwRowReset) {
    NewICWRow();
  } else {
    // When the row is kept, the name is written back as the save left it, so the grid agrees with
    // the stored entry.
    AddICWListbox->SetCell(0, 0, name);
  }
  btnSave->setEnabled(false);
  btnNew->setEnabled(true);
}

// Row 0 is the entry row. Columns 0 to 3 open for editing and column 4, the "+", stores the row. A
// context click or another row returns false and is left to the list.
bool NewRelativeAdd::AddSegListbox_CellClick(int row, int column) {
  if (AddSegListbox->IsContextualClick() || row != 0) return false;
  if (column >= 0 && column <= 3) {
    AddSegListbox->EditCell(row, column);
    return true;
  }
  if (column != 4) return true;
  // A put-off click is replayed with the same row and column and passes through the checks above
  // again.
  if (ui::TaskStatus::RefusedOrPutOff(this, [this, row, column] { AddSegListbox_CellClick(row, column); })) return true;
  AddSegListbox->CommitEdit();
  ManualEntry::Form form = TakeForm();
  QStringList cells;
  for (int c = 0; c < 4; ++c) cells << AddSegListbox->Cell(0, c);
  const ManualEntry::SegmentResult result = ManualEntry::AddSegment(form, cells);
  if (result == ManualEntry::SegmentResult::InvalidValues) {
    Utilities::ShowMsg(this, QStringLiteral("Invalid segment values"));
    // Leaving before ShowForm keeps the ids, the name and the status as they were, and the typed
    // cells stay for correction. Below, the row is blanked only when the segment was really added.
    return true;
  }
  ShowForm(form);
  if (result == ManualEntry::SegmentResult::Added) NewSegmentRow();
  return true;
}

bool NewRelativeAdd::AddICWListbox_CellClick(int row, int column) {
  if (AddICWListbox->IsContextualClick() || row != 0) return false;
  if (column == 0 || column == 1) {
    AddICWListbox->EditCell(row, column);
    return true;
  }
  if (column == 2) SaveICWData();
  return true;
}

void NewRelativeAdd::RelativeKey_ContextualMenuAction(const QString& item) {
  // Upper-cases and strips blanks at both ends: " ab12 " becomes "AB12". Blanks inside the key
  // remain.
  if (item == QLatin1String("Capitalize Key")) RelativeKey->setText(RelativeKey->text().toUpper().trimmed());
}

void NewRelativeAdd::keyPressEvent(QKeyEvent* e) {
  // Return saves while Save is enabled; no button cancels the window.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (btnSave->isEnabled()) btnSave->click();
    return;
  }
  // Escape is swallowed here, since QDialog would otherwise reject and close the window.
  if (e->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(e);
}

void NewRelativeAdd::done(int result) {
  // QDialog's accept and reject both end in done, and closing a visible dialog arrives through
  // reject. The flag is set before Event_Close, so the relative page is loaded once even if done
  // is entered again.
  if (!closed_) {
    closed_ = true;
    Event_Close();
  }
  QDialog::done(result);
}

void NewRelativeAdd::Event_Close() {
  if (PageHost* main = PageHost::Instance()) main->RelativePage()->LoadRelativeRecord(rId, -1);
}

// Source and profile are read from the popups themselves rather than from sc and pId, with -1 when
// nothing is selected. The name goes through FormName, so a privacy substitute is not passed on as
// the real name.
ManualEntry::Form NewRelativeAdd::TakeForm() const {
  ManualEntry::Form form;
  form.rId = rId;
  form.rId4icw = rId4icw;
  form.name = FormName();
  form.key = RelativeKey->text();
  form.sourceIndex = SourceList->currentIndex();
  form.source = form.sourceIndex >= 0 ? SourceList->currentData().toLongLong() : -1;
  form.profile = ProfileList->currentIndex() >= 0 ? ProfileList->currentData().toLongLong() : -1;
  form.status = Status->text();
  return form;
}

void NewRelativeAdd::ShowForm(const ManualEntry::Form& form) {
  rId = form.rId;
  rId4icw = form.rId4icw;
  // A known key's relative brings its stored name.
  if (FormName() != form.name) ShowStoredName(form.rId, form.name);
  Status->setText(form.status);
}

// Keeps the real name beside the text on show. If "Ann Lee" is displayed as "Relative 7", FormName
// gives back "Ann Lee" as long as the field still reads "Relative 7". setText does not emit
// textEdited, so this call does not wipe shownName_; typing does.
void NewRelativeAdd::ShowStoredName(qint64 relativeId, const QString& name) {
  storedName_ = name;
  shownName_ = Utilities::ToPrivatizedRelativeName(relativeId, name);
  RelativeName->setText(shownName_);
}

QString NewRelativeAdd::FormName() const {
  const QString text = RelativeName->text();
  // The null test matters because Qt treats a null and an empty string as equal: without it, a
  // field the user had emptied would match the cleared shownName_ and return the old stored name.
  return !shownName_.isNull() && text == shownName_ ? storedName_ : text;
}

void NewRelativeAdd::NewSegmentRow() {
  AddSegListbox->DeleteAllRows();
  AddSegListbox->AddRow({QString(), QString(), QString(), QString(), QStringLiteral("+")});
}

void NewRelativeAdd::NewICWRow() {
  AddICWListbox->DeleteAllRows();
  AddICWListbox->AddRow({QString(), QString(), QStringLiteral("+")});
}

// Both grids open and close together, following whether there is a stored relative to attach rows
// to.
void NewRelativeAdd::SetGrids(bool enabled) {
  AddSegListbox->setEnabled(enabled);
  AddICWListbox->setEnabled(enabled);
}

// Must run before the window is asked for through PageHost::Windows(). Each call creates a new
// dialog with the main window as its Qt parent; if that is not a widget, the cast gives null and
// the dialog has no parent.
void RegisterNewRelativeAdd() {
  PageHost::Windows().NewRelativeAdd = []() -> QDialog* {
    return new NewRelativeAdd(qobject_cast<QWidget*>(App().Main().Window()));
  };
}
