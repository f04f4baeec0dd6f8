// The ahnentafel panel's context-menu actions, chosen by the item's text.

#include <QDialog>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/GroupMethods.h"
#include "model/RelativeMethods.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/confirmation/DocumentationControl.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/pedigree/PedigreeChart.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/surnames/SurnameContainer.h"
#include "ui/ListBoxRoutines.h"
#include "ui/PageHost.h"
#include "ui/TaskStatus.h"

using namespace AhnentafelRows;

namespace {
// The entries that change the project; a read-only one refuses them first.
bool Writes(const QString& item) {
  // Compared with the menu text letter by letter, so each spelling must equal the one in the menu
  // and in the chain of branches below. A new entry that changes stored data has to be added here
  // as well, or it passes by the read-only and held-transaction checks.
  static const char* const kWriting[] = {"Link Parental Confirmation to Other Profiles",
                                         "Link Document Ancestor Research to Other Profiles",
                                         "Bold",
                                         "not Bold",
                                         "Decendants Bold",
                                         "Decendants not Bold",
                                         "Gedcom",
                                         "One2Tree",
                                         "Pedigree Thief",
                                         "Add Relative",
                                         "Add Father",
                                         "Add Mother",
                                         "Update Group Names",
                                         "Update Maiden Names",
                                         "Update Associated Groups",
                                         "Set Relative Lists to Ahnentafel Values",
                                         "Update Location Format",
                                         "Unlock Ahnentafel",
                                         "Lock Ahnentafel",
                                         "Remove Entry",
                                         "Remove Ancestors for Selected",
                                         "Remove Unconnected Privates",
                                         "Remove Ahnentafel"};
  return std::any_of(std::begin(kWriting), std::end(kWriting), [&](const char* c) { return item == QLatin1String(c); });
}
}  // namespace

// Runs one menu entry. The checks come in a fixed order: profile and page host, a lent connection,
// a pending commit, then read-only or held work; only after them is the selection read. False
// means refused, declined at a question here, or a failed update.
bool AhnentafelContainer::RelativeListBox_ContextualMenuAction(const QString& item) {
  const auto& profile = Current();
  PageHost* main = PageHost::Instance();
  if (!profile || !main) return false;
  // Taken up once a statement beside the window has given the connection back.
  if (App().Project().IsLent()) {
    // The retry keeps only the item's text and starts from the top, so the profile, the selection
    // and the checks are taken afresh when it runs.
    AfterLoan(this, [this, item] { RelativeListBox_ContextualMenuAction(item); });
    return true;
  }
  // Placed ahead of the questions in the branches, so an action that is put off and started again
  // does not ask the user twice.
  if (Writes(item) &&
      ui::TaskStatus::PutOffForCommit(this, [this, item] { RelativeListBox_ContextualMenuAction(item); }))
    return true;
  // Before any question: a task's open transaction would keep or take back
  // the change with its own work.
  if (Writes(item) && (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld())) return false;
  // Without a selection the branches get -1 as the row, an empty name and group, number 0 and tag
  // -1. The name is the text on display, which can differ from the stored one in privacy mode.
  const int sel = SelectedIndex();
  const QString name = sel >= 0 ? RelativeListBox->Cell(sel, 1) : QString();
  const QString group = sel >= 0 ? RelativeListBox->Cell(sel, 7) : QString();
  // The ahnentafel number from column 0: the person numbered n has the father 2n and the mother 2n
  // + 1.
  const qint64 seq = sel >= 0 ? Utilities::toInt(RelativeListBox->Cell(sel, 0)) : 0;
  const qint64 tag = sel >= 0 ? RelativeListBox->RowTag(sel).toLongLong() : -1;
  auto busy = [this](bool on) { App().Main().SetWaitCursor(on); };

  // ---- Pedigree chart and research pages
  if (item == QLatin1String("Pedigree Chart")) {
    ThePedigree->ClearDetails();
    AhnentafelTabs->setCurrentIndex(1);
    // The person depends on the page: the relative loaded on the Relative page, otherwise the
    // profile's own relative id.
    if (main->CurrentPage() == Page::Relative)
      main->RelativePage()->AhnentafelPage->ThePedigree->AddSeqs(main->RelativePage()->RelativeId, seq);
    else main->AncestorPage()->Ancestors->ThePedigree->AddAncestorSeqs(profile->RelativeId, seq);
  } else if (item == QLatin1String("Parental Confirmation")) {
    main->AncestorPage()->OpenConfirmationPage(group, 0);
  } else if (item == QLatin1String("Document Ancestor Research")) {
    main->Documentation()->LoadNarrative(seq, group);
  } else if (item == QLatin1String("Link Parental Confirmation to Other Profiles")) {
    if (!Utilities::YesNo(Owner(), QStringLiteral("Link Confirmation"),
                          QStringLiteral("Link confirmation document to profiles with same group name?")))
      return false;
    LinkConfirmation(group);
  } else if (item == QLatin1String("Link Document Ancestor Research to Other Profiles")) {
    if (!Utilities::YesNo(Owner(), QStringLiteral("Link Documentation"),
                          QStringLiteral("Link documentation to profiles with same group name?")))
      return false;
    LinkDocumentation(group, seq);

    // ---- Display
  } else if (item == QLatin1String("Show Direct Line")) {
    // Ordered copies the rows as they are listed, so the list index sel points at the same person
    // in the copy. Passing rows_ instead would lose that match once the list is sorted another
    // way.
    Rows rows = Ordered();
    ShowDirectLine(rows, sel);
    Adopt(std::move(rows));
  } else if (item == QLatin1String("Show Ancestors")) {
    ShowAncestors();
  } else if (item == QLatin1String("Show Groups ICW Profile Groups")) {
    Rows rows = Ordered();
    ShowGroupsICW(Current(), rows);
    Adopt(std::move(rows));
  } else if (item == QLatin1String("Show Ancestor Names ICW Profile")) {
    Rows rows = Ordered();
    ShowAncestorNamesICW(Current(), rows);
    Adopt(std::move(rows));

    // ---- Mark
  } else if (item == QLatin1String("Bold") || item == QLatin1String("not Bold")) {
    Rows rows = Ordered();
    MarkRow(rows, sel, item == QLatin1String("Bold"));
    Adopt(std::move(rows));
  } else if (item == QLatin1String("Decendants Bold")) {
    SetBold(true);
  } else if (item == QLatin1String("Decendants not Bold")) {
    SetBold(false);

    // ---- Import
  } else if (item == QLatin1String("Gedcom")) {
    // Without a registered window factory there is no import, and the list is merely read again.
    if (const auto& factory = PageHost::Windows().GedcomImport) main->ShowModal(factory());
    LoadListBox();
  } else if (item == QLatin1String("One2Tree") || item == QLatin1String("Pedigree Thief")) {
    CopyPasteAhnentafel(item);
    // Runs whether or not the import went through, because CopyPasteAhnentafel reports no outcome.
    main->RelativePage()->Results().UpdateRelativeList();

    // ---- Add Relatives
  } else if (item == QLatin1String("Add Relative")) {
    // Number 1 is the root person, and -1 says that no listed child is behind the new entry.
    AddSequence(1, -1);
  } else if (item == QLatin1String("Add Father") || item == QLatin1String("Add Mother")) {
    // Also catches a missing selection, where seq is 0. The upper limit keeps 2 * seq + 1 within
    // 64 bits, so the mother's number cannot overflow. Nothing is added, yet the entry counts as
    // handled.
    if (seq < 1 || seq > std::numeric_limits<qint64>::max() / 2 - 1) return true;
    // For seq 5 the father is 10 and the mother 11.
    const qint64 parent = 2 * seq + (item == QLatin1String("Add Mother") ? 1 : 0);
    AddSequence(parent, tag);
    ScrollTo(parent);

    // ---- Update
  } else if (item == QLatin1String("Update Group Names")) {
    busy(true);
    GroupMethods::AssignGroupNames(Current(), rId);
    LoadListBox();
    busy(false);
  } else if (item == QLatin1String("Update Maiden Names")) {
    busy(true);
    Rows rows = Ordered();
    const Outcome o = UpdateMaidenNames(Current(), rows, rId);
    LoadListBox();
    busy(false);
    // Looked at last, so that a failed update still leaves a freshly read list and the normal
    // cursor.
    if (o == Outcome::Failed) return false;
  } else if (item == QLatin1String("Update Associated Groups")) {
    // The namespace is spelled out because the class has a member of the same name, which would
    // hide this function and which returns no outcome.
    const Outcome o = AhnentafelRows::UpdateAssociatedGroups(Ordered(), sel, myMaternalGroups, myPaternalGroups);
    LoadListBox();
    if (o == Outcome::Failed) return false;
  } else if (item == QLatin1String("Set Relative Lists to Ahnentafel Values")) {
    // The lists of the panel's own person, on either page.
    main->RelativePage()->CheckForChange();
    if (!Utilities::YesNo(Owner(), QStringLiteral("Update Relative Lists?"),
                          QStringLiteral("Do you want to replace the Relative's surname and location list with the "
                                         "values from their Ahnentafel?")))
      return false;
    UpdateLists(rId);
    // Loaded again so that the open record shows the lists just replaced.
    if (main->CurrentPage() == Page::Relative) main->RelativePage()->LoadRelativeRecord(rId, -1);
    Utilities::ShowMsg(Owner(), QStringLiteral("Changes will be reflected on Family Comparison tab."));
  } else if (item == QLatin1String("Update Location Format")) {
    busy(true);
    const Outcome o = UpdateLocationFormat(rId);
    busy(false);
    // On failure the rows on display stay as they are; only a successful update reads them again.
    if (o == Outcome::Failed) return false;
    LoadListBox();
  } else if (item == QLatin1String("Update Surname List")) {
    main->SelectPage(Page::Ancestors);
    main->Surnames()->LoadMySurnames();
  } else if (item == QLatin1String("Unlock Ahnentafel") || item == QLatin1String("Lock Ahnentafel")) {
    const bool lock = item == QLatin1String("Lock Ahnentafel");
    // The message only informs and offers no choice; the lock is written after it in either case.
    Utilities::ShowMsg(Owner(), lock ? QStringLiteral("Locking the Ahnentafel will prohibit family tree imports from "
                                                      "changing the Relative's Ahnentafel. ")
                                     : QStringLiteral("Unlocking the Ahnentafel will allow family tree imports to "
                                                      "change the Relative's Ahnentafel. "));
    // The lock is kept as the text True or False in a field of the panel's person, and the menu
    // asks for it again each time it is built.
    RelativeMethods::SetRelativeField(rId, QStringLiteral("AhnentafelLocked"),
                                      lock ? QStringLiteral("True") : QStringLiteral("False"), -1);
    LoadListBox();

    // ---- Delete
  } else if (item == QLatin1String("Remove Entry")) {
    if (!Utilities::YesNo(Owner(), QStringLiteral("Remove Entry?"),
                          QStringLiteral("Remove ") + name + QStringLiteral(" and all their ancestors?")))
      return false;
    busy(true);
    // False removes the person together with the ancestors; the next branch passes true and keeps
    // the person.
    RemoveAncestors(false);
    LoadListBox();
    busy(false);
  } else if (item == QLatin1String("Remove Ancestors for Selected")) {
    // Removing the root's ancestors is treated as removing the whole ahnentafel. DeleteAhnentafel
    // can come back declined by itself, so no question is asked here first.
    if (seq == 1) {
      DeleteAhnentafel();
      return true;
    }
    if (!Utilities::YesNo(Owner(), QStringLiteral("Remove Ancestors?"), QStringLiteral("Remove Ancestors of ") + name))
      return false;
    busy(true);
    RemoveAncestors(true);
    // Group names are assigned before the list is read, so the rows arrive with the new names. The
    // scroll comes after the read, which rebuilds the list.
    GroupMethods::AssignGroupNames(Current(), rId);
    LoadListBox();
    ScrollTo(seq);
    busy(false);
  } else if (item == QLatin1String("Remove Unconnected Privates")) {
    RemovePrivates();
  } else if (item == QLatin1String("Remove Ahnentafel")) {
    DeleteAhnentafel();

    // ---- The end of the menu
  } else if (item == QLatin1String("Compare Group Relatives")) {
    // A name of blanks counts as none. Checked before the page changes, so the user stays here
    // when there is nothing to compare.
    if (group.trimmed().isEmpty()) {
      Utilities::ShowMsg(Owner(), QStringLiteral("No group name to compare"));
      return true;
    }
    main->SelectPage(Page::GroupCompare);
    // AddRelatives takes no argument, so the group goes into the page's name field before the
    // call.
    main->GroupCompare()->GroupName->setText(group);
    main->GroupCompare()->AddRelatives();
  } else if (item == QLatin1String("Copy Descendants to Clipboard")) {
    Utilities::ToClipboard(CopyAhnentafelTree());
    Utilities::ShowMsg(Owner(), QStringLiteral("Descendants copied to clipboard"));
  } else if (item == QLatin1String("Export Displayed Data to .csv file")) {
    // Takes the list widget and not the stored entries, so rows left out by the current view are
    // not in the file.
    Utilities::ExportCSV(*RelativeListBox, QStringLiteral("AhnentafelData"));
  }
  // Text that matches no branch also ends here and counts as handled, as do the branches whose
  // helpers report no outcome.
  return true;
}
