// Relative lines: formatting with its refusals and storing through the upsert.

#include <sqlite3.h>

#include <QElapsedTimer>
#include <limits>

#include "EngineFixture.h"
#include "core/ProjectDatabase.h"
#include "model/Relative.h"

// Each case configures its own map and source, formats one line and compares the reason, then the
// name. FormatRelative returns a result for refused lines too, with the fields it had read by
// then: the "Key Blank" cases carry empty names, while "< Minimum cMs" still has both key and
// name.
TEST_F(EngineTest, FormatRelativeCases) {
  const qint64 secondary = AddRelative("Second", 5);
  AddKey(secondary, "SEC", 5, false);
  // 39 a's and 38 b's make 77 characters with two distinguishable ends, so the checks after the
  // loop can tell which part became the key. 76 and 78 are the neighbouring lengths.
  const QString k76(76, 'k'), k77 = QString(39, 'a') + QString(38, 'b'), k78(78, 'k');
  struct Case {
    const char* source;
    // Entries are field:column, read in order, with columns counted from 1. Here 26 fills the key
    // and 27 the name. Malformed entries are passed over, as in ";26;26:1:2;26:1;27:2", but column
    // 0 fails the line. Order matters when both share a column: "26:3;27:3" drops the comma from
    // the key, "27:3;26:3" keeps it.
    const char* map;
    QString line;
    // An empty reason means the line is accepted. At 6.9 cM "Archived" is refused here while "CoA"
    // passes, because for CoA the minimum is applied later, when the relative is stored.
    const char* reason;
    const char* key;
    const char* name;
  } cases[] = {
      {"CoA", "26:1;27:2", "D-123~Ann  Smith", "", "D-123", "Ann Smith"},
      // Blanks around a field go, a no-break space and a tab among them.
      {"CoA", "26:1;27:2", " D-7 ~\u00a0Ann   Lee\t", "", "D-7", "Ann Lee"},
      {"CoA", "26:1;27:2", "D-8~ \u00a0 ", "Name Blank", "D-8", ""},
      {"CoA", "26:1;27:5", "D-1~Ann~x~y", "Too few columns", "", ""},
      {"CoA", ";26;26:1:2;26:1;27:2", "D-1~Ann", "", "D-1", "Ann"},
      {"CoA", "26:0;27:2", "D-1~Ann", "FormatRelative bad data", "", ""},
      {"CoA", "26:3;27:3", "x~y~Ann O'Neil, Jr", "", "Ann O'Neil Jr", "Ann O'Neil, Jr"},
      {"CoA", "27:3;26:3", "x~y~Ann O'Neil, Jr", "", "Ann O'Neil, Jr", "Ann O'Neil, Jr"},
      {"MyHeritage", "26:1;27:2", k77 + "~Ann", "", "", "Ann"},
      {"MyHeritage", "26:1;27:2", k76 + "~Ann", "", "", "Ann"},
      {"MyHeritage", "26:1;27:2", k78 + "~Ann", "", "", "Ann"},
      {"CoA", "26:1;27:2", k77 + "~Ann", "", "", "Ann"},
      {"Archived", "26:1;27:2;48:3", "D-1~Ann~6.9", "< Minimum cMs", "D-1", "Ann"},
      {"Archived", "26:1;27:2;48:3", "D-1~Ann~7", "", "D-1", "Ann"},
      {"CoA", "26:1;27:2;48:3", "D-1~Ann~6.9", "", "D-1", "Ann"},
      {"Archived", "26:1;27:2", "SEC~", "Skipped Other Relative", "SEC", ""},
      {"CoA", "26:1;27:2", "~", "Key Blank", "", ""},
      {"Nowhere", "26:1;27:2", "~", "Invalid Source", "", ""},
      {"CoA", "26:1", "D-1", "Name Blank", "D-1", ""},
  };
  for (const Case& c : cases) {
    Configure("Relatives", c.map, c.source);
    const auto r = engine->FormatRelative(c.line);
    EXPECT_EQ(r->ErrorMsg, c.reason) << c.line.left(20).toStdString() << " " << c.source;
    // An empty key in the table means it is not compared, so the cases built on k76, k77 and k78
    // check only reason and name in this loop.
    if (QByteArray(c.key).size()) EXPECT_EQ(r->PrimaryKey, c.key) << c.line.toStdString();
    EXPECT_EQ(r->RelativeName, c.name) << c.line.left(20).toStdString();
  }
  Configure("Relatives", "26:1;27:2", "MyHeritage");
  // At MyHeritage exactly 77 characters are taken as two joined keys and the last 38 are kept,
  // hence 38 b's. One character more, or the same 77 at another source, leaves the key whole.
  EXPECT_EQ(engine->FormatRelative(k77 + "~Ann")->PrimaryKey, QString(38, 'b'));
  EXPECT_EQ(engine->FormatRelative(k78 + "~Ann")->PrimaryKey, k78);
  Configure("Relatives", "26:1;27:2", "CoA");
  EXPECT_EQ(engine->FormatRelative(k77 + "~Ann")->PrimaryKey, k77);

  // Numbers and sides.
  Configure("Relatives", "26:1;27:2;48:3;29:4;49:5;47:6", "CoA");
  // The same grouping comma gives different results by field: "1,234.5" is 1234.5 as the total,
  // "1,234" is 1.0 as the largest segment. The segment count 12.9 is cut to 12, not rounded.
  auto r = engine->FormatRelative("D-1~Ann~1,234.5~1,234~12.9~maternal");
  EXPECT_DOUBLE_EQ(r->TotalCMS, 1234.5);
  EXPECT_DOUBLE_EQ(r->LargestSegment, 1.0);
  EXPECT_EQ(r->TotalSegments, 12);
  EXPECT_EQ(r->Side, "M");
  // A side that is not recognised and a blank one both become "?", so neither refuses the line.
  EXPECT_EQ(engine->FormatRelative("D-1~Ann~~~~x")->Side, "?");
  EXPECT_EQ(engine->FormatRelative("D-1~Ann~~~~")->Side, "?");
  EXPECT_EQ(engine->FormatRelative("D-1~Ann~~~~")->TotalCMS, 0.0);
}

// Field 36 names the kit the line belongs to. KIT4 is the current profile's, OTHERKIT another
// profile's and NOKIT nobody's; the last two get the same reason while Relatives4ProfileOnly is
// on.
TEST_F(EngineTest, ProfileKeyRule) {
  const qint64 otherOwn = AddRelative("Other Profile");
  Db()->AddRow("Profiles", DatabaseRow().Set("Name", "Other").Set("ProfileInitials", "OP").Set("RelativeId", otherOwn));
  AddKey(otherOwn, "OTHERKIT", 4);
  Configure("Relatives", "36:1;26:2;27:3", "CoA");
  EXPECT_EQ(engine->FormatRelative("KIT4~D-1~Ann")->ErrorMsg, "");
  EXPECT_EQ(engine->FormatRelative("OTHERKIT~D-1~Ann")->ErrorMsg, "Skipped other Profile Relatives");
  EXPECT_EQ(engine->FormatRelative("NOKIT~D-1~Ann")->ErrorMsg, "Skipped other Profile Relatives");
  // A later check replaces the reason.
  EXPECT_EQ(engine->FormatRelative("NOKIT~~Ann")->ErrorMsg, "Key Blank");
  App().Options->Relatives4ProfileOnly = false;
  const auto r = engine->FormatRelative("NOKIT~D-1~Ann");
  EXPECT_EQ(r->ErrorMsg, "");
  // -1 says the kit matched no profile. It is no refusal once the option is off, so storing has to
  // choose the profile itself.
  EXPECT_EQ(r->ProfileId, -1);
  // Stored, it is linked to the current profile.
  engine->ImportRelative("NOKIT~D-1~Ann");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative p join MatchKeys k on k.RelativeId = p.RelativeId "
                  "where k.MatchKey = 'D-1' and p.ProfileId = ?",
                  {profile}),
            1);
}

TEST_F(EngineTest, ImportRelativeStoresOrLogsTheReason) {
  Configure("Relatives", "26:1;27:2;48:3;31:4", "CoA");
  engine->ImportRelative("D-1~Ann|Smith~50~a@b.org");
  engine->ImportRelative("D-1~Ann|Smith~60~");
  engine->ImportRelative("D-2~Bob~6.9~");  // the upsert's own minimum for a source with segment data
  // Switched off only now, because D-1 had to be added first for its second line to count as a
  // repeat.
  App().Options->ImportAddRelatives = false;
  engine->ImportRelative("D-3~Cy~50~");
  // Two columns against a map that reaches to column 4: this line fails in formatting and never
  // gets to the upsert.
  engine->ImportRelative("D-4|x~Dee");
  EXPECT_EQ(Tally("Added"), 1);
  EXPECT_EQ(Tally("Same Key as Earlier Line"), 1);
  EXPECT_EQ(Tally("Total cMs below Minimum"), 1);
  EXPECT_EQ(Tally("New Relative Skipped"), 1);
  EXPECT_EQ(Tally("Too few columns"), 1);
  // Refused lines advance the progress as well, so all five count.
  EXPECT_EQ(engine->ProgressCalls.value("Relatives"), 5);
  EXPECT_FALSE(engine->StopRequested);
  const QStringList lines = LogLines();
  // The header plus the four lines that were not plainly added; "Added" is tallied but writes no
  // line. A "|" inside a field is logged as ";".
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[1], R"("Same Key as Earlier Line","D-1","Ann;Smith","60","",)");
  EXPECT_EQ(lines[2], R"("Total cMs below Minimum","D-2","Bob","6.9","",)");
  EXPECT_EQ(lines[4], R"("Too few columns","D-4;x","Dee",)");
}

TEST_F(EngineTest, LineRepeatingAKeyThisImportAddedIsReportedWithItsFields) {
  // The name is the key, as in a match list without kit numbers.
  Known("Cy Stored");
  // Key and name both come from column 1, so two people of one name cannot be told apart.
  Configure("Relatives", "26:1;27:1;48:2", "CoA");
  engine->ImportRelative("Ann Smith~19.29");
  engine->ImportRelative("Bob Jones~30");
  engine->ImportRelative("Ann Smith~13.44");  // another person of the same name
  engine->ImportRelative("Cy Stored~40");     // known before the import: a plain update
  engine->ImportRelative("Cy Stored~41");
  engine->ImportRelative("Ann Smith~8.5");
  EXPECT_EQ(Tally("Added"), 2);
  EXPECT_EQ(Tally("Updated"), 2);
  EXPECT_EQ(Tally("Same Key as Earlier Line"), 2);
  // Three kinds of outcome, not three lines: one entry each for "Added", "Updated" and "Same Key
  // as Earlier Line", with the quantity kept inside the entry.
  EXPECT_EQ(engine->ErrorMessages.size(), 3);
  // Those lines were stored: they do not count as skipped.
  EXPECT_EQ(engine->CheckForErrors(), 0);
  // Still one relative of that name: the key rule stays.
  EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchKey = 'Ann Smith'"), 1);
  EXPECT_EQ(Count("Select count(*) from Relatives where RelativeName = 'Ann Smith'"), 1);
  engine->AddToLog("", "Completed", StringFunctions::LogTrailer, 1);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[1], R"("Same Key as Earlier Line","Ann Smith","13.44",)");
  EXPECT_EQ(lines[2], R"("Same Key as Earlier Line","Ann Smith","8.5",)");

  // A new import starts with no relative of its own.
  Configure("Relatives", "26:1;27:1;48:2", "CoA");
  engine->ImportRelative("Ann Smith~19.29");
  EXPECT_EQ(Tally("Updated"), 1);
  EXPECT_EQ(Tally("Same Key as Earlier Line"), 0);
}

TEST_F(EngineTest, LineNamingTheProfileItselfIsRefused) {
  // A second profile, whose own relative is a match of the current one.
  const qint64 other = Known("P-2");
  const qint64 second = Db()->AddRow("Profiles", DatabaseRow()
                                                     .Set("Name", "Second")
                                                     .Set("ProfileInitials", "SE")
                                                     .Set("RelativeId", other)
                                                     .Set("ImportExistingOnly", false));
  // With the option on, a line carrying another profile's kit is refused for that alone, as
  // ProfileKeyRule shows, which could hide the own-key check wanted for the third line.
  App().Options->Relatives4ProfileOnly = false;
  Configure("Relatives", "36:1;26:2;27:3;48:4", "CoA");
  // A blank kit column stands for the current profile, so the first two lines are judged against
  // it and the third against the second profile.
  engine->ImportRelative("~KIT4~Profile Person~30");  // the current profile's own kit
  engine->ImportRelative("~P-2~Second~30");           // another profile's person: a match
  engine->ImportRelative("P-2~P-2~Second~30");        // the second profile's own kit, for it
  EXPECT_EQ(Tally("Profile's Own Key"), 2);
  EXPECT_EQ(Tally("Updated"), 1);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {own}), 0);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ? and ProfileId = ?", {other, profile}),
            1);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where ProfileId = ?", {second}), 0);
  EXPECT_EQ(engine->ProgressCalls.value("Relatives"), 3);
}

TEST_F(EngineTest, RelativeLinesFindTheKeysTheyNameWithoutReadingTheSourcesKeysFirst) {
  const qint64 first = Known("TWICE");
  AddKey(AddRelative("Later TWICE"), "TWICE", 4);
  AddKey(AddRelative("Alias"), "ALIAS", 4, false);
  Known("ELSE", 5);
  const qint64 holder = Known("HELD");
  struct PartRows {
    // The limit is static and outlives the test. Resetting it in a destructor also covers an early
    // return from a failed ASSERT.
    ~PartRows() { ImportEngine::KeyPartRows = std::numeric_limits<qint64>::max(); }
  } reset;
  // A part per key row, were the keys read before the first line.
  ImportEngine::KeyPartRows = 1;
  Configure("Relatives", "26:1;27:2;50:3", "CoA");
  engine->FinishRun();
  QElapsedTimer slice;
  slice.start();
  int parts = 1;
  while (!engine->PrepareRunPart(&slice)) ++parts;
  // PrepareRunPart returns true when nothing is left to prepare. With one row per part and several
  // keys stored, reading them ahead would take more than one call.
  EXPECT_EQ(parts, 1);

  // Each key as its first row at the source gives it.
  EXPECT_EQ(engine->ToKeyRelativeId("TWICE"), first);
  EXPECT_EQ(engine->ToKeyRelativeId("ELSE"), -1);
  // Asked before the line that adds it, so the later lookup of NEW proves that a remembered miss
  // is replaced once the key is stored.
  EXPECT_EQ(engine->ToKeyRelativeId("NEW"), -1);
  EXPECT_EQ(engine->FormatRelative("ALIAS~Ann~")->ErrorMsg, "Skipped Other Relative");
  // A new key found missing, then stored; its secondary key stays another's.
  engine->ImportRelative("NEW~New One~HELD");
  const qint64 added = Count("Select RelativeId from MatchKeys where MatchKey = 'NEW'");
  ASSERT_GT(added, 0);
  EXPECT_EQ(engine->ToKeyRelativeId("NEW"), added);
  EXPECT_EQ(engine->ToKeyRelativeId("HELD"), holder);
  engine->ImportRelative("HELD~Held Again~");
  engine->ImportRelative("NEW~New One~");
  engine->ImportRelative("TWICE~Ann Twice~");
  EXPECT_EQ(Tally("Added"), 1);
  EXPECT_EQ(Tally("Updated"), 2);
  EXPECT_EQ(Tally("Same Key as Earlier Line"), 1);
  EXPECT_EQ(Tally("Key Held by Other Relative"), 1);
  // The profile's own relative, the five set up above and NEW.
  EXPECT_EQ(Count("Select count(*) from Relatives"), 7);
  // The first row's relative is the one updated.
  EXPECT_EQ(Text("Select group_concat(MatchName, '|') from (Select MatchName from MatchKeys where MatchKey = 'TWICE' "
                 "Order By Id)"),
            "Ann Twice|TWICE");
  EXPECT_EQ(Count("Select count(*) from MatchKeys where RelativeId = ?", {added}), 1);
}

TEST_F(EngineTest, AKeyThatCannotBeReadIsReportedOnceAndTheLineIsNotStored) {
  Known("R1");
  App().Options->UsePrimaryKey = true;  // the line's format reads the key too
  Configure("Relatives", "26:1;27:2", "CoA");
  struct Refuse {
    static int Reads(void*, int action, const char* table, const char*, const char*, const char*) {
      // SQLite asks this callback while compiling a statement, and SQLITE_DENY makes the compile
      // fail. Only column reads of MatchKeys are denied; other tables stay readable, so the error
      // comes from the key lookup.
      return action == SQLITE_READ && table && QString::fromUtf8(table) == "MatchKeys" ? SQLITE_DENY : SQLITE_OK;
    }
  };
  sqlite3_set_authorizer(Db()->Handle(), &Refuse::Reads, nullptr);
  engine->ImportRelative("R1~Ann");
  engine->ImportRelative("NEW~Bob");
  // Must be lifted before the last import, which has to read MatchKeys again.
  sqlite3_set_authorizer(Db()->Handle(), nullptr, nullptr);
  qint64 reports = 0;
  for (const ErrorMessage& e : engine->ErrorMessages)
    if (e.Desc.startsWith("Database Error: ")) reports += e.Qty;
  // One report for each of the two lines, although both formatting and storing want the key.
  // Quantities are summed because equal messages may share an entry.
  EXPECT_EQ(reports, 2) << LogLines().join("\n").toStdString();
  EXPECT_EQ(Count("Select count(*) from Relatives where RelativeName = 'Bob'"), 0);
  // The failure is not remembered: the key is read again once it can be.
  engine->ImportRelative("NEW~Bob");
  EXPECT_EQ(Tally("Added"), 1);
}
