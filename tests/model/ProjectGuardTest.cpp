// A write while no project is connected, or while the program is closing,
// stores nothing and says it failed: every write guards through OpenDb().

#include <functional>

#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/NotesMethods.h"
#include "model/SurnameMethods.h"

namespace {

class ProjectGuardTest : public RelativeDbTest {
 protected:
  // A failed read gives -1, which cannot be taken for an empty table.
  static qint64 Rows(const char* table) {
    RowSetPtr rs = Db()->Select(QStringLiteral("Select count(*) from %1").arg(QLatin1String(table)));
    return rs ? rs->ColumnAt(0).IntegerValue() : -1;
  }
};

TEST_F(ProjectGuardTest, AWriteWithoutAConnectedProjectStoresNothing) {
  // Added before the loop, while the project is still connected, because adding a relative is
  // itself a write.
  const qint64 relative = AddRelativeRow("Ann");
  struct Case {
    const char* what;
    const char* table;
    std::function<qint64()> write;
  } cases[] = {
      {"a note page", "RelativeNotes", [&] { return NotesMethods::AddPage(relative); }},
      {"a standard surname", "Surnames", [] { return SurnameMethods::AddStandardSurname("Zed", "Zedd"); }},
  };
  Application& app = App();
  for (const bool closing : {false, true}) {
    for (const Case& c : cases) {
      // The next line switches one flag per round: with closing true it sets isClosing to true,
      // with closing false it sets isConnected to false.
      const qint64 before = Rows(c.table);
      (closing ? app.isClosing : app.isConnected) = closing;
      const qint64 id = c.write();
      // Both flags are put back before the checks, so a failed expectation cannot leave the next
      // case running in a closed or unconnected state.
      app.isClosing = false;
      app.isConnected = true;
      EXPECT_EQ(id, -1) << c.what << (closing ? " while closing" : " while not connected");
      EXPECT_EQ(Rows(c.table), before) << c.what << (closing ? " while closing" : " while not connected");
    }
  }
  // Connected, both are stored.
  for (const Case& c : cases) {
    const qint64 before = Rows(c.table);
    EXPECT_GT(c.write(), 0) << c.what;
    // Shows that the refusals above came from the flags: the same two writes each add exactly one
    // row once the project is connected.
    EXPECT_EQ(Rows(c.table), before + 1) << c.what;
  }
}

}  // namespace
