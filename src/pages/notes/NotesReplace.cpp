/*
 * Shows a small modal dialog that swaps one text for another across the notes, and registers the
 * factory that creates it. The constructor builds two text fields and two buttons inside a frame,
 * and an event filter on the fields cleans typed double quotes. Replace All hands both texts to
 * NotesMethods, which does the work and returns an outcome. That outcome decides between a message
 * with the dialog left open and a count followed by closing.
 */
#include "pages/notes/NotesReplace.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "common/StringFunctions.h"
#include "core/App.h"
#include "core/Messages.h"
#include "model/NotesMethods.h"
#include "ui/Form.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 154;

QLineEdit* AddValue(QWidget* parent, const QString& name, const QRect& rect, const QString& hint) {
  auto* f = new QLineEdit(parent);
  f->setObjectName(name);
  f->setGeometry(rect);
  f->setFont(ui::SystemFont());
  f->setPlaceholderText(hint);
  return f;
}
QPushButton* AddPush(QWidget* parent, const QString& name, const QRect& rect, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(rect);
  b->setFont(ui::SystemFont());
  // Return presses neither button.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}
}  // namespace

NotesReplace::NotesReplace(QWidget* parent) : PageWindow(parent, {.design = {kWidth, kHeight}, .openAfterShow = true}) {
  setObjectName(QStringLiteral("NotesReplace"));
  setWindowTitle(QStringLiteral("Replace MCRA and Research Notes"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  // accept() and reject() then also delete the dialog, so it has to be created with new, as the
  // factory at the end does.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(kWidth, kHeight);
  setMinimumSize(64, 64);
  setFont(ui::SystemFont());
  setFocusPolicy(Qt::ClickFocus);
  // Needs the size set above. On an available area of 1920 by 1040 at the origin, the centres are
  // (959, 519) and (159, 76), so the window moves to (800, 443).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  Frame = ui::AddFrame(this, this, QStringLiteral("Rectangle1"), {0, 0, kWidth, kHeight});
  Label1 = ui::AddLabel(Frame, this, QStringLiteral("Label1"), {10, 6, 300, 40},
                        QStringLiteral("Replace Old Values in MRCA notes with New Values for ALL Relative records.  "
                                       "Backup first!"));
  Label1->setWordWrap(true);
  Label1->setTextInteractionFlags(Qt::NoTextInteraction);
  OldValue = AddValue(Frame, QStringLiteral("OldValue"), {10, 52, 300, 24}, QStringLiteral("Old Value"));
  NewValue = AddValue(Frame, QStringLiteral("NewValue"), {10, 82, 300, 24}, QStringLiteral("New Value"));
  btnCancel = AddPush(Frame, QStringLiteral("btnCancel"), {10, 116, 100, 28}, QStringLiteral("Cancel"));
  // Tab skips Cancel and a click on it leaves the focus where it was.
  btnCancel->setFocusPolicy(Qt::NoFocus);
  btnGo = AddPush(Frame, QStringLiteral("btnGo"), {210, 116, 100, 28}, QStringLiteral("Replace All"));
  setTabOrder(OldValue, NewValue);
  for (QLineEdit* f : {OldValue, NewValue}) f->installEventFilter(this);
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Action(); });
  connect(btnGo, &QPushButton::clicked, this, [this] { btnGo_Action(); });
}

void NotesReplace::Event_Open() {
  PageWindow::Event_Open();
  // The window itself takes the focus, so that no field shows the caret.
  setFocus(Qt::OtherFocusReason);
}

// The fields and buttons are children of Frame, so it has to cover the whole window.
void NotesReplace::Event_Resized() {
  Frame->resize(size());
  PageWindow::Event_Resized();
}

bool NotesReplace::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyRelease && (watched == OldValue || watched == NewValue))
    Value_KeyUp(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(e)->text());
  return QDialog::eventFilter(watched, e);
}

// Runs on the key's release, when the press has already put the quote in the field. setText moves
// the caret to the end and clears the undo history, so other keys return before it.
void NotesReplace::Value_KeyUp(QLineEdit* field, const QString& key) {
  if (key != QLatin1String("\"")) return;
  field->setText(StringFunctions::NoDoubleQuote(field->text()));
}

void NotesReplace::btnCancel_Action() { reject(); }

void NotesReplace::btnGo_Action() {
  using NotesMethods::ReplaceResult;
  if (App().RefuseWhenReadOnly()) return;
  App().Main().SetWaitCursor(true);
  const ReplaceResult r = NotesMethods::ReplaceInAllNotes(OldValue->text(), NewValue->text());
  // Restored before the switch, so that no message box opens under the wait cursor.
  App().Main().SetWaitCursor(false);
  switch (r.outcome) {
    case ReplaceResult::EmptyOldValue: Utilities::ShowMsg(this, QStringLiteral("Enter the text to replace")); return;
    case ReplaceResult::NoRelatives: Utilities::ShowMsg(this, QStringLiteral("None found")); return;
    case ReplaceResult::Failed: return;  // reported; the user may try again
    case ReplaceResult::Replaced: break;
  }
  // Reached by the Replaced outcome alone; the others return above and keep both values for
  // another try.
  Utilities::ShowMsg(this, QString::number(r.count) + QStringLiteral(" note values found and replaced"));
  accept();
}

// Creates no window yet. The parent is looked up at each call, and is null if the main window is
// no QWidget.
void RegisterNotesWindows() {
  PageHost::Windows().NotesReplace = []() -> QDialog* {
    return new NotesReplace(qobject_cast<QWidget*>(App().Main().Window()));
  };
}
