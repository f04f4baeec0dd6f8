/*
 * Checks source lookups against the two places a source is held: the list in App() and the Sources
 * table of the open project. Lookups by code or name work on the list, whereas GetSources and
 * IsStoredSourceName read the table, so a change made by SQL shows up only in the latter. Each
 * test creates its own TestProject before calling anything, since both the list and the database
 * come with it.
 */
#include <gtest/gtest.h>

#include "TestProject.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "model/SourceMethods.h"

namespace {

std::string S(const QString& s) { return s.toStdString(); }

qint64 Count(const QString& sql) { return Db()->Select(sql)->At(0, 0).IntegerValue(); }

TEST(SourceMethodsTest, LookupsOnTheDefaultList) {
  TestProject project;
  using namespace SourceMethods;
  EXPECT_EQ(S(ToSourceName(5)), "Archived");
  EXPECT_EQ(S(ToSourceShortName(5)), "An");
  EXPECT_EQ(ToSourceCode("archived"), 5);
  EXPECT_EQ(ToSourceCode("MYHERITAGE"), 6);
  // Code 0 is a real answer, so a failed lookup needs a value of its own, UnknownSource.
  EXPECT_EQ(ToSourceCode("Combined"), 0);
  // Unknown names are not filed under "Combined".
  EXPECT_EQ(ToSourceCode("Ancestry"), UnknownSource);
  EXPECT_EQ(ToSourceCode(""), UnknownSource);
  EXPECT_FALSE(IsKnownSource("Ancestry"));
  EXPECT_TRUE(IsKnownSource("ftdna"));
  EXPECT_TRUE(ToSourceName(77).isEmpty());
  EXPECT_TRUE(ToSourceShortName(-1).isEmpty());

  // The fraction is cut off, not rounded: 2.9 becomes 2 and gives FTDNA's color.
  EXPECT_EQ(ColorMe(2.9), QColor(0x7E, 0x03, 0x03));
  EXPECT_EQ(ColorMe(-0.5), QColor(0, 0, 0));  // truncates to 0, Combined
  EXPECT_EQ(ColorMe(6), QColor(0x00, 0x80, 0xFF));
  EXPECT_EQ(ColorMe(77), App().ColorBlack);
  // 1e12 is too large for a 32-bit int, yet it must end up as an unknown code like 77.
  EXPECT_EQ(ColorMe(1e12), App().ColorBlack);
  EXPECT_EQ(toSourceColor(1), QColor(0x05, 0x57, 0x05));
  EXPECT_EQ(toSourceColor(77), QColor(0, 0, 0));

  struct Case {
    int code;
    bool has, none;
  };
  // Every source counts, the first of the list included.
  for (const Case& c : {Case{0, true, false}, Case{1, true, false}, Case{4, true, false}, Case{5, false, true},
                        Case{77, false, false}}) {
    EXPECT_EQ(HasSegmentData(c.code), c.has) << c.code;
    EXPECT_EQ(NoSegmentData(c.code), c.none) << c.code;
  }
}

TEST(SourceMethodsTest, LookupsInNameOrderStillSeeTheFirstEntry) {
  TestProject project;
  auto sources = SourceMethods::GetSources();
  ASSERT_TRUE(sources);
  // Sorted by name, the entry at index 0 has code 1, so code and position differ. A lookup must
  // search by code and must not take index 0 for "not found".
  App().SourceList = *sources;
  ASSERT_EQ(S(App().SourceList.front()->Name), "23andMe");
  EXPECT_TRUE(SourceMethods::HasSegmentData(1));
  EXPECT_TRUE(SourceMethods::HasSegmentData(0));
}

TEST(SourceMethodsTest, GetSourcesListsByNameAndDeletesNothing) {
  TestProject project(TestProject::Bare);
  ASSERT_TRUE(App().CreateDatabaseTables());
  // A table without rows gives an empty list here; no value at all is kept for a failed read.
  auto empty = SourceMethods::GetSources();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  Database& db = project.Db();
  auto add = [&](int code, const char* name) {
    ASSERT_GT(db.AddRow("Sources",
                        DatabaseRow().Set("SourceCode", code).Set("SourceName", name).Set("ColorMe", "&h00112233")),
              0);
  };
  add(3, "beta");
  add(1, "Alpha");
  add(2, "ALPHA");
  add(-1, "Aardvark");
  add(4, "");
  add(5, "Gamma");
  auto list = SourceMethods::GetSources();
  ASSERT_TRUE(list);
  std::vector<int> codes;
  for (const auto& s : *list) codes.push_back(s->SourceCode);
  // The engine's order: "ALPHA" < "Aardvark" < "Alpha" < "Gamma" < "beta".
  EXPECT_EQ(codes, (std::vector<int>{2, 5, 3}));
  EXPECT_EQ(S((*list)[0]->Name), "ALPHA");
  EXPECT_GT((*list)[0]->Id, 0);
  // The rows left out of the list are still in the table.
  EXPECT_EQ(Count("SELECT count(*) FROM Sources"), 6);
}

TEST(SourceMethodsTest, GetSourcesReportsAFailedRead) {
  MessageRecorder messages;
  TestProject project;
  // With the table gone the query itself fails, and the engine's own text ends the message.
  ASSERT_TRUE(project.Db().Execute("DROP TABLE Sources"));
  EXPECT_FALSE(SourceMethods::GetSources().has_value());
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_EQ(S(messages->Texts()[0]), "GetSources Database Error: no such table: Sources");
}

TEST(SourceMethodsTest, PopupEntries) {
  TestProject project;
  auto rows = SourceMethods::SourcePopupEntries(true);
  std::vector<std::pair<std::string, int>> got;
  for (const auto& r : rows) got.emplace_back(S(r.text), r.tag);
  // Entries run by code, not by name as in GetSources, and Combined is left out. The first and
  // last carry tags that are not source codes.
  const std::vector<std::pair<std::string, int>> expected{{"Select Source", -1}, {"23andMe", 1},       {"FTDNA", 2},
                                                          {"GedMatch", 3},       {"CoA", 4},           {"Archived", 5},
                                                          {"MyHeritage", 6},     {"All Sources", 9999}};
  EXPECT_EQ(got, expected);
  auto without = SourceMethods::SourcePopupEntries(false);
  // Only "All Sources" depends on the argument: 8 entries become 7, and the "Select Source"
  // heading remains.
  EXPECT_EQ(without.size(), 7u);
  EXPECT_EQ(S(without.back().text), "MyHeritage");
}

TEST(SourceMethodsTest, AStoredNameIsFoundInTheTableExactlyAsWritten) {
  TestProject project;
  EXPECT_TRUE(SourceMethods::IsStoredSourceName("FTDNA"));
  // Case matters here, unlike in IsKnownSource, which accepts "ftdna".
  EXPECT_FALSE(SourceMethods::IsStoredSourceName("ftdna"));
  EXPECT_FALSE(SourceMethods::IsStoredSourceName("FTDNA "));
  // The table, not the list in memory.
  ASSERT_TRUE(Db()->Execute("Update Sources set SourceName = 'Family Tree' where SourceCode = 2"));
  EXPECT_FALSE(SourceMethods::IsStoredSourceName("FTDNA"));
  EXPECT_TRUE(SourceMethods::IsStoredSourceName("Family Tree"));
}

}  // namespace
