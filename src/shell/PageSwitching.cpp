// The main window's pages: the accessors by page, switching pages and the
// history that Back and Forward step through.

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/confirmation/DocumentationControl.h"
#include "pages/copypaste/CopyPasteWebData.h"
#include "pages/dataimport/ImportDataControl.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "pages/mrca/MRCAAnalysisContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/profiles/ProfileControl.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "pages/segmentmap/MapSegmentsControl.h"
#include "pages/surnames/SurnameContainer.h"
#include "shell/HelpPage.h"
#include "shell/KeyRecorder.h"
#include "shell/MainFrame.h"
#include "shell/PageRegistry.h"
#include "ui/AppIcon.h"
#include "ui/GuiMessages.h"
#include "ui/Images.h"
#include "ui/ListBox.h"
#include "ui/ResizeMyControls.h"
#include "ui/WaitCursor.h"

using ui::WaitCursor;

// ------------------------------------------------------------ Page accessors

QWidget* MainFrame::PageWidget(Page page) const {
  // At() indexes its array without a range check, so a number cast to Page has to pass PageOf
  // first. The result is null for such a number, and also while there is no registry.
  const std::optional<Page> shown = PageOf(PageNumber(page));
  return shown && pageRegistry_ ? pageRegistry_->At(*shown) : nullptr;
}
// The panel's index is read directly as a page number, which holds because the registry adds the
// pages in number order. An index that matches no page reads as Help.
Page MainFrame::CurrentPage() const { return PageOf(pages_->currentIndex()).value_or(Page::Help); }

// The cast behind this is static, so T must be exactly the class the registry built for that page
// or a base of it; a mismatch compiles and goes unnoticed at run time. Unlike PageWidget, the
// number is not checked here, so callers pass named Page values.
template <class T>
T* MainFrame::PageAs(Page page) const {
  return pageRegistry_ ? pageRegistry_->Get<T>(page) : nullptr;
}

// This and the accessors below give null until the registry exists. ShowPage uses their results
// unchecked, so no page may be shown before then.
AboutPage* MainFrame::HelpPage() const { return PageAs<AboutPage>(Page::Help); }
ProfileControl* MainFrame::ProfilePage() const { return PageAs<ProfileControl>(Page::Profiles); }
MatchControl* MainFrame::MatchPage() const { return PageAs<MatchControl>(Page::SegmentList); }
RelativeContainer* MainFrame::RelativePage() const { return PageAs<RelativeContainer>(Page::Relative); }
AncestorContainer* MainFrame::AncestorPage() const { return PageAs<AncestorContainer>(Page::Ancestors); }
MapSegmentsControl* MainFrame::MapSegmentsPage() const { return PageAs<MapSegmentsControl>(Page::SegmentMap); }
OptionsContainer* MainFrame::OptionsPage() const { return PageAs<OptionsContainer>(Page::Preferences); }
RelativeListContainer* MainFrame::DetailedList() const { return PageAs<RelativeListContainer>(Page::RelativeList); }
ImportDataControl* MainFrame::DataImport() const { return PageAs<ImportDataControl>(Page::DataImport); }
MRCAAnalysisContainer* MainFrame::MRCAAnalysis() const { return PageAs<MRCAAnalysisContainer>(Page::MRCAAnalysis); }
ConfirmAncestorsControl* MainFrame::ConfirmationPage() const {
  return PageAs<ConfirmAncestorsControl>(Page::Confirmation);
}
DocumentationControl* MainFrame::Documentation() const { return PageAs<DocumentationControl>(Page::Documentation); }
SurnameContainer* MainFrame::Surnames() const { return PageAs<SurnameContainer>(Page::Surnames); }
GroupAnalysisContainer* MainFrame::GroupAnalysis() const { return PageAs<GroupAnalysisContainer>(Page::GroupAnalysis); }
SurnameAnalysisContainer* MainFrame::SurnameAnalysis() const {
  return PageAs<SurnameAnalysisContainer>(Page::SurnameAnalysis);
}
GroupCompareContainer* MainFrame::GroupCompare() const { return PageAs<GroupCompareContainer>(Page::GroupCompare); }
SegmentAnalysisContainer* MainFrame::SegmentAnalysis() const {
  return PageAs<SegmentAnalysisContainer>(Page::ChromosomeAnalysis);
}
CopyPasteWebData* MainFrame::CopyPasteWeb() const { return PageAs<CopyPasteWebData>(Page::CopyPaste); }

// Titles are looked up by page number, so their order must follow Page: number 6 gives
// "Preferences". A page inserted in the middle of Page needs its title at the same position. Too
// many titles fail to compile, but a missing one only leaves an empty title at the end.
QString MainFrame::PageTitle(Page page) {
  static const char* const titles[kPageCount] = {"",
                                                 "Profiles",
                                                 "Chromosome Browser",
                                                 "Relative Details",
                                                 "Profile's Ancestors",
                                                 "Segment Map",
                                                 "Preferences",
                                                 "Relative List",
                                                 "Data Import",
                                                 "",
                                                 "Parental Confirmation",
                                                 "Ancestor Documentation",
                                                 "Manage Surnames",
                                                 "Group Analysis",
                                                 "Surname Analysis",
                                                 "Relative Comparison",
                                                 "Chromosome Analysis",
                                                 "Copy/Paste Web Data"};
  const std::optional<Page> titled = PageOf(PageNumber(page));
  return titled ? QString::fromUtf8(titles[PageNumber(*titled)]) : QString();
}

// ------------------------------------------------------------ Page switching

void MainFrame::SelectPage(Page page) {
  // A value cast from a number no page has shows nothing.
  if (!PageOf(PageNumber(page))) return;
  // Reselecting some other page that is already shown falls through to setCurrentIndex, which
  // signals nothing for an unchanged index, so that page is not reloaded.
  if (page == Page::Help && CurrentPage() == Page::Help) {
    // No change event for the page already shown (the first start): the
    // help page is prepared all the same, so the title names its panel.
    PageChange();
    return;
  }
  pages_->setCurrentIndex(PageNumber(page));
}

void MainFrame::myPagePanel_Change() { PageChange(); }

// No page is passed along: ShowPage asks for the current page when it runs. After a wait it
// therefore loads whatever the panel shows by then, and callers can't count on the page being
// loaded when this returns.
void MainFrame::PageChange() {
  // The page shown reads the project: a statement beside the window (the
  // map's or the colours' commit) gives the connection back first.
  AfterLoan(
      this, [this] { ShowPage(); }, "PageChange");
}

void MainFrame::ShowPage() {
  WaitCursor wait;
  // Done on each page change, whichever page is coming up, and ahead of that page's own loading.
  RelativePage()->CheckForChange();
  AddImportMenu();
  // Back and Forward come through here too, since BackForward ends in SelectPage, so Record is
  // also handed the page they stepped to.
  History().Record(PageNumber(CurrentPage()));

  const Page page = CurrentPage();
  UserOptions* options = App().Options.get();
  // Below zero means no tab is asked for. The value is used once: with OpeningTab 2 and the
  // Relative page shown first, tab 2 is selected and the end of this method sets -1, so later
  // visits keep the tab the user left. If the first page takes no opening tab, the value is
  // dropped unused.
  const qint64 openingTab = options ? options->OpeningTab : -1;
  switch (page) {
    case Page::Help:
      // The help page titles itself after its panel; on its first panel
      // already, the title is refreshed here.
      if (HelpPage()->AboutTabs()->currentIndex() == 0) HelpPage()->AboutTabs_Change();
      else HelpPage()->AboutTabs()->setCurrentIndex(0);
      break;
    case Page::Relative:
      SetPageTitle(PageTitle(Page::Relative));
      // The tab is set before OnPageChange, so the page refreshes with the right tab in front.
      // QTabWidget ignores a number beyond its last tab.
      if (openingTab >= 0) RelativePage()->RelativeTabs->setCurrentIndex(static_cast<int>(openingTab));
      RelativePage()->OnPageChange();
      break;
    case Page::Preferences:
      SetPageTitle(PageTitle(Page::Preferences));
      if (openingTab >= 0) OptionsPage()->OptionTabs()->setCurrentIndex(static_cast<int>(openingTab));
      OptionsPage()->OnPageChange();
      break;
    case Page::MRCAAnalysis: {
      MRCAAnalysisContainer* mrca = MRCAAnalysis();
      // One page serves several views, so the title and purpose come from TypeView and not from
      // PageTitle. Views 0 and 1 share everything here; 3 and 4 only get their texts, and no data
      // is loaded for them at this point.
      switch (mrca->TypeView) {
        case 0:
        case 1:
          SetPageTitle(QStringLiteral("MRCAs Found on Segments"));
          mrca->Purpose->setText(QStringLiteral(
              "The purpose of this page is to show Relatives with segment data for a particular MRCA group.  "
              "Based on segment group assignments."));
          mrca->LoadMRCAGroups();
          break;
        case 2:
          SetPageTitle(QStringLiteral("MRCA Associated Groups"));
          mrca->Purpose->setText(QStringLiteral(
              "The purpose of this page is to identify 'possible' MRCAs related through associated groups.  "
              "Based on family group assignments."));
          mrca->LoadAssociatedGroups();
          break;
        case 3:
          SetPageTitle(QStringLiteral("Relative Groups ICW Profile Groups"));
          mrca->Purpose->setText(QStringLiteral(
              "The purpose of this page is to identify relatives with an ahnentafel group ICW one of the profile "
              "groups."));
          break;
        case 4:
          SetPageTitle(QStringLiteral("Relatives By Region"));
          mrca->Purpose->setText(QStringLiteral(
              "The purpose of this page is to identify relatives having ancestors from Regions of Interest."));
          break;
        default: break;
      }
      break;
    }
    case Page::Surnames:
      SetPageTitle(PageTitle(Page::Surnames));
      Surnames()->LoadMySurnames();
      break;
    case Page::ChromosomeAnalysis:
      SetPageTitle(PageTitle(Page::ChromosomeAnalysis));
      // Filled only while the list is empty, so coming back to the page keeps the rows already
      // there. The surnames above are reloaded on each visit instead.
      if (SegmentAnalysis()->MatchListBox->RowCount() == 0) SegmentAnalysis()->AddParentalGroups();
      break;
    default:
      // Pages that need nothing beyond their fixed title and perhaps a refresh. Those not named in
      // the inner switch, such as Data Import and Group Analysis, get the title only.
      SetPageTitle(PageTitle(page));
      switch (page) {
        case Page::Profiles: ProfilePage()->OnPageChange(); break;
        case Page::SegmentList: MatchPage()->OnPageChange(); break;
        case Page::Ancestors: AncestorPage()->OnPageChange(); break;
        case Page::SegmentMap: MapSegmentsPage()->OnPageChange(); break;
        case Page::RelativeList: DetailedList()->OnPageChange(); break;
        case Page::CopyPaste: CopyPasteWeb()->OnPageChange(); break;
        default: break;
      }
      break;
  }

  // The page is remembered as the opening page, except for the two document pages: going from
  // Relative List (7) to Ancestor Documentation leaves OpeningPage at 7 and OpeningTab as it was.
  if (options && page != Page::Confirmation && page != Page::Documentation) {
    options->OpeningPage = PageNumber(page);
    options->OpeningTab = -1;
  }
}

void MainFrame::RelativePageCheck(Page page, int tab) {
  // The page comes first because showing it can apply the stored opening tab to these same tabs;
  // when it is shown at once, the tab asked for is set last and wins. If the page is already in
  // front, it is not reloaded and only the tab moves.
  if (CurrentPage() != page) SelectPage(page);
  QTabWidget* tabs = RelativePage()->RelativeTabs;
  if (tabs->currentIndex() != tab) tabs->setCurrentIndex(tab);
}

// The questions about unsaved text come before the history is touched, so answering No leaves both
// the page and the history position as they were. Answering Yes saves nothing here; it just lets
// the step go on.
void MainFrame::BackForward(bool back) {
  const Page page = CurrentPage();
  if (page == Page::Confirmation && ConfirmationPage()->hasChanged &&
      !Utilities::YesNo(window_, QStringLiteral("Narrative Changed"),
                        QStringLiteral("Narrative has changed.  Do you want to close without saving?"))) {
    return;
  }
  if (page == Page::Documentation && Documentation()->hasChanged &&
      !Utilities::YesNo(window_, QStringLiteral("Working Document Changed"),
                        QStringLiteral("Working Document has changed.  Do you want to close without saving?"))) {
    return;
  }
  if (LastPage().IsEmpty()) return;
  const int target = back ? History().Back() : History().Forward();
  // The history deals in plain numbers, so one that matches no page selects nothing. Otherwise the
  // step takes the same route as any other page change.
  if (const std::optional<Page> shown = PageOf(target)) SelectPage(*shown);
}
