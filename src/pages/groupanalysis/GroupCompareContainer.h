#pragma once
// The relative comparison page (page 15): the current profile's relatives
// whose ahnentafels hold the group named in GroupName (or the relatives of
// ancestor entries handed over by the surname page), with the lines of
// descent of the selected relatives and the segments they share with the
// profile. The rows come from GroupCompareData.

#include <QColor>
#include <QSet>
#include <QStringList>
#include <vector>

#include "pages/PageContainer.h"

class QLabel;
class QMenu;

namespace ui {
class CellGraphics;
class CustomRadioButton;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class GroupCompareContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit GroupCompareContainer(QWidget* parent = nullptr);

  // ---- Handlers
  void btnAll_Action();
  void btnSegment_Action();
  bool DescendantList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool DescendantList_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool DescendantList_CompareRows(int row1, int row2, int column, int& result);
  void DescendantList_Open();
  bool RelativeListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool RelativeListBox_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  void RelativeListBox_Change();
  void RelativeListBox_DoubleClick();
  bool RelativeListBox_ConstructContextualMenu(QMenu& base, int x, int y);
  bool RelativeListBox_ContextualMenuAction(const QString& item);
  bool SegmentListBox_CompareRows(int row1, int row2, int column, int& result);
  void SegmentListBox_DoubleClick();
  void SegmentListBox_Open();

  // ---- Methods
  // Lists the relatives whose ahnentafels hold the group of GroupName.
  virtual void AddRelatives();
  // The relatives of the entries in aIds, each with its highest number.
  void AncestorCompare();
  void LineOfAscent();
  void LoadRelativeList();
  void OnProfileChange() override;
  void ShowRelativeRecord(qint64 relativeId);

  std::vector<qint64> rIds;
  std::vector<qint64> seqs;
  std::vector<qint64> aIds;
  QColor bg{0, 0, 0};

  ui::CustomRadioButton* btnSegment = nullptr;
  ui::CustomRadioButton* btnAll = nullptr;
  QLabel* GroupName = nullptr;
  QLabel* SegTitle = nullptr;
  ui::ListBox* RelativeListBox = nullptr;
  ui::ListBox* SegmentListBox = nullptr;
  ui::ListBox* DescendantList = nullptr;

 private:
  std::vector<qint64> SelectedIds(ui::ListBox* list) const;
  // The double click of both upper lists: the selected row's relative.
  void OpenRowRelative(ui::ListBox* list);
  // The band colours of the descendant rows as they stand: worked out with
  // the fill, and again at the first paint after a sort by a heading.
  const std::vector<QColor>& Bands();
  std::vector<QColor> bands_;
  QSet<qint64> ownRelatives_;
  bool bandsStale_ = true;
};
