#pragma once
// The single-chromosome strip above the segment list: the current profile's
// painted segments of the page's chromosome on a paternal and a maternal
// lane, over a grey block of the chromosome's length, with the profile's
// false-positive regions on both lanes. 3 pixels per megabase times the
// strip's own ratio.

#include <QWidget>
#include <vector>

#include "pages/PageContainer.h"

class MapSegment;
class MatchControl;
class PlainSegment;
class QLabel;
class SegmentControl;
namespace ui {
class ResizeMyControls;
}

class SegmentMapContainer : public PageContainer {
  Q_OBJECT
 public:
  // page: the segment list page whose chromosome and generation pop-ups it reads.
  SegmentMapContainer(MatchControl* page, QWidget* parent);

  PlainSegment* Maternal() const { return maternal_; }
  PlainSegment* Paternal() const { return paternal_; }
  QLabel* Label1() const { return label1_; }
  QLabel* Label2() const { return label2_; }

  void Event_Open() override;
  void Event_Resized() override;
  // The strip of the chromosome. A map to be checked against its links is
  // checked beside the window's turns (unless told not to, when the stored
  // blocks are shown): the blocks are placed when the check is done.
  virtual void AddMapSegments(bool check = true);
  virtual void AddParentSegments();
  // Places one block or false-positive region on its side's lane, unless
  // the generation pop-up hides it.
  virtual void AddSegment(const MapSegment& segment);
  virtual void ClearMap();

  qint64 Chr = -1;
  std::vector<SegmentControl*> PaternalSegments;
  std::vector<SegmentControl*> MaternalSegments;
  double ratio = 1.0;
  int StartingWidth = 0;

 private:
  SegmentControl* Place(PlainSegment* lane, const QRect& geometry);
  MatchControl* page_;
  PlainSegment* paternal_;
  PlainSegment* maternal_;
  QLabel* label1_;
  QLabel* label2_;
};
