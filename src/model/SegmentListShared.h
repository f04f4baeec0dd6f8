#pragma once
// What the segment list's reads, rows and actions share.

#include <QString>

#include "model/RelativeMethods.h"

namespace SegmentListData {

inline bool Same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A relative's status name; none for a relative that is not stored.
inline QString StatusNameOf(bool exists, qint64 code) {
  return exists ? RelativeMethods::ToStatusName(code) : QString();
}

}  // namespace SegmentListData
