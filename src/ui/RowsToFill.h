#pragma once
// Rows the user opened before what fills them is ready (a page that waits
// for the segment map's check): each is remembered by its depth, cells and
// tag, and filled once when it is, if it is still open and still empty.

#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace ui {

class ListBox;

class RowsToFill {
 public:
  explicit RowsToFill(ListBox& list) : list_(list) {}
  // Remembers the row, once however often it is opened.
  void Add(int row);
  void Clear() { rows_.clear(); }
  // Runs fill on each row remembered that is still open with no rows
  // beneath, in the order they were opened, and forgets them all.
  void Fill(const std::function<void(int row)>& fill);

 private:
  struct Key {
    int depth;
    QStringList cells;
    QVariant tag;
    bool operator==(const Key&) const = default;
  };
  Key KeyOf(int row) const;
  ListBox& list_;
  std::vector<Key> rows_;
};

}  // namespace ui
