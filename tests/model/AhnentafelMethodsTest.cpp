#include <gtest/gtest.h>

#include "core/App.h"
#include "model/AhnentafelMethods.h"

using namespace AhnentafelMethods;

namespace {

class AhnentafelMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!App().Options) App().Options = std::make_unique<UserOptions>();
    savedSurnames = App().MySurnames;
    savedNames = App().StateNames;
    savedCodes = App().StateCodes;
    App().StateNames = {"Delaware", "Georgia", "Illinois", "Massachusetts", "Texas"};
    App().StateCodes = {"DE", "GA", "IL", "MA", "TX"};
    App().Options->FormatStdLocation = false;
  }
  void TearDown() override {
    App().MySurnames = savedSurnames;
    App().StateNames = savedNames;
    App().StateCodes = savedCodes;
    App().Options->FormatStdLocation = false;
  }
  QHash<QString, QString> savedSurnames;
  QStringList savedNames, savedCodes;
};

TEST_F(AhnentafelMethodsTest, FixSurname) {
  const std::pair<const char*, const char*> cases[] = {
      {"  de  la   Cruz ", "De La Cruz"}, {"O'Brien-Smith", "Obriensmith"}, {"M\u00fcller", "M\u00fcller"},
      {"Smith3", "Smith"},               {"Unknown", ""},                  {"PRIVATE", ""},
      {"Unknown Smith", " Smith"},       {"Privateer", "Er"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FixSurname(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(AhnentafelMethodsTest, StdSurnameUsesTheDictionaryByItsBlanklessKeys) {
  App().MySurnames = {{"Smith", "Smith"}, {"Smyth", "Smith"}, {"Smithe", "Smith"},
                      {"Delacruz", "Delacruz"}, {"Delacruz", "Delacruz"}};
  EXPECT_EQ(ToStdSurname("smyth"), "Smith");
  EXPECT_EQ(ToStdSurname("SMITHE"), "Smith");
  EXPECT_EQ(ToStdSurname("Smythe"), "Smythe");
  EXPECT_EQ(ToStdSurname("DeLaCruz"), "Delacruz");
  EXPECT_EQ(ToStdSurname("de la cruz"), "De La Cruz");
  EXPECT_EQ(ToStdSurname("   "), "");
}

TEST_F(AhnentafelMethodsTest, StandardLocations) {
  struct Case {
    bool pref;
    bool force;
    const char* place;
    const char* expected;
  };
  const Case cases[] = {
      {false, false, "Dallas, TX", "Dallas, Tx"},
      {true, false, "Dallas, TX", "Dallas, Texas, USA"},
      {true, false, "TX, Dallas", "Texas, Dallas"},
      {false, true, "Dallas, TX, USA", "Dallas, Texas, USA"},
      {false, false, "Springfield, Sangamon County, Illinois, United States", "Springfield, Sangamon, Illinois, USA"},
      {false, false, "Farm, Hamlet, Springfield, Sangamon County, Illinois, USA", "Farm, Sangamon, Illinois, USA"},
      {false, false, "123 Main St., Boston, Suffolk, Massachusetts", "Main St, Boston, Suffolk, Massachusetts"},
      {true, false, "123 Main St., Boston, Suffolk, Massachusetts", "Main St, Suffolk, Massachusetts, USA"},
      {true, false, "Berlin, DE", "Berlin, Delaware, USA"},
      {false, false, ", , ,", ""},
      {false, false, "1234", ""},
      {false, false, "London, Eng", "London, England"},
      {false, false, "st. louis, missouri", "St Louis, Missouri"},
      {false, false, "Contra Costa County, California, USA", "Contrasta, California, USA"},
  };
  for (const auto& c : cases) {
    App().Options->FormatStdLocation = c.pref;
    EXPECT_EQ(toStdLocation(c.place, c.force), c.expected) << c.place;
  }
  EXPECT_EQ(toCountry("Jerusalem"), "JerUSAlem");
  EXPECT_EQ(toCountry("South America"), "South USA");
  EXPECT_EQ(toRegion("A, B, C, D, E"), "C, D, E");
  EXPECT_EQ(toRegion("A,,B"), "A, , B");
  EXPECT_EQ(toHypenCaps(" anne-marie "), " Anne-Marie ");
  EXPECT_EQ(toHypenCaps("-"), "-");
}

TEST_F(AhnentafelMethodsTest, EthnicityAndFamilyLocationLists) {
  EXPECT_EQ(ToEthnicity("Irish: 40%\r\nScottish/English"), "English;Irish;Scottish");
  EXPECT_EQ(ToEthnicity("English;english").compare("english", Qt::CaseInsensitive), 0);
  EXPECT_EQ(ToFamilyLocations("Dallas, Texas, USA / Cook County, Illinois"), "Cook County, Illinois;Dallas, Texas, USA");
  App().Options->FormatStdLocation = true;
  EXPECT_EQ(ToFamilyLocations("Dallas, Texas, USA / Cook County, Illinois"), "Cook, Illinois, USA;Dallas, Texas, USA");
}

}  // namespace
