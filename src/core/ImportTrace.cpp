/*
 * Keeps a database row for each running import, so that one cut short can be reported later. Begin
 * gives the row's id, which Lines and End take to update and delete it; TakeInterrupted turns the
 * rows that remain into notices and clears them.
 */
#include "core/ImportTrace.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

#include "core/Database.h"

namespace ImportTrace {

qint64 Begin(Database& db, qint64 profileId, const QString& file) {
  return db.AddRow(QStringLiteral("ImportsUnderWay"),
                   DatabaseRow()
                       .Set("ProfileId", profileId)
                       .Set("ImportFile", QDir::toNativeSeparators(file))
                       .Set("LinesRead", 0)
                       .Set("DateStarted", QDateTime::currentDateTime().toString(Qt::ISODate)));
}

bool Lines(Database& db, qint64 id, qint64 lines) {
  // A negative id means Begin wrote no row; that counts as success, so the import can go on
  // without its trace.
  if (id < 0) return true;
  return db.Execute(QStringLiteral("Update ImportsUnderWay set LinesRead = ? where Id = ?"), {lines, id});
}

bool End(Database& db, qint64 id) {
  return id < 0 || db.Execute(QStringLiteral("Delete from ImportsUnderWay where Id = ?"), {id});
}

bool Pending(Database& db) {
  RowSetPtr rs = db.Select(QStringLiteral("Select 1 from ImportsUnderWay limit 1"));
  return rs && !rs->IsEmpty();
}

QStringList TakeInterrupted(Database& db) {
  QStringList notices;
  // The left join keeps an import whose profile is gone; its notice then leaves out the profile's
  // name.
  RowSetPtr rs = db.Select(QStringLiteral(
      "Select u.ImportFile, u.LinesRead, p.Name from ImportsUnderWay u left join Profiles p on p.Id = u.ProfileId "
      "order by u.Id"));
  const QLocale english(QLocale::English);
  for (int i = 0; rs && i < rs->RowCount(); ++i) {
    const qint64 lines = rs->At(i, 1).IntegerValue();
    const QString profile = rs->At(i, 2).StringValue();
    // The texts go in through one arg call, so a %1 within a file name is not replaced in turn.
    // 12345 reads as "12,345 lines" and 1 as "1 line".
    notices << QStringLiteral("The import of %1%2 stopped after %3 %4.  Import the file again to complete it.")
                   .arg(rs->At(i, 0).StringValue(), profile.isEmpty() ? QString() : QStringLiteral(" for ") + profile,
                        english.toString(lines), lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
  }
  // After a failed read there are no notices, and the rows stay for a later call.
  if (!notices.isEmpty()) db.Execute(QStringLiteral("Delete from ImportsUnderWay"));
  return notices;
}

}  // namespace ImportTrace
