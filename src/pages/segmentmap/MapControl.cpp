/*
 * Sorts painted segments by chromosome and hands each group to the strip that draws it.
 * PlaceMapSegments does the work: it empties the strips, groups the segments, reads the
 * false-positive regions for the chromosomes involved in one go, and calls PlaceSegments on each
 * strip that has segments. LoadSegmentMap only reads the segments first. The strips are created
 * once in the constructor and are reused for each load.
 */
#include "pages/segmentmap/MapControl.h"

#include <QHash>
#include <QLabel>
#include <QResizeEvent>

#include "core/App.h"
#include "core/Profile.h"
#include "model/MapSegment.h"
#include "model/SegmentMethods.h"
#include "pages/segmentmap/ChrSegmentContainer.h"
#include "ui/FramedRectangle.h"
#include "ui/Look.h"
#include "ui/ResizeMyControls.h"

namespace {

// One row of the layout table. The top places a strip, not its position in the table, so X, 22 and
// 21 may be listed from the bottom upwards.
struct StripPlace {
  int chr, top, width;
};
// Layout order; the width is the label's 24 pixels plus about twice the
// chromosome's length.
constexpr StripPlace kStrips[] = {{1, 47, 524},   {2, 72, 511},   {3, 97, 425},   {4, 122, 409},  {5, 146, 388},
                                  {6, 171, 368},  {7, 196, 346},  {8, 221, 319},  {9, 246, 307},  {10, 272, 297},
                                  {11, 296, 295}, {12, 321, 291}, {13, 346, 255}, {14, 371, 239}, {15, 396, 227},
                                  {16, 421, 207}, {17, 446, 187}, {18, 471, 181}, {19, 496, 153}, {20, 521, 151},
                                  {23, 596, 335}, {22, 571, 127}, {21, 546, 121}};

}  // namespace

MapControl::MapControl(QWidget* parent) : PageContainer(parent, {.design = {550, 650}}) {
  setObjectName(QStringLiteral("MapControl"));
  resize(550, 650);
  frame_ = new ui::FramedRectangle(this);
  frame_->setObjectName(QStringLiteral("SegmentMap"));
  frame_->setGeometry(0, 0, 550, 650);
  frame_->SetLook(QColor(255, 255, 255), 2, QColor(64, 128, 128), QColor(64, 128, 128));
  label8_ = ui::AddLabel(frame_, this, QStringLiteral("Label8"), {20, 20, 513, 20}, QStringLiteral("Segment Map"),
                         ui::TextLook{.bold = true, .align = Qt::AlignCenter});
  for (const StripPlace& s : kStrips) {
    auto* strip = new ChrSegmentContainer(s.chr, frame_);
    // The tops in the table are at least 24 pixels apart, so strips of this height do not overlap.
    strip->setGeometry(15, s.top, s.width, 24);
    ChrSegmentContainers.push_back(strip);
  }
  label9_ =
      ui::AddLabel(frame_, this, QStringLiteral("Label9"), {291, 507, 239, 83},
                   QStringLiteral("The Segment Map may  take a very long time to load depending on the number of "
                                  "groups and MRCA segments to display. With insufficient memory it may hang up."),
                   ui::TextLook{.italic = true, .align = Qt::AlignLeft | Qt::AlignTop, .wrap = true});
}

// Searches by number because the vector is in layout order: index 20 holds chromosome 23, not 21.
ChrSegmentContainer* MapControl::Strip(int chr) const {
  for (ChrSegmentContainer* s : ChrSegmentContainers)
    if (s->Chr == chr) return s;
  return nullptr;
}

void MapControl::LoadSegmentMap(const std::vector<qint64>& ids) {
  if (!Current()) return;
  PlaceMapSegments(MapSegment::LoadMapSegments(Current(), ids));
}

void MapControl::PlaceMapSegments(std::vector<MapSegment> segments) {
  if (!Current()) return;
  App().Main().SetWaitCursor(true);
  ClearMap();
  // Every block and every region is read once and handed to its own strip.
  QHash<int, std::vector<MapSegment>> byChr;
  // Appending keeps the incoming order within a chromosome, and that order decides which block
  // lies on top.
  for (MapSegment& m : segments) byChr[static_cast<int>(m.Chr)].push_back(std::move(m));
  const QHash<int, std::vector<qint64>> regionIds = MatchMethods::GetFPSegmentsByChr(Profile::IdOf(Current()));
  std::vector<qint64> wanted;
  // Only chromosomes that received segments ask for their regions; the others would have nothing
  // to lay them over.
  for (auto it = byChr.constBegin(); it != byChr.constEnd(); ++it) {
    const std::vector<qint64> chrRegions = regionIds.value(it.key());
    wanted.insert(wanted.end(), chrRegions.begin(), chrRegions.end());
  }
  QHash<qint64, MapSegment> regions;
  // Keyed by id, so that the single combined read can be dealt out again to the strips below.
  for (MapSegment& r : MapSegment::LoadFPRSegments(Current(), wanted)) regions.insert(r.Id, std::move(r));
  for (ChrSegmentContainer* strip : ChrSegmentContainers) {
    const auto it = byChr.constFind(strip->Chr);
    // A strip without segments is skipped and stays empty after the ClearMap above.
    if (it == byChr.constEnd()) continue;
    std::vector<MapSegment> mine;
    for (qint64 id : regionIds.value(strip->Chr)) {
      // An id for which no region was read is passed over.
      const auto r = regions.constFind(id);
      if (r != regions.constEnd()) mine.push_back(r.value());
    }
    strip->PlaceSegments(it.value(), mine);
  }
  App().Main().SetWaitCursor(false);
}

void MapControl::ClearMap() {
  for (ChrSegmentContainer* strip : ChrSegmentContainers) strip->ClearMap();
}
