// The end step of a bulk deletion on a long list: the rows of the deleted
// relatives leave a list of 250,000 rows at 10x (25,000 at 1x), all of them
// or every other one, with every row selected as Ctrl+A leaves it. Prints
// the longest window pause of the removal and the time of its pieces. Then
// the paint of a list whose selection is every other row, with a background
// hook that asks each painted row whether it is selected, as the pages do.
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSet>
#include <cstdio>
#include <vector>

#include "support/WindowPause.h"
#include "ui/ListBox.h"

namespace {

int Scale() {
  const int s = qEnvironmentVariableIntValue("TARNWICK_BENCH_SCALE");
  return s > 0 ? s : 1;
}

// A shown list of the relative list's width, tagged 1..rows.
void Show(ui::ListBox& list, int rows) {
  list.SetColumnCount(24);
  list.SetMultipleSelection(true);
  list.resize(1600, 1200);
  list.show();
  std::vector<ui::ListBox::NewRow> fill;
  fill.reserve(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    QStringList cells;
    for (int c = 0; c < 24; ++c) cells.append(QStringLiteral("r%1 c%2").arg(i).arg(c));
    fill.push_back({std::move(cells), qint64(i + 1), {}, {}});
  }
  list.AppendRows(std::move(fill));
}

void Case(const char* caption, int rows, int every) {
  ui::ListBox list;
  Show(list, rows);
  list.selectAll();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  QSet<qint64> gone;
  for (qint64 id = 1; id <= rows; ++id)
    if (id % every == 0) gone.insert(id);
  WindowPauseProbe probe;
  probe.Start();
  QElapsedTimer t;
  t.start();
  std::vector<char> kept(static_cast<size_t>(rows), 0);
  for (int row = 0; row < list.RowCount(); ++row) kept[size_t(row)] = !gone.contains(list.RowTag(row).toLongLong());
  const qint64 walk = t.elapsed();
  list.KeepRows(kept);
  const qint64 keep = t.elapsed() - walk;
  QApplication::processEvents();
  const qint64 turn = t.elapsed();
  const qint64 pause = probe.Stop();
  std::printf(
      "%-28s %7d rows -> %7d: walk %4lld ms, keep %4lld ms, to the next turn %4lld ms; window pause %4lld ms (%s "
      "250)\n",
      caption, rows, list.RowCount(), static_cast<long long>(walk), static_cast<long long>(keep),
      static_cast<long long>(turn), static_cast<long long>(pause), pause < 250 ? "under" : "OVER");
  std::fflush(stdout);
}

void Paint(int rows) {
  ui::ListBox list;
  Show(list, rows);
  QItemSelection apart;
  for (int row = 0; row < rows; row += 2) apart.select(list.model()->index(row, 0), list.model()->index(row, 23));
  list.selectionModel()->select(apart, QItemSelectionModel::Select);
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  // The hook as the pages write it, and the same hook asking the selection
  // model itself, as Selected did before it knew the painted row.
  for (const bool direct : {false, true}) {
    list.CellBackgroundPaint = [&list, direct](ui::CellGraphics& g, int row, int) {
      const bool selected = direct ? list.selectionModel()->isRowSelected(row, QModelIndex()) : list.Selected(row);
      g.ForeColor = selected ? QColor(Qt::yellow) : QColor(Qt::white);
      g.FillRect(0, 0, g.Width(), g.Height());
      return true;
    };
    QElapsedTimer t;
    t.start();
    constexpr int kPaints = 5;
    for (int i = 0; i < kPaints; ++i) list.viewport()->repaint();
    std::printf("%-28s %7d rows, %7d selected apart: one paint %6.1f ms%s\n", "paint, every other selected", rows,
                list.SelectedRowCount(), t.nsecsElapsed() / 1e6 / kPaints,
                direct ? " (the hook asking the selection model)" : "");
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rows = 25000 * Scale();
  Case("every row deleted", rows, 1);
  Case("every other row deleted", rows, 2);
  Paint(rows);
  return 0;
}
