// The segment list page's context menu and the commands it runs.

#include "pages/segmentlist/MatchControl.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/Gap.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/Match.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SearchMethods.h"
#include "model/SegmentListData.h"
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentlist/SegmentMapContainer.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/MenuItems.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/SourcePopups.h"
#include "ui/TaskStatus.h"

using namespace SegmentListData;

namespace {

// Second text of the confirmation questions asked before segments are marked or deleted in bulk.
const QString kWarning = QStringLiteral("Warning:  This may have unintended results so backup before using.");
// Appended straight after the relative's name in the status line, hence the leading space.
const QString kEscape = QStringLiteral(" (Use ESC to return to full display).");

}  // namespace

// ---------------------------------------------------------------- Context menu

bool MatchControl::MatchListBox_ConstructContextualMenu(QMenu& base, int x, int y) {
  // The current row decides what the menu is about; with no current row the answer is false and
  // nothing is built.
  const int selected = MatchListBox->ListIndex();
  if (selected < 0 || selected > MatchListBox->RowCount()) return false;
  // A click below the rows still counts as dealt with, but base stays empty.
  if (MatchListBox->RowAt(x, y) < 0) return true;
  // Forgets the submenu of the previous menu, so that MatchListBox_ContextualMenuAction can't
  // match against it if no status submenu is built this time.
  statusMenu_ = nullptr;
  const bool allProfiles = PageHost::Instance() && Host().AllProfiles();
  const bool validRow = MatchListBox->IsRow(selected);
  for (const MenuNode& node : ContextMenuTree(allProfiles)) {
    if (node.Built) {
      // Nodes marked Built get their submenu from a helper and make sense only for a real row, so
      // they are left out without one. The plain entries stay.
      if (!validRow) continue;
      QMenu* sub = nullptr;
      if (node.Text == kStatusMenu) {
        sub = Utilities::StatusMenuItem(&base);
        // Kept so that a chosen entry can later be recognised by the submenu it sits in.
        statusMenu_ = sub;
      } else {
        sub = Utilities::OpenWebsiteItem(Utilities::toInt(MatchListBox->Cell(selected, ColRelativeId)), &base);
      }
      sub->setTitle(node.Text);
      base.addMenu(sub);
    } else if (node.Items.empty()) {
      ui::ListBox::AddMenuItem(base, node.Text);
    } else {
      QMenu* sub = base.addMenu(node.Text);
      for (const MenuNode& item : node.Items) ui::ListBox::AddMenuItem(*sub, item.Text);
    }
  }
  return true;
}

bool MatchControl::MatchListBox_ContextualMenuAction(QAction* item) {
  if (!item) return false;
  // Membership in the submenu decides, not the text, so a status that happens to be worded like a
  // command is still treated as a status. statusMenu_ is a QPointer and turns null once its menu
  // is destroyed, which makes the answer false.
  const bool status = statusMenu_ && statusMenu_->actions().contains(item);
  return MenuAction(item->text(), status);
}

// Row indexes in ascending order; empty when nothing is selected.
std::vector<int> MatchControl::SelectedRows() const {
  std::vector<int> rows;
  for (int r = 0; r < MatchListBox->RowCount(); ++r)
    if (MatchListBox->Selected(r)) rows.push_back(r);
  return rows;
}

// The row tags are the ids that hiding, deleting and marking work on. A tag that isn't a number
// becomes 0.
std::vector<qint64> MatchControl::Tags(const std::vector<int>& rows) const {
  std::vector<qint64> tags;
  for (int r : rows) tags.push_back(MatchListBox->RowTag(r).toLongLong());
  return tags;
}

bool MatchControl::MenuAction(const QString& caption, bool statusItem) {
  // A command over the list acts on every row: with a load under way it runs
  // once the rest is listed, the window turning meanwhile.
  if (reader_ || parts_.Active()) {
    // The key carries the caption and, for a status, a suffix: "menu Create Partition" for the
    // command, "menu Create Partition status" for a status of that wording. The two therefore
    // never share a key.
    WhenListed(QStringLiteral("menu ") + caption + (statusItem ? QStringLiteral(" status") : QString()),
               [this, caption, statusItem] { MenuAction(caption, statusItem); });
    // True although nothing has run yet: the command has been taken up and comes back through this
    // method.
    return true;
  }
  // Taken up once a statement beside the window has given the connection back.
  if (App().Project().IsLent()) {
    // The retry starts at the top again, so a load begun in the meantime is waited for as well.
    AfterLoan(this, [this, caption, statusItem] { MenuAction(caption, statusItem); });
    return true;
  }
  if (ui::TaskStatus::PutOffForCommit(this, [this, caption, statusItem] { MenuAction(caption, statusItem); }))
    return true;
  // Read only after the waits above. The retries capture the caption and not the row, so a
  // postponed command acts on the row that is current when it finally runs.
  const int current = MatchListBox->ListIndex();
  if (current < 0 || current > MatchListBox->LastIndex()) return false;
  // Command dereferences the current profile without a test of its own and relies on this one.
  if (!Current()) return false;
  // A status chosen is written at once: not into other work's transaction.
  if (statusItem && ui::TaskStatus::RefuseWhileHeld()) return true;
  // Cleared before the command runs, because some commands set it to the current row for the
  // reload below. Clearing it later would lose that row.
  ScrollIndex = -1;
  App().Main().SetWaitCursor(true);
  bool reload = true;
  if (statusItem) {
    Utilities::StatusItemSelected(Utilities::toInt(MatchListBox->Cell(current, ColRelativeId)), caption);
  } else {
    reload = Command(caption);
  }
  // The one place where the menu reloads the list: commands only change data or DisplayOption and
  // answer true.
  if (reload) AddMatches();
  App().Main().SetWaitCursor(false);
  // False is left for a command that was declined or had nothing to work on.
  return reload || lastCommandHandled_;
}

// One command of the menu by its caption: true when the list is to be
// reloaded. Sets lastCommandHandled_ when it ended on purpose without one.
bool MatchControl::Command(const QString& caption) {
  // Reset first, or the result of the previous command would show through in MenuAction.
  lastCommandHandled_ = false;
  Application& app = App();
  const qint64 profileId = Current()->Id;
  ui::ListBox& list = *MatchListBox;
  const int current = list.ListIndex();
  // Name, side and group come from the current row, even for commands that then act on the
  // selected or on all rows.
  const QString name = list.Cell(current, ColRelative);
  const QString side = list.Cell(current, ColSide);
  const QString group = list.Cell(current, ColGroup);
  auto allRows = [&] {
    std::vector<int> rows;
    for (int r = 0; r < list.RowCount(); ++r) rows.push_back(r);
    return rows;
  };
  // One id per row, without removing duplicates: a relative listed with three segments appears
  // three times.
  auto relativeIds = [&](const std::vector<int>& rows) {
    std::vector<qint64> ids;
    for (int r : rows) ids.push_back(Utilities::toInt(list.Cell(r, ColRelativeId)));
    return ids;
  };
  // A database error was reported: the handler ends without a reload.
  auto failed = [&] {
    lastCommandHandled_ = true;
    return false;
  };
  // Commands that write to the database, tested in one place before any of them starts. The
  // comparison is by exact caption, so a new or reworded writing command has to be entered here
  // too, or it would run without the two refusals below.
  static const char* const kWriting[] = {"Capitalize Name",
                                         "Create Partition",
                                         "Hide Selected DNA Segments",
                                         "Unhide Selected DNA Segments",
                                         "Mark Other Profiles for Selected Segments",
                                         "Delete Selected DNA Segments",
                                         "Mark Selected DNA segments",
                                         "Mark Displayed DNA segments"};
  if (std::any_of(std::begin(kWriting), std::end(kWriting),
                  [&](const char* c) { return caption == QLatin1String(c); }) &&
      (app.RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()))
    return failed();
  // Switches the display mode. Only the fields are set here; returning true makes MenuAction list
  // the rows anew in that mode. With row 12 current and keepRow set, ScrollIndex goes from -1 to
  // 12.
  auto display = [&](int mode, bool keepRow, bool reference, const QString& status) {
    if (keepRow) ScrollIndex = current;
    // Runs while the list still shows the old rows and DisplayOption still holds the old mode.
    if (reference) SetRelativeData();
    DisplayOption = mode;
    app.Main().SetStatus(status);
    return true;
  };

  if (caption == QLatin1String("Capitalize Name")) {
    CapitalizeName(Utilities::toInt(list.Cell(current, ColRelativeId)));
    return true;
  }
  if (caption == QLatin1String("Create Partition")) {
    if (btnMaternal->isChecked() && btnPaternal->isChecked()) {
      Utilities::ShowMsg(Owner(), QStringLiteral("Select either Maternal or Paternal, not both."),
                         QStringLiteral("Partitions can only be created on segments identified As 'M' Or 'P'."));
      return false;
    }
    // Every listed row is handed over with its selected flag, not just the selected ones, so
    // BuildPartition also sees the rows in between.
    std::vector<PartitionRow> rows;
    for (int r = 0; r < list.RowCount(); ++r)
      rows.push_back({list.Selected(r), list.Cell(r, ColSide), list.Cell(r, ColGroup), list.Cell(r, ColChr),
                      list.Cell(r, ColStart), list.Cell(r, ColEnd)});
    Gap gap = BuildPartition(Profile::IdOf(Current()), rows);
    if (gap.AddGapToDatabase(Current()))
      Utilities::ShowMsg(Owner(), QStringLiteral("Partition added to Chromosome Analysis page."));
    // Done whether or not the gap was added; only the message depends on that.
    Host().SegmentAnalysis()->AddParentalGroups();
    return true;
  }
  if (caption == QLatin1String("Compare Ahnentafel Surnames")) {
    if (list.RowCount() == 0) return false;
    Host().SurnameAnalysis()->LoadSurnames(relativeIds(allRows()));
    return true;
  }
  if (caption == QLatin1String("Compare Ahnentafel Groups") || caption == QLatin1String("Compare Profile Groups")) {
    if (list.RowCount() == 0) return false;
    // The second argument is the position of "Profile" in the caption: 8 for "Compare Profile
    // Groups", -1 for "Compare Ahnentafel Groups". Rewording the captions would change it.
    Host().GroupAnalysis()->LoadRelatives(relativeIds(allRows()), caption.indexOf(QLatin1String("Profile")));
    // The list hasn't changed, so it isn't reloaded, yet MenuAction still has to answer true.
    lastCommandHandled_ = true;
    return false;
  }
  if (caption == QLatin1String("Merge Selected Relatives")) {
    // The merge panel of the relative page takes these when it exists.
    const std::vector<qint64> ids = relativeIds(SelectedRows());
    Q_UNUSED(ids);
    return true;
  }
  // Needs no reference relative and keeps no row, so ScrollIndex stays -1.
  if (caption == QLatin1String("Show segments with Relatives Unique to this Profile"))
    return display(UniqueToProfile, false, false,
                   QStringLiteral("Displaying matches where Relative is Unique to this profile.  (Use ESC to return "
                                  "to full display)."));
  if (caption == QLatin1String("Export Displayed Data to .csv file")) {
    Utilities::ExportCSV(list, QStringLiteral("DNASegments"));
    return true;
  }
  if (caption == QLatin1String("Hide Selected DNA Segments") ||
      caption == QLatin1String("Unhide Selected DNA Segments")) {
    // The test is case-sensitive and looks at the start only: "Unhide ..." doesn't begin with
    // "Hide" and so passes false, which shows the segments again.
    if (!SetHidden(profileId, Tags(SelectedRows()), caption.startsWith(QLatin1String("Hide")))) return failed();
    return true;
  }
  if (caption == QLatin1String("Copy Displayed Segments to Clipboard")) {
    std::vector<QStringList> rows;
    for (int r = 0; r < list.RowCount(); ++r) rows.push_back(list.RowCells(r));
    Utilities::ToClipboard(CopyText(rows));
    Utilities::ShowMsg(Owner(), QStringLiteral("Displayed DNA segments copied to Computer's Clipboard"));
    return true;
  }
  if (caption == QLatin1String("Mark Other Profiles for Selected Segments")) {
    if (!Utilities::YesNo(Owner(), QStringLiteral("Mark Other Profiles"),
                          QStringLiteral("Set side and group name for other profiles on selected segments that match "
                                         "selected segments?"),
                          kWarning))
      return false;
    std::vector<OtherProfileMark> marks;
    // Each mark takes the group of its own row, not that of the current one. The page's Chr,
    // StartPoint, EndPoint and RelativeId serve as working variables and keep the last selected
    // row's values when the list is reloaded.
    for (int r : SelectedRows()) {
      Chr = Utilities::toInt(list.Cell(r, ColChr));
      StartPoint = Utilities::toNumber(list.Cell(r, ColStart));
      EndPoint = Utilities::toNumber(list.Cell(r, ColEnd));
      RelativeId = Utilities::toInt(list.Cell(r, ColRelativeId));
      marks.push_back({Chr, StartPoint, EndPoint, RelativeId, list.Cell(r, ColGroup)});
    }
    if (!MarkOtherProfiles(marks)) return failed();
    return true;
  }
  if (caption == QLatin1String("Delete Selected DNA Segments")) {
    if (!Utilities::YesNo(Owner(), QStringLiteral("Delete Selected DNA Segments"),
                          QStringLiteral("Delete all DNA Segments currently selected? "), kWarning))
      return false;
    if (!DeleteSegments(Tags(SelectedRows()))) return failed();
    // The strip above the list is a separate control that the reload in MenuAction isn't asked to
    // redraw, so it is rebuilt here once the deletion has succeeded.
    ChrMap->AddMapSegments();
    return true;
  }
  if (caption == QLatin1String("Toggle Notes display")) {
    // Flipped before the reload, which then runs with the new setting.
    app.Options->DisplayNotes = !app.Options->DisplayNotes;
    return true;
  }
  if (caption == QLatin1String("Show Overlapping DNA segments"))
    return display(Overlapping, true, true, QStringLiteral("Displaying matches that overlap with ") + name + kEscape);
  if (caption == QLatin1String("Show ICW DNA segments"))
    return display(ICWOfRelative, true, true,
                   QStringLiteral("Displaying matches that have an ICW with ") + name + kEscape);
  // Unlike the other three modes built around a relative, this one doesn't keep the current row.
  if (caption == QLatin1String("Show Not ICW DNA segments"))
    return display(NotICWOfRelative, false, true,
                   QStringLiteral("Displaying matches that are Not ICW with ") + name + kEscape);
  if (caption == QLatin1String("Show Triangulations"))
    return display(Triangulated, true, true,
                   QStringLiteral("Displaying matches that may triangulate with ") + name + kEscape);
  if (caption == QLatin1String("Mark Selected DNA segments")) {
    if (!Utilities::YesNo(Owner(), QStringLiteral("Mark All Selected?"),
                          QStringLiteral("Mark all selected segments with ") + group + QStringLiteral(" group?"),
                          kWarning))
      return false;
    if (!MarkSegments(profileId, Tags(SelectedRows()), group, side)) return failed();
    return true;
  }
  if (caption == QLatin1String("Mark Displayed DNA segments")) {
    // With side M and group G1 the question ends "Side = M and Group = G1". An empty group is left
    // out of the question but still passed to MarkSegments.
    QString question = QStringLiteral("Change all displayed segments to Side = ") + side;
    if (!group.isEmpty()) question += QStringLiteral(" and Group = ") + group;
    if (!Utilities::YesNo(Owner(), QStringLiteral("Mark All Displayed"), question, kWarning)) return false;
    // Set only after the question is confirmed, so that the reload can return to this row.
    ScrollIndex = current;
    if (!MarkSegments(profileId, Tags(allRows()), group, side)) return failed();
    return true;
  }
  // The entries of the "Open" submenu; its GEDmatch comparisons open nothing here.
  Utilities::OpenWebsiteSelected(caption, Current());
  // Any caption that none of the tests above matched ends here too, and the list is reloaded.
  return true;
}
