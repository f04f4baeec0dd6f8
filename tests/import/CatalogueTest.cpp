/*
 * Pins down the import catalogue: its order, its required entries and the rule that picks the
 * entries offered for a data type, profile rule and source. KeysOf reduces a list of items to
 * their keys, so one comparison checks both content and order. OfferedItems filters without
 * reordering, so its expected lists follow the catalogue's order, which isn't numeric.
 */
#include <gtest/gtest.h>

#include "import/ImportItem.h"

namespace {

using Keys = std::vector<qint64>;

Keys KeysOf(const std::vector<ImportItem>& items) {
  Keys out;
  for (const ImportItem& i : items) out.push_back(i.Key);
  return out;
}

TEST(ImportCatalogue, FortyOneEntriesInOrderWithSevenRequired) {
  const auto& items = ImportCatalogue::Items();
  EXPECT_EQ(KeysOf(items), (Keys{1,  2,  3,  51, 52, 4,  6,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 60, 61,
                                 36, 26, 50, 27, 28, 31, 32, 33, 34, 37, 40, 38, 39, 41, 42, 47, 48, 29, 49, 30}));
  Keys required;
  for (const ImportItem& i : items) {
    // No entry here names a source, so the source passed to OfferedItems makes no difference for
    // this catalogue; SourceOfAnEntryLimitsIt builds its own items for that.
    EXPECT_TRUE(i.Source.isEmpty());
    EXPECT_NE(i.Record, "ICWs");
    if (i.Required) required.push_back(i.Key);
  }
  EXPECT_EQ(required, (Keys{1, 2, 8, 9, 36, 26, 27}));
  const ImportItem* email = ImportCatalogue::Find(items, 31);
  ASSERT_NE(email, nullptr);
  EXPECT_EQ(email->Name, "Email");
  EXPECT_EQ(email->Record, "Relatives");
  EXPECT_EQ(email->Record2, "DNA Segments");
  EXPECT_EQ(ImportCatalogue::Find(items, 99), nullptr);
}

// Source and Record2 are neighbouring strings, so swapped arguments would still compile and show
// up only as wrong values.
TEST(ImportCatalogue, ConstructorTakesSourceBeforeRecord2) {
  const ImportItem item(5, QStringLiteral("N"), QStringLiteral("Relatives"), QStringLiteral("FTDNA"),
                        QStringLiteral("ICWs"), true);
  EXPECT_EQ(item.Source, "FTDNA");
  EXPECT_EQ(item.Record2, "ICWs");
  EXPECT_TRUE(item.Required);
}

TEST(ImportCatalogue, RowRuleForEveryDataTypeAndProfileRule) {
  struct Case {
    const char* type;
    const char* profile;
    Keys keys;
  };
  const Keys relativesAll{36, 26, 50, 27, 28, 31, 32, 33, 34, 37, 40, 38, 39, 41, 42, 47, 48, 29, 49, 30};
  // Leaves out the first key, 36, the one Relatives entry that isn't offered when the current
  // profile is used.
  Keys relativesCurrent(relativesAll.begin() + 1, relativesAll.end());
  // The profile rule changes the keys of a type: for DNA Segments, Use Current Profile drops 9 and
  // 11 and adds entries such as 31, whose Record2 is DNA Segments. For ICWs the two rules listed
  // give the same keys, and an unknown type is offered nothing.
  const Case cases[] = {
      {"Ahnentafel", "Not Applicable", {1, 2, 3, 51, 52, 4, 6, 5, 7}},
      {"DNA Segments", "Find Profile in File", {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 60, 61}},
      {"DNA Segments", "Use Current Profile", {8,  10, 12, 13, 14, 15, 16, 17, 60, 61, 31,
                                               33, 34, 37, 40, 38, 41, 42, 48, 29, 49}},
      {"Relatives", "Find Profile in File", relativesAll},
      {"Relatives", "Use Current Profile", relativesCurrent},
      {"ICWs", "Use Current Profile", {8, 9, 10, 11, 12, 13, 14, 15, 16, 60, 61}},
      {"ICWs", "Not Applicable", {8, 9, 10, 11, 12, 13, 14, 15, 16, 60, 61}},
      {"relatives", "use current profile", relativesCurrent},  // letter case ignored
      {"Select Data Type", "Use Current Profile", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysOf(ImportCatalogue::OfferedItems(ImportCatalogue::Items(), QString::fromLatin1(c.type),
                                                   QString::fromLatin1(c.profile), QStringLiteral("23andMe"))),
              c.keys)
        << c.type << " / " << c.profile;
  }
}

TEST(ImportCatalogue, SourceOfAnEntryLimitsIt) {
  // Entry 2 leaves Source empty and is offered for both sources; entry 1 needs FTDNA, matched
  // without regard to letter case.
  std::vector<ImportItem> items{{1, QStringLiteral("A"), QStringLiteral("Relatives"), QStringLiteral("FTDNA")},
                                {2, QStringLiteral("B"), QStringLiteral("Relatives")}};
  EXPECT_EQ(KeysOf(ImportCatalogue::OfferedItems(items, QStringLiteral("Relatives"), QStringLiteral("Not Applicable"),
                                                 QStringLiteral("ftdna"))),
            (Keys{1, 2}));
  EXPECT_EQ(KeysOf(ImportCatalogue::OfferedItems(items, QStringLiteral("Relatives"), QStringLiteral("Not Applicable"),
                                                 QStringLiteral("23andMe"))),
            (Keys{2}));
}

}  // namespace
