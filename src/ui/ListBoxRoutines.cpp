#include "ui/ListBoxRoutines.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>

#include "common/Messages.h"
#include "core/App.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"

namespace ui {

namespace {
QString Stripped(const QString& text) {
  QString s = text;
  s.remove(',').remove(' ');
  return s;
}
}  // namespace

bool IsNumericCell(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  Stripped(t).toDouble(&ok);
  // Commas only as digit-group separators, not as the whole text.
  return ok && t.contains(QRegularExpression(QStringLiteral("\\d")));
}

double CellNumber(const QString& text) {
  bool ok = false;
  const double v = Stripped(text).toDouble(&ok);
  return ok ? v : 0.0;
}

}  // namespace ui

namespace Utilities {

namespace {

QString CsvField(const QString& text) {
  QString s = text;
  s.replace(QStringLiteral("\r\n"), QStringLiteral(";")).replace('\n', ';').replace('\r', ';');
  s.replace('"', QStringLiteral("\"\""));
  return '"' + s + QStringLiteral("\",");
}

void ExportFailed(ui::ListBox& list) {
  ShowMsg(App().Main().Window(), list.ControlName() + QStringLiteral(" export file error"));
}

}  // namespace

int ListboxSort(ui::ListBox& list, int row1, int row2, int column) {
  if (!list.IsRow(row1) || !list.IsRow(row2) || column < 0 || column >= list.ColumnCount()) return 0;
  const bool numeric = list.ColumnDecision(
      column, [](const QStringList& texts) { return !texts.isEmpty() && ui::IsNumericCell(texts.first()); });
  const QString a = list.Cell(row1, column), b = list.Cell(row2, column);
  if (numeric) {
    const double x = ui::CellNumber(a), y = ui::CellNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const int c = QString::compare(a, b, Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void PaintBackground(ui::ListBox& list, int row, ui::CellGraphics& g) {
  if (row < 0 || row > list.LastIndex()) return;
  Application& app = App();
  QColor colour = row % 2 == 0 ? app.ColorLightGrey : app.ColorWhite;
  if (list.Selected(row)) colour = app.ColorSelected;
  g.ForeColor = colour;
  g.FillRect(0, 0, g.Width(), g.Height());
}

void ExportCSV(ui::ListBox& list, const QString& name) {
  const QString base = name.compare(QLatin1String("xxx"), Qt::CaseInsensitive) == 0 ? list.ControlName() : name;
  QString path = ui::SaveFileDialog(App().csvType, base + QStringLiteral(".csv"));
  if (path.isEmpty()) return;
  if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) path += QStringLiteral(".csv");
  App().Main().SetWaitCursor(true);

  if (QFile::exists(path) && !QFile::remove(path)) return ExportFailed(list);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return ExportFailed(list);
  QTextStream out(&file);
  out.setEncoding(QStringConverter::Utf8);

  const QStringList widths = QString(list.ColumnWidths()).remove(' ').split(',');
  if (widths.size() < list.ColumnCount()) {
    file.close();
    return ExportFailed(list);
  }
  std::vector<int> shown;
  for (int c = 0; c < list.ColumnCount(); ++c)
    if (widths.at(c) != QLatin1String("0")) shown.push_back(c);

  QString line = CsvField(QStringLiteral("Key"));
  for (int c : shown) line += CsvField(list.Heading(c).trimmed());
  out << line << '\n';
  for (int r = 0; r <= list.LastIndex(); ++r) {
    const QVariant tag = list.RowTag(r);
    line = CsvField(tag.isValid() ? tag.toString() : QString());
    for (int c : shown) line += CsvField(list.Cell(r, c).trimmed());
    out << line << '\n';
    if (out.status() != QTextStream::Ok) {
      file.close();
      return ExportFailed(list);
    }
  }
  out.flush();
  const bool ok = out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
  file.close();
  if (!ok) return ExportFailed(list);
  ShowMsg(App().Main().Window(), QStringLiteral("Table data exported"));
}

void ToClipboard(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  App().Main().SetStatus(QStringLiteral("Data copied to Clipboard"));
}

}  // namespace Utilities
