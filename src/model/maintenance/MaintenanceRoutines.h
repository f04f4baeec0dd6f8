#pragma once
// The routine bodies the dispatch table names, and the panel's work that
// runs at once on the user-interface thread. Every routine reads its
// candidates once (set-based, a slice at a time) and then changes them with
// prepared statements inside the runner's transaction.

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/Database.h"
#include "model/maintenance/MaintenanceRunner.h"

namespace MaintenanceRoutines {

// Segment pruning by the import minimums (every profile, every source).
std::unique_ptr<MaintenanceRoutine> MakeDeleteChrBelowMinCMS();
std::unique_ptr<MaintenanceRoutine> MakeDeleteChrBelowMinSNPS();
std::unique_ptr<MaintenanceRoutine> MakeDeleteChrBelowLength();
std::unique_ptr<MaintenanceRoutine> MakeDeleteMatchesBelowMinimums();
// The current profile's segments in its false-positive regions: hidden
// (ans true) or deleted; its other hidden segments shown again.
std::unique_ptr<MaintenanceRoutine> MakeHideFalsePositiveSegments();
// Old-format shared-match rows (Chr 0) and ProfileToRelative totals into ICWs.
std::unique_ptr<MaintenanceRoutine> MakeConvertICWs();
// Segments no profile sees.
std::unique_ptr<MaintenanceRoutine> MakeRemoveAllTriangICWs();
// ICWs rows, all or (ans false) all but those of sources without segment data.
std::unique_ptr<MaintenanceRoutine> MakeRemoveICWs();
// Per relative, the shared matches with partners that share none of its segments.
std::unique_ptr<MaintenanceRoutine> MakeRemoveICWsNotOnSegment();
// Source-5 shared matches between the current profile's M and P relatives.
std::unique_ptr<MaintenanceRoutine> MakeRemoveICWsOnWrongSide();
// The shared-cM totals of every relative with a linked segment, recomputed.
std::unique_ptr<MaintenanceRoutine> MakeRecalcCMSbyProfile();
// Relatives no profile is linked to, and (with a total) relatives of
// segment-bearing sources without any segment link; never a profile's own.
std::unique_ptr<MaintenanceRoutine> MakeDeleteRelativeNoProfile();
std::unique_ptr<MaintenanceRoutine> MakeDeleteRelativesWithoutSegments();
// Every relative linked to the profile, each once, in first-seen order;
// empty, with *ok false, when the read fails.
std::vector<qint64> GetProfileRelatives(qint64 profileId, bool* ok = nullptr);
// Every match key primary again.
std::unique_ptr<MaintenanceRoutine> MakeResetPrimaryKeys();
// The ahnentafel lock of every relative with a Seq 1 entry, set or cleared.
std::unique_ptr<MaintenanceRoutine> MakeLockAhnentafels();
std::unique_ptr<MaintenanceRoutine> MakeUnlockAhnentafels();
// Whole trees without a Seq 2 or Seq 3 entry, removed and unlocked.
std::unique_ptr<MaintenanceRoutine> MakeRemoveAhnentafelsWithoutParents();
// Every ahnentafel place in the standard location form.
std::unique_ptr<MaintenanceRoutine> MakeCleanUpAhnentafelLocationNames();
// Group names for every ahnentafel, or for every unlocked one; each named
// ahnentafel is locked, every Seq 1 row counted.
std::unique_ptr<MaintenanceRoutine> MakeAssignAhnentafelGrpNames();
std::unique_ptr<MaintenanceRoutine> MakeAssignUnlockedAhnentafelGroupNames();
// The AssociatedGroups table rebuilt from the status-5 relatives of the
// current profile; every pair found is counted.
std::unique_ptr<MaintenanceRoutine> MakeMRCAAssociatedGroups();

// The relative list's "Remove DNA Segment Data for Selected Source": every
// segment of the source with its links to every profile, read in the first
// slices and removed a chunk at a time; all or nothing (a stop undoes it
// whole). *removed counts the segments removed.
std::unique_ptr<MaintenanceRoutine> MakeSourceSegmentRemoval(qint64 source, std::shared_ptr<qint64> removed);

// Whether two relatives (the Id of each row set's current row) have the same
// 1 to 5 segments: as many of them, each overlapping one of the other's for
// the same profile on the same chromosome.
bool CommonSegments(const RowSet& first, const RowSet& second);

// The statistics: relatives, profile links, segment rows (old-format rows
// left out) and shared-match rows; a count that cannot be read is empty.
using StatsCounts = std::array<std::optional<qint64>, 4>;
StatsCounts DatabaseStatsCounts();
// "Database Statistics", an empty line, then a line per count read.
QString DatabaseStatsText(const StatsCounts& counts);

// The total the ICW conversion counts against: old-format rows plus
// ProfileToRelative rows (a count that cannot be read adds 0).
qint64 ConvertICWsTotal();

// Empties ProfileToMatches, Matches and ICWs in one transaction, a range of
// rowids at a time, counting the rows it deletes; a stopped run is rolled
// back whole.
std::unique_ptr<MaintenanceRoutine> MakeRemoveAllSegmentsAndICWs();
// The same run to its end at once. False with the error (and nothing
// removed) when a statement fails.
bool RemoveAllSegmentsAndICWs(DatabaseError* error);

// The bulk half of deleting all relative data, in one transaction: every
// key but the profiles' own relatives' kit keys, every ahnentafel, segment,
// note, link and profile link, and the relatives marked as not a profile's
// own together with their shared matches. As a routine it runs in slices and
// counts the rows it deletes; a stopped run is rolled back whole. The
// relatives it deletes are also added to *relativesRemoved, when given.
std::unique_ptr<MaintenanceRoutine> MakeDeleteAllRelativeData(std::shared_ptr<qint64> relativesRemoved = nullptr);
// The same run to its end at once. False with the error (and nothing
// removed) when a statement fails.
bool DeleteAllRelativeData(DatabaseError* error);

// The data tables dropped in order and created again empty, in one
// transaction; the shared matches are emptied first. False with the error
// (and every table as it was) when a step fails.
const QStringList& ResetDatabaseStatements();
bool ResetDatabaseTables(DatabaseError* error);

// Further FamilyTreeDNA keys from a saved match list: each line whose key
// is new and whose name names exactly one FamilyTreeDNA key row adds the key
// to that row's relative. NoKeyRows: nothing to match against (no such
// source, or no key rows), nothing read. FileFailed also for a list whose
// twelfth heading is not a key column. The additions are all or nothing.
struct FTDNAKeysResult {
  enum Outcome { NoKeyRows, Added, FileFailed, DatabaseFailed };
  Outcome outcome = NoKeyRows;
  qint64 added = 0;
  DatabaseError error;
};
bool IsFamilyFinderFile(const QString& path);
// Whether a column heading names a key: it ends in "key" or "id" or holds
// "kit", letter case, blanks and punctuation aside.
bool IsKeyHeading(const QString& heading);
FTDNAKeysResult AddFTDNAKeysFromFile(const QString& path);

}  // namespace MaintenanceRoutines
