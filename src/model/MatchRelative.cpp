// The segment record's ties to the relative record and the shared-match store.
#include "core/App.h"
#include "core/Profile.h"
#include "model/ICWMethods.h"
#include "model/Match.h"
#include "model/ProfileMethods.h"
#include "model/Relative.h"

qint64 Match::AddRelativeToDatabase(const std::shared_ptr<Profile>& current, qint64 profileId,
                                    const QString& primaryKey, const QString& relativeName, qint64 dataSource) {
  Relative r;
  r.Constructor();
  r.ProfileId = profileId;
  r.PrimaryKey = primaryKey;
  r.RelativeName = relativeName;
  r.DataSource = dataSource;
  const qint64 id = r.AddRelativeToDatabase(current, false);
  // The store's reason stays with the record for the caller to log.
  if (id == -1) ErrorMsg = r.ErrorMsg;
  return id;
}

bool Match::UpdateICWData(const std::shared_ptr<Profile>& current, bool useCurrentProfile) {
  if (Chr > 0) return false;
  auto resolve = [&](qint64& id, qint64 otherEnd, const QString& key, const QString& name) {
    if (id != -1) return true;
    qint64 p = -1;
    if (ProfileMethods::IsProfileRelative(otherEnd, false)) p = ProfileMethods::toProfileId(otherEnd);
    // -1: skipped; 0: a database error. Either way the pair is not stored.
    id = AddRelativeToDatabase(current, p, key, name, MatchSource);
    if (id <= 0) return false;
    if (useCurrentProfile) id = AddRelativeToDatabase(current, current ? current->Id : -1, key, name, MatchSource);
    return id > 0;
  };
  if (!resolve(RelativeId1, RelativeId2, MatchId1, rName1)) return false;
  if (!resolve(RelativeId2, RelativeId1, MatchId2, rName2)) return false;
  // The largest segment keeps its fraction: the ICWs column is REAL.
  return ICWMethods::UpdateICW(RelativeId1, RelativeId2, NumSegments, cMS, LargestSegment, MatchSource, false);
}
