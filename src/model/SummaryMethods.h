#pragma once
// The row the relative list shows for one relative and one profile.

#include "core/Database.h"

namespace RelativeMethods {
// The relative's ProfileToRelative row for the profile (-1: the current
// one) joined with its Relatives row; null when the profile is not linked
// to the relative. The relative list page rebuilds the relative's row from
// it (UpdateRelativeListRow).
RowSetPtr ToRelativeListRow(qint64 relativeId, qint64 profileId);
}  // namespace RelativeMethods
