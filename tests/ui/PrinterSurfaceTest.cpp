// A research document printed on a real printer surface (to a PDF file):
// what the page layout is given to measure.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "common/PrintLayout.h"
#include "ui/PrinterSurface.h"

namespace {

// The printer surface, with the baselines of what it draws written down.
class Recording : public PrintSurface {
 public:
  explicit Recording(ui::PrinterSurface& surface) : surface_(surface) {}
  void SetFontSize(double size) override { surface_.SetFontSize(size); }
  double TextHeight(const QString& text, double width) override { return surface_.TextHeight(text, width); }
  QStringList WrapLines(const QString& text, double width) override { return surface_.WrapLines(text, width); }
  void DrawText(const QString& text, double x, double y, double width) override {
    ys.push_back(y);
    surface_.DrawText(text, x, y, width);
  }
  void NewPage() override { surface_.NewPage(); }
  std::vector<double> ys;

 private:
  ui::PrinterSurface& surface_;
};

TEST(PrinterSurfaceTest, AnEmptyLinePrintsOneLineOfTheTextsHeight) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("document.pdf"));
  QPainter painter;
  ASSERT_TRUE(painter.begin(&printer));
  ui::PrinterSurface surface(painter, printer);
  Recording recording(surface);
  const double width = surface.PrintableWidth(), height = surface.PrintableHeight();
  PrintLayout::PrintText(recording, "Triangulated Relatives\n\nC Cousin\tCarl Cousin note\n\n\nComments", width,
                         height);
  const double line = surface.TextHeight("Comments", width - 2 * PrintLayout::kMargin);
  const double empty = surface.TextHeight("", width - 2 * PrintLayout::kMargin);
  painter.end();

  ASSERT_GT(line, PrintLayout::kFontSize * 0.8);
  EXPECT_NEAR(empty, line, 0.01);
  ASSERT_EQ(recording.ys.size(), 6u);
  // Every paragraph, empty or not, one line and the gap below the one before.
  for (size_t i = 1; i < recording.ys.size(); ++i)
    EXPECT_NEAR(recording.ys[i] - recording.ys[i - 1], line + PrintLayout::kGap, 0.01) << i;
}

}  // namespace
