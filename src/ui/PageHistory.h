#pragma once
// The pages shown, each once, the page on view last. Moving back and
// forward only turns the ring; nothing is dropped by moving.

#include <vector>

class PageHistory {
 public:
  // Moves the page to the end (or adds it there).
  void Record(int page);
  // Turns the ring one step and returns the page now last, the one to show;
  // -1 when the history is empty.
  int Back();
  int Forward();
  void Clear() { pages_.clear(); }
  bool IsEmpty() const { return pages_.empty(); }
  const std::vector<int>& Pages() const { return pages_; }

 private:
  std::vector<int> pages_;
};
