// Segment lines: formatting with its refusals, keys and names, storing,
// merging on re-import.

#include <QFile>
#include <QTextStream>

#include "EngineFixture.h"
#include "common/ConvertToTabDelimitedLine.h"
#include "core/FalsePositive.h"
#include "model/Relative.h"

namespace {
const char* const kSegments = "8:1;9:2;12:3;13:4;14:5;15:6;16:7";
}

TEST_F(EngineTest, FormatMatchReasons) {
  Known("R1");
  const qint64 secondary = AddRelative("Second");
  AddKey(secondary, "SEC", 4, false);
  auto fpRegion = std::make_shared<FalsePositive>(5, profile, 20e6, 30e6, 1);
  App().FalsePositives.push_back(fpRegion);
  struct Case {
    const char* source;
    const char* map;
    const char* line;
    const char* reason;
  } cases[] = {
      {"CoA", kSegments, "KIT4~R1~1~10~40~7~500", ""},
      {"CoA", kSegments, "KIT4~R1~X~10~40~8~500", "< Minimum X cMs"},
      {"CoA", kSegments, "KIT4~R1~1~10~40~6.9~500", "< Minimum cMs"},
      {"CoA", kSegments, "KIT4~R1~1~10~40~5~150", "< Minimum SNPs"},  // the last failing check wins
      {"CoA", "8:1;9:2;12:3;13:4;14:5;15:6", "KIT4~R1~1~10~40~7", ""},
      {"CoA", kSegments, "KIT4~R1~98~10~40~12~500", ""},
      {"CoA", kSegments, "KIT4~R1~0~10~40~12~500", "Invalid Chromosome"},
      {"CoA", kSegments, "KIT4~R1~24~10~40~12~500", "Invalid Chromosome"},
      {"CoA", kSegments, "KIT4~R1~~10~40~12~500", "Invalid Chromosome"},
      {"CoA", kSegments, "KIT4~R1~1~10~0~12~500", "No Segment Endpoint"},
      {"CoA", kSegments, "~~1~10~40~12~500", "Match Keys Missing"},
      {"FTDNA", kSegments, "KIT2~R2~1~15649999~99.5~12~500", "No Segment Endpoint"},
      {"CoA", kSegments, "KIT4~SEC~1~10~40~12~500", "Skipped Other Relative"},
      {"Nowhere", kSegments, "KIT4~R1~1~10~40~12~500", "Invalid Source"},
      {"CoA", kSegments, "KIT4~R1~5~21~29~12~500", "False Positive Region"},
      {"CoA", kSegments, "KIT4~R1~1~10~40", "Too few columns"},
      {"CoA", "8:1;9:0;12:3", "KIT4~R1~1", "FormatMatch failed"},
      {"CoA", "8:1;9:-2", "KIT4~R1~1", "FormatMatch failed"},
  };
  for (const Case& c : cases) {
    Configure("DNA Segments", c.map, c.source);
    EXPECT_EQ(engine->FormatMatch(c.line)->ErrorMsg, c.reason) << c.line << " " << c.source;
  }
  // False positives imported on request.
  App().Options->ImportFalsePositives = true;
  Configure("DNA Segments", kSegments, "CoA");
  EXPECT_EQ(engine->FormatMatch("KIT4~R1~5~21~29~12~500")->ErrorMsg, "");
  App().FalsePositives.clear();

  // Base pairs become megabases cut to a tenth; chromosome X and 98 are 23.
  Configure("DNA Segments", kSegments, "FTDNA");
  Known("R2", 2);
  MatchPtr m = engine->FormatMatch("KIT2~R2~X~15649999~99000000~12~500");
  EXPECT_EQ(m->ErrorMsg, "");
  EXPECT_DOUBLE_EQ(m->StartPoint, 15.6);
  EXPECT_DOUBLE_EQ(m->EndPoint, 99.0);
  EXPECT_EQ(m->Chr, 23);

  // Blanks around a field go, a no-break space and a tab among them, and a
  // run of spaces inside one becomes one.
  m = engine->FormatMatch(" KIT2 ~\u00a0R2\t~ X ~15649999  ~  99000000~12\u00a0~ 500 ");
  EXPECT_EQ(m->ErrorMsg, "");
  EXPECT_EQ(m->MatchId1, "R2");
  EXPECT_EQ(m->MatchId2, "KIT2");
  EXPECT_DOUBLE_EQ(m->EndPoint, 99.0);
  EXPECT_EQ(m->Chr, 23);
  EXPECT_EQ(m->SNPs, 500);
  EXPECT_EQ(engine->FormatMatch("KIT2~R2  ~X~1~  ~12~500")->ErrorMsg, "No Segment Endpoint");
}

TEST_F(EngineTest, KeysAndNames) {
  const QString a(38, 'a'), b(38, 'b');
  // MyHeritage: 77 characters hold both keys, 76 only the entry's own.
  Configure("ICWs", "8:1;15:2", "MyHeritage");
  MatchPtr m = engine->FormatMatch(a + "-" + b + "~20");
  EXPECT_EQ(m->MatchId2, a);
  EXPECT_EQ(m->MatchId1, b);
  m = engine->FormatMatch(a + b.left(37) + "x~20");
  EXPECT_EQ(m->MatchId2, a + b.left(37) + "x");
  EXPECT_TRUE(m->MatchId1.isEmpty());

  // 23andMe: the member profile address with a trailing "/" gives the bare id.
  Configure("ICWs", "8:1;9:2;15:3", "23andMe");
  m = engine->FormatMatch("https://you.23andme.com/profile/abc123/~KIT1~20");
  EXPECT_EQ(m->MatchId2, "abc123");
  EXPECT_EQ(m->RelativeData->Family_Tree, "abc123");

  // The name-as-key rule sees only a key set by an earlier entry.
  Configure("ICWs", "8:1;10:1;9:2;15:3", "CoA");
  EXPECT_EQ(engine->FormatMatch("Ann O'Neil, Jr~KIT4~20")->MatchId2, "Ann O'Neil Jr");
  Configure("ICWs", "10:1;8:1;9:2;15:3", "CoA");
  EXPECT_EQ(engine->FormatMatch("Ann O'Neil, Jr~KIT4~20")->MatchId2, "Ann O'Neil, Jr");

  // Keys holding quotes, "%" and SQL match only themselves.
  const qint64 percent = Known("%");
  Configure("ICWs", "8:1;9:2;15:3", "CoA");
  EXPECT_EQ(engine->FormatMatch("KIT4~%~20")->RelativeId1, percent);
  EXPECT_EQ(engine->FormatMatch("KIT4~x%~20")->RelativeId1, -1);
  EXPECT_EQ(engine->FormatMatch("KIT4~' or '1'='1~20")->RelativeId1, -1);
}

TEST_F(EngineTest, ProfileKitAtEndOneAddsEndTwoAndEmailsMergeOnce) {
  Configure("DNA Segments", "8:1;9:2;11:3;12:4;13:5;14:6;15:7;31:8", "CoA");
  MatchPtr m = engine->FormatMatch("KIT4~NEW1~New  Person~1~10~40~20~");
  EXPECT_EQ(m->ErrorMsg, "");
  EXPECT_EQ(m->RelativeId2, own);
  ASSERT_GT(m->RelativeId1, own);
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {m->RelativeId1}), "New Person");
  // The key map knows the new key at once.
  EXPECT_EQ(engine->ToKeyRelativeId("NEW1"), m->RelativeId1);

  const qint64 known = Known("R1");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(engine->FormatMatch("KIT4~R1~R~1~10~40~20~ann@example.org")->ErrorMsg, "");
  EXPECT_EQ(Text("Select ContactEmail from Relatives where Id = ?", {known}), "ann@example.org");
  EXPECT_TRUE(Text("Select ContactEmail from Relatives where Id = ?", {own}).isEmpty());

  // One key empty and the other known: no relative can be added for it.
  EXPECT_EQ(engine->FormatMatch("KIT4~~~1~10~40~20~")->ErrorMsg, "Relative Not Found");
}

TEST_F(EngineTest, UseCurrentProfileTiesEndOneToTheProfile) {
  Known("R1");
  Configure("DNA Segments", "8:1;12:2;13:3;14:4;15:5", "CoA", "Use Current Profile");
  MatchPtr m = engine->FormatMatch("R1~1~10~40~20");
  EXPECT_EQ(m->ErrorMsg, "");
  EXPECT_EQ(m->RelativeId1, own);
}

TEST_F(EngineTest, SegmentFileImportedTwiceMerges) {
  const qint64 r1 = Known("R1");
  AddKey(r1, "R1B", 4);
  Known("R2");
  Configure("DNA Segments", kSegments, "CoA");
  const QString path = QString(TARNWICK_FIXTURES) + "/import/segments.csv";
  auto importFile = [&] {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    in.readLine();  // heading
    while (!in.atEnd()) {
      const QString line = ImportLines::ConvertToTabDelimitedLine(in.readLine()).trimmed();
      if (!line.isEmpty()) engine->ImportMatch(line);
    }
  };
  importFile();
  // Six lines: four segments (one of a new relative), one refused, one of
  // two keys of the same relative. The new relative adds its own "Added".
  EXPECT_EQ(Tally("Added"), 5);
  EXPECT_EQ(Tally("< Minimum SNPs"), 1);
  EXPECT_EQ(Tally("Format Error"), 1);
  EXPECT_EQ(engine->ProgressCalls.value("DNA Segments"), 4);
  EXPECT_EQ(engine->rIds.size(), 8);
  const qint64 segments = Count("Select count(*) from Matches");
  EXPECT_EQ(segments, 4);
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where ProfileId = ?", {profile}), 4);
  engine->AddToLog("", "Completed", StringFunctions::LogTrailer, 1);
  const QStringList first = LogLines();
  EXPECT_EQ(first.size(), 4);
  EXPECT_EQ(first[1], R"("< Minimum SNPs","KIT4","R1","3","1","2","12","1;50",)");
  EXPECT_EQ(first[2], R"("Format Error","R1","R1B","4","1","20","9","900",)");

  engine->AddToLog("", "Tool: again", StringFunctions::LogHeader, 0);
  engine->rIds.clear();
  importFile();
  EXPECT_EQ(Tally("Merged"), 4);
  EXPECT_EQ(Tally("Added"), 0);
  EXPECT_EQ(Count("Select count(*) from Matches"), segments);
  EXPECT_EQ(engine->rIds.size(), 8);
  engine->AddToLog("", "Completed", StringFunctions::LogTrailer, 1);
  // Only the two refusals are in the file.
  EXPECT_EQ(LogLines().size(), 4);
}

// The profiles page stores a GEDmatch kit upper-cased; the files write it as
// the site shows it. Every kind of line finds a kit held in the stored form;
// at any other source a key is exact.
TEST_F(EngineTest, GedmatchKitsAreFoundInTheFormTheProfilesPageStores) {
  AddKey(own, "VBDIGGHJF", 3);
  const qint64 known = Known("KAB100", 3);
  auto relativesWithKey = [](const QString& key) {
    return Count("Select count(*) from MatchKeys where MatchKey = ?", {key});
  };
  Configure("DNA Segments", kSegments, "GedMatch");
  MatchPtr m = engine->FormatMatch("VBdigghjf~Kab100~1~10000000~40000000~20~500");
  EXPECT_EQ(m->ErrorMsg, "");
  EXPECT_EQ(m->RelativeId2, own);
  EXPECT_EQ(m->RelativeId1, known);
  // The profile's kit in the file's form, a new relative beside it.
  m = engine->FormatMatch("VBdigghjf~NEW9~1~10000000~40000000~20~500");
  EXPECT_EQ(m->ErrorMsg, "");
  EXPECT_EQ(m->RelativeId2, own);
  EXPECT_GT(m->RelativeId1, known);
  EXPECT_EQ(relativesWithKey("VBdigghjf"), 0);

  Configure("ICWs", "8:1;9:2;15:3", "GedMatch");
  m = engine->FormatMatch("VBdigghjf~Kab100~20");
  EXPECT_EQ(m->RelativeId2, own);
  EXPECT_EQ(m->RelativeId1, known);

  Configure("Relatives", "26:1;27:2;48:3", "GedMatch");
  engine->ImportRelative("VBdigghjf~Profile Person~30");
  EXPECT_EQ(Tally("Profile's Own Key"), 1);
  EXPECT_EQ(relativesWithKey("VBdigghjf"), 0);

  Configure("Ahnentafel", "1:1;2:2;3:3", "GedMatch");
  engine->ImportAhnentafel("Kab100~2~John Berg");
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where RelativeId = ?", {known}), 1);

  // Another source: "kit4" is not the profile's "KIT4".
  Configure("DNA Segments", kSegments, "CoA");
  EXPECT_EQ(engine->FormatMatch("kit4~NEW8~1~10~40~20~500")->ErrorMsg, "Relative Not Found");
}
