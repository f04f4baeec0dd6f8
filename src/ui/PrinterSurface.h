#pragma once
// The print surface of a QPrinter: a painter scaled so that one drawing
// unit is one point, text measured and drawn word-wrapped with tabs expanded.

#include <QFont>

#include "common/PrintLayout.h"

class QPainter;
class QPrinter;

namespace ui {

class PrinterSurface : public PrintSurface {
 public:
  // The painter has begun on the printer.
  PrinterSurface(QPainter& painter, QPrinter& printer);
  // The printable size in points.
  double PrintableWidth() const;
  double PrintableHeight() const;

  void SetFontSize(double size) override;
  double TextHeight(const QString& text, double width) override;
  QStringList WrapLines(const QString& text, double width) override;
  void DrawText(const QString& text, double x, double y, double width) override;
  void NewPage() override;

 private:
  QPainter& painter_;
  QPrinter& printer_;
};

}  // namespace ui
