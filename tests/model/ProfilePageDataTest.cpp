/*
 * Exercises the data helpers behind a profile page against a real project database: display
 * positions, saving and renumbering profiles, match keys, the profile's own relative and the
 * import history. The tests start from the fixture's project, which has one profile and that
 * profile's own relative. They set up special cases with direct SQL and then call one or two
 * helpers. What a helper wrote is read back from the tables or through another helper, so a
 * success result alone is not enough.
 */
#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/ProfilePageData.h"

using namespace ProfilePageData;

namespace {

using ProfilePageDataTest = RelativeDbTest;

TEST_F(ProfilePageDataTest, NewProfilesNeverShareADisplayPosition) {
  // The fixture's profile has no position yet: one listed row gives 2.
  EXPECT_EQ(NextProfileOrder(1), 2);
  // After deletions the stored positions can run past the number listed.
  Db()->Execute("Update Profiles set ProfileOrder = 5");
  EXPECT_EQ(NextProfileOrder(1), 6);
  EXPECT_EQ(NextProfileOrder(9), 10);
}

TEST_F(ProfilePageDataTest, SaveKeepsAStoredOwnRelativeAndFillsAMissingOne) {
  qint64 id = profile;
  // Both ids are passed by reference. 999 is deliberately not the profile's relative: the save
  // must leave the stored one in place and write it back into rel.
  qint64 rel = 999;
  ProfileFields form{" Name ", "PP2", "a\nb", true, -1};
  EXPECT_EQ(SaveProfileRow(id, rel, form, 1), SaveOutcome::Updated);
  EXPECT_EQ(rel, own);
  EXPECT_EQ(Text("Select Name from Profiles where Id = ?", {profile}), " Name ");
  EXPECT_EQ(Count("Select RelativeId from Profiles where Id = ?", {profile}), own);

  const qint64 other = AddRelativeRow("Other");
  // With no relative stored, the id passed in is taken over and that relative is marked as a
  // profile's own.
  ASSERT_TRUE(Db()->Execute("Update Profiles set RelativeId = NULL where Id = ?", {profile}));
  rel = other;
  EXPECT_EQ(SaveProfileRow(id, rel, form, 1), SaveOutcome::Updated);
  EXPECT_EQ(Count("Select RelativeId from Profiles where Id = ?", {profile}), other);
  EXPECT_EQ(Count("Select isProfileRelative from Relatives where Id = ?", {other}), 1);

  qint64 fresh = -1;
  qint64 freshRel = AddRelativeRow("Fresh");
  EXPECT_EQ(SaveProfileRow(fresh, freshRel, {"Fresh", "F", "", false, -1}, 1), SaveOutcome::Added);
  EXPECT_GT(fresh, profile);
  // An id of -1 asks for a new row, and the new id is written back into it. The last argument is
  // the number of profiles listed, so 1 gives position 2.
  EXPECT_EQ(Count("Select ProfileOrder from Profiles where Id = ?", {fresh}), 2);
  // Without an own relative the profile is still stored.
  qint64 none = -1, noRel = -1;
  EXPECT_EQ(SaveProfileRow(none, noRel, {"Nobody", "N", "", false, -1}, 2), SaveOutcome::Added);
  // A relative id of -1 is stored as NULL, not as the number.
  EXPECT_TRUE(Value("Select RelativeId from Profiles where Id = ?", {none}).isNull());
}

TEST_F(ProfilePageDataTest, RenumberPassesOverMissingProfilesAndUndoesAFailure) {
  const qint64 b = AddProfile("B", "B", AddRelativeRow("B"));
  ASSERT_TRUE(RenumberProfiles({b, 777, profile}));
  EXPECT_EQ(Count("Select ProfileOrder from Profiles where Id = ?", {b}), 0);
  // The unknown id 777 still uses up position 1, so the three entries give 0 for b and 2 for the
  // profile.
  EXPECT_EQ(Count("Select ProfileOrder from Profiles where Id = ?", {profile}), 2);
  Db()->Execute("Create Trigger NoMove Before Update On Profiles When new.Id = " + QString::number(profile) +
                " Begin Select RAISE(ABORT, 'no'); End");
  // This order would move b from 0 to 1. The trigger refuses the update of the other profile, so b
  // must still be at 0 and one message must be shown.
  EXPECT_FALSE(RenumberProfiles({profile, b}));
  EXPECT_EQ(Count("Select ProfileOrder from Profiles where Id = ?", {b}), 0);  // rolled back
  EXPECT_EQ(messages->shown.size(), 1u);
}

TEST_F(ProfilePageDataTest, KeyHolderIsFoundByTheKeyAsTyped) {
  const qint64 r = AddRelativeRow("Quote");
  AddKey(r, "o'Brien \"1\"", 2, false, "Quote Name");
  AddKey(r, "o'Brien \"1\"", 2, true, "Second");
  auto h = FindKeyHolder("o'Brien \"1\"", 2);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->relativeId, r);
  EXPECT_EQ(h->matchName, "Quote Name");
  // Two rows carry the same key at the same source. They give one holder with both row ids, and
  // the name comes from the first row.
  EXPECT_EQ(h->rowIds.size(), 2u);
  // The source is part of the lookup. A key nobody holds still gives a holder, with relativeId -1.
  EXPECT_EQ(FindKeyHolder("o'Brien \"1\"", 1)->relativeId, -1);
  EXPECT_EQ(FindKeyHolder("O'BRIEN \"1\"", 2)->relativeId, -1);  // exact text
  // Only primary keys at real sources are listed.
  AddKey(r, "combined", 0);
  const auto keys = ProfileKeys(r);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, "o'Brien \"1\"");
  // A key held by anyone is not added twice.
  AddMatchKeys(own, 2, "o'Brien \"1\"");
  EXPECT_EQ(Count("Select count(*) from MatchKeys where RelativeId = ?", {own}), 0);
  AddMatchKeys(own, 2, "new key");
  EXPECT_EQ(Count("Select isPrimaryKey from MatchKeys where MatchKey = 'new key' and RelativeId = ?", {own}), 1);
}

TEST_F(ProfilePageDataTest, TheProfilesOwnRelativeIsCreatedWhateverTheImportOptions) {
  App().Options->ImportAddRelatives = false;
  Db()->Execute("Update Profiles set ImportExistingOnly = 1");
  const auto current = App().Main().CurrentProfile();
  QString error;
  const qint64 id = CreateProfileRelative(App().Main().CurrentProfile(), "Tested Person", "tp1", 1, &error);
  ASSERT_GT(id, 0) << error.toStdString();
  EXPECT_EQ(Count("Select isProfileRelative from Relatives where Id = ?", {id}), 1);
  EXPECT_EQ(Text("Select MatchName from MatchKeys where RelativeId = ?", {id}), "Tested Person");
  // Creating the record does not list the new relative under the profile: no link row is written.
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {id}), 0);
  EXPECT_FALSE(App().Options->ImportAddRelatives);
  EXPECT_EQ(App().Main().CurrentProfile(), current);
  // Any other refusal comes back with its reason.
  EXPECT_EQ(CreateProfileRelative(App().Main().CurrentProfile(), "Tested Person", "tp2", 4242, &error), -1);
  EXPECT_EQ(error, "Source not found");
}

TEST_F(ProfilePageDataTest, ImportHistoryNewestFirstPerProfile) {
  const qint64 b = AddProfile("B", "B", AddRelativeRow("B"));
  // The dates are inserted out of order and the newest of all belongs to b, so neither insertion
  // order nor a read across profiles would pass.
  for (auto [p, date] : std::vector<std::pair<qint64, QString>>{
           {profile, "2024-01-01 10:00:00"}, {b, "2026-01-01 10:00:00"}, {profile, "2025-01-01 10:00:00"}})
    Db()->AddRow("ImportList", DatabaseRow().Set("ProfileId", p).Set("ImportDate", date).Set("Added", 1));
  const auto rows = ImportHistory(profile);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].importDate, "2025-01-01 10:00:00");
  EXPECT_TRUE(DeleteImportEntry(rows[0].id));
  EXPECT_EQ(ImportHistory(profile).size(), 1u);
  EXPECT_EQ(ImportHistory(b).size(), 1u);
}

}  // namespace
