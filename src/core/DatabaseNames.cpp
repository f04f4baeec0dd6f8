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

QString BackupName(const QString& currentDatabase, const QDateTime& now) {
  QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  stamp.replace(' ', '_').replace(':', '-');
  const qsizetype at = currentDatabase.indexOf(kBackup, 0, Qt::CaseInsensitive);
  const QString base = at >= 0 ? currentDatabase.left(at) : WithoutDbExtension(currentDatabase);
  return base + kBackup + stamp + kDb;
}

QString CompleteExtension(const QString& path) {
  if (path.endsWith(kDb, Qt::CaseInsensitive)) return path;
  return path + kDb;
}

QString FolderOfCurrentDatabase(const QString& dbFolder, const QString& currentDatabase) {
  if (currentDatabase.isEmpty()) return dbFolder;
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
  return !ra.isEmpty() && ra == QFileInfo(b).canonicalFilePath();
}

}  // namespace DatabaseNames
