#pragma once
// The ancestor entries the ahnentafel and comparison benchmarks share, on a
// synthetic project: the first profile's own ahnentafel of 2,047 entries
// with places and groups, 200 documents, 1,000 associated groups, and 5,000
// relatives with 63-entry ahnentafels whose Seq 2 holds "Shared-Group" and
// about a fifth of whose surnames, places and groups are the profile's.

#include <QString>
#include <QStringList>

#include "support/SyntheticDb.h"

struct AhnentafelFixture {
  static constexpr int kOwnEntries = 2047;
  static int Relatives() { return 5000 * BenchScale(); }  // 5,000 at scale 1
  static constexpr int kRelativeEntries = 63;
  qint64 own = -1;                                           // the first profile's own relative
  qint64 relative = -1;                                      // one of the 5,000
  QStringList surnames, places, groups, maternal, paternal;  // of the profile's own entries
};

// The group every one of the 5,000 relatives holds on Seq 2.
QString SharedGroup();

// Writes the entries into the open project of info (the first profile's
// entries replaced).
AhnentafelFixture PrepareAhnentafelFixture(const SyntheticInfo& info);
