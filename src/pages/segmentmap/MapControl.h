#pragma once
// The 23-chromosome segment map: a framed panel with a title, one strip per
// chromosome from 1 at the top to X at the bottom, and a warning text.

#include <QWidget>
#include <vector>

#include "model/MapSegment.h"
#include "pages/PageContainer.h"

class ChrSegmentContainer;
class QLabel;
namespace ui {
class FramedRectangle;
class ResizeMyControls;
}  // namespace ui

class MapControl : public PageContainer {
  Q_OBJECT
 public:
  explicit MapControl(QWidget* parent = nullptr);

  ui::FramedRectangle* SegmentMap() const { return frame_; }
  QLabel* Label8() const { return label8_; }
  QLabel* Label9() const { return label9_; }
  // The strip of a chromosome (1 to 23); null outside that range.
  ChrSegmentContainer* Strip(int chr) const;

  // Shows these painted segments, replacing what the map showed; ids in
  // placing order, so a later block of a lane lies over an earlier one.
  // Each segment and each chromosome's regions are read once for the load.
  void LoadSegmentMap(const std::vector<qint64>& ids);
  // The same for segments already read, in placing order.
  void PlaceMapSegments(std::vector<MapSegment> segments);
  void ClearMap();

  // The strips in layout order (1 to 20, then X, 22, 21).
  std::vector<ChrSegmentContainer*> ChrSegmentContainers;

 private:
  ui::FramedRectangle* frame_;
  QLabel* label8_;
  QLabel* label9_;
};
