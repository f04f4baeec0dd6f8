#pragma once
// Segment rules and lookups: overlap, triangulation, duplicates,
// false-positive regions, marking and position conversion.

#include <QHash>
#include <QString>
#include <vector>

#include "core/Database.h"

class Match;

namespace MatchMethods {

// Two segments of one chromosome overlap when one contains the other, or
// when they share at least UserOptions::OverlappingLength megabases.
bool isOverlap(int chr, double a1, double b1, double a2, double b2);

// A profile's linked segments on a chromosome that start before `end` and
// end after `start` (bounds taken to one decimal, strict tests). Every
// ProfileToMatches column followed by every Matches column; null when none.
RowSetPtr ToOverlappingSegments(qint64 profileId, int chr, double start, double end);

// The triangulation rule for one segment rStart..rEnd of a pair against the
// selected start..end: it contains the selection, or the two share at least
// t megabases. isTriangulated and batched tests use this one definition.
bool SegmentTriangulates(double start, double end, double rStart, double rEnd, double t);

// Whether relatives a and b share a segment on chr that overlaps start..end.
bool isTriangulated(qint64 a, qint64 b, int chr, double start, double end);

// Whether the pair shares any segment on a real chromosome (Chr > 0).
bool HasSegments(qint64 a, qint64 b);
bool HasTriangulation(qint64 a, qint64 b);

// Every Matches row of the relative, by chromosome, start and end.
RowSetPtr ToTriangulation(qint64 relativeId);

// The relative itself, then the other end of each of its segments (once per
// segment); chr -1 or 0 selects every chromosome.
std::vector<qint64> toTriangulations(qint64 relativeId, int chr);

// Whether a stored row of the pair (ids taken in ascending order) overlaps
// the record's segment.
bool isDuplicate(const Match& m);

// Sets one profile's side and group on one segment unless that profile
// confirmed it. An empty side is taken from the group's place in the
// profile's ahnentafel.
void MarkSegment(qint64 profileId, qint64 matchId, const QString& groupName, const QString& side);

// A position of the named source in megabases (truncated to one decimal)
// when the source reports base pairs; otherwise unchanged.
double BasePairValue(const QString& sourceName, double value);

// Whether a segment of r1 and r2 lies in a false-positive region of the
// profile of either end (App().FalsePositives).
bool isFalsePositive(int chr, qint64 r1, qint64 r2, double start, double end);
// Same, with the profiles' own relatives already known (RelativeId ->
// ProfileId), for callers that test many segments.
bool isFalsePositive(int chr, qint64 r1, qint64 r2, double start, double end,
                     const QHash<qint64, qint64>& profileOfRelative);

// Matches ids of the false-positive pseudo-relative's segments for the
// profile on a chromosome.
std::vector<qint64> GetFPSegments(qint64 profileId, int chr);
// The same for every chromosome at once (keyed by chromosome), from one read.
QHash<int, std::vector<qint64>> GetFPSegmentsByChr(qint64 profileId);

}  // namespace MatchMethods
