#pragma once
// Reading the profiles for the profile selector and the current profile.

#include <QString>
#include <memory>
#include <vector>

class Profile;

namespace ProfileSelection {

struct ProfileEntry {
  qint64 Id = -1;
  QString Name;
  qint64 RelativeId = -1;  // the profile's own relative, whose pseudonym the name takes
};

// The profiles in display order (ProfileOrder). On a database error the
// list is empty and error holds the engine's message.
std::vector<ProfileEntry> ProfileNames(QString* error = nullptr);

// The profile with that id and the primary keys of its own relative, or
// null when no row has the id (or nothing is connected).
std::shared_ptr<Profile> LoadProfile(qint64 profileId);

}  // namespace ProfileSelection
