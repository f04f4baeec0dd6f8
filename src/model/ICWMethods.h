#pragma once
// Shared-match (ICW) lists, pruning, lookups of a pair's totals and the
// per-profile summary of a relative's segments.

#include <QString>
#include <vector>

namespace ICWMethods {

// Every relative with a shared-match row with the relative, then the
// relative itself. With maximum above 0 only rows from minimum to maximum cM
// (both taken to whole numbers), by ascending whole cM; otherwise the
// partners in RelativeId2 then in RelativeId1, each by descending cM.
std::vector<qint64> ToICWs(qint64 relativeId, double minimumCm, double maximumCm);

// Deletes the relative's shared-match rows (of sources with segment data)
// whose partner has no segment, seen by the same profile, overlapping one of
// the relative's segments with a profile. The number of rows removed.
int RemoveICWsNotShared(qint64 relativeId);

}  // namespace ICWMethods
