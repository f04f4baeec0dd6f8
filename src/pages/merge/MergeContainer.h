#pragma once
// The merge panel on the relative page: the relative shown is kept and a
// candidate from the search results is folded into it. The grid shows both
// records field by field; the ticks say what the kept record takes over.
// The merge itself is MergeMethods::MergeRelatives, one transaction.

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

#include "core/Database.h"
#include "model/MergeMethods.h"
#include "pages/PageContainer.h"
#include "ui/ListBox.h"
#include "ui/PartFill.h"

class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;

namespace ui {
class CustomButton;
class CustomCheckBox;
class CustomRadioButton;
class FramedRectangle;
class ResizeMyControls;
}  // namespace ui

class MergeContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit MergeContainer(QWidget* parent = nullptr);

  // ---- Controls
  ui::FramedRectangle* BoxMerge = nullptr;
  ui::ListBox* FieldListBox = nullptr;
  ui::FramedRectangle* Rectangle26 = nullptr;
  ui::ListBox* MergeKeys = nullptr;
  ui::ListBox* MergeFromList = nullptr;
  QPlainTextEdit* r1Matches = nullptr;
  QPlainTextEdit* r2Matches = nullptr;
  ui::CustomButton* btnMergeRelatives = nullptr;
  ui::CustomButton* btnClearChecks = nullptr;
  ui::CustomRadioButton* btnOther = nullptr;
  ui::CustomRadioButton* btnSame = nullptr;
  QLabel* Label2 = nullptr;
  ui::CustomCheckBox* AutoCheck = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* RemoveLabel = nullptr;
  QLabel* Label5 = nullptr;

  // The host page's search results, from which the candidates are taken.
  ui::ListBox* SearchResults = nullptr;

  // ---- Event handlers
  bool FieldListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  void FieldListBox_CellAction(int row, int column);
  bool FieldListBox_CellClick(int row, int column, int x, int y);
  bool MergeKeys_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool MergeKeys_CellTextPaint(ui::CellGraphics& g, int row, int column);
  bool MergeKeys_ContextualMenuAction(QAction* item);
  bool MergeKeys_ConstructContextualMenu(QMenu& base, int x, int y);
  bool MergeFromList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool MergeFromList_CellTextPaint(ui::CellGraphics& g, int row, int column);
  void MergeFromList_Change();
  void btnMergeRelatives_MouseUp();
  void btnClearChecks_MouseUp();
  void btnOther_Action();
  void btnSame_Action();
  void Event_Open() override;
  void FitItemColumn();

  // ---- Methods
  // A candidate row unless it is the relative shown or has no row.
  void AddMergeListRow(qint64 relativeId, qint64 shownRelativeId);
  // Loads both records and merges them with the mode the panel shows.
  void AutoMerge(const RowSetPtr& from, const RowSetPtr& kept);
  void ClearCheckMarks();
  QString FormatMatchString(qint64 relativeId);
  QString GetRelativeNote(qint64 relativeId);
  QString GetRelativeValue(qint64 relativeId, const QString& fieldName);
  // The candidates from the search results: every row that is not a
  // profile's own relative nor MergeTo, in the results' order; the last row
  // named name (letter case ignored) selected. Candidates already listed in
  // that order are kept; otherwise they are listed again a part at a time,
  // the row named chosen once all are.
  void LoadFromListBox(const QString& name);
  // The results' fill listed this candidate under its stored name, which
  // the results show otherwise: the merge tab shows it as they do.
  void NoteStoredName(qint64 relativeId);
  // The candidates still to list, listed now: before the results' fill
  // adds its own after them, or a command changes the rows.
  void FinishListing();
  bool Listing() const;
  // The merge tab opened on the relative: the kept record loaded and the
  // candidates listed, those already listed kept.
  void LoadTab(qint64 relativeId);
  void LoadFromRelative(qint64 relativeId);
  // Resets the panel and loads the kept relative; text and row are unused.
  virtual void LoadToRelative(qint64 relativeId, const QString& text, qint64 row);
  // Merges the candidate into the kept relative as the grid says;
  // then(merged) follows once the merge's commit has returned (at once when
  // nothing is merged), after the lists have dropped the candidate.
  void MergeTheseTwo(std::function<void(bool)> then = {});
  virtual void ResetMergeForm();
  // Shows the relative page's merge tab with the relatives, in this order,
  // as its search results, from which the merge is chosen.
  void SetupMerge(const std::vector<qint64>& relativeIds);

  // The choice the grid and the mode buttons make.
  MergeChoice CurrentChoice() const;

  // ---- State
  std::vector<FieldData> Fields;
  qint64 MergeFrom = -1;
  qint64 MergeTo = -1;
  RowSetPtr FromRelative;
  RowSetPtr ToRelative;

 private:
  // ResetMergeForm but for the candidates.
  void ResetRecords();
  // The search results' rows that are candidates, and their ids.
  std::vector<int> CandidateRows(std::vector<qint64>& ids) const;
  // The last candidate from row on named name (letter case ignored); -1
  // for none or an empty name.
  int LastNamed(const QString& name, int from) const;
  // Reads the kept relative and fills the grid with its values.
  void LoadKept(qint64 relativeId);
  // Column 3 from the kept record, in normal weight, and the box clear.
  void RestoreKeptValue(int row);
  // The lists after a committed merge: the from relative gone, the kept one
  // chosen in the search results.
  void ShowMerged(qint64 from, qint64 to);

  ui::PartFill listing_{this};
  // Candidates the results' fill listed under a name the results show otherwise.
  QSet<qint64> storedNames_;
};
