// The group choices of the pop-ups, and the region check.

#include "core/ProjectDatabase.h"
#include "core/TableStamps.h"
#include "model/GroupInternal.h"
#include "model/GroupMethods.h"

namespace GroupMethods {

using namespace detail;

QStringList ToGroupChoices(const std::shared_ptr<Profile>& current, const QString& controlName) {
  QStringList choices;
  if (!current) return choices;
  const bool family = controlName == QLatin1String("FamilyGroup");
  // A profile's groups come from the index of the links that carry one (the
  // term Length(...) > 0 is the index's own); the list is kept until the
  // table changes.
  struct Kept {
    quint64 stamp = 0;
    QStringList choices;
  };
  static QHash<QPair<bool, qint64>, Kept> kept;
  const quint64 stamp = Db() ? TableStamps::Of(*Db(), family ? "ProfileToRelative" : "ProfileToMatches") : 0;
  const QPair<bool, qint64> key(family, current->Id);
  const auto hit = kept.constFind(key);
  if (stamp != 0 && hit != kept.constEnd() && hit->stamp == stamp) return hit->choices;
  // Without that index the names come from every link of the profile: on
  // an older file, while the index is built beside the window, the
  // pop-up lists no group yet (and keeps nothing), rather than hold the
  // window.
  if (App().IndexPending(family ? QStringLiteral("FamilyGroupIdx") : QStringLiteral("GroupLinkIdx"))) return choices;
  // The distinct names only: a profile can have many thousand segments.
  RowSetPtr rs =
      GetData(family ? QStringLiteral("Select distinct FamilyGroup from ProfileToRelative where ProfileId = ? and "
                                      "Length(FamilyGroup) > 0 Order By FamilyGroup")
                     : QStringLiteral("Select distinct GroupName from ProfileToMatches where ProfileId = ? and "
                                      "Length(GroupName) > 0 Order By GroupName"),
              {current->Id});
  if (!rs) {
    if (stamp != 0 && !Db()->LastFailed()) kept.insert(key, {stamp, choices});
    return choices;
  }
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString value = rs->ColumnAt(0).StringValue();
    // Names that differ in letter case only count once when they meet.
    if (!choices.isEmpty() && choices.last().compare(value, Qt::CaseInsensitive) == 0) continue;
    choices << value;
  }
  if (stamp != 0) kept.insert(key, {stamp, choices});
  return choices;
}

void LoadGroups(const std::shared_ptr<Profile>& current, GroupPopup& popup) {
  if (popup.RowCount() > 1) return;  // loaded: keeps its rows and selection
  const QString name = popup.Name();
  popup.RemoveAllRows();
  popup.AddRow(name == QLatin1String("btnSelectGroup") ? QStringLiteral("Select Segment Group")
                                                       : QStringLiteral("Select Group"));
  popup.SetListIndex(0);
  if (!current) return;
  const QStringList choices = ToGroupChoices(current, name);
  if (choices.isEmpty()) return;
  for (const QString& choice : choices) popup.AddRow(choice);
  if (name == QLatin1String("FamilyGroup")) {
    popup.RemoveRow(0);
    popup.SetListIndex(-1);
  }
}

void ResetGroups() { Q_EMIT App().Events().GroupsChanged(); }

bool isValidRegion(const QString& region) {
  if (region.split(QLatin1Char(',')).size() != 3) return false;
  RowSetPtr rs = GetData(QStringLiteral("Select Id from Locations where Location = ? Limit 1"), {region});
  return rs != nullptr;
}

}  // namespace GroupMethods
