/*
 * Runs SQL on the Profiles, MatchKeys and ImportList tables and hands back plain structs, ids or
 * success flags. No state is kept here between calls; everything goes through the shared open
 * database. A null row set from GetData can mean no rows or a failed read, so the functions where
 * that matters ask LastFailed before treating null as "none". A new person does not get a direct
 * insert but goes through Relative::AddRelativeToDatabase, which applies the import rules held in
 * the shared options. The row ids that FindKeyHolder collects are in the form MoveKeyRows takes.
 */
#include "model/ProfilePageData.h"

#include <algorithm>

#include "common/FileMethods.h"
#include "core/Database.h"
#include "core/KitKeys.h"
#include "core/MainHooks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/Relative.h"
#include "model/RelativeMethods.h"

namespace ProfilePageData {

namespace {
// Passes on the database's last error, so call it straight after the failed statement, before
// another one can replace that error.
void Report(const QString& context) { FileMethods::myDatabaseException(context, Db()->LastError(), false); }
// RelativeId refers to Relatives: "none" is stored as NULL, never as -1.
QVariant OwnRelative(qint64 relativeId) { return relativeId >= 0 ? QVariant(relativeId) : QVariant(); }
}  // namespace

std::optional<std::vector<ProfileEntry>> ProfileList() {
  if (!OpenDb()) return std::nullopt;
  RowSetPtr rs = GetData(QStringLiteral("SELECT Id, Name, RelativeId FROM Profiles Order By ProfileOrder, Id"));
  // Null without a failure is an empty table and gives an empty list, which callers can tell from
  // the nothing of a failed read.
  if (!rs && Db()->LastFailed()) return std::nullopt;
  std::vector<ProfileEntry> out;
  if (rs) {
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
      out.push_back({rs->ColumnAt(0).IntegerValue(), rs->ColumnAt(1).StringValue(),
                     rs->ColumnAt(2).IsNull() ? -1 : rs->ColumnAt(2).IntegerValue()});
  }
  return out;
}

std::optional<ProfileFields> ReadProfile(qint64 profileId) {
  if (!OpenDb()) return std::nullopt;
  RowSetPtr rs = GetData(QStringLiteral("SELECT * FROM Profiles WHERE Id = ?"), {profileId});
  if (!rs) return std::nullopt;
  ProfileFields f;
  f.name = rs->Column(QStringLiteral("Name")).StringValue();
  f.initials = rs->Column(QStringLiteral("ProfileInitials")).StringValue();
  f.comments = rs->Column(QStringLiteral("Comments")).StringValue();
  f.existingOnly = rs->Column(QStringLiteral("ImportExistingOnly")).BooleanValue();
  const FieldValue rel = rs->Column(QStringLiteral("RelativeId"));
  f.relativeId = rel.IsNull() ? -1 : rel.IntegerValue();
  return f;
}

// With 3 listed rows and a highest stored position of 7, the candidates are 4 and 8, and 8 is
// taken. After a renumbering to 0, 1, 2 they are 4 and 3, so 4 is taken; the gap does no harm, as
// only the order counts.
qint64 NextProfileOrder(int listedRows) {
  qint64 next = listedRows + 1;
  RowSetPtr rs = GetData(QStringLiteral("SELECT Max(ProfileOrder) FROM Profiles"));
  // Max over an empty table still gives one row, holding NULL; the count of listed rows then
  // decides alone.
  if (rs && !rs->ColumnAt(0).IsNull()) next = std::max(next, rs->ColumnAt(0).IntegerValue() + 1);
  return next;
}

SaveOutcome SaveProfileRow(qint64& profileId, qint64& relativeId, const ProfileFields& form, int listedRows) {
  if (!OpenDb()) return SaveOutcome::Failed;
  RowSetPtr rs = GetData(QStringLiteral("SELECT * FROM Profiles WHERE Id = ?"), {profileId});
  // Null without a failure means there is no such profile and leads to the insert below. Without
  // this test a failed read would add a second profile.
  if (!rs && Db()->LastFailed()) return SaveOutcome::Failed;  // reported by GetData
  SaveOutcome outcome;
  if (rs) {
    rs->EditRow();
    rs->SetColumn(QStringLiteral("Name"), form.name);
    rs->SetColumn(QStringLiteral("ProfileInitials"), form.initials);
    rs->SetColumn(QStringLiteral("Comments"), form.comments);
    rs->SetColumn(QStringLiteral("ImportExistingOnly"), form.existingOnly);
    const FieldValue stored = rs->Column(QStringLiteral("RelativeId"));
    // A stored -1 counts as no own relative, just like NULL. A relative that is already stored
    // wins over the caller's, so saving the form cannot swap a profile's person.
    if (stored.IsNull() || stored.IntegerValue() == -1) {
      rs->SetColumn(QStringLiteral("RelativeId"), OwnRelative(relativeId));
    } else {
      relativeId = stored.IntegerValue();
    }
    if (!rs->SaveRow()) {
      Report(QString());
      return SaveOutcome::Failed;
    }
    outcome = SaveOutcome::Updated;
  } else {
    DatabaseRow row;
    row.Set(QStringLiteral("Name"), form.name)
        .Set(QStringLiteral("ProfileInitials"), form.initials)
        .Set(QStringLiteral("Comments"), form.comments)
        .Set(QStringLiteral("ImportExistingOnly"), form.existingOnly)
        .Set(QStringLiteral("RelativeId"), OwnRelative(relativeId))
        .Set(QStringLiteral("ProfileOrder"), NextProfileOrder(listedRows));
    const qint64 id = Db()->AddRow(QStringLiteral("Profiles"), row);
    if (id < 0) {
      Report(QString());
      return SaveOutcome::Failed;
    }
    // Set only once the insert has succeeded, so the caller's id stays usable after a failure.
    profileId = id;
    outcome = SaveOutcome::Added;
  }
  // By now relativeId is the one the row holds, which on an update may differ from the one passed
  // in. The profile is already saved, so the outcome does not depend on this mark.
  if (relativeId >= 0)
    RelativeMethods::SetRelativeField(relativeId, QStringLiteral("isProfileRelative"), QStringLiteral("True"), -1);
  return outcome;
}

// For ids {7, 3, 9}, profile 7 gets position 0, profile 3 gets 1 and profile 9 gets 2. An id
// without a row updates nothing and is no error, but its position stays unused.
bool RenumberProfiles(const std::vector<qint64>& ids) {
  if (!OpenDb()) return false;
  Transaction tx(*Db());
  if (!tx.IsActive()) {
    Report(QString());
    return false;
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    if (!Db()->Execute(QStringLiteral("UPDATE Profiles SET ProfileOrder = ? WHERE Id = ?"),
                       {static_cast<qint64>(i), ids[i]})) {
      Report(QString());
      // Leaving before Commit gives up the positions already written in this loop.
      return false;
    }
  }
  if (!tx.Commit()) {
    Report(QString());
    return false;
  }
  return true;
}

// The key is looked up in the form the source's rows hold, so a kit typed differently can still be
// found. Relative and name come from the row with the lowest Id, while rowIds takes in every
// matching row.
std::optional<KeyHolder> FindKeyHolder(const QString& key, int source) {
  if (!OpenDb()) return std::nullopt;
  RowSetPtr rs =
      GetData(QStringLiteral(
                  "Select Id, RelativeId, MatchName from MatchKeys where MatchSource = ? and MatchKey = ? Order By Id"),
              {source, KitKeys::Stored(source, key)});
  if (!rs && Db()->LastFailed()) return std::nullopt;
  KeyHolder h;
  if (rs) {
    h.relativeId = rs->ColumnAt(1).IntegerValue();
    h.matchName = rs->ColumnAt(2).StringValue();
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
      h.rowIds.push_back(rs->ColumnAt(0).IntegerValue());
  }
  return h;
}

// A failed read also gives false here, as only a returned row counts.
bool HasKeyAtSource(qint64 relativeId, int source) {
  if (!OpenDb() || relativeId < 0) return false;
  return GetData(QStringLiteral("Select Id from MatchKeys where RelativeId = ? and MatchSource = ?"),
                 {relativeId, source}) != nullptr;
}

bool MarkPrimary(qint64 matchKeyId) {
  return dbExecute(QStringLiteral("Update MatchKeys set isPrimaryKey = 1 where Id = ?"), {matchKeyId});
}

bool MoveKeyRows(const std::vector<qint64>& rowIds, qint64 relativeId) {
  if (!OpenDb()) return false;
  Transaction tx(*Db());
  for (qint64 id : rowIds) {
    if (!dbExecute(QStringLiteral("Update MatchKeys set RelativeId = ? where Id = ?"), {relativeId, id})) return false;
  }
  return tx.Commit();
}

void AddMatchKeys(qint64 relativeId, int source, const QString& typedKey) {
  // Bring the key into its form before the empty test and the lookup, so that the test, the search
  // and the stored row all use the same text.
  const QString key = KitKeys::Form(source, typedKey);
  if (!OpenDb() || key.isEmpty() || relativeId == -1) return;
  if (RelativeMethods::ToRelativeId(key, source) != -1) return;
  if (Db()->LastFailed()) return;  // a failed lookup is no free key
  DatabaseRow row;
  row.Set(QStringLiteral("MatchSource"), source)
      .Set(QStringLiteral("MatchKey"), key)
      .Set(QStringLiteral("RelativeId"), relativeId)
      .Set(QStringLiteral("isPrimaryKey"), true);
  if (Db()->AddRow(QStringLiteral("MatchKeys"), row) < 0) Report(QStringLiteral("Profile/Add Match Key"));
}

std::vector<KitKey> ProfileKeys(qint64 relativeId) {
  std::vector<KitKey> out;
  if (!OpenDb() || relativeId < 0) return out;
  RowSetPtr rs = GetData(QStringLiteral("Select * from MatchKeys where RelativeId = ?"), {relativeId});
  if (!rs) return out;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const int source = static_cast<int>(rs->Column(QStringLiteral("MatchSource")).IntegerValue());
    // Rows without the primary flag, or with a source code of 0 or below, are left out.
    if (!rs->Column(QStringLiteral("isPrimaryKey")).BooleanValue() || source <= 0) continue;
    out.push_back({rs->Column(QStringLiteral("Id")).IntegerValue(), source,
                   rs->Column(QStringLiteral("MatchKey")).StringValue()});
  }
  return out;
}

bool RemoveKey(qint64 matchKeyId) {
  return dbExecute(QStringLiteral("Delete from MatchKeys where Id = ?"), {matchKeyId});
}

// If the key already belongs to a relative, AddRelativeToDatabase updates that relative and
// returns its id, so the result is not necessarily a new record.
qint64 CreateProfileRelative(const std::shared_ptr<Profile>& current, const QString& name, const QString& key,
                             int source, QString* error) {
  auto attempt = [&](const std::shared_ptr<Profile>& profile) {
    Relative r;
    // Constructor clears the name, the source and the error text, so it has to run before the
    // fields are filled. Each attempt starts from a fresh Relative because storing changes the
    // object's own fields.
    r.Constructor();
    r.RelativeName = name;
    r.PrimaryKey = key;
    r.DataSource = source;
    r.isProfileRelative = true;
    const qint64 id = r.AddRelativeToDatabase(profile, true);
    if (error) *error = r.ErrorMsg;
    return id;
  };
  qint64 id = attempt(current);
  // The retry hangs on the exact text that AddRelativeToDatabase sets; changing it there would end
  // the retry. The reason is read through error, so a caller passing null gets the first result
  // only. Other refusals, such as a blank key, are final.
  if (id >= 0 || !error || *error != QLatin1String("New Relative Skipped") || !App().Options) return id;
  // The skip is meant for matches an import brings, not for the tested
  // person: add it without the option and without the current profile's
  // existing-only flag, then put the option back.
  const bool addRelatives = App().Options->ImportAddRelatives;
  // AddRelativeToDatabase reads this option from the shared options, not from an argument, so it
  // is switched just around the one call.
  App().Options->ImportAddRelatives = true;
  id = attempt(nullptr);
  App().Options->ImportAddRelatives = addRelatives;
  return id;
}

std::vector<ImportEntry> ImportHistory(qint64 profileId) {
  std::vector<ImportEntry> out;
  if (!OpenDb()) return out;
  // Runs with the same ImportDate follow one another by ascending Id.
  RowSetPtr rs =
      GetData(QStringLiteral("Select * from ImportList where ProfileId = ? Order By ProfileId, ImportDate DESC, Id"),
              {profileId});
  if (!rs) return out;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    out.push_back(
        {rs->Column(QStringLiteral("Id")).IntegerValue(), rs->Column(QStringLiteral("TemplateName")).StringValue(),
         rs->Column(QStringLiteral("ImportDate")).StringValue(), rs->Column(QStringLiteral("Added")).IntegerValue(),
         rs->Column(QStringLiteral("ElapsedTime")).IntegerValue()});
  }
  return out;
}

bool DeleteImportEntry(qint64 entryId) {
  return dbExecute(QStringLiteral("Delete from ImportList where Id = ?"), {entryId});
}

}  // namespace ProfilePageData
