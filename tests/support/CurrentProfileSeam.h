#pragma once
// The current profile in tests and benchmarks. A profile of the project is
// made current as the program does, through the profile switch
// (App().Main().SwitchProfile). A record the test built itself (only the
// ids it needs), or none at all, is set here past the switch: nothing else
// follows it, neither selector nor ancestor tables nor a page told.

#include <memory>

#include "core/App.h"
#include "core/MainHooks.h"
#include "core/Profile.h"

struct CurrentProfileTestSeam {
  static void Set(MainHooks& hooks, std::shared_ptr<Profile> profile) { hooks.current_ = std::move(profile); }
};

inline void SetTestProfile(std::shared_ptr<Profile> profile, MainHooks& hooks = App().Main()) {
  CurrentProfileTestSeam::Set(hooks, std::move(profile));
}
