/*
 * Looks up a relative's segments and match keys, and deletes a segment with its profile links.
 * Each lookup is one query with bound values, and a null row set from GetData becomes an empty
 * text or -1 where a plain value is returned. DeleteMatch writes two tables in one transaction, so
 * any return before its Commit undoes both deletes.
 */
#include "model/MatchMethods.h"

#include "common/FileMethods.h"
#include "core/KitKeys.h"
#include "core/ProjectDatabase.h"

namespace MatchMethods {

RowSetPtr ToMatches(qint64 relativeId) {
  return GetData(
      QStringLiteral("Select * from ProfileToMatches Left Outer Join Matches on ProfileToMatches.MatchId=Matches.Id "
                     "WHERE ProfileToMatches.RelativeId = ? Order By Chr, StartPoint, EndPoint, ProfileToMatches.Id"),
      {relativeId});
}

bool DeleteMatch(qint64 matchId) {
  if (!OpenDb()) return false;
  // The links and the segment go together: a segment that could not be
  // deleted keeps its links.
  Transaction t(*Db());
  if (!t.IsActive()) {
    FileMethods::myDatabaseException(QStringLiteral("DeleteMatch"), Db()->LastError(), false);
    return false;
  }
  if (!dbExecute(QStringLiteral("Delete from ProfileToMatches where MatchId = ?"), {matchId})) return false;
  if (!dbExecute(QStringLiteral("Delete from Matches where Id = ?"), {matchId})) return false;
  // The count belongs to the second delete, so it must be read before another statement runs. An
  // id with no Matches row gives 0: the call still commits, but returns false.
  const bool deleted = Db()->Changes() > 0;
  if (!t.Commit()) {
    FileMethods::myDatabaseException(QStringLiteral("DeleteMatch"), Db()->LastError(), false);
    return false;
  }
  return deleted;
}

RowSetPtr ToMatchKeyRecords(qint64 relativeId) {
  return GetData(QStringLiteral("SELECT * FROM MatchKeys WHERE RelativeId = ? Order By MatchSource, Id"), {relativeId});
}

QString toMatchKey(qint64 relativeId, qint64 source) {
  RowSetPtr rs = GetData(QStringLiteral("SELECT * FROM MatchKeys WHERE RelativeId = ? and MatchSource = ? Order By Id"),
                         {relativeId, source});
  if (!rs) return QString();
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    if (rs->Column(QStringLiteral("isPrimaryKey")).BooleanValue())
      return rs->Column(QStringLiteral("MatchKey")).StringValue();
  }
  return QString();
}

qint64 ToMatchKeyRelativeId(const QString& key, qint64 source) {
  if (source == -1) return -1;
  // The key is put through KitKeys::Stored for its source before it is compared. If several rows
  // match, the one with the lowest Id decides.
  RowSetPtr rs = GetData(QStringLiteral("SELECT * FROM MatchKeys WHERE MatchKey = ? and MatchSource = ? Order By Id"),
                         {KitKeys::Stored(source, key), source});
  if (!rs) return -1;
  return rs->Column(QStringLiteral("RelativeId")).IntegerValue();
}

}  // namespace MatchMethods
