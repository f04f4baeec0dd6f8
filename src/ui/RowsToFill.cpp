#include "ui/RowsToFill.h"

#include <algorithm>
#include <utility>

#include "ui/ListBox.h"

namespace ui {

RowsToFill::Key RowsToFill::KeyOf(int row) const {
  return {list_.RowDepth(row), list_.RowCells(row), list_.RowTag(row)};
}

void RowsToFill::Add(int row) {
  if (!list_.IsRow(row)) return;
  Key key = KeyOf(row);
  if (std::find(rows_.begin(), rows_.end(), key) == rows_.end()) rows_.push_back(std::move(key));
}

void RowsToFill::Fill(const std::function<void(int row)>& fill) {
  // A fill may open rows of its own: those are filled at once, not here.
  for (const Key& key : std::exchange(rows_, {})) {
    for (int r = 0; r < list_.RowCount(); ++r) {
      if (!list_.RowExpanded(r) || KeyOf(r) != key) continue;
      if (r + 1 < list_.RowCount() && list_.RowDepth(r + 1) > key.depth) continue;  // filled already
      fill(r);
      break;
    }
  }
}

}  // namespace ui
