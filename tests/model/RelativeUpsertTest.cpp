/*
 * Checks how an imported record is added to the project, or merged into a relative already known,
 * through AddRelativeToDatabase. A test fills a record with Person, stores it and reads the tables
 * back with SQL; a positive result is the stored relative's id, and -1 means that nothing was
 * stored. Options are set before the call they influence and stay in force for later calls of the
 * same test. Some tests break the database on purpose, with triggers or a renamed table, to show
 * that a failed record leaves no part of itself behind. The later ones run several records inside
 * one RelativeImportScope, and the last group covers the ownership and naming of match keys.
 */
#include <sqlite3.h>

#include "RelativeTestSupport.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "core/WorkerStatement.h"
#include "model/AhnentafelMethods.h"
#include "model/RelativeMethods.h"
#include "model/RelativeSql.h"

#include <future>

namespace {

using RelativeUpsertTest = RelativeDbTest;

// A record begun while a commit holds the connection on a worker is refused
// before it reads anything of the connection, and is not taken as begun.
TEST_F(RelativeUpsertTest, ARecordBegunWhileTheConnectionIsLentIsRefused) {
  Database& db = *Db();
  // Opens the transaction that the worker will commit.
  ASSERT_TRUE(db.Begin());
  std::promise<void> go;
  std::shared_future<void> release = go.get_future().share();
  WorkerStatement worker;
  // The worker waits on the shared future before it commits, so the connection is certain to be
  // still lent while the guard below is tried. Without that wait the commit could finish first and
  // the guard would be accepted.
  worker.Start(db, [release](Database& d) {
    release.wait();
    return d.Commit();
  });
  {
    // The block ends the refused guard before the worker is let go. Its Release() also reports
    // false, so a caller that checks just the release still notices the refusal.
    RelativeSql::RecordGuard refused;
    EXPECT_FALSE(refused.IsActive());
    EXPECT_FALSE(refused.Release());
    EXPECT_EQ(db.ErrorMessage(), QString::fromLatin1(Database::kLentMessage));
  }
  // Lets the commit run. Wait() has to return before this thread uses the connection again.
  go.set_value();
  EXPECT_TRUE(worker.Wait());
  RelativeSql::RecordGuard after;
  EXPECT_TRUE(after.IsActive());
  EXPECT_TRUE(after.Release());
  // Depth 0 shows that the refused guard left nothing open and that the accepted one closed what
  // it began.
  EXPECT_EQ(db.TransactionDepth(), 0);
}

TEST_F(RelativeUpsertTest, NewRelativeIsStoredWithKeysLinkTotalsAndLog) {
  // Outer blanks go, inner runs shrink to one and "#" is dropped, while the hyphen and apostrophe
  // stay: the stored name is "Mary-Ann O'Neil 3". The key's MatchName and the log entry keep the
  // text as it came.
  Relative r = Person("K1", "  Mary-Ann   O'Neil #3 ", 150.0);
  r.SecondaryKey = "K1-old";
  r.TotalSegments = 4;
  r.LargestSegment = 40.0;
  r.Sex = "F";
  r.Email = "a@x.org";
  // The empty entry between the two semicolons is dropped; the rest are trimmed, capitalised and
  // sorted, giving "Brown;Jones;Smith".
  r.SurnameList = "smith; jones;;brown ";
  // The percentage is cut off, the slash separates entries like a line break, and the sorted names
  // are joined with CR LF.
  r.Ethnicity = "Irish: 40%\r\nScottish/English";
  // The colon and the double quotes are filtered out, while the point in 1.5 stays.
  r.UserDefined = "note: \"x\" 1.5";
  r.Side = "maternal";
  r.Family_Tree = "https://example.org/tree/1";
  r.OtherLink = "https://example.org/profile/1";
  // With false as the last argument the relative is also linked to the profile and its totals are
  // stored. ProfileNotFound shows that true leaves both out.
  const qint64 id = r.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  ASSERT_GT(id, 0) << r.ErrorMsg.toStdString();
  EXPECT_EQ(r.Id, id);
  // The record named no profile, so it takes on the id of the current one.
  EXPECT_EQ(r.ProfileId, profile);

  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {id}), "Mary-Ann O'Neil 3");
  EXPECT_EQ(Text("Select SurnameList from Relatives where Id = ?", {id}), "Brown;Jones;Smith");
  EXPECT_EQ(Text("Select Ethnicity from Relatives where Id = ?", {id}), "English\r\nIrish\r\nScottish");
  EXPECT_EQ(Text("Select UserDefined from Relatives where Id = ?", {id}), "note x 1.5");
  EXPECT_EQ(Text("Select StatusDate from Relatives where Id = ?", {id}), Utilities::toMMDDYYYY());
  // The secondary key gets a row of its own beside K1, and both are flagged as primary.
  EXPECT_EQ(Count("Select count(*) from MatchKeys where RelativeId = ? and isPrimaryKey = 1", {id}), 2);
  EXPECT_EQ(Text("Select MatchName from MatchKeys where MatchKey = 'K1'"), "  Mary-Ann   O'Neil #3 ");
  // The record gives no relationship, so this text is derived from its total: 150 cMs gives "2nd
  // Cousin", whereas 80 gives "3rd Cousin" in a later test.
  EXPECT_EQ(Text("Select Relationship from ProfileToRelative where RelativeId = ?", {id}), "2nd Cousin");
  // "maternal" is reduced to its first letter as a capital.
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ?", {id}), "M");
  // Totals are stored between two relatives: the profile's own one comes first, the imported one
  // second.
  EXPECT_DOUBLE_EQ(Value("Select cMs from ICWs where RelativeId1 = ? and RelativeId2 = ?", {own, id}).toDouble(),
                   150.0);
  EXPECT_EQ(Count("Select count(*) from RelativeLinks where RelativeId = ? and TypeURL = 'Tree'", {id}), 1);
  // Unlike the check on the tree link, this one includes the profile, since the profile link is
  // stored for the profile it was seen from.
  EXPECT_EQ(Count("Select count(*) from RelativeLinks where RelativeId = ? and TypeURL = 'Profile' and ProfileId = ?",
                  {id, profile}),
            1);
  EXPECT_EQ(log, QStringList{"Added|  Mary-Ann   O'Neil #3 "});
}

TEST_F(RelativeUpsertTest, SkipsLeaveNothingWritten) {
  // This key exists but is not a primary one, so a record that brings it as its primary key is
  // refused with "Skipped Other Relative" instead of being merged into the owner.
  AddKey(own, "SEC", 1, false);
  App().Options->ImportCMS = 7;
  struct Case {
    const char* key;
    double cms;
    qint64 source;
    const char* reason;
  };
  // Each row breaks one rule and is otherwise acceptable, so the reason shows which check refused
  // it: 6.9 lies just under the minimum of 7, and source 99 is unknown to the project. NaN needs a
  // check of its own, because NaN < 7 is false and a plain comparison with the minimum would let
  // it pass.
  const Case cases[] = {
      {"SEC", 50.0, 1, "Skipped Other Relative"},
      {"A", 6.9, 1, "Total cMs below Minimum"},
      {"B", 50.0, 99, "Source not found"},
      {"C", std::numeric_limits<double>::quiet_NaN(), 1, "Total cMs not a number"},
      {"", 50.0, 1, "Primary Key Blank"},
  };
  // Taken after the key above was added, so that row belongs to the expected state.
  const QString before = Snapshot();
  for (const auto& c : cases) {
    Relative r = Person(c.key, "X", c.cms, c.source);
    EXPECT_EQ(r.AddRelativeToDatabase(App().Main().CurrentProfile(), false), -1) << c.reason;
    EXPECT_EQ(r.ErrorMsg, c.reason);
  }
  // One comparison after the loop is enough, since a row written by any of the cases would change
  // a count.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(RelativeUpsertTest, MinimumCMsBoundary) {
  App().Options->ImportCMS = 7;
  // 7.0 shows that the minimum itself is accepted. 0.0 passes although it is below 7, so a zero
  // total is not treated as too small, and 1e300 shows that a huge value is not refused.
  for (double cms : {7.0, 0.0, 1e300}) {
    // The total is part of the key, so the three records are three different people.
    Relative r = Person(QString("K%1").arg(cms), "N", cms);
    EXPECT_GT(r.AddRelativeToDatabase(App().Main().CurrentProfile(), false), 0)
        << cms << " " << r.ErrorMsg.toStdString();
  }
}

TEST_F(RelativeUpsertTest, NewRelativeSkippedWhenAddingIsOffOrProfileTakesKnownOnly) {
  App().Options->ImportAddRelatives = false;
  // The empty name becomes "Name Blank" on the record although nothing is stored, so the name is
  // prepared before the decision to skip.
  Relative r = Person("K1", "");
  EXPECT_EQ(r.AddRelativeToDatabase(App().Main().CurrentProfile(), false), -1);
  EXPECT_EQ(r.ErrorMsg, "New Relative Skipped");
  EXPECT_EQ(r.RelativeName, "Name Blank");

  App().Options->ImportAddRelatives = true;
  const qint64 ownB = AddRelativeRow("B");
  // The last argument sets ImportExistingOnly: this profile takes no new people even while the
  // global option allows them.
  const qint64 restricted = AddProfile("B", "B", ownB, true);
  const qint64 known = AddRelativeRow("Known");
  AddKey(known, "KNOWN", 1);
  Relative fresh = Person("NEW", "New");
  // The record's own ProfileId decides, not the current profile passed to the call; the current
  // one has no such restriction.
  fresh.ProfileId = restricted;
  EXPECT_EQ(fresh.AddRelativeToDatabase(App().Main().CurrentProfile(), false), -1);
  EXPECT_EQ(fresh.ErrorMsg, "New Relative Skipped");
  Relative again = Person("KNOWN", "Known");
  again.ProfileId = restricted;
  // The restriction concerns adding people. A known relative still passes and gets its link to the
  // restricted profile, which did not exist before.
  EXPECT_EQ(again.AddRelativeToDatabase(App().Main().CurrentProfile(), false), known);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where ProfileId = ? and RelativeId = ?", {restricted, known}),
            1);
}

TEST_F(RelativeUpsertTest, ProfileNotFound) {
  // With no current profile, and none named by the record, there is nothing to link the person to.
  SetTestProfile(nullptr);
  Relative r = Person("K1", "N");
  EXPECT_EQ(r.AddRelativeToDatabase(App().Main().CurrentProfile(), false), -1);
  EXPECT_EQ(r.ErrorMsg, "Profile not found");
  Relative named = Person("K1", "N");
  // Naming a profile does not help when the Profiles table has no row with that id.
  named.ProfileId = 9999;
  EXPECT_EQ(named.AddRelativeToDatabase(App().Main().CurrentProfile(), false), -1);
  EXPECT_EQ(named.ErrorMsg, "Profile not found");
  // Without a profile link the person is stored all the same.
  Relative free = Person("K1", "N");
  // With true no profile is needed, so the same record that was refused above is now stored.
  const qint64 id = free.AddRelativeToDatabase(App().Main().CurrentProfile(), true);
  EXPECT_GT(id, 0);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {id}), 0);
  // The totals row needs the profile's own relative as its first side, so without a profile there
  // is none.
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId2 = ?", {id}), 0);
}

TEST_F(RelativeUpsertTest, BlankNameIsStoredAndReportedAsNameBlank) {
  // Empty, or nothing left once the characters not allowed are filtered out.
  const char* names[] = {"", "###", " # & # "};
  int n = 0;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    log.clear();
    // A fresh key in each round keeps each record new; with a repeated key the later rounds would
    // be logged as "Updated".
    Relative r = Person(QString("K%1").arg(n++), name);
    const qint64 id = r.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {id}), "Name Blank");
    // Ordinary names are logged as they came, but a name that filters down to nothing is logged by
    // its replacement, so "###" does not appear in the log.
    EXPECT_EQ(log, QStringList{"Added|Name Blank"});
  }
}

TEST_F(RelativeUpsertTest, KnownRelativeFillsEmptyValuesAndReplacesOnlyWithTheOption) {
  Relative first = Person("K1", "Ann Smith");
  first.SurnameList = "Smith";
  first.Email = "b@x.org";
  first.Status = 3;
  const qint64 id = first.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  ASSERT_GT(id, 0);
  // Plants values that the next imports could disturb: a set lock and an old status date.
  Db()->Execute("Update Relatives set AhnentafelLocked = 1, StatusDate = '01/02/2003' where Id = ?", {id});

  Relative second = Person("K1", "Ann Smyth");
  second.SurnameList = "Jones";
  second.Email = "a@x.org;B@x.org";
  // The first import left this field empty, so it may be filled, and "F2" is stored as "F".
  second.Sex = "F2";
  // A status of 0 does not replace the stored 3.
  second.Status = 0;
  EXPECT_EQ(second.AddRelativeToDatabase(App().Main().CurrentProfile(), false), id);
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {id}), "Ann Smith");
  EXPECT_EQ(Text("Select SurnameList from Relatives where Id = ?", {id}), "Smith");
  EXPECT_EQ(Text("Select Sex from Relatives where Id = ?", {id}), "F");
  EXPECT_EQ(Text("Select ContactEmail from Relatives where Id = ?", {id}), "a@x.org;b@x.org");
  EXPECT_EQ(Count("Select Status from Relatives where Id = ?", {id}), 3);
  EXPECT_EQ(Count("Select AhnentafelLocked from Relatives where Id = ?", {id}), 1);
  EXPECT_EQ(Text("Select StatusDate from Relatives where Id = ?", {id}), "01/02/2003");
  // The key's name follows the latest import, while the relative's own name stays "Ann Smith".
  EXPECT_EQ(Text("Select MatchName from MatchKeys where MatchKey = 'K1'"), "Ann Smyth");

  // With replacement on, the name and the status take the new values. The surnames are merged
  // instead, "Jones" joining "Smith", and the empty email clears nothing.
  App().Options->ReplaceData = true;
  Relative third = Person("K1", "Ann Smyth");
  third.SurnameList = "Jones";
  third.Email = "";
  third.Status = 5;
  EXPECT_EQ(third.AddRelativeToDatabase(App().Main().CurrentProfile(), false), id);
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {id}), "Ann Smyth");
  EXPECT_EQ(Text("Select SurnameList from Relatives where Id = ?", {id}), "Jones;Smith");
  EXPECT_EQ(Text("Select ContactEmail from Relatives where Id = ?", {id}), "a@x.org;b@x.org");
  EXPECT_EQ(Count("Select Status from Relatives where Id = ?", {id}), 5);
  EXPECT_EQ(log, (QStringList{"Added|Ann Smith", "Updated|Ann Smyth", "Updated|Ann Smyth"}));
}

TEST_F(RelativeUpsertTest, AnotherCompanyMakesTheRelativeCombined) {
  Relative first = Person("K1", "A", 50, 1);
  const qint64 id = first.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  // The same key at the same source again, which must leave DataSource at 1.
  Relative same = Person("K1", "A", 50, 1);
  same.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  EXPECT_EQ(Count("Select DataSource from Relatives where Id = ?", {id}), 1);
  // A key of this relative at another company.
  AddKey(id, "K1", 2);
  // Keys are looked up together with their source. The K1 row just added at source 2 is what leads
  // this record to the same relative instead of to a new one.
  Relative other = Person("K1", "A", 50, 2);
  EXPECT_EQ(other.AddRelativeToDatabase(App().Main().CurrentProfile(), false), id);
  // Source 1 followed by source 2 gives 0, the value for a combined relative.
  EXPECT_EQ(Count("Select DataSource from Relatives where Id = ?", {id}), 0);
}

TEST_F(RelativeUpsertTest, ImportNeverClearsIsProfileRelative) {
  const qint64 kitOwner = AddRelativeRow("Kit");
  AddKey(kitOwner, "KIT", 1);
  Db()->Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {kitOwner});
  Relative r = Person("KIT", "Kit");
  // Copying the record's value over the stored 1 would turn a profile's own relative into an
  // ordinary one, so false has to be ignored.
  r.isProfileRelative = false;
  EXPECT_EQ(r.AddRelativeToDatabase(App().Main().CurrentProfile(), false), kitOwner);
  EXPECT_EQ(Count("Select isProfileRelative from Relatives where Id = ?", {kitOwner}), 1);
  // The flag can still be set.
  const qint64 plain = AddRelativeRow("Plain");
  AddKey(plain, "PLAIN", 1);
  // Here the stored flag is false and the record's is true, so the import raises it. The flag
  // moves in this one direction.
  Relative set = Person("PLAIN", "Plain");
  set.isProfileRelative = true;
  set.AddRelativeToDatabase(App().Main().CurrentProfile(), true);
  EXPECT_EQ(Count("Select isProfileRelative from Relatives where Id = ?", {plain}), 1);
}

TEST_F(RelativeUpsertTest, SideRules) {
  struct Case {
    const char* first;
    const char* second;
    const char* stored;
  };
  // The first side comes with a new relative, the second with the same relative once known. "x" is
  // stored as "?" and then filled by "M"; "Paternal" becomes "P" and a later "x" leaves it alone.
  // "P" followed by "Maternal" ends as "M", so a valid later side wins without ReplaceData being
  // set, and an empty one changes nothing.
  const Case cases[] = {
      {"", "p", "P"},                                  // a known relative takes M, P or B
      {"M", "?", "M"},                                 // "?" or "I" leave the stored side alone
      {"M", "I", "M"},        {"Paternal", "x", "P"},  // a word counts by its first letter
      {"P", "Maternal", "M"}, {"x", "M", "M"},         // new: anything else becomes "?", which a later side fills
      {"both", "", "B"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Both records of a case share this key, so the second finds the first; the counter keeps the
    // cases apart.
    const QString key = QString("S%1").arg(n++);
    Relative a = Person(key, "N");
    a.Side = c.first;
    const qint64 id = a.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
    Relative b = Person(key, "N");
    b.Side = c.second;
    b.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
    EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ? and ProfileId = ?", {id, profile}),
              c.stored)
        << c.first << " then " << c.second;
  }
}

TEST_F(RelativeUpsertTest, SideGoesToTheProfileTheRecordNames) {
  const qint64 ownB = AddRelativeRow("B");
  const qint64 other = AddProfile("B", "B", ownB);
  Relative r = Person("K1", "N");
  // The record names another profile than the one passed to the call, and its side must land
  // there.
  r.ProfileId = other;
  r.Side = "M";
  const qint64 id = r.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  Relative forCurrent = Person("K1", "N");
  forCurrent.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ? and ProfileId = ?", {id, other}), "M");
  // The second import creates a link for the current profile with no side of its own, and the "M"
  // of the other profile is not copied to it.
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ? and ProfileId = ?", {id, profile}), "");

  // With no current profile a record that names its profile is still linked to it.
  SetTestProfile(nullptr);
  Relative named = Person("K2", "N", 30.0);
  named.ProfileId = other;
  named.Side = "P";
  const qint64 id2 = named.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  ASSERT_GT(id2, 0);
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ? and ProfileId = ?", {id2, other}), "P");
  // The totals hang on ownB, the own relative of the named profile, since no profile is current.
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId1 = ? and RelativeId2 = ?", {ownB, id2}), 1);
}

TEST_F(RelativeUpsertTest, ProfileLinkKeepsWhatIsStoredAndTotalsKeepTheMaximum) {
  // A total of 0 gives no relationship to derive, so the column stays NULL and can be filled
  // later.
  Relative first = Person("K1", "N", 0.0);
  first.MRCANote = "note";
  const qint64 id = first.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  EXPECT_TRUE(Value("Select Relationship from ProfileToRelative where RelativeId = ?", {id}).isNull());

  // 80 cMs yields "3rd Cousin", which fills the NULL. This record has no note, and "note" stays
  // although ReplaceData is on.
  Relative second = Person("K1", "N", 80.0);
  second.TotalSegments = 5;
  second.LargestSegment = 30.0;
  second.Hint = true;
  App().Options->ReplaceData = true;
  second.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  EXPECT_EQ(Text("Select Relationship from ProfileToRelative where RelativeId = ?", {id}), "3rd Cousin");
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where RelativeId = ?", {id}), "note");
  EXPECT_EQ(Count("Select Hint from ProfileToRelative where RelativeId = ?", {id}), 1);

  // 2000 cMs would stand for a much closer relationship, yet the stored one is kept, and so is the
  // hint although this record says false.
  Relative third = Person("K1", "N", 2000.0);
  third.TotalSegments = 2;
  third.LargestSegment = 10.0;
  third.Hint = false;
  third.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  EXPECT_EQ(Text("Select Relationship from ProfileToRelative where RelativeId = ?", {id}), "3rd Cousin");
  EXPECT_EQ(Count("Select Hint from ProfileToRelative where RelativeId = ?", {id}), 1);
  // The three totals are compared one by one: 2000 comes from the third record, while 5 segments
  // and the largest of 30 come from the second.
  RowSetPtr icw = Db()->Select("Select cMs, NumSegments, LargestSegment from ICWs where RelativeId2 = ?", {id});
  ASSERT_TRUE(icw && !icw->IsEmpty());
  EXPECT_DOUBLE_EQ(icw->ColumnAt(0).DoubleValue(), 2000.0);
  EXPECT_EQ(icw->ColumnAt(1).IntegerValue(), 5);
  EXPECT_DOUBLE_EQ(icw->ColumnAt(2).DoubleValue(), 30.0);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {id}), 1);
  // The whole table holds a single row, so the later imports updated the first one instead of
  // adding their own.
  EXPECT_EQ(Count("Select count(*) from ICWs"), 1);
}

TEST_F(RelativeUpsertTest, HostileTextIsStoredAsText) {
  // The quotes and the comment mark would end the SQL literal if the key were pasted into a
  // statement. Finding the relative by the same key shows that it was stored and looked up
  // unchanged.
  const QString key = "x'); DELETE FROM Relatives; --\"";
  Relative r = Person(key, "Robert'); DROP TABLE Relatives;--", 50.0);
  r.Email = "\"bob\"@x.org";
  const qint64 id = r.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  ASSERT_GT(id, 0);
  EXPECT_EQ(RelativeMethods::ToRelativeId(key, 1), id);
  // Double quotes are removed from an address before it is stored.
  EXPECT_EQ(Text("Select ContactEmail from Relatives where Id = ?", {id}), "bob@x.org");
  // The profile's own relative and the new one: the table was neither dropped nor emptied.
  EXPECT_EQ(Count("Select count(*) from Relatives"), 2);
}

TEST_F(RelativeUpsertTest, ADatabaseErrorLeavesNoHalfWrittenRelative) {
  // Keys can no longer be written: the relative's row must not stay behind.
  Db()->Execute("Create Trigger NoKeys Before Insert On MatchKeys Begin Select Raise(Abort, 'keys refused'); End");
  const QString before = Snapshot();
  Relative r = Person("K1", "N");
  EXPECT_EQ(r.AddRelativeToDatabase(App().Main().CurrentProfile(), false), -1);
  // The id goes back to -1, so the caller is not left with the id of a row that was undone.
  EXPECT_EQ(r.Id, -1);
  EXPECT_EQ(Snapshot(), before);
  // No "Added" entry may appear for a person who was not stored.
  EXPECT_TRUE(log.isEmpty());
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().contains("keys refused"));
}

TEST_F(RelativeUpsertTest, InsideAnImportTransactionAFailureUndoesThePersonOnly) {
  Relative known = Person("K0", "Known Name");
  known.SurnameList = "Smith";
  const qint64 knownId = known.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  ASSERT_GT(knownId, 0);
  // Created after the known relative, whose own profile link had to be written first. From here on
  // each insert of a link fails.
  Db()->Execute(
      "Create Trigger NoLinks Before Insert On ProfileToRelative Begin Select Raise(Abort, 'links refused'); End");
  App().Options->ReplaceData = true;
  // The outer transaction plays the part of a running import, so a failed record must be undone by
  // itself without ending it.
  ASSERT_TRUE(Db()->Begin());
  Relative before = Person("K-ok", "Fine");  // stored before the failures, kept after them
  // With true no profile link is written, so the trigger does not stop this one.
  before.AddRelativeToDatabase(App().Main().CurrentProfile(), true);
  const QString snapshot = Snapshot();
  Relative fresh = Person("K1", "New");
  fresh.SecondaryKey = "K0";  // renames the known relative's key on the way
  EXPECT_EQ(fresh.AddRelativeToDatabase(App().Main().CurrentProfile(), false), -1);
  EXPECT_EQ(Snapshot(), snapshot);
  // The caller adds no second message to the one from the method that failed.
  ASSERT_EQ(messages->Texts().size(), 1);  // reported once, by the link's writer
  EXPECT_TRUE(messages->Texts()[0].startsWith("Relative/AddProfileToRelative Database Error: "));
  // A known relative whose new profile link fails keeps its stored values.
  const qint64 ownB = AddRelativeRow("B");
  const qint64 other = AddProfile("B", "B", ownB);
  const QString snapshot2 = Snapshot();
  Relative again = Person("K0", "Other Name");
  // The known relative is already linked to the current profile, so a different one is named to
  // force a new link and meet the trigger. With ReplaceData on, the name and surnames would
  // otherwise be replaced.
  again.ProfileId = other;
  again.SurnameList = "Jones";
  EXPECT_EQ(again.AddRelativeToDatabase(App().Main().CurrentProfile(), false), -1);
  EXPECT_EQ(Snapshot(), snapshot2);
  // The commit must still succeed after two failed records, and the checks below read what it
  // left.
  ASSERT_TRUE(Db()->Commit());
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {knownId}), "Known Name");
  EXPECT_EQ(Text("Select SurnameList from Relatives where Id = ?", {knownId}), "Smith");
  EXPECT_EQ(Text("Select MatchName from MatchKeys where MatchKey = 'K0'"), "Known Name");
  EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchKey = 'K1'"), 0);
  EXPECT_EQ(Count("Select count(*) from Relatives where RelativeName = 'New'"), 0);
  EXPECT_EQ(Count("Select count(*) from Relatives where RelativeName = 'Fine'"), 1);
}

TEST_F(RelativeUpsertTest, AFailedLookupNeverAddsARelative) {
  // The key lookup fails: the person must not be added as new.
  Db()->Execute("Alter Table MatchKeys Rename To MatchKeysAway");
  App().Options->UsePrimaryKey = false;
  const QString before = QString::number(Count("Select count(*) from Relatives"));
  Relative r = Person("K1", "N");
  // A lookup that fails is not the same as one that finds nobody. Taking it for "not known" would
  // insert the person again on each import.
  EXPECT_EQ(r.AddRelativeToDatabase(App().Main().CurrentProfile(), false), -1);
  EXPECT_EQ(QString::number(Count("Select count(*) from Relatives")), before);
}

// Counts the statements run that read the profile row.
struct ProfileReads {
  int count = 0;
  // SQLite calls Seen when a statement starts and hands back this object's address, so the object
  // has to stay where it is while tracing is on.
  explicit ProfileReads(sqlite3* db) : db_(db) { sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &ProfileReads::Seen, this); }
  // An empty mask turns tracing off. Otherwise the connection would go on calling with the address
  // of a destroyed object.
  ~ProfileReads() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  static int Seen(unsigned, void* self, void* statement, void*) {
    // For this kind of event the third argument is the prepared statement; sqlite3_sql gives its
    // text with the placeholders still in it, so the match does not depend on the bound id.
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    if (sql.contains("from Profiles where Id", Qt::CaseInsensitive)) ++static_cast<ProfileReads*>(self)->count;
    return 0;
  }
  // Borrowed from the project's connection and not closed here.
  sqlite3* db_;
};

TEST_F(RelativeUpsertTest, ImportScopeReadsTheProfileOnce) {
  {
    // Declared before the scope, so it counts what the scope itself reads and is taken down after
    // it.
    ProfileReads reads(Db()->Handle());
    RelativeImportScope scope;
    for (int i = 0; i < 3; ++i) {
      Relative r = Person(QString("K%1").arg(i), "N", 30.0);
      ASSERT_GT(r.AddRelativeToDatabase(App().Main().CurrentProfile(), false), 0);
    }
    // Three records for the same profile and a single read, so the scope keeps the profile between
    // records.
    EXPECT_EQ(reads.count, 1);
  }
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId1 = ?", {own}), 3);
}

// An import scope adds a new relative's link and totals without reading for
// them; rows left under the id it gets (a file written without foreign
// keys) are still found and completed, never doubled.
TEST_F(RelativeUpsertTest, InAnImportScopeANewRelativeMeetsRowsLeftUnderItsId) {
  // The test counts on the next relative getting the highest id plus one; the assertion on the
  // returned id below confirms it.
  const qint64 next = Count("Select max(Id) from Relatives") + 1;
  // The rows that follow refer to a relative who does not exist yet, which enforced foreign keys
  // would refuse.
  Db()->Execute("PRAGMA foreign_keys = OFF");
  Db()->Execute(
      "Insert into ProfileToRelative (ProfileId, RelativeId, Relationship, Side, MRCANote) "
      "values (?, ?, 'Half Sibling', 'P', 'left')",
      {profile, next});
  Db()->Execute(
      "Insert into ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment) "
      "values (?, ?, 1, 900, 30, 80)",
      {own, next});
  // Back on before the import, which runs under enforcement again.
  Db()->Execute("PRAGMA foreign_keys = ON");
  {
    RelativeImportScope scope;
    // Its 50 cMs lies below the 900 left in ICWs, so the larger total stays, just as the left
    // relationship, side and note do.
    Relative left = Person("K1", "Left", 50.0);
    ASSERT_EQ(left.AddRelativeToDatabase(App().Main().CurrentProfile(), false), next);
    // Nothing was left under this id, so the link and the total of 60 are written new. It shows
    // that the rows found for the first person do not spill over to the second.
    Relative fresh = Person("K2", "Fresh", 60.0);
    ASSERT_EQ(fresh.AddRelativeToDatabase(App().Main().CurrentProfile(), false), next + 1);
  }
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {next}), 1);
  // In SQL a NULL operand makes the whole || result NULL, so this one comparison also proves that
  // none of the three values was lost.
  EXPECT_EQ(Text("Select Relationship || Side || MRCANote from ProfileToRelative where RelativeId = ?", {next}),
            "Half SiblingPleft");
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId2 = ?", {next}), 1);
  EXPECT_DOUBLE_EQ(Value("Select cMs from ICWs where RelativeId2 = ?", {next}).toDouble(), 900.0);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {next + 1}), 1);
  EXPECT_DOUBLE_EQ(Value("Select cMs from ICWs where RelativeId1 = ? and RelativeId2 = ?", {own, next + 1}).toDouble(),
                   60.0);
}

// The scope keeps each location text's stored form, under the place option
// as it stands when the text is stored.
TEST_F(RelativeUpsertTest, InAnImportScopeFamilyLocationsFollowThePlaceOption) {
  // Kept so that both lists can be put back at the end.
  const QStringList names = App().StateNames, codes = App().StateCodes;
  App().StateNames = {"Massachusetts"};
  App().StateCodes = {"MA"};
  const QString place = "Boston, MA";
  App().Options->FormatStdLocation = false;
  const QString plain = AhnentafelMethods::ToFamilyLocations(place);
  App().Options->FormatStdLocation = true;
  const QString formatted = AhnentafelMethods::ToFamilyLocations(place);
  // If both forms were equal, the final checks would pass whatever the scope did.
  ASSERT_NE(plain, formatted);
  qint64 first = -1, second = -1;
  {
    RelativeImportScope scope;
    // The option changes inside one scope while the text stays the same. A form remembered by its
    // text alone would hand the second relative the plain form of the first.
    App().Options->FormatStdLocation = false;
    Relative a = Person("K1", "A");
    a.Locations = place;
    first = a.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
    App().Options->FormatStdLocation = true;
    Relative b = Person("K2", "B");
    b.Locations = place;
    second = b.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
  }
  App().Options->FormatStdLocation = false;
  App().StateNames = names;
  App().StateCodes = codes;
  EXPECT_EQ(Text("Select FamilyLocations from Relatives where Id = ?", {first}), plain);
  EXPECT_EQ(Text("Select FamilyLocations from Relatives where Id = ?", {second}), formatted);
}

}  // namespace

namespace {

using RelativeKeyTest = RelativeDbTest;

TEST_F(RelativeKeyTest, KeyRecordsAreRenamedNeverMoved) {
  Relative nobody;
  nobody.Constructor();
  EXPECT_FALSE(nobody.AddMatchKeyRecord(1, "K", "N"));  // no id yet
  const qint64 a = AddRelativeRow("A");
  const qint64 b = AddRelativeRow("B");
  AddKey(a, "HELD", 1, true, "A");
  Relative r;
  r.Constructor();
  // The record now stands for B, while the key HELD belongs to A.
  r.Id = b;
  // An empty key is refused outright.
  EXPECT_FALSE(r.AddMatchKeyRecord(1, "", "N"));
  // Another relative's key is neither moved nor renamed.
  EXPECT_TRUE(r.AddMatchKeyRecord(1, "HELD", "Renamed"));
  // The call returned true although it wrote nothing: a key held by someone else is logged and is
  // not a failure, so the import of the person can go on.
  EXPECT_EQ(Count("Select RelativeId from MatchKeys where MatchKey = 'HELD'"), a);
  EXPECT_EQ(Text("Select MatchName from MatchKeys where MatchKey = 'HELD'"), "A");
  EXPECT_EQ(log, QStringList{"Key Held by Other Relative|HELD"});
  // Its own key is renamed, but never to the empty text.
  r.Id = a;
  EXPECT_TRUE(r.AddMatchKeyRecord(1, "HELD", "Renamed"));
  EXPECT_EQ(Text("Select MatchName from MatchKeys where MatchKey = 'HELD'"), "Renamed");
  // An empty name reports success and leaves the stored one, both here and in UpdateKeyName.
  EXPECT_TRUE(r.AddMatchKeyRecord(1, "HELD", ""));
  EXPECT_TRUE(r.UpdateKeyName("HELD", 1, ""));
  EXPECT_EQ(Text("Select MatchName from MatchKeys where MatchKey = 'HELD'"), "Renamed");
  r.Id = b;
  // A key is identified by its text and its source together, so HELD at source 2 is a new key that
  // B may own while A keeps the one at source 1.
  EXPECT_TRUE(r.AddMatchKeyRecord(2, "HELD", "B at 2"));
  EXPECT_EQ(Count("Select RelativeId from MatchKeys where MatchKey = 'HELD' and MatchSource = 2"), b);
}

TEST_F(RelativeKeyTest, ASecondaryKeyHeldByAnotherRelativeKeepsItsOwnerAndName) {
  const qint64 holder = AddRelativeRow("Holder");
  AddKey(holder, "SEC", 1, true, "Holder Name");
  // The first round adds the newcomer and the second finds them by NEW. Both paths try to store
  // SEC, and both have to leave it with its holder.
  for (int round = 0; round < 2; ++round) {  // first added, then known
    SCOPED_TRACE(round);
    log.clear();
    Relative r = Person("NEW", "Newcomer");
    r.SecondaryKey = "SEC";
    const qint64 id = r.AddRelativeToDatabase(App().Main().CurrentProfile(), false);
    ASSERT_GT(id, 0);
    // The shared secondary key must not merge the newcomer into the holder.
    EXPECT_NE(id, holder);
    EXPECT_EQ(Count("Select RelativeId from MatchKeys where MatchKey = 'SEC'"), holder);
    EXPECT_EQ(Text("Select MatchName from MatchKeys where MatchKey = 'SEC'"), "Holder Name");
    EXPECT_TRUE(log.contains("Key Held by Other Relative|SEC")) << log.join(',').toStdString();
  }
}

TEST_F(RelativeKeyTest, SecondaryKeyPassesWhenPrimaryKeysOnlyIsOff) {
  const qint64 holder = AddRelativeRow("Holder");
  AddKey(holder, "SEC", 1, false);
  // With this off, a key that is not primary identifies its relative. SkipsLeaveNothingWritten
  // meets the same kind of key without this setting and refuses the record.
  App().Options->UsePrimaryKey = false;
  Relative r = Person("SEC", "Holder");
  EXPECT_EQ(r.AddRelativeToDatabase(App().Main().CurrentProfile(), false), holder);
  EXPECT_EQ(log, QStringList{"Updated|Holder"});
}

}  // namespace
