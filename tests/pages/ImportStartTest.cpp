// Starting, running and ending a template import inside the real main
// window, offscreen: every way the start ends, the menu command with its log
// file, and the one end step whatever reaches it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "import/engine/ImportEngine.h"
#include "import/task/ImportTask.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/dataimport/ImportDataControl.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"
#include "ui/ListBox.h"
#include "ui/SourcePopups.h"

namespace {

// Drives the Data Import page of a running program with one profile. The page's file dialog and
// paste window answer from chosen and pasted. A test begins with StartImport() or the menu
// command, then either lets the event loop run the task's slices or calls RunToEnd() and
// DeliverUpdates() itself. RunEventLoopToTheEnd() waits for what is left, after which
// isEndPending() tells whether the end step has run.
class ImportStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App().Options->ShowImportMsg = false;
    const TestProfile pat = AddTestProfile("Pat", "KIT4", 4);
    own = pat.RelativeId;
    profile = pat.Id;
    window = StartProgram<MainWindow>(project);
    frame = window->Frame();
    frame->LoadProfileNames();
    App().AppLoaded = true;
    window->show();
    QApplication::processEvents();
    page = frame->DataImport();
    // An import asks for its file through this function, so noting the title shows that a start
    // got as far as the dialog. While chosen is empty the answer is that of a cancelled dialog.
    page->ChooseFile = [this](const QString& title) {
      titles << title;
      return chosen;
    };
    // An empty pasted list stands for a paste window closed without lines.
    page->CollectPastedLines = [this](const QString&, QStringList& lines) { lines = pasted; };
  }
  // App() outlives the test, so its flag, hooks and profile are reset here. The hooks are taken
  // off before the window goes, so that nothing reaches a destroyed window through them.
  void TearDown() override {
    App().AppLoaded = false;
    App().SetMainHooks(nullptr);
    window.reset();
    SetTestProfile(nullptr);
  }

  // The defaults describe a CSV file with a header row that asks no profile question and is
  // recorded in ImportList; a test names only what differs. The "~" in the instructions comes out
  // as a line break on the page.
  void AddTemplate(const QString& description, const QString& table, const QString& map, const QString& input = ".csv",
                   const QString& location = "Not Applicable", bool header = true, bool record = true) {
    Db()->AddRow("Templates", DatabaseRow()
                                  .Set("Provider", "Tool")
                                  .Set("DataSource", "CoA")
                                  .Set("Description", description)
                                  .Set("DatabaseTable", table)
                                  .Set("InputColumns", map)
                                  .Set("Instructions", "Step one~Step two")
                                  .Set("InputType", input)
                                  .Set("ProfileLocation", location)
                                  .Set("HasHeaderRow", header)
                                  .Set("RecordImport", record));
  }
  QString LogPath() const { return ImportEngine::LogFilePath(); }
  // A missing log and an empty one both give an empty list. Empty parts are dropped, so the break
  // that ends the last line adds no entry and "old run\r\n" counts as one line.
  QStringList LogLines() const {
    QFile f(LogPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  }
  // Each call overwrites the same import.csv, so a test has one import file at a time. The QFile
  // closes as the function returns, which writes out the bytes before an import reads them.
  QString WriteFile(const QByteArray& bytes) {
    const QString path = QDir(project.Documents().Path()).filePath("import.csv");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }
  bool BarShown() const { return !frame->MenuBar()->isHidden(); }
  // Lets the task's slices and the page's handler run until the end step.
  void RunEventLoopToTheEnd() {
    // The limit of 60 seconds keeps an import that never ends from hanging the run. Reaching it
    // fails nothing here, so a test that depends on the end checks isEndPending() afterwards.
    QElapsedTimer waited;
    waited.start();
    while (page->isEndPending() && waited.elapsed() < 60000) {
      QApplication::processEvents();
      QThread::msleep(2);
    }
  }
  qint64 Count(const QString& sql) { return Db()->Select(sql)->ColumnAt(0).IntegerValue(); }

  MessageRecorder messages;
  TestProject project;
  // Declared after project, so even without TearDown() the window would be destroyed before the
  // project it works on.
  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  ImportDataControl* page = nullptr;
  qint64 own = -1, profile = -1;
  QStringList titles;
  QString chosen;
  QStringList pasted;
};

// The refusal has to come before the file dialog and before the import lock. The template and the
// import file are written first, while the project can still be changed; it is then closed and
// opened again with its file read-only.
TEST_F(ImportStartTest, ReadOnlyProjectRefusesTheImportWithTheMessageOfTheOpen) {
  AddTemplate("Segments here", "DNA Segments", "8:1;9:2;12:3;13:4;14:5;15:6;16:7");
  chosen = WriteFile("Key1,Key2,Chr,Start,End,cMs,SNPs\r\nKIT4,N1,1,1000,9000,12.5,3000\r\n");
  project.Close();
  const QString said = QFileInfo(project.Path()).fileName() + " is read-only, so changes to it will not be saved.";
  {
    ReadOnlyFile readOnly(project.Path());
    messages->shown.clear();
    App().isConnected = App().OpenDatabase();
    ASSERT_TRUE(App().isConnected);
    EXPECT_EQ(messages->Texts(), QStringList{said});
    page->StartImport("Tool", "Segments here");
    EXPECT_EQ(messages->Texts(), (QStringList{said, said}));
    EXPECT_TRUE(titles.isEmpty());  // no file was asked for
    EXPECT_FALSE(page->isEndPending());
    EXPECT_FALSE(App().ImportLocked());
    EXPECT_EQ(Count("Select count(*) from Matches"), 0);
    project.Close();
  }
  App().ReadOnly = false;
}

// Each row sets up one way for StartImport() to end and states what the page, menu bar and log
// must show. The "started" row must stay last: it leaves an import running, which the checks after
// the loop carry to its end.
TEST_F(ImportStartTest, EveryEndOfTheStart) {
  AddTemplate("Relatives here", "Relatives", "26:1;27:2", ".csv", "Use Current Profile");
  AddTemplate("Segments here", "DNA Segments", "8:1;9:2;12:3;13:4;14:5;15:6;16:7", ".csv", "Use Current Profile");
  AddTemplate("Empty map", "Relatives", "");
  AddTemplate("Odd table", "Kits", "26:1;27:2");
  AddTemplate("Odd input", "Relatives", "26:1;27:2", ".txt");
  AddTemplate("Pasted", "Relatives", "26:1;27:2", "Paste");
  AddTemplate("Plain file", "Relatives", "26:1;27:2");
  // Put into the status line before each start; a row that expects it back says the start wrote no
  // status.
  const QString unchanged = "before";
  const QString file = WriteFile("Key,Name\r\nD-1,Ann\r\nD-2,Bob\r\n");
  // Declared outside the rows because the task set up by before() must still exist while
  // StartImport() runs.
  std::unique_ptr<TaskUnderWay> underWay;
  // header says whether the start got as far as the log's header line. A running import, a missing
  // profile or a refused template leaves the log empty, while a No to the profile question, a
  // closed dialog or an unreadable file comes after the header. The answers must be used up
  // exactly, so "no file chosen" needs a Yes to reach its dialog.
  const struct {
    const char* name;
    QString description;
    std::function<void()> before;
    std::deque<bool> answers;
    QString status;
    bool barShown;
    bool header;
  } cases[] = {
      {"import under way",
       "Plain file",
       [&underWay] { underWay = std::make_unique<TaskUnderWay>(TaskKind::Import); },
       {},
       "An import is already running, try again when it finishes",
       true,
       false},
      {"profile id -1",
       "Plain file",
       [] {
         // A copy, so that the profile object put back after the start keeps its real id.
         auto p = std::make_shared<Profile>(*App().Main().CurrentProfile());
         p->Id = -1;
         SetTestProfile(p);
       },
       {},
       "Create Profiles first",
       true,
       false},
      {"no template row", "Nothing by that name", [] {}, {}, unchanged, true, false},
      {"empty map", "Empty map", [] {}, {}, "Bad Template", true, false},
      {"unknown data type", "Odd table", [] {}, {}, "Bad Template", true, false},
      {"unknown input type", "Odd input", [] {}, {}, "Bad Template", true, false},
      {"No to the profile question", "Relatives here", [] {}, {false}, "Import Cancelled", true, true},
      {"paste window closed without lines", "Pasted", [this] { pasted.clear(); }, {}, unchanged, true, true},
      {"no file chosen", "Segments here", [this] { chosen.clear(); }, {true}, unchanged, true, true},
      {"unreadable file",
       "Plain file",
       [this] { chosen = project.Documents().Path(); },
       {},
       "Cannot read import file",
       true,
       true},
      {"started",
       "Relatives here",
       [this, file] { chosen = file; },
       {true},
       "Initializing, please be patient",
       false,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto current = App().Main().CurrentProfile();
    // Without this a header left by the row before could pass for this row's.
    QFile::remove(LogPath());
    page->Status()->setText(unchanged);
    messages->shown.clear();
    messages->yesNoAnswers = c.answers;
    c.before();
    page->StartImport("Tool", c.description);
    SetTestProfile(current);
    EXPECT_EQ(page->Status()->text(), c.status);
    EXPECT_EQ(BarShown(), c.barShown);
    const QStringList log = LogLines();
    EXPECT_EQ(!log.isEmpty() && log[0].startsWith("-----   Tool: " + c.description), c.header);
    EXPECT_EQ(log.size(), c.header ? 1 : 0);
    EXPECT_TRUE(messages->yesNoAnswers.empty());
    underWay.reset();  // the first case's import
  }
  // The last start runs: the menu bar is away and the window says so.
  EXPECT_TRUE(App().ImportRunning());
  EXPECT_EQ(frame->Status()->text(), "App locked during data import - ESC to abort");
  EXPECT_EQ(page->Instructions()->toPlainText(), "Step one\nStep two");
  EXPECT_EQ(page->ImportLog()->toPlainText(), "Importing File: import.csv");
  EXPECT_EQ(page->Engine().TotalRecords, 2);
  RunEventLoopToTheEnd();
  EXPECT_FALSE(page->isEndPending());
  EXPECT_TRUE(BarShown());
  EXPECT_FALSE(App().ImportLocked());
  // A run of under a minute reads 1, not 0; TheEndStepRunsOnceWhateverReachesIt shows the step to
  // 2 just past 60 seconds.
  EXPECT_EQ(page->Status()->text(), "Elapsed time:  1 minutes");
  EXPECT_EQ(Count("Select count(*) from ImportList"), 1);
  EXPECT_EQ(page->ErrorList()->RowCount(), 1);  // "Added" 2
  EXPECT_EQ(LogLines().size(), 2);
  EXPECT_EQ(frame->CurrentPage(), Page::DataImport);

  // The questions and dialog titles on the way.
  QStringList asked;
  // shown is cleared for each row and so holds only the last row's question, while titles has
  // gathered the dialogs of the whole table. A template with "Use Current Profile" adds the
  // profile's name to its title.
  for (const auto& s : messages->shown) asked << s.title + ": " + s.message;
  EXPECT_EQ(asked, QStringList{"Use Current Profile: Load data into Pat Profile?"});
  EXPECT_EQ(titles, (QStringList{"Segments here for Pat", "Plain file", "Relatives here for Pat"}));
}

TEST_F(ImportStartTest, SegmentQuestionAndPastedRecordCount) {
  AddTemplate("Segments here", "DNA Segments", "8:1;9:2;12:3;13:4;14:5;15:6;16:7", ".csv", "Use Current Profile");
  AddTemplate("Pasted", "Relatives", "26:1;27:2", "Paste", "Not Applicable", false);
  messages->yesNoAnswers = {false};
  page->StartImport("Tool", "Segments here");
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].message, "Load data into Pat?");
  for (int i = 0; i < 101; ++i) pasted << QString("P-%1,Name %1").arg(i);
  page->StartImport("Tool", "Pasted");
  // P-0 to P-100 are 101 lines. The total is expected to be 100, while the query below finds all
  // 101 keys, so the total is no measure of the lines stored.
  EXPECT_EQ(page->Engine().TotalRecords, 100);
  page->Task().RunToEnd();
  page->DeliverUpdates();
  RunEventLoopToTheEnd();
  EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchKey like 'P-%'"), 101);
  EXPECT_TRUE(BarShown());
}

TEST_F(ImportStartTest, MenuCommandPreparesTheLogFile) {
  AddTemplate("Plain file", "Relatives", "26:1;27:2", ".csv", "Not Applicable", true, false);
  chosen.clear();
  // Without a profile: a message, and the old log stays.
  QFile old(LogPath());
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old run\r\n");
  old.close();
  const auto current = App().Main().CurrentProfile();
  SetTestProfile(nullptr);
  EXPECT_FALSE(page->ImportMenuItem_Action("Tool", "Plain file"));
  EXPECT_EQ(messages->Texts(), QStringList{"Add Profiles first"});
  EXPECT_EQ(LogLines(), QStringList{"old run"});
  SetTestProfile(current);

  // Through the menu's signal: the log is recreated and holds the header only.
  messages->shown.clear();
  // The signal carries the description before the provider, the reverse of ImportMenuItem_Action()
  // and StartImport(); the header checked below shows that both arrive in their right places. With
  // chosen empty the start stops at the file dialog, after the header.
  Q_EMIT frame->ImportTemplateChosen("Plain file", "Tool");
  ASSERT_EQ(LogLines().size(), 1);
  EXPECT_TRUE(LogLines()[0].startsWith("-----   Tool: Plain file "));
  EXPECT_TRUE(page->Engine().LogFileAvailable);

  // A log that cannot be recreated asks; No starts nothing, Yes goes on
  // without the log.
  QFile::remove(LogPath());
  // A directory with an entry in it now stands at the log's path: it cannot be opened as a file,
  // nor deleted like one.
  ASSERT_TRUE(QDir().mkpath(LogPath() + "/blocked"));
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(page->ImportMenuItem_Action("Tool", "Plain file"));
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Log file not available");
  EXPECT_EQ(messages->shown[0].message,
            "TNWK cannot open the log file.  It may be open in another program. Do you want to continue?");
  messages->yesNoAnswers = {true};
  chosen = WriteFile("Key,Name\r\nD-1,Ann\r\n");
  EXPECT_TRUE(page->ImportMenuItem_Action("Tool", "Plain file"));
  EXPECT_FALSE(page->Engine().LogFileAvailable);
  page->Task().RunToEnd();
  page->DeliverUpdates();
  RunEventLoopToTheEnd();
  EXPECT_EQ(Count("Select count(*) from ImportList"), 0);  // the template records no imports
  EXPECT_EQ(page->ErrorList()->RowCount(), 1);             // the tally still counts
}

TEST_F(ImportStartTest, TheEndStepRunsOnceWhateverReachesIt) {
  AddTemplate("Plain file", "Relatives", "26:1;27:2");
  AddTemplate("Shared", "ICWs", "8:1;9:2;15:3;60:4;61:5");
  QByteArray bytes = "Key,Name\r\n";
  // Enough lines for the run to take more than one slice, so that an abort asked for at 100 still
  // finds lines left to skip.
  for (int i = 0; i < 400; ++i) bytes += QString("E-%1,Name %1\r\n").arg(i).toUtf8();
  chosen = WriteFile(bytes);
  ImportEngine& engine = page->Engine();
  RelativeListContainer* list = frame->DetailedList();
  const auto relatives = [this] { return Count("Select count(*) from MatchKeys where MatchKey like 'E-%'"); };
  // The end step writes one "Finished at" line, so a second one in a run's log means it ran twice.
  const auto trailers = [this] { return LogLines().filter("Finished at").size(); };

  // Escape answered Yes in the middle: the lines handled so far are kept.
  const auto deliver = engine.OnPosted;
  engine.OnPosted = [&] {
    if (engine.Progress >= 100) page->Task().RequestAbort();
    deliver();
  };
  if (list->SourceList()->count() == 0) SourceMethods::LoadSources(list->SourceList(), true);
  ASSERT_GT(list->SourceList()->count(), 1);
  list->SourceList()->setCurrentIndex(1);
  page->StartImport("Tool", "Plain file");
  // Minutes are rounded up: 61 seconds and a little more give 2, both in ImportList and on the
  // status line.
  engine.StartTime = engine.StartTime.addSecs(-61);  // a run of just over a minute
  RunEventLoopToTheEnd();
  engine.OnPosted = deliver;
  EXPECT_FALSE(page->isEndPending());
  EXPECT_EQ(relatives(), engine.Progress);
  EXPECT_LT(engine.Progress, 400);
  EXPECT_EQ(trailers(), 1);
  EXPECT_TRUE(BarShown());
  EXPECT_FALSE(App().ImportLocked());
  EXPECT_FALSE(App().ImportRunning());
  EXPECT_EQ(
      Count("Select count(*) from ImportList where ElapsedTime = 2 and Added = " + QString::number(engine.Progress)),
      1);
  EXPECT_EQ(page->Status()->text(), "Elapsed time:  2 minutes");
  EXPECT_EQ(list->SourceList()->currentIndex(), 0);

  // "Finish" and an abort together, and a stop question after the end: one end.
  page->StartImport("Tool", "Plain file");
  page->Task().RunToEnd();
  // One batch carries three updates that could each lead to the end step. Only the first may: the
  // log keeps one trailer, and ImportList grows from one row to two.
  page->ImportData_UserInterfaceUpdate(
      {{{"Finish", true}, {"UpdateType", ""}}, {{"Aborted", true}}, {{"PauseImport", true}}});
  RunEventLoopToTheEnd();
  EXPECT_EQ(trailers(), 1);
  EXPECT_TRUE(BarShown());
  EXPECT_EQ(Count("Select count(*) from ImportList"), 2);

  // The stop question: No goes on, Yes ends the import at once as aborted.
  App().Options->PauseImport = 0;
  page->StartImport("Tool", "Plain file");
  messages->yesNoAnswers = {false};
  const QDateTime before = QDateTime::currentDateTime().addSecs(-600);
  // Moved ten minutes back so that the restart of the clock after a No shows as a later time.
  engine.ImportStarted = before;
  page->ImportData_UserInterfaceUpdate({{{"PauseImport", true}}});
  EXPECT_TRUE(page->isEndPending());
  EXPECT_GT(engine.ImportStarted, before);
  messages->yesNoAnswers = {true};
  page->ImportData_UserInterfaceUpdate({{{"PauseImport", true}}});
  RunEventLoopToTheEnd();
  EXPECT_FALSE(page->isEndPending());
  EXPECT_FALSE(page->Task().isRunning());
  EXPECT_FALSE(App().ImportLocked());
  EXPECT_TRUE(BarShown());
  page->DeliverUpdates();  // the task's own "Aborted" ends nothing twice
  EXPECT_EQ(trailers(), 1);
  EXPECT_TRUE(BarShown());
  EXPECT_EQ(page->Status()->text(), "Import aborted");  // no line was read, so no outcome

  // A shared-match import with no outcome: "Import complete", and the
  // source filter stays where it was.
  list->SourceList()->setCurrentIndex(1);
  // The template has a header row and this single line is taken as it, so no data line is left to
  // give an outcome.
  chosen = WriteFile("a,b,c,d,e\r\n");
  page->StartImport("Tool", "Shared");
  page->Task().RunToEnd();
  page->DeliverUpdates();
  RunEventLoopToTheEnd();
  EXPECT_EQ(page->Status()->text(), "Import complete");
  EXPECT_EQ(list->SourceList()->currentIndex(), 1);
}

TEST_F(ImportStartTest, NoSliceRunsWhileAModalWindowIsOpen) {
  AddTemplate("Plain file", "Relatives", "26:1;27:2");
  chosen = WriteFile("Key,Name\r\nD-1,Ann\r\nD-2,Bob\r\n");
  page->StartImport("Tool", "Plain file");
  // Opened with show() rather than exec(), so the test itself keeps pumping events under the modal
  // window. As a local it is destroyed before TearDown() deletes its parent.
  QDialog question(window.get());
  question.setWindowModality(Qt::ApplicationModal);
  question.show();
  QElapsedTimer open;
  open.start();
  while (open.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(page->Engine().Progress, 0);
  EXPECT_FALSE(App().ImportLocked());  // not even the first slice
  question.close();
  RunEventLoopToTheEnd();
  EXPECT_FALSE(page->isEndPending());
  EXPECT_EQ(page->Engine().Progress, 2);
}

TEST_F(ImportStartTest, AnAhnentafelImportNamesTheUnlockedTreesOfTheDatabase) {
  AddTemplate("Trees", "Ahnentafel", "1:1;2:2;3:3;51:4;52:5;4:6;6:7;5:8;7:9");
  Database& db = *Db();
  // A tree with a key in the file, and two the import does not touch.
  auto relative = [&](const QString& name, const QVariant& locked) {
    // The key row lets the import find this relative: the lines keyed T-1 must fill the existing
    // one, not add another.
    const qint64 r = db.AddRow(
        "Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", 4).Set("AhnentafelLocked", locked));
    db.AddRow("MatchKeys",
              DatabaseRow().Set("RelativeId", r).Set("MatchKey", name).Set("MatchSource", 4).Set("isPrimaryKey", true));
    return r;
  };
  // Entries 2 and 3 are the parents of entry 1, and their surnames make the group name: Tom Hall
  // and Eve Moore give Hall-Moore.
  auto tree = [&](qint64 r) {
    db.AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 1).Set("Name", "Ann Hall"));
    db.AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 2).Set("Name", "Tom Hall"));
    db.AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 3).Set("Name", "Eve Moore"));
  };
  const qint64 imported = relative("T-1", false);
  // A null lock counts as unlocked, so this tree is to be named and locked as well.
  const qint64 unlocked = relative("Other", QVariant());
  const qint64 locked = relative("Kept", true);
  tree(unlocked);
  tree(locked);
  const auto group = [&](qint64 r) {
    // "(none)" tells a tree without a first entry from one whose group name is empty, which is
    // what the locked tree must keep.
    RowSetPtr rs = db.Select("Select GroupName from Ahnentafels where RelativeId = ? and Seq = 1", {r});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString("(none)");
  };
  const auto isLocked = [&](qint64 r) {
    return db.Select("Select AhnentafelLocked from Relatives where Id = ?", {r})->ColumnAt(0).BooleanValue();
  };
  chosen = WriteFile(
      "Key,Seq,Name,Given,Surname,Birth,Place,Death,Place\r\n"
      "T-1,1,Ida Lund,,,1900,,,\r\nT-1,2,,Olaf,Lund,1870,,,\r\nT-1,3,,Kari,Berg,1875,,,\r\n");
  page->StartImport("Tool", "Trees");
  page->Task().RunToEnd();
  // The end step names them before it ends: no slice of a routine runs
  // after it, and nothing is posted to the status line.
  page->DeliverUpdates();
  RunEventLoopToTheEnd();
  EXPECT_FALSE(page->isEndPending());
  EXPECT_EQ(group(imported), "Lund-Berg");
  EXPECT_EQ(group(unlocked), "Hall-Moore");
  EXPECT_EQ(group(locked), "");
  EXPECT_TRUE(isLocked(imported));
  EXPECT_TRUE(isLocked(unlocked));
  MaintenanceRunner* routines = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  EXPECT_FALSE(routines->isRunning());
  EXPECT_TRUE(routines->TakePosted().isEmpty());
  EXPECT_FALSE(App().MaintenanceRunning());
  EXPECT_FALSE(App().ImportLocked());
  // A transaction left open by the end step would show here as a depth above 0.
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  EXPECT_TRUE(messages->shown.empty());
}

}  // namespace

namespace {

// After an import, on the Data Import page it leaves shown: the menu bar's
// keys from the page's focused text area.
TEST_F(ImportStartTest, MenuKeysWorkOnThePageAnImportLeavesShown) {
  AddTemplate("Plain file", "Relatives", "26:1;27:2");
  chosen = WriteFile("Key,Name\r\nE-1,Name 1\r\n");
  window->ShowMenuBar();  // as the start-up does once the project is open
  // Menu shortcuts answer only in an active window, so the test waits for that before it sends a
  // key.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Each key leaves the page, so each gets an import of its own to bring the page back.
  for (const Qt::Key key : {Qt::Key_F6, Qt::Key_F8, Qt::Key_F11, Qt::Key_F12}) {
    page->StartImport("Tool", "Plain file");
    RunEventLoopToTheEnd();
    QApplication::processEvents();
    ASSERT_EQ(frame->CurrentPage(), Page::DataImport);
    auto* log = page->findChild<QPlainTextEdit*>("ImportLog");
    ASSERT_NE(log, nullptr);
    // The focused text area gets the key first and must let it through to the menu bar.
    log->setFocus();
    QApplication::processEvents();
    QTest::keyClick(log, key);
    QApplication::processEvents();
    EXPECT_NE(frame->CurrentPage(), Page::DataImport) << QKeySequence(key).toString().toStdString();
  }
}

}  // namespace
