#pragma once
// Free functions on relatives: row and field readers, key lookups, tests,
// one-column setters, the delete cascade and the company page addresses.

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

#include "core/Database.h"

class Profile;

namespace RelativeMethods {
// ---- Row and field readers (neutral answers when nothing is found)
RowSetPtr ToRelative(qint64 relativeId);
RowSetPtr ToRelativeAhnentafel(qint64 relativeId);
// The relative's ProfileToRelative row for the profile joined with
// its Relatives row.
RowSetPtr ToP2Relative(const std::shared_ptr<Profile>& profile, qint64 relativeId);
// Tree links (profile -1) or the profile's DNA-profile links; a negative
// source selects every source.
RowSetPtr ToRelativeLinks(qint64 relativeId, qint64 profileId, qint64 source);
QString ToRelativeField(qint64 relativeId, const QString& field);
QString ToP2RelativeField(const std::shared_ptr<Profile>& profile, qint64 relativeId, const QString& field);
QString ToRelativeNote(const std::shared_ptr<Profile>& profile, qint64 relativeId);
QString ToRelativeStatus(qint64 relativeId);
QString ToStatusName(qint64 code);
qint64 ToRelativeProfileId(qint64 relativeId);
QString ToRelativeProfileNames(qint64 relativeId);
// The relative that owns the key at the source (-1: any source), or -1.
qint64 ToRelativeId(const QString& key, qint64 source);
// The first letter of a side text in upper case when it is a side code,
// else "?".
QString ToSideCode(const QString& text);
QString toSortedSurnameList(const QString& surnames);

// ---- Tests and setters
QString CalcRelationship(double totalCMs);
// Writes one column of the relative's row, stored by the column's type.
QString SetRelativeField(qint64 relativeId, const QString& column, const QString& textValue, qint64 intValue);
// Writes the side code on the relative's link to the profile (none below 0).
QString SetRelativeSide(qint64 relativeId, const QString& side, qint64 profileId);
bool isPrimaryKey(const QString& key, qint64 source);
bool IsSource(qint64 relativeId, qint64 source);
bool hasDuplicateName(const QString& name, qint64 relativeId);
bool hasCommomChr(qint64 relativeId1, qint64 relativeId2);
// True when the surname's standard form, or a spelling filed under it, is
// on the profile's ahnentafel.
bool isSurnameFound(const std::shared_ptr<Profile>& profile, const QString& surname);
QString toCleanName(const QString& name);

// The duplicate-name test for a whole list: read once when a list loads,
// then asked per row without a query.
class DuplicateNames {
 public:
  // Reads every key name of MatchKeys.
  void Load();
  bool Has(const QString& name, qint64 relativeId) const;

 private:
  QHash<QString, QSet<qint64>> owners_;  // lower-case name -> relatives
};

// ---- Delete cascade
// Removes the relative with everything that refers to it, in one
// transaction: all or nothing. A profile's own relative is refused. With
// refresh the pages drop the relative from their lists. True when deleted.
bool DeleteRelative(qint64 relativeId, bool refresh);
// The same cascade for many relatives, as set-based deletes a chunk of ids
// at a time, in one transaction (a savepoint inside an open one). Profiles'
// own relatives and ids without a relative are passed over. The number
// deleted, or -1 with nothing deleted and the error in *error.
qint64 DeleteRelatives(const std::vector<qint64>& relativeIds, DatabaseError* error);
// The cascade's statements, table by table, over idSet: a parenthesised id
// list or sub-select the caller builds in code, with its bound values. Runs
// inside the caller's transaction; false after a failed statement, whose
// error stays on the database for the caller.
bool DeleteCascade(Database& db, const QString& idSet, const Params& params = {});
// The cascade one statement at a time (step 0 first, DeleteCascadeSteps() in
// all), for a caller that runs each statement over every id before the next.
int DeleteCascadeSteps();
bool DeleteCascadeStep(Database& db, int step, const QString& idSet, const Params& params = {});

// ---- Links and company page addresses
// The testing companies' web hosts.
struct WebHosts {
  QString Site23 = QStringLiteral("https://you.23andme.com");
  QString SiteAncestry = QStringLiteral("https://www.ancestry");  // + the Domain setting
  QString SiteFT = QStringLiteral("https://www.familytreedna.com");
  QString SiteMH = QStringLiteral("https://www.myheritage.com");
  QString SiteGedmatch = QStringLiteral("https://www.gedmatch.com");
};
WebHosts& Hosts();
// True for an http or https address with a host: the only kind opened.
bool IsWebAddress(const QString& address);
// The relative's page at the company, or the empty text; the addresses that
// name the kit take the profile's.
QString GetURL(const std::shared_ptr<Profile>& profile, const QString& shortName, const QString& key);
QString GetMHSegmentsURL(const std::shared_ptr<Profile>& profile, const QString& key);
// Stores the family-tree address once per relative and source.
void SaveFTLink(qint64 relativeId, qint64 source, const QString& address, bool replace);
// Adds, changes or (with remove) deletes the relative's DNA-profile link.
// False after a database error, which is reported.
bool UpdateProfileLink(qint64 relativeId, qint64 profileId, qint64 source, const QString& address, bool remove);
}  // namespace RelativeMethods
