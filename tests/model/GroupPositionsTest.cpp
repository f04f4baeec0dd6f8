#include "GroupTestSupport.h"

using namespace GroupMethods;

namespace {

TEST(GroupPositions, GenerationAndSideOfNumbers) {
  struct Case {
    qint64 seq;
    qint64 generation;
    const char* side;
  };
  const Case cases[] = {{-5, 1, ""},  {-2, 1, ""},      {-1, 1, "?"},     {0, 1, "?"},     {1, 1, "B"},
                        {2, 2, "P"},  {3, 2, "M"},      {4, 3, "P"},      {5, 3, "P"},     {6, 3, "M"},
                        {7, 3, "M"},  {8, 4, "P"},      {9, 4, "P"},      {11, 4, "P"},    {12, 4, "M"},
                        {13, 4, "M"}, {32767, 15, "M"}, {32768, 16, "P"}, {49152, 16, "M"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ToGeneration(c.seq), c.generation) << c.seq;
    EXPECT_EQ(toSequenceSide(c.seq), QString(c.side)) << c.seq;
  }
}

using GroupPositionsDb = GroupDbTest;

TEST_F(GroupPositionsDb, WhereAGroupSits) {
  AddEntry(own, 1, "Me", "", "Smith-Jones");
  AddEntry(own, 2, "Father", "Smith", "Smith-Brown");
  AddEntry(own, 13, "Someone", "X", "O'Hara-Lee");
  EXPECT_EQ(ToGeneration("Smith-Jones", profile), 1);
  EXPECT_EQ(toGroupSide("Smith-Jones", profile), "B");
  EXPECT_EQ(ToGeneration("Smith-Brown", profile), 2);
  EXPECT_EQ(toGroupSide("Smith-Brown", profile), "P");
  EXPECT_EQ(toGroupSeq(profile, "O'Hara-Lee"), 13);  // any character, bound
  EXPECT_EQ(toGroupSide("O'Hara-Lee", profile), "M");
  // The generation lookup ignores letter case; Seq and side do not.
  EXPECT_EQ(ToGeneration("smith-brown", profile), 2);
  EXPECT_EQ(toGroupSeq(profile, "smith-brown"), -1);
  EXPECT_EQ(toGroupSide("smith-brown", profile), "?");
  // Not held, or no such profile.
  EXPECT_EQ(ToGeneration("Nobody-Here", profile), -1);
  EXPECT_EQ(toGroupSeq(profile, "Nobody-Here"), -1);
  EXPECT_EQ(ToGeneration("Smith-Brown", 9999), -1);
  EXPECT_EQ(toGroupSeq(9999, "Smith-Brown"), -1);
  EXPECT_EQ(toGroupSide("Smith-Brown", 9999), "?");
  // No group is on no side, though an entry without a group stands on one.
  AddEntry(own, 3, "Mother", "Jones", "");
  EXPECT_EQ(toGroupSide("", profile), "?");
  EXPECT_EQ(toGroupSide("  ", profile), "?");
  EXPECT_EQ(toGroupSeq(-1, "Smith-Brown"), -1);  // -1 is no profile here
  EXPECT_EQ(toGrpName(own, 2), "Smith-Brown");
  EXPECT_EQ(toGrpName(own, 3), "");
}

}  // namespace
