// Replays the kept fuzzing inputs of the import line routines (findings of
// scripts/fuzz and a few made by hand), and a few malformed lines made here.

#include <QDir>

#include "../../../fuzz/ImportLineRun.h"
#include "EngineFixture.h"
#include "core/ProjectDatabase.h"

TEST_F(EngineTest, KeptFuzzInputsAndMalformedLinesEndQuietly) {
  Known("R1", 2);
  auto Tables = [] {
    QStringList parts;
    for (const char* t :
         {"Relatives", "MatchKeys", "ProfileToRelative", "ICWs", "Matches", "ProfileToMatches", "Ahnentafels"})
      parts << QString::number(Count(QString("Select count(*) from %1").arg(t)));
    return parts.join(',');
  };
  const QDir dir(QStringLiteral(TARNWICK_FIXTURES "/fuzz"));
  std::vector<QByteArray> inputs;
  for (const QString& name : dir.entryList({"import-line-*"}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    inputs.push_back(f.readAll());
  }
  ASSERT_GE(inputs.size(), 4u);
  // A line of 100,000 characters and a field full of separators, for every template.
  for (char kind = 0; kind < 6; ++kind) {
    inputs.push_back(QByteArray(1, kind) + QByteArray("KIT2,R1,") + QByteArray(100000, 'x'));
    inputs.push_back(QByteArray(1, kind) + QByteArray(2000, ','));
    inputs.push_back(QByteArray(1, kind) + QByteArray("KIT2|R1|1|10|40|20"));
  }
  const QString before = Tables();
  for (const QByteArray& in : inputs) {
    engine->ErrorMessages.clear();
    engine->ProgressCalls.clear();
    Db()->Begin();
    import_fuzz::RunImportLine(*engine, in);
    Db()->Rollback();
    // Every line ends with an outcome or a progress step, never a stop.
    EXPECT_TRUE(!engine->ErrorMessages.isEmpty() || !engine->ProgressCalls.isEmpty()) << in.left(40).toStdString();
    EXPECT_FALSE(engine->StopRequested) << in.left(40).toStdString();
    EXPECT_EQ(Tables(), before);
  }
}
