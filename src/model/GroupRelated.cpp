// Groups and relatives related to a group along the ahnentafel.

#include <QSet>
#include <deque>

#include "common/StringFunctions.h"
#include "core/ProjectDatabase.h"
#include "model/GroupInternal.h"
#include "model/GroupMethods.h"
#include "model/ProfileMethods.h"

namespace GroupMethods {

using namespace detail;

// Gathers the names and relatives tied to a group by walking ahnentafel numbers: doubling leads up
// to ancestors, halving leads down to entry 1. Walks over group names load the entries once and
// run in memory, and GetValidGroups joins the upward and downward results. The column lookup
// differs in that it works in the one list behind sn(), which it clears at the start of each call.
QStringList GetAncestorGroups(const std::shared_ptr<Profile>& current, qint64 seq) {
  QStringList list;
  if (!current || seq < 1) return list;
  // The whole ahnentafel in one read; the walk itself runs in memory.
  const QHash<qint64, Entry> entries = LoadEntries(current->RelativeId);
  const auto start = entries.constFind(seq);
  if (start == entries.constEnd()) return list;
  list << start->groupName;
  std::deque<qint64> queue;
  if (HasParentNumbers(seq)) queue.insert(queue.end(), {2 * seq, 2 * seq + 1});
  while (!queue.empty()) {
    // Taking from the front and adding at the back goes generation by generation: from 2 the order
    // is 4, 5, then 8 to 11.
    const qint64 n = queue.front();
    queue.pop_front();
    const auto it = entries.constFind(n);
    if (it == entries.constEnd()) continue;  // a missing entry ends its branch
    // The hyphen test only decides what is listed; the walk still continues through an entry whose
    // name has none.
    if (it->groupName.contains(QLatin1Char('-'))) list << it->groupName;
    if (HasParentNumbers(n)) queue.insert(queue.end(), {2 * n, 2 * n + 1});
  }
  return list;
}

// The given name comes first even when no entry carries it, so the result is never empty.
QStringList GetAssociatedGroups(qint64 relativeId, const QString& groupName, bool profileOnly) {
  QStringList list{groupName};
  if (profileOnly && ProfileMethods::IsProfileRelative(relativeId, false)) return list;
  RowSetPtr rs = GetData(
      QStringLiteral("Select Seq from Ahnentafels where RelativeId = ? and GroupName = ? Order By Seq, Id Limit 1"),
      {relativeId, groupName});
  if (!rs) return list;
  qint64 n = rs->ColumnAt(0).IntegerValue();
  if (n <= 1) return list;
  const QHash<qint64, Entry> entries = LoadEntries(relativeId);
  // From 11 this visits 5, 2 and 1, entry 1 included. A missing entry is skipped and the walk goes
  // on, unlike the upward walk, where it ends the branch.
  while (n > 1) {
    n /= 2;
    const auto it = entries.constFind(n);
    if (it != entries.constEnd()) list << it->groupName;
  }
  return list;
}

// Returns a reference to the shared list, so a caller that needs the values after another call
// must copy them.
QStringList& GetAssociatedGrpData(const std::shared_ptr<Profile>& current, const QString& groupName,
                                  const QString& column) {
  QStringList& list = sn();
  list.clear();
  if (!current || groupName.trimmed().isEmpty()) return list;
  RowSetPtr rs = GetData(
      QStringLiteral("Select * from Ahnentafels where RelativeId = ? and GroupName = ? Order By Seq, Id Limit 1"),
      {current->RelativeId, groupName});
  if (!rs) return list;
  const qint64 s = rs->Column(QStringLiteral("Seq")).IntegerValue();
  if (s < 1) return list;
  const bool surnames = column.compare(QLatin1String("Surname"), Qt::CaseInsensitive) == 0;
  const QString stored = AhnentafelColumn(column);
  const QString own =
      stored.isEmpty() ? QString() : StringFunctions::toAlpha(rs->Column(stored).StringValue(), QStringLiteral("-"));
  // For surnames, s = 6 adds the names for 6, 3 and 1.
  for (qint64 n = s; n >= 1; n /= 2) {
    if (surnames) {
      list << GetStdSurname(current, n);
    } else {
      list << own;
      break;  // the same value at every step; one copy survives the sort
    }
  }
  // Both parent branches must run before the sort below, so that whatever they add to the shared
  // list is ordered and cleared of repeats too.
  if (HasParentNumbers(s)) {
    GetParents(current, 2 * s, 99999, column);
    GetParents(current, 2 * s + 1, 99999, column);
  }
  list.sort(Qt::CaseInsensitive);
  // Sorting without regard to case put equal names side by side. Going from the end keeps the
  // indexes still to be visited valid after a removal.
  for (int i = list.size() - 1; i > 0; --i) {
    if (list[i].compare(list[i - 1], Qt::CaseInsensitive) == 0) list.removeAt(i);
  }
  if (column.compare(QLatin1String("GroupName"), Qt::CaseInsensitive) == 0) {
    for (int i = list.size() - 1; i >= 0; --i) {
      if (!list[i].contains(QLatin1Char('-'))) list.removeAt(i);
    }
  }
  return list;
}

QStringList GetValidGroups(const std::shared_ptr<Profile>& current, const QString& groupName) {
  if (!current) return {};
  QStringList list = GetAssociatedGroups(current->RelativeId, groupName, false);
  const qint64 s = toGroupSeq(current->Id, groupName);
  // When the group has no entry, s is -1 and this adds nothing, which leaves just the given name.
  list << GetAncestorGroups(current, s);
  StringFunctions::ToSortedList(list);
  return list;
}

QList<qint64> GetGroupRelatives(const std::shared_ptr<Profile>& current, const QString& groupName) {
  QList<qint64> ids;
  QSet<qint64> seen;
  if (!current) return ids;
  RowSetPtr rs =
      GetData(QStringLiteral("Select RelativeId from ProfileToMatches where ProfileId = ? and GroupName = ?"),
              {current->Id, groupName});
  if (!rs) return ids;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const qint64 id = rs->ColumnAt(0).IntegerValue();
    // A relative can have several matches in the group; each id is kept once, at its first
    // appearance.
    if (!seen.contains(id)) {
      seen.insert(id);
      ids << id;
    }
  }
  return ids;
}

}  // namespace GroupMethods
