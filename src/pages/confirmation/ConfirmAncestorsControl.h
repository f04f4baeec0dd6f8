#pragma once
// The parental confirmation page (page 10): for one couple of the current
// profile's ahnentafel, the relatives who back it (by confirmed segments of
// its group, or by the group as family group), their triangulated segments
// or common shared matches, and the styled confirmation report stored per
// profile and group. The rules and queries live in ConfirmationData.

#include <QStringList>
#include <vector>

#include "pages/PageContainer.h"
#include "ui/NarrativeEditor.h"

class QLabel;
class QMenu;

namespace ui {
class CellGraphics;
class CustomCheckBox;
class CustomRadioButton;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class ConfirmAncestorsControl : public PageContainer, public ui::NarrativeEditor {
  Q_OBJECT

 public:
  explicit ConfirmAncestorsControl(QWidget* parent = nullptr);

  // ---- Opening and leaving
  // Opens the page on the current profile's entry with that number. An
  // unsaved report is kept when the user says No to closing it.
  virtual void AddGroups(qint64 seq);
  virtual QString ReturnGroupName(qint64 seq);
  void OnProfileChange() override;
  virtual void ShowRelativeRecord(qint64 relativeId);
  void MRCAOnly_Action();
  // Drops double quotes from the label's text on the double-quote key. A
  // QLabel takes no keys, so nothing reaches this in the running program.
  void AncestorName_KeyUp(const QString& key);

  // ---- Lists
  void btnDNASegment_Action();
  void btnFamilyGroup_Action();
  virtual void AddRelatives();
  void RelativeListBox_Change();
  void RelativeListBox_DoubleClick();
  bool RelativeListBox_ConstructContextualMenu(QMenu& base, int x, int y);
  bool RelativeListBox_ContextualMenuAction(const QString& item);
  bool SegmentListBox_ConstructContextualMenu(QMenu& base, int x, int y);
  bool SegmentListBox_ContextualMenuAction(const QString& item);
  bool SegmentListBox_CompareRows(int row1, int row2, int column, int& result);
  virtual void DisplayICWRelatives();
  // The segment list's menu: its captions ("-" a separator) for the mode,
  // whether a row is selected and whether the pointer is on a row; *show
  // false when no menu is to be built at all.
  static QStringList SegmentMenuCaptions(bool familyMode, bool rowSelected, bool onRow, bool* show);

  // ---- The report
  virtual void LoadNarrative();
  virtual void ClearDocument();
  bool Narrative_ConstructContextualMenu(QMenu& base, int x, int y) override;
  bool Narrative_ContextualMenuAction(const QString& item) override;
  void btnSave_MouseUp() override;
  void btnDelete_MouseUp() override;
  // A report of a couple with text: an emptied one cannot be saved.
  bool HasUnsavedDocument() const override;

  bool byFamilyGroup = false;
  QString GroupName;
  QStringList GroupNames;
  qint64 NarrativeId = -1;
  qint64 Seq = -1;

  ui::FramedRectangle* Rectangle2 = nullptr;
  QLabel* AncestorName = nullptr;
  QLabel* GrpTitle = nullptr;
  QLabel* GrpTitle1 = nullptr;
  ui::CustomRadioButton* btnDNASegment = nullptr;
  ui::CustomRadioButton* btnFamilyGroup = nullptr;
  ui::CustomCheckBox* MRCAOnly = nullptr;
  ui::ListBox* RelativeListBox = nullptr;
  QLabel* SegTitle = nullptr;
  ui::ListBox* SegmentListBox = nullptr;
  QLabel* Msg = nullptr;

 private:
  // A list read asked while a statement beside the window holds the
  // connection: `again` runs once it is back, once however often asked
  // under key. True when put off.
  bool PutOffWhileLent(const char* key, void (ConfirmAncestorsControl::*again)());
  std::vector<qint64> SelectedIds(ui::ListBox* list) const;
  // The double click of both lists: the selected row's relative.
  void OpenRowRelative(ui::ListBox* list);
};
