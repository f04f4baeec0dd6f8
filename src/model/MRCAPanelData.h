#pragma once
// The queries, rules and writers behind the relative page's DNA comparison
// panel: the relative's segments with every profile (one joined read), the
// row texts, the side filter of the relatives list, the ancestor offer of
// the MRCA box, the redundant-segment passes, the marking of side, group and
// confirmed mark on segments and of side and family group on relatives, the
// hidden mark, the copy text and the chromosome-browser hand-over. Headless:
// the panel only moves these into widgets.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "model/SideFilter.h"

namespace MRCAPanelData {

// Cells of a segment-list row; cells 11 and 12 lie past the 11 shown columns.
enum Cell : int {
  CellProfile = 0,
  CellChr,
  CellStart,
  CellEnd,
  CellCMs,
  CellSide,
  CellGroup,
  CellSource,
  CellProfileId,
  CellConfirmed,
  CellHidden,
  CellSNPs,
  CellProfileId2,
  CellCount
};

// Where database errors of the writers are reported.
inline const QString kPlace = QStringLiteral("DNA Comparison");

// ------------------------------------------------------------------ loading
// One profile's link to one of the relative's segments, with the profile's
// initials and name read in the same query.
struct SegmentRow {
  qint64 MatchId = 0;
  qint64 ProfileId = 0;
  QString Initials;     // empty when the profile is gone
  QString ProfileName;  // likewise
  qint64 Chr = 0;
  double StartPoint = 0;
  double EndPoint = 0;
  double cMs = 0;
  QString Side;
  QString GroupName;
  qint64 MatchSource = 0;
  bool isConfirmed = false;
  bool isHidden = false;
  qint64 SNPs = 0;
};
// Every profile's links to the relative's segments on chromosomes above 0,
// one query. Empty when there is none or the read fails (*failed true).
std::vector<SegmentRow> LoadSegmentRows(qint64 relativeId, bool* failed = nullptr);
// The 13 cells of a list row.
QStringList RowCells(const SegmentRow& row);

// --------------------------------------------------------------- side filter
// The six check boxes of the relatives list.
using ::SideFilter;
// Whether a listed row of that side passes; isMRCA is the confirmed mark of
// its segment (modes 1 to 3) or "the relative's status is MRCA" (mode 11).
bool SideFilterShows(const SideFilter& filter, const QString& side, bool isMRCA);

// ----------------------------------------------------------------- ancestors
struct AncestorRow {
  qint64 Id = 0;
  qint64 Seq = 0;
  QString Surname;
  QString Name;
  qint64 BirthYear = 0;
  QString GroupName;
};
// The ahnentafel of a profile's own relative by standard surname and name,
// one query.
std::vector<AncestorRow> LoadAncestorRows(qint64 ownRelativeId);
// Surname, ", ", the name less its first surname (any case) and every "_",
// " b. " and the year (0 when unknown). Nothing is trimmed.
QString AncestorText(const QString& surname, const QString& name, qint64 birthYear);
struct AncestorOffer {
  struct Entry {
    QString Text;
    qint64 Id = 0;
  };
  std::vector<Entry> Entries;  // the box's rows after the prompt row
  int Choice = 0;              // box row to select: 0 the prompt
};
// The entries the MRCA box offers for a segment of that side: "M" only the
// mother's line, "P" only the father's, anything else every entry; unusable
// surnames ("_____", "LNU", "Unknown", blank) are skipped. A confirmed
// segment preselects the last entry carrying its group.
AncestorOffer OfferAncestors(const std::vector<AncestorRow>& rows, const QString& segmentSide,
                             const QString& segmentGroup, bool confirmed);
// The group stored on the ahnentafel entry, or nullopt when it is gone.
std::optional<QString> AncestorGroup(qint64 ahnentafelId);

// Renaming the chosen ancestor's group on save.
enum class RenameResult { Renamed, Duplicate, NotFound, Failed };
RenameResult RenameAncestorGroup(qint64 ahnentafelId, qint64 ownRelativeId, const QString& name);

// --------------------------------------------------------- redundant segments
struct PositionRow {
  qint64 ProfileId = 0;
  qint64 Chr = 0;
  double Start = 0;  // to the tenth, as the list shows it
  double End = 0;
  qint64 Id = 0;
};
// One pass over the rows sorted by profile, chromosome, start and end:
// lastToFirst walks from the last row. Returns the segment ids lying within
// the reference of their profile and chromosome.
std::vector<qint64> RedundantPass(std::vector<PositionRow> rows, bool lastToFirst);
// The positions of the relative's listed segments, to the tenth.
std::vector<PositionRow> PositionRows(const std::vector<SegmentRow>& rows);
// Both passes with their deletes; reload runs after each pass. Counts only
// segments actually deleted.
int DeleteRedundantSegments(qint64 relativeId, const std::function<void()>& reload);

// ---------------------------------------------------------------- in-place edits
// A side typed into the list: stores the normalised side and clears the
// confirmed mark; the stored text (empty when the link is gone).
QString EditSide(qint64 profileId, qint64 matchId, const QString& typed);
// A group typed into the list, cleaned to letters, digits, blanks and "-":
// stores it and clears the confirmed mark; the stored text.
QString EditGroup(qint64 profileId, qint64 matchId, const QString& typed);
// The group of a cell as the marking compares and writes it.
QString CleanGroup(const QString& text);

// ------------------------------------------------------------------ marking
struct Marks {
  QString Side;
  QString Group;
  bool Confirmed = false;
};
enum class MarkScope {
  Segment,     // every profile's link to one segment
  Profile,     // the relative's segments with one profile
  AllProfiles  // the relative's segments with every profile
};
// Writes the marks; with AllProfiles each link takes its own profile's side
// of the group when the group is set and has one there. Returns the links
// written; a database error is reported and stops (what was saved stays).
int MarkSideGroup(MarkScope scope, qint64 relativeId, qint64 profileId, qint64 matchId, const Marks& marks);
// Gives the profile's link to the segment the group, the group's side and
// the confirmed mark; the side stored, or nullopt when there is no link.
std::optional<QString> SaveSideGroup(qint64 profileId, qint64 matchId, const QString& group);
// Fills a blank family group (and the side) of the relative's link to the
// profile; never replaces one. True when it wrote.
bool MarkFamilyGroup(qint64 profileId, qint64 relativeId, const QString& group);

// A row of the relatives list as the writers read it: tag and cells 1, 8,
// 10 and 14.
struct ListedRelative {
  qint64 RelativeId = 0;
  QString Side;
  qint64 MatchId = 0;
  QString Group;
  QString Status;
};
// A link row a writer saved, with the side and group it stored.
struct LinkMark {
  qint64 LinkId = 0;
  QString Side;
  QString Group;
};
// Gives each listed relative's segment the side and group of the segment
// row; skips profile relatives, status "MRCA", side "B", a segment side
// other than "P" or "M", and with onlyUndetermined any side but "?". A
// failed save is reported, ends the work and sets *failed. Each link row
// saved is added to *written.
int SetSideGroup(const std::vector<ListedRelative>& listed, const QString& segmentSide, const QString& segmentGroup,
                 bool onlyUndetermined, bool* failed = nullptr, std::vector<LinkMark>* written = nullptr);
// Gives each listed relative, for the profile, its segment's group as family
// group (replacing one) with the group's side; same skips, and a group
// without a side there is skipped.
int SetFamilyGroup(const std::vector<ListedRelative>& listed, const QString& segmentSide, qint64 profileId,
                   bool* failed = nullptr);

// "Mark Family Group for All Profiles": each row writes its profile's link
// of the relative, in list order.
struct FamilyMark {
  qint64 ProfileId = 0;
  QString Side;
  QString Group;
};
void MarkFamilyGroupForAll(qint64 relativeId, const std::vector<FamilyMark>& rows);

// Stores the hidden mark of the profile's view of the segment; false when
// the link is gone (nothing written).
bool SetSegmentHidden(qint64 profileId, qint64 matchId, bool hidden);

// ------------------------------------------------------------------ texts
// The clipboard text: the name, a blank line, the heading line and a line
// per row (cells 0 to 6), every line ending with the platform line end.
QString CopyText(const QString& relativeName, const std::vector<QStringList>& rows);

// What the double click hands to the chromosome browser.
struct BrowserIntent {
  int ChrRow = -1;  // the pop-up's entry: chromosome - 1
  qint64 Chr = 0;
  double StartPoint = 0;
  double EndPoint = 0;
  qint64 RelativeId = -1;
  int DisplayOption = 1;  // the overlap display of one stretch
  bool Maternal = true;
  bool Paternal = true;
  std::optional<bool> Unknown;  // set only for sides other than M and P
};
BrowserIntent ToBrowserIntent(const QStringList& cells, qint64 relativeId);

}  // namespace MRCAPanelData
