/*
 * Calls each picture getter twice and checks that both calls give the same pixmap object, of the
 * expected size and not blank.
 */
#include <gtest/gtest.h>

#include "ui/Images.h"

TEST(Images, EachPictureIsDrawnOnceAtItsControlsSize) {
  struct Case {
    const QPixmap& (*get)();
    int w, h;
  };
  const Case cases[] = {{Images::Help, 20, 20},   {Images::Back, 24, 24},      {Images::Forward, 24, 24},
                        {Images::Search, 24, 24}, {Images::BlueBack, 24, 24},  {Images::BlueForward, 24, 24},
                        {Images::Delete, 24, 24}, {Images::SmallTNWK, 65, 65}, {Images::Donate, 77, 22}};
  for (const Case& c : cases) {
    const QPixmap& first = c.get();
    // Compares addresses, so a getter that drew an equal picture again would fail.
    EXPECT_EQ(&first, &c.get());
    EXPECT_EQ(first.size(), QSize(c.w, c.h));
    // Something is drawn: not every pixel is transparent.
    const QImage image = first.toImage();
    bool painted = false;
    for (int y = 0; y < image.height() && !painted; ++y)
      for (int x = 0; x < image.width() && !painted; ++x) painted = qAlpha(image.pixel(x, y)) != 0;
    EXPECT_TRUE(painted);
  }
  // Size and visible pixels alone would not notice two getters sharing one drawing.
  EXPECT_NE(Images::Back().toImage(), Images::Forward().toImage());
  EXPECT_NE(Images::Back().toImage(), Images::BlueBack().toImage());
}
