#include "common/ReadState.h"

#include "core/App.h"

namespace ReadState {

bool LastReadFailed() {
  const Application& app = App();
  if (!app.isConnected || app.isClosing || !app.db || !app.db->IsOpen()) return true;
  return app.db->LastFailed();
}

}  // namespace ReadState
