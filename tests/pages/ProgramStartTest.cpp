// The pages as the program brings them up: the window built before the
// project opens, the options at their defaults, and a project that was
// never closed, so it has no Settings row yet.

#include <QComboBox>
#include <QStackedWidget>

#include "TestSupport.h"
#include "core/DatabaseFiles.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"
#include "model/SegmentListData.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "shell/ShellFixture.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"

namespace {

// Drives the real window and its pages over a project whose Settings table is empty, and checks
// what each page shows. SetUp adds a relative and a profile that points at it, then makes that
// profile current; the tests add their own rows before they select the page under test, so a page
// has to read the database when it is shown. Expected values come from a direct query where the
// project may change, and from fixed numbers elsewhere. Listings that run from the event loop must
// be finished before their rows are counted.
class ProgramStartTest : public ProjectShellTest {
 protected:
  // The count is checked before anything else is added, since a Settings row would mean the
  // defaults are not what is being tested; a failure here also keeps the test body from running.
  // The relative goes in before the profile because the profile stores its id, and the names are
  // loaded before the switch because the window was built when this profile did not exist.
  void SetUp() override {
    ProjectShellTest::SetUp();
    ASSERT_EQ(Count("Select count(*) from Settings"), 0);
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Own").Set("Status", 1));
    profile = Add("Profiles", DatabaseRow().Set("Name", "Ann").Set("ProfileInitials", "AA").Set("RelativeId", own));
    window->LoadProfileNames();
    App().Main().SwitchProfile(profile);
  }
  QStringList StatusRows() {
    QStringList out;
    QComboBox* box = frame->DetailedList()->btnStatusSelect();
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  // Builds the expected rows: the heading, then the names in alphabetical order. It queries
  // whichever project is open at the time of the call, so the same helper serves before and after
  // a switch. A null row set leaves just the heading.
  QStringList StatusNames() {
    QStringList out{"Select Status"};
    RowSetPtr rs = Db()->Select("Select StatusName from StatusCodes Order By StatusName");
    for (int r = 0; rs && r < rs->RowCount(); ++r) out << rs->At(r, 0).StringValue();
    return out;
  }

  MessageRecorder messages;
  // Both ids stay -1 until SetUp has inserted the rows.
  qint64 own = -1;
  qint64 profile = -1;
};

TEST_F(ProgramStartTest, RelativeListOffersTheProjectsStatusesAndThoseOfTheNextProject) {
  Add("StatusCodes", DatabaseRow().Set("StatusCode", 90).Set("StatusName", "Only here"));
  frame->SelectPage(Page::RelativeList);
  EXPECT_EQ(StatusRows(), StatusNames());
  EXPECT_TRUE(StatusRows().contains("Only here"));
  EXPECT_EQ(frame->DetailedList()->btnStatusSelect()->currentIndex(), 0);

  // Another project: its own codes, when the page is next shown.
  const QString previousName = App().Options->CurrentDatabase, previousPath = App().Options->dbFolder;
  // The second project has its own StatusCodes table, so a page that kept its old rows fails both
  // checks below; the one for "Only here" also shows that the project really changed.
  ASSERT_TRUE(DatabaseFiles::SwitchDatabases(project->Documents().File("Second.db"), previousName, previousPath));
  frame->SelectPage(Page::RelativeList);
  EXPECT_EQ(StatusRows(), StatusNames());
  EXPECT_FALSE(StatusRows().contains("Only here"));
}

TEST_F(ProgramStartTest, ChromosomeBrowserOpensOnChromosomeOne) {
  const qint64 other = Add("Relatives", DatabaseRow().Set("RelativeName", "Cousin").Set("Status", 1));
  Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", other).Set("Side", "P"));
  const qint64 match = Add("Matches", DatabaseRow()
                                          .Set("RelativeId1", own)
                                          .Set("RelativeId2", other)
                                          .Set("Chr", 1)
                                          .Set("StartPoint", 1.0)
                                          .Set("EndPoint", 30.0)
                                          .Set("cMs", 25.0)
                                          .Set("MatchSource", 1));
  Add("ProfileToMatches", DatabaseRow()
                              .Set("ProfileId", profile)
                              .Set("MatchId", match)
                              .Set("RelativeId", other)
                              .Set("Side", "P")
                              .Set("GroupName", "")
                              .Set("isConfirmed", false)
                              .Set("isHidden", false));
  frame->SelectPage(Page::SegmentList);
  MatchControl* page = frame->MatchPage();
  EXPECT_EQ(page->btnChr->currentIndex(), 0);
  EXPECT_EQ(page->btnChr->currentText(), "1");
  // Completes the listing at once, so that the count does not depend on how far the event loop has
  // come.
  page->FinishList();
  EXPECT_EQ(page->MatchListBox->RowCount(), 1);
  EXPECT_TRUE(page->btnMaternal->isChecked() && page->btnPaternal->isChecked() && page->btnUnknown->isChecked());
}

// Opened on the chromosome browser, the project lists nothing before the
// window's first turn, and the whole chromosome after it.
TEST_F(ProgramStartTest, AChromosomeBrowserOpeningPageListsFromTheEventLoop) {
  // Start points are 10.0 * (3 - i), so the rows go in as 30, 20, 10. Insertion order is the
  // reverse of the expected listing, which makes the cell checks at the end prove a sort by start
  // point.
  for (int i = 0; i < 3; ++i) {
    const qint64 other = Add("Relatives", DatabaseRow().Set("RelativeName", QString("Cousin%1").arg(i)));
    const qint64 match = Add("Matches", DatabaseRow()
                                            .Set("RelativeId1", own)
                                            .Set("RelativeId2", other)
                                            .Set("Chr", 1)
                                            .Set("StartPoint", 10.0 * (3 - i))
                                            .Set("EndPoint", 50.0)
                                            .Set("cMs", 25.0));
    Add("ProfileToMatches",
        DatabaseRow().Set("ProfileId", profile).Set("MatchId", match).Set("RelativeId", other).Set("Side", "P"));
  }
  // Set and saved before the close, so that the choice is stored in the project that is opened
  // again below.
  App().Options->OpeningPage = PageNumber(Page::SegmentList);
  SettingsMethods::SaveSettings();
  // The start's open, before the event loop runs.
  Db()->Close();
  // The assignment is intended: it records the result in isConnected, as well as testing it.
  ASSERT_TRUE(App().isConnected = App().OpenDatabase());
  DatabaseFiles::DisplayVersionMsg();  // the opening page, as the start shows it
  MatchControl* page = frame->MatchPage();
  ASSERT_EQ(frame->CurrentPage(), Page::SegmentList);
  // No events have been processed since the page came up, so a row here would mean the listing ran
  // inside the open itself.
  EXPECT_EQ(page->MatchListBox->RowCount(), 0);
  while (page->Listing()) QApplication::processEvents();
  ASSERT_EQ(page->MatchListBox->RowCount(), 3);
  EXPECT_EQ(page->MatchListBox->Cell(0, SegmentListData::ColStart), "10.0");
  EXPECT_EQ(page->MatchListBox->Cell(2, SegmentListData::ColStart), "30.0");
}

// Every page comes up on the new project without a message.
TEST_F(ProgramStartTest, EveryPageShowsWithoutAMessage) {
  auto* pages = frame->myPagePanel();
  for (int i = 0; i < pages->count(); ++i) {
    // The stack index is used as the Page value, which relies on the enum's values following the
    // order of the stack from 0.
    frame->SelectPage(static_cast<Page>(i));
    EXPECT_EQ(messages->Texts(), QStringList()) << "page " << i;
    // Cleared so that one page's message is not reported again for the pages after it.
    messages->shown.clear();
  }
}

}  // namespace
