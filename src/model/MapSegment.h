#pragma once
// One painted block of a profile's chromosome map (a Segments row), or a
// false-positive region loaded for painting; and the selections of a
// profile's blocks. The map's rebuild and check: model/SegmentMapCheck.h.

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
  // their rows, of the profile's ahnentafel and (Names::Read) of their
  // relatives' names for Notes. Ids without a row are left out.
  enum class Names { Read, Skip };
  static std::vector<MapSegment> LoadMapSegments(const std::shared_ptr<Profile>& profile,
                                                 const std::vector<qint64>& ids, Names names = Names::Read);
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
  void SetFPRFields(const std::shared_ptr<Profile>& profile, const FieldValue& id, const FieldValue& chr,
                    const FieldValue& start, const FieldValue& end);
  bool colorWritten_ = false;
};

namespace MatchMethods {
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
