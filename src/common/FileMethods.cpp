/*
 * Copies a file or a whole folder tree by recursion, stopping at the first failure, and passes a
 * vacuum command to the project database.
 */
#include "common/FileMethods.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/ProjectDatabase.h"

namespace FileMethods {

// For a folder, destination is the parent: copying /a/docs to /b creates /b/docs. For a file it is
// the full target path. On false, items already copied stay.
bool CopyFileOrFolder(const QString& source, const QString& destination) {
  const QFileInfo src(source);
  if (src.isDir()) {
    const QString target = QDir(destination).filePath(src.fileName());
    // A copy placed inside its own source would be copied again without end.
    const QString from = src.canonicalFilePath() + QLatin1Char('/');
    const QString into = QFileInfo(destination).absoluteFilePath() + QLatin1Char('/');
    // The canonical path is empty when destination does not exist, leaving only "/", hence the
    // size test below.
    const QString intoCanonical = QFileInfo(destination).canonicalFilePath() + QLatin1Char('/');
    if (into.startsWith(from) || (intoCanonical.size() > 1 && intoCanonical.startsWith(from))) return false;
    QDir().mkpath(target);
    const QFileInfo made(target);
    if (!made.exists() || !made.isDir()) return false;
    const QFileInfoList items =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& item : items) {
      // A linked folder may lead back up the tree.
      if ((!item.isFile() && !item.isDir()) || (item.isDir() && item.isSymLink())) return false;
      // A subfolder gets the parent, since the recursive call appends its name itself.
      const QString itemTarget = item.isDir() ? target : QDir(target).filePath(item.fileName());
      if (!CopyFileOrFolder(item.filePath(), itemTarget)) return false;
    }
    return true;
  }
  // QFile::copy does not overwrite, so an existing target file gives false.
  return QFile::copy(source, destination);
}

void SetPermissions(const QString& file) {
  if (file.isEmpty()) return;
  (void)QFileInfo::exists(file);
}

}  // namespace FileMethods

namespace Utilities {

void Vacuum() { dbExecute(QStringLiteral("Vacuum")); }

}  // namespace Utilities
