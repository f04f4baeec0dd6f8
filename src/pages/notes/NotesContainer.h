#pragma once
// The research notes of the relative shown on the relative page: its newest
// note page in a plain text area, saved when the page is left. The page
// strip, the menus and the replace window come with their own subsystem.

#include <QLabel>
#include <QPlainTextEdit>
#include <functional>

#include "pages/PageContainer.h"

class NotesContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit NotesContainer(QWidget* parent = nullptr);

  // The relative shown on the host page (-1 when none).
  std::function<qint64()> CurrentRelativeId;

  // Shows the relative's newest note page, or a new empty one when it has
  // none. Afterwards nothing is pending.
  void LoadNotes();
  // Writes the shown text into its page when it was changed, and only when
  // that page still belongs to the relative shown.
  void SaveNotes();
  // Reloads the newest page and adds the text at its end, unsaved.
  void AppendNotes(const QString& text);
  void SetNotesFocus();

  bool NoteChanged = false;
  qint64 NotesId = -1;
  qint64 PageCount = -1;

  QLabel* Title = nullptr;
  QPlainTextEdit* MyNotes = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  qint64 RelativeShown() const { return CurrentRelativeId ? CurrentRelativeId() : -1; }
  void NewNote();
  void DisplayNote(qint64 page);
  void SetText(const QString& text);
};
