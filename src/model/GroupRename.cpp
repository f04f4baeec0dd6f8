// Renaming a group across the current profile's tables.

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "core/Messages.h"
#include "core/ProjectDatabase.h"
#include "model/GroupInternal.h"
#include "model/GroupMethods.h"
#include "model/ProfileMethods.h"

namespace GroupMethods {

using namespace detail;

// Renames a group in four tables as one unit. ChangeGrpName cleans and checks the new name, opens
// a transaction and calls ChangeDBGroupName once per table, which picks a fixed statement by table
// and column and binds the values. The first false stops the run and rolls everything back. The
// name returned is the one the caller should go on using: the old one after a refusal or failure.
bool ChangeDBGroupName(const std::shared_ptr<Profile>& current, const QString& table, const QString& column,
                       const QString& oldName, const QString& newName) {
  if (!current || !OpenDb()) return false;
  // The statement text comes from this fixed list only.
  struct Target {
    const char* table;
    const char* column;
    const char* sql;
    // Chooses the id bound to the second placeholder: Ahnentafels rows belong to a relative, the
    // other tables' rows to a profile.
    bool byRelative;
  };
  // Each statement must take its values in the order new name, id, old name, because one Execute
  // call serves them all.
  static const Target kTargets[] = {
      {"ProfileToMatches", "GroupName",
       "Update ProfileToMatches set GroupName = ? where ProfileId = ? and lower(GroupName) = lower(?)", false},
      {"Narratives", "GroupName",
       "Update Narratives set GroupName = ? where ProfileId = ? and lower(GroupName) = lower(?)", false},
      {"Ahnentafels", "GroupName",
       "Update Ahnentafels set GroupName = ? where RelativeId = ? and lower(GroupName) = lower(?)", true},
      {"ProfileToRelative", "FamilyGroup",
       "Update ProfileToRelative set FamilyGroup = ? where ProfileId = ? and lower(FamilyGroup) = lower(?)", false},
  };
  for (const Target& t : kTargets) {
    if (table.compare(QLatin1String(t.table), Qt::CaseInsensitive) != 0 ||
        column.compare(QLatin1String(t.column), Qt::CaseInsensitive) != 0)
      continue;
    return Db()->Execute(QLatin1String(t.sql), {newName, t.byRelative ? current->RelativeId : current->Id, oldName});
  }
  // Setting an error here gives ChangeGrpName something to report when a pair is not in the list.
  Db()->SetError(1, QStringLiteral("no group column ") + table + QLatin1Char('.') + column);
  return false;
}

QString ChangeGrpName(const std::shared_ptr<Profile>& current, const QString& oldName, const QString& newName) {
  Application& app = App();
  // A change of letter case alone writes nothing: "Smith-1" to "SMITH-1" returns "Smith-1".
  if (oldName.compare(newName, Qt::CaseInsensitive) == 0) return oldName;
  const QString cleaned = StringFunctions::toAlphanumeric(newName, QStringLiteral("-"));
  // An entry without a group cannot be given one here.
  if (oldName.trimmed().isEmpty()) return cleaned;
  // The test is on the cleaned name, so input that loses all its characters in cleaning counts as
  // blank.
  if (cleaned.trimmed().isEmpty()) {
    Utilities::ShowMsg(app.Main().Window(), QStringLiteral("Group name must not be blank"));
    return oldName;
  }
  if (!current || !OpenDb()) return oldName;
  if (isGrpDuplicate(cleaned, ProfileMethods::GetProfileRelativeId(current->Id))) {
    Utilities::ShowMsg(app.Main().Window(),
                       QStringLiteral("Cannot change group name as it is already being used by this Profile"));
    return oldName;
  }
  if (Db()->LastFailed()) return oldName;  // the duplicate test could not be read (reported)

  app.Main().SetWaitCursor(true);
  // Every table or none: a half-renamed group would split its segments from
  // its entries.
  Transaction tx(*Db());
  // If the transaction did not start, the updates are skipped and control still reaches the
  // cleanup and the error report.
  bool ok = tx.IsActive();
  if (ok) {
    // Each pair must also stand in kTargets, or the whole rename fails.
    const std::pair<const char*, const char*> steps[] = {{"ProfileToMatches", "GroupName"},
                                                         {"Narratives", "GroupName"},
                                                         {"Ahnentafels", "GroupName"},
                                                         {"ProfileToRelative", "FamilyGroup"}};
    for (const auto& [table, column] : steps) {
      if (!ChangeDBGroupName(current, QLatin1String(table), QLatin1String(column), oldName, cleaned)) {
        ok = false;
        break;
      }
    }
  }
  // Read before Commit and Rollback, since later database calls may replace the last error.
  const DatabaseError error = Db()->LastError();
  if (ok) ok = tx.Commit();
  const DatabaseError commitError = Db()->LastError();
  if (!ok) tx.Rollback();
  app.Main().SetWaitCursor(false);
  // Runs after success and failure alike, so no return below this point can skip it.
  ClearGroupColorCache();
  if (!ok) {
    // The error from the failed step takes precedence; the commit's error is used when the steps
    // left none.
    FileMethods::myDatabaseException(QStringLiteral("ChangeDBGroupName"), error.IsError() ? error : commitError, false);
    return oldName;
  }
  return cleaned;
}

}  // namespace GroupMethods
