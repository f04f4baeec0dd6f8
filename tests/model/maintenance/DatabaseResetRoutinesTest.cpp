// The panel's whole-database work: the bulk half of deleting all relative
// data (then the worker half), the reset of the data tables, and further
// FamilyTreeDNA keys from a saved match list.

#include <gtest/gtest.h>

#include <QFile>

#include "../MergeTestSupport.h"
#include "../SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "core/TableStamps.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/MaintenanceRunner.h"

namespace {

using MaintenanceRoutines::FTDNAKeysResult;

// Checks three kinds of whole-database work: deleting all relative data, resetting the data
// tables, and adding FamilyTreeDNA keys from a saved match list. The base fixture inserts linked
// rows and offers text snapshots; two derived fixtures fill the database further in their SetUp.
// Most tests follow one pattern: record the state, run the work or make it fail, then compare,
// since a failed or stopped operation must leave nothing half done. The relative delete has a bulk
// half and a worker half, and the first test runs them in that order.
class DatabaseResetRoutinesTest : public SegmentFixture {
 protected:
  // The flag is a QVariant because NULL and false behave differently: the bulk delete takes
  // relatives flagged false and leaves those with a NULL flag to the worker half.
  qint64 Person(const QString& name, const QVariant& profileFlag, qint64 source = 1) {
    return Add("Relatives",
               DatabaseRow().Set("RelativeName", name).Set("DataSource", source).Set("isProfileRelative", profileFlag));
  }
  qint64 Profile(const QString& initials, const QVariant& ownRelative) {
    return Add("Profiles", DatabaseRow().Set("ProfileInitials", initials).Set("RelativeId", ownRelative));
  }
  qint64 Key(qint64 relative, qint64 source, const QString& key, const QString& name, const QVariant& primary = true) {
    return Add("MatchKeys", DatabaseRow()
                                .Set("RelativeId", relative)
                                .Set("MatchSource", source)
                                .Set("MatchKey", key)
                                .Set("MatchName", name)
                                .Set("isPrimaryKey", primary));
  }
  // The smaller id is stored first, so a pair has the same form whichever way round the caller
  // names it.
  void Icw(qint64 a, qint64 b) {
    Add("ICWs", DatabaseRow().Set("RelativeId1", std::min(a, b)).Set("RelativeId2", std::max(a, b)).Set("cMs", 20.0));
  }
  // Rows in every table that names the relative.
  void Attach(qint64 r, qint64 profileId) {
    // The key text contains the relative's id, which keeps it different for each relative. Rows in
    // Matches and ICWs name two relatives, so the tests add those themselves.
    Key(r, 1, QStringLiteral("key%1").arg(r), "n");
    Add("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 1));
    Add("RelativeNotes", DatabaseRow().Set("RelativeId", r).Set("ResearchNotes", "n"));
    Add("RelativeLinks", DatabaseRow().Set("RelativeId", r).Set("ProfileId", profileId).Set("TheURL", "u"));
    Link(profileId, r);
  }
  // Joins the first column of the result with commas. A query without rows gives an empty text,
  // and so does one without a result. The order is that of the query, so callers that compare
  // several rows sort them in SQL.
  QString Ids(const QString& sql) {
    QStringList out;
    auto rs = Db()->Select(sql);
    for (int i = 0; rs && i < rs->RowCount(); ++i) out << rs->At(i, 0).StringValue();
    return out.join(',');
  }
  // Every table with its row count, and the schema objects.
  QString Snapshot() {
    // Holds row counts, not contents, so a changed value in a row does not show. The count of
    // sqlite_master reveals a lost index or trigger. Temporary triggers are listed elsewhere by
    // SQLite and do not disturb the comparison.
    QStringList out;
    auto tables = Db()->Select("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    for (int i = 0; tables && i < tables->RowCount(); ++i) {
      const QString t = tables->At(i, 0).StringValue();
      out << t + ':' + QString::number(Count("SELECT count(*) FROM " + Database::QuoteName(t)));
    }
    return out.join(' ') + " | " + Ids("SELECT count(*) FROM sqlite_master");
  }
  void ExpectConsistent() {
    EXPECT_EQ(Ids("PRAGMA foreign_key_check"), "");
    EXPECT_EQ(Ids("PRAGMA integrity_check"), "ok");
  }
};

TEST_F(DatabaseResetRoutinesTest, DeleteAllRelativeDataKeepsTheProfilesAndTheWorkerHalfEndsIt) {
  // The second relative is flagged false but is named by a profile below. It must survive all the
  // same, so the flag alone does not decide what is deleted.
  const qint64 own1 = Person("Own 1", true), own2 = Person("Own 2 flagged false", false);
  const qint64 p1 = Profile("P1", own1);
  Profile("P2", own2);
  Profile("No relative", QVariant());  // a NULL in the profiles' relatives must not stop any delete
  Key(own1, 2, "kit1", "Own 1");
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", own1).Set("Seq", 1));
  Add("RelativeNotes", DatabaseRow().Set("RelativeId", own1).Set("ResearchNotes", "own note"));
  const qint64 a = Person("A", false), b = Person("B", false), unflagged = Person("Unflagged", QVariant());
  for (qint64 r : {a, b, unflagged}) Attach(r, p1);
  // A key without a relative is deleted too; only kit1, which belongs to a profile's own relative,
  // is expected to remain.
  Add("MatchKeys", DatabaseRow().Set("RelativeId", QVariant()).Set("MatchSource", 1).Set("MatchKey", "orphan key"));
  SegmentLink(p1, Segment(own1, a, 1, 10, 20), a);
  Segment(a, b, 2, 10, 20);
  Add("Matches", DatabaseRow().Set("RelativeId1", a).Set("RelativeId2", b).Set("Chr", 0).Set("cMs", 9.0));
  // Shared matches between ordinary relatives, with a profile's own and
  // with the unflagged relative, and between the two profiles.
  Icw(a, b);
  Icw(a, own1);
  Icw(unflagged, own1);
  Icw(unflagged, b);
  Icw(own1, own2);

  DatabaseError error;
  ASSERT_TRUE(MaintenanceRoutines::DeleteAllRelativeData(&error)) << error.message.toStdString();
  // The unflagged relative is still there at this point, although its key, tree, note and links
  // are already gone.
  EXPECT_EQ(Ids("SELECT Id FROM Relatives ORDER BY Id"), QStringLiteral("%1,%2,%3").arg(own1).arg(own2).arg(unflagged));
  EXPECT_EQ(Ids("SELECT MatchKey FROM MatchKeys"), "kit1");
  // These tables are emptied completely, including the tree entry and the note of the profile's
  // own relative.
  for (const char* t :
       {"Ahnentafels", "ProfileToMatches", "Matches", "RelativeNotes", "RelativeLinks", "ProfileToRelative"})
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM %1").arg(t)), 0) << t;
  EXPECT_EQ(Count("SELECT count(*) FROM Profiles"), 3);
  // Five pairs were added. Three of them name A or B and go with those relatives, which leaves
  // two.
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 2);  // the unflagged relative's with own1, and the profiles'
  ExpectConsistent();

  // The worker half: the unflagged relative, with its shared match.
  MaintenanceRunner runner;
  runner.Start(-1, "DeleteRelativeNoProfile", "Relatives Deleted");
  runner.RunToEnd();
  EXPECT_FALSE(runner.Failed()) << runner.ErrorText().toStdString();
  EXPECT_EQ(runner.Progress, 1);
  EXPECT_EQ(Ids("SELECT Id FROM Relatives ORDER BY Id"), QStringLiteral("%1,%2").arg(own1).arg(own2));
  // The unflagged relative's pair with own1 went with it, so only the pair of the two profile
  // relatives is left.
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 1);
  ExpectConsistent();
}

TEST_F(DatabaseResetRoutinesTest, DeleteAllRelativeDataRemovesNothingWhenAStatementFails) {
  qint64 own = -1;
  const qint64 p = MakeProfile("P", &own);
  const qint64 a = Person("A", false);
  Attach(a, p);
  const QString before = Snapshot();
  // The trigger blocks the delete of any relative. Whatever was already removed from the other
  // tables must then come back, which the snapshot taken before it checks.
  ASSERT_TRUE(
      Db()->Execute("CREATE TEMP TRIGGER keep BEFORE DELETE ON Relatives BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  DatabaseError error;
  EXPECT_FALSE(MaintenanceRoutines::DeleteAllRelativeData(&error));
  // The text given to RAISE reaches the caller unchanged.
  EXPECT_EQ(error.message, "kept");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(DatabaseResetRoutinesTest, DeleteAllRelativeDataStoppedHalfWayTakesEveryPartBack) {
  qint64 own = -1;
  const qint64 p = MakeProfile("P", &own);
  const qint64 a = Person("A", false), b = Person("B", false);
  for (qint64 r : {a, b}) Attach(r, p);
  Icw(a, b);
  // Enough segments that the deletes take several slices.
  ASSERT_TRUE(
      Db()->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                                   "INSERT INTO Matches (RelativeId1, RelativeId2, Chr, StartPoint, EndPoint, cMs) "
                                   "SELECT %1, %2, 1 + i % 22, i, i + 5, 7.5 FROM n")
                        .arg(own)
                        .arg(a)));
  const auto before = DigestTables();

  MaintenanceRunner runner;
  // The delete is passed as a routine object and stepped by hand, so the test can look at the
  // database between two slices.
  runner.Start(MaintenanceRoutines::MakeDeleteAllRelativeData(), -1, "DeleteRelativeChrData", "Records Deleted");
  while (runner.isRunning() && runner.Progress < 1000) runner.Step();
  ASSERT_TRUE(runner.isRunning()) << "the run ended in its first slices";
  // The total covers the 60000 segments and the rows of the other tables, so it must be larger
  // than the segments alone.
  EXPECT_GT(runner.TotalRecords, 60000);
  // The partial delete can be seen here because the query uses the same connection. The shared
  // matches are already gone while segments are still left, so the abort has more than one table
  // to restore.
  EXPECT_LT(Count("SELECT count(*) FROM Matches"), 60000);
  EXPECT_EQ(Count("SELECT count(*) FROM ICWs"), 0);
  runner.RequestAbort();  // Escape answered Yes
  while (runner.isRunning()) runner.Step();
  EXPECT_TRUE(runner.Aborted());
  EXPECT_FALSE(runner.Failed());
  // Nothing stays deleted, so the progress count goes back to 0 instead of showing how far the run
  // came.
  EXPECT_EQ(runner.Progress, 0);
  EXPECT_TRUE(DigestTables() == before);
  ExpectConsistent();

  // Run again to its end: what the one-shot deletes left.
  ASSERT_TRUE(MaintenanceRoutines::DeleteAllRelativeData(nullptr));
  EXPECT_EQ(Ids("SELECT Id FROM Relatives"), QString::number(own));
  for (const char* t :
       {"Ahnentafels", "ProfileToMatches", "Matches", "RelativeNotes", "RelativeLinks", "ProfileToRelative", "ICWs"})
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM %1").arg(t)), 0) << t;
}

// ------------------------------------------------------------------ reset

class ResetDatabaseTest : public DatabaseResetRoutinesTest {
 protected:
  // Fills tables that the reset empties as well as tables that it keeps. The Settings and Segments
  // rows added here must still be there after the reset.
  void SetUp() override {
    DatabaseResetRoutinesTest::SetUp();
    qint64 own = -1;
    const qint64 p = MakeProfile("P", &own);
    const qint64 a = Relative("A"), b = Relative("B");
    Attach(a, p);
    SegmentLink(p, Segment(own, a, 1, 10, 20), a);
    Icw(a, b);
    Icw(a, own);
    Add("Settings", DatabaseRow().Set("Version", 7).Set("BackupFolder", "/backups"));
    Add("Segments", DatabaseRow().Set("ProfileId", p).Set("Chr", 1).Set("GroupName", "Kept"));
    Add("Templates", DatabaseRow().Set("Description", "mine"));
    Add("Surnames", DatabaseRow().Set("Surname", "Smith"));
    Add("GroupColors", DatabaseRow().Set("GroupName", "Smith-Jones"));
    // A table of an older layout that the reset removes as well.
    ASSERT_TRUE(Db()->Execute("CREATE TABLE ProfileKeys (Id INTEGER PRIMARY KEY, KeyText TEXT)"));
    ASSERT_TRUE(Db()->Execute("INSERT INTO ProfileKeys (KeyText) VALUES ('x')"));
  }
  // Puts the contents of the kept tables into one text, with a bar between tables. In SQL, joining
  // with NULL gives NULL and group_concat skips it, so a row with a NULL in one of these columns
  // would drop out of the text.
  QString Kept() {
    return Ids("SELECT group_concat(Version || BackupFolder) FROM Settings") + '|' +
           Ids("SELECT group_concat(SourceCode || SourceName || HasSegmentData, ';') FROM Sources") + '|' +
           Ids("SELECT group_concat(StatusCode || StatusName || NoDelete, ';') FROM StatusCodes") + '|' +
           Ids("SELECT group_concat(GroupName) FROM Segments");
  }
};

TEST_F(ResetDatabaseTest, WithSharedMatchesTheWholeResetCompletes) {
  const QString kept = Kept();
  // Two bars side by side would mean that Sources or StatusCodes gave no text, and comparing empty
  // with empty would prove nothing.
  ASSERT_FALSE(kept.contains("||"));
  // A table a page keeps derived data of is dropped like any other.
  TableStamps::Of(*Db(), "MatchKeys");
  DatabaseError error;
  ASSERT_TRUE(MaintenanceRoutines::ResetDatabaseTables(&error)) << error.message.toStdString();
  // Depth 0 shows that the reset closed its transaction and did not leave one open for the next
  // caller.
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  for (const char* t : {"ProfileToMatches", "ProfileToRelative", "Ahnentafels", "GroupColors", "FalsePositiveSegments",
                        "ImportList", "Narratives", "WorkingDocuments", "Matches", "MatchKeys", "RelativeLinks",
                        "RelativeNotes", "Surnames", "Templates", "Profiles", "Relatives", "ICWs"})
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM %1").arg(t)), 0) << t;
  // This table is dropped and not created again, unlike the ones checked above.
  EXPECT_EQ(Count("SELECT count(*) FROM sqlite_master WHERE name = 'ProfileKeys'"), 0);
  // The indexes came back with their tables.
  EXPECT_EQ(Count("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN ('RAIndex', 'PTRIndex')"), 2);
  EXPECT_EQ(Kept(), kept);
  ExpectConsistent();
  // A second reset finds nothing in the way.
  EXPECT_TRUE(MaintenanceRoutines::ResetDatabaseTables(&error));
}

TEST_F(ResetDatabaseTest, AFailureAtTheTenthDropLeavesEveryTableAsItWas) {
  // A row of a kept table that names a segment: dropping Matches (the tenth
  // statement) fails under the foreign keys.
  ASSERT_EQ(MaintenanceRoutines::ResetDatabaseStatements().at(9), "drop table if exists Matches");
  // With foreign keys on, SQLite deletes the rows of a table before it drops it, and that delete
  // breaks the reference held here.
  ASSERT_TRUE(Db()->Execute("CREATE TABLE Pin (Id INTEGER PRIMARY KEY, MatchId INTEGER REFERENCES Matches(Id))"));
  ASSERT_TRUE(Db()->Execute("INSERT INTO Pin (MatchId) SELECT min(Id) FROM Matches"));
  const QString before = Snapshot();
  DatabaseError error;
  EXPECT_FALSE(MaintenanceRoutines::ResetDatabaseTables(&error));
  EXPECT_TRUE(error.message.contains("FOREIGN KEY")) << error.message.toStdString();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

// ------------------------------------------------------------ FTDNA keys

class FTDNAKeysTest : public DatabaseResetRoutinesTest {
 protected:
  // Seeds seven key rows, each placed to meet or miss one condition of the import. A file name is
  // used only if, once cleaned, it matches exactly one key row of the FTDNA source.
  void SetUp() override {
    DatabaseResetRoutinesTest::SetUp();
    john = Relative("John Smith", 2);
    Key(john, 2, "K1", "Smith, John");
    bob = Relative("Bob Brown", 2);
    // The stored name has a suffix that the file's "Bob Brown" lacks, so the two match only after
    // cleaning. The false mark must reach the new key as well.
    Key(bob, 2, "K4", "Bob Brown Jr.", false);
    // One clean name on two key rows: never used.
    Key(Relative("Jane Doe", 2), 2, "K2", "Jane Doe");
    // Letter case, the doubled space and the final dot are ignored, so this is the same clean name
    // as the row above.
    Key(Relative("Jane Doe", 2), 2, "K3", "jane  doe.");
    Key(Relative("Carl White", 1), 1, "K5", "Carl White");  // another source
    Key(Relative("Other", 1), 1, "X9", "Other");            // a key known at another source
    Key(Relative("Dr.", 2), 2, "K6", "Dr.");                // a name that cleans to nothing
  }
  // Builds the name, then fillers from f2 on, then the key in the last place. With 12 fields the
  // fillers are f2 to f11, which puts the key in the twelfth column; with 11 fields the key lands
  // one column too early.
  static QByteArray Line(const QByteArray& name, const QByteArray& key, int fields = 12) {
    QByteArray out = name;
    for (int i = 2; i < fields; ++i) out += ",f" + QByteArray::number(i);
    return out + ',' + key;
  }
  // A later call with the same name overwrites the file, so tests that need two lists at once pass
  // a name of their own.
  QString Write(const QByteArray& bytes, const QString& name = "B1234_Family_Finder_Matches_20240101.csv") {
    const QString path = project->Documents().File(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QString FileOfTheList() {
    const QList<QByteArray> lines = {
        "Full Name,Match Date,f3,f4,f5,f6,f7,f8,f9,f10,f11,Match Key",
        Line("\"Smith, John\"", "NEW1"),
        Line("Bob Brown", "NEW2") + ",extra",  // 13 fields
        Line("Bob Brown", "NEW6", 11),         // 11 fields
        "",
        Line("Jane Doe", "NEW3"),       // a repeated name
        Line("Carl White", "NEW4"),     // known at another source only
        Line("\"Smith, John\"", "X9"),  // key known at another source
        Line("Bob Brown", "NEW2"),      // the same key again
        Line("Mr.", "NEW8"),            // a name that cleans to nothing
        Line("\"Smith, John\"", " "),   // no key
        "   ",
    };
    // The byte order mark stands directly before the first heading and the lines end in CR LF, so
    // the import has to cope with both. The last line has no line end.
    return Write("\xEF\xBB\xBF" + lines.join("\r\n"));
  }
  // Each key is shown as key, relative, source, name and primary mark. The seeded keys start with
  // K or X and are left out by the LIKE pattern.
  QString NewKeys() {
    return Ids(
        "SELECT MatchKey || ':' || RelativeId || ':' || MatchSource || ':' || MatchName || ':' || isPrimaryKey "
        "FROM MatchKeys WHERE MatchKey LIKE 'NEW%' ORDER BY MatchKey");
  }
  qint64 john = -1, bob = -1;
};

TEST_F(FTDNAKeysTest, AddsTheNewKeysOfNamesThatNameOneRowOnce) {
  const QString path = FileOfTheList();
  FTDNAKeysResult r = MaintenanceRoutines::AddFTDNAKeysFromFile(path);
  ASSERT_EQ(r.outcome, FTDNAKeysResult::Added) << r.error.message.toStdString();
  // Only NEW1 and NEW2 qualify. NEW2 stands on two lines of the file but is added once.
  EXPECT_EQ(r.added, 2);
  // The marks, names, sources and relatives copied from the matched row.
  EXPECT_EQ(NewKeys(), QStringLiteral("NEW1:%1:2:Smith, John:1,NEW2:%2:2:Bob Brown Jr.:0").arg(john).arg(bob));
  // On the second run both keys are already known. That is still the outcome Added, with a count
  // of 0, and not an error.
  r = MaintenanceRoutines::AddFTDNAKeysFromFile(path);
  EXPECT_EQ(r.outcome, FTDNAKeysResult::Added);
  EXPECT_EQ(r.added, 0);
  // Seven seeded rows plus the two new ones. This count would also show a second X9 row, which
  // NewKeys leaves out.
  EXPECT_EQ(Count("SELECT count(*) FROM MatchKeys"), 9);
}

TEST_F(FTDNAKeysTest, NothingIsHalfAdded) {
  const QString good = FileOfTheList();
  struct Case {
    const char* what;
    // Called just before the import of its own case, so the cases change the database one after
    // another and depend on their order.
    std::function<QString()> setUp;
    FTDNAKeysResult::Outcome outcome;
  };
  const Case cases[] = {
      {"missing file", [&] { return project->Documents().File("gone_Family_Finder_Matches.csv"); },
       FTDNAKeysResult::FileFailed},
      {"not UTF-8 after a good line",
       [&] {
         // The good line comes first, so an import that wrote keys while still reading would leave
         // NEW2 behind. The separate file name keeps the good list intact for the cases below.
         return Write(
             Line("Name", "Match Key") + "\n" + Line("Bob Brown", "NEW2") + "\n" + Line("Caf\xE9", "NEW7") + "\n",
             "latin1_Family_Finder_Matches.csv");
       },
       FTDNAKeysResult::FileFailed},
      {"binary file", [&] { return Write(QByteArray("h\n\0\0", 4), "binary_Family_Finder_Matches.csv"); },
       FTDNAKeysResult::FileFailed},
      {"an insert fails",
       [&] {
         // Only NEW2 is refused. NEW1 stands earlier in the list, so if it was inserted before the
         // failure it must be rolled back.
         Db()->Execute(
             "CREATE TEMP TRIGGER refuse BEFORE INSERT ON MatchKeys WHEN NEW.MatchKey = 'NEW2' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
         return good;
       },
       FTDNAKeysResult::DatabaseFailed},
      {"no source named FTDNA",
       [&] {
         // The trigger of the case before must go, or it would still be in place for this import.
         Db()->Execute("DROP TRIGGER IF EXISTS refuse");
         // Removes the list entry by position. The key rows with source 2 remain in the database,
         // yet the outcome is NoKeyRows: without the source in the list they are not found.
         app.SourceList.erase(app.SourceList.begin() + 2);
         return good;
       },
       FTDNAKeysResult::NoKeyRows},
  };
  for (const Case& c : cases) {
    const FTDNAKeysResult r = MaintenanceRoutines::AddFTDNAKeysFromFile(c.setUp());
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    EXPECT_EQ(NewKeys(), "") << c.what;
    EXPECT_EQ(Db()->TransactionDepth(), 0) << c.what;
  }
  // The insert failure carries the database's message.
  app.SourceList.clear();
  // Puts the source back under the same number as the seeded keys, so the import gets past the
  // check for key rows and reaches the insert.
  AddSource(2, "FTDNA", false, true);
  Db()->Execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON MatchKeys BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(MaintenanceRoutines::AddFTDNAKeysFromFile(good).error.message, "refused");
}

// Today's match list has the mtDNA haplogroup as its twelfth column: read
// as keys, its haplogroups would become keys of the relatives.
TEST_F(FTDNAKeysTest, AListWithoutAKeyColumnIsRefusedWhole) {
  Key(Relative("Jxufkb Ltbkp", 2), 2, "K7", "Jxufkb Ltbkp");  // a match of the real list, haplogroup T2b
  QFile real(QString(TARNWICK_FIXTURES) + "/import/realdata/ftdna/FTDNA_match_data.csv");
  ASSERT_TRUE(real.open(QIODevice::ReadOnly));
  const QString path = Write(real.readAll(), "B1234_Family_Finder_Matches.csv");
  const qint64 keys = Count("SELECT count(*) FROM MatchKeys");
  const FTDNAKeysResult r = MaintenanceRoutines::AddFTDNAKeysFromFile(path);
  // The whole file is refused, not just single lines, and the number of keys stays as it was.
  EXPECT_EQ(r.outcome, FTDNAKeysResult::FileFailed);
  EXPECT_EQ(Count("SELECT count(*) FROM MatchKeys"), keys);
  EXPECT_EQ(Count("SELECT count(*) FROM MatchKeys WHERE MatchKey = 'T2b'"), 0);

  struct Heading {
    const char* text;
    bool key;
  };
  // Spaces, underscores and letter case may vary in an accepted heading. "Middle Name" contains
  // the letters "id" and is still refused, so finding them somewhere in the text is not enough.
  const Heading headings[] = {{"Match Key", true},    {"MatchKey", true}, {"Kit Number", true},
                              {"ResultID", true},     {"match_id", true}, {"mtDNA Haplogroup", false},
                              {"Middle Name", false}, {"Notes", false},   {"", false}};
  for (const Heading& h : headings) EXPECT_EQ(MaintenanceRoutines::IsKeyHeading(h.text), h.key) << h.text;
  // A header of fewer than twelve columns names no key either.
  EXPECT_EQ(MaintenanceRoutines::AddFTDNAKeysFromFile(
                Write(Line("Name", "Key", 11) + "\n" + Line("Bob Brown", "NEW2"), "short_Family_Finder_Matches.csv"))
                .outcome,
            FTDNAKeysResult::FileFailed);
  EXPECT_EQ(NewKeys(), "");
}

TEST_F(FTDNAKeysTest, WithoutKeyRowsNothingIsRead) {
  // Moves every key to source 1. The path below does not exist, so the outcome NoKeyRows instead
  // of FileFailed shows that the key rows are checked before the file is opened.
  Db()->Execute("UPDATE MatchKeys SET MatchSource = 1");
  EXPECT_EQ(MaintenanceRoutines::AddFTDNAKeysFromFile("/no/such/file").outcome, FTDNAKeysResult::NoKeyRows);
  // Only the file's own name counts, in any letter case.
  EXPECT_TRUE(MaintenanceRoutines::IsFamilyFinderFile("/x/b1_family_finder_matches.csv"));
  // Here the pattern is only in the folder name, which must not count.
  EXPECT_FALSE(MaintenanceRoutines::IsFamilyFinderFile("/Family_Finder_Matches/list.csv"));
}

}  // namespace
