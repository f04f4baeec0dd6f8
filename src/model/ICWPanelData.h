#pragma once
// What the shared-match panel of the relative page shows, without a widget:
// the relatives who share DNA both with the relative shown and with the
// current profile's own relative, read in one query with the facts their
// painting needs; the side, status and source filters; the paint, edit and
// narrowing rules; and the texts of its menu actions.

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "model/RowColours.h"
#include "model/SideFilter.h"

class Profile;

namespace ICWPanelData {

// A row carries 13 cells; the list shows the first 11 (10 with no width),
// 11 and 12 are carried past the columns.
enum Cell {
  CellName = 0,
  CellRelationship = 1,
  CellSegs = 2,
  CellCMs = 3,
  CellGroup = 4,
  CellSide = 5,
  CellProfileSegs = 6,
  CellProfileCMs = 7,
  CellStatus = 8,
  CellNote = 9,
  CellHint = 10,
  CellMutual = 11,
  CellSource = 12,
  CellCount = 13
};
constexpr int kColumnCount = 11;
inline const QString kColumnWidths = QStringLiteral("15%, 8%,5%,5%,10%,4%,5%,5%,6%,*,0");
QStringList Headings();

// The six side boxes (MRCA: the relative's status is MRCA), three more
// check boxes and the source pop-up.
struct Filters : SideFilter {
  bool New = false;
  bool DupName = false;
  bool NoTree = false;
  qint64 Source = -1;  // -1: every source
};

// True unless a side or status box hides the relative (letter case ignored).
bool Passes(const QString& side, const QString& statusName, const Filters& filters);

// "###0.0": at least one integer digit, one decimal, no separators.
QString FormatCM(double cMs);

// What painting a row needs, read with the row.
struct PaintFacts {
  bool HasSegments = false;      // a segment with the profile's own relative
  bool ProfileRelative = false;  // some profile's own relative
  bool HasAhnentafel = false;
  qint64 DataSource = 0;
  bool DuplicateName = false;  // only worked out while "Names" is checked
};

struct Row {
  qint64 RelativeId = -1;
  QStringList Cells;  // CellCount cells
  PaintFacts Facts;
};

struct LoadResult {
  std::vector<Row> Rows;  // by descending relative id
  QStringList ValidGroups;
  bool Failed = false;  // a database error, already reported
};

// How the load finds each partner's link to the profile: probed per
// partner, or the profile's links read at once, which pays off for a long
// list. By default the sizes of the two decide; tests and the benchmark
// compare the two ways.
enum class LinkReading { BySize, PerPartner, AllAtOnce };

// The listed relatives for the relative shown and the profile (its id and
// its own relative). Nothing is read without a relative or a profile.
LoadResult LoadRows(qint64 relativeId, const std::shared_ptr<Profile>& profile, const Filters& filters,
                    LinkReading reading = LinkReading::BySize);

// ---- Painting
using RowColours::Background;
using RowColours::BackgroundColour;
// The first rule that applies: selected, marked mutual, the relative shown,
// no segments though the source of cell 12 has segment data, else parity.
Background ChooseBackground(bool isRow, bool selected, const QStringList& cells, qint64 rowRelativeId,
                            qint64 shownRelativeId, bool hasSegments);

struct TextStyle {
  QColor Colour;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
};
TextStyle ChooseTextStyle(int column, const QStringList& cells, const PaintFacts& facts, bool namesChecked,
                          const QStringList& validGroups);
// A group fits when it is blank or one of the valid groups (trimmed, any case).
bool IsValidGroup(const QString& group, const QStringList& validGroups);

// ---- In-place edits
bool IsEditableColumn(int column);
// Stores an edited cell for the profile and gives the text the cell shows.
QString WriteEdit(int column, qint64 relativeId, qint64 profileId, const QString& text);

// ---- Narrowing
// Which rows stay when the relative of a row is chosen: itself and its
// shared matches.
std::vector<bool> KeepMutual(const std::vector<qint64>& rowIds, qint64 chosenId);

struct SharedResult {
  bool NoComparison = false;  // the relative shown has no segment row
  std::vector<bool> Keep;
};
// Rows whose relative has a segment (seen by the profile) overlapping one of
// the relative shown's segments seen by the profile (same), or has segments
// none of which overlaps (not same). Rows without any segment go either way.
SharedResult SharedSegments(const std::vector<qint64>& rowIds, qint64 shownRelativeId, qint64 profileId, bool same);

// ---- Menu texts
// The relative's segments as the segment-list message shows them; empty
// when it has none.
QString SegmentListText(qint64 relativeId);
// " " and the last word of a name of two words or more, else the name.
QString LastNameSearchText(const QString& name);
// Title-cases the stored name and stores it; the stored result.
QString CapitalizeName(qint64 relativeId);
// Deletes the pairs of each relative with the relative shown, all or none.
bool DeleteICWs(const std::vector<qint64>& relativeIds, qint64 shownRelativeId);

}  // namespace ICWPanelData
