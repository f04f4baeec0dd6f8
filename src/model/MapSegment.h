#pragma once
// One painted block of a profile's chromosome map (a Segments row), or a
// false-positive region loaded for painting; and the rebuild and selection
// of a profile's blocks.

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/Database.h"

class Profile;

class MapSegment {
 public:
  MapSegment() = default;
  virtual ~MapSegment() = default;

  // Widens the profile's first block (lowest Id) of the same
  // chromosome and group (letter case ignored) that overlaps the record, or
  // adds a new block. Nothing without a profile.
  virtual void AddToDatabase(const std::shared_ptr<Profile>& profile);
  // Fills the record from the Segments row with that id, or leaves it; the
  // profile's ahnentafel gives the generation and the couple.
  virtual void GetMapSegment(const std::shared_ptr<Profile>& profile, qint64 id);
  // Fills the record from the Matches row with that id as a region of the profile.
  virtual void GetMapFPRSegment(const std::shared_ptr<Profile>& profile, qint64 id);
  // From a Segments row at its current row.
  virtual void SetMapSegment(const std::shared_ptr<Profile>& profile, const RowSet& row);
  // From a Matches row at its current row, as a false-positive region.
  virtual void SetFPRMapSegment(const std::shared_ptr<Profile>& profile, const RowSet& row);

  // The blocks of these Segments ids, in the order given, from one read of
  // their rows, of the profile's ahnentafel and of their relatives'
  // names. Ids without a row are left out.
  static std::vector<MapSegment> LoadMapSegments(const std::shared_ptr<Profile>& profile,
                                                 const std::vector<qint64>& ids);
  // The regions of these Matches ids, in the order given, from one read.
  static std::vector<MapSegment> LoadFPRSegments(const std::shared_ptr<Profile>& profile,
                                                 const std::vector<qint64>& ids);

  // The colour the block is painted in: the group's colour (placed from the
  // profile's ahnentafel), looked up at every read, unless a colour was
  // written (a false-positive region's grey).
  QColor SegmentColor(const std::shared_ptr<Profile>& profile) const;
  void SetSegmentColor(const QColor& c) {
    mSegmentColor = c;
    colorWritten_ = true;
  }

  qint64 Chr = -1;
  double EndPoint = 0.0;
  qint64 Generation = 0;
  QString Grp;
  qint64 Id = 0;
  bool isConfirmed = false;
  bool isFalsePositive = false;
  QString MaternalMRCA;
  QColor mSegmentColor{0x80, 0x80, 0x80};
  QString Notes;
  QString PaternalMRCA;
  qint64 ProfileId = 0;
  qint64 RelativeId = 0;
  std::vector<qint64> rIds;
  QString Side;
  double StartPoint = 0.0;
  QString ToolTipData;

 private:
  bool colorWritten_ = false;
};

namespace MatchMethods {
// Rebuilds the profile's painted blocks from its confirmed segments,
// in one transaction: after an error the blocks stay as they were and the
// map stays marked for rebuilding. The digest of what they were built from
// is kept with them: when the links give the same blocks again and the
// stored ones are all there, nothing is written. True when the map is
// current.
bool AddSegments2DB(const std::shared_ptr<Profile>& profile);
// Checks the profile's map as AddSegments2DB does, a slice at a time with
// the window's event loop between; a changed map is committed beside the
// window. SegmentMapRebuilt says when it is done. True while the check of
// that profile is under way; false when the stored map may be read now
// (current, or a project that cannot be written).
bool CheckSegmentMap(const std::shared_ptr<Profile>& profile);
// A check of CheckSegmentMap is under way.
bool SegmentMapChecking();
// Ends a check under way (its profile is no longer current); the map stays
// to be checked.
void StopSegmentMapCheck();
// The map may not be what the links build: marked stale, or being checked.
bool SegmentMapStale();
// Runs the check's next slice now; true while it goes on.
bool StepSegmentMapCheck();
// Runs the check under way to its end now, the event loop turning between
// its slices without user input: for a command that needs the current map.
void FinishSegmentMapCheck();
// The profile's block ids on a chromosome (0 = all) in display
// order, rebuilding first when the blocks are stale (unless told not to).
std::vector<qint64> SelectMapSegments(const std::shared_ptr<Profile>& profile, int chr, bool rebuildWhenStale = true);
// The groups of the profile's blocks on the side (letter case ignored), in
// descending order of name; a group equal, letter case ignored, to the one
// listed before it is left out.
QStringList SideGroups(qint64 profileId, const QString& side);
struct GroupBlock {
  qint64 Id = -1;
  QString Side;
  qint64 Chr = 0;
  double Start = 0;
  double End = 0;
  qint64 RelativeCount = 0;  // the entries of its relative list
};
// The profile's blocks of the group (exactly that name).
std::vector<GroupBlock> GroupBlocks(qint64 profileId, const QString& group);
// The ids of the profile's blocks on the side, or of the group (exact).
std::vector<qint64> SideBlockIds(qint64 profileId, const QString& side);
std::vector<qint64> GroupBlockIds(qint64 profileId, const QString& group);
// The display-order key of a block.
QString MapSegmentSortKey(const QString& side, qint64 generation, qint64 chr, double start, double end,
                          const QString& group);
}  // namespace MatchMethods
