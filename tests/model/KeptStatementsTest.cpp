// The statements the model keeps across calls go before their connection
// closes, so that the close ends at once: the file, the page cache and the
// connection's memory are given back then, not at some later call.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TestProject.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/RelativeSql.h"

namespace {

TEST(KeptStatementsTest, AClosedConnectionKeepsNoneOfTheModelsStatements) {
  TestProject project;
  bool ok = false;
  RelativeSql::First("SELECT count(*) FROM Relatives", {}, &ok);
  ASSERT_TRUE(ok);
  ICWMethods::SummarizeSharedCMSBatch({1, 2});
  Db()->Close();
  const sqlite3_int64 afterClose = sqlite3_memory_used();
  // Had a statement survived the close, letting it go now would end the
  // connection and give its memory back.
  RelativeSql::Clear();
  ICWMethods::ForgetTotalsStatements();
  EXPECT_EQ(sqlite3_memory_used(), afterClose);
}

}  // namespace
