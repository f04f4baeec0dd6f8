/*
 * Reads and writes whole UTF-8 text files, works out a starting folder from the application's
 * options, and strips double quotes from a database column. The file functions stand alone, while
 * InitialFolder and RemoveQuotes depend on the shared App() object.
 */
#include "common/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "core/App.h"

namespace TextFiles {

QString InitialFolder() {
  if (!App().Options) return QString();
  QString folder = App().Options->dbFolder;
  const QString name = App().Options->CurrentDatabase;
  if (!name.isEmpty()) {
    // Cuts the database name out of the stored path: "/data/family.db" with the name "family.db"
    // leaves "/data/". The match is case-sensitive, and a path without the name is returned whole.
    const qsizetype at = folder.indexOf(name);
    if (at >= 0) folder.remove(at, name.size());
  }
  return QDir::fromNativeSeparators(folder);
}

QString ReadWholeFile(const QString& path, bool* ok) {
  if (ok) *ok = true;
  QFile file(path);
  // An empty path or a missing file counts as empty text with ok left true; ok turns false when an
  // existing file cannot be opened.
  if (path.isEmpty() || !file.exists()) return QString();
  if (!file.open(QIODevice::ReadOnly)) {
    if (ok) *ok = false;
    return QString();
  }
  return QString::fromUtf8(file.readAll());
}

bool WriteWholeFile(const QString& path, const QString& text) {
  if (path.isEmpty()) return false;
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves the earlier contents in place.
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

// The table and column as the schema spells them, or empty.
bool IsSchemaColumn(const QString& table, const QString& column) {
  RowSetPtr tables = App().GetData(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                   {table});
  if (!tables) return false;
  RowSetPtr cols = App().GetData(QStringLiteral("PRAGMA table_info(") + Database::QuoteName(table) + ')');
  if (!cols) return false;
  for (int r = 0; r < cols->RowCount(); ++r) {
    if (cols->At(r, QStringLiteral("name")).StringValue().compare(column, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace

// Table and column names cannot be bound either, so an unknown pair is refused before any SQL is
// built from it. Saving stops with false at the first row that fails, leaving the later rows
// unchanged.
bool RemoveQuotes(const QString& table, const QString& column) {
  if (!IsSchemaColumn(table, column)) return false;
  const QString t = Database::QuoteName(table);
  const QString c = Database::QuoteName(column);
  RowSetPtr rs = App().GetData(QStringLiteral("Select * from %1 where %2 LIKE ('%' || ? || '%')").arg(t, c),
                               {QStringLiteral("\"")});
  if (!rs) return true;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    rs->EditRow();
    QString value = rs->Column(column).StringValue();
    value.remove(QLatin1Char('"'));
    rs->SetColumn(column, value);
    if (!rs->SaveRow()) return false;
  }
  return true;
}

}  // namespace TextFiles
