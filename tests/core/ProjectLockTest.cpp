// The project lock follows the file, whatever name it is reached by.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "core/ProjectLock.h"

namespace {

// Checks that ProjectLock identifies a project by the file itself and not by the path given, so
// symlinks, hard links and dotted paths all meet the same lock. Two lock objects in one process
// play two programs: one takes the file, the other must see it as held until the first releases
// it. Touch and HardLink prepare the files, and the asserted steps must run in order, since each
// depends on the lock state left by the one before.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// Calls the system's link directly because QFile::link makes a symbolic link on Unix. A hard link
// has no target path to resolve, so comparing resolved paths could not match it.
bool HardLink(const QString& from, const QString& to) {
  return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

TEST(ProjectLockTest, AnotherNameOfTheSameFileIsHeldByTheFirstProgram) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir d(dir.path());
  ASSERT_TRUE(d.mkpath("real") && d.mkpath("other"));
  const QString file = d.filePath("real/P.db");
  Touch(file);
  ASSERT_TRUE(QFile::link(file, d.filePath("other/Link.db")));
  ASSERT_TRUE(QFile::link(d.filePath("real"), d.filePath("folderlink")));
  ASSERT_TRUE(HardLink(file, d.filePath("other/Hard.db")));
  Touch(d.filePath("real/Q.db"));

  const struct {
    const char* name;
    QString path;
  } names[] = {
      {"a symlink to the file", d.filePath("other/Link.db")},
      {"the file through a symlinked folder", d.filePath("folderlink/P.db")},
      {"a second hard link in another folder", d.filePath("other/Hard.db")},
      {"a path with dots", d.filePath("other/../real/./P.db")},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    // Held by its own name, then by the other name, each seen from the other.
    for (const bool viaOther : {false, true}) {
      const QString first = viaOther ? n.path : file, second = viaOther ? file : n.path;
      ProjectLock holder, other;
      ASSERT_TRUE(holder.Take(first));
      EXPECT_TRUE(holder.Holds(second));
      EXPECT_TRUE(other.HeldElsewhere(second));
      EXPECT_FALSE(other.Take(second));
      // A refused Take must not leave the second lock believing it holds the file.
      EXPECT_FALSE(other.Holds(second));
      // Another file in the same folder is free.
      EXPECT_FALSE(other.HeldElsewhere(d.filePath("real/Q.db")));
      holder.Release();
      EXPECT_FALSE(other.HeldElsewhere(second));
      EXPECT_TRUE(other.Take(second));
      // Ownership has moved over, and again it holds under the name that was not used to take it.
      EXPECT_TRUE(other.Holds(first));
    }
  }
}

TEST(ProjectLockTest, AFileMadeAfterItsLockIsHeldUnderEveryName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir d(dir.path());
  ASSERT_TRUE(d.mkpath("other"));
  const QString file = d.filePath("New.db");
  ProjectLock holder, other;
  // The file does not exist yet, so the lock has only a path to go by.
  ASSERT_TRUE(holder.Take(file));
  Touch(file);
  // Taking it again by the same holder must succeed, and now the file is there to be identified
  // before the second name is tried.
  ASSERT_TRUE(holder.Take(file));
  ASSERT_TRUE(HardLink(file, d.filePath("other/Hard.db")));
  EXPECT_TRUE(other.HeldElsewhere(d.filePath("other/Hard.db")));
  EXPECT_FALSE(other.Take(d.filePath("other/Hard.db")));
}

}  // namespace
