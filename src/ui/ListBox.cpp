// The list box: its columns, rows, hierarchy, editing, selection, menus,
// mouse and keys.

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
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "common/ListRoutines.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "ui/ListBoxModel.h"
#include "ui/ListBoxRoutines.h"
#include "ui/TaskStatus.h"

namespace ui {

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

}  // namespace

// ---------------------------------------------------------------- list box

ListBox::ListBox(QWidget* parent) : QTreeView(parent), model_(new ListBoxModel(this)) {
  setModel(model_);
  setItemDelegate(new ListBoxDelegate(this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  // The rows show their selection only: the view's current row, which a
  // reload leaves unselected, gets no focus mark over the row's background.
  setAllColumnsShowFocus(false);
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
  // The sorted column's heading stays whole beside its arrow. The room comes
  // from what the columns that take the rest hold beyond their own headings,
  // then from the other columns' room beyond theirs, so that no heading is
  // cut for it.
  const int sorted = header()->isSortIndicatorShown() ? header()->sortIndicatorSection() : -1;
  if (sorted >= 0 && sorted < n && fixed[sorted] > 0) {
    auto headingWidth = [&](int c) {
      QStyleOptionHeader opt;
      opt.initFrom(header());
      opt.section = c;
      opt.text = model_->headings.value(c);
      return double(header()->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header()).width());
    };
    double need = qMax(0.0, header()->sectionSizeHint(sorted) - fixed[sorted]);
    double restHeadings = 0;
    for (int c = 0; c < n; ++c)
      if (weight[c] > 0) restHeadings += headingWidth(c);
    const double fromRest = qMin(need, qMax(0.0, rest - restHeadings));
    fixed[sorted] += fromRest;
    rest -= fromRest;
    need -= fromRest;
    for (int c = 0; c < n && need > 0; ++c) {
      if (c == sorted || fixed[c] <= 0) continue;
      const double take = qMin(need, qMax(0.0, fixed[c] - headingWidth(c)));
      fixed[c] -= take;
      fixed[sorted] += take;
      need -= take;
    }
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
  // The sorted column's room beside its arrow is measured on its heading.
  if (header()->isSortIndicatorShown() && header()->sortIndicatorSection() == column) ApplyColumnWidths();
}

void ListBox::SetHeadings(const QStringList& headings) {
  for (int c = 0; c < ColumnCount(); ++c) model_->headings[c] = headings.value(c);
  model_->HeadingsChanged();
  if (header()->isSortIndicatorShown()) ApplyColumnWidths();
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

void ListBox::AppendRowsOf(const ListBox& from, const std::vector<int>& rows) {
  const int columns = ColumnCount();
  std::vector<Row> more;
  more.reserve(rows.size());
  for (int i : rows) {
    if (!from.IsRow(i)) continue;
    const Row& source = from.model_->rows[static_cast<size_t>(i)];
    Row& r = more.emplace_back();
    r.cells = source.cells.size() == columns ? source.cells : source.cells.mid(0, columns);
    while (r.cells.size() < columns) r.cells.append(QString());
    r.tag = source.tag;
    for (const CellExtra& e : source.extras)
      if (e.column < columns && e.tag.isValid()) r.ExtraAt(e.column).tag = e.tag;
  }
  if (more.empty()) return;
  model_->Insert(RowCount(), std::move(more));
  lastAdded_ = RowCount() - 1;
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

int ListBox::FindRow(int hint, const std::function<bool(int)>& is) const {
  if (IsRow(hint) && is(hint)) return hint;
  for (int r = 0; r < RowCount(); ++r)
    if (is(r)) return r;
  return -1;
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

void ListBox::SetCells(const std::vector<CellText>& cells) {
  int first = -1, last = -1, left = -1, right = -1;
  for (const CellText& c : cells) {
    if (!IsRow(c.row) || c.column < 0 || !model_->Put(c.row, c.column, c.text)) continue;
    first = first < 0 ? c.row : std::min(first, c.row);
    last = std::max(last, c.row);
    left = left < 0 ? c.column : std::min(left, c.column);
    right = std::max(right, c.column);
  }
  if (first < 0) return;
  ForgetColumnFacts();
  if (left >= model_->columns) return;  // carrier cells past the shown columns
  // The view repaints the rows it shows: told of a range of rows, it
  // measures every row of the range, on a long list for longer still.
  viewport()->update();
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
  editBefore_ = Cell(row, column);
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
  if (storesEdits_ && RefusedWhileHeld()) return;
  // The hook may reload the list: it runs once the editor is let go.
  if (CellAction) CellAction(pendingRow_, pendingColumn_);
}

namespace {
struct KeptEdit {
  QPointer<ListBox> list;
  int row, column;
  QVariant tag;
  QString typed;
};
bool keepRefusedEdits = false;
std::vector<KeptEdit> keptEdits;

// An edit taken up later: its row found again by its tag (the list may have
// been listed again since), the typed text put back and stored.
void StoreEditAgain(ListBox& l, int row, int column, const QVariant& tag, const QString& typed) {
  const int at = l.FindRow(row, [&](int r) { return l.RowTag(r) == tag; });
  if (at < 0 || column >= l.ColumnCount()) return;
  l.SetCell(at, column, typed);
  if (l.CellAction) l.CellAction(at, column);
}
}  // namespace

bool ListBox::RefusedWhileHeld() {
  if (TaskStatus::HeldProjectRefusal().isEmpty() || !IsRow(pendingRow_)) return false;
  const QString typed = Cell(pendingRow_, pendingColumn_);
  const bool changed = typed != editBefore_;
  // A short commit beside the window: the edit is stored once it has gone,
  // its row found again by its tag; the cell shows the typed text meanwhile.
  // A close keeps it instead, for after the work it waits for.
  if (changed && !keepRefusedEdits &&
      TaskStatus::PutOffForCommit(this, [this, row = pendingRow_, column = pendingColumn_, tag = RowTag(pendingRow_),
                                         typed] { StoreEditAgain(*this, row, column, tag, typed); }))
    return true;
  SetCell(pendingRow_, pendingColumn_, editBefore_);
  // A cell left as it was has nothing to store, and nothing to refuse.
  if (changed && keepRefusedEdits) keptEdits.push_back({this, pendingRow_, pendingColumn_, RowTag(pendingRow_), typed});
  else if (changed) TaskStatus::RefuseWhileHeld();
  return true;
}

void ListBox::KeepRefusedEdits() { keepRefusedEdits = true; }

void ListBox::StoreKeptEdits() {
  keepRefusedEdits = false;
  std::vector<KeptEdit> edits;
  edits.swap(keptEdits);
  if (edits.empty()) return;
  if (TaskStatus::RefuseWhileHeld()) return;
  for (const KeptEdit& e : edits)
    if (e.list) StoreEditAgain(*e.list, e.row, e.column, e.tag, e.typed);
}

bool ListBox::PutOffEditWhileLent(int row, int column) {
  if (!App().Project().IsLent()) return false;
  const QVariant tag = RowTag(row);
  const QString typed = Cell(row, column);
  AfterLoan(this, [this, row, column, tag, typed] { StoreEditAgain(*this, row, column, tag, typed); });
  return true;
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

// The first selected row from the ranges' tops: paint and change handlers
// ask for it often, and a walk of every row of a long list at each ask held
// the window. A range short of a whole row is asked row by row, up to the
// first row found so far.
int ListBox::ListIndex() const {
  int first = -1;
  const int last = model_->columnCount() - 1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (range.parent().isValid()) continue;
    const bool whole = range.left() <= 0 && range.right() >= last;
    const int end = first < 0 ? range.bottom() : std::min(range.bottom(), first - 1);
    for (int row = std::max(range.top(), 0); row <= end && IsRow(row); ++row)
      if (whole || Selected(row)) {
        first = row;
        break;
      }
  }
  return first;
}

void ListBox::SetListIndex(int row) {
  if (!IsRow(row)) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex i = model_->index(row, 0);
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListBox::Selected(int row) const {
  if (row == paintedRow_) return paintedSelected_;
  return IsRow(row) && selectionModel()->isRowSelected(row, QModelIndex());
}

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
  if (!WhenWhole) {
    QTreeView::selectAll();
    return;
  }
  WhenWhole(QStringLiteral("Select All"), [list = QPointer<ListBox>(this)] {
    if (list) list->QTreeView::selectAll();
  });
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
