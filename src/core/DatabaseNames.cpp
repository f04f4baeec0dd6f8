/*
 * Builds the suggested database file names from a current name and a moment passed in by the
 * caller, and answers questions about folders and paths. The naming functions work on text alone:
 * they neither look at the disk nor check that a name is free. SamePath does ask the file system,
 * to resolve links.
 */
#include "core/DatabaseNames.h"

#include <QDir>
#include <QFileInfo>

namespace DatabaseNames {

namespace {
const QString kDb = QStringLiteral(".db");
const QString kBackup = QStringLiteral("_Backup_");
}  // namespace

QString NewDatabaseName(const QDate& today) {
  return QStringLiteral("TNWK_created_on_") + today.toString(QStringLiteral("yyyy-MM-dd")) + kDb;
}

QString WithoutDbExtension(const QString& name) {
  if (name.endsWith(kDb, Qt::CaseInsensitive)) return name.left(name.size() - kDb.size());
  return name;
}

QString DecryptedName(const QString& currentDatabase) {
  return WithoutDbExtension(currentDatabase) + QStringLiteral("_Decrypted") + kDb;
}

namespace {
// Colons cannot stand in Windows file names, hence the dashes. The stamp counts whole seconds, so
// two calls within one second give the same name.
QString Stamp(const QDateTime& now) {
  QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return stamp.replace(' ', '_').replace(':', '-');
}
// The name before its first "_Backup_", or without ".db".
QString Base(const QString& currentDatabase) {
  const qsizetype at = currentDatabase.indexOf(kBackup, 0, Qt::CaseInsensitive);
  return at >= 0 ? currentDatabase.left(at) : WithoutDbExtension(currentDatabase);
}
}  // namespace

QString BackupName(const QString& currentDatabase, const QDateTime& now) {
  return Base(currentDatabase) + kBackup + Stamp(now) + kDb;
}

QString ReplacedByRestoreName(const QString& currentDatabase, const QDateTime& now) {
  // Base cuts at "_Backup_" only, so a name already holding "_Replaced_by_Restore_" keeps it and
  // gains a second one.
  return Base(currentDatabase) + QStringLiteral("_Replaced_by_Restore_") + Stamp(now) + kDb;
}

QString CompleteExtension(const QString& path) {
  if (path.endsWith(kDb, Qt::CaseInsensitive)) return path;
  return path + kDb;
}

QString FolderOfCurrentDatabase(const QString& dbFolder, const QString& currentDatabase) {
  if (currentDatabase.isEmpty()) return dbFolder;
  // "C:\Data\Smith.db" with "Smith.db" leaves "C:\Data\", closing separator included; the fallback
  // below adds that separator itself.
  if (dbFolder.endsWith(currentDatabase, Qt::CaseInsensitive)) {
    return dbFolder.left(dbFolder.size() - currentDatabase.size());
  }
  return QDir::toNativeSeparators(QFileInfo(dbFolder).absolutePath()) + QDir::separator();
}

bool SamePath(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  const QString ca = QDir::cleanPath(QFileInfo(a).absoluteFilePath());
  const QString cb = QDir::cleanPath(QFileInfo(b).absoluteFilePath());
  if (ca.compare(cb, Qt::CaseInsensitive) == 0) return true;
  // Links and the like: two names of one existing file.
  const QString ra = QFileInfo(a).canonicalFilePath();
  // The canonical path of a missing file is empty; without the check two missing files would count
  // as one.
  return !ra.isEmpty() && ra == QFileInfo(b).canonicalFilePath();
}

}  // namespace DatabaseNames
