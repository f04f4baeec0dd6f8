#pragma once
// The styled text area of the two document pages: rich text in Georgia on
// EEEEEE, lines wrapped at the width, Tab typing a tab, reached by click
// only, the selection kept highlighted without the focus, and the page's
// own context menu in place of Qt's edit menu.

#include <QTextEdit>
#include <functional>

class QMenu;
class QAction;

namespace ui {

class RichTextArea : public QTextEdit {
  Q_OBJECT

 public:
  explicit RichTextArea(QWidget* parent = nullptr);

  // The page fills the base menu; true shows it.
  std::function<bool(QMenu& base, int x, int y)> ConstructContextualMenu;
  std::function<bool(QAction* item)> ContextualMenuAction;

  // The toolbar's style buttons: bold, italic or underline switched for
  // the selection (or what is typed next) against the cursor's format.
  void ToggleBold();
  void ToggleItalic();
  void ToggleUnderline();

  // The menu the page would show at a point of the area (for tests too).
  std::unique_ptr<QMenu> BuildContextualMenu(const QPoint& pos);

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
};

}  // namespace ui
