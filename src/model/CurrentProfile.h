#pragma once
// The three lists the main window keeps from the current profile's own
// ahnentafel, and the ordering of tab-separated segment lines.

#include <QString>
#include <QStringList>

namespace CurrentProfile {

struct AncestorTables {
  QStringList Regions;   // valid region keys of birth and death places
  QStringList Groups;    // valid group names
  QStringList Surnames;  // standard surnames; a missing one gives ""
};

// The lists of the relative's ahnentafel, each distinct and sorted. Empty
// lists when the relative has no entries or the read fails.
AncestorTables BuildTables(qint64 relativeId);

// Orders tab-separated lines by the two text fields, then chromosome,
// start and end as numbers; returns the same list. Missing or non-numeric
// fields count as empty text and 0; equal keys keep their order.
QStringList& SortMatches(int text1, int text2, int chr, int start, int end, QStringList& lines);

}  // namespace CurrentProfile
