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
#include "ui/ListBoxRoutines.h"

namespace ui {

namespace {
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
}  // namespace

// ---------------------------------------------------------------- model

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
    Row& r = rows[row];
    while (r.cells.size() <= column) r.cells.append(QString());
    if (r.cells[column] == text) return;
    r.cells[column] = text;
    list_->ForgetColumnFacts();
    if (column >= columns) return;  // a carrier cell past the shown columns
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i);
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

  // The rows whose flag is set stay, in their order, moved in one pass
  // rather than copied into a new list; the others are freed as Replace's.
  void Keep(const std::vector<char>& keep) {
    beginResetModel();
    std::vector<Row> gone;
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i < keep.size() && keep[i]) {
        if (kept != i) rows[kept] = std::move(rows[i]);
        ++kept;
      } else {
        gone.push_back(std::move(rows[i]));
      }
    }
    rows.resize(kept);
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

// ---------------------------------------------------------------- delegate

namespace {

class ListBoxDelegate : public QStyledItemDelegate {
 public:
  explicit ListBoxDelegate(ListBox* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    list_->PaintCell(painter, option.rect, index.row(), index.column(), option.state.testFlag(QStyle::State_Selected));
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(list_->DefaultRowHeight());
    return s;
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    // A right click on the cell being edited opens the list's menu.
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    editor->setFont(list_->font());
    list_->EditorCreated(editor, index.row(), index.column());
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    list_->EditCommitted(index.row(), index.column());
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
    editor->setGeometry(option.rect);
  }

 protected:
  // The page's key hook sees the editor's keys first, Tab included.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && list_->EditorKey(static_cast<QKeyEvent*>(event))) return true;
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  ListBox* list_;
};

QPen GridPen(GridLine style) {
  QPen pen(QColor(0xA0, 0xA0, 0xA0));
  switch (style) {
    case GridLine::ThinDotted:
      pen.setStyle(Qt::DotLine);
      pen.setWidth(1);
      break;
    case GridLine::ThinSolid: pen.setWidth(1); break;
    case GridLine::ThickSolid: pen.setWidth(2); break;
    case GridLine::None: pen.setStyle(Qt::NoPen); break;
  }
  return pen;
}

}  // namespace

// ---------------------------------------------------------------- graphics

CellGraphics::CellGraphics(QPainter& painter, const QRect& cell, const QFont& font)
    : Bold(font.bold()),
      Italic(font.italic()),
      Underline(font.underline()),
      FontName(font.family()),
      FontSize(font.pointSizeF()),
      painter_(painter),
      cell_(cell) {}

void CellGraphics::FillRect(int x, int y, int w, int h) {
  painter_.fillRect(QRect(cell_.x() + x, cell_.y() + y, w, h), ForeColor);
}

void CellGraphics::DrawRect(int x, int y, int w, int h) {
  painter_.save();
  painter_.setPen(ForeColor);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QRect(cell_.x() + x, cell_.y() + y, w - 1, h - 1));
  painter_.restore();
}

void CellGraphics::DrawLine(int x1, int y1, int x2, int y2) {
  painter_.save();
  painter_.setPen(ForeColor);
  painter_.drawLine(cell_.x() + x1, cell_.y() + y1, cell_.x() + x2, cell_.y() + y2);
  painter_.restore();
}

void CellGraphics::DrawString(const QString& text, int x, int y) {
  painter_.save();
  QFont f(FontName.isEmpty() ? painter_.font().family() : FontName);
  if (FontSize > 0) f.setPointSizeF(FontSize);
  f.setBold(Bold);
  f.setItalic(Italic);
  f.setUnderline(Underline);
  painter_.setFont(f);
  painter_.setPen(ForeColor);
  painter_.drawText(cell_.x() + x, cell_.y() + y, text);
  painter_.restore();
}

// ---------------------------------------------------------------- list box

ListBox::ListBox(QWidget* parent) : QTreeView(parent), model_(new ListBoxModel(this)) {
  setModel(model_);
  setItemDelegate(new ListBoxDelegate(this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setSortingEnabled(false);
  setDragEnabled(false);
  setIndentation(0);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(true);
  header()->setSectionResizeMode(QHeaderView::Fixed);
  // The width text decides: a narrow column (a colour swatch) is not widened
  // to the style's minimum and pushes nothing past the list's edge.
  header()->setMinimumSectionSize(1);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The heading never shows the rows' selection, yet each of its paints
  // asks the view's selection whether every row of each column is in it: a
  // walk of the rows against every selected range, seconds for a long
  // selection of rows picked one at a time. It gets a selection of its own.
  header()->setSelectionModel(new QItemSelectionModel(model_, header()));
  connect(header(), &QHeaderView::sectionClicked, this, [this](int c) { HeaderClicked(c); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    viewport()->update();
    if (Change && !sorting_) Change();
  });
  SetColumnCount(1);
}

ListBox::~ListBox() = default;

// ---- Columns

void ListBox::SetColumnCount(int count) {
  model_->SetColumns(count);
  for (Row& r : model_->rows)
    while (r.cells.size() < count) r.cells.append(QString());
  ApplyColumnWidths();
}

int ListBox::ColumnCount() const { return model_->columns; }

void ListBox::SetColumnWidths(const QString& widths) {
  widthText_ = widths;
  ApplyColumnWidths();
}

bool ListBox::ColumnHidden(int column) const { return header()->isSectionHidden(column); }

void ListBox::ApplyColumnWidths() {
  const QStringList entries = QString(widthText_).remove(' ').split(',');
  const int n = ColumnCount();
  const int available = qMax(0, viewport()->width());
  std::vector<double> fixed(n, -1), weight(n, 0);
  double used = 0, weights = 0;
  for (int c = 0; c < n; ++c) {
    const QString e = widthText_.isEmpty() ? QStringLiteral("*") : entries.value(c, QStringLiteral("*"));
    if (e == QLatin1String("0")) {
      fixed[c] = 0;
    } else if (e.endsWith('%')) {
      fixed[c] = available * e.chopped(1).toDouble() / 100.0;
    } else if (e.endsWith('*')) {
      const QString k = e.chopped(1);
      weight[c] = k.isEmpty() ? 1.0 : qMax(0.0, k.toDouble());
      weights += weight[c];
    } else {
      bool ok = false;
      const double px = e.toDouble(&ok);
      if (ok) fixed[c] = px;
      else {
        weight[c] = 1;
        weights += 1;
      }
    }
    if (fixed[c] >= 0) used += fixed[c];
  }
  double rest = qMax(0.0, available - used);
  // The sorted column's heading stays whole beside its arrow; the room comes
  // from the columns that take the rest.
  const int sorted = header()->isSortIndicatorShown() ? header()->sortIndicatorSection() : -1;
  if (sorted >= 0 && sorted < n && fixed[sorted] > 0) {
    const double extra = qMin(rest, qMax(0.0, header()->sectionSizeHint(sorted) - fixed[sorted]));
    fixed[sorted] += extra;
    rest -= extra;
  }
  for (int c = 0; c < n; ++c) {
    const bool hide = widthText_.isEmpty() ? false : entries.value(c) == QLatin1String("0");
    header()->setSectionHidden(c, hide);
    if (hide) continue;
    const double w = fixed[c] >= 0 ? fixed[c] : (weights > 0 ? rest * weight[c] / weights : 0);
    header()->resizeSection(c, qMax(1, int(w)));
  }
}

void ListBox::SetHeading(int column, const QString& text) {
  if (column < 0 || column >= ColumnCount()) return;
  model_->headings[column] = text;
  model_->HeadingsChanged();
}

void ListBox::SetHeadings(const QStringList& headings) {
  for (int c = 0; c < ColumnCount(); ++c) model_->headings[c] = headings.value(c);
  model_->HeadingsChanged();
}

QString ListBox::Heading(int column) const { return model_->headings.value(column); }

void ListBox::SetHasHeading(bool shown) { setHeaderHidden(!shown); }

void ListBox::SetColumnAlignment(int column, Qt::Alignment alignment) {
  model_->columnAlignment[column] = int(alignment);
  viewport()->update();
}

Qt::Alignment ListBox::ColumnAlignment(int column) const {
  return Qt::Alignment(model_->columnAlignment.value(column, int(Qt::AlignLeft | Qt::AlignVCenter)));
}

void ListBox::SetColumnsResizable(bool resizable) {
  header()->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// ---- Rows

int ListBox::AddRow(const QStringList& cells) {
  Row r;
  r.cells = cells;
  while (r.cells.size() < ColumnCount()) r.cells.append(QString());
  int at = RowCount();
  if (expanding_ >= 0) {
    r.depth = model_->rows[expanding_].depth + 1;
    at = insertAt_++;
  }
  model_->Insert(at, std::move(r));
  lastAdded_ = at;
  return at;
}

int ListBox::AddFolder(const QStringList& cells) {
  const int row = AddRow(cells);
  model_->rows[row].folder = true;
  return row;
}

void ListBox::InsertRow(int row, const QStringList& cells, int depth, bool folder) {
  Row r;
  r.cells = cells;
  while (r.cells.size() < ColumnCount()) r.cells.append(QString());
  r.depth = qMax(0, depth);
  r.folder = folder;
  const int at = qBound(0, row, RowCount());
  model_->Insert(at, std::move(r));
  lastAdded_ = at;
}

void ListBox::AppendRows(std::vector<NewRow> rows) {
  InsertRows(RowCount(), std::move(rows));
  lastAdded_ = RowCount() - 1;
}

void ListBox::InsertRows(int row, std::vector<NewRow> rows, int depth) {
  if (rows.empty()) return;
  std::vector<Row> more;
  more.reserve(rows.size());
  for (NewRow& n : rows) {
    Row r;
    r.cells = std::move(n.cells);
    while (r.cells.size() < ColumnCount()) r.cells.append(QString());
    r.tag = std::move(n.tag);
    r.extras.reserve(n.cellTags.size() + n.toolTips.size());
    for (auto& [column, tag] : n.cellTags) r.ExtraAt(column).tag = std::move(tag);
    for (auto& [column, tip] : n.toolTips) r.ExtraAt(column).toolTip = std::move(tip);
    r.depth = qMax(0, depth);
    more.push_back(std::move(r));
  }
  const int at = qBound(0, row, RowCount());
  const int count = int(more.size());
  model_->Insert(at, std::move(more));
  lastAdded_ = at + count - 1;
}

void ListBox::RemoveRow(int row) {
  if (!IsRow(row)) return;
  // A folder takes its rows with it.
  int last = row;
  while (last + 1 < RowCount() && model_->rows[last + 1].depth > model_->rows[row].depth) ++last;
  model_->Remove(row, last);
}

void ListBox::DeleteAllRows() {
  model_->Replace({});
  lastAdded_ = -1;
  ForgetColumnFacts();
}

void ListBox::KeepRows(const std::vector<char>& keep) {
  model_->Keep(keep);
  lastAdded_ = RowCount() - 1;
  ForgetColumnFacts();
}

int ListBox::RowCount() const { return int(model_->rows.size()); }

QString ListBox::Cell(int row, int column) const {
  if (!IsRow(row)) return QString();
  return model_->rows[row].cells.value(column);
}

// A row may carry cells past its shown columns: pages keep hidden values there.
void ListBox::SetCell(int row, int column, const QString& text) {
  if (!IsRow(row) || column < 0) return;
  model_->SetCell(row, column, text);
}

QStringList ListBox::RowCells(int row) const { return IsRow(row) ? model_->rows[row].cells : QStringList(); }

QVariant ListBox::RowTag(int row) const { return IsRow(row) ? model_->rows[row].tag : QVariant(); }

void ListBox::SetRowTag(int row, const QVariant& tag) {
  if (IsRow(row)) model_->rows[row].tag = tag;
}

QVariant ListBox::CellTag(int row, int column) const {
  const CellExtra* e = IsRow(row) ? model_->rows[row].Extra(column) : nullptr;
  return e ? e->tag : QVariant();
}

void ListBox::SetCellTag(int row, int column, const QVariant& tag) {
  if (IsRow(row)) model_->rows[row].ExtraAt(column).tag = tag;
}

QString ListBox::CellToolTip(int row, int column) const {
  const CellExtra* e = IsRow(row) ? model_->rows[row].Extra(column) : nullptr;
  return e ? e->toolTip : QString();
}

void ListBox::SetCellToolTip(int row, int column, const QString& text) {
  if (IsRow(row)) model_->rows[row].ExtraAt(column).toolTip = text;
}

void ListBox::SetCellAlignment(int row, int column, Qt::Alignment alignment) {
  if (!IsRow(row)) return;
  CellExtra& e = model_->rows[row].ExtraAt(column);
  e.alignment = int(alignment);
  e.flags |= kAligned;
  model_->RowChanged(row);
}

void ListBox::SetCellCheckBox(int row, int column, bool isCheckBox) {
  if (!IsRow(row)) return;
  model_->rows[row].Set(column, kCheckBox, isCheckBox);
  model_->RowChanged(row);
}

bool ListBox::CellIsCheckBox(int row, int column) const {
  return IsRow(row) && model_->rows[row].Has(column, kCheckBox);
}

bool ListBox::CellCheck(int row, int column) const { return IsRow(row) && model_->rows[row].Has(column, kChecked); }

void ListBox::SetCellCheck(int row, int column, bool checked) {
  if (!IsRow(row) || CellCheck(row, column) == checked) return;
  model_->rows[row].Set(column, kChecked, checked);
  model_->RowChanged(row);
}

void ListBox::SetCellBold(int row, int column, bool bold) {
  if (!IsRow(row) || CellBold(row, column) == bold) return;
  model_->rows[row].Set(column, kBold, bold);
  model_->RowChanged(row);
}

bool ListBox::CellBold(int row, int column) const { return IsRow(row) && model_->rows[row].Has(column, kBold); }

// ---- Hierarchy

int ListBox::RowDepth(int row) const { return IsRow(row) ? model_->rows[row].depth : 0; }
bool ListBox::RowIsFolder(int row) const { return IsRow(row) && model_->rows[row].folder; }
bool ListBox::RowExpanded(int row) const { return IsRow(row) && model_->rows[row].expanded; }

void ListBox::SetRowExpanded(int row, bool expanded) {
  if (!RowIsFolder(row) || RowExpanded(row) == expanded) return;
  model_->rows[row].expanded = expanded;
  model_->RowChanged(row);
  if (expanded) {
    const int outerExpanding = expanding_, outerInsert = insertAt_;
    expanding_ = row;
    insertAt_ = row + 1;
    if (ExpandRow) ExpandRow(row);
    expanding_ = outerExpanding;
    insertAt_ = outerInsert;
  } else {
    if (CollapseRow) CollapseRow(row);
    int last = row;
    while (last + 1 < RowCount() && model_->rows[last + 1].depth > model_->rows[row].depth) ++last;
    model_->Remove(row + 1, last);
  }
}

int ListBox::IndentOf(int row) const {
  return RowDepth(row) * kIndent + (RowIsFolder(row) || RowDepth(row) > 0 ? kExpander : 0);
}

bool ListBox::ExpanderHit(int row, int column, const QPoint& cellPos) const {
  if (column != header()->logicalIndex(0) || !RowIsFolder(row)) return false;
  const int left = RowDepth(row) * kIndent;
  return cellPos.x() >= left && cellPos.x() < left + kExpander;
}

// ---- Editing

void ListBox::SetCellEditable(int row, int column, bool editable) {
  if (!IsRow(row)) return;
  if (editable) model_->editableCells = true;
  model_->rows[row].Set(column, kEditable, editable);
}

bool ListBox::CellEditable(int row, int column) const { return IsRow(row) && model_->rows[row].Has(column, kEditable); }

void ListBox::EditCell(int row, int column) {
  if (!IsRow(row) || column < 0 || column >= ColumnCount()) return;
  SetCellEditable(row, column, true);
  const QModelIndex i = model_->index(row, column);
  // A cell in view, if only in part, is edited where it stands: scrolling
  // it fully into view would move the list under the pointer.
  if (!viewport()->rect().intersects(visualRect(i))) scrollTo(i);
  edit(i);
}

void ListBox::EditorCreated(QLineEdit* editor, int row, int column) {
  editor_ = editor;
  pendingRow_ = row;
  pendingColumn_ = column;
  pending_ = false;
}

void ListBox::EditCommitted(int row, int column) {
  pendingRow_ = row;
  pendingColumn_ = column;
  pending_ = true;
}

bool ListBox::EditorKey(QKeyEvent* e) {
  if (!CellKeyDown || !editor_) return false;
  const QString key = (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) ? QStringLiteral("\t") : e->text();
  if (key.isEmpty()) return false;
  return CellKeyDown(pendingRow_, pendingColumn_, key);
}

void ListBox::CommitEdit() {
  QLineEdit* editor = editor_.data();
  if (!editor) return;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ListBox::CommitOpenEdits() {
  // Collected first: a commit hook may reload a list or rebuild a page.
  QList<QPointer<ListBox>> open;
  for (QWidget* top : QApplication::topLevelWidgets())
    for (ListBox* list : top->findChildren<ListBox*>())
      if (list->ActiveEditor()) open << list;
  for (const QPointer<ListBox>& list : open)
    if (list) list->CommitEdit();
}

void ListBox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Tab ends the edit where it is. The view would move on from its current
  // cell, which an edited cell need not be, and scroll to a row far away.
  if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
    hint = QAbstractItemDelegate::NoHint;
  QTreeView::closeEditor(editor, hint);
  editor_.clear();
  if (!pending_) return;
  pending_ = false;
  // The hook may reload the list: it runs once the editor is let go.
  if (CellAction) CellAction(pendingRow_, pendingColumn_);
}

// ---- Selection

void ListBox::SetMultipleSelection(bool multiple) {
  setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool ListBox::MultipleSelection() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

// Read from the selection's ranges: the model's own selectedRows() asks
// row by row and took milliseconds per call with 25,000 rows selected, and
// a menu action asks several times. A range short of a whole row (not one
// the list makes) is asked row by row.
std::vector<int> ListBox::SelectedRows() const {
  std::vector<char> selected(model_->rows.size(), 0);
  const int last = model_->columnCount() - 1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (range.parent().isValid()) continue;
    const bool whole = range.left() <= 0 && range.right() >= last;
    for (int row = std::max(range.top(), 0); row <= range.bottom() && IsRow(row); ++row)
      if (whole || Selected(row)) selected[static_cast<size_t>(row)] = 1;
  }
  std::vector<int> rows;
  for (int row = 0; row < RowCount(); ++row)
    if (selected[static_cast<size_t>(row)]) rows.push_back(row);
  return rows;
}

int ListBox::ListIndex() const {
  const auto rows = SelectedRows();
  return rows.empty() ? -1 : rows.front();
}

void ListBox::SetListIndex(int row) {
  if (!IsRow(row)) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex i = model_->index(row, 0);
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListBox::Selected(int row) const { return IsRow(row) && selectionModel()->isRowSelected(row, QModelIndex()); }

void ListBox::SetSelected(int row, bool selected) {
  if (!IsRow(row)) return;
  if (!MultipleSelection() && selected) {
    SetListIndex(row);
    return;
  }
  selectionModel()->select(
      model_->index(row, 0),
      (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

int ListBox::SelectedRowCount() const { return int(SelectedRows().size()); }

void ListBox::ScrollToRow(int row) {
  if (IsRow(row)) scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
}

std::vector<quint64> ListBox::SelectedIds() const {
  std::vector<quint64> ids;
  for (int r : SelectedRows()) ids.push_back(model_->rows[r].id);
  return ids;
}

void ListBox::RestoreSelection(const std::vector<quint64>& ids) {
  // Looked up, not searched for at every row; neighbouring rows make one range.
  std::vector<quint64> wanted(ids);
  std::sort(wanted.begin(), wanted.end());
  QItemSelection sel;
  const int last = ColumnCount() - 1;
  for (int r = 0; r < RowCount();) {
    if (!std::binary_search(wanted.begin(), wanted.end(), model_->rows[r].id)) {
      ++r;
      continue;
    }
    int end = r + 1;
    while (end < RowCount() && std::binary_search(wanted.begin(), wanted.end(), model_->rows[end].id)) ++end;
    sel.select(model_->index(r, 0), model_->index(end - 1, last));
    r = end;
  }
  selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- Look

void ListBox::SetDefaultRowHeight(int pixels) {
  rowHeight_ = qMax(1, pixels);
  doItemsLayout();
}

void ListBox::SetGridLinesHorizontal(GridLine style) {
  gridH_ = style;
  viewport()->update();
}
void ListBox::SetGridLinesVertical(GridLine style) {
  gridV_ = style;
  viewport()->update();
}
void ListBox::SetListToolTip(const QString& text) { listToolTip_ = text; }

void ListBox::PaintCell(QPainter* painter, const QRect& rect, int row, int column, bool selected) {
  painter->save();
  painter->setClipRect(rect);
  // Background: the page's hook, or white with the platform's selection.
  CellGraphics bg(*painter, rect, font());
  bool painted = CellBackgroundPaint && CellBackgroundPaint(bg, row, column);
  if (!painted)
    painter->fillRect(rect, selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base));

  // The folder mark and the indent of the first shown column.
  QRect textRect = rect.adjusted(kPadding, 0, -kPadding, 0);
  if (column == header()->logicalIndex(0)) {
    const int indent = IndentOf(row);
    if (RowIsFolder(row)) {
      const int cx = rect.x() + RowDepth(row) * kIndent + kExpander / 2, cy = rect.center().y();
      QPolygon mark;
      if (RowExpanded(row)) mark << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
      else mark << QPoint(cx - 2, cy - 4) << QPoint(cx + 3, cy) << QPoint(cx - 2, cy + 4);
      painter->setPen(Qt::NoPen);
      painter->setBrush(QColor(0x40, 0x40, 0x40));
      painter->drawPolygon(mark);
    }
    textRect.setLeft(rect.x() + indent + kPadding);
  }

  // Text: the hook may restyle it or draw it itself.
  const QString text = Cell(row, column);
  // The cell under the open editor, which need not be the current one.
  const bool editing = editor_ && row == pendingRow_ && column == pendingColumn_;
  Qt::Alignment align = ColumnAlignment(column);
  if (const CellExtra* e = IsRow(row) ? model_->rows[row].Extra(column) : nullptr; e && (e->flags & kAligned))
    align = Qt::Alignment(e->alignment);
  if (!(align & Qt::AlignVertical_Mask)) align |= Qt::AlignVCenter;
  const QFontMetrics fm(font());
  const int baseline = (rect.height() + fm.ascent() - fm.descent()) / 2;
  if (CellIsCheckBox(row, column)) {
    const int box = qMin(13, rect.height() - 4);
    QStyleOptionButton opt;
    opt.rect = QRect(textRect.x(), rect.y() + (rect.height() - box) / 2, box, box);
    opt.state = QStyle::State_Enabled | (CellCheck(row, column) ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, painter, this);
    textRect.setLeft(opt.rect.right() + kPadding + 1);
  }
  CellGraphics g(*painter, rect, font());
  g.ForeColor = (selected && !painted) ? palette().color(QPalette::HighlightedText) : QColor(0, 0, 0);
  g.Bold = CellBold(row, column);
  const bool drawn = CellTextPaint && CellTextPaint(g, row, column, textRect.x() - rect.x(), baseline);
  if (!drawn && !editing && !text.isEmpty()) {
    QFont f(g.FontName.isEmpty() ? font().family() : g.FontName);
    f.setPointSizeF(g.FontSize > 0 ? g.FontSize : font().pointSizeF());
    f.setBold(g.Bold);
    f.setItalic(g.Italic);
    f.setUnderline(g.Underline);
    painter->setFont(f);
    painter->setPen(g.ForeColor);
    const QFontMetrics m(f);
    QString shown = text;
    shown.replace('\n', ' ').replace('\r', ' ');
    painter->drawText(textRect, int(align), m.elidedText(shown, Qt::ElideRight, textRect.width()));
  }

  // Grid lines along the bottom and the right side.
  painter->setClipping(false);
  if (gridH_ != GridLine::None) {
    painter->setPen(GridPen(gridH_));
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
  }
  if (gridV_ != GridLine::None) {
    painter->setPen(GridPen(gridV_));
    painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
  }
  painter->restore();
}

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

// ---- Menus

QAction* ListBox::AddMenuItem(QMenu& menu, const QString& caption) {
  if (caption == QLatin1String("-")) return menu.addSeparator();
  return menu.addAction(caption);
}

std::unique_ptr<QMenu> ListBox::BuildContextualMenu(const QPoint& pos) {
  auto menu = std::make_unique<QMenu>(this);
  if (ConstructContextualMenu) ConstructContextualMenu(*menu, pos.x(), pos.y());
  return menu;
}

int ListBox::RowAt(int x, int y) const {
  const QPoint at = viewport()->mapFrom(this, QPoint(x, y));
  if (!viewport()->rect().contains(at)) return -1;
  const QModelIndex index = indexAt(at);
  return index.isValid() ? index.row() : -1;
}

bool ListBox::ChooseMenuItem(QAction* item) {
  if (!item || !ContextualMenuAction) return false;
  return ContextualMenuAction(item);
}

void ListBox::contextMenuEvent(QContextMenuEvent* e) {
  // The edit ends first: the menu acts on what was typed. A right click on
  // the editor selects its row, as a right click on any other row does.
  const bool onEditor = editor_ && editor_->geometry().contains(viewport()->mapFromGlobal(e->globalPos()));
  CommitEdit();
  const QPoint pos = mapFromGlobal(e->globalPos());
  if (onEditor) {
    const int row = RowAt(pos.x(), pos.y());
    if (IsRow(row) && !Selected(row)) SetListIndex(row);
  }
  std::unique_ptr<QMenu> menu = BuildContextualMenu(pos);
  if (menu->actions().isEmpty()) return;
  if (QAction* chosen = menu->exec(e->globalPos())) ChooseMenuItem(chosen);
}

// ---- Mouse and keys

bool ListBox::viewportEvent(QEvent* e) {
  // The viewport narrows when the scroll bar appears: shares follow it.
  if (e->type() == QEvent::Resize) ApplyColumnWidths();
  return QTreeView::viewportEvent(e);
}

void ListBox::mousePressEvent(QMouseEvent* e) {
  const QModelIndex i = indexAt(e->position().toPoint());
  if (i.isValid()) {
    const QRect cell = visualRect(i);
    const QPoint inCell = e->position().toPoint() - cell.topLeft();
    if (e->button() == Qt::LeftButton && ExpanderHit(i.row(), i.column(), inCell)) {
      SetRowExpanded(i.row(), !RowExpanded(i.row()));
      return;
    }
    contextualClick_ = e->button() == Qt::RightButton;
    const bool handled = CellClick && CellClick(i.row(), i.column(), inCell.x(), inCell.y());
    contextualClick_ = false;
    if (handled) return;
    if (e->button() == Qt::LeftButton && CellIsCheckBox(i.row(), i.column())) {
      SetCellCheck(i.row(), i.column(), !CellCheck(i.row(), i.column()));
      if (CellAction) CellAction(i.row(), i.column());
    }
  }
  QTreeView::mousePressEvent(e);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e) {
  const QModelIndex i = indexAt(e->position().toPoint());
  if (i.isValid() && ExpanderHit(i.row(), i.column(), e->position().toPoint() - visualRect(i).topLeft())) {
    SetRowExpanded(i.row(), !RowExpanded(i.row()));
    return;
  }
  if (e->button() == Qt::LeftButton && DoubleClick) {
    DoubleClick();
    return;
  }
  QTreeView::mouseDoubleClickEvent(e);
}

void ListBox::selectAll() {
  if (FinishFill) FinishFill();
  QTreeView::selectAll();
}

void ListBox::keyPressEvent(QKeyEvent* e) {
  const int row = ListIndex();
  if (RowIsFolder(row) && (e->key() == Qt::Key_Right || e->key() == Qt::Key_Left)) {
    SetRowExpanded(row, e->key() == Qt::Key_Right);
    return;
  }
  QTreeView::keyPressEvent(e);
}

}  // namespace ui
