#pragma once
// The DNA comparison panel on the relative page's "DNA Comparison" tab: the
// relative's segments with every profile (MatchList), the MRCA box that
// gives the selected segment an ancestor couple and a group, and the
// relatives associated with the segment (OverlappingSegmentList, run by
// SegmentRelatives) under six side filters. The queries, rules and writers
// are MRCAPanelData's; this class holds the controls and their handlers.

#include <QString>
#include <functional>
#include <memory>

#include "model/MRCAPanelData.h"
#include "pages/PageContainer.h"
#include "pages/segmentcomparison/SegmentRelatives.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class RelativeContainer;
namespace ui {
class CellGraphics;
class CustomButton;
class CustomCheckBox;
class CustomTextField;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class MRCAControl : public PageContainer {
  Q_OBJECT

 public:
  explicit MRCAControl(QWidget* parent = nullptr);
  ~MRCAControl() override;

  // What the host page tells the panel: the relative shown (-1 when none).
  std::function<qint64()> CurrentRelativeId;
  // The relatives list beside the segment list.
  SegmentRelatives& Relatives() const { return *relatives_; }

  // ---- State
  bool IgnoreChanges = false;
  qint64 SelectedMatch = -1;
  QString SelectedSide;
  QString SelectedGroup;
  bool SelectedConfirmed = false;
  bool hasGroupChanged = false;

  // ---- Controls
  ui::FramedRectangle* BoxMRCA = nullptr;
  ui::ListBox* OverlappingSegmentList = nullptr;
  QLabel* SegmentsLabel = nullptr;
  ui::FramedRectangle* BoxDNASegments = nullptr;
  ui::ListBox* MatchList = nullptr;
  QLabel* SegmentTitle = nullptr;
  ui::FramedRectangle* MRCABox = nullptr;
  QLabel* DNAComparison = nullptr;
  QLabel* MRCAHelp = nullptr;
  QComboBox* SegmentMRCA = nullptr;
  ui::CustomTextField* TheGroup = nullptr;
  ui::CustomButton* btnSave = nullptr;
  ui::CustomCheckBox* btnMaternal = nullptr;
  ui::CustomCheckBox* btnPaternal = nullptr;
  ui::CustomCheckBox* btnBoth = nullptr;
  ui::CustomCheckBox* btnUnknown = nullptr;
  ui::CustomCheckBox* btnIBS = nullptr;
  ui::CustomCheckBox* btnMRCA = nullptr;

  // ---- Operations
  virtual void AddMatchListRow(const MRCAPanelData::SegmentRow& row);
  virtual void ChangeProfile();
  virtual void ClearAncestors();
  virtual void ClearMatchForm();
  virtual int DeleteRedundantSegments();
  virtual void LoadAncestorList(qint64 profileId);
  virtual void LoadMatches(qint64 segmentId);
  virtual void MarkFamilyGroup(int row, const QString& group);
  virtual void MarkSideGroup(bool allProfiles, int row);
  virtual void SaveSideGroup(int row, const QString& group);
  void LoadMRCABox();
  void EnableMRCABox();
  // The six side boxes as the relatives list's fillers read them.
  MRCAPanelData::SideFilter CurrentSideFilter() const;

  // ---- Handlers
  void Event_Open() override;
  void btnMRCA_Action();
  void TheGroup_TextChange();
  void SegmentMRCA_TextChanged();
  void SegmentMRCA_Change();
  void btnSave_MouseUp();
  void MatchList_Open();
  void MatchList_Change();
  bool MatchList_CellClick(int row, int column, int x, int y);
  void MatchList_CellAction(int row, int column);
  void MatchList_DoubleClick();
  bool MatchList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool MatchList_CellTextPaint(ui::CellGraphics& g, int row, int column);
  bool MatchList_CompareRows(int row1, int row2, int column, int& result);
  bool MatchList_ConstructContextualMenu(QMenu& base, int x, int y);
  bool MatchList_ContextualMenuAction(QAction* item);
  // The menu's dispatch by caption.
  bool MenuAction(const QString& caption);

 private:
  // What the panel reads of the window and of the relative page it sits on.
  static RelativeContainer* RelativePage();
  qint64 RelativeShown() const { return CurrentRelativeId ? CurrentRelativeId() : -1; }
  static QString RelativeShownName();
  static qint64 ToId(const QString& cell);

  void AncestorChosen(int index);
  void TakeMarks(int row);
  qint64 ProfileOfRow(int row) const;
  qint64 SegmentOfRow(int row) const;
  QString editOld_;  // the text of the cell an edit started on
  std::unique_ptr<SegmentRelatives> relatives_;
};
