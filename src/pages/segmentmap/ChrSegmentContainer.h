#pragma once
// One chromosome of the segment map: a paternal lane above a maternal lane,
// the chromosome's label to their left, and one block per painted segment,
// drawn to scale, with the chromosome's false-positive regions laid over
// each lane that received segments.

#include <QWidget>
#include <vector>

#include "model/MapSegment.h"
#include "pages/PageContainer.h"

class PlainSegment;
class QLabel;
class SegmentControl;
namespace ui {
class ResizeMyControls;
}

// Where a block goes in its lane, in whole pixels (each truncated).
struct MapBlockGeometry {
  int left = 0;
  int width = 0;
  int height = 0;
};
// scale: pixels per megabase; laneHeight × stripWidth ÷ startingWidth gives
// the height. No minimum width: a short segment may get width 0.
MapBlockGeometry ToMapBlockGeometry(double scale, double start, double end, int laneHeight, int stripWidth,
                                    double startingWidth);

class ChrSegmentContainer : public PageContainer {
  Q_OBJECT
 public:
  ChrSegmentContainer(int chr, QWidget* parent);
  ~ChrSegmentContainer() override;

  PlainSegment* Paternal() const { return paternal_; }
  PlainSegment* Maternal() const { return maternal_; }
  QLabel* ChrLabel() const { return label_; }

  // Sizes the lanes and records the opening width; runs once, on first show
  // or before the first placement, whichever comes first.
  void Event_Open() override;
  // A real change of size, once open: the blocks go and the strip rescales.
  void Event_Resized() override;
  // Replaces the blocks by those of the ids on this chromosome, plus the
  // chromosome's regions. Nothing without a current profile.
  void AddMapSegments(const std::vector<qint64>& ids);
  // The same from blocks already loaded: segments of any chromosome (only
  // this one's are placed) and this chromosome's regions.
  void PlaceSegments(const std::vector<MapSegment>& segments, const std::vector<MapSegment>& regions);
  void AddSegment(const MapSegment& seg, double scale);
  void ClearMap();
  // Pixels per megabase at the strip's current width.
  double Scale() const;

  int Chr = -1;
  std::vector<MapSegment> MapSegments;
  std::vector<SegmentControl*> MaternalSegments;
  std::vector<SegmentControl*> PaternalSegments;
  double StartingWidth = 0.0;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  PlainSegment* paternal_;
  PlainSegment* maternal_;
  QLabel* label_;
  bool stripOpened_ = false;
};
