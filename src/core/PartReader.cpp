#include "core/PartReader.h"

#include "core/ProjectDatabase.h"

PartReader::PartReader() : db_(OpenDb()) { closed_ = !db_; }

bool PartReader::Next(size_t work) {
  if (Done()) return false;
  // The project may have closed while the page waited between parts.
  if (OpenDb() != db_) {
    db_ = nullptr;
    closed_ = true;
    return false;
  }
  clock_.start();
  return Part(work);
}
