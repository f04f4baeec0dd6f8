/*
 * Runs a modal dialog that reads a Gedcom file, lists its people beside the project's relatives,
 * and writes the chosen person's ancestors into the chosen relative's Ahnentafel. Opening the
 * window or pressing the load button leads to LoadGedcom, which starts a read that ends in
 * StoreRead; that fills the working tables in Data and then the person list. Row tags carry the
 * ids from the lists to SaveAncestors. The flag busy_ spans both the read and the write: while it
 * is set, loading, saving and closing are refused. The flag closed_ marks that the closing step
 * has run.
 */
#include "pages/gedcom/GedcomImport.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/AhnentafelMethods.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"

namespace {
const QColor kTeal(0x40, 0x80, 0x80);

QWidget* MainWindowWidget() { return qobject_cast<QWidget*>(App().Main().Window()); }

// The handler is stored in the list it captures, so the raw pointer lives as long as the handler
// does. It returns true only for rows that exist; with 3 rows, LastIndex() is 2 and row 3 is left
// unpainted here.
void PaintRows(ui::ListBox* list) {
  list->CellBackgroundPaint = [list](ui::CellGraphics& g, int row, int) {
    if (row < 0 || row > list->LastIndex()) return false;
    Utilities::PaintBackground(*list, row, g);
    return true;
  };
}
}  // namespace

GedcomImport::GedcomImport(QWidget* parent)
    : PageWindow(parent, {.design = {600, 446}, .openAfterShow = true, .relayoutBeforeOpen = true}) {
  // _Layout
  setWindowTitle(QStringLiteral("Import Gedcom to Ahnentafel"));
  // CustomizeWindowHint turns off the default window hints, so only the title bar and the close
  // button named here are requested.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  resize(600, 446);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  // _CreateControls0
  ContentsBlock = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("ContentsBlock"), QRect(0, 0, 600, 446));
  ContentsBlock->SetLook(Qt::white, 5, kTeal, kTeal);
  ui::TextLook bold;
  bold.bold = true;
  bold.align = Qt::AlignCenter;
  Label1 = ui::AddLabel(this, this, QStringLiteral("Label1"), QRect(9, 12, 571, 20),
                        QStringLiteral("Select the Person from Gedcom that Matches the Selected Relative"), bold);
  AncestorList = ui::AddListBox(this, this, QStringLiteral("AncestorList"), QRect(9, 32, 350, 379),
                                {QStringLiteral("Select Gedcom Name"), QStringLiteral("Born"), QString()},
                                QStringLiteral("75%,*,0"));
  AncestorList->SetDefaultRowHeight(25);
  AncestorList->SetColumnsResizable(true);
  RelativeListbox = ui::AddListBox(this, this, QStringLiteral("RelativeListbox"), QRect(367, 32, 223, 353),
                                   {QStringLiteral("Select Relative Name")}, QStringLiteral("*"));
  RelativeListbox->SetDefaultRowHeight(25);
  btnSaveAncestors =
      ui::AddButton(this, this, QStringLiteral("btnSaveAncestors"), QRect(367, 389, 223, 22),
                    QStringLiteral("Load Ancestors"), QStringLiteral("Load ancestor data for selected relative"));
  NameSearch =
      ui::AddTextField(this, this, QStringLiteral("NameSearch"), QRect(9, 415, 350, 22), QString(),
                       QStringLiteral("Enter partial name (last name, first) and press enter to scroll directly"));
  NameSearch->setToolTip(NameSearch->Help);
  btnLoadGedcom = ui::AddButton(this, this, QStringLiteral("btnLoadGedcom"), QRect(367, 415, 120, 22),
                                QStringLiteral("Load Gedcom"), QStringLiteral("Load or reload gedcom file"));
  btnOkay = ui::AddButton(this, this, QStringLiteral("btnOkay"), QRect(492, 415, 98, 22), QStringLiteral("Close"),
                          QStringLiteral("Close import gedcom ancestors window"));

  PaintRows(AncestorList);
  PaintRows(RelativeListbox);
  // A return of true means that result has been set. For the other columns, or for a row index
  // that is no longer a row, result stays untouched and false is returned.
  AncestorList->CompareRows = [this](int row1, int row2, int column, int& result) {
    if (column != 0 || !AncestorList->IsRow(row1) || !AncestorList->IsRow(row2)) return false;
    result = Utilities::ListboxSort(*AncestorList, row1, row2, 0);
    return true;
  };
  // Saving needs a selection in both lists, and either one may be made last, so both changes
  // recheck the button.
  AncestorList->Change = [this] { EnableButton(); };
  RelativeListbox->Change = [this] { EnableButton(); };
  btnOkay->MouseUp = [this](ui::CustomButton*, int, int) { btnOkay_MouseUp(); };
  btnLoadGedcom->MouseUp = [this](ui::CustomButton*, int, int) { btnLoadGedcom_MouseUp(); };
  btnSaveAncestors->MouseUp = [this](ui::CustomButton*, int, int) { btnSaveAncestors_MouseUp(); };
  // NameSearch_KeyUp acts on a carriage return only, so the Enter signal is passed on as that key.
  connect(NameSearch, &QLineEdit::returnPressed, this, [this] { NameSearch_KeyUp(QStringLiteral("\r")); });

  // Needed in addition to the call inside RelativeListbox_Open, which returns early without a
  // connection and would then leave the save button enabled.
  EnableButton();
  RelativeListbox_Open();
}

// A window that goes while its file is read leaves the main window as it
// found it; the read is stopped and what it read is dropped.
GedcomImport::~GedcomImport() {
  // An idle window has nothing to give back; only a busy one has disabled the main window's pages
  // and set the wait cursor.
  if (busy_) EnableWindow();
}

// ------------------------------------------------------------------ opening

void GedcomImport::RelativeListbox_Open() {
  // Without a connection the list keeps its present rows, so a caller that needs it emptied must
  // do that first, as StoreRead does.
  if (!App().isConnected) return;
  RelativeListbox->DeleteAllRows();
  PageHost* main = PageHost::Instance();
  // From the relative page its open relative; elsewhere every profile's own.
  const std::vector<gedcom::RelativeChoice> choices = main && main->CurrentPage() == Page::Relative
                                                          ? gedcom::RelativeChoiceOf(main->RelativePage()->RelativeId)
                                                          : gedcom::ProfileChoices();
  for (const gedcom::RelativeChoice& choice : choices) {
    const int row = RelativeListbox->AddRow({choice.name});
    // The tag is the relative's id, which SaveAncestors reads back as the target of the write.
    RelativeListbox->SetRowTag(row, choice.id);
  }
  if (RelativeListbox->RowCount() > 0) RelativeListbox->SetListIndex(0);
  EnableButton();
}

// Scales the 600 by 446 design by the main window's ratio and fixes the size. A ratio of 1.5 gives
// 900 by 669; a ratio of 0.2 gives 120 by 89, which fails the height test, so the design size is
// used.
void GedcomImport::Event_Open() {
  PageWindow::Event_Open();
  PageHost* main = PageHost::Instance();
  const float r = float(main ? main->ResizeRatio() : 1.0);
  const int w = int(600 * r);
  const int h = int(446 * r);
  if (w > 100 && h > 100) setFixedSize(w, h);
  else setFixedSize(600, 446);
  // The file dialog follows as soon as the window shows.
  QTimer::singleShot(0, this, [this] {
    // The timer fires only after control is back in the event loop, and the window may have been
    // closed by then.
    if (!closed_) LoadGedcom();
  });
}

void GedcomImport::Event_Resized() {
  // Resize events can arrive before the resizer has been initialised, for instance during
  // construction; those are ignored.
  if (!resize_->IsInitialised()) return;
  PageWindow::Event_Resized();
}

// --------------------------------------------------------------------- load

void GedcomImport::btnLoadGedcom_MouseUp() {
  if (busy_) return;
  AncestorList->DeleteAllRows();
  EnableButton();
  LoadGedcom();
}

void GedcomImport::LoadGedcom() {
  if (busy_) return;
  // The list is emptied before the file dialog opens, so a cancelled choice leaves no people
  // listed and the save button disabled.
  AncestorList->DeleteAllRows();
  EnableButton();
  // The filtered lines go straight to the parser: no plain copy of the tree
  // is written beside the encrypted project, and one that an earlier
  // version left there is removed.
  QFile::remove(QDir(App().GetDefaultFolder()).filePath(QStringLiteral("FilteredGedcom.txt")));
  const QString path =
      App().Main().GetOpenFile(QStringLiteral("Load Gedcom"), App().gedcomType.Filter(), App().GetDefaultFolder());
  if (path.isEmpty() || !QFile::exists(path)) {
    Utilities::ShowMsg(this, QStringLiteral("Import aborted"));
    return;
  }
  // The file is read beside the window, which stays inert meanwhile; the
  // working tables are written once the read is back.
  DisableWindow();
  // The path is copied into the callback so that StoreRead can tell whether the project changed
  // during the read.
  const QString project = App().Project().Path();
  // busy_ is still set when this function returns; StoreRead clears it when the result arrives.
  read_.Start(path, [this, project](gedcom::ParsedFile& parsed) { StoreRead(parsed, project); });
}

void GedcomImport::StoreRead(gedcom::ParsedFile& parsed, const QString& project) {
  gedcom::LoadOutcome outcome;
  {
    // The destructor re-enables the window on each way out of this block, including the early
    // return. The block ends before the messages are shown, so they appear over a window that is
    // usable again.
    struct Unlock {
      GedcomImport* w;
      ~Unlock() { w->EnableWindow(); }
    } unlock{this};
    if (closed_) return;
    // Another project (or none) was opened meanwhile: its relatives are
    // listed, so that no write goes to the last one's.
    if (!App().isConnected || App().Project().Path() != project) {
      // Cleared here because RelativeListbox_Open returns before its own clearing when no project
      // is connected.
      RelativeListbox->DeleteAllRows();
      RelativeListbox_Open();
    }
    outcome = Data.Store(std::move(parsed));
    // When nothing was replaced, the person list stays empty, as LoadGedcom left it.
    if (outcome.replaced) LoadAncestors();
  }
  for (const QString& m : outcome.messages)
    Utilities::ShowMsg(outcome.messagesOverMain ? MainWindowWidget() : static_cast<QWidget*>(this), m);
}

void GedcomImport::LoadAncestors() {
  const std::vector<gedcom::PersonListRow> people = Data.PersonList();
  std::vector<ui::ListBox::NewRow> rows;
  rows.reserve(people.size());
  for (const gedcom::PersonListRow& p : people) {
    ui::ListBox::NewRow row;
    row.cells = {p.name, p.born, QString()};
    // The id is stored as text, and SaveAncestors converts it back through toString().
    row.tag = QString::number(p.id);
    rows.push_back(std::move(row));
  }
  AncestorList->DeleteAllRows();
  AncestorList->AppendRows(std::move(rows));
  // During a load busy_ is still set, so this leaves the save button disabled; the EnableWindow
  // call at the end of StoreRead decides it anew.
  EnableButton();
}

// Selects the first match in the list's current row order. Typing "Smith, J" stops at "Smith,
// John" even when "Smith, Julia" follows.
void GedcomImport::NameSearch_KeyUp(const QString& key) {
  if (key != QLatin1String("\r")) return;
  const QString typed = NameSearch->text();
  if (typed.isEmpty() || AncestorList->RowCount() == 0) return;
  for (int r = 0; r < AncestorList->RowCount(); ++r) {
    if (Utilities::StartsWith(AncestorList->Cell(r, 0), typed)) {
      AncestorList->SetListIndex(r);
      AncestorList->ScrollToRow(r);
      EnableButton();
      return;
    }
  }
  Utilities::ShowMsg(this, typed + QStringLiteral(" not found"));
}

// The button is switched off first, so each early return leaves it off. It comes on only with a
// valid row in both lists and no read or write under way.
void GedcomImport::EnableButton() {
  btnSaveAncestors->setEnabled(false);
  const int relative = RelativeListbox->ListIndex();
  if (relative < 0 || relative > RelativeListbox->LastIndex()) return;
  const int person = AncestorList->ListIndex();
  if (person < 0 || person > AncestorList->LastIndex()) return;
  btnSaveAncestors->setEnabled(!busy_);
}

// -------------------------------------------------------------------- write

void GedcomImport::btnSaveAncestors_MouseUp() {
  // Its reads, its questions and its write wait for a connection lent
  // beside the window; pressed again meanwhile, it runs once.
  AfterLoan(
      this, [this] { SaveAncestors(); }, "save ancestors");
}

void GedcomImport::SaveAncestors() {
  if (busy_) return;
  // The call may come some time after the click, once a lent connection is back, so the selections
  // are checked again before the rows are used.
  EnableButton();
  if (!btnSaveAncestors->isEnabled()) return;
  if (App().RefuseWhenReadOnly()) return;
  const int relativeRow = RelativeListbox->ListIndex();
  const int personRow = AncestorList->ListIndex();
  Data.rId = RelativeListbox->RowTag(relativeRow).toLongLong();
  Data.aId = AncestorList->RowTag(personRow).toString().toLongLong();
  const QString person = AncestorList->Cell(personRow, 0);
  const QString relative = RelativeListbox->Cell(relativeRow, 0);
  // The ids are set before the questions are asked, so a refusal resets both to -1 and leaves no
  // half-confirmed pair in Data.
  auto decline = [this] {
    Data.rId = -1;
    Data.aId = -1;
  };
  if (!Utilities::YesNo(
          this, QStringLiteral("Right relative?"),
          QStringLiteral("Is ") + person + QStringLiteral(" the same person as ") + relative + QStringLiteral("?"),
          QStringLiteral("If not, data will be loaded into the wrong relative.")))
    return decline();
  // Every write locks the ahnentafel it names, so the lock asks instead of refusing.
  if (AhnentafelMethods::isLocked(Data.rId) &&
      !Utilities::YesNo(this, QStringLiteral("Ahnentafel locked"),
                        QStringLiteral("The Ahnentafel of ") + relative + QStringLiteral(" is locked."),
                        QStringLiteral("Replace it with the ancestors of ") + person + QStringLiteral("?")))
    return decline();
  gedcom::WriteOutcome outcome;
  {
    // Locking starts only after both questions are answered, and ends with this block so that the
    // result message finds the window enabled.
    DisableWindow();
    struct Unlock {
      GedcomImport* w;
      ~Unlock() { w->EnableWindow(); }
    } unlock{this};
    Data.ImportProfile = Current();
    outcome = Data.LoadAncestors();
  }
  if (!outcome.written) {
    Utilities::ShowMsg(this, QStringLiteral("The ancestors could not be written (") + outcome.error +
                                 QStringLiteral("); the Ahnentafel is unchanged."));
    return;
  }
  Utilities::ShowMsg(this, gedcom::GedcomImporter::CompletionMessage(outcome));
  // Reached only after a successful write; a failed one returns above without marking a change.
  Data.MadeAChange = true;
  if (PageHost* main = PageHost::Instance()) main->SetProfileTables();
}

// Each call must be matched by EnableWindow, or the main window's pages stay disabled and the wait
// cursor stays on.
void GedcomImport::DisableWindow() {
  busy_ = true;
  App().Main().SetWaitCursor(true);
  if (PageHost* main = PageHost::Instance()) main->SetPagesEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{AncestorList, RelativeListbox, btnOkay, btnSaveAncestors,
                                                    btnLoadGedcom, NameSearch})
    w->setEnabled(false);
  setFocus();
}

void GedcomImport::EnableWindow() {
  // Must come before EnableButton below, which keeps the save button off while busy_ is set. That
  // button is missing from the list here because its state depends on the selections.
  busy_ = false;
  if (PageHost* main = PageHost::Instance()) main->SetPagesEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{ContentsBlock, AncestorList, RelativeListbox, btnOkay,
                                                    btnLoadGedcom, NameSearch})
    w->setEnabled(true);
  EnableButton();
  setFocus();
  App().Main().SetWaitCursor(false);
}

// ------------------------------------------------------------------ closing

void GedcomImport::btnOkay_MouseUp() { close(); }

// When idle, QDialog::closeEvent calls reject() for a visible dialog, so the close box and the
// Close button both reach Event_Close.
void GedcomImport::closeEvent(QCloseEvent* e) {
  if (busy_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// Escape arrives here without a close event, so the busy check is needed in both places.
void GedcomImport::reject() {
  if (busy_) return;
  Event_Close();
  QDialog::reject();
}

void GedcomImport::Event_Close() {
  if (closed_) return;
  // Set before the clean-up, so a repeated or nested call does nothing, and a pending file dialog
  // or a late read result is dropped.
  closed_ = true;
  AncestorList->DeleteAllRows();
  RelativeListbox->DeleteAllRows();
  Data.inMemoryDB.reset();
  if (PageHost* main = PageHost::Instance()) {
    // The ancestor lists on the main window's pages are reloaded at closing, whether or not
    // anything was written.
    if (main->AncestorPage() && main->AncestorPage()->Ancestors) main->AncestorPage()->Ancestors->LoadListBox();
    if (main->RelativePage() && main->RelativePage()->AhnentafelPage)
      main->RelativePage()->AhnentafelPage->LoadListBox();
  }
}
