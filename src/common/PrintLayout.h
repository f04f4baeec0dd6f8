#pragma once
// The plain-text print of a research document, laid out over a small print
// surface so that the layout is tested without a printer. All lengths are
// in the surface's drawing units (points).

#include <QString>
#include <QStringList>
#include <functional>

class PrintSurface {
 public:
  virtual ~PrintSurface() = default;
  virtual void SetFontSize(double size) = 0;
  // The height of the text wrapped to the width.
  virtual double TextHeight(const QString& text, double width) = 0;
  // The text's lines as wrapped to the width.
  virtual QStringList WrapLines(const QString& text, double width) = 0;
  // Draws the text wrapped to the width; y is its first line's baseline.
  virtual void DrawText(const QString& text, double x, double y, double width) = 0;
  virtual void NewPage() = 0;
};

namespace PrintLayout {

constexpr double kMargin = 18;
constexpr double kGap = kMargin / 8;
constexpr double kFontSize = 12;

// One paragraph per line of the text (CR LF, CR or LF), one below the
// other; a paragraph that would end below the page-break limit starts a
// new page, but only when the current page holds something, and one taller
// than a page is divided at line boundaries. after() runs after each
// paragraph.
void PrintText(PrintSurface& surface, const QString& text, double printableWidth, double printableHeight,
               const std::function<void()>& after = {});

// The same print a page at a time, so that each page can be drawn in a turn
// of its own: NextPage draws the next page (starting it on the surface when
// it is not the first) and is true while another one follows.
class TextPrint {
 public:
  TextPrint(PrintSurface& surface, const QString& text, double printableWidth, double printableHeight,
            std::function<void()> after = {});
  bool NextPage();
  bool Done() const { return !pageDue_ && paragraph_ >= paragraphs_.size(); }

 private:
  void EndParagraph();

  PrintSurface& surface_;
  const double wrap_;
  const double limit_;
  std::function<void()> after_;
  QStringList paragraphs_;
  qsizetype paragraph_ = 0;
  // The wrapped lines of a paragraph taller than a page, drawn from line_ on.
  QStringList lines_;
  qsizetype line_ = 0;
  bool dividing_ = false;
  double y_ = kMargin;
  bool drawn_ = false;    // something is on the current page
  bool pageDue_ = false;  // the next part goes on a new page
};

}  // namespace PrintLayout
