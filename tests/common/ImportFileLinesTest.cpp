// The file-line reader's count of records: every line after the first, at
// any line end, whatever the read boundaries.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/ImportFileLines.h"

namespace {

TEST(ImportFileLines, CountsTheLinesAfterTheFirstAtAnyLineEnd) {
  QTemporaryDir dir;
  QByteArray hundred = "Key,Name\r\n";
  for (int i = 0; i < 100; ++i) hundred += "K,N\r\n";
  // A CR LF pair split across two reads, and a line longer than a read.
  QByteArray straddle(65535, 'a');
  straddle += "\r\nb\r\n";
  straddle += QByteArray(200000, 'c') + "\nd";
  const struct {
    QByteArray bytes;
    qint64 count;
  } cases[] = {{"", 0},        {"a", 0},     {"a\n", 0},     {"a\nb", 1},  {"a\r\nb\r\n", 1},
               {"a\rb\rc", 2}, {"a\n\n", 1}, {hundred, 100}, {straddle, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.left(20).toStdString());
    QFile f(dir.filePath("f.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    EXPECT_EQ(ImportFileLines::CountRecords(f.fileName()), c.count);
  }
  EXPECT_EQ(ImportFileLines::CountRecords(dir.filePath("missing.csv")), -1);
  EXPECT_EQ(ImportFileLines::CountRecords(dir.path()), -1);  // a folder cannot be read as a file
}

}  // namespace
