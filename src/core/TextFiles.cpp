/*
 * Reads and replaces whole text files as UTF-8, and strips double quotes from a database column
 * with one UPDATE whose table and column names are first looked up in the schema.
 */
#include "core/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "core/DatabaseNames.h"
#include "core/ProjectDatabase.h"

namespace TextFiles {

QString InitialFolder() {
  if (!App().Options) return QString();
  return QDir::fromNativeSeparators(
      DatabaseNames::FolderOfCurrentDatabase(App().Options->dbFolder, App().Options->CurrentDatabase));
}

QString ReadWholeFile(const QString& path, bool* ok) {
  if (ok) *ok = true;
  QFile file(path);
  if (path.isEmpty() || !file.exists()) return QString();
  if (!file.open(QIODevice::ReadOnly)) {
    if (ok) *ok = false;
    return QString();
  }
  return QString::fromUtf8(file.readAll());
}

bool WriteWholeFile(const QString& path, const QString& text) {
  if (path.isEmpty()) return false;
  // QSaveFile writes to a temporary file and puts it in place of the old one at commit(), so a
  // failure before that leaves the old content whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = text.toUtf8();
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

namespace {

// True when the table and the column are in the schema.
bool IsSchemaColumn(const QString& table, const QString& column) {
  RowSetPtr tables =
      GetData(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
  if (!tables) return false;
  RowSetPtr cols = GetData(QStringLiteral("PRAGMA table_info(") + Database::QuoteName(table) + ')');
  if (!cols) return false;
  for (int r = 0; r < cols->RowCount(); ++r) {
    if (cols->At(r, QStringLiteral("name")).StringValue().compare(column, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace

bool RemoveQuotes(const QString& table, const QString& column) {
  if (!IsSchemaColumn(table, column)) return false;
  const QString t = Database::QuoteName(table);
  // The two-argument arg() below fills in both names in one pass, so a name that itself contains
  // %1 or %2 is not expanded again.
  const QString c = Database::QuoteName(column);
  // One statement for the whole column rather than a save per row.
  return Db() && Db()->Execute(QStringLiteral("Update %1 Set %2 = replace(%2, ?, '') where instr(%2, ?) > 0").arg(t, c),
                               {QStringLiteral("\""), QStringLiteral("\"")});
}

}  // namespace TextFiles
