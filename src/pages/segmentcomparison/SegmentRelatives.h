#pragma once
// The DNA comparison panel's relatives list (its OverlappingSegmentList):
// the relatives associated with the selected segment under the six side
// filters, the profiles and ICWs listings, the marking of the listed
// relatives, and the list's menu. The panel lays out the list and its
// caption; this class holds the list's state and handlers.

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

#include "model/MRCAPanelData.h"
#include "model/SegmentComparisonData.h"

class QAction;
class QLabel;
class QMenu;
class RelativeContainer;
namespace ui {
class CellGraphics;
class ListBox;
}  // namespace ui

class SegmentRelatives {
 public:
  // What the list reads of the panel it sits on, and asks of it.
  struct Panel {
    // The segment list (MatchList): the listings follow its selected row.
    ui::ListBox& segments;
    std::function<qint64(int row)> profileOfRow;
    std::function<qint64(int row)> segmentOfRow;
    // The six side boxes.
    std::function<MRCAPanelData::SideFilter()> sideFilter;
    // The relative open on the relative page, its shown name, and the page.
    std::function<qint64()> openRelative;
    std::function<QString()> openRelativeName;
    std::function<RelativeContainer*()> relativePage;
    // Makes the selected segment's profile the current one.
    std::function<void()> changeProfile;
    // Lists the open relative's segments again.
    std::function<void()> reloadSegments;
  };

  // Takes over the handlers of the list; the caption names its listing.
  SegmentRelatives(ui::ListBox& list, QLabel& caption, Panel panel);
  SegmentRelatives(const SegmentRelatives&) = delete;
  SegmentRelatives& operator=(const SegmentRelatives&) = delete;

  // ---- State
  qint64 SelectBy = 8;  // display mode of the list
  bool NoteOn = true;
  bool ShowRelationship = false;
  QString TheColumnWidths;
  bool MutuallyICW = false;
  std::vector<qint64> MutualrIds;
  std::vector<qint64> MutuallyICWs;

  // ---- Operations
  void ShowRelatives(qint64 mode);
  void LoadOverlappingSegments(qint64 profileId, int chr, double start, double end, qint64 mode);
  void SetColumnWidths(bool noteOn);
  // The listed relatives' segments take the side and group of the segment
  // list's row; the family group takes its side.
  void SetSideGroup(int row, bool onlyUndetermined);
  void SetFamilyGroup(int row, qint64 profileId);

  // ---- The list's handlers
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
  // The menu's dispatch by caption.
  bool RelativesMenuAction(const QString& caption);

 private:
  SegmentComparisonData::ComparisonInputs ComparisonBase(qint64 mode) const;
  std::vector<MRCAPanelData::ListedRelative> ListedRelatives() const;
  // The three commands that mark for every segment of the segment list.
  void MarkEverySegment(SegmentComparisonData::MarkEvery mark);
  void ShowAllICWs();
  void ListICWProfiles();
  void FillRelatives(const std::vector<SegmentComparisonData::ListRow>& rows);
  std::vector<qint64> RelativeTags(bool selectedOnly) const;
  std::vector<int> SelectedRelativeRows() const;

  ui::ListBox& list_;
  QLabel& caption_;
  Panel panel_;
  QSet<qint64> italicTags_;  // rows whose name is shared with another relative
  SegmentComparisonData::KeptKeyNames keyNames_;
};
