// The three option lists: text forms, positions, defaults and the stored form.
#include "LifecycleFixture.h"
#include "core/Profile.h"
#include "core/Settings.h"

namespace {

// Checks how the fields of a UserOptions object travel to and from its string lists: the Update
// methods write fields into list positions, the Set methods read them back, and JoinOptionList and
// SplitOptionList carry a list through one comma-separated string. An entry is known by its
// position alone, so the tests pin order, sizes and what short or long lists leave untouched. The
// match-page list works through the application's shared MatchPageSelectors, which its tests reset
// before use.
class OptionListsTest : public LifecycleTest {};

TEST_F(OptionListsTest, DefaultsRebuildAsStoredLists) {
  UserOptions o;
  EXPECT_EQ(o.dbFolder, QDir::toNativeSeparators(DataFolder()));
  EXPECT_TRUE(o.BackupLocation.isEmpty());
  EXPECT_TRUE(o.DisplayOptions.isEmpty() && o.ImportOptions.isEmpty() && o.MatchPageOptions.isEmpty());
  o.UpdateImportOptions();
  EXPECT_EQ(o.ImportOptions, (QStringList{"7", "200", "10", "True", "False", "False", "0", "False", "True", "2",
                                          "- ( ) . _ * < > '", "True", "False", "False", "True"}));
  o.UpdateDisplayOptions();
  // Position 13 is compared with the field itself, so the default letter text is not pinned here.
  EXPECT_EQ(o.DisplayOptions,
            (QStringList{"5",     "5",    "0",    "0",    "False",        "",     "0", "0",    "-1",
                         "True",  "True", "",     "",     o.myFormLetter, "0",    "0", "True", "False",
                         "False", "1",    "True", "True", "9999",         ".com", ""}));
  // Without a finished start-up the match-page list is left as it is.
  o.UpdateMatchPageOptions();
  EXPECT_TRUE(o.MatchPageOptions.isEmpty());
}

TEST_F(OptionListsTest, EveryPositionSurvivesARebuildAndApply) {
  // Each field gets a value other than its default. A position that a Set method skipped would
  // keep the default in b, and the rebuilt lists would then differ.
  UserOptions a;
  a.MinSegmentLength = 3;
  a.OverlappingLength = 4;
  a.ShowNewDays = 9;
  a.OpeningPage = 7;
  a.DisplayNotes = true;
  a.MHMemberId = "m1";
  a.MinimumTotalCMS = 20;
  a.MinimumComparisonCms = 8;
  a.LastRelativeId = 42;
  a.AssumeSingleNameIsSurname = false;
  a.HideWindow = false;
  a.myName = "Ann, Smith";
  a.myEmail = "a@b.org";
  a.myFormLetter = "Hello, cousin.  100% sure, I think";
  a.OpeningTab = 2;
  a.DisplayCMSIndex = 3;
  a.AddStatusToNote = false;
  a.CopyMRCANote = true;
  a.UseArrowKeys = true;
  a.AnalysisChr = 23;
  a.SegmentOnlySearch = false;
  a.ProfileSpecificSearch = false;
  a.MaxTotalCMS = 3500;
  a.myDomain = ".co.uk";
  a.MHMemberId2 = "m2";
  a.ImportCMS = 9;
  a.ImportSNPs = 500;
  a.ImportXCMS = 15;
  a.ImportAddRelatives = false;
  a.ImportFalsePositives = true;
  a.UseMemoryJournal = true;
  a.PauseImport = 5;
  a.ReplaceData = true;
  a.UsePrimaryKey = false;
  a.ImportLength = 4;
  a.AllowedChars = "- , .";
  a.ShowImportMsg = false;
  a.FormatStdLocation = true;
  a.ImportOnlySharedICWs = true;
  a.Relatives4ProfileOnly = false;
  a.UpdateDisplayOptions();
  a.UpdateImportOptions();
  ASSERT_EQ(a.DisplayOptions.size(), 25);
  ASSERT_EQ(a.ImportOptions.size(), 15);

  // Through the stored form, as the Settings row keeps them.
  UserOptions b;
  // Name, letter and AllowedChars hold commas. Joined without escaping, "Ann, Smith" would split
  // into two entries and shift all later positions.
  b.DisplayOptions = SettingsMethods::SplitOptionList(SettingsMethods::JoinOptionList(a.DisplayOptions));
  b.ImportOptions = SettingsMethods::SplitOptionList(SettingsMethods::JoinOptionList(a.ImportOptions));
  b.SetDisplayOptions();
  b.SetImportOptions();
  // Overwrites the lists just loaded with ones built from b's fields, so the comparison below
  // covers reading as well as writing.
  b.UpdateDisplayOptions();
  b.UpdateImportOptions();
  EXPECT_EQ(b.DisplayOptions, a.DisplayOptions);
  EXPECT_EQ(b.ImportOptions, a.ImportOptions);
  EXPECT_EQ(b.myFormLetter, a.myFormLetter);
  EXPECT_EQ(b.myDomain, ".co.uk");  // the position after the commas stays in place
  EXPECT_EQ(b.MHMemberId2, "m2");
  EXPECT_EQ(b.AllowedChars, "- , .");
  EXPECT_FALSE(b.Relatives4ProfileOnly);
  EXPECT_EQ(b.LastRelativeId, 42);
}

TEST_F(OptionListsTest, StoredFormKeepsCommasAndReadsPlainRows) {
  // Covers what an escaping scheme could confuse: a comma, an empty entry, a bare percent sign,
  // text that already looks like an escape, and a leading control character.
  const QStringList entries{"a,b", "", "100%", "%2C", QString(QChar(1)) + "x", "plain"};
  const QString stored = SettingsMethods::JoinOptionList(entries);
  EXPECT_EQ(SettingsMethods::SplitOptionList(stored), entries);
  // Six entries need five separators, so the comma inside "a,b" must not appear as itself in the
  // stored text.
  EXPECT_EQ(stored.count(','), entries.size() - 1);
  // Entries without a comma are written as before.
  EXPECT_EQ(SettingsMethods::JoinOptionList({"7", "True", "- ( ) . _ * < > '"}), "7,True,- ( ) . _ * < > '");
  // Rows written the plain way read as before, percent signs included.
  EXPECT_EQ(SettingsMethods::SplitOptionList("5,100%2C,x"), (QStringList{"5", "100%2C", "x"}));
  EXPECT_TRUE(SettingsMethods::SplitOptionList("").isEmpty());
}

TEST_F(OptionListsTest, EntriesReadAsNumbersAndBooleans) {
  // Reading is lenient: leading digits count and the rest is dropped, fractions are cut towards
  // zero ("7.9" gives 7, "-0.5" gives 0), and text without a leading number gives 0.
  const struct {
    const char* text;
    qint64 number;
  } numbers[] = {{"7", 7}, {"7.9", 7}, {"-0.5", 0}, {"word", 0}, {"", 0}, {"-1", -1}, {"12abc", 12}, {" 3", 3}};
  for (const auto& c : numbers) {
    UserOptions o;
    o.ImportOptions = QStringList{c.text};
    o.SetImportOptions();
    EXPECT_EQ(o.ImportCMS, c.number) << c.text;
    EXPECT_EQ(o.ImportSNPs, 200) << "later positions untouched";
  }
  // Only the word "true", in any case, reads as true; "1" and "Yes" are false.
  const struct {
    const char* text;
    bool value;
  } booleans[] = {{"TRUE", true}, {"True", true}, {"true", true}, {"1", false},
                  {"Yes", false}, {"T", false},   {"", false}};
  for (const auto& c : booleans) {
    UserOptions o;
    // Starts from the opposite value, so the check fails if the entry is not applied at all.
    o.ImportAddRelatives = !c.value;
    o.ImportOptions = QStringList{"7", "200", "10", c.text};
    o.SetImportOptions();
    EXPECT_EQ(o.ImportAddRelatives, c.value) << c.text;
  }
}

TEST_F(OptionListsTest, ShortAndLongListsTouchOnlyTheirPositions) {
  UserOptions o;
  QStringList older;
  // Fourteen entries fill positions 0 to 13, as a list with fewer options would.
  for (int i = 0; i < 14; ++i) older << "1";
  // Differs from the default 0, so a field left alone can be told from one reset to its default.
  o.DisplayCMSIndex = 6;
  o.DisplayOptions = older;
  o.SetDisplayOptions();
  EXPECT_EQ(o.myFormLetter, "1");   // position 13, the last one given
  EXPECT_EQ(o.OpeningTab, 0);       // position 14 untouched
  EXPECT_EQ(o.DisplayCMSIndex, 6);  // position 15 untouched
  EXPECT_EQ(o.MaxTotalCMS, 9999);

  UserOptions p;
  p.UpdateImportOptions();
  // Two entries past the fifteen known ones must be ignored, while position 14 still reads as
  // True.
  p.ImportOptions << "extra"
                  << "more";
  p.ImportOptions[0] = "3";
  p.SetImportOptions();
  EXPECT_EQ(p.ImportCMS, 3);
  EXPECT_TRUE(p.Relatives4ProfileOnly);

  UserOptions q;
  q.SetDisplayOptions();  // empty lists change nothing
  q.SetImportOptions();
  EXPECT_EQ(q.ImportCMS, 7);
}

TEST_F(OptionListsTest, MatchPagePositionZeroSelectsTheChromosomeRow) {
  // Rows outside the accepted range fall back to 0, as "-1" and "30" do, and "4.7" is cut to 4.
  const struct {
    const char* entry;
    int row;
  } cases[] = {{"5", 5}, {"22", 22}, {"-1", 0}, {"30", 0}, {"4.7", 4}};
  for (const auto& c : cases) {
    ScriptedHooks h;
    App().SetMainHooks(&h);
    App().MatchPageSelectors = MatchSelectors{};
    int told = 0;
    QObject page;
    QObject::connect(&App().Events(), &ProjectEvents::MatchSelectorsRead, &page, [&told] { ++told; });
    UserOptions o;
    // Positions 1 to 4 are the four sides; "x" is not the word true, so the last side is off.
    o.MatchPageOptions = QStringList{c.entry, "True", "False", "TRUE", "x"};
    o.SetMatchPageOptions();
    const MatchSelectors& kept = App().MatchPageSelectors;
    EXPECT_EQ(kept.ChromosomeRow, c.row) << c.entry;
    // Listeners hear of the whole list once, not once per entry.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(kept.Sides[0]);
    EXPECT_FALSE(kept.Sides[1]);
    EXPECT_TRUE(kept.Sides[2]);
    EXPECT_FALSE(kept.Sides[3]);
    // Must come before h goes out of scope, or the application would keep a pointer to a destroyed
    // object.
    App().SetMainHooks(&hooks);
  }
}

TEST_F(OptionListsTest, MatchPageListNeedsAFinishedStartAndAProfile) {
  // A finished start-up alone is not enough: with no current profile the update must keep the old
  // list.
  App().AppLoaded = true;
  UserOptions o;
  o.MatchPageOptions = QStringList{"kept"};
  o.UpdateMatchPageOptions();  // no current profile
  EXPECT_EQ(o.MatchPageOptions, QStringList{"kept"});

  auto profile = std::make_shared<Profile>();
  profile->Id = 4;
  SetTestProfile(profile, hooks);
  App().MatchPageSelectors = MatchSelectors{};
  App().MatchPageSelectors.SetChromosomeRow(22);
  App().MatchPageSelectors.Sides[1] = true;
  o.DisplayNotes = true;
  o.UpdateMatchPageOptions();
  // The row, the four sides, the profile's Id 4, then DisplayNotes, which comes from the options
  // object and not from the selectors.
  EXPECT_EQ(o.MatchPageOptions, (QStringList{"22", "False", "True", "False", "False", "4", "True"}));
}

}  // namespace
