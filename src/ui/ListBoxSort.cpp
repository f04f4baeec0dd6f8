// How the list box sorts: the sorted column and its direction, the values
// and ranks a compare reads, and the sort itself.

#include "ui/ListBox.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "common/ListRoutines.h"
#include "ui/ListBoxModel.h"
#include "ui/ListBoxRoutines.h"

namespace ui {

// ---- Sorting

void ListBox::SetSortedColumn(int column) {
  sortColumn_ = column;
  if (column >= 0) {
    sortOrder_ = ColumnSortDirection(column);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, sortOrder_);
  } else {
    header()->setSortIndicatorShown(false);
  }
  ApplyColumnWidths();
}

void ListBox::SetSortDirection(Qt::SortOrder order) {
  sortOrder_ = order;
  if (sortColumn_ >= 0) header()->setSortIndicator(sortColumn_, order);
}

void ListBox::SetColumnSortDirection(int column, Qt::SortOrder order) { columnOrder_[column] = order; }

Qt::SortOrder ListBox::ColumnSortDirection(int column) const { return columnOrder_.value(column, Qt::AscendingOrder); }

QStringList ListBox::ColumnTexts(int column) const {
  QStringList texts;
  texts.reserve(RowCount());
  for (const Row& r : model_->rows) texts.append(r.cells.value(column));
  return texts;
}

bool ListBox::ColumnDecision(int column, const std::function<bool(const QStringList&)>& decide) {
  auto it = decisions_.find(column);
  if (it != decisions_.end()) return it.value();
  const bool d = decide(ColumnTexts(column));
  decisions_.insert(column, d);
  return d;
}

double ListBox::SortValue(int row, int column, double (*value)(const QString& cell)) {
  if (column < 0) return value(QString());
  if (size_t(column) >= sortValues_.size()) sortValues_.resize(size_t(column) + 1);
  SortValues& values = sortValues_[size_t(column)];
  if (values.value != value) {
    values.value = value;
    values.rows.clear();
    values.rows.reserve(model_->rows.size());
    for (const Row& r : model_->rows) values.rows.push_back(value(r.cells.value(column)));
  }
  return IsRow(row) ? values.rows[size_t(row)] : value(QString());
}

namespace {

// Each value's place among the distinct values, equal values sharing one.
template <typename T>
std::vector<qint64> DenseRanks(const std::vector<T>& values) {
  std::vector<T> distinct = values;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<qint64> ranks;
  ranks.reserve(values.size());
  for (const T& v : values) ranks.push_back(std::lower_bound(distinct.begin(), distinct.end(), v) - distinct.begin());
  return ranks;
}

}  // namespace

int ListBox::SortRank(int row, int column) {
  if (column < 0 || !IsRow(row)) return -1;
  if (size_t(column) >= sortRanks_.size()) sortRanks_.resize(size_t(column) + 1);
  std::vector<int>& ranks = sortRanks_[size_t(column)];
  if (ranks.size() != model_->rows.size()) {
    // A long list holds few distinct texts in most columns: each gets its
    // key once, and the keys are ordered once.
    QHash<QString, int> distinct;
    std::vector<int> textOf;
    textOf.reserve(model_->rows.size());
    std::vector<std::u32string> keys;
    for (const Row& r : model_->rows) {
      const QString cell = r.cells.value(column);
      auto it = distinct.constFind(cell);
      if (it == distinct.constEnd()) {
        it = distinct.insert(cell, int(keys.size()));
        keys.push_back(Utilities::TextSortKey(cell));
      }
      textOf.push_back(it.value());
    }
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    // Equal keys (texts that differ in letter case only) share a place.
    std::vector<int> place(keys.size());
    for (size_t i = 0, at = 0; i < order.size(); ++i) {
      if (i > 0 && keys[size_t(order[i])] != keys[size_t(order[i - 1])]) at = i;
      place[size_t(order[i])] = int(at);
    }
    ranks.clear();
    ranks.reserve(textOf.size());
    for (int t : textOf) ranks.push_back(place[size_t(t)]);
  }
  return ranks[size_t(row)];
}

std::vector<int> ListBox::SortPlaces(int column) {
  std::vector<int> places(model_->rows.size(), 0);
  if (column < 0 || column >= ColumnCount()) return places;
  const bool numeric =
      ColumnDecision(column, [](const QStringList& cells) { return Utilities::IsNumericColumn(cells); });
  if (!numeric) {
    for (size_t r = 0; r < places.size(); ++r) places[r] = SortRank(int(r), column);
    return places;
  }
  std::vector<double> values(places.size());
  for (size_t r = 0; r < values.size(); ++r) values[r] = SortValue(int(r), column, &Utilities::SortNumber);
  // Equal values share a place, as CompareNumbers has them equal.
  const std::vector<qint64> ranks = DenseRanks(values);
  for (size_t r = 0; r < places.size(); ++r) places[r] = int(ranks[r]);
  return places;
}

void ListBox::ForgetColumnFacts() {
  decisions_.clear();
  sortValues_.clear();
  sortRanks_.clear();
}

int ListBox::RowOrder(int row1, int row2, int column) {
  if (!IsRow(row1) || !IsRow(row2) || column < 0 || column >= ColumnCount()) return 0;
  const std::vector<int> columns = SortColumns ? SortColumns(column) : std::vector<int>();
  int result = 0;
  for (size_t i = 0; i < columns.size() && result == 0; ++i)
    result = Utilities::ListboxSort(*this, row1, row2, columns[i]);
  if (columns.empty() && !(CompareRows && CompareRows(row1, row2, column, result)))
    result = QString::compare(Cell(row1, column), Cell(row2, column), Qt::CaseInsensitive);
  return result;
}

void ListBox::Sort() {
  const int column = sortColumn_;
  if (column < 0 || column >= ColumnCount() || RowCount() < 2) return;
  // The column facts stay: every change of a cell or a row forgets them,
  // and a sort takes them along below.
  const std::vector<quint64> selected = SelectedIds();
  const bool descending = sortOrder_ == Qt::DescendingOrder;
  // Columns the page sorts by: one integer key per row, each column's place
  // folded in after the ones before it.
  const std::vector<int> keyColumns = SortColumns ? SortColumns(column) : std::vector<int>();
  const qint64 rowCount = qint64(model_->rows.size());
  std::vector<qint64> keys;
  for (size_t k = 0; k < keyColumns.size(); ++k) {
    const std::vector<int> places = SortPlaces(keyColumns[k]);
    keys.resize(places.size(), 0);
    // Places stay below the row count, and so does each key once ranked again.
    for (size_t r = 0; r < keys.size(); ++r) keys[r] = keys[r] * rowCount + places[r];
    if (k > 0 && k + 1 < keyColumns.size()) keys = DenseRanks(keys);
  }
  // Otherwise the column's texts side by side: a long list compares them
  // without walking every row's cells each time.
  std::vector<QString> texts;
  if (keyColumns.empty()) {
    texts.reserve(model_->rows.size());
    for (const Row& r : model_->rows) texts.push_back(r.cells.value(column));
  }
  auto compare = [&](int a, int b) {
    int result = 0;
    if (!keyColumns.empty())
      result = keys[size_t(a)] < keys[size_t(b)] ? -1 : (keys[size_t(a)] > keys[size_t(b)] ? 1 : 0);
    else if (!(CompareRows && CompareRows(a, b, column, result)))
      result = QString::compare(texts[size_t(a)], texts[size_t(b)], Qt::CaseInsensitive);
    return descending ? -result : result;
  };
  // Rows are compared where they stand; the new order is built afterwards.
  std::function<void(int, int, int, std::vector<int>&)> sortLevel = [&](int first, int end, int depth,
                                                                        std::vector<int>& out) {
    std::vector<std::pair<int, int>> blocks;  // [start, end) of each row with its rows beneath
    for (int r = first; r < end;) {
      int e = r + 1;
      while (e < end && model_->rows[e].depth > depth) ++e;
      blocks.emplace_back(r, e);
      r = e;
    }
    std::stable_sort(blocks.begin(), blocks.end(),
                     [&](const auto& x, const auto& y) { return compare(x.first, y.first) < 0; });
    for (const auto& [s, e] : blocks) {
      out.push_back(s);
      if (e > s + 1) {
        // Rows beneath may sit more than one level deeper.
        int inner = model_->rows[s + 1].depth;
        for (int i = s + 2; i < e; ++i) inner = qMin(inner, model_->rows[i].depth);
        sortLevel(s + 1, e, inner, out);
      }
    }
  };
  std::vector<int> order;
  order.reserve(RowCount());
  int minDepth = RowCount() ? model_->rows[0].depth : 0;
  for (const Row& r : model_->rows) minDepth = qMin(minDepth, r.depth);
  sortLevel(0, RowCount(), minDepth, order);
  std::vector<Row> sorted;
  sorted.reserve(order.size());
  // Moved: the rows are replaced whole below, with no turn between.
  for (int i : order) sorted.push_back(std::move(model_->rows[i]));
  // Each row's facts move with it: the next sort of the same rows works
  // none of them out again.
  const auto follow = [&](auto& perRow) {
    if (perRow.size() != order.size()) return false;
    std::remove_reference_t<decltype(perRow)> moved;
    moved.reserve(order.size());
    for (int i : order) moved.push_back(perRow[size_t(i)]);
    perRow = std::move(moved);
    return true;
  };
  for (SortValues& values : sortValues_)
    if (!follow(values.rows)) values = SortValues();
  for (std::vector<int>& ranks : sortRanks_)
    if (!follow(ranks)) ranks.clear();
  // Sorting keeps the selection; it is no change of it.
  sorting_ = true;
  model_->Replace(std::move(sorted));
  RestoreSelection(selected);
  sorting_ = false;
  ShowSorted();
}

void ListBox::ShowSorted() {
  if (sortColumn_ < 0 || sortColumn_ >= ColumnCount() || RowCount() < 2) return;
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(sortColumn_, sortOrder_);
  ApplyColumnWidths();
}

void ListBox::HeaderClicked(int column) {
  if (HeaderPressed && HeaderPressed(column)) return;
  if (column == sortColumn_) {
    SetSortDirection(sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
  } else {
    SetSortedColumn(column);
  }
  Sort();
}

}  // namespace ui
