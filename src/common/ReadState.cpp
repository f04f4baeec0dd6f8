#include "common/ReadState.h"

#include "core/App.h"

namespace ReadState {

bool LastReadFailed() {
  const Database* db = OpenDb();
  return !db || db->LastFailed();
}

}  // namespace ReadState
