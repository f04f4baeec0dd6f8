#pragma once
// The rebuild and the check of a profile's segment map (the blocks of
// model/MapSegment), and the mark that says the map must be checked: set
// by ProjectEvents::SegmentMapOutdated, which whoever changes what the map
// is built from emits, and taken by the check as it starts.

#include <functional>
#include <memory>

class Profile;
class QObject;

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
// The mark alone: SegmentMapOutdated was emitted, or a check was stopped or
// failed, since a check last began or a rebuild last ended.
bool SegmentMapMarked();
// Takes the mark off without a check, for a caller that stored the map it
// means to be current (tests and benchmarks set up their maps so).
void ClearSegmentMapMark();
// Runs the check's next slice now; true while it goes on.
bool StepSegmentMapCheck();
// For a command that needs the current map: then runs once the check of
// profile under way has ended, in a turn of the event loop after its end
// (at once when no check of profile is under way); the window takes events
// meanwhile, and the check's waits are looked at more often. One is kept
// per context: a second call before the end replaces the first. It does not
// run when context is gone, when the check is stopped (another profile
// chosen, the project closed), nor on another project than the one open at
// the call; the caller sees to a profile chosen meanwhile.
void AfterSegmentMapCheck(QObject* context, const std::shared_ptr<Profile>& profile, std::function<void()> then);
}  // namespace MatchMethods
