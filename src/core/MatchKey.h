#pragma once
// One testing-company key of a relative, or of a profile's kit.

#include <QString>

struct MatchKey {
  qint64 Id = -1;
  QString Key;  // the key at the testing company (column MatchKey)
  qint64 MatchSource = 0;
  qint64 RelativeId = -1;
};
