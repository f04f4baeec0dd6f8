/*
 * Builds the right-click menus of the page's fields and carries out the item picked. PopupMenu
 * chooses a builder by control, runs the menu, and hands only the picked caption to the matching
 * handler. A caption is thus the sole link between building and acting, and its text has to be the
 * same in both places. Searches go out through results_, while the note's items first wait for
 * work that holds the project.
 */
#include "pages/relative/RelativeContainer.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/UserOptions.h"
#include "model/GroupMethods.h"
#include "model/SourceMethods.h"
#include "ui/Form.h"
#include "ui/GroupComboBox.h"
#include "ui/Images.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/MenuItems.h"
#include "ui/Navigation.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

namespace Data = RelativePageData;

namespace {

// Put between the text already in the note and a line added to it.
const QString kEol = RelativePageData::LineEnd();

}  // namespace

// ============================================================ Field menus

void RelativeContainer::PopupMenu(QWidget* control, const QPoint& global) {
  QMenu menu(this);
  bool show = false;
  if (control == StatusDate) show = StatusDate_ConstructContextualMenu(menu);
  else if (control == Note) show = Note_ConstructContextualMenu(menu);
  else if (control == RelativeKey) show = ui::ListBox::AddMenuItem(menu, QStringLiteral("Copy")) != nullptr;
  else show = FieldMenu(control, menu);
  // FieldMenu returns true even for a control it has no items for, so the empty check is what
  // keeps a blank menu from opening.
  if (!show || menu.actions().isEmpty()) return;
  // exec blocks until the menu closes and gives null when it is dismissed without a choice.
  QAction* chosen = menu.exec(global);
  if (!chosen) return;
  if (control == StatusDate) StatusDate_ContextualMenuAction(chosen->text());
  else if (control == Note) Note_ContextualMenuAction(chosen->text());
  else if (control == RelativeKey) RelativeKey_ContextualMenuAction(chosen->text());
  else FieldMenuAction(control, chosen->text());
}

// The result says nothing about whether items were added; a control not listed here leaves the
// menu as it came.
bool RelativeContainer::FieldMenu(QWidget* control, QMenu& base) {
  QStringList items;
  if (control == UserDefined) items = {QStringLiteral("ICWs Updated"), QStringLiteral("Documented Online")};
  else if (control == MaternalHaplogroup || control == PaternalHaplogroup)
    items = {QStringLiteral("Search"), QStringLiteral("-"), QStringLiteral("Copy"), QStringLiteral("Paste")};
  else if (control == Contact || control == Relative_Name)
    items = {QStringLiteral("Search"), QStringLiteral("-"),      QStringLiteral("Copy"), QStringLiteral("Paste"),
             QStringLiteral("-"),      QStringLiteral("Append"), QStringLiteral("-"),    QStringLiteral("Title Case")};
  else if (control == RelativeName) items = {QStringLiteral("Search"), QStringLiteral("Search Last Name")};
  for (const QString& item : items) ui::ListBox::AddMenuItem(base, item);
  return true;
}

// Returns false for a blank RelativeName or a control that is not a QLineEdit; a caption it does
// not know changes nothing and still returns true.
bool RelativeContainer::FieldMenuAction(QWidget* control, const QString& item) {
  if (control == RelativeName) {
    const QString caption = RelativeName->text();
    if (caption.trimmed().isEmpty()) return false;
    if (item == QLatin1String("Search")) results_->SearchSelection(QStringLiteral("RelativeName"), caption.trimmed());
    else if (item == QLatin1String("Search Last Name"))
      results_->SearchSelection(QStringLiteral("RelativeName"), Data::SearchLastNameText(caption));
    return true;
  }
  auto* field = qobject_cast<QLineEdit*>(control);
  if (!field) return false;
  // The whole field, whatever part is selected: Copy, Search, Append and Title Case all work from
  // this text.
  const QString text = field->text();
  if (item == QLatin1String("ICWs Updated") || item == QLatin1String("Documented Online")) {
    field->setText(item);
  } else if (item == QLatin1String("Search")) {
    // The search column differs from the control's name for Contact, which searches ContactName,
    // and Relative_Name, which searches RelativeName. Another control leaves it empty and starts
    // no search.
    QString column;
    if (control == MaternalHaplogroup) column = QStringLiteral("MaternalHaplogroup");
    else if (control == PaternalHaplogroup) column = QStringLiteral("PaternalHaplogroup");
    else if (control == Contact) column = QStringLiteral("ContactName");
    else if (control == Relative_Name) column = QStringLiteral("RelativeName");
    if (!column.isEmpty()) results_->SearchSelection(column, text);
  } else if (item == QLatin1String("Copy")) {
    Utilities::ToClipboard(text);
  } else if (item == QLatin1String("Paste")) {
    // Pastes at the cursor or over the selection, unlike Append, which adds to the end.
    field->paste();
  } else if (item == QLatin1String("Append")) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // "Ann" with "Lee" on the clipboard becomes "Ann Lee"; a clipboard without text leaves the
    // field alone.
    if (data && data->hasText()) field->setText(text + QLatin1Char(' ') + data->text());
  } else if (item == QLatin1String("Title Case")) {
    field->setText(Utilities::ToTitleCase(text));
  }
  return true;
}

bool RelativeContainer::Note_ConstructContextualMenu(QMenu& base) {
  // Adding an MRCA line needs a group name, so the item is offered only when FamilyGroup holds
  // one.
  if (!FamilyGroup->currentText().trimmed().isEmpty()) {
    ui::ListBox::AddMenuItem(base, QStringLiteral("Add MRCA to MRCA Note"));
    ui::ListBox::AddMenuItem(base, QStringLiteral("-"));
  }
  ui::ListBox::AddMenuItem(base, QStringLiteral("Copy MRCA Note to All Profiles"));
  return true;
}

bool RelativeContainer::Note_ContextualMenuAction(const QString& item) {
  const bool add = item == QLatin1String("Add MRCA to MRCA Note");
  // An unknown caption is turned away before it could be queued behind a loan or a commit.
  if (!add && item != QLatin1String("Copy MRCA Note to All Profiles")) return false;
  if (App().Project().IsLent()) {
    // The whole method runs again later, so the group, the note and the read-only state are read
    // afresh then. True here means taken up, not yet done.
    AfterLoan(this, [this, item] { Note_ContextualMenuAction(item); });
    return true;
  }
  if (ui::TaskStatus::PutOffForCommit(this, [this, item] { Note_ContextualMenuAction(item); })) return true;
  if (add) {
    // Copied to the other profiles at once; the note itself waits for the save.
    if (App().Options && App().Options->CopyMRCANote &&
        (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()))
      return false;
    // An empty line means there is nothing to add, and the note stays as it is.
    const QString line = AddCopyMRCANote(FamilyGroup->currentText(), App().Options && App().Options->CopyMRCANote);
    if (line.isEmpty()) return false;
    const QString old = Note->toPlainText();
    Note->setPlainText(old.isEmpty() ? line : old + kEol + line);
    return true;
  }
  // Copies the text now in the editor, saved or not, and only when neither check refuses.
  return !App().RefuseWhenReadOnly() && !ui::TaskStatus::RefuseWhileHeld() &&
         Data::CopyNoteToAll(RelativeId, Note->toPlainText());
}

QString RelativeContainer::AddCopyMRCANote(const QString& group, bool copy) {
  return Data::AddCopyMRCANote(RelativeId, group, copy);
}
