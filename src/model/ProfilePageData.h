#pragma once
// The reads and writes behind the profiles page: the profile list and one
// profile's row, its kit keys and own relative, the display order and the
// import history. Each answers the page without touching a widget.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Profile;

namespace ProfilePageData {

// ---- Profiles
struct ProfileEntry {
  qint64 id = -1;
  QString name;            // as stored
  qint64 relativeId = -1;  // the profile's own relative, whose pseudonym the name takes
};
// Every profile in display order; nothing after a database error (reported).
std::optional<std::vector<ProfileEntry>> ProfileList();

struct ProfileFields {
  QString name;
  QString initials;
  QString comments;
  bool existingOnly = false;
  qint64 relativeId = -1;
};
// The profile's row; nothing when it is missing or cannot be read.
std::optional<ProfileFields> ReadProfile(qint64 profileId);

// The display position a new profile takes: after every listed one and
// after the highest stored position, so two profiles never share one.
qint64 NextProfileOrder(int listedRows);

enum class SaveOutcome { Updated, Added, Failed };
// Updates the row of profileId, or adds a profile when there is none. An
// existing profile without an own relative takes relativeId; relativeId then
// holds the stored one. A new profile's Id is put into profileId. The own
// relative is marked as a profile's relative. A database error is reported
// (Failed) and leaves profileId as it was.
SaveOutcome SaveProfileRow(qint64& profileId, qint64& relativeId, const ProfileFields& form, int listedRows);

// Rewrites ProfileOrder as each profile's position in ids (0, 1, 2, ...),
// all or none. A profile that no longer exists is passed over.
bool RenumberProfiles(const std::vector<qint64>& ids);

// ---- Kit keys
struct KeyHolder {
  qint64 relativeId = -1;  // -1: nobody holds the key at that source
  QString matchName;       // of the first row
  std::vector<qint64> rowIds;
};
// The MatchKeys rows of that key at that source; nothing after a database
// error (reported), so no relative is created on a failed read.
std::optional<KeyHolder> FindKeyHolder(const QString& key, int source);
// True when the relative has any key row at the source, primary or not.
bool HasKeyAtSource(qint64 relativeId, int source);
bool MarkPrimary(qint64 matchKeyId);
// Moves the key rows to the relative, keeping their flags and names.
bool MoveKeyRows(const std::vector<qint64>& rowIds, qint64 relativeId);
// Adds the key as a primary key of the relative unless anyone already holds
// it at the source; nothing for an empty key or no relative.
void AddMatchKeys(qint64 relativeId, int source, const QString& key);

struct KitKey {
  qint64 id = -1;
  int source = 0;
  QString key;
};
// The relative's primary keys at real sources, in stored order.
std::vector<KitKey> ProfileKeys(qint64 relativeId);
bool RemoveKey(qint64 matchKeyId);

// Creates the profile's own relative with its first key, not linked to any
// profile. The person is the profile itself, so the import options that
// skip new relatives, and the current profile's existing-only flag, do not
// apply. -1 with the reason in error otherwise.
qint64 CreateProfileRelative(const std::shared_ptr<Profile>& profile, const QString& name, const QString& key,
                             int source, QString* error);

// ---- Import history
struct ImportEntry {
  qint64 id = -1;
  QString templateName;
  QString importDate;
  qint64 added = 0;
  qint64 elapsed = 0;
};
// The profile's import runs, newest first.
std::vector<ImportEntry> ImportHistory(qint64 profileId);
bool DeleteImportEntry(qint64 entryId);

}  // namespace ProfilePageData
