/*
 * Checks the name and place rules of AhnentafelMethods from one table of input and expected text.
 * Each RuleCase names a rule, and Apply turns that into the matching call, so a single
 * parameterized test covers them all. The fixture swaps the application's surname dictionary,
 * state lists and options for known values, because the rules depend on that global state, and
 * puts the dictionary and lists back afterwards. The test body then sets the two preferences of
 * the case before it calls Apply.
 */
#include <gtest/gtest.h>

#include "core/App.h"
#include "model/AhnentafelMethods.h"

using namespace AhnentafelMethods;

namespace {

// One value for each function under test. A new value needs its own case in Apply, or the rule
// falls through to the null string at the end of that function.
enum class Rule { Fix, Std, Surname, Filtered, Hyphen, Place, Country, County, Region, Ethnicity, Locations };

// The strings are UTF-8 literals with static lifetime, so copying a case into the parameter list
// copies just the pointers.
struct RuleCase {
  Rule rule;
  const char* input;
  bool pref;   // both preferences: single name is surname, reformat locations
  bool force;  // force of toStdLocation
  const char* expected;
};

// Has to live in the namespace of RuleCase for googletest to find it. Without it a failing case
// would be reported as raw bytes instead of its rule number, input and flags.
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << static_cast<int>(c.rule) << " '" << c.input << "' pref=" << c.pref << " force=" << c.force;
}

// Only the Place rule uses force; the other rules ignore it, which is why their cases leave it
// false.
QString Apply(Rule rule, const QString& in, bool force) {
  switch (rule) {
    case Rule::Fix: return FixSurname(in);
    case Rule::Std: return ToStdSurname(in);
    case Rule::Surname: return GetSurname(in);
    case Rule::Filtered: return toFilteredAhnentafelName(in);
    case Rule::Hyphen: return toHypenCaps(in);
    case Rule::Place: return toStdLocation(in, force);
    case Rule::Country: return toCountry(in);
    case Rule::County: return toCounty(in);
    case Rule::Region: return toRegion(in);
    case Rule::Ethnicity: return ToEthnicity(in);
    case Rule::Locations: return ToFamilyLocations(in);
  }
  // Reached only when rule holds none of the listed values. A null QString compares equal to an
  // empty one, so such a case would pass if it expected empty text.
  return QString();
}

class NameAndPlaceRules : public ::testing::TestWithParam<RuleCase> {
 protected:
  void SetUp() override {
    // The options may not exist yet when this test runs first, and the test body dereferences
    // them.
    if (!App().Options) App().Options = std::make_unique<UserOptions>();
    // Filled by position: the order must match the members of saved, surnames first, then names
    // and codes.
    saved = {App().MySurnames, App().StateNames, App().StateCodes};
    // Keys as the dictionary loader builds them: title case, no blanks.
    App().MySurnames = {{"Smith", "Smith"}, {"Smyth", "Smith"}, {"Smithe", "Smith"}, {"Delacruz", "Delacruz"}};
    // The two lists run in parallel, so that TX and Texas share index 5. Pennsylvania and Missouri
    // are left out on purpose of the cases: places that name them pass through unchanged in their
    // state part.
    App().StateNames = {"California", "Delaware", "Georgia", "Illinois", "Massachusetts", "Texas"};
    App().StateCodes = {"CA", "DE", "GA", "IL", "MA", "TX"};
  }
  void TearDown() override {
    App().MySurnames = saved.surnames;
    App().StateNames = saved.names;
    App().StateCodes = saved.codes;
    // The options are replaced with fresh defaults and not restored, so preferences set by a case
    // do not reach later tests.
    App().Options = std::make_unique<UserOptions>();
  }
  struct {
    QHash<QString, QString> surnames;
    QStringList names, codes;
  } saved;
};

TEST_P(NameAndPlaceRules, GiveTheStoredForm) {
  const RuleCase& c = GetParam();
  // One flag drives both preferences. A surname case reacts to the first and a place case to the
  // second, so each table row needs a single column for them.
  App().Options->AssumeSingleNameIsSurname = c.pref;
  App().Options->FormatStdLocation = c.pref;
  EXPECT_EQ(Apply(c.rule, QString::fromUtf8(c.input), c.force), QString::fromUtf8(c.expected));
}

// Several rows differ in one input only and show what it decides. "Dallas, TX" gives "Dallas, Tx"
// with pref and force off, but "Dallas, Texas, USA" when either is on. "Smith Jr" leaves one name
// after the suffix is dropped, which counts as a surname with pref on and gives empty text with it
// off. "John Smith dr" gives "dr", so a title is not skipped at the end of a name. "Berlin, DE"
// reads DE as the state code for Delaware. Lists from the last two rules come back sorted and
// joined by semicolons.
INSTANTIATE_TEST_SUITE_P(
    Examples, NameAndPlaceRules,
    ::testing::Values(
        RuleCase{Rule::Fix, "  de  la   Cruz ", true, false, "De La Cruz"},
        RuleCase{Rule::Fix, "O'Brien-Smith", true, false, "Obriensmith"},
        RuleCase{Rule::Fix, "M\u00fcller", true, false, "M\u00fcller"},
        RuleCase{Rule::Fix, "Smith3", true, false, "Smith"}, RuleCase{Rule::Fix, "Unknown", true, false, ""},
        RuleCase{Rule::Fix, "PRIVATE", true, false, ""}, RuleCase{Rule::Fix, "Unknown Private", true, false, ""},
        // Whole words only, and trimmed.
        RuleCase{Rule::Fix, "Unknown Smith", true, false, "Smith"},
        RuleCase{Rule::Fix, "Smith unknown Jones", true, false, "Smith Jones"},
        RuleCase{Rule::Fix, "Privateer", true, false, "Privateer"},
        RuleCase{Rule::Fix, "Unknownson", true, false, "Unknownson"},

        RuleCase{Rule::Std, "smyth", true, false, "Smith"}, RuleCase{Rule::Std, "SMITHE", true, false, "Smith"},
        RuleCase{Rule::Std, "smith", true, false, "Smith"}, RuleCase{Rule::Std, "Smythe", true, false, "Smythe"},
        RuleCase{Rule::Std, "DeLaCruz", true, false, "Delacruz"},
        RuleCase{Rule::Std, "de la cruz", true, false, "Delacruz"},  // blanks do not count in the lookup
        RuleCase{Rule::Std, "de la rosa", true, false, "De La Rosa"}, RuleCase{Rule::Std, "   ", true, false, ""},

        RuleCase{Rule::Surname, "John Henry Smith Jr.", true, false, "Smith"},
        RuleCase{Rule::Surname, "Col. John Smith III PhD", true, false, "Smith"},
        RuleCase{Rule::Surname, "John  Smith", true, false, "Smith"},
        RuleCase{Rule::Surname, "John Smith  ", true, false, "Smith"},
        RuleCase{Rule::Surname, "Mary Private", true, false, ""}, RuleCase{Rule::Surname, "Jr", true, false, ""},
        RuleCase{Rule::Surname, "Smith Jr", true, false, "Smith"},
        RuleCase{Rule::Surname, "Smith Jr", false, false, ""}, RuleCase{Rule::Surname, "John V", true, false, "John"},
        RuleCase{Rule::Surname, "John Smith dr", true, false, "dr"},
        RuleCase{Rule::Surname, "John O'Neil", true, false, "O'Neil"},

        RuleCase{Rule::Filtered, "John Smith (ggf)", true, false, "John Smith"},
        RuleCase{Rule::Filtered, "GGGGF Mary Jones", true, false, "Mary Jones"},
        RuleCase{Rule::Filtered, "ggm", true, false, ""},
        RuleCase{Rule::Filtered, "Anna-Maria Eggford", true, false, "Anna-Maria Eggford"},
        RuleCase{Rule::Filtered, "Mary  ggggm  Jones 1850", true, false, "Mary Jones"},

        RuleCase{Rule::Hyphen, "smith-JONES", true, false, "Smith-Jones"},
        RuleCase{Rule::Hyphen, " anne-marie ", true, false, " Anne-Marie "},
        RuleCase{Rule::Hyphen, "   ", true, false, ""}, RuleCase{Rule::Hyphen, "-", true, false, "-"},

        RuleCase{Rule::Place, "Dallas, TX", false, false, "Dallas, Tx"},
        RuleCase{Rule::Place, "Dallas, TX", true, false, "Dallas, Texas, USA"},
        RuleCase{Rule::Place, "TX, Dallas", true, false, "Texas, Dallas"},
        RuleCase{Rule::Place, "Dallas, TX", false, true, "Dallas, Texas, USA"},
        RuleCase{Rule::Place, "Dallas, TX, USA", false, true, "Dallas, Texas, USA"},
        RuleCase{Rule::Place, "Dallas, TX, USA", true, false, "Dallas, Texas, USA"},
        RuleCase{Rule::Place, "Springfield, Sangamon County, Illinois, United States", false, false,
                 "Springfield, Sangamon, Illinois, USA"},
        RuleCase{Rule::Place, "Farm, Hamlet, Springfield, Sangamon County, Illinois, USA", false, false,
                 "Farm, Sangamon, Illinois, USA"},
        RuleCase{Rule::Place, "123 Main St., Boston, Suffolk, Massachusetts", false, false,
                 "Main St, Boston, Suffolk, Massachusetts"},
        RuleCase{Rule::Place, "123 Main St., Boston, Suffolk, Massachusetts", true, false,
                 "Main St, Suffolk, Massachusetts, USA"},
        RuleCase{Rule::Place, "Texas", false, false, "Texas"},
        RuleCase{Rule::Place, "Texas", true, false, "Texas, USA"},
        RuleCase{Rule::Place, "Georgia", true, false, "Georgia, USA"},
        RuleCase{Rule::Place, "Berlin, DE", true, false, "Berlin, Delaware, USA"},
        RuleCase{Rule::Place, ", , ,", false, false, ""}, RuleCase{Rule::Place, "1234", false, false, ""},
        RuleCase{Rule::Place, "London, Eng", false, false, "London, England"},
        RuleCase{Rule::Place, "st. louis, missouri", false, false, "St Louis, Missouri"},
        RuleCase{Rule::Place, "Contra Costa County, California, USA", false, false, "Contra Costa, California, USA"},
        RuleCase{Rule::Place, "Contra Costa County, CA", false, true, "Contra Costa, California, USA"},
        RuleCase{Rule::Place, "Jackson Township, Clarion, Pennsylvania", false, false,
                 "Jackson, Clarion, Pennsylvania"},
        RuleCase{Rule::Place, "Costa Mesa, Orange Co., California, USA", false, false,
                 "Costa Mesa, Orange, California, USA"},
        RuleCase{Rule::Place, "Jerusalem", false, false, "Jerusalem"},

        RuleCase{Rule::Country, "united states of america", false, false, "USA"},
        RuleCase{Rule::Country, "America", false, false, "USA"},
        RuleCase{Rule::Country, "South America", false, false, "South USA"},
        RuleCase{Rule::Country, "British Colonial America", false, false, "USA"},
        RuleCase{Rule::Country, "ENG", false, false, "England"}, RuleCase{Rule::Country, "usa", false, false, "USA"},
        RuleCase{Rule::Country, "Jerusalem", false, false, "Jerusalem"},
        RuleCase{Rule::Country, "American Samoa", false, false, "American Samoa"},

        RuleCase{Rule::County, "Sangamon County", false, false, "Sangamon"},
        RuleCase{Rule::County, "St. Charles Parish", false, false, "St. Charles"},
        RuleCase{Rule::County, "orange co.", false, false, "Orange"},
        RuleCase{Rule::County, "Coconino", false, false, "Coconino"},
        RuleCase{Rule::County, "Cook County ", false, false, "Cook"},

        RuleCase{Rule::Region, "A, B, C, D, E", false, false, "C, D, E"},
        RuleCase{Rule::Region, "A,  B", false, false, "A, B"}, RuleCase{Rule::Region, "A,,B", false, false, "A, , B"},
        RuleCase{Rule::Region, "   ", false, false, ""},

        RuleCase{Rule::Ethnicity, "Irish: 40%\r\nScottish/English", false, false, "English;Irish;Scottish"},
        RuleCase{Rule::Ethnicity, "Irish\rScottish\nWelsh", false, false, "Irish;Scottish;Welsh"},
        RuleCase{Rule::Ethnicity, "English;english", false, false, "English"},

        RuleCase{Rule::Locations, "Dallas, Texas, USA / Cook County, Illinois", false, false,
                 "Cook County, Illinois;Dallas, Texas, USA"},
        RuleCase{Rule::Locations, "Dallas, Texas, USA / Cook County, Illinois", true, false,
                 "Cook, Illinois, USA;Dallas, Texas, USA"},
        RuleCase{Rule::Locations, "Farm, Springfield, Sangamon, Illinois, USA", false, false,
                 "Sangamon, Illinois, USA"}));

}  // namespace
