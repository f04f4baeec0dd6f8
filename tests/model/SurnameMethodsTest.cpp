/*
 * Checks the text rules for standard surnames and their alternate spellings, then the deleting of
 * surname rows in a project. The first test needs no database; the second makes a TestProject and
 * uses a trigger to force failures.
 */
#include <gtest/gtest.h>

#include "TestProject.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "model/SurnameMethods.h"

using namespace SurnameMethods;

namespace {

TEST(SurnameForms, StandardSurnamesAndSpellings) {
  struct Case {
    const char* typed;
    const char* standard;
    const char* spelling;
  };
  // Spaces part words: the standard form has one capital in all, the spelling one for each word.
  // An apostrophe or hyphen is dropped without starting a new word, capitals inside a word are
  // lowered, and text without letters gives an empty result.
  for (const Case& c : {Case{"smith", "Smith", "Smith"}, Case{"van der berg", "Vanderberg", "VanDerBerg"},
                        Case{"o'brien", "Obrien", "Obrien"}, Case{"  MacDONALD ", "Macdonald", "Macdonald"},
                        Case{"123", "", ""}, Case{"Müller-Lü", "Müllerlü", "Müllerlü"}}) {
    EXPECT_EQ(ToStandardSurname(c.typed), QString::fromUtf8(c.standard)) << c.typed;
    EXPECT_EQ(ToAlternateSpelling(c.typed), QString::fromUtf8(c.spelling)) << c.typed;
  }
  // An alternate that equals the surname apart from case and outer spaces is not added, whereas
  // "o'brien" differs by its apostrophe and is.
  EXPECT_EQ(NewAlternateList("Smith", " smith "), "Smith");
  EXPECT_EQ(NewAlternateList("Obrien", "o'brien"), "Obrien, o'brien");
  // The surname itself is part of the joined list, which comes out sorted, so "Jonas" precedes
  // "Jones".
  EXPECT_EQ(JoinAlternates("Jones", {"Jonas"}), "Jonas, Jones");
  EXPECT_EQ(JoinAlternates("Smith", {" smyth ", "Van  Der"}), "Smith, smyth, Van Der");
  EXPECT_EQ(SplitAlternates("Smith,Smyth, Smythe"), QStringList({"Smith", "Smyth", "Smythe"}));
}

TEST(SurnameRows, OneRowOrEveryRowIsDeletedAndAFailureSaysSo) {
  MessageRecorder messages;
  TestProject project;
  const qint64 smith = AddStandardSurname("Smith", "smith");
  const qint64 jones = AddStandardSurname("Jones", "jones");
  AddStandardSurname("Brown", "brown");
  ASSERT_GT(smith, 0);
  auto count = [] { return Db()->Select("Select count(*) from Surnames")->At(0, 0).IntegerValue(); };
  EXPECT_TRUE(DeleteSurname(smith));
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(DeleteSurname(smith));  // gone already: nothing to do
  EXPECT_EQ(count(), 2);

  ASSERT_TRUE(Db()->Execute("Create trigger Refuse before delete on Surnames begin select raise(abort, 'no'); end"));
  EXPECT_FALSE(DeleteSurname(jones));
  EXPECT_FALSE(DeleteAllSurnames());
  EXPECT_EQ(count(), 2);
  // One message for each of the two refused calls, and the successful deletes before them showed
  // none.
  EXPECT_EQ(messages->shown.size(), 2u);

  ASSERT_TRUE(Db()->Execute("Drop trigger Refuse"));
  EXPECT_TRUE(DeleteAllSurnames());
  EXPECT_EQ(count(), 0);
}

}  // namespace
