/*
 * Runs the profile functions against a real test database and checks the rows they leave, their
 * return values and the messages shown. The plain tests use the base fixture, which supplies a
 * current profile and its own relative as profile and own. The deletion and linking tests build on
 * a second fixture that also installs hooks, to count list reloads and keep the status text. Tests
 * of a failing write use a trigger that aborts it, then compare the tables with their state before
 * the call.
 */
#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "core/Version.h"
#include "model/ProfileMethods.h"

#include "core/Profile.h"

using namespace ProfileMethods;

namespace {

using ProfileMethodsTest = RelativeDbTest;

TEST_F(ProfileMethodsTest, Lookups) {
  EXPECT_EQ(GetProfileRelativeId(profile), own);
  EXPECT_EQ(GetProfileRelativeId(9999), -1);
  // toProfileId takes a relative's id, while ToProfileId, which differs only in its first letter,
  // takes a kit key. Both return a profile id, so mixing them up is easy to miss.
  EXPECT_EQ(toProfileId(own), profile);
  EXPECT_EQ(ToProfileInitials(profile), "PP");
  EXPECT_FALSE(ToProfileImportExistingOnly(profile));
  EXPECT_FALSE(ToProfileImportExistingOnly(9999));
  const qint64 ownB = AddRelativeRow("B");
  EXPECT_TRUE(ToProfileImportExistingOnly(AddProfile("B", "B", ownB, true)));
  // A NULL in the column counts as false, the same answer as for a profile that does not exist.
  Db()->Execute("Update Profiles set ImportExistingOnly = NULL where Id = ?", {profile});
  EXPECT_FALSE(ToProfileImportExistingOnly(profile));
}

TEST_F(ProfileMethodsTest, SetP2RFieldWritesOnlyTheNamedProfilesLink) {
  const qint64 r = AddRelativeRow("A");
  const qint64 ownB = AddRelativeRow("B");
  const qint64 pb = AddProfile("B", "B", ownB);
  // Both profiles are linked to the same relative, so an update that looked only at the relative's
  // id would change both rows.
  Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r));
  Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", pb).Set("RelativeId", r));
  EXPECT_EQ(SetP2RField(r, "MRCANote", "John & Mary \"Smith\"", Profile::IdOf(App().Main().CurrentProfile())),
            "John & Mary \"Smith\"");
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where ProfileId = ?", {profile}), "John & Mary \"Smith\"");
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where ProfileId = ?", {pb}), "");
  EXPECT_EQ(SetP2RField(r, "FamilyGroup", "Smith-Jones", pb), "Smith-Jones");
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where ProfileId = ?", {pb}), "Smith-Jones");
  // No link, no column of the link, no current profile: nothing written.
  EXPECT_EQ(SetP2RField(AddRelativeRow("C"), "Side", "M", Profile::IdOf(App().Main().CurrentProfile())), "M");
  // SetP2RField returns the text it was given even when it writes nothing, so its result does not
  // tell whether the value was stored. That is why the row counts are checked here.
  EXPECT_EQ(SetP2RField(r, "RelativeId", "7", Profile::IdOf(App().Main().CurrentProfile())), "7");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {r}), 2);
  App().Main().CurrentProfile()->Id = -1;
  EXPECT_EQ(SetP2RField(r, "Side", "P", Profile::IdOf(App().Main().CurrentProfile())), "P");
  SetTestProfile(nullptr);
  EXPECT_EQ(SetP2RField(r, "Side", "P", Profile::IdOf(App().Main().CurrentProfile())), "P");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where Side = 'P'"), 0);
}

TEST_F(ProfileMethodsTest, ProfileSurnamesByStandardForm) {
  // Only "Smith" is stored as a StdSurname, so "smyth" can match only by way of this map: Smyth
  // leads to Smith, and Smith is found in the profile's Ahnentafels row. Upper and lower case make
  // no difference on the way.
  App().MySurnames = {{"Smith", "Smith"}, {"Smyth", "Smith"}};
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 2).Set("StdSurname", "Smith"));
  EXPECT_TRUE(isProfileSurname(App().Main().CurrentProfile(), "SMITH"));
  EXPECT_TRUE(isProfileSurname(App().Main().CurrentProfile(), "smyth"));
  EXPECT_FALSE(isProfileSurname(App().Main().CurrentProfile(), "Jones\""));
  SetTestProfile(nullptr);
  EXPECT_FALSE(isProfileSurname(App().Main().CurrentProfile(), "Smith"));
}

// Every segment is 10 cM long, so a relative's total is ten times the number of segments: one
// gives 10 and three give 30. The tests on minimum totals depend on this. The order of r1 and r2
// is kept as given, which lets a test put the profile's relative on either side.
qint64 AddSegment(qint64 r1, qint64 r2, qint64 chr) {
  return Db()->AddRow("Matches", DatabaseRow()
                                     .Set("RelativeId1", r1)
                                     .Set("RelativeId2", r2)
                                     .Set("Chr", chr)
                                     .Set("StartPoint", 1.0)
                                     .Set("EndPoint", 2.0)
                                     .Set("cMs", 10.0));
}
qint64 LinkRelative(qint64 profileId, qint64 relativeId, const QString& side = QString()) {
  return Db()->AddRow("ProfileToRelative",
                      DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", relativeId).Set("Side", side));
}
// The relative is stored as given and is not checked against the two relatives of the segment. The
// linking test uses this to make a link that names somebody else.
qint64 LinkSegment(qint64 profileId, qint64 matchId, qint64 relativeId, const QString& side = "?",
                   bool confirmed = false) {
  return Db()->AddRow("ProfileToMatches", DatabaseRow()
                                              .Set("ProfileId", profileId)
                                              .Set("MatchId", matchId)
                                              .Set("RelativeId", relativeId)
                                              .Set("Side", side)
                                              .Set("GroupName", "")
                                              .Set("isConfirmed", confirmed)
                                              .Set("isHidden", false));
}

// Counts the relative-list reloads and keeps the default profile handling.
struct RecordingHooks : MainHooks {
  // The connections are tied to told, so they end when this object is destroyed and no later
  // signal can reach a counter that is gone.
  RecordingHooks() {
    QObject::connect(&App().Events(), &ProjectEvents::RelativesChanged, &told, [this] { ++relativeListReloads; });
    QObject::connect(&App().Events(), &ProjectEvents::ProfilesChanged, &told, [this] { ++profileListReloads; });
  }
  QObject told;
  int relativeListReloads = 0;
  int profileListReloads = 0;
  // The status starts with a text of its own, so a test can tell whether the code under test has
  // replaced it.
  void SetStatus(const QString& text) override { status = text; }
  QString status = "progress text";
};

class ProfileHooksTest : public RelativeDbTest {
 protected:
  // The base setup has to run first, because it supplies the current profile that is handed on
  // with the hooks in the next step.
  void SetUp() override {
    RelativeDbTest::SetUp();
    SetTestProfile(App().Main().CurrentProfile(), hooks);
    App().SetMainHooks(&hooks);
  }
  // App() outlives the fixture and holds only a pointer to the hooks, which are a member here, so
  // the pointer must be cleared before the fixture goes.
  void TearDown() override { App().SetMainHooks(nullptr); }
  RecordingHooks hooks;
};

TEST_F(ProfileMethodsTest, ProfileByKitKeyNameAndId) {
  const qint64 ordinary = AddRelativeRow("Ordinary");
  AddKey(own, "KIT-1", 1);
  // The same key is held by an ordinary relative and by the profile's own. The lookup then answers
  // -1 instead of picking the profile. Keys are compared exactly, so another case or a leading
  // blank finds nothing either.
  AddKey(ordinary, "SHARED", 2);
  AddKey(own, "SHARED", 3);  // stored after the ordinary relative's row
  AddKey(ordinary, "ONLY", 1);
  EXPECT_EQ(ToProfileId("KIT-1"), profile);
  EXPECT_EQ(ToProfileId("SHARED"), -1);
  EXPECT_EQ(ToProfileId("ONLY"), -1);
  EXPECT_EQ(ToProfileId("kit-1"), -1);
  EXPECT_EQ(ToProfileId(" KIT-1"), -1);
  EXPECT_EQ(ToProfileId("KIT-1' or '1'='1"), -1);

  // The second argument decides how the text is read. With 0 it is a name, and blanks around it
  // are ignored; with 5 it is a profile id. With 1 the digits of a valid id find nothing, and the
  // result is a null pointer, not an empty row set.
  RowSetPtr byName = ToProfile("  Profile Person ", 0);
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->Column("Id").IntegerValue(), profile);
  RowSetPtr byId = ToProfile(QString::number(profile), 5);
  ASSERT_TRUE(byId);
  EXPECT_EQ(byId->Column("Name").StringValue(), "Profile Person");
  EXPECT_FALSE(ToProfile(QString::number(profile), 1));
  EXPECT_FALSE(ToProfile("1 or 1=1", 5));
  EXPECT_EQ(ToProfileName(profile), "Profile Person");
  EXPECT_EQ(ToProfileName(9999), "");
}

TEST_F(ProfileMethodsTest, OnlyProfileOfARelative) {
  const qint64 r = AddRelativeRow("A");
  const qint64 pb = AddProfile("B", "B", AddRelativeRow("B"));
  // The answer is true as long as no other profile is linked to the relative. It does not say that
  // the given profile is linked.
  EXPECT_TRUE(IsOnlyProfile(r, profile));  // no link at all
  LinkRelative(profile, r);
  EXPECT_TRUE(IsOnlyProfile(r, profile));
  LinkRelative(pb, r);
  EXPECT_FALSE(IsOnlyProfile(r, profile));
}

TEST_F(ProfileMethodsTest, LinkReadersAndTests) {
  const qint64 r = AddRelativeRow("A");
  Db()->AddRow(
      "ProfileToRelative",
      DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("Side", "M").Set("MRCANote", "Smith-Jones"));
  const qint64 unlinked = AddRelativeRow("B");
  EXPECT_EQ(GetProfileSide(profile, r), "M");
  EXPECT_EQ(GetProfileMRCANote(profile, r), "Smith-Jones");
  EXPECT_EQ(GetProfileSide(profile, unlinked), "");
  EXPECT_TRUE(IsCurrentProfilesRelative(App().Main().CurrentProfile(), r));
  EXPECT_FALSE(IsCurrentProfilesRelative(App().Main().CurrentProfile(), unlinked));

  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 2).Set("GroupName", "Smith-Jones"));
  EXPECT_TRUE(isProfileGroup(App().Main().CurrentProfile(), "smith-jones"));
  EXPECT_FALSE(isProfileGroup(App().Main().CurrentProfile(), "Smith-Jones\" or \"1\"=\"1"));

  // The second argument asks for a message, but one is shown only when the relative does belong to
  // a profile. For an ordinary relative the call stays silent.
  EXPECT_FALSE(IsProfileRelative(r, true));
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(IsProfileRelative(own, true));
  EXPECT_EQ(messages->Texts(), QStringList({"Cannot delete a Profile relative record.  Remove Profile first."}));

  // With no current profile the readers must still answer, with an empty text or false, and must
  // not follow the null pointer.
  SetTestProfile(nullptr);
  EXPECT_EQ(GetProfileSide(Profile::IdOf(App().Main().CurrentProfile()), r), "");
  EXPECT_FALSE(IsCurrentProfilesRelative(App().Main().CurrentProfile(), r));
  EXPECT_FALSE(isProfileGroup(App().Main().CurrentProfile(), "Smith-Jones"));
}

// Every profile's own record in one read; a profile without one is left
// out, and a failed read is reported under the caller's context.
TEST_F(ProfileMethodsTest, ProfileRelativeIdsReadsEveryOwnRecord) {
  const qint64 ownB = AddRelativeRow("B");
  AddProfile("B", "B", ownB);
  const qint64 none = AddProfile("C", "C", AddRelativeRow("C"));
  ASSERT_TRUE(Db()->Execute("Update Profiles set RelativeId = NULL where Id = ?", {none}));
  EXPECT_EQ(ProfileRelativeIds(), QSet<qint64>({own, ownB}));
  EXPECT_TRUE(messages->shown.empty());

  // Renaming the table makes the next reads fail with a real database error. The result is an
  // empty set, just as it would be without profiles, so only the message tells the two apart. Its
  // first words are the context passed in, or App.GetData when none is given.
  ASSERT_TRUE(Db()->Execute("ALTER TABLE Profiles RENAME TO ProfilesOld"));
  EXPECT_TRUE(ProfileRelativeIds().isEmpty());
  EXPECT_TRUE(ProfileRelativeIds("Relative Comparison").isEmpty());
  const QStringList texts = messages->Texts();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].startsWith("App.GetData Database Error: no such table: Profiles")) << texts[0].toStdString();
  EXPECT_TRUE(texts[1].startsWith("Relative Comparison Database Error: no such table: Profiles"));
}

TEST_F(ProfileMethodsTest, SegmentLinkSideIsOneCode) {
  const qint64 r = AddRelativeRow("A");
  const qint64 match = AddSegment(own, r, 1);
  const qint64 link = LinkSegment(profile, match, r, "?", true);
  // A single letter is put in upper case and kept if it is M, P, B or I. Everything else becomes
  // "?", including two letters or a letter after a blank, as nothing is trimmed. The call returns
  // the code that was stored, not the text it was given.
  const std::pair<const char*, const char*> sides[] = {{"m", "M"},  {"p", "P"}, {"B", "B"}, {"i", "I"}, {"?", "?"},
                                                       {"MP", "?"}, {"", "?"},  {"x", "?"}, {" m", "?"}};
  for (const auto& [in, out] : sides) {
    EXPECT_EQ(SetProfile2MatchField(profile, match, "side", in), out) << in;
    EXPECT_EQ(Text("Select Side from ProfileToMatches where Id = ?", {link}), out) << in;
  }
  EXPECT_EQ(SetProfile2MatchField(profile, match, "isConfirmed", "False"), "False");  // a confirmed link changes too
  EXPECT_EQ(Count("Select isConfirmed from ProfileToMatches where Id = ?", {link}), 0);
  EXPECT_EQ(SetProfile2MatchField(profile, match, "ISHIDDEN", "true"), "true");
  EXPECT_EQ(Count("Select isHidden from ProfileToMatches where Id = ?", {link}), 1);
  EXPECT_EQ(SetProfile2MatchField(profile, match, "GroupName", "Smith-Jones"), "Smith-Jones");
  EXPECT_EQ(Text("Select GroupName from ProfileToMatches where Id = ?", {link}), "Smith-Jones");
  // No link of that profile, or not a column a caller may write: nothing.
  EXPECT_EQ(SetProfile2MatchField(profile + 1, match, "Side", "M"), "");
  // An empty result means that nothing was written, unlike SetP2RField, which hands the text back
  // in that case. The column name is checked against those a caller may write, without regard to
  // case, so "ISHIDDEN" passes and "MatchId" does not.
  EXPECT_EQ(SetProfile2MatchField(profile, match, "MatchId", "5"), "");
  EXPECT_EQ(Count("Select MatchId from ProfileToMatches where Id = ?", {link}), match);
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches"), 1);
}

TEST_F(ProfileMethodsTest, ProfileRelativesWithTheMinimum) {
  App().Options->MinimumTotalCMS = 20;
  const qint64 at20 = AddRelativeRow("At 20"), at0 = AddRelativeRow("At 0"), below = AddRelativeRow("At 19.9"),
               none = AddRelativeRow("No totals"), other = AddRelativeRow("Other profile's");
  // Segments only, no stored total: the shared cM is their sum.
  const qint64 segments10 = AddRelativeRow("Segments 10"), segments30 = AddRelativeRow("Segments 30");
  EXPECT_TRUE(GetProfileRelatives(App().Main().CurrentProfile(), false).empty());
  for (qint64 r : {at20, at0, below, none, segments10, segments30}) LinkRelative(profile, r);
  LinkRelative(AddProfile("B", "B", AddRelativeRow("B")), other);
  // These are the stored totals, tried against a minimum of 20. A total of 20.0 just reaches it
  // and 19.9 does not. A stored 0.0 is kept, as is a relative without a total or segments. The
  // 50.0 belongs to a relative linked only to the other profile, so it appears in neither list.
  const std::pair<qint64, double> totals[] = {{at20, 20.0}, {at0, 0.0}, {below, 19.9}, {other, 50.0}};
  for (const auto& [r, cm] : totals)
    Db()->AddRow("ICWs", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", r).Set("cMs", cm));
  AddSegment(own, segments10, 1);
  for (qint64 chr : {1, 2, 3}) AddSegment(own, segments30, chr);
  EXPECT_EQ(GetProfileRelatives(App().Main().CurrentProfile(), false),
            (std::vector<qint64>{at20, at0, below, none, segments10, segments30}));
  // Without a stored total the segments decide: one of 10 cM stays under 20 and drops out, while
  // three add up to 30 and stay in.
  EXPECT_EQ(GetProfileRelatives(App().Main().CurrentProfile(), true),
            (std::vector<qint64>{at20, at0, none, segments30}));
  SetTestProfile(nullptr);
  EXPECT_TRUE(GetProfileRelatives(App().Main().CurrentProfile(), false).empty());
}

TEST_F(ProfileMethodsTest, RemoveLinkOnlyWithoutSegments) {
  const qint64 r = AddRelativeRow("A");
  LinkRelative(profile, r);
  const qint64 segmentLink = LinkSegment(profile, AddSegment(own, r, 1), r);
  // The link to the relative cannot be removed while a segment link of the same profile and
  // relative remains. Once that is deleted the removal succeeds, but only once: a second call
  // finds no link and returns false. The relative itself is kept.
  EXPECT_FALSE(RemoveRTP(r, Profile::IdOf(App().Main().CurrentProfile())));
  Db()->Execute("Delete from ProfileToMatches where Id = ?", {segmentLink});
  App().Main().CurrentProfile()->Id = -1;  // just after a database switch
  EXPECT_FALSE(RemoveRTP(r, Profile::IdOf(App().Main().CurrentProfile())));
  App().Main().CurrentProfile()->Id = profile;
  EXPECT_TRUE(RemoveRTP(r, Profile::IdOf(App().Main().CurrentProfile())));
  EXPECT_FALSE(RemoveRTP(r, Profile::IdOf(App().Main().CurrentProfile())));
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {r}), 0);
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {r}), 1);
}

// ---- Deletion

class ProfileDeletionTest : public ProfileHooksTest {
 protected:
  // One row in every table that carries the profile's id.
  void FillProfileRows(qint64 p, qint64 relative) {
    // Each call adds a segment of its own between own and the relative, so filling the rows of two
    // profiles leaves two Matches rows for own.
    const qint64 match = AddSegment(own, relative, 1);
    LinkRelative(p, relative);
    LinkSegment(p, match, relative);
    for (const char* table : {"Gaps", "FalsePositiveSegments", "ImportList", "WorkingDocuments", "Narratives",
                              "Segments", "DocumentPointers"})
      Db()->AddRow(table, DatabaseRow().Set("ProfileId", p));
    Db()->AddRow("RelativeLinks", DatabaseRow().Set("ProfileId", p).Set("RelativeId", relative));
  }
  // Puts the row counts of the ten tables filled above into one text, so that a single comparison
  // covers them all and a mismatch names the table. Table names cannot be bound as SQL parameters,
  // so they are put into the statement text.
  static QString ProfileRows(qint64 p) {
    QStringList parts;
    for (const char* t : {"Gaps", "FalsePositiveSegments", "ImportList", "ProfileToMatches", "RelativeLinks",
                          "ProfileToRelative", "WorkingDocuments", "Narratives", "Segments", "DocumentPointers"})
      parts << QString("%1=%2").arg(t).arg(Count(QString("Select count(*) from %1 where ProfileId = ?").arg(t), {p}));
    return parts.join(' ');
  }
};

TEST_F(ProfileDeletionTest, ClearsTheProfilesRowsAndKeepsThePerson) {
  const qint64 r = AddRelativeRow("Match");
  const qint64 ownB = AddRelativeRow("Second");
  const qint64 pb = AddProfile("Second", "S", ownB);
  Db()->Execute("Update Profiles set ProfileOrder = Id");
  FillProfileRows(profile, r);
  FillProfileRows(pb, r);
  AddKey(own, "KIT-1", 1);
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("Name", "Profile Person"));
  const QString secondBefore = ProfileRows(pb);

  // The result says whether the deleted profile was the one passed as current. Here it was;
  // further down, the second profile gives plain Deleted.
  EXPECT_EQ(DeleteProfile(profile, App().Main().CurrentProfile()), Deletion::CurrentDeleted);
  EXPECT_EQ(Count("Select count(*) from Profiles where Id = ?", {profile}), 0);
  // Eight of the ten tables are emptied for the profile. The rows in Segments and DocumentPointers
  // stay, and this text records that.
  EXPECT_EQ(ProfileRows(profile),
            "Gaps=0 FalsePositiveSegments=0 ImportList=0 ProfileToMatches=0 RelativeLinks=0 ProfileToRelative=0 "
            "WorkingDocuments=0 Narratives=0 Segments=1 DocumentPointers=1");
  EXPECT_EQ(ProfileRows(pb), secondBefore);
  // Only the mark as a profile's relative is taken off the person. The keys, the ancestors and the
  // segments belong to the relative and outlive the profile.
  EXPECT_EQ(Count("Select isProfileRelative from Relatives where Id = ?", {own}), 0);
  EXPECT_EQ(Count("Select count(*) from MatchKeys where RelativeId = ? and MatchKey = 'KIT-1'", {own}), 1);
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where RelativeId = ?", {own}), 1);
  EXPECT_EQ(Count("Select count(*) from Matches where RelativeId1 = ?", {own}), 2);
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(hooks.profileListReloads, 1);

  // The last profile, now not the current one.
  EXPECT_EQ(DeleteProfile(pb, App().Main().CurrentProfile()), Deletion::Deleted);
  EXPECT_EQ(Count("Select count(*) from Profiles"), 0);
}

TEST_F(ProfileDeletionTest, OtherProfileStaysCurrentAndMissingRowsAreNoError) {
  const qint64 pb = AddProfile("Second", "S", AddRelativeRow("Second"));
  // Foreign keys have to be off for a moment, or the update to a relative that does not exist
  // would be refused. They are on again before the delete, so it runs under the usual checks.
  Db()->Execute("PRAGMA foreign_keys = OFF");
  Db()->Execute("Update Profiles set RelativeId = 999999 where Id = ?", {pb});  // its relative is gone
  Db()->Execute("PRAGMA foreign_keys = ON");
  EXPECT_EQ(DeleteProfile(pb, App().Main().CurrentProfile()), Deletion::Deleted);
  // No such profile: nothing to delete.
  EXPECT_EQ(DeleteProfile(pb + 50, App().Main().CurrentProfile()), Deletion::Deleted);
  EXPECT_EQ(App().Main().CurrentProfile()->Id, profile);
  EXPECT_EQ(Count("Select count(*) from Profiles"), 1);
}

TEST_F(ProfileDeletionTest, DatabaseErrorUndoesTheWholeDelete) {
  FillProfileRows(profile, AddRelativeRow("Match"));
  const QString before = ProfileRows(profile);
  // RAISE(ABORT) undoes only the statement that hit the trigger. Rows already deleted from other
  // tables come back only if DeleteProfile rolls back its whole transaction, which the unchanged
  // counts show. A depth of 0 at the end shows that no transaction was left open.
  ASSERT_TRUE(Db()->Execute(
      "Create Trigger KeepNarratives Before Delete On Narratives Begin Select Raise(Abort, 'kept'); End"));
  EXPECT_EQ(DeleteProfile(profile, App().Main().CurrentProfile()), Deletion::Failed);
  EXPECT_EQ(ProfileRows(profile), before);
  EXPECT_EQ(Count("Select count(*) from Profiles where Id = ?", {profile}), 1);
  EXPECT_EQ(Count("Select isProfileRelative from Relatives where Id = ?", {own}), 1);
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].contains("kept"));
  EXPECT_FALSE(App().Main().QuitRequested());
  EXPECT_EQ(App().Main().CurrentProfile()->Id, profile);
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

// ---- Linking existing segments

class ProfileLinkingTest : public ProfileHooksTest {
 protected:
  std::vector<qint64> summarized;
  // The callback notes each id in the order of the calls. It holds a pointer to the fixture, so it
  // can be used only while the test runs.
  std::function<void(qint64)> Summarize() {
    return [this](qint64 id) { summarized.push_back(id); };
  }
};

TEST_F(ProfileLinkingTest, LinksWhatIsMissingOnceAndCountsRelatives) {
  const qint64 a = AddRelativeRow("Two ways"), b = AddRelativeRow("Old format only"),
               c = AddRelativeRow("Already linked"), d = AddRelativeRow("Unrelated");
  // The profile's relative stands first in some segments and second in others, and both must be
  // found. Relative b has only a segment on chromosome 0: b is linked to the profile, but that
  // segment is not.
  const qint64 a1 = AddSegment(own, a, 1), a2 = AddSegment(own, a, 2), a3 = AddSegment(a, own, 3);
  AddSegment(b, own, 0);
  const qint64 c1 = AddSegment(own, c, 5), c2 = AddSegment(c, own, 6);
  AddSegment(a, d, 1);  // not the profile's segment
  LinkRelative(profile, c, "P");
  // This link names d, who has no part in segment c1, and has a side already set. Linking must
  // leave it as it is and add only the missing c2.
  const qint64 kept = LinkSegment(profile, c1, d, "M");
  std::vector<std::pair<int, int>> steps;

  EXPECT_EQ(LinkProfileSegments(profile, own, Summarize(),
                                [&](int done, int total) {
                                  steps.push_back({done, total});
                                }),
            3);  // own, a and b; c was linked
  EXPECT_EQ(messages->Texts(), QStringList({"3 relatives connected to profile"}));
  // Three new links and the one c had before make four. The profile's own relative is among the
  // new ones, but d is not, since d shares a segment only with a.
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where ProfileId = ?", {profile}), 4);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {d}), 0);
  RowSetPtr link = Db()->Select("Select * from ProfileToRelative where RelativeId = ?", {a});
  EXPECT_EQ(link->Column("Side").Value(), QVariant(QString("")));
  EXPECT_TRUE(link->Column("DNAShared").IsNull());
  EXPECT_TRUE(link->Column("Relationship").IsNull());
  for (qint64 m : {a1, a2, a3}) {
    RowSetPtr s = Db()->Select("Select * from ProfileToMatches where MatchId = ?", {m});
    ASSERT_EQ(s->RowCount(), 1) << m;
    EXPECT_EQ(s->Column("RelativeId").IntegerValue(), a);
    EXPECT_EQ(s->Column("Side").StringValue(), "?");
    EXPECT_EQ(s->Column("isConfirmed").IntegerValue(), 0);
    EXPECT_EQ(s->Column("isHidden").IntegerValue(), 0);
  }
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where RelativeId = ?", {b}), 0);
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where MatchId = ?", {c2}), 1);
  EXPECT_EQ(Text("Select Side from ProfileToMatches where Id = ?", {kept}), "M");  // existing rows unchanged
  EXPECT_EQ(Count("Select RelativeId from ProfileToMatches where Id = ?", {kept}), d);
  // The totals are recomputed for c too, although its link was there before. They depend on the
  // segments, not on whether a link was added.
  EXPECT_EQ(summarized, (std::vector<qint64>{a, b, c}));  // never the profile's own relative
  EXPECT_EQ(hooks.relativeListReloads, 1);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().first, steps.back().second);

  // Run again: nothing is missing, the totals are recomputed all the same.
  const QString before = Snapshot();
  EXPECT_EQ(LinkProfileSegments(profile, own, Summarize()), 0);
  EXPECT_EQ(messages->Texts().last(), "0 relatives connected to profile");
  EXPECT_EQ(Snapshot(), before);
  // The second run adds no link but calls the summary for a, b and c again, so the three ids of
  // the first run become six.
  EXPECT_EQ(summarized.size(), 6u);
}

TEST_F(ProfileLinkingTest, NoProfileOrADatabaseError) {
  const qint64 a = AddRelativeRow("A");
  AddSegment(own, a, 1);
  const QString before = Snapshot();
  // Without a profile or its relative the call gives up at once with -1. It shows no message and
  // reloads no list, and -1 keeps this apart from 0, which means that nothing was missing.
  EXPECT_EQ(LinkProfileSegments(-1, own, Summarize()), -1);
  EXPECT_EQ(LinkProfileSegments(profile, -1, Summarize()), -1);
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(hooks.relativeListReloads, 0);

  // The trigger lets the links to relatives through and fails on the first link to a segment. The
  // error thus comes when part of the work is already written, and the unchanged snapshot shows
  // that this part is taken back.
  ASSERT_TRUE(Db()->Execute(
      "Create Trigger NoSegmentLinks Before Insert On ProfileToMatches Begin Select Raise(Abort, 'refused'); End"));
  EXPECT_EQ(LinkProfileSegments(profile, own, Summarize()), -1);
  EXPECT_EQ(Snapshot(), before);  // the relative links of the first pass are undone too
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].contains("refused"));
  EXPECT_FALSE(messages->Texts()[0].contains("connected"));
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  EXPECT_EQ(hooks.status, Version::LegalNotice());  // not left blank
}

// A profile without segments links only its own relative, once.
TEST_F(ProfileLinkingTest, ProfileWithoutSegments) {
  // The profile's own relative is linked even without segments and counts as one. No total is
  // computed for it, so the list of summaries stays empty.
  EXPECT_EQ(LinkProfileSegments(profile, own, Summarize()), 1);
  EXPECT_EQ(LinkProfileSegments(profile, own, Summarize()), 0);
  EXPECT_TRUE(summarized.empty());
  EXPECT_EQ(messages->Texts(), QStringList({"1 relatives connected to profile", "0 relatives connected to profile"}));
}

}  // namespace
