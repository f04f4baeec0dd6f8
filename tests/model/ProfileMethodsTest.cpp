#include "RelativeTestSupport.h"
#include "model/ProfileMethods.h"

using namespace ProfileMethods;

namespace {

using ProfileMethodsTest = RelativeDbTest;

TEST_F(ProfileMethodsTest, Lookups) {
  EXPECT_EQ(GetProfileRelativeId(profile), own);
  EXPECT_EQ(GetProfileRelativeId(9999), -1);
  EXPECT_EQ(toProfileId(own), profile);
  EXPECT_EQ(ToProfileInitials(profile), "PP");
  EXPECT_FALSE(ToProfileImportExistingOnly(profile));
  EXPECT_FALSE(ToProfileImportExistingOnly(9999));
  const qint64 ownB = AddRelativeRow("B");
  EXPECT_TRUE(ToProfileImportExistingOnly(AddProfile("B", "B", ownB, true)));
  App().db->Execute("Update Profiles set ImportExistingOnly = NULL where Id = ?", {profile});
  EXPECT_FALSE(ToProfileImportExistingOnly(profile));
}

TEST_F(ProfileMethodsTest, SetP2RFieldWritesOnlyTheNamedProfilesLink) {
  const qint64 r = AddRelativeRow("A");
  const qint64 ownB = AddRelativeRow("B");
  const qint64 pb = AddProfile("B", "B", ownB);
  App().db->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r));
  App().db->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", pb).Set("RelativeId", r));
  EXPECT_EQ(SetP2RField(r, "MRCANote", "John & Mary \"Smith\"", -1), "John & Mary \"Smith\"");
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where ProfileId = ?", {profile}), "John & Mary \"Smith\"");
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where ProfileId = ?", {pb}), "");
  EXPECT_EQ(SetP2RField(r, "FamilyGroup", "Smith-Jones", pb), "Smith-Jones");
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where ProfileId = ?", {pb}), "Smith-Jones");
  // No link, no column of the link, no current profile: nothing written.
  EXPECT_EQ(SetP2RField(AddRelativeRow("C"), "Side", "M", -1), "M");
  EXPECT_EQ(SetP2RField(r, "RelativeId", "7", -1), "7");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {r}), 2);
  App().Main().CurrentProfile->Id = -1;
  EXPECT_EQ(SetP2RField(r, "Side", "P", -1), "P");
  App().Main().CurrentProfile.reset();
  EXPECT_EQ(SetP2RField(r, "Side", "P", pb), "P");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where Side = 'P'"), 0);
}

TEST_F(ProfileMethodsTest, ProfileSurnamesByStandardForm) {
  App().MySurnames = {{"Smith", "Smith"}, {"Smyth", "Smith"}};
  App().db->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 2).Set("StdSurname", "Smith"));
  EXPECT_TRUE(isProfileSurname("SMITH"));
  EXPECT_TRUE(isProfileSurname("smyth"));
  EXPECT_FALSE(isProfileSurname("Jones\""));
  App().Main().CurrentProfile.reset();
  EXPECT_FALSE(isProfileSurname("Smith"));
}

}  // namespace
