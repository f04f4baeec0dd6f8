#include "ui/PrinterSurface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

namespace ui {

namespace {
// Tabs become blanks to the next stop of eight characters: on a scaled
// printer painter Qt's own tab stops land far across the page.
QString ExpandTabs(const QString& text) {
  QString out;
  int column = 0;
  for (QChar ch : text) {
    if (ch == QLatin1Char('\t')) {
      const int blanks = 8 - column % 8;
      out += QString(blanks, QLatin1Char(' '));
      column += blanks;
    } else {
      out += ch;
      column = ch == QLatin1Char('\n') ? 0 : column + 1;
    }
  }
  return out;
}

QTextOption Wrapped() {
  QTextOption o;
  o.setWrapMode(QTextOption::WordWrap);
  return o;
}
}  // namespace

PrinterSurface::PrinterSurface(QPainter& painter, QPrinter& printer) : painter_(painter), printer_(printer) {
  const double scale = printer.resolution() / 72.0;
  painter_.scale(scale, scale);
}

double PrinterSurface::PrintableWidth() const { return printer_.pageLayout().paintRect(QPageLayout::Point).width(); }
double PrinterSurface::PrintableHeight() const { return printer_.pageLayout().paintRect(QPageLayout::Point).height(); }

void PrinterSurface::SetFontSize(double size) {
  // In the painter's units: one unit is one point.
  QFont f = painter_.font();
  f.setPixelSize(qRound(size));
  painter_.setFont(f);
}

double PrinterSurface::TextHeight(const QString& text, double width) {
  // An empty line measures next to nothing; on paper, as on screen, it is
  // one line of the text's height.
  const QString measured = text.isEmpty() ? QStringLiteral(" ") : ExpandTabs(text);
  return painter_.boundingRect(QRectF(0, 0, width, 0), measured, Wrapped()).height();
}

QStringList PrinterSurface::WrapLines(const QString& text, double width) {
  const QString expanded = ExpandTabs(text);
  QTextLayout layout(expanded, painter_.font(), painter_.device());
  QTextOption option = Wrapped();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines << expanded.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  return lines;
}

void PrinterSurface::DrawText(const QString& text, double x, double y, double width) {
  const double ascent = QFontMetricsF(painter_.font(), painter_.device()).ascent();
  painter_.drawText(QRectF(x, y - ascent, width, 1e6), ExpandTabs(text), Wrapped());
}

void PrinterSurface::NewPage() { printer_.newPage(); }

}  // namespace ui
