// Relatives deleted wholesale: without a profile link, without segments,
// and the batch cascade they share with the single delete.

#include <gtest/gtest.h>

#include "../SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/RelativeMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"

namespace {

// Counts() walks this list in order, so the literal expected in the first test depends on both the
// order and the set of names.
const char* const kTables[] = {"Relatives", "ProfileToRelative", "ProfileToMatches", "Matches",       "ICWs",
                               "MatchKeys", "Ahnentafels",       "RelativeLinks",    "RelativeNotes", "Profiles"};

// Holds one profile with its own relative, and one runner that a test may start several times.
// Full() builds a relative named in the dependent tables, Run() drives a routine by name to its
// end, and Counts() turns the state of the tables into one string that can be compared before and
// after.
class RelativeCleanupTest : public SegmentFixture {
 protected:
  // The base must be set up first, because MakeProfile writes into the project it provides. Each
  // test therefore begins with exactly one relative, own.
  void SetUp() override {
    SegmentFixture::SetUp();
    profile = MakeProfile("P", &own);
  }
  // Returns the runner's final Progress, the number of relatives deleted. A failed run is recorded
  // as a test failure here, so tests that expect one start the runner themselves.
  qint64 Run(const QString& name) {
    runner.Start(-1, name, "Done");
    runner.RunToEnd();
    EXPECT_FALSE(runner.Failed()) << runner.ErrorText().toStdString();
    return runner.Progress;
  }
  // A relative with a row in every table that refers to it, and a shared
  // match with partner.
  qint64 Full(const QString& name, qint64 partner, qint64 source = 1) {
    const qint64 r = Relative(name, source);
    Add("MatchKeys", DatabaseRow().Set("RelativeId", r).Set("MatchSource", source).Set("MatchKey", name));
    Add("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 1));
    Add("RelativeNotes", DatabaseRow().Set("RelativeId", r).Set("ResearchNotes", "n"));
    Add("RelativeLinks", DatabaseRow().Set("RelativeId", r).Set("ProfileId", profile).Set("TheURL", "u"));
    // The pair is stored with the smaller id first, whichever of the two was created first.
    Add("ICWs", DatabaseRow()
                    .Set("RelativeId1", std::min(r, partner))
                    .Set("RelativeId2", std::max(r, partner))
                    .Set("cMs", 20.0)
                    .Set("MatchSource", source));
    // This links the segment to the profile, not the relative: Link() is not called, so the
    // relative still counts as one without a profile.
    SegmentLink(profile, Segment(own, r, 1, 10.0, 20.0), r);
    return r;
  }
  // One string for all the tables lets a single comparison show which of them differs. It compares
  // numbers of rows, not their contents.
  QString Counts() {
    QStringList out;
    for (const char* t : kTables)
      out << QStringLiteral("%1:%2").arg(t).arg(Count(QStringLiteral("SELECT count(*) FROM %1").arg(t)));
    return out.join(' ');
  }
  bool Exists(qint64 r) { return Count("SELECT count(*) FROM Relatives WHERE Id = ?", {r}) == 1; }

  qint64 profile = -1, own = -1;
  MaintenanceRunner runner;
};

TEST_F(RelativeCleanupTest, NoProfileDeletesTheUnlinkedWithEverythingThatNamesThem) {
  EXPECT_EQ(Run("DeleteRelativeNoProfile"), 0);
  const qint64 linked = Relative("Linked");
  Link(profile, linked);
  // The partner is a relative that stays, so the shared ICWs row has to go although only one of
  // its two sides is deleted.
  const qint64 unlinked = Full("Unlinked", linked);
  // The profile's own relative has no link row of its own: it stays and is not counted.
  EXPECT_EQ(Run("DeleteRelativeNoProfile"), 1);
  EXPECT_FALSE(Exists(unlinked));
  EXPECT_TRUE(Exists(linked));
  EXPECT_TRUE(Exists(own));
  // The two relatives left are linked and own, and the one ProfileToRelative row is that of
  // linked.
  EXPECT_EQ(Counts(),
            "Relatives:2 ProfileToRelative:1 ProfileToMatches:0 Matches:0 ICWs:0 MatchKeys:0 Ahnentafels:0 "
            "RelativeLinks:0 RelativeNotes:0 Profiles:1");
}

TEST_F(RelativeCleanupTest, AFailedDeleteInALaterChunkRestoresEveryRelative) {
  // More candidates than one chunk: the first chunk is deleted before the
  // second fails, and the whole routine is rolled back.
  std::vector<qint64> ids;
  // None of these is linked to a profile, so all 520 are candidates.
  for (int i = 0; i < 520; ++i) ids.push_back(Relative(QStringLiteral("R%1").arg(i)));
  // The trigger refuses the last relative created, so the failure comes after others have already
  // been deleted.
  ASSERT_TRUE(Db()->Execute(QStringLiteral("CREATE TEMP TRIGGER failDelete BEFORE DELETE ON Relatives "
                                           "WHEN old.Id = %1 BEGIN SELECT RAISE(ABORT, 'no'); END")
                                .arg(ids.back())));
  runner.Start(-1, "DeleteRelativeNoProfile", "Done");
  runner.RunToEnd();
  EXPECT_TRUE(runner.Failed());
  EXPECT_EQ(runner.Progress, 0);
  // The 520 candidates and the profile's own relative.
  EXPECT_EQ(Count("SELECT count(*) FROM Relatives"), 521);

  Db()->Execute("DROP TRIGGER failDelete");
  // The same runner starts again after its failure and now counts every candidate.
  EXPECT_EQ(Run("DeleteRelativeNoProfile"), 520);
  EXPECT_EQ(Count("SELECT count(*) FROM Relatives"), 1);
}

TEST_F(RelativeCleanupTest, WithoutSegmentsExaminesOnlySegmentSources) {
  // None of these three has a segment either; only their sources, 0, 4 and 9, keep them out of the
  // deletion.
  const qint64 combined = Relative("Combined", 0), noData = Relative("CoA", 4), unknown = Relative("Unknown", 9);
  const qint64 bare = Relative("Bare", 1);
  qint64 otherOwn = -1;
  const qint64 other = MakeProfile("Q", &otherOwn);
  const qint64 seenByOther = Relative("Seen", 2);
  // The segment belongs to another profile. Having one under any profile is enough to keep a
  // relative.
  SegmentLink(other, Segment(otherOwn, seenByOther, 3, 1.0, 9.0), seenByOther);

  EXPECT_EQ(Run("DeleteRelativesWithoutSegments"), 1);
  EXPECT_EQ(runner.TotalRecords, 1);
  EXPECT_EQ(runner.ProgressRate, 10);
  EXPECT_FALSE(Exists(bare));
  // own has no segment at all and must stay all the same.
  for (qint64 r : {combined, noData, unknown, seenByOther, own, otherOwn}) EXPECT_TRUE(Exists(r)) << r;

  // Nothing left to delete: no opening line, only the end.
  EXPECT_EQ(Run("DeleteRelativesWithoutSegments"), 0);
  EXPECT_EQ(runner.TakePosted().size(), 1);
}

TEST_F(RelativeCleanupTest, BatchDeleteMatchesTheSingleCascade) {
  // Run once for each way of deleting, on a new project each time, so both start from the same
  // rows.
  auto build = [&]() {
    std::vector<qint64> ids;
    const qint64 a = Relative("A");
    Link(profile, a);
    ids.push_back(Full("B", a));
    // C's partner is B, which is deleted before it. The ICWs row they share is already gone when
    // C's turn comes, and that must not disturb the cascade.
    ids.push_back(Full("C", ids.back(), 2));
    ids.push_back(Full("D", a));
    ids.push_back(own);    // refused
    ids.push_back(99999);  // no such relative
    return ids;
  };
  const std::vector<qint64> ids = build();
  qint64 singles = 0;
  for (qint64 id : ids) singles += RelativeMethods::DeleteRelative(id, false) ? 1 : 0;
  const QString afterSingles = Counts();

  // The old project is destroyed before the new one is built. A plain assignment would build the
  // new one while the old one still existed.
  project.reset();
  project = std::make_unique<TestProject>();
  // The profile from SetUp went with the old project. It is made again before build(), in the same
  // order, so that the ids come out equal.
  profile = MakeProfile("P", &own);
  // Equal ids make the batch work on the same list as the single deletes.
  EXPECT_EQ(build(), ids);
  DatabaseError error;
  EXPECT_EQ(RelativeMethods::DeleteRelatives(ids, &error), singles);
  // B, C and D; own and 99999 add nothing to either count.
  EXPECT_EQ(singles, 3);
  EXPECT_EQ(Counts(), afterSingles);
  EXPECT_TRUE(Exists(own));
}

TEST_F(RelativeCleanupTest, ProfileRelativesEachOnceInFirstSeenOrder) {
  const qint64 a = Relative("A"), b = Relative("B"), c = Relative("C");
  qint64 otherOwn = -1;
  const qint64 other = MakeProfile("Q", &otherOwn);
  // B is linked first and has the later id, so the expected {b, a} follows the links and not the
  // ids. The second link to B adds no second entry.
  Link(profile, b);
  Link(profile, a);
  Link(profile, b);
  Link(other, c);
  bool ok = false;
  EXPECT_EQ(MaintenanceRoutines::GetProfileRelatives(profile, &ok), (std::vector<qint64>{b, a}));
  EXPECT_TRUE(ok);
  // An unknown profile is an empty answer, not an error.
  EXPECT_TRUE(MaintenanceRoutines::GetProfileRelatives(12345, &ok).empty());
  EXPECT_TRUE(ok);
  // Without the table the read fails. The list is empty as before, so only ok, which was true
  // until now, tells the two cases apart.
  Db()->Execute("DROP TABLE ProfileToRelative");
  EXPECT_TRUE(MaintenanceRoutines::GetProfileRelatives(profile, &ok).empty());
  EXPECT_FALSE(ok);
}

}  // namespace
