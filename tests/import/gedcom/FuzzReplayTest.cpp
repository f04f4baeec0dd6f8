// Every input kept from the fuzzers goes through the same entry functions
// once more; none may crash or hang.

#include <QDir>
#include <QFile>

#include "GedcomTestSupport.h"
#include "core/ProjectDatabase.h"
#include "import/ahnentafel/HostileInput.h"
#include "import/gedcom/HostileInput.h"

namespace {

int Replay(const QString& target, const std::function<void(const QByteArray&)>& run) {
  const QDir dir(QStringLiteral(TARNWICK_FIXTURES "/fuzz/") + target);
  int count = 0;
  for (const QString& name : dir.entryList(QDir::Files)) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) continue;
    SCOPED_TRACE(name.toStdString());
    run(f.readAll());
    ++count;
  }
  return count;
}

using FuzzReplay = GedcomTest;

TEST_F(FuzzReplay, KeptInputsRunThroughEveryTarget) {
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("Name", "Kept"));
  EXPECT_GT(
      Replay("fuzz_gedcom", [](const QByteArray& b) { gedcom::RunHostileInput(App().Main().CurrentProfile(), b); }), 0);
  EXPECT_GT(Replay("fuzz_pasted_ahnentafel", pasted::RunHostilePaste), 0);
  EXPECT_GT(Replay("fuzz_one2tree", pasted::RunHostileOne2Tree), 0);
  // Each run of the reader is rolled back.
  EXPECT_EQ(Entries(own), QStringList({"1=Kept"}));
}

}  // namespace
