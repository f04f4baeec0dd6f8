/*
 * Edits the StatusCodes table and keeps the application's in-memory status list in step with it.
 * Rename and hide share one helper that checks for the row, writes and rebuilds; add, delete and
 * reset do their own writes. Each successful change ends in SetupStatusCodes, and a failed one
 * returns before it, so the list is rebuilt only after the table has changed.
 */
#include "model/StatusCodeMethods.h"

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"

namespace StatusCodeMethods {

namespace {
// Runs one write on the status row of the code; false without such a row.
bool UpdateStatus(qint64 code, const QString& sql, const QVariant& value, const QString& context) {
  Application& app = App();
  if (!OpenDb()) return false;
  // An UPDATE that matches no row still succeeds, so the row is looked up first to let an unknown
  // code return false.
  RowSetPtr rs = GetData(QStringLiteral("Select Id from StatusCodes where StatusCode = ?"), {code});
  if (!rs) return false;
  // The value is bound before the code, so the SQL passed in must have its SET placeholder first
  // and its WHERE placeholder second.
  if (!Db()->Execute(sql, {value, code})) {
    FileMethods::myDatabaseException(context, Db()->LastError(), false);
    return false;
  }
  app.SetupStatusCodes();
  return true;
}
}  // namespace

std::vector<StatusRow> ToStatusRows() {
  std::vector<StatusRow> rows;
  // Id breaks ties, so rows sharing a code come out in a stable order.
  RowSetPtr rs = GetData(QStringLiteral("Select * from StatusCodes Order By StatusCode, Id"));
  if (!rs) return rows;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
    rows.push_back({rs->Column(QStringLiteral("StatusCode")).IntegerValue(),
                    rs->Column(QStringLiteral("StatusName")).StringValue(),
                    rs->Column(QStringLiteral("isHidden")).BooleanValue(),
                    rs->Column(QStringLiteral("NoDelete")).BooleanValue()});
  return rows;
}

bool RenameStatus(qint64 code, const QString& name) {
  return UpdateStatus(code, QStringLiteral("Update StatusCodes set StatusName = ? where StatusCode = ?"), name,
                      QStringLiteral("StatusControl/Rename"));
}

bool SetStatusHidden(qint64 code, bool hidden) {
  return UpdateStatus(code, QStringLiteral("Update StatusCodes set isHidden = ? where StatusCode = ?"), hidden ? 1 : 0,
                      QStringLiteral("StatusControl/Hide"));
}

qint64 AddStatus() {
  Application& app = App();
  if (!OpenDb()) return -1;
  RowSetPtr rs = Db()->Select(QStringLiteral("Select StatusCode from StatusCodes where StatusCode between 1 and 99"));
  // Only a null result counts as a failure; a result without rows leaves the set empty and code 1
  // is chosen.
  if (!rs) {
    FileMethods::myDatabaseException(QStringLiteral("StatusControl/AddStatus"), Db()->LastError(), false);
    return -1;
  }
  QSet<qint64> used;
  for (int r = 0; r < rs->RowCount(); ++r) used.insert(rs->At(r, 0).IntegerValue());
  // The lowest gap wins: with 1, 2 and 4 used, the new status gets 3. Code 0 is never handed out,
  // as DeleteStatus moves relatives there.
  for (qint64 code = 1; code <= 99; ++code) {
    if (used.contains(code)) continue;
    const qint64 id =
        Db()->AddRow(QStringLiteral("StatusCodes"), DatabaseRow()
                                                        .Set(QStringLiteral("StatusCode"), code)
                                                        .Set(QStringLiteral("StatusName"), QStringLiteral("Name Me"))
                                                        .Set(QStringLiteral("NoDelete"), false)
                                                        .Set(QStringLiteral("isHidden"), false));
    if (id < 0) {
      FileMethods::myDatabaseException(QStringLiteral("StatusControl/AddStatus"), Db()->LastError(), false);
      return -1;
    }
    // The pages read names through the rebuilt list.
    app.SetupStatusCodes();
    return code;
  }
  // All 99 codes are taken; unlike the failures above, this is not reported.
  return -1;
}

bool DeleteStatus(qint64 code) {
  Application& app = App();
  if (!OpenDb()) return false;
  const QString today = Utilities::LocalToday().toString(QStringLiteral("yyyy-MM-dd"));
  Transaction tx(*Db());
  // The chain stops at the first failure, and Commit is its last link, so a failed commit is also
  // rolled back and reported.
  const bool ok = tx.IsActive() &&
                  Db()->Execute(QStringLiteral("Update Relatives set Status = 0, StatusDate = ? where Status = ?"),
                                {today, code}) &&
                  Db()->Execute(QStringLiteral("Delete from StatusCodes where StatusCode = ?"), {code}) && tx.Commit();
  if (!ok) {
    // Copied before the rollback, which runs on the same connection and could replace the last
    // error.
    const DatabaseError error = Db()->LastError();
    tx.Rollback();
    FileMethods::myDatabaseException(QStringLiteral("StatusControl/DeleteStatus"), error, false);
    return false;
  }
  app.SetupStatusCodes();
  return true;
}

void ResetDefaults() {
  Application& app = App();
  if (!OpenDb()) return;
  // Nothing here inserts the defaults: SetupStatusCodes has to run after the delete, when it finds
  // the table empty.
  if (!dbExecute(QStringLiteral("Delete from StatusCodes"))) return;
  app.SetupStatusCodes();
}

}  // namespace StatusCodeMethods
