#pragma once
// The rows a ui::ListBox holds and the Qt item model over them: the list
// box's own, included by its files only.

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QTimer>
#include <vector>

#include "ui/ListBox.h"

namespace ui {

constexpr int kIndent = 16;    // per depth level
constexpr int kExpander = 14;  // the folder's open/closed mark
constexpr int kPadding = 3;

// What a cell has beyond its text. Few cells have any, so a row keeps a
// short list of those cells: a table per kind in every row cost kilobytes a
// row, most of a long list's memory.
enum CellFlag : quint8 { kAligned = 1, kEditable = 2, kCheckBox = 4, kChecked = 8, kBold = 16 };
struct CellExtra {
  int column = 0;
  int alignment = 0;
  quint8 flags = 0;
  QVariant tag;
  QString toolTip;
};

struct Row {
  quint64 id = 0;
  QStringList cells;
  QVariant tag;
  std::vector<CellExtra> extras;
  int depth = 0;
  bool folder = false;
  bool expanded = false;

  const CellExtra* Extra(int column) const {
    for (const CellExtra& e : extras)
      if (e.column == column) return &e;
    return nullptr;
  }
  CellExtra& ExtraAt(int column) {
    for (CellExtra& e : extras)
      if (e.column == column) return e;
    CellExtra& e = extras.emplace_back();
    e.column = column;
    return e;
  }
  bool Has(int column, CellFlag flag) const {
    const CellExtra* e = Extra(column);
    return e && (e->flags & flag);
  }
  void Set(int column, CellFlag flag, bool on) {
    if (!on && !Extra(column)) return;
    CellExtra& e = ExtraAt(column);
    e.flags = on ? quint8(e.flags | flag) : quint8(e.flags & ~flag);
  }
};

class ListBoxModel : public QAbstractItemModel {
 public:
  explicit ListBoxModel(ListBox* list) : QAbstractItemModel(list), list_(list) {}

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
    if (parent.isValid() || row < 0 || row >= int(rows.size()) || column < 0 || column >= columns) return {};
    return createIndex(row, column);
  }
  QModelIndex parent(const QModelIndex&) const override { return {}; }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const Row& r = rows[index.row()];
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole: return r.cells.value(index.column());
      case Qt::ToolTipRole: {
        const CellExtra* e = r.Extra(index.column());
        const QString t = e ? e->toolTip : QString();
        return t.isEmpty() ? (list_->ListToolTip().isEmpty() ? QVariant() : QVariant(list_->ListToolTip())) : t;
      }
      default: return {};
    }
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || role != Qt::EditRole) return false;
    SetCell(index.row(), index.column(), value.toString());
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The rows are flat (a folder's rows are rows of their own): saying so
    // spares the view a child count per row at every layout.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // The view asks every row's flags at each layout, after every part of a
    // fill: a list that never had an editable cell answers without its rows.
    if (editableCells && rows[index.row()].Has(index.column(), kEditable)) f |= Qt::ItemIsEditable;
    return f;
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return headings.value(section);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
  }

  void SetCell(int row, int column, const QString& text) {
    if (!Put(row, column, text)) return;
    list_->ForgetColumnFacts();
    if (column >= columns) return;  // a carrier cell past the shown columns
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i);
  }
  // The text alone, the view not told; false when it was there already.
  bool Put(int row, int column, const QString& text) {
    Row& r = rows[row];
    while (r.cells.size() <= column) r.cells.append(QString());
    if (r.cells[column] == text) return false;
    r.cells[column] = text;
    return true;
  }

  void Insert(int at, Row row) {
    beginInsertRows({}, at, at);
    row.id = ++nextId;
    rows.insert(rows.begin() + at, std::move(row));
    endInsertRows();
    list_->ForgetColumnFacts();
  }

  // Many rows at one place in one insertion.
  void Insert(int at, std::vector<Row> more) {
    if (more.empty()) return;
    beginInsertRows({}, at, at + int(more.size()) - 1);
    for (Row& r : more) r.id = ++nextId;
    if (rows.empty()) rows = std::move(more);
    else rows.insert(rows.begin() + at, std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    endInsertRows();
    list_->ForgetColumnFacts();
  }

  void Remove(int first, int last) {
    if (first > last) return;
    beginRemoveRows({}, first, last);
    rows.erase(rows.begin() + first, rows.begin() + last + 1);
    endRemoveRows();
    list_->ForgetColumnFacts();
  }

  void Replace(std::vector<Row> newRows) {
    beginResetModel();
    std::vector<Row> old = std::exchange(rows, std::move(newRows));
    endResetModel();
    Release(std::move(old));
  }

  // The rows whose flag is set stay, in their order, in one pass, and
  // whichever side is smaller moves: a deletion of most of a long list moves
  // its few kept rows into a new list and frees the old one whole, as
  // Replace does. Moving every row that went held the window for its length.
  void Keep(const std::vector<char>& keep) {
    auto kept = [&](size_t i) { return i < keep.size() && keep[i]; };
    size_t count = 0;
    for (size_t i = 0; i < rows.size(); ++i) count += kept(i);
    beginResetModel();
    std::vector<Row> gone;
    if (count < rows.size() / 2) {
      std::vector<Row> left;
      left.reserve(count);
      for (size_t i = 0; i < rows.size(); ++i)
        if (kept(i)) left.push_back(std::move(rows[i]));
      gone = std::exchange(rows, std::move(left));
    } else {
      gone.reserve(rows.size() - count);
      size_t at = 0;
      for (size_t i = 0; i < rows.size(); ++i) {
        if (kept(i)) {
          if (at != i) rows[at] = std::move(rows[i]);
          ++at;
        } else {
          gone.push_back(std::move(rows[i]));
        }
      }
      rows.resize(at);
    }
    endResetModel();
    Release(std::move(gone));
  }

  void SetColumns(int count) {
    if (count == columns) return;
    beginResetModel();
    columns = qMax(0, count);
    while (headings.size() < columns) headings.append(QString());
    endResetModel();
  }

  // Freeing a long list's rows takes long (every cell a string of its own):
  // they go a slice of time at a time from the event loop, so clearing a list
  // holds the window no longer than a part of a fill does.
  void Release(std::vector<Row> old) {
    if (old.size() < kReleaseAtOnce) return;
    const bool idle = released_.empty();
    released_.push_back(std::move(old));
    if (idle) QTimer::singleShot(0, this, [this] { ReleaseSome(); });
  }

  void ReleaseSome() {
    QElapsedTimer took;
    took.start();
    while (!released_.empty()) {
      std::vector<Row>& last = released_.back();
      while (!last.empty()) {
        for (int i = 0; i < 256 && !last.empty(); ++i) last.pop_back();
        if (took.elapsed() >= kReleaseSliceMillis) {
          QTimer::singleShot(0, this, [this] { ReleaseSome(); });
          return;
        }
      }
      released_.pop_back();
    }
  }

  void HeadingsChanged() { Q_EMIT headerDataChanged(Qt::Horizontal, 0, qMax(0, columns - 1)); }
  void RowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columns - 1))); }

  std::vector<Row> rows;
  int columns = 0;
  QStringList headings;
  QHash<int, int> columnAlignment;
  quint64 nextId = 0;
  bool editableCells = false;  // a cell was made editable once

 private:
  static constexpr size_t kReleaseAtOnce = 4096;
  static constexpr qint64 kReleaseSliceMillis = 10;
  ListBox* list_;
  std::vector<std::vector<Row>> released_;  // rows cleared, still to be freed
};

}  // namespace ui
