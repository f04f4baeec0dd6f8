#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/ICW.h"

namespace {

class ICWTest : public RelativeDbTest {
 protected:
  struct Totals {
    double cms;
    qint64 segments;
    double largest;
    qint64 source;
  };
  Totals Stored(qint64 a, qint64 b) {
    RowSetPtr rs = Db()->Select(
        "Select cMs, NumSegments, LargestSegment, MatchSource from ICWs where RelativeId1 = ? and RelativeId2 = ?",
        {a, b});
    EXPECT_TRUE(rs && rs->RowCount() == 1);
    if (!rs || rs->IsEmpty()) return {};
    return {rs->ColumnAt(0).DoubleValue(), rs->ColumnAt(1).IntegerValue(), rs->ColumnAt(2).DoubleValue(),
            rs->ColumnAt(3).IntegerValue()};
  }
  bool Write(qint64 a, qint64 b, double cms, qint64 segs, double largest, qint64 source, bool replace) {
    ICW icw;
    icw.Constructor();
    icw.RelativeId1 = a;
    icw.RelativeId2 = b;
    icw.cMS = cms;
    icw.NumSegments = segs;
    icw.LargestSegment = largest;
    icw.MatchSource = source;
    return icw.UpdateDatabase(replace);
  }
};

TEST_F(ICWTest, RefusedPairsWriteNothing) {
  const qint64 a = AddRelativeRow("A");
  EXPECT_FALSE(Write(a, a, 10, 1, 5, 1, false));
  EXPECT_FALSE(Write(-1, a, 10, 1, 5, 1, false));
  EXPECT_FALSE(Write(a, -1, 10, 1, 5, 1, false));
  EXPECT_EQ(Count("Select count(*) from ICWs"), 0);
}

TEST_F(ICWTest, KeepMaximumColumnByColumnWithTheLowerIdFirst) {
  const qint64 a = AddRelativeRow("A");
  const qint64 b = AddRelativeRow("B");
  ASSERT_LT(a, b);
  ICW icw;
  icw.Constructor();
  icw.SetValues(b, a, 50.0, 3, 20.0, 2);  // given the wrong way round
  const Totals first = Stored(a, b);
  EXPECT_DOUBLE_EQ(first.cms, 50.0);
  EXPECT_EQ(first.source, 2);
  EXPECT_EQ(Text("Select DateAdded from ICWs"), QDate::currentDate().toString("yyyy-MM-dd"));

  ASSERT_TRUE(Write(a, b, 40.0, 5, 25.0, 6, false));
  Totals t = Stored(a, b);
  EXPECT_DOUBLE_EQ(t.cms, 50.0);
  EXPECT_EQ(t.segments, 5);
  EXPECT_DOUBLE_EQ(t.largest, 25.0);
  EXPECT_EQ(t.source, 0);

  ASSERT_TRUE(Write(b, a, 10.0, 1, 1.0, 2, false));
  t = Stored(a, b);
  EXPECT_DOUBLE_EQ(t.cms, 50.0);
  EXPECT_EQ(t.source, 0);  // once combined, always combined

  ASSERT_TRUE(Write(a, b, 10.0, 1, 1.0, 0, true));
  t = Stored(a, b);
  EXPECT_DOUBLE_EQ(t.cms, 10.0);
  EXPECT_EQ(t.segments, 1);
  EXPECT_DOUBLE_EQ(t.largest, 1.0);
  EXPECT_EQ(Count("Select count(*) from ICWs"), 1);
}

TEST_F(ICWTest, AFailedReadAddsNoSecondRow) {
  const qint64 a = AddRelativeRow("A");
  const qint64 b = AddRelativeRow("B");
  ASSERT_TRUE(Write(a, b, 40.0, 5, 25.0, 1, false));
  App().isConnected = false;  // every read now fails
  EXPECT_FALSE(Write(a, b, 60.0, 5, 25.0, 1, false));
  App().isConnected = true;
  EXPECT_EQ(Count("Select count(*) from ICWs"), 1);
  EXPECT_DOUBLE_EQ(Stored(a, b).cms, 40.0);
}

}  // namespace
