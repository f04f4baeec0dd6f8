// Runs one raw import line through the chosen template's line routine
// against a project with one profile and a few relatives; every input's
// writes are rolled back.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "ImportLineRun.h"
#include "common/Messages.h"
#include "core/App.h"
#include "core/Database.h"
#include "model/Profile.h"

namespace {
class Silent : public MessageService {
 public:
  void ShowMsg(QObject*, const QString&, const QString&) override {}
  bool YesNo(QObject*, const QString&, const QString&, const QString&) override { return false; }
  int Ask(QObject*, const QString&, const QString&, const QString&, const QString&, const QString&,
          const QString&) override {
    return -1;
  }
};

ImportEngine* g_engine = nullptr;

void Setup() {
  static int argc = 1;
  static char name[] = "fuzz_import_line";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static QTemporaryDir dir;
  SetMessageService(std::make_unique<Silent>());
  Application& a = App();
  a.SetDocumentsFolder(dir.path());
  a.Options = std::make_unique<UserOptions>();
  a.InitializeStaticArrays();
  a.db = std::make_unique<Database>();
  if (!a.db->Open(QDir(dir.path()).filePath(QStringLiteral("Fuzz.db")), a.eKey, true)) abort();
  a.isConnected = true;
  if (!a.CreateDatabaseTables()) abort();
  a.SetupStatusCodes();
  a.SetupSources();
  const qint64 own = a.db->AddRow("Relatives", DatabaseRow().Set("RelativeName", QString("Me")).Set("DataSource", 1));
  const qint64 profile = a.db->AddRow("Profiles", DatabaseRow().Set("Name", QString("Me")).Set("RelativeId", own));
  a.db->Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {own});
  auto p = std::make_shared<Profile>();
  p->Id = profile;
  p->RelativeId = own;
  for (qint64 source = 1; source <= 6; ++source) {
    const QString kit = QStringLiteral("KIT%1").arg(source);
    a.db->AddRow("MatchKeys", DatabaseRow().Set("RelativeId", own).Set("MatchKey", kit).Set("MatchSource", source).Set(
                                  "isPrimaryKey", true));
    p->MatchKeys.push_back(MatchKey{-1, kit, source, own});
    const qint64 rel = a.db->AddRow("Relatives", DatabaseRow().Set("RelativeName", QString("Known")).Set("DataSource", source));
    a.db->AddRow("MatchKeys", DatabaseRow().Set("RelativeId", rel).Set("MatchKey", QString("R1")).Set("MatchSource", source).Set(
                                  "isPrimaryKey", true));
    a.db->AddRow("MatchKeys", DatabaseRow().Set("RelativeId", rel).Set("MatchKey", QString("SEC")).Set("MatchSource", source).Set(
                                  "isPrimaryKey", false));
  }
  a.Main().CurrentProfile = p;
  a.ImportRunning = true;
  static ImportEngine engine;
  g_engine = &engine;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Database& db = *App().db;
  db.Begin();
  import_fuzz::RunImportLine(*g_engine, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  db.Rollback();
  return 0;
}
