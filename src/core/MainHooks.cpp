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
  if (!CurrentProfile) SetCurrentProfile(names.front().Id);
  if (CurrentProfile) SetProfile(CurrentProfile->Id);
}

void MainHooks::SetCurrentProfile(qint64 profileId) {
  if (auto profile = ProfileSelection::LoadProfile(profileId)) CurrentProfile = profile;
}

void MainHooks::ClearCurrentProfile() {
  auto none = std::make_shared<Profile>();
  none->Constructor();
  CurrentProfile = none;
  ClearProfileSelection();
}

void MainHooks::SelectFirstProfile() {
  const auto names = ProfileSelection::ProfileNames();
  if (!names.empty()) SetCurrentProfile(names.front().Id);
}
