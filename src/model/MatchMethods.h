#pragma once
// Segment lookups and deletion, and the match-key lookups.

#include <QString>

#include "core/Database.h"

namespace MatchMethods {
// Every profile's link to the relative's segments joined with the segment
// rows, by chromosome, start and end; null when there is none.
RowSetPtr ToMatches(qint64 relativeId);
// Deletes the segment's profile links, then the segment, together. True
// when the segment row was deleted; callers may ignore the result.
bool DeleteMatch(qint64 matchId);
// All the relative's keys at every source (by source, then Id), or null.
RowSetPtr ToMatchKeyRecords(qint64 relativeId);
// The relative's first primary key at the source, or the empty text.
QString toMatchKey(qint64 relativeId, qint64 source);
// The relative that owns the key at that source (-1 matches nothing), or -1.
qint64 ToMatchKeyRelativeId(const QString& key, qint64 source);
}  // namespace MatchMethods
