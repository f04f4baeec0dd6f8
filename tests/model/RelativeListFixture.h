#pragma once
// A profile with relatives linked to it, each with a key, a side, a status
// and (unless told otherwise) a shared-match row with the profile's own
// relative: the material of the relative list's tests.

#include <QDate>

#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"

struct RelSpec {
  QString name;
  double cms = 50;  // below 0: no shared-match row
  QString side = "?";
  qint64 source = 1;
  qint64 status = 1;
  bool hint = false;
  QString statusDate = "2024/01/15";
  bool ownInColumn2 = false;  // the pair stored with the partner first
};

class RelativeListFixture : public RelativeDbTest {
 protected:
  qint64 Rel(const RelSpec& s) { return RelFor(s, profile, own); }
  qint64 RelFor(const RelSpec& s, qint64 profileId, qint64 ownRelative) {
    const qint64 id = Db()->AddRow("Relatives", DatabaseRow()
                                                    .Set("RelativeName", s.name)
                                                    .Set("DataSource", s.source)
                                                    .Set("Status", s.status)
                                                    .Set("StatusDate", s.statusDate)
                                                    .Set("isProfileRelative", false));
    AddKey(id, "K-" + s.name, s.source, true, s.name);
    Link(id, profileId, s.side, s.hint);
    if (s.cms >= 0) Pair(ownRelative, id, s.cms, 3, 10.5, s.ownInColumn2);
    return id;
  }
  static void Link(qint64 relativeId, qint64 profileId, const QString& side, bool hint = false) {
    Db()->AddRow(
        "ProfileToRelative",
        DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", relativeId).Set("Side", side).Set("Hint", hint));
  }
  static void Pair(qint64 ownRelative, qint64 other, double cms, qint64 segs, double largest, bool reversed = false) {
    Db()->AddRow("ICWs", DatabaseRow()
                             .Set("RelativeId1", reversed ? other : ownRelative)
                             .Set("RelativeId2", reversed ? ownRelative : other)
                             .Set("cMs", cms)
                             .Set("NumSegments", segs)
                             .Set("LargestSegment", largest)
                             .Set("MatchSource", 1));
  }
  static QString Day(int offset) { return QDate::currentDate().addDays(offset).toString("yyyy/MM/dd"); }
};
