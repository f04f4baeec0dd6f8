#pragma once
// Surname, place and list normalisation shared by the ancestor entries and
// the relative record.

#include <QString>

namespace AhnentafelMethods {
// The surname reduced to letters and blanks, "unknown" and "private"
// removed, in title case.
QString FixSurname(const QString& surname);
// The standard surname of the dictionary, or the cleaned surname.
QString ToStdSurname(const QString& surname);
// Every hyphen-separated piece in title case.
QString toHypenCaps(const QString& text);
// The standard place: at most town, county, state, country.
QString toStdLocation(const QString& place, bool force);
QString toCountry(const QString& part);
QString toCounty(const QString& part);
QString toState(const QString& part, bool force);
// The last three parts of a place.
QString toRegion(const QString& place);
// Cleaned, sorted, de-duplicated ethnicity entries joined with ";".
QString ToEthnicity(const QString& text);
// Region keys of the places in a free text, sorted, joined with ";".
QString ToFamilyLocations(const QString& text);
}  // namespace AhnentafelMethods
