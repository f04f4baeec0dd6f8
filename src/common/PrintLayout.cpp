/*
 * Lays text out page by page and remembers its place between calls. The constructor splits the
 * text into paragraphs; NextPage draws until something no longer fits, sets pageDue_ and returns
 * true, and the next call starts that page. PrintText repeats this to the end.
 */
#include "common/PrintLayout.h"

namespace PrintLayout {

TextPrint::TextPrint(PrintSurface& surface, const QString& text, double printableWidth, double printableHeight,
                     std::function<void()> after)
    : surface_(surface),
      wrap_(printableWidth - 2 * kMargin),
      limit_(printableHeight - 2 * kMargin),
      after_(std::move(after)) {
  // Set before anything is measured, as heights and wrapping depend on it.
  surface_.SetFontSize(kFontSize);
  QString normal = text;
  normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  paragraphs_ = normal.split(QLatin1Char('\n'));
}

bool TextPrint::NextPage() {
  if (Done()) return false;
  // The page is started only now, when more text is certain, so no blank page ends the print.
  if (pageDue_) {
    surface_.NewPage();
    y_ = kMargin;
    drawn_ = false;
    pageDue_ = false;
  }
  while (paragraph_ < paragraphs_.size()) {
    const QString& p = paragraphs_[paragraph_];
    if (!dividing_) {
      const double h = surface_.TextHeight(p, wrap_);
      // Asks whether the paragraph would fit on an empty page, wherever y_ stands now.
      if (kMargin + h <= limit_) {
        // Below the limit with something on the page: it starts the next one.
        if (y_ + h > limit_ && drawn_) return pageDue_ = true;
        surface_.DrawText(p, kMargin, y_, wrap_);
        drawn_ = true;
        y_ += h + kGap;
        EndParagraph();
        continue;
      }
      // Taller than a page: as many whole lines as fit, page by page.
      lines_ = surface_.WrapLines(p, wrap_);
      line_ = 0;
      dividing_ = true;
    }
    while (line_ < lines_.size()) {
      QStringList chunk;
      double chunkHeight = 0;
      while (line_ < lines_.size()) {
        const double lh = surface_.TextHeight(lines_[line_], wrap_);
        // The first line on an empty page is taken even if it is too tall; otherwise no page could
        // ever move past it.
        if (y_ + chunkHeight + lh > limit_ && (drawn_ || !chunk.isEmpty())) break;
        chunk << lines_[line_++];
        chunkHeight += lh;
      }
      if (chunk.isEmpty()) return pageDue_ = true;
      surface_.DrawText(chunk.join(QLatin1Char('\n')), kMargin, y_, wrap_);
      drawn_ = true;
      y_ += chunkHeight;
      if (line_ < lines_.size()) return pageDue_ = true;
    }
    y_ += kGap;
    dividing_ = false;
    lines_.clear();
    EndParagraph();
  }
  return false;
}

void TextPrint::EndParagraph() {
  ++paragraph_;
  if (after_) after_();
}

void PrintText(PrintSurface& surface, const QString& text, double printableWidth, double printableHeight,
               const std::function<void()>& after) {
  TextPrint print(surface, text, printableWidth, printableHeight, after);
  while (print.NextPage()) {
  }
}

}  // namespace PrintLayout
