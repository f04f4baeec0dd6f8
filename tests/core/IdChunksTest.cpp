// Rows read by a list of ids, a chunk of bound ids at a time: every id's row
// once, the leading values bound before each chunk's ids, and a chunk that
// fails stops the read with the connection's error.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/Database.h"
#include "core/IdChunks.h"
#include "core/ProjectDatabase.h"

namespace {

class IdChunksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.Open(docs.File("ids.db"), "secret", true));
    ASSERT_TRUE(db.Execute("CREATE TABLE T (Id INTEGER PRIMARY KEY, V INTEGER)"));
    ASSERT_TRUE(db.Begin());
    for (qint64 id = 1; id <= 1200; ++id) ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (?, ?)", {id, id % 3}));
    ASSERT_TRUE(db.Commit());
  }
  TempDocuments docs;
  Database db;
};

TEST(IdChunksMarks, OneMarkPerIdAndNoneForAnEmptyList) {
  EXPECT_EQ(IdChunks::Marks(0), QString());
  EXPECT_EQ(IdChunks::Marks(1), QStringLiteral("?"));
  EXPECT_EQ(IdChunks::Marks(3), QStringLiteral("?,?,?"));
}

TEST_F(IdChunksTest, EveryIdIsReadOnceWhateverTheChunkAndTheLeadingValuesBindFirst) {
  std::vector<qint64> ids;
  for (qint64 id = 1; id <= 1200; id += 2) ids.push_back(id);  // 600 ids: more than one statement binds
  ids.push_back(5000);                                         // no such row
  struct Case {
    size_t chunk;
    qint64 v;
    size_t rows;
  } cases[] = {{IdChunks::kIdsPerStatement, 1, 200}, {7, 1, 200}, {1, 0, 200}, {100000, 2, 200}};
  for (const Case& c : cases) {
    std::vector<qint64> seen;
    ASSERT_TRUE(IdChunks::ForEach(
        db, ids, "SELECT Id FROM T WHERE V = ? AND Id IN (%1)", {c.v},
        [&](Statement& st) { seen.push_back(st.ColumnValue(0).toLongLong()); }, c.chunk))
        << c.chunk;
    ASSERT_EQ(seen.size(), c.rows) << c.chunk;
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << c.chunk;
    for (qint64 id : seen) EXPECT_TRUE(id % 2 == 1 && id % 3 == c.v) << id;
  }
  int calls = 0;
  EXPECT_TRUE(IdChunks::ForEach(db, {}, "SELECT Id FROM T WHERE Id IN (%1)", {}, [&](Statement&) { ++calls; }));
  EXPECT_EQ(calls, 0);
}

TEST_F(IdChunksTest, AChunkThatFailsStopsTheReadWithTheConnectionsError) {
  std::vector<qint64> ids(1000, 1);
  int rows = 0;
  EXPECT_FALSE(
      IdChunks::ForEach(db, ids, "SELECT Id FROM NoSuchTable WHERE Id IN (%1)", {}, [&](Statement&) { ++rows; }));
  EXPECT_EQ(rows, 0);
  EXPECT_TRUE(db.ErrorMessage().contains(QStringLiteral("NoSuchTable"), Qt::CaseInsensitive))
      << db.ErrorMessage().toStdString();
}

TEST_F(IdChunksTest, AChunkAsLargeAsTheEngineTakesLeavesRoomForTheLeadingValues) {
  std::vector<qint64> ids;
  for (qint64 id = 1; id <= 1200; ++id) ids.push_back(id);
  for (const Params& leading : {Params{}, Params{-5}, Params{-5, -6, -7}}) {  // no row has these V
    size_t rows = 0;
    EXPECT_TRUE(IdChunks::ForEach(
        db, ids, "SELECT Id FROM T WHERE V IN (" + QStringLiteral("?,").repeated(leading.size()) + "-1) OR Id IN (%1)",
        leading, [&](Statement&) { ++rows; }, IdChunks::kMostValues))
        << leading.size() << " " << db.ErrorMessage().toStdString();
    EXPECT_EQ(rows, 1200u) << leading.size();
  }
}

// The project's reads by ids: a chunk that fails is reported as any read
// is, and the chunks after it are still read.
TEST(GetDataByIds, AChunkThatFailsIsReportedAndTheOthersAreRead) {
  TestProject project(TestProject::Bare);
  MessageRecorder messages;
  Database& db = project.Db();
  ASSERT_TRUE(db.Execute("CREATE TABLE T (Id INTEGER PRIMARY KEY)"));
  ASSERT_TRUE(db.Begin());
  for (qint64 id = 1; id <= 1200; ++id) ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (?)", {id}));
  ASSERT_TRUE(db.Commit());
  std::vector<qint64> ids;
  for (qint64 id = 1; id <= 1200; ++id) ids.push_back(id);
  std::vector<qint64> seen;
  // Id 3 overflows abs() as its row is read: the first chunk fails.
  GetDataByIds(ids,
               "SELECT Id FROM T WHERE Id IN (%1) AND abs(CASE WHEN Id = 3 THEN -9223372036854775807 - 1 ELSE 1 END)",
               {}, [&](const RowSet& rs) {
                 for (int i = 0; i < rs.RowCount(); ++i) seen.push_back(rs.At(i, 0).IntegerValue());
               });
  ASSERT_EQ(seen.size(), 700u);
  EXPECT_EQ(seen.front(), 501);
  EXPECT_EQ(messages->shown.size(), 1u);
}

}  // namespace
