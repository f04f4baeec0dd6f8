#include <gtest/gtest.h>

#include "model/SurnameMethods.h"

using namespace SurnameMethods;

namespace {

TEST(SurnameForms, StandardSurnamesAndSpellings) {
  struct Case {
    const char* typed;
    const char* standard;
    const char* spelling;
  };
  for (const Case& c : {Case{"smith", "Smith", "Smith"}, Case{"van der berg", "Vanderberg", "VanDerBerg"},
                        Case{"o'brien", "Obrien", "Obrien"}, Case{"  MacDONALD ", "Macdonald", "Macdonald"},
                        Case{"123", "", ""}, Case{"Müller-Lü", "Müllerlü", "Müllerlü"}}) {
    EXPECT_EQ(ToStandardSurname(c.typed), QString::fromUtf8(c.standard)) << c.typed;
    EXPECT_EQ(ToAlternateSpelling(c.typed), QString::fromUtf8(c.spelling)) << c.typed;
  }
  EXPECT_EQ(NewAlternateList("Smith", " smith "), "Smith");
  EXPECT_EQ(NewAlternateList("Obrien", "o'brien"), "Obrien, o'brien");
  EXPECT_EQ(JoinAlternates("Jones", {"Jonas"}), "Jonas, Jones");
  EXPECT_EQ(JoinAlternates("Smith", {" smyth ", "Van  Der"}), "Smith, smyth, Van Der");
  EXPECT_EQ(SplitAlternates("Smith,Smyth, Smythe"), QStringList({"Smith", "Smyth", "Smythe"}));
}

}  // namespace
