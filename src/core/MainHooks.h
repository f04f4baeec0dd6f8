#pragma once
// What the lower layer asks of the main window. The shell installs its main
// window here; tests and headless tools run with the do-nothing defaults.

#include <QString>
#include <QtGlobal>
#include <memory>

class QObject;
class Profile;

class MainHooks {
 public:
  virtual ~MainHooks() = default;
  // The segment-map page forgets the side and group it expands again.
  virtual void ClearMapSegmentsExpansion() {}
  // The relative open on the relative page (-1 when none).
  virtual long long RelativePageRelativeId() { return -1; }
  // Redraws a relative's row of the relative list for a profile (-1: the
  // current one) and, with sort, re-sorts the list by shared cM.
  virtual void UpdateRelativeListRow(long long, bool, long long) {}
  // The window that owns messages and questions (may be null).
  virtual QObject* Window() { return nullptr; }
  virtual void SetTitle(const QString&) {}
  virtual void SetVersionFooter(const QString&) {}
  virtual void SetStatus(const QString&) {}
  virtual void HideWindow() {}
  virtual void ShowWindow() {}
  // Wait cursor during long work, the pointing hand otherwise.
  virtual void SetWaitCursor(bool) {}
  // Asks the application to end with this exit code.
  virtual void Quit(int) {}
  // A relative was deleted: the relative list drops its row and the relative
  // page every entry of it in its recently shown list.
  virtual void RelativeDeleted(qint64) {}

  // The scale the window-resizing helper last applied to the main window.
  double ResizeRatio = 1.0;

  // The current profile (null before one is chosen; Id -1 after a switch).
  std::shared_ptr<Profile> CurrentProfile;

  // ---- Ending the program. Quit alone does not stop work that is under
  // way, so the lower layer ends through EndProgram and then checks
  // QuitRequested before it goes on.
  void EndProgram(int exitCode) {
    // A fatal code stays when a later, ordinary end follows.
    if (!quitRequested || exitCode_ == 0) exitCode_ = exitCode;
    quitRequested = true;
    Quit(exitCode_);
  }
  bool QuitRequested() const { return quitRequested; }
  int ExitCode() const { return exitCode_; }

  // ---- File dialogs, every one of the program: the chosen native path, or
  // empty when cancelled. The open form hides the main window while it shows
  // when the preference to hide it is set; the save form leaves it shown.
  virtual QString GetOpenFile(const QString& /*title*/, const QString& /*filter*/, const QString& /*startFolder*/) {
    return QString();
  }
  virtual QString GetSaveFile(const QString& /*title*/, const QString& /*filter*/, const QString& /*startFolder*/,
                              const QString& /*suggestedName*/) {
    return QString();
  }

  // ---- Profiles. Without a window the current profile is still kept:
  // LoadProfileNames makes the first profile current when none is, and
  // SetCurrentProfile builds it from the database.
  virtual void LoadProfileNames();
  virtual void SetCurrentProfile(qint64 profileId);
  virtual void SetProfile(qint64 /*profileId*/) {}  // selects the selector's entry
  virtual void ClearProfileSelection() {}           // the selector shows nothing
  // No profile is current: an empty one (Id -1) in its place, the selector
  // showing nothing.
  void ClearCurrentProfile();
  // The selector's first entry, when it has one; without a window the first
  // profile becomes current.
  virtual void SelectFirstProfile();
  virtual void ReloadProfileList() {}               // the profiles page's list
  // The relative list reads its rows again, once after work that changed the
  // totals of many relatives.
  virtual void ReloadRelativeList() {}

  // ---- Menus, pages and timer.
  virtual void AddImportMenu() {}
  virtual void ShowMenuBar() {}
  virtual void ShowPage(int /*page*/) {}
  virtual void StartTimer() {}
  // Lets the relative page store edits not yet saved.
  virtual void CheckForChange() {}
  // Empties the pages before a database switch: ancestors, relative page
  // (no relative, no pending edits, form and results cleared), import page,
  // segment list, segment map and its list, copy-paste page.
  virtual void ClearPagesForSwitch() {}
  // Empties the pages that show relatives and their segments (relative
  // list, relative page with its results and ancestors, segment list,
  // chromosome analysis, segment map, MRCA and group analyses, search
  // results) once the relatives are deleted; part of ClearPagesForSwitch.
  virtual void ClearRelativePages() {}
  // After a switch: the relative page's ancestor, family-group and status
  // selectors and the relative list's status pop-up are emptied.
  virtual void ClearRelativeSelectors() {}
  // Empties the relative list's segment-group pop-up (btnSelectGroup) and
  // the relative page's family-group combo box (FamilyGroup), so that their
  // pages fill them afresh (GroupMethods::LoadGroups).
  virtual void ResetGroupPopups() {}

  // ---- The segment list page's selectors and the chromosome analysis
  // page, as the match-page option list reads and sets them. Until those
  // pages exist the state is kept here.
  virtual int MatchChromosomeRow() { return chromosomeRow_; }
  // False when the row does not exist (rows 0 to 22).
  virtual bool SetMatchChromosomeRow(int row) {
    if (row < 0 || row > 22) return false;
    chromosomeRow_ = row;
    return true;
  }
  // Which: 0 maternal, 1 paternal, 2 unknown, 3 hidden.
  virtual bool MatchSideFilter(int which) { return which >= 0 && which < 4 && sideFilters_[which]; }
  virtual void SetMatchSideFilter(int which, bool on) {
    if (which >= 0 && which < 4) sideFilters_[which] = on;
  }
  virtual void SetAnalysisChr(qint64 chr) { analysisChr_ = chr; }
  virtual qint64 AnalysisChr() { return analysisChr_; }
  virtual void SetMinCMSIndex(qint64 index) { minCMSIndex_ = index; }
  virtual qint64 MinCMSIndex() { return minCMSIndex_; }

 protected:
  bool quitRequested = false;
  int exitCode_ = 0;

 private:
  int chromosomeRow_ = -1;
  bool sideFilters_[4] = {false, false, false, false};
  qint64 analysisChr_ = 1;
  qint64 minCMSIndex_ = 0;
};
