/*
 * Checks how the list of sources in memory and the Sources table are kept in step. SetupSources
 * fills the list from the table in code order and writes seven defaults when the table was read
 * and found empty; a failed read writes nothing. SaveSources hands changes back, and the NoDelete
 * flag decides whether an existing row is updated. AddToDatabase does the same for a single source
 * under two flags, one for the colour and one for updating. Colours are stored as text, so their
 * reading and writing is tested on its own.
 */
#include <gtest/gtest.h>

#include "TestProject.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"

namespace {

// Google Test prints std::string as readable text when a comparison fails.
std::string S(const QString& s) { return s.toStdString(); }

// Ordered by code, so that row i, list entry i and kDefaults[i] speak of the same source.
RowSetPtr SourceRows() { return Db()->Select("SELECT * FROM Sources ORDER BY SourceCode, Id"); }

qint64 Count(const QString& sql) { return Db()->Select(sql)->At(0, 0).IntegerValue(); }

// One expected default as stored, with the colour kept as text to check the exact form in the
// column.
struct DefaultSource {
  int code;
  const char* name;
  const char* shortName;
  const char* colorText;
  bool noDelete, divide, segments;
};
// The index equals the code, which the loop below relies on. FTDNA, CoA and Archived are the ones
// without NoDelete; the save test needs one of each kind.
const DefaultSource kDefaults[] = {
    {0, "Combined", "*", "&h00000000", true, true, true},    {1, "23andMe", "23", "&h00055705", true, true, true},
    {2, "FTDNA", "FT", "&h007E0303", false, true, true},     {3, "GedMatch", "GM", "&h008526DE", true, true, true},
    {4, "CoA", "CoA", "&h00055705", false, false, true},     {5, "Archived", "An", "&h00945819", false, true, false},
    {6, "MyHeritage", "MH", "&h000080FF", true, true, true},
};

TEST(SourcesTest, EmptyTableGetsTheSevenDefaultsInTableAndList) {
  TestProject project;
  auto rows = SourceRows();
  ASSERT_EQ(rows->RowCount(), 7);
  // Both sizes are asserted before the loop, which would otherwise index past the end.
  ASSERT_EQ(App().SourceList.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    const DefaultSource& d = kDefaults[i];
    SCOPED_TRACE(d.name);
    EXPECT_EQ(rows->At(i, "SourceCode").IntegerValue(), d.code);
    EXPECT_EQ(S(rows->At(i, "SourceName").StringValue()), d.name);
    EXPECT_EQ(S(rows->At(i, "ShortName").StringValue()), d.shortName);
    EXPECT_EQ(S(rows->At(i, "ColorMe").StringValue()), d.colorText);
    EXPECT_EQ(rows->At(i, "NoDelete").BooleanValue(), d.noDelete);
    EXPECT_EQ(rows->At(i, "DivideBasePairs").BooleanValue(), d.divide);
    EXPECT_EQ(rows->At(i, "HasSegmentData").BooleanValue(), d.segments);
    const Sources& s = *App().SourceList[static_cast<size_t>(i)];
    EXPECT_EQ(s.SourceCode, d.code);
    EXPECT_EQ(S(s.Name), d.name);
    EXPECT_EQ(S(Sources::ColorText(s.ColorMe)), d.colorText);
    EXPECT_EQ(s.Id, -1);  // the rows' keys come with the next load
  }

  // Loading again reads the rows with their keys; saving leaves the table as it was.
  App().SetupSources();
  // The entries made along with the defaults had -1 here; after a load from the table they carry
  // the row's key.
  EXPECT_EQ(App().SourceList[3]->Id, rows->At(3, "Id").IntegerValue());
  EXPECT_EQ(S(App().SourceList[3]->ShortName), "GM");
  App().SaveSources();
  // Every column is compared, Id included, so a save that deleted the rows and inserted them again
  // under new keys would show.
  auto after = SourceRows();
  ASSERT_EQ(after->RowCount(), 7);
  for (int i = 0; i < 7; ++i)
    for (int c = 0; c < after->ColumnCount(); ++c)
      EXPECT_EQ(after->At(i, c).Value(), rows->At(i, c).Value()) << i << " " << S(after->ColumnName(c));
}

TEST(SourcesTest, LoadSortsByCodeAndGivesEmptyColoursAPaletteColour) {
  TestProject project(TestProject::Bare);
  ASSERT_TRUE(App().CreateDatabaseTables());
  Database& db = project.Db();
  // Added out of order, so the sorted list cannot simply be the order of insertion.
  for (int code : {9, 2, 5}) {
    ASSERT_GT(db.AddRow("Sources", DatabaseRow()
                                       .Set("SourceCode", code)
                                       .Set("SourceName", QString("S%1").arg(code))
                                       .Set("ColorMe", code == 5 ? "" : "&h00FF8000")),
              0);
  }
  App().SetupSources();
  ASSERT_EQ(App().SourceList.size(), 3u);
  EXPECT_EQ(App().SourceList[0]->SourceCode, 2);
  EXPECT_EQ(App().SourceList[1]->SourceCode, 5);
  EXPECT_EQ(App().SourceList[2]->SourceCode, 9);
  EXPECT_EQ(App().SourceList[0]->ColorMe, QColor(0xFF, 0x80, 0x00));
  // An empty colour draws from palette positions 2 to 18 and is not written back.
  const QColor drawn = App().SourceList[1]->ColorMe;
  bool inPalette = false;
  // The colour is drawn at random, so the test accepts any of the 17 positions and does not expect
  // a certain one.
  for (int i = 2; i <= 18; ++i) inPalette = inPalette || App().GetColor(i) == drawn;
  EXPECT_TRUE(inPalette);
  // The text in the table stays empty, so a later load draws again and may show another colour.
  EXPECT_EQ(Count("SELECT count(*) FROM Sources WHERE ColorMe = ''"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM Sources"), 3);  // no defaults into a table that has rows
}

// The &h form is transparency, red, green, blue in two hex digits each; the &c form is red, green,
// blue with an optional transparency at the end. Transparency is the reverse of Qt's alpha: 0x80
// gives alpha 255 - 128 = 127, and 00 is opaque.
TEST(SourcesTest, ColourTextForms) {
  EXPECT_EQ(S(Sources::ColorText(QColor(0x00, 0x80, 0xFF))), "&h000080FF");
  struct Case {
    const char* text;
    std::optional<QColor> expected;
  };
  QColor halfTransparent(0x11, 0x22, 0x33);
  halfTransparent.setAlpha(255 - 0x80);
  const Case cases[] = {
      {"&h00FF8000", QColor(0xFF, 0x80, 0x00)},
      {"&h00ff8000", QColor(0xFF, 0x80, 0x00)},
      {"&h8000FF00",
       [] {
         QColor c(0, 0xFF, 0);
         c.setAlpha(255 - 0x80);
         return c;
       }()},
      {"&cFF8000", QColor(0xFF, 0x80, 0x00)},
      {"&c11223380", halfTransparent},
      {"", std::nullopt},
      {"&h", std::nullopt},
      {"&hZZ", std::nullopt},
      {"&c1234", std::nullopt},
      {"#FF8000", std::nullopt},
      {"&h1FF0080FF", std::nullopt},
  };
  // The refused texts are an empty one, a prefix without digits, letters that are not hex, four
  // digits after &c, a foreign prefix and nine digits after &h.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = Sources::ParseColor(c.text);
    // Must be an ASSERT: past this line a result means that an expected colour exists too, so both
    // can be dereferenced.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      // rgba() includes the alpha, so a mix-up of transparency and opacity fails here.
      EXPECT_EQ(got->rgba(), c.expected->rgba());
    }
  }
  // What is written reads back.
  const QColor c(0x12, 0xAB, 0xEF);
  EXPECT_EQ(Sources::ParseColor(Sources::ColorText(c))->rgba(), c.rgba());
}

TEST(SourcesTest, AddToDatabaseFlags) {
  TestProject project;
  // Returns each column as text, which is why the flags below are compared with "0" and "1".
  auto stored = [](int code, const char* column) {
    return Db()->Select("SELECT * FROM Sources WHERE SourceCode = ?", {code})->Column(column).StringValue();
  };

  // Leave alone (False, False): an existing row is not written, a missing one is inserted with its colour.
  Sources ftdna(2, "Renamed", "RR", QColor(1, 2, 3), false, false, false);
  // Leaving an existing row alone counts as success; false is kept for failures, as the unreadable
  // table shows.
  EXPECT_TRUE(ftdna.AddToDatabase(false, false));
  EXPECT_EQ(S(stored(2, "SourceName")), "FTDNA");
  Sources fresh(40, "  Fresh  ", "FR", QColor(1, 2, 3), false, true, true);
  EXPECT_TRUE(fresh.AddToDatabase(false, false));
  EXPECT_EQ(S(stored(40, "SourceName")), "Fresh");  // trimmed on insert
  EXPECT_EQ(S(stored(40, "ColorMe")), "&h00010203");

  // Update without colour (False, True): name untrimmed, flags written, colour kept.
  Sources gm(3, " GM2 ", "G2", QColor(9, 9, 9), true, false, false);
  // The object holds the colour 9, 9, 9, but the row keeps its default until the next call passes
  // true for the colour.
  EXPECT_TRUE(gm.AddToDatabase(false, true));
  EXPECT_EQ(S(stored(3, "SourceName")), " GM2 ");
  EXPECT_EQ(S(stored(3, "ShortName")), "G2");
  EXPECT_EQ(S(stored(3, "ColorMe")), "&h008526DE");
  EXPECT_EQ(S(stored(3, "HasSegmentData")), "0");
  EXPECT_EQ(S(stored(3, "NoDelete")), "1");

  // Update with colour (True, True).
  EXPECT_TRUE(gm.AddToDatabase(true, true));
  EXPECT_EQ(S(stored(3, "ColorMe")), "&h00090909");
  // Seven defaults and code 40: the updates added no rows.
  EXPECT_EQ(Count("SELECT count(*) FROM Sources"), 8);

  // An unassigned code gets the next one: the highest is 40 here.
  Sources unassigned(-1, "New", "NW", QColor(), false, true, true);
  EXPECT_TRUE(unassigned.AddToDatabase(true, true));
  // The new code, 40 + 1, is also set on the object, so the caller knows it without reading the
  // table.
  EXPECT_EQ(unassigned.SourceCode, 41);
  EXPECT_EQ(S(stored(41, "SourceName")), "New");
}

TEST(SourcesTest, UnassignedCodeInEmptyTableIsOne) {
  TestProject project(TestProject::Bare);
  ASSERT_TRUE(App().CreateDatabaseTables());
  Sources s(-1, "First", "F", QColor(), false, true, true);
  EXPECT_TRUE(s.AddToDatabase(true, true));
  // With no highest code to count from, numbering starts at 1 and not at 0, the code the defaults
  // give to Combined.
  EXPECT_EQ(s.SourceCode, 1);
}

TEST(SourcesTest, SaveSourcesUpdatesProtectedAndOnlyInsertsOthers) {
  TestProject project;
  auto& list = App().SourceList;
  list[1]->Name = "23 and Me";         // protected: written
  list[1]->ColorMe = QColor(1, 1, 1);  // but not its colour
  list[2]->Name = "FT changed";        // not protected: left alone
  list.push_back(std::make_shared<Sources>(12, "Extra", "EX", QColor(4, 5, 6), false, true, true));
  // Works like AddToDatabase(false, true) for entries with NoDelete and like AddToDatabase(false,
  // false) for the others, so an edited name in an unprotected entry stays in memory and a new
  // entry is still inserted.
  App().SaveSources();
  auto name = [](int code) {
    return S(Db()->Select("SELECT SourceName FROM Sources WHERE SourceCode = ?", {code})->At(0, 0).StringValue());
  };
  EXPECT_EQ(name(1), "23 and Me");
  EXPECT_EQ(S(Db()->Select("SELECT ColorMe FROM Sources WHERE SourceCode = 1")->At(0, 0).StringValue()), "&h00055705");
  EXPECT_EQ(name(2), "FTDNA");
  EXPECT_EQ(name(12), "Extra");
  EXPECT_EQ(Count("SELECT count(*) FROM Sources"), 8);
}

// A failed read is not an empty table: nothing is written on it.
TEST(SourcesTest, UnreadableTableGetsNoDefaults) {
  MessageRecorder messages;
  TestProject project;
  // After the renaming the next read fails, while the seven rows can still be counted under the
  // other name.
  ASSERT_TRUE(project.Db().Execute("ALTER TABLE Sources RENAME TO SourcesOld"));
  App().SetupSources();
  EXPECT_TRUE(Db()->LastFailed());  // the open sees the failure
  // The entries from the earlier load are dropped as well, so the list does not pretend to show
  // the table.
  EXPECT_TRUE(App().SourceList.empty());
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("App.GetData Database Error: no such table: Sources"));

  Sources s(8, "X", "X", QColor(), false, true, true);
  // The code is given, so this is not about numbering: the source cannot be stored and the caller
  // is told.
  EXPECT_FALSE(s.AddToDatabase(true, true));
  EXPECT_EQ(Count("SELECT count(*) FROM SourcesOld"), 7);
}

}  // namespace
