#pragma once
// The DNA comparison panel on the relative page's "DNA Comparison" tab: the
// relative's segments with every profile (MatchList), the MRCA box that
// gives the selected segment an ancestor couple and a group, and the
// relatives associated with the segment (OverlappingSegmentList) under six
// side filters. The queries, rules and writers are MRCAPanelData's; this
// class holds the controls and their handlers.

#include <QSet>
#include <QString>
#include <vector>

#include "model/MRCAPanelData.h"
#include "model/SegmentComparisonData.h"
#include "pages/PageContainer.h"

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

  // ---- State
  qint64 SelectBy = 8;  // display mode of the relatives list
  bool NoteOn = true;
  bool ShowRelationship = false;
  QString TheColumnWidths;
  bool IgnoreChanges = false;
  qint64 SelectedMatch = -1;
  QString SelectedSide;
  QString SelectedGroup;
  bool SelectedConfirmed = false;
  bool hasGroupChanged = false;
  bool MutuallyICW = false;
  std::vector<qint64> MutualrIds;
  std::vector<qint64> MutuallyICWs;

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
  virtual void SetFamilyGroup(int row, qint64 profileId);
  virtual void SetSideGroup(int row, bool onlyUndetermined);
  virtual void ShowRelatives(qint64 mode);
  virtual void LoadOverlappingSegments(qint64 profileId, int chr, double start, double end, qint64 mode);
  void LoadMRCABox();
  void EnableMRCABox();
  void SetColumnWidths(bool noteOn);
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

  // The relatives list.
  void OverlappingSegmentList_Open();
  bool OverlappingSegmentList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool OverlappingSegmentList_CellTextPaint(ui::CellGraphics& g, int row, int column);
  bool OverlappingSegmentList_CompareRows(int row1, int row2, int column, int& result);
  void OverlappingSegmentList_Change();
  bool OverlappingSegmentList_CellClick(int row, int column, int x, int y);
  void OverlappingSegmentList_DoubleClick();
  void OverlappingSegmentList_CellAction(int row, int column);
  bool OverlappingSegmentList_ConstructContextualMenu(QMenu& base, int x, int y);
  bool OverlappingSegmentList_ContextualMenuAction(QAction* item);
  // The relatives list's menu dispatch by caption.
  bool RelativesMenuAction(const QString& caption);

 private:
  // What the panel reads of the window and of the relative page it sits on.
  static RelativeContainer* RelativePage();
  static qint64 RelativeShown();
  static QString RelativeShownName();
  static qint64 ToId(const QString& cell);

  void AncestorChosen(int index);
  void TakeMarks(int row);
  qint64 ProfileOfRow(int row) const;
  qint64 SegmentOfRow(int row) const;
  std::vector<MRCAPanelData::ListedRelative> ListedRelatives() const;
  SegmentComparisonData::ComparisonInputs ComparisonBase(qint64 mode) const;
  // The three commands that mark for every segment of the segment list.
  void MarkEverySegment(SegmentComparisonData::MarkEvery mark);
  void ShowAllICWs();
  void ListICWProfiles();
  void FillRelatives(const std::vector<SegmentComparisonData::ListRow>& rows);
  std::vector<qint64> RelativeTags(bool selectedOnly) const;
  std::vector<int> SelectedRelativeRows() const;
  QSet<qint64> italicTags_;  // rows whose name is shared with another relative
  SegmentComparisonData::KeptKeyNames keyNames_;
  QString editOld_;  // the text of the cell an edit started on
};
