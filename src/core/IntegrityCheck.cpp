#include "core/IntegrityCheck.h"

#include <QFile>
#include <QFileInfo>

#include "core/Database.h"

namespace IntegrityCheck {

bool LeftOpen(const QString& path) {
  // The close of the last connection folds the WAL in and removes it.
  if (QFileInfo(path + QStringLiteral("-wal")).isFile()) return true;
  // The rollback journal is emptied at every commit. One whose header is
  // still blank was never synced, so nothing of its transaction reached the
  // file (SQLite leaves it be); the header is written before the file is.
  QFile journal(path + QStringLiteral("-journal"));
  char first = 0;
  return journal.open(QIODevice::ReadOnly) && journal.getChar(&first) && first != 0;
}

QString FirstFault(Database& db, bool whole) {
  RowSetPtr check = db.Select(whole ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check"));
  if (check && check->RowCount() == 1 && check->ColumnAt(0).StringValue() == QLatin1String("ok")) return QString();
  for (int r = 0; check && r < check->RowCount(); ++r) {
    // A row may hold several lines under a heading of its own.
    for (const QString& line : check->At(r, 0).StringValue().split('\n', Qt::SkipEmptyParts)) {
      if (!line.startsWith(QLatin1String("***"))) return line;
    }
  }
  const QString error = db.ErrorMessage();
  return error.isEmpty() ? QStringLiteral("the check found faults") : error;
}

}  // namespace IntegrityCheck
