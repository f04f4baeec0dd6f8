#pragma once
// Ancestor-entry lookups and writers, and the surname, place and list
// normalisation shared by the ancestor entries and the relative record.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/Database.h"

class Profile;

namespace AhnentafelMethods {

// ---- Names and surnames
// The surname reduced to letters and blanks, the words "unknown" and
// "private" removed, trimmed, in title case.
QString FixSurname(const QString& surname);
// The standard surname of the dictionary, or the cleaned surname. Blanks do
// not count in the lookup, as the dictionary keys hold none.
QString ToStdSurname(const QString& surname);
// The surname word of a full name as written, suffixes and titles dropped;
// the empty text when there is none.
QString GetSurname(const QString& fullName);
// The name reduced to letters, blanks and hyphens with the generation
// markers (ggf, gggm, ...) removed as words; not title-cased.
QString toFilteredAhnentafelName(const QString& name);
// Every hyphen-separated piece in title case.
QString toHypenCaps(const QString& text);

// ---- Places and lists
// The standard place: at most town, county, state, country.
QString toStdLocation(const QString& place, bool force);
// Standard places (not forced) of the texts seen so far: a tree or a list
// names the same few places again and again.
class StdLocations {
 public:
  const QString& Of(const QString& place);

 private:
  QHash<QString, QString> known_;
};
QString toCountry(const QString& part);
QString toCounty(const QString& part);
QString toState(const QString& part, bool force);
// The last three parts of a place.
QString toRegion(const QString& place);
// The key a place is held by as a region: the last three parts of its
// standard form, as "Add Regions from Profile" stores them ("Town, St.
// John's, Cc, Dd" is "St Johns, Cc, Dd"). Every list that sets places
// against the stored regions keys them by this.
QString toRegionKey(const QString& place);
// True when the Locations table holds exactly that place.
bool isRegion(const QString& place);
// Cleaned, sorted, de-duplicated ethnicity entries joined with ";".
QString ToEthnicity(const QString& text);
// Region keys of the places in a free text, sorted, joined with ";".
QString ToFamilyLocations(const QString& text);

// ---- Field access and lookups of the Ahnentafels table
// One column (of the Ahnentafels columns) of the relative's entry with that
// number, as text; empty when there is none.
QString GetAhnentafelField(qint64 relativeId, qint64 seq, const QString& column);
// The Name of the relative's first entry of the group.
QString GetAncestorName(qint64 relativeId, const QString& groupName);
// The Name of the profile's entry with that number / of the group.
QString toAncestorName(const std::shared_ptr<Profile>& profile, qint64 seq);
QString toAncestorName(const std::shared_ptr<Profile>& profile, const QString& groupName);
// True when the relative has an entry 1.
bool hasAhnentafel(qint64 relativeId);
// The relative's AhnentafelLocked flag.
bool isLocked(qint64 relativeId);
// The MRCA groups associated with the group, joined with " or ".
QString isAssociatedGroup(const QString& groupName);
// Distinct group names of the profile's ahnentafel, sorted.
QStringList toProfileGroups(const std::shared_ptr<Profile>& profile);
// Distinct standard surnames of the relative's ahnentafel, sorted.
QStringList toSurnames(qint64 relativeId);
// Writes one column of one Ahnentafels row (by Id). Seq and year columns
// take the leading whole number of the value. Returns the value, or the
// empty text after a database error or for a column the table lacks.
QString SetAhnentafelField(qint64 rowId, const QString& column, const QString& value);
// Adds or updates the profile's document pointers of the group; a
// negative key leaves its column as it is. False when nothing could be
// written; the error is shown unless a caller that rolls back reports it.
bool UpdateDocumentPointers(const std::shared_ptr<Profile>& profile, const QString& groupName, qint64 workingKey,
                            qint64 narrativeKey, bool showError = true);
// An ancestor of the GEDCOM working database: by its row Id, or by its
// GEDCOM id. Null without a profile object, without a working
// database, on a failed read or when no row matches.
RowSetPtr ToAncestor(const std::shared_ptr<Profile>& profile, Database* gedcomDb, qint64 ancestorId, bool byRowId);

}  // namespace AhnentafelMethods
