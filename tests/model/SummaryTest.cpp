/*
 * Checks how the shared totals of two relatives (sum of cMs, number of segments, largest segment)
 * are read from ICWs, worked out from segments when no row is stored, and written back. The lookup
 * tests separate the calls that may store a row from those that only read. The summary tests link
 * segments to profiles, call SummarizeSharedCMS and then hold the batch call and the stepwise pass
 * to the same rows. An ICWs row carries the smaller relative id in RelativeId1, so rows added by
 * hand and lookups order the pair with min and max.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/SummaryMethods.h"

namespace {

using Values = std::array<double, 3>;

// Stands in for the relative list: the row it redraws on being told, that
// of the relative shown.
class Hooks : public MainHooks {
 public:
  // The connection uses told as its context object and ends with it. told is declared after
  // refreshed and so is destroyed first, which keeps a late signal from writing into a destroyed
  // vector. shown is read when the signal arrives, so a test can set it after construction.
  Hooks() {
    QObject::connect(&App().Events(), &ProjectEvents::SharedTotalsChanged, &told, [this] {
      refreshed.push_back({shown, 1, -1});
    });
  }
  long long shown = -1;
  std::vector<std::array<long long, 3>> refreshed;
  QObject told;
};

class SummaryTest : public SegmentFixture {
 protected:
  // The hooks are installed before the profile is made, and the profile's own relative lands in
  // own, the end of the pair that most lookups below use.
  void SetUp() override {
    SegmentFixture::SetUp();
    app.SetMainHooks(&hooks);
    profile = MakeProfile("AB", &own, true);
  }
  // The base tears down while the hooks are still installed. The pointer is cleared afterwards,
  // before the hooks member is destroyed, so the application is not left pointing at it.
  void TearDown() override {
    SegmentFixture::TearDown();
    app.SetMainHooks(nullptr);
  }
  // The ids may come in either order. A missing row gives -1 three times, which cannot be confused
  // with a stored row of zeros, and then source keeps the value it had.
  Values Stored(qint64 a, qint64 b, qint64* source = nullptr) {
    auto rs = Db()->Select(
        "SELECT cMs, NumSegments, LargestSegment, MatchSource FROM ICWs WHERE RelativeId1 = ? "
        "AND RelativeId2 = ?",
        {std::min(a, b), std::max(a, b)});
    if (!rs || rs->IsEmpty()) return {-1, -1, -1};
    if (source) *source = rs->ColumnAt(3).IntegerValue();
    return {rs->ColumnAt(0).DoubleValue(), rs->ColumnAt(1).DoubleValue(), rs->ColumnAt(2).DoubleValue()};
  }
  qint64 Icws() { return Count("SELECT count(*) FROM ICWs"); }
  Hooks hooks;
  qint64 own = 0, profile = 0;
};

TEST_F(SummaryTest, StoredTotalsAreReadAsTheyAre) {
  const qint64 x = Relative("X");
  Add("ICWs", DatabaseRow()
                  .Set("RelativeId1", std::min(own, x))
                  .Set("RelativeId2", std::max(own, x))
                  .Set("cMs", 12.5)
                  .Set("NumSegments", 2)
                  .Set("LargestSegment", 7.4));
  // The pair is asked for in both orders, and both must find the one stored row.
  EXPECT_EQ(ICWMethods::ToICWValues(App().Main().CurrentProfile(), x, own, false), (Values{12.5, 2, 7.4}));
  EXPECT_EQ(ICWMethods::ToICWValues(App().Main().CurrentProfile(), own, x, false), (Values{12.5, 2, 7.4}));
  EXPECT_EQ(Icws(), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToRelative"), 0);  // nothing written
}

TEST_F(SummaryTest, MissingTotalsAreWorkedOutFromSegmentsAndStored) {
  const qint64 x = Relative("X");
  Segment(own, x, 1, 1, 10, 10, 2);
  Segment(own, x, 23, 1, 10, 20, 2);  // X and every chromosome count here
  Segment(own, x, 0, 0, 0, 5, 6);     // the last row read decides the source
  // 10 + 20 + 5 gives 35 over three segments, the largest being 20. Chromosomes 23 and 0 are in
  // the sum, unlike in SummarizeSharedCMS, which leaves 23 out of it.
  EXPECT_EQ(ICWMethods::ToICWValues(App().Main().CurrentProfile(), x, own, false), (Values{35, 3, 20}));
  qint64 source = -1;
  EXPECT_EQ(Stored(own, x, &source), (Values{35, 3, 20}));
  EXPECT_EQ(source, 6);
  // One end of the pair is the current profile's own relative, so storing the totals also links
  // the other end to that profile.
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToRelative WHERE ProfileId = ? AND RelativeId = ?", {profile, x}), 1);
  // The second call, with the ends swapped, must not add a second link.
  EXPECT_EQ(ICWMethods::ToICWValues(App().Main().CurrentProfile(), own, x, false), (Values{35, 3, 20}));
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToRelative"), 1);
}

TEST_F(SummaryTest, EmptyPairsAreStoredOnlyWhenAsked) {
  const qint64 y = Relative("Y"), z = Relative("Z");
  // The last argument decides what happens to a pair without segments: true returns zeros and
  // stores nothing, false stores a row of zeros.
  EXPECT_EQ(ICWMethods::ToICWValues(App().Main().CurrentProfile(), y, own, true), (Values{0, 0, 0}));
  EXPECT_EQ(Icws(), 0);
  EXPECT_EQ(ICWMethods::ToICWValues(App().Main().CurrentProfile(), y, own, false), (Values{0, 0, 0}));
  EXPECT_EQ(Stored(y, own), (Values{0, 0, 0}));
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToRelative WHERE RelativeId = ?", {y}), 1);
  // Neither end is the profile's own relative: no profile link.
  EXPECT_EQ(ICWMethods::toDNAShared(App().Main().CurrentProfile(), y, z), 0.0);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToRelative WHERE RelativeId = ?", {z}), 0);
  // The rows are y with own, and y with z. The second one was stored by toDNAShared even though it
  // made no link.
  EXPECT_EQ(Icws(), 2);
}

TEST_F(SummaryTest, FailedReadStoresNothing) {
  const qint64 x = Relative("X");
  Segment(own, x, 1, 1, 10, 10);
  // With the table renamed the read fails, which must not be taken for a pair without a row.
  // Otherwise the segment's total of 10 would be returned, where zeros are expected.
  ASSERT_TRUE(Db()->Execute("ALTER TABLE ICWs RENAME TO ICWsGone"));
  EXPECT_EQ(ICWMethods::ToICWValues(App().Main().CurrentProfile(), x, own, false), (Values{0, 0, 0}));
  ASSERT_TRUE(Db()->Execute("ALTER TABLE ICWsGone RENAME TO ICWs"));
  EXPECT_EQ(Icws(), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToRelative"), 0);
}

TEST_F(SummaryTest, ReadOnlyTotalsMatchTheWritingFormButStoreNothing) {
  const qint64 stored = Relative("S"), fromSegments = Relative("F"), none = Relative("N");
  Add("ICWs", DatabaseRow()
                  .Set("RelativeId1", std::min(own, stored))
                  .Set("RelativeId2", std::max(own, stored))
                  .Set("cMs", 12.5)
                  .Set("NumSegments", 2)
                  .Set("LargestSegment", 7.4));
  Segment(own, fromSegments, 1, 1, 10, 10);
  Segment(own, fromSegments, 2, 1, 10, 25);
  // The three sources of an answer in turn: the stored row, the segments (10 + 25 = 35, largest
  // 25) and nothing at all. The single ICWs row counted afterwards is the one added by hand above.
  EXPECT_EQ(ICWMethods::ReadICWValues(stored, own), (Values{12.5, 2, 7.4}));
  EXPECT_EQ(ICWMethods::ReadICWValues(own, fromSegments), (Values{35, 2, 25}));
  EXPECT_EQ(ICWMethods::ReadICWValues(none, own), (Values{0, 0, 0}));
  EXPECT_EQ(Icws(), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToRelative"), 0);
}

TEST_F(SummaryTest, StoredOnlyLookupsNeverWrite) {
  const qint64 x = Relative("X");
  Segment(own, x, 1, 1, 10, 10);
  // The pair has a segment of 10 cMs but no ICWs row. These two lookups read only the stored row,
  // so they answer 0 and an empty name instead of working the total out.
  EXPECT_EQ(ICWMethods::toSharedDNA(x, own), 0.0);
  EXPECT_EQ(ICWMethods::toRelationship(x, own), "");
  EXPECT_EQ(Icws(), 0);
  struct Case {
    double cms;
    const char* name;
  };
  // The values 17.9 and 18 sit on either side of a limit, which shows that 18 itself already
  // belongs to the closer relationship. A stored total of 0 has no name.
  for (const Case c : {Case{0, ""}, Case{17.9, "Distant Cousin"}, Case{18, "4th Cousin"}, Case{1139, "Close Family"}}) {
    // The table is emptied each time round so that the pair has exactly one row, the one with this
    // case's total.
    Db()->Execute("DELETE FROM ICWs");
    Add("ICWs",
        DatabaseRow().Set("RelativeId1", std::min(own, x)).Set("RelativeId2", std::max(own, x)).Set("cMs", c.cms));
    EXPECT_EQ(ICWMethods::toRelationship(own, x), c.name) << c.cms;
    EXPECT_DOUBLE_EQ(ICWMethods::toSharedDNA(x, own), c.cms);
  }
}

TEST_F(SummaryTest, SummaryCountsEverySegmentAndSumsTheAutosomes) {
  qint64 own2 = 0;
  const qint64 profile2 = MakeProfile("CD", &own2);
  const qint64 r = Relative("R");
  // Stores a segment between the profile's own relative o and r, and links it to profile p. The
  // summary then gives one ICWs row for each profile's own relative.
  auto linked = [&](qint64 p, qint64 o, int chr, double cms, qint64 source) {
    SegmentLink(p, Segment(o, r, chr, 1, 10, cms, source), r);
  };
  // For own the sum is 10 + 7 = 17, since the 25 on chromosome 23 is left out of it. That segment
  // still counts as one of three and as the largest, hence 17, 3, 25.
  linked(profile, own, 3, 10, 0);
  linked(profile, own, 23, 25, 2);
  linked(profile, own, 5, 7, 0);
  linked(profile2, own2, 23, 9, 1);  // only X: total 0
  linked(profile2, own2, 23, 11, 0);
  // A stored row with larger totals is overwritten.
  Add("ICWs", DatabaseRow()
                  .Set("RelativeId1", std::min(r, own))
                  .Set("RelativeId2", std::max(r, own))
                  .Set("cMs", 99.0)
                  .Set("NumSegments", 9)
                  .Set("LargestSegment", 50.5)
                  .Set("MatchSource", 2));
  // The second argument is false, so no refresh is announced, as the empty hooks list confirms at
  // the end.
  ICWMethods::SummarizeSharedCMS(r, false);
  qint64 source = -1;
  EXPECT_EQ(Stored(r, own, &source), (Values{17, 3, 25}));
  EXPECT_EQ(source, 2);
  EXPECT_EQ(Stored(r, own2, &source), (Values{0, 2, 11}));
  EXPECT_EQ(source, 1);  // a later link of source 0 does not replace it
  EXPECT_TRUE(hooks.refreshed.empty());
}

TEST_F(SummaryTest, SummaryOfARelativeWithoutSegmentsWritesNothingButStillRefreshes) {
  const qint64 r = Relative("R");
  Add("ICWs", DatabaseRow().Set("RelativeId1", std::min(r, own)).Set("RelativeId2", std::max(r, own)).Set("cMs", 40.0));
  // The recorded row must carry the relative shown, 777, and not r, whose summary was asked for.
  hooks.shown = 777;
  ICWMethods::SummarizeSharedCMS(r, true);
  // Without linked segments the summary leaves the stored 40 alone instead of overwriting it with
  // zeros.
  EXPECT_EQ(Stored(r, own)[0], 40.0);
  ASSERT_EQ(hooks.refreshed.size(), 1u);
  EXPECT_EQ(hooks.refreshed[0], (std::array<long long, 3>{777, 1, -1}));
}

TEST_F(SummaryTest, LinkWithoutItsSegmentCountsAsAnEmptySegment) {
  const qint64 r = Relative("R");
  SegmentLink(profile, Segment(own, r, 4, 1, 10, 12, 1), r);
  Db()->Execute("PRAGMA foreign_keys = OFF");
  SegmentLink(profile, 424242, r);
  Db()->Execute("PRAGMA foreign_keys = ON");
  ICWMethods::SummarizeSharedCMS(r, false);
  // The missing segment adds 0 cMs but still raises the number: 12 in all, two segments, largest
  // 12.
  EXPECT_EQ(Stored(r, own), (Values{12, 2, 12}));
}

// Every ICWs row, in Id order, as text.
QStringList IcwRows(Database& db) {
  // Id and DateAdded are part of the text, so two equal lists also mean that the rows were created
  // in the same order. A failed select gives an empty list.
  QStringList rows;
  auto rs = db.Select(
      "SELECT Id, RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment, DateAdded "
      "FROM ICWs ORDER BY Id");
  for (int i = 0; rs && i < rs->RowCount(); ++i) {
    QStringList fields;
    for (int c = 0; c < rs->ColumnCount(); ++c) fields << rs->At(i, c).StringValue();
    rows << fields.join('|');
  }
  return rows;
}

// The per-relative call sets the expected rows inside a transaction that is rolled back. Each
// other form then starts from the same stored rows and has to arrive at the same text.
TEST_F(SummaryTest, BatchStoresWhatThePerRelativeCallStores) {
  qint64 own2 = 0;
  const qint64 profile2 = MakeProfile("CD", &own2);
  std::vector<qint64> ids;
  // No segments, with a stored row that must stay as it is.
  const qint64 none = Relative("none");
  Add("ICWs", DatabaseRow()
                  .Set("RelativeId1", std::min(none, own))
                  .Set("RelativeId2", std::max(none, own))
                  .Set("cMs", 40.0)
                  .Set("NumSegments", 4)
                  .Set("MatchSource", 1));
  ids.push_back(none);
  // Segments to both profiles, X among them, mixed sources, and a stored
  // row with larger totals and another source.
  const qint64 both = Relative("both");
  auto linked = [&](qint64 p, qint64 o, qint64 r, int chr, double cms, qint64 source) {
    SegmentLink(p, Segment(o, r, chr, 1, 10, cms, source), r);
  };
  // The totals with own become 10 + 7.25 = 17.25, three segments, largest 25 from chromosome 23.
  // The larger stored row added below must give way to them.
  linked(profile, own, both, 3, 10, 0);
  linked(profile, own, both, 23, 25, 2);
  linked(profile, own, both, 5, 7.25, 6);
  linked(profile2, own2, both, 23, 9, 1);
  linked(profile2, own2, both, 7, 11, 0);
  Add("ICWs", DatabaseRow()
                  .Set("RelativeId1", std::min(both, own))
                  .Set("RelativeId2", std::max(both, own))
                  .Set("cMs", 99.0)
                  .Set("NumSegments", 9)
                  .Set("LargestSegment", 50.5)
                  .Set("MatchSource", 2));
  ids.push_back(both);
  // A link whose segment is gone, and a link of a profile that is gone.
  const qint64 odd = Relative("odd");
  linked(profile2, own2, odd, 1, 6, 2);
  Db()->Execute("PRAGMA foreign_keys = OFF");
  SegmentLink(profile2, 424242, odd);
  // No profile has the id profile + 1000, so this link too can only be stored while foreign keys
  // are off.
  SegmentLink(profile + 1000, Segment(own, odd, 2, 1, 10, 8, 1), odd);
  Db()->Execute("PRAGMA foreign_keys = ON");
  ids.push_back(odd);
  // One profile's own relative seen by the other profile.
  linked(profile2, own2, own, 9, 13, 4);
  ids.push_back(own);
  // Enough relatives to fill more than two groups of bound ids.
  ASSERT_TRUE(Db()->Begin());
  // Enough links to fill more than one window of the pass.
  for (int i = 0; i < 3500; ++i) {
    // Every third relative goes to profile2, the others to profile, and every fifth gets a further
    // link to profile. For i = 5 that is 10 cMs on chromosome 6 plus 3.5 on chromosome 2 with
    // profile; for i = 15 the relative has a pair with each profile.
    const qint64 r = Relative(QStringLiteral("R%1").arg(i));
    linked(i % 3 ? profile : profile2, i % 3 ? own : own2, r, 1 + i % 23, 5 + i % 7, i % 4);
    if (i % 5 == 0) linked(profile, own, r, 2, 3.5, 2);
    ids.push_back(r);
  }
  ASSERT_TRUE(Db()->Commit());
  // Sorting makes the per-relative loop add its rows by rising relative id. The two odd ids go in
  // afterwards, so they stay at the end.
  std::sort(ids.begin(), ids.end());
  ids.push_back(ids.back());       // a repeated id
  ids.push_back(ids.back() + 50);  // an id without a relative

  const QStringList before = IcwRows(*Db());
  ASSERT_TRUE(Db()->Begin());
  for (const qint64 id : ids) ICWMethods::SummarizeSharedCMS(id, false);
  const QStringList perRelative = IcwRows(*Db());
  ASSERT_TRUE(Db()->Rollback());
  ASSERT_EQ(IcwRows(*Db()), before);

  // Each profile's pairs, the gone one's too, for the pass.
  QVector<QPair<qint64, qint64>> pairs;
  // The order is by relative and then by profile. The repeated id repeats its pairs as well, so
  // the pass has to cope with duplicates.
  for (const qint64 id : ids)
    for (const qint64 p : {profile, profile2, profile + 1000}) pairs.push_back({id, p});
  const std::function<void()> forms[] = {
      [&] { ICWMethods::SummarizeSharedCMSBatch(QVector<qint64>(ids.begin(), ids.end())); },
      // The pass in the shortest steps it takes, inside a caller's transaction.
      [&] {
        ICWMethods::PairTotalsPass pass(pairs);
        int steps = 0;
        while (!pass.Step(1)) ++steps;
        // More than three unfinished steps shows that the work really was split, and was not done
        // whole in the first call.
        EXPECT_GT(steps, 3);
      },
  };
  for (size_t form = 0; form < std::size(forms); ++form) {
    SCOPED_TRACE(form);
    // The outer transaction plays the caller's. Depth 1 afterwards means that the form closed what
    // it opened and left the caller's alone, and the rollback gives the next form the same start.
    ASSERT_TRUE(Db()->Begin());
    forms[form]();
    EXPECT_EQ(Db()->TransactionDepth(), 1);
    EXPECT_EQ(IcwRows(*Db()), perRelative);
    ASSERT_TRUE(Db()->Rollback());
  }
  // This time there is no outer transaction, so the batch has to leave none open, and its rows
  // stay for the checks below.
  ICWMethods::SummarizeSharedCMSBatch(QVector<qint64>(ids.begin(), ids.end()));
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  const QStringList batch = IcwRows(*Db());
  EXPECT_EQ(batch, perRelative);
  // The fixture reaches what it is meant to: a pair per relative and profile
  // seen, the untouched row, and the overwritten one.
  EXPECT_GT(batch.size(), 3500 + 4);
  EXPECT_EQ(Stored(none, own)[0], 40.0);
  EXPECT_EQ(Stored(both, own), (Values{17.25, 3, 25}));
  EXPECT_EQ(Stored(odd, own2), (Values{6, 2, 6}));
  EXPECT_EQ(Stored(own, own2), (Values{13, 1, 13}));
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join('|').toStdString();
}

TEST_F(SummaryTest, ListRowOfARelativeForAProfile) {
  // The row exists only for a profile the relative is linked to, so it is missing before Link and
  // again for profile + 1.
  const qint64 r = Relative("R");
  EXPECT_FALSE(RelativeMethods::ToRelativeListRow(r, profile));
  Link(profile, r);
  auto row = RelativeMethods::ToRelativeListRow(r, profile);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Column("RelativeName").StringValue(), "R");
  EXPECT_FALSE(RelativeMethods::ToRelativeListRow(r, profile + 1));
}

}  // namespace
