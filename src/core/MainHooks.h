#pragma once
// What the lower layer asks of the main window. The shell installs its main
// window here; tests and headless tools run with the do-nothing defaults.
// What the lower layer tells the pages goes through ProjectEvents instead.

#include <QString>
#include <QtGlobal>
#include <memory>

#include "core/Steps.h"

class QObject;
class Profile;

class MainHooks {
 public:
  virtual ~MainHooks() = default;
  // The window that owns messages and questions (may be null).
  virtual QObject* Window() { return nullptr; }
  virtual void SetTitle(const QString&) {}
  virtual void SetVersionFooter(const QString&) {}
  virtual void SetStatus(const QString&) {}
  virtual QString StatusText() const { return QString(); }
  // The main window hides while a box or window shows over it, and shows
  // again after (the calls nest).
  virtual void HideMainWindow() {}
  virtual void ShowMainWindow() {}
  // Wait cursor during long work, the pointing hand otherwise.
  virtual void SetWaitCursor(bool) {}
  // Asks the application to end with this exit code.
  virtual void Quit(int) {}
  // Before the open project is left for another: what the pages hold and
  // have not stored (a changed document) is saved or dropped as the user
  // answers. False when the user cancelled or a save failed: stay. The save
  // goes on from the event loop once a connection lent beside the window is
  // back.
  virtual Steps<bool> SaveOrDiscardChanges() { co_return true; }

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

  // ---- Profiles. The current profile: null before one is chosen, Id -1
  // when none is.
  const std::shared_ptr<Profile>& CurrentProfile() const { return current_; }
  // The profile switch, the one writer of the current profile:
  // SwitchProfile makes profileId's profile current (read afresh), and
  // ClearCurrentProfile an empty one (Id -1); the window then shows it in
  // its selector. With Tell::Pages it is the user's switch: a change to
  // another profile first lets the window keep its changed documents (a
  // refusal keeps the profile) and afterwards every page is told. False when
  // the profile stays: no profile has that id, or the switch was refused.
  // Without a window the profile alone is kept.
  enum class Tell { Nobody, Pages };
  bool SwitchProfile(qint64 profileId, Tell tell = Tell::Nobody);
  bool ClearCurrentProfile(Tell tell = Tell::Nobody);
  // Before a project's profiles are read: none is chosen yet (null), so
  // that LoadProfileNames makes one current. Nothing is told.
  void ForgetCurrentProfile();
  // The selector's entries read afresh; without a window the first profile
  // becomes current when none is.
  virtual void LoadProfileNames();
  virtual void SetProfile(qint64 /*profileId*/) {}  // selects the selector's entry
  virtual void ClearProfileSelection() {}           // the selector shows nothing
  // The selector's first entry, when it has one; without a window the first
  // profile becomes current.
  virtual void SelectFirstProfile();

  // ---- Menus and timer.
  virtual void AddImportMenu() {}
  virtual void ShowMenuBar() {}
  virtual void StartTimer() {}

 protected:
  // The window's parts of the profile switch. Before a told change to
  // another profile: false keeps the current one (the user cancelled, or a
  // changed document was not stored).
  virtual bool KeepDocumentsForSwitch() { return true; }
  // After every switch: the selector and what the window keeps of the
  // profile; told, the pages.
  virtual void ProfileSwitched(bool tellPages);

  bool quitRequested = false;
  int exitCode_ = 0;

 private:
  bool Switch(std::shared_ptr<Profile> next, Tell tell);
  // tests/support: a profile a test built, made current without the switch.
  friend struct CurrentProfileTestSeam;
  std::shared_ptr<Profile> current_;
};
