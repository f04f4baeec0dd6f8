#pragma once
// What the sources of the MRCA analysis's rows (model/MRCAClusterData.cpp,
// MRCAAssociatedGroups.cpp, MRCARegions.cpp) share: the profile's own
// ahnentafel read once, the generation and side of a group in it, the
// linked holders of a group and the order of names.

#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace MRCAClusterData::detail {

inline bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct OwnEntry {
  qint64 seq = 0;
  QString group;
  bool groupNull = true;
  QString birth, marriage, death;
};

// The profile's own ahnentafel in the order its index gives (by Seq).
std::vector<OwnEntry> OwnAhnentafel(qint64 relativeId);
// The generation of the first entry holding the group, letter case ignored;
// -1 when none does.
qint64 Generation(const std::vector<OwnEntry>& own, const QString& group);
// The side of the entries whose group contains the text ("?" for none, "B"
// for both parents' sides).
QString Side(const std::vector<OwnEntry>& own, const QString& group);
// Relatives linked to the profile whose ahnentafel holds exactly the group,
// each once, in the order of their entries; with the entry's name.
QList<std::pair<qint64, QString>> LinkedHolders(qint64 profileId, const QString& group);
// Text order, letter case ignored, ties by the exact text.
bool LessName(const QString& a, const QString& b);

}  // namespace MRCAClusterData::detail
