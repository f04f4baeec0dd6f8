/*
 * Checks the history as a ring whose last entry is the page on view. Back moves the last entry to
 * the front and Forward moves the first to the end; both return the new last entry.
 */
#include <gtest/gtest.h>

#include "ui/PageHistory.h"

using Pages = std::vector<int>;

TEST(PageHistory, RecordKeepsEachPageOnceWithTheLatestLast) {
  PageHistory h;
  for (int p : {1, 7, 3, 7}) h.Record(p);
  EXPECT_EQ(h.Pages(), (Pages{1, 3, 7}));
  h.Record(2);
  h.Record(1);
  EXPECT_EQ(h.Pages(), (Pages{3, 7, 2, 1}));
}

TEST(PageHistory, BackAndForwardTurnTheRing) {
  PageHistory h;
  for (int p : {1, 3, 7}) h.Record(p);
  // From 1, 3, 7 the 7 goes to the front, giving 7, 1, 3, so page 3 is now on view.
  EXPECT_EQ(h.Back(), 3);
  EXPECT_EQ(h.Pages(), (Pages{7, 1, 3}));
  EXPECT_EQ(h.Back(), 1);
  EXPECT_EQ(h.Pages(), (Pages{3, 7, 1}));
  EXPECT_EQ(h.Forward(), 3);
  EXPECT_EQ(h.Pages(), (Pages{7, 1, 3}));
  EXPECT_EQ(h.Forward(), 7);
  EXPECT_EQ(h.Pages(), (Pages{1, 3, 7}));
}

TEST(PageHistory, ShowingAPageAfterMovingBackKeepsTheTurnedOrder) {
  PageHistory h;
  for (int p : {1, 3, 7}) h.Record(p);
  h.Back();  // 7, 1, 3 with page 3 on view
  h.Record(5);
  EXPECT_EQ(h.Pages(), (Pages{7, 1, 3, 5}));
  EXPECT_EQ(h.Back(), 3);
}

TEST(PageHistory, CyclesThroughEveryPageAndEmptyOrSingleHistoriesStay) {
  PageHistory h;
  // An empty history answers -1, while a single page answers itself.
  EXPECT_EQ(h.Back(), -1);
  EXPECT_EQ(h.Forward(), -1);
  h.Record(4);
  EXPECT_EQ(h.Back(), 4);
  EXPECT_EQ(h.Forward(), 4);
  EXPECT_EQ(h.Pages(), (Pages{4}));
  for (int p : {2, 9, 12}) h.Record(p);
  std::vector<int> seen;
  // Four steps over four pages make a full turn, so the order ends as it began.
  for (int i = 0; i < 4; ++i) seen.push_back(h.Back());
  EXPECT_EQ(seen, (Pages{9, 2, 4, 12}));
  EXPECT_EQ(h.Pages(), (Pages{4, 2, 9, 12}));
}
