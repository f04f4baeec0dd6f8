#pragma once
// What the lower layer asks of the main window. The shell installs its main
// window here; tests and headless tools run with the do-nothing defaults.

#include <QString>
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

  // The current profile (null before one is chosen; Id -1 after a switch).
  std::shared_ptr<Profile> CurrentProfile;
};
