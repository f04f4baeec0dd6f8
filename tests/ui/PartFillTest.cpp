// A fill of parts from the event loop: where its end step runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <QStringList>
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

}  // namespace
