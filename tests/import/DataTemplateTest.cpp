/*
 * Checks how a row of Templates becomes a DataTemplate and how FieldMap::Read splits the text of a
 * column map into entries. DataTemplate reads from a row set pointer and keeps its defaults when
 * the pointer is null or the set has no rows. A row that holds NULLs is a different case: it gives
 * empty text and false flags.
 */
#include <gtest/gtest.h>

#include "TestProject.h"
#include "core/ProjectDatabase.h"
#include "import/DataTemplate.h"

namespace {

// SaveStats defaults to true although a NULL RecordImport reads as false, so having no row and
// having a row with an unset flag give different results.
void ExpectDefaults(const DataTemplate& t) {
  EXPECT_EQ(t.Id, -1);
  EXPECT_TRUE(t.Provider.isEmpty() && t.DataSource.isEmpty() && t.Description.isEmpty() && t.InputType.isEmpty() &&
              t.DatabaseTable.isEmpty() && t.Instructions.isEmpty() && t.ProfileLocation.isEmpty() &&
              t.InputColumns.isEmpty());
  EXPECT_FALSE(t.HasHeaderRow);
  EXPECT_TRUE(t.SaveStats);
}

TEST(DataTemplate, DefaultsFromNothingAndFromNoRows) {
  ExpectDefaults(DataTemplate());
  ExpectDefaults(DataTemplate(nullptr));
  TestProject project;
  RowSetPtr none = Db()->Select(QStringLiteral("Select * from Templates"));
  // A null row set would only repeat the nullptr case above; here the query must succeed and yield
  // no rows.
  ASSERT_NE(none, nullptr);
  ExpectDefaults(DataTemplate(none.get()));
}

TEST(DataTemplate, ReadsEveryColumnAndNullsAsEmptyOrFalse) {
  TestProject project;
  Database& db = project.Db();
  // Both flags are set opposite to their defaults, so a reader that skipped these columns would be
  // noticed.
  const qint64 full = db.AddRow(QStringLiteral("Templates"), DatabaseRow()
                                                                 .Set("Provider", "P")
                                                                 .Set("DataSource", "23andMe")
                                                                 .Set("Description", "D")
                                                                 .Set("DatabaseTable", "ICWs")
                                                                 .Set("InputColumns", "8:1;9:2")
                                                                 .Set("Instructions", "a~b")
                                                                 .Set("InputType", ".csv")
                                                                 .Set("ProfileLocation", "Not Applicable")
                                                                 .Set("HasHeaderRow", 1)
                                                                 .Set("RecordImport", 0));
  // A row of a new database written without the flags.
  ASSERT_TRUE(db.Execute(QStringLiteral("insert into Templates (Id, Description) values (7, 'only')")));

  RowSetPtr rs = db.Select(QStringLiteral("Select * from Templates where Id = ?"), {full});
  const DataTemplate t(rs.get());
  EXPECT_EQ(t.Id, full);
  EXPECT_EQ(t.Provider, "P");
  EXPECT_EQ(t.DataSource, "23andMe");
  EXPECT_EQ(t.Description, "D");
  EXPECT_EQ(t.DatabaseTable, "ICWs");
  EXPECT_EQ(t.InputColumns, "8:1;9:2");
  EXPECT_EQ(t.Instructions, "a~b");
  EXPECT_EQ(t.InputType, ".csv");
  EXPECT_EQ(t.ProfileLocation, "Not Applicable");
  EXPECT_TRUE(t.HasHeaderRow);
  EXPECT_FALSE(t.SaveStats);

  RowSetPtr nulls = db.Select(QStringLiteral("Select * from Templates where Id = 7"));
  const DataTemplate n(nulls.get());
  EXPECT_EQ(n.Id, 7);
  EXPECT_EQ(n.Description, "only");
  EXPECT_TRUE(n.InputColumns.isEmpty());
  EXPECT_TRUE(n.Provider.isEmpty());
  EXPECT_FALSE(n.HasHeaderRow);
  EXPECT_FALSE(n.SaveStats);  // a NULL RecordImport is false
}

TEST(DataTemplate, UpgradedDatabaseRecordsImports) {
  TestProject project(TestProject::Bare);
  Database& db = project.Db();
  ASSERT_TRUE(db.Execute(QStringLiteral(
      "create table Templates (Id INTEGER, Provider TEXT, DataSource TEXT, Description TEXT, DatabaseTable TEXT, "
      "InputColumns TEXT, Instructions TEXT, InputType TEXT, ProfileLocation TEXT, HasHeaderRow INTEGER, "
      "PRIMARY KEY (Id))")));
  // The table above has no RecordImport column when this row is written. A NULL flag would read as
  // false, so the true found after reopening means the old row didn't end up with one.
  ASSERT_TRUE(db.Execute(QStringLiteral("insert into Templates (Description) values ('old')")));
  ASSERT_TRUE(project.Reopen(true));
  RowSetPtr rs = Db()->Select(QStringLiteral("Select * from Templates"));
  ASSERT_NE(rs, nullptr);
  EXPECT_TRUE(DataTemplate(rs.get()).SaveStats);
}

TEST(FieldMap, KeepsEntriesOfExactlyTwoParts) {
  // Eight pieces go in and five come out: the empty piece and x have one part, and 26:2:1 has
  // three. The blank in "60: 4" doesn't stop it from reading as 4, and 5abc gives column 5 while
  // ColumnText keeps the whole text.
  const auto entries = FieldMap::Read(QStringLiteral("8:1;9:2;15:3;;26:2:1;x;60: 4;61:5abc"));
  // Also keeps the loop below within the two five-element arrays.
  ASSERT_EQ(entries.size(), 5u);
  const qint64 keys[] = {8, 9, 15, 60, 61};
  const qint64 columns[] = {1, 2, 3, 4, 5};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].Key, keys[i]);
    EXPECT_EQ(entries[i].Column, columns[i]);
  }
  EXPECT_EQ(entries[4].ColumnText, "5abc");
  EXPECT_TRUE(FieldMap::Read(QString()).empty());
}

}  // namespace
