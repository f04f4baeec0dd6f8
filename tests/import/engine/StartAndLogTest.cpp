// The start computations of an import and the import log with its counts.

#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <stdexcept>

#include <sqlcipher/sqlite3.h>

#include "EngineFixture.h"
#include "core/ProjectDatabase.h"

using namespace StringFunctions;

// Runs ImportEngine on the fixture's database and checks what a run leaves behind: the counts, the
// log file and the row in ImportList. The first two tests cover what is worked out before the
// first line, from the column map and the template. The others call Configure before they log,
// then hand outcomes to AddToLog or whole lines to ImportMatch and ProcessLine, and several close
// the run with a LogTrailer call. Title, tallies and stop flag live in the engine, so a later call
// sees what earlier ones left.
TEST_F(EngineTest, MinimumColumnCountAndKindFromTheMap) {
  // The result is the highest number after a colon, here 8 from 14:8. The entry 5:x, which has no
  // number, and 7, which has no colon, do not spoil it.
  EXPECT_EQ(ImportEngine::ToMinimumColumnCount(QString("12:3;5:x;7;9:2:4;14:8").split(';')), 8);
  // With no output column above zero the result is 0; the -3 does not carry through.
  EXPECT_EQ(ImportEngine::ToMinimumColumnCount(QString("1:0;2:-3").split(';')), 0);
  // 4.9 is cut to 4, not rounded to 5.
  EXPECT_EQ(ImportEngine::ToMinimumColumnCount(QString("8:4.9").split(';')), 4);
  // The table name is matched in any letter case, and "Other" gives NoImportType. For ICWs the
  // number of map entries counts as well: two or five give ICWTotals, six give ICWTriangulations.
  // The third row repeats the five entries of the first, and its closing semicolon makes split
  // return a sixth, empty one.
  struct Case {
    const char* table;
    const char* map;
    qint64 kind;
  } cases[] = {
      {"ICWs", "8:1;9:2;15:3;60:4;61:5", ICWTotals},
      {"ICWs", "8:2;9:5;12:1;13:8;14:9;15:10", ICWTriangulations},
      {"ICWs", "8:1;9:2;15:3;60:4;61:5;", ICWTriangulations},  // the empty entry counts
      {"icws", "8:1;9:2", ICWTotals},
      {"dna segments", "8:1", SegmentLines},
      {"Relatives", "26:1", RelativeLines},
      {"AHNENTAFEL", "1:1", AhnentafelLines},
      {"Other", "1:1", NoImportType},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImportEngine::ToImportType(c.table, QString(c.map).split(';')), c.kind) << c.table << " " << c.map;
}

TEST_F(EngineTest, StartComputationsSetTheStateAndTheLockedRelatives) {
  // -1 tells an engine that was never started from one whose map yields no column, which gives 0.
  EXPECT_EQ(engine->ImportMinimumColumnCount, -1);
  EXPECT_EQ(engine->ImportType, NoImportType);
  const qint64 locked = AddRelative("Locked");
  // The lock has to be stored before Configure, because the start of an Ahnentafel import collects
  // the locked relatives.
  Db()->Execute("Update Relatives set AhnentafelLocked = 1 where Id = ?", {locked});
  Configure("Ahnentafel", "1:1;2:2;3:3", "CoA");
  EXPECT_EQ(engine->ImportType, AhnentafelLines);
  EXPECT_EQ(engine->LockedrIds, QSet<qint64>{locked});
  EXPECT_FALSE(engine->UseCurrentProfile);
  EXPECT_TRUE(engine->isCSV);
  EXPECT_EQ(engine->MatchSource, "CoA");
  // The title joins the tool's and the template's name with a colon; the log header and the
  // history row below use the same text.
  EXPECT_EQ(engine->ImportTitle, "Tool: Test Template");

  // A later segment import leaves the locked set as it was.
  Configure("DNA Segments", "8:1;9:2", "CoA", "Use Current Profile");
  EXPECT_EQ(engine->ImportType, SegmentLines);
  EXPECT_TRUE(engine->UseCurrentProfile);
  EXPECT_EQ(engine->LockedrIds, QSet<qint64>{locked});

  // No to the profile question keeps the previous kind.
  auto t = std::make_shared<DataTemplate>(*engine->CurrentTemplate);
  t->DatabaseTable = "Relatives";
  engine->CurrentTemplate = t;
  QStringList statuses;
  engine->Hooks.SetStatus = [&](const QString& s) { statuses << s; };
  EXPECT_EQ(engine->StartComputations(App().Main().CurrentProfile(), "Tool", "X", [] { return false; }),
            ImportEngine::StartResult::Cancelled);
  EXPECT_EQ(engine->ImportType, SegmentLines);
  // The engine's CurrentTemplate and t share one object, so emptying the columns here reaches the
  // engine without a new assignment.
  t->InputColumns.clear();
  EXPECT_EQ(engine->StartComputations(App().Main().CurrentProfile(), "Tool", "X"),
            ImportEngine::StartResult::BadTemplate);
  // Each refused start reports one status text, in the order of the two calls.
  EXPECT_EQ(statuses, QStringList({"Import Cancelled", "Bad Template"}));
}

TEST_F(EngineTest, LogRunWritesHeaderRejectedRecordsAndTrailer) {
  Configure("Relatives", "26:1;27:2;28:3");
  engine->AddToLog("Added", "", LogRecord, 0);
  engine->AddToLog("Duplicate", "a~b", LogRecord, 0);
  engine->AddToLog("Too few columns", "k~Ann", LogRecord, 0);
  // All three outcomes get an entry in ErrorMessages, but only "Added" raises RecordsAdded, and a
  // duplicate is not an error, which leaves "Too few columns" as the one that CheckForErrors
  // counts.
  EXPECT_EQ(engine->RecordsAdded, 1);
  EXPECT_EQ(engine->CheckForErrors(), 1);
  EXPECT_EQ(engine->ErrorMessages.size(), 3);
  engine->AddToLog("", "Completed", LogTrailer, 1);
  const QStringList lines = LogLines();
  // Header, one rejected record and trailer. The added and the duplicate record write no line.
  ASSERT_EQ(lines.size(), 3) << lines.join("\n").toStdString();
  const QString stamp = R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})";
  EXPECT_TRUE(QRegularExpression("^-----   Tool: Test Template " + stamp + "  -----$").match(lines[0]).hasMatch());
  // The record's fields are parted by "~" on the way in. Each is written in quotes with a comma
  // after it, the last one too.
  EXPECT_EQ(lines[1], R"("Too few columns","k","Ann",)");
  EXPECT_TRUE(QRegularExpression("^-----   Finished at " + stamp + "  -----$").match(lines[2]).hasMatch());
  // The trailer recorded the run in the import history.
  EXPECT_EQ(
      Count("Select Added from ImportList where ProfileId = ? and TemplateName = ?", {profile, "Tool: Test Template"}),
      1);
  // The trailer empties the title, which is why the query above spells it out instead of reading
  // it from the engine.
  EXPECT_TRUE(engine->ImportTitle.isEmpty());
}

// The import's end, with no task under way any more: the history row's
// commit (a sync of the file under the user's journal mode) runs beside the
// window, not on its thread.
TEST_F(EngineTest, TheTrailersHistoryRowCommitsBesideTheWindow) {
  Configure("Relatives", "26:1;27:2;28:3");
  engine->AddToLog("Added", "", LogRecord, 0);
  importing.reset();
  struct Seen {
    QString sql;
    bool here;
  };
  // Notes each statement that starts on the connection and whether it starts on the window's
  // thread. The window member is set when the object is built, so it has to be built on the test's
  // own thread.
  struct Trace {
    std::vector<Seen> seen;
    QThread* window = QThread::currentThread();
    // SQLite takes a plain function pointer, so this is static and gets its object back through
    // the context argument.
    static int Hit(unsigned, void* self, void* stmt, void*) {
      auto* t = static_cast<Trace*>(self);
      t->seen.push_back(
          {QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))), QThread::currentThread() == t->window});
      return 0;
    }
  } trace;
  sqlite3_trace_v2(Db()->Handle(), SQLITE_TRACE_STMT, &Trace::Hit, &trace);
  // The callback given to the trailer answers true, so a true result means that the trailer has
  // reported its end before the trace is read.
  EXPECT_TRUE(
      AnswerOf([&](auto then) { engine->AddToLog("", "Completed", LogTrailer, 1, [then] { then(true); }); }, false));
  // Tracing ends before any assertion can leave the test, since the connection would otherwise
  // keep a pointer to the local trace object.
  sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr);
  const auto row = std::find_if(trace.seen.begin(), trace.seen.end(),
                                [](const Seen& s) { return s.sql.contains("ImportList", Qt::CaseInsensitive); });
  ASSERT_NE(row, trace.seen.end());
  // The search starts at the history row's statement, so a COMMIT of earlier work cannot be taken
  // for this one.
  const auto commit = std::find_if(row, trace.seen.end(), [](const Seen& s) { return s.sql == "COMMIT"; });
  // A row written outside a transaction is committed by SQLite without a COMMIT statement, so
  // finding none means that it was stored alone.
  ASSERT_NE(commit, trace.seen.end()) << "the row committed on its own, here";
  EXPECT_FALSE(commit->here);
  EXPECT_EQ(
      Count("Select Added from ImportList where ProfileId = ? and TemplateName = ?", {profile, "Tool: Test Template"}),
      1);
}

TEST_F(EngineTest, RecordValuesAreQuotedCleanedAndDefused) {
  Configure("Relatives", "26:1;27:2");
  engine->AddToLog("added", "x", LogRecord, 0);   // any letter case counts as added
  engine->AddToLog(" Added", "x", LogRecord, 0);  // a leading blank makes another message
  engine->AddToLog("Key Blank", "a\r\nb~c\nd~e\rf~~say \"hi\"~=HYPERLINK(1)~-12.5~@x~+", LogRecord, 0);
  engine->AddToLog("Database Error: disk full", "", LogRecord, 0);
  engine->AddToLog("Ahnentafel Locked", "a~b", LogRecord, 0);
  engine->AddToLog("", "a~b", LogRecord, 0);
  EXPECT_EQ(engine->RecordsAdded, 1);
  // Everything but the first call counts as an error: " Added", the blank key, the database error,
  // the locked ahnentafel and even the empty message.
  EXPECT_EQ(engine->CheckForErrors(), 5);
  const QStringList lines = LogLines();
  // Header plus three records. The locked ahnentafel and the empty message are counted but not
  // written.
  ASSERT_EQ(lines.size(), 4) << lines.join("\n").toStdString();
  EXPECT_EQ(lines[1], R"(" Added","x",)");
  // CR LF, LF and CR each become one semicolon, so a record stays on one line. Inner quotes are
  // doubled and an empty field is kept. Text that begins with =, @ or + gets an apostrophe in
  // front, so that a spreadsheet does not read it as a formula, while -12.5 is a number and stays
  // as it is.
  EXPECT_EQ(lines[2], R"x("Key Blank","a;b","c;d","e;f","","say ""hi""","'=HYPERLINK(1)","-12.5","'@x","'+",)x");
  EXPECT_EQ(lines[3], R"("Database Error: disk full",)");
}

TEST_F(EngineTest, NoLogFileKeepsTheCounts) {
  QFile::remove(ImportEngine::LogFilePath());
  // Cleared before Configure, so that neither the start nor a later record or trailer creates the
  // file again.
  engine->LogFileAvailable = false;
  Configure("Relatives", "26:1;27:2");
  engine->AddToLog("Too few columns", "a", LogRecord, 0);
  engine->AddToLog("", "Aborted", LogTrailer, 1);
  EXPECT_FALSE(QFile::exists(ImportEngine::LogFilePath()));
  EXPECT_EQ(engine->CheckForErrors(), 1);
  EXPECT_EQ(ErrorMessage(engine->ErrorMessages[0]).FormatErr(), "Too few columns: 1");
}

TEST_F(EngineTest, TrailerOfAnEmptyRunSetsTheStatus) {
  QStringList statuses;
  int signals_ = 0;
  engine->Hooks.SetStatus = [&](const QString& s) { statuses << s; };
  engine->Hooks.Signal = [&] { ++signals_; };
  Configure("Relatives", "26:1;27:2");
  engine->AddToLog("", "Aborted", LogTrailer, 1);
  // No outcome was logged in this run, so the trailer reports through the status hook instead.
  EXPECT_EQ(statuses, QStringList{"Import aborted"});
  EXPECT_EQ(signals_, 1);
}

TEST_F(EngineTest, DatabaseErrorDuringALineIsLoggedAndTheImportGoesOn) {
  Configure("DNA Segments", "8:1;9:2;12:3;13:4;14:5;15:6");
  const qint64 rel = Known("R1");
  // Segments can no longer be written; the store's error reaches the log.
  Db()->Execute("Create Trigger NoSegments Before Insert on Matches Begin Select Raise(Abort, 'no segments'); End");
  engine->ImportMatch("KIT4~R1~1~10~40~20");
  EXPECT_EQ(Tally("Database Error: no segments"), 1);
  // The one refused insert is tallied twice, under the store's own error and as a format error.
  EXPECT_EQ(Tally("Format Error"), 1);
  Db()->Execute("Drop Trigger NoSegments");
  engine->ImportMatch("KIT4~R1~2~10~40~20");
  EXPECT_EQ(Tally("Added"), 1);
  // The relative may stand in either column of the stored match, so both are asked.
  EXPECT_EQ(Count("Select count(*) from Matches where RelativeId2 = ? or RelativeId1 = ?", {rel, rel}), 1);
  const QStringList lines = LogLines();
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[1].startsWith(R"("Database Error: )")) << lines[1].toStdString();
}

TEST_F(EngineTest, FailedMergeIsLoggedAndMakesNoSecondCopy) {
  Configure("DNA Segments", "8:1;9:2;12:3;13:4;14:5;15:6");
  Known("R1");
  engine->ImportMatch("KIT4~R1~1~10~40~20");
  ASSERT_EQ(Count("Select count(*) from Matches"), 1);
  // The trigger refuses updates only. An insert would still succeed, so a merge that fell back to
  // adding a row would show as a count of 2.
  Db()->Execute("Create Trigger NoWiden Before Update on Matches Begin Select Raise(Abort, 'no widening'); End");
  // 5 to 45 encloses the stored 10 to 40 for the same kit and relative, so the engine tries to
  // widen that row.
  engine->ImportMatch("KIT4~R1~1~5~45~25");
  EXPECT_EQ(Tally("Match Merge Error"), 1);
  EXPECT_EQ(Count("Select count(*) from Matches"), 1);
  EXPECT_EQ(Count("Select count(*) from Matches where StartPoint = 10"), 1);
  const QStringList lines = LogLines();
  EXPECT_EQ(lines.last(), R"("Match Merge Error","KIT4","R1","1","5","45","25",)");
}

namespace {

// Raises from the progress call of the given handled line, as a failure in
// the middle of a line routine would.
class RaisingEngine : public ImportEngine {
 public:
  // Counts down once per call: with raiseAt at 2 the first call leaves 1, the second reaches 0 and
  // throws, and the third finds 0 and passes. The base version runs first, so the progress is
  // updated even for the call that throws.
  void ProgressUpdate(const QString& kind) override {
    ImportEngine::ProgressUpdate(kind);
    if (raiseAt > 0 && --raiseAt == 0) throw std::runtime_error("raised mid-line");
  }
  // At 0 the engine never raises.
  int raiseAt = 0;
};

}  // namespace

TEST_F(EngineTest, ALineThatRaisesIsLoggedAbortedAndOnlyARelativeLineStopsTheImport) {
  Known("S1");
  struct Case {
    const char* table;
    const char* map;
    QStringList lines;
    const char* abortedRecord;
    bool stops;
    qint64 added;
  } cases[] = {
      {"Relatives", "26:1;27:2", {"R-1~Ann", "R-2~Bob", "R-3~Cy"}, R"("Import Aborted","R-2","Bob",)", true, 2},
      {"DNA Segments",
       "8:1;9:2;12:3;13:4;14:5;15:6",
       {"KIT4~S1~1~10~40~20", "KIT4~S1~2~10~40~20", "KIT4~S1~3~10~40~20"},
       R"("Import Aborted","KIT4","S1","2","10","40","20",)",
       false,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    engine.reset();  // the old engine uninstalls the log route when it goes
    auto raising = std::make_unique<RaisingEngine>();
    raising->raiseAt = 2;
    QStringList statuses;
    raising->Hooks.SetStatus = [&](const QString& s) { statuses << s; };
    engine = std::move(raising);
    Configure(c.table, c.map);
    int handled = 0;
    // The task's loop: the stop flag is read before every line.
    for (const QString& line : c.lines) {
      // Without this check the relative import would go on to R-3, as ProcessLine only sets the
      // flag.
      if (engine->StopRequested) break;
      engine->ProcessLine(line);
      ++handled;
    }
    EXPECT_EQ(engine->StopRequested, c.stops);
    EXPECT_EQ(handled, c.stops ? 2 : 3);
    EXPECT_EQ(Tally("Import Aborted"), 1);
    // The line that raised is counted as added as well as aborted: two of two for the relatives,
    // three of three for the segments.
    EXPECT_EQ(engine->RecordsAdded, c.added);
    engine->AddToLog("", c.stops ? "Aborted" : "Completed", LogTrailer, 1);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 3) << lines.join("\n").toStdString();
    EXPECT_EQ(lines[1], c.abortedRecord);
    EXPECT_TRUE(lines[2].startsWith("-----   Finished at ")) << lines[2].toStdString();
    // An outcome was logged, so the trailer leaves the status alone.
    EXPECT_TRUE(statuses.isEmpty()) << statuses.join('|').toStdString();
    // Both rounds store their run under the same title, so the newest row has to come first.
    EXPECT_EQ(Count("Select Added from ImportList where ProfileId = ? and TemplateName = ? Order By Id Desc",
                    {profile, "Tool: Test Template"}),
              c.added);
  }
  // What was stored before the stop stays; the line after it was never read.
  EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchKey in ('R-1', 'R-2')"), 2);
  EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchKey = 'R-3'"), 0);
}
