/*
 * Keeps the window's current profile. Loading one by id and clearing it both end in Switch, which
 * can refuse and then leaves the former profile in place.
 */
#include "core/MainHooks.h"

#include "core/App.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProfileSelection.h"

void MainHooks::LoadProfileNames() {
  QString error;
  const auto names = ProfileSelection::ProfileNames(&error);
  if (!error.isEmpty()) {
    Utilities::ShowMsg(Window(), QStringLiteral("Error: ") + error);
    return;
  }
  if (names.empty()) return;
  if (!current_) SwitchProfile(names.front().Id);
  // The switch above can fail and leave current_ null, so it is tested again.
  if (current_) SetProfile(current_->Id);
}

bool MainHooks::SwitchProfile(qint64 profileId, Tell tell) {
  if (profileId < 0) return false;
  std::shared_ptr<Profile> profile = ProfileSelection::LoadProfile(profileId);
  return profile && Switch(std::move(profile), tell);
}

bool MainHooks::ClearCurrentProfile(Tell tell) {
  auto none = std::make_shared<Profile>();
  none->Constructor();
  return Switch(std::move(none), tell);
}

bool MainHooks::Switch(std::shared_ptr<Profile> next, Tell tell) {
  // Profile 5 loaded over profile 5 replaces the object without the documents step.
  const bool told = tell == Tell::Pages && (!current_ || current_->Id != next->Id);
  if (told && !KeepDocumentsForSwitch()) return false;
  current_ = std::move(next);
  ProfileSwitched(told);
  return true;
}

// Reads current_ unchecked, so Switch assigns it first.
void MainHooks::ProfileSwitched(bool) {
  if (current_->Id < 0) ClearProfileSelection();
}

// Leaves current_ null, where ClearCurrentProfile puts a fresh Profile there, and skips
// ProfileSwitched.
void MainHooks::ForgetCurrentProfile() { current_.reset(); }

void MainHooks::SelectFirstProfile() {
  const auto names = ProfileSelection::ProfileNames();
  if (!names.empty()) SwitchProfile(names.front().Id);
}
