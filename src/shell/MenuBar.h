#pragma once
// The one menu bar of the program: eight menus whose items carry a name,
// a caption, a shortcut and, on five items, an index. The bar knows nothing
// of what its commands do: choosing an item hands its name and index to the
// dispatcher, which the main window points at its registry.

#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

class QMenu;

struct MenuItemDef {
  enum Kind { Title, Command, Separator };
  const char* Menu;  // the title it belongs to
  const char* Name;
  const char* Caption;
  const char* Shortcut;  // Qt's portable notation, "" for none
  Kind ItemKind;
  int Index;  // 0 when the item has none
  QAction::MenuRole Role;
};

class MainMenuBar : public QMenuBar {
  Q_OBJECT

 public:
  // The shared instance, built on the first call. Its owner is the main
  // window once the window takes it; a new one is built only when that
  // window is gone.
  static MainMenuBar* Instance();

  // Every title and item in bar order.
  static const std::vector<MenuItemDef>& Items();

  // Called with the chosen item's name and index; its result is whether
  // the command was handled.
  using Dispatcher = std::function<bool(const QString& name, int index)>;
  void SetDispatcher(Dispatcher d) { dispatch_ = std::move(d); }

  // Looks an item up by name (and index, where the item has one).
  QAction* Item(const QString& name, int index = 0) const;
  // A top-level menu by its name; after the first Import Data rebuild the
  // third menu is named "Import Data".
  QMenu* MenuNamed(const QString& name) const;
  // Replaces the menu at position 2 with this one (taken over by the bar).
  void ReplaceImportMenu(QMenu* menu);
  // The top-level menus in bar order.
  QList<QMenu*> Menus() const;

  // The result of the last dispatched command (for the shortcut keys too).
  bool LastHandled() const { return lastHandled_; }

 private:
  MainMenuBar();
  void FileMenu();
  void EditMenu();
  void ImportMenu();
  void RelativeMenu();
  void DisplayMenu();
  void MRCAMenu();
  void UtilitiesMenu();
  void HelpMenu();
  void BuildMenu(const char* title);
  void Choose(QAction* item);

  Dispatcher dispatch_;
  bool lastHandled_ = false;
  static QPointer<MainMenuBar> instance_;
};

// Item name to handler, one entry per command and the Import Data title.
// Handlers take the chosen item's index (0 for items without one).
class MenuRegistry {
 public:
  using Handler = std::function<bool(int index)>;
  void Register(const QString& name, Handler h) { handlers_[name] = std::move(h); }
  // False when nothing is registered under the name (titles, separators).
  bool Dispatch(const QString& name, int index) const;
  bool Has(const QString& name) const { return handlers_.count(name) != 0; }
  int Size() const { return static_cast<int>(handlers_.size()); }
  QStringList Names() const;

 private:
  std::map<QString, Handler> handlers_;
};
