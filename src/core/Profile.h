#pragma once
// The current testing profile as the main window holds it.

#include <QString>
#include <vector>

#include "core/MatchKey.h"

class Profile {
 public:
  Profile() = default;
  virtual ~Profile() = default;
  // No profile: Id -1 and an empty name.
  void Constructor() {
    Id = -1;
    ProfileName.clear();
  }
  qint64 Id = -1;
  QString ProfileName;
  QString ShortName;
  qint64 RelativeId = -1;
  std::vector<MatchKey> MatchKeys;  // the primary kit keys
};
