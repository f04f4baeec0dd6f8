/*
 * Turns a page copied from a DNA site into rows the user can look over and then store for the
 * current profile. The page owns the widgets, while Data does the parsing and storing and keeps
 * the rows, the source and the data type. A source is chosen first, then Paste() hands the
 * clipboard to Data and ShowResults() copies the outcome into two lists, and Save() runs the
 * matching store. The update buttons guard that order: a change of source turns them off, a paste
 * that yields rows turns on the one for its kind, and a store turns it off again.
 */
#include "pages/copypaste/CopyPasteWebData.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QUrl>
#include <memory>
#include <optional>

#include "common/FileMethods.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/UserOptions.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"
#include "ui/CustomControls.h"
#include "ui/Form.h"
#include "ui/HelpLinks.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PasteClipboard.h"
#include "ui/ResizeMyControls.h"
#include "ui/SourcePopups.h"
#include "ui/TaskStatus.h"

namespace {
// Used both to build the menu item and to recognise it, so the two cannot drift apart.
const QString kAddToList = QStringLiteral("Add Relatives to Relative List");

// The wait cursor while a paste or a save runs.
class WaitCursor {
 public:
  // Tied to a scope, so the cursor is also restored when a save returns early or a paste throws.
  WaitCursor() { App().Main().SetWaitCursor(true); }
  ~WaitCursor() { App().Main().SetWaitCursor(false); }
};

// The whole short name must match, though case does not count: "an" is accepted as "An", but "Anx"
// is not.
bool IsPastedSource(const QString& shortName) {
  for (const char* s : {"23", "An", "FT", "MH", "GM"})
    if (shortName.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
  return false;
}
}  // namespace

// Lines are joined with CR LF; the constructor turns these into plain line feeds for its label.
QString CopyPasteWebData::Instructions() {
  const QString stars = QString(24, QLatin1Char(' ')) + QStringLiteral("******");
  return QStringList{
      QStringLiteral("This function will save Relative and ICW information copied from a web page for source codes "
                     "23, An, FT, GM and MH.  "),
      QString(),
      QStringLiteral(".  Select TNWK profile"),
      QStringLiteral(".  Select source"),
      QStringLiteral(".  Use Chrome browser"),
      QStringLiteral(".  Copy entire page"),
      QStringLiteral("    (Ctrl-A, Ctrl-C)"),
      QString(),
      stars,
      QStringLiteral("This is not intended to be a mass import function but to capture information about an "
                     "individual relative match.  For mass imports of Relative and ICW data, use:"),
      QString(),
      QStringLiteral(".  Pellhaven"),
      QStringLiteral(".  Pedigree Thief"),
      QString(),
      QStringLiteral("These data import templates can be found in F11."),
      QString(),
      stars,
      QStringLiteral("An:  ICW for Pro users only"),
      QStringLiteral("       Skips blank names"),
      QString(),
      QStringLiteral("FT:  Do not select relatives with duplicate names for segment import"),
      QString(),
      QStringLiteral("GM: Use free tools 1-Many"),
      QString(),
      QStringLiteral("MH:  Expand relative segments before import")}
      .join(QStringLiteral("\r\n"));
}

CopyPasteWebData::CopyPasteWebData(QWidget* parent)
    : PageContainer(parent, {.design = {1240, 650}, .openedByConstructor = true}) {
  setObjectName(QStringLiteral("CopyPasteWebData"));
  resize(1240, 650);
  setFont(ui::SystemFont());
  ui::FillWithPageBackground(this);

  rectangle1_ = ui::AddFrame(this, this, QStringLiteral("Rectangle1"), {0, 0, 1240, 650});

  notesTitle7_ = ui::AddLabel(rectangle1_, this, QStringLiteral("NotesTitle7"), {20, 4, 169, 20},
                              QStringLiteral("DNA Source"), {.bold = true, .align = Qt::AlignCenter});
  sourceList_ = ui::Add<QComboBox>(rectangle1_, this, QStringLiteral("SourceList"), {20, 26, 169, 22});
  sourceList_->setFont(ui::SystemFont());
  sourceList_->installEventFilter(this);  // the wheel never changes the source
  // Strong focus means focus by Tab or click but not by the wheel, which goes with the event
  // filter that swallows wheel events.
  sourceList_->setFocusPolicy(Qt::StrongFocus);
  ui::RegisterSourcePopup(sourceList_);
  label1_ = ui::AddLabel(rectangle1_, this, QStringLiteral("Label1"), {10, 60, 186, 560},
                         QString(Instructions()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                         {.italic = true, .align = Qt::AlignLeft | Qt::AlignTop, .wrap = true});

  notesTitle8_ = ui::AddLabel(rectangle1_, this, QStringLiteral("NotesTitle8"), {201, 4, 1031, 20},
                              QStringLiteral("Clipboard Data"), {.bold = true, .align = Qt::AlignCenter});
  webData_ = ui::Add<QPlainTextEdit>(rectangle1_, this, QStringLiteral("WebData"), {201, 24, 1031, 230});
  // Text gets in only through a paste, so what is shown cannot be edited apart from the rows
  // extracted from it.
  webData_->setReadOnly(true);
  webData_->setFont(ui::SystemFont());
  webData_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  webData_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  webData_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));

  pasteRelativeBtn_ = ui::AddButton(rectangle1_, this, QStringLiteral("PasteRelativeBtn"), {201, 258, 120, 22},
                                    QStringLiteral("Paste Relatives"));
  notesTitle9_ = ui::AddLabel(rectangle1_, this, QStringLiteral("NotesTitle9"), {536, 258, 360, 22},
                              QStringLiteral("Extracted Information"), {.bold = true, .align = Qt::AlignCenter});
  pasteSegmentsBtn_ = ui::AddButton(rectangle1_, this, QStringLiteral("PasteSegmentsBtn"), {982, 258, 120, 22},
                                    QStringLiteral("Paste Segments"));
  pasteICWsBtn_ = ui::AddButton(rectangle1_, this, QStringLiteral("PasteICWsBtn"), {1112, 258, 120, 22},
                                QStringLiteral("Paste ICWs"));

  // Shared set-up for both lists. Single selection fits the double-click handlers, which open the
  // relative of one row.
  auto setUpList = [](ui::ListBox* list) {
    list->SetMultipleSelection(false);
    list->SetColumnsResizable(false);
    list->setDragEnabled(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->SetGridLinesHorizontal(ui::GridLine::ThinDotted);
    list->SetGridLinesVertical(ui::GridLine::None);
  };
  dataListBox_ =
      ui::AddListBox(rectangle1_, this, QStringLiteral("DataListBox"), {201, 284, 1031, 336},
                     {QStringLiteral("Relative "), QStringLiteral("Relative"), QStringLiteral("Side"),
                      QStringLiteral("cMs"), QStringLiteral("#Segs"), QStringLiteral("Largest"), QStringLiteral(" ")},
                     QStringLiteral("30%, 30%, 5%,10%,10%,*"));
  setUpList(dataListBox_);
  // Takes the same rectangle as dataListBox_; Paste() shows one of the two and hides the other.
  segmentListBox_ = ui::AddListBox(
      rectangle1_, this, QStringLiteral("SegmentListBox"), {201, 284, 1031, 336},
      {QStringLiteral("Relative "), QStringLiteral("Key"), QStringLiteral("Chr"), QStringLiteral("Start"),
       QStringLiteral("End"), QStringLiteral("cMs"), QStringLiteral("SNPs"), QStringLiteral(" ")},
      QStringLiteral("30%, 30%, 5%,7%,7%,7%,7%,*"));
  setUpList(segmentListBox_);

  updateRelativeBtn_ = ui::AddButton(rectangle1_, this, QStringLiteral("UpdateRelativeBtn"), {201, 624, 160, 22},
                                     QStringLiteral("Add/Update Relatives"));
  notesTitle10_ = ui::AddLabel(rectangle1_, this, QStringLiteral("NotesTitle10"), {451, 624, 530, 22},
                               QStringLiteral("Backup and use with caution as html can change"),
                               {.bold = true, .italic = true, .align = Qt::AlignCenter, .color = QColor(128, 0, 0)});
  updateSegmentsBtn_ = ui::AddButton(rectangle1_, this, QStringLiteral("UpdateSegmentsBtn"), {922, 624, 160, 22},
                                     QStringLiteral("Add/Update Segments"));
  // There are no segments to store yet; Paste() turns this on once it has some.
  updateSegmentsBtn_->setEnabled(false);
  updateICWsBtn_ = ui::AddButton(rectangle1_, this, QStringLiteral("UpdateICWsBtn"), {1092, 624, 140, 22},
                                 QStringLiteral("Add/Update ICWs"));

  // ---- Handlers
  dataListBox_->CompareRows = [this](int a, int b, int c, int& r) { return DataListBox_CompareRows(a, b, c, r); };
  dataListBox_->DoubleClick = [this] { DataListBox_DoubleClick(); };
  dataListBox_->ConstructContextualMenu = [this](QMenu& m, int x, int y) {
    return DataListBox_ConstructContextualMenu(m, x, y);
  };
  dataListBox_->ContextualMenuAction = [this](QAction* a) { return DataListBox_ContextualMenuAction(a); };
  segmentListBox_->CompareRows = [this](int a, int b, int c, int& r) { return SegmentListBox_CompareRows(a, b, c, r); };
  segmentListBox_->DoubleClick = [this] { SegmentListBox_DoubleClick(); };
  // This signal also fires when code changes the index or refills the pop-up, so the handler has
  // to cope with row -1 and with calls no user made.
  connect(sourceList_, &QComboBox::currentIndexChanged, this, [this] { SourceList_Change(); });
  pasteRelativeBtn_->MouseUp = [this](ui::CustomButton*, int, int) { PasteRelativeBtn_MouseUp(); };
  pasteSegmentsBtn_->MouseUp = [this](ui::CustomButton*, int, int) { PasteSegmentsBtn_MouseUp(); };
  pasteICWsBtn_->MouseUp = [this](ui::CustomButton*, int, int) { PasteICWsBtn_MouseUp(); };
  updateRelativeBtn_->MouseUp = [this](ui::CustomButton*, int, int) { UpdateRelativeBtn_MouseUp(); };
  updateSegmentsBtn_->MouseUp = [this](ui::CustomButton*, int, int) { UpdateSegmentsBtn_MouseUp(); };
  updateICWsBtn_->MouseUp = [this](ui::CustomButton*, int, int) { UpdateICWsBtn_MouseUp(); };
  // A replaceable function, so the clipboard can come from elsewhere. Wherever it is called, an
  // empty one yields an empty ClipboardData.
  ReadClipboard = [] { return ui::ReadPasteClipboard(); };

  // The alignments belong to the form, set before anything is listed.
  Event_Open();
}

bool CopyPasteWebData::eventFilter(QObject* watched, QEvent* e) {
  // Returning true ends the event here, so a scroll over the pop-up cannot switch the source and
  // thereby wipe the pasted rows.
  if (watched == sourceList_ && e->type() == QEvent::Wheel) return true;
  return PageContainer::eventFilter(watched, e);
}

// Column numbers count from 0. In the relative list Side is centred and cMs, #Segs and Largest are
// right-aligned; in the segment list that goes for Chr to SNPs.
void CopyPasteWebData::Event_Open() {
  dataListBox_->SetColumnAlignment(2, Qt::AlignCenter);
  for (int c : {3, 4, 5}) dataListBox_->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  for (int c : {2, 3, 4, 5, 6}) segmentListBox_->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

// ------------------------------------------------------------ lifecycle

void CopyPasteWebData::AddSources() {
  SourceMethods::LoadSources(sourceList_, false);
  // Runs from the end because removing a row shifts the later ones up: with row 3 of five gone,
  // row 4 becomes row 3, which has already been checked. Row 0 is never tested, as it stands for
  // no source chosen.
  for (int row = sourceList_->count() - 1; row >= 1; --row) {
    const QString shortName = SourceMethods::ToSourceShortName(sourceList_->itemData(row).toInt());
    if (!IsPastedSource(shortName)) sourceList_->removeItem(row);
  }
}

// Puts the page back to no source and no relative rows. The segment list is not emptied directly
// here; callers that need it empty do so themselves.
void CopyPasteWebData::ClearList() {
  Data.Clear();
  webData_->clear();
  dataListBox_->DeleteAllRows();
  AddSources();
  // Row 0 is the entry SourceList_Change() takes as no source.
  if (sourceList_->count() > 0) sourceList_->setCurrentIndex(0);
  updateRelativeBtn_->setEnabled(false);
  updateICWsBtn_->setEnabled(false);
}

void CopyPasteWebData::OnPageChange() { AddSources(); }

// Rows pasted for one profile must not be stored into the next, so both lists and the segment rows
// go as well.
void CopyPasteWebData::OnProfileChange() {
  ClearList();
  dataListBox_->DeleteAllRows();
  segmentListBox_->DeleteAllRows();
  Data.SegmentRows.clear();
}

// ------------------------------------------------------------ source choice

void CopyPasteWebData::SourceList_Change() {
  // Everything pasted is dropped before the new row is even looked at, both on screen and in Data,
  // so this also happens during a refill.
  webData_->clear();
  dataListBox_->DeleteAllRows();
  segmentListBox_->DeleteAllRows();
  Data.WebData.clear();
  Data.DataRows.clear();
  Data.SegmentRows.clear();
  const int row = sourceList_->currentIndex();
  if (row < 0) return;  // the pop-up is being refilled
  // What was pasted under the earlier source is never stored under this one.
  DisableUpdateButtons();
  if (row == 0) {
    ClearList();
    return;
  }
  // Turned on for every real source first, because the MH branch below turns it off; a change from
  // MH to FT would otherwise leave it off.
  pasteICWsBtn_->setEnabled(true);
  // The item data holds the source id; Paste() refuses to run while Data.SourceId is -1.
  Data.SourceId = sourceList_->itemData(row).toLongLong();
  const QString shortName = SourceMethods::ToSourceShortName(static_cast<int>(Data.SourceId));
  // Compares the whole short name without regard to case, as IsPastedSource() does.
  auto is = [&](const char* s) { return shortName.compare(QLatin1String(s), Qt::CaseInsensitive) == 0; };
  if (is("MH") && App().Options && App().Options->MHMemberId.isEmpty()) {
    Utilities::ShowMsg(Owner(),
                       QStringLiteral("MH member id not set. See ") + QUrl(HelpLinks::WebsiteAddress()).host() +
                           QStringLiteral(" for help on how to set."),
                       QString());
    sourceList_->setCurrentIndex(0);
  }
  // Each branch sets the visibility of the relative and segment buttons anew, since it carries
  // over from the source chosen before. GM offers segments and ICWs but no relatives.
  if (is("GM")) {
    pasteRelativeBtn_->setVisible(false);
    updateRelativeBtn_->setVisible(false);
    pasteSegmentsBtn_->setVisible(true);
    pasteSegmentsBtn_->setEnabled(true);
    updateSegmentsBtn_->setVisible(true);
    updateSegmentsBtn_->setEnabled(false);
    pasteICWsBtn_->setVisible(true);
    pasteICWsBtn_->setEnabled(true);
    updateICWsBtn_->setVisible(true);
    updateICWsBtn_->setEnabled(false);
  } else if (is("FT") || is("MH")) {
    pasteRelativeBtn_->setVisible(true);
    updateRelativeBtn_->setVisible(true);
    pasteSegmentsBtn_->setVisible(true);
    pasteSegmentsBtn_->setEnabled(true);
    updateSegmentsBtn_->setVisible(true);
    if (is("MH")) pasteICWsBtn_->setEnabled(false);
  } else {
    // What is left after AddSources() has filtered the pop-up is 23 and An: relatives and ICWs,
    // but no segments.
    pasteRelativeBtn_->setVisible(true);
    updateRelativeBtn_->setVisible(true);
    pasteSegmentsBtn_->setVisible(false);
    pasteSegmentsBtn_->setEnabled(false);
    updateSegmentsBtn_->setVisible(false);
  }
}

// ------------------------------------------------------------ paste

void CopyPasteWebData::PasteRelativeBtn_MouseUp() { Paste(1); }
void CopyPasteWebData::PasteICWsBtn_MouseUp() { Paste(2); }
void CopyPasteWebData::PasteSegmentsBtn_MouseUp() { Paste(3); }

// The type is 1 for relatives, 2 for ICWs and 3 for segments. Types 1 and 2 share dataListBox_,
// and 3 uses segmentListBox_. The steps are to pick the list, read its rows back, parse the
// clipboard, show the outcome and then enable one store.
void CopyPasteWebData::Paste(int dataType) {
  // Tested before the lists are switched, so a refused paste leaves the page as it was.
  if (Data.SourceId == -1) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Select Source First"), QString());
    return;
  }
  ui::ListBox* shown = dataType == 3 ? segmentListBox_ : dataListBox_;
  ui::ListBox* hidden = dataType == 3 ? dataListBox_ : segmentListBox_;
  shown->setVisible(true);
  shown->setEnabled(true);
  hidden->setVisible(false);
  hidden->setEnabled(false);
  // The other list keeps its rows in the page state while hidden.
  Data.DataRows.clear();
  // Rows are read back from the widget because a finished store empties the list there. Without
  // this, ShowResults() could refill it from rows Data still holds. The tags and the tips of
  // columns 0 and 1 go along, the same parts FillList() writes.
  for (int r = 0; r < dataListBox_->RowCount(); ++r)
    Data.DataRows.push_back({dataListBox_->RowCells(r), dataListBox_->RowTag(r).toLongLong(),
                             dataListBox_->CellToolTip(r, 0), dataListBox_->CellToolTip(r, 1)});
  {
    // The block ends the wait cursor before the results are shown.
    WaitCursor wait;
    // Set before parsing, so the paste works with the profile that is current now.
    Data.PasteProfile = Current();
    Data.Paste(dataType, ReadClipboard ? ReadClipboard() : ClipboardData{});
  }
  // Has to come before the buttons are enabled: it may turn all of them off at Data's request, and
  // would undo the choice below if it ran later.
  ShowResults();
  // With no rows to store, no button is turned on.
  if (Data.ShownRows().empty()) return;
  // Relatives and ICWs sit in the same list, so enabling one store turns the other off; ICW rows
  // could otherwise be sent to the relatives' store.
  if (dataType == 1) {
    updateICWsBtn_->setEnabled(false);
    updateRelativeBtn_->setEnabled(true);
  } else if (dataType == 2) {
    updateRelativeBtn_->setEnabled(false);
    updateICWsBtn_->setEnabled(true);
  } else {
    updateICWsBtn_->setEnabled(false);
    updateRelativeBtn_->setEnabled(false);
    updateSegmentsBtn_->setEnabled(true);
  }
}

// Replaces all rows of the list. Painting is held back until the end, so a long list is not
// redrawn row by row. The tag carries the relative's id, which TagOf() reads for the double click
// and the menu.
void CopyPasteWebData::FillList(ui::ListBox* list, const std::vector<PasteRow>& rows) {
  list->setUpdatesEnabled(false);
  list->DeleteAllRows();
  for (const PasteRow& row : rows) {
    const int r = list->AddRow(row.Cells);
    list->SetRowTag(r, row.Tag);
    if (!row.Tip0.isEmpty()) list->SetCellToolTip(r, 0, row.Tip0);
    if (!row.Tip1.isEmpty()) list->SetCellToolTip(r, 1, row.Tip1);
  }
  list->setUpdatesEnabled(true);
}

// Brings the widgets in line with Data after a paste. Both lists are refilled, including the
// hidden one.
void CopyPasteWebData::ShowResults() {
  FillList(dataListBox_, Data.DataRows);
  FillList(segmentListBox_, Data.SegmentRows);
  // Pasted HTML is shown as text, never rendered.
  if (webData_->toPlainText() != Data.WebData) webData_->setPlainText(Data.WebData);
  if (Data.UpdateButtonsDisabled) DisableUpdateButtons();
}

// Also takes back Data's request for this, so the flag works once: a later ShowResults() does not
// disable the buttons again unless Data has set it anew.
void CopyPasteWebData::DisableUpdateButtons() {
  updateICWsBtn_->setEnabled(false);
  updateRelativeBtn_->setEnabled(false);
  updateSegmentsBtn_->setEnabled(false);
  Data.UpdateButtonsDisabled = false;
}

// Hands the message to Data, then empties the relative list and locks all three stores, so rows
// from before the failure cannot be saved.
void CopyPasteWebData::ErrMsg(const QString& message, const QString& hint) {
  Data.ErrMsg(message, hint);
  dataListBox_->DeleteAllRows();
  DisableUpdateButtons();
}

// Data rebuilds its rows first, then only the relative list is refilled; the segment list and the
// text stay.
void CopyPasteWebData::DisplayRelativeList() {
  Data.DisplayRelativeList();
  FillList(dataListBox_, Data.DataRows);
}

void CopyPasteWebData::SaveP2R(qint64 profileId, qint64 relativeId) { Data.SaveP2R(profileId, relativeId); }

namespace {
ClipboardData Clipboard(const std::function<ClipboardData()>& read) { return read ? read() : ClipboardData{}; }
}  // namespace

// Runs one parser directly. Unlike Paste() it does not check the source, switch the lists or
// enable a store. The GM and MH versions below work the same way.
void CopyPasteWebData::PasteFTData() {
  Data.PasteProfile = Current();
  Data.PasteFTData(Clipboard(ReadClipboard));
  ShowResults();
}
void CopyPasteWebData::PasteGMData() {
  Data.PasteProfile = Current();
  Data.PasteGMData(Clipboard(ReadClipboard));
  ShowResults();
}
void CopyPasteWebData::PasteMHData() {
  Data.PasteProfile = Current();
  Data.PasteMHData(Clipboard(ReadClipboard));
  ShowResults();
}
// Answers "~" when the parser throws, after the message has been passed on and the stores locked.
// ShowResults() then does not run, as there is no new outcome to show.
QString CopyPasteWebData::GetMHProfileKey() {
  QString pair;
  Data.PasteProfile = Current();
  try {
    pair = Data.GetMHProfileKey(Clipboard(ReadClipboard));
  } catch (const PasteFailure& failure) {
    ErrMsg(failure.Message, QString());
    return QStringLiteral("~");
  }
  ShowResults();
  return pair;
}
bool CopyPasteWebData::SaveGMKitRelatives(const QString& heading) {
  // Stored once a statement beside the window has given the connection
  // back, or a commit beside it the project; a store that waits answers
  // true, its refusal shown on the page.
  if (ui::TaskStatus::PutOffForCommit(this, [this, heading] { SaveGMKitRelatives(heading); })) return true;
  // A refusal answers false at once, unlike a store that is merely waiting.
  if (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()) return false;
  // Shared with the lambda because that may run after this method has returned, when a local
  // variable would be gone.
  auto answer = std::make_shared<std::optional<bool>>();
  AfterLoan(this, [this, heading, answer] {
    Data.PasteProfile = Current();
    *answer = Data.SaveGMKitRelatives(heading);
    ShowResults();
  });
  // If the store has already run, this is its real answer, true or false. If it is still waiting
  // the optional is empty and true is returned.
  return answer->value_or(true);
}

// ------------------------------------------------------------ saving

void CopyPasteWebData::Save(WebPaste::Saved (WebPaste::*save)(), ui::CustomButton* button, ui::ListBox* list) {
  // Not into another task's transaction: the pasted rows stay to be saved.
  if (ui::TaskStatus::PutOffForCommit(this, [this, save, button, list] { Save(save, button, list); })) return;
  // Returns before rows or buttons are touched, so the same rows can be stored later without a new
  // paste.
  if (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()) return;
  // The rows are stored once a statement beside the window has given the
  // connection back; a second press meanwhile finds its button disabled.
  AfterLoan(this, [this, save, button, list] {
    if (!button->isEnabled()) return;
    WaitCursor wait;
    // Read when the store runs and not when the button was pressed, as there may be a wait between
    // the two.
    Data.PasteProfile = Current();
    const WebPaste::Saved r = (Data.*save)();
    // This outcome leaves the rows and the button alone, so the user can simply press again.
    if (r == WebPaste::Saved::Guard) return;  // the button stays enabled
    // Every other outcome uses up the press, and only a new paste turns the button on again. The
    // rows and the text are cleared on Done alone, so after any other result they stay in view.
    button->setEnabled(false);
    if (r == WebPaste::Saved::Done) {
      list->DeleteAllRows();
      webData_->clear();
    }
  });
}

void CopyPasteWebData::UpdateRelativeBtn_MouseUp() {
  Save(&WebPaste::UpdateRelatives, updateRelativeBtn_, dataListBox_);
}
void CopyPasteWebData::UpdateSegmentsBtn_MouseUp() {
  Save(&WebPaste::UpdateSegments, updateSegmentsBtn_, segmentListBox_);
}
// Passes the relative list, because pasted ICW rows are shown there too.
void CopyPasteWebData::UpdateICWsBtn_MouseUp() { Save(&WebPaste::UpdateICWs, updateICWsBtn_, dataListBox_); }

// ------------------------------------------------------------ result lists

bool CopyPasteWebData::DataListBox_CompareRows(int row1, int row2, int column, int& result) {
  if (!dataListBox_->IsRow(row1) || !dataListBox_->IsRow(row2) || column >= dataListBox_->ColumnCount()) return false;
  // Only cMs, #Segs and Largest, columns 3 to 5, are compared here. For the others the method
  // answers false and leaves result unset.
  if (column < 3 || column > 5) return false;
  result = Utilities::ListboxSort(*dataListBox_, row1, row2, column);
  return true;
}

bool CopyPasteWebData::SegmentListBox_CompareRows(int row1, int row2, int column, int& result) {
  if (!segmentListBox_->IsRow(row1) || !segmentListBox_->IsRow(row2) || column >= segmentListBox_->ColumnCount())
    return false;
  // Covers the columns from Start, number 3, to the last one, number 7; for Relative, Key and Chr
  // it answers false.
  if (column < 3 || column > 7) return false;
  result = Utilities::ListboxSort(*segmentListBox_, row1, row2, column);
  return true;
}

namespace {
// The ok flag is needed because a missing tag converts to 0, which could be taken for an id. Such
// a row gives -1, the same value the callers treat as not found.
qint64 TagOf(ui::ListBox* list, int row) {
  const QVariant tag = list->RowTag(row);
  bool ok = false;
  const qint64 id = tag.toLongLong(&ok);
  return ok ? id : -1;  // a row without a tag reads as not found
}
}  // namespace

void CopyPasteWebData::DataListBox_DoubleClick() {
  const int row = dataListBox_->ListIndex();
  if (row < 0) return;
  const qint64 id = TagOf(dataListBox_, row);
  if (id == -1) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Relative not found"), QString());
    return;
  }
  // The page does not open the record itself; whoever set this hook does, and without one the
  // double click does nothing.
  if (OpenRelative) OpenRelative(id);
}

void CopyPasteWebData::SegmentListBox_DoubleClick() {
  const int row = segmentListBox_->ListIndex();
  if (row < 0) return;
  const qint64 id = TagOf(segmentListBox_, row);
  if (id == -1) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Relative not found"), QString());
    return;
  }
  if (OpenRelative) OpenRelative(id);
}

bool CopyPasteWebData::DataListBox_ConstructContextualMenu(QMenu& base, int, int) {
  // The item is offered only after a paste of relatives. ICW rows use the same list, but their
  // menu gets no item from here.
  if (Data.DataType == 1) ui::ListBox::AddMenuItem(base, kAddToList);
  return true;
}

bool CopyPasteWebData::DataListBox_ContextualMenuAction(QAction* item) {
  const auto& profile = Current();
  // Without a stored profile there is nothing to look relatives up for, so the action is answered
  // with false.
  if (!profile || profile->Id < 0) return false;
  if (!item || item->text() != kAddToList) return true;
  // The relative list is replaced, not added to: it is emptied first and then filled from the
  // pasted rows.
  if (ClearRelativeList) ClearRelativeList();
  for (int row = 0; row < dataListBox_->RowCount(); ++row) {
    const qint64 id = TagOf(dataListBox_, row);
    // Rows with no known relative are passed over: tags 12, -1 and 40 lead to two lookups.
    if (id < 0) continue;
    RowSetPtr rs = RelativeMethods::ToP2Relative(Current(), id);
    // Only a null result together with a failed statement counts as an error. It is reported and
    // ends the loop, and the rows added before it stay in the relative list.
    if (!rs && App().Project().LastFailed()) {
      FileMethods::myDatabaseException(QStringLiteral("CopyPasteWeb"), App().Project().LastError(), false);
      break;
    }
    if (AddRelativeListRow) AddRelativeListRow(rs, true);
  }
  return true;
}
