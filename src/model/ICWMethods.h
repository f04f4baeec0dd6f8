#pragma once
// Shared-match (ICW) lists, pruning, lookups of a pair's totals and the
// per-profile summary of a relative's segments.

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>
#include <array>
#include <memory>
#include <vector>

#include "core/Database.h"

class Profile;

namespace ICWMethods {

// The columns of a stored segment that its links' totals sum, as the link
// read converts them, by segment id: what a writer already read or wrote.
struct SegmentTotalsRow {
  qint64 chr = 0;
  double cms = 0;
  qint64 source = 0;
};
using KnownSegments = QHash<qint64, SegmentTotalsRow>;

// The one write of a pair's totals, ids in either order, stored lower id
// first: an existing row keeps the larger of each total (replace: takes the
// new ones), its source turns 0 when the sources differ and its date becomes
// today; otherwise the pair is added. Note the segment count before the cM.
// True when a row was written; false for a pair of one relative (or of -1),
// a failed read or a database error. Its statements stay prepared for the
// connection, so a caller may run it once per record.
bool UpdateICW(qint64 relativeId1, qint64 relativeId2, qint64 numSegments, double cMs, double largestSegment,
               qint64 matchSource, bool replace);
// The pair's ICWs row (ids in either order), or null.
RowSetPtr ToICW(qint64 a, qint64 b);
// The Id of the pair's row, or -1.
qint64 HasAnICW(qint64 a, qint64 b);
// Deletes the pair's row; nothing when there is none.
void DeleteICW(qint64 a, qint64 b);
// Overwrites one column (cMs, NumSegments, LargestSegment, MatchSource or
// DateAdded; letter case ignored) of the pair of the relative and the
// profile's own relative (none below 0). The value unchanged, or
// the empty text when nothing could be written: a database error, a column
// outside that list, or a number column given text that is no number.
QString SetICWField(qint64 relativeId, const QString& field, const QString& value, qint64 profileId);

// Every relative with a shared-match row with the relative, then the
// relative itself. With maximum above 0 only rows from minimum to maximum cM
// (both taken to whole numbers), by ascending whole cM; otherwise the
// partners in RelativeId2 then in RelativeId1, each by descending cM.
std::vector<qint64> ToICWs(qint64 relativeId, double minimumCm, double maximumCm);

// Deletes the relative's shared-match rows (of sources with segment data)
// whose partner has no segment, seen by the same profile, overlapping one of
// the relative's segments with a profile. The number of rows removed.
int RemoveICWsNotShared(qint64 relativeId);

// The pair's shared cM, number of segments and largest segment: from its
// ICWs row, or else worked out from its segments and stored (with a profile
// link when one end is the profile's own relative). A pair with
// neither is stored with zeros unless keepEmptyPairsOut. After a failed
// read nothing is stored.
std::array<double, 3> ToICWValues(const std::shared_ptr<Profile>& profile, qint64 a, qint64 b, bool keepEmptyPairsOut);
// The same totals for views, which must not write: the stored ones, or
// those worked out from the pair's segments, or zeros. Stores nothing.
std::array<double, 3> ReadICWValues(qint64 a, qint64 b);
double toDNAShared(const std::shared_ptr<Profile>& profile, qint64 a, qint64 b);
double toSegmentsShared(const std::shared_ptr<Profile>& profile, qint64 a, qint64 b);
// The stored cM of the pair, 0 without a row; never writes.
double toSharedDNA(qint64 a, qint64 b);
// The relationship its stored cM suggests; empty without a row.
QString toRelationship(qint64 a, qint64 b);

// Recomputes from the relative's linked segments its totals with every
// profile and stores them (replacing) as the pair with the profile's own
// relative. With refreshRow the relative list redraws the row of the
// relative open on the relative page.
void SummarizeSharedCMS(qint64 relativeId, bool refreshRow);
// The same totals for many relatives, as the import's finish-up needs them:
// the profiles read once, the links read for groups of relatives per query,
// the writes in one transaction (unless the caller holds one). Refreshes no
// row.
void SummarizeSharedCMSBatch(const QVector<qint64>& relativeIds);
// The same totals for (relative, profile) pairs only: what a pair's
// profile sees of the relative, each pair once, in any order. With known
// segments the links are read alone and summed from them; a group with a
// link to a segment not among them is read with its segments as without.
void SummarizeSharedCMSPairs(QVector<QPair<qint64, qint64>> pairs, const KnownSegments* known = nullptr);
// Drops the statements the totals keep prepared between calls (an import
// does at its end, so that no statement keeps its connection from closing).
void ForgetTotalsStatements();

}  // namespace ICWMethods
