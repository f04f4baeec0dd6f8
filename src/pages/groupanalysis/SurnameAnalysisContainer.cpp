/*
 * Counts the surnames among the ancestors of a set of relatives and lists the ancestors that bear
 * the chosen one. AnalyseSurnames reads the entries of RelativeIds, which must be set beforehand,
 * into Entries; LoadSurnameList builds the surname list from them, and choosing a surname fills
 * the other list through GetSurnameRelatives. Columns 7 to 10 of that list have no width but feed
 * the status line, the text colour and the ancestor comparison. The menu passes a group or the
 * selected ancestors on to the comparison page.
 */
#include "pages/groupanalysis/SurnameAnalysisContainer.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupCompareData.h"
#include "pages/groupanalysis/AnalysisLists.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/WaitCursor.h"

namespace D = SurnameAnalysisData;

using ui::WaitCursor;

namespace {
// The surname list's widths, the count column widened when a count needs it.
const QString kSurnameWidths = QStringLiteral("90%,*");
}  // namespace

SurnameAnalysisContainer::SurnameAnalysisContainer(QWidget* parent)
    : PageContainer(parent, {.design = {1240, 650}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("SurnameAnalysisContainer"));
  resize(1240, 650);
  ui::FillWithPageBackground(this);

  // The fixed shares add up to 84%, which leaves 16% for Group. Of the four unnamed columns, 7 and
  // 9 make the status text, 8 decides the text colour and 10 holds the id used to compare
  // ancestors. They are read by number throughout, so a column added before them shifts these
  // readers.
  RelativeListBox =
      AnalysisLists::MakeList(this, QStringLiteral("RelativeListBox"), {0, 0, 1029, 650},
                              {QStringLiteral("Relative"), QStringLiteral("Ancestor"), QStringLiteral("Born"),
                               QStringLiteral("Birth Place"), QStringLiteral("Died"), QStringLiteral("Death Place"),
                               QStringLiteral("Group"), QString(), QString(), QString(), QString()},
                              QStringLiteral("15%,15%,5%,22%,5%,22%,*,0,0,0,0"), 22, true);
  SurnameList =
      AnalysisLists::MakeList(this, QStringLiteral("SurnameList"), {1030, 0, 210, 650},
                              {QStringLiteral("Select Surname"), QStringLiteral("#")}, kSurnameWidths, 20, false);
  SurnameList->setFocusPolicy(Qt::ClickFocus);  // the Tab key passes it by

  ui::ListBox* rel = RelativeListBox;
  rel->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return RelativeListBox_CellBackgroundPaint(g, row, column);
  };
  rel->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return RelativeListBox_CellTextPaint(g, row, column, x, y);
  };
  rel->CompareRows = [this](int a, int b, int column, int& result) {
    return RelativeListBox_CompareRows(a, b, column, result);
  };
  rel->Change = [this] { RelativeListBox_Change(); };
  rel->DoubleClick = [this] { RelativeListBox_DoubleClick(); };
  rel->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return RelativeListBox_ConstructContextualMenu(base, x, y);
  };
  rel->ContextualMenuAction = [this](QAction* item) {
    return item && RelativeListBox_ContextualMenuAction(item->text());
  };

  ui::ListBox* sur = SurnameList;
  sur->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return SurnameList_CellBackgroundPaint(g, row, column);
  };
  sur->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return SurnameList_CellTextPaint(g, row, column, x, y);
  };
  sur->CompareRows = [this](int a, int b, int column, int& result) {
    return SurnameList_CompareRows(a, b, column, result);
  };
  sur->Change = [this] { SurnameList_Change(); };
}

// ---- Window events

// ---- Loading

void SurnameAnalysisContainer::AnalyseSurnames() {
  // Read once a statement beside the window has given the connection back:
  // the relatives handed over last.
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { AnalyseSurnames(); }, "SurnameAnalysisLoad");
    return;
  }
  WaitCursor wait;
  // After a database error the load ends; the lists keep what they showed.
  std::optional<D::Entries> entries = D::CollectEntries(RelativeIds);
  if (!entries) return;
  // Replaced only once the whole read has succeeded, so Entries and the lists shown still belong
  // together after an error.
  Entries = std::move(*entries);
  LoadSurnameList();
}

void SurnameAnalysisContainer::LoadSurnameList() {
  SurnameList->DeleteAllRows();
  RelativeListBox->DeleteAllRows();
  // Two entries leave both lists empty; from three on the surnames are listed.
  if (Entries.size() < 3) return;
  QStringList marked;
  // The surnames of the relative open on the relative page are to be marked; without a page host
  // none are.
  if (PageHost* frame = PageHost::Instance()) marked = AhnentafelMethods::toSurnames(frame->RelativePage()->RelativeId);
  // Sorts the member itself, so CountRelatives and AncestorRows find Entries in this order later
  // on.
  D::SortByRelative(Entries);
  std::vector<ui::ListBox::NewRow> rows;
  for (const D::SurnameRow& r : D::SurnameRows(Entries, marked)) {
    ui::ListBox::NewRow row{{r.surname, QString::number(r.count)}, {}, {}, {}};
    // The tag on the surname cell is what SurnameList_CellTextPaint reads to draw it bold; rows
    // without it stay plain.
    if (r.bold) row.cellTags.insert(0, true);
    rows.push_back(std::move(row));
  }
  SurnameList->AppendRows(std::move(rows));
  // Has to come after the rows are in, because the width needed depends on the counts listed.
  AnalysisLists::FitCountColumn(*SurnameList, kSurnameWidths);
}

qint64 SurnameAnalysisContainer::CountRelatives(const QString& surname) const {
  return D::CountRelatives(Entries, surname);
}

// Filters the entries already loaded by surname and replaces the rows shown. The row tag is the
// relative's id, so several ancestors of one relative give rows with the same tag.
void SurnameAnalysisContainer::GetSurnameRelatives(const QString& surname) {
  WaitCursor wait;
  RelativeListBox->DeleteAllRows();
  std::vector<ui::ListBox::NewRow> rows;
  for (D::AncestorRow& r : D::AncestorRows(Current(), Entries, surname))
    rows.push_back({r.cells, r.relativeId, {}, {}});
  RelativeListBox->AppendRows(std::move(rows));
  // Sorts by relative, and RelativeListBox_CompareRows settles equal names by Born.
  RelativeListBox->SetSortedColumn(0);
  RelativeListBox->Sort();
}

// ---- Selection

void SurnameAnalysisContainer::SurnameList_Change() {
  // The surname's relatives are read once a statement beside the window has
  // given the connection back; the surname chosen as it stands then.
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { SurnameList_Change(); }, "SurnameAnalysisRows");
    return;
  }
  const int row = SurnameList->ListIndex();
  // When no surname is chosen, the ancestors listed last stay.
  if (!SurnameList->IsRow(row)) return;
  GetSurnameRelatives(SurnameList->Cell(row, 0));
}

void SurnameAnalysisContainer::RelativeListBox_Change() {
  const int row = RelativeListBox->ListIndex();
  if (!RelativeListBox->IsRow(row)) return;
  // Both cells come from zero-width columns, so the status line shows details the list itself does
  // not.
  App().Main().SetStatus(D::StatusText(RelativeListBox->Cell(row, 7), RelativeListBox->Cell(row, 9)));
}

// ---- Sorting and painting

bool SurnameAnalysisContainer::RelativeListBox_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox& list = *RelativeListBox;
  if (!list.IsRow(row1) || !list.IsRow(row2) || (column != 0 && column != 1)) return false;
  result = Utilities::ListboxSort(list, row1, row2, column);
  // Two ancestors of the same relative tie on column 0, and Born decides; the same holds for equal
  // names in the Ancestor column.
  if (result == 0) result = Utilities::ListboxSort(list, row1, row2, 2);
  return true;
}

bool SurnameAnalysisContainer::SurnameList_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox& list = *SurnameList;
  // Only the count column is compared here; for the surname column false is returned and the
  // result stays untouched.
  if (!list.IsRow(row1) || !list.IsRow(row2) || column != 1) return false;
  result = Utilities::ListboxSort(list, row1, row2, 1);
  return true;
}

bool SurnameAnalysisContainer::RelativeListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!RelativeListBox->IsRow(row)) return false;
  Utilities::PaintBackground(*RelativeListBox, row, g);
  return true;
}

bool SurnameAnalysisContainer::SurnameList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!SurnameList->IsRow(row)) return false;
  Utilities::PaintBackground(*SurnameList, row, g);
  return true;
}

bool SurnameAnalysisContainer::RelativeListBox_CellTextPaint(ui::CellGraphics& g, int row, int column, int, int) {
  if (!RelativeListBox->IsRow(row)) return false;
  // The same colour rule as in the comparison page's descendant list, fed from the zero-width
  // column 8.
  g.ForeColor = GroupCompareData::TextColour(column, RelativeListBox->Cell(row, 8));
  return false;
}

bool SurnameAnalysisContainer::SurnameList_CellTextPaint(ui::CellGraphics& g, int row, int column, int, int) {
  if (!SurnameList->IsRow(row)) return false;
  g.ForeColor = App().ColorBlack;
  if (column == 0 && SurnameList->CellTag(row, 0).toBool()) g.Bold = true;
  return false;
}

// ---- Menu

bool SurnameAnalysisContainer::RelativeListBox_ConstructContextualMenu(QMenu& base, int x, int y) {
  ui::ListBox* list = RelativeListBox;
  // The choice of items depends on two separate things: whether there is a current row, and
  // whether the pointer is over a row. No value means no menu at all.
  const auto items = D::MenuItems(list->IsRow(list->ListIndex()), list->RowAt(x, y) >= 0);
  if (!items) return false;
  for (const QString& caption : *items) ui::ListBox::AddMenuItem(base, caption);
  return true;
}

bool SurnameAnalysisContainer::RelativeListBox_ContextualMenuAction(const QString& item) {
  ui::ListBox* list = RelativeListBox;
  // Guards all the branches below, which work from the current row or the profile.
  if (!list->IsRow(list->ListIndex()) || !Current()) return false;
  PageHost* frame = PageHost::Instance();
  if (item == QLatin1String("Open the Relative's page")) {
    ShowRelativeRecord(QString());
  } else if (item == QLatin1String("Export Displayed Data to .csv file")) {
    Utilities::ExportCSV(*list, SurnameList->Cell(SurnameList->ListIndex(), 0));
  } else if (item == QLatin1String("Compare Group Relatives")) {
    if (frame) {
      frame->SelectPage(Page::GroupCompare);
      // The text goes in first because AddRelatives looks the group up by it. Column 6 is read
      // from the current row alone, so other selected rows do not count here.
      frame->GroupCompare()->GroupName->setText(list->Cell(list->ListIndex(), 6));
      frame->GroupCompare()->AddRelatives();
    }
  } else if (item == QLatin1String("Compare Selected Ancestors")) {
    std::vector<qint64> ids;
    for (int r = 0; r < list->RowCount(); ++r) {
      bool ok = false;
      // This is the id from column 10, not the row tag: the tag names the relative, and one
      // relative may have several selected ancestors.
      const qint64 id = list->Cell(r, 10).toLongLong(&ok);
      if (list->Selected(r) && ok) ids.push_back(id);
    }
    // With no usable id selected, neither the notice nor the page change happens.
    if (!ids.empty()) {
      Utilities::ShowMsg(App().Main().Window(),
                         QStringLiteral("Be aware that if the same relative is selected more than once, only the "
                                        "highest sequence # will be used in the comparison."),
                         QString());
      if (frame) {
        frame->SelectPage(Page::GroupCompare);
        GroupCompareContainer* compare = frame->GroupCompare();
        // GroupName holds this caption in place of a group, and LineOfAscent on that page passes
        // it on to DescendantRows.
        compare->GroupName->setText(GroupCompareData::AncestorCaption());
        // Must be set before AncestorCompare, which takes its relatives from aIds.
        compare->aIds = ids;
        compare->AncestorCompare();
      }
    }
  }
  // Reached after each branch, and also by a caption that matches none of them, which therefore
  // counts as handled too.
  App().Main().SetWaitCursor(false);
  return true;
}

// ---- Opening a relative

void SurnameAnalysisContainer::RelativeListBox_DoubleClick() { ShowRelativeRecord(QString()); }

void SurnameAnalysisContainer::ShowRelativeRecord(const QString& text) {
  AnalysisLists::OpenSelectedRelative(*RelativeListBox, text);
}

void SurnameAnalysisContainer::OnProfileChange() {
  // Only the rows shown are removed here; Entries is replaced by the next load that succeeds.
  RelativeListBox->DeleteAllRows();
  SurnameList->DeleteAllRows();
}
