// The panel's whole-database work that runs at once on the user-interface
// thread: the bulk half of deleting all relative data, the reset of the data
// tables, and further FamilyTreeDNA keys from a saved match list. Each runs
// in one transaction, so a failure leaves the database as it was.

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "core/App.h"
#include "common/ConvertToTabDelimitedLine.h"
#include "common/ImportFileLines.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"

namespace MaintenanceRoutines {

namespace {

// The profiles' own relatives. A NULL in a NOT IN list would make every
// test unknown, so it is left out.
const char* const kOwnRelatives = "(SELECT RelativeId FROM Profiles WHERE RelativeId IS NOT NULL)";

bool RunAll(Database& db, const QStringList& statements, DatabaseError* error) {
  Transaction t(db);
  bool ok = t.IsActive();
  for (const QString& sql : statements) ok = ok && db.Execute(sql);
  ok = ok && t.Commit();
  if (!ok && error) *error = db.LastError();
  return ok;
}

}  // namespace

bool DeleteAllRelativeData(DatabaseError* error) {
  const QString own = QLatin1String(kOwnRelatives);
  // The ordinary relatives the Relatives statement removes. Their shared
  // matches go first: the foreign keys refuse the statement otherwise.
  const QString doomed = QStringLiteral("(SELECT Id FROM Relatives WHERE isProfileRelative = 0 AND Id NOT IN %1)").arg(own);
  return RunAll(*App().db,
                {QStringLiteral("DELETE FROM ICWs WHERE RelativeId1 IN %1 OR RelativeId2 IN %1").arg(doomed),
                 QStringLiteral("DELETE FROM MatchKeys WHERE RelativeId IS NULL OR RelativeId NOT IN %1").arg(own),
                 QStringLiteral("Delete from Ahnentafels"), QStringLiteral("Delete from ProfileToMatches"),
                 QStringLiteral("Delete from Matches"), QStringLiteral("Delete from RelativeNotes"),
                 QStringLiteral("Delete from RelativeLinks"), QStringLiteral("Delete from ProfileToRelative"),
                 QStringLiteral("DELETE FROM Relatives WHERE isProfileRelative = 0 AND Id NOT IN %1").arg(own)},
                error);
}

const QStringList& ResetDatabaseStatements() {
  static const QStringList statements = [] {
    QStringList out;
    for (const char* table : {"ProfileToMatches", "ProfileToRelative", "Ahnentafels", "GroupColors",
                              "FalsePositiveSegments", "ImportList", "Narratives", "WorkingDocuments", "ProfileKeys",
                              "Matches", "MatchKeys", "RelativeLinks", "RelativeNotes", "Providers", "Surnames",
                              "Templates", "Profiles", "Relatives"})
      out << QStringLiteral("drop table if exists ") + QLatin1String(table);
    return out;
  }();
  return statements;
}

bool ResetDatabaseTables(DatabaseError* error) {
  Application& app = App();
  Database& db = *app.db;
  Transaction t(db);
  // Every shared match names relatives the reset removes; kept, they would
  // make the drop of Relatives fail under the foreign keys.
  bool ok = t.IsActive() && db.Execute(QStringLiteral("Delete from ICWs"));
  for (const QString& sql : ResetDatabaseStatements()) ok = ok && db.Execute(sql);
  ok = ok && app.CreateDatabaseTables();
  if (!ok && error) *error = db.LastError();
  if (ok && !t.Commit()) {
    if (error) *error = db.LastError();
    return false;
  }
  return ok;
}

bool IsFamilyFinderFile(const QString& path) {
  return QFileInfo(path).fileName().contains(QLatin1String("Family_Finder_Matches"), Qt::CaseInsensitive);
}

FTDNAKeysResult AddFTDNAKeysFromFile(const QString& path) {
  FTDNAKeysResult result;
  Database& db = *App().db;
  const int source = SourceMethods::ToSourceCode(QStringLiteral("FTDNA"));
  if (source == SourceMethods::UnknownSource) return result;

  // The key rows by clean name; a name more than one row carries is never used.
  struct KeyRow {
    qint64 source;
    QString name;
    QVariant relativeId, primary;
  };
  QHash<QString, KeyRow> byName;
  QSet<QString> repeated;
  Statement rows = db.Prepare(
      QStringLiteral("SELECT MatchSource, MatchName, RelativeId, isPrimaryKey FROM MatchKeys WHERE MatchSource = ?"));
  bool ok = rows.IsValid() && rows.Bind(1, source);
  while (ok && rows.Next()) {
    const QString clean = RelativeMethods::toCleanName(rows.Text(1)).toLower();
    // A name that cleans to nothing names nobody.
    if (clean.isEmpty() || repeated.contains(clean)) continue;
    if (byName.contains(clean)) {
      byName.remove(clean);
      repeated.insert(clean);
      continue;
    }
    byName.insert(clean, {rows.Int(0), rows.Text(1), rows.ColumnValue(2), rows.ColumnValue(3)});
  }
  if (!ok || rows.Failed()) {
    result.outcome = FTDNAKeysResult::DatabaseFailed;
    result.error = db.LastError();
    return result;
  }
  if (byName.isEmpty() && repeated.isEmpty()) return result;

  // Every stored key of any source, read once.
  QSet<QString> known;
  Statement keys = db.Prepare(QStringLiteral("SELECT MatchKey FROM MatchKeys WHERE MatchKey IS NOT NULL"));
  ok = keys.IsValid();
  while (ok && keys.Next()) known.insert(keys.Text(0));
  if (!ok || keys.Failed()) {
    result.outcome = FTDNAKeysResult::DatabaseFailed;
    result.error = db.LastError();
    return result;
  }

  ImportFileLines file;
  if (!file.Open(path)) {
    result.outcome = FTDNAKeysResult::FileFailed;
    return result;
  }
  Transaction t(db);
  Statement insert = db.Prepare(QStringLiteral(
      "INSERT INTO MatchKeys (MatchSource, MatchKey, MatchName, RelativeId, isPrimaryKey) VALUES (?, ?, ?, ?, ?)"));
  if (!t.IsActive() || !insert.IsValid()) {
    result.outcome = FTDNAKeysResult::DatabaseFailed;
    result.error = db.LastError();
    return result;
  }
  qint64 added = 0;
  QString line;
  bool header = true;
  while (file.ReadLine(line)) {
    // Bytes that are not UTF-8 came through as replacement characters: the
    // names and keys of such a file cannot be trusted.
    if (line.contains(QChar::ReplacementCharacter)) {
      result.outcome = FTDNAKeysResult::FileFailed;
      return result;
    }
    if (std::exchange(header, false)) continue;
    const QStringList fields = ImportLines::ConvertToTabDelimitedLine(line).trimmed().split(QLatin1Char('~'));
    if (fields.size() < 12) continue;
    const QString key = fields[11].trimmed();
    if (key.isEmpty() || known.contains(key)) continue;
    const QString clean = RelativeMethods::toCleanName(fields[0]).toLower();
    if (clean.isEmpty()) continue;
    const auto match = byName.constFind(clean);
    if (match == byName.constEnd()) continue;
    insert.Reset();
    if (!insert.BindAll({match->source, key, match->name, match->relativeId, match->primary}) || !insert.Execute()) {
      result.outcome = FTDNAKeysResult::DatabaseFailed;
      result.error = db.LastError();
      return result;
    }
    known.insert(key);
    ++added;
  }
  if (file.Failed()) {
    result.outcome = FTDNAKeysResult::FileFailed;
    return result;
  }
  if (!t.Commit()) {
    result.outcome = FTDNAKeysResult::DatabaseFailed;
    result.error = db.LastError();
    return result;
  }
  result.outcome = FTDNAKeysResult::Added;
  result.added = added;
  return result;
}

}  // namespace MaintenanceRoutines
