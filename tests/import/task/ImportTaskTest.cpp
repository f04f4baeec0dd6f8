// The import task run to its end without a window: the file and paste
// readers, the 23andMe edits, the progress posts, the finish-up and the
// ends (normal, Escape, a routine's stop, an unreadable file).

#include <QDir>
#include <QTemporaryDir>

#include "common/ImportFileLines.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "import/engine/EngineFixture.h"
#include "import/task/ImportTask.h"

#include <sqlite3.h>

namespace {

const char* const kRelatives = "26:1;27:2";
const char* const kSegments = "8:1;9:2;12:3;13:4;14:5;15:6;16:7";

class ImportTaskTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    importing.reset();  // the task under way carries its own state
    task = std::make_unique<ImportTask>(*engine);
  }
  void TearDown() override {
    task.reset();
    EngineTest::TearDown();
  }
  QString Write(const QByteArray& bytes, const QString& name = "input.csv") {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }
  // Runs the import of a file (or, without one, of engine->Lines) to its
  // end and returns what it posted.
  QList<QVariantMap> Run(const QString& path = {}) {
    engine->isCSV = !path.isEmpty();
    engine->ImportFile = path;
    engine->ProgressSetup(engine->isCSV ? ImportFileLines::CountRecords(path) : engine->Lines.size() - 1);
    task->ImportData_Run();
    task->RunToEnd();
    return engine->TakePosted();
  }
  static bool Ended(const QList<QVariantMap>& posted, const QString& key) {
    int ends = 0;
    for (const QVariantMap& s : posted) ends += s.contains("Finish") || s.contains("Aborted");
    return ends == 1 && !posted.isEmpty() && posted.last().contains(key);
  }
  // Segment lines of the profile's kit with 20 known relatives, none overlapping.
  QByteArray SegmentFile(int lines) {
    QByteArray bytes = "Key1,Key2,Chr,Start,End,cMs,SNPs\r\n";
    for (int r = 0; r < 20; ++r) Known(QString("R%1").arg(r));
    for (int i = 0; i < lines; ++i)
      bytes += QString("KIT4,R%1,%2,%3,%4,12.5,3000\r\n")
                   .arg(i % 20)
                   .arg(i / 20 % 22 + 1)
                   .arg(1000 * (i / 440 + 1))
                   .arg(1000 * (i / 440 + 1) + 900)
                   .toUtf8();
    return bytes;
  }

  QTemporaryDir dir;
  std::unique_ptr<ImportTask> task;
};

TEST_F(ImportTaskTest, ReadersCountEveryLineAndDispatchTheNonBlankOnes) {
  const struct {
    const char* name;
    bool header;
    QByteArray file;  // empty: the pasted lines below
    QStringList pasted;
    qint64 progress;
    qint64 dispatched;
    QString key;  // a key that must be stored, with its name
    QString name2;
  } cases[] = {
      {"header only", true, "Key,Name\r\n", {}, 1, 0, {}, {}},
      {"empty file", true, "", {}, 0, 0, {}, {}},
      {"blank lines", true, "Key,Name\nD-1,Ann\n\n   \r\nD-2,Bob\n", {}, 4, 2, "D-2", "Bob"},
      {"CR line ends", true, "Key,Name\rD-1,Ann\rD-3,Cy", {}, 2, 2, "D-3", "Cy"},
      {"byte-order mark",
       false,
       "\xEF\xBB\xBF"
       "D-4,Di\n",
       {},
       1,
       1,
       "D-4",
       "Di"},
      {"invalid UTF-8", false, "D-5,An\xFFn\n", {}, 1, 1, "D-5", QString("An") + QChar(0xFFFD) + "n"},
      {"tilde in a file", false, "D-6,~1850 Ed\n", {}, 1, 1, "D-6", "1850 Ed"},
      {"paste: header and one line", true, {}, {"D-7,Fay"}, 1, 1, "D-7", "Fay"},
      {"paste: header dropped", true, {}, {"Key,Name", "D-8,Gus"}, 1, 1, "D-8", "Gus"},
      {"paste: tilde separates", false, {}, {"D-9~Hal", "", "  "}, 3, 1, "D-9", "Hal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Configure("Relatives", kRelatives);
    engine->CurrentTemplate->HasHeaderRow = c.header;
    engine->ProgressCalls.clear();
    engine->Lines = c.pasted;
    const bool file = c.pasted.isEmpty();
    if (!file) engine->CurrentTemplate->InputType = "Paste";
    const QList<QVariantMap> posted = Run(file ? Write(c.file) : QString());
    EXPECT_TRUE(Ended(posted, "Finish"));
    EXPECT_EQ(engine->Progress, c.progress);
    EXPECT_EQ(engine->ProgressCalls.value("Relatives"), c.dispatched);
    EXPECT_TRUE(engine->Lines.isEmpty());
    EXPECT_TRUE(engine->rIds.isEmpty());
    if (!c.key.isEmpty()) {
      EXPECT_EQ(Text("Select RelativeName from Relatives r join MatchKeys k on k.RelativeId = r.Id "
                     "where k.MatchKey = ?",
                     {c.key})
                    .trimmed(),
                c.name2);
    }
  }
  EXPECT_FALSE(App().ImportLocked());
  EXPECT_FALSE(App().ImportRunning());
}

QByteArray Utf16(const QString& text, bool bigEndian) {
  QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
  for (const QChar c : text) {
    const char hi = static_cast<char>(c.unicode() >> 8), lo = static_cast<char>(c.unicode() & 0xFF);
    bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
  }
  return bytes;
}

TEST_F(ImportTaskTest, UnicodeTextFilesAreReadAsUtf16) {
  // Longer than one read, with a name outside the basic plane, so that code
  // units and surrogate pairs fall across the reads.
  const QString odd = QString("J") + QChar(0xF6) + QString::fromUcs4(U"rg \U0001D504");
  QString text = "Key\tName\r\n";
  for (int i = 0; i < 3000; ++i) text += QString("U-%1,%2 %1\r\n").arg(i).arg(odd);
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    Configure("Relatives", kRelatives);
    engine->CurrentTemplate->HasHeaderRow = true;
    const QString path = Write(Utf16(text, bigEndian), bigEndian ? "be.txt" : "le.txt");
    EXPECT_EQ(ImportFileLines::CountRecords(path), 3000);
    EXPECT_TRUE(Ended(Run(path), "Finish"));
    EXPECT_EQ(engine->Progress, 3000);
    EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchKey like 'U-%'"), 3000);
    for (const int i : {0, 1234, 2999}) {
      EXPECT_EQ(Text("Select RelativeName from Relatives r join MatchKeys k on k.RelativeId = r.Id "
                     "where k.MatchKey = ?",
                     {QString("U-%1").arg(i)}),
                QString("%1 %2").arg(odd).arg(i));
    }
  }
}

TEST_F(ImportTaskTest, FileWithNulBytesIsRefusedOnceAndNothingStored) {
  QByteArray good;
  for (int i = 0; i < 700; ++i) good += QString("B-%1,Name %1\n").arg(i).toUtf8();
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"binary", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + QByteArray(5000, '\x01')},
      {"NUL after 700 good lines", good + QByteArray("\0", 1)},
      {"UTF-16 without its mark", Utf16("Key,Name\r\nB-1,Ann\r\n", false).mid(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Configure("Relatives", kRelatives);
    const QString path = Write(c.bytes);
    EXPECT_EQ(ImportFileLines::CountRecords(path), 0);
    EXPECT_TRUE(Ended(Run(path), "Aborted"));
    EXPECT_EQ(engine->ErrorMessages.size(), 1);
    EXPECT_EQ(Tally("Not a text file"), 1);
    EXPECT_EQ(engine->ProgressCalls.value("Relatives"), 0);
    EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchKey like 'B-%'"), 0);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "\"Not a text file\",\"" + path + "\",");
    EXPECT_FALSE(App().ImportLocked());
  }
}

// A line over the bound (here 10 MB of one name, and one just over the
// bound in characters of two UTF-8 bytes) is refused with one log entry of
// its own, and the lines around it are stored.
TEST_F(ImportTaskTest, OverLongLineIsRefusedOnItsOwnAndTheImportGoesOn) {
  const qsizetype bound = ImportFileLines::kMaxLineChars;
  const struct {
    const char* name;
    QByteArray line;
  } cases[] = {
      {"10 MB", "L-2," + QByteArray(10 * 1024 * 1024, 'x')},
      {"one character over", "L-2," + QString(bound - 3, QChar(0xE9)).toUtf8()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Configure("Relatives", kRelatives);
    engine->CurrentTemplate->HasHeaderRow = true;
    engine->ProgressCalls.clear();
    const QString path = Write("Key,Name\r\nL-1,Ann\r\n" + c.line + "\r\nL-3,Cy\r\n");
    EXPECT_TRUE(Ended(Run(path), "Finish"));
    EXPECT_EQ(engine->Progress, 3);
    EXPECT_EQ(engine->ProgressCalls.value("Relatives"), 2);
    EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchKey in ('L-1', 'L-3')"), 2);
    EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchKey = 'L-2'"), 0);
    EXPECT_EQ(Count("Select count(*) from Relatives where length(RelativeName) > 1000"), 0);
    EXPECT_EQ(Tally("Line longer than 1,048,576 characters"), 1);
    EXPECT_EQ(LogLines().filter("Line longer").join('|'), "\"Line longer than 1,048,576 characters\",\"Line 3\",");
    Db()->Execute("Delete from MatchKeys where MatchKey like 'L-%'");
  }
  // A line of exactly the bound is taken whole.
  const QString path = Write("L-4," + QByteArray(bound - 4, 'y') + "\n");
  ImportFileLines reader;
  ASSERT_TRUE(reader.Open(path));
  QString line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_FALSE(reader.TooLong());
  EXPECT_EQ(line.size(), bound);
}

TEST_F(ImportTaskTest, TwentyThreeAndMeEditsByProviderAndSource) {
  const QString profile = "https://you.23andme.com/user/?profile=";
  const QString compare = "https://you.23andme.com/tools/compare/match/?remote_id=";
  const struct {
    const char* provider;
    QString line;
    QString edited;
  } cases[] = {
      {"23andMe", "Ann / Bob vs Cy~x", "Ann~Bob~Cy~x"},
      {"Pellhaven", "Ann / Bob / Cy", "Ann~Bob / Cy"},
      {"23andMe", profile + "abc~" + compare + "xyz", "abc~xyz"},
      {"23andMe", "Ann VS Bob", "Ann~Bob"},
      // The first place that matches in any case, past near misses and with
      // the line ending inside a partial match.
      {"23andMe", "Al vx Bo vS Cy vs", "Al vx Bo~Cy vs"},
      {"23andMe", "Ann /Bob / Cy /", "Ann /Bob~Cy /"},
      {"23andMe", "HTTPS://YOU.23andMe.COM/USER/?PROFILE=abc~x", "abc~x"},
      {"Tool", "Ann / Bob vs Cy", "Ann / Bob vs Cy"},
  };
  Configure("Relatives", kRelatives, "23andMe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    engine->CurrentTemplate->Provider = c.provider;
    EXPECT_EQ(task->Mod23andMe(c.line), c.edited);
  }
  // The edits follow the source: another source keeps " vs " in the name.
  for (const char* source : {"23andMe", "CoA"}) {
    SCOPED_TRACE(source);
    Configure("Relatives", kRelatives, source);
    engine->CurrentTemplate->Provider = "23andMe";
    const QString key = QString("K-") + source;
    task->ProcessLine(key + "~Ann vs Bob");
    EXPECT_EQ(Text("Select RelativeName from Relatives r join MatchKeys k on k.RelativeId = r.Id "
                   "where k.MatchKey = ?",
                   {key}),
              QString(QString(source) == "CoA" ? "Ann vs Bob" : "Ann"));
  }
}

TEST_F(ImportTaskTest, ProgressRateTextAndStopQuestionPosts) {
  for (const auto& [count, rate] :
       std::vector<std::pair<qint64, qint64>>{{0, 1}, {19, 1}, {20, 2}, {39, 2}, {100, 6}, {1000, 51}, {10000, 501}})
    EXPECT_EQ(ImportEngine::ToProgressRate(count), rate) << count;

  engine->ProgressSetup(2200);
  engine->Progress = 1234;
  for (int i = 0; i < 7; ++i) engine->AddToLog("Name Blank", "x", StringFunctions::LogRecord, 0);
  const QVariantMap set{{"MainProgressBar", 1}, {"UpdateType", "Relatives"}};
  EXPECT_EQ(engine->ProgressText(set), "Relatives Processed 1,234 (56%)   Skipped: 7");
  engine->ErrorMessages.clear();
  EXPECT_EQ(engine->ProgressText({{"MainProgressBar", 1}}), "Processed 1,234 (56%)");
  engine->ProgressSetup(0);
  engine->Progress = 1;
  EXPECT_EQ(engine->ProgressText({}), "Processed 1 (100%)");

  // One post per ProgressRate lines; no stop question with PauseImport 0.
  engine->TakePosted();
  App().Options->PauseImport = 0;
  engine->ImportStarted = QDateTime::currentDateTime().addSecs(-3600);
  engine->ProgressSetup(100);
  for (engine->Progress = 1; engine->Progress <= 100; ++engine->Progress) engine->ProgressUpdate("Relatives");
  const QList<QVariantMap> posted = engine->TakePosted();
  ASSERT_EQ(posted.size(), 16);
  for (const QVariantMap& s : posted) EXPECT_FALSE(s.contains("PauseImport"));
  EXPECT_EQ(posted.last().value("MainProgressBar").toLongLong(), 16);
  EXPECT_EQ(posted.last().value("UpdateType").toString(), "Relatives");

  // PauseImport 2: asked once two minutes have passed, then counted afresh.
  App().Options->PauseImport = 2;
  engine->ImportStarted = QDateTime::currentDateTime().addSecs(-121);
  engine->Progress = 1;
  engine->ProgressUpdate("Relatives");
  engine->ProgressUpdate("Relatives");
  App().Options->PauseImport = 0;
  const QList<QVariantMap> asked = engine->TakePosted();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("PauseImport"));
  EXPECT_LT(engine->ImportStarted.secsTo(QDateTime::currentDateTime()), 5);
}

TEST_F(ImportTaskTest, EscapeInTheMiddleKeepsTheHandledLinesAndRecomputesTheirTotals) {
  Configure("DNA Segments", kSegments);
  engine->CurrentTemplate->HasHeaderRow = true;
  const QString path = Write(SegmentFile(200));
  // Escape answered Yes while the progress of line 110 is shown.
  engine->OnPosted = [&] {
    if (task->isRunning() && engine->Progress >= 100) task->RequestAbort();
  };
  const QList<QVariantMap> posted = Run(path);
  engine->OnPosted = nullptr;
  EXPECT_TRUE(Ended(posted, "Aborted"));
  EXPECT_EQ(engine->Progress, 110);
  EXPECT_EQ(Count("Select count(*) from Matches"), 110);
  EXPECT_FALSE(App().ImportLocked());
  EXPECT_FALSE(App().ImportRunning());
  EXPECT_FALSE(task->AbortRequested());
  // Every relative that received segments has its totals with the profile.
  RowSetPtr rs = Db()->Select(
      "Select p.RelativeId, count(*), (Select NumSegments from ICWs i where ? in (i.RelativeId1, i.RelativeId2) "
      "and p.RelativeId in (i.RelativeId1, i.RelativeId2)) from ProfileToMatches p where p.ProfileId = ? "
      "group by p.RelativeId",
      {own, profile});
  ASSERT_TRUE(rs);
  ASSERT_EQ(rs->RowCount(), 20);
  for (int i = 0; i < rs->RowCount(); ++i) EXPECT_EQ(rs->At(i, 2).IntegerValue(), rs->At(i, 1).IntegerValue());
  EXPECT_TRUE(engine->rIds.isEmpty());

  // A second import of the same file stores the rest; the rest merge.
  engine->TakePosted();
  Configure("DNA Segments", kSegments);
  engine->CurrentTemplate->HasHeaderRow = true;
  EXPECT_TRUE(Ended(Run(path), "Finish"));
  EXPECT_EQ(Count("Select count(*) from Matches"), 200);
  EXPECT_EQ(Tally("Merged") + Tally("Duplicate"), 110);
}

// On a large project the read of the source's keys and the opening of the
// import (its trace, the switch to WAL, its transaction) each take a good
// part of a slice: the keys are read in a slice of their own, and the
// trace's commit, which syncs the file, runs beside the window.
TEST_F(ImportTaskTest, TheFirstSliceReadsTheKeysAloneAndTheTraceIsCommittedBesideTheWindow) {
  Configure("DNA Segments", kSegments);
  engine->CurrentTemplate->HasHeaderRow = true;
  const QString path = Write(SegmentFile(10));
  engine->isCSV = true;
  engine->ImportFile = path;
  engine->ProgressSetup(ImportFileLines::CountRecords(path));
  task->ImportData_Run();
  ASSERT_TRUE(task->Step());
  EXPECT_TRUE(engine->isPrepared());
  EXPECT_TRUE(App().ImportLocked());
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  EXPECT_EQ(Count("Select count(*) from ImportsUnderWay"), 0);
  EXPECT_EQ(engine->Progress, 0);
  ASSERT_TRUE(task->Step());
  EXPECT_TRUE(task->RunsBeside());
  task->WaitBeside();
  EXPECT_EQ(Db()->TransactionDepth(), 1);
  EXPECT_EQ(Count("Select count(*) from ImportsUnderWay"), 1);
  EXPECT_EQ(engine->Progress, 0);
  task->RunToEnd();
  EXPECT_TRUE(Ended(engine->TakePosted(), "Finish"));
  EXPECT_EQ(Count("Select count(*) from Matches"), 10);
  EXPECT_EQ(Count("Select count(*) from ImportsUnderWay"), 0);
}

// The statements an import keeps for its lines and totals go with its end:
// a statement still prepared on a connection keeps the connection's close
// from ending at once, and the close then ends in whatever first prepares
// a statement of the kind on the next project (a pause of a good part of a
// second on a large one).
TEST_F(ImportTaskTest, AnImportLeavesNoStatementPreparedOnTheConnection) {
  auto prepared = [] {
    int n = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(Db()->Handle(), nullptr); st; st = sqlite3_next_stmt(Db()->Handle(), st))
      ++n;
    return n;
  };
  const int before = prepared();
  Configure("DNA Segments", kSegments);
  engine->CurrentTemplate->HasHeaderRow = true;
  EXPECT_TRUE(Ended(Run(Write(SegmentFile(40))), "Finish"));
  EXPECT_EQ(Count("Select count(*) from Matches"), 40);
  EXPECT_EQ(prepared(), before);
}

TEST_F(ImportTaskTest, RoutineStopAndUnreadableFileEndAborted) {
  Configure("Relatives", kRelatives);
  QByteArray bytes;
  for (int i = 0; i < 50; ++i) bytes += QString("S-%1,Name %1\n").arg(i).toUtf8();
  engine->OnPosted = [&] {
    if (task->isRunning() && engine->Progress >= 20) engine->StopRequested = true;
  };
  EXPECT_TRUE(Ended(Run(Write(bytes)), "Aborted"));
  engine->OnPosted = nullptr;
  EXPECT_EQ(engine->Progress, 21);  // rate 3: the post of line 21 stops it
  EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchKey like 'S-%'"), 21);
  EXPECT_FALSE(engine->StopRequested);

  // The file went away between the count and the run.
  Configure("Relatives", kRelatives);
  engine->isCSV = true;
  engine->ImportFile = dir.filePath("gone.csv");
  task->ImportData_Run();
  task->RunToEnd();
  EXPECT_TRUE(Ended(engine->TakePosted(), "Aborted"));
  EXPECT_EQ(Tally("Cannot read import file"), 1);
  EXPECT_FALSE(App().ImportLocked());
}

TEST_F(ImportTaskTest, TreeImportNamesGroupsOnlyWhenItCompletes) {
  const char* const tree = "1:1;2:2;3:3;51:4;52:5;4:6;6:7;5:8;7:9";
  for (int i = 0; i < 30; ++i) Known(QString("T%1").arg(i));
  QStringList lines;
  for (int i = 0; i < 30; ++i) {
    lines << QString("T%1~1~Person %1~~~1900~~~").arg(i) << QString("T%1~2~~John~Smith~1870~~~").arg(i)
          << QString("T%1~3~~Mary~Jones~1875~~~").arg(i);
  }
  const QString locked = "Select count(*) from Relatives where AhnentafelLocked = 1";
  // Stopped after half the lines: nothing is named, so nothing is locked.
  Configure("Ahnentafel", tree, "CoA");
  engine->CurrentTemplate->InputType = "Paste";
  engine->Lines = lines;
  engine->OnPosted = [&] {
    if (task->isRunning() && engine->Progress >= 45) task->RequestAbort();
  };
  EXPECT_TRUE(Ended(Run(), "Aborted"));
  engine->OnPosted = nullptr;
  EXPECT_EQ(Count(locked), 0);
  EXPECT_GT(Count("Select count(*) from Ahnentafels"), 0);

  // The second import completes the trees and names them.
  Configure("Ahnentafel", tree, "CoA");
  engine->Lines = lines;
  EXPECT_TRUE(Ended(Run(), "Finish"));
  EXPECT_EQ(Count("Select count(*) from Ahnentafels"), 90);
  EXPECT_EQ(Count(locked), 30);
}

}  // namespace
