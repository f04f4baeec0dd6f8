#include <gtest/gtest.h>

#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"

namespace {

using Ids = std::vector<qint64>;

class ICWMethodsTest : public SegmentFixture {
 protected:
  qint64 Pair(qint64 a, qint64 b, double cms, qint64 source = 1, bool ordered = true) {
    return Add("ICWs", DatabaseRow()
                           .Set("RelativeId1", ordered ? std::min(a, b) : std::max(a, b))
                           .Set("RelativeId2", ordered ? std::max(a, b) : std::min(a, b))
                           .Set("cMs", cms)
                           .Set("MatchSource", source)
                           .Set("NumSegments", 1)
                           .Set("LargestSegment", cms));
  }
};

TEST_F(ICWMethodsTest, ListOrderWithAndWithoutARange) {
  const qint64 low = Relative("low");
  const qint64 r = Relative("R");
  const qint64 a = Relative("a"), b = Relative("b"), c = Relative("c");
  Pair(r, a, 49.7);
  Pair(r, b, 20.0);
  Pair(r, c, 50.4);
  Pair(low, r, 60.0);  // found through RelativeId2
  EXPECT_EQ(ICWMethods::ToICWs(r, 0, 0), (Ids{c, a, b, low, r}));
  EXPECT_EQ(ICWMethods::ToICWs(r, 10, 0), (Ids{c, a, b, low, r}));  // no maximum: no range
  EXPECT_EQ(ICWMethods::ToICWs(r, 20, 50), (Ids{b, a, r}));
  EXPECT_EQ(ICWMethods::ToICWs(Relative("alone"), 0, 0).size(), 1u);

  Pair(r, a, 70.0, 1, false);  // the same pair stored in the other column order
  const Ids again = ICWMethods::ToICWs(r, 0, 0);
  EXPECT_EQ(std::count(again.begin(), again.end(), a), 1);
}

TEST_F(ICWMethodsTest, PruningKeepsPartnersSharingAnOverlappingSegment) {
  qint64 own = 0;
  const qint64 p = MakeProfile("AB", &own, true);
  const qint64 r = Relative("R");
  const qint64 sharer = Relative("sharer");      // overlaps R's segment with the profile
  const qint64 toucher = Relative("toucher");    // ends exactly where R's segment starts
  const qint64 coa = Relative("coa");            // its row's source has no segment data
  const qint64 combined = Relative("combined");  // source 0 rows are never removed
  auto linked = [&](qint64 rel, int chr, double s, double e) { SegmentLink(p, Segment(own, rel, chr, s, e), rel); };
  linked(r, 5, 20, 40);
  linked(sharer, 5, 30, 60);
  linked(toucher, 5, 10, 20);
  linked(coa, 9, 1, 5);
  Pair(r, own, 60, 1);
  Pair(r, sharer, 20, 2);
  Pair(r, toucher, 15, 2);
  Pair(r, coa, 12, 4);
  Pair(r, combined, 11, 0);

  EXPECT_EQ(ICWMethods::RemoveICWsNotShared(r), 1);
  const auto left = Db()->Select("SELECT RelativeId1, RelativeId2 FROM ICWs ORDER BY Id");
  ASSERT_EQ(left->RowCount(), 4);
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs WHERE RelativeId2 = ? OR RelativeId1 = ?", {toucher, toucher}), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs WHERE ? IN (RelativeId1, RelativeId2)", {own}), 1);

  EXPECT_EQ(ICWMethods::RemoveICWsNotShared(own), 0);  // a profile's own relative
  const qint64 noSegments = Relative("no segments");
  Pair(noSegments, toucher, 30, 2);
  EXPECT_EQ(ICWMethods::RemoveICWsNotShared(noSegments), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs WHERE RelativeId1 = ?", {std::min(noSegments, toucher)}), 1);
}

TEST_F(ICWMethodsTest, AFailedOverlapReadRemovesNothing) {
  qint64 own = 0;
  const qint64 p = MakeProfile("AB", &own, true);
  const qint64 r = Relative("R");
  const qint64 sharer = Relative("sharer");
  SegmentLink(p, Segment(own, r, 5, 20, 40), r);
  SegmentLink(p, Segment(own, sharer, 5, 30, 60), sharer);
  Pair(r, sharer, 20, 2);
  // The segments of R still read, the overlap search cannot.
  ASSERT_TRUE(Db()->Execute("ALTER TABLE ProfileToMatches RENAME TO ProfileToMatchesAway"));
  EXPECT_EQ(ICWMethods::RemoveICWsNotShared(r), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs WHERE RelativeId1 = ? AND RelativeId2 = ?",
                  {std::min(r, sharer), std::max(r, sharer)}),
            1);
}

TEST_F(ICWMethodsTest, PairRowIsFoundEditedAndDeletedWithTheIdsInEitherOrder) {
  qint64 own = 0;
  const qint64 profile = MakeProfile("AB", &own, true);
  const qint64 r = Relative("R"), s = Relative("S");
  // Segment count before cM; the ids come reversed.
  ICWMethods::UpdateICW(r, own, 3, 45.5, 20.25, 2, false);
  RowSetPtr row = ICWMethods::ToICW(r, own);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Column("RelativeId1").IntegerValue(), std::min(r, own));
  EXPECT_EQ(row->Column("NumSegments").IntegerValue(), 3);
  EXPECT_DOUBLE_EQ(row->Column("cMs").DoubleValue(), 45.5);
  EXPECT_DOUBLE_EQ(row->Column("LargestSegment").DoubleValue(), 20.25);
  const qint64 id = ICWMethods::HasAnICW(own, r);
  EXPECT_EQ(id, row->Column("Id").IntegerValue());
  EXPECT_EQ(ICWMethods::HasAnICW(s, own), -1);

  auto stored = [&](const char* column) {
    return Db()->Select(QStringLiteral("SELECT %1, typeof(%1) FROM ICWs WHERE Id = ?").arg(column), {id});
  };
  // The edit overwrites, without keep-maximum; the field name's case does not matter.
  EXPECT_EQ(ICWMethods::SetICWField(r, "numsegments", "2", profile), "2");
  EXPECT_EQ(stored("NumSegments")->ColumnAt(1).StringValue(), "integer");
  EXPECT_EQ(stored("NumSegments")->ColumnAt(0).IntegerValue(), 2);
  EXPECT_EQ(ICWMethods::SetICWField(r, "cMs", "12.5", profile), "12.5");
  EXPECT_EQ(stored("cMs")->ColumnAt(1).StringValue(), "real");
  EXPECT_DOUBLE_EQ(stored("cMs")->ColumnAt(0).DoubleValue(), 12.5);
  // Refused: nothing is written and the cell is told so.
  EXPECT_EQ(ICWMethods::SetICWField(r, "cMs", "lots", profile), "");
  EXPECT_EQ(ICWMethods::SetICWField(r, "RelativeId1", "1", profile), "");
  EXPECT_EQ(ICWMethods::SetICWField(r, "cMs = 0, RelativeId2", "1", profile), "");
  EXPECT_DOUBLE_EQ(stored("cMs")->ColumnAt(0).DoubleValue(), 12.5);
  EXPECT_EQ(Count("SELECT RelativeId2 FROM ICWs WHERE Id = ?", {id}), std::max(r, own));
  // No row for that relative, or no current profile: the text back, no row made.
  EXPECT_EQ(ICWMethods::SetICWField(s, "cMs", "9", profile), "9");
  SetTestProfile(nullptr);
  EXPECT_EQ(ICWMethods::SetICWField(r, "cMs", "9", Profile::IdOf(app.Main().CurrentProfile())), "9");
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 1);
  EXPECT_DOUBLE_EQ(stored("cMs")->ColumnAt(0).DoubleValue(), 12.5);

  ICWMethods::DeleteICW(s, own);  // no such pair
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 1);
  ICWMethods::DeleteICW(own, r);
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 0);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

// The one write of a pair says whether it wrote: refused pairs and a failed
// read write nothing; otherwise the pair is added, kept at its maximum, or
// replaced.
TEST_F(ICWMethodsTest, UpdateICWSaysWhetherItWroteARow) {
  const qint64 a = Relative("A"), b = Relative("B");
  ASSERT_LT(a, b);
  EXPECT_FALSE(ICWMethods::UpdateICW(a, a, 1, 10.0, 5.0, 1, false));
  EXPECT_FALSE(ICWMethods::UpdateICW(-1, a, 1, 10.0, 5.0, 1, true));
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 0);

  auto totals = [&] {
    RowSetPtr rs = Db()->Select(QStringLiteral("SELECT cMs || ' ' || NumSegments || ' ' || LargestSegment || ' ' || "
                                               "MatchSource FROM ICWs WHERE RelativeId1 = ? AND RelativeId2 = ?"),
                                {a, b});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString();
  };
  EXPECT_TRUE(ICWMethods::UpdateICW(b, a, 2, 30.0, 12.5, 1, false));  // added, the lower id first
  EXPECT_EQ(totals(), "30.0 2 12.5 1");
  EXPECT_TRUE(ICWMethods::UpdateICW(a, b, 1, 40.0, 10.0, 2, false));  // each total at its maximum, sources mixed
  EXPECT_EQ(totals(), "40.0 2 12.5 0");
  EXPECT_TRUE(ICWMethods::UpdateICW(b, a, 1, 20.0, 8.0, 0, true));  // replaced
  EXPECT_EQ(totals(), "20.0 1 8.0 0");
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 1);
  // The same totals again: the source and date are still written; a total
  // stored as NULL is written as the number.
  ASSERT_TRUE(Db()->Execute(QStringLiteral("UPDATE ICWs SET MatchSource = 3, DateAdded = '2000-01-01'")));
  EXPECT_TRUE(ICWMethods::UpdateICW(a, b, 1, 20.0, 8.0, 2, true));
  EXPECT_EQ(totals(), "20.0 1 8.0 0");
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs WHERE DateAdded = '2000-01-01'"), 0);
  ASSERT_TRUE(Db()->Execute(QStringLiteral("UPDATE ICWs SET cMs = NULL, MatchSource = 2")));
  EXPECT_TRUE(ICWMethods::UpdateICW(a, b, 1, 0.0, 8.0, 2, true));
  EXPECT_EQ(totals(), "0.0 1 8.0 2");
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs WHERE typeof(cMs) = 'real'"), 1);

  ASSERT_TRUE(Db()->Execute(QStringLiteral("ALTER TABLE ICWs RENAME TO ICWsOld")));
  EXPECT_FALSE(ICWMethods::UpdateICW(a, b, 9, 90.0, 45.0, 1, false));
  EXPECT_EQ(Count("SELECT count(*) FROM ICWsOld"), 1);
}

}  // namespace
