// A fill of parts from the event loop: where its end step runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <utility>

#include "ui/PartFill.h"

namespace {

using ui::PartFill;

// Runs a fill of `parts` parts and records, turn by turn, what ran.
QStringList RunFill(int parts, PartFill::EndTurn endTurn) {
  QObject owner;
  PartFill fill(&owner);
  QStringList ran;
  int done = 0;
  fill.Start(
      [&](size_t) {
        ran << QStringLiteral("part");
        return ++done < parts;
      },
      [&] { ran << QStringLiteral("end"); }, endTurn);
  for (int turn = 0; turn < 10 && fill.Active(); ++turn) {
    ran << QStringLiteral("|");
    QApplication::processEvents();
  }
  EXPECT_FALSE(fill.Active());
  return ran;
}

TEST(PartFill, AnEndInATurnOfItsOwnFollowsTheLastOfSeveralParts) {
  const struct {
    int parts;
    PartFill::EndTurn endTurn;
    const char* expected;
  } cases[] = {
      {1, PartFill::EndTurn::AfterLastPart, "part end"},
      {1, PartFill::EndTurn::OwnTurn, "part end"},
      {3, PartFill::EndTurn::AfterLastPart, "part | part | part end"},
      {3, PartFill::EndTurn::OwnTurn, "part | part | part | end"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunFill(c.parts, c.endTurn).join(' '), QString::fromLatin1(c.expected))
        << c.parts << " parts, end turn " << static_cast<int>(c.endTurn);
}

// Until its end step has run the fill is under way: Finish runs it too.
TEST(PartFill, FinishRunsTheEndStepOfItsOwnTurn) {
  QObject owner;
  PartFill fill(&owner);
  int parts = 0, ends = 0;
  fill.Start([&](size_t) { return ++parts < 3; }, [&] { ++ends; }, PartFill::EndTurn::OwnTurn);
  fill.Finish();
  EXPECT_EQ(parts, 3);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(fill.Active());
}

// A part that reads its rows once, in the first part, and lists them over
// the next ones: what it keeps carries from part to part.
TEST(PartFill, AMutablePartKeepsWhatItReadFromPartToPart) {
  QObject owner;
  PartFill fill(&owner);
  int reads = 0;
  QStringList listed;
  fill.Start([&, read = std::function<QStringList()>([&] {
                   ++reads;
                   return QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
                 }),
              rows = QStringList()](size_t) mutable {
    if (read) rows = std::exchange(read, nullptr)();
    listed << rows.takeFirst();
    return !rows.isEmpty();
  });
  for (int turn = 0; turn < 10 && fill.Active(); ++turn) QApplication::processEvents();
  EXPECT_FALSE(fill.Active());
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(listed.join(' '), QStringLiteral("a b c"));
}

// A command over the whole list asked during a fill: the rest is listed a
// part a turn, the window's events taken between, and the command runs once,
// after the end step. Asked with no fill under way, it runs at once.
TEST(PartFill, ACommandOverTheWholeListRunsOnceAfterTheEndStep) {
  QObject owner;
  PartFill fill(&owner);
  QStringList ran;
  int done = 0;
  fill.Start(
      [&](size_t) {
        ran << QStringLiteral("part");
        return ++done < 3;
      },
      [&] { ran << QStringLiteral("end"); }, PartFill::EndTurn::OwnTurn);
  QTimer::singleShot(0, &owner, [&] { ran << QStringLiteral("event"); });
  fill.WhenWhole("all", [&] { ran << QStringLiteral("all"); });
  fill.WhenWhole("all", [&] { ran << QStringLiteral("all again"); });
  fill.WhenWhole("sort", [&] { ran << QStringLiteral("sort"); });
  EXPECT_TRUE(fill.Active());
  for (int turn = 0; turn < 10 && fill.Active(); ++turn) QApplication::processEvents();
  EXPECT_FALSE(fill.Active());
  EXPECT_EQ(ran.join(' '), QStringLiteral("part part event part end all sort"));

  fill.WhenWhole("all", [&] { ran << QStringLiteral("now"); });
  EXPECT_EQ(ran.last(), QStringLiteral("now"));
}

// A new fill, or Stop, drops the commands asked over the list before it.
TEST(PartFill, ANewFillOrStopDropsTheWaitingCommand) {
  for (const bool restart : {true, false}) {
    QObject owner;
    PartFill fill(&owner);
    int ran = 0, ends = 0;
    auto part = [n = 0](size_t) mutable { return ++n < 3; };
    fill.Start(part, [&] { ++ends; });
    fill.WhenWhole("all", [&] { ++ran; });
    if (restart) fill.Start(part, [&] { ++ends; });
    else fill.Stop();
    for (int turn = 0; turn < 10 && fill.Active(); ++turn) QApplication::processEvents();
    EXPECT_EQ(ran, 0) << restart;
    EXPECT_EQ(ends, restart ? 1 : 0) << restart;
  }
}

// An end step that begins another fill leaves the list not whole: the
// command waits no further, it is dropped with the fill it was asked over.
TEST(PartFill, ACommandIsDroppedWhenTheEndStepBeginsAnotherFill) {
  QObject owner;
  PartFill fill(&owner);
  int ran = 0;
  fill.Start([n = 0](size_t) mutable { return ++n < 2; },
             [&] { fill.Start([n = 0](size_t) mutable { return ++n < 2; }); });
  fill.WhenWhole("all", [&] { ++ran; });
  for (int turn = 0; turn < 10 && fill.Active(); ++turn) QApplication::processEvents();
  EXPECT_FALSE(fill.Active());
  EXPECT_EQ(ran, 0);
}

}  // namespace
