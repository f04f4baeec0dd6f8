// Whole files through the line routines: a match list, a shared-match file
// and a tree file, with their counts and log files; and the key map
// against the per-line lookups.

#include <QFile>
#include <QTextStream>

#include "EngineFixture.h"
#include "common/ConvertToTabDelimitedLine.h"
#include "import/engine/ImportTransaction.h"
#include "model/MatchMethods.h"
#include "model/RelativeMethods.h"

namespace {
// Feeds a fixture file to the engine as an import would: the heading line is dropped, and each
// other line is converted and processed inside one ImportTransaction. A failed ASSERT leaves only
// this helper, so the calling test goes on and its counts fail too.
void ImportFixture(ImportEngine& engine, const QString& name) {
  QFile f(QString(TARNWICK_FIXTURES) + "/import/" + name);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
  QTextStream in(&f);
  in.readLine();
  ImportTransaction tx;
  tx.Begin();
  while (!in.atEnd()) {
    const QString line = ImportLines::ConvertToTabDelimitedLine(in.readLine()).trimmed();
    if (!line.isEmpty()) engine.ProcessLine(line);
    // Called for blank lines as well, which are not passed to the engine.
    tx.LineDone();
  }
  tx.Finish();
}
}  // namespace

TEST_F(EngineTest, MatchListSharedMatchesAndTreeFiles) {
  Configure("Relatives", "26:1;27:2;48:3;49:4;29:5;47:6", "CoA");
  ImportFixture(*engine, "matchlist.csv");
  EXPECT_EQ(Tally("Added"), 2);
  EXPECT_EQ(Tally("Same Key as Earlier Line"), 1);  // M-1 a second time
  EXPECT_EQ(Tally("Name Blank"), 1);
  EXPECT_EQ(Tally("Key Blank"), 1);
  EXPECT_EQ(Tally("Total cMs below Minimum"), 1);
  // The repeated key was stored, so it is not skipped.
  EXPECT_EQ(engine->CheckForErrors(), 3);
  engine->AddToLog("", "Completed", StringFunctions::LogTrailer, 1);
  QStringList lines = LogLines();
  // Header, four reported lines and trailer make six. The two added lines are not logged, but the
  // repeated key is, although it counts as stored.
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[1], R"("Name Blank","M-3","","50","2","20","",)");
  EXPECT_EQ(lines[3], R"("Same Key as Earlier Line","M-1","Smith, Ann","120.5","5","40","Maternal",)");
  EXPECT_EQ(Text("Select RelativeName from Relatives r join MatchKeys k on k.RelativeId = r.Id where MatchKey = 'M-2'"),
            "Bob Jones");
  // The file's word "Maternal" is stored as the single letter M.
  EXPECT_EQ(Text("Select Side from ProfileToRelative p join MatchKeys k on k.RelativeId = p.RelativeId "
                 "where MatchKey = 'M-1'"),
            "M");

  Configure("ICWs", "8:1;9:2;15:3;60:4;61:5", "CoA");
  ImportFixture(*engine, "sharedmatches.csv");
  EXPECT_EQ(Tally("Added/Updated"), 3);
  EXPECT_EQ(engine->RecordsAdded, 4);  // NEWX's own "Added" too
  EXPECT_EQ(Tally("Too few columns"), 1);
  // A pair is stored once, with its two ids in an order this query does not know, so each key is
  // matched against both columns.
  EXPECT_DOUBLE_EQ(
      Text("Select cMs from ICWs i join MatchKeys a on a.RelativeId in (i.RelativeId1, i.RelativeId2) "
           "join MatchKeys b on b.RelativeId in (i.RelativeId1, i.RelativeId2) where a.MatchKey = 'M-1' and "
           "b.MatchKey = 'M-2'")
          .toDouble(),
      45.0);
  engine->AddToLog("", "Completed", StringFunctions::LogTrailer, 1);
  // Header, the one line with too few columns, and trailer.
  EXPECT_EQ(LogLines().size(), 3);

  Configure("Ahnentafel", "1:1;2:2;3:3;51:4;52:5;4:6;6:7;5:8;7:9", "CoA");
  ImportFixture(*engine, "tree.csv");
  EXPECT_EQ(engine->RecordsAdded, 2);
  EXPECT_EQ(Tally("Unknown Relative Key"), 1);
  EXPECT_EQ(Tally("Invalid Ahnentafel Seq #"), 1);
  // Five lines are stored for two relatives; the added count and rIds follow the relatives, not
  // the lines.
  EXPECT_EQ(Count("Select count(*) from Ahnentafels"), 5);
  EXPECT_EQ(engine->rIds.size(), 2);
  engine->AddToLog("", "Completed", StringFunctions::LogTrailer, 1);
  lines = LogLines();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[1], R"("Unknown Relative Key","NOONE,1,Nobody,,,,,,",)");
}

TEST_F(EngineTest, KeyMapAnswersAsTheLookups) {
  const qint64 a = Known("A"), b = Known("B");
  AddKey(b, "A", 4);              // a second row of a key: the first one counts
  AddKey(a, "SECOND", 4, false);  // a secondary key
  AddKey(b, "ELSEWHERE", 2);      // another source
  // Configure prepares the run's caches, so the keys above have to be in the database first.
  Configure("Relatives", "26:1;27:2;50:3", "CoA");
  // This import adds two keys after the map was prepared. The checks below find them only if the
  // map is kept up to date during the run.
  engine->ImportRelative("NEW~New Person~NEWSEC");
  // "KIT4" is the profile's own key at source 4, and "a" differs from a stored key only in case.
  // "ELSEWHERE" exists only at source 2, and "missing" nowhere.
  const QStringList keys = {"A", "B", "SECOND", "ELSEWHERE", "NEW", "NEWSEC", "KIT4", "missing", "a"};
  for (const QString& k : keys) {
    // The expected values come from the database look-ups and not from constants, so the map must
    // agree with them on absent keys too.
    EXPECT_EQ(engine->ToKeyRelativeId(k), MatchMethods::ToMatchKeyRelativeId(k, 4)) << k.toStdString();
    EXPECT_EQ(engine->ToKeyRelativeId(k), RelativeMethods::ToRelativeId(k, 4)) << k.toStdString();
    EXPECT_EQ(engine->isKeyPrimary(k), RelativeMethods::isPrimaryKey(k, 4)) << k.toStdString();
  }
}
