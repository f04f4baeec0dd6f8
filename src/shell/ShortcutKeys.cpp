// The main window's shortcut keys, read off the key timer: the arrows' page
// and history steps, and Escape's stop of the work under way.

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/copypaste/CopyPasteWebData.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "shell/KeyRecorder.h"
#include "shell/MainFrame.h"
#include "ui/AppIcon.h"
#include "ui/GuiMessages.h"
#include "ui/Notice.h"

// ---------------------------------------------------------------------- Keys

void MainFrame::TheTimer_Action() {
  Application& app = App();
  // An inert window (the Vacuum holds the file) takes no keys either.
  if (!app.IsAppActive || !isEnabled()) {
    keys_->Clear();
    return;
  }
  const bool arrows = app.Options && app.Options->UseArrowKeys;
  if (arrows) {
    if (keys_->Take(KeyRecorder::Left)) {
      if (CurrentPage() == Page::Relative && !KeyLeftHit) {
        KeyLeftHit = true;
        RelativePage()->UpDown(true);
        KeyLeftHit = false;
      }
      return;
    }
    if (keys_->Take(KeyRecorder::Right)) {
      if (CurrentPage() == Page::Relative && !KeyRightHit) {
        KeyRightHit = true;
        RelativePage()->UpDown(false);
        KeyRightHit = false;
      }
      return;
    }
    if (keys_->Take(KeyRecorder::Down)) {
      if (!KeyDownHit) {
        KeyDownHit = true;
        BackForward(true);
        KeyDownHit = false;
      }
      return;
    }
    if (keys_->Take(KeyRecorder::Up)) {
      if (!KeyUpHit) {
        KeyUpHit = true;
        BackForward(false);
        KeyUpHit = false;
      }
      return;
    }
  } else {
    // Arrow presses made while navigation is off are not kept for later.
    keys_->Take(KeyRecorder::Left);
    keys_->Take(KeyRecorder::Right);
    keys_->Take(KeyRecorder::Down);
    keys_->Take(KeyRecorder::Up);
  }
  if (ESCHit || !keys_->Take(KeyRecorder::Escape)) return;
  EscapeKey();
}

void MainFrame::EscapeKey() {
  Application& app = App();
  // A statement beside the window (a task's chunk commit) has the
  // connection: the key is taken up once it is back, the task asked about
  // then if it still runs. Pressed to stop a task that has ended by then
  // (its last commit), nothing is left to stop.
  if (app.Project().IsLent()) {
    const bool forTask = app.Tasks().Find(TaskKind::Import) || app.Tasks().Find(TaskKind::Maintenance);
    AfterLoan(
        this,
        [this, forTask] {
          const TaskList& tasks = App().Tasks();
          if (forTask && !tasks.Find(TaskKind::Import) && !tasks.Find(TaskKind::Maintenance)) return;
          EscapeKey();
        },
        "EscapeKey");
    return;
  }
  ESCHit = true;
  SetAllProfiles(false);
  // The stop reaches the one task asked about, at its next slice; it gives
  // up the lock when it has stopped.
  if (TaskState* import = app.Tasks().Find(TaskKind::Import)) {
    if (Utilities::YesNo(window_, QStringLiteral("Abort Import?"), QStringLiteral("Stop data import?"),
                         QStringLiteral("If yes, then not all of the import records will be processed.")) &&
        app.Tasks().Contains(import)) {
      import->RequestAbort();
    }
    ESCHit = false;
    return;
  }
  if (TaskState* routine = app.Tasks().Find(TaskKind::Maintenance)) {
    if (Utilities::YesNo(window_, QStringLiteral("Abort Routine?"),
                         QStringLiteral("Stop running the Database Routine?")) &&
        app.Tasks().Contains(routine)) {
      routine->RequestAbort();
    }
    ESCHit = false;
    return;
  }
  switch (CurrentPage()) {
    case Page::SegmentList:
      MatchPage()->DisplayOption = 0;
      MatchPage()->AddMatches();
      break;
    case Page::Relative:
      RelativePage()->AhnentafelPage->btnBoth->setChecked(true);
      RelativePage()->ICWAnalysis->btnBoth->setChecked(true);
      break;
    case Page::Ancestors: AncestorPage()->Ancestors->btnBoth->setChecked(true); break;
    case Page::RelativeList: DetailedList()->ClearList(); break;
    default: break;
  }
  status_->setText(NoticeText());
  ESCHit = false;
}
