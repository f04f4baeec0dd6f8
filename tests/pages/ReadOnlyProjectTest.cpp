// A project that cannot be written, opened as the program opens it: every
// command that would change it is refused with the open's message before
// it asks anything, and nothing of the project changes.

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <functional>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/RelativeListData.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/chromosomeanalysis/FalsePositiveControl.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/confirmation/DocumentationControl.h"
#include "pages/icw/ICWContainer.h"
#include "pages/links/LinkControl.h"
#include "pages/manualentry/NewRelativeAdd.h"
#include "pages/mrca/MRCAAnalysisContainer.h"
#include "pages/notes/NotesContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/preferences/SourceControl.h"
#include "pages/preferences/StatusControl.h"
#include "pages/profiles/ProfileControl.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "pages/templates/DataTemplateSetup.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"
#include "ui/RichTextArea.h"

namespace {

// The main window with its open-file dialog answered by the test.
class DialogWindow : public MainWindow {
 public:
  // Records the title and returns a null string, which is what Qt's own file dialog gives on
  // cancel. A command that gets as far as asking for a file therefore does not block the test, and
  // the recorded title gives it away.
  QString GetOpenFile(const QString& title, const QString&, const QString&) override {
    dialogs << title;
    return QString();
  }
  QStringList dialogs;
};

// SHA-256 of the whole file, so a change to a single byte shows. A file that cannot be opened
// gives an empty array, which differs from the 32 bytes of a real digest.
QByteArray Digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Fills a writable project, closes it and takes its digest, then opens it read-only and runs a
// table of commands against one window. Each command must produce the read-only message exactly
// once, ask nothing, and change no row. The rows added first exist so that the commands have
// something to work on; otherwise a command could stop for lack of data and the refusal would go
// untested.
TEST(ReadOnlyProjectTest, CommandsThatWriteAreRefusedBeforeTheirQuestion) {
  MessageRecorder messages;
  TestProject project;
  auto add = [](const QString& table, const DatabaseRow& row) { return Db()->AddRow(table, row); };
  const qint64 own = add("Relatives", DatabaseRow().Set("RelativeName", "Own").Set("isProfileRelative", true));
  const qint64 profile =
      add("Profiles", DatabaseRow().Set("Name", "Own").Set("ProfileInitials", "OW").Set("RelativeId", own));
  // The lower-case name gives Capitalize Relative Name something to change, and status 0 differs
  // from the status picked further down, whose code is above 0.
  const qint64 cousin = add("Relatives", DatabaseRow()
                                             .Set("RelativeName", "ann lee")
                                             .Set("DataSource", 1)
                                             .Set("Status", 0)
                                             .Set("isProfileRelative", false));
  add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", cousin).Set("Side", "M"));
  add("ICWs", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", cousin).Set("cMs", 40.0));
  add("RelativeNotes", DatabaseRow().Set("RelativeId", cousin).Set("ResearchNotes", "kept").Set("DateCreated", "2025"));
  // A relative sharing matches with both, so that the shared-match panel lists a row.
  const qint64 shared = add("Relatives", DatabaseRow()
                                             .Set("RelativeName", "bo ray")
                                             .Set("DataSource", 1)
                                             .Set("Status", 0)
                                             .Set("isProfileRelative", false));
  add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", shared).Set("Side", "M"));
  // Writes one row for each pair, with the smaller id first. With ids own 1, cousin 2 and shared
  // 3, the pairs are (1, 3) and (2, 3).
  for (qint64 other : {own, cousin})
    add("ICWs", DatabaseRow()
                    .Set("RelativeId1", std::min(other, shared))
                    .Set("RelativeId2", std::max(other, shared))
                    .Set("cMs", 30.0)
                    .Set("NumSegments", 1)
                    .Set("MatchSource", 1));
  // One segment of the cousin for the segment list, and the profile's own ancestors.
  const qint64 match = add("Matches", DatabaseRow()
                                          .Set("RelativeId1", own)
                                          .Set("RelativeId2", cousin)
                                          .Set("Chr", 1)
                                          .Set("StartPoint", 10.0)
                                          .Set("EndPoint", 40.0)
                                          .Set("cMs", 20.0));
  add("ProfileToMatches",
      DatabaseRow().Set("ProfileId", profile).Set("MatchId", match).Set("RelativeId", cousin).Set("Side", "?"));
  add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("Name", "Own"));
  // The group name is the one the research document and group rename cases use.
  add("Ahnentafels", DatabaseRow()
                         .Set("RelativeId", own)
                         .Set("Seq", 2)
                         .Set("Name", "Dan Lee")
                         .Set("StdSurname", "Lee")
                         .Set("GroupName", "Lee-Moss")
                         .Set("BirthPlace", "Town, County, State"));
  // A status other than the cousin's, as a user would choose it.
  RowSetPtr status = Db()->Select("Select StatusName from StatusCodes where StatusCode > 0 Order By StatusCode");
  // Without a status above 0 the Mark Status cases would have nothing to choose, so the test stops
  // here.
  ASSERT_TRUE(status && !status->IsEmpty());
  const QString statusName = status->At(0, 0).StringValue();
  // Closed before the digest, so that the file on disk holds everything added above and no
  // connection is left to write to it afterwards.
  project.Close();
  // The message names the file without its folder. The comparison below is exact, so any change to
  // the program's wording has to be made here too.
  const QString said = QFileInfo(project.Path()).fileName() + " is read-only, so changes to it will not be saved.";
  const QByteArray before = Digest(project.Path());
  {
    // Declared before the window so that it outlives it: the program opens, runs and closes while
    // the file is still read-only.
    ReadOnlyFile readOnly(project.Path());
    auto window = StartProgram<DialogWindow>(project);
    ASSERT_TRUE(App().isConnected);
    // If the open did not notice the read-only file, the commands would really run, so nothing
    // further is tried.
    ASSERT_TRUE(App().ReadOnly);
    MainFrame* frame = window->Frame();
    App().AppLoaded = true;
    window->resize(1280, 760);

    RelativeListContainer* list = frame->DetailedList();
    RelativeContainer* page = frame->RelativePage();
    // Brings up the relative list with the cousin as the current row. The order of the two rows is
    // not assumed: the cousin is looked for by row tag, at 0 and otherwise at 1, and the tag is
    // checked again. An ASSERT inside a lambda leaves just that lambda, which is why callers wrap
    // this in ASSERT_NO_FATAL_FAILURE.
    auto listed = [&] {
      frame->SelectPage(Page::RelativeList);
      list->SourceList()->setCurrentIndex(list->SourceList()->findText("All Sources"));
      ASSERT_EQ(list->RelativeListBox()->RowCount(), 2);  // the cousin and the shared match
      const int row = list->RelativeListBox()->RowTag(0).toLongLong() == cousin ? 0 : 1;
      ASSERT_EQ(list->RelativeListBox()->RowTag(row).toLongLong(), cousin);
      list->RelativeListBox()->SetListIndex(row);
    };
    // Brings up the relative page on the cousin's record, and like the helper above it must be
    // wrapped by its callers. Loading the record afresh keeps a case from depending on what an
    // earlier one left in the page.
    auto shown = [&] {
      frame->SelectPage(Page::Relative);
      page->LoadRelativeRecord(cousin, -1);
      ASSERT_EQ(page->RelativeId, cousin);
    };
    // Makes a case body for a context menu command of the relative list. The caption is captured
    // by value because the parameter is gone by the time the body runs.
    auto menu = [&](const char* caption) {
      return [&, caption] {
        ASSERT_NO_FATAL_FAILURE(listed());
        list->ContextualMenuAction(caption);
      };
    };
    // The command text is a label for failure output; run does the work. The cases share one
    // window and one connection and run in order, so each sets up the page and selection it needs.
    const struct {
      const char* command;
      std::function<void()> run;
    } cases[] = {
        {"Delete Selected Relatives", menu("Delete Selected Relatives")},
        {"Set the Side Values", menu("Set the Side Values")},
        {"Mark DNA Segments with Side/Group", menu("Mark DNA Segments with Side/Group")},
        {"Remove Relative to Profile Association", menu("Remove Relative to Profile Association")},
        {"Capitalize Relative Name", menu("Capitalize Relative Name")},
        {"relative record",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           page->Phone->setText("555");
           // Shows that the edit was noticed; without it CheckForChange would have nothing to
           // refuse. The second call below must stay silent, since two messages would fail the
           // comparison in the loop.
           ASSERT_TRUE(page->didDataChange);
           page->CheckForChange();
           EXPECT_FALSE(page->didDataChange);  // not offered again at every step
           page->CheckForChange();
         }},
        {"Delete Relative",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           page->DeleteRelative_MouseUp();
         }},
        {"notes",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           NotesContainer* notes = page->RelativeResearch;
           notes->LoadNotes();
           notes->MyNotes->setPlainText("typed");
           // The typed text has to count as a change before the save is tried. SaveNotes then runs
           // twice, and one message is expected from the pair.
           ASSERT_TRUE(notes->NoteChanged);
           notes->SaveNotes();
           notes->SaveNotes();
         }},
        {"Delete Page",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           page->RelativeResearch->btnDelete_MouseUp();
         }},
        {"research document",
         [&] {
           DocumentationControl* doc = frame->Documentation();
           doc->LoadNarrative(1, "Lee-Moss");
           doc->Narrative->setPlainText("Found them.");
           doc->btnSave_MouseUp();
         }},
        {"narrative",
         [&] {
           ConfirmAncestorsControl* confirm = frame->ConfirmationPage();
           confirm->Narrative->setPlainText("Confirmed.");
           confirm->btnSave_MouseUp();
         }},
        {"Reset Database", [&] { frame->OptionsPage()->DatabaseRoutines()->ResetDatabase(); }},
        {"Add New FTDNA Keys", [&] { frame->OptionsPage()->DatabaseRoutines()->AddFTDNAUniqueKeys(); }},
        {"Mark Status of the relative list",
         [&] {
           ASSERT_NO_FATAL_FAILURE(listed());
           list->ContextualMenuAction(statusName);
           // The list must not show the chosen status either, as it would if the cell were updated
           // ahead of the refusal.
           EXPECT_NE(list->RelativeListBox()->Cell(list->RelativeListBox()->ListIndex(), RelativeListData::ColStatus),
                     statusName);
         }},
        {"Mark Status of the shared-match panel",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           ICWContainer* icw = page->ICWAnalysis;
           // QTabWidget emits no change signal when the index stays the same, so if tab 5 is
           // already current the table is loaded directly.
           if (page->RelativeTabs->currentIndex() != 5) page->RelativeTabs->setCurrentIndex(5);
           else icw->LoadICWTable();
           ASSERT_GT(icw->ICWListbox->RowCount(), 0);
           icw->ICWListbox->SetListIndex(0);
           // This is the text of the row, not the file digest of the same name outside. All cells
           // are joined, so a change in any column shows.
           const QString before = icw->ICWListbox->RowCells(0).join('|');
           icw->MarkStatus(statusName);
           EXPECT_EQ(icw->ICWListbox->RowCells(0).join('|'), before);
         }},
        {"Mark Status of the segment list",
         [&] {
           page->RelativeId = cousin;
           frame->SelectPage(Page::SegmentList);
           MatchControl* segments = frame->MatchPage();
           // Finishes the listing now, because a list that is still filling may have no row to
           // select.
           segments->FinishList();
           ASSERT_GT(segments->MatchListBox->RowCount(), 0);
           segments->MatchListBox->SetListIndex(0);
           segments->MenuAction(statusName, true);
         }},
        {"Delete Selected DNA Segments",
         [&] {
           page->RelativeId = cousin;
           frame->SelectPage(Page::SegmentList);
           MatchControl* segments = frame->MatchPage();
           segments->FinishList();
           ASSERT_GT(segments->MatchListBox->RowCount(), 0);
           segments->MatchListBox->SetListIndex(0);
           // The row is made selected as well as current, so that a delete working on the
           // selection has a target.
           segments->MatchListBox->SetSelected(0, true);
           segments->MenuAction("Delete Selected DNA Segments", false);
         }},
        {"status pop-up of the relative page",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           page->LoadStatus();
           const int index = page->btnStatusSelect->findText(statusName);
           // findText returns -1 for a missing entry, and setting that index would clear the box
           // instead of choosing a status.
           ASSERT_GE(index, 0);
           // Setting the index emits the same change signal as a user's choice, which is what
           // starts the command. After the refusal the box must have gone back from the chosen
           // name.
           page->btnStatusSelect->setCurrentIndex(index);
           EXPECT_NE(page->btnStatusSelect->currentText(), statusName);
         }},
        {"Hide cell of Status Settings",
         [&] {
           StatusControl* statuses = frame->OptionsPage()->StatusSettings();
           statuses->LoadStatusBox();
           statuses->StatusListBox_CellClick(0, 2);
         }},
        {"Reset Defaults of Status Settings",
         [&] { frame->OptionsPage()->StatusSettings()->StatusListBox_ContextualMenuAction("Reset Defaults"); }},
        {"Add False Positive Region",
         [&] {
           // The three fields hold a complete region, chromosome 3 from 10 to 20, so the input
           // gives no other cause for a message.
           FalsePositiveControl* regions = frame->OptionsPage()->FalsePositives();
           regions->fpChr->setText("3");
           regions->fpStart->setText("10");
           regions->fpEnd->setText("20");
           regions->fpAdd_MouseUp();
         }},
        {"Set Default False Positives for this Profile",
         [&] { frame->OptionsPage()->FalsePositives()->MenuAction("Set Default False Positives for this Profile"); }},
        {"Activate Selected Templates",
         [&] {
           // The handler takes a menu action, so a local one carries the caption for the length of
           // the call.
           QAction item("Activate Selected Templates");
           frame->OptionsPage()->DataTemplates()->TemplateList_ContextualMenuAction(&item);
         }},
        {"Activate All Templates",
         [&] {
           QAction item("Activate All Templates");
           frame->OptionsPage()->DataTemplates()->TemplateList_ContextualMenuAction(&item);
         }},
        {"Source Settings colour cell",
         [&] {
           SourceControl* sources = frame->OptionsPage()->ManageSources();
           sources->LoadSourceListBox();
           sources->SourceListBox_CellClick(0, SourceControl::ColSwatch, 0, 0);
         }},
        {"Save Profile",
         [&] {
           frame->SelectPage(Page::Profiles);
           frame->ProfilePage()->btnSave_MouseUp(0, 0);
         }},
        {"Delete Profile",
         [&] {
           frame->SelectPage(Page::Profiles);
           QAction item("Delete Profile");
           frame->ProfilePage()->ProfileListbox_ContextualMenuAction(&item);
         }},
        {"Add Relative",
         [&] {
           // The form is neither shown nor filled in. As the message must match exactly, a
           // complaint about an empty field would fail: the refusal has to come before the fields
           // are checked.
           NewRelativeAdd add(window.get());
           add.SaveRelativeData();
         }},
        {"Delete Family Tree Link",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           page->Links->FamilyTree_ContextualMenuAction("Delete Family Tree Link");
         }},
        {"Save DNA Profile Link",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           page->Links->TestingProfile_ContextualMenuAction("Save DNA Profile Link");
         }},
        {"group rename of the confirmation list",
         [&] {
           AncestorContainer* ancestors = frame->AncestorPage();
           ancestors->ConfirmList->DeleteAllRows();
           // Stands in for a user's edit of the group name: the list is emptied, one row with the
           // new name is added, and the index AddRow returns is used to tag it. The cell action is
           // then called for that row, 0, and column 0.
           ancestors->ConfirmList->SetRowTag(ancestors->ConfirmList->AddRow({"Lee-Moss Renamed", "1"}), 1);
           ancestors->ConfirmList_CellAction(0, 0);
         }},
        {"Add Relative to the ancestor list",
         [&] {
           frame->SelectPage(Page::Ancestors);
           frame->AncestorPage()->Ancestors->RelativeListBox_ContextualMenuAction("Add Relative");
         }},
        {"Update Group Names of the ancestor list",
         [&] {
           frame->SelectPage(Page::Ancestors);
           frame->AncestorPage()->Ancestors->RelativeListBox_ContextualMenuAction("Update Group Names");
         }},
        {"Add Regions from Profile",
         [&] { frame->MRCAAnalysis()->RelativeListBox_ContextualMenuAction("Add Regions from Profile"); }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.command);
      // SQLite counts the rows inserted, updated and deleted since the connection was opened, so
      // the count is taken anew for each case and compared after it.
      const int changes = sqlite3_total_changes(Db()->Handle());
      messages->shown.clear();
      // Three answers of yes are queued. A question would use one up and leave fewer than 3, and
      // the yes would let the command go on towards its write, where the other checks could catch
      // it.
      messages->yesNoAnswers = {true, true, true};
      c.run();
      // Lets work the command has posted run now, so that a late message or write is charged to
      // this case and not to the next.
      QApplication::processEvents();
      // Joining the texts makes one comparison cover both wording and number: no message gives an
      // empty string, and two give the text twice with a bar between.
      EXPECT_EQ(messages->Texts().join(" | ").toStdString(), said.toStdString());
      EXPECT_EQ(messages->yesNoAnswers.size(), 3u) << "a question was asked";
      EXPECT_EQ(sqlite3_total_changes(Db()->Handle()), changes);
      EXPECT_TRUE(window->dialogs.isEmpty());
      window->dialogs.clear();
      // The next case needs the connection for its change count, so a lost one ends the loop.
      ASSERT_TRUE(App().isConnected);
    }
    // The hooks are cleared while the window still exists, so that App is not left with a pointer
    // to a destroyed one. The project is closed after the window, and the read-only state ends
    // last, with the block.
    App().SetMainHooks(nullptr);
    window.reset();
    project.Close();
  }
  // App outlives this test, so the flag is put back for tests that run later in the same process.
  App().ReadOnly = false;
  // Compares the closed file with its state before the read-only open, which also covers changes
  // the row counts would miss, such as those made while opening or closing.
  EXPECT_EQ(Digest(project.Path()), before);
}

}  // namespace
