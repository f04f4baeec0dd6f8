/*
 * Checks the main window's menu bar: the menus and items it holds, their shortcut keys, and the
 * registry that maps command names to handlers. Commands are driven in three ways, by triggering
 * the item, by dispatching its name or by sending real keys, and the outcome is read from the
 * frame's current page, tab and page name. Other tests repeat commands while the project is held
 * or its connection lent, to tell apart those that act at once, those that refuse and those that
 * wait. Windows a command would open are replaced by counters. Tests that send keys first need the
 * window shown and active.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include "CurrentProfileSeam.h"
#include "LoanBeside.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/LoanWait.h"
#include "core/Profile.h"
#include "core/TaskState.h"
#include "pages/dataimport/ImportDataControl.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/preferences/SettingsControl.h"
#include "pages/preferences/SourceControl.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/templates/DataTemplateSetup.h"

namespace {

// Object names instead of captions, so that separators, which have names too, take part in the
// order checks.
QStringList Names(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions) out << a->objectName();
  return out;
}

}  // namespace

TEST_F(ShellTest, MenuBarHasEightMenusInOrderWithTheirItems) {
  MainMenuBar* bar = frame->MenuBar();
  ASSERT_EQ(window->menuBar(), bar);
  EXPECT_EQ(MainMenuBar::Instance(), bar);

  QStringList titles, captions;
  for (QMenu* m : bar->Menus()) {
    titles << m->objectName();
    captions << m->title();
  }
  EXPECT_EQ(titles, (QStringList{"FileMenu", "EditMenu", "ImportMenu", "RelativeMenu", "DisplayMenu", "MRCAMenu",
                                 "UtilitiesMenu", "HelpMenu"}));
  EXPECT_EQ(captions,
            (QStringList{"&File", "&Edit", "Import Data", "Relative", "Profile", "MRCA", "Utilities", "Help"}));

  EXPECT_EQ(Names(bar->MenuNamed("FileMenu")->actions()),
            (QStringList{"FileSaveAs", "FileNewDatabase", "FileOpenDatabase", "UntitledSeparator0",
                         "FileBackupDatabase", "FileRestoreDatabase", "UntitledSeparator4", "FileDecryptDatabase",
                         "UntitledSeparator", "FileQuit"}));
  EXPECT_EQ(Names(bar->MenuNamed("HelpMenu")->actions()),
            (QStringList{"Help", "HelpQVXWebsite", "HelpUserGroup", "UntitledSeparator2", "HelpUserGuide",
                         "HelpVideoTutorials", "UntitledSeparator3", "HelpCheckforNewRelease"}));
  // Import Data has no items of its own, yet its title is registered as a command; the registry's
  // count depends on this.
  EXPECT_TRUE(bar->MenuNamed("ImportMenu")->actions().isEmpty());

  int titlesCount = 0, commands = 0, separators = 0;
  for (QMenu* m : bar->Menus()) {
    ++titlesCount;
    for (QAction* a : m->actions()) {
      if (a->isSeparator()) ++separators;
      else ++commands;
      // Nothing is greyed out or hidden in the menus themselves; a command that may not run is
      // refused when it is dispatched.
      EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
      EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    }
  }
  EXPECT_EQ(titlesCount, 8);
  EXPECT_EQ(commands, 43);
  EXPECT_EQ(separators, 12);

  EXPECT_EQ(bar->Item("FileQuit")->text(), "E&xit");
  EXPECT_EQ(bar->Item("EditCut")->text(), "Cu&t");
  EXPECT_EQ(bar->Item("EditSelectAll")->text(), "Select &All");
  // On macOS these roles let Qt move an item into the application menu, whatever its caption says.
  EXPECT_EQ(bar->Item("FileQuit")->menuRole(), QAction::QuitRole);
  EXPECT_EQ(bar->Item("EditPreferencesMenu")->menuRole(), QAction::PreferencesRole);
  EXPECT_EQ(bar->Item("Help")->menuRole(), QAction::ApplicationSpecificRole);
  // An item is found by its name and index together. Asking for this one with 1 instead of 111
  // finds nothing, as the last check here shows.
  EXPECT_EQ(bar->Item("UtilitiesCopyPasteWebData", 111)->property("index").toInt(), 111);
  EXPECT_EQ(bar->Item("ChromosomeAnalysis", 1)->property("index").toInt(), 1);
  EXPECT_EQ(bar->Item("UtilitiesCopyPasteWebData", 1), nullptr);
}

TEST_F(ShellTest, TwentyShortcutKeysAndNoOthers) {
  const std::map<QString, QString> expected = {{"RelativeNotes", "F1"},
                                               {"RelativeAhnentafel", "F2"},
                                               {"RelativeFamilyComparison", "F3"},
                                               {"RelativeDNAComparison", "F4"},
                                               {"RelativeICWAnalysis", "F5"},
                                               {"DisplayAncestors", "F6"},
                                               {"DisplayChromosomes", "F7"},
                                               {"DisplayRelativeList", "F8"},
                                               {"DisplaySegmentMap", "F9"},
                                               {"EditPreferencesMenu", "F10"},
                                               {"EditImportTemplates", "F11"},
                                               {"UtilitiesCopyPasteWebData", "F12"},
                                               {"EditCut", "Ctrl+X"},
                                               {"EditCopy", "Ctrl+C"},
                                               {"EditPaste", "Ctrl+V"},
                                               {"EditSelectAll", "Ctrl+A"},
                                               {"EditSearch", "Ctrl+F"},
                                               {"EditReplaceAll", "Ctrl+R"},
                                               {"EditProfiles", "Ctrl+P"},
                                               {"RelativeMergeRelatives", "Ctrl+M"}};
  std::map<QString, QString> found;
  for (QMenu* m : frame->MenuBar()->Menus()) {
    for (QAction* a : m->actions()) {
      // Portable text reads the same on every platform, while the native form would not match the
      // expected strings on macOS.
      if (!a->shortcut().isEmpty()) found[a->objectName()] = a->shortcut().toString(QKeySequence::PortableText);
    }
    EXPECT_TRUE(m->menuAction()->shortcut().isEmpty());
  }
  // Comparing whole maps fails on an extra shortcut as well as on a missing or changed one. The
  // twenty are F1 to F12 and eight with Ctrl.
  EXPECT_EQ(found, expected);
}

TEST_F(ShellTest, RegistryHoldsTheCommandsAndTheImportTitleOnly) {
  const MenuRegistry& reg = frame->Registry();
  // The 43 commands of the menus plus the Import Data title make 44.
  EXPECT_EQ(reg.Size(), 44);
  QStringList commands;
  for (const MenuItemDef& item : MainMenuBar::Items()) {
    const QString name = QString::fromLatin1(item.Name);
    // The expected names come from the item table itself, so a new command there without a
    // handler, or a handler for a title or separator, fails here.
    if (item.ItemKind == MenuItemDef::Command || name == "ImportMenu") commands << name;
    else EXPECT_FALSE(reg.Has(name)) << item.Name;
  }
  // The registry's names are expected in sorted order, while the table is in menu order.
  commands.sort();
  EXPECT_EQ(reg.Names(), commands);
  // A title or separator chosen through the registry does nothing.
  EXPECT_FALSE(reg.Dispatch("HelpMenu", 0));
  QWidget notTheMainWindow;
  // Handlers belong to the main window only; any other widget is refused with an exception before
  // it can be bound.
  EXPECT_THROW(frame->AddMenuHandlers(&notTheMainWindow), std::invalid_argument);
}

// Triggering each item runs its own handler: the page and tab it shows.
TEST_F(ShellTest, EachItemIsBoundToItsHandler) {
  // A tab of -1 means that no tab is checked for the item. Pages and tabs are plain numbers here,
  // so reordering either one means changing this table.
  struct Case {
    const char* item;
    int index;
    int page;
    int tab;
  };
  const Case cases[] = {
      {"EditProfiles", 0, 1, -1},
      {"EditPreferencesMenu", 0, 6, 0},
      {"EditImportTemplates", 0, 6, 1},
      {"RelativeNotes", 0, 3, 0},
      {"RelativeAhnentafel", 0, 3, 1},
      {"RelativeFamilyComparison", 0, 3, 2},
      {"RelativeDNAComparison", 0, 3, 3},
      {"RelativeMergeRelatives", 0, 3, 4},
      {"RelativeICWAnalysis", 0, 3, 5},
      {"DisplayAncestors", 0, 4, -1},
      {"DisplayChromosomes", 0, 2, -1},
      {"DisplayRelativeList", 0, 7, -1},
      {"DisplaySegmentMap", 0, 5, -1},
      {"AnalysisSegmentMRCAs", 1, 9, -1},
      {"ICWProfileGroup", 0, 9, -1},
      {"ChromosomeAnalysis", 1, 16, -1},
      {"UtilitiesManageSurnames", 0, 12, -1},
      {"UtilitiesCopyPasteWebData", 111, 17, -1},
      {"EditReplaceAll", 0, 7, -1},
      {"Help", 0, 0, -1},
  };
  for (const Case& c : cases) {
    // Back to a known page before each item. Several neighbours share a page, such as the six on
    // page 3, and without this the page left by one could pass for the work of the next.
    frame->SelectPage(c.page == 8 ? Page::Profiles : Page::DataImport);
    QAction* item = frame->MenuBar()->Item(c.item, c.index);
    ASSERT_NE(item, nullptr) << c.item;
    item->trigger();
    // The page alone could be right by chance; this shows that the trigger reached a handler that
    // accepted it.
    EXPECT_TRUE(frame->MenuBar()->LastHandled()) << c.item;
    EXPECT_EQ(PageNumber(frame->CurrentPage()), c.page) << c.item;
    if (c.page == 3) {
      EXPECT_EQ(frame->RelativePage()->RelativeTabs->currentIndex(), c.tab) << c.item;
    }
    if (c.page == 6) {
      EXPECT_EQ(frame->OptionsPage()->OptionTabs()->currentIndex(), c.tab) << c.item;
    }
  }
  // Templates and Preferences are two tabs of the same page 6, so the page number cannot tell them
  // apart. The page name must follow the tab in both directions.
  frame->MenuBar()->Item("EditImportTemplates")->trigger();
  EXPECT_EQ(frame->PageName()->text(), "Data Import Templates");
  frame->MenuBar()->Item("EditPreferencesMenu")->trigger();
  EXPECT_EQ(frame->PageName()->text(), "Preferences");
  EXPECT_EQ(frame->OptionsPage()->OptionTabs()->currentIndex(), 0);
}

// The import lock: an import's work holds the project while one lives.
class ImportLock {
 public:
  ImportLock() { task_.HoldProject(); }

 private:
  // The kind matters: the same commands are refused under an import but open their pages under a
  // plain TaskList::Hold, as the test after the next shows.
  TaskUnderWay task_{TaskKind::Import};
};

// Commands refused while an import runs. Both lock tests walk this list, so a name added here must
// be refused under an import and must also act under other work, unless that test skips it as it
// does Load Gedcom.
const char* const kGuarded[] = {"EditProfiles",
                                "EditPreferencesMenu",
                                "EditImportTemplates",
                                "RelativeNotes",
                                "RelativeAhnentafel",
                                "RelativeFamilyComparison",
                                "RelativeDNAComparison",
                                "RelativeICWAnalysis",
                                "RelativeMergeRelatives",
                                "DisplayAncestors",
                                "DisplayChromosomes",
                                "DisplayRelativeList",
                                "DisplaySegmentMap",
                                "UtilitiesLoadGedcom",
                                "UtilitiesManageSurnames",
                                "UtilitiesCopyPasteWebData",
                                "Help",
                                "HelpQVXWebsite",
                                "HelpUserGroup",
                                "HelpUserGuide",
                                "HelpVideoTutorials",
                                "HelpCheckforNewRelease",
                                "ImportMenu"};

TEST_F(ShellTest, UnderTheImportLockGuardedCommandsRefuseAndOthersAct) {
  frame->SelectPage(Page::DataImport);
  ImportLock lock;
  for (const char* name : kGuarded) {
    // The web data command is bound with index 111, the others here with 0. Comparing through
    // QLatin1String compares the text, not the two pointers.
    EXPECT_FALSE(frame->Registry().Dispatch(name, name == QLatin1String("UtilitiesCopyPasteWebData") ? 111 : 0))
        << name;
    EXPECT_EQ(frame->CurrentPage(), Page::DataImport) << name;
  }
  // The help commands in the list must not have opened anything either, which the page check alone
  // would miss.
  EXPECT_TRUE(opened.isEmpty());

  // Editing commands touch neither the page nor the project, so the lock lets them through.
  for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"}) {
    EXPECT_TRUE(frame->Registry().Dispatch(name, 0)) << name;
    EXPECT_EQ(frame->CurrentPage(), Page::DataImport) << name;
  }
  int shown = 0;
  // The counter replaces the real window, so the command can be run without anyone to close it.
  MainFrame::Windows().NewRelativeAdd = ClosingWindow(shown, true);
  EXPECT_TRUE(frame->Registry().Dispatch("AddRelative", 0));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(frame->Registry().Dispatch("AnalysisGroupsAssociatedwithMRCAs", 1));
  EXPECT_EQ(frame->CurrentPage(), Page::MRCAAnalysis);
  EXPECT_EQ(frame->PageName()->text(), "MRCA Associated Groups");
  EXPECT_TRUE(frame->Registry().Dispatch("MRCARegionClusters", 0));
  EXPECT_EQ(frame->PageName()->text(), "Relatives By Region");
  EXPECT_TRUE(frame->Registry().Dispatch("ChromosomeAnalysis", 1));
  EXPECT_EQ(frame->CurrentPage(), Page::ChromosomeAnalysis);
  EXPECT_TRUE(frame->Registry().Dispatch("EditSearch", 0));
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
  // The help icon works under the lock.
  frame->HelpPages_MouseUp();
  // The guarded help commands left this list empty, so the single entry is the icon's.
  EXPECT_EQ(opened.size(), 1);
}

// Work beside the window (an older file's update, the check after an
// unclean end) holds the project but is no import: the menu's pages and
// help open meanwhile, as from the page list, and Load Gedcom, which stores
// the tree it loads, is refused in plain words.
TEST_F(ShellTest, WhileWorkBesideTheWindowHoldsTheProjectPagesOpenAndLoadGedcomSaysWhy) {
  MessageRecorder messages;
  int gedcom = 0;
  MainFrame::Windows().GedcomImport = ClosingWindow(gedcom, true);
  auto profile = std::make_shared<Profile>();
  profile->Id = 1;
  SetTestProfile(profile);
  // A hold without an import task behind it, kept until the end of the test.
  TaskList::Hold hold;
  for (const char* name : kGuarded) {
    // The one command of the list that is refused here; it is checked by itself below.
    if (name == QLatin1String("UtilitiesLoadGedcom")) continue;
    frame->SelectPage(Page::DataImport);
    EXPECT_TRUE(frame->Registry().Dispatch(name, name == QLatin1String("UtilitiesCopyPasteWebData") ? 111 : 0)) << name;
  }
  EXPECT_FALSE(opened.isEmpty());
  frame->SelectPage(Page::DataImport);
  // The loop only looked at the returned value. This checks for one command that its page really
  // shows.
  EXPECT_TRUE(frame->Registry().Dispatch("EditProfiles", 0));
  EXPECT_EQ(frame->CurrentPage(), Page::Profiles);
  // Must come before Load Gedcom is tried, since that refusal adds the one message expected
  // afterwards.
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_FALSE(frame->Registry().Dispatch("UtilitiesLoadGedcom", 0));
  EXPECT_EQ(gedcom, 0);
  EXPECT_EQ(messages->Texts(), QStringList{"Other work on the database is running, try again when it finishes"});
  SetTestProfile(nullptr);
}

// Load Gedcom chosen during a short commit beside the window (a merge's,
// the segment map's) opens its window once the commit's loan and then its
// hold are gone, with no refusal.
TEST_F(ProjectShellTest, LoadGedcomDuringACommitBesideTheWindowOpensAfterIt) {
  MessageRecorder messages;
  int gedcom = 0;
  MainFrame::Windows().GedcomImport = ClosingWindow(gedcom, true);
  auto profile = std::make_shared<Profile>();
  profile->Id = 1;
  SetTestProfile(profile);
  {
    // The commit has two parts that end separately: the loan of the connection, then the hold on
    // the project. The block ends both before the last checks.
    CommitLoan commit;
    commit.Lend();
    // The loan starts on a worker, so the command is sent only once the connection is really away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return commit.Lent(); }));
    frame->Registry().Dispatch("UtilitiesLoadGedcom", 0);
    commit.Release();
    bool drained = false;
    // Marks the moment the loan is over while the hold still stands. A command that waited for the
    // connection alone would have opened its window by then, which the count of 0 below rules out.
    AfterLoan(window.get(), [&] { drained = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }));
    EXPECT_EQ(gedcom, 0) << "opened while the commit still held the project";
    commit.EndHold();
    // Still asynchronous after the hold has ended, hence a wait for the count instead of a direct
    // check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gedcom == 1; }));
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  SetTestProfile(nullptr);
}

// The Preferences page's two panels chosen from the menu while a statement
// beside the window holds the connection: each panel's lists are read once
// it is back, in full and without a word.
TEST_F(ProjectShellTest, ThePreferencesPanelsChosenDuringALoanReadTheirListsAfterIt) {
  MessageRecorder messages;
  App().AppLoaded = true;
  window->show();
  OptionsContainer* options = frame->OptionsPage();
  // The order matters below: entries 0 and 1 are the lists of the Preferences tab, entry 2 is that
  // of the Templates tab.
  auto rows = [&] {
    return std::vector<int>{options->ManageSources()->SourceListBox()->RowCount(),
                            options->Settings()->SettingsList()->RowCount(),
                            options->DataTemplates()->TemplateList()->RowCount()};
  };
  // Fills all three lists once with no loan in the way, to learn their full lengths. Each must
  // have rows, or an emptied list would later count as read in full.
  frame->SelectPage(Page::Preferences);
  ASSERT_TRUE(frame->Registry().Dispatch("EditImportTemplates", 0));
  ASSERT_TRUE(frame->Registry().Dispatch("EditPreferencesMenu", 0));
  ASSERT_TRUE(QTest::qWaitFor([] { return !Db()->IsLent(); }));
  QApplication::processEvents();
  const std::vector<int> whole = rows();
  for (int n : whole) ASSERT_GT(n, 0);
  for (const char* item : {"EditImportTemplates", "EditPreferencesMenu"}) {
    SCOPED_TRACE(item);
    // Emptied, so that only a read after the loan fills them again.
    options->ManageSources()->SourceListBox()->DeleteAllRows();
    options->Settings()->SettingsList()->DeleteAllRows();
    options->DataTemplates()->TemplateList()->DeleteAllRows();
    // The command is accepted during the loan and the tab changes at once; only the reading of the
    // lists is put off.
    WhileLent([&] { EXPECT_TRUE(frame->Registry().Dispatch(item, 0)); });
    const int tab = options->OptionTabs()->currentIndex();
    EXPECT_EQ(tab, item == QLatin1String("EditImportTemplates") ? 1 : 0);
    // Each panel's own lists, read again.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      const std::vector<int> now = rows();
      // Only the chosen panel's lists must be back: the templates for tab 1, sources and settings
      // for tab 0. The other panel may stay empty.
      return tab == 1 ? now[2] == whole[2] : now[0] == whole[0] && now[1] == whole[1];
    }));
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  }
}

TEST_F(ShellTest, ShortcutKeysSwitchPages) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int page;
    int tab;
  };
  // In this order each key changes the page or the tab of the one before it, F10 to F11 for
  // instance only the tab, so a key that does nothing is noticed without a reset in between. F12
  // comes last and leaves the Copy Paste page, which the checks after the loop build on.
  const Case cases[] = {
      {Qt::Key_P, Qt::ControlModifier, 1, -1}, {Qt::Key_F10, Qt::NoModifier, 6, 0},
      {Qt::Key_F11, Qt::NoModifier, 6, 1},     {Qt::Key_F8, Qt::NoModifier, 7, -1},
      {Qt::Key_F1, Qt::NoModifier, 3, 0},      {Qt::Key_F5, Qt::NoModifier, 3, 5},
      {Qt::Key_M, Qt::ControlModifier, 3, 4},  {Qt::Key_F7, Qt::NoModifier, 2, -1},
      {Qt::Key_F9, Qt::NoModifier, 5, -1},     {Qt::Key_F6, Qt::NoModifier, 4, -1},
      {Qt::Key_F12, Qt::NoModifier, 17, -1},
  };
  for (const Case& c : cases) {
    QTest::keyClick(window.get(), c.key, c.mods);
    EXPECT_EQ(PageNumber(frame->CurrentPage()), c.page) << QKeySequence(c.key | c.mods).toString().toStdString();
    if (c.tab >= 0 && c.page == 3) {
      EXPECT_EQ(frame->RelativePage()->RelativeTabs->currentIndex(), c.tab);
    }
    if (c.tab >= 0 && c.page == 6) {
      EXPECT_EQ(frame->OptionsPage()->OptionTabs()->currentIndex(), c.tab);
    }
  }
  // Under the lock a function key changes nothing; with the bar hidden for
  // an import, no shortcut reaches a command.
  {
    ImportLock lock;
    QTest::keyClick(window.get(), Qt::Key_F8);
    EXPECT_EQ(frame->CurrentPage(), Page::CopyPaste);
  }
  frame->ToggleMenuBar();
  EXPECT_FALSE(frame->MenuBar()->isVisible());
  // The import lock is gone by now, so it is the hidden bar alone that keeps F8 from acting.
  QTest::keyClick(window.get(), Qt::Key_F8);
  EXPECT_EQ(frame->CurrentPage(), Page::CopyPaste);
  frame->ToggleMenuBar();
  EXPECT_EQ(window->menuBar(), frame->MenuBar());
  // The same key acts again, which shows that its earlier silence came from the lock and the
  // hidden bar.
  QTest::keyClick(window.get(), Qt::Key_F8);
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
}

// The Edit menu's shortcuts leave a focused text field its own editing.
TEST_F(ShellTest, EditingKeysStayWithTheFocusedTextField) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Editing keys are contested here: the Edit menu has the same Ctrl shortcuts as the field. If
  // the menu took them, the text and clipboard below would not follow.
  auto* field = new QLineEdit(frame);
  field->show();
  field->setFocus();
  QTest::keyClicks(field, "Salem");
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  // Cutting after Select All empties the field and leaves "Salem" on the clipboard, so pasting
  // twice gives "SalemSalem".
  QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_EQ(QApplication::clipboard()->text(), "Salem");
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "SalemSalem");
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  // Clearing leaves the clipboard alone. Pasting must then bring back "SalemSalem"; the older
  // "Salem" would mean that Ctrl+C never reached the field.
  field->clear();
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "SalemSalem");
}

// The menu bar's keys from the text fields of every page, the Data Import
// page's among them, once a project is open as the program opens it.
class ShortcutsOnPagesTest : public ProjectShellTest {};

TEST_F(ShortcutsOnPagesTest, FunctionKeysAndSearchWorkFromAFocusedTextField) {
  App().AppLoaded = true;
  window->resize(1280, 760);
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  int searches = 0;
  MainFrame::Windows().SearchRelatives = ClosingWindow(searches, false);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int page;  // -1: the search window opens
  };
  const Case cases[] = {{Qt::Key_F6, Qt::NoModifier, 4},
                        {Qt::Key_F8, Qt::NoModifier, 7},
                        {Qt::Key_F11, Qt::NoModifier, 6},
                        {Qt::Key_F12, Qt::NoModifier, 17},
                        {Qt::Key_F, Qt::ControlModifier, -1}};
  for (const Case& c : cases) {
    const std::string key = QKeySequence(c.key | c.mods).toString().toStdString();
    // Each key leaves the page, so every case starts again from Data Import, whose log is the text
    // field under test.
    frame->SelectPage(Page::DataImport);
    // Lets the page finish showing, since a field that is not visible yet cannot take the focus.
    QApplication::processEvents();
    auto* field = frame->DataImport()->findChild<QPlainTextEdit*>("ImportLog");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QApplication::processEvents();
    // Without the focus the key would not show whether a text field swallows shortcuts, so the
    // case stops here.
    ASSERT_TRUE(field->hasFocus()) << key;
    // Counted from the present value, so Ctrl+F must open the search window exactly once, whatever
    // ran before it.
    const int before = searches;
    QTest::keyClick(field, c.key, c.mods);
    QApplication::processEvents();
    if (c.page >= 0) {
      EXPECT_EQ(PageNumber(frame->CurrentPage()), c.page) << key;
    } else {
      EXPECT_EQ(searches, before + 1) << key;
    }
  }
}
