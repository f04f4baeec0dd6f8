#pragma once
// The current testing profile as the main window holds it.

#include <QString>
#include <memory>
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

  // The ids of a profile that may be missing: -1 for none.
  static qint64 IdOf(const std::shared_ptr<Profile>& p) { return p ? p->Id : -1; }
  static qint64 RelativeIdOf(const std::shared_ptr<Profile>& p) { return p ? p->RelativeId : -1; }
};
