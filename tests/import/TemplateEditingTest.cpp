/*
 * Follows a template through editing: BuildRows makes grid rows from the offered catalogue
 * entries, ApplyStoredMap fills in stored columns, CheckTemplate names the first thing still
 * missing, JoinColumns turns the grid back into map text, and SaveTemplate stores the finished
 * values. The first tests work on rows in memory, while those on TemplateSaveTest need a project
 * database and also watch messages and the status line. Saving replaces a row whose description
 * differs only in letter case, whereas lookup by description is exact.
 */
#include <gtest/gtest.h>

#include "ImportTestSupport.h"
#include "TestProject.h"
#include "TestSupport.h"
#include "core/ProjectDatabase.h"
#include "import/TemplateEditing.h"

namespace {

using TemplateEditing::ApplyStoredMap;
using TemplateEditing::BuildRows;
using TemplateEditing::JoinColumns;

std::vector<GridRow> Rows(const char* type, const char* profile) {
  return BuildRows(ImportCatalogue::Items(), QString::fromLatin1(type), QString::fromLatin1(profile),
                   QStringLiteral("23andMe"));
}

// The marker tells a key that has no row from one whose column is empty.
QString ColumnOf(const std::vector<GridRow>& rows, qint64 key) {
  for (const GridRow& r : rows)
    if (r.Key == key) return r.Column;
  return QStringLiteral("<no row>");
}

TEST(TemplateGrid, StoredMapFillsOnlyWellFormedPiecesOfOfferedKeys) {
  auto rows = Rows("Relatives", "Use Current Profile");
  // Only 27 and 30 are filled. Key 36 isn't offered under this profile rule, 99 isn't in the
  // catalogue, 26:2:1 has three parts, and x is accepted because the column text isn't checked for
  // a number here.
  ApplyStoredMap(rows, QStringLiteral("27:3;36:1;99:5;26:2:1;;30:x"));
  for (const GridRow& r : rows) {
    const QString expected = r.Key == 27 ? QStringLiteral("3") : r.Key == 30 ? QStringLiteral("x") : QString();
    EXPECT_EQ(r.Column, expected) << r.Key;
  }
  EXPECT_EQ(ColumnOf(rows, 36), "<no row>");

  auto blank = Rows("Relatives", "Use Current Profile");
  ApplyStoredMap(blank, QStringLiteral(" 27:3;26: 4"));
  EXPECT_EQ(ColumnOf(blank, 27), "");    // the key text must equal the tag
  EXPECT_EQ(ColumnOf(blank, 26), " 4");  // the column is taken as it stands

  auto segments = Rows("DNA Segments", "Find Profile in File");
  // When a key is repeated, the last piece wins.
  ApplyStoredMap(segments, QStringLiteral("12:4;12:6"));
  EXPECT_EQ(ColumnOf(segments, 12), "6");
}

TEST(TemplateGrid, JoinWritesPositiveColumnsInGridOrder) {
  // Only the 3 counts as a positive column; empty, 0, -2 and x are left out.
  std::vector<GridRow> rows{
      {8, "a", "3", ""}, {9, "b", "", ""}, {10, "c", "0", ""}, {11, "d", "-2", ""}, {12, "e", "x", ""}};
  EXPECT_EQ(JoinColumns(rows), "8:3");
  // The leading number decides, but the text is written unchanged: 4.5 and 7abc both pass and keep
  // their full form.
  rows[1].Column = QStringLiteral("4.5");
  rows[4].Column = QStringLiteral("7abc");
  EXPECT_EQ(JoinColumns(rows), "8:3;9:4.5;12:7abc");
  EXPECT_EQ(JoinColumns({}), "");

  auto emails = Rows("DNA Segments", "Use Current Profile");
  for (GridRow& r : emails) {
    if (r.Key == 17) r.Column = QStringLiteral("5");
    if (r.Key == 31) r.Column = QStringLiteral("6");
  }
  EXPECT_EQ(JoinColumns(emails), "17:5;31:6");

  auto reordered = Rows("ICWs", "Not Applicable");
  // The stored order 9, 8 is lost, because the text is rebuilt from the rows, which follow the
  // catalogue.
  ApplyStoredMap(reordered, QStringLiteral("9:2;8:1"));
  EXPECT_EQ(JoinColumns(reordered), "8:1;9:2");
}

TEST(TemplateSaveChecks, SixChecksInOrderWithTheirTexts) {
  TemplateValues v;
  v.Provider = QStringLiteral("  ");
  v.Description = QStringLiteral(" ");
  v.Instructions = QStringLiteral("\n");
  auto rows = Rows("Relatives", "Find Profile in File");
  const auto& items = ImportCatalogue::Items();
  // Captures by reference, so each call sees the edits made to v and rows just before it. The two
  // flags say whether a source and a data type have been selected.
  auto check = [&](bool source, bool type) { return TemplateEditing::CheckTemplate(v, source, type, rows, items); };
  EXPECT_EQ(check(false, false), "Please enter submenu name");
  v.Provider = QStringLiteral(" mine");
  EXPECT_EQ(check(false, false), "Please select Source");
  EXPECT_EQ(check(true, false), "Please select Data Type");
  EXPECT_EQ(check(true, true), "Please enter Template Description");
  v.Description = QStringLiteral("d");
  EXPECT_EQ(check(true, true), "Please enter Template Instructions");
  v.Instructions = QStringLiteral("do this");
  EXPECT_EQ(check(true, true), "Please enter a column # for Profile Key");
  // Rows follow the catalogue: 0, 1 and 3 are keys 36, 26 and 27, the required ones. Row 2 is key
  // 50, which is optional, so it stays empty without a message.
  rows[0].Column = QStringLiteral("1");
  rows[1].Column = QStringLiteral("  ");  // blanks only count as empty
  EXPECT_EQ(check(true, true), "Please enter a column # for Primary Key");
  // Any text that isn't blank satisfies this check, number or not, so the next required row is
  // reported.
  rows[1].Column = QStringLiteral("not a number");
  EXPECT_EQ(check(true, true), "Please enter a column # for Relative Name");
  rows[3].Column = QStringLiteral("3");
  EXPECT_EQ(check(true, true), "");  // optional rows may stay empty
}

// Members are destroyed in reverse order, so the hooks are installed before project is created and
// taken away only after it is gone.
class TemplateSaveTest : public ::testing::Test {
 protected:
  MessageRecorder messages;
  HooksRecorder status;
  TestProject project;
  // RecordImport is false while a DataTemplate defaults to true, so a flag lost on the way into
  // the row or back out shows up.
  TemplateValues Values(const QString& description) {
    TemplateValues v;
    v.Provider = QStringLiteral("Mine");
    v.DataSource = QStringLiteral("FTDNA");
    v.Description = description;
    v.InputType = QStringLiteral(".csv");
    v.DatabaseTable = QStringLiteral("ICWs");
    v.Instructions = QStringLiteral("line 1\nline 2");
    v.ProfileLocation = QStringLiteral("Not Applicable");
    v.InputColumns = QStringLiteral("8:1;9:2");
    v.HasHeaderRow = true;
    v.RecordImport = false;
    return v;
  }
  RowSetPtr All() { return Db()->Select(QStringLiteral("Select * from Templates order by Id")); }
};

TEST_F(TemplateSaveTest, ReplacesRegardlessOfLetterCaseWithANewId) {
  // The first letter matters: SQLite's own case folding covers only ASCII by default, so matching
  // this umlaut to its small form needs more than a plain NOCASE comparison.
  ASSERT_TRUE(TemplateEditing::SaveTemplate(Values(QStringLiteral("\u00c4rzte Segments"))));
  const qint64 first = All()->Column("Id").IntegerValue();
  ASSERT_TRUE(TemplateEditing::SaveTemplate(Values(QStringLiteral("\u00e4RZTE segments"))));
  RowSetPtr rs = All();
  ASSERT_EQ(rs->RowCount(), 1);
  EXPECT_EQ(rs->Column("Description").StringValue(), "\u00e4RZTE segments");
  EXPECT_NE(rs->Column("Id").IntegerValue(), first);
  EXPECT_EQ(rs->Column("Instructions").StringValue(), "line 1\nline 2");
  EXPECT_EQ(rs->Column("HasHeaderRow").IntegerValue(), 1);
  EXPECT_EQ(rs->Column("RecordImport").IntegerValue(), 0);
  EXPECT_EQ(status->Status(), "Template activated");

  // Blanks count: this is another template.
  ASSERT_TRUE(TemplateEditing::SaveTemplate(Values(QStringLiteral(" \u00e4rzte segments "))));
  EXPECT_EQ(All()->RowCount(), 2);
}

TEST_F(TemplateSaveTest, FailedAddKeepsTheOldRowAndReportsOnce) {
  ASSERT_TRUE(TemplateEditing::SaveTemplate(Values(QStringLiteral("keep"))));
  // Has to come after the first save, which the trigger would refuse as well.
  ASSERT_TRUE(Db()->Execute(
      QStringLiteral("create trigger refuse before insert on Templates begin select raise(abort, 'refused'); end")));
  EXPECT_FALSE(TemplateEditing::SaveTemplate(Values(QStringLiteral("KEEP"))));
  RowSetPtr rs = All();
  ASSERT_EQ(rs->RowCount(), 1);
  EXPECT_EQ(rs->Column("Description").StringValue(), "keep");
  EXPECT_EQ(messages->Texts(), QStringList{QStringLiteral(" Database Error: refused")});
}

TEST_F(TemplateSaveTest, StoredTemplatesAreReadByDescriptionAndRemovedAllOrByIds) {
  for (const char* d : {"one", "Two", "three"}) ASSERT_TRUE(TemplateEditing::SaveTemplate(Values(d)));
  std::vector<DataTemplate> saved = TemplateEditing::SavedTemplates();
  ASSERT_EQ(saved.size(), 3u);
  // Two stays in the middle, as it was saved; sorting by description would move it to one end,
  // with or without regard to letter case.
  EXPECT_EQ(saved[1].Description, "Two");
  EXPECT_EQ(saved[1].Instructions, "line 1\nline 2");
  EXPECT_TRUE(saved[1].HasHeaderRow);
  EXPECT_FALSE(saved[1].SaveStats);

  ASSERT_TRUE(TemplateEditing::TemplateByDescription("Two"));
  EXPECT_EQ(TemplateEditing::TemplateByDescription("Two")->Id, saved[1].Id);
  EXPECT_FALSE(TemplateEditing::TemplateByDescription("two"));  // exactly the stored text

  // A built-in row's tag (0 or below) names no stored row.
  EXPECT_TRUE(TemplateEditing::RemoveTemplates({saved[0].Id, saved[2].Id, 0, -3}));
  ASSERT_EQ(TemplateEditing::SavedTemplates().size(), 1u);
  EXPECT_EQ(TemplateEditing::SavedTemplates()[0].Description, "Two");

  ASSERT_TRUE(TemplateEditing::SaveTemplate(Values("four")));
  ASSERT_TRUE(
      Db()->Execute(QStringLiteral("create trigger refuse before delete on Templates when old.Description = 'Two' "
                                   "begin select raise(abort, 'refused'); end")));
  // Each removal on its own: the others still go.
  EXPECT_FALSE(TemplateEditing::RemoveTemplates({saved[1].Id, TemplateEditing::TemplateByDescription("four")->Id}));
  // The row left is Two: four is gone even though the removal listed before it failed.
  ASSERT_EQ(TemplateEditing::SavedTemplates().size(), 1u);
  EXPECT_FALSE(TemplateEditing::RemoveAllTemplates());
  EXPECT_EQ(TemplateEditing::SavedTemplates().size(), 1u);
  // One message for each of the two calls that failed.
  EXPECT_EQ(messages->shown.size(), 2u);
  // With the trigger gone, the same call that just failed can empty the table.
  ASSERT_TRUE(Db()->Execute(QStringLiteral("drop trigger refuse")));
  EXPECT_TRUE(TemplateEditing::RemoveAllTemplates());
  EXPECT_TRUE(TemplateEditing::SavedTemplates().empty());
}

}  // namespace
