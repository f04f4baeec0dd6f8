#include "ui/PageHost.h"

#include "core/App.h"
#include "core/Profile.h"

namespace {
PageHost* g_host = nullptr;
}

PageHost::PageHost() { g_host = this; }

PageHost::~PageHost() {
  if (g_host == this) g_host = nullptr;
}

PageHost* PageHost::Instance() { return g_host; }

PageHost& Host() { return *g_host; }

const std::shared_ptr<Profile>& PageHost::CurrentProfile() const { return App().Main().CurrentProfile(); }

PageHost::WindowFactories& PageHost::Windows() {
  static WindowFactories factories;
  return factories;
}

void PageHost::SetProfileTables() {
  // Emptied on every change: a profile without its own relative keeps
  // nothing of the previous profile's tree.
  profileTables_ = {};
  const std::shared_ptr<Profile>& current = CurrentProfile();
  if (!current || current->RelativeId < 0) return;
  profileTables_ = CurrentProfile::BuildTables(current->RelativeId);
}
