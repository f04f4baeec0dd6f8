/*
 * Keeps each visited page once in a ring with the current page last; Back and Forward turn the
 * ring, so they wrap around.
 */
#include "ui/PageHistory.h"

#include <algorithm>

void PageHistory::Record(int page) {
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  pages_.push_back(page);
}

int PageHistory::Back() {
  if (pages_.empty()) return -1;
  // 1, 2, 3 becomes 3, 1, 2 and page 2 is returned; Forward undoes exactly this turn.
  std::rotate(pages_.rbegin(), pages_.rbegin() + 1, pages_.rend());
  return pages_.back();
}

int PageHistory::Forward() {
  if (pages_.empty()) return -1;
  std::rotate(pages_.begin(), pages_.begin() + 1, pages_.end());
  return pages_.back();
}
