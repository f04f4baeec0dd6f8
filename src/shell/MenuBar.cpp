/*
 * Builds the menu bar from one static table and carries each chosen command to whoever handles it.
 * The constructor makes one BuildMenu call per title, and each call picks that title's rows out of
 * Items(), giving the actions their name and index. When a command is triggered, Choose hands that
 * name and index to the dispatcher and keeps the answer for LastHandled(). MenuRegistry is the
 * other end of that path, a map from the same names to handlers, so a name changed in the table
 * must change where it is registered too. ReplaceImportMenu later swaps the third menu by
 * position, which makes the build order matter.
 */
#include "shell/MenuBar.h"

#include <QMenu>

// A QPointer turns null by itself when the bar is destroyed along with its parent, so Instance()
// builds a new bar instead of handing out a dangling pointer.
QPointer<MainMenuBar> MainMenuBar::instance_;

namespace {
constexpr auto T = MenuItemDef::Title;
constexpr auto C = MenuItemDef::Command;
constexpr auto S = MenuItemDef::Separator;
// NoRole switches off Qt's guess from the caption, which on macOS would move items such as
// "Preferences" into the application menu. Rows that do belong there name their role outright.
constexpr auto N = QAction::NoRole;
}  // namespace

// Row order is display order, and a title's row must stand before its items because BuildMenu
// creates the menu there. The first column ties an item to its title; the second is the name that
// lookups and handlers use.
const std::vector<MenuItemDef>& MainMenuBar::Items() {
  static const std::vector<MenuItemDef> items = {
      {"FileMenu", "FileMenu", "&File", "", T, 0, N},
      {"FileMenu", "FileSaveAs", "Save As", "", C, 0, N},
      {"FileMenu", "FileNewDatabase", "New Database", "", C, 0, N},
      {"FileMenu", "FileOpenDatabase", "Open Database", "", C, 0, N},
      {"FileMenu", "UntitledSeparator0", "-", "", S, 0, N},
      {"FileMenu", "FileBackupDatabase", "Backup Database", "", C, 0, N},
      {"FileMenu", "FileRestoreDatabase", "Restore Database", "", C, 0, N},
      {"FileMenu", "UntitledSeparator4", "-", "", S, 0, N},
      {"FileMenu", "FileDecryptDatabase", "Export a Decrypted Database", "", C, 0, N},
      {"FileMenu", "UntitledSeparator", "-", "", S, 0, N},
      {"FileMenu", "FileQuit", "E&xit", "", C, 0, QAction::QuitRole},

      {"EditMenu", "EditMenu", "&Edit", "", T, 0, N},
      {"EditMenu", "EditCut", "Cu&t", "Ctrl+X", C, 0, N},
      {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", C, 0, N},
      {"EditMenu", "EditPaste", "&Paste", "Ctrl+V", C, 0, N},
      {"EditMenu", "EditClear", "&Delete", "", C, 0, N},
      {"EditMenu", "EditSeparator2", "-", "", S, 0, N},
      {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A", C, 0, N},
      {"EditMenu", "UntitledSeparator6", "-", "", S, 0, N},
      {"EditMenu", "EditSearch", "Search", "Ctrl+F", C, 0, N},
      {"EditMenu", "EditAdvancedSearch", "Advanced Search", "", C, 0, N},
      {"EditMenu", "UntitledSeparator7", "-", "", S, 0, N},
      {"EditMenu", "EditReplaceAll", "Replace All", "Ctrl+R", C, 0, N},
      {"EditMenu", "UntitledSeparator5", "-", "", S, 0, N},
      {"EditMenu", "EditProfiles", "Profiles", "Ctrl+P", C, 0, N},
      {"EditMenu", "EditPreferencesMenu", "Preferences", "F10", C, 0, QAction::PreferencesRole},
      {"EditMenu", "EditImportTemplates", "Import Templates", "F11", C, 0, N},

      {"ImportMenu", "ImportMenu", "Import Data", "", T, 0, N},

      {"RelativeMenu", "RelativeMenu", "Relative", "", T, 0, N},
      {"RelativeMenu", "AddRelative", "Add Relative", "", C, 0, N},
      {"RelativeMenu", "UntitledSeparator9", "-", "", S, 0, N},
      {"RelativeMenu", "RelativeNotes", "Notes", "F1", C, 0, N},
      {"RelativeMenu", "RelativeAhnentafel", "Ahnentafel", "F2", C, 0, N},
      {"RelativeMenu", "RelativeFamilyComparison", "Family Comparison", "F3", C, 0, N},
      {"RelativeMenu", "RelativeDNAComparison", "DNA Comparison", "F4", C, 0, N},
      {"RelativeMenu", "RelativeICWAnalysis", "ICW Analysis", "F5", C, 0, N},
      {"RelativeMenu", "UntitledSeparator1", "-", "", S, 0, N},
      {"RelativeMenu", "RelativeMergeRelatives", "Merge Relatives", "Ctrl+M", C, 0, N},

      {"DisplayMenu", "DisplayMenu", "Profile", "", T, 1, N},
      {"DisplayMenu", "DisplayAncestors", "Ancestor List", "F6", C, 0, N},
      {"DisplayMenu", "DisplayChromosomes", "Chromosome Browser", "F7", C, 0, N},
      {"DisplayMenu", "DisplayRelativeList", "Relative List", "F8", C, 0, N},
      {"DisplayMenu", "DisplaySegmentMap", "Segment Map", "F9", C, 0, N},

      {"MRCAMenu", "MRCAMenu", "MRCA", "", T, 0, N},
      {"MRCAMenu", "AnalysisSegmentMRCAs", "Segment MRCAs", "", C, 1, N},
      {"MRCAMenu", "AnalysisGroupsAssociatedwithMRCAs", "Groups Associated with MRCAs", "", C, 1, N},
      {"MRCAMenu", "ICWProfileGroup", "ICW Profile Group", "", C, 0, N},
      {"MRCAMenu", "MRCARegionClusters", "Region Clusters", "", C, 0, N},
      {"MRCAMenu", "UntitledSeparator8", "-", "", S, 0, N},
      {"MRCAMenu", "ChromosomeAnalysis", "Chromosome Analysis", "", C, 1, N},

      {"UtilitiesMenu", "UtilitiesMenu", "Utilities", "", T, 0, N},
      {"UtilitiesMenu", "UtilitiesLoadGedcom", "Load Gedcom", "", C, 0, N},
      {"UtilitiesMenu", "UtilitiesManageSurnames", "Manage Surnames", "", C, 0, N},
      {"UtilitiesMenu", "UtilitiesCopyPasteWebData", "Copy Paste Web Data", "F12", C, 111, N},

      {"HelpMenu", "HelpMenu", "Help", "", T, 0, N},
      {"HelpMenu", "Help", "Help", "", C, 0, QAction::ApplicationSpecificRole},
      {"HelpMenu", "HelpQVXWebsite", "TNWK Website", "", C, 0, N},
      {"HelpMenu", "HelpUserGroup", "User Group", "", C, 0, N},
      {"HelpMenu", "UntitledSeparator2", "-", "", S, 0, N},
      {"HelpMenu", "HelpUserGuide", "User Guide", "", C, 0, N},
      {"HelpMenu", "HelpVideoTutorials", "Video Tutorials", "", C, 0, N},
      {"HelpMenu", "UntitledSeparator3", "-", "", S, 0, N},
      {"HelpMenu", "HelpCheckforNewRelease", "Check for New Release", "", C, 0, N},
  };
  return items;
}

MainMenuBar* MainMenuBar::Instance() {
  // The bar starts without a parent, so until a window takes it nothing else deletes it.
  if (!instance_) instance_ = new MainMenuBar();
  return instance_;
}

MainMenuBar::MainMenuBar() : QMenuBar(nullptr) {
  setObjectName(QStringLiteral("MainMenuBar"));
  // The order of these calls is the order on the bar. Import Data must come third, since
  // ReplaceImportMenu finds it at position 2.
  FileMenu();
  EditMenu();
  ImportMenu();
  RelativeMenu();
  DisplayMenu();
  MRCAMenu();
  UtilitiesMenu();
  HelpMenu();
}

void MainMenuBar::FileMenu() { BuildMenu("FileMenu"); }
void MainMenuBar::EditMenu() { BuildMenu("EditMenu"); }
void MainMenuBar::ImportMenu() { BuildMenu("ImportMenu"); }
void MainMenuBar::RelativeMenu() { BuildMenu("RelativeMenu"); }
void MainMenuBar::DisplayMenu() { BuildMenu("DisplayMenu"); }
void MainMenuBar::MRCAMenu() { BuildMenu("MRCAMenu"); }
void MainMenuBar::UtilitiesMenu() { BuildMenu("UtilitiesMenu"); }
void MainMenuBar::HelpMenu() { BuildMenu("HelpMenu"); }

// Scans the whole table and skips rows of other menus. For "DisplayMenu" it meets the title row,
// creates "Profile", then adds the four commands below it.
void MainMenuBar::BuildMenu(const char* title) {
  QMenu* menu = nullptr;
  for (const MenuItemDef& def : Items()) {
    if (qstrcmp(def.Menu, title) != 0) continue;
    if (def.ItemKind == MenuItemDef::Title) {
      // From here on menu is set; an item row met before its title would go through a null
      // pointer.
      menu = addMenu(QString::fromUtf8(def.Caption));
      menu->setObjectName(QString::fromUtf8(def.Name));
      // The menu and its action share the name because MenuNamed searches menus while Item
      // searches actions.
      menu->menuAction()->setObjectName(QString::fromUtf8(def.Name));
      menu->menuAction()->setProperty("index", def.Index);
      continue;
    }
    QAction* item =
        def.ItemKind == MenuItemDef::Separator ? menu->addSeparator() : menu->addAction(QString::fromUtf8(def.Caption));
    item->setObjectName(QString::fromUtf8(def.Name));
    // The index travels as a dynamic property, which Choose and Item read back later.
    item->setProperty("index", def.Index);
    item->setMenuRole(def.Role);
    item->setVisible(true);
    if (def.ItemKind == MenuItemDef::Command) {
      // An empty string starts with its terminator, so this test is false for "" and the item gets
      // no shortcut.
      if (*def.Shortcut) {
        // PortableText reads "Ctrl+X" the same way whatever the user's language; the native format
        // would expect translated key names.
        item->setShortcut(QKeySequence(QString::fromUtf8(def.Shortcut), QKeySequence::PortableText));
        // Shortcuts act wherever the focus is in the main window; while the
        // bar is hidden or disabled they do not.
        item->setShortcutContext(Qt::WindowShortcut);
      }
      // Separators and titles are not connected, so they never reach the dispatcher.
      connect(item, &QAction::triggered, this, [this, item] { Choose(item); });
    }
  }
}

void MainMenuBar::Choose(QAction* item) {
  // Without a dispatcher the command counts as not handled. Copy Paste Web Data, for example,
  // arrives as ("UtilitiesCopyPasteWebData", 111).
  lastHandled_ = dispatch_ ? dispatch_(item->objectName(), item->property("index").toInt()) : false;
}

QAction* MainMenuBar::Item(const QString& name, int index) const {
  // The search is recursive, so it reaches actions inside the menus, not just the titles.
  for (QAction* a : findChildren<QAction*>()) {
    if (a->objectName() != name) continue;
    // An index of 0 means any: asking for "ChromosomeAnalysis" with 0 or 1 finds the item, with 2
    // it finds nothing.
    if (index != 0 && a->property("index").toInt() != index) continue;
    return a;
  }
  return nullptr;
}

QList<QMenu*> MainMenuBar::Menus() const {
  QList<QMenu*> out;
  for (QAction* a : actions()) {
    if (a->menu()) out << a->menu();
  }
  return out;
}

QMenu* MainMenuBar::MenuNamed(const QString& name) const {
  for (QMenu* m : Menus()) {
    if (m->objectName() == name) return m;
  }
  return nullptr;
}

void MainMenuBar::ReplaceImportMenu(QMenu* menu) {
  const QList<QAction*> tops = actions();
  QAction* before = nullptr;  // null appends, which is position 2 on a bar of two
  if (tops.size() > 2) {
    QAction* old = tops[2];
    // On the full bar this is Relative, so the new menu lands at position 2 again. On a bar of
    // three, value(3) is out of range and gives null, and appending leads to the same position.
    before = tops.value(3);
    removeAction(old);
    // The old menu may be the one whose item is being chosen: it goes when
    // control returns to the event loop, and no lookup finds it meanwhile.
    old->setObjectName(QString());
    if (QMenu* m = old->menu()) {
      // Without a parent the old menu and its items are no longer reached by findChildren.
      m->setParent(nullptr);
      m->deleteLater();
    }
  }
  // The flags are passed along because setParent with a parent alone resets them, and the menu
  // would stop being a popup.
  menu->setParent(this, menu->windowFlags());
  // An empty menu would open as a bare popup that takes every key, the
  // menu's shortcuts included, until it is dismissed: it offers nothing, so
  // its title is not offered either.
  menu->setEnabled(!menu->isEmpty());
  insertMenu(before, menu);
}

bool MenuRegistry::Dispatch(const QString& name, int index) const {
  auto it = handlers_.find(name);
  // False can mean that the name is unknown or that its handler declined; the caller can't tell
  // which. Using find also avoids the empty handler that operator[] would insert, which throws
  // when called.
  if (it == handlers_.end()) return false;
  return it->second(index);
}

QStringList MenuRegistry::Names() const {
  QStringList out;
  // The names come out in the map's sorted order, not in menu order.
  for (const auto& [name, h] : handlers_) out << name;
  return out;
}
