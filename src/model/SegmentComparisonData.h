#pragma once
// The relatives list of the DNA comparison panel, headless: the relatives
// on a selected segment (overlapping, triangulating or shared matches of the
// open relative) and the shared-match view with its mutual narrowing. Reads
// only; the panel moves the rows into its list.

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "model/MRCAPanelData.h"
#include "model/RelativeMethods.h"

class Profile;

namespace SegmentComparisonData {

// Display modes of the relatives list.
enum SelectBy : int {
  OverlappingRelatives = 1,
  Triangulations = 2,
  ICWOnSegment = 3,
  HideRelativeList = 8,
  ICWProfiles = 9,
  AllICWs = 11
};

// The list's 15 cells.
enum Column : int {
  ColName = 0,
  ColSide,
  ColChr,
  ColStart,
  ColEnd,
  ColCMs,
  ColRelationship,
  ColSource,
  ColMatchId,
  ColBlank,
  ColGroup,
  ColNote,
  ColAhnentafel,
  ColMutual,
  ColStatus,
  ColumnCount
};

inline const QString kNoCandidateCaption = QStringLiteral("Right click to set Relative's Display Option");

struct ListRow {
  qint64 Tag = 0;  // the listed relative's id
  QStringList Cells;
};

struct Listing {
  std::vector<ListRow> Rows;
  QString Caption;
};

// ---------------------------------------------------------- segment modes
struct ComparisonInputs {
  qint64 ProfileId = 0;  // whose segment data is searched
  int Chr = 0;
  double Start = 0;
  double End = 0;
  int Mode = OverlappingRelatives;  // 1, 2 or 3
  qint64 OpenRelativeId = -1;
  QString Initials;          // the selected segment row's first cell
  QString OpenRelativeName;  // as the relative page shows it
  MRCAPanelData::SideFilter Filter;
  double Margin = 5;      // minimum overlap in megabases
  double MinimumCms = 0;  // a segment stored with 0 cM is never excluded
};
// One row per qualifying segment of the profile's data on the chromosome,
// by ascending start. The open relative's own segments in range pass every
// mode test; the side boxes and the cM minimum apply to all. With no
// candidate at all the caption is kNoCandidateCaption. The panel resets its
// mutual shared-match state with each call.
Listing LoadOverlappingSegments(const ComparisonInputs& in);

// Where a segment lies; nothing when it is gone or the read failed.
struct SegmentPlace {
  int Chr = 0;
  double Start = 0;
  double End = 0;
};
std::optional<SegmentPlace> PlaceOfSegment(qint64 matchId);

// A note as the list shows it: its first "~" removed.
QString NoteText(const QString& note);

// The key names behind the italics, kept between fills: read again only
// when a key was added, changed or removed since the last read, by whatever
// wrote it, or another project was opened.
class KeptKeyNames {
 public:
  const RelativeMethods::DuplicateNames& Current();

 private:
  RelativeMethods::DuplicateNames names_;
  quint64 stamp_ = 0;  // the keys' stamp at the last good read; 0 none
};

// The tags of the rows whose name (cell 0) a key of another relative also
// carries, ignoring case: what the list paints in italics.
QSet<qint64> DuplicateNameTags(const std::vector<ListRow>& rows, const RelativeMethods::DuplicateNames& names);

// ------------------------------------------------------ marking every segment
// What the walk reads of a segment-list row.
struct SegmentToMark {
  qint64 MatchId = 0;
  qint64 ProfileId = 0;  // whose segment data is searched
  QString Initials;
  QString Side;  // as the segment list shows them
  QString Group;
};
enum class MarkEvery { SideGroup, UndeterminedSideGroup, FamilyGroup };
// The relatives rows as the side and family-group writers read them.
std::vector<MRCAPanelData::ListedRelative> ListedRelatives(const std::vector<ListRow>& rows);
// "Mark side and group for All DNA Segments" (SideGroup), its form for
// sides "?" and "Mark Family Group for All Relatives": for each segment in
// the order given, the relatives the list shows for it in the mode of
// `common` (1 to 3; any other mode writes nothing), each segment's listing
// seeing what the segments before it wrote, then the writes of
// SetSideGroup or SetFamilyGroup for that listing. Everything in one
// transaction: after a failure, reported, nothing stays written and the
// result is false.
bool MarkEverySegment(const std::vector<SegmentToMark>& segments, const ComparisonInputs& common, MarkEvery mark);

// ------------------------------------------------------ shared-match view
// The panel's mutual shared-match state.
struct MutualState {
  std::vector<qint64> MutualrIds;    // picked relatives, in the order picked
  std::vector<qint64> MutuallyICWs;  // the candidates still in the running
};
struct AllICWsInputs {
  bool Mutual = false;
  qint64 OpenRelativeId = -1;
  QString OpenRelativeName;
  MRCAPanelData::SideFilter Filter;
  std::vector<ListRow> Rows;  // the list as it stands (tags and name cells)
  int SelectedRow = -1;
};
struct AllICWsResult {
  Listing List;
  bool KeepRows = false;  // the pick shares with nobody listed: rows stay
  QString Message;        // shown when KeepRows
};
// The shared matches of the open relative (and itself) with their totals to
// the current profile's own relative, which is never listed; in the mutual
// form one narrowing step with the selected row. Largest cM first. Empty
// without a current profile. Stores nothing.
AllICWsResult ShowAllICWs(const std::shared_ptr<Profile>& profile, const AllICWsInputs& in, MutualState& state);

// ------------------------------------------------------ profiles listing
// The profiles that have the relative among their relatives, in the order
// the links are stored; tags are profile ids. Each row shows the link's
// side and family group, the note, the relative's status and the totals the
// relative shares with the profile's own relative record. A link whose
// profile is gone is skipped. Without any link the caption is empty (the
// label keeps its text). Stores nothing.
Listing ProfileListing(qint64 relativeId, const QString& relativeName);
// The profiles' own relative records, in the order given; a profile
// without one is left out.
std::vector<qint64> ProfileRelativeIds(const std::vector<qint64>& profileIds);

// ------------------------------------------------------------- reports
// The list as plain text: the caption, the relative's name, a blank line,
// then one fixed-width line per row (cells as listed).
QString CopyListText(const QString& caption, const QString& relativeName, const std::vector<QStringList>& rows);
// Every segment of the relative with anyone, one line each, by chromosome
// and position; nothing when the relative has no segment.
std::optional<QString> TriangulationReport(qint64 relativeId, const QString& relativeName);

// ----------------------------------------------------------- context menu
// A caption with its submenu items; a separator is the caption "-".
struct MenuItem {
  QString Caption;
  std::vector<MenuItem> Items;
};
struct MenuState {
  int SelectBy = HideRelativeList;
  bool NoteOn = true;
  bool ShowRelationship = false;
  bool Rows = false;     // the list holds a row
  bool Segment = false;  // a segment is selected in the segment list
  bool Row = false;      // a row of the list is selected
};
// The relatives list's context menu: top-level items, then the submenus
// "Display", "Analysis Tools", "Mark Side/Group", "Export" and "Delete" that
// hold an item. Captions name the commands.
std::vector<MenuItem> ContextMenu(const MenuState& state);

}  // namespace SegmentComparisonData
