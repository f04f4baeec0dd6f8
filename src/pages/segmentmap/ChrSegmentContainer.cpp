#include "pages/segmentmap/ChrSegmentContainer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QResizeEvent>
#include <cmath>

#include "core/App.h"
#include "core/Profile.h"
#include "model/SegmentMethods.h"
#include "pages/segmentlist/SegmentControl.h"
#include "ui/Look.h"
#include "ui/ResizeMyControls.h"

namespace {

constexpr int kStripHeight = 24;

void ShowLaneColor(PlainSegment* lane, const QColor& color) {
  // A plain lane is translucent, which also left it without a system
  // background: a filled lane would then count as opaque yet paint nothing.
  lane->setAttribute(Qt::WA_TranslucentBackground, false);
  lane->setAttribute(Qt::WA_NoSystemBackground, false);
  QPalette pal = lane->palette();
  pal.setColor(QPalette::Window, color);
  lane->setPalette(pal);
  lane->setAutoFillBackground(true);
}

QString ChrText(int chr) { return chr == 23 ? QStringLiteral("X") : QString::number(chr); }

int ChrSizeOf(int chr) {
  const auto& sizes = App().ChrSize;
  return chr >= 1 && chr <= static_cast<int>(sizes.size()) ? static_cast<int>(sizes[static_cast<size_t>(chr - 1)]) : 0;
}

}  // namespace

MapBlockGeometry ToMapBlockGeometry(double scale, double start, double end, int laneHeight, int stripWidth,
                                    double startingWidth) {
  MapBlockGeometry g;
  g.left = static_cast<int>(start * scale);
  g.width = static_cast<int>(std::floor((end - start) * scale));
  g.height = startingWidth > 0 ? static_cast<int>(static_cast<double>(laneHeight * stripWidth) / startingWidth) : 0;
  return g;
}

ChrSegmentContainer::ChrSegmentContainer(int chr, QWidget* parent)
    : PageContainer(parent, {.relayoutBeforeOpen = true, .relayoutOnSizeChangeOnly = true}), Chr(chr) {
  setObjectName(QStringLiteral("ChrSegmentContainer%1").arg(chr));
  resize(524, kStripHeight);
  paternal_ = new PlainSegment(this);
  paternal_->setObjectName(QStringLiteral("Paternal"));
  paternal_->setGeometry(24, 0, 500, 10);
  ShowLaneColor(paternal_, QColor(225, 225, 225));
  maternal_ = new PlainSegment(this);
  maternal_->setObjectName(QStringLiteral("Maternal"));
  maternal_->setGeometry(24, 11, 500, 10);
  ShowLaneColor(maternal_, QColor(234, 234, 234));
  label_ = ui::AddLabel(this, this, QStringLiteral("ChrLabel"), {4, 0, 18, 21}, ChrText(chr),
                        ui::TextLook{.align = Qt::AlignRight | Qt::AlignVCenter});
  label_->setTextInteractionFlags(Qt::NoTextInteraction);
}

ChrSegmentContainer::~ChrSegmentContainer() = default;

void ChrSegmentContainer::Event_Open() {
  if (stripOpened_) return;
  stripOpened_ = true;
  label_->setText(ChrText(Chr));
  const int lane = 2 * ChrSizeOf(Chr) + 1;
  maternal_->resize(lane, maternal_->height());
  paternal_->resize(lane, paternal_->height());
  StartingWidth = static_cast<double>(width());
  resize_->Init(this, width(), kStripHeight);
}

void ChrSegmentContainer::Event_Resized() {
  // Only a real change of size clears the blocks (the lifecycle passes no
  // other): a layout pass of the same size, or the first show, keeps them.
  if (!stripOpened_) return;
  const Application& app = App();
  if (!app.AppLoaded || app.isClosing) return;
  ClearMap();
  resize_->SizAll(this);
}

void ChrSegmentContainer::closeEvent(QCloseEvent* e) {
  ClearMap();
  QWidget::closeEvent(e);
}

double ChrSegmentContainer::Scale() const { return StartingWidth > 0 ? 2.0 * width() / StartingWidth : 2.0; }

void ChrSegmentContainer::AddMapSegments(const std::vector<qint64>& ids) {
  if (!Current()) return;
  ClearMap();
  if (ids.empty()) return;
  std::vector<MapSegment> mine;
  for (MapSegment& m : MapSegment::LoadMapSegments(Current(), ids))
    if (m.Chr == Chr) mine.push_back(std::move(m));
  if (mine.empty()) return;
  PlaceSegments(mine,
                MapSegment::LoadFPRSegments(Current(), MatchMethods::GetFPSegments(Profile::IdOf(Current()), Chr)));
}

void ChrSegmentContainer::PlaceSegments(const std::vector<MapSegment>& segments,
                                        const std::vector<MapSegment>& regions) {
  if (!Current()) return;
  ClearMap();
  Event_Open();
  const double scale = Scale();
  for (const MapSegment& seg : segments) {
    if (seg.Chr != Chr) continue;
    AddSegment(seg, scale);
    if (seg.Side != QLatin1String("P") && seg.Side != QLatin1String("M")) continue;
    // Laid again after every segment, so the regions stay on top.
    for (MapSegment region : regions) {
      region.Chr = Chr;
      region.Side = seg.Side;
      AddSegment(region, scale);
    }
  }
}

void ChrSegmentContainer::AddSegment(const MapSegment& seg, double scale) {
  const int laneWidth = static_cast<int>(ChrSizeOf(static_cast<int>(seg.Chr)) * scale);
  paternal_->resize(laneWidth, paternal_->height());
  maternal_->resize(laneWidth, maternal_->height());
  PlainSegment* lane = seg.Side == QLatin1String("P")   ? paternal_
                       : seg.Side == QLatin1String("M") ? maternal_
                                                        : nullptr;
  if (!lane) return;
  const MapBlockGeometry g =
      ToMapBlockGeometry(scale, seg.StartPoint, seg.EndPoint, paternal_->height(), width(), StartingWidth);
  auto* block = new SegmentControl(lane);
  block->SetBackgroundColor(seg.SegmentColor(Current()));
  block->sId = seg.Id;
  block->grp = seg.Grp;
  block->FalsePositive = seg.isFalsePositive;
  block->setToolTip(seg.Notes);
  block->setGeometry(g.left, 0, g.width, g.height);
  block->show();
  (lane == paternal_ ? PaternalSegments : MaternalSegments).push_back(block);
}

void ChrSegmentContainer::ClearMap() {
  // Deleted at once: no command of a map block clears the map, so no block
  // is inside its own handler here. Taking a block out of the window first
  // (setParent) would walk the window's whole focus chain for every block.
  for (auto* list : {&MaternalSegments, &PaternalSegments}) {
    while (!list->empty()) {
      SegmentControl* block = list->back();
      // A deleted block gets no leave event: give back the status line it holds.
      if (block->underMouse()) block->Event_MouseExit();
      delete block;
      list->pop_back();
    }
  }
  MapSegments.clear();
}
