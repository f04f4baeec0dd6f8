/*
 * A QTextEdit with fixed looks, spell checking and a context menu supplied through two callbacks.
 * On a right click, contextMenuEvent has BuildContextualMenu fill a menu through
 * ConstructContextualMenu, runs it, and passes the chosen action to ContextualMenuAction. The
 * toggles read the format at the cursor and merge one changed property into the selection.
 */
#include "ui/RichTextArea.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPalette>
#include <QTextCharFormat>
#include <QTextCursor>

#include "ui/Look.h"
#include "ui/SpellHighlighter.h"

namespace ui {

RichTextArea::RichTextArea(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(true);
  setTabChangesFocus(false);
  setFocusPolicy(Qt::ClickFocus);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameShape(QFrame::Box);
  const QFont font = SystemFont();
  setFont(font);
  document()->setDefaultFont(font);
  QPalette p = palette();
  p.setColor(QPalette::Base, QColor(0xEE, 0xEE, 0xEE));
  p.setColor(QPalette::Text, Qt::black);
  // The formatting buttons take no focus, but a click elsewhere does: the
  // selection they act on stays visible.
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(p);
  AddSpellChecking(this);
}

std::unique_ptr<QMenu> RichTextArea::BuildContextualMenu(const QPoint& pos) {
  auto menu = std::make_unique<QMenu>(this);
  // A missing callback or a false result empties the menu, even if items were already added;
  // contextMenuEvent then shows nothing.
  if (!ConstructContextualMenu || !ConstructContextualMenu(*menu, pos.x(), pos.y())) menu->clear();
  return menu;
}

void RichTextArea::contextMenuEvent(QContextMenuEvent* e) {
  std::unique_ptr<QMenu> menu = BuildContextualMenu(e->pos());
  // Accepted even when no menu appears, so the event doesn't travel on to the parent widget.
  e->accept();
  if (menu->actions().isEmpty()) return;
  // exec blocks until the menu closes, and the menu outlives the callback, so an action it owns is
  // still valid there.
  if (QAction* chosen = menu->exec(e->globalPos()); chosen && ContextualMenuAction) ContextualMenuAction(chosen);
}

void RichTextArea::ToggleBold() {
  QTextCharFormat f;
  // Any weight above Normal counts as bold: DemiBold turns Normal, Light turns Bold. In a mixed
  // selection the cursor's format decides for the whole.
  f.setFontWeight(textCursor().charFormat().fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
  mergeCurrentCharFormat(f);
}

void RichTextArea::ToggleItalic() {
  QTextCharFormat f;
  f.setFontItalic(!textCursor().charFormat().fontItalic());
  mergeCurrentCharFormat(f);
}

void RichTextArea::ToggleUnderline() {
  QTextCharFormat f;
  f.setFontUnderline(!textCursor().charFormat().fontUnderline());
  mergeCurrentCharFormat(f);
}

}  // namespace ui
