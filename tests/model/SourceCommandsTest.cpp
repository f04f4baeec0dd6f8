// The sources panel's reads and commands on a real project: the grid's
// rows, the edits of one column, the rename that templates follow, and the
// deletion and restore that leave every row as it was when a step fails.

#include <gtest/gtest.h>

#include <functional>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "model/SourceCommands.h"

namespace {

using namespace SourceCommands;

// A failed ASSERT in one of the static helpers below ends only that helper, not the test that
// called it. The commands take the Id of a row while the tests speak of sources by SourceCode, so
// nearly every call goes through IdOf first.
class SourceCommandsTest : public ::testing::Test {
 protected:
  static void Exec(const QString& sql) { ASSERT_TRUE(Db()->Execute(sql)) << sql.toStdString(); }
  // Reads just the first cell of the first row, so it serves for any query whose answer is one
  // integer, an Id as well as a count.
  static qint64 Count(const QString& sql) { return Db()->Select(sql)->At(0, 0).IntegerValue(); }
  static qint64 IdOf(int code) {
    return Count(QStringLiteral("Select Id from Sources where SourceCode = %1").arg(code));
  }
  // A column name can't be bound as a parameter, so it is spliced into the text and only the code
  // is bound. Pass column names as literals.
  static QVariant Stored(const char* column, int code) {
    return Db()
        ->Select(QStringLiteral("Select %1 from Sources where SourceCode = ?").arg(QLatin1String(column)), {code})
        ->At(0, 0)
        .Value();
  }
  // Every row of the tables a source command writes, as text.
  static QString Rows() {
    // Two snapshots are compared as whole strings, so the order of rows must not vary: tables come
    // in the fixed order of the list and rows by Id. A table that a command starts to write has to
    // be added here, or a change left behind in it goes unnoticed.
    QStringList out;
    for (const char* table : {"Sources", "Templates", "Relatives", "MatchKeys", "Matches", "ProfileToMatches", "ICWs",
                              "RelativeLinks", "RelativeNotes", "Ahnentafels", "ProfileToRelative"}) {
      RowSetPtr rs = Db()->Select(QStringLiteral("Select * from %1 Order By Id").arg(QLatin1String(table)));
      for (int r = 0; r < rs->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs->ColumnCount(); ++c) cells << rs->At(r, c).StringValue();
        out << QLatin1String(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
      }
    }
    return out.join(QLatin1Char('\n'));
  }

  // Declared before the project, so it is constructed first and destroyed last, and is in place
  // while the project is set up and torn down.
  MessageRecorder messages;
  TestProject project;
};

TEST_F(SourceCommandsTest, TheGridListsSourcesAboveCodeZeroByNameAndNothingFromAnEmptyTable) {
  const auto rows = ListedSources();
  ASSERT_TRUE(rows);
  QStringList names;
  for (const SourceRow& r : *rows) names << r.Name;
  EXPECT_EQ(names, QStringList({"23andMe", "Archived", "CoA", "FTDNA", "GedMatch", "MyHeritage"}));
  // Index 3 follows from the name order checked just above.
  const SourceRow& ftdna = (*rows)[3];
  EXPECT_EQ(ftdna.Id, IdOf(2));
  EXPECT_EQ(ftdna.Code, 2);
  EXPECT_EQ(ftdna.ShortName, "FT");
  // The stored text is "&h00" followed by red, green and blue in hex: 7E, 03, 03.
  EXPECT_EQ(ftdna.Color, "&h007E0303");
  EXPECT_TRUE(ftdna.HasSegmentData);
  EXPECT_TRUE(ftdna.DivideBasePairs);
  EXPECT_FALSE(ftdna.NoDelete);

  ASSERT_TRUE(ReadSource(IdOf(5)));
  EXPECT_FALSE(ReadSource(IdOf(5))->HasSegmentData);
  EXPECT_FALSE(ReadSource(-7));

  // Only "Combined" left: an empty list; no row at all: nothing, so the grid keeps its rows.
  Exec("Delete from Sources where SourceCode <> 0");
  ASSERT_TRUE(ListedSources());
  EXPECT_TRUE(ListedSources()->empty());
  Exec("Delete from Sources");
  EXPECT_FALSE(ListedSources());
}

TEST_F(SourceCommandsTest, ANameIsRefusedWhenBlankOrTakenIgnoringCase) {
  // A name of spaces counts as blank, yet "FTDNA " passes: the comparison ignores case but not a
  // trailing space.
  for (const auto& [name, refused] : std::vector<std::pair<QString, bool>>{
           {"", true}, {"   ", true}, {"FTDNA", true}, {"ftdna", true}, {"FTDNA ", false}, {"Living DNA", false}})
    EXPECT_EQ(NameIsDupBlank(name), refused) << name.toStdString();
}

TEST_F(SourceCommandsTest, EachEditWritesItsOneColumn) {
  const qint64 id = IdOf(2);
  EXPECT_TRUE(SetSourceColor(id, QColor(0x11, 0x22, 0x33)));
  EXPECT_EQ(Stored("ColorMe", 2).toString(), Sources::ColorText(QColor(0x11, 0x22, 0x33)));
  EXPECT_TRUE(SetSourceFlag(id, SourceFlag::HasSegmentData, false));
  EXPECT_FALSE(Stored("HasSegmentData", 2).toBool());
  // The two flags are written through one function, so the other flag is read back to show that it
  // kept its value.
  EXPECT_TRUE(Stored("DivideBasePairs", 2).toBool());
  EXPECT_TRUE(SetSourceFlag(id, SourceFlag::DivideBasePairs, false));
  EXPECT_FALSE(Stored("DivideBasePairs", 2).toBool());
  EXPECT_TRUE(SetShortName(id, "Ft2"));
  EXPECT_EQ(Stored("ShortName", 2).toString(), "Ft2");
  // Neither the full name of the same row nor the short name of another row may follow the edit.
  EXPECT_EQ(Stored("SourceName", 2).toString(), "FTDNA");
  EXPECT_EQ(Stored("ShortName", 1).toString(), "23");
  EXPECT_TRUE(messages->shown.empty());

  // SQLite runs this trigger for each row about to be updated, so a write fails only if its id
  // matches a row.
  Exec("Create trigger NoEdit before update on Sources begin select raise(abort, 'refused'); end");
  for (const auto& [write, place] : std::vector<std::pair<std::function<bool()>, QString>>{
           {[&] { return SetSourceColor(id, Qt::red); }, "Sources/Color"},
           {[&] { return SetSourceFlag(id, SourceFlag::HasSegmentData, true); }, "Sources/Flags"},
           {[&] { return SetShortName(id, "X"); }, "Sources/Rename"}}) {
    // Messages pile up in the recorder. Without the reset the second write would find two instead
    // of its own one.
    messages->shown.clear();
    EXPECT_FALSE(write());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].message.startsWith(place + " Database Error: ")) << place.toStdString();
  }
  EXPECT_EQ(Stored("ShortName", 2).toString(), "Ft2");
}

TEST_F(SourceCommandsTest, ARenameTakesTheTemplatesOfTheOldNameAlongOrNothingChanges) {
  // One exact match, one that differs only in case and one of another source: only the first may
  // follow the rename, which leaves a count of 1 for the new name and 2 for the others.
  Exec("Insert into Templates (Provider, DataSource) values ('a', 'FTDNA'), ('b', 'ftdna'), ('c', '23andMe')");
  ASSERT_TRUE(RenameSource(IdOf(2), "FTDNA", "Family Tree"));
  EXPECT_EQ(Stored("SourceName", 2).toString(), "Family Tree");
  EXPECT_EQ(Count("Select count(*) from Templates where DataSource = 'Family Tree'"), 1);
  EXPECT_EQ(Count("Select count(*) from Templates where DataSource in ('ftdna', '23andMe')"), 2);

  // The templates are written first: a refused source row takes them back.
  Exec("Create trigger NoRename before update of SourceName on Sources begin select raise(abort, 'kept'); end");
  const QString before = Rows();
  EXPECT_FALSE(RenameSource(IdOf(2), "Family Tree", "FT DNA"));
  EXPECT_EQ(Rows(), before);
  // The recorder was not cleared in this test, so a count of one also shows that the successful
  // rename reported nothing.
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].message.startsWith("Sources/Rename Database Error: "));
}

// A project whose FTDNA source has records of every kind, and a source of
// the user's that a relative uses.
class SourceTransactionsTest : public SourceCommandsTest {
 protected:
  void SetUp() override {
    // DataSource holds a source code: Ann and Me belong to FTDNA (2), Bob to 23andMe (1) and Dee
    // to the added source 7.
    Exec(
        "Insert into Relatives (Id, RelativeName, DataSource) values (1, 'Ann', 2), (2, 'Me', 2), "
        "(3, 'Bob', 1), (5, 'Dee', 7)");
    // The profile stands for relative 2, who is also an FTDNA relative. Deleting that source must
    // spare this row.
    Exec("Insert into Profiles (Id, Name, RelativeId) values (1, 'Me', 2)");
    Exec(
        "Insert into MatchKeys (MatchSource, MatchKey, RelativeId, isPrimaryKey) values (2, 'k1', 1, 1), "
        "(1, 'k3', 3, 1)");
    // Match 10 belongs to FTDNA and goes with it; match 11 is from source 1 and has to survive.
    Exec(
        "Insert into Matches (Id, RelativeId1, RelativeId2, MatchSource, Chr) values (10, 2, 1, 2, 1), "
        "(11, 2, 3, 1, 2)");
    Exec("Insert into ProfileToMatches (ProfileId, MatchId, RelativeId) values (1, 10, 1), (1, 11, 3)");
    Exec("Insert into ProfileToRelative (ProfileId, RelativeId) values (1, 1), (1, 3)");
    Exec("Insert into RelativeNotes (RelativeId) values (1)");
    // Source 7 is used by Dee and source 8 by nobody, which is what decides whether a restore
    // keeps them.
    Exec(
        "Insert into Sources (SourceCode, SourceName, ShortName, ColorMe, NoDelete, DivideBasePairs, "
        "HasSegmentData) values (7, 'Living DNA', 'LD', '&h00112233', 0, 1, 1), "
        "(8, 'Unused', 'UU', '&h00445566', 0, 1, 1)");
    // The default name is changed directly in the table and a template is filed under the new one.
    // A restore then has a template to update; with none, the trigger on Templates would never
    // fire and that case could not fail.
    Exec("Update Sources set SourceName = 'Family Tree' where SourceCode = 2");
    Exec("Insert into Templates (Provider, DataSource) values ('t', 'Family Tree')");
  }
};

TEST_F(SourceTransactionsTest, AStepThatFailsMidwayLeavesEveryRowAsBefore) {
  struct Case {
    const char* name;
    const char* trigger;  // the statement it refuses
    std::function<bool()> command;
  };
  const qint64 ftdna = IdOf(2);
  // Each command is stopped once partway and once at its last step, when the most work has to be
  // undone. The condition on code 7 lets the default sources be inserted and refuses only the
  // user's source that follows them.
  const Case cases[] = {
      {"delete: the relatives, after their keys and segments", "before delete on Relatives",
       [&] { return DeleteSource(ftdna, 2); }},
      {"delete: the source row, the last step", "before delete on Sources", [&] { return DeleteSource(ftdna, 2); }},
      {"restore: a kept source written back after the defaults", "before insert on Sources when new.SourceCode = 7",
       [] { return RestoreDefaults(); }},
      {"restore: the templates following a default's name, the last step", "before update on Templates",
       [] { return RestoreDefaults(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(QStringLiteral("Create trigger Refuse %1 begin select raise(abort, 'refused'); end").arg(c.trigger));
    const QString before = Rows();
    messages->shown.clear();
    EXPECT_FALSE(c.command());
    EXPECT_EQ(Rows(), before);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].message.contains("refused"));
    // The failed command must also have closed its transaction, or the next case would run inside
    // it.
    EXPECT_EQ(Db()->TransactionDepth(), 0);
    // All cases share the trigger name, so the next create would fail if this one stayed.
    Exec("Drop trigger Refuse");
  }

  // Without a trigger both go through.
  ASSERT_TRUE(RestoreDefaults());
  EXPECT_EQ(Stored("SourceName", 2).toString(), "FTDNA");
  EXPECT_EQ(Count("Select count(*) from Templates where DataSource = 'FTDNA'"), 1);
  // The used source 7 is kept through the restore, while the unused 8 is dropped.
  EXPECT_EQ(Count("Select count(*) from Sources where SourceCode = 7"), 1);
  EXPECT_EQ(Count("Select count(*) from Sources where SourceCode = 8"), 0);
  // The Id is looked up again because the restore has rewritten the source rows since ftdna was
  // read.
  ASSERT_TRUE(DeleteSource(IdOf(2), 2));
  // Only Ann (1) is gone. Relative 2 has the same source but is the profile's own. The inner query
  // sorts the Ids before they are joined into one text.
  EXPECT_EQ(Db()->Select("Select group_concat(Id) from (Select Id from Relatives Order By Id)")->At(0, 0).StringValue(),
            "2,3,5");
  EXPECT_EQ(Count("Select count(*) from Matches"), 1);
}

}  // namespace
