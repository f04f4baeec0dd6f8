/*
 * Runs the page for one ancestor: a narrative editor, a list of relatives, and beneath that the
 * segments or related people of the relatives selected. AddGroups is the way in: it sets Seq and
 * GroupName, loads the narrative and the associated group names, and then lists the relatives. A
 * selection in the upper list fills the lower one, and byFamilyGroup decides which of two queries
 * is used and which columns show. Menu commands write listed rows into the narrative's document,
 * which stays in the editor until it is saved under NarrativeId. List handlers that may meet a
 * lent connection run again from the start once it is back.
 */
#include "pages/confirmation/ConfirmAncestorsControl.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QTextBlock>

#include "common/StringFunctions.h"
#include "common/StyledDocument.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/AhnentafelMethods.h"
#include "model/ConfirmationData.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/RichTextArea.h"
#include "ui/TaskStatus.h"
#include "ui/WaitCursor.h"

namespace D = ConfirmationData;
namespace SD = StyledDocument;

namespace {

// Both modes share one list of eight columns and switch only the widths. Segment mode gives the
// last column, MRCA Note, no width; family mode does the same to Side, Chr, Start, End and cMs and
// leaves the rest to the note. Each string must keep eight entries in the order of the headings.
const QString kSegmentWidths = QStringLiteral("25%, 20%, 7%, 10%, 10%, 10%,*,0");
const QString kFamilyWidths = QStringLiteral("25%, 20%, 0, 0, 0, 0, 0,*");
const QString kSegTitle = QStringLiteral("DNA Segments Shared with Associated Groups");

using ui::WaitCursor;

// Both lists allow several rows to be selected, which the report commands and the search for
// common relatives build on.
ui::ListBox* MakeList(QWidget* page, const QString& name, const QRect& rect, const QStringList& headings,
                      const QString& widths) {
  ui::ListBox* list = ui::AddListBox(page, page, name, rect, headings, widths);
  list->SetDefaultRowHeight(20);
  list->SetColumnsResizable(true);
  list->SetMultipleSelection(true);
  list->SetGridLinesHorizontal(ui::GridLine::ThinSolid);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return list;
}

// Appends without clearing, so the rows of an earlier query have to be deleted first. The id
// becomes the row tag, and the rest of the page reads it back as the relative's id.
void Fill(ui::ListBox* list, const std::vector<D::ListRow>& rows) {
  std::vector<ui::ListBox::NewRow> out;
  out.reserve(rows.size());
  for (const D::ListRow& r : rows) out.push_back({r.cells, r.id, {}, {}});
  list->AppendRows(std::move(out));
}

}  // namespace

ConfirmAncestorsControl::ConfirmAncestorsControl(QWidget* parent)
    : PageContainer(parent, {.design = {1240, 650}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("ConfirmAncestorsControl"));
  resize(1240, 650);
  Rectangle2 = ui::AddFrame(this, this, QStringLiteral("Rectangle2"), {0, 0, 1240, 650});
  Rectangle2->SetLook(ui::kPageBackground, 2, QColor(0x40, 0x80, 0x80), QColor(0x40, 0x80, 0x80));

  AncestorName = ui::AddLabel(this, this, QStringLiteral("AncestorName"), {682, 3, 310, 22}, QString(), {.bold = true});
  GrpTitle = ui::AddLabel(this, this, QStringLiteral("GrpTitle"), {1004, 3, 231, 20}, QString(),
                          {.bold = true, .align = Qt::AlignRight | Qt::AlignVCenter});
  GrpTitle1 = ui::AddLabel(this, this, QStringLiteral("GrpTitle1"), {719, 28, 478, 20},
                           QStringLiteral("Relatives Sharing Same MRCA Group/Family Group"),
                           {.bold = true, .align = Qt::AlignCenter});
  btnDNASegment = ui::AddRadioButton(this, this, QStringLiteral("btnDNASegment"), {700, 48, 186, 20},
                                     QStringLiteral("DNA Segment Relatives"),
                                     QStringLiteral("Select Relatives with DNA Segment Data"));
  btnFamilyGroup = ui::AddRadioButton(this, this, QStringLiteral("btnFamilyGroup"), {898, 48, 172, 20},
                                      QStringLiteral("Family Group Relatives"),
                                      QStringLiteral("Display Relatives with Associated Family Group"));
  btnDNASegment->setToolTip(QStringLiteral("Select Relatives with DNA Segment Data"));
  btnFamilyGroup->setToolTip(QStringLiteral("Display Relatives with Associated Family Group"));
  // Set before the Action handlers are assigned further down, so choosing the starting mode runs
  // no query while the page is being built.
  btnDNASegment->setChecked(true);
  MRCAOnly =
      ui::AddCheckBox(this, this, QStringLiteral("MRCAOnly"), {1082, 48, 149, 20}, QStringLiteral("MRCA Status Only"));
  // Only family group mode uses this filter, so it stays hidden until that mode is entered.
  MRCAOnly->setVisible(false);
  RelativeListBox = MakeList(this, QStringLiteral("RelativeListBox"), {680, 75, 555, 241},
                             {QStringLiteral("Relative"), QStringLiteral("MRCA Note")}, QStringLiteral("20%,*"));
  SegTitle = ui::AddLabel(this, this, QStringLiteral("SegTitle"), {745, 318, 434, 22}, kSegTitle,
                          {.bold = true, .align = Qt::AlignCenter});
  SegmentListBox =
      MakeList(this, QStringLiteral("SegmentListBox"), {680, 340, 555, 282},
               {QStringLiteral("Relative"), QStringLiteral("Group"), QStringLiteral("Side"), QStringLiteral("Chr"),
                QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("cMs"), QStringLiteral("MRCA Note")},
               kSegmentWidths);
  // Chr, Start, End and cMs hold numbers and are aligned right.
  for (int c : {3, 4, 5, 6}) SegmentListBox->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  Msg = ui::AddLabel(this, this, QStringLiteral("Msg"), {682, 625, 460, 22}, QString(),
                     {.bold = true, .align = Qt::AlignCenter});

  // Built after Msg: the Save button lies over the message's right end.
  BuildNarrativeEditor(
      this, {.area = {3, 2, 675, 620},
             .save = {{1090, 625, 144, 22}, QStringLiteral("Save Narrative"), {}},
             .del = {{74, 625, 144, 22}, QStringLiteral("Delete Narrative"), {}},
             .bold = {{249, 625, 30, 22}, QStringLiteral("B"), QStringLiteral("Change selected text bolding")},
             .italic = {{280, 625, 30, 22}, QStringLiteral("I"), QStringLiteral("Change selected text Itilac")},
             .underline = {{311, 625, 30, 22}, QStringLiteral("U"), QStringLiteral("Change selected text underlining")},
             .left = {{353, 625, 75, 22}, QStringLiteral("Left"), QStringLiteral("Align selected text left")},
             .center = {{429, 625, 75, 22}, QStringLiteral("Center"), QStringLiteral("Center selected text")},
             .right = {{504, 625, 75, 22}, QStringLiteral("Right"), QStringLiteral("Align selected text right")},
             .kind = QStringLiteral("Narrative")});

  // ---- Wiring
  btnDNASegment->Action = [this](ui::CustomRadioButton*) { btnDNASegment_Action(); };
  btnFamilyGroup->Action = [this](ui::CustomRadioButton*) { btnFamilyGroup_Action(); };
  MRCAOnly->Action = [this](ui::CustomCheckBox*) { MRCAOnly_Action(); };
  // Each handler captures the list pointer by value. The loop variable is gone by the time the
  // list paints, so a capture by reference would dangle.
  for (ui::ListBox* list : {RelativeListBox, SegmentListBox}) {
    list->CellBackgroundPaint = [list](ui::CellGraphics& g, int row, int) {
      return Utilities::PaintSourceRowBackground(*list, g, row);
    };
    list->CellTextPaint = [list](ui::CellGraphics& g, int row, int, int, int) {
      return Utilities::PaintSourceRowText(*list, g, row);
    };
  }
  RelativeListBox->DoubleClick = [this] { RelativeListBox_DoubleClick(); };
  SegmentListBox->DoubleClick = [this] { OpenRowRelative(SegmentListBox); };
  RelativeListBox->Change = [this] { RelativeListBox_Change(); };
  RelativeListBox->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return RelativeListBox_ConstructContextualMenu(base, x, y);
  };
  RelativeListBox->ContextualMenuAction = [this](QAction* item) {
    return item && RelativeListBox_ContextualMenuAction(item->text());
  };
  SegmentListBox->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return SegmentListBox_ConstructContextualMenu(base, x, y);
  };
  SegmentListBox->ContextualMenuAction = [this](QAction* item) {
    return item && SegmentListBox_ContextualMenuAction(item->text());
  };
  SegmentListBox->CompareRows = [this](int a, int b, int column, int& result) {
    return SegmentListBox_CompareRows(a, b, column, result);
  };
}

// ---- Window events

// ---- Opening and leaving

void ConfirmAncestorsControl::AddGroups(qint64 seq) {
  // Asked before anything is changed, so that on a refusal the former ancestor, its text and its
  // lists all stay in place.
  if (hasChanged && !Utilities::YesNo(App().Main().Window(), QStringLiteral("Narrative Changed"),
                                      QStringLiteral("Narrative has changed.  Do you want to close without saving?")))
    return;
  WaitCursor wait;
  Seq = seq;
  // Must come before the loading steps, because it also empties GroupNames and both lists. It can
  // raise hasChanged as well, which LoadNarrative lowers again at its end.
  ClearDocument();
  // GroupName and the two labels are set before LoadNarrative, which passes all three on and may
  // itself list the relatives of GroupName.
  GroupName = ReturnGroupName(seq);
  GrpTitle->setText(D::GroupTitle(GroupName));
  AncestorName->setText(AhnentafelMethods::toAncestorName(Current(), seq));
  LoadNarrative();
  // The bound is the profile's largest number, read once, not the last row
  // of the Ancestors page's list, which a filter or a sort can change.
  GroupNames = D::AssociatedGroups(Current(), seq);
  AddRelatives();
}

QString ConfirmAncestorsControl::ReturnGroupName(qint64 seq) { return D::ReturnGroupName(Current(), seq); }

// The narrative id belongs to the profile being left, so it is dropped along with the text, and a
// later save cannot pass it on. The page is left only if it is the one on show.
void ConfirmAncestorsControl::OnProfileChange() {
  ClearDocument();
  NarrativeId = -1;
  PageHost* main = PageHost::Instance();
  if (main && main->CurrentPage() == Page::Confirmation) main->SelectPage(Page::Ancestors);
}

void ConfirmAncestorsControl::ShowRelativeRecord(qint64 relativeId) {
  PageHost* main = PageHost::Instance();
  if (!main) return;
  main->SelectPage(Page::Relative);
  main->RelativePage()->LoadRelativeRecord(relativeId, -1);
}

// Refills the lower list only. The selection above stays, and DisplayICWRelatives reads it again
// with the new state of the check box.
void ConfirmAncestorsControl::MRCAOnly_Action() {
  if (PutOffWhileLent("ConfirmMRCAOnly", &ConfirmAncestorsControl::MRCAOnly_Action)) return;
  SegmentListBox->DeleteAllRows();
  DisplayICWRelatives();
}

void ConfirmAncestorsControl::AncestorName_KeyUp(const QString& key) {
  if (key == QLatin1String("\"")) AncestorName->setText(StringFunctions::NoDoubleQuote(AncestorName->text()));
}

// ---- Lists

bool ConfirmAncestorsControl::PutOffWhileLent(const char* key, void (ConfirmAncestorsControl::*again)()) {
  // A true result tells the handler to return at once. The handler passes itself as the function
  // to run again and takes no arguments, so the second run reads the selection and buttons as they
  // are by then.
  if (!App().Project().IsLent()) return false;
  AfterLoan(
      this, [this, again] { (this->*again)(); }, key);
  return true;
}

void ConfirmAncestorsControl::btnDNASegment_Action() {
  if (PutOffWhileLent("ConfirmBySegment", &ConfirmAncestorsControl::btnDNASegment_Action)) return;
  MRCAOnly->setVisible(false);
  // Cleared here because AddRelatives leaves the list alone when it finds nothing, and the
  // relatives of the other mode would then remain.
  RelativeListBox->DeleteAllRows();
  // The other mode's rows would stand under the segment headings.
  SegmentListBox->DeleteAllRows();
  byFamilyGroup = false;
  SegTitle->setText(kSegTitle);
  // Also restores the segment column widths, which AddRelatives does before it looks for rows, so
  // the columns change back even when there are none.
  AddRelatives();
}

void ConfirmAncestorsControl::btnFamilyGroup_Action() {
  if (PutOffWhileLent("ConfirmByGroup", &ConfirmAncestorsControl::btnFamilyGroup_Action)) return;
  WaitCursor wait;
  RelativeListBox->DeleteAllRows();
  SegmentListBox->DeleteAllRows();
  SegmentListBox->SetColumnWidths(kFamilyWidths);
  MRCAOnly->setVisible(true);
  byFamilyGroup = true;
  // This query goes by the title shown on the page, while the segment query in AddRelatives goes
  // by GroupName.
  Fill(RelativeListBox, D::FamilyGroupRelatives(Current(), GrpTitle->text()));
}

void ConfirmAncestorsControl::AddRelatives() {
  SegmentListBox->SetColumnWidths(kSegmentWidths);
  const std::vector<D::ListRow> rows = D::SegmentRelatives(Current(), GroupName);
  // No rows means the list stays as it is; both callers have already emptied it.
  if (rows.empty()) return;
  // AddGroups can come through here twice, once by way of LoadNarrative and once at its own end.
  // Without this delete the relatives would be listed double.
  RelativeListBox->DeleteAllRows();
  Fill(RelativeListBox, rows);
}

// Gives the ids in list order, and an empty vector when nothing is selected.
std::vector<qint64> ConfirmAncestorsControl::SelectedIds(ui::ListBox* list) const {
  std::vector<qint64> ids;
  for (int r = 0; r < list->RowCount(); ++r)
    if (list->Selected(r)) ids.push_back(list->RowTag(r).toLongLong());
  return ids;
}

void ConfirmAncestorsControl::RelativeListBox_Change() {
  // The rows chosen by the time the connection is back.
  if (PutOffWhileLent("ConfirmRows", &ConfirmAncestorsControl::RelativeListBox_Change)) return;
  // Tested before the lower list is emptied, so a change that leaves no current row keeps the
  // segments already shown.
  if (!RelativeListBox->IsRow(RelativeListBox->ListIndex())) return;
  SegmentListBox->DeleteAllRows();
  WaitCursor wait;
  // Family mode works on every selected relative together, while segment mode below looks only at
  // the current row, even when several are selected.
  if (byFamilyGroup) {
    DisplayICWRelatives();
    SegmentListBox->Sort();
    return;
  }
  const qint64 id = RelativeListBox->RowTag(RelativeListBox->ListIndex()).toLongLong();
  Fill(SegmentListBox, D::TriangulatedSegments(Current(), id, GroupNames));
  // Column 3 is the chromosome. SegmentListBox_CompareRows extends it by start and end, so the
  // segments come out in order of position.
  SegmentListBox->SetSortedColumn(3);
  SegmentListBox->Sort();
}

void ConfirmAncestorsControl::RelativeListBox_DoubleClick() { OpenRowRelative(RelativeListBox); }

// Serves both lists, since the row tag is a relative's id in either of them.
void ConfirmAncestorsControl::OpenRowRelative(ui::ListBox* list) {
  const int row = list->ListIndex();
  if (list->IsRow(row)) ShowRelativeRecord(list->RowTag(row).toLongLong());
}

// Expects the lower list to be empty already, because Fill appends; both callers see to that.
void ConfirmAncestorsControl::DisplayICWRelatives() {
  WaitCursor wait;
  MRCAOnly->setVisible(true);
  const std::vector<qint64> selected = SelectedIds(RelativeListBox);
  // The heading follows the number selected: one relative gives the first text, three give the
  // second, and with none the former heading stays.
  if (selected.size() == 1) SegTitle->setText(QStringLiteral("Family Group ICW Relatives"));
  else if (selected.size() > 1) SegTitle->setText(QStringLiteral("Family Group Relatives Mutually ICW Each Other"));
  Fill(SegmentListBox,
       D::ICWRelativeRows(Current(), D::CommonICWRelatives(Current(), selected), GroupNames, MRCAOnly->isChecked()));
  SegmentListBox->SetSortedColumn(2);
}

bool ConfirmAncestorsControl::SegmentListBox_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox& list = *SegmentListBox;
  if (!list.IsRow(row1) || !list.IsRow(row2) || column < 0 || column >= list.ColumnCount()) return false;
  std::vector<int> keys;
  // Later keys break ties. Sorted by group, two rows of one group on chromosome 2 starting at 10
  // and 50 are equal in columns 1 and 3, and column 4 puts the one at 10 first. Columns without a
  // key list return false and are not compared here.
  if (column == 1) keys = {1, 3, 4};
  else if (column == 3) keys = {3, 4, 5};
  else return false;
  result = 0;
  for (int k : keys) {
    result = Utilities::ListboxSort(list, row1, row2, k);
    if (result != 0) break;
  }
  return true;
}

// Keeps two answers apart: show says whether a menu may appear at all, and the list says what is
// in it. With a row selected but the click below the last row, show is true and the list is empty.
QStringList ConfirmAncestorsControl::SegmentMenuCaptions(bool familyMode, bool rowSelected, bool onRow, bool* show) {
  *show = rowSelected;
  if (!rowSelected || !onRow) return {};
  QStringList items{QStringLiteral("Add Selected Relatives to Report")};
  // Left out in family mode, where the rows come from ICWRelativeRows and describe people instead
  // of segments.
  if (!familyMode) items << QStringLiteral("Add Selected DNA Segments to Report");
  items << QStringLiteral("-") << QStringLiteral("Add Comments Section to Report");
  return items;
}

bool ConfirmAncestorsControl::SegmentListBox_ConstructContextualMenu(QMenu& base, int x, int y) {
  bool show = false;
  const QStringList items = SegmentMenuCaptions(byFamilyGroup, SegmentListBox->IsRow(SegmentListBox->ListIndex()),
                                                SegmentListBox->RowAt(x, y) >= 0, &show);
  for (const QString& item : items) {
    // A caption of a single dash stands for a separator, so SegmentMenuCaptions can return plain
    // text and needs no menu to work on.
    if (item == QLatin1String("-")) base.addSeparator();
    else base.addAction(item);
  }
  return show;
}

bool ConfirmAncestorsControl::SegmentListBox_ContextualMenuAction(const QString& item) {
  if (!SegmentListBox->IsRow(SegmentListBox->ListIndex()) || !Current()) return false;
  // Takes the selected rows in the order the list shows them, so the current sort also decides
  // their order in the report. The comments section is the one command that doesn't use them.
  std::vector<D::SelectedRow> rows;
  for (int r = 0; r < SegmentListBox->RowCount(); ++r)
    if (SegmentListBox->Selected(r))
      rows.push_back({SegmentListBox->RowCells(r), SegmentListBox->RowTag(r).toLongLong()});
  QTextDocument& doc = *Narrative->document();
  if (item == QLatin1String("Add Comments Section to Report")) D::AddCommentsSection(doc);
  else if (item == QLatin1String("Add Selected Relatives to Report"))
    D::AddSelectedRelatives(Current(), doc, byFamilyGroup, GroupName, rows);
  else if (item == QLatin1String("Add Selected DNA Segments to Report")) D::AddSelectedSegments(doc, rows);
  return true;
}

bool ConfirmAncestorsControl::RelativeListBox_ConstructContextualMenu(QMenu& base, int x, int y) {
  if (!RelativeListBox->IsRow(RelativeListBox->ListIndex())) return false;
  // A click below the last row still counts as handled but adds no command.
  if (RelativeListBox->RowAt(x, y) < 0) return true;
  base.addAction(QStringLiteral("Add Relative List to Report"));
  return true;
}

bool ConfirmAncestorsControl::RelativeListBox_ContextualMenuAction(const QString& item) {
  if (!RelativeListBox->IsRow(RelativeListBox->ListIndex()) || !Current()) return false;
  if (item != QLatin1String("Add Relative List to Report")) return true;
  std::vector<D::SelectedRow> rows;
  // Takes every row, selected or not. The test for a current row above only decides whether the
  // command is accepted.
  for (int r = 0; r < RelativeListBox->RowCount(); ++r)
    rows.push_back({RelativeListBox->RowCells(r), RelativeListBox->RowTag(r).toLongLong()});
  D::AddRelativeList(Current(), *Narrative->document(), rows);
  return true;
}

// ---- The report

void ConfirmAncestorsControl::LoadNarrative() {
  // The page goes back to segment mode for each ancestor. Both the button and the flag are tested
  // because they can differ: a click made while the connection is lent moves the button, but
  // byFamilyGroup changes only when the put-off handler runs.
  if (!btnDNASegment->isChecked() || byFamilyGroup) {
    btnDNASegment->setChecked(true);
    btnDNASegment_Action();
  }
  // Stands at -1 while the loading runs, so the former narrative's id is not left in place
  // meanwhile.
  NarrativeId = -1;
  NarrativeId = D::LoadNarrative(Current(), *Narrative->document(), GroupName, GrpTitle->text(), AncestorName->text());
  D::SetReportTabStops(*Narrative->document());
  QTextCursor c = Narrative->textCursor();
  SD::CaretToStart(c);
  // textCursor returned a copy, so the caret moves only when the copy is handed back.
  Narrative->setTextCursor(c);
  // Comes last, because ClearDocument and the loading both alter the document, and none of that is
  // the user's own change.
  MarkUnchanged();
}

// hadText has to be read before clear(), after which the document is empty in any case. An editor
// that was already empty leaves hasChanged as it was. NarrativeId is not touched here; the callers
// reset it.
void ConfirmAncestorsControl::ClearDocument() {
  // Emptying a report is a change of it.
  const bool hadText = !Narrative->document()->isEmpty();
  Narrative->clear();
  if (hadText) hasChanged = true;
  RelativeListBox->DeleteAllRows();
  SegmentListBox->DeleteAllRows();
  Msg->clear();
  GroupNames.clear();
}

bool ConfirmAncestorsControl::Narrative_ConstructContextualMenu(QMenu& base, int, int) {
  base.addAction(QStringLiteral("Signature"));
  return true;
}

bool ConfirmAncestorsControl::Narrative_ContextualMenuAction(const QString& item) {
  if (item == QLatin1String("Signature")) {
    QTextCursor c = Narrative->textCursor();
    // The signature goes in at the caret. Without options the name is empty and only the date and
    // time are supplied.
    D::AddSignature(c, App().Options ? App().Options->myName : QString(), QDateTime::currentDateTime());
    Narrative->setTextCursor(c);
  }
  return true;
}

void ConfirmAncestorsControl::btnSave_MouseUp() {
  QTextDocument& doc = *Narrative->document();
  // An empty report is turned away with a message before the database is involved.
  if (SD::ParagraphCount(doc) == 0) {
    Msg->setText(QStringLiteral("Add narrative before saving"));
    return;
  }
  // A save that is put off runs this whole handler again, so it stores the text as it stands then
  // and repeats the test for an empty report.
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { btnSave_MouseUp(); })) return;
  const D::SaveResult r = D::SaveNarrative(Current(), doc, GroupName, NarrativeId, QStringLiteral("btnSave_MouseUp"));
  if (!r.ok) return;  // reported; the text and the change flag stay
  // Kept so that the next save names the same record: if this one returns 42, 42 is passed next
  // time.
  NarrativeId = r.id;
  Msg->setText(QStringLiteral("Narrative Saved"));
  QTextCursor c = Narrative->textCursor();
  // Paragraphs are counted from 1, so the count itself names the last one. With five paragraphs
  // the caret goes to the start of the fifth.
  c.setPosition(SD::Paragraph(doc, SD::ParagraphCount(doc)).start);
  Narrative->setTextCursor(c);
  MarkUnchanged();
}

// The flag alone is not enough, since ClearDocument raises it when it empties a report. There must
// also be an ancestor, with Seq not negative, and some text left to lose.
bool ConfirmAncestorsControl::HasUnsavedDocument() const {
  return hasChanged && Seq >= 0 && SD::ParagraphCount(*Narrative->document()) > 0;
}

void ConfirmAncestorsControl::btnDelete_MouseUp() {
  // Comes before the question, so the user is not asked about a deletion that is refused or has to
  // wait. One that was put off asks when it runs again.
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { btnDelete_MouseUp(); })) return;
  if (!Utilities::YesNo(App().Main().Window(), QStringLiteral("Delete Document?"),
                        QStringLiteral("Delete this document?"),
                        QStringLiteral("If yes, it will be deleted along with all pointers to it from other profiles")))
    return;
  // If the deletion fails, the page stays open with its text; only a successful one leads back to
  // the Ancestors page.
  if (!D::DeleteNarrative(NarrativeId, QStringLiteral("btnDelete_MouseUp"))) return;
  if (PageHost* main = PageHost::Instance()) main->SelectPage(Page::Ancestors);
}
