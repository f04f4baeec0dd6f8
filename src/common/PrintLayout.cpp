#include "common/PrintLayout.h"

namespace PrintLayout {

void PrintText(PrintSurface& surface, const QString& text, double printableWidth, double printableHeight,
               const std::function<void()>& after) {
  surface.SetFontSize(kFontSize);
  QString normal = text;
  normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList paragraphs = normal.split(QLatin1Char('\n'));
  const double wrap = printableWidth - 2 * kMargin;
  const double limit = printableHeight - 2 * kMargin;
  double y = kMargin;
  bool drawn = false;  // something is on the current page
  auto newPage = [&] {
    surface.NewPage();
    y = kMargin;
    drawn = false;
  };
  for (const QString& p : paragraphs) {
    double h = surface.TextHeight(p, wrap);
    if (kMargin + h > limit) {
      // Taller than a page: as many whole lines as fit, page by page.
      const QStringList lines = surface.WrapLines(p, wrap);
      int i = 0;
      while (i < lines.size()) {
        QStringList chunk;
        double chunkHeight = 0;
        while (i < lines.size()) {
          const double lh = surface.TextHeight(lines[i], wrap);
          if (y + chunkHeight + lh > limit && (drawn || !chunk.isEmpty())) break;
          chunk << lines[i++];
          chunkHeight += lh;
        }
        if (chunk.isEmpty()) {
          newPage();
          continue;
        }
        surface.DrawText(chunk.join(QLatin1Char('\n')), kMargin, y, wrap);
        drawn = true;
        y += chunkHeight;
        if (i < lines.size()) newPage();
      }
      y += kGap;
    } else {
      double bottom = y + h;
      if (bottom > limit && drawn) {
        newPage();
        h = surface.TextHeight(p, wrap);
        bottom = y + h;
      }
      surface.DrawText(p, kMargin, y, wrap);
      drawn = true;
      y = bottom + kGap;
    }
    if (after) after();
  }
}

}  // namespace PrintLayout
