#pragma once
// The lock beside a project file that tells another TNWK program that the
// file is open here. It follows the file itself: the lock sits beside the
// file its links lead to, and a second lock named after the file's device
// and inode stands for every other name of it (a second hard link). A lock
// left by a program that ended without letting go is taken over.

#include <QString>
#include <memory>

class QLockFile;

class ProjectLock {
 public:
  ProjectLock();
  ~ProjectLock();
  ProjectLock(const ProjectLock&) = delete;
  ProjectLock& operator=(const ProjectLock&) = delete;

  // Takes the lock of the file, letting go of the one held before. False
  // when another running program holds it; this program then holds none.
  // A folder where no lock can be made leaves the file without one.
  bool Take(const QString& path);
  void Release();
  bool Holds(const QString& path) const;

  // Another running program holds the file's lock.
  bool HeldElsewhere(const QString& path) const;

  // The hidden lock file beside the file its links lead to: ".NAME.lock".
  static QString LockPathOf(const QString& path);

 private:
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLockFile> identity_;
  QString path_;
};
