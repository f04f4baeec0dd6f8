// How the list box looks: a cell's graphics for the pages' paint hooks,
// the row height, the grid lines and the painting of each cell.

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
#include <QScopedValueRollback>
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

namespace {

// Called by PaintCell only when a side has a style other than None. The thick pen is 2 wide, the
// other two 1.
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

// The hook's coordinates count from the cell's top left corner, so the cell's origin is added
// here. The fill takes ForeColor directly, which leaves the painter's pen and brush as they were.
void CellGraphics::FillRect(int x, int y, int w, int h) {
  painter_.fillRect(QRect(cell_.x() + x, cell_.y() + y, w, h), ForeColor);
}

void CellGraphics::DrawRect(int x, int y, int w, int h) {
  painter_.save();
  painter_.setPen(ForeColor);
  painter_.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the minus
  // one: w = 10 at x = 0 touches pixels 0 to 9.
  painter_.drawRect(QRect(cell_.x() + x, cell_.y() + y, w - 1, h - 1));
  painter_.restore();
}

void CellGraphics::DrawLine(int x1, int y1, int x2, int y2) {
  painter_.save();
  painter_.setPen(ForeColor);
  painter_.drawLine(cell_.x() + x1, cell_.y() + y1, cell_.x() + x2, cell_.y() + y2);
  painter_.restore();
}

// y is the baseline of the text, not its top; PaintCell passes its text hook a fitting one. An
// empty FontName falls back to the painter's family. FontSize is set only when positive, because a
// font sized in pixels reports its point size as -1.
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

// ---- Look

void ListBox::SetDefaultRowHeight(int pixels) {
  // Zero or a negative height becomes 1, and the new layout makes the rows take it up.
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

// Paints in layers: background, folder mark, check box, text, then grid lines on top. Each hook
// returns true to replace the list's own step; an unset hook counts as false.
void ListBox::PaintCell(QPainter* painter, const QRect& rect, int row, int column, bool selected) {
  // The hooks ask Selected(row) of the row being painted.
  const QScopedValueRollback paintedRow(paintedRow_, IsRow(row) ? row : -1);
  // Both rollbacks put the former values back on leaving, so outside a paint the list answers from
  // its real selection again.
  const QScopedValueRollback paintedSelected(paintedSelected_, selected);
  painter->save();
  painter->setClipRect(rect);
  // Background: the page's hook, or white with the platform's selection.
  CellGraphics bg(*painter, rect, font());
  // A true result also decides the text colour below: the highlighted text colour goes only with
  // the list's own selection background, otherwise the text starts out black.
  bool painted = CellBackgroundPaint && CellBackgroundPaint(bg, row, column);
  if (!painted)
    painter->fillRect(rect, selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base));

  // The folder mark and the indent of the first shown column.
  QRect textRect = rect.adjusted(kPadding, 0, -kPadding, 0);
  // Position 0 is looked up through the header, so the mark and indent stay at the left edge when
  // columns are moved.
  if (column == header()->logicalIndex(0)) {
    const int indent = IndentOf(row);
    if (RowIsFolder(row)) {
      // The mark is centred in its own strip after the indent: at depth 2, cx is 2 * 16 + 14 / 2 =
      // 39 pixels from the cell's left.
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
  // The column's alignment is the default and a cell flagged kAligned overrides it. Either may
  // name only a horizontal side; without the vertical centring added below, such text would sit at
  // the top.
  Qt::Alignment align = ColumnAlignment(column);
  if (const CellExtra* e = IsRow(row) ? model_->rows[row].Extra(column) : nullptr; e && (e->flags & kAligned))
    align = Qt::Alignment(e->alignment);
  if (!(align & Qt::AlignVertical_Mask)) align |= Qt::AlignVCenter;
  const QFontMetrics fm(font());
  // Centres the list font's ascent and descent: height 20, ascent 12 and descent 4 give 14, so the
  // text spans 2 to 18.
  const int baseline = (rect.height() + fm.ascent() - fm.descent()) / 2;
  if (CellIsCheckBox(row, column)) {
    // At most 13 pixels, with at least 2 free above and below: a row 12 high gets a box of 8.
    const int box = qMin(13, rect.height() - 4);
    QStyleOptionButton opt;
    opt.rect = QRect(textRect.x(), rect.y() + (rect.height() - box) / 2, box, box);
    opt.state = QStyle::State_Enabled | (CellCheck(row, column) ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, painter, this);
    // right() is the box's last pixel, so the extra 1 leaves exactly kPadding free pixels before
    // the text.
    textRect.setLeft(opt.rect.right() + kPadding + 1);
  }
  // A fresh object, so colours or fonts the background hook set do not leak into the text.
  CellGraphics g(*painter, rect, font());
  g.ForeColor = (selected && !painted) ? palette().color(QPalette::HighlightedText) : QColor(0, 0, 0);
  g.Bold = CellBold(row, column);
  // The hook runs for empty cells and under an open editor too; only the list's own drawing is
  // skipped there. When it returns false, its changes to g still apply below.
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
    // Line breaks become spaces in a copy, so the text stays on one line and the stored cell keeps
    // them.
    QString shown = text;
    shown.replace('\n', ' ').replace('\r', ' ');
    painter->drawText(textRect, int(align), m.elidedText(shown, Qt::ElideRight, textRect.width()));
  }

  // Grid lines along the bottom and the right side.
  painter->setClipping(false);
  // right() and bottom() are the cell's last pixels, so neighbouring cells' lines do not coincide.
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

}  // namespace ui
