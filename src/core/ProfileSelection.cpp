/*
 * Reads profiles from the open project into plain structs, with -1 standing for a null RelativeId.
 * ProfileNames selects on the connection directly so it can pass on the engine's message, while
 * LoadProfile uses GetData, where no row and a failed read both give null.
 */
#include "core/ProfileSelection.h"

#include "core/KitKeys.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"

namespace ProfileSelection {

std::vector<ProfileEntry> ProfileNames(QString* error) {
  std::vector<ProfileEntry> out;
  // With no project open the list is empty and error is left untouched.
  if (!OpenDb()) return out;
  // Id settles the order of profiles that share a ProfileOrder.
  RowSetPtr rs = Db()->Select(QStringLiteral("SELECT * FROM Profiles Order By ProfileOrder, Id"));
  if (!rs) {
    if (error) *error = Db()->ErrorMessage();
    return out;
  }
  for (int r = 0; r < rs->RowCount(); ++r) {
    const FieldValue own = rs->At(r, QStringLiteral("RelativeId"));
    out.push_back({rs->At(r, QStringLiteral("Id")).IntegerValue(), rs->At(r, QStringLiteral("Name")).StringValue(),
                   own.IsNull() ? -1 : own.IntegerValue()});
  }
  return out;
}

std::shared_ptr<Profile> LoadProfile(qint64 profileId) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from Profiles where Id = ?"), {profileId});
  if (!rs) return nullptr;
  auto profile = std::make_shared<Profile>();
  profile->Id = rs->Column(QStringLiteral("Id")).IntegerValue();
  profile->ProfileName = rs->Column(QStringLiteral("Name")).StringValue();
  profile->ShortName = rs->Column(QStringLiteral("ProfileInitials")).StringValue();
  profile->RelativeId =
      rs->Column(QStringLiteral("RelativeId")).IsNull() ? -1 : rs->Column(QStringLiteral("RelativeId")).IntegerValue();
  // A RelativeId of -1 skips the key query and leaves MatchKeys empty.
  if (profile->RelativeId >= 0) {
    RowSetPtr keys = GetData(
        QStringLiteral("Select * from MatchKeys where RelativeId = ? and isPrimaryKey = 1 Order By MatchSource, Id"),
        {profile->RelativeId});
    // Null keys (no primary key, or a failed read) end the loop at once, so the profile is still
    // returned, without keys.
    for (int r = 0; keys && r < keys->RowCount(); ++r) {
      MatchKey key;
      key.Id = keys->At(r, QStringLiteral("Id")).IntegerValue();
      key.MatchSource = keys->At(r, QStringLiteral("MatchSource")).IntegerValue();
      // In the form the file holds it in once an older file's kits are.
      key.Key = KitKeys::Form(key.MatchSource, keys->At(r, QStringLiteral("MatchKey")).StringValue());
      key.RelativeId = profile->RelativeId;
      profile->MatchKeys.push_back(key);
    }
  }
  return profile;
}

}  // namespace ProfileSelection
