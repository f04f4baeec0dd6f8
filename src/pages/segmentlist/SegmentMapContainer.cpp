/*
 * Draws one chromosome of the current profile as coloured blocks on two lanes, rebuilding them
 * from scratch on each call. AddMapSegments clears the lanes, takes the chromosome from the page,
 * lays the grey bars and then passes segments and false-positive regions to AddSegment, which
 * picks the lane. Blocks are made in Place, which also records them in the list of their lane, and
 * ClearMap works from those two lists. The width stored by Event_Open and the ratio derived from
 * it in Event_Resized scale the geometry, so a resize ends in a full redraw.
 */
#include "pages/segmentlist/SegmentMapContainer.h"

#include <QComboBox>
#include <QLabel>

#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Profile.h"
#include "model/MapSegment.h"
#include "model/SegmentListData.h"
#include "model/SegmentMapCheck.h"
#include "model/SegmentMethods.h"
#include "pages/segmentlist/MatchControl.h"
#include "pages/segmentlist/SegmentControl.h"
#include "ui/Look.h"
#include "ui/ResizeMyControls.h"

SegmentMapContainer::SegmentMapContainer(MatchControl* page, QWidget* parent) : PageContainer(parent), page_(page) {
  resize(818, 45);
  paternal_ = new PlainSegment(this);
  paternal_->setObjectName(QStringLiteral("Paternal"));
  paternal_->setGeometry(68, 0, 750, 20);
  paternal_->setToolTip(QStringLiteral("Paternal Map Segments"));
  maternal_ = new PlainSegment(this);
  maternal_->setObjectName(QStringLiteral("Maternal"));
  maternal_->setGeometry(68, 25, 750, 20);
  maternal_->setToolTip(QStringLiteral("Maternal Map Segments"));
  const ui::TextLook look{.align = Qt::AlignRight | Qt::AlignVCenter};
  label2_ = ui::AddLabel(this, this, QStringLiteral("Label2"), {0, 0, 64, 20}, QStringLiteral("Paternal"), look);
  label1_ = ui::AddLabel(this, this, QStringLiteral("Label1"), {0, 25, 64, 20}, QStringLiteral("Maternal"), look);
}

void SegmentMapContainer::Event_Open() {
  // Divisor of ratio from here on. Until it is set it is 0, which Event_Resized takes as not yet
  // opened.
  StartingWidth = width();
  resize_->Init(this, 818, 45);
}

void SegmentMapContainer::Event_Resized() {
  const Application& app = App();
  if (!app.AppLoaded || app.isClosing || StartingWidth <= 0) return;
  resize_->SizAll(this);
  // Opened 818 wide and now 1227 wide gives 1.5; without the cast the integer division would give
  // 1.
  ratio = static_cast<double>(width()) / StartingWidth;
  AddMapSegments();
}

void SegmentMapContainer::AddMapSegments(bool check) {
  // Drawn once a statement beside the window (the map's own commit among
  // them) has given the connection back, as the list beside it fills.
  if (App().Project().IsLent()) {
    // Only the flag is kept for the later call: profile and chromosome are read afresh when it
    // runs.
    AfterLoan(
        this, [this, check] { AddMapSegments(check); }, check ? "SegmentStrip" : "SegmentStripUnchecked");
    return;
  }
  const auto& profile = Current();
  if (!profile) return;
  ClearMap();
  // The pop-up counts from 0, so index 22 is chromosome 23. With nothing chosen the index is -1
  // and Chr becomes 0, which leaves the strip empty.
  Chr = page_->btnChr->currentIndex() + 1;
  if (Chr < 1 || Chr > 23) return;
  AddParentSegments();
  // The blocks and regions are read together, not one row at a time: a
  // chromosome of a large profile holds thousands.
  if (!check || !MatchMethods::CheckSegmentMap(profile)) {
    // The strip's blocks show no relatives' names: none are read.
    for (const MapSegment& segment : MapSegment::LoadMapSegments(
             profile, MatchMethods::SelectMapSegments(profile, static_cast<int>(Chr), check), MapSegment::Names::Skip))
      AddSegment(segment);
  }
  for (MapSegment& region : MapSegment::LoadFPRSegments(
           profile, MatchMethods::GetFPSegments(Profile::IdOf(profile), static_cast<int>(Chr)))) {
    // Regions pass through the same generation filter as segments, with this value standing for
    // theirs.
    region.Generation = 15;
    region.Chr = Chr;
    // A region belongs to no single side, so the one record is placed twice with its side
    // rewritten in between.
    for (const char* side : {"P", "M"}) {
      region.Side = QLatin1String(side);
      AddSegment(region);
    }
  }
}

SegmentControl* SegmentMapContainer::Place(PlainSegment* lane, const QRect& geometry) {
  auto* block = new SegmentControl(lane);
  block->setGeometry(geometry);
  // A child added to a lane that is already visible stays hidden until it is shown.
  block->show();
  (lane == paternal_ ? PaternalSegments : MaternalSegments).push_back(block);
  return block;
}

// Has to run before segments are added: later children of a lane are stacked above earlier ones,
// so the bars stay at the back. They are recorded like other blocks and go with them in ClearMap.
void SegmentMapContainer::AddParentSegments() {
  const QRect bar(0, 0, SegmentListData::ChromosomeBlockWidth(static_cast<int>(Chr), ratio),
                  SegmentListData::StripBlock(0, 0, ratio).height());
  for (PlainSegment* lane : {paternal_, maternal_}) Place(lane, bar)->SetBackgroundColor(App().ColorGreyBackground);
}

void SegmentMapContainer::AddSegment(const MapSegment& segment) {
  if (!SegmentListData::GenerationShown(page_->ShowGen->currentIndex(), segment.Generation)) return;
  PlainSegment* lane = segment.Side == QLatin1String("P")   ? paternal_
                       : segment.Side == QLatin1String("M") ? maternal_
                                                            : nullptr;
  if (!lane) return;
  SegmentControl* block = Place(lane, SegmentListData::StripBlock(segment.StartPoint, segment.EndPoint, ratio));
  block->SetBackgroundColor(segment.SegmentColor(Current()));
  block->sId = segment.Id;
  block->FalsePositive = segment.isFalsePositive;
  block->setToolTip(segment.ToolTipData);
}

void SegmentMapContainer::ClearMap() {
  for (auto* list : {&MaternalSegments, &PaternalSegments}) {
    while (!list->empty()) {
      // Hiding and unparenting take the block off its lane at once, while the deletion waits for
      // the event loop, so a block whose own handler led here outlives that handler.
      list->back()->hide();
      list->back()->deleteLater();
      list->back()->setParent(nullptr);
      list->pop_back();
    }
  }
}
