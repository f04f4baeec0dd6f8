/*
 * Checks the built-in template records and what activating them does to the Templates table.
 * BuiltinTemplates::Records() supplies strings split at '|',
 * StringFunctions::AddTemplateToDatabase turns one into a row, and the fixture's helpers read the
 * table back with plain SQL. Activation replaces a row with exactly the same description, so the
 * tests watch row counts and Ids as well as field values. Refusals and database errors are checked
 * through the recorded messages.
 */
#include <gtest/gtest.h>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/ProjectDatabase.h"
#include "import/BuiltinTemplates.h"

namespace {

class BuiltinTemplatesTest : public ::testing::Test {
 protected:
  MessageRecorder messages;
  TestProject project;
  // Gives -1 when the query itself fails, so a broken where clause can't pass for an empty table,
  // which counts 0.
  qint64 Count(const QString& where = QString(), const Params& params = {}) {
    RowSetPtr rs = Db()->Select(QStringLiteral("Select count(*) from Templates ") + where, params);
    return rs ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  qint64 IdOf(const QString& description) {
    RowSetPtr rs = Db()->Select(QStringLiteral("Select Id from Templates where Description = ?"), {description});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  // Inserts a row without going through AddTemplateToDatabase. The default provider 'mine' marks
  // such rows, since Record() uses 'P'; a replaced row therefore loses the mark.
  qint64 Add(const QString& description, const QString& provider = QStringLiteral("mine")) {
    return Db()->AddRow(QStringLiteral("Templates"),
                        DatabaseRow().Set("Description", description).Set("Provider", provider));
  }
  static QString Record(const QString& description) {
    return QStringLiteral("P|GedMatch|") + description + QStringLiteral("|.csv|Relatives|i|Not Applicable|26:1|true");
  }
};

TEST_F(BuiltinTemplatesTest, RecordsHoldNineFieldsAndTheDomain) {
  const QStringList records = BuiltinTemplates::Records();
  ASSERT_EQ(records.size(), 19);
  EXPECT_EQ(records[3],
            "Pellhaven|Extract|2. Extract Segments|.csv|DNA Segments|Run Pellhaven Extract app then import the "
            "{source}_Segments.csv file.|Not Applicable|8:1;9:2;12:3;13:4;14:5;15:6;16:7|True");
  for (int i = 0; i < records.size(); ++i) {
    const QStringList f = records[i].split('|');
    ASSERT_EQ(f.size(), 9) << i;
    EXPECT_EQ(f[5].contains(QStringLiteral("On GEDmatch.com")), i >= 6 && i <= 14) << i;
  }
  QStringList seven = records[7].split('|'), fourteen = records[14].split('|');
  EXPECT_NE(seven[0], fourteen[0]);
  EXPECT_NE(seven[2], fourteen[2]);
  // Index 2 goes before index 0, because removing the first field would shift the description to
  // index 1.
  seven.removeAt(2), seven.removeAt(0), fourteen.removeAt(2), fourteen.removeAt(0);
  EXPECT_EQ(seven, fourteen);
}

TEST_F(BuiltinTemplatesTest, ActivatingAllOnAnEmptyTableStoresEachRecordFieldByField) {
  const QStringList records = BuiltinTemplates::Records();
  for (const QString& r : records) EXPECT_TRUE(StringFunctions::AddTemplateToDatabase(r));
  // Activation replaces a row with the same description, so 19 rows also show that no two records
  // share one.
  EXPECT_EQ(Count(), 19);
  const char* columns[] = {"Provider",      "DataSource",   "Description",     "InputType",
                           "DatabaseTable", "Instructions", "ProfileLocation", "InputColumns"};
  for (int i = 0; i < records.size(); ++i) {
    const QStringList f = records[i].split('|');
    RowSetPtr rs = Db()->Select(QStringLiteral("Select * from Templates where Description = ?"), {f[2]});
    ASSERT_TRUE(rs && rs->RowCount() == 1) << i;
    for (int c = 0; c < 8; ++c) EXPECT_EQ(rs->Column(QLatin1String(columns[c])).StringValue(), f[c]) << i << columns[c];
    // The conditional binds more weakly than ||, so the whole test picks the 0: records 5 to 7 and
    // 11 to 14 are stored without a header row, the others with one.
    EXPECT_EQ(rs->Column("HasHeaderRow").IntegerValue(), i == 5 || (i >= 6 && i <= 7) || (i >= 11 && i <= 14) ? 0 : 1)
        << i;
    EXPECT_EQ(rs->Column("RecordImport").IntegerValue(), 1) << i;
  }
  EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST_F(BuiltinTemplatesTest, SameRecordTwiceLeavesOneRowWithANewId) {
  const QString record = BuiltinTemplates::Records()[6];
  ASSERT_TRUE(StringFunctions::AddTemplateToDatabase(record));
  const qint64 first = IdOf(QStringLiteral("1: Free Tools One-To-Many"));
  ASSERT_TRUE(StringFunctions::AddTemplateToDatabase(record));
  EXPECT_EQ(Count(), 1);
  const qint64 second = IdOf(QStringLiteral("1: Free Tools One-To-Many"));
  // IdOf gives -1 for a missing row, which would also differ from first, so the Id has to be shown
  // to be positive.
  EXPECT_GT(second, 0);
  EXPECT_NE(second, first);
}

TEST_F(BuiltinTemplatesTest, WrongFieldCountIsRefused) {
  const QString nine = Record(QStringLiteral("x"));
  // These split into eight, ten and ten fields; in the last, a '|' inside the instructions makes
  // a|b count as two.
  for (const QString& bad : {nine.section('|', 0, 7), nine + QStringLiteral("|extra"),
                             QStringLiteral("P|S|D|.csv|Relatives|a|b|Not Applicable|26:1|True")}) {
    EXPECT_FALSE(StringFunctions::AddTemplateToDatabase(bad));
  }
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(messages->Texts(), QStringList(3, QStringLiteral("Invalid Template")));
}

TEST_F(BuiltinTemplatesTest, DescriptionMatchesExactlyAndOnlyItself) {
  Add(QStringLiteral("X"));  // differs only in letter case
  Add(QStringLiteral("Description"));
  Add(QStringLiteral("say \"hi\" ' or 1=1"));
  Add(QStringLiteral("other"));
  ASSERT_TRUE(StringFunctions::AddTemplateToDatabase(Record(QStringLiteral("x"))));
  EXPECT_EQ(Count(), 5);  // "X" stays beside "x"
  // Taken as a column name instead of a value, Description would equal itself in every row and all
  // of them would be replaced.
  ASSERT_TRUE(StringFunctions::AddTemplateToDatabase(Record(QStringLiteral("Description"))));
  ASSERT_TRUE(StringFunctions::AddTemplateToDatabase(Record(QStringLiteral("say \"hi\" ' or 1=1"))));
  EXPECT_EQ(Count(), 5);
  EXPECT_EQ(Count(QStringLiteral("where Provider = 'mine'")), 2);  // "X" and "other" untouched
  EXPECT_NE(IdOf(QStringLiteral("other")), -1);
  EXPECT_TRUE(BuiltinTemplates::IsSaved(QStringLiteral("Description")));
  EXPECT_FALSE(BuiltinTemplates::IsSaved(QStringLiteral("description")));
}

TEST_F(BuiltinTemplatesTest, FailedAddKeepsTheOldTemplate) {
  const qint64 old = Add(QStringLiteral("keep me"));
  // The trigger refuses inserts only, so deleting the old row could still succeed. The unchanged
  // Id below shows that the old row survives the failed add and isn't written anew.
  ASSERT_TRUE(Db()->Execute(
      QStringLiteral("create trigger refuse before insert on Templates begin select raise(abort, 'refused'); end")));
  EXPECT_FALSE(StringFunctions::AddTemplateToDatabase(Record(QStringLiteral("keep me"))));
  EXPECT_EQ(IdOf(QStringLiteral("keep me")), old);
  EXPECT_EQ(Count(), 1);
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith(QStringLiteral("AddTemplateToDatabase Database Error: ")));
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

}  // namespace
