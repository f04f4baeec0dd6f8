/*
 * Offers the database routines in a list and runs the one double-clicked. Launch() turns the row's
 * tag into a question and a routine name, ProgressSetup() and PrepareRun() start it on runner_,
 * and what the run posts comes back through DeliverUpdates() to ProgressEnd(). endPending_ lets
 * each run end once; bulkHalf_ and removeAll_ tell the end which two-step job it belongs to, so
 * that it can go on to the second step. The compaction has its own worker, defrag_, and its own
 * status, and Defragment() does not start it beside a run of runner_.
 */
#include "pages/preferences/DatabaseCleanup.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <utility>

#include "common/FileMethods.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "model/maintenance/DatabaseDefrag.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "ui/Form.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"

namespace {

QString Number(qint64 n) { return QString::number(n); }

const QString kDeleteSegments = QStringLiteral("Delete DNA Segments");
const QString kStartingDefrag = QStringLiteral("*** Starting Database Defrag ***");
const QString kSegmentsDeleted = QStringLiteral("Segments Deleted");

}  // namespace

DatabaseCleanup::DatabaseCleanup(QWidget* parent, QWidget* page)
    : PageContainer(parent, {.design = {500, 490}, .relayoutBeforeOpen = true}), page_(page) {
  setObjectName(QStringLiteral("DatabaseCleanup"));
  resize(500, 490);

  rectangle8_ = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle8"), {0, 0, 500, 490});
  rectangle8_->SetLook(ui::kPageBackground, 2, ui::kFrameTopLeft, ui::kFrameTopLeft);
  label19_ =
      ui::AddLabel(rectangle8_, this, QStringLiteral("Label19"), {20, 2, 460, 25},
                   QStringLiteral("Database Routines (double click to run)"), {.bold = true, .align = Qt::AlignCenter});

  // The first column is 0 wide and holds the tag that DatabaseRoutines_DoubleClick() reads back;
  // the second holds the text.
  list_ = ui::AddListBox(rectangle8_, this, QStringLiteral("DatabaseRoutines"), {5, 25, 490, 460},
                         {QString(), QString()}, QStringLiteral("0,*"));
  list_->SetHasHeading(false);
  list_->SetDefaultRowHeight(22);
  list_->SetGridLinesHorizontal(ui::GridLine::ThinSolid);
  list_->SetMultipleSelection(true);
  list_->SetColumnsResizable(false);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->setFocusPolicy(Qt::ClickFocus);
  list_->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int) {
    Utilities::PaintBackground(*list_, row, g);
    return true;
  };
  list_->CellTextPaint = [this](ui::CellGraphics& g, int row, int, int, int) {
    g.ForeColor = App().ColorBlack;
    g.Bold = list_->Cell(row, 0) == QLatin1String("-1");
    return false;
  };
  list_->DoubleClick = [this] { DatabaseRoutines_DoubleClick(); };

  runner_ = std::make_unique<MaintenanceRunner>();
  runner_->setObjectName(QStringLiteral("ProcessData"));
  runner_->CacheKiB = MaintenanceRunner::kBulkCacheKiB;
  runner_->isHeld = [] { return QApplication::activeModalWidget() != nullptr; };
  runner_->OnPosted = [this] {
    // The commit or rollback runs beside the window now: the line says so
    // at once.
    if (runner_->Saving() || runner_->Undoing()) {
      DeliverUpdates();
      return;
    }
    // Posts that come before the event loop turns share one delivery: the first sets the flag and
    // the timer, and five more only add to what DeliverUpdates() then takes in one go.
    if (deliveryDue_) return;
    deliveryDue_ = true;
    // With this as the timer's context, Qt drops the call when the panel is destroyed first.
    QTimer::singleShot(0, this, [this] { DeliverUpdates(); });
  };
  defrag_ = std::make_unique<DatabaseDefrag>();
}

// Both workers are ended in the body, before any member is destroyed, because their callbacks use
// the panel's members.
DatabaseCleanup::~DatabaseCleanup() {
  runner_->OnPosted = nullptr;  // a run stopped now reports to no one
  runner_.reset();
  defrag_->disconnect();  // a compaction under way is waited for, unheard
  defrag_.reset();
}

void DatabaseCleanup::Event_Open() {
  PageContainer::Event_Open();
  // The rows are built anew at each opening; without this a second opening would double them.
  list_->DeleteAllRows();
  // Pairs of tag and text in the order shown. A tag has to be a case of Launch(), or -1 for a
  // heading, and its number says nothing of its place.
  static const std::pair<const char*, const char*> kRows[] = {
      {"-1", "DNA Segment Routines"},
      {"4", "Delete Chromosome data below Import Minimums"},
      {"0", "Delete Chromosome data less than minimum cMs"},
      {"1", "Delete Chromosome data less than minimum SNPs"},
      {"2", "Delete Chromosome data less than minimum base pair length"},
      {"3", "Delete or Hide Chromosome data in False Positive regions"},
      {"12", "Remove all DNA Segment, Triangulation and ICW data"},
      {"-1", "Relative Data Routines"},
      {"16", "Delete Relatives without Chromosome Data"},
      {"8", "Delete all Relative and Chromosome Data"},
      {"7", "Delete Relatives NOT Associated with a Profile"},
      {"5", "Recalculate the Total cMs and Segments by Profile"},
      {"10", "Reset All Relative Keys as Primary"},
      {"-1", "Ahnentafel Routines"},
      {"20", "Assign Group Names to All Ahnentafels"},
      {"27", "Assign Group Names to Unlocked Ahnentafels"},
      {"15", "Cleanup Ahnentafel Location Names"},
      {"22", "Remove Ahnentafels without Parents"},
      {"9", "Lock All Currently Loaded Ahnentafels"},
      {"21", "Unlock All Currently Loaded Ahnentafels"},
      {"-1", "Miscellaneous"},
      {"30", "ICW Conversion"},
      {"6", "Create Associated Groups Table"},
      {"26", "Force a Database Defrag"},
      {"13", "Display TNWK Database Stats"},
      {"99", "Remove An ICWs on Wrong Side"},
  };
  for (const auto& [tag, text] : kRows) AddRoutineRow(QLatin1String(tag), QLatin1String(text));
}

void DatabaseCleanup::AddRoutineRow(const QString& tag, const QString& text) {
  const int row = list_->AddRow({tag, text});
  list_->SetCellAlignment(row, 1, tag == QLatin1String("-1") ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

bool DatabaseCleanup::Ask(const QString& title, const QString& message, const QString& explanation) {
  return Utilities::YesNo(App().Main().Window(), title, message, explanation);
}

void DatabaseCleanup::DatabaseRoutines_DoubleClick() {
  const int row = list_->ListIndex();
  if (row < 0 || row > list_->LastIndex()) return;
  // Text that is no number would become 0 here, and 0 is the tag of a deletion, so each tag must
  // be numeric.
  Launch(static_cast<int>(list_->Cell(row, 0).toDouble()));
}

// Runs the checks, then the question, then the routine. The two calls put off re-enter here with
// the same tag, so every check is made again when they run, and the question comes only after all
// have passed.
void DatabaseCleanup::Launch(int tag) {
  if (runner_->isRunning()) return;
  // A statement beside the window (a merge's or the segment map's commit)
  // gives the connection back first, and the commit its hold: the routine
  // (the Defrag too) asks and starts after them.
  if (App().Project().IsLent()) {
    AfterLoan(this, [this, tag] { Launch(tag); });
    return;
  }
  if (ui::TaskStatus::PutOffForCommit(this, [this, tag] { Launch(tag); })) return;
  // One task at a time holds the connection's transaction: an import or the
  // relative list's bulk action under way is left to end first.
  if (const QString refusal = ui::TaskStatus::OtherTaskRefusal(); !refusal.isEmpty()) {
    Utilities::ShowMsg(App().Main().Window(), refusal);
    return;
  }
  if (tag != 13 && App().RefuseWhenReadOnly()) return;  // 13 only reads the counts
  // Nothing that writes starts while the check or the build runs beside the
  // window; what ends in a Vacuum (12, 26) waits for the whole check.
  if (tag != 13 && App().RefuseWhileBesideWork(tag == 12 || tag == 26)) return;
  const UserOptions& o = *App().Options;
  switch (tag) {
    case 0:
      // With ImportCMS at 7 the question ends in "below 7?". A No returns before PrepareRun(), so
      // nothing has changed.
      if (!Ask(kDeleteSegments,
               QStringLiteral("Delete DNA segments for all profiles and all sources where cMs is below ") +
                   Number(o.ImportCMS) + '?',
               NoReview))
        return;
      ProgressSetup(-1, QStringLiteral("DeleteChrBelowMinCMS"), kSegmentsDeleted);
      return;
    case 1:
      if (!Ask(kDeleteSegments,
               QStringLiteral("Delete DNA segments for all profiles and all sources where SNPs is greater than zero "
                              "and below ") +
                   Number(o.ImportSNPs) + '?',
               NoReview))
        return;
      ProgressSetup(-1, QStringLiteral("DeleteChrBelowMinSNPS"), kSegmentsDeleted);
      return;
    case 2:
      if (!Ask(kDeleteSegments,
               QStringLiteral("Delete DNA segments for all profiles and all sources where the base pair length is "
                              "less than ") +
                   Number(o.ImportLength) + '?',
               NoReview))
        return;
      ProgressSetup(-1, QStringLiteral("DeleteChrBelowLength"), kSegmentsDeleted);
      return;
    case 3:
      if (!Ask(QStringLiteral("Delete or Hide False Positive Segments?"),
               QStringLiteral("Delete or Hide DNA segments for the Current Profile that do not overlap a good region "
                              "by a base pair length of 5?  "),
               NoReview))
        return;
      // This answer cannot call the run off, as the question before it could: Yes stores true and
      // hides, No stores false and deletes. It must be stored before ProgressSetup(), which hands
      // it to the runner.
      ans = Ask(QStringLiteral("Delete or Hide?"), QStringLiteral("Yes to HIDE segments"),
                QStringLiteral("No to DELETE segments"));
      ProgressSetup(-1, QStringLiteral("HideFalsePositiveSegments"), QStringLiteral("Segments Hidden"));
      return;
    case 4:
      if (!Ask(kDeleteSegments,
               QStringLiteral("Delete DNA segments for all profiles where cMs, SNPs and Base Pair length are below "
                              "import minimums"),
               NoReview))
        return;
      ProgressSetup(-1, QStringLiteral("DeleteMatchesBelowMinimums"), kSegmentsDeleted);
      return;
    case 5:
      if (!Ask(QStringLiteral("Recalculate Shared cMs"),
               QStringLiteral("This will recalculate the total cMs and segments shared between each Relative and "
                              "Profile.  Do you want to proceed?"),
               QStringLiteral("Does not apply to sources without segment data.")))
        return;
      ProgressSetup(-1, QStringLiteral("RecalcCMSbyProfile"), QStringLiteral("Relatives Processed"));
      return;
    case 6:
      // Starts without a question, as do 13 and 26.
      ProgressSetup(-1, QStringLiteral("MRCAAssociatedGroups"), QStringLiteral("Associated Groups Found"));
      return;
    case 7:
      if (!Ask(QStringLiteral("Delete Relatives?"), QStringLiteral("Delete Relatives NOT associated with a profile?  "),
               NoReview))
        return;
      ProgressSetup(-1, QStringLiteral("DeleteRelativeNoProfile"), QStringLiteral("Relatives Deleted"));
      return;
    case 8:
      // The bulk half runs as a routine; its end starts the second half.
      DeleteRelativeChrData();
      return;
    case 9:
      if (!Ask(QStringLiteral("Lock Ahnentafels?"), QStringLiteral("Do you want lock all Relative Ahnentafels?"),
               QStringLiteral("If yes, this will prevent future imports from automatically updating the Ahnentafel.  "
                              "It does not affect Relatives without Ahnentafels.")))
        return;
      ProgressSetup(-1, QStringLiteral("LockAhnentafels"), QStringLiteral("Processed"));
      return;
    case 10:
      if (!Ask(QStringLiteral("Reset Primary Keys?"),
               QStringLiteral("Do you want to reset all Relative key values to Primary?"),
               QStringLiteral("If yes, Relatives merged as 'Other' will no longer be ignored on import.")))
        return;
      ProgressSetup(-1, QStringLiteral("ResetPrimaryKeys"), QStringLiteral("Processed"));
      return;
    case 11:
      if (!Ask(QStringLiteral("Remove Triangulation/ICW Data?"),
               QStringLiteral("Do you want to permanently remove all triangulation and ICW data from the database?  "
                              "This runs quite a long time."),
               NoReview))
        return;
      ProgressSetup(-1, QStringLiteral("RemoveAllTriangICWs"), QStringLiteral("Deleted"));
      return;
    case 12:
      // A removal that started does the rest at its end.
      if (!RemoveAllSegmentsAndICWs()) AfterRemoveAll(true);
      return;
    case 13: DatabaseStats(); return;
    case 14:
      if (!Ask(QStringLiteral("Delete ICWs?"),
               QStringLiteral("Do you want to delete all ICWs where the Relative does not overlap a Profile DNA "
                              "segment?  This runs quite a long time and count only displays number deleted."),
               NoReview))
        return;
      ProgressSetup(-1, QStringLiteral("RemoveICWsNotOnSegment"), QStringLiteral("ICWs Deleted"));
      return;
    case 15:
      // With the option off the routine is not offered at all: the message names the option and no
      // question follows.
      if (!o.FormatStdLocation) {
        Utilities::ShowMsg(App().Main().Window(),
                           QStringLiteral("Option to Reformat Location Names must be set to True first"));
        return;
      }
      if (!Ask(QStringLiteral("Cleanup Location Names?"),
               QStringLiteral("Do you want to try to reset location names to a standard format?  Note that the logic "
                              "can be tested on an individual ahnentafel using a right click function."),
               QStringLiteral("Backup and use with caution as logic is based on USA location logic.  Also, may run a "
                              "long time.")))
        return;
      ProgressSetup(-1, QStringLiteral("CleanUpAhnentafelLocationNames"), QStringLiteral("Processed"));
      return;
    case 16:
      if (!Ask(QStringLiteral("Delete Relatives?"),
               QStringLiteral("Delete Relatives without Segment data?  Will skip Sources set to no segment data."),
               NoReview))
        return;
      ProgressSetup(-1, QStringLiteral("DeleteRelativesWithoutSegments"), QStringLiteral("Deleted"));
      return;
    case 20:
      if (!Ask(QStringLiteral("Assign Group Names?"),
               QStringLiteral("This routine will assign group names to all Relative Ahnentafels in the database.  "
                              "Group name format is surname-surname.  Continue?"),
               QStringLiteral("This routine may run quite a long time depending on the number of Relative "
                              "ahnentafels found.")))
        return;
      ProgressSetup(-1, QStringLiteral("AssignAhnentafelGrpNames"), QStringLiteral("Processed"));
      return;
    case 21:
      if (!Ask(QStringLiteral("Unlock Ahnentafels?"), QStringLiteral("Do you want unlock all Relative Ahnentafels?"),
               QStringLiteral("If yes, future imports may overwrite currently loaded Ahnentafels.")))
        return;
      ProgressSetup(-1, QStringLiteral("UnlockAhnentafels"), QStringLiteral("Processed"));
      return;
    case 22:
      if (!Ask(QStringLiteral("Cleanup Ahnentafels?"),
               QStringLiteral("Do you want remove all Relative Ahnentafels without Parents?"),
               QStringLiteral("If yes, ahnentafels will be deleted where there is not a sequence number of 2 or 3.  "
                              "Backup first!")))
        return;
      ProgressSetup(-1, QStringLiteral("RemoveAhnentafelsWithoutParents"), QStringLiteral("Ahnentafels Deleted"));
      return;
    case 26:
      // The lambda also runs after a failure, which Defragment() reports itself; so the word of
      // success depends on Failed(), while the status text is set back either way.
      Defragment([this] {
        if (!defrag_->Failed()) Utilities::ShowMsg(App().Main().Window(), QStringLiteral("Database Defrag Complete"));
        App().Main().SetStatus(ui::DefaultStatusText());
      });
      return;
    case 27:
      if (!Ask(QStringLiteral("Assign Group Names?"),
               QStringLiteral("This routine will assign group names to all Unlocked Ahnentafels in the database.  "
                              "Group name format is surname-surname.  Continue?"),
               QStringLiteral("This routine may run quite time depending on the number of Relative ahnentafels "
                              "found.")))
        return;
      ProgressSetup(-1, QStringLiteral("AssignUnlockedAhnentafelGroupNames"), QStringLiteral("Processed"));
      return;
    case 28:
      if (!Ask(QStringLiteral("Remove ICW Data?"),
               QStringLiteral("Do you want to permanently remove all ICW data from the database?  This runs quite a "
                              "long time."),
               NoReview))
        return;
      ans = Ask(QStringLiteral("Sources without segments?"),
                QStringLiteral("Do you want to remove ICWs for sources without segment data?"), NoReview);
      ProgressSetup(-1, QStringLiteral("Delete ICWs"), QStringLiteral("ICWs Deleted"));
      return;
    case 30: {
      // Counted before the question, also when the answer is then No. The conversion is the one
      // case here that hands the run a total; the other calls of ProgressSetup() pass -1.
      const qint64 total = MaintenanceRoutines::ConvertICWsTotal();
      if (!Ask(QStringLiteral("Convert ICW Data?"),
               QStringLiteral("Do you want to convert ICWs to new format?  This may run quite a long time."),
               QStringLiteral("Backup first.  Use in-memory journaling (F10) to improve performance.")))
        return;
      ProgressSetup(total, QStringLiteral("ConvertICWs"), QStringLiteral("ICWs Converted"));
      return;
    }
    case 99:
      if (!Ask(QStringLiteral("Remove An ICWs"),
               QStringLiteral("Remove ICWs for An source matching wrong side of current profile?"), NoReview))
        return;
      ProgressSetup(-1, QStringLiteral("RemoveICWsOnWrongSide"), QStringLiteral("Relatives Processed"));
      return;
    // A double click on a heading ends here, its tag being -1.
    default: return;
  }
}

// ------------------------------------------------------------ the run

void DatabaseCleanup::ProgressSetup(qint64 total, const QString& routineName, const QString& doneLabel) {
  // PrepareRun() must come before Start(): it drops old posts and arms endPending_, and after the
  // start it could throw away news of this run. The runner gets its work by name alone, so the
  // name must be one it knows.
  if (!PrepareRun()) return;
  runner_->Start(total, routineName, doneLabel);
}

// What is made inert during a run: the page given to the constructor, or this panel when that is
// null.
QWidget* DatabaseCleanup::Inert() { return page_ ? page_ : this; }

bool DatabaseCleanup::PrepareRun() {
  // On false nothing has been changed, and the callers then leave their own flags alone.
  if (runner_->isRunning()) return false;
  status_.Begin(
      QString(), [this](const QVariantMap& set) { return runner_->ProgressText(set); }, PageHost::Instance(), Inert());
  App().Main().SetStatus(QStringLiteral("Initializing..."));
  // Cases 3 and 28 of Launch() store their second answer in ans before they come here; a later
  // change would not reach the run.
  runner_->ans = ans;
  runner_->RunProfile = Current();
  // Paints at once instead of waiting for the event loop, so the status above is seen before the
  // run begins.
  if (QWidget* w = window()) w->repaint();
  runner_->TakePosted();  // nothing of an earlier run reaches this one's end
  endPending_ = true;
  return true;
}

void DatabaseCleanup::DeliverUpdates() {
  // Lowered before the posts are taken: a post that comes while they are handled, for instance
  // during a message box, then plans a delivery of its own.
  deliveryDue_ = false;
  const QList<QVariantMap> data = runner_->TakePosted();
  // The list can be empty: a commit or rollback delivers at once and may take what an earlier
  // timer was set for.
  if (!data.isEmpty()) ProcessData_UserInterfaceUpdate(data);
}

void DatabaseCleanup::ProcessData_UserInterfaceUpdate(const QList<QVariantMap>& data) {
  // Once endPending_ is off, leftover progress is no longer shown, and a leftover Finish is turned
  // away by ProgressEnd().
  for (const QVariantMap& set : data) {
    if (set.contains(QStringLiteral("Aborted"))) {
      runner_->Stop();
      ProgressEnd();
    } else if (endPending_ && status_.Show(set) != ui::TaskStatus::Update::Other) {
      // Progress, or the commit or rollback beside the window.
    } else if (set.contains(QStringLiteral("Finish"))) {
      ProgressEnd();
    }
  }
}

void DatabaseCleanup::ProgressEnd() {
  // Should a batch hold both an Aborted and a Finish set, the second one stops here.
  if (!endPending_) return;
  // Lowered before the follow-ups, because BulkHalfEnd() starts a new run that raises it again;
  // lowering it afterwards would lose that run's end.
  endPending_ = false;
  status_.End(runner_->OutcomeText());
  // The flag is read and lowered in one step. BulkHalfEnd() starts a second run, and with the flag
  // still up that run's end would come back here and start it once more.
  if (std::exchange(bulkHalf_, false)) {
    BulkHalfEnd();
    return;
  }
  // RemoveAllEnd() tells of a failure itself, so the return keeps the general message below from
  // saying it twice.
  if (std::exchange(removeAll_, false)) {
    RemoveAllEnd();
    return;
  }
  // Nothing of a failed routine was kept: say why, once, after the end.
  if (runner_->Failed()) Utilities::ShowMsg(App().Main().Window(), runner_->ErrorText());
}

// ------------------------------------------------ work at once

void DatabaseCleanup::AssignUnlockedAhnentafelGroupNames() {
  if (runner_->isRunning()) return;  // the connection's transaction is that run's
  // A runner of its own, local to the call: Start() and RunToEnd() finish the work before the
  // method returns, and as it has no OnPosted, none of the panel's progress or end handling takes
  // part.
  MaintenanceRunner now;
  now.RunProfile = Current();
  now.Start(-1, QStringLiteral("AssignUnlockedAhnentafelGroupNames"), QStringLiteral("Processed"));
  now.RunToEnd();
  if (now.Failed()) Utilities::ShowMsg(App().Main().Window(), now.ErrorText());
}

void DatabaseCleanup::DatabaseStats() {
  Utilities::ShowMsg(App().Main().Window(),
                     MaintenanceRoutines::DatabaseStatsText(MaintenanceRoutines::DatabaseStatsCounts()));
}

bool DatabaseCleanup::RemoveAllSegmentsAndICWs() {
  // True only when the removal was started; a No and a run already under way both give false.
  if (!Ask(QStringLiteral("Remove Segment Data?"),
           QStringLiteral("Do you want to permanently remove ALL dna segment, triangulation and ICW data from the "
                          "database?"),
           NoReview))
    return false;
  if (!PrepareRun()) return false;
  // Raised only once PrepareRun() has agreed, or the end of the run under way would be taken for a
  // removal's, and before Start(), so that it stands when the end comes.
  removeAll_ = true;
  runner_->Start(MaintenanceRoutines::MakeRemoveAllSegmentsAndICWs(), -1, QStringLiteral("RemoveAllSegmentsAndICWs"),
                 QStringLiteral("Deleted"));
  return true;
}

void DatabaseCleanup::RemoveAllEnd() {
  // A failed or stopped removal was rolled back whole: no word of removal.
  if (runner_->Failed()) FileMethods::myDatabaseException(QStringLiteral("DatabaseRoutines"), runner_->Error(), false);
  else if (!runner_->Aborted())
    Utilities::ShowMsg(App().Main().Window(), QStringLiteral("DNA Segments, Triangulation and ICW data removed."));
  // A removal taken back left the file as it was: nothing to compact.
  AfterRemoveAll(!runner_->Undone());
}

void DatabaseCleanup::AfterRemoveAll(bool compact) {
  // Puts the relative list back on its first source; the count is tested because an empty box has
  // no index 0. This is done whether or not the file is compacted.
  if (PageHost* frame = PageHost::Instance()) {
    if (RelativeListContainer* list = frame->DetailedList(); list && list->SourceList()->count() > 0)
      list->SourceList()->setCurrentIndex(0);
  }
  // The status line the compaction borrows is given back after it.
  PageHost* frame = PageHost::Instance();
  // Read now and copied into the lambda, as Defragment() overwrites the line with its own text.
  const QString status = frame ? frame->StatusText() : QString();
  if (compact) Defragment([status] { App().Main().SetStatus(status); });
}

// Compacts the file beside the window. The call in then runs after the end, failed or not, and at
// once when no database is open; it does not run when the compaction is turned down or the program
// is quitting, so nothing vital may hang on it alone.
void DatabaseCleanup::Defragment(std::function<void()> then) {
  Application& app = App();
  if (defrag_->isRunning() || runner_->isRunning()) return;
  // The program is ending: the close saves and copies the file next, and a
  // Vacuum would hold it all that time.
  if (app.Main().QuitRequested()) return;
  if (!app.Project().IsOpen() || !app.isConnected) {
    then();
    return;
  }
  // Launch() has asked this too, but after a removal much time may have passed since then.
  if (app.RefuseWhileBesideWork(true)) return;
  // Nothing on this thread uses the connection until the end: the page and
  // the menu bar are inert, and the lock keeps the menu commands idle.
  app.Main().SetStatus(kStartingDefrag);
  // The Vacuum holds the whole file, so that a read of any page would be
  // refused as busy: everything below the menu bar is inert, not only this
  // page (the icons' page switches and the profile selector too).
  QWidget* inert = Inert();
  if (auto* main = qobject_cast<QMainWindow*>(inert->window()); main && main->centralWidget())
    inert = main->centralWidget();
  defragStatus_.Begin(kStartingDefrag, nullptr, PageHost::Instance(), inert);
  // Shared with the lambda below, which keeps the last reference once this method returns; the
  // hold thus lasts until Finished, or until the destructor drops the connection.
  auto hold = std::make_shared<TaskList::Hold>();
  // Connected before Start(), so that even a quick end is heard. The connection serves once: if it
  // stayed, the second compaction would call the first one's then again as well.
  connect(
      defrag_.get(), &DatabaseDefrag::Finished, this,
      [this, then = std::move(then), hold]() mutable {
        // Let go first, so that the hold is gone before a message box waits for the user.
        hold.reset();
        defragStatus_.End(QString());
        if (defrag_->Failed() && !FileMethods::SaidPlainly(defrag_->Error()))
          Utilities::ShowMsg(App().Main().Window(),
                             QStringLiteral("The database could not be defragmented: ") + defrag_->Error().message);
        // The close waited for it: no word of completion while the program ends.
        if (!App().Main().QuitRequested()) then();
      },
      Qt::SingleShotConnection);
  defrag_->Start(app.Project().Path(), app.eKey);
}

bool DatabaseCleanup::DeleteRelativeChrData() {
  // Asks its own question; on Yes it starts only the first of two runs, and BulkHalfEnd() starts
  // the second.
  if (!Ask(QStringLiteral("Delete All Relative and DNA Segment Data"),
           QStringLiteral("Delete All Relative and Segment Data?"), NoReview))
    return false;
  if (!PrepareRun()) return false;
  bulkHalf_ = true;
  // The routine counts into this number and BulkHalfEnd() reads it later; sharing it keeps it
  // alive for both. A new one is made for each run, so counting begins at 0.
  bulkRelatives_ = std::make_shared<qint64>(0);
  runner_->Start(MaintenanceRoutines::MakeDeleteAllRelativeData(bulkRelatives_), -1,
                 QStringLiteral("DeleteRelativeChrData"), QStringLiteral("Records Deleted"));
  return true;
}

void DatabaseCleanup::BulkHalfEnd() {
  // A failed or stopped bulk half was rolled back whole: no second half.
  if (runner_->Failed()) {
    FileMethods::myDatabaseException(QStringLiteral("DatabaseRoutines"), runner_->Error(), false);
    return;
  }
  // A stop ends the whole job here, without a message.
  if (runner_->Aborted()) return;
  if (PageHost* frame = PageHost::Instance()) frame->ClearPageHistory();
  // No page goes on showing what is gone.
  Q_EMIT App().Events().RelativesCleared();
  Utilities::ShowMsg(App().Main().Window(),
                     QStringLiteral("Associated Relative data deleted.  Please wait while the relative records are "
                                    "removed."));
  // The same routine as tag 7, but without its question. Its end takes the plain way through
  // ProgressEnd(), as bulkHalf_ is already down. If the first half removed 120 relatives, Progress
  // is set to 120 below.
  ProgressSetup(-1, QStringLiteral("DeleteRelativeNoProfile"), QStringLiteral("Relatives Deleted"));
  // The count goes on from the relatives the bulk half removed.
  if (runner_->isRunning() && bulkRelatives_) runner_->Progress = *bulkRelatives_;
}

// Works at once, without runner_. The result is false on every path, also after keys were added;
// the outcome is told in messages alone.
bool DatabaseCleanup::AddFTDNAUniqueKeys() {
  using MaintenanceRoutines::FTDNAKeysResult;
  Application& app = App();
  if (app.RefuseWhenReadOnly()) return false;
  if (!Ask(QStringLiteral("Add New FTDNA Keys?"),
           QStringLiteral("Do you want to add the new unique FTDNA keys to existing Relatives based on name?"),
           QStringLiteral("Duplicate names from FTDNA will be skipped!")))
    return false;
  if (!Ask(QStringLiteral("Database backed up?"), QStringLiteral("Have you backed up your database?"),
           QStringLiteral("If not then select NO and backup before preceeding.")))
    return false;
  // Made before the file dialog opens and asked just before the write, since other work may have
  // begun while the dialog was open.
  const Utilities::DialogSeam seam;
  const QString path =
      app.Main().GetOpenFile(QStringLiteral("Select Family Finder File"), app.csvType.Filter(), QString());
  if (path.isEmpty()) return false;
  if (!MaintenanceRoutines::IsFamilyFinderFile(path)) {
    Utilities::ShowMsg(app.Main().Window(), QStringLiteral("Use the {kit}_Family_Finder_Matches.csv file from the "
                                                           "Pellhaven client as input"));
    return false;
  }
  if (!seam.Free()) return false;
  app.Main().SetWaitCursor(true);
  const FTDNAKeysResult result = MaintenanceRoutines::AddFTDNAKeysFromFile(path);
  // Set back before the messages, so that none is shown under the wait cursor.
  app.Main().SetWaitCursor(false);
  switch (result.outcome) {
    // A file without key rows gets no message.
    case FTDNAKeysResult::NoKeyRows: break;
    case FTDNAKeysResult::Added:
      Utilities::ShowMsg(app.Main().Window(), QString::number(result.added) + QStringLiteral(" new FTDNA keys added"));
      break;
    case FTDNAKeysResult::FileFailed:
      Utilities::ShowMsg(app.Main().Window(), QStringLiteral("Cannot read import file"));
      break;
    case FTDNAKeysResult::DatabaseFailed:
      FileMethods::myDatabaseException(QStringLiteral("AddFTDNAUniqueKeys"), result.error, false);
      break;
  }
  return false;
}

void DatabaseCleanup::ResetDatabase() {
  Application& app = App();
  if (app.RefuseWhenReadOnly()) return;
  if (!Ask(QStringLiteral("Reset Database?"), QStringLiteral("Do you want to DELETE ALL of the data in the database?"),
           QStringLiteral("Warning:  This may have unintended results so backup before using.")))
    return;
  // Kept for the failure path, which puts the earlier value back; after a success the flag is true
  // whatever it was.
  const bool loaded = app.AppLoaded;
  app.AppLoaded = false;
  app.Main().SetWaitCursor(true);
  DatabaseError error;
  // On a failure the flag and the cursor are put right before the error is shown, and the profile
  // selection is left alone.
  if (!MaintenanceRoutines::ResetDatabaseTables(&error)) {
    app.AppLoaded = loaded;
    app.Main().SetWaitCursor(false);
    FileMethods::myDatabaseException(QStringLiteral("ResetDatabase"), error, false);
    return;
  }
  // The old selection goes before the names are loaded again, so that it does not stay on a
  // profile that is gone.
  app.Main().ClearProfileSelection();
  app.AppLoaded = true;
  // The current profile's row is gone: it gives way, and the vocabularies
  // are read again from the kept tables.
  app.SetupSources();
  app.SetupStatusCodes();
  app.Main().LoadProfileNames();
  app.Main().SetWaitCursor(false);
}
