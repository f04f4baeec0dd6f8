// A list filling in parts while the project's connection is lent to a
// statement beside the window: no part meets the loan, and the next one
// runs once the connection is back, ahead of the commands that waited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "LoanBeside.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/LoanWait.h"
#include "model/SegmentMapCheck.h"
#include "ui/PartFill.h"

namespace {

class FillMeetsALoanTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  }
};

TEST_F(FillMeetsALoanTest, TheNextPartRunsOnceTheLoanEndsAheadOfTheCommandsWaiting) {
  ui::PartFill fill(frame);
  int rows = 0, partsDuringLoan = 0;
  bool lent = false;
  LoanBeside loan;
  // Five parts of 300 rows: the first at once, the rest meet the loan.
  auto part = [&](size_t) {
    if (lent) ++partsDuringLoan;
    rows += 300;
    return rows < 1500;
  };
  bool ended = false;
  fill.Start(part, [&] { ended = true; });
  ASSERT_EQ(rows, 300);
  loan.Lend();
  lent = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
  // A command asked during the loan, after the fill was under way.
  int rowsSeenByCommand = -1;
  AfterLoan(frame, [&] { rowsSeenByCommand = rows; });
  // Turns of the event loop while lent: no part runs.
  for (int turn = 0; turn < 20; ++turn) QApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(rows, 300);
  EXPECT_EQ(rowsSeenByCommand, -1);
  lent = false;
  loan.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rowsSeenByCommand >= 0; }));
  // Work under way goes on first: the fill's next part ran before it.
  EXPECT_GE(rowsSeenByCommand, 600);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }));
  EXPECT_EQ(rows, 1500);
  EXPECT_EQ(partsDuringLoan, 0);
  EXPECT_FALSE(fill.Active());
}

// A fill stopped while its next part waits for the loan runs no more parts;
// one started in its place runs its own once the connection is back.
TEST_F(FillMeetsALoanTest, AFillStoppedDuringTheLoanRunsNoMore) {
  ui::PartFill fill(frame);
  int first = 0, second = 0;
  LoanBeside loan;
  loan.Lend();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
  fill.Start([&](size_t) { return ++first < 3; });
  EXPECT_EQ(first, 0);
  fill.Start([&](size_t) { return ++second < 3; });
  EXPECT_EQ(second, 0);
  loan.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fill.Active(); }));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 3);
}

}  // namespace
