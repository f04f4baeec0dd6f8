#include "core/ProjectLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "core/DatabaseNames.h"

namespace {

std::unique_ptr<QLockFile> TryLock(const QString& path, bool* heldElsewhere) {
  auto lock = std::make_unique<QLockFile>(ProjectLock::LockPathOf(path));
  // Only a lock whose program has ended is stale, however old it is: a
  // project may stay open for days.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) return lock;
  *heldElsewhere = lock->error() == QLockFile::LockFailedError;
  return nullptr;
}

}  // namespace

ProjectLock::ProjectLock() = default;
ProjectLock::~ProjectLock() = default;

QString ProjectLock::LockPathOf(const QString& path) {
  const QFileInfo info(path);
  return info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".lock"));
}

bool ProjectLock::Take(const QString& path) {
  if (Holds(path)) return true;
  Release();
  bool heldElsewhere = false;
  lock_ = TryLock(path, &heldElsewhere);
  if (lock_) path_ = path;
  return !heldElsewhere;
}

void ProjectLock::Release() {
  lock_.reset();  // unlocks and removes the lock file
  path_.clear();
}

bool ProjectLock::Holds(const QString& path) const { return lock_ && DatabaseNames::SamePath(path_, path); }

bool ProjectLock::HeldElsewhere(const QString& path) const {
  if (Holds(path)) return false;
  bool heldElsewhere = false;
  TryLock(path, &heldElsewhere);
  return heldElsewhere;
}
