#pragma once
// The names suggested for database files and the folder rules of the
// database file dialogs. Letter case is ignored throughout.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace DatabaseNames {

// "TNWK_created_on_2026-03-07.db"
QString NewDatabaseName(const QDate& today);
// Smith.db -> Smith_Decrypted.db (only a trailing ".db" is taken off).
QString DecryptedName(const QString& currentDatabase);
// Smith.db -> Smith_Backup_2026-03-07_14-05-09.db; a backup of a backup
// keeps the part before its first "_Backup_".
QString BackupName(const QString& currentDatabase, const QDateTime& now);
// The copy of a project that a restore replaced, kept in the Backups folder:
// Smith.db -> Smith_Replaced_by_Restore_2026-03-07_14-05-09.db.
QString ReplacedByRestoreName(const QString& currentDatabase, const QDateTime& now);
// The name without a trailing ".db".
QString WithoutDbExtension(const QString& name);
// Adds ".db" unless the path already ends in it.
QString CompleteExtension(const QString& path);
// The folder of the current database file (dbFolder names the file itself);
// while no database is recorded, dbFolder unchanged.
QString FolderOfCurrentDatabase(const QString& dbFolder, const QString& currentDatabase);
// Two paths name the same file.
bool SamePath(const QString& a, const QString& b);

}  // namespace DatabaseNames
