// Page switching, the page history with its questions, the key timer and
// the help page, on the real frame offscreen.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabWidget>

#include <QLabel>
#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "model/PreferenceList.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/confirmation/DocumentationControl.h"
#include "pages/mrca/MRCAAnalysisContainer.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/HelpPage.h"
#include "shell/KeyRecorder.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"
#include "ui/Look.h"
#include "ui/Notice.h"

using Pages = std::vector<int>;

// Walks the pages from 1 up and compares the header label with a table. The checks inside the loop
// are EXPECTs, so one wrong title does not hide mistakes on later pages.
TEST_F(ShellTest, EachPageGetsItsTitle) {
  // The index is the page number, so entries must stay in the order of the Page values. Slot 0 is
  // a null placeholder that the loop skips. The table holds 18 entries, indexes 0 to 17; raising
  // kPageCount above 18 without adding a title would make the loop read past its end.
  const char* titles[] = {nullptr,
                          "Profiles",
                          "Chromosome Browser",
                          "Relative Details",
                          "Profile's Ancestors",
                          "Segment Map",
                          "Preferences",
                          "Relative List",
                          "Data Import",
                          "MRCAs Found on Segments",
                          "Parental Confirmation",
                          "Ancestor Documentation",
                          "Manage Surnames",
                          "Group Analysis",
                          "Surname Analysis",
                          "Relative Comparison",
                          "Chromosome Analysis",
                          "Copy/Paste Web Data"};
  // Each of these fits its box: each is drawn in the titles' one size, a
  // long one ("Chromosome Browser") never larger than a short one.
  const qreal size = ui::SystemFont(true, true).pointSizeF();
  for (int page = 1; page < kPageCount; ++page) {
    frame->SelectPage(static_cast<Page>(page));
    EXPECT_EQ(frame->PageName()->text(), titles[page]) << "page " << page;
    EXPECT_EQ(frame->PageName()->font().pointSizeF(), size) << titles[page];
  }
  // The help page names itself after its panel.
  frame->SelectPage(Page::Help);
  EXPECT_EQ(frame->PageName()->text(), "Introduction");
}

// A title longer than its box steps down in size and shows whole; a short
// one keeps the title's own size.
TEST_F(ShellTest, ALongPageTitleShowsWhole) {
  QLabel* title = frame->PageName();
  // Reads the font and text at the time of the call, so the same lambda can be used again after a
  // page switch. contentsRect leaves out the label's margins, which makes this the room the text
  // really has.
  auto whole = [title] {
    return QFontMetrics(title->font()).horizontalAdvance(title->text()) <= title->contentsRect().width();
  };
  frame->SelectPage(Page::Profiles);
  const qreal own = title->font().pointSizeF();
  ASSERT_TRUE(whole());
  // The view has to be set before the page is selected, because the title checked below is chosen
  // during the switch.
  frame->MRCAAnalysis()->TypeView = 3;
  frame->SelectPage(Page::MRCAAnalysis);
  EXPECT_EQ(title->text(), "Relative Groups ICW Profile Groups");
  EXPECT_TRUE(whole()) << title->font().pointSizeF();
  frame->SelectPage(Page::Profiles);
  // An exact return to the first size shows that the reduction made for the long title does not
  // carry over to the next page.
  EXPECT_EQ(title->font().pointSizeF(), own);
}

// A page visited again moves to the end of the history instead of being listed twice. Selecting 1,
// 7, 3, 7 gives 1, then 1 7, then 1 7 3, and finally 1 3 7. The last ordinary page selected, 7,
// also becomes the opening page.
TEST_F(ShellTest, PageSwitchingRecordsHistoryAndTheOpeningPage) {
  for (int p : {1, 7, 3, 7}) frame->SelectPage(static_cast<Page>(p));
  EXPECT_EQ(frame->LastPage().Pages(), (Pages{1, 3, 7}));
  EXPECT_EQ(App().Options->OpeningPage, 7);
  // Pages 10 and 11 are never remembered as the opening page.
  App().Options->OpeningTab = 2;
  frame->SelectPage(Page::Confirmation);
  frame->SelectPage(Page::Documentation);
  EXPECT_EQ(App().Options->OpeningPage, 7);
  EXPECT_EQ(App().Options->OpeningTab, 2);
  // The stored tab is taken once, on the relative page.
  frame->SelectPage(Page::Relative);
  EXPECT_EQ(frame->RelativePage()->RelativeTabs->currentIndex(), 2);
  EXPECT_EQ(App().Options->OpeningTab, -1);
  frame->SelectPage(Page::Preferences);
  // The stored tab was already used up by the relative page and reset to -1, so the preferences
  // open on their first tab. Had the value 2 survived, it could have been applied here as well.
  EXPECT_EQ(frame->OptionsPage()->OptionTabs()->currentIndex(), 0);
}

TEST_F(ShellTest, MRCAPageTitleAndPurposeFollowTheView) {
  MRCAAnalysisContainer* mrca = frame->MRCAAnalysis();
  struct Case {
    int view;
    const char* title;
  };
  // View 1 comes last on purpose: the steps after the loop start with the page on view in that
  // state, which is what makes the first dispatch below a choice of the same view.
  for (const Case& c : {Case{2, "MRCA Associated Groups"}, Case{3, "Relative Groups ICW Profile Groups"},
                        Case{4, "Relatives By Region"}, Case{1, "MRCAs Found on Segments"}}) {
    // Leaving for another page first makes the next SelectPage a real switch, so the title is
    // worked out afresh for the new view.
    frame->SelectPage(Page::Profiles);
    mrca->TypeView = c.view;
    frame->SelectPage(Page::MRCAAnalysis);
    EXPECT_EQ(frame->PageName()->text(), c.title);
    EXPECT_TRUE(mrca->Purpose->text().startsWith("The purpose of this page is to")) << c.view;
  }
  // A view chosen while the page is on view still retitles it; choosing
  // another view forgets the expanded row, the same view keeps it.
  mrca->ExpandedRow = 4;
  frame->Registry().Dispatch("AnalysisSegmentMRCAs", 1);
  EXPECT_EQ(mrca->ExpandedRow, 4);
  frame->Registry().Dispatch("ICWProfileGroup", 0);
  EXPECT_EQ(frame->PageName()->text(), "Relative Groups ICW Profile Groups");
  EXPECT_EQ(mrca->TypeView, 3);
  EXPECT_EQ(mrca->ExpandedRow, -1);
  // A planted row stands for results of the previous view. The switch to another view has to empty
  // the list, or rows of one view would appear under the title of the next.
  mrca->RelativeListBox->AddRow({"left over"});
  frame->Registry().Dispatch("AnalysisGroupsAssociatedwithMRCAs", 1);
  EXPECT_EQ(mrca->RelativeListBox->RowCount(), 0);
}

// The history behaves as a ring whose last entry is the page on view. Going back moves the last
// entry to the front: 1 3 7 becomes 7 1 3 and page 3 is shown, and a second step shows page 1. Two
// steps forward undo both, ending at 1 3 7 again.
TEST_F(ShellTest, BackAndForwardWalkTheHistory) {
  for (int p : {1, 3, 7}) frame->SelectPage(static_cast<Page>(p));
  frame->GoBack_MouseUp();
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  EXPECT_EQ(frame->LastPage().Pages(), (Pages{7, 1, 3}));
  frame->GoBack_MouseUp();
  EXPECT_EQ(frame->CurrentPage(), Page::Profiles);
  frame->GoForward_MouseUp();
  frame->GoForward_MouseUp();
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
  EXPECT_EQ(frame->LastPage().Pages(), (Pages{1, 3, 7}));
}

// A refusal keeps the edited page on view, while a yes lets the move go ahead. Each answer is
// queued before the call that asks, since the recorder replies in place of the user.
TEST_F(ShellTest, LeavingAnEditedNarrativeOrDocumentAsksFirst) {
  MessageRecorder messages;
  frame->SelectPage(Page::Profiles);
  frame->SelectPage(Page::Confirmation);
  frame->ConfirmationPage()->hasChanged = true;
  messages->yesNoAnswers = {false};
  frame->BackForward(true);
  EXPECT_EQ(frame->CurrentPage(), Page::Confirmation);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Narrative Changed");
  EXPECT_EQ(messages->shown[0].message, "Narrative has changed.  Do you want to close without saving?");
  messages->yesNoAnswers = {true};
  frame->BackForward(true);
  EXPECT_EQ(frame->CurrentPage(), Page::Profiles);
  EXPECT_TRUE(frame->ConfirmationPage()->hasChanged);  // neither saved nor discarded

  frame->SelectPage(Page::Documentation);
  frame->BackForward(false);  // unchanged document: no question
  // Both messages come from the two narrative attempts, so leaving the unchanged document added
  // none.
  EXPECT_EQ(messages->shown.size(), 2u);
  frame->SelectPage(Page::Documentation);
  frame->Documentation()->hasChanged = true;
  messages->yesNoAnswers = {false};
  frame->BackForward(false);
  EXPECT_EQ(frame->CurrentPage(), Page::Documentation);
  EXPECT_EQ(messages->shown.back().title, "Working Document Changed");
}

namespace {
// Delivers a key press directly to the widget; sendEvent returns after the event has been handled.
// A hand-built event has no useful timestamp of its own, so the caller supplies one, and each test
// passes rising values. The press does not act by itself: the tests call TheTimer_Action
// afterwards to have it carried out.
void Press(QWidget* target, int key, quint64 time) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  press.setTimestamp(time);
  QCoreApplication::sendEvent(target, &press);
}
}  // namespace

// Goes through Escape in three states: during an import, during a maintenance routine and with
// nothing running. A TaskUnderWay object marks its task as running for as long as it lives, and
// the tests end it by resetting the pointer.
TEST_F(ShellTest, EscapeOffersToAbortARunningTaskAndOtherwiseResets) {
  MessageRecorder messages;
  QWidget* target = frame->myProfile();
  auto import = std::make_unique<TaskUnderWay>(TaskKind::Import);
  import->HoldProject();
  // Switched on beforehand so that the check after the refused question can show Escape turning it
  // off.
  frame->SetAllProfiles(true);
  messages->yesNoAnswers = {false};
  Press(target, Qt::Key_Escape, 1);
  frame->TheTimer_Action();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Abort Import?");
  EXPECT_EQ(messages->shown[0].message, "Stop data import?");
  EXPECT_EQ(messages->shown[0].explanation, "If yes, then not all of the import records will be processed.");
  EXPECT_FALSE(import->AbortRequested());
  EXPECT_FALSE(frame->AllProfiles());  // turned off whatever the answer
  messages->yesNoAnswers = {true};
  Press(target, Qt::Key_Escape, 2);
  frame->TheTimer_Action();
  EXPECT_TRUE(import->AbortRequested());
  // A yes merely records the request. The lock stays on while the task object is alive, so code
  // that starts after an abort must not take the project as free yet.
  EXPECT_TRUE(App().ImportLocked());  // the task clears it when it has stopped
  EXPECT_FALSE(frame->ESCHit);

  import.reset();
  // The import object has been destroyed by now, so the question below can concern the routine
  // alone.
  auto routine = std::make_unique<TaskUnderWay>(TaskKind::Maintenance);
  messages->yesNoAnswers = {true};
  Press(target, Qt::Key_Escape, 3);
  frame->TheTimer_Action();
  EXPECT_EQ(messages->shown.back().title, "Abort Routine?");
  EXPECT_EQ(messages->shown.back().message, "Stop running the Database Routine?");
  EXPECT_TRUE(messages->shown.back().explanation.isEmpty());
  EXPECT_TRUE(routine->AbortRequested());

  // With nothing running, Escape resets the page on view.
  routine.reset();
  frame->SelectPage(Page::Relative);
  // Unchecked here, and the status line filled with other text below, so that the reset has
  // something visible to undo.
  frame->RelativePage()->ICWAnalysis->btnBoth->setChecked(false);
  frame->Status()->setText("42 relatives loaded");
  Press(target, Qt::Key_Escape, 4);
  frame->TheTimer_Action();
  EXPECT_TRUE(frame->RelativePage()->ICWAnalysis->btnBoth->isChecked());
  EXPECT_TRUE(frame->RelativePage()->AhnentafelPage->btnBoth->isChecked());
  EXPECT_EQ(frame->Status()->text(), NoticeText());
  // Two questions for the import and one for the routine; resetting the page asked nothing.
  EXPECT_EQ(messages->shown.size(), 3u);
}

// Down steps back through the history, from page 7 to page 3 here, provided the option is on and
// the application is active. Otherwise the press must have no effect.
TEST_F(ShellTest, ArrowKeysWalkTheHistoryOnlyWhenSwitchedOnAndActive) {
  QWidget* target = frame->myProfile();
  for (int p : {1, 3, 7}) frame->SelectPage(static_cast<Page>(p));
  App().Options->UseArrowKeys = false;
  Press(target, Qt::Key_Down, 1);
  frame->TheTimer_Action();
  // A second tick shows that the ignored press does not take effect late.
  frame->TheTimer_Action();
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);

  App().Options->UseArrowKeys = true;
  Press(target, Qt::Key_Down, 2);
  frame->TheTimer_Action();
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  // Left and right belong to the relative page; elsewhere they only end the tick.
  frame->SelectPage(Page::SegmentMap);
  // Two keys wait at once, and a tick handles one of them. The first tick is spent on Left, which
  // changes nothing on this page; Up moves to another page on the second tick.
  Press(target, Qt::Key_Left, 3);
  Press(target, Qt::Key_Up, 4);
  frame->TheTimer_Action();
  EXPECT_EQ(frame->CurrentPage(), Page::SegmentMap);
  frame->TheTimer_Action();
  EXPECT_NE(frame->CurrentPage(), Page::SegmentMap);

  App().IsAppActive = false;
  const Page before = frame->CurrentPage();
  Press(target, Qt::Key_Down, 5);
  frame->TheTimer_Action();
  App().IsAppActive = true;
  // The tick after reactivation must not carry out the Down pressed while the application was
  // inactive: such a press is dropped, not saved up.
  frame->TheTimer_Action();
  EXPECT_EQ(frame->CurrentPage(), before);
  App().Options->UseArrowKeys = false;

  // Keys pressed in another window are that window's own.
  QWidget dialog;
  // The dialog is not part of the frame, so the frame's recorder must not pick up this Escape.
  // Otherwise closing a dialog could also reset the page behind it.
  Press(&dialog, Qt::Key_Escape, 6);
  EXPECT_FALSE(frame->Keys()->Pending(KeyRecorder::Escape));
}

TEST_F(ShellTest, FirstStartTitlesTheHelpPanelShown) {
  // The case rests on this starting state: asking for the page already on view must still set its
  // title.
  ASSERT_EQ(frame->CurrentPage(), Page::Help);
  Q_EMIT App().Events().PageAsked(0);  // the opening page of a first start is the page already shown
  EXPECT_EQ(frame->HelpPage()->AboutTabs()->currentIndex(), 0);
  EXPECT_EQ(frame->PageName()->text(), "Introduction");
}

TEST_F(ShellTest, HelpPagePanelsLinksAndDonation) {
  AboutPage* help = frame->HelpPage();
  frame->SelectPage(Page::SegmentMap);
  frame->SelectPage(Page::Help);
  EXPECT_EQ(frame->PageName()->text(), "Introduction");
  EXPECT_FALSE(help->btnBack()->isVisibleTo(help));
  const char* titles[] = {"Getting Started", "Navigation Tips", "Data Import Tips", "Terminology", "Performance Tips"};
  // Link n opens panel n, while panel 0 is the introduction and has no entry in the titles, hence
  // n - 1. For example, link 3 opens panel 3, titled "Data Import Tips".
  for (int n = 1; n <= 5; ++n) {
    ui::CustomLabelAction* link = help->CustomLabelAction(n);
    link->MouseUp(link, 1, 1);
    EXPECT_EQ(help->AboutTabs()->currentIndex(), n);
    EXPECT_EQ(frame->PageName()->text(), titles[n - 1]);
    // isVisibleTo asks whether the button would show if the help page did, so the result does not
    // depend on the window being on screen.
    EXPECT_TRUE(help->btnBack()->isVisibleTo(help));
  }
  EXPECT_EQ(help->CustomLabelAction(5)->text(), "Performance Tips");
  help->btnBack()->MouseUp(help->btnBack(), 1, 1);
  EXPECT_EQ(help->AboutTabs()->currentIndex(), 0);
  EXPECT_EQ(frame->PageName()->text(), "Introduction");
  EXPECT_FALSE(help->btnBack()->isVisibleTo(help));

  // Leaving the page on a tips panel brings back the introduction.
  help->CustomLabelAction(3)->MouseUp(help->CustomLabelAction(3), 1, 1);
  frame->SelectPage(Page::SegmentList);
  frame->SelectPage(Page::Help);
  EXPECT_EQ(help->AboutTabs()->currentIndex(), 0);

  // Hints go to the status line; leaving restores the notice text.
  frame->Status()->setText("3 relatives found");
  help->CustomLabelAction(2)->Event_MouseEnter();
  EXPECT_EQ(frame->Status()->text(), "Click for Tips how to access the App's functions");
  EXPECT_TRUE(help->CustomLabelAction(2)->font().bold());
  help->CustomLabelAction(2)->Event_MouseExit();
  // The earlier "3 relatives found" is not put back: leaving a link writes the notice text,
  // whatever stood there before the hint.
  EXPECT_EQ(frame->Status()->text(), NoticeText());
  // "Back" has no hint: it leaves the status line alone.
  frame->Status()->setText("3 relatives found");
  help->btnBack()->Event_MouseEnter();
  help->btnBack()->Event_MouseExit();
  EXPECT_EQ(frame->Status()->text(), "3 relatives found");

  help->btnDonate_MouseUp();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].startsWith("http"));
}

// The topic depends on more than the page: the relative page and the preferences add their current
// tab, and the MRCA page its view. The opened addresses are collected in order, so index 0 belongs
// to the relative page, 1 to the preferences and 2 to the MRCA page.
TEST_F(ShellTest, HelpIconOpensTheTopicOfThePageOnView) {
  frame->SelectPage(Page::Relative);
  frame->RelativePage()->RelativeTabs->setCurrentIndex(5);
  frame->HelpPages_MouseUp();
  frame->SelectPage(Page::Preferences);
  frame->OptionsPage()->OptionTabs()->setCurrentIndex(1);
  frame->HelpPages_MouseUp();
  frame->MRCAAnalysis()->TypeView = 4;
  frame->SelectPage(Page::MRCAAnalysis);
  frame->MRCAAnalysis()->TypeView = 4;
  frame->HelpPages_MouseUp();
  // Stops the test on a wrong count, before the entries are indexed.
  ASSERT_EQ(opened.size(), 3);
  EXPECT_TRUE(opened[0].endsWith("/relative-views/icw-analysis-f5"));
  EXPECT_TRUE(opened[1].endsWith("/edit-menu/import-templates-f11"));
  EXPECT_TRUE(opened[2].endsWith("/mrca/region-clusters"));
  // User Guide and the website item open the same page.
  frame->Registry().Dispatch("HelpUserGuide", 0);
  frame->Registry().Dispatch("HelpQVXWebsite", 0);
  EXPECT_EQ(opened[3], opened[4]);
}

// The segment list can show the results and stays on view, while the help and relative pages give
// way to the relative list.
TEST_F(ShellTest, SearchShowsResultsOnAPageThatCanShowThem) {
  int windows = 0;
  // The replacement window counts its openings in windows, so the test can tell that the search
  // ran even where the page did not change.
  MainFrame::Windows().SearchRelatives = ClosingWindow(windows, false);
  frame->SelectPage(Page::SegmentList);
  frame->SearchPage_MouseUp();
  EXPECT_EQ(frame->CurrentPage(), Page::SegmentList);
  frame->SelectPage(Page::Help);
  frame->Registry().Dispatch("EditSearch", 0);
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
  EXPECT_EQ(windows, 2);
  frame->SelectPage(Page::Relative);
  frame->Registry().Dispatch("EditReplaceAll", 0);
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
}

// The profile is checked before the relative, and the relative matters just while the relative
// page is on view. With profile 4 set and no relative chosen, the same call is refused there but
// succeeds from the relative list.
TEST_F(ShellTest, LoadGedcomNeedsAProfileAndOnTheRelativePageARelative) {
  MessageRecorder messages;
  int windows = 0;
  MainFrame::Windows().GedcomImport = ClosingWindow(windows, true);
  frame->SelectPage(Page::Relative);
  EXPECT_FALSE(frame->_UtilitiesLoadGedcom_Action());
  EXPECT_EQ(messages->Texts(), QStringList{"Select Profile 1st"});
  SetTestProfile(std::make_shared<Profile>());
  frame->CurrentProfile()->Id = 4;
  EXPECT_FALSE(frame->_UtilitiesLoadGedcom_Action());
  EXPECT_EQ(messages->Texts().last(), "Select a Relative 1st");
  frame->SelectPage(Page::RelativeList);
  EXPECT_TRUE(frame->_UtilitiesLoadGedcom_Action());
  // A count of one also shows that the two refused calls opened no window.
  EXPECT_EQ(windows, 1);
}

TEST_F(ShellTest, HelpNamesTheRealCaptionsAndSaysWhatJournalingRisks) {
  AboutPage* help = frame->HelpPage();
  // A missing label yields an empty text, so a renamed label fails the contains checks below
  // instead of crashing on a null pointer.
  auto body = [&](const char* name) {
    auto* label = help->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
  };
  // Getting Started tells how a template becomes active, with the menu's own words.
  const QString start = body("Label3");
  EXPECT_TRUE(start.contains("Activate Selected Templates")) << start.toStdString();
  EXPECT_TRUE(start.contains("\"Import Data\" stays greyed")) << start.toStdString();
  // Performance Tips quote the preference as the list shows it, and do not
  // say that the journaling corrupts the file: it can only lose the last commits.
  QString caption;
  // The caption is taken from the preference list itself, so changing its wording there without
  // changing the help text makes this test fail.
  for (const PreferenceList::Row& row : PreferenceList::Rows())
    if (row.key == 18) caption = QString::fromUtf8(row.label);
  const QString tips = body("label20");
  // With an empty caption the next check would merely look for two adjacent quotation marks.
  ASSERT_FALSE(caption.isEmpty());
  EXPECT_TRUE(tips.contains("\"" + caption + "\"")) << tips.toStdString();
  // This would also pass on an empty text; the positive checks around it make sure that the label
  // was found.
  EXPECT_FALSE(tips.contains("corrupted, though")) << tips.toStdString();
  EXPECT_TRUE(tips.contains("never corrupted")) << tips.toStdString();
}
