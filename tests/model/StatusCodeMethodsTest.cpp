// The status vocabulary as the status-code editor changes it.

#include <gtest/gtest.h>

#include "TestProject.h"
#include "TestSupport.h"
#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "model/RelativeMethods.h"
#include "model/StatusCodeMethods.h"

namespace {

using StatusCodeMethods::StatusRow;

// Each test gets a fresh TestProject, so codes added or deleted in one test do not reach the next.
// The recorder is declared before the project, so it is built first and destroyed last, and it is
// in place while the project opens and closes.
class StatusCodeMethodsTest : public ::testing::Test {
 protected:
  static QList<qint64> Codes() {
    QList<qint64> out;
    for (const StatusRow& s : StatusCodeMethods::ToStatusRows()) out << s.code;
    return out;
  }
  static qint64 AddRelative(qint64 status) {
    return Db()->AddRow("Relatives",
                        DatabaseRow().Set("RelativeName", "R").Set("Status", status).Set("StatusDate", "01/02/2020"));
  }
  // Joins code and date into one string such as "7 01/02/2020", so one comparison checks both. The
  // relative must exist, since the row is read without a check.
  static QString StatusOf(qint64 relative) {
    RowSetPtr rs = Db()->Select("Select Status, StatusDate from Relatives where Id = ?", {relative});
    return rs->ColumnAt(0).StringValue() + " " + rs->ColumnAt(1).StringValue();
  }
  MessageRecorder messages;
  TestProject project;
};

TEST_F(StatusCodeMethodsTest, ANewDatabaseHasTheSixteenDefaults) {
  const std::vector<StatusRow> rows = StatusCodeMethods::ToStatusRows();
  ASSERT_EQ(rows.size(), 16u);
  QList<qint64> protectedCodes, hiddenCodes;
  for (const StatusRow& s : rows) {
    if (s.noDelete) protectedCodes << s.code;
    if (s.hidden) hiddenCodes << s.code;
  }
  EXPECT_EQ(rows.front().name, "New");
  // Comparing whole lists also fixes the order: ToStatusRows has to return its rows by rising
  // code.
  EXPECT_EQ(protectedCodes, QList<qint64>({0, 1, 5, 9}));
  EXPECT_EQ(hiddenCodes, QList<qint64>({2, 3, 12, 13, 15}));
}

TEST_F(StatusCodeMethodsTest, AddTakesTheFirstFreeCodeAndNamesItAtOnce) {
  EXPECT_EQ(StatusCodeMethods::AddStatus(), 16);
  EXPECT_EQ(StatusCodeMethods::AddStatus(), 17);
  EXPECT_EQ(RelativeMethods::ToStatusName(17), "Name Me");
  // Code 4 becomes a gap below 16 and 17, so the next add has to fill it instead of taking 18.
  ASSERT_TRUE(StatusCodeMethods::DeleteStatus(4));
  EXPECT_EQ(StatusCodeMethods::AddStatus(), 4);
  // Codes 0 to 17 are all taken by now, so this fills the range up to 99. The next add finds no
  // free code, returns -1 and leaves the row count alone.
  for (qint64 c = 18; c <= 99; ++c)
    Db()->AddRow("StatusCodes", DatabaseRow().Set("StatusCode", c).Set("StatusName", "x"));
  const qsizetype before = Codes().size();
  EXPECT_EQ(StatusCodeMethods::AddStatus(), -1);
  EXPECT_EQ(Codes().size(), before);
}

TEST_F(StatusCodeMethodsTest, DeleteResetsItsRelativesToNewInOneGo) {
  const qint64 a = AddRelative(6), b = AddRelative(6), c = AddRelative(6), other = AddRelative(7);
  // The name must be there beforehand, or the check for an empty name after the delete would prove
  // nothing.
  ASSERT_FALSE(App().StatusCodes.value(6).isEmpty());
  ASSERT_TRUE(StatusCodeMethods::DeleteStatus(6));
  // The reset writes the date as yyyy-MM-dd, while the relative of status 7 keeps its text
  // "01/02/2020" untouched.
  const QString today = Utilities::LocalToday().toString("yyyy-MM-dd");
  for (qint64 r : {a, b, c}) EXPECT_EQ(StatusOf(r), "0 " + today);
  EXPECT_EQ(StatusOf(other), "7 01/02/2020");
  EXPECT_FALSE(Codes().contains(6));
  // The names follow at once: the deleted name is gone.
  EXPECT_EQ(App().StatusCodes.value(6), "");

  // A write that fails leaves the relatives and the status as they were.
  const qint64 d = AddRelative(8);
  // The trigger aborts the delete of the status row itself. Relative d still reading "8
  // 01/02/2020" afterwards shows that no reset of the relatives outlives the failure.
  ASSERT_TRUE(Db()->Execute("CREATE TRIGGER keep BEFORE DELETE ON StatusCodes BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  EXPECT_FALSE(StatusCodeMethods::DeleteStatus(8));
  EXPECT_EQ(StatusOf(d), "8 01/02/2020");
  EXPECT_TRUE(Codes().contains(8));
  EXPECT_TRUE(messages->Texts().last().contains("kept"));
}

TEST_F(StatusCodeMethodsTest, RenameHideAndResetDefaults) {
  ASSERT_TRUE(StatusCodeMethods::RenameStatus(2, ""));
  // The row index equals the code here only because the default codes 0 to 15 have no gaps.
  EXPECT_EQ(StatusCodeMethods::ToStatusRows()[2].name, "");
  EXPECT_EQ(App().StatusCodes.value(2), "");
  ASSERT_TRUE(StatusCodeMethods::SetStatusHidden(0, true));
  EXPECT_TRUE(StatusCodeMethods::ToStatusRows()[0].hidden);
  ASSERT_TRUE(StatusCodeMethods::SetStatusHidden(0, false));
  EXPECT_FALSE(StatusCodeMethods::ToStatusRows()[0].hidden);
  EXPECT_FALSE(StatusCodeMethods::RenameStatus(42, "none"));

  EXPECT_EQ(StatusCodeMethods::AddStatus(), 16);
  // This relative holds a code that the reset removes. The reset restores the sixteen rows but
  // does not touch relatives, so 16 stays stored and its name falls back to "New".
  const qint64 r = AddRelative(16);
  StatusCodeMethods::ResetDefaults();
  EXPECT_EQ(Codes().size(), 16);
  EXPECT_EQ(Codes().back(), 15);
  EXPECT_EQ(StatusCodeMethods::ToStatusRows()[2].name, "No Reply");
  EXPECT_EQ(StatusOf(r), "16 01/02/2020");
  EXPECT_EQ(RelativeMethods::ToStatusName(16), "New");  // a code without a row reads safely
}

}  // namespace
