#include "pages/notes/NotesContainer.h"

#include <QDateTime>
#include <algorithm>
#include <QScrollBar>
#include <QTextCursor>

#include "common/FileMethods.h"
#include "core/App.h"
#include "core/Database.h"
#include "core/MainHooks.h"
#include "ui/SpellHighlighter.h"
#include "ui/Look.h"

namespace {
QString Now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
void Report() { FileMethods::myDatabaseException(QStringLiteral("Research Notes"), App().db->LastError(), false); }
}  // namespace

NotesContainer::NotesContainer(QWidget* parent) : PageContainer(parent) {
  setObjectName(QStringLiteral("NotesContainer"));
  Title = new QLabel(QStringLiteral("New Research Note"), this);
  Title->setObjectName(QStringLiteral("Title"));
  Title->setAlignment(Qt::AlignCenter);
  Title->setFont(ui::SystemFont(true));
  MyNotes = new QPlainTextEdit(this);
  ui::AddSpellChecking(MyNotes);
  MyNotes->setObjectName(QStringLiteral("MyNotes"));
  MyNotes->setFont(ui::SystemFont());
  MyNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(MyNotes, &QPlainTextEdit::textChanged, this, [this] { NoteChanged = true; });
}

void NotesContainer::resizeEvent(QResizeEvent* e) {
  PageContainer::resizeEvent(e);
  Title->setGeometry(4, 8, width() - 8, 22);
  MyNotes->setGeometry(4, 34, width() - 8, height() - 40);
}

void NotesContainer::SetText(const QString& text) { MyNotes->setPlainText(text); }

void NotesContainer::LoadNotes() {
  const qint64 id = RelativeShown();
  if (!App().Main().CurrentProfile || id < 0) return;
  SetText(QString());
  NoteChanged = false;
  RowSetPtr rs = App().GetData(QStringLiteral("Select Count(*) as NumPages from RelativeNotes where RelativeId = ?"), {id});
  PageCount = rs ? rs->Column(QStringLiteral("NumPages")).IntegerValue() : 0;
  if (PageCount <= 0) {
    NewNote();
    PageCount = NotesId >= 0 ? 1 : 0;
  } else {
    DisplayNote(PageCount);
  }
  NoteChanged = false;
}

void NotesContainer::NewNote() {
  SaveNotes();
  SetText(QString());
  NoteChanged = false;
  Title->setText(QStringLiteral("New Research Note"));
  const QString now = Now();
  const qint64 added = App().db->AddRow(QStringLiteral("RelativeNotes"), DatabaseRow()
                                                                            .Set(QStringLiteral("RelativeId"), RelativeShown())
                                                                            .Set(QStringLiteral("DateCreated"), now)
                                                                            .Set(QStringLiteral("DateUpdated"), now)
                                                                            .Set(QStringLiteral("ResearchNotes"), QString()));
  if (added < 0) Report();
  NotesId = added;
}

void NotesContainer::DisplayNote(qint64 page) {
  RowSetPtr notes = App().GetData(
      QStringLiteral("Select * from RelativeNotes where RelativeId = ? Order By DateCreated, DateUpdated"),
      {RelativeShown()});
  if (!notes) {
    SetNotesFocus();
    NoteChanged = false;
    return;
  }
  const int row = static_cast<int>(std::clamp<qint64>(page - 1, 0, notes->RowCount() - 1));
  SetText(notes->At(row, QStringLiteral("ResearchNotes")).StringValue());
  Title->setText(QStringLiteral("Research Notes (") + notes->At(row, QStringLiteral("DateCreated")).StringValue() +
                 QStringLiteral(")"));
  NotesId = notes->At(row, QStringLiteral("Id")).IntegerValue();
  SetNotesFocus();
  NoteChanged = false;
}

void NotesContainer::SaveNotes() {
  if (!NoteChanged) return;
  RowSetPtr rs = App().GetData(QStringLiteral("Select * from RelativeNotes where Id = ?"), {NotesId});
  if (rs && rs->Column(QStringLiteral("RelativeId")).IntegerValue() == RelativeShown()) {
    if (!App().db->UpdateRow(QStringLiteral("RelativeNotes"), NotesId,
                             DatabaseRow()
                                 .Set(QStringLiteral("ResearchNotes"), MyNotes->toPlainText())
                                 .Set(QStringLiteral("DateUpdated"), Now())))
      Report();
  }
  NoteChanged = false;
}

void NotesContainer::AppendNotes(const QString& text) {
  LoadNotes();
  MyNotes->setFocus();
  QTextCursor c = MyNotes->textCursor();
  c.movePosition(QTextCursor::End);
  c.insertText(text);
  c.movePosition(QTextCursor::End);
  MyNotes->setTextCursor(c);
}

void NotesContainer::SetNotesFocus() {
  MyNotes->setFocus();
  QTextCursor c = MyNotes->textCursor();
  c.movePosition(QTextCursor::End);
  MyNotes->setTextCursor(c);
  MyNotes->ensureCursorVisible();
}
