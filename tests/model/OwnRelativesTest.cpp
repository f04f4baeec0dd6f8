// The profiles' own relatives: both views over several profiles, a profile
// without a relative under each NULL rule, and a failed read.
#include <gtest/gtest.h>

#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/OwnRelatives.h"

namespace {

using Hash = QHash<qint64, qint64>;

class OwnRelativesTest : public RelativeDbTest {};

TEST_F(OwnRelativesTest, BothViewsFollowTheNullRuleTheCallerNames) {
  const qint64 second = AddRelativeRow("Second");
  const qint64 p2 = AddProfile("Second", "SE", second);
  // A profile without a relative, and one that shares the first's.
  const qint64 none = Db()->AddRow("Profiles", DatabaseRow().Set("Name", "None").Set("ProfileInitials", "NO"));
  const qint64 sharing = AddProfile("Sharing", "SH", own);
  ASSERT_TRUE(profile < p2 && p2 < none && none < sharing);

  const std::optional<OwnRelatives::Map> map = OwnRelatives::Read();
  ASSERT_TRUE(map);
  const struct {
    const char* name;
    Hash got, expected;
  } cases[] = {
      {"by profile", map->ByProfile(), Hash{{profile, own}, {p2, second}, {sharing, own}}},
      {"by profile, NULL as 0", map->ByProfile(0), Hash{{profile, own}, {p2, second}, {none, 0}, {sharing, own}}},
      {"by relative", map->ByRelative(), Hash{{own, profile}, {second, p2}}},
      {"by relative, NULL as 0", map->ByRelative(0), Hash{{own, profile}, {second, p2}, {0, none}}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
  EXPECT_EQ(OwnRelatives::ReadOrEmpty().ByProfile(), cases[0].expected);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST_F(OwnRelativesTest, AFailedReadGivesNothingAndIsSaidOnlyByReadOrEmpty) {
  ASSERT_TRUE(Db()->Execute("ALTER TABLE Profiles RENAME TO ProfilesGone"));
  EXPECT_FALSE(OwnRelatives::Read());
  EXPECT_TRUE(messages->Texts().isEmpty());
  EXPECT_TRUE(OwnRelatives::ReadOrEmpty().ByProfile(0).isEmpty());
  EXPECT_EQ(messages->Texts().size(), 1);
  ASSERT_TRUE(Db()->Execute("ALTER TABLE ProfilesGone RENAME TO Profiles"));

  // Without a project: nothing, said by neither.
  project.Close();
  EXPECT_FALSE(OwnRelatives::Read());
  EXPECT_TRUE(OwnRelatives::ReadOrEmpty().ByRelative(0).isEmpty());
  EXPECT_EQ(messages->Texts().size(), 1);
}

}  // namespace
