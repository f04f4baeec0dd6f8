// The main window's menu commands and their binding to the items' names,
// the Import Data menu and the menu bar shown or hidden.

#include <QAbstractItemView>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <stdexcept>

#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/ImportMenu.h"
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"
#include "pages/dataimport/ImportDataControl.h"
#include "pages/mrca/MRCAAnalysisContainer.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "shell/MainFrame.h"
#include "shell/WindowFit.h"
#include "ui/HelpLinks.h"
#include "ui/ListBox.h"
#include "ui/TaskStatus.h"

namespace {

// A stored text as a menu caption: an "&" in it is no access key.
QString ShownAsStored(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

// The position in this list is also the index into FileCommands: AddMenuHandlers pairs name i with
// command i, so FileQuit belongs to slot 6. Reordering the names without the commands would bind
// menu items to the wrong actions.
const QStringList& MainFrame::FileCommandNames() {
  static const QStringList names = {QStringLiteral("FileSaveAs"),
                                    QStringLiteral("FileNewDatabase"),
                                    QStringLiteral("FileOpenDatabase"),
                                    QStringLiteral("FileBackupDatabase"),
                                    QStringLiteral("FileRestoreDatabase"),
                                    QStringLiteral("FileDecryptDatabase"),
                                    QStringLiteral("FileQuit")};
  return names;
}

void MainFrame::AddMenuHandlers(QObject* window) {
  // The handlers go into this object's registry_ but run on the frame passed in, held as a raw
  // pointer, so that frame must live as long as they can be dispatched. Anything other than a
  // MainFrame, null included, throws before a single name is registered.
  auto* main = qobject_cast<MainFrame*>(window);
  if (!main) throw std::invalid_argument("AddMenuHandlers: the handlers belong to the main window");
  using Plain = bool (MainFrame::*)();
  using Indexed = bool (MainFrame::*)(int);
  auto plain = [&](const char* name, Plain h) {
    // The registry calls its handlers with an index; this wrapper drops it for commands that take
    // none.
    registry_.Register(QString::fromLatin1(name), [main, h](int) { return (main->*h)(); });
  };
  auto indexed = [&](const char* name, Indexed h) {
    // Here the index from the menu table is passed on to the method.
    registry_.Register(QString::fromLatin1(name), [main, h](int index) { return (main->*h)(index); });
  };
  plain("AddRelative", &MainFrame::_AddRelative_Action);
  indexed("AnalysisGroupsAssociatedwithMRCAs", &MainFrame::_AnalysisGroupsAssociatedwithMRCAs_Action);
  indexed("AnalysisSegmentMRCAs", &MainFrame::_AnalysisSegmentMRCAs_Action);
  indexed("ChromosomeAnalysis", &MainFrame::_ChromosomeAnalysis_Action);
  plain("DisplayAncestors", &MainFrame::_DisplayAncestors_Action);
  plain("DisplayChromosomes", &MainFrame::_DisplayChromosomes_Action);
  plain("DisplayRelativeList", &MainFrame::_DisplayRelativeList_Action);
  plain("DisplaySegmentMap", &MainFrame::_DisplaySegmentMap_Action);
  plain("EditAdvancedSearch", &MainFrame::_EditAdvancedSearch_Action);
  plain("EditClear", &MainFrame::_EditClear_Action);
  plain("EditCopy", &MainFrame::_EditCopy_Action);
  plain("EditCut", &MainFrame::_EditCut_Action);
  plain("EditImportTemplates", &MainFrame::_EditImportTemplates_Action);
  plain("EditPaste", &MainFrame::_EditPaste_Action);
  plain("EditPreferencesMenu", &MainFrame::_EditPreferencesMenu_Action);
  plain("EditProfiles", &MainFrame::_EditProfiles_Action);
  plain("EditReplaceAll", &MainFrame::_EditReplaceAll_Action);
  plain("EditSearch", &MainFrame::_EditSearch_Action);
  plain("EditSelectAll", &MainFrame::_EditSelectAll_Action);
  // The File menu's commands are the database lifecycle's; each declines
  // until the main window gives it its command.
  for (int i = 0; i < FileCommandNames().size(); ++i) {
    // The handler keeps the position, not the command, and looks the slot up when the item is
    // chosen. A command put into FileCommands after this registration is therefore found, and an
    // empty slot answers false without a message.
    registry_.Register(FileCommandNames()[i], [main, i](int) {
      const auto& command = main->FileCommands[i];
      // They copy, replace or leave the file that the check after an unclean
      // end reads, with the window's commits since held back in its WAL:
      // they wait for all of it. Quit stops it.
      if (command && FileCommandNames()[i] != QLatin1String("FileQuit") && App().FileCheckRunning()) {
        Utilities::ShowMsg(App().Main().Window(),
                           App().Options->CurrentDatabase +
                               QStringLiteral(" is being checked after an unclean end: try again once the status line "
                                              "no longer says so."));
        return false;
      }
      return command ? command() : false;
    });
  }
  plain("Help", &MainFrame::_Help_Action);
  plain("HelpCheckforNewRelease", &MainFrame::_HelpCheckforNewRelease_Action);
  plain("HelpQVXWebsite", &MainFrame::_HelpQVXWebsite_Action);
  plain("HelpUserGroup", &MainFrame::_HelpUserGroup_Action);
  plain("HelpUserGuide", &MainFrame::_HelpUserGuide_Action);
  plain("HelpVideoTutorials", &MainFrame::_HelpVideoTutorials_Action);
  plain("ICWProfileGroup", &MainFrame::_ICWProfileGroup_Action);
  // This is the name of a title rather than of a command; its handler opens nothing and just
  // reports whether importing is possible now.
  plain("ImportMenu", &MainFrame::_ImportMenu_Action);
  plain("MRCARegionClusters", &MainFrame::_MRCARegionClusters_Action);
  plain("RelativeAhnentafel", &MainFrame::_RelativeAhnentafel_Action);
  plain("RelativeDNAComparison", &MainFrame::_RelativeDNAComparison_Action);
  plain("RelativeFamilyComparison", &MainFrame::_RelativeFamilyComparison_Action);
  plain("RelativeICWAnalysis", &MainFrame::_RelativeICWAnalysis_Action);
  plain("RelativeMergeRelatives", &MainFrame::_RelativeMergeRelatives_Action);
  plain("RelativeNotes", &MainFrame::_RelativeNotes_Action);
  indexed("UtilitiesCopyPasteWebData", &MainFrame::_UtilitiesCopyPasteWebData_Action);
  plain("UtilitiesLoadGedcom", &MainFrame::_UtilitiesLoadGedcom_Action);
  plain("UtilitiesManageSurnames", &MainFrame::_UtilitiesManageSurnames_Action);
}

// The import lock is a task's: work beside the window (an older file's
// update, the check after an unclean end) holds the project too, but pages
// and help open meanwhile, as from the page list; what would write says why.
bool MainFrame::Locked() const { return App().Tasks().TaskHoldsProject(); }

// ---- Edit: the standard editing items are the focused control's own.

bool MainFrame::_EditCut_Action() { return true; }
bool MainFrame::_EditCopy_Action() { return true; }
bool MainFrame::_EditPaste_Action() { return true; }
bool MainFrame::_EditClear_Action() { return true; }
// A text field takes Ctrl+A itself; a list does not, so the menu's item
// selects every row of the list that has the focus (a list of one
// selection keeps its row); a list filling in parts lists the rest first
// (ui::ListBox::selectAll).
bool MainFrame::_EditSelectAll_Action() {
  // The window's own focus widget is asked for, as it still names the last focused control while
  // an open menu has the keyboard. With no focus the pointer is null, each cast gives null and
  // nothing is selected.
  QWidget* focus = window() ? window()->focusWidget() : nullptr;
  if (auto* list = qobject_cast<QAbstractItemView*>(focus)) {
    list->selectAll();
  } else if (auto* field = qobject_cast<QLineEdit*>(focus)) {
    field->selectAll();
  } else if (auto* text = qobject_cast<QTextEdit*>(focus)) {
    // QTextEdit and QPlainTextEdit are unrelated classes in Qt, so each needs its own cast.
    text->selectAll();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
    plain->selectAll();
  }
  // The command counts as handled even when the focused control has nothing to select.
  return true;
}

void MainFrame::LoadSearchResultsOnPage() {
  // Three pages can show search results themselves and stay in view. From elsewhere, such as
  // Preferences, the relative list is selected first and then filled.
  switch (CurrentPage()) {
    case Page::SegmentList: MatchPage()->LoadSearchResults(); break;
    case Page::Relative: RelativePage()->Results().LoadSearchResults(); break;
    case Page::RelativeList: DetailedList()->LoadSearchResults(); break;
    default:
      SelectPage(Page::RelativeList);
      DetailedList()->LoadSearchResults();
      break;
  }
}

bool MainFrame::_EditSearch_Action() {
  // What OpenWindow returns is not looked at: the results are loaded again even if the user left
  // the window without searching. The lock is not tested here either, unlike in the page commands
  // below.
  OpenWindow(Windows().SearchRelatives);
  LoadSearchResultsOnPage();
  return true;
}

bool MainFrame::_EditAdvancedSearch_Action() {
  OpenWindow(Windows().AdvanceSearch);
  LoadSearchResultsOnPage();
  return true;
}

bool MainFrame::_EditReplaceAll_Action() {
  OpenWindow(Windows().ReplaceAllFound);
  // A replace ends on the relative list whichever page was in view, so this does not go through
  // LoadSearchResultsOnPage, which would stay on the segment list.
  SelectPage(Page::RelativeList);
  DetailedList()->LoadSearchResults();
  return true;
}

bool MainFrame::_EditProfiles_Action() {
  // This is the pattern of the commands that open a page: while a task holds the project they
  // answer false and leave the page as it is. The false travels back through the registry to the
  // bar's LastHandled().
  if (Locked()) return false;
  SelectPage(Page::Profiles);
  return true;
}

bool MainFrame::_EditPreferencesMenu_Action() {
  if (Locked()) return false;
  // Preferences and the import templates are two tabs of one page, 0 and 1. Page and tab are
  // changed only when they differ, so choosing the command again does not select them anew.
  if (CurrentPage() != Page::Preferences) SelectPage(Page::Preferences);
  if (OptionsPage()->OptionTabs()->currentIndex() != 0) OptionsPage()->OptionTabs()->setCurrentIndex(0);
  // The title is set last, so that it names the tab whatever the page change wrote there.
  PageName()->setText(QStringLiteral("Preferences"));
  return true;
}

bool MainFrame::_EditImportTemplates_Action() {
  if (Locked()) return false;
  if (CurrentPage() != Page::Preferences) SelectPage(Page::Preferences);
  // Tab 1 holds the templates; otherwise the steps are those of the Preferences command.
  if (OptionsPage()->OptionTabs()->currentIndex() != 1) OptionsPage()->OptionTabs()->setCurrentIndex(1);
  PageName()->setText(QStringLiteral("Data Import Templates"));
  return true;
}

bool MainFrame::_ImportMenu_Action() { return !Locked(); }

// ---- Relative

bool MainFrame::_AddRelative_Action() {
  AddEditRelative();
  return true;
}

bool MainFrame::_RelativeNotes_Action() {
  if (Locked()) return false;
  // The second argument tells the six relative commands apart: 0 notes, 1 Ahnentafel, 2 family
  // comparison, 3 DNA comparison, 4 merge, 5 ICW. The menu lists ICW before merge, so these
  // numbers can't be taken from the menu order.
  RelativePageCheck(Page::Relative, 0);
  return true;
}

bool MainFrame::_RelativeAhnentafel_Action() {
  if (Locked()) return false;
  RelativePageCheck(Page::Relative, 1);
  return true;
}

bool MainFrame::_RelativeFamilyComparison_Action() {
  if (Locked()) return false;
  RelativePageCheck(Page::Relative, 2);
  return true;
}

bool MainFrame::_RelativeDNAComparison_Action() {
  if (Locked()) return false;
  RelativePageCheck(Page::Relative, 3);
  return true;
}

bool MainFrame::_RelativeMergeRelatives_Action() {
  if (Locked()) return false;
  RelativePageCheck(Page::Relative, 4);
  return true;
}

bool MainFrame::_RelativeICWAnalysis_Action() {
  if (Locked()) return false;
  RelativePageCheck(Page::Relative, 5);
  // The ICW table is loaded afresh on each choice, after the page check; the other five commands
  // load nothing here themselves.
  RelativePage()->ICWAnalysis->LoadICWTable();
  return true;
}

// ---- Profile

bool MainFrame::_DisplayAncestors_Action() {
  if (Locked()) return false;
  SelectPage(Page::Ancestors);
  return true;
}

bool MainFrame::_DisplayChromosomes_Action() {
  if (Locked()) return false;
  SelectPage(Page::SegmentList);
  return true;
}

bool MainFrame::_DisplayRelativeList_Action() {
  if (Locked()) return false;
  SelectPage(Page::RelativeList);
  return true;
}

bool MainFrame::_DisplaySegmentMap_Action() {
  if (Locked()) return false;
  SelectPage(Page::SegmentMap);
  return true;
}

// ---- MRCA: these run also while an import or routine holds the lock.

void MainFrame::MRCAView(int view) {
  // Four menu commands share this one page and differ by the view number. Going from view 1 to 3
  // while the page is showing sets TypeView to 3, resets the expanded row, runs PageChange and
  // loads the profile groups. Choosing view 1 twice keeps the expanded row but loads the groups
  // again.
  MRCAAnalysisContainer* mrca = MRCAAnalysis();
  // The list is emptied on each choice of view 2, even when that view is already showing.
  if (view == 2) mrca->RelativeListBox->DeleteAllRows();
  if (mrca->TypeView != view) {
    // The view must be set before the page changes, because the title and purpose line are worked
    // out from it. The expanded row is a position in the old view's list and would point at an
    // unrelated row in the new one.
    mrca->TypeView = view;
    mrca->ExpandedRow = -1;
  }
  // Selecting the page on view raises no change; the title and purpose
  // line still follow the view chosen.
  if (CurrentPage() == Page::MRCAAnalysis) PageChange();
  else SelectPage(Page::MRCAAnalysis);
  // Loading comes after the page is in view. View 2 has no case, so it starts with the list
  // emptied above.
  switch (view) {
    case 1: mrca->LoadMRCAGroups(); break;
    case 3: mrca->LoadProfileGroups(); break;
    case 4: mrca->LoadRegions(); break;
    default: break;
  }
}

bool MainFrame::_AnalysisSegmentMRCAs_Action(int) {
  // The menu index is ignored: the two indexed MRCA items both carry 1, so the view number has to
  // come from the method.
  MRCAView(1);
  return true;
}

bool MainFrame::_AnalysisGroupsAssociatedwithMRCAs_Action(int) {
  MRCAView(2);
  return true;
}

bool MainFrame::_ICWProfileGroup_Action() {
  MRCAView(3);
  return true;
}

bool MainFrame::_MRCARegionClusters_Action() {
  MRCAView(4);
  return true;
}

bool MainFrame::_ChromosomeAnalysis_Action(int) {
  SelectPage(Page::ChromosomeAnalysis);
  // The parental groups are added after the page has been selected, on each choice and not just
  // the first.
  SegmentAnalysis()->AddParentalGroups();
  return true;
}

// ---- Utilities

bool MainFrame::_UtilitiesLoadGedcom_Action() {
  // The checks run from the broadest to the most specific, and the import window opens only when
  // all of them pass.
  if (Locked()) return false;
  // The tree is stored as it loads: not while other work holds the project.
  // A short commit beside the window is waited for instead.
  if (ui::TaskStatus::PutOffForCommit(this, [this] { _UtilitiesLoadGedcom_Action(); })) return false;
  // These two refuse outright, and the user has to choose the command again. The wait for a commit
  // above is different: it is handed a call to this same method, so a postponed command goes
  // through all the checks anew.
  if (App().RefuseWhileBesideWork() || ui::TaskStatus::RefuseWhileHeld()) return false;
  // A missing profile and one with a negative id both count as none selected; an id of 0 passes.
  if (!CurrentProfile() || CurrentProfile()->Id < 0) {
    Utilities::ShowMsg(window_, QStringLiteral("Select Profile 1st"));
    return false;
  }
  // A relative is required only when the command is chosen from the relative page. From other
  // pages the import goes ahead without one.
  if (CurrentPage() == Page::Relative && RelativePage()->RelativeId < 0) {
    Utilities::ShowMsg(window_, QStringLiteral("Select a Relative 1st"));
    return false;
  }
  OpenWindow(Windows().GedcomImport);
  return true;
}

bool MainFrame::_UtilitiesManageSurnames_Action() {
  if (Locked()) return false;
  SelectPage(Page::Surnames);
  return true;
}

bool MainFrame::_UtilitiesCopyPasteWebData_Action(int) {
  if (Locked()) return false;
  // The index, 111 in the menu table, plays no part in what is opened.
  SelectPage(Page::CopyPaste);
  return true;
}

// ---- Help

bool MainFrame::_Help_Action() {
  if (Locked()) return false;
  SelectPage(Page::Help);
  return true;
}

bool MainFrame::_HelpQVXWebsite_Action() {
  if (Locked()) return false;
  Open(QUrl(HelpLinks::WebsiteAddress()));
  return true;
}

// The guide opens the website's address, and with it takes over the lock test and the result.
bool MainFrame::_HelpUserGuide_Action() { return _HelpQVXWebsite_Action(); }

bool MainFrame::_HelpUserGroup_Action() {
  if (Locked()) return false;
  Open(QUrl(HelpLinks::UserGroupAddress()));
  return true;
}

bool MainFrame::_HelpVideoTutorials_Action() {
  if (Locked()) return false;
  Open(QUrl(HelpLinks::VideoAddress()));
  return true;
}

bool MainFrame::_HelpCheckforNewRelease_Action() {
  if (Locked()) return false;
  // No version is compared here; the command opens the download address and leaves the comparison
  // to the user.
  Open(HelpLinks::DownloadAddress());
  return true;
}

// The help icon works also while an import runs.
void MainFrame::HelpPages_MouseUp() {
  const Page page = CurrentPage();
  // The value -1 stands for a page without tabs or views. Preferences on its second tab asks for
  // (Preferences, 1, -1), and MRCA view 3 asks for (MRCAAnalysis, -1, 3).
  int tab = -1;
  int view = -1;
  if (page == Page::Relative) tab = RelativePage()->RelativeTabs->currentIndex();
  if (page == Page::Preferences) tab = OptionsPage()->OptionTabs()->currentIndex();
  if (page == Page::MRCAAnalysis) view = MRCAAnalysis()->TypeView;
  Open(HelpLinks::HelpAddress(page, tab, view));
}

// ---- Search icon

void MainFrame::SearchPage_MouseUp() {
  // The same two steps as the Search command in the Edit menu, without a result since no
  // dispatcher is waiting for one.
  OpenWindow(Windows().SearchRelatives);
  LoadSearchResultsOnPage();
}

void MainFrame::SearchPage_ContextualMenuAction(const QString& item) {
  // Case does not matter in the match, and other entries of the icon's menu are ignored.
  if (item.compare(QStringLiteral("Advanced Search"), Qt::CaseInsensitive) != 0) return;
  OpenWindow(Windows().AdvanceSearch);
  LoadSearchResultsOnPage();
}

// ---------------------------------------------------------- Import Data menu

void MainFrame::AddImportMenu() {
  // A read refused by the loan would leave the menu empty, and greyed.
  AfterLoan(
      this, [this] { BuildImportMenu(); }, "AddImportMenu");
}

void MainFrame::BuildImportMenu() {
  // The menu has no parent while it is being filled; ReplaceImportMenu at the end gives it to the
  // bar, which then owns it.
  auto* menu = new QMenu(QStringLiteral("Import Data"));
  // After the first rebuild the title answers to "Import Data" instead of the table's
  // "ImportMenu", so lookups have to use the new name.
  menu->setObjectName(QStringLiteral("Import Data"));
  menu->menuAction()->setObjectName(QStringLiteral("Import Data"));
  const QString context = window_ ? window_->windowTitle() : QString();
  // When no provider list comes back the menu stays empty, without even the results item. It still
  // replaces the old menu, and the bar then disables its title.
  if (auto providers = ImportMenu::Build(context)) {
    for (const ImportMenu::ProviderMenu& provider : *providers) {
      QMenu* sub = menu->addMenu(QStringLiteral("From ") + ShownAsStored(provider.Provider));
      for (const ImportMenu::Entry& entry : provider.Entries) {
        if (entry.Separator) {
          // A separator entry gets no name, data or connection.
          sub->addSeparator();
          continue;
        }
        QAction* item = sub->addAction(ShownAsStored(entry.Description));
        // The template items share one object name, so a lookup by name finds just the first; the
        // provider in the item's data helps tell them apart.
        item->setObjectName(QStringLiteral("ImportMenuItem"));
        item->setData(entry.Provider);
        // Both texts are copied because the provider list ends with this function while the click
        // comes later. The stored description is kept rather than the item's caption, in which "A
        // & B" has become "A && B".
        const QString description = entry.Description;
        const QString tag = entry.Provider;
        // These items signal the frame directly and bypass the dispatcher, so choosing one does
        // not change LastHandled().
        connect(item, &QAction::triggered, this,
                [this, description, tag] { Q_EMIT ImportTemplateChosen(description, tag); });
      }
      // The separator after the last provider is the one that sets off the results item.
      menu->addSeparator();
    }
    QAction* results = menu->addAction(QStringLiteral("Import Results Page"));
    results->setObjectName(QStringLiteral("ImportResultsMenuItem"));
    connect(results, &QAction::triggered, this, [this] { SelectPage(Page::DataImport); });
  }
  // The menu is handed over once it is filled, because the bar checks there whether it is empty to
  // enable or disable the title.
  menuBar_->ReplaceImportMenu(menu);
}

void MainFrame::ToggleMenuBar() {
  // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
  // window around it is not shown.
  const bool show = menuBar_->isHidden();
  menuBar_->setVisible(show);
  // The saved size is the frame's; the bar, when shown, comes on top of it.
  if (window_) {
    // With a saved height of 700 and a bar that asks for 22, the window is fitted to 722 when the
    // bar appears and to 700 when it goes. The size hint is used because a bar just made visible
    // may not have its final height yet. A size dragged by the user but not saved is given up
    // here.
    shell::FitWindowToScreen(
        window_, QSize(DataImport()->SaveWidth, DataImport()->SaveHeight + (show ? menuBar_->sizeHint().height() : 0)));
  }
}

// Disabling leaves the bar in its place, so the window needs no refit as it does in ToggleMenuBar.
void MainFrame::SetMenuBarEnabled(bool enabled) { menuBar_->setEnabled(enabled); }
