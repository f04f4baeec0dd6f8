/*
 * Exercises the file helpers on real files, and the routing of a database error by the kind of
 * task under way. The copy test builds up one tree step by step, so its later checks rely on files
 * made earlier. Refused copies are checked by their false result, and the copy into its own source
 * also by the absence of a new folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "common/FileMethods.h"
#include "core/App.h"
#include "core/TextFiles.h"

namespace {

// ASSERT_TRUE leaves only this helper, not the calling test. The file is flushed and closed when f
// goes out of scope.
void Write(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

TEST(FileMethodsTest, DatabaseErrorsGoToTheLogTheVoidOrAMessage) {
  MessageRecorder messages;
  QStringList logged;
  App().ImportLog = [&](const QString& m, const QString&, int kind, int) {
    EXPECT_EQ(kind, 1);
    logged << m;
  };
  const DatabaseError error{1, "no such table: X"};
  {
    // Each task ends with its block, so the last call runs with none under way: the import logs,
    // the maintenance routine stays silent, and only the call outside both shows a message.
    TaskUnderWay importing(TaskKind::Import);
    FileMethods::myDatabaseException("ctx", error, false);
  }
  {
    TaskUnderWay routine(TaskKind::Maintenance);
    FileMethods::myDatabaseException("ctx", error, false);
  }
  FileMethods::myDatabaseException("", error, false);
  // The handler captures locals of this test by reference and must not outlive them.
  App().ImportLog = nullptr;
  EXPECT_EQ(logged, QStringList{"Database Error: no such table: X"});
  EXPECT_EQ(messages->Texts(), QStringList{" Database Error: no such table: X"});
}

TEST(FileMethodsTest, CopyFolderCopiesTheWholeTree) {
  TempDocuments docs;
  QDir root(docs.Path());
  ASSERT_TRUE(root.mkpath("src/sub"));
  Write(root.filePath("src/a.txt"), "A");
  Write(root.filePath("src/sub/b.txt"), "B");
  ASSERT_TRUE(root.mkpath("dest"));
  EXPECT_TRUE(FileMethods::CopyFileOrFolder(root.filePath("src"), root.filePath("dest")));
  EXPECT_TRUE(QFile::exists(root.filePath("dest/src/a.txt")));
  QFile b(root.filePath("dest/src/sub/b.txt"));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), "B");

  // A file in the way of the folder's copy.
  ASSERT_TRUE(root.mkpath("blocked"));
  Write(root.filePath("blocked/src"), "file");
  EXPECT_FALSE(FileMethods::CopyFileOrFolder(root.filePath("src"), root.filePath("blocked")));

  // Copies that would walk without end: into the source itself, or through
  // a link back up the tree.
  EXPECT_FALSE(FileMethods::CopyFileOrFolder(root.filePath("src"), root.filePath("src/sub")));
  EXPECT_FALSE(QFile::exists(root.filePath("src/sub/src")));
  ASSERT_TRUE(root.mkpath("looped/inner"));
  // The link points back at looped, so following it would give looped/inner/up/inner/up and so on.
  ASSERT_TRUE(QFile::link(root.filePath("looped"), root.filePath("looped/inner/up")));
  ASSERT_TRUE(root.mkpath("dest2"));
  EXPECT_FALSE(FileMethods::CopyFileOrFolder(root.filePath("looped"), root.filePath("dest2")));

  EXPECT_TRUE(FileMethods::CopyFileOrFolder(root.filePath("src/a.txt"), root.filePath("copy.txt")));
  EXPECT_FALSE(FileMethods::CopyFileOrFolder(root.filePath("missing.txt"), root.filePath("copy2.txt")));
}

TEST(FileMethodsTest, WholeTextFilesKeepTheirLineEnds) {
  TempDocuments docs;
  const QString path = docs.File("t.txt");
  Write(path, "one\r\ntwo\nthree");
  EXPECT_EQ(TextFiles::ReadWholeFile(path), "one\r\ntwo\nthree");
  EXPECT_EQ(TextFiles::ReadWholeFile(docs.File("gone.txt")), "");
  ASSERT_TRUE(TextFiles::WriteWholeFile(path, "new"));
  EXPECT_EQ(TextFiles::ReadWholeFile(path), "new");
  EXPECT_FALSE(TextFiles::WriteWholeFile("", "x"));
}

}  // namespace
