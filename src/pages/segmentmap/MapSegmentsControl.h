#pragma once
// The segment map page (page 5): the current profile's painted segments as
// a list by side, group, segment and relative on the left, and the
// 23-chromosome map of the groups the user maps on the right.

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/MapSegment.h"
#include "pages/PageContainer.h"

class MapControl;
class QLabel;
class QMenu;
class QAction;
namespace ui {
class FramedRectangle;
class ListBox;
class ResizeMyControls;
class RowsToFill;
}  // namespace ui

class MapSegmentsControl : public PageContainer {
  Q_OBJECT

 public:
  explicit MapSegmentsControl(QWidget* parent = nullptr);
  ~MapSegmentsControl() override;

  void OnPageChange() override;
  void OnProfileChange() override;
  // Rebuilds the side rows and reopens the rows last expanded.
  void ResetSegmentList();
  // Puts sIds into drawing order: maternal before paternal, nearer
  // generations first, then chromosome, start, end and group. Returns the
  // segments read for the sort, in that order, for the map to place.
  std::vector<MapSegment> SortsIds();
  // "Change Group Color" on the selected group row.
  void ChangeColor();
  // Forgets the remembered expansion (the painted segments were rebuilt).
  void ClearExpansion();

  // The list's handlers.
  void SegmentList_ExpandRow(int row);
  bool SegmentList_CompareRows(int row1, int row2, int column, int& result);
  void SegmentList_DoubleClick();
  // The captions the menu offers for the current selection.
  QStringList MenuCaptions() const;
  void SegmentList_ContextualMenuAction(const QString& caption);

  ui::FramedRectangle* Rectangle2 = nullptr;
  MapControl* SegmentMap = nullptr;
  QLabel* Purpose = nullptr;
  ui::ListBox* SegmentList = nullptr;

  QString ExpandGroup;
  qint64 ExpandSegment = -1;
  QString ExpandSide;
  std::vector<qint64> sIds;

 private:
  // "Map Selected Groups": the rows chosen now, mapped from the current map.
  void MapSelectedGroups();
  // then runs once the map's check has ended, the profile still the one
  // current now; one per context (MatchMethods::AfterSegmentMapCheck).
  void AfterMapCheck(QObject* context, std::function<void()> then);
  // The rows beneath an opened row, from the current map.
  void FillBeneath(int row);
  // The blocks of the chosen sides (their letters) and groups (their names).
  void PlaceChosen(const std::vector<std::pair<int, QString>>& chosen);
  void ClearMap();
  // Opened while the map was checked, filled after.
  std::unique_ptr<ui::RowsToFill> opened_;
  int clears_ = 0;  // of the map, so that a placing asked before is dropped
};
