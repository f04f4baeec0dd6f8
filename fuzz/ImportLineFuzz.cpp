// Runs one raw import line through the chosen template's line routine
// against a project with one profile and a few relatives; every input's
// writes are rolled back.

#include <cstdint>

#include "FuzzProject.h"
#include "ImportLineRun.h"
#include "core/ProjectDatabase.h"

namespace {
ImportEngine* g_engine = nullptr;

void Setup() {
  std::shared_ptr<Profile> p = fuzz_project::Open();
  Application& a = App();
  const qint64 own = p->RelativeId;
  for (qint64 source = 1; source <= 6; ++source) {
    const QString kit = QStringLiteral("KIT%1").arg(source);
    Db()->AddRow(
        "MatchKeys",
        DatabaseRow().Set("RelativeId", own).Set("MatchKey", kit).Set("MatchSource", source).Set("isPrimaryKey", true));
    p->MatchKeys.push_back(MatchKey{-1, kit, source, own});
    const qint64 rel =
        Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", QString("Known")).Set("DataSource", source));
    Db()->AddRow("MatchKeys", DatabaseRow()
                                  .Set("RelativeId", rel)
                                  .Set("MatchKey", QString("R1"))
                                  .Set("MatchSource", source)
                                  .Set("isPrimaryKey", true));
    Db()->AddRow("MatchKeys", DatabaseRow()
                                  .Set("RelativeId", rel)
                                  .Set("MatchKey", QString("SEC"))
                                  .Set("MatchSource", source)
                                  .Set("isPrimaryKey", false));
  }
  SetTestProfile(p);
  static ImportEngine engine;
  g_engine = &engine;
  // An import under way: the stores' database errors go to the engine's log.
  static TaskState importing(TaskKind::Import);
  importing.ErrorLog = [](const QString& line) { engine.AddToLog(line, QString(), StringFunctions::LogRecord, 0); };
  importing.Enter();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Database& db = *Db();
  db.Begin();
  import_fuzz::RunImportLine(*g_engine, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  db.Rollback();
  return 0;
}
