/*
 * Counts a missing database connection as a failed read.
 */
#include "common/ReadState.h"

#include "core/ProjectDatabase.h"

namespace ReadState {

bool LastReadFailed() {
  const Database* db = OpenDb();
  return !db || db->LastFailed();
}

}  // namespace ReadState
