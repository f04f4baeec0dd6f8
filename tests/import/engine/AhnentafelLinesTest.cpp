// Ahnentafel lines: key, lock and sequence checks, years, storing and counts.

#include "EngineFixture.h"
#include "model/GroupMethods.h"

namespace {
// Each pair is a field number and the column, counted from 1, that holds it. For example, 4:6
// reads the birth year from the sixth column.
const char* const kTree = "1:1;2:2;3:3;51:4;52:5;4:6;6:7;5:8;7:9";
}

TEST_F(EngineTest, TreeImportedTwiceIsLockedTheSecondTime) {
  std::vector<qint64> people;
  // The keys must exist before the import, because a line whose key is unknown is refused and does
  // not create a relative.
  for (int i = 0; i < 40; ++i) people.push_back(Known(QString("T%1").arg(i)));
  Configure("Ahnentafel", kTree, "CoA");
  auto importTree = [&] {
    for (int i = 0; i < 40; ++i) {
      engine->ImportAhnentafel(QString("T%1~1~Person %1~~~1900~Here~1980~There").arg(i));
      engine->ImportAhnentafel(QString("T%1~2~~John~Smith~abt 1870~~~").arg(i));
      engine->ImportAhnentafel(QString("T%1~3~~Mary~Jones~1875-03-02~~~").arg(i));
    }
  };
  importTree();
  // Added records are counted once for each relative, not for each line: 120 lines for 40 people
  // give 40, while the progress count and the table reach 120.
  EXPECT_EQ(engine->RecordsAdded, 40);
  EXPECT_EQ(engine->rIds.size(), 40);
  EXPECT_EQ(engine->ProgressCalls.value("Ahnentafel Lines"), 120);
  EXPECT_EQ(Count("Select count(*) from Ahnentafels"), 120);
  EXPECT_EQ(Count("Select BirthYear from Ahnentafels where RelativeId = ? and Seq = 2", {people[0]}), 1870);
  EXPECT_EQ(Count("Select BirthYear from Ahnentafels where RelativeId = ? and Seq = 3", {people[0]}), 1875);
  // The finish-up names the groups and locks the ahnentafels.
  for (qint64 id : engine->rIds) GroupMethods::AssignGroupNames(App().Main().CurrentProfile(), id);

  engine->AddToLog("", "Tool: again", StringFunctions::LogHeader, 0);
  Configure("Ahnentafel", kTree, "CoA");
  // The locked relatives are already known once the run is configured, before any line is read.
  // The groups therefore have to be assigned before this second Configure.
  EXPECT_EQ(engine->LockedrIds.size(), 40);
  importTree();
  EXPECT_EQ(Tally("Ahnentafel Locked"), 120);
  EXPECT_EQ(engine->RecordsAdded, 0);
  EXPECT_EQ(engine->CheckForErrors(), 120);
  engine->AddToLog("", "Completed", StringFunctions::LogTrailer, 1);
  // The two lines are the header and the trailer; the 120 refusals appear only in the tallies.
  EXPECT_EQ(LogLines().size(), 2);  // counted, not written
}

TEST_F(EngineTest, AhnentafelLineCases) {
  const qint64 person = Known("P");
  const qint64 secondary = AddRelative("Second");
  // The last argument makes this a secondary key. It is found, but its line is skipped.
  AddKey(secondary, "SEC", 4, false);
  Configure("Ahnentafel", kTree, "CoA");
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"NOBODY~0~~~~~~~", "Unknown Relative Key"},  {"SEC~2~~~~~~~", "Skipped Other Relative"},
      {"P~0~~~~~~~", "Invalid Ahnentafel Seq #"},   {"P~~~~~~~~", "Invalid Ahnentafel Seq #"},
      {"P~abc~~~~~~~", "Invalid Ahnentafel Seq #"}, {"P~2", "Too few columns"},
  };
  // The first case also has sequence 0 and still reports the key, so the key is checked before the
  // number. "P~2" passes both checks and fails only on its column count.
  for (const Case& c : cases) {
    engine->ImportAhnentafel(c.line);
    EXPECT_EQ(LastOutcome(), c.reason) << c.line;
  }
  // 2.9 is entry 2; years from several forms.
  struct Year {
    const char* text;
    qint64 year;
    int seq;
  } years[] = {{"abt 1850", 1850, 4}, {"1850-03-02", 1850, 5}, {"3/2/1850", 1850, 6}, {"c1850", 0, 7}, {"", 0, 8}};
  engine->ImportAhnentafel("P~2.9~Father~~~~~~");
  EXPECT_EQ(Text("Select Name from Ahnentafels where RelativeId = ? and Seq = 2", {person}), "Father");
  // Each text gets its own sequence number, so every year is read from a separate row. A year with
  // a letter directly before it, or an empty text, is stored as 0.
  for (const Year& y : years) {
    engine->ImportAhnentafel(QString("P~%1~Anc~~~%2~~~").arg(y.seq).arg(y.text));
    EXPECT_EQ(Count("Select BirthYear from Ahnentafels where RelativeId = ? and Seq = ?", {person, y.seq}), y.year)
        << y.text;
  }
  const QStringList lines = LogLines();
  // A line with too few columns is logged field by field, while other refusals put the whole line,
  // joined with commas, into one quoted field.
  EXPECT_EQ(lines.last(), R"("Too few columns","P","2",)");
  EXPECT_EQ(lines[1], R"("Unknown Relative Key","NOBODY,0,,,,,,,",)");

  // A map without the relative key stores nothing; a column 0 fails the line.
  Configure("Ahnentafel", "2:1;3:2", "CoA");
  engine->ImportAhnentafel("1~Orphan");
  EXPECT_EQ(LastOutcome(), "Unknown Relative Key");
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where Name = 'Orphan'"), 0);
  Configure("Ahnentafel", "1:0;2:2", "CoA");
  engine->ImportAhnentafel("P~1");
  EXPECT_EQ(LastOutcome(), "Import Failed");
  // An unknown source finds no key.
  Configure("Ahnentafel", kTree, "Nowhere");
  engine->ImportAhnentafel("P~1~~~~~~~");
  EXPECT_EQ(LastOutcome(), "Unknown Relative Key");
}
