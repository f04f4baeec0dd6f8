#include "core/ProjectLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "core/DatabaseNames.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

std::unique_ptr<QLockFile> TryLock(const QString& lockPath, bool* heldElsewhere) {
  auto lock = std::make_unique<QLockFile>(lockPath);
  // Only a lock whose program has ended is stale, however old it is: a
  // project may stay open for days.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) return lock;
  *heldElsewhere = *heldElsewhere || lock->error() == QLockFile::LockFailedError;
  return nullptr;
}

// The file's name with every link resolved; for a file not yet made, its
// folder's.
QString CanonicalOf(const QString& path) {
  const QFileInfo info(path);
  const QString file = info.canonicalFilePath();
  if (!file.isEmpty()) return file;
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : QDir(folder).filePath(info.fileName());
}

// The lock of the file itself, whatever name it is reached by: a second hard
// link may sit in any folder, so it lives in the system's temporary folder,
// named after the file's device and inode. Empty where the file does not
// exist (yet).
QString IdentityLockOf(const QString& path) {
#ifdef Q_OS_LINUX
  // The birth time tells a file from a later one given the inode of a file
  // deleted while its lock is held.
  struct statx st {};
  if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &st) != 0) return QString();
  const QString born = (st.stx_mask & STATX_BTIME)
                           ? QStringLiteral("-%1.%2").arg(st.stx_btime.tv_sec).arg(st.stx_btime.tv_nsec)
                           : QString();
  return QDir(QDir::tempPath())
      .filePath(QStringLiteral("tnwk-project-%1.%2-%3%4.lock")
                    .arg(st.stx_dev_major)
                    .arg(st.stx_dev_minor)
                    .arg(static_cast<qulonglong>(st.stx_ino))
                    .arg(born));
#elif defined(Q_OS_UNIX)
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
  return QDir(QDir::tempPath())
      .filePath(QStringLiteral("tnwk-project-%1-%2.lock")
                    .arg(static_cast<qulonglong>(st.st_dev))
                    .arg(static_cast<qulonglong>(st.st_ino)));
#else
  Q_UNUSED(path);
  return QString();
#endif
}

}  // namespace

ProjectLock::ProjectLock() = default;
ProjectLock::~ProjectLock() = default;

QString ProjectLock::LockPathOf(const QString& path) {
  const QFileInfo info(CanonicalOf(path));
  return info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".lock"));
}

bool ProjectLock::Take(const QString& path) {
  if (Holds(path)) {
    // A file made since the lock was taken now has an identity to hold.
    if (!identity_) {
      bool heldElsewhere = false;
      const QString identity = IdentityLockOf(path);
      if (!identity.isEmpty()) identity_ = TryLock(identity, &heldElsewhere);
      if (heldElsewhere) {
        Release();
        return false;
      }
    }
    return true;
  }
  Release();
  bool heldElsewhere = false;
  lock_ = TryLock(LockPathOf(path), &heldElsewhere);
  const QString identity = IdentityLockOf(path);
  if (!heldElsewhere && !identity.isEmpty()) identity_ = TryLock(identity, &heldElsewhere);
  if (heldElsewhere) {
    Release();
    return false;
  }
  if (lock_ || identity_) path_ = path;
  return true;
}

void ProjectLock::Release() {
  identity_.reset();  // unlocks and removes the lock files
  lock_.reset();
  path_.clear();
}

bool ProjectLock::Holds(const QString& path) const {
  if (!lock_ && !identity_) return false;
  if (DatabaseNames::SamePath(path_, path)) return true;
  const QString identity = IdentityLockOf(path);
  return identity_ && !identity.isEmpty() && identity == identity_->fileName();
}

bool ProjectLock::HeldElsewhere(const QString& path) const {
  if (Holds(path)) return false;
  bool heldElsewhere = false;
  TryLock(LockPathOf(path), &heldElsewhere);
  const QString identity = IdentityLockOf(path);
  if (!heldElsewhere && !identity.isEmpty()) TryLock(identity, &heldElsewhere);
  return heldElsewhere;
}
