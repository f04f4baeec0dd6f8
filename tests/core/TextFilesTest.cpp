/*
 * Checks two maintenance calls on a project's database: stripping double quotes from one column,
 * and the vacuum. Both act on the open database, and a vacuum without one is reported as a
 * message.
 */
#include <gtest/gtest.h>

#include "TestProject.h"
#include "common/FileMethods.h"
#include "core/App.h"
#include "core/TextFiles.h"

namespace {

TEST(TextFilesTest, RemoveQuotesCleansOneColumnAndRefusesOtherNames) {
  TestProject project;
  Database& db = project.Db();
  db.AddRow("Relatives", DatabaseRow().Set("RelativeName", "Ann \"Nan\" Lee").Set("ContactName", "\"x\""));
  db.AddRow("Relatives", DatabaseRow().Set("RelativeName", "Bob").Set("ContactName", "\"y\""));
  EXPECT_TRUE(TextFiles::RemoveQuotes("Relatives", "RelativeName"));
  RowSetPtr rs = db.Select("Select RelativeName, ContactName from Relatives Order By Id");
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->At(0, 0).StringValue(), "Ann Nan Lee");
  EXPECT_EQ(rs->At(0, 1).StringValue(), "\"x\"");
  EXPECT_EQ(rs->At(1, 0).StringValue(), "Bob");
  // Table and column names cannot be bound as parameters of a statement, so a text that is no
  // plain column name must be refused before it reaches SQL. The two rows counted below show that
  // nothing ran.
  EXPECT_FALSE(TextFiles::RemoveQuotes("Relatives", "RelativeName = 1; DROP TABLE Relatives; --"));
  EXPECT_FALSE(TextFiles::RemoveQuotes("NoTable", "RelativeName"));
  EXPECT_EQ(db.Select("Select count(*) from Relatives")->ColumnAt(0).IntegerValue(), 2);
}

TEST(TextFilesTest, VacuumRunsOnTheOpenDatabase) {
  TestProject project;
  MessageRecorder messages;
  Utilities::Vacuum();
  EXPECT_TRUE(messages->Texts().isEmpty());
  project.Close();
  Utilities::Vacuum();  // no database: reported
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("dbExecute Database Error: "));
}

}  // namespace
