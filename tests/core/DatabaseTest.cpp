/*
 * Exercises the Database wrapper on real encrypted files: keyed opening, bound statements, fetched
 * rows that are saved back by Id, nested transactions, change stamps and write-ahead logging. The
 * fixture hands each of its tests a newly created, keyed t.db with an open connection and an empty
 * People table. Outcomes are then judged through later selects, through a second connection to the
 * same file, or by looking at the files on disk. The last test needs no database and checks how
 * single field values convert.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <vector>

#include "TestSupport.h"
#include "core/Database.h"
#include "core/TableStamps.h"

namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = docs.File("t.db");
    // The third argument allows the file to be created; the later opens in this file leave it out
    // and expect an existing database. A failed ASSERT in SetUp makes gtest skip the test body, so
    // no test runs on a closed connection.
    ASSERT_TRUE(db.Open(path, "secret", true)) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(db.Execute("CREATE TABLE People (Id INTEGER PRIMARY KEY, Name TEXT, Age INTEGER, Score REAL)"));
  }
  // Members are destroyed in reverse order, so db goes before docs and the database file is no
  // longer held open when docs is cleaned up. Keep this order.
  TempDocuments docs;
  QString path;
  Database db;
};

TEST_F(DatabaseTest, FileIsEncryptedAndNeedsTheKey) {
  ASSERT_GT(db.AddRow("People", DatabaseRow().Set("Name", "Ann")), 0);
  db.Close();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
  f.close();

  Database wrong;
  // The wrong key has to be reported by Open itself and leave the object closed, so callers need
  // not run a query to find out.
  EXPECT_FALSE(wrong.Open(path, "other"));
  EXPECT_TRUE(wrong.LastFailed());
  EXPECT_FALSE(wrong.IsOpen());

  Database right;
  ASSERT_TRUE(right.Open(path, "secret"));
  auto rs = right.Select("SELECT Name FROM People");
  ASSERT_TRUE(rs);
  // The column is called "Name" in the query and is found as "name": lookup by name ignores case.
  EXPECT_EQ(rs->Column("name").StringValue(), "Ann");
}

TEST_F(DatabaseTest, TextFileIsRefused) {
  const QString text = docs.File("notes.db");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("just some words, not a database\n");
  f.close();
  Database other;
  EXPECT_FALSE(other.Open(text, "secret"));
  EXPECT_FALSE(other.ErrorMessage().isEmpty());
}

TEST_F(DatabaseTest, BoundValuesStayValues) {
  // Pasted into the SQL text, this value would end the literal and drop the table. Bound as a
  // parameter it is stored and found again as plain text.
  const QString hostile = "x'); DROP TABLE People; --";
  const qint64 id = db.AddRow("People", DatabaseRow().Set("Name", hostile).Set("Age", 40).Set("Score", 1.5));
  ASSERT_GT(id, 0);
  auto rs = db.Select("SELECT * FROM People WHERE Name = ?", {hostile});
  ASSERT_TRUE(rs);
  ASSERT_EQ(rs->RowCount(), 1);
  EXPECT_EQ(rs->Column("Id").IntegerValue(), id);
  EXPECT_EQ(rs->Column("Age").IntegerValue(), 40);
  // ColumnAt counts from zero in table order, so 3 is Score, after Id, Name and Age.
  EXPECT_DOUBLE_EQ(rs->ColumnAt(3).DoubleValue(), 1.5);
  EXPECT_EQ(rs->Table(), "People");
}

// One statement's text positions are rebound row after row: every row must
// keep its own text, whatever its length or characters.
TEST_F(DatabaseTest, ReboundTextsKeepEachRowsOwnValue) {
  // Short texts follow long ones so that leftovers of an earlier value would show, and ASCII
  // alternates with wider characters in case they take different paths when converted.
  const QStringList texts = {QStringLiteral("a long ASCII name that fills a buffer"),
                             QStringLiteral("short"),
                             QString(),
                             QStringLiteral("Åsa Øster-Müller, Göteborg"),
                             QStringLiteral("seven c"),
                             QStringLiteral("0123456789abcdef0123456789\u00e9"),
                             QString(QChar(0xD800)),  // a lone surrogate, as Qt writes it out
                             QStringLiteral("tail")};
  Statement add = db.Prepare("INSERT INTO People (Name, Age) VALUES (?, ?)");
  ASSERT_TRUE(add.IsValid());
  for (int i = 0; i < texts.size(); ++i) {
    // SQLite refuses to bind to a statement that has been stepped and not reset, so Reset comes
    // before each new set of values.
    add.Reset();
    // Every other row comes as UTF-8 bytes.
    const QByteArray utf8 = texts[i].toUtf8();
    // Odd rows pass ready UTF-8 through BindText and even rows a QString through BindAll, so both
    // ways take turns on the same two positions. Positions count from 1, whereas columns read by
    // Text count from 0.
    ASSERT_TRUE(i % 2 ? add.BindText(1, utf8) && add.Bind(2, i) : add.BindAll({texts[i], i}));
    ASSERT_TRUE(add.Execute());
  }
  // A position refused while the statement runs leaves its value in place.
  Statement read = db.Prepare("SELECT Name, ? FROM People ORDER BY Age");
  ASSERT_TRUE(read.Bind(1, QStringLiteral("kept")));
  ASSERT_TRUE(read.Next());
  // Next has started the statement, so SQLite rejects the new value. After the Reset each row must
  // still show "kept", which also proves that Reset does not clear bound values.
  EXPECT_FALSE(read.Bind(1, QStringLiteral("refused")));
  read.Reset();
  for (int i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(read.Next()) << i;
    // The expected text makes the same trip through UTF-8, because a lone surrogate has no UTF-8
    // form and comes back as a replacement character.
    EXPECT_EQ(read.Text(0), QString::fromUtf8(texts[i].toUtf8())) << i;
    EXPECT_EQ(read.Text(1), "kept") << i;
  }
  auto empty = db.Select("SELECT count(*) FROM People WHERE Name = '' AND Name IS NOT NULL");
  ASSERT_TRUE(empty);
  // The default QString at index 2 must be stored as an empty text and not as NULL, hence one
  // match.
  EXPECT_EQ(empty->ColumnAt(0).IntegerValue(), 1);
}

// lower() folds as QString::toLower does, so a name the pages lower-case
// finds its rows whatever letters it begins with.
TEST_F(DatabaseTest, LowerFoldsUnicodeLikeTheProgram) {
  struct Case {
    const char* stored;
    const char* lowered;
  };
  const std::vector<Case> cases = {
      {"Öberg-Åkesson", "öberg-åkesson"},
      {"ØSTERGAARD", "østergaard"},
      {"ŁUKASIEWICZ", "łukasiewicz"},
      {"ÉMILE", "émile"},
      {"STRAßE", "straße"},
      {"\u1E9E", "ß"},
      {"MiXeD 12", "mixed 12"},
      {"", ""},
  };
  ASSERT_TRUE(db.Execute("CREATE TABLE G (Name TEXT)"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const QString stored = QString::fromUtf8(c.stored);
    // The table of cases is checked against Qt first, so a difference in Qt's own folding is
    // reported apart from one in the SQL function.
    EXPECT_EQ(QString::fromUtf8(c.lowered), stored.toLower());
    auto rs = db.Select("SELECT lower(?)", {stored});
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->ColumnAt(0).StringValue(), QString::fromUtf8(c.lowered));
    // Emptied for each case so that a count of 1 can come just from the name under test.
    ASSERT_TRUE(db.Execute("DELETE FROM G"));
    ASSERT_GT(db.AddRow("G", DatabaseRow().Set("Name", stored)), 0);
    // Both sides of the comparison, and the pattern side of LIKE.
    for (const char* sql :
         {"SELECT count(*) FROM G WHERE lower(Name) = lower(?)", "SELECT count(*) FROM G WHERE lower(Name) = ?",
          "SELECT count(*) FROM G WHERE lower(Name) LIKE ?"}) {
      rs = db.Select(sql, {QString::fromUtf8(c.lowered)});
      ASSERT_TRUE(rs);
      EXPECT_EQ(rs->ColumnAt(0).IntegerValue(), 1) << sql;
    }
  }
  // A null stays null, and a number comes back as its text, as with SQLite's own lower().
  auto rs = db.Select("SELECT lower(NULL) IS NULL, lower(42)");
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->ColumnAt(0).BooleanValue());
  EXPECT_EQ(rs->ColumnAt(1).StringValue(), "42");

  // A reopened file and a private in-memory database fold the same way.
  db.Close();
  // SQL functions belong to a connection, not to the file, so each way of opening has to register
  // lower() again. SQLite's built-in version folds ASCII letters alone and would leave the "Ö" as
  // it is.
  for (const bool memory : {false, true}) {
    Database other;
    ASSERT_TRUE(memory ? other.OpenInMemory() : other.Open(path, "secret"));
    rs = other.Select("SELECT lower(?)", {QString::fromUtf8("ÖBERG")});
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->ColumnAt(0).StringValue(), QString::fromUtf8("öberg")) << memory;
  }
}

TEST_F(DatabaseTest, EmptySelectIsNotAFailure) {
  auto rs = db.Select("SELECT * FROM People WHERE Id = ?", {999});
  // A select that finds nothing gives a valid, empty row set, while one that fails gives a null
  // result. Callers have to test the pointer before they ask for rows.
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->IsEmpty());
  EXPECT_TRUE(rs->AfterLastRow());
  EXPECT_FALSE(db.LastFailed());

  EXPECT_FALSE(db.Select("SELECT * FROM Missing"));
  EXPECT_TRUE(db.LastFailed());
  EXPECT_TRUE(db.ErrorMessage().contains("Missing"));
}

TEST_F(DatabaseTest, EditAndRemoveFetchedRowsById) {
  db.AddRow("People", DatabaseRow().Set("Name", "Ann").Set("Age", 1));
  db.AddRow("People", DatabaseRow().Set("Name", "Bob").Set("Age", 2));
  auto rs = db.Select("SELECT * FROM People ORDER BY Name");
  ASSERT_TRUE(rs);
  // A new row set stands on its first row, so the edit goes to Ann; after MoveToNextRow the
  // removal hits Bob. Both use the fetched Id, so the query must select that column.
  rs->EditRow();
  rs->SetColumn("Age", 10);
  ASSERT_TRUE(rs->SaveRow());
  rs->MoveToNextRow();
  ASSERT_TRUE(rs->RemoveRow());
  auto after = db.Select("SELECT Name, Age FROM People");
  ASSERT_EQ(after->RowCount(), 1);
  EXPECT_EQ(after->Column("Name").StringValue(), "Ann");
  EXPECT_EQ(after->Column("Age").IntegerValue(), 10);

  // A join has no single table to save into.
  auto join = db.Select("SELECT a.Id, b.Name FROM People a, People b");
  ASSERT_TRUE(join);
  join->EditRow();
  join->SetColumn("Name", "x");
  EXPECT_EQ(join->Table(), "People");  // both columns come from one table
  auto expr = db.Select("SELECT Id, Name || '!' AS N FROM People");
  EXPECT_TRUE(expr->Table().isEmpty());
  expr->EditRow();
  // N is computed and belongs to no table. Table() is then empty, and SaveRow fails instead of
  // guessing where to write.
  expr->SetColumn("N", "y");
  EXPECT_FALSE(expr->SaveRow());
}

TEST_F(DatabaseTest, ASaveOfWhatTheRowHoldsWritesNothingAndAChangeIsWritten) {
  const qint64 ann = db.AddRow("People", DatabaseRow().Set("Name", "Ann").Set("Age", 1).Set("Score", 2.5));
  ASSERT_GT(ann, 0);
  ASSERT_GT(db.AddRow("People", DatabaseRow().Set("Name", QVariant()).Set("Age", 0)), 0);
  struct Case {
    const char* column;
    QVariant value;
    // Values are compared after conversion to what SQLite would store: true and a 64-bit 1 both
    // equal the integer 1. The text "1" is of another type and counts as a change, even though the
    // INTEGER column turns it back into 1.
    bool writes;
  } cases[] = {
      {"Name", QStringLiteral("Ann"), false},
      {"Age", 1, false},
      {"Age", true, false},
      {"Age", qint64{1}, false},
      {"Score", 2.5, false},
      {"Name", QStringLiteral("ann"), true},
      {"Age", 2, true},
      {"Age", false, true},
      {"Score", 2.0, true},
      {"Name", QVariant(), true},
      {"Age", QStringLiteral("1"), true},
  };
  for (const Case& c : cases) {
    auto rs = db.Select("SELECT * FROM People WHERE Name = 'Ann'");
    ASSERT_TRUE(rs && !rs->IsEmpty()) << c.column << " " << c.value.toString().toStdString();
    // TotalChanges keeps counting for the whole connection, so a write is seen as the difference
    // around SaveRow.
    const qint64 before = db.TotalChanges();
    rs->EditRow();
    rs->SetColumn(c.column, c.value);
    ASSERT_TRUE(rs->SaveRow()) << c.column;
    EXPECT_EQ(db.TotalChanges() - before, c.writes ? 1 : 0) << c.column << " " << c.value.toString().toStdString();
    // Put the row back for the next case.
    ASSERT_TRUE(db.Execute("UPDATE People SET Name = 'Ann', Age = 1, Score = 2.5 WHERE Id = ?", {ann}));
  }
  // A null stays null without a write; a value over a null is written.
  auto empty = db.Select("SELECT * FROM People WHERE Name IS NULL");
  ASSERT_TRUE(empty && !empty->IsEmpty());
  qint64 before = db.TotalChanges();
  empty->EditRow();
  empty->SetColumn("Name", QVariant());
  // The stored Age is 0, so setting 0 changes nothing either, and the save has no column left to
  // write.
  empty->SetColumn("Age", 0);
  ASSERT_TRUE(empty->SaveRow());
  EXPECT_EQ(db.TotalChanges(), before);
  empty->EditRow();
  empty->SetColumn("Name", QStringLiteral("Bob"));
  ASSERT_TRUE(empty->SaveRow());
  EXPECT_EQ(db.Select("SELECT count(*) FROM People WHERE Name = 'Bob'")->ColumnAt(0).IntegerValue(), 1);
}

TEST_F(DatabaseTest, TransactionsRollBackAndNest) {
  {
    // Leaving the scope without Commit rolls the transaction back, so an early return cannot leave
    // half of the work stored.
    Transaction t(db);
    db.AddRow("People", DatabaseRow().Set("Name", "Lost"));
  }  // no commit
  EXPECT_TRUE(db.Select("SELECT * FROM People")->IsEmpty());

  {
    Transaction outer(db);
    db.AddRow("People", DatabaseRow().Set("Name", "Kept"));
    {
      Transaction inner(db);
      db.AddRow("People", DatabaseRow().Set("Name", "Inner lost"));
      // An inner transaction undoes its own rows and leaves the outer one running: the depth falls
      // from 2 to 1, and 'Kept' can still be committed.
      inner.Rollback();
    }
    EXPECT_EQ(db.TransactionDepth(), 1);
    ASSERT_TRUE(outer.Commit());
  }
  auto rs = db.Select("SELECT Name FROM People");
  ASSERT_EQ(rs->RowCount(), 1);
  EXPECT_EQ(rs->Column("Name").StringValue(), "Kept");
  EXPECT_EQ(db.TransactionDepth(), 0);
}

TEST_F(DatabaseTest, RollbackKeepsTheCausingError) {
  Transaction t(db);
  EXPECT_FALSE(db.Execute("INSERT INTO Nowhere VALUES (1)"));
  const QString msg = db.ErrorMessage();
  // The rollback is itself a statement that succeeds. It must not replace the message of the
  // insert that failed, or the caller would report no cause.
  t.Rollback();
  EXPECT_EQ(db.ErrorMessage(), msg);
}

TEST_F(DatabaseTest, TableStampMovesWithEveryChangeOfThatTableOnly) {
  ASSERT_TRUE(db.Execute("CREATE TABLE Other (Id INTEGER PRIMARY KEY, Name TEXT)"));
  quint64 last = TableStamps::Of(db, "People");
  // Each way a row of the table changes moves the stamp; the same stamp
  // means nothing changed.
  const auto moved = [&] {
    // Each call compares with the stamp of the call before and then remembers the new one, so the
    // order of the checks matters: a call left out would pass its change on to the next.
    const quint64 now = TableStamps::Of(db, "People");
    const bool changed = now != last;
    last = now;
    return changed;
  };
  EXPECT_FALSE(moved());
  const qint64 id = db.AddRow("People", DatabaseRow().Set("Name", "Ann"));
  EXPECT_TRUE(moved());
  ASSERT_TRUE(db.Execute("UPDATE People SET Name = ? WHERE Id = ?", {"Bea", id}));
  EXPECT_TRUE(moved());
  ASSERT_TRUE(db.Execute("INSERT INTO Other (Name) VALUES ('x')"));
  db.Select("SELECT * FROM People");
  EXPECT_FALSE(moved()) << "another table or a read";
  ASSERT_TRUE(db.Execute("DELETE FROM People"));  // no WHERE: SQLite would empty it without the row hook
  EXPECT_TRUE(moved());
  EXPECT_TRUE(db.Select("SELECT * FROM People")->IsEmpty());

  // What a rolled-back transaction or savepoint wrote is gone again: a
  // reader that looked inside it must read again.
  {
    Transaction t(db);
    db.AddRow("People", DatabaseRow().Set("Name", "Lost"));
    EXPECT_TRUE(moved());
  }
  // The stamp seen inside the transaction must not be valid after it, because a reader could have
  // cached the lost row under it.
  EXPECT_TRUE(moved());
  {
    Transaction outer(db);
    {
      Transaction inner(db);
      db.AddRow("People", DatabaseRow().Set("Name", "Inner lost"));
      EXPECT_TRUE(moved());
    }
    EXPECT_TRUE(moved());
    ASSERT_TRUE(outer.Commit());
  }
  // The commit alone changes no row, so the stamp taken after the inner rollback is still good and
  // a reader need not load again.
  EXPECT_FALSE(moved());

  // Another connection, even to the same file, never repeats a stamp.
  Database second;
  ASSERT_TRUE(second.Open(path, "secret"));
  EXPECT_NE(TableStamps::Of(second, "People"), last);
  db.Close();
  ASSERT_TRUE(db.Open(path, "secret"));
  // Reopening the same file gives a new stamp although no row changed, since anything could have
  // been written while it was closed.
  EXPECT_TRUE(moved());

  // A watched table can still be dropped; a DELETE of it after the drop
  // was refused goes row by row again.
  db.AddRow("People", DatabaseRow().Set("Name", "Cy"));
  EXPECT_TRUE(moved());
  ASSERT_TRUE(db.Execute("CREATE TABLE Pin (Id INTEGER PRIMARY KEY, P INTEGER REFERENCES People(Id))"));
  ASSERT_TRUE(db.Execute("INSERT INTO Pin (P) SELECT max(Id) FROM People"));
  ASSERT_TRUE(db.Execute("PRAGMA foreign_keys = ON"));
  // With foreign keys on, SQLite deletes the rows of a table before dropping it. Pin still refers
  // to Cy, so that delete breaks the reference and the drop is refused with the row in place.
  EXPECT_FALSE(db.Execute("DROP TABLE People"));
  // Pin has to go first, or the DELETE below would be refused for the same reason.
  ASSERT_TRUE(db.Execute("DROP TABLE Pin"));
  ASSERT_TRUE(db.Execute("DELETE FROM People"));
  EXPECT_TRUE(moved());
  ASSERT_TRUE(db.Execute("DROP TABLE People"));
  EXPECT_TRUE(moved());
  // The statement no longer compiles, so the table is really gone and the moved stamp did not come
  // from a failed drop.
  EXPECT_FALSE(db.Prepare("SELECT * FROM People").IsValid());
}

// One value with the three readings FieldValue should give for it; used by the conversion test at
// the end.
struct FieldCase {
  QVariant value;
  qint64 integer;
  bool boolean;
  QString text;
};

// In WAL mode the committed rows may live in the WAL only: the checkpoint
// puts them into the file, so that a copy of the file alone is whole, and a
// close leaves neither the WAL nor its index behind, even with a statement
// of the connection still open.
TEST_F(DatabaseTest, WalCheckpointMakesTheFileWholeAndCloseLeavesNoWal) {
  EXPECT_TRUE(db.CheckpointWal());  // nothing to do outside WAL mode
  ASSERT_EQ(db.Select("PRAGMA journal_mode = WAL")->ColumnAt(0).StringValue().toLower(), "wal");
  EXPECT_EQ(db.JournalMode(), "wal");
  {
    Transaction t(db);
    for (int i = 0; i < 500; ++i) ASSERT_GT(db.AddRow("People", DatabaseRow().Set("Name", "N").Set("Age", i)), 0);
    ASSERT_TRUE(t.Commit());
  }
  ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
  ASSERT_TRUE(db.CheckpointWal());
  // A size of zero means the log was truncated. An ordinary checkpoint copies the pages but leaves
  // the log file at its size, ready for reuse.
  EXPECT_EQ(QFileInfo(path + "-wal").size(), 0);
  const QString copy = docs.File("copy.db");
  // Just the main file is copied, without "-wal", so the 500 rows can be found in the copy only if
  // the checkpoint moved them there.
  ASSERT_TRUE(QFile::copy(path, copy));
  {
    Database c;
    ASSERT_TRUE(c.Open(copy, "secret"));
    EXPECT_EQ(c.Select("SELECT count(*) FROM People")->ColumnAt(0).IntegerValue(), 500);
  }

  ASSERT_GT(db.AddRow("People", DatabaseRow().Set("Name", "Last")), 0);
  Statement open = db.Prepare("SELECT Name FROM People");
  ASSERT_TRUE(open.Next());
  // Reset ends the read but the statement stays prepared and outlives the Close below. SQLite does
  // not fully close a connection that still has statements, which would leave the log files
  // behind, so Close has to deal with them.
  open.Reset();
  db.Close();
  EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
  EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
  Database again;
  ASSERT_TRUE(again.Open(path, "secret"));
  // The 500 rows plus 'Last', which was written after the checkpoint and reached the file through
  // the close.
  EXPECT_EQ(again.Select("SELECT count(*) FROM People")->ColumnAt(0).IntegerValue(), 501);
}

TEST(FieldValueTest, Conversions) {
  const FieldCase cases[] = {
      {QVariant(), 0, false, ""},       {QVariant(qint64(7)), 7, true, "7"},     {QVariant(0.0), 0, false, "0"},
      {QVariant(7.9), 7, true, "7.9"},  {QVariant("12abc"), 12, false, "12abc"}, {QVariant("True"), 0, true, "True"},
      {QVariant("-3"), -3, true, "-3"},
  };
  // Integers are cut, not rounded (7.9 gives 7), and text yields its leading digits ("12abc" gives
  // 12, "True" gives 0). The boolean reading needs the whole text to be a number other than zero
  // or the word true, so "12abc" is false although its integer is 12.
  for (const auto& c : cases) {
    FieldValue f(c.value);
    EXPECT_EQ(f.IntegerValue(), c.integer) << c.value.toString().toStdString();
    EXPECT_EQ(f.BooleanValue(), c.boolean) << c.value.toString().toStdString();
    EXPECT_EQ(f.StringValue(), c.text);
  }
}

}  // namespace
