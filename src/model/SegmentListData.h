#pragma once
// The queries and rules behind the segment list page (the chromosome
// browser): one joined read per load, the filters and display modes applied
// in memory, the row texts, the paint and tool-tip rules, the geometry of
// the position bar and the strip blocks, the context-menu tree and the data
// actions of its commands. Headless: the page only moves these into widgets.

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/PartReader.h"
#include "model/Gap.h"

namespace RelativeMethods {
class DuplicateNames;
}

namespace SegmentListData {

// The page's display modes.
enum DisplayMode : int {
  AllSegments = 0,
  Overlapping = 1,
  Triangulated = 2,
  ICWOfRelative = 3,
  NotICWOfRelative = 4,
  UniqueToProfile = 10,
};

// The list's columns.
enum Column : int {
  ColProfile = 0,
  ColRelative,
  ColSide,
  ColGroup,
  ColChr,
  ColStart,
  ColEnd,
  ColCMs,
  ColStatus,
  ColSource,
  ColGraphic,
  ColRelativeId,
  ColConfirmed,
  ColSpare,
  ColDays,
  ColAhnentafel,
  ColumnCount
};

// One link of a profile to a segment, joined with everything a list row
// shows and the filters test.
struct SegmentRow {
  qint64 ProfileId = 0;
  qint64 MatchId = 0;
  qint64 RelativeId = 0;  // the relative the profile shares the segment with
  QString Side;
  QString GroupName;
  bool isConfirmed = false;
  bool isHidden = false;
  qint64 RelativeId1 = 0;
  qint64 RelativeId2 = 0;
  qint64 MatchSource = 0;
  qint64 Chr = 0;
  double StartPoint = 0;
  double EndPoint = 0;
  double cMs = 0;
  QString DateAdded;
  // The row's relative; HasRelative is false when its Relatives row is gone.
  bool HasRelative = false;
  QString RelativeName;
  qint64 Status = 0;
  // The segment's other person (the end that is not the profile's own).
  bool HasOther = false;
  qint64 OtherStatus = 0;
  QString ProfileInitials;
  QString MRCANote;  // the note of the row's own profile for the relative
  bool HasAhnentafel = false;
  QSet<qint64> KeySources;       // sources of the relative's match keys
  bool LinkedElsewhere = false;  // another profile links the relative (mode 10 only)
};

struct Filters {
  bool Maternal = true;
  bool Paternal = true;
  bool Unknown = true;
  bool Hidden = true;
  bool MRCA = false;
  bool New = false;
  int SourceCode = -1;  // the source pop-up's tag: -1 for none
  int MinCMSRow = 0;
};

// What a load lists: the chromosome row for modes 0 and 10, the reference
// segment and relative for the others.
struct LoadRequest {
  qint64 ProfileId = -1;
  qint64 ProfileRelativeId = -1;  // the profile's own relative
  int ChrRow = 0;
  int Mode = AllSegments;
  qint64 Chr = -1;
  double StartPoint = -1;
  double EndPoint = -1;
  qint64 RelativeId = -1;
  Filters filters;
  bool WithNotes = true;  // read the notes (only shown while notes are displayed)
};

// 0 for row 0, else 5 x row + 5 cM.
double MinimumCM(int row);
// Lower-case names of the statuses marked hidden.
QSet<QString> HiddenStatusNames();

// The rows the request lists, filtered, in list order (chromosome, then
// start, end and cM as shown). `read` is false when the segment read gave
// no row set (nothing matched, or a reported database error).
std::vector<SegmentRow> LoadSegments(const LoadRequest& request, bool* read = nullptr);

// A load read a part at a time (a PartReader of segment links), each part
// filtered and in list order, so a page can show the first rows of a whole
// chromosome before the rest is read. The parts of the other modes come as
// one. The reader keeps its statement between parts.
class SegmentReader : public PartRowReader<SegmentRow> {
 public:
  explicit SegmentReader(const LoadRequest& request);
  ~SegmentReader() override;
  // Whether a segment link was read: false as LoadSegments' `read`.
  bool Read() const;
  // On a file of an earlier version the indexes that give a chromosome in
  // position order with its links may still be coming from the build
  // beside the window; without them each row and link is fetched out of
  // order. Until they exist Next reads nothing and Waiting is true, unless
  // told to read without them.
  bool Waiting() const;
  void ReadWithoutWaiting();

 private:
  bool Part(size_t links) override;
  bool Exhausted() const override;
  struct State;
  bool Start();
  std::unique_ptr<State> s_;
};

// The filter and display-mode tests of one row, in their order.
struct FilterContext {
  Filters filters;
  int Mode = AllSegments;
  qint64 Chr = -1;
  double StartPoint = -1, EndPoint = -1;
  qint64 RelativeId = -1;
  double MinimumCM = 0;
  QSet<QString> HiddenNames;  // lower case
  QSet<qint64> ICWs;          // modes 3 and 4
};
bool Keep(const SegmentRow& row, const FilterContext& context);

// Chromosome, then start, end and cM compared as the one-decimal texts show
// them.
void SortRows(std::vector<SegmentRow>& rows);

constexpr int kRowsBelowOpenRelative = 20;

// The row to select after a load: twenty rows below the open relative's last
// row, so that the list, scrolled to show the selection, shows the relative's
// rows above it; else the index the caller left. Clamped to the last row (-1
// for none).
int SelectionAfterLoad(const std::vector<qint64>& rowRelatives, qint64 openRelative, int scrollIndex);

// The segments of the found relatives, of every profile or of one, in the
// order of the ids; read in chunks of ids. A read that fails is reported
// and sets *failed (when given).
std::vector<SegmentRow> SearchResultRows(const std::vector<qint64>& relativeIds, bool allProfiles, qint64 profileId,
                                         qint64 profileRelativeId, bool* failed = nullptr);

// ---- Rows
// The 16 cells of a list row. The note stands in the graphic column only
// while notes are displayed.
QStringList RowCells(const SegmentRow& row, bool displayNotes, const QDateTime& now);
// The same, with the day counts of the load's dates kept in dayCache.
QStringList RowCells(const SegmentRow& row, bool displayNotes, const QDateTime& now, QHash<QString, QString>* dayCache);
// The note as one line: line ends become "/", the first "~" goes.
QString FlattenNote(const QString& note);
// "##0.0".
QString OneDecimal(double value);
// The heading of the graphic column.
QString GraphHeading(bool displayNotes);

// ---- Painting
// The background of every cell of a row.
QColor RowBackground(const QStringList& cells, int row, bool selected, qint64 openRelative, int showNewDays);
struct TextStyle {
  QColor Color{0, 0, 0};
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
};
struct StyleContext {
  qint64 ProfileRelativeId = -1;                                // the current profile's own relative
  const QHash<qint64, qint64>* ProfileMap = nullptr;            // own relatives -> profiles
  const RelativeMethods::DuplicateNames* Duplicates = nullptr;  // only while "Names" is ticked
};
TextStyle CellStyle(int column, const QStringList& cells, const StyleContext& context);
// The position bar in the graphic cell: 2 px per Mb times the ratio.
QRect PositionBar(double start, double end, double ratio);
// The tool tip of a cell ("Right click for menu" unless the side or group
// column has its own).
QString CellToolTip(int column, const QStringList& cells);
extern const QString kListToolTip;

// ---- Strip geometry: 3 px per Mb times the strip's ratio, lanes 20 high.
int ChromosomeBlockWidth(int chr, double ratio);
QRect StripBlock(double start, double end, double ratio);
// Generation row 0 shows every block, row k only generation k + 1.
bool GenerationShown(int generationRow, qint64 generation);

// ---- Context menu
struct MenuNode {
  QString Text;
  std::vector<MenuNode> Items;
  bool Built = false;  // filled by a service for the selected relative ("Mark Status", "Open")
};
std::vector<MenuNode> ContextMenuTree(bool allProfiles);
extern const QString kStatusMenu;
extern const QString kOpenMenu;

// ---- Actions. The batch writes run in one transaction: a database error is
// reported as "MatchListBox/MenuAction", rolls everything back and gives
// false.
struct PartitionRow {
  bool Selected = false;
  QString Side, Group, Chr, Start, End;  // as the cells show them
};
// Spans the selected M and P rows whose group is at least as distant as the
// first one's; generationOf defaults to the profile's ahnentafel.
Gap BuildPartition(qint64 profileId, const std::vector<PartitionRow>& rows,
                   const std::function<qint64(const QString&)>& generationOf = {});
bool MarkSegments(qint64 profileId, const std::vector<qint64>& matchIds, const QString& group, const QString& side);
struct OtherProfileMark {
  qint64 Chr = 0;
  double StartPoint = 0, EndPoint = 0;
  qint64 RelativeId = 0;
  QString Group;
};
bool MarkOtherProfiles(const std::vector<OtherProfileMark>& marks);
bool SetHidden(qint64 profileId, const std::vector<qint64>& matchIds, bool hidden);
// Deletes the segments for every profile; the painted maps are marked for
// rebuilding.
bool DeleteSegments(const std::vector<qint64>& matchIds);
// Columns 0 to 8 of every row, each followed by a tab, a line end per row.
QString CopyText(const std::vector<QStringList>& rows);
// Title-cases the relative's stored name. False when nothing was stored.
bool CapitalizeName(qint64 relativeId);
// A side or group edit on the link of (profile, segment): the text stored,
// or the empty text without a link. After a database error (reported)
// failed is set and the caller keeps the old text.
QString StoreSegmentField(qint64 profileId, qint64 matchId, const QString& field, const QString& text, bool* failed);

}  // namespace SegmentListData
