#pragma once
// Profile lookups and the per-profile links of relatives.

#include <QString>

#include "core/Database.h"

namespace ProfileMethods {
// The profile's own relative record, or -1.
qint64 GetProfileRelativeId(qint64 profileId);
qint64 toProfileRelativeId(qint64 profileId);
// The profile whose own relative this is, or -1.
qint64 toProfileId(qint64 relativeId);
QString ToProfileInitials(qint64 profileId);
// The profile's flag that its imports may only update known relatives.
bool ToProfileImportExistingOnly(qint64 profileId);
// True when a profile has this relative as its own record; with showMessage
// it first says so.
bool IsProfileRelative(qint64 relativeId, bool showMessage);
// True when the current profile's ancestors carry the surname's standard form.
bool isProfileSurname(const QString& surname);
// The relative's links for one profile, or for every profile when negative.
RowSetPtr ToProfileToRelative(qint64 relativeId, qint64 profileId);
// Writes one text column (FamilyGroup, Relationship, MRCANote or Side) of
// the relative's link to the profile (-1: the current one). Returns the
// value, or the empty text after a database error.
QString SetP2RField(qint64 relativeId, const QString& column, const QString& value, qint64 profileId);
}  // namespace ProfileMethods
