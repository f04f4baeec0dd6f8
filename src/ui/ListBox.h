#pragma once
// The multi-column list box every page uses: columns from a width text,
// headings, row and cell tags, hierarchical rows that expand by inserting
// rows below them, cell paint hooks, in-place editing with a commit hook,
// sorting through a row-compare hook, single or multiple selection, grid
// lines, contextual menus and tool tips. Rows are numbered 0 to LastIndex()
// in the order shown; expanding a folder row inserts its rows after it and
// collapsing removes them again.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTreeView>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QKeyEvent;
class QMenu;
class QAction;
class QPainter;

namespace ui {

class ListBoxModel;

enum class GridLine { None, ThinDotted, ThinSolid, ThickSolid };

// The drawing surface a cell paint hook gets: (0, 0) is the cell's top-left
// corner. ForeColor is the colour fills use and, in the text hook, the
// colour the list draws the text in; Bold, Italic and Underline style it.
class CellGraphics {
 public:
  CellGraphics(QPainter& painter, const QRect& cell, const QFont& font);
  int Width() const { return cell_.width(); }
  int Height() const { return cell_.height(); }
  QPainter& Painter() { return painter_; }
  void FillRect(int x, int y, int w, int h);
  void DrawRect(int x, int y, int w, int h);
  void DrawLine(int x1, int y1, int x2, int y2);
  void DrawString(const QString& text, int x, int y);

  QColor ForeColor{0, 0, 0};
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  QString FontName;
  qreal FontSize = 0;

 private:
  QPainter& painter_;
  QRect cell_;
};

class ListBox : public QTreeView {
  Q_OBJECT
 public:
  explicit ListBox(QWidget* parent = nullptr);
  ~ListBox() override;

  // ---- Columns
  void SetColumnCount(int count);
  int ColumnCount() const;
  // Widths separated by ",": pixels ("40"), a share of the list's width
  // ("20%") or a part of what is left ("*", "2*"); "0" hides the column.
  void SetColumnWidths(const QString& widths);
  QString ColumnWidths() const { return widthText_; }
  bool ColumnHidden(int column) const;
  void SetHeading(int column, const QString& text);
  void SetHeadings(const QStringList& headings);
  QString Heading(int column) const;
  void SetHasHeading(bool shown);
  void SetColumnAlignment(int column, Qt::Alignment alignment);
  Qt::Alignment ColumnAlignment(int column) const;
  void SetColumnsResizable(bool resizable);

  // ---- Rows
  // Adds a row at the end or, inside the expand hook, below the row being
  // expanded. Returns its index.
  int AddRow(const QStringList& cells = {});
  int AddFolder(const QStringList& cells = {});
  void InsertRow(int row, const QStringList& cells, int depth = 0, bool folder = false);
  // A few values by column: a new row's cell tags or tool tips. A row has
  // one or two, so a short list, not a table of its own for each row.
  template <typename T>
  class ByColumn {
   public:
    // Replaces the column's value when it has one.
    void insert(int column, T value) {
      for (auto& item : items_)
        if (item.first == column) {
          item.second = std::move(value);
          return;
        }
      items_.emplace_back(column, std::move(value));
    }
    T value(int column) const {
      for (const auto& item : items_)
        if (item.first == column) return item.second;
      return T();
    }
    size_t size() const { return items_.size(); }
    bool isEmpty() const { return items_.empty(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

   private:
    std::vector<std::pair<int, T>> items_;
  };
  // Appends many plain rows at once (a long list loads in one insertion).
  struct NewRow {
    QStringList cells;
    QVariant tag;
    ByColumn<QVariant> cellTags;
    ByColumn<QString> toolTips;
  };
  void AppendRows(std::vector<NewRow> rows);
  // Inserts plain rows of one depth at once, in the order given, from row on.
  void InsertRows(int row, std::vector<NewRow> rows, int depth = 0);
  // Appends copies of the given rows of another list: their texts of this
  // list's columns, their row tags and those cells' tags. The texts are
  // shared, not made anew: a long list listed again from another one held
  // the window while each row's parts were built, handed over and freed.
  void AppendRowsOf(const ListBox& from, const std::vector<int>& rows);
  void RemoveRow(int row);
  void DeleteAllRows();
  // Keeps row r where keep[r] is set (rows past keep's end go), in their
  // order; as after DeleteAllRows and AppendRows, nothing stays selected.
  void KeepRows(const std::vector<char>& keep);
  int RowCount() const;
  int LastIndex() const { return RowCount() - 1; }
  int LastAddedRowIndex() const { return lastAdded_; }
  bool IsRow(int row) const { return row >= 0 && row < RowCount(); }
  // The row that is(row) names, tried first at hint (where it stood when it
  // was asked for: a part or a sort may have moved it since); -1 for none.
  int FindRow(int hint, const std::function<bool(int)>& is) const;

  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  // Many cells at once, the view told of them in one change: told cell by
  // cell, it grows its repaint region a rectangle at a time, which after a
  // bulk action's write to every row of a long list held the window.
  struct CellText {
    int row = -1, column = -1;
    QString text;
  };
  void SetCells(const std::vector<CellText>& cells);
  QStringList RowCells(int row) const;
  QVariant RowTag(int row) const;
  void SetRowTag(int row, const QVariant& tag);
  QVariant CellTag(int row, int column) const;
  void SetCellTag(int row, int column, const QVariant& tag);
  QString CellToolTip(int row, int column) const;
  void SetCellToolTip(int row, int column, const QString& text);
  void SetCellAlignment(int row, int column, Qt::Alignment alignment);
  // A cell drawn as a check box before its text. A click on it toggles the
  // tick and raises CellAction; setting the tick in code raises nothing.
  void SetCellCheckBox(int row, int column, bool isCheckBox);
  bool CellIsCheckBox(int row, int column) const;
  bool CellCheck(int row, int column) const;
  void SetCellCheck(int row, int column, bool checked);
  // A cell whose text is drawn in bold (the text hook may still restyle it).
  void SetCellBold(int row, int column, bool bold);
  bool CellBold(int row, int column) const;

  // ---- Hierarchy
  int RowDepth(int row) const;
  bool RowIsFolder(int row) const;
  bool RowExpanded(int row) const;
  // Expanding runs the ExpandRow hook, which adds the rows beneath;
  // collapsing runs CollapseRow and removes them.
  void SetRowExpanded(int row, bool expanded);

  // ---- Editing
  void SetCellEditable(int row, int column, bool editable);
  bool CellEditable(int row, int column) const;
  // Makes the cell editable and opens its in-place editor.
  void EditCell(int row, int column);
  QLineEdit* ActiveEditor() const { return editor_.data(); }
  // Ends the open in-place edit as Return would (the commit hook runs).
  void CommitEdit();
  // The commit hook writes each edit to the project at once. While other
  // work holds the project's transaction (a routine, an import) such a
  // write would become part of it and go with its rollback: the edit is
  // refused in plain words instead (TaskStatus::RefuseWhileHeld), the
  // cell shows its text from before the edit, and the hook does not run.
  // During a short commit beside the window the hook runs once it has gone.
  void SetStoresEdits(bool stores) { storesEdits_ = stores; }
  // Commits the open in-place edit of every list in every window, before
  // the project is left: typed text is kept as Return keeps it.
  static void CommitOpenEdits();
  // While a close waits for other work to end: an edit refused meanwhile (a
  // question's window took the editor's focus) is kept, not refused, and
  // StoreKeptEdits stores it once that work has ended; while it still holds
  // the project, they are refused in plain words.
  static void KeepRefusedEdits();
  static void StoreKeptEdits();
  // While the project's connection is lent: the edit of (row, column) is
  // taken up once it is back, its row found again by its tag, the typed
  // text put back and CellAction run on it. True when it was put off.
  bool PutOffEditWhileLent(int row, int column);

  // ---- Selection
  void SetMultipleSelection(bool multiple);
  bool MultipleSelection() const;
  int ListIndex() const;  // the first selected row, -1 for none
  void SetListIndex(int row);
  bool Selected(int row) const;
  void SetSelected(int row, bool selected);
  int SelectedRowCount() const;
  // The fully selected rows, in row order.
  std::vector<int> SelectedRows() const;
  // Select All (Ctrl+A, Edit > Select All): with a fill under way, every row
  // is selected once the rest is listed (WhenWhole), the window turning
  // meanwhile.
  void selectAll() override;
  void ScrollToRow(int row);

  // ---- Look
  void SetDefaultRowHeight(int pixels);
  int DefaultRowHeight() const { return rowHeight_; }
  void SetGridLinesHorizontal(GridLine style);
  void SetGridLinesVertical(GridLine style);
  GridLine GridLinesHorizontal() const { return gridH_; }
  GridLine GridLinesVertical() const { return gridV_; }
  // Shown over rows whose cell has no tool tip of its own.
  void SetListToolTip(const QString& text);
  QString ListToolTip() const { return listToolTip_; }

  // ---- Sorting
  void SetSortedColumn(int column);
  int SortedColumn() const { return sortColumn_; }
  void SetSortDirection(Qt::SortOrder order);
  Qt::SortOrder SortDirection() const { return sortOrder_; }
  void SetColumnSortDirection(int column, Qt::SortOrder order);
  Qt::SortOrder ColumnSortDirection(int column) const;
  // Sorts the rows by the sorted column; folder rows keep their rows
  // beneath them, which are sorted among themselves.
  void Sort();
  // How a sort by the column orders the two rows, ascending (-1, 0, 1): by
  // the page's SortColumns in turn, else by CompareRows, else by their
  // texts ignoring letter case.
  int RowOrder(int row1, int row2, int column);
  // Shows the sort indicator over rows the caller already put in the order
  // Sort gives (a long list sorted on its data before it was filled).
  void ShowSorted();
  // A per-column decision that stays fixed while rows are compared. It is
  // computed once from the column's texts and forgotten when a cell changes.
  bool ColumnDecision(int column, const std::function<bool(const QStringList&)>& decide);
  // The value a row's cell of the column sorts by, worked out for the whole
  // column at its first use (a sort compares each row many times) and
  // forgotten with the decisions.
  double SortValue(int row, int column, double (*value)(const QString& cell));
  // The same for the key a text cell sorts by (Utilities::TextSortKey), as
  // its place among the column's keys: rows compare as their keys do, each
  // distinct text's key made and compared once per sort, not at every
  // comparison.
  int SortRank(int row, int column);
  // Every row's place in the column as Utilities::ListboxSort orders it
  // (numbers by value when the whole column holds numbers, else text by
  // SortRank): rows compare as their places do.
  std::vector<int> SortPlaces(int column);
  QStringList ColumnTexts(int column) const;

  // ---- Contextual menus
  // Builds the menu a right click at pos (list coordinates) shows: a base
  // menu handed to ConstructContextualMenu. Empty when the hook adds nothing.
  std::unique_ptr<QMenu> BuildContextualMenu(const QPoint& pos);
  // Passes a chosen item to ContextualMenuAction.
  bool ChooseMenuItem(QAction* item);
  // Adds an item to a menu; "-" adds a separator.
  static QAction* AddMenuItem(QMenu& menu, const QString& caption);
  // The row under a point in list coordinates (as the menu hook gets it);
  // -1 over the heading, the scroll bars or below the last row.
  int RowAt(int x, int y) const;
  // True during a CellClick caused by the secondary button.
  bool IsContextualClick() const { return contextualClick_; }

  // The name exports use.
  QString ControlName() const { return objectName(); }

  // ---- Hooks (the page's event handlers)
  // True when it painted the background; otherwise the list paints white,
  // or the platform's selection colour on a selected row.
  std::function<bool(CellGraphics& g, int row, int column)> CellBackgroundPaint;
  // May restyle the text through g; true when it drew the text itself.
  std::function<bool(CellGraphics& g, int row, int column, int x, int y)> CellTextPaint;
  // x and y within the cell; true when the click was consumed (no selection).
  std::function<bool(int row, int column, int x, int y)> CellClick;
  // An in-place edit was committed (Return or leaving the cell; not Escape).
  std::function<void(int row, int column)> CellAction;
  // A key pressed in the in-place editor ("\t" for Tab); true when the
  // hook used it, so the editor and the list do not.
  std::function<bool(int row, int column, const QString& key)> CellKeyDown;
  // True when it set result (-1, 0, 1); otherwise text ignoring letter case.
  std::function<bool(int row1, int row2, int column, int& result)> CompareRows;
  // The columns a sort by the column compares in turn, each by SortPlaces;
  // empty leaves the sort to CompareRows. Each row's key is then worked out
  // once, not at each of the sort's comparisons.
  std::function<std::vector<int>(int column)> SortColumns;
  std::function<bool(QMenu& base, int x, int y)> ConstructContextualMenu;
  std::function<bool(QAction* item)> ContextualMenuAction;
  std::function<void(int row)> ExpandRow;
  std::function<void(int row)> CollapseRow;
  std::function<bool(int column)> HeaderPressed;  // true: no sort
  std::function<void()> Change;
  std::function<void()> DoubleClick;
  // Runs command once the whole list is listed, at once when no fill is
  // under way; asked again under the same key meanwhile, it runs once (set by
  // a list filled in parts).
  std::function<void(const QString& key, std::function<void()> command)> WhenWhole;

  // Used by the list's model and delegate.
  void PaintCell(QPainter* painter, const QRect& rect, int row, int column, bool selected);
  void EditorCreated(QLineEdit* editor, int row, int column);
  void EditCommitted(int row, int column);
  bool EditorKey(QKeyEvent* e);

 protected:
  bool viewportEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  // The committed edit is not to be written now: put back, and refused
  // when it changed the cell.
  bool RefusedWhileHeld();
  void ApplyColumnWidths();
  void HeaderClicked(int column);
  bool ExpanderHit(int row, int column, const QPoint& cellPos) const;
  int IndentOf(int row) const;
  void RestoreSelection(const std::vector<quint64>& ids);
  std::vector<quint64> SelectedIds() const;

  ListBoxModel* model_;
  QString widthText_;
  int rowHeight_ = 22;
  GridLine gridH_ = GridLine::None;
  GridLine gridV_ = GridLine::None;
  QString listToolTip_;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  QHash<int, Qt::SortOrder> columnOrder_;
  void ForgetColumnFacts();
  QHash<int, bool> decisions_;
  struct SortValues {
    double (*value)(const QString&) = nullptr;
    std::vector<double> rows;
  };
  std::vector<SortValues> sortValues_;       // by column
  std::vector<std::vector<int>> sortRanks_;  // by column, empty until used
  int lastAdded_ = -1;
  int expanding_ = -1;  // the row whose ExpandRow hook runs
  int insertAt_ = -1;   // where that hook's next row goes
  bool contextualClick_ = false;
  bool sorting_ = false;
  QPointer<QLineEdit> editor_;
  int pendingRow_ = -1, pendingColumn_ = -1;
  // The cell being painted, whose selection the view has already looked up:
  // a look-up costs a walk of the selection's ranges, and a scattered
  // selection has many.
  int paintedRow_ = -1;
  bool paintedSelected_ = false;
  bool pending_ = false;
  QString editBefore_;  // the edited cell's text when its editor opened
  bool storesEdits_ = false;
  friend class ListBoxModel;
};

}  // namespace ui
