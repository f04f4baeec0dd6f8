/*
 * Runs the page that pairs a tree of sides, groups, segments and relatives with the chromosome
 * map. Opening a row queues it in opened_, and FillBeneath adds its children once the segment map
 * has been checked. The Expand fields remember the opened path, so ResetSegmentList can rebuild
 * the list and open the same rows again. Mapping goes from the selected rows through
 * MapSelectedGroups and PlaceChosen, which collects ids in sIds, to SortsIds and the map. Delayed
 * work is dropped if the profile has changed, and a delayed placing also if the map has been
 * cleared since.
 */
#include "pages/segmentmap/MapSegmentsControl.h"

#include <QLabel>
#include <QMenu>
#include <QSet>
#include <algorithm>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/Profile.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/MatchMethods.h"
#include "model/RelativeMethods.h"
#include "model/SegmentMapCheck.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentmap/MapControl.h"
#include "ui/Dialogs.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/RowsToFill.h"
#include "ui/TaskStatus.h"

namespace {

// The values are the row depths given to the list, from the outside in. Their order matters, since
// the menu handler compares depths with a greater-than test.
enum Depth { SideRow = 0, GroupRow = 1, SegmentRow = 2, RelativeRow = 3 };

// One decimal, fixed notation: 12.34 becomes 12.3.
QString Mb(double v) { return QString::number(v, 'f', 1); }

bool Ready() {
  const Application& app = App();
  return app.AppLoaded && !app.isClosing && PageContainer::Current();
}

}  // namespace

MapSegmentsControl::MapSegmentsControl(QWidget* parent) : PageContainer(parent, {.design = {1240, 650}}) {
  setObjectName(QStringLiteral("MapSegmentsControl"));
  // A rebuilt map may no longer hold the remembered segment or group, so the path is dropped.
  // Naming this page as context ends the connection when the page is destroyed.
  connect(&App().Events(), &ProjectEvents::SegmentMapRebuilt, this, [this] { ClearExpansion(); });
  resize(1240, 650);
  Rectangle2 = new ui::FramedRectangle(this);
  Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
  Rectangle2->setGeometry(0, 0, 1242, 650);
  Rectangle2->SetLook(QColor(153, 204, 204), 2, QColor(64, 128, 128), QColor(64, 128, 128));
  SegmentMap = new MapControl(Rectangle2);
  SegmentMap->setGeometry(690, 0, 550, 650);
  Purpose = ui::AddLabel(Rectangle2, this, QStringLiteral("Purpose"), {55, 8, 569, 20},
                         QStringLiteral("Assigned MRCA Segments"),
                         ui::TextLook{.bold = true, .italic = true, .align = Qt::AlignCenter});
  Purpose->setTextInteractionFlags(Qt::NoTextInteraction);

  SegmentList = new ui::ListBox(Rectangle2);
  SegmentList->setObjectName(QStringLiteral("SegmentList"));
  SegmentList->setGeometry(2, 34, 687, 614);
  SegmentList->SetColumnCount(8);
  SegmentList->SetColumnWidths(QStringLiteral("30%,7%,7%,7%,7%,7%,*,3%"));
  SegmentList->SetHeadings({QStringLiteral("Group"), QStringLiteral("Side"), QStringLiteral("Chr"),
                            QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("cMs"),
                            QStringLiteral("Ancestor"), QStringLiteral("*")});
  SegmentList->SetHasHeading(true);
  SegmentList->SetMultipleSelection(true);
  SegmentList->SetColumnsResizable(false);
  ui::ApplyLook(SegmentList, ui::TextLook{});
  SegmentList->SetGridLinesHorizontal(ui::GridLine::ThinDotted);
  SegmentList->SetGridLinesVertical(ui::GridLine::None);
  SegmentList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SegmentList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SegmentList->setFocusPolicy(Qt::ClickFocus);
  // The list's opening settings: sorted by chromosome, positions to the right.
  SegmentList->SetSortedColumn(2);
  SegmentList->SetColumnSortDirection(2, Qt::AscendingOrder);
  SegmentList->SetColumnAlignment(1, Qt::AlignCenter);
  for (int c : {2, 3, 4, 5}) SegmentList->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

  // Holds a reference to the list, so it can only be made once the list exists.
  opened_ = std::make_unique<ui::RowsToFill>(*SegmentList);
  SegmentList->ExpandRow = [this](int row) { SegmentList_ExpandRow(row); };
  SegmentList->CompareRows = [this](int r1, int r2, int c, int& result) {
    return SegmentList_CompareRows(r1, r2, c, result);
  };
  SegmentList->DoubleClick = [this] { SegmentList_DoubleClick(); };
  SegmentList->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    if (!SegmentList->IsRow(row)) return false;
    const Application& app = App();
    // Only side and group rows show a selection colour, which matches MapSelectedGroups: it
    // collects selected rows of these two depths and ignores the rest.
    const bool selected = SegmentList->Selected(row);
    QColor fill;
    switch (SegmentList->RowDepth(row)) {
      case SideRow: fill = selected ? app.ColorSelected : app.ColorGrid; break;
      case GroupRow: fill = selected ? app.ColorSelected : app.ColorLightGrey; break;
      case SegmentRow: fill = app.ColorPurple; break;
      default: fill = app.ColorWhite; break;
    }
    g.ForeColor = fill;
    g.FillRect(0, 0, g.Width(), g.Height());
    // Painted over the row's fill, so it must come after it. The colour is looked up by the group
    // name in column 0.
    if (SegmentList->RowDepth(row) == GroupRow && column == 7) {
      // The group colour comes from the cache, so painting reads nothing.
      g.ForeColor = GroupMethods::toGroupColor(Current(), SegmentList->Cell(row, 0));
      g.FillRect(0, 0, g.Width(), g.Height());
    }
    return true;
  };
  SegmentList->CellTextPaint = [this](ui::CellGraphics& g, int row, int, int, int) {
    if (SegmentList->IsRow(row)) g.ForeColor = App().ColorBlack;
    return false;
  };
  SegmentList->ConstructContextualMenu = [this](QMenu& base, int, int) {
    for (const QString& caption : MenuCaptions()) ui::ListBox::AddMenuItem(base, caption);
    return true;
  };
  // The caption text itself identifies the command, so the strings in MenuCaptions and in the
  // handler must stay identical; a caption changed in one place only would do nothing.
  SegmentList->ContextualMenuAction = [this](QAction* item) {
    if (item) SegmentList_ContextualMenuAction(item->text());
    return true;
  };
}

MapSegmentsControl::~MapSegmentsControl() = default;

// Empty strings and -1 mean that there is nothing to reopen at that level.
void MapSegmentsControl::ClearExpansion() {
  ExpandSide.clear();
  ExpandGroup.clear();
  ExpandSegment = -1;
}

void MapSegmentsControl::OnPageChange() {
  App().Main().SetWaitCursor(true);
  ResetSegmentList();
  App().Main().SetWaitCursor(false);
}

// The ids are dropped and the signal is sent whichever page is showing; the visible parts are
// redone only while this page is current. ClearExpansion has to come before ResetSegmentList,
// which would otherwise try to reopen the previous profile's rows.
void MapSegmentsControl::OnProfileChange() {
  sIds.clear();
  Q_EMIT App().Events().SegmentMapOutdated();
  if (!PageHost::Instance() || Host().CurrentPage() != Page::SegmentMap) return;
  App().Main().SetWaitCursor(true);
  ClearMap();
  ClearExpansion();
  ResetSegmentList();
  App().Main().SetWaitCursor(false);
}

// Rebuilds the two side rows and then reopens side, group and segment in that order, because each
// search can find its row only after the level above has been filled by its expansion.
void MapSegmentsControl::ResetSegmentList() {
  if (!Ready()) return;
  SegmentList->DeleteAllRows();
  // Rows still waiting to be filled belonged to the list just emptied, so they are forgotten with
  // it.
  opened_->Clear();
  SegmentList->InsertRow(0, {QStringLiteral("Paternal")}, 0, true);
  SegmentList->InsertRow(1, {QStringLiteral("Maternal")}, 0, true);
  // A rebuild forgets the expansion (its ids and groups may be gone), so
  // the rows below are reopened only when the map is current. A stale map
  // is checked a slice at a time beside the window's turns.
  if (MatchMethods::SegmentMapStale() && MatchMethods::CheckSegmentMap(Current())) return;
  if (ExpandSide == QLatin1String("P")) SegmentList->SetRowExpanded(0, true);
  else if (ExpandSide == QLatin1String("M")) SegmentList->SetRowExpanded(1, true);
  if (ExpandGroup.isEmpty()) return;
  // Filling a row writes to the Expand fields, so the search works from a copy that the reopening
  // cannot change.
  const QString group = ExpandGroup;
  for (int r = 0; r < SegmentList->RowCount(); ++r) {
    // Segment rows carry a count after the group name, as in G1 (3), so searching for G1 finds the
    // group row and not those below it.
    if (SegmentList->Cell(r, 0).compare(group, Qt::CaseInsensitive) == 0) {
      SegmentList->SetRowExpanded(r, true);
      break;
    }
  }
  if (ExpandSegment < 0) return;
  const qint64 segment = ExpandSegment;
  for (int r = 0; r < SegmentList->RowCount(); ++r) {
    bool ok = false;
    const qint64 tag = SegmentList->RowTag(r).toLongLong(&ok);
    // Relative rows have numeric tags too, holding relative ids, so the depth is tested as well to
    // keep an equal number from matching the wrong kind of row.
    if (ok && tag == segment && SegmentList->RowDepth(r) == SegmentRow) {
      SegmentList->SetRowExpanded(r, true);
      break;
    }
  }
}

// Sorts sIds in place by a text key and returns the loaded segments in the same order. An id
// without a row stays in sIds but has no entry in the result: with ids 7, 9 and 4 and no row for
// 9, three ids remain and two segments are returned.
std::vector<MapSegment> MapSegmentsControl::SortsIds() {
  std::vector<std::pair<QString, qint64>> keyed;
  keyed.reserve(sIds.size());
  std::vector<MapSegment> loaded = MapSegment::LoadMapSegments(Current(), sIds);
  QHash<qint64, MapSegment*> byId;
  // The pointers lead into loaded, which must not grow or shrink while they are in use.
  for (MapSegment& m : loaded) byId.insert(m.Id, &m);
  for (qint64 id : sIds) {
    const MapSegment* m = byId.value(id, nullptr);
    // An id without a row keeps a key of the defaults, as a fresh record has.
    const MapSegment blank;
    const MapSegment& s = m ? *m : blank;
    keyed.emplace_back(MatchMethods::MapSegmentSortKey(s.Side, s.Generation, s.Chr, s.StartPoint, s.EndPoint, s.Grp),
                       id);
  }
  // Stable, so ids with equal keys keep the order in which they were collected.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<MapSegment> sorted;
  sorted.reserve(loaded.size());
  for (size_t i = 0; i < keyed.size(); ++i) {
    sIds[i] = keyed[i].second;
    // Moves the record out of loaded, which works because PlaceChosen lets each id into sIds once;
    // a repeated id would find an emptied record here.
    if (MapSegment* m = byId.value(sIds[i], nullptr)) sorted.push_back(std::move(*m));
  }
  return sorted;
}

void MapSegmentsControl::SegmentList_ExpandRow(int row) {
  if (!App().AppLoaded || !Current()) return;
  // The rows below come from the current map: a row opened while it is
  // checked is filled once the check has ended.
  opened_->Add(row);
  AfterMapCheck(this, [this] { opened_->Fill([this](int r) { FillBeneath(r); }); });
}

// Runs the action after the map check, but only if the profile current at the time of asking is
// still current then. The id is captured now and compared later, so rows or blocks of one profile
// are not filled in under another.
void MapSegmentsControl::AfterMapCheck(QObject* context, std::function<void()> then) {
  MatchMethods::AfterSegmentMapCheck(context, Current(), [asked = CurrentProfileId(), then = std::move(then)] {
    if (CurrentProfileId() == asked) then();
  });
}

// Adds the children of one row according to its depth and records the row in the Expand fields.
// Children go in at row + 1, directly beneath the parent, so a later one pushes the earlier ones
// down, and the cell and tag calls that follow address the row just inserted.
void MapSegmentsControl::FillBeneath(int row) {
  if (!App().AppLoaded) return;
  const auto profile = Current();
  if (!profile) return;
  ui::ListBox& list = *SegmentList;
  switch (list.RowDepth(row)) {
    case SideRow: {
      // The first letter of the row's caption is the side code: Paternal gives P and Maternal
      // gives M.
      const QString side = list.Cell(row, 0).left(1);
      ExpandSide = side;
      for (const QString& group : MatchMethods::SideGroups(profile->Id, side)) {
        list.InsertRow(row + 1, {group}, GroupRow, true);
        // The cell has no text because the background painter fills it with the group's colour.
        list.SetCell(row + 1, 7, QString());
        list.SetCellToolTip(row + 1, 7, QStringLiteral("Right click to change color"));
      }
      break;
    }
    case GroupRow: {
      ExpandGroup = list.Cell(row, 0);
      const std::vector<MatchMethods::GroupBlock> blocks = MatchMethods::GroupBlocks(profile->Id, ExpandGroup);
      if (blocks.empty()) return;
      for (const MatchMethods::GroupBlock& b : blocks) {
        // The first cell reads like G1 (3), with the number of relatives in brackets. Only five
        // cells are given, so cMs and ancestor stay blank at this depth.
        list.InsertRow(row + 1,
                       {ExpandGroup + QStringLiteral(" (") + QString::number(b.RelativeCount) + QStringLiteral(")"),
                        b.Side, QString::number(b.Chr), Mb(b.Start), Mb(b.End)},
                       SegmentRow, true);
        // The segment's id travels in the tag: it is read back when this row is opened and when
        // ResetSegmentList looks for it.
        list.SetRowTag(row + 1, b.Id);
        // Opening a group also settles the side. After the loop it is the side of the last block.
        ExpandSide = b.Side;
      }
      // Sorting waits until the last block is in, because inserting and tagging at row + 1 rely on
      // rows keeping their places.
      list.Sort();
      break;
    }
    case SegmentRow: {
      bool ok = false;
      const qint64 id = list.RowTag(row).toLongLong(&ok);
      if (!ok) return;
      ExpandSegment = id;
      // Column 1 was filled with the block's side when the group was opened. It is also written
      // into the relative rows below.
      ExpandSide = list.Cell(row, 1);
      MapSegment painted;
      painted.GetMapSegment(Current(), id);
      // Without a chromosome there is no segment to compare matches with, so the row stays without
      // children.
      if (painted.Chr == -1) return;
      for (qint64 relative : painted.rIds) {
        RowSetPtr rs = MatchMethods::ToMatches(relative);
        if (!rs) continue;
        // Name and ancestor depend on the relative and the group, not on a single match, so they
        // are looked up once and shared by the rows of this relative.
        const QString name = Utilities::ToPrivatizedRelativeName(
            relative, RelativeMethods::ToRelativeField(relative, QStringLiteral("RelativeName")));
        const QString ancestor = AhnentafelMethods::GetAncestorName(relative, painted.Grp);
        for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
          const qint64 r1 = rs->Column(QStringLiteral("RelativeId1")).IntegerValue();
          const qint64 r2 = rs->Column(QStringLiteral("RelativeId2")).IntegerValue();
          const qint64 chr = rs->Column(QStringLiteral("Chr")).IntegerValue();
          const double s = rs->Column(QStringLiteral("StartPoint")).DoubleValue();
          const double e = rs->Column(QStringLiteral("EndPoint")).DoubleValue();
          // The current profile's relative may stand on either side of a match, so both columns
          // are tried.
          if (r1 != profile->RelativeId && r2 != profile->RelativeId) continue;
          // Keeps matches that overlap the painted segment, even in part; merely touching is not
          // enough. For a segment from 10 to 20, a match from 15 to 25 is listed, while one from
          // 20 to 30 is not, since 20 < 20 fails. The row shows the match's own start and end, not
          // the overlap.
          if (chr != painted.Chr || !(s < painted.EndPoint) || !(e > painted.StartPoint)) continue;
          list.InsertRow(row + 1,
                         {name, ExpandSide, QString::number(chr), Mb(s), Mb(e),
                          QString::number(rs->Column(QStringLiteral("cMs")).DoubleValue(), 'f', 1), ancestor},
                         RelativeRow, false);
          // Here the tag is the relative's id, which the double click uses to open the record.
          list.SetRowTag(row + 1, relative);
        }
      }
      break;
    }
    default: break;
  }
}

bool MapSegmentsControl::SegmentList_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox& list = *SegmentList;
  if (!list.IsRow(row1) || !list.IsRow(row2) || column > list.ColumnCount() - 1 || column != 2) return false;
  result = Utilities::ListboxSort(list, row1, row2, 2);
  if (result == 0) result = Utilities::ListboxSort(list, row1, row2, 3);
  if (result == 0) result = Utilities::ListboxSort(list, row1, row2, 4);
  return true;
}

void MapSegmentsControl::SegmentList_DoubleClick() {
  const int row = SegmentList->ListIndex();
  // Only relative rows carry a relative's id in the tag; on a segment row the number would be a
  // segment's.
  if (row < 0 || SegmentList->RowDepth(row) != RelativeRow) return;
  bool ok = false;
  const qint64 relative = SegmentList->RowTag(row).toLongLong(&ok);
  if (!ok || relative < 0 || !PageHost::Instance()) return;
  Host().SelectPage(Page::Relative);
  Host().RelativePage()->LoadRelativeRecord(relative, -1);
}

// The choice follows the row at ListIndex, not the whole selection. Segment and relative rows get
// no captions.
QStringList MapSegmentsControl::MenuCaptions() const {
  const int row = SegmentList->ListIndex();
  if (row < 0) return {};
  switch (SegmentList->RowDepth(row)) {
    case SideRow: return {QStringLiteral("Map Selected Groups")};
    case GroupRow:
      return {QStringLiteral("Map Selected Groups"), QStringLiteral("Compare Group Relatives"), QStringLiteral("-"),
              QStringLiteral("Change Group Color"), QStringLiteral("Reset All Group Colors")};
    default: return {};
  }
}

void MapSegmentsControl::SegmentList_ContextualMenuAction(const QString& caption) {
  const int row = SegmentList->ListIndex();
  // Lets through side and group rows, the two depths for which MenuCaptions offers commands.
  if (row < 0 || SegmentList->RowDepth(row) > GroupRow) return;
  if (caption == QLatin1String("Map Selected Groups")) {
    MapSelectedGroups();
  } else if (caption == QLatin1String("Compare Group Relatives")) {
    if (SegmentList->RowDepth(row) != GroupRow || !PageHost::Instance()) return;
    Host().SelectPage(Page::GroupCompare);
    GroupCompareContainer* compare = Host().GroupCompare();
    compare->GroupName->setText(SegmentList->Cell(row, 0));
    compare->AddRelatives();
  } else if (caption == QLatin1String("Change Group Color") || caption == QLatin1String("Reset All Group Colors")) {
    // Not into another task's transaction; after a statement beside the
    // window has given the connection back.
    if (ui::TaskStatus::RefusedOrPutOff(this, [this, caption] { SegmentList_ContextualMenuAction(caption); })) return;
    if (caption == QLatin1String("Change Group Color")) ChangeColor();
    else GroupMethods::ResetGrpColors(Current());
    // Blocks get their colour when they are placed and would go on showing the old one, so the map
    // is emptied along with the rebuild of the list. Emptying it also cancels a placing that is
    // still waiting.
    ResetSegmentList();
    ClearMap();
  }
}

void MapSegmentsControl::ChangeColor() {
  const int row = SegmentList->ListIndex();
  // The group name is taken from column 0, which holds the bare name only at this depth.
  if (row < 0 || SegmentList->RowDepth(row) != GroupRow) return;
  // A cancelled chooser answers its starting colour, which is stored again.
  GroupMethods::ChangeGroupColor(
      Current(), SegmentList->Cell(row, 0), false,
      [](const QString& title, const QColor& start) { return ui::SelectColor(title, start); });
}

void MapSegmentsControl::MapSelectedGroups() {
  if (!Current()) return;
  // The rows chosen now; their blocks are read once the map is current. A
  // second request before then takes the place of the first.
  std::vector<std::pair<int, QString>> chosen;
  for (int r = 0; r < SegmentList->RowCount(); ++r) {
    if (!SegmentList->Selected(r)) continue;
    const int depth = SegmentList->RowDepth(r);
    // A side is stored as its letter and a group as its full name; the depth kept beside it tells
    // PlaceChosen which of the two lookups to use.
    if (depth == SideRow) chosen.emplace_back(depth, SegmentList->Cell(r, 0).left(1));
    else if (depth == GroupRow) chosen.emplace_back(depth, SegmentList->Cell(r, 0));
  }
  // The value of clears_ is taken now and compared when the check ends. If it was 4 and a ClearMap
  // has made it 5, the placing is dropped and the map stays empty.
  AfterMapCheck(SegmentMap, [this, chosen, asked = clears_] {
    if (asked == clears_) PlaceChosen(chosen);
  });
}

// Turns the chosen sides and groups into one list of segment ids and draws it. The ids are looked
// up here and not when the command was given, because a map check in between may have changed
// them.
void MapSegmentsControl::PlaceChosen(const std::vector<std::pair<int, QString>>& chosen) {
  const auto profile = Current();
  if (!profile) return;
  sIds.clear();
  QSet<qint64> seen;
  for (const auto& [depth, key] : chosen) {
    const std::vector<qint64> ids =
        depth == SideRow ? MatchMethods::SideBlockIds(profile->Id, key) : MatchMethods::GroupBlockIds(profile->Id, key);
    for (const qint64 id : ids) {
      // A side and one of its groups can be selected together and then yield the same blocks. Ids
      // 7 and 9 followed by 9 and 12 become 7, 9, 12, so a block is not drawn twice.
      if (!seen.contains(id)) {
        seen.insert(id);
        sIds.push_back(id);
      }
    }
  }
  // With no blocks found the map keeps what it was showing.
  if (sIds.empty()) return;
  // The sorted order is the placing order, so within a lane a later segment covers an earlier one.
  SegmentMap->PlaceMapSegments(SortsIds());
}

// A placing asked for before the map is emptied is not run after.
void MapSegmentsControl::ClearMap() {
  // Marks waiting placings as outdated. PlaceMapSegments empties the map through the map's own
  // ClearMap, which leaves this counter alone, so drawing does not cancel a newer request.
  ++clears_;
  SegmentMap->ClearMap();
}
