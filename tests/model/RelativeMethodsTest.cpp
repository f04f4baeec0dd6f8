/*
 * Runs the functions of RelativeMethods and MatchMethods against a real project database and
 * checks what they return and which rows they leave. A test starts from the fixture's `profile`
 * and that profile's own relative `own`, inserts the rows it needs, calls a function and reads the
 * tables back with SQL. Tests of a refused or failing delete also compare a snapshot of the data
 * and look at the collected messages. Options, hooks and the connected flag live in the shared
 * App(), so the order of steps within a test matters.
 */
#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/MatchMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

using namespace RelativeMethods;

namespace {

class RelativeMethodsTest : public RelativeDbTest {
 protected:
  // Returns the new segment's id, which LinkMatch needs. A segment counts for a profile only
  // through a second row in ProfileToMatches, so most tests nest the two calls.
  qint64 AddMatch(qint64 r1, qint64 r2, int chr, double start = 10, double end = 20) {
    return Db()->AddRow("Matches", DatabaseRow()
                                       .Set("RelativeId1", r1)
                                       .Set("RelativeId2", r2)
                                       .Set("MatchSource", 1)
                                       .Set("Chr", chr)
                                       .Set("StartPoint", start)
                                       .Set("EndPoint", end)
                                       .Set("cMs", 12.0));
  }
  // `relativeId` is the relative the link is filed under. Nothing here checks that it is one of
  // the segment's two relatives.
  qint64 LinkMatch(qint64 matchId, qint64 relativeId, qint64 profileId) {
    return Db()->AddRow("ProfileToMatches", DatabaseRow()
                                                .Set("ProfileId", profileId)
                                                .Set("MatchId", matchId)
                                                .Set("RelativeId", relativeId)
                                                .Set("Side", "?"));
  }
};

TEST_F(RelativeMethodsTest, FieldReadersGiveNeutralValues) {
  const qint64 r = AddRelativeRow("Ann");
  // NULL in Status must read as "0", and the stored 1 in AhnentafelLocked as "True": the text
  // depends on the kind of column, not just on the value.
  Db()->Execute("Update Relatives set Status = NULL, AhnentafelLocked = 1 where Id = ?", {r});
  EXPECT_EQ(ToRelativeField(r, "RelativeName"), "Ann");
  EXPECT_EQ(ToRelativeField(r, "Status"), "0");
  EXPECT_EQ(ToRelativeField(r, "AhnentafelLocked"), "True");
  EXPECT_EQ(ToRelativeField(r, "DataSource"), "1");
  // A missing row and an unknown column both give empty text, so a caller cannot tell them from a
  // field that is really empty.
  EXPECT_EQ(ToRelativeField(99999, "RelativeName"), "");
  EXPECT_EQ(ToRelativeField(r, "NoSuchColumn"), "");
  EXPECT_FALSE(ToRelative(99999));
  EXPECT_EQ(ToRelativeStatus(r), ToStatusName(0));
  // -1 and size() are the first indexes outside the list at either end. Both must fall back to
  // "New" instead of reading past it.
  EXPECT_EQ(ToStatusName(-1), "New");
  EXPECT_EQ(ToStatusName(App().StatusCodes.size()), "New");

  Db()->AddRow("ProfileToRelative",
               DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("MRCANote", "  n  "));
  EXPECT_EQ(ToP2RelativeField(App().Main().CurrentProfile(), r, "Status"), "");
  EXPECT_EQ(ToRelativeNote(App().Main().CurrentProfile(), r), "n");
  // Only the profile's own relative leads back to a profile. `r` is merely linked to one, which
  // gives -1.
  EXPECT_EQ(ToRelativeProfileId(own), profile);
  EXPECT_EQ(ToRelativeProfileId(r), -1);
  const qint64 ownB = AddRelativeRow("B");
  const qint64 pb = AddProfile("B", "AB", ownB);
  Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", pb).Set("RelativeId", r));
  // AB was created after PP yet comes first, so the names are not in order of creation. `ownB`
  // belongs to a profile but has no row in ProfileToRelative, so its list is empty after the
  // prefix.
  EXPECT_EQ(ToRelativeProfileNames(r), "Profiles: AB, PP");
  EXPECT_EQ(ToRelativeProfileNames(ownB), "Profiles: ");

  // An id of -1 stands for no profile, and the link of `r` is then not found. This changes the
  // shared current profile, so it comes after the checks that need it.
  App().Main().CurrentProfile()->Id = -1;
  EXPECT_FALSE(ToP2Relative(App().Main().CurrentProfile(), r));
  EXPECT_EQ(ToRelativeNote(App().Main().CurrentProfile(), r), "");

  // Without a connection the lookups give their neutral values even though the row exists. The
  // flag is set back so that it does not stay off in the shared App().
  App().isConnected = false;
  EXPECT_EQ(ToRelativeField(r, "RelativeName"), "");
  EXPECT_EQ(ToRelativeId("x", -1), -1);
  App().isConnected = true;
}

TEST_F(RelativeMethodsTest, KeyLookups) {
  const qint64 a = AddRelativeRow("A");
  const qint64 b = AddRelativeRow("B");
  // The same key text is stored under sources 6 and 2, with the higher source inserted first, so
  // insertion order cannot explain the result below. The quotes check that such a key survives the
  // query.
  AddKey(b, "K'\"Id", 6);
  AddKey(a, "K'\"Id", 2);
  AddKey(a, "SEC", 2, false);
  AddKey(a, "P1", 2);
  AddKey(a, "P2", 2);
  EXPECT_EQ(ToRelativeId("K'\"Id", -1), a);  // lowest source first
  EXPECT_EQ(ToRelativeId("K'\"Id", 6), b);
  EXPECT_EQ(ToRelativeId("k'\"id", -1), -1);  // exact text
  EXPECT_EQ(ToRelativeId("MatchKey", -1), -1);
  EXPECT_EQ(MatchMethods::ToMatchKeyRelativeId("K'\"Id", 6), b);
  // Here -1 is not a wildcard for the source, unlike in ToRelativeId above.
  EXPECT_EQ(MatchMethods::ToMatchKeyRelativeId("K'\"Id", -1), -1);
  EXPECT_EQ(MatchMethods::toMatchKey(a, 2), "K'\"Id");
  EXPECT_EQ(MatchMethods::toMatchKey(a, 3), "");
  RowSetPtr keys = MatchMethods::ToMatchKeyRecords(a);
  ASSERT_TRUE(keys);
  // Three primary keys and the secondary SEC: this list does not filter, while toMatchKey skips
  // secondary keys, as the relative with only ONLYSEC shows.
  EXPECT_EQ(keys->RowCount(), 4);

  const qint64 c = AddRelativeRow("C");
  AddKey(c, "ONLYSEC", 2, false);
  EXPECT_EQ(MatchMethods::toMatchKey(c, 2), "");

  EXPECT_FALSE(isPrimaryKey("SEC", 2));
  EXPECT_TRUE(isPrimaryKey("P1", 2));
  // A key that is not stored counts as primary; only a stored key marked secondary gives false,
  // and only while UsePrimaryKey is on.
  EXPECT_TRUE(isPrimaryKey("unknown", 2));
  App().Options->UsePrimaryKey = false;
  EXPECT_TRUE(isPrimaryKey("SEC", 2));
  // The relative's own DataSource is 1, so source 2 is found through its keys.
  EXPECT_TRUE(IsSource(a, 2));
  EXPECT_FALSE(IsSource(a, 5));
}

TEST_F(RelativeMethodsTest, DuplicateNamesAcrossRelatives) {
  const qint64 a = AddRelativeRow("A");
  const qint64 b = AddRelativeRow("B");
  AddKey(a, "A1", 1, true, "John Smith");
  AddKey(a, "A2", 2, true, "john smith");
  // Both spellings belong to the same relative, so this is no duplicate. The name must also occur
  // on another relative, compared without regard to case.
  EXPECT_FALSE(hasDuplicateName("John Smith", a));
  AddKey(b, "B1", 1, true, "JOHN SMITH");
  EXPECT_TRUE(hasDuplicateName("John Smith", a));
  DuplicateNames names;
  // Loaded once all three keys are in; the answers then have to agree with hasDuplicateName.
  names.Load();
  EXPECT_TRUE(names.Has("john smith", a));
  EXPECT_TRUE(names.Has("John Smith", b));
  EXPECT_FALSE(names.Has("Nobody", a));
}

TEST_F(RelativeMethodsTest, SetRelativeFieldStoresByColumnType) {
  const qint64 r = AddRelativeRow("Ann");
  // The return value is the text passed in, while the column holds the number 1.
  EXPECT_EQ(SetRelativeField(r, "isBold", "true", -1), "true");
  EXPECT_EQ(Value("Select isBold from Relatives where Id = ?", {r}).toLongLong(), 1);
  EXPECT_EQ(SetRelativeField(r, "RelativeName", "True", -1), "True");
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {r}), "True");
  // The word True in a text column must stay text and not be turned into 1 as for isBold.
  EXPECT_EQ(Value("Select typeof(RelativeName) from Relatives where Id = ?", {r}).toString(), "text");
  // Empty text for a numeric column stores the last argument, here 3. For the text column below,
  // the -1 is not written.
  SetRelativeField(r, "Status", "", 3);
  EXPECT_EQ(Count("Select Status from Relatives where Id = ?", {r}), 3);
  SetRelativeField(r, "UserDefined", "", -1);
  EXPECT_EQ(Text("Select UserDefined from Relatives where Id = ?", {r}), "");
  // The value comes back although no row has this id, so the result does not prove that something
  // was stored.
  EXPECT_EQ(SetRelativeField(99999, "RelativeName", "x", -1), "x");
  // A column name cannot be bound as a parameter, so an unknown one has to be refused before it
  // reaches the SQL. Empty text signals the refusal.
  EXPECT_EQ(SetRelativeField(r, "Id; DROP TABLE Relatives", "x", -1), "");
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {r}), 1);
}

TEST_F(RelativeMethodsTest, SetRelativeSideWritesACode) {
  const qint64 r = AddRelativeRow("Ann");
  Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r));
  // A known single letter is stored in upper case; empty, longer or unknown input becomes "?".
  const std::pair<const char*, const char*> cases[] = {{"m", "M"}, {"", "?"}, {"MP", "?"}, {"x", "?"}, {"i", "I"}};
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(SetRelativeSide(r, in, profile), out) << in;
    EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ?", {r}), out) << in;
  }
  const qint64 unlinked = AddRelativeRow("Bob");
  // Without a link row the code is still returned, but no link is created.
  EXPECT_EQ(SetRelativeSide(unlinked, "p", profile), "P");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {unlinked}), 0);
}

TEST_F(RelativeMethodsTest, CommonChromosome) {
  const qint64 a = AddRelativeRow("A");
  const qint64 b = AddRelativeRow("B");
  const qint64 c = AddRelativeRow("C");
  LinkMatch(AddMatch(own, a, 3), a, profile);
  LinkMatch(AddMatch(own, b, 7), b, profile);
  EXPECT_FALSE(hasCommomChr(a, b));
  // The new segment runs from 50 to 60 and that of `a` from 10 to 20. They do not overlap, so
  // sharing the chromosome number is enough.
  LinkMatch(AddMatch(own, b, 3, 50, 60), b, profile);
  EXPECT_TRUE(hasCommomChr(a, b));
  EXPECT_FALSE(hasCommomChr(c, a));
  const qint64 archived = AddRelativeRow("Old", 5);  // a source without segment data
  // Neither relative has segments here, yet the answer is true: missing data for such a source
  // cannot rule a common chromosome out.
  EXPECT_TRUE(hasCommomChr(archived, c));
}

TEST_F(RelativeMethodsTest, DeleteCascadeRemovesEveryTraceInOneGo) {
  const qint64 r = AddRelativeRow("Gone");
  const qint64 other = AddRelativeRow("Stays");
  AddKey(r, "G1", 1);
  Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r));
  // A segment between the relative and another, seen by the profile through
  // the other relative's link only.
  const qint64 m = AddMatch(r, other, 4);
  // Filed under `other`, so deleting links by the relative's id alone would leave this row
  // pointing at a removed segment.
  LinkMatch(m, other, profile);
  LinkMatch(AddMatch(own, r, 5), r, profile);
  // The relative stands in the second column, so the delete must search both. The next pair does
  // not involve it and is the one row that must remain.
  Db()->AddRow("ICWs", DatabaseRow().Set("RelativeId1", other).Set("RelativeId2", r).Set("cMs", 9.0));
  Db()->AddRow("ICWs", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", other).Set("cMs", 9.0));
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 1));
  Db()->AddRow("RelativeLinks", DatabaseRow().Set("RelativeId", r).Set("TypeURL", "Tree"));
  Db()->AddRow("RelativeNotes", DatabaseRow().Set("RelativeId", r).Set("ResearchNotes", "n"));
  qint64 dropped = -1;
  MainHooks hooks;
  QObject told;
  // `told` is the connection's context object: when it is destroyed the connection ends, so the
  // lambda cannot write to `dropped` after the test.
  QObject::connect(&App().Events(), &ProjectEvents::RelativeDeleted, &told, [&dropped](qint64 id) { dropped = id; });
  SetTestProfile(App().Main().CurrentProfile(), hooks);
  App().SetMainHooks(&hooks);

  EXPECT_TRUE(DeleteRelative(r, true));
  // `hooks` is a local object, so App() must let go of it before the test ends.
  App().SetMainHooks(nullptr);
  EXPECT_EQ(dropped, r);
  // The numbered ?1 lets one bound id serve both columns in the queries on pairs.
  for (const char* sql :
       {"Select count(*) from Relatives where Id = ?1", "Select count(*) from MatchKeys where RelativeId = ?1",
        "Select count(*) from ProfileToRelative where RelativeId = ?1",
        "Select count(*) from ProfileToMatches where RelativeId = ?1",
        "Select count(*) from Matches where RelativeId1 = ?1 or RelativeId2 = ?1",
        "Select count(*) from ICWs where RelativeId1 = ?1 or RelativeId2 = ?1",
        "Select count(*) from Ahnentafels where RelativeId = ?1",
        "Select count(*) from RelativeLinks where RelativeId = ?1",
        "Select count(*) from RelativeNotes where RelativeId = ?1"}) {
    EXPECT_EQ(Count(sql, {r}), 0) << sql;
  }
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where MatchId = ?", {m}), 0);
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {other}), 1);
  EXPECT_EQ(Count("Select count(*) from ICWs"), 1);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST_F(RelativeMethodsTest, DeleteRefusesAProfilesOwnRelative) {
  const QString before = Snapshot();
  EXPECT_TRUE(ProfileMethods::IsProfileRelative(own, true));
  EXPECT_EQ(messages->Texts(), QStringList{"Cannot delete a Profile relative record.  Remove Profile first."});
  EXPECT_FALSE(DeleteRelative(own, true));
  EXPECT_EQ(Snapshot(), before);
  // Still the one message from the direct check above: DeleteRelative refuses without adding its
  // own.
  EXPECT_EQ(messages->Texts().size(), 1);
  const qint64 plain = AddRelativeRow("P");
  EXPECT_FALSE(ProfileMethods::IsProfileRelative(plain, true));
  EXPECT_EQ(messages->Texts().size(), 1);
}

TEST_F(RelativeMethodsTest, DeleteStopsWhenItCannotTellAProfilesRelative) {
  const qint64 r = AddRelativeRow("Maybe");
  // With the table renamed, the check for a profile's relative cannot run. The delete must take
  // that as a refusal, not as "no profile uses it".
  Db()->Execute("Alter Table Profiles Rename To ProfilesAway");
  EXPECT_FALSE(DeleteRelative(r, false));
  Db()->Execute("Alter Table ProfilesAway Rename To Profiles");
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {r}), 1);
}

TEST_F(RelativeMethodsTest, AFailingDeleteChangesNothing) {
  const qint64 r = AddRelativeRow("Kept");
  AddKey(r, "K1", 1);
  Db()->AddRow("RelativeNotes", DatabaseRow().Set("RelativeId", r).Set("ResearchNotes", "n"));
  // A row trigger fires only if there is a row to delete, hence the note above. The abort must
  // also bring back whatever the cascade removed before it, such as the key.
  Db()->Execute(
      "Create Trigger KeepNotes Before Delete On RelativeNotes Begin Select Raise(Abort, 'notes are locked'); End");
  const QString before = Snapshot();
  EXPECT_FALSE(DeleteRelative(r, false));
  EXPECT_EQ(Snapshot(), before);
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("DeleteRelative Database Error: "));
  // The failed delete must not leave its transaction open, or later writes would land inside it.
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  // An id without a row deletes nothing and still refreshes the lists.
  EXPECT_FALSE(DeleteRelative(987654, true));
}

TEST_F(RelativeMethodsTest, DeleteMatchAndToMatches) {
  const qint64 a = AddRelativeRow("A");
  const qint64 m = AddMatch(own, a, 2);
  LinkMatch(m, a, profile);
  const qint64 ownB = AddRelativeRow("B");
  const qint64 pb = AddProfile("B", "B", ownB);
  LinkMatch(m, a, pb);
  LinkMatch(AddMatch(own, a, 1), a, profile);
  RowSetPtr rs = MatchMethods::ToMatches(a);
  ASSERT_TRUE(rs);
  // One row per link, not per segment: `m` counts twice, for two profiles, plus the segment on
  // chromosome 1. That one was added last but comes first, so the rows are sorted by chromosome.
  EXPECT_EQ(rs->RowCount(), 3);
  EXPECT_EQ(rs->At(0, "Chr").IntegerValue(), 1);
  MatchMethods::DeleteMatch(m);
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where MatchId = ?", {m}), 0);
  EXPECT_EQ(Count("Select count(*) from Matches where Id = ?", {m}), 0);
  MatchMethods::DeleteMatch(424242);
  EXPECT_TRUE(messages->Texts().isEmpty());
  // No segments gives a null pointer, not an empty row set, so callers must test it before use.
  EXPECT_FALSE(MatchMethods::ToMatches(ownB));
}

TEST_F(RelativeMethodsTest, TreeAndProfileLinksAreStoredOncePerSource) {
  const qint64 r = AddRelativeRow("A");
  SaveFTLink(r, 1, "   ", true);
  EXPECT_EQ(Count("Select count(*) from RelativeLinks"), 0);
  SaveFTLink(r, 1, "https://www.ancestry.com/family-tree/1", true);
  // Source 1 was passed, but an Ancestry address is filed under 5. The plain text that follows
  // stays under 1.
  EXPECT_EQ(Count("Select DataSource from RelativeLinks where RelativeId = ?", {r}), 5);
  SaveFTLink(r, 1, "tree at home", true);
  EXPECT_EQ(Count("Select count(*) from RelativeLinks where DataSource = 1"), 1);
  SaveFTLink(r, 2, "https://a.example/1", true);
  SaveFTLink(r, 2, "https://a.example/2", true);
  EXPECT_EQ(Text("Select TheURL from RelativeLinks where DataSource = 2"), "https://a.example/1");
  App().Options->ReplaceData = true;
  // Replacing a stored tree link takes both ReplaceData and a true last argument. With either one
  // off, the first address stays.
  SaveFTLink(r, 2, "https://a.example/2", false);
  EXPECT_EQ(Text("Select TheURL from RelativeLinks where DataSource = 2"), "https://a.example/1");
  SaveFTLink(r, 2, "https://a.example/2", true);
  EXPECT_EQ(Text("Select TheURL from RelativeLinks where DataSource = 2"), "https://a.example/2");
  EXPECT_EQ(Count("Select count(*) from RelativeLinks where DataSource = 2"), 1);

  UpdateProfileLink(r, profile, 1, "", false);
  EXPECT_EQ(Count("Select count(*) from RelativeLinks where TypeURL = 'Profile'"), 0);
  UpdateProfileLink(r, profile, 1, "https://p.example/1", false);
  // The second address replaces the first even with false as last argument; ReplaceData is still
  // on from above.
  UpdateProfileLink(r, profile, 1, "https://p.example/2", false);
  EXPECT_EQ(Count("Select count(*) from RelativeLinks where TypeURL = 'Profile'"), 1);
  EXPECT_EQ(Text("Select TheURL from RelativeLinks where TypeURL = 'Profile'"), "https://p.example/2");
  RowSetPtr links = ToRelativeLinks(r, profile, -1);
  ASSERT_TRUE(links);
  EXPECT_EQ(links->RowCount(), 1);
  // A profile id of -1 picks the three tree links, of sources 5, 1 and 2, and leaves out the
  // profile link. The -1 for the source does mean any source.
  EXPECT_EQ(ToRelativeLinks(r, -1, -1)->RowCount(), 3);
  EXPECT_FALSE(ToRelativeLinks(r, profile + 100, -1));
  // With true, an empty address removes the link, where false left things alone. Repeating it with
  // nothing to remove is no error.
  UpdateProfileLink(r, profile, 1, "", true);
  EXPECT_EQ(Count("Select count(*) from RelativeLinks where TypeURL = 'Profile'"), 0);
  UpdateProfileLink(r, profile, 1, "", true);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

}  // namespace
