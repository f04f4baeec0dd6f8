// The relative list's bulk actions against a real project: deletion and
// unlinking by source, segments by source, sides and groups, record edits
// and the views' queries.
#include <gtest/gtest.h>

#include <limits>

#include "RelativeListFixture.h"
#include "WholeReads.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/ProfileMethods.h"
#include "model/RelativeListActions.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"
#include "model/SearchMethods.h"
#include "model/maintenance/MaintenanceRunner.h"

namespace {

namespace A = RelativeListActions;

// Sets up two profiles, each with an own relative linked to it, so that a test can tell what one
// profile lists or sees from what the other does. The helpers add segments for either profile and
// read back links and records.
class RelativeListActionsTest : public RelativeListFixture {
 protected:
  void SetUp() override {
    RelativeListFixture::SetUp();
    Link(own, profile, "?");
    otherOwn = AddRelativeRow("Other Person");
    other = AddProfile("Other Person", "OP", otherOwn);
    Link(otherOwn, other, "?");
  }
  // A segment of the relative with its view by the profile.
  qint64 Segment(qint64 profileId, qint64 relative, int chr, double cms = 20, qint64 source = 1,
                 const QString& side = "?", double start = 1000) {
    // The segment is shared with the own relative of the profile that views it, so the same
    // relative can have separate segments under both profiles.
    const qint64 partner = profileId == profile ? own : otherOwn;
    // The pair is stored with the lower id in RelativeId1 and the higher in RelativeId2, whichever
    // of the two is the profile's own relative.
    const qint64 match = Db()->AddRow("Matches", DatabaseRow()
                                                     .Set("RelativeId1", std::min(partner, relative))
                                                     .Set("RelativeId2", std::max(partner, relative))
                                                     .Set("Chr", chr)
                                                     .Set("StartPoint", start)
                                                     .Set("EndPoint", start + 5000)
                                                     .Set("cMs", cms)
                                                     .Set("MatchSource", source));
    // The match holds the segment itself. This second row is one profile's view of it, with side
    // and confirmation, and the actions under test judge by these views.
    Db()->AddRow("ProfileToMatches", DatabaseRow()
                                         .Set("ProfileId", profileId)
                                         .Set("MatchId", match)
                                         .Set("RelativeId", relative)
                                         .Set("Side", side)
                                         .Set("isConfirmed", false));
    return match;
  }
  static bool Exists(qint64 relative) { return Count("Select count(*) from Relatives where Id = ?", {relative}) == 1; }
  bool LinkedTo(qint64 relative, qint64 profileId) {
    return Count("Select count(*) from ProfileToRelative where RelativeId = ? and ProfileId = ?",
                 {relative, profileId}) > 0;
  }
  // Used where the order of the ids is not part of what is checked.
  static std::vector<qint64> Sorted(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  qint64 otherOwn = -1;
  qint64 other = -1;
};

TEST_F(RelativeListActionsTest, SideFromSegmentsFollowsTheFirstMarkedSide) {
  const std::vector<std::pair<QStringList, QString>> cases = {
      {{"M", "P"}, "B"}, {{"P", "M"}, "B"}, {{"M", "?"}, "M"}, {{"I", "M"}, "I"}, {{"I", "B"}, "B"},
      {{"B", "M"}, "B"}, {{"m"}, "M"},      {{"?", "x"}, "?"}, {{}, "?"},         {{"P", "P", "I"}, "P"},
  };
  for (const auto& [sides, expected] : cases)
    EXPECT_EQ(A::SideFromSegments(sides), expected) << sides.join(',').toStdString();
}

TEST_F(RelativeListActionsTest, BelowMinimumDeletesOnlyHereAndUnlinksElsewhere) {
  ASSERT_EQ(App().Options->ImportCMS, 7);
  // The limit is exclusive: a total of exactly 7.0 is kept, while 6.9 falls below it.
  const qint64 seven = Rel({.name = "Seven", .cms = 7.0});
  const qint64 under = Rel({.name = "Under", .cms = 6.9});
  const qint64 shared = Rel({.name = "Shared", .cms = 5});
  Link(shared, other, "?");
  // Below the minimum, listed elsewhere, but this profile sees a segment: refused, kept.
  const qint64 seen = Rel({.name = "Seen", .cms = -1});
  Link(seen, other, "?");
  Segment(profile, seen, 3, 4.0);
  // Far below the minimum, but from source 2: the call asks for source 1 and must leave it alone.
  const qint64 otherSource = Rel({.name = "Elsewhere", .cms = 1, .source = 2});
  const auto result = A::DeleteRelativesBelowMinCMS(profile, own, 1, 7.0);
  ASSERT_FALSE(result.Failed);
  // Under is listed by this profile only, so its record goes. Shared is listed by the other
  // profile too, so it only loses its link here.
  EXPECT_EQ(result.Deleted, std::vector<qint64>{under});
  EXPECT_EQ(result.Unlinked, std::vector<qint64>{shared});
  EXPECT_TRUE(Exists(seven));
  EXPECT_FALSE(Exists(under));
  EXPECT_TRUE(Exists(shared) && !LinkedTo(shared, profile) && LinkedTo(shared, other));
  // Unlinking also removes the shared total between the profile's own relative and the unlinked
  // one. Otherwise a total would remain for a relative the profile no longer lists.
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId1 = ? and RelativeId2 = ?", {own, shared}), 0);
  EXPECT_TRUE(LinkedTo(seen, profile));
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId2 = ?", {seen}), 1) << "totals recomputed, row kept";
  EXPECT_TRUE(Exists(otherSource));
}

TEST_F(RelativeListActionsTest, NoSegmentsUnlinksWhatOtherProfilesList) {
  const qint64 bare = Rel({.name = "Bare"});
  const qint64 bareShared = Rel({.name = "Bare Shared"});
  Link(bareShared, other, "?");
  const qint64 theirs = Rel({.name = "Theirs"});
  Link(theirs, other, "?");
  // The segment is in the other profile's view only. For this profile the relative has no segments
  // and is unlinked, but the record stays because the other profile lists it.
  Segment(other, theirs, 5);
  const qint64 mine = Rel({.name = "Mine"});
  Segment(profile, mine, 5);
  const auto result = A::DeleteRelativeNoSegments(profile, 1);
  ASSERT_FALSE(result.Failed);
  EXPECT_EQ(result.Deleted, std::vector<qint64>{bare});
  EXPECT_EQ(Sorted(result.Unlinked), Sorted({bareShared, theirs}));
  EXPECT_FALSE(Exists(bare));
  EXPECT_TRUE(Exists(bareShared) && LinkedTo(bareShared, other) && !LinkedTo(bareShared, profile));
  EXPECT_TRUE(Exists(theirs) && !LinkedTo(theirs, profile));
  EXPECT_TRUE(LinkedTo(mine, profile));
  EXPECT_TRUE(Exists(own)) << "the profile's own record is never deleted";
}

TEST_F(RelativeListActionsTest, ProfileOwnRecordIsNeitherDeletedNorCounted) {
  // The own relative has a link, a key at source 1 and no segment, which is what this deletion
  // looks for. Only its being a profile's own record keeps it.
  AddKey(own, "K-own", 1);
  const auto result = A::DeleteRelativeNoSegments(profile, 1);
  ASSERT_FALSE(result.Failed);
  EXPECT_TRUE(result.Deleted.empty());
  EXPECT_TRUE(Exists(own));
  const auto selected = A::DeleteRelatives({own, otherOwn});
  // An empty list inside the optional means the call worked and deleted nobody. An empty optional
  // would mean that it failed.
  ASSERT_TRUE(selected);
  EXPECT_TRUE(selected->empty());
}

TEST_F(RelativeListActionsTest, FailedReadOrWriteLeavesEveryTableAsItWas) {
  // Five relatives listed only here would be deleted, and the sixth, also listed by the other
  // profile, would be unlinked. A failure therefore has both kinds of change to take back.
  for (int i = 0; i < 5; ++i) Rel({.name = QString("Low %1").arg(i), .cms = 1});
  const qint64 kept = Rel({.name = "Kept", .cms = 1});
  Link(kept, other, "?");
  const QString before = Snapshot();
  // A read that fails: the segment views cannot be read.
  ASSERT_TRUE(Db()->Execute("ALTER TABLE ProfileToMatches RENAME TO Hidden"));
  // With the table renamed, the query fails instead of returning no rows. Taking that for "no
  // segments" would delete every relative of the source.
  EXPECT_TRUE(A::DeleteRelativeNoSegments(profile, 1).Failed);
  ASSERT_TRUE(Db()->Execute("ALTER TABLE Hidden RENAME TO ProfileToMatches"));
  EXPECT_EQ(Snapshot(), before);
  // A write that fails after the unlinking was done.
  ASSERT_TRUE(
      Db()->Execute("CREATE TRIGGER keep BEFORE DELETE ON Relatives BEGIN "
                    "SELECT RAISE(ABORT, 'kept'); END"));
  // The trigger refuses each deletion from Relatives. Links removed earlier in the same action
  // must come back as well, which the snapshot and the last check confirm.
  EXPECT_TRUE(A::DeleteRelativesBelowMinCMS(profile, own, 1, 7).Failed);
  EXPECT_TRUE(A::DeleteRelativeNoSegments(profile, 1).Failed);
  EXPECT_FALSE(A::DeleteRelatives({kept}));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(LinkedTo(kept, profile));
}

TEST_F(RelativeListActionsTest, ProfileServicesAnswerSafelyAfterAFailedRead) {
  const qint64 r = Rel({.name = "R"});
  ASSERT_TRUE(Db()->Execute("ALTER TABLE ProfileToRelative RENAME TO Hidden"));
  // A failed read answers false, as it does for a relative that other profiles list too. A caller
  // that deletes on true therefore keeps the record.
  EXPECT_FALSE(ProfileMethods::IsOnlyProfile(r, profile));
  ASSERT_TRUE(Db()->Execute("ALTER TABLE Hidden RENAME TO ProfileToRelative"));
  EXPECT_TRUE(ProfileMethods::IsOnlyProfile(r, profile));
  ASSERT_TRUE(
      Db()->Execute("CREATE TRIGGER keep BEFORE DELETE ON ProfileToRelative BEGIN "
                    "SELECT RAISE(ABORT, 'kept'); END"));
  // The refused deletion is reported as false and the link is still there.
  EXPECT_FALSE(ProfileMethods::RemoveRTP(r, profile));
  EXPECT_TRUE(LinkedTo(r, profile));
}

TEST_F(RelativeListActionsTest, SourceSegmentsGoWithTheirViews) {
  const qint64 a = Rel({.name = "A"}), b = Rel({.name = "B"});
  for (int chr : {1, 2}) Segment(profile, a, chr, 10, 2);
  Segment(other, b, 3, 10, 2);
  const qint64 keep = Segment(profile, b, 4, 10, 1);
  // Removal goes by source across all profiles: two segments of a seen by this profile and one of
  // b seen by the other make 3. The segment of b at source 1 stays with its view.
  EXPECT_EQ(A::RemoveSourceSegments(2), 3);
  EXPECT_EQ(Count("Select count(*) from Matches"), 1);
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches"), 1);
  EXPECT_EQ(Count("Select MatchId from ProfileToMatches"), keep);
  EXPECT_EQ(A::RemoveSourceSegments(2), 0);
}

TEST_F(RelativeListActionsTest, UnlinkKeepsRelativesThisProfileSeesSegmentsOf) {
  const qint64 seen = Rel({.name = "Seen"}), unseen = Rel({.name = "Unseen"});
  Segment(profile, seen, 1);
  const auto unlinked = A::UnlinkRelatives({seen, unseen}, profile);
  ASSERT_TRUE(unlinked);
  // The result names only the relatives that were really unlinked, so seen is missing from it
  // although it was asked for.
  EXPECT_EQ(*unlinked, std::vector<qint64>{unseen});
  EXPECT_TRUE(LinkedTo(seen, profile));
  // No profile lists this relative any more, yet its record stays: unlinking never turns into
  // deletion.
  EXPECT_TRUE(Exists(unseen));
}

TEST_F(RelativeListActionsTest, SideValuesComeFromThisProfilesSegmentsOnly) {
  const qint64 both = Rel({.name = "Both"}), theirs = Rel({.name = "Theirs", .side = "M"});
  const qint64 none = Rel({.name = "None", .side = "P"});
  const qint64 unlinked = AddRelativeRow("Unlinked");
  // Chromosome 2 is stored before chromosome 1, so the order of insertion differs from the order
  // by chromosome. M and P together give B.
  Segment(profile, both, 2, 20, 1, "P");
  Segment(profile, both, 1, 20, 1, "M");  // chromosome 1 comes first
  Segment(other, theirs, 1, 20, 1, "M");
  Segment(other, unlinked, 1, 20, 1, "M");
  const auto sides = A::SetSideValues({both, theirs, none, unlinked}, profile);
  ASSERT_TRUE(sides);
  EXPECT_EQ(sides->value(both), "B");
  // The only segment belongs to the other profile, so its M does not count here and the M on this
  // link is overwritten with a question mark. A relative with no segment row in any profile is
  // left as it was, as the next check shows.
  EXPECT_EQ(sides->value(theirs), "?");
  EXPECT_FALSE(sides->contains(none)) << "no segment row: unchanged";
  EXPECT_FALSE(sides->contains(unlinked)) << "no link: nothing written";
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ?", {none}), "P");
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ?", {theirs}), "?");
}

TEST_F(RelativeListActionsTest, SegmentsTakeTheGroupAndItsSidePerProfile) {
  // The group stands on the father's side of this profile only.
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 4).Set("GroupName", "Smith-Jones"));
  // An entry without a group name. It must not lend its side to segments that are set to an empty
  // group further down.
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("GroupName", ""));
  const qint64 mrca = Rel({.name = "Mrca", .status = 5}), plain = Rel({.name = "Plain"});
  Segment(profile, mrca, 1);
  Segment(other, mrca, 2);
  Segment(profile, plain, 3);
  // Confirmed beforehand, to show that setting an empty group clears the group and side but leaves
  // the confirmation.
  Db()->Execute("Update ProfileToMatches set isConfirmed = 1 where RelativeId = ?", {plain});
  ASSERT_TRUE(A::SetSegmentsToGroups({{mrca, "Smith-Jones"}}));
  auto side = [&](qint64 r, qint64 p) {
    return Text("Select Side from ProfileToMatches where RelativeId = ? and ProfileId = ?", {r, p});
  };
  // In ahnentafel numbering 4 is the father's father, so the group lies on the paternal side of
  // this profile. The other profile's relative has no entry for the group, so the same call gives
  // a question mark there.
  EXPECT_EQ(side(mrca, profile), "P");
  EXPECT_EQ(side(mrca, other), "?");
  // Group and confirmation are written to the views of both profiles. Only the side differs
  // between them.
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where RelativeId = ? and isConfirmed = 1 and "
                  "GroupName = 'Smith-Jones'",
                  {mrca}),
            2);
  // An empty group has no side, whatever ahnentafel entries lack a group.
  ASSERT_TRUE(A::SetSegmentsToGroups({{plain, ""}}));
  EXPECT_EQ(side(plain, profile), "?");
  EXPECT_EQ(Text("Select GroupName from ProfileToMatches where RelativeId = ?", {plain}), "");
  EXPECT_EQ(Count("Select isConfirmed from ProfileToMatches where RelativeId = ?", {plain}), 1);
}

TEST_F(RelativeListActionsTest, RecordEditsUseWhatIsStored) {
  const qint64 r = Rel({.name = "mary o'NEIL"});
  Link(r, other, "?");
  // The line break and the quote would damage a statement built from text, so the note must reach
  // the other profile's link unchanged.
  Db()->Execute("Update ProfileToRelative set MRCANote = ? where RelativeId = ? and ProfileId = ?",
                {QString("line one\nline 'two'"), r, profile});
  ASSERT_TRUE(A::CopyMRCANote({r}, profile));
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where RelativeId = ? and ProfileId = ?", {r, other}),
            "line one\nline 'two'");
  // The name must be built from the stored text even while names are privatized; otherwise a
  // privatized form would be written back to the record. The flag belongs to the whole
  // application, so it is reset right after the call.
  App().Privatize = true;
  const auto name = A::CapitalizeRelativeName(r);
  App().Privatize = false;
  ASSERT_TRUE(name);
  // Only the first letter of each word is raised and the rest is lowered, also after the
  // apostrophe: o'NEIL becomes O'neil.
  EXPECT_EQ(*name, "Mary O'neil");
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {r}), "Mary O'neil");
  // An id that has no record gives an empty result instead of a name.
  EXPECT_FALSE(A::CapitalizeRelativeName(987654));
}

// The ids SameEmailReader finds, read to the end.
std::vector<qint64> SameEmailIds(qint64 relativeId, const QString& email) {
  // Next returns true while there is more to read, so the ids are taken only after it has returned
  // false.
  A::SameEmailReader reader(relativeId, email);
  while (reader.Next(1)) {
  }
  return reader.Ids();
}

TEST_F(RelativeListActionsTest, SameEmailMatchesAddressesLiterally) {
  auto person = [&](const QString& name, const QString& email) {
    const qint64 id = Rel({.name = name});
    Db()->Execute("Update Relatives set ContactEmail = ? where Id = ?", {email, id});
    return id;
  };
  const qint64 me = person("Me", "a_b@x.com;B@y.com");
  const qint64 same = person("Same", "A_B@X.com");
  const qint64 second = person("Second", "b@y.com");
  person("Wildcard", "axb@x.com");
  person("Percent", "%");
  person("Blank", "");
  person("Blanks", " ");
  person("Tab", "\t");
  EXPECT_EQ(SameEmailIds(me, "a_b@x.com;B@y.com"), (std::vector<qint64>{me, same, second}));
  // Empty parts of the list match no relative without an address.
  EXPECT_EQ(SameEmailIds(me, ";a_b@x.com;;B@y.com;"), (std::vector<qint64>{me, same, second}));
  // So do parts of blanks only; blanks around an address stay part of it.
  EXPECT_EQ(SameEmailIds(me, "a_b@x.com; ;\t;B@y.com; "), (std::vector<qint64>{me, same, second}));
  EXPECT_EQ(SameEmailIds(me, " b@y.com"), (std::vector<qint64>{me}));
  // The escape character itself has to be doubled too, or a backslash in an address would change
  // the meaning of the character after it.
  EXPECT_EQ(A::EscapeLike("50%_\\"), "50\\%\\_\\\\");
  // With no address at all not even the relative asked about is returned.
  EXPECT_TRUE(SameEmailIds(me, "").empty());
}

// A part reader reads the project open when it was made, and nothing of
// one opened after it: the scans made while none was open find nobody.
TEST_F(RelativeListActionsTest, APartReaderMadeWithoutAProjectReadsNoneOpenedLater) {
  const qint64 me = Rel({.name = "Kin Me"});
  const qint64 same = Rel({.name = "Kin Same"});
  for (qint64 id : {me, same}) Db()->Execute("Update Relatives set ContactEmail = 'a@x.com' where Id = ?", {id});
  ASSERT_EQ(WholeReads::SameEmail(me, "a@x.com"), (std::vector<qint64>{me, same}));
  // All four readers are made between this close and the reopening, so they have no project to
  // hold on to.
  project.Close();
  A::SameEmailReader email(me, "a@x.com");
  SearchMethods::SearchScan scan(App().Main().CurrentProfile(), "RelativeName", "Kin", false);
  A::IdenticalNamesReader names(profile, A::NameOptions{.AllSources = true});
  RelativeListData::LinkReader links({me, same}, profile);
  ASSERT_TRUE(project.Reopen());
  for (PartReader* reader : std::initializer_list<PartReader*>{&email, &scan, &names, &links}) {
    // The largest possible part is asked for, so the refusal cannot come from a small limit.
    // Having had no project counts as finished, not as a failure.
    EXPECT_FALSE(reader->Next(std::numeric_limits<size_t>::max()));
    EXPECT_TRUE(reader->Done() && reader->Closed());
    EXPECT_FALSE(reader->Failed());
  }
  // The relative asked about is known from the constructor and needs no read.
  EXPECT_EQ(email.Ids(), std::vector<qint64>{me});
  EXPECT_TRUE(scan.Found().empty());
  EXPECT_TRUE(links.Take().empty());
  // Made now, the same scan finds both.
  SearchMethods::SearchScan again(App().Main().CurrentProfile(), "RelativeName", "Kin", false);
  again.Finish();
  EXPECT_EQ(again.Found(), (std::vector<qint64>{me, same}));
}

// The read of the same addresses a few links at a time finds what the whole
// read finds, in its order; each window reads only its own links.
TEST_F(RelativeListActionsTest, SameEmailInSmallWindowsFindsWhatTheWholeReadFinds) {
  auto person = [&](const QString& name, const QString& email) {
    const qint64 id = Rel({.name = name});
    Db()->Execute("Update Relatives set ContactEmail = ? where Id = ?", {email, id});
    return id;
  };
  const qint64 me = person("Me", "a@x.com;B@y.com");
  // Three addresses take turns: 14 relatives get the first, in other letter case, 13 the second
  // and 13 one that most of the searches do not ask for.
  for (int i = 0; i < 40; ++i) person(QString("P%1").arg(i), i % 3 == 0 ? "A@X.com" : i % 3 == 1 ? "b@y.com" : "c@z");
  // Relatives linked twice, and a link listed before its relative's first.
  const qint64 twice = person("Twice", "b@y.com");
  // Second links to the same profile must not make a read in small windows give ids that the whole
  // read does not.
  Link(twice, profile, "?");
  Link(me, profile, "?");
  // The lists cover swapped order, a blank part in the middle, an address nobody has, an empty
  // list and one of blanks only.
  for (const QString email : {"a@x.com;B@y.com", "B@y.com; ;a@x.com", "c@z", "nobody@q", "", " ; "}) {
    SCOPED_TRACE(email.toStdString());
    const std::vector<qint64> whole = WholeReads::SameEmail(me, email);
    // One link at a time, a few at a time, and a width so large that a single window takes in the
    // whole project.
    for (size_t width : {size_t{1}, size_t{3}, size_t{1} << 30}) {
      A::SameEmailReader reader(me, email);
      reader.SetWidth(width, width);
      // The count bounds the loop, so a reader that never finishes fails the test instead of
      // hanging it.
      int windows = 0;
      while (reader.Next(1)) ASSERT_LT(++windows, 10000);
      EXPECT_TRUE(reader.Done());
      EXPECT_EQ(reader.Ids(), whole) << "width " << width;
      // Proves that the width was respected: with more than 40 relatives and windows of one, a
      // reader that silently widened its windows would need fewer steps.
      if (width == 1 && email == "c@z") EXPECT_GT(windows, 40);
    }
  }
  // Guards against comparing empty results above. 14 and 13 relatives from the loop, the one asked
  // about and the one linked twice make 29.
  ASSERT_GT(WholeReads::SameEmail(me, "a@x.com;B@y.com").size(), 20u);

  // A window is a range of the relatives' keys; their links are found by
  // the relative, not by a scan of every link.
  const std::pair<const char*, Params> reads[] = {
      {"EXPLAIN QUERY PLAN SELECT Id FROM Relatives WHERE lower(ContactEmail) LIKE lower(?) ESCAPE '\\' AND Id > ? "
       "AND Id <= ?",
       {"a@x.com", 0, 10}},
      {"EXPLAIN QUERY PLAN SELECT Id, RelativeId FROM ProfileToRelative WHERE RelativeId IN (?, ?)", {me, twice}}};
  for (const auto& [sql, params] : reads) {
    // Only the plan is asked for, so the bound values matter little. SQLite words a range over the
    // key as rowid>? AND rowid<? and an index lookup as RelativeId=?, while a full scan shows
    // neither.
    RowSetPtr plan = Db()->Select(sql, params);
    ASSERT_TRUE(plan && !plan->IsEmpty()) << sql;
    const QString detail = plan->At(0, plan->ColumnIndex("detail")).StringValue();
    EXPECT_TRUE(detail.contains("rowid>? AND rowid<?") || detail.contains("RelativeId=?")) << detail.toStdString();
  }

  // A window that cannot read is said once, and the read ends.
  ASSERT_TRUE(Db()->Execute("ALTER TABLE Relatives RENAME TO RelativesGone"));
  A::SameEmailReader failing(me, "a@x.com");
  // Windows of one would meet the missing table again and again. Exactly one message shows that
  // the read stops at the first failure.
  failing.SetWidth(1, 1);
  int windows = 0;
  while (failing.Next(1)) ASSERT_LT(++windows, 10000);
  EXPECT_EQ(failing.Ids(), std::vector<qint64>{me});
  EXPECT_EQ(messages->Texts().size(), 1);
  ASSERT_TRUE(Db()->Execute("ALTER TABLE RelativesGone RENAME TO Relatives"));
}

// The views' rows read by id give what the read of every link of the
// profile gave: the first link per relative, its totals (the own relative
// at 0), in the order of the ids, each once, ids off the profile left out.
TEST_F(RelativeListActionsTest, ProfileLinksByIdKeepTheWholeReadsRows) {
  const qint64 tieA = Rel({.name = "Tie", .cms = 40}), tieB = Rel({.name = "Tie", .cms = 40});
  const qint64 twice = Rel({.name = "Twice", .side = "M"});
  // The first link says M and this later one P, so the row must show M.
  Link(twice, profile, "P");
  const qint64 both = RelFor({.name = "Both", .cms = 90}, other, otherOwn);
  Link(both, profile, "P");
  Link(both, profile, "M");
  // The 90 cM given above belong to the other profile's own relative. This pair is the total with
  // this profile's own relative, so the row must show 33.
  Pair(own, both, 33, 2, 7);
  const qint64 reversed = Rel({.name = "Reversed", .cms = 61, .ownInColumn2 = true});
  Pair(own, reversed, 99, 9, 9);  // the first row with the lower id first counts
  const qint64 elsewhere = RelFor({.name = "Elsewhere"}, other, otherOwn);
  const qint64 loose = AddRelativeRow("No Link");
  // Ten ids with tieB and twice repeated, one listed only by the other profile and one listed by
  // none: six rows remain, in the order in which the ids first appear.
  const std::vector<qint64> ids = {tieB, twice, elsewhere, tieA, own, both, twice, reversed, loose, tieB};
  // Puts all compared fields into one string, so that a failure shows the whole row and not just
  // one differing field.
  auto text = [](const RelativeListData::LinkRow& r) {
    return QString("%1/%2 %3 %4 %5 %6 %7 %8")
        .arg(r.ProfileId)
        .arg(r.RelativeId)
        .arg(r.RelativeName, r.Side)
        .arg(r.HasTotals)
        .arg(r.cMs)
        .arg(r.Segments)
        .arg(r.Largest);
  };
  QStringList expected, read;
  QSet<qint64> seen;
  for (const qint64 id : ids) {
    // The call under test gives each relative once, so repeated ids are skipped here to build the
    // same list from single reads.
    if (seen.contains(id)) continue;
    seen.insert(id);
    for (const RelativeListData::LinkRow& r : RelativeListData::LoadLinks(id, profile)) expected << text(r);
  }
  std::vector<qint64> order;
  for (const RelativeListData::LinkRow& r : A::ProfileLinks(ids, profile)) {
    read << text(r);
    order.push_back(r.RelativeId);
  }
  EXPECT_EQ(read, expected);
  ASSERT_EQ(order, (std::vector<qint64>{tieB, twice, tieA, own, both, reversed}));
  EXPECT_EQ(read[1], QString("%1/%2 Twice M 1 50 3 10.5").arg(profile).arg(twice));
  // The own relative counts as having totals, all of them 0, and not as a row whose totals are
  // missing.
  EXPECT_EQ(read[3], QString("%1/%2 Profile Person ? 1 0 0 0").arg(profile).arg(own));
  EXPECT_EQ(read[4], QString("%1/%2 Both P 1 33 2 7").arg(profile).arg(both));
  EXPECT_EQ(read[5], QString("%1/%2 Reversed ? 1 99 9 9").arg(profile).arg(reversed));
  EXPECT_TRUE(A::ProfileLinks(ids, -1).empty());
  EXPECT_TRUE(A::ProfileLinks({}, profile).empty());
}

TEST_F(RelativeListActionsTest, IdenticalNamesPairNeighboursWithACommonChromosome) {
  auto named = [&](const QString& name, std::initializer_list<int> chromosomes) {
    const qint64 id = Rel({.name = name});
    for (int chr : chromosomes) Segment(profile, id, chr);
    return id;
  };
  // Letter case and the suffix Jr. are ignored, and one common chromosome is enough: these two
  // pair on 1. The next line has the same words in another order and is a different name.
  const qint64 jr = named("John Smith Jr.", {1}), plain = named("john smith", {1, 2});
  named("Smith John", {1});
  const qint64 dr = named("Dr. Mary Ann Jones", {7}), mary = named("Mary Ann Jones", {7});
  const qint64 al1 = named("al b", {3}), al2 = named("Al B", {3});
  // These two also share a name and a chromosome but do not pair, while al b above does: a name
  // this short is not compared.
  named("a b", {4});
  named("A B", {4});
  // Three of one name where only the first and last share a chromosome.
  named("Tom Lee", {1});
  // The middle one shares no chromosome with either neighbour, and the outer two are not compared
  // with each other, so none of the three is reported.
  named("Tom Lee", {2});
  named("Tom Lee", {1});
  std::vector<qint64> ids;
  for (const auto& row : A::RelativesWithIdenticalNames(profile, {})) ids.push_back(row.RelativeId);
  EXPECT_EQ(ids, Sorted({jr, plain, dr, mary, al1, al2}));
  // Reviewed relatives pair with no one.
  Db()->Execute("Update Relatives set DuplicateNameDate = '2024/01/01' where Id = ?", {jr});
  ids.clear();
  for (const auto& row : A::RelativesWithIdenticalNames(profile, {.SkipReviewed = true})) ids.push_back(row.RelativeId);
  // Taking out the reviewed relative also drops plain, which has no other partner of that name.
  EXPECT_EQ(ids, Sorted({dr, mary, al1, al2}));
}

TEST_F(RelativeListActionsTest, IdenticalNamesOfSourcesWithoutSegments) {
  // Source 5 counts as one without segments, so its relatives are compared only when AllSources is
  // set, and then without needing a common chromosome.
  const qint64 noData = Rel({.name = "Ann Brown", .source = 5});
  const qint64 withData = Rel({.name = "Ann Brown"});
  Segment(profile, withData, 1);
  const qint64 a = Rel({.name = "Bo Dee", .source = 5}), b = Rel({.name = "Bo Dee", .source = 5});
  auto ids = [&](const A::NameOptions& o) {
    std::vector<qint64> out;
    for (const auto& row : A::RelativesWithIdenticalNames(profile, o)) out.push_back(row.RelativeId);
    return out;
  };
  EXPECT_TRUE(ids({}).empty());
  EXPECT_EQ(ids({.AllSources = true}), Sorted({noData, withData, a, b}));
  // The name itself must have segment data somewhere. Ann Brown has it through one of its two
  // relatives, so both stay, while neither Bo Dee has any.
  EXPECT_EQ(ids({.AllSources = true, .SegmentNamesOnly = true}), Sorted({noData, withData}));
}

// Read a few links at a time, the judgement is the whole read's: a name's
// neighbour may sit windows back, a relative held for its name's segment
// data gets it in a later window, and names differing only in letter case,
// blanks or a dropped title pair as they do in one read.
TEST_F(RelativeListActionsTest, IdenticalNamesInSmallWindowsFindWhatTheWholeReadFinds) {
  auto named = [&](const QString& name, std::initializer_list<int> chromosomes, qint64 source = 1) {
    const qint64 id = Rel({.name = name, .source = source});
    for (int chr : chromosomes) Segment(profile, id, chr);
    return id;
  };
  // Both are read first and have no segments. Whether they pass SegmentNamesOnly is not known
  // until late, the same name with a segment, has been read.
  const qint64 held1 = named("Ann Brown", {}, 5), held2 = named("ANN BROWN", {}, 5);
  // Six unrelated names lie between the two halves of the Ann Brown group, so narrow windows
  // cannot see them together.
  for (int i = 0; i < 6; ++i) named(QString("Filler %1 Name").arg(i), {1});
  named("Tom  Lee", {1});
  const qint64 tom2 = named("Tom Lee", {2}), tom3 = named("tom lee Sr", {2});
  const qint64 late = named("ann brown", {4});  // the name's first segment data
  const qint64 reviewed = named("Mr. Tom Lee", {2});
  Db()->Execute("Update Relatives set DuplicateNameDate = '2024/01/01' where Id = ?", {reviewed});
  // Its second link is added after another name has been read in between, so the reader has to
  // remember the earlier link across windows to pair the relative with itself.
  const qint64 twice = named("Cy Dee", {6});
  named("Jo Ek", {8});
  Link(twice, profile, "?");  // paired with its own earlier link
  named("Jo Ek", {9});        // no common chromosome with the one before

  const A::NameOptions all{.AllSources = true};
  auto ids = [&](const A::NameOptions& o) {
    std::vector<qint64> out;
    for (const auto& row : A::RelativesWithIdenticalNames(profile, o)) out.push_back(row.RelativeId);
    return out;
  };
  // The first "Tom Lee" shares no chromosome with its neighbour.
  EXPECT_EQ(ids(all), Sorted({held1, held2, tom2, tom3, late, reviewed, twice}));
  // Skipping the reviewed relative does not break its group, since tom2 and tom3 still share
  // chromosome 2.
  EXPECT_EQ(ids({.AllSources = true, .SegmentNamesOnly = true, .SkipReviewed = true}),
            Sorted({held1, held2, tom2, tom3, late, twice}));
  // Without AllSources the two relatives from source 5 are not read, which leaves late without a
  // partner.
  EXPECT_EQ(ids({}), Sorted({tom2, tom3, reviewed, twice}));
  // All eight combinations of the three options are compared at three widths with the result of
  // the whole read.
  for (const bool sources : {false, true})
    for (const bool segmentNames : {false, true})
      for (const bool skip : {false, true}) {
        const A::NameOptions o{.AllSources = sources, .SegmentNamesOnly = segmentNames, .SkipReviewed = skip};
        const std::vector<qint64> whole = ids(o);
        for (size_t width : {size_t{1}, size_t{3}, size_t{1} << 30}) {
          SCOPED_TRACE(QString("%1%2%3 width %4").arg(sources).arg(segmentNames).arg(skip).arg(width).toStdString());
          A::IdenticalNamesReader reader(profile, o);
          reader.SetWidth(width, width);
          int windows = 0;
          while (reader.Next(1)) ASSERT_LT(++windows, 10000);
          EXPECT_TRUE(reader.Done());
          EXPECT_FALSE(reader.Failed());
          // The ids are sorted first because the order in which pairs turn up may depend on the
          // windows.
          EXPECT_EQ(Sorted(reader.Ids()), whole);
          if (width == 1) EXPECT_GT(windows, 15);
        }
      }

  // A window is a range of the links' keys, read in their order.
  RowSetPtr plan = Db()->Select(
      "EXPLAIN QUERY PLAN SELECT p.RelativeId, r.RelativeName, r.DataSource, ifnull(r.DuplicateNameDate, '') FROM "
      "ProfileToRelative p LEFT OUTER JOIN Relatives r ON p.RelativeId = r.Id WHERE +p.ProfileId = ? AND p.Id > ? "
      "AND p.Id <= ? ORDER BY p.Id",
      {profile, 0, 10});
  // In SQLite the unary plus before p.ProfileId keeps that condition from using an index, so the
  // range over p.Id decides how the links are read. The plan's first step must show that range.
  ASSERT_TRUE(plan && !plan->IsEmpty());
  EXPECT_TRUE(plan->At(0, plan->ColumnIndex("detail")).StringValue().contains("rowid>? AND rowid<?"))
      << plan->At(0, plan->ColumnIndex("detail")).StringValue().toStdString();

  // A window that cannot read is said once and ends the read with nobody.
  A::IdenticalNamesReader failing(profile, all);
  failing.SetWidth(3, 3);
  // The first window succeeds, so the failure comes in the middle of the read. Whatever was found
  // by then is thrown away, since a partial list could pass for a complete one.
  ASSERT_TRUE(failing.Next(1));
  ASSERT_TRUE(Db()->Execute("ALTER TABLE Relatives RENAME TO RelativesGone"));
  int windows = 0;
  while (failing.Next(1)) ASSERT_LT(++windows, 10000);
  EXPECT_TRUE(failing.Failed());
  EXPECT_TRUE(failing.Ids().empty());
  EXPECT_EQ(messages->Texts().size(), 1);
  ASSERT_TRUE(Db()->Execute("ALTER TABLE RelativesGone RENAME TO Relatives"));
}

TEST_F(RelativeListActionsTest, TopRelationshipsKeepThirtyTwoCloseOnes) {
  const qint64 subject = Rel({.name = "Subject"});
  // Without any relationship the text is empty, with no heading either.
  ASSERT_EQ(A::ShowRelativeRelationships(subject, profile), "");
  std::vector<qint64> partners;
  for (int i = 0; i < 40; ++i) {
    // The long name shows the cut to a fixed column width, and the two digits keep the names
    // equally long.
    const qint64 p = Rel({.name = QString("Partner %1 with a rather long name").arg(i, 2, 10, QChar('0')), .cms = -1});
    partners.push_back(p);
    Db()->AddRow("Matches", DatabaseRow()
                                .Set("RelativeId1", std::min(subject, p))
                                .Set("RelativeId2", std::max(subject, p))
                                .Set("Chr", 1 + i % 22)
                                .Set("cMs", 10.0));
    // The totals are 100 to 138, except for the last partner with 2000, who must move from the end
    // to the top.
    Pair(std::min(subject, p), std::max(subject, p), i == 39 ? 2000 : 100 + i, 1, 10);
  }
  Db()->Execute("Update ProfileToRelative set FamilyGroup = 'Smith-Jones' where RelativeId = ?", {partners[39]});
  Db()->Execute("Update Relatives set RelativeName = 'Al' where Id = ?", {partners[1]});
  const qint64 distant = Rel({.name = "Distant", .cms = -1});
  Db()->AddRow("Matches", DatabaseRow().Set("RelativeId1", subject).Set("RelativeId2", distant).Set("Chr", 2));
  Pair(subject, distant, 71.9, 1, 10);
  // Close by total but without a segment, or with an old-format row only.
  const qint64 noSegment = Rel({.name = "No Segment", .cms = -1}), oldRow = Rel({.name = "Old Row", .cms = -1});
  // A total of 3000 would put both at the top of the list if a segment row were not required.
  Pair(std::min(subject, noSegment), std::max(subject, noSegment), 3000, 1, 10);
  Pair(std::min(subject, oldRow), std::max(subject, oldRow), 3000, 1, 10);
  // A row with chromosome 0 does not count as a segment, so the relative stays out just like the
  // one without a row.
  Db()->AddRow("Matches", DatabaseRow().Set("RelativeId1", subject).Set("RelativeId2", oldRow).Set("Chr", 0));
  const QStringList lines = A::ShowRelativeRelationships(subject, profile).split('\n');
  // A heading and an empty line come first, then 32 of the 40 partners that qualify.
  ASSERT_EQ(lines.size(), 2 + 32);
  EXPECT_EQ(lines[0], "Subject's Top DNA Relationships");
  EXPECT_EQ(lines[1], "");
  // Names are cut to 30 characters, here ending with the blank after long. The family group
  // follows the second tab.
  EXPECT_EQ(lines[2], "(Close Family) \tPartner 39 with a rather long \tSmith-Jones");
  EXPECT_EQ(lines[3], "(3rd Cousin) \tPartner 00 with a rather long \t");
  // Al is padded with 28 blanks to the same 30 characters. It follows Partner 00 although its
  // total is 101 against 100: within one relationship a higher total does not come first.
  EXPECT_EQ(lines[4], "(3rd Cousin) \tAl" + QString(28, ' ') + "\t");
  for (const char* left : {"Distant", "No Segment", "Old Row"}) EXPECT_FALSE(lines.join('\n').contains(left)) << left;
}

TEST_F(RelativeListActionsTest, ViewsOfProfilesAndMrcaRelatives) {
  const qint64 only = Rel({.name = "Only"}), both = Rel({.name = "Both"});
  Link(both, other, "?");
  const qint64 loose = AddRelativeRow("No Link");
  // True keeps the relatives no other profile lists, and the next line's false keeps those that
  // another one does. The relative without any link is kept both times.
  EXPECT_EQ(*A::KeepByProfiles({only, both, loose}, profile, true), (QSet<qint64>{only, loose}));
  EXPECT_EQ(*A::KeepByProfiles({only, both, loose}, profile, false), (QSet<qint64>{both, loose}));
  // An optional holding an empty list: the read worked and found nobody, which differs from a
  // failed read.
  EXPECT_EQ(A::MRCARelatives(profile), std::vector<qint64>{});
  const qint64 identical = Rel({.name = "Identical", .status = 5});
  Segment(profile, identical, 1, 20, 1, "i");
  const qint64 theirs = Rel({.name = "Theirs", .status = 5});
  Segment(profile, theirs, 1, 20, 1, "M");
  // Runs before the next segment is added, so only this profile's view is confirmed and the other
  // profile's stays unassigned.
  Db()->Execute("Update ProfileToMatches set isConfirmed = 1 where RelativeId = ?", {theirs});
  Segment(other, theirs, 2, 20, 1, "M");  // unassigned on the other profile only
  const qint64 twice = Rel({.name = "Twice", .status = 5});
  Link(twice, profile, "M");
  Segment(profile, twice, 3);
  Segment(profile, twice, 4);
  const qint64 bare = Rel({.name = "Bare", .status = 5});  // no segment at all
  const qint64 notMrca = Rel({.name = "Not MRCA"});
  Segment(profile, notMrca, 5);
  const std::optional<std::vector<qint64>> mrca = A::MRCARelatives(profile);
  ASSERT_TRUE(mrca);
  // This first read looks at the status and the link only. Relatives without segments or with
  // identical sides are still in it, and the one linked twice appears once.
  EXPECT_EQ(Sorted(*mrca), Sorted({identical, theirs, twice, bare}));
  // The single read the parts replace, in its order.
  std::vector<qint64> whole;
  // The views are not limited to the profile, only the links are, so an unassigned view of the
  // other profile also makes a relative qualify.
  RowSetPtr rs = Db()->Select(
      "SELECT DISTINCT m.RelativeId FROM ProfileToMatches m JOIN ProfileToRelative p ON p.RelativeId = m.RelativeId "
      "JOIN Relatives r ON r.Id = p.RelativeId WHERE p.ProfileId = ? AND r.Status = 5 AND ifnull(m.isConfirmed, 0) = 0 "
      "AND upper(ifnull(m.Side, '')) <> 'I'",
      {profile});
  QSet<qint64> qualifying;
  for (int i = 0; rs && i < rs->RowCount(); ++i) qualifying.insert(rs->At(i, 0).IntegerValue());
  // Walks the first read's list so that the expected ids have its order, not the order in which
  // the database returned them.
  for (qint64 id : *mrca)
    if (qualifying.contains(id)) whole.push_back(id);
  ASSERT_EQ(Sorted(whole), Sorted({theirs, twice}));
  for (size_t width : {size_t{1}, size_t{3}, mrca->size()}) {
    std::vector<qint64> parts;
    for (size_t at = 0; at < mrca->size(); at += width) {
      // Copies the next ids into a window, with the end capped at the size of the list, because
      // the last window may be shorter than the width.
      const std::vector<qint64> window(mrca->begin() + static_cast<std::ptrdiff_t>(at),
                                       mrca->begin() + static_cast<std::ptrdiff_t>(std::min(at + width, mrca->size())));
      const auto kept = A::WithUnassignedSegments(window);
      ASSERT_TRUE(kept);
      parts.insert(parts.end(), kept->begin(), kept->end());
    }
    EXPECT_EQ(parts, whole) << width;
  }
  // A failed read is said, and gives nothing.
  ASSERT_TRUE(Db()->Execute("ALTER TABLE ProfileToMatches RENAME TO Gone"));
  // An empty optional marks the failure, so the caller cannot take it for a view without
  // relatives.
  EXPECT_FALSE(A::WithUnassignedSegments(*mrca));
  EXPECT_EQ(messages->Texts().size(), 1);
  ASSERT_TRUE(Db()->Execute("ALTER TABLE Gone RENAME TO ProfileToMatches"));
}

// The MRCA view's two reads give what their earlier forms (a distinct scan
// of the profile's links, and of every view of the ids) gave, window by
// window.
TEST_F(RelativeListActionsTest, MrcaViewReadsGiveWhatTheirDistinctFormsGave) {
  // Writes a view without a match behind it, because only side, mark and relative matter here. An
  // empty QVariant is stored as NULL. A failing ASSERT leaves only this lambda, not the test.
  auto view = [&](qint64 profileId, const QVariant& relative, const QVariant& side, const QVariant& confirmed) {
    ASSERT_GT(Db()->AddRow("ProfileToMatches", DatabaseRow()
                                                   .Set("ProfileId", profileId)
                                                   .Set("RelativeId", relative)
                                                   .Set("Side", side)
                                                   .Set("isConfirmed", confirmed)),
              0);
  };
  std::vector<qint64> mrca;
  // Nine relatives of the right status, each given one situation of its own below.
  for (int i = 0; i < 9; ++i) mrca.push_back(Rel({.name = QStringLiteral("M%1").arg(i), .status = 5}));
  view(profile, mrca[0], QVariant(), QVariant());  // NULL side and mark: unassigned
  view(profile, mrca[1], "i", 0);                  // identical only
  view(profile, mrca[1], "I", QVariant());
  view(other, mrca[2], "M", 0);    // another profile's view counts
  view(profile, mrca[3], "P", 1);  // confirmed only
  // Only 0 and NULL count as unassigned, so a mark of -1 is as good as confirmed.
  view(profile, mrca[3], "?", -1);
  view(profile, mrca[4], "M", 1);  // confirmed and unassigned
  view(profile, mrca[4], "M", 0);
  view(profile, mrca[4], "?", 0);
  Link(mrca[5], profile, "?");        // linked twice, no view
  view(profile, QVariant(), "?", 0);  // a view of no relative
  Link(mrca[6], other, "?");          // only the other profile's
  // The helper has linked the relative to this profile, so that link must go before it is the
  // other profile's only.
  Db()->Execute("Delete from ProfileToRelative where RelativeId = ? and ProfileId = ?", {mrca[6], profile});
  view(other, mrca[6], "?", 0);
  Db()->Execute("Update Relatives set Status = 4 where Id = ?", {mrca[7]});  // no longer MRCA
  view(profile, mrca[7], "?", 0);
  Segment(profile, mrca[8], 1);
  Segment(other, mrca[8], 2);
  const qint64 missing = mrca[8] + 100;  // no such relative

  std::vector<qint64> before;
  RowSetPtr rs = Db()->Select(
      "SELECT DISTINCT p.RelativeId FROM ProfileToRelative p JOIN Relatives r ON r.Id = p.RelativeId "
      "WHERE p.ProfileId = ? AND r.Status = 5",
      {profile});
  for (int i = 0; rs && i < rs->RowCount(); ++i) before.push_back(rs->At(i, 0).IntegerValue());
  const auto now = A::MRCARelatives(profile);
  ASSERT_TRUE(now);
  EXPECT_EQ(*now, before);
  // Of the nine, mrca[6] has no link to this profile and mrca[7] no longer has the status. The one
  // linked twice counts once, which leaves 7.
  EXPECT_EQ(before.size(), 7u);
  // The ids in the list's order, not the key's, and one not in the table.
  std::vector<qint64> ids(before.rbegin(), before.rend());
  // Placed in the middle, so the unknown id falls inside a window and must not disturb the ids
  // around it.
  ids.insert(ids.begin() + 2, missing);
  for (size_t width : {size_t{1}, size_t{2}, size_t{3}, ids.size()}) {
    std::vector<qint64> was, is;
    for (size_t at = 0; at < ids.size(); at += width) {
      const std::vector<qint64> window(ids.begin() + static_cast<std::ptrdiff_t>(at),
                                       ids.begin() + static_cast<std::ptrdiff_t>(std::min(at + width, ids.size())));
      QSet<qint64> qualifying;
      // Asks the earlier query for one id at a time and then collects the hits in the window's
      // order, so the comparison below covers the order as well as the ids.
      for (qint64 id : window) {
        RowSetPtr q = Db()->Select(
            "SELECT DISTINCT RelativeId FROM ProfileToMatches WHERE RelativeId IN (?) AND ifnull(isConfirmed, 0) = 0 "
            "AND upper(ifnull(Side, '')) <> 'I'",
            {id});
        if (q && q->RowCount() > 0) qualifying.insert(id);
      }
      for (qint64 id : window)
        if (qualifying.contains(id)) was.push_back(id);
      const auto kept = A::WithUnassignedSegments(window);
      ASSERT_TRUE(kept);
      is.insert(is.end(), kept->begin(), kept->end());
    }
    EXPECT_EQ(is, was) << width;
    // Names the expected relatives outright, since two queries that were wrong in the same way
    // would still agree: NULL side and mark, the other profile's view, a mix of confirmed and
    // unassigned, and plain segments.
    EXPECT_EQ(QSet<qint64>(was.begin(), was.end()), (QSet<qint64>{mrca[0], mrca[2], mrca[4], mrca[8]})) << width;
  }
}

}  // namespace

namespace {

// The merge candidates, read together, against the row the per-relative
// read of the link gives, row by row.
TEST_F(RelativeListActionsTest, MergeCandidatesMatchThePerRelativeReads) {
  const qint64 a = Rel({.name = "Ann", .status = 5}), b = Rel({.name = "Bob"});
  const qint64 theirs = RelFor({.name = "Theirs"}, other, otherOwn);
  Link(b, profile, "M");  // a second link of the profile: the first one counts
  Link(a, other, "P");
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", b).Set("Seq", 1));
  // A repeated id, one listed only by the other profile and one that does not exist.
  const std::vector<qint64> ids = {b, theirs, a, b, 999999};
  std::vector<RelativePageData::ResultRow> perRow;
  // The single read gives no row set for an id the profile does not list, so such ids leave no gap
  // in the expected list.
  for (qint64 id : ids)
    if (RowSetPtr rs = RelativeMethods::ToP2Relative(App().Main().CurrentProfile(), id))
      perRow.push_back(RelativePageData::ResultFromJoin(rs));
  const auto batch = A::MergeCandidates(ids, profile);
  ASSERT_EQ(batch.size(), perRow.size());
  // The rows are b, a and b again: repeated ids are kept here, unlike in ProfileLinks.
  ASSERT_EQ(batch.size(), 3u);
  for (size_t i = 0; i < batch.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(batch[i].relativeId, perRow[i].relativeId);
    EXPECT_EQ(batch[i].name, perRow[i].name);
    EXPECT_EQ(batch[i].dataSource, perRow[i].dataSource);
    EXPECT_EQ(batch[i].profileId, perRow[i].profileId);
    EXPECT_EQ(batch[i].initials, perRow[i].initials);
    EXPECT_EQ(batch[i].hasAhnentafel, perRow[i].hasAhnentafel);
    EXPECT_EQ(batch[i].statusName, perRow[i].statusName);
  }
  EXPECT_TRUE(batch[0].hasAhnentafel);
}

// Runs the candidates' read as a task does, a slice at a time.
class CandidateReading : public MaintenanceRoutine {
 public:
  // Keeps a reference only. The read must outlive the routine, because its ids are fetched after
  // the runner has finished.
  explicit CandidateReading(A::SourceCandidateRead& read) : read_(read) {}
  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override { return read_.Read(run, slice); }

 private:
  A::SourceCandidateRead& read_;
};

TEST_F(RelativeListActionsTest, TheSlicedCandidateReadFindsWhatTheOneShotReadFinds) {
  const qint64 a = Rel({.name = "A", .source = 2});
  const qint64 b = Rel({.name = "B", .source = 1});
  const qint64 c = Rel({.name = "C", .source = 2});
  // The record of b has source 1, but this key makes it a candidate for source 2 as well, so it is
  // expected under both.
  AddKey(b, "K-B2", 2);   // a second kit at the source
  Link(a, profile, "M");  // a second link: still once, where its first is
  // Has the right source but is listed by the other profile only, so it must not appear.
  RelFor({.name = "D", .source = 2}, other, otherOwn);
  for (const auto& [source, expected] :
       std::vector<std::pair<qint64, std::vector<qint64>>>{{2, {a, b, c}}, {1, {b}}, {9, {}}}) {
    // Declared before the runner, so it is destroyed after it and the routine's reference stays
    // valid.
    A::SourceCandidateRead read(profile, source);
    MaintenanceRunner runner;
    runner.Start(std::make_unique<CandidateReading>(read), -1, "Read", "Read");
    runner.RunToEnd();
    EXPECT_FALSE(runner.Failed());
    EXPECT_EQ(read.Ids(), expected) << source;
    // An empty optional would make value() throw, so a failed one-shot read cannot pass for an
    // empty list.
    EXPECT_EQ(read.Ids(), A::SourceCandidates(profile, source).value()) << source;
  }
}

TEST_F(RelativeListActionsTest, ListsFromAhnentafelsAreWrittenAllOrNothing) {
  std::vector<qint64> ids;
  for (const char* surname : {"Zed", "Able"}) {
    const qint64 id = AddRelativeRow(surname);
    // Old values in both columns make it visible whether a failed run left either of them changed.
    Db()->Execute("Update Relatives set SurnameList = 'old', FamilyLocations = 'kept' where Id = ?", {id});
    Db()->AddRow("Ahnentafels", DatabaseRow()
                                    .Set("RelativeId", id)
                                    .Set("Seq", 1)
                                    .Set("Name", "E")
                                    .Set("Surname", surname)
                                    .Set("BirthPlace", "York"));
    ids.push_back(id);
  }
  // Reads both columns of every relative, so a change to a record that was not asked for would
  // show as well.
  auto lists = [] {
    QStringList out;
    RowSetPtr rs = Db()->Select("Select SurnameList, FamilyLocations from Relatives Order By Id");
    for (int i = 0; rs && i < rs->RowCount(); ++i) out << rs->At(i, 0).StringValue() + "|" + rs->At(i, 1).StringValue();
    return out;
  };
  const QStringList before = lists();
  // The second relative's write is refused: the first one's is taken back.
  Db()->Execute(QStringLiteral("Create trigger Refuse before update of SurnameList on Relatives when new.Id = %1 "
                               "begin select raise(abort, 'no'); end")
                    .arg(ids[1]));
  EXPECT_FALSE(A::SetListsToAhnentafel(ids));
  EXPECT_EQ(lists(), before);
  // The failed run must also close its transaction; otherwise the second call below would run
  // inside the one left open.
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  EXPECT_FALSE(messages->shown.empty());

  Db()->Execute("Drop trigger Refuse");
  ASSERT_TRUE(A::SetListsToAhnentafel(ids));
  // Both columns now come from the ahnentafel entries: the surnames from Surname and the locations
  // from BirthPlace, replacing the old values.
  EXPECT_EQ(Text("Select SurnameList || '/' || FamilyLocations from Relatives where Id = ?", {ids[0]}), "Zed/York");
  EXPECT_EQ(Text("Select SurnameList || '/' || FamilyLocations from Relatives where Id = ?", {ids[1]}), "Able/York");
}

TEST_F(RelativeListActionsTest, SharedCMsOfAChunkSayWhetherTheyWereWritten) {
  const qint64 r = AddRelativeRow("Rel");
  Link(r, profile, "?");
  Segment(profile, r, 1, 30);
  EXPECT_TRUE(A::SummarizeSharedCMs({r}));
  // The segment of 30 cM with the profile's own relative must have produced a total. The own
  // relative may be in either column, so both are searched.
  EXPECT_GT(Count("Select count(*) from ICWs where RelativeId1 = ? or RelativeId2 = ?", {r, r}), 0);
  // The segment links cannot be read: the chunk fails.
  Db()->Execute("Alter Table ProfileToMatches Rename To LinksGone");
  // Nothing could be read, so the chunk must report false and not pass for a relative without
  // shared segments.
  EXPECT_FALSE(A::SummarizeSharedCMs({r}));
  Db()->Execute("Alter Table LinksGone Rename To ProfileToMatches");
}

}  // namespace
