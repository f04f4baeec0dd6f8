#pragma once
// The wait cursor for the length of a scope, the pointing hand afterwards,
// whichever way the scope ends.

#include "core/App.h"

namespace ui {

struct WaitCursor {
  WaitCursor() { App().Main().SetWaitCursor(true); }
  ~WaitCursor() { App().Main().SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace ui
