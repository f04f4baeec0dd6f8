/*
 * Lets the user pick a candidate relative and fold it into a kept one, field by field, with both
 * sets of DNA segments shown beneath the field grid. LoadKept fills the kept side of the grid,
 * LoadFromListBox copies candidates over from SearchResults, and choosing one runs
 * MergeFromList_Change, which fills the other side through LoadFromRelative. Ticks in the grid and
 * the Same Person/Other buttons become a MergeChoice, which MergeTheseTwo hands to MergeMethods.
 * MergeFrom and MergeTo hold the two ids throughout, -1 meaning none, and the kept side must be
 * loaded before the candidate because loading it resets both.
 */
#include "pages/merge/MergeContainer.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/AhnentafelMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"
#include "model/SourceMethods.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

namespace {

const QColor kBoxFill{0x99, 0xCC, 0xCC};
const QColor kBoxTopLeft{0x40, 0x80, 0x80};
const QColor kBoxBottomRight{0x8D, 0xC7, 0xC7};

// RemoveLabel shows one of these two texts. It follows the Same Person and Other buttons, since
// the candidate's segments are merged only for the same person.
const QString kMerged = QStringLiteral("DNA Segments to be Merged");
const QString kRemoved = QStringLiteral("DNA Segments to be Removed");

// The caption alone decides how a ticked field is taken over: one with "merge" in it, in any case,
// is joined to the kept value, and the others replace it. Rewording a caption can therefore change
// what the grid does with the field.
bool HasMerge(const QString& caption) { return caption.contains(QLatin1String("merge"), Qt::CaseInsensitive); }

// The relative page of the window (none without one).
RelativeContainer* HostRelativePage() {
  PageHost* frame = PageHost::Instance();
  return frame ? frame->RelativePage() : nullptr;
}

// Removes every row of the list tagged with the relative, from the last up.
void RemoveRowsOf(ui::ListBox* list, qint64 id) {
  if (!list) return;
  // A removal shifts only the rows below it, which this walk has already tested. Walking down
  // instead, with the id on rows 2 and 3, removing row 2 would move the second one up to row 2 and
  // the walk would step past it.
  for (int r = list->LastIndex(); r >= 0; --r)
    if (list->RowTag(r).toLongLong() == id) list->RemoveRow(r);
}

// Makes a read-only text pane for one side's DNA segments. The fixed-pitch font and the lack of
// wrapping keep text that is aligned with spaces in line.
QPlainTextEdit* AddListing(QWidget* parent, QWidget* page, const QString& name, const QRect& rect, const QString& tip) {
  auto* t = ui::Add<QPlainTextEdit>(parent, page, name, rect);
  t->setReadOnly(true);
  t->setLineWrapMode(QPlainTextEdit::NoWrap);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  f.setPointSizeF(ui::SystemPointSize());
  t->setFont(f);
  QPalette p = t->palette();
  p.setColor(QPalette::Base, QColor(0xEC, 0xEC, 0xEC));
  t->setPalette(p);
  t->setToolTip(tip);
  return t;
}

}  // namespace

// Builds the controls at fixed places on a 1025 by 618 design, then attaches the handlers, then
// opens itself. The options passed to PageContainer declare that the constructor does the opening,
// which the call to Event_Open at the end carries out.
MergeContainer::MergeContainer(QWidget* parent)
    : PageContainer(parent, {.design = {1025, 618}, .openedByConstructor = true, .openAfterShow = true}) {
  setObjectName(QStringLiteral("MergeContainer"));
  resize(1025, 618);
  setFont(ui::SystemFont());

  BoxMerge = ui::AddFrame(this, this, QStringLiteral("BoxMerge"), {0, 0, 1025, 618});
  BoxMerge->SetLook(kBoxFill, 2, kBoxTopLeft, kBoxBottomRight);
  QWidget* box = BoxMerge;
  Rectangle26 = ui::AddFrame(box, this, QStringLiteral("Rectangle26"), {0, 0, 210, 618});
  Rectangle26->SetLook(kBoxFill, 2, kBoxTopLeft, kBoxBottomRight);

  // The second column has no width: it holds the relative's data source, which
  // MergeFromList_CellTextPaint reads to choose the row's colour.
  MergeFromList = ui::AddListBox(Rectangle26, this, QStringLiteral("MergeFromList"), {5, 2, 200, 460},
                                 {QStringLiteral("Select Relative To Merge"), QStringLiteral(" ")},
                                 QStringLiteral("*,0"), QStringLiteral("Select Relative to Merge"));
  MergeFromList->SetDefaultRowHeight(22);
  MergeFromList->SetMultipleSelection(false);
  // The middle column is again zero wide and carries the number that MergeKeys_CellTextPaint turns
  // into a colour.
  MergeKeys =
      ui::AddListBox(Rectangle26, this, QStringLiteral("MergeKeys"), {5, 465, 201, 149},
                     {QStringLiteral("Source"), QStringLiteral(" "), QStringLiteral("Key")}, QStringLiteral("29%,0,*"));
  MergeKeys->SetDefaultRowHeight(22);
  MergeKeys->SetMultipleSelection(false);
  MergeKeys->SetColumnsResizable(true);

  Label3 = ui::AddLabel(
      box, this, QStringLiteral("Label3"), {222, 8, 783, 90},
      QStringLiteral(
          "Merging is used for two things.  First, to have only one Relative record for a person from "
          "multiple import sources and second, to combine Relative records for closely related Relatives "
          "that are all related to the Profile person on the same segments.\n\nIf it is the same person, "
          "select \u2018Same Person\u2019.  Otherwise, select \u2018Other\u2019.  Next, check the boxes next "
          "to the data to be merged with or to replace the Relative data on the right.  DNA segments are "
          "only merged if 'Same Person' is selected."),
      {.italic = true, .align = Qt::AlignLeft | Qt::AlignTop, .wrap = true});

  // Four columns are shown, but field rows also carry a fifth cell, index 4, with "True" or
  // "False" from LoadKept. CurrentChoice reads it to tell field rows from headings. These starting
  // widths are replaced by FitItemColumn.
  FieldListBox =
      ui::AddListBox(box, this, QStringLiteral("FieldListBox"), {212, 100, 807, 281},
                     {QStringLiteral("Item"), QStringLiteral(" *"), QStringLiteral("Delete this Relative Data"),
                      QStringLiteral("Keep this Relative Data")},
                     QStringLiteral("20%,3%,41%,41%"));
  FieldListBox->SetDefaultRowHeight(20);
  FieldListBox->SetMultipleSelection(true);
  FieldListBox->SetColumnsResizable(true);
  FieldListBox->SetGridLinesHorizontal(ui::GridLine::ThinDotted);
  FieldListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  RemoveLabel = ui::AddLabel(box, this, QStringLiteral("RemoveLabel"), {212, 386, 400, 20}, kMerged,
                             {.italic = true, .align = Qt::AlignCenter});
  Label5 = ui::AddLabel(box, this, QStringLiteral("Label5"), {619, 386, 400, 20},
                        QStringLiteral("DNA Segments to Keep"), {.italic = true, .align = Qt::AlignCenter});
  r1Matches = AddListing(box, this, QStringLiteral("r1Matches"), {212, 406, 400, 180},
                         QStringLiteral("DNA Segments of From Relative"));
  r2Matches = AddListing(box, this, QStringLiteral("r2Matches"), {619, 406, 400, 180},
                         QStringLiteral("DNA Segments of To Relative"));

  btnClearChecks =
      ui::AddButton(box, this, QStringLiteral("btnClearChecks"), {212, 590, 120, 22}, QStringLiteral("Clear Checked"));
  AutoCheck = ui::AddCheckBox(box, this, QStringLiteral("AutoCheck"), {361, 590, 119, 22}, QStringLiteral("Auto Check"),
                              QStringLiteral("Automatically check boxes to merge"), true);
  Label2 = ui::AddLabel(box, this, QStringLiteral("Label2"), {508, 590, 164, 20},
                        QStringLiteral("From and To Relatives are:"),
                        {.italic = true, .align = Qt::AlignRight | Qt::AlignVCenter});
  btnSame =
      ui::AddRadioButton(box, this, QStringLiteral("btnSame"), {684, 590, 100, 20}, QStringLiteral("Same Person"));
  btnOther = ui::AddRadioButton(box, this, QStringLiteral("btnOther"), {785, 590, 63, 20}, QStringLiteral("Other"));
  btnOther->setToolTip(QStringLiteral("From relative is child, cousin, etc."));
  for (QWidget* w : {static_cast<QWidget*>(btnSame), static_cast<QWidget*>(btnOther)})
    w->setFont(ui::SystemFont(false, true));
  // Checked before btnSame->Action is assigned below, so btnSame_Action does not run while the
  // window is still being built.
  btnSame->setChecked(true);
  btnMergeRelatives =
      ui::AddButton(box, this, QStringLiteral("btnMergeRelatives"), {888, 590, 120, 22}, QStringLiteral("Merge"));

  // ---- Handlers
  FieldListBox->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return FieldListBox_CellBackgroundPaint(g, row, column);
  };
  FieldListBox->CellAction = [this](int row, int column) { FieldListBox_CellAction(row, column); };
  FieldListBox->CellClick = [this](int row, int column, int x, int y) {
    return FieldListBox_CellClick(row, column, x, y);
  };
  MergeKeys->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return MergeKeys_CellBackgroundPaint(g, row, column);
  };
  MergeKeys->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int, int) {
    return MergeKeys_CellTextPaint(g, row, column);
  };
  MergeKeys->ConstructContextualMenu = [this](QMenu& m, int x, int y) {
    return MergeKeys_ConstructContextualMenu(m, x, y);
  };
  MergeKeys->ContextualMenuAction = [this](QAction* a) { return MergeKeys_ContextualMenuAction(a); };
  MergeFromList->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return MergeFromList_CellBackgroundPaint(g, row, column);
  };
  MergeFromList->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int, int) {
    return MergeFromList_CellTextPaint(g, row, column);
  };
  MergeFromList->Change = [this] { MergeFromList_Change(); };
  // Candidates may still be arriving in parts, so a command that needs the whole list is passed to
  // listing_, which runs the filling.
  MergeFromList->WhenWhole = [this](const QString& key, std::function<void()> command) {
    listing_.WhenWhole(key, std::move(command));
  };
  btnMergeRelatives->MouseUp = [this](ui::CustomButton*, int, int) { btnMergeRelatives_MouseUp(); };
  btnClearChecks->MouseUp = [this](ui::CustomButton*, int, int) { btnClearChecks_MouseUp(); };
  btnOther->Action = [this](ui::CustomRadioButton*) { btnOther_Action(); };
  btnSame->Action = [this](ui::CustomRadioButton*) { btnSame_Action(); };
  // Must come after the controls are made, because FitItemColumn measures FieldListBox's font,
  // frame and scroll bar.
  Event_Open();
}

// Reads the list of mergeable fields anew, emptying Fields first so that a second opening does not
// double it. The order matters: LoadKept adds one grid row per entry, and later code relies on row
// i belonging to Fields[i].
void MergeContainer::Event_Open() {
  Fields.clear();
  for (const FieldData& f : MergeMethods::MergeFields()) Fields.push_back(f);
  FitItemColumn();
}

// The field names stay whole in the first column, and the two value columns
// share what is left of the list instead of running past its edge.
void MergeContainer::FitItemColumn() {
  constexpr int kCellMargin = 12;  // the cell's padding on both sides and its grid line
  const QFontMetrics metrics(FieldListBox->font());
  int widest = 0;
  for (const FieldData& f : Fields) widest = std::max(widest, metrics.horizontalAdvance(f.DisplayName));
  // The space left for columns, without the frame on both sides and the vertical scroll bar, which
  // is always shown in this list.
  const int room =
      FieldListBox->width() - 2 * FieldListBox->frameWidth() - FieldListBox->verticalScrollBar()->sizeHint().width();
  int percent = 20;
  // The share is rounded up so that the widest name still fits, and it does not fall below 20.
  // With a widest name of 150 pixels and a room of 780, (150 + 12) / 780 is 20.8 percent, giving
  // 21; a name of 100 pixels would need 15 and gets 20. Without any room the share stays at 20,
  // which also avoids dividing by zero.
  if (room > 0) percent = std::max(percent, int(std::ceil(100.0 * (widest + kCellMargin) / room)));
  FieldListBox->SetColumnWidths(QStringLiteral("%1%,3%,*,*").arg(percent));
}

// ------------------------------------------------------------ field grid

bool MergeContainer::FieldListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!FieldListBox->IsRow(row)) return false;
  Utilities::PaintBackground(*FieldListBox, row, g);
  return true;
}

// Brings the kept value in column 3 in line with the box just ticked or cleared. Nothing is stored
// here; the grid only previews the merge.
void MergeContainer::FieldListBox_CellAction(int row, int column) {
  ui::ListBox& l = *FieldListBox;
  if (!l.IsRow(row) || column != 1) return;
  // The kept record's value is read once a lent connection is back, on the
  // field's row as its box is then; meanwhile the row shows what it showed.
  if (App().Project().IsLent()) {
    // The row number may mean another field by the time the connection is back, so the field name
    // is carried along and looked up again. If the grid was emptied meanwhile, no row matches and
    // nothing happens.
    const QString field = l.RowTag(row).toString();
    AfterLoan(this, [this, field] {
      for (int r = 0; r < FieldListBox->RowCount(); ++r)
        if (FieldListBox->RowTag(r).toString() == field) FieldListBox_CellAction(r, 1);
    });
    return;
  }
  // For a joined field the candidate's value goes first: "A" from the candidate and "B" kept give
  // "A;B". For other fields "A" simply takes the place of "B".
  if (l.CellCheck(row, 1)) {
    // Joining is unconditional: the separator stands even beside an empty value.
    l.SetCell(row, 3, HasMerge(l.Cell(row, 0)) ? l.Cell(row, 2) + QLatin1Char(';') + l.Cell(row, 3) : l.Cell(row, 2));
    l.SetCellBold(row, 3, true);
  } else {
    // The old value is read again from the kept record rather than cut back out of the joined
    // text.
    l.SetCell(row, 3, GetRelativeValue(MergeTo, l.RowTag(row).toString()));
    l.SetCellBold(row, 3, false);
  }
}

bool MergeContainer::FieldListBox_CellClick(int, int, int, int) { return false; }

// Undoes a row's tick and shows the stored value of the kept relative again. The bold mark is left
// to the caller; ClearCheckMarks takes it off itself.
void MergeContainer::RestoreKeptValue(int row) {
  FieldListBox->SetCell(row, 3, GetRelativeValue(MergeTo, FieldListBox->RowTag(row).toString()));
  FieldListBox->SetCellCheck(row, 1, false);
}

void MergeContainer::ClearCheckMarks() {
  if (FieldListBox->RowCount() == 0) return;
  for (int i = 0; i < static_cast<int>(Fields.size()) && i < FieldListBox->RowCount(); ++i) {
    RestoreKeptValue(i);
    FieldListBox->SetCellBold(i, 3, false);
  }
}

void MergeContainer::btnClearChecks_MouseUp() { ClearCheckMarks(); }

// Handles both directions of the button. When it is switched off only the label goes back; when it
// is switched on, the ticks made for a same-person merge are dropped.
void MergeContainer::btnOther_Action() {
  if (!btnOther->isChecked()) {
    RemoveLabel->setText(kMerged);
    return;
  }
  // Turned off so that a candidate chosen later under Other arrives without ticks;
  // LoadFromRelative looks at this box each time.
  AutoCheck->setChecked(false);
  ClearCheckMarks();
  RemoveLabel->setText(kRemoved);
}

// Returns to the same-person set-up and, if a candidate is already chosen, loads it again so that
// its fields are ticked automatically.
void MergeContainer::btnSame_Action() {
  if (!btnSame->isChecked()) return;
  RemoveLabel->setText(kMerged);
  // Has to be set before the reload below, because LoadFromRelative reads the box to decide
  // whether to tick anything.
  AutoCheck->setChecked(true);
  if (MergeFrom >= 0) LoadFromRelative(MergeFrom);
}

// ------------------------------------------------------ values and reset

QString MergeContainer::GetRelativeValue(qint64 relativeId, const QString& fieldName) {
  return MergeMethods::GetRelativeValue(relativeId, fieldName);
}

QString MergeContainer::GetRelativeNote(qint64 relativeId) { return MergeMethods::GetRelativeNote(relativeId); }

QString MergeContainer::FormatMatchString(qint64 relativeId) { return MergeMethods::FormatMatchString(relativeId); }

// Empties the whole page, candidates included. Use ResetRecords where the candidate list should
// survive.
void MergeContainer::ResetMergeForm() {
  ResetRecords();
  // The listing is stopped before its rows are deleted, so no further part is added to the emptied
  // list.
  listing_.Stop();
  MergeFromList->DeleteAllRows();
  storedNames_.clear();
}

// Forgets both relatives and clears what is shown of them, but leaves the candidate list alone.
// LoadTab depends on that: LoadFromListBox can then keep a list that is still right.
void MergeContainer::ResetRecords() {
  MergeFrom = -1;
  MergeTo = -1;
  FieldListBox->DeleteAllRows();
  MergeKeys->DeleteAllRows();
  FromRelative.reset();
  ToRelative.reset();
  r1Matches->setPlainText(QString());
  r2Matches->setPlainText(QString());
}

// ----------------------------------------------------- the two relatives

void MergeContainer::LoadToRelative(qint64 relativeId, const QString&, qint64) {
  ResetMergeForm();
  LoadKept(relativeId);
}

// Shows a relative as the one to keep and brings the candidates up to date. LoadKept has to run
// first, because CandidateRows leaves out the relative in MergeTo.
void MergeContainer::LoadTab(qint64 relativeId) {
  ResetRecords();
  LoadKept(relativeId);
  LoadFromListBox(QString());
}

// Fills the kept side of the grid, one row per entry of Fields. It only adds rows, so callers
// reset the grid first; if the relative is not found, MergeTo keeps the -1 from that reset and the
// grid stays empty.
void MergeContainer::LoadKept(qint64 relativeId) {
  ToRelative = RelativeMethods::ToRelative(relativeId);
  if (!ToRelative) return;
  MergeTo = relativeId;
  ui::ListBox& l = *FieldListBox;
  for (const FieldData& f : Fields) {
    // An entry without a field name is a heading. Its row gets no tag, no check box and no flag in
    // cell 4, so CurrentChoice passes over it.
    if (f.FieldName.isEmpty()) {
      const int row = l.AddRow({QString(), QString(), QString(), f.DisplayName});
      l.SetCellBold(row, 3, true);
      continue;
    }
    const int row = l.AddRow({f.DisplayName, QString(), QString(), GetRelativeValue(MergeTo, f.FieldName)});
    l.SetCell(row, 4, f.isP2R ? QStringLiteral("True") : QStringLiteral("False"));
    // The tag is the field's name, by which values are read and ticks are reported; the caption in
    // cell 0 is for display and for the joining rule.
    l.SetRowTag(row, f.FieldName);
    l.SetCellCheckBox(row, 1, true);
  }
  r2Matches->setPlainText(FormatMatchString(MergeTo));
}

// Makes the candidate list match the search results and selects the row with the given name. An
// unchanged list is kept and only its names are corrected; otherwise it is emptied and filled
// again in parts.
void MergeContainer::LoadFromListBox(const QString& name) {
  listing_.Stop();
  if (!SearchResults) {
    MergeFromList->DeleteAllRows();
    storedNames_.clear();
    return;
  }
  // Compared by ids alone: a long list compared text by text held the window.
  std::vector<qint64> ids;
  // The two vectors run side by side: ids[k] is the relative on result row rows[k].
  std::vector<int> rows = CandidateRows(ids);
  // Both number and order must agree. A list of 7, 9, 12 is kept for candidates 7, 9, 12, but is
  // filled again for 7, 12, 9 or for 7, 9.
  bool same = ids.size() == static_cast<size_t>(MergeFromList->RowCount());
  for (size_t k = 0; k < ids.size() && same; ++k)
    same = MergeFromList->RowTag(static_cast<int>(k)).toLongLong() == ids[k];
  if (same) {
    // The search results' fill lists the same candidates beside its rows,
    // some under their stored names: those take the results' own.
    std::vector<ui::ListBox::CellText> renamed;
    // Cell tags are set apart from the texts, since SetCells gets only row, column and text. The
    // tag is copied from the results so that it stays in step with the name shown.
    std::vector<std::pair<int, QVariant>> stored;
    for (size_t k = 0; k < ids.size() && !storedNames_.isEmpty(); ++k) {
      if (!storedNames_.contains(ids[k])) continue;
      const int held = static_cast<int>(k);
      const QString shown = SearchResults->Cell(rows[k], 0);
      if (MergeFromList->Cell(held, 0) == shown) continue;
      renamed.push_back({held, 0, shown});
      stored.emplace_back(held, SearchResults->CellTag(rows[k], 0));
    }
    storedNames_.clear();
    MergeFromList->SetCells(renamed);
    for (const auto& [row, tag] : stored) MergeFromList->SetCellTag(row, 0, tag);
    MergeFromList->SetListIndex(LastNamed(name, 0));
    return;
  }
  // Listed again from the results a part at a time, the window turning;
  // the row named is chosen once all are listed.
  MergeFromList->DeleteAllRows();
  storedNames_.clear();
  // The number of rows listed so far, and so also the next index into rows and ids. It is shared
  // because the step below needs it from one call to the next.
  auto at = std::make_shared<size_t>(0);
  // The row to select at the end, shared between the steps that look for the name and the closing
  // function that selects it.
  auto select = std::make_shared<int>(-1);
  listing_.Start(
      [this, at, select, name, rows = std::move(rows), ids = std::move(ids)](size_t n) mutable {
        // Emptied or changed by another command: this listing ends.
        if (static_cast<size_t>(MergeFromList->RowCount()) != *at) {
          listing_.Stop();
          return false;
        }
        // Takes at most n more rows. With 250 candidates and n at 100, the count goes 100, 200,
        // 250; the first two steps return true to be called again, and the third returns false.
        const size_t end = std::min(rows.size(), *at + n);
        bool moved = false;
        // The result rows were noted when the listing began, so each one in this part is checked
        // to still hold the expected relative before it is copied.
        for (size_t k = *at; k < end && !moved; ++k) moved = SearchResults->RowTag(rows[k]).toLongLong() != ids[k];
        if (moved) {
          // The results were sorted or lost rows meanwhile: all of them now.
          MergeFromList->DeleteAllRows();
          // CandidateRows refills ids and returns fresh row numbers, and all of them are appended
          // in this one step, so the results cannot change again halfway.
          MergeFromList->AppendRowsOf(*SearchResults, CandidateRows(ids));
          *select = LastNamed(name, 0);
          return false;
        }
        const auto first = rows.begin() + static_cast<std::ptrdiff_t>(*at);
        MergeFromList->AppendRowsOf(*SearchResults,
                                    std::vector<int>(first, rows.begin() + static_cast<std::ptrdiff_t>(end)));
        *select = std::max(*select, LastNamed(name, static_cast<int>(*at)));
        *at = end;
        return end < rows.size();
      },
      [this, select] { MergeFromList->SetListIndex(*select); });
}

// Finds the result rows that may be merged into the kept relative, leaving out that relative
// itself and the profiles' own records. With results 5, 8, 11 and MergeTo at 8, it returns rows 0
// and 2 and sets ids to 5 and 11. SearchResults must be set.
std::vector<int> MergeContainer::CandidateRows(std::vector<qint64>& ids) const {
  const QSet<qint64> own = ProfileMethods::ProfileRelativeIds();
  std::vector<int> rows;
  ids.clear();
  for (int i = 0; i < SearchResults->RowCount(); ++i) {
    const qint64 id = SearchResults->RowTag(i).toLongLong();
    if (id == MergeTo || own.contains(id)) continue;
    rows.push_back(i);
    ids.push_back(id);
  }
  return rows;
}

// Searches from the bottom, so the last of several equal names wins, ignoring case. The listing
// passes the first row of its newest part as from, which spares searching earlier rows again. An
// empty name or no match gives -1, which selects nothing.
int MergeContainer::LastNamed(const QString& name, int from) const {
  if (name.isEmpty()) return -1;
  for (int row = MergeFromList->LastIndex(); row >= from; --row)
    if (MergeFromList->Cell(row, 0).compare(name, Qt::CaseInsensitive) == 0) return row;
  return -1;
}

// Marks a candidate listed under its stored name. The next LoadFromListBox that finds the list
// otherwise unchanged gives such rows the name shown in the search results.
void MergeContainer::NoteStoredName(qint64 relativeId) { storedNames_.insert(relativeId); }

void MergeContainer::FinishListing() { listing_.Finish(); }

bool MergeContainer::Listing() const { return listing_.Active(); }

void MergeContainer::MergeFromList_Change() {
  // The candidate is read once a statement beside the window has given the
  // connection back; the one chosen by then.
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { MergeFromList_Change(); }, "MergeCandidate");
    return;
  }
  // The selection is read here, not before the wait above, so a put-off call acts on the current
  // choice.
  const int sel = MergeFromList->ListIndex();
  if (!MergeFromList->IsRow(sel)) return;
  // Clears what the previous candidate left in the kept column. Otherwise a joined field showing
  // "A;K" would become "B;A;K" when the next candidate brings B.
  for (int i = 0; i < FieldListBox->RowCount(); ++i) RestoreKeptValue(i);
  MergeFrom = MergeFromList->RowTag(sel).toLongLong();
  FromRelative = RelativeMethods::ToRelative(MergeFrom);
  if (!FromRelative) return;
  LoadFromRelative(MergeFrom);
  if (RelativeContainer* page = HostRelativePage()) page->LoadRelativeKeys(MergeFrom, MergeKeys);
}

// Fills the candidate's side of the grid and, with Auto Check on, ticks the fields worth taking.
// MergeFrom changes only once the record is found. The kept side must be loaded already; with an
// empty grid only the ids and record are set.
void MergeContainer::LoadFromRelative(qint64 relativeId) {
  FromRelative = RelativeMethods::ToRelative(relativeId);
  if (!FromRelative) return;
  MergeFrom = relativeId;
  ui::ListBox& l = *FieldListBox;
  if (l.RowCount() == 0) return;
  const bool autoCheck = AutoCheck->isChecked();
  // Row i stands for Fields[i], as LoadKept added them in that order; the second bound guards
  // against a grid with fewer rows.
  for (int i = 0; i < static_cast<int>(Fields.size()) && i < l.RowCount(); ++i) {
    const FieldData& f = Fields[i];
    if (f.FieldName.isEmpty()) {
      l.SetCell(i, 2, f.DisplayName);
      l.SetCellBold(i, 2, true);
      continue;
    }
    l.SetCell(i, 2, GetRelativeValue(MergeFrom, f.FieldName));
    if (!autoCheck) continue;
    const QString caption = l.Cell(i, 0);
    // An empty kept value takes the candidate's.
    if (l.Cell(i, 3).isEmpty() && !l.Cell(i, 2).isEmpty()) {
      l.SetCellCheck(i, 1, true);
      l.SetCell(i, 3, l.Cell(i, 2));
      l.SetCellBold(i, 3, true);
    }
    // A joined field takes what the kept value does not already hold.
    if (HasMerge(caption) && !l.Cell(i, 2).isEmpty() && !l.Cell(i, 3).contains(l.Cell(i, 2), Qt::CaseInsensitive)) {
      // A value copied by the rule above does not get here, as the kept cell now contains it, so
      // it is not joined to itself.
      l.SetCellCheck(i, 1, true);
      // A kept value of nothing but spaces is replaced, so the result does not become "A;"
      // followed by blanks.
      l.SetCell(i, 3, l.Cell(i, 3).trimmed().isEmpty() ? l.Cell(i, 2) : l.Cell(i, 2) + QLatin1Char(';') + l.Cell(i, 3));
      l.SetCellBold(i, 3, true);
    }
    // Ancestors only where the kept relative has none.
    if (caption.contains(QLatin1String("Ahnentafel"), Qt::CaseInsensitive) &&
        AhnentafelMethods::hasAhnentafel(MergeFrom) && !AhnentafelMethods::hasAhnentafel(MergeTo))
      l.SetCellCheck(i, 1, true);
  }
  r1Matches->setPlainText(FormatMatchString(MergeFrom));
}

bool MergeContainer::MergeFromList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  Utilities::PaintBackground(*MergeFromList, row, g);
  return true;
}

bool MergeContainer::MergeFromList_CellTextPaint(ui::CellGraphics& g, int row, int) {
  if (!MergeFromList->IsRow(row)) return false;
  g.ForeColor = SourceMethods::ColorMe(MergeFromList->Cell(row, 1).toDouble());
  // The one chosen row in bold; asked of the row, as ListIndex walks the
  // whole list for every cell painted.
  g.Bold = MergeFromList->Selected(row);
  // Returning false leaves the drawing of the text to the list, which uses the colour and weight
  // set here.
  return false;
}

// --------------------------------------------------------------- the keys

bool MergeContainer::MergeKeys_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!MergeKeys->IsRow(row)) return false;
  g.ForeColor = row % 2 == 0 ? App().ColorGrid : App().ColorWhite;
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

bool MergeContainer::MergeKeys_CellTextPaint(ui::CellGraphics& g, int row, int column) {
  if (!MergeKeys->IsRow(row)) return false;
  g.ForeColor = SourceMethods::ColorMe(MergeKeys->Cell(row, 1).toDouble());
  // A true tag on the key cell marks the key to be shown bold and underlined; the other columns of
  // that row stay plain.
  if (column == 2 && MergeKeys->CellTag(row, 2).toBool()) {
    g.Bold = true;
    g.Underline = true;
  }
  return false;
}

bool MergeContainer::MergeKeys_ConstructContextualMenu(QMenu& base, int x, int y) {
  if (MergeKeys->ListIndex() < 0) return false;
  if (MergeKeys->RowAt(x, y) < 0) return true;  // handled, nothing offered
  for (const char* item : {"Copy Key to Clipboard", "Copy All Keys to Clipboard", "Delete Source Key"})
    ui::ListBox::AddMenuItem(base, QLatin1String(item));
  return true;
}

// Carries out the chosen menu item on the selected key. Copying works from the list alone and runs
// at once, while deleting first waits for the connection and for any running commit.
bool MergeContainer::MergeKeys_ContextualMenuAction(QAction* item) {
  const int sel = MergeKeys->ListIndex();
  if (!item || !MergeKeys->IsRow(sel)) return false;
  const qint64 keyId = MergeKeys->RowTag(sel).toLongLong();
  const QString text = item->text();
  // Taken up once a statement beside the window has given the connection
  // back, or a commit beside it the project, on the key's row wherever it
  // stands then.
  auto again = [this, text, sel, keyId] {
    // The key is found again by its id, with its old row as the starting point, because the list
    // may have been reloaded during the wait. A key no longer listed ends the matter.
    const int at = MergeKeys->FindRow(sel, [&](int r) { return MergeKeys->RowTag(r).toLongLong() == keyId; });
    if (at < 0) return;
    MergeKeys->SetListIndex(at);
    // A fresh action with the same text stands in for the one clicked, so the retry does not
    // depend on the menu's own item still existing.
    QAction item(text);
    MergeKeys_ContextualMenuAction(&item);
  };
  if (text == QLatin1String("Delete Source Key") && App().Project().IsLent()) {
    AfterLoan(this, again);
    return true;
  }
  if (text == QLatin1String("Delete Source Key") && ui::TaskStatus::PutOffForCommit(this, again)) return true;
  if (text == QLatin1String("Copy Key to Clipboard")) {
    Utilities::ToClipboard(MergeKeys->Cell(sel, 2));
  } else if (text == QLatin1String("Copy All Keys to Clipboard")) {
    const QString eol = QStringLiteral("\r\n");
    const int candidate = MergeFromList->ListIndex();
    // The clipboard text starts with the candidate's name and "keys", then has one line per key
    // with source and key. Without a chosen candidate the name is left blank.
    QString all = (MergeFromList->IsRow(candidate) ? MergeFromList->Cell(candidate, 0) : QString()) +
                  QStringLiteral(" keys") + eol;
    for (int r = 0; r < MergeKeys->RowCount(); ++r)
      all += MergeKeys->Cell(r, 0) + QLatin1Char(' ') + MergeKeys->Cell(r, 2) + eol;
    Utilities::ToClipboard(all);
  } else if (text == QLatin1String("Delete Source Key")) {
    // The refusals come before the question, so the user is not asked to confirm a deletion that
    // cannot be carried out.
    if (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()) return true;
    if (!Utilities::YesNo(
            this, QStringLiteral("Delete Source Key?"),
            QStringLiteral("Delete ") + MergeKeys->Cell(sel, 2) + QStringLiteral(" as a source key for this relative?"),
            QStringLiteral("Existing DNA Match Segments will be retained but on import a new relative "
                           "record will be assigned for this key.")))
      return true;
    // A key that is gone, or a failed delete (reported), leaves the list as it is.
    if (!RelativePageData::DeleteKey(keyId, QString())) return true;
    if (RelativeContainer* page = HostRelativePage()) page->LoadRelativeKeys(MergeFrom, MergeKeys);
  }
  return true;
}

// ------------------------------------------------------------ the merge

MergeChoice MergeContainer::CurrentChoice() const {
  MergeChoice c;
  c.mode = btnSame->isChecked() ? MergeChoice::Mode::SamePerson : MergeChoice::Mode::Other;
  const ui::ListBox& l = *FieldListBox;
  for (int r = 0; r < l.RowCount(); ++r) {
    const QString flag = l.Cell(r, 4);
    // Heading rows have nothing in cell 4 and are skipped here.
    if (flag != QLatin1String("True") && flag != QLatin1String("False")) continue;
    if (l.CellCheck(r, 1)) c.Ticked << l.RowTag(r).toString();
  }
  return c;
}

// Checks the chosen pair and starts the merge, which reports back later through a callback. The
// function given, if any, hears false at once when the pair is refused, and otherwise hears the
// result when the merge ends. Callers must do their follow-up work there, not after this call
// returns.
void MergeContainer::MergeTheseTwo(std::function<void(bool)> then) {
  // Holds then by reference, so it may be used only for the early refusals, before then is moved
  // into the callback below.
  auto answer = [&then](bool merged) {
    if (then) then(merged);
  };
  if (FieldListBox->RowCount() == 0 || !ToRelative || ToRelative->AfterLastRow() || !FromRelative ||
      FromRelative->AfterLastRow())
    return answer(false);
  // Copied because MergeFrom and MergeTo can change before the callback runs, which must still
  // speak of the pair that was merged.
  const qint64 from = MergeFrom, to = MergeTo;
  // Never a relative into itself, nor a profile's own record away.
  if (from == to || from < 0 || to < 0 || ProfileMethods::IsProfileRelative(from, false)) return answer(false);
  for (int r = 0; r < FieldListBox->RowCount(); ++r)
    if (FieldListBox->RowTag(r).toString() == QLatin1String("ContactEmail")) FieldListBox->SetCellCheck(r, 1, true);
  // The page takes no command while the merge's commit runs beside it.
  auto busy = std::make_shared<ui::TaskStatus>();
  QWidget* page = HostRelativePage();
  busy->Begin(QString(), {}, PageHost::Instance(), page ? page : this);
  // The container may be gone when the merge ends. The callback then skips ShowMerged but still
  // ends the status and reports the result.
  QPointer<MergeContainer> self(this);
  MergeMethods::MergeRelatives(from, to, CurrentChoice(),
                               [self, busy, from, to, then = std::move(then)](MergeMethods::MergeOutcome outcome) {
                                 busy->End(QString());
                                 const bool merged = outcome == MergeMethods::MergeOutcome::Merged;
                                 if (merged) {
                                   // Only a committed merge changes the lists.
                                   Q_EMIT App().Events().RelativeDeleted(from);
                                   if (self) self->ShowMerged(from, to);
                                 }
                                 if (then) then(merged);
                               });
}

// Takes the merged relative out of both lists and selects the kept one in the search results.
void MergeContainer::ShowMerged(qint64 from, qint64 to) {
  // Any listing is completed first. Removing a row in the middle of it would make the row count
  // differ from the number listed, and the next step would give up with candidates still to come.
  listing_.Finish();
  RemoveRowsOf(MergeFromList, from);
  RemoveRowsOf(SearchResults, from);
  if (SearchResults) {
    for (int r = 0; r < SearchResults->RowCount(); ++r) {
      if (SearchResults->RowTag(r).toLongLong() == to) {
        SearchResults->SetListIndex(r);
        break;
      }
    }
  }
}

void MergeContainer::btnMergeRelatives_MouseUp() {
  // Not into other work's transaction; after a loan or a short commit
  // beside the window, the two chosen then.
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { btnMergeRelatives_MouseUp(); })) return;
  MergeTheseTwo([](bool) {
    // The page is loaded again whether or not the merge went through, so it shows the record as it
    // now stands.
    if (RelativeContainer* page = HostRelativePage()) page->LoadRelativeRecord(page->RelativeId, -1);
  });
}

// Merges two given records without a choice in the list, using the same loading and ticking as by
// hand. The mode and Auto Check are taken from the controls as they stand.
void MergeContainer::AutoMerge(const RowSetPtr& from, const RowSetPtr& kept) {
  if (!from || from->AfterLastRow() || !kept || kept->AfterLastRow()) return;
  App().Main().SetWaitCursor(true);
  // The kept record goes first, since LoadToRelative resets the form and would wipe a candidate
  // loaded before it. LoadFromRelative also needs the grid rows made here to place its values.
  LoadToRelative(kept->Column(QStringLiteral("Id")).IntegerValue(), QString(), -1);
  LoadFromRelative(from->Column(QStringLiteral("Id")).IntegerValue());
  // The wait cursor is taken off in the callback because the merge may still be running when this
  // call returns; a refused pair gets there too, with false.
  MergeTheseTwo([](bool) { App().Main().SetWaitCursor(false); });
}

// ------------------------------------------------------------ candidates

void MergeContainer::AddMergeListRow(qint64 relativeId, qint64 shownRelativeId) {
  if (relativeId == shownRelativeId) return;
  RowSetPtr rs = RelativeMethods::ToRelative(relativeId);
  if (!rs) return;
  const QString name = rs->Column(QStringLiteral("RelativeName")).StringValue();
  const int row = MergeFromList->AddRow(
      {Utilities::ToPrivatizedRelativeName(relativeId, name), rs->Column(QStringLiteral("DataSource")).StringValue()});
  MergeFromList->SetRowTag(row, relativeId);
  // The cell shows the name as privacy mode gives it, while its tag keeps the stored name.
  MergeFromList->SetCellTag(row, 0, name);
}

// Shows the given relatives in the relative page's list with the merge tab in front, so that the
// user can pick which to keep. Both the old results and the old merge form are emptied first. Ids
// that give no rows for the current profile add nothing.
void MergeContainer::SetupMerge(const std::vector<qint64>& relativeIds) {
  PageHost* frame = PageHost::Instance();
  if (!frame) return;
  RelativeContainer* page = frame->RelativePage();
  if (frame->CurrentPage() != Page::Relative) frame->SelectPage(Page::Relative);
  page->RelativeTabs->setCurrentIndex(4);
  page->RelativeList->DeleteAllRows();
  ResetMergeForm();
  const auto& profile = Current();
  // One read per relative keeps the order given; only the current
  // profile's relatives are candidates.
  for (qint64 id : relativeIds)
    for (const RelativePageData::ResultRow& r :
         RelativePageData::SearchResultRows({id}, false, profile ? profile->Id : -1))
      page->Results().AddRelativeListRow(r, false);
}
