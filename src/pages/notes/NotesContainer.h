#pragma once
// The research notes of the relative shown on the relative page: dated
// pages of plain text, one shown at a time, a strip of page numbers to
// choose another, and the commands that add, delete and clean up pages or
// append a separator or the relative's MRCA path.

#include <QLabel>
#include <QPlainTextEdit>
#include <functional>

#include "pages/PageContainer.h"

namespace ui {
class CustomButton;
class CustomLabelAction;
class ListBox;
class ResizeMyControls;
}  // namespace ui
class RowSet;
class QMenu;

class NotesContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit NotesContainer(QWidget* parent = nullptr);

  // What the host page tells the panel: the relative shown (-1 when none),
  // its name as the page's label shows it, the family-group box's text and
  // the MRCA couple line of a group (stored nowhere).
  std::function<qint64()> CurrentRelativeId;
  std::function<QString()> RelativeTitle;
  std::function<QString()> FamilyGroupText;
  std::function<QString(const QString& group)> CoupleText;
  // Whether the notes are on screen; a relative without pages gets its
  // empty page only then. Unset counts as shown.
  std::function<bool()> NotesShown;
  // Set while the host opens a relative on its way to another tab: a
  // relative without pages gets one only if text is typed meanwhile.
  bool PassingThrough = false;

  // Shows the relative's newest written note page (the newest page when
  // none is written), or a new empty one when it has none and the notes are
  // shown; pending text is saved first. Afterwards nothing is pending.
  void LoadNotes();
  // LoadNotes for a relative whose empty page waited for the notes to show.
  void LoadIfNoPage();
  // Writes the shown text into its page when it was changed, and only when
  // that page still belongs to the relative shown.
  void SaveNotes();
  // Reloads the newest page and adds the text at its end, unsaved.
  void AppendNotes(const QString& text);
  void SetNotesFocus();

  void LoadPageBox(int pageCount);
  void RemoveBlanks();
  void AddMRCAPath(qint64 relativeId, const QString& group);
  void FormatLine(const RowSet& entry);

  // ---- Handlers
  void addNotes_MouseUp();
  void btnDelete_MouseUp();
  void btnNewPage_MouseUp();
  bool PageBox_CellClick(int row, int column);
  // The items of the text area's menu; false when no relative is shown.
  bool MyNotes_ConstructContextualMenu(QMenu& base);
  bool MyNotes_ContextualMenuAction(const QString& item);

  bool NoteChanged = false;
  qint64 NotesId = -1;
  qint64 PageCount = -1;

  ui::CustomLabelAction* addNotes = nullptr;
  QLabel* NotesTitle = nullptr;
  QPlainTextEdit* MyNotes = nullptr;
  ui::CustomButton* btnDelete = nullptr;
  ui::ListBox* PageBox = nullptr;
  ui::CustomButton* btnNewPage = nullptr;

  // The strip cell drawn bold (the page shown), -1 for none.
  int BoldPage() const { return boldCell_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  qint64 RelativeShown() const { return CurrentRelativeId ? CurrentRelativeId() : -1; }
  void NewNote();
  void DisplayNote(qint64 page);
  void SetText(const QString& text);
  void AppendAtEnd(const QString& text);
  void ShowMenu(const QPoint& global);

  int boldCell_ = -1;
  // No page shown, and the first text typed makes one.
  bool pageOnTyping_ = false;
};
