/*
 * Shows one profile's ancestor list beside the groups that have a parental confirmation document,
 * and reloads both when the page or the profile changes. Both change handlers end in Prepare,
 * which fills the ahnentafel panel first, because the confirmation rows are worked out from the
 * panel's rows in their shown order. A confirmation row holds the group in cell 0 and its
 * document's id in the row tag, and the menu and edit handlers work from these two. After a delete
 * or a rename the list is read again rather than patched.
 */
#include "pages/ahnentafel/AncestorContainer.h"

#include <QAction>
#include <QMenu>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Profile.h"
#include "model/AhnentafelRows.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/pedigree/PedigreeChart.h"
#include "ui/Form.h"
#include "ui/ListBoxRoutines.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

namespace {
const QColor kBorder{0x40, 0x80, 0x80};
const QColor kFill{0x99, 0xCC, 0xCC};
}  // namespace

AncestorContainer::AncestorContainer(QWidget* parent)
    : PageContainer(parent, {.design = {1240, 650}, .openAfterShow = true}) {
  setObjectName(QStringLiteral("AncestorContainer"));
  resize(1240, 650);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  Rectangle1 = ui::AddFrame(this, this, QStringLiteral("Rectangle1"), {0, 0, 1240, 650});
  Rectangle1->SetLook(kFill, 2, kBorder, kBorder);
  RelativeName = ui::AddLabel(Rectangle1, this, QStringLiteral("RelativeName"), {20, 8, 1200, 22},
                              QStringLiteral("Relative Name"), {.bold = true, .align = Qt::AlignCenter});
  Ancestors = new AhnentafelContainer(Rectangle1);
  Ancestors->setObjectName(QStringLiteral("Ancestors"));
  ui::Place(Ancestors, this, {0, 32, 1025, 618});
  // The list ends at 1025 + 213 = 1238 across and 32 + 616 = 648 down, which leaves the frame's 2
  // pixel border visible on a 1240 by 650 page.
  ConfirmList = ui::AddListBox(Rectangle1, this, QStringLiteral("ConfirmList"), {1025, 32, 213, 616},
                               {QStringLiteral("Parental Confirmation"), QStringLiteral(" ")}, QStringLiteral("*,0"),
                               QStringLiteral("Right click for menu "));
  ConfirmList->SetDefaultRowHeight(22);
  ConfirmList->SetMultipleSelection(true);
  ConfirmList->SetColumnsResizable(false);
  ConfirmList->setDragEnabled(false);
  ConfirmList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ConfirmList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  ui::ListBox& l = *ConfirmList;
  l.CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return ConfirmList_CellBackgroundPaint(g, row, column);
  };
  l.ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return ConfirmList_ConstructContextualMenu(base, x, y);
  };
  l.ContextualMenuAction = [this](QAction* item) { return ConfirmList_ContextualMenuAction(item->text()); };
  l.CellClick = [this](int row, int column, int, int) { return ConfirmList_CellClick(row, column); };
  l.CellAction = [this](int row, int column) { ConfirmList_CellAction(row, column); };
  l.SetStoresEdits(true);
}

// Callers check Current() first, since the profile is dereferenced here without a test.
void AncestorContainer::Prepare() {
  const auto& profile = Current();
  Ancestors->LoadListBox();
  // A chart left open from another profile starts again at the new person.
  PedigreeChart* chart = Ancestors->ThePedigree;
  // Tab 1 is the chart. It is rebuilt only while on view and rooted at someone else, so a chart
  // already at this person keeps its state. Sequence 1 is the root person in ahnentafel numbering.
  if (Ancestors->AhnentafelTabs->currentIndex() == 1 && chart->rId != profile->RelativeId)
    chart->AddAncestorSeqs(profile->RelativeId, 1);
  RelativeName->setText(Utilities::ToPrivatizedRelativeName(profile->RelativeId, profile->ProfileName));
  LoadConfirmList();
}

void AncestorContainer::OnPageChange() {
  if (!Current()) return;
  Prepare();
}

void AncestorContainer::OnProfileChange() {
  // Chart details are cleared before the page test, so they go even while another page is on view;
  // the costlier reload is left to OnPageChange.
  Ancestors->ThePedigree->ClearDetails();
  PageHost* main = PageHost::Instance();
  if (!main || main->CurrentPage() != Page::Ancestors || !Current()) return;
  Prepare();
}

void AncestorContainer::LoadConfirmList() {
  // Emptied before the profile test, so that without a profile no rows of the previous one remain.
  ConfirmList->DeleteAllRows();
  const auto& profile = Current();
  if (!profile) return;
  for (const AhnentafelRows::ConfirmRow& r : AhnentafelRows::ConfirmListRows(Current(), Ancestors->Ordered())) {
    // The second column has width 0 and carries the profile's id out of sight.
    const int row = ConfirmList->AddRow({r.group, QString::number(profile->Id)});
    ConfirmList->SetRowTag(row, r.narrativeId);
  }
}

void AncestorContainer::OpenConfirmationPage(const QString& group, qint64) {
  PageHost* main = PageHost::Instance();
  if (!Current() || !main) return;
  // Looked up before the page is switched: a negative result means the group has no entry, and the
  // user stays here with a status message.
  const qint64 seq = AhnentafelRows::ConfirmationSeq(Current(), group);
  if (seq < 0) {
    App().Main().SetStatus(group + QStringLiteral(" group is not listed for current profile"));
    return;
  }
  main->SelectPage(Page::Confirmation);
  main->ConfirmationPage()->AddGroups(seq);
}

bool AncestorContainer::ConfirmList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column) {
  if (!ConfirmList->IsRow(row) || column != 0) return false;
  Utilities::PaintBackground(*ConfirmList, row, g);
  return true;
}

bool AncestorContainer::ConfirmList_ConstructContextualMenu(QMenu& base, int x, int y) {
  // The pointer must be over a row and a row must be selected, because the commands act on the
  // selected row and not on the pointer's position.
  if (ConfirmList->ListIndex() < 0 || ConfirmList->RowAt(x, y) < 0) return false;
  for (const char* t : {"Open Document", "-", "Delete"}) ui::ListBox::AddMenuItem(base, QString::fromUtf8(t));
  return true;
}

bool AncestorContainer::ConfirmList_ContextualMenuAction(const QString& item) {
  const int row = ConfirmList->ListIndex();
  if (!ConfirmList->IsRow(row)) return false;
  if (item == QLatin1String("Open Document")) {
    OpenConfirmationPage(ConfirmList->Cell(row, 0), 0);
  } else if (item == QLatin1String("Delete")) {
    // When this returns true the command must not go on now. The callback enters the whole handler
    // again, so the row checks are repeated then.
    if (ui::TaskStatus::RefusedOrPutOff(this, [this, item] { ConfirmList_ContextualMenuAction(item); })) return true;
    if (AhnentafelRows::DeleteConfirmation(ConfirmList->RowTag(row).toLongLong(), ConfirmList->Cell(row, 0)) ==
        AhnentafelRows::Outcome::Done)
      LoadConfirmList();
  }
  return true;
}

bool AncestorContainer::ConfirmList_CellClick(int row, int column) {
  // A contextual click is left unhandled here and does not open the cell editor.
  if (ConfirmList->IsContextualClick() || !ConfirmList->IsRow(row)) return false;
  ConfirmList->SetListIndex(row);
  if (column == 0 && !App().RefuseWhenReadOnly()) ConfirmList->EditCell(row, 0);
  return true;
}

void AncestorContainer::ConfirmList_CellAction(int row, int column) {
  if (column != 0 || !ConfirmList->IsRow(row)) return;
  if (App().RefuseWhenReadOnly()) return;
  // The id and the typed text are copied now because the rename may run later, when a row number
  // could already stand for another document.
  const qint64 document = ConfirmList->RowTag(row).toLongLong();
  const QString typed = ConfirmList->Cell(row, 0);
  // Renamed once a statement beside the window has given the connection
  // back; the list is read again then.
  AfterLoan(this, [this, document, typed] {
    AhnentafelRows::RenameConfirmation(document, typed);
    LoadConfirmList();
  });
}
