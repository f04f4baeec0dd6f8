#pragma once
// The rows of the MRCA analysis page for the current profile: the cluster
// rows of its four views (segment groups, groups associated with found
// MRCAs, the profile's own ahnentafel groups, regions of interest), the
// relatives under a cluster and the cells of their rows. Each function reads
// what it needs in a few queries; the page only copies the rows into its
// list. Without a current profile everything is empty.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/PartReader.h"

class Profile;

namespace MRCAClusterData {

// A cluster row's visible cells: column 0, 1 and 2.
struct ClusterRow {
  QString name;
  QString gen;   // view 1: the generation; empty in the other views
  QString side;  // "P", "M", "B", "?" or empty; "P-03" in views 2 and 3
};

// The cells of a relative row, columns 0 to 6.
struct RelativeRow {
  qint64 id = -1;
  QStringList cells;
  bool linked = false;  // the current profile has a link row for it
};

// ---- Shared rules

// The group's parental side from the entries of the profile's own
// ahnentafel whose name contains the group text (letter case ignored):
// "?" when none, otherwise their sides combined ("M" with "P" gives "B").
QString GroupSide(const std::shared_ptr<Profile>& profile, const QString& group);
// Some relative linked to the current profile, other than a profile's own
// record, has exactly this group name in its ahnentafel.
bool GroupFound(const std::shared_ptr<Profile>& profile, const QString& group);
// Side code, "-" and the generation with two digits ("P-03", "?--01").
QString SideAndGeneration(const QString& side, qint64 generation);
// "#.0": one decimal, no digit before the point for a value below 1.
QString FormatCM(double cms);
// Line feeds, then carriage returns, become "/".
QString FlattenNote(const QString& note);
// Whether a relative of that recorded side belongs under a cluster of the
// given side ("?" and "B" recorded count as unknown, which always passes).
bool SidePasses(const QString& clusterSide, const QString& relativeSide);
// Ascending text order of the name lists: letter case ignored, ties by the
// exact text.
void SortNames(QStringList& names);
// Appends the text unless empty or already present (letter case ignored).
QStringList& AddLocation(QStringList& list, const QString& text);

// ---- Relative rows

// The rows of these relatives in the order given, every cell read for all
// of them at once; view 1 leaves column 1 empty. A relative whose side
// contradicts the cluster side gets no row.
std::vector<RelativeRow> RelativeRows(const std::shared_ptr<Profile>& profile, const QList<qint64>& ids,
                                      const QString& clusterSide, int typeView);
// The ids a statement of RelativeRows is given at most by a reader that
// sizes its statements by time: where the pages are not in memory each
// relative costs reads of the disk, and a statement sized while they were
// can run ten times as long.
inline constexpr size_t kMostRowsPerStatement = 100;

// ---- Segment MRCAs (view 1)

// One cluster per group of the profile's confirmed segments (letter case
// ignored, the first spelling kept), by generation (-1 first), then name.
// nullopt when the profile has no segment links at all.
std::optional<std::vector<ClusterRow>> SegmentMRCAClusters(const std::shared_ptr<Profile>& profile);
// The relatives whose confirmed segments carry the group in any letter
// case, each once, in the order of their first segment.
QList<qint64> SegmentMRCARelatives(const std::shared_ptr<Profile>& profile, const QString& group);
// The same read in steps: Next reads about `links` more of the profile's
// confirmed links, one mark's links at a time in the order of their ids;
// false once Ids holds the whole answer.
class SegmentMRCARelativeReader {
 public:
  SegmentMRCARelativeReader(const std::shared_ptr<Profile>& profile, const QString& group);
  ~SegmentMRCARelativeReader();
  bool Next(size_t links);
  const QList<qint64>& Ids() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// ---- Groups associated with MRCAs (view 2)

// The family groups of the profile's status-5 relatives (not profiles' own
// records) that one of those relatives' ahnentafels records. nullopt when
// the profile has no status-5 relative.
std::optional<std::vector<ClusterRow>> AssociatedGroupClusters(const std::shared_ptr<Profile>& profile);
// AssociatedGroupClusters a part at a time (a PartReader of links or
// relatives), with the same rows: each part reads the next links of
// status-5 relatives or, once all are read, the group names of the next
// relatives' ahnentafels, in statements sized by the time the last took;
// a part ends once it has run past kPartLimitNanos.
class AssociatedGroupReader : public PartReader {
 public:
  explicit AssociatedGroupReader(const std::shared_ptr<Profile>& profile);
  ~AssociatedGroupReader() override;
  // On a file of an earlier version the status index may still be coming
  // from the build beside the window; without it the first read scans
  // every relative. Until it exists Next reads nothing and this is true.
  bool Waiting() const;
  // The rows, once Done: as AssociatedGroupClusters gives them.
  std::optional<std::vector<ClusterRow>> Rows() const;

 private:
  bool Part(size_t work) override;
  bool Exhausted() const override;
  struct State;
  std::unique_ptr<State> s_;
};
// The associated groups of an MRCA group, in ascending text order, after the
// name tests; nullopt when no status-5 relative carries the group.
std::optional<QStringList> AssociatedGroups(const std::shared_ptr<Profile>& profile, const QString& mrcaGroup);
// "group~id" for each relative of the current profile whose ahnentafel holds
// exactly the group, in the order first met; empty for a blank group.
QStringList GetGrpRelatives(const std::shared_ptr<Profile>& profile, const QString& group);
// Whether the relatives listed under an associated group row (its
// "group~id" entries in text order) list relative a before relative b.
bool ListedBefore(qint64 a, qint64 b);
// The rows of the relatives listed under an associated group row, a part
// at a time (a PartReader of entries): each part reads the next window of
// the group's entries in entry order and the cells of the relatives met in
// it for the first time, profiles' own records left out. The parts' rows
// together are the whole group's, in the order met rather than the order
// listed (ListedBefore).
class AssociatedRelativeReader : public PartRowReader<RelativeRow> {
 public:
  AssociatedRelativeReader(const std::shared_ptr<Profile>& profile, const QString& group, const QString& clusterSide);
  ~AssociatedRelativeReader() override;

 private:
  bool Part(size_t entries) override;
  bool ReadPending();
  bool Exhausted() const override;
  struct State;
  std::unique_ptr<State> s_;
};

// ---- ICW Profile Group (view 3)

// The sorted names of the profile's own ahnentafel that pass the tests
// (held by a linked relative, letters, blanks and "-" only, generation at
// most 10), case variants and repeats kept. nullopt without entries.
std::optional<QStringList> ProfileGroupNames(const std::shared_ptr<Profile>& profile);
// Their cluster rows: blank names left out.
std::vector<ClusterRow> ProfileGroupClusters(const std::shared_ptr<Profile>& profile, const QStringList& names);
// Relatives of the current profile, not profiles' own records, whose
// ahnentafel holds exactly the group; each once, in the order first met.
// nullopt when no ahnentafel entry at all holds the group.
std::optional<QList<qint64>> ProfileGroupRelatives(const std::shared_ptr<Profile>& profile, const QString& group);
// The same read in steps: Next reads about `entries` more of the group's
// entries in entry order; false once Ids holds the whole answer. Held is
// false when no entry at all holds the group, and Next then reads nothing.
class ProfileGroupRelativeReader {
 public:
  ProfileGroupRelativeReader(const std::shared_ptr<Profile>& profile, const QString& group);
  ~ProfileGroupRelativeReader();
  bool Held() const;
  bool Next(size_t entries);
  const QList<qint64>& Ids() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// ---- Region Clusters (view 4)

// The Locations regions met among the birth and death places of the
// profile's own ahnentafel, in the table's order, with their sides. nullopt
// when the profile has no entries or the table no rows.
std::optional<std::vector<ClusterRow>> RegionClusters(const std::shared_ptr<Profile>& profile);
// Relatives (not profiles' own records) with an ancestor born or died in
// exactly that region, each once, linked to the profile or not.
QList<qint64> RegionCandidates(const QString& region);
// The same read in steps: Next runs one statement sized by the time the
// last one took, of at most `most` distinct places or entries; false once
// Ids holds the whole answer.
class RegionCandidateReader {
 public:
  explicit RegionCandidateReader(const QString& region);
  ~RegionCandidateReader();
  bool Next(size_t most);
  const QList<qint64>& Ids() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

enum class AddRegionsResult { NoEntries, Added, Failed };
// Asks "8 Generations?", then stores every region of three parts or more of
// the birth, marriage and death places not yet stored, in one transaction.
AddRegionsResult UpdateFromProfileLocations(const std::shared_ptr<Profile>& profile);
bool DeleteRegion(const QString& region);
bool DeleteAllRegions();

}  // namespace MRCAClusterData
