#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <set>
#include <tuple>

#include "TestProject.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// Lists the names of one kind of schema object, "table" or "index". The NOT LIKE term leaves out
// the objects SQLite makes for itself, such as automatic indexes, which the expected lists do not
// carry.
QStringList Names(const QString& type) {
  QStringList out;
  auto rs =
      Db()->Select("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY name", {type});
  // A null result ends the loop before its first pass, so a failed Select gives an empty list.
  for (int i = 0; rs && i < rs->RowCount(); ++i) out << rs->At(i, 0).StringValue();
  return out;
}

// One column of PRAGMA table_info (this engine has no pragma functions).
FieldValue ColumnInfo(const QString& table, const QString& column, const char* field) {
  auto rs = Db()->Select("PRAGMA table_info(" + Database::QuoteName(table) + ")");
  for (int i = 0; rs && i < rs->RowCount(); ++i)
    if (rs->At(i, "name").StringValue() == column) return rs->At(i, field);
  // A column that is not there must differ from one declared without a type:
  // WorkingDocuments.GroupName is expected to have the type "" after an upgrade, and an empty
  // answer here would let its absence pass.
  return FieldValue(QVariant("<missing>"));
}

// The declared type of a column, as the file stores it.
std::string DeclaredType(const QString& table, const QString& column) {
  // SQLite keeps the type as it was spelled, so "Real" and "REAL" are different answers here, and
  // the tests use that to tell created columns from added ones.
  return ColumnInfo(table, column, "type").StringValue().toStdString();
}

// Flattens the whole schema into one text, so that two moments can be compared with a single
// equality. Unlike Names, it keeps SQLite's own objects. Automatic indexes have a NULL sql, and
// NULL joined to text gives NULL, so without ifnull their lines would lose the type and name too.
QString SchemaText() {
  auto rs = Db()->Select("SELECT type || name || ifnull(sql, '') FROM sqlite_master ORDER BY type, name");
  QString all;
  for (int i = 0; rs && i < rs->RowCount(); ++i) all += rs->At(i, 0).StringValue() + "\n";
  return all;
}

// Compared through Sorted, so the order is free. A table added to the schema needs a line here and
// a change to each literal 28 below.
const QStringList kTables{"AssociatedGroups",
                          "Ahnentafels",
                          "Conversion",
                          "DocumentPointers",
                          "FalsePositiveSegments",
                          "Gaps",
                          "GroupColors",
                          "ICWs",
                          "ImportList",
                          "ImportsUnderWay",
                          "Locations",
                          "MatchKeys",
                          "Matches",
                          "Narratives",
                          "ProfileToMatches",
                          "ProfileToRelative",
                          "Profiles",
                          "RelativeLinks",
                          "RelativeNotes",
                          "Relatives",
                          "SegmentMapDigests",
                          "Segments",
                          "Settings",
                          "Sources",
                          "StatusCodes",
                          "Surnames",
                          "Templates",
                          "WorkingDocuments"};

// Holds the 41 named indexes. The literal 41 in the tests below has to follow any change here.
const QStringList kIndexes{"aGroupIdx",    "RAIndex",      "SurnameIndex", "bpIndex",    "dpIndex",       "gapIndex",
                           "ColorIdx",     "LocationIdx",  "RegionIdx",    "mkIndex",    "relmkIndex",    "relmsIndex",
                           "r1ICW",        "r2ICW",        "pairICW",      "r1cMsCover", "r2cMsCover",    "StatusIndex",
                           "RelCover",     "overlapCover", "r1Index",      "r2Index",    "icwIndex",      "PtMIndex",
                           "RtMIndex",     "MapCover",     "M2MCover",     "PtMCover",   "PTRIndex",      "PtRCover",
                           "RTPIndex",     "NotesIndex",   "emailIndex",   "LinkIndex",  "ChrSegIdx",     "SegGrpIdx",
                           "GroupLinkIdx", "PseudoRelIdx", "GACover",      "AhnRootIdx", "FamilyGroupIdx"};

// Both sides of a comparison go through this, because ORDER BY name sorts by bytes, with capitals
// before small letters, while the lists above are in hand-made order. The list is taken by value,
// so the constants stay as they are.
QStringList Sorted(QStringList l) {
  l.sort(Qt::CaseInsensitive);
  return l;
}

TEST(SchemaTest, FreshFileGetsEveryTableIndexAndDefaultAndStaysEncrypted) {
  MessageRecorder messages;
  TestProject project;
  QStringList tables = Names("table");
  EXPECT_EQ(Sorted(tables), Sorted(kTables));
  EXPECT_EQ(Sorted(Names("index")), Sorted(kIndexes));
  // Success has to be silent: a message recorded during the opening or the schema run would show
  // here, and its text is printed with the failure.
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();

  auto status = Db()->Select("SELECT StatusCode FROM StatusCodes ORDER BY Id");
  ASSERT_TRUE(status);
  // The loop below reads sixteen rows by number, so a different count must end the test first.
  ASSERT_EQ(status->RowCount(), 16);
  // The codes run from 0 in Id order: the first row holds 0 and the sixteenth holds 15.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(status->At(i, 0).IntegerValue(), i);
  // The application's own list is filled by this time as well, not just the table.
  EXPECT_EQ(App().StatusCodes.size(), 16);

  auto sources = Db()->Select("SELECT SourceCode FROM Sources ORDER BY Id");
  ASSERT_TRUE(sources);
  ASSERT_EQ(sources->RowCount(), 7);
  ASSERT_EQ(App().SourceList.size(), 7u);

  // The pragmas hold on this connection.
  EXPECT_EQ(Db()->Select("PRAGMA foreign_keys")->At(0, 0).IntegerValue(), 1);
  // A negative cache_size counts KiB instead of pages, so -80000 means 80000 KiB, the same figure
  // expected below for a file of 0 bytes. In the other cases 200 MiB is 204800 KiB and one more is
  // expected, 204801, while 2100 MiB is held to the bound of 262144 KiB.
  EXPECT_EQ(Db()->Select("PRAGMA cache_size")->At(0, 0).IntegerValue(), -80000);
  // A larger file is held whole, within the bound.
  for (const auto& [bytes, kib] :
       {std::pair<qint64, qint64>{0, 80000}, {200 * 1024 * 1024LL, 200 * 1024 + 1}, {2100 * 1024 * 1024LL, 256 * 1024}})
    EXPECT_EQ(Application::MainCacheKiB(bytes), kib) << bytes;

  // The connection is closed before the raw bytes are read, so that they are those of the finished
  // file.
  project.Close();
  QFile f(project.Path());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // A plain SQLite file begins with this text, followed by a zero byte that fills up the 16-byte
  // header string. An encrypted file must show something else in that place.
  EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
  f.close();
  Database plain;
  // A second Database opens the same path with a null QString as its other argument, and this has
  // to fail, while Reopen below succeeds on the same file.
  EXPECT_FALSE(plain.Open(project.Path(), QString()));
  // A new file written through the schema routine reads back whole.
  ASSERT_TRUE(project.Reopen()) << Db()->ErrorMessage().toStdString();
  EXPECT_EQ(Names("table").size(), 28);
  EXPECT_EQ(Db()->Select("SELECT count(*) FROM StatusCodes")->At(0, 0).IntegerValue(), 16);
  EXPECT_EQ(Db()->Select("PRAGMA integrity_check")->At(0, 0).StringValue().toStdString(), "ok");
}

// A new file's schema is one commit, each statement on its own being a
// commit flushed to the disk; a file that has tables keeps a run's progress
// step by step (the test below this one).
TEST(SchemaTest, NewFileSchemaIsOneCommit) {
  MessageRecorder messages;
  TestProject project(TestProject::Bare);
  // The commit hook belongs to the SQLite C interface, so the raw connection handle is needed.
  sqlite3* handle = project.Db().Handle();
  // The commit refused: nothing of the schema is left.
  sqlite3_commit_hook(
      handle, [](void*) { return 1; }, nullptr);
  // A commit hook that returns nonzero turns the commit into a rollback. The run must report this
  // as a failure, with one message, even though its single statements went through.
  EXPECT_FALSE(App().CreateDatabaseTables());
  EXPECT_EQ(messages->Texts().size(), 1u);
  EXPECT_TRUE(Names("table").isEmpty());
  // Autocommit is off while a transaction is open. It must be back on after the refused commit, or
  // the second run below would begin inside a leftover transaction.
  EXPECT_TRUE(project.Db().Autocommit());

  // Passed to the hook by address, and it goes out of scope before the project does.
  int commits = 0;
  // A connection has one commit hook, so this registration replaces the refusing one, and the same
  // connection can now build its schema.
  sqlite3_commit_hook(
      handle,
      [](void* count) {
        ++*static_cast<int*>(count);
        // Zero lets the commit go ahead.
        return 0;
      },
      &commits);
  ASSERT_TRUE(App().CreateDatabaseTables());
  // Taken off before the checks, so that no later commit, such as one made while the project
  // closes, can write to a counter that no longer exists.
  sqlite3_commit_hook(handle, nullptr, nullptr);
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(Names("table").size(), 28);
  EXPECT_EQ(Names("index").size(), 41);
  EXPECT_TRUE(project.Db().Autocommit());
  // SQLite ignores a change of foreign_keys inside a transaction, so the setting is read after the
  // commit, when enforcement must be on.
  EXPECT_EQ(Db()->Select("PRAGMA foreign_keys")->At(0, 0).IntegerValue(), 1);
}

TEST(SchemaTest, CreatedColumnsCarryTheCreateTypesWithoutDefaults) {
  TestProject project;
  // The spelling is part of the check. A created file says INTEGER and TEXT where the upgrade test
  // further down expects "Integer" and "String" for LargestSegment and Ancestor, and no type at
  // all for WorkingDocuments.GroupName.
  EXPECT_EQ(DeclaredType("ICWs", "cMs"), "Real");
  EXPECT_EQ(DeclaredType("Matches", "LargestSegment"), "INTEGER");
  EXPECT_EQ(DeclaredType("Gaps", "Ancestor"), "TEXT");
  EXPECT_EQ(DeclaredType("WorkingDocuments", "GroupName"), "TEXT");
  // Created, not upgraded: no default on Confirmed and RecordImport.
  ASSERT_GT(Db()->AddRow("Gaps", DatabaseRow().Set("GapName", "g")), 0);
  // AddRow gives a positive value on success. Neither row sets the column read back below, so what
  // is found there can only come from the declaration.
  ASSERT_GT(Db()->AddRow("Templates", DatabaseRow().Set("Provider", "p")), 0);
  EXPECT_TRUE(Db()->Select("SELECT Confirmed FROM Gaps")->At(0, 0).IsNull());
  // In an upgraded file the rows that were already there get 0 for Confirmed and 1 for
  // RecordImport; in a created file both stay NULL. Readers of these columns therefore have to
  // cope with NULL.
  EXPECT_TRUE(Db()->Select("SELECT RecordImport FROM Templates")->At(0, 0).IsNull());
}

TEST(SchemaTest, SecondRunChangesNothing) {
  MessageRecorder messages;
  TestProject project;
  // The project has already run the schema once, so this is the state that the second run must
  // leave alone.
  const QString before = SchemaText();
  // The row shows that the second run keeps the tables: dropping and creating them again would
  // give the same schema text but lose Ann.
  ASSERT_GT(Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", "Ann")), 0);
  EXPECT_TRUE(App().CreateDatabaseTables());
  EXPECT_EQ(SchemaText(), before);
  EXPECT_EQ(Db()->Select("SELECT count(*) FROM Relatives")->At(0, 0).IntegerValue(), 1);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

// A file of an older layout: tables without the upgrade columns, an old
// GroupNames table and ICWsIndex, and existing rows.
TEST(SchemaTest, OlderLayoutGainsUpgradeColumnsWithTheirDeclaredTypes) {
  MessageRecorder messages;
  TestProject project(TestProject::Bare);
  Database& db = project.Db();
  // The rows go in before the upgrade, because only a row that existed earlier shows what an added
  // column holds for old data. The whole layout is one Execute call, so a mistake in any statement
  // stops the test with the database's message.
  ASSERT_TRUE(db.Execute(
      "create table FalsePositiveSegments ( Id INTEGER, Chr INTEGER, StartPoint REAL, EndPoint REAL, PRIMARY KEY (Id) "
      ");"
      "create table Gaps ( Id INTEGER, ProfileId INTEGER, GapName TEXT, Side TEXT, Chr INTEGER, StartPoint REAL, "
      "  EndPoint REAL, GroupName TEXT, PRIMARY KEY (Id) );"
      "create table Matches ( Id INTEGER, RelativeId1 INTEGER, RelativeId2 INTEGER, MatchSource INTEGER, Chr INTEGER, "
      "  StartPoint REAL, EndPoint REAL, cMs Real, SNPs INTEGER, DateAdded TEXT, PRIMARY KEY (Id) );"
      "create table Profiles ( Id INTEGER, Name TEXT, ProfileInitials TEXT, Comments TEXT, ProfileOrder INTEGER, "
      "  RelativeId INTEGER, PRIMARY KEY (Id) );"
      "create table ProfileToRelative ( Id INTEGER, ProfileId INTEGER, RelativeId INTEGER, DNAShared REAL, "
      "  LargestSegment REAL, Segments INTEGER, Relationship TEXT, Side TEXT, FamilyGroup TEXT, MRCANote TEXT, "
      "  PRIMARY KEY (Id) );"
      "create table Relatives ( Id INTEGER, RelativeName TEXT, Sex TEXT, MaternalHaplogroup TEXT, "
      "  PaternalHaplogroup TEXT, Ethnicity TEXT, SurnameList TEXT, FamilyLocations TEXT, ContactName TEXT, "
      "  ContactEmail TEXT, ContactPhone TEXT, Status INTEGER, StatusDate TEXT, DataSource INTEGER, "
      "  AhnentafelLocked INTEGER, UserDefined TEXT, isProfileRelative INTEGER, PRIMARY KEY (Id) );"
      "create table Templates ( Id INTEGER, Provider TEXT, DataSource TEXT, Description TEXT, DatabaseTable TEXT, "
      "  InputColumns TEXT, Instructions TEXT, InputType TEXT, ProfileLocation TEXT, HasHeaderRow INTEGER, "
      "  PRIMARY KEY (Id) );"
      "create table WorkingDocuments ( Id INTEGER, ProfileId INTEGER, Seq INTEGER, AncestorName TEXT, "
      "  WorkingDocument TEXT, ColumnAlignments TEXT, PRIMARY KEY (Id) );"
      "create table ICWs ( Id INTEGER, RelativeId1 INTEGER, RelativeId2 INTEGER, MatchSource INTEGER, cMs Real, "
      "  NumSegments INTEGER, LargestSegment Real, DateAdded TEXT, PRIMARY KEY (Id) );"
      "create index ICWsIndex on ICWs (RelativeId1, RelativeId2);"
      "create table GroupNames ( Id INTEGER, Name TEXT, PRIMARY KEY (Id) );"
      "insert into GroupNames (Name) values ('old');"
      "insert into Gaps (GapName) values ('g1');"
      "insert into Templates (Provider) values ('t1');"
      "insert into Matches (Chr) values (3);"
      "insert into WorkingDocuments (Seq) values (1);"))
      << db.ErrorMessage().toStdString();

  ASSERT_TRUE(App().CreateDatabaseTables());
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();

  // One added column with the type expected for it, in the exact spelling that table_info returns.
  struct Upgrade {
    const char* table;
    const char* column;
    const char* type;
  };
  // The spellings are those of the added columns, not of the created ones. An empty type means
  // that the column exists without a declared type, which DeclaredType keeps apart from a missing
  // column.
  const Upgrade upgrades[] = {
      {"FalsePositiveSegments", "ProfileId", "Integer"},
      {"Gaps", "Confirmed", "Integer"},  // NOT NULL and the default show in the checks below
      {"Gaps", "Ancestor", "String"},
      {"Matches", "NumSegments", "Integer"},
      {"Matches", "LargestSegment", "Integer"},
      {"Profiles", "ImportExistingOnly", "Integer"},
      {"ProfileToRelative", "Hint", "Integer"},
      {"Relatives", "isBold", "Integer"},
      {"Relatives", "DuplicateNameDate", "Text"},
      {"Templates", "RecordImport", "Integer"},
      {"WorkingDocuments", "GroupName", ""},
  };
  for (const auto& u : upgrades) EXPECT_EQ(DeclaredType(u.table, u.column), u.type) << u.table << "." << u.column;

  // SQLite adds a NOT NULL column only together with a default that is not NULL, so this check and
  // the next belong together.
  EXPECT_EQ(ColumnInfo("Gaps", "Confirmed", "notnull").IntegerValue(), 1);
  // The dflt_value column holds the text of the default expression, so the comparison is with "0"
  // and not with a number.
  EXPECT_EQ(ColumnInfo("Gaps", "Confirmed", "dflt_value").StringValue().toStdString(), "0");
  // The old Gaps row reads 0 and the old Templates row reads 1, both from the defaults of the
  // added columns. NumSegments has no such default, so the old match reads NULL.
  EXPECT_EQ(db.Select("SELECT Confirmed FROM Gaps")->At(0, 0).IntegerValue(), 0);
  EXPECT_EQ(db.Select("SELECT RecordImport FROM Templates")->At(0, 0).IntegerValue(), 1);
  EXPECT_TRUE(db.Select("SELECT NumSegments FROM Matches")->At(0, 0).IsNull());
  // "String" has numeric affinity: a number text is stored as a number.
  ASSERT_TRUE(db.Execute("UPDATE Gaps SET Ancestor = '12'"));
  // A created file declares this column TEXT, and there the same update would keep '12' as text.
  // Code that compares Ancestor meets both forms.
  EXPECT_EQ(db.Select("SELECT typeof(Ancestor) FROM Gaps")->At(0, 0).StringValue(), "integer");

  // The old table goes although it still holds a row.
  EXPECT_FALSE(Names("table").contains("GroupNames"));
  EXPECT_FALSE(Names("index").contains("ICWsIndex"));
  // The totals are those of a new file: the upgrade also creates the tables and indexes that the
  // older layout did not have at all.
  EXPECT_EQ(Names("table").size(), 28);
  EXPECT_EQ(Names("index").size(), 41);
  // An existing file gains the pair index, and the pair lookup takes it.
  auto plan = db.Select("EXPLAIN QUERY PLAN SELECT Id FROM ICWs WHERE RelativeId1 = ? and RelativeId2 = ?", {1, 2});
  // The next line reads the first row of the plan, so a failed or empty result must stop the test
  // here.
  ASSERT_TRUE(plan && !plan->IsEmpty());
  EXPECT_TRUE(plan->At(0, 3).StringValue().contains("pairICW")) << plan->At(0, 3).StringValue().toStdString();
}

// The plan's detail lines of a statement, joined.
QString Plan(const QString& sql, const Params& params = {}) {
  // EXPLAIN QUERY PLAN prepares the statement and describes how it would run, without reading any
  // data. The plan is SQLite's own wording, so the checks look for fragments of it.
  auto rs = Db()->Select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
  QStringList lines;
  // Column 3 is the detail text, with one row for each table visited or sort needed. A failed
  // Select yields no lines and so an empty string, in which no expected index is found.
  for (int i = 0; rs && i < rs->RowCount(); ++i) lines << rs->At(i, 3).StringValue();
  return lines.join(QStringLiteral(" | "));
}

TEST(SchemaTest, AnOlderFileTradesItsNarrowIndexesForCoveringOnesAndTheReadsTakeThem) {
  MessageRecorder messages;
  TestProject project(TestProject::Bare);
  Database& db = project.Db();
  // The six old indexes hold only the columns that are searched. An entry of r1cMsICW, for
  // example, has RelativeId1 and cMs, so a read that also wants NumSegments must fetch the ICWs
  // row. The rows at the end give the new indexes something to be built from.
  ASSERT_TRUE(db.Execute(
      "create table Matches ( Id INTEGER, RelativeId1 INTEGER, RelativeId2 INTEGER, MatchSource INTEGER, Chr INTEGER, "
      "  StartPoint REAL, EndPoint REAL, cMs Real, SNPs INTEGER, DateAdded TEXT, PRIMARY KEY (Id) );"
      "create index overlapIndex on Matches (Chr, StartPoint, EndPoint);"
      "create table ProfileToMatches ( Id INTEGER, ProfileId INTEGER, MatchId INTEGER, RelativeId INTEGER, "
      "  Side TEXT, GroupName TEXT, isConfirmed INTEGER, isHidden INTEGER, PRIMARY KEY (Id) );"
      "create index M2MIndex on ProfileToMatches (MatchId);"
      "create index MapIndex on ProfileToMatches (ProfileId, isConfirmed);"
      "create table ICWs ( Id INTEGER, RelativeId1 INTEGER, RelativeId2 INTEGER, MatchSource INTEGER, cMs Real, "
      "  NumSegments INTEGER, LargestSegment Real, DateAdded TEXT, PRIMARY KEY (Id) );"
      "create index r1cMsICW on ICWs (RelativeId1, cMs);"
      "create index r2cMsICW on ICWs (RelativeId2, cMs);"
      "create table Ahnentafels ( Id INTEGER, RelativeId INTEGER, Seq INTEGER, Surname TEXT, Name TEXT, Sex TEXT, "
      "  BirthYear INTEGER, BirthPlace TEXT, MarriageYear INTEGER, MarriagePlace TEXT, DeathYear INTEGER, "
      "  DeathPlace TEXT, EventSummary TEXT, StdSurname TEXT, GroupName TEXT, isBold INTEGER, PRIMARY KEY (Id) );"
      "create index GAIndex on Ahnentafels (GroupName);"
      "insert into Matches (Chr, StartPoint, EndPoint) values (1, 5, 9);"
      "insert into ProfileToMatches (ProfileId, MatchId, GroupName) values (1, 1, 'Smith');"))
      << db.ErrorMessage().toStdString();
  ASSERT_TRUE(App().CreateDatabaseTables());
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
  const QStringList indexes = Names("index");
  for (const char* gone : {"overlapIndex", "M2MIndex", "r1cMsICW", "r2cMsICW", "GAIndex", "MapIndex"})
    EXPECT_FALSE(indexes.contains(gone)) << gone;
  for (const char* gained : {"overlapCover", "M2MCover", "PtMCover", "PtRCover", "r1cMsCover", "r2cMsCover", "RelCover",
                             "GroupLinkIdx", "PseudoRelIdx", "GACover", "MapCover", "AhnRootIdx", "FamilyGroupIdx"})
    EXPECT_TRUE(indexes.contains(gained)) << gained;
  // A table that the older layout does not have is created in the same run that trades the
  // indexes.
  EXPECT_TRUE(Names("table").contains("SegmentMapDigests"));
  // integrity_check also compares index entries with table rows, so it covers the new indexes over
  // the rows inserted above.
  EXPECT_EQ(db.Select("PRAGMA integrity_check")->At(0, 0).StringValue().toStdString(), "ok");

  // The Chromosome Browser's read of a chromosome fetches no table row,
  // and seeks each link among the profile's own.
  const QString browser = Plan(
      "SELECT l.ProfileId, l.MatchId, l.RelativeId, l.Side, l.GroupName, l.isConfirmed, l.isHidden, m.RelativeId1, "
      "m.RelativeId2, m.MatchSource, m.Chr, m.StartPoint, m.EndPoint, m.cMs, m.DateAdded, m.Id FROM Matches m CROSS "
      "JOIN ProfileToMatches l INDEXED BY PtMCover ON l.MatchId = m.Id WHERE m.Chr = ? AND l.ProfileId = ? AND "
      "l.MatchId = l.MatchId ORDER BY m.Chr, m.StartPoint, m.EndPoint",
      {1, 1});
  // "COVERING INDEX" in a plan means that every column needed comes from the index itself. The
  // term l.MatchId = l.MatchId in the statement drops only rows whose MatchId is NULL; the reads
  // below do without it and must not take PtMCover.
  EXPECT_TRUE(browser.contains("COVERING INDEX overlapCover")) << browser.toStdString();
  // The terms in brackets are the ones used to seek. With MatchId among them, each match goes
  // straight to the profile's link instead of walking through all the profile's links.
  EXPECT_TRUE(browser.contains("COVERING INDEX PtMCover (ProfileId=? AND MatchId=?)")) << browser.toStdString();
  // "TEMP B-TREE" is SQLite's phrase for a separate sort. Its absence shows that the rows already
  // leave the index by Chr, StartPoint and EndPoint.
  EXPECT_FALSE(browser.contains("TEMP B-TREE")) << browser.toStdString();
  // No other read of a profile's links is drawn to it: they keep the
  // index, and so the order, they had.
  for (const char* links :
       {"SELECT RelativeId, Side, GroupName FROM ProfileToMatches WHERE ProfileId = ?",
        "SELECT ProfileToMatches.RelativeId, Matches.Chr FROM ProfileToMatches CROSS JOIN Matches ON "
        "ProfileToMatches.MatchId = Matches.Id WHERE ProfileToMatches.ProfileId = ? AND "
        "(ProfileToMatches.isConfirmed > 0 OR ProfileToMatches.isConfirmed < 0)",
        "SELECT Id FROM ProfileToMatches WHERE ProfileId = ? and MatchId = ? LIMIT 1"}) {
    const QString plan = Plan(links, {1, 1});
    EXPECT_FALSE(plan.contains("PtMCover")) << links << ": " << plan.toStdString();
  }
  // The relative list's partners take a link and a relative from the
  // covering indexes; no other read of them does.
  const QString partner = Plan(
      "SELECT p.Side, p.FamilyGroup, p.Relationship, p.Hint, p.MRCANote, p.Id, r.RelativeName, r.Status, "
      "r.StatusDate, r.DataSource, r.isBold, r.UserDefined FROM ICWs i CROSS JOIN ProfileToRelative p INDEXED BY "
      "PtRCover ON p.ProfileId = ?2 AND p.RelativeId = i.RelativeId2 AND p.RelativeId = p.RelativeId LEFT OUTER JOIN "
      "Relatives r INDEXED BY RelCover ON p.RelativeId = r.Id AND r.Id = r.Id WHERE i.RelativeId1 = ?1 ORDER BY "
      "i.cMs DESC",
      {1, 1});
  // The parameters are numbered, so the first value goes to RelativeId1 and the second to
  // ProfileId, although they appear in the text the other way round.
  EXPECT_TRUE(partner.contains("COVERING INDEX PtRCover (ProfileId=? AND RelativeId=?)")) << partner.toStdString();
  EXPECT_TRUE(partner.contains("COVERING INDEX RelCover (Id=?)")) << partner.toStdString();
  for (const char* other : {"SELECT RelativeId, Side FROM ProfileToRelative WHERE ProfileId = ?",
                            "SELECT Id, MRCANote FROM ProfileToRelative WHERE ProfileId = ? AND RelativeId = ?",
                            "SELECT Id, RelativeName, Status FROM Relatives WHERE Id IN (?, ?)",
                            "SELECT Id, RelativeName FROM Relatives ORDER BY Id"}) {
    const QString plan = Plan(other, {1, 1});
    // These reads lack the terms that compare a column with itself and do not name an index, and
    // neither covering index may attract them.
    EXPECT_FALSE(plan.contains("PtRCover") || plan.contains("RelCover")) << other << ": " << plan.toStdString();
  }
  // The group names read only the links that carry one, in name order.
  for (const auto& [read, index] :
       {std::pair{"Select distinct GroupName from ProfileToMatches where ProfileId = ? and Length(GroupName) > 0 "
                  "Order By GroupName",
                  "COVERING INDEX GroupLinkIdx (ProfileId=?)"},
        std::pair{"Select distinct FamilyGroup from ProfileToRelative where ProfileId = ? and Length(FamilyGroup) > 0 "
                  "Order By FamilyGroup",
                  "COVERING INDEX FamilyGroupIdx (ProfileId=?)"}}) {
    const QString groups = Plan(read, {1});
    EXPECT_TRUE(groups.contains(index)) << groups.toStdString();
    // With ProfileId fixed, the index gives the names in order, so both DISTINCT and ORDER BY are
    // met without a sort.
    EXPECT_FALSE(groups.contains("TEMP B-TREE")) << groups.toStdString();
  }
  // The relative list's partners, largest total first from either id
  // column, with the pair's totals, fetch no table row and sort nothing.
  for (const auto& [own, partner, index] : {std::tuple{"RelativeId1", "RelativeId2", "r1cMsCover"},
                                            std::tuple{"RelativeId2", "RelativeId1", "r2cMsCover"}}) {
    // The two names fill %1 and %2. The first case selects RelativeId2 for a given RelativeId1 and
    // expects r1cMsCover; the second swaps the columns and expects r2cMsCover. A relative can
    // stand in either column of a pair, so both directions need their index.
    const QString partners =
        Plan(QStringLiteral("SELECT i.%2, i.cMs, i.NumSegments, i.LargestSegment, i.Id FROM ICWs i "
                            "WHERE i.%1 = ? AND i.cMs >= ? AND i.cMs <= ? ORDER BY i.cMs DESC")
                 .arg(own, partner),
             {1, 7, 3000});
    EXPECT_TRUE(partners.contains(QStringLiteral("COVERING INDEX ") + index)) << partners.toStdString();
    // With the id fixed, one walk along the index serves both the cMs range, here 7 to 3000, and
    // the descending order.
    EXPECT_FALSE(partners.contains("TEMP B-TREE")) << partners.toStdString();
  }
  // A group's holders come in entry order from the index alone.
  const QString holders = Plan(
      "SELECT a.RelativeId, a.GroupName FROM Ahnentafels a CROSS JOIN ProfileToRelative p ON p.ProfileId = ? AND "
      "p.RelativeId = a.RelativeId WHERE a.GroupName = ? ORDER BY a.Id",
      {1, "Smith"});
  // SQLite does not reorder the two sides of a CROSS JOIN, so Ahnentafels stays the outer loop and
  // the order of its index becomes the order of the result.
  EXPECT_TRUE(holders.contains("COVERING INDEX GACover")) << holders.toStdString();
  EXPECT_FALSE(holders.contains("TEMP B-TREE")) << holders.toStdString();
  // So does each window of them, from where the last one ended.
  const QString window = Plan(
      "SELECT a.Id, a.RelativeId, EXISTS (SELECT 1 FROM ProfileToRelative p WHERE p.ProfileId = ? AND p.RelativeId = "
      "a.RelativeId) FROM Ahnentafels a WHERE a.GroupName = ? AND a.Id > ? ORDER BY a.Id LIMIT ?",
      {1, "Smith", 0, 100});
  // Id takes part in the seek, so a window starts right after the bound Id, here 0 with at most
  // 100 rows, and does not step over the entries of earlier windows.
  EXPECT_TRUE(window.contains("COVERING INDEX GACover (GroupName=? AND Id>?)")) << window.toStdString();
  EXPECT_FALSE(window.contains("TEMP B-TREE")) << window.toStdString();
  // The reads of a profile's confirmed links fetch no link row: the MRCA
  // page's groups, a group's relatives, the segment map's links, Chromosome
  // Analysis and the confirmation lists.
  const char* const confirmed[] = {
      "SELECT GroupName, isConfirmed, MIN(Id) FROM ProfileToMatches WHERE ProfileId = ? AND (isConfirmed > 0 OR "
      "isConfirmed < 0) GROUP BY GroupName, isConfirmed",
      "SELECT RelativeId, isConfirmed FROM ProfileToMatches WHERE ProfileId = ? AND (isConfirmed > 0 OR isConfirmed < "
      "0) AND lower(GroupName) = lower('Smith') ORDER BY +Id",
      "SELECT ProfileToMatches.Id, ProfileToMatches.isConfirmed, ProfileToMatches.GroupName, ProfileToMatches.Side, "
      "Matches.Chr, Matches.StartPoint, Matches.EndPoint, Matches.RelativeId1, Matches.RelativeId2 FROM "
      "ProfileToMatches LEFT OUTER JOIN Matches ON ProfileToMatches.MatchId = Matches.Id WHERE "
      "ProfileToMatches.ProfileId = ? AND (ProfileToMatches.isConfirmed > 0 OR ProfileToMatches.isConfirmed < 0)",
      "SELECT ProfileToMatches.RelativeId, ProfileToMatches.isConfirmed, ProfileToMatches.Side, "
      "ProfileToMatches.GroupName, Matches.Chr, Matches.StartPoint, Matches.EndPoint, Matches.cMs, Matches.MatchSource "
      "FROM ProfileToMatches CROSS JOIN Matches ON ProfileToMatches.MatchId = Matches.Id WHERE "
      "ProfileToMatches.ProfileId = ? AND (ProfileToMatches.isConfirmed > 0 OR ProfileToMatches.isConfirmed < 0) AND "
      "Matches.Chr = 1 AND Matches.StartPoint < 9 AND Matches.EndPoint > 5",
      "Select ProfileToMatches.RelativeId, ProfileToRelative.Id, ProfileToRelative.Side, Relatives.RelativeName, "
      "ProfileToRelative.MRCANote from ProfileToMatches Left Outer Join ProfileToRelative on "
      "ProfileToRelative.RelativeId = ProfileToMatches.RelativeId and ProfileToRelative.ProfileId = "
      "ProfileToMatches.ProfileId Left Outer Join Relatives on Relatives.Id = ProfileToMatches.RelativeId where "
      "ProfileToMatches.ProfileId = ? and (ProfileToMatches.isConfirmed > 0 or ProfileToMatches.isConfirmed < 0) and "
      "lower(ProfileToMatches.GroupName) = lower('Smith') order by +ProfileToMatches.Id, ProfileToRelative.Id",
      "Select ProfileToMatches.RelativeId, ProfileToMatches.GroupName, ProfileToMatches.Side, Matches.Chr, "
      "Matches.StartPoint, Matches.EndPoint, Matches.cMs, Relatives.RelativeName from ProfileToMatches Cross Join "
      "Matches on ProfileToMatches.MatchId = Matches.Id Left Outer Join Relatives on Relatives.Id = "
      "ProfileToMatches.RelativeId where ProfileToMatches.ProfileId = ? and (ProfileToMatches.isConfirmed > 0 or "
      "ProfileToMatches.isConfirmed < 0) order by Matches.Chr, Matches.StartPoint, ProfileToMatches.Id"};
  // The six statements share the term isConfirmed > 0 OR isConfirmed < 0, which leaves out zero
  // and NULL. The read after this loop lacks it and must not take MapCover. The plus sign in ORDER
  // BY +Id keeps SQLite from choosing a walk in Id order just to save the sort.
  for (const char* read : confirmed) {
    const QString plan = Plan(read, {1});
    // The text searched for stops before the closing bracket, so a plan that seeks on further
    // columns after ProfileId also matches.
    EXPECT_TRUE(plan.contains("COVERING INDEX MapCover (ProfileId=?")) << read << ": " << plan.toStdString();
  }
  // A read of a profile's links without that term keeps its index.
  const QString links = Plan("SELECT RelativeId, Side, GroupName FROM ProfileToMatches WHERE ProfileId = ?", {1});
  EXPECT_FALSE(links.contains("MapCover")) << links.toStdString();
  // Whether a listed relative has an ahnentafel, from the one entry each.
  const QString roots =
      Plan("SELECT DISTINCT RelativeId FROM Ahnentafels INDEXED BY AhnRootIdx WHERE RelativeId IN (?, ?) AND Seq = 1",
           {1, 2});
  // INDEXED BY makes SQLite reject a statement that cannot use the named index. The plan would
  // then be empty and this check would fail.
  EXPECT_TRUE(roots.contains("COVERING INDEX AhnRootIdx")) << roots.toStdString();
  const QString pseudo = Plan("Select Id from Relatives where RelativeName = 'False_Positive_Region' Order By Id");
  // No index is named in this statement, so the planner must choose PseudoRelIdx by itself for the
  // name written into the text.
  EXPECT_TRUE(pseudo.contains("PseudoRelIdx")) << pseudo.toStdString();
}

TEST(SchemaTest, FourteenReferencesAndTheyAreEnforced) {
  TestProject project;
  Database& db = project.Db();
  // Each reference becomes one text, such as "ICWs.RelativeId1>Relatives.Id". The set makes the
  // comparison independent of the order in which SQLite lists them.
  std::set<std::string> refs;
  for (const QString& table : kTables) {
    auto rs = db.Select("PRAGMA foreign_key_list(" + Database::QuoteName(table) + ")");
    for (int i = 0; rs && i < rs->RowCount(); ++i) {
      // NO ACTION means that deleting a referenced row is refused and nothing is removed along
      // with it, which the deletes below confirm.
      EXPECT_EQ(rs->At(i, "on_delete").StringValue().toStdString(), "NO ACTION");
      refs.insert(S(table + "." + rs->At(i, "from").StringValue() + ">" + rs->At(i, "table").StringValue() + "." +
                    rs->At(i, "to").StringValue()));
    }
  }
  // References in both directions count: one missing from the schema fails the test, and so does
  // one declared there but not listed here.
  const std::set<std::string> expected{"Ahnentafels.RelativeId>Relatives.Id",
                                       "ImportList.ProfileId>Profiles.Id",
                                       "MatchKeys.RelativeId>Relatives.Id",
                                       "ICWs.RelativeId1>Relatives.Id",
                                       "ICWs.RelativeId2>Relatives.Id",
                                       "Matches.RelativeId1>Relatives.Id",
                                       "Matches.RelativeId2>Relatives.Id",
                                       "Profiles.RelativeId>Relatives.Id",
                                       "ProfileToMatches.ProfileId>Profiles.Id",
                                       "ProfileToMatches.MatchId>Matches.Id",
                                       "ProfileToMatches.RelativeId>Relatives.Id",
                                       "ProfileToRelative.RelativeId>Relatives.Id",
                                       "ProfileToRelative.ProfileId>Profiles.Id",
                                       "RelativeLinks.RelativeId>Relatives.Id"};
  EXPECT_EQ(refs, expected);

  // The rows are added parents first, since a child whose parent does not exist is refused. The
  // profile and the match point to the relative, and the link points to the profile and the match,
  // so each of the three deletes below meets a row that still refers to its target.
  const qint64 rel = db.AddRow("Relatives", DatabaseRow().Set("RelativeName", "Ann"));
  const qint64 prof = db.AddRow("Profiles", DatabaseRow().Set("Name", "P").Set("RelativeId", rel));
  const qint64 match = db.AddRow("Matches", DatabaseRow().Set("RelativeId1", rel).Set("Chr", 1));
  ASSERT_GT(db.AddRow("ProfileToMatches", DatabaseRow().Set("ProfileId", prof).Set("MatchId", match)), 0);
  EXPECT_FALSE(db.DeleteRow("Relatives", rel));
  EXPECT_FALSE(db.DeleteRow("Profiles", prof));
  EXPECT_FALSE(db.DeleteRow("Matches", match));
  // A missing reference is refused, an empty one and an undeclared one accepted.
  EXPECT_LT(db.AddRow("MatchKeys", DatabaseRow().Set("RelativeId", 999)), 0);
  EXPECT_GT(db.AddRow("MatchKeys", DatabaseRow().Set("MatchKey", "k")), 0);
  // RelativeNotes has a RelativeId column but is not among the fourteen references, so 999 is
  // stored although there is no such relative.
  EXPECT_GT(db.AddRow("RelativeNotes", DatabaseRow().Set("RelativeId", 999)), 0);
}

// An index name taken by a table makes the Matches index step fail: the run
// stops there with one message, and a later run finishes the schema.
TEST(SchemaTest, FailedStepStopsWithOneMessageAndNextRunContinues) {
  MessageRecorder messages;
  TestProject project(TestProject::Bare);
  // Tables and indexes share one set of names in SQLite, so this table blocks the index of the
  // same name. It also means that the file is no longer without tables, so the run keeps its
  // finished steps instead of rolling back as a whole.
  ASSERT_TRUE(project.Db().Execute("create table overlapCover (Id INTEGER)"));
  EXPECT_FALSE(App().CreateDatabaseTables());
  ASSERT_EQ(messages->Texts().size(), 1u);
  EXPECT_EQ(messages->Texts()[0], "there is already a table named overlapCover");
  // Matches and ICWs come before the failing step and stay, while Profiles and DocumentPointers
  // come after it and were never reached. Moving steps around in the schema run can change these
  // four expectations.
  QStringList tables = Names("table");
  EXPECT_TRUE(tables.contains("Matches"));
  EXPECT_TRUE(tables.contains("ICWs"));
  EXPECT_FALSE(tables.contains("Profiles"));
  EXPECT_FALSE(tables.contains("DocumentPointers"));

  ASSERT_TRUE(project.Db().Execute("drop table overlapCover"));
  // With the name free again, the run passes over what exists and adds the rest. The totals below
  // equal those of a new file.
  EXPECT_TRUE(App().CreateDatabaseTables());
  EXPECT_EQ(Names("table").size(), 28);
  EXPECT_EQ(Names("index").size(), 41);
  // Still the one message of the first run: the second added none.
  EXPECT_EQ(messages->Texts().size(), 1u);
}

TEST(SchemaTest, SchemaOperationErrorPaths) {
  MessageRecorder messages;
  TestProject project;
  // CreateIndex, AddColumn and RenameColumn return true for an error and false when they succeed
  // or have nothing to do, the reverse of CreateDatabaseTables. The three calls below that return
  // true leave one message each, and the others leave none.
  Application& app = App();

  // An index name already in use keeps its old definition.
  EXPECT_FALSE(app.CreateIndex("r1Index", "Matches (Chr)"));
  auto sql = Db()->Select("SELECT sql FROM sqlite_master WHERE name = 'r1Index'");
  // RelativeId1 is still in the stored definition, so the request for an index on Chr did not
  // replace it.
  EXPECT_TRUE(sql->At(0, 0).StringValue().contains("RelativeId1"));
  EXPECT_TRUE(app.CreateIndex("badIdx", "NoSuchTable (X)"));

  EXPECT_FALSE(app.AddColumn("Chr", "Matches", "Integer"));  // there already
  EXPECT_TRUE(app.AddColumn("Extra", "NoSuchTable", "Integer"));

  EXPECT_FALSE(app.RenameColumn("Chr", "StartPoint", "Matches"));  // new name exists: nothing runs
  EXPECT_TRUE(app.RenameColumn("Nope", "AlsoNope", "Matches"));    // no RENAME COLUMN in this engine

  const QStringList texts = messages->Texts();
  // The messages are read by position, in the order of the failing calls: the index, the added
  // column, the rename. For the last one only the presence of a text is checked.
  ASSERT_EQ(texts.size(), 3);
  EXPECT_EQ(texts[0], "no such table: main.NoSuchTable");
  EXPECT_EQ(texts[1], "no such table: NoSuchTable");
  EXPECT_FALSE(texts[2].isEmpty());
  // StartPoint is still there with its own type, so the rename onto an existing name left the
  // table alone.
  EXPECT_EQ(DeclaredType("Matches", "StartPoint"), "REAL");
}

TEST(SchemaTest, OldFormatSharedMatchesAreReportedOncePerCheck) {
  MessageRecorder messages;
  TestProject project;
  // With no match rows there is nothing to convert, and the check stays silent.
  App().AddICWsFromMatches();
  EXPECT_TRUE(messages->Texts().isEmpty());

  // Three rows with Chr 0 must still give one message, because the report is made for the check
  // and not for each row. The row with Chr 5 is an ordinary match.
  for (int i = 0; i < 3; ++i) ASSERT_GT(Db()->AddRow("Matches", DatabaseRow().Set("Chr", 0)), 0);
  ASSERT_GT(Db()->AddRow("Matches", DatabaseRow().Set("Chr", 5)), 0);
  App().AddICWsFromMatches();
  ASSERT_EQ(messages->Texts().size(), 1);
  // The text is compared in full, including the two spaces after each full stop inside it.
  EXPECT_EQ(messages->Texts()[0],
            "There are ICWs that require conversion.  Backup then use the F10 database cleanup routine before "
            "continuing.  Data will not be processed correctly until this routine completes.");
  // The check only reports: the three rows are still in Matches with Chr 0 afterwards.
  EXPECT_EQ(Db()->Select("SELECT count(*) FROM Matches WHERE Chr = 0")->At(0, 0).IntegerValue(), 3);
}

}  // namespace
