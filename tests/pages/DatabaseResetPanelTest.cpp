// The maintenance panel's whole-database operations inside the real main
// window, offscreen: "Delete all Relative and Chromosome Data" with both of
// its halves, the database reset, and the FamilyTreeDNA key import with its
// questions, file dialog and messages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <utility>

#include "RoutinesPanelFixture.h"
#include "TestProject.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/LoanBeside.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "ui/FramedRectangle.h"

namespace {

// The main window with its open-file dialog answered by the test.
class DialogWindow : public MainWindow {
 public:
  // Notes the title and filter as one string and returns the prepared path without opening a
  // dialog. An empty path stands for a dialog that was cancelled.
  QString GetOpenFile(const QString& title, const QString& filter, const QString&) override {
    dialogs << title + " / " + filter;
    // The hook is cleared before it is called, so it runs for one dialog only and may itself set a
    // new one.
    if (whileChoosing) std::exchange(whileChoosing, nullptr)();
    return file;
  }
  QString file;
  QStringList dialogs;
  // Runs while the dialog is open: the program's own work goes on behind it.
  std::function<void()> whileChoosing;
};

class DatabaseResetPanelTest : public RoutinesPanelFixture<DialogWindow> {
 protected:
  void SetUp() override {
    // An assertion that fails inside Start ends only Start; this wrapper ends SetUp as well.
    ASSERT_NO_FATAL_FAILURE(Start());
    // The profile's own relative carries the mark that the three below lack. It must outlive the
    // delete command, together with its profile and its key "kit".
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Own").Set("isProfileRelative", true));
    profile = Add("Profiles", DatabaseRow().Set("ProfileInitials", "AA").Set("RelativeId", own).Set("ProfileOrder", 1));
    Add("MatchKeys", DatabaseRow().Set("RelativeId", own).Set("MatchSource", 2).Set("MatchKey", "kit"));
    // Each of the three gets one row in every table that hangs on a relative, so a table the
    // delete command forgets shows up in Counts. The relative is added first because the other
    // rows store its id.
    for (const char* name : {"A", "B", "C"}) {
      const qint64 r = Add(
          "Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", 2).Set("isProfileRelative", false));
      relatives.push_back(r);
      Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r));
      Add("MatchKeys", DatabaseRow()
                           .Set("RelativeId", r)
                           .Set("MatchSource", 2)
                           .Set("MatchKey", name)
                           .Set("MatchName", name)
                           .Set("isPrimaryKey", true));
      Add("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 1));
      Add("RelativeNotes", DatabaseRow().Set("RelativeId", r).Set("ResearchNotes", "n"));
      // The match id is kept because the profile's link to the match needs it.
      const qint64 m = Add("Matches", DatabaseRow()
                                          .Set("RelativeId1", own)
                                          .Set("RelativeId2", r)
                                          .Set("Chr", 1)
                                          .Set("StartPoint", 1.0)
                                          .Set("EndPoint", 9.0)
                                          .Set("cMs", 12.0));
      Add("ProfileToMatches", DatabaseRow().Set("ProfileId", profile).Set("MatchId", m).Set("RelativeId", r));
    }
    // Shared matches between ordinary relatives.
    for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 2}})
      Add("ICWs", DatabaseRow().Set("RelativeId1", relatives[a]).Set("RelativeId2", relatives[b]).Set("cMs", 30.0));
    // Read after the rows are stored, so that the frame finds the new profile and makes it
    // current.
    frame->LoadProfileNames();
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    // Drops what was shown during start-up, so that a test counts its messages from zero.
    messages->shown.clear();
  }
  // A Family Finder list in the project's folder, one line a relative.
  QString FamilyFinderList(const QString& name, const QByteArray& lines) {
    const QString path = project->Documents().File(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The heading has twelve columns, so each line passed in needs twelve fields, with the name
    // first and the key last. The file is closed when f goes out of scope, before the caller uses
    // the path.
    f.write("Full Name,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,Key\n" + lines);
    return path;
  }
  // Joins the first column of all rows with commas. A select that gives no row set yields the same
  // empty text as one without rows.
  QString Column(const QString& sql) {
    QStringList out;
    auto rs = Db()->Select(sql);
    for (int i = 0; rs && i < rs->RowCount(); ++i) out << rs->At(i, 0).StringValue();
    return out.join(',');
  }
  // One line of table names and row counts, so that a single comparison shows whether anything was
  // added or removed. It sees numbers only, not changed values.
  QString Counts() {
    QStringList out;
    for (const char* t : {"Relatives", "Profiles", "MatchKeys", "Ahnentafels", "RelativeNotes", "Matches",
                          "ProfileToMatches", "ProfileToRelative", "ICWs"})
      out << QStringLiteral("%1:%2").arg(t, Column(QStringLiteral("SELECT count(*) FROM %1").arg(t)));
    return out.join(' ');
  }
  // Recognises a database failure by the wording of the message text; titles are not looked at.
  bool AnyDatabaseError() {
    for (const auto& m : messages->shown)
      if (m.message.contains("Database Error") || m.message.contains("FOREIGN KEY")) return true;
    return false;
  }

  qint64 own = -1, profile = -1;
  std::vector<qint64> relatives;
};

TEST_F(DatabaseResetPanelTest, DeleteAllRelativeAndChromosomeDataWithSharedMatches) {
  // A relative of an older file, its mark empty and no profile's: the
  // second half's to delete.
  Add("Relatives", DatabaseRow().Set("RelativeName", "D").Set("DataSource", 2));
  const QString before = Counts();
  // With no answer queued the question counts as No, so the routine must not start and the counts
  // must stay as they were.
  panel->Launch(8);  // No
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Delete All Relative and DNA Segment Data");
  EXPECT_EQ(messages->shown[0].message, "Delete All Relative and Segment Data?");
  EXPECT_EQ(messages->shown[0].explanation, panel->NoReview);
  EXPECT_FALSE(panel->ProcessData()->isRunning());
  EXPECT_EQ(Counts(), before);

  // The relatives on the pages that list them.
  for (qint64 r : relatives) Add("ICWs", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", r).Set("cMs", 20.0));
  RelativeListContainer* list = frame->DetailedList();
  frame->SelectPage(Page::RelativeList);
  list->SourceList()->setCurrentIndex(list->SourceList()->findText("All Sources"));
  // Five relatives are stored, but the own one and D are not listed. The check makes sure that the
  // empty list further down is the command's doing.
  ASSERT_EQ(list->RelativeListBox()->RowCount(), 3);
  RelativeContainer* page = frame->RelativePage();
  frame->SelectPage(Page::Relative);
  // The page is opened on A, one of the relatives about to go, so that it has a record to let go
  // of.
  page->LoadRelativeRecord(relatives[0], -1);
  ASSERT_EQ(page->RelativeName->text().toStdString(), "A");
  frame->SelectPage(Page::Preferences);

  // Gives the page history something to lose; it must be empty once the bulk half has ended.
  frame->History().Record(3);
  frame->History().Record(7);
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  panel->Launch(8);
  RunOut();  // the bulk half; its end starts the second half
  EXPECT_TRUE(frame->LastPage().IsEmpty());
  // The first RunOut ends with the bulk half, so the second half needs a run of its own.
  RunOut();
  EXPECT_FALSE(AnyDatabaseError()) << messages->Texts().join(" | ").toStdString();
  // The question and the wait message; anything more would be an error report.
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[1].message,
            "Associated Relative data deleted.  Please wait while the relative records are removed.");
  // Every relative the command removed, in either half.
  EXPECT_EQ(frame->Status()->text(), "Finished:  Relatives Deleted 4");
  // Both pages hold data of deleted relatives while another page is in front, and both must let it
  // go.
  EXPECT_EQ(list->RelativeListBox()->RowCount(), 0);
  EXPECT_EQ(page->RelativeId, -1);
  EXPECT_EQ(page->RelativeName->text(), "");
  // What is left is the own relative, its profile and its key. The shared matches added above
  // between the own relative and the others are gone too.
  EXPECT_EQ(Counts(),
            "Relatives:1 Profiles:1 MatchKeys:1 Ahnentafels:0 RelativeNotes:0 Matches:0 "
            "ProfileToMatches:0 ProfileToRelative:0 ICWs:0");
  EXPECT_EQ(Column("SELECT MatchKey FROM MatchKeys"), "kit");
  // SQLite returns one row for each broken reference, so an empty result means none, while the
  // integrity check answers with the word ok.
  EXPECT_EQ(Column("PRAGMA foreign_key_check"), "");
  EXPECT_EQ(Column("PRAGMA integrity_check"), "ok");
}

TEST_F(DatabaseResetPanelTest, TheBulkHalfShowsItsProgressAndEscapeTakesItAllBack) {
  // Sixty thousand extra matches keep the bulk half busy long enough to be stopped midway. The
  // chromosome, 1 + i % 22, stays between 1 and 22.
  ASSERT_TRUE(
      Db()->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                                   "INSERT INTO Matches (RelativeId1, RelativeId2, Chr, StartPoint, EndPoint, cMs) "
                                   "SELECT %1, %2, 1 + i % 22, i, i + 5, 7.5 FROM n")
                        .arg(own)
                        .arg(relatives[0])));
  const QString before = Counts();
  frame->History().Record(3);
  messages->yesNoAnswers = {true};
  panel->Launch(8);
  MaintenanceRunner& run = *panel->ProcessData();
  // The wait ends at 1000 records, when the routine ends, or after 30 seconds, so a stuck routine
  // cannot hang the test.
  QElapsedTimer t;
  t.start();
  while (run.Progress < 1000 && run.isRunning() && t.elapsed() < 30000) QApplication::processEvents();
  QApplication::processEvents();
  // Had the routine already ended, Escape would have nothing to stop and the checks below would
  // prove nothing.
  ASSERT_TRUE(run.isRunning()) << "the bulk half ended before the stop";
  const QString status = frame->Status()->text();
  EXPECT_TRUE(status.startsWith("DeleteRelativeChrData :  Records Deleted ")) << status.toStdString();
  // The total is the 60,000 inserted matches plus 23 fixture rows of A, B and C: three in each of
  // seven tables and two shared matches.
  EXPECT_TRUE(status.endsWith(" of 60,023     (ESC to Abort)")) << status.toStdString();
  // The page is locked while the routine runs and is open again after the stop.
  EXPECT_FALSE(frame->OptionsPage()->isEnabled());

  // Escape, as the window's timer sees it, and Yes: nothing deleted, no
  // wait message, no second half.
  PressEscape(true);
  EXPECT_EQ(messages->shown.back().title, "Abort Routine?");
  RunOut();
  // A second half, had one been started, would run here and change the counts.
  RunOut();
  EXPECT_FALSE(run.isRunning());
  // Records had already been deleted when Escape came, so equal counts mean that the deletions
  // were rolled back.
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(messages->shown.back().title, "Abort Routine?");
  // The history is cleared only by a delete that completes; a stopped one keeps it.
  EXPECT_FALSE(frame->LastPage().IsEmpty());
  EXPECT_EQ(frame->Status()->text(), "Stopped: nothing was changed");
  EXPECT_TRUE(frame->OptionsPage()->isEnabled());
  // The stop must also end the transaction, or later writes would land inside it.
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

TEST_F(DatabaseResetPanelTest, ResetEmptiesTheDataTablesAndTheCurrentProfileGivesWay) {
  // The end of the test needs a current profile that can give way, so its presence is settled
  // first.
  ASSERT_TRUE(frame->CurrentProfile() && frame->CurrentProfile()->Id == profile);
  // The status codes and sources are noted here because the reset empties the data tables but must
  // leave both as they are.
  const QString statuses = App().StatusCodes.join(',');
  const size_t sources = App().SourceList.size();
  panel->ResetDatabase();  // No
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Reset Database?");
  EXPECT_EQ(messages->shown[0].message, "Do you want to DELETE ALL of the data in the database?");
  EXPECT_EQ(messages->shown[0].explanation, "Warning:  This may have unintended results so backup before using.");
  EXPECT_EQ(Column("SELECT count(*) FROM Relatives"), "4");

  // A failure rolls every drop back; the panel stays and says why.
  ASSERT_TRUE(Db()->Execute("CREATE TABLE Pin (Id INTEGER PRIMARY KEY, RelativeId INTEGER REFERENCES Relatives(Id))"));
  // This row refers to the own relative, so the reset breaks a foreign key when it removes
  // Relatives.
  ASSERT_TRUE(Db()->Execute("INSERT INTO Pin (RelativeId) VALUES (?)", {own}));
  const QString before = Counts();
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  panel->ResetDatabase();
  // The question and the failure message, which names the operation and the broken constraint.
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_TRUE(messages->shown[1].message.startsWith("ResetDatabase Database Error: FOREIGN KEY"))
      << messages->shown[1].message.toStdString();
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(frame->CurrentProfile()->Id, profile);
  EXPECT_TRUE(App().AppLoaded);
  // Compares pointers, so a panel that had been rebuilt after the failure would not pass.
  EXPECT_EQ(frame->OptionsPage()->DatabaseRoutines(), panel);
  EXPECT_TRUE(panel->isVisibleTo(window.get()));

  // With the reference gone, the same call now goes through.
  ASSERT_TRUE(Db()->Execute("DROP TABLE Pin"));
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  panel->ResetDatabase();
  // Only the question is shown; a reset that succeeds adds no message.
  EXPECT_EQ(messages->shown.size(), 1u) << messages->Texts().join(" | ").toStdString();
  EXPECT_EQ(Counts(),
            "Relatives:0 Profiles:0 MatchKeys:0 Ahnentafels:0 RelativeNotes:0 Matches:0 "
            "ProfileToMatches:0 ProfileToRelative:0 ICWs:0");
  EXPECT_TRUE(App().AppLoaded);
  EXPECT_EQ(frame->myProfile()->count(), 0);
  // There is still a current profile object, but its id is -1, so code that reads it finds no null
  // pointer.
  ASSERT_TRUE(frame->CurrentProfile());
  EXPECT_EQ(frame->CurrentProfile()->Id, -1);
  EXPECT_EQ(App().StatusCodes.join(','), statuses);
  EXPECT_EQ(App().SourceList.size(), sources);
}

TEST_F(DatabaseResetPanelTest, FTDNAKeysAskTwiceCheckTheFileNameAndSayHowManyWereAdded) {
  // Names two of the three relatives, so C must stay without a new key.
  const QString list = FamilyFinderList("B1_Family_Finder_Matches.csv",
                                        "A,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,A2\n"
                                        "B,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,B2\n");
  const QString other = project->Documents().File("matches.csv");
  // The same content under another name, so only the check of the file name can refuse it.
  QFile::copy(list, other);
  const QString unreadable = project->Documents().File("C_Family_Finder_Matches.csv");
  {
    QFile f(unreadable);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte FF never occurs in valid UTF-8. It stands in the second data line, after a good
    // line with the key A3, to show that a file readable in part stores nothing.
    f.write("h\nA,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,A3\nB\xFF\n");
  }
  // The number of answers is also the number of questions expected, since a No ends the questions.
  struct Case {
    std::deque<bool> answers;
    QString file;
    int dialogs;
    QString last;  // the last message; the questions only when empty
  };
  // The order counts, because all cases share one database. The last two import the same list: the
  // first adds 2 keys, the second finds both stored and adds 0.
  const Case cases[] = {
      {{false}, list, 0, ""},
      {{true, false}, list, 0, ""},
      {{true, true}, "", 1, ""},
      {{true, true}, other, 1, "Use the {kit}_Family_Finder_Matches.csv file from the Pellhaven client as input"},
      {{true, true}, unreadable, 1, "Cannot read import file"},
      {{true, true}, list, 1, "2 new FTDNA keys added"},
      {{true, true}, list, 1, "0 new FTDNA keys added"},
  };
  for (const Case& c : cases) {
    messages->shown.clear();
    messages->yesNoAnswers = c.answers;
    window->dialogs.clear();
    window->file = c.file;
    // The result is false in every case, a successful import included, so success shows only in
    // the message and the table.
    EXPECT_FALSE(panel->AddFTDNAUniqueKeys());
    ASSERT_GE(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "Add New FTDNA Keys?");
    EXPECT_EQ(messages->shown[0].message,
              "Do you want to add the new unique FTDNA keys to existing Relatives based on name?");
    EXPECT_EQ(messages->shown[0].explanation, "Duplicate names from FTDNA will be skipped!");
    EXPECT_EQ(window->dialogs.size(), qsizetype(c.dialogs)) << c.file.toStdString();
    if (c.dialogs) {
      EXPECT_EQ(window->dialogs[0], "Select Family Finder File / " + App().csvType.Filter());
    }
    // The backup question follows only a Yes to the first, so a single answer means there is no
    // second message to look at.
    if (c.answers.size() > 1) {
      EXPECT_EQ(messages->shown[1].title, "Database backed up?");
      EXPECT_EQ(messages->shown[1].message, "Have you backed up your database?");
    }
    // With nothing expected after the questions, any extra message, such as one for a cancelled
    // dialog, would raise this count.
    const size_t questions = c.answers.size();
    if (c.last.isEmpty()) EXPECT_EQ(messages->shown.size(), questions);
    else EXPECT_EQ(messages->shown.back().message, c.last);
  }
  // The underscore matches exactly one character, so A2 and B2 are found and the fixture's "kit"
  // is not. Each key must sit on the relative of that name.
  EXPECT_EQ(Column("SELECT group_concat(MatchKey || ':' || RelativeId) FROM MatchKeys WHERE MatchKey LIKE '_2'"),
            QStringLiteral("A2:%1,B2:%2").arg(relatives[0]).arg(relatives[1]));
  EXPECT_EQ(Column("SELECT count(*) FROM MatchKeys WHERE MatchKey = 'A3'"), "0");
}

// A statement or a commit beside the window that took the connection while
// the file was being chosen is waited for: the keys are stored once it ends,
// and no "busy saving" error is shown.
TEST_F(DatabaseResetPanelTest, FTDNAKeysWaitForALoanOrACommitThatBeganWhileTheFileWasChosen) {
  const QString list = FamilyFinderList("B1_Family_Finder_Matches.csv", "A,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,A2\n");
  for (const bool commits : {false, true}) {
    SCOPED_TRACE(commits ? "a commit" : "a loan");
    // Both rounds use the same database; without this the second would find the key of the first
    // and add 0.
    ASSERT_TRUE(Db()->Execute("DELETE FROM MatchKeys WHERE MatchKey = 'A2'"));
    messages->shown.clear();
    messages->yesNoAnswers = {true, true};
    window->file = list;
    // Made anew for each round, and it must live until the import returns because the hook below
    // holds a reference to it.
    LentDuringDialog beside(commits);
    // Runs inside the file dialog, after both questions and before the path is returned, so the
    // connection is already taken when the import wants to store its keys.
    window->whileChoosing = [&] { beside.Begin(); };
    EXPECT_FALSE(panel->AddFTDNAUniqueKeys());
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.back().message, "1 new FTDNA keys added") << messages->Texts().join(" | ").toStdString();
    // Exactly one row: the wait must neither lose the key nor store it twice.
    EXPECT_EQ(Column("SELECT count(*) FROM MatchKeys WHERE MatchKey = 'A2'"), "1");
  }
}

}  // namespace
