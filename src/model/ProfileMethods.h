#pragma once
// Profile lookups, the per-profile links of relatives and segments, and the
// data work of deleting a profile and of linking existing segments to one.

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/Database.h"

class Profile;

namespace ProfileMethods {

// ---- Lookups
// The profile's own relative record, or -1.
qint64 GetProfileRelativeId(qint64 profileId);
// The profile whose own relative this is, or -1.
qint64 toProfileId(qint64 relativeId);
// The profile whose own relative holds the kit key (exact text, any
// source; only the first stored row counts), or -1.
qint64 ToProfileId(const QString& kitKey);
// A profile's kit key in the form the profiles page stores it: at GEDmatch
// upper-cased and without surrounding blanks, at any other source exactly
// as given. The source is named as the source list names it.
QString ToStoredKitKey(const QString& sourceName, const QString& key);
// A kit from a file, a copied page or the keyboard as the source's key rows
// hold it: the stored form (on a file the open could not bring into that
// form, the kit as written when only that is stored; while an older file's
// kits are being brought into it, KitKeys::Stored). Only GEDmatch kits can
// differ; other sources' keys are exact.
QString ToHeldKitKey(qint64 sourceCode, const QString& key);
// The profile row by name (selector 0) or by decimal id (selector 5).
RowSetPtr ToProfile(const QString& text, int selector);
QString ToProfileName(qint64 profileId);
QString ToProfileInitials(qint64 profileId);
// The profile's flag that its imports may only update known relatives.
bool ToProfileImportExistingOnly(qint64 profileId);
// True unless another profile also has a link to the relative.
bool IsOnlyProfile(qint64 relativeId, qint64 profileId);

// ---- Per-profile links
QString GetProfileMRCANote(qint64 profileId, qint64 relativeId);
QString GetProfileSide(qint64 profileId, qint64 relativeId);
// The profile's linked relatives; with applyMinimum only those whose
// shared cM with the profile's own relative reaches the minimum total
// preference, or is unknown (0).
std::vector<qint64> GetProfileRelatives(const std::shared_ptr<Profile>& profile, bool applyMinimum);

bool IsCurrentProfilesRelative(const std::shared_ptr<Profile>& profile, qint64 relativeId);
// True when a profile has this relative as its own record; with showMessage
// it first says so.
bool IsProfileRelative(qint64 relativeId, bool showMessage);
// Every profile's own relative record, in one read: empty after a failed
// read (as IsProfileRelative then answers false), which is reported under
// the caller's context.
QSet<qint64> ProfileRelativeIds(const QString& errorContext = QStringLiteral("App.GetData"));
// True when the profile's ancestors carry the group (case ignored).
bool isProfileGroup(const std::shared_ptr<Profile>& profile, const QString& groupName);
// True when the profile's ancestors carry the surname's standard form.
bool isProfileSurname(const std::shared_ptr<Profile>& profile, const QString& surname);
// The relative's links for one profile, or for every profile when negative.
RowSetPtr ToProfileToRelative(qint64 relativeId, qint64 profileId);
// Writes one text column (FamilyGroup, Relationship, MRCANote or Side) of
// the relative's link to the profile (none below 0). Returns the
// value, or the empty text after a database error.
QString SetP2RField(qint64 relativeId, const QString& column, const QString& value, qint64 profileId);
// Writes one column of the segment's link to the profile: a side becomes one
// of "MPB?I" ("?" for anything else), isConfirmed and isHidden Booleans.
// Returns what was stored for Side, the value otherwise; the empty text when
// there is no link, for a column the link lacks, or after a database error.
QString SetProfile2MatchField(qint64 profileId, qint64 matchId, const QString& column, const QString& value);
// Removes the relative's link to the profile (none below 0) unless
// the profile still sees a segment of the relative.
bool RemoveRTP(qint64 relativeId, qint64 profileId);

// ---- Profile deletion
// Deletes the profile and its rows of the per-profile tables in one
// transaction; its own relative stays as an ordinary relative with its keys,
// segments and ancestors. A database error is reported and undoes the
// whole delete (Failed). Afterwards the profile list and the selector are
// reloaded; the caller chooses the profile that follows a deleted current one.
enum class Deletion { Failed, Deleted, CurrentDeleted };
Deletion DeleteProfile(qint64 profileId, const std::shared_ptr<Profile>& profile);

// ---- Linking existing segments and relatives to a profile
// Gives every relative that shares a segment with the profile's own
// relative (and that relative itself) a link to the profile, and each such
// segment on a real chromosome a segment link, where they are missing;
// summarize(relative) then recomputes that relative's totals. Runs in one
// transaction, reports progress (done, total) and the status line, reloads
// the relative list once and shows "<n> relatives connected to profile".
// Returns n, or -1 when no profile is given or a database error undid
// the run (reported).
using LinkProgress = std::function<void(int done, int total)>;
qint64 LinkProfileSegments(qint64 profileId, qint64 relativeId, const std::function<void(qint64)>& summarize,
                           const LinkProgress& progress = {});

}  // namespace ProfileMethods
