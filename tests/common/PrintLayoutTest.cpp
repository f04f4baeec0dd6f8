// The research document's print layout on a recording surface: one line
// of text is 10 units per 50 characters of width.
#include <gtest/gtest.h>

#include <cmath>

#include "common/PrintLayout.h"

namespace {

class Recorder : public PrintSurface {
 public:
  struct Drawn {
    QString text;
    double y;
    int page;
  };
  void SetFontSize(double size) override { fontSize = size; }
  double TextHeight(const QString& text, double width) override { return 10.0 * WrapLines(text, width).size(); }
  QStringList WrapLines(const QString& text, double width) override {
    const int per = std::max(1, static_cast<int>(width / 5));  // five units a character
    QStringList lines;
    for (int i = 0; i < text.size(); i += per) lines << text.mid(i, per);
    if (lines.isEmpty()) lines << QString();
    return lines;
  }
  void DrawText(const QString& text, double x, double y, double width) override {
    EXPECT_EQ(x, 18);
    EXPECT_EQ(width, 250 - 36);
    drawn.push_back({text, y, page});
  }
  void NewPage() override { ++page; }
  double fontSize = 0;
  int page = 0;
  std::vector<Drawn> drawn;
};

std::vector<double> Ys(const Recorder& r) {
  std::vector<double> out;
  for (const auto& d : r.drawn) out.push_back(d.y);
  return out;
}

}  // namespace

TEST(PrintLayoutTest, LinesFollowOneAnotherWithTheGap) {
  for (const QString& text : {QString("one\r\ntwo\r\nthree"), QString("one\rtwo\rthree"), QString("one\ntwo\nthree")}) {
    Recorder r;
    int turns = 0;
    PrintLayout::PrintText(r, text, 250, 400, [&] { ++turns; });
    EXPECT_EQ(r.fontSize, 12);
    EXPECT_EQ(Ys(r), (std::vector<double>{18, 30.25, 42.5}));
    EXPECT_EQ(r.drawn[2].text, "three");
    EXPECT_EQ(r.page, 0);
    EXPECT_EQ(turns, 3);
  }
  Recorder empty;
  PrintLayout::PrintText(empty, "a\n\nb", 250, 400);
  EXPECT_EQ(Ys(empty), (std::vector<double>{18, 30.25, 42.5}));  // an empty line's measured height
}

TEST(PrintLayoutTest, PageBreaksAndOversizedParagraphs) {
  // The limit is 100 - 36 = 64: 18, 30.25, 42.5 fit; the fourth line ends at
  // 64.75 and starts a new page at 18.
  Recorder r;
  PrintLayout::PrintText(r, "a\nb\nc\nd\ne", 250, 100);
  EXPECT_EQ(Ys(r), (std::vector<double>{18, 30.25, 42.5, 18, 30.25}));
  EXPECT_EQ(r.drawn[3].page, 1);

  // A paragraph of twelve lines on pages holding four: divided at lines,
  // with no empty page before it, even as the first paragraph.
  Recorder big;
  const QString para(42 * 12, 'x');
  PrintLayout::PrintText(big, para + "\nafter", 250, 100);
  ASSERT_GE(big.drawn.size(), 4u);
  EXPECT_EQ(big.drawn[0].page, 0);
  EXPECT_EQ(big.drawn[0].y, 18);
  QString joined;
  for (size_t i = 0; i + 1 < big.drawn.size(); ++i) joined += QString(big.drawn[i].text).remove('\n');
  EXPECT_EQ(joined, para);
  std::vector<int> pages;
  for (const auto& d : big.drawn) pages.push_back(d.page);
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 3}));  // four lines a page; "after" no longer fits
  EXPECT_EQ(big.drawn[1].text.count('\n'), 3);
  EXPECT_EQ(big.drawn.back().text, "after");

  // Starting low on a page: the big paragraph begins on the next one.
  Recorder low;
  PrintLayout::PrintText(low, "a\nb\nc\n" + para, 250, 100);
  EXPECT_EQ(low.drawn[3].page, 1);
  EXPECT_EQ(low.drawn[3].y, 18);
}

// A page at a time: each step draws one page only, and the steps together
// draw what the whole print draws, with no empty page at the end.
TEST(PrintLayoutTest, APageAStepDrawsWhatTheWholePrintDraws) {
  const QString big(42 * 12, 'x');
  for (const QString& text : {QString("a\nb\nc\nd\ne"), big + "\nafter", "a\nb\nc\n" + big, QString("one")}) {
    SCOPED_TRACE(text.left(12).toStdString());
    Recorder whole;
    PrintLayout::PrintText(whole, text, 250, 100);
    Recorder stepped;
    PrintLayout::TextPrint print(stepped, text, 250, 100);
    int step = 0;
    bool more = true;
    while (more) {
      const size_t before = stepped.drawn.size();
      more = print.NextPage();
      ASSERT_GT(stepped.drawn.size(), before) << "step " << step;
      for (size_t i = before; i < stepped.drawn.size(); ++i) EXPECT_EQ(stepped.drawn[i].page, step);
      ++step;
    }
    EXPECT_TRUE(print.Done());
    EXPECT_FALSE(print.NextPage());
    EXPECT_EQ(step, whole.page + 1);
    EXPECT_EQ(stepped.page, whole.page);
    ASSERT_EQ(stepped.drawn.size(), whole.drawn.size());
    for (size_t i = 0; i < whole.drawn.size(); ++i) {
      EXPECT_EQ(stepped.drawn[i].text, whole.drawn[i].text);
      EXPECT_EQ(stepped.drawn[i].y, whole.drawn[i].y);
    }
  }
}
