// Runs one parser of pasted pages on each input against a project with one
// profile and a few keys; every input's writes are rolled back.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "common/Messages.h"
#include "core/App.h"
#include "core/Database.h"
#include "core/MainHooks.h"
#include "import/webparsers/PasteInput.h"
#include "import/webparsers/WebPaste.h"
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

void Setup() {
  static int argc = 1;
  static char name[] = "fuzz_paste";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static QTemporaryDir dir;
  SetMessageService(std::make_unique<Silent>());
  Application& a = App();
  a.SetDocumentsFolder(dir.path());
  a.Options = std::make_unique<UserOptions>();
  a.Options->UsePrimaryKey = true;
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
  for (const char* key : {"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "1f2e3d4c-5b6a-4c7d-8a9b-0c1d2e3f4a5b",
                          "0123456789abcd00", "A123456", "D-AAAAAAAA-1111-4111-8111-000000000001"})
    a.db->AddRow("MatchKeys", DatabaseRow()
                                  .Set("RelativeId", own)
                                  .Set("MatchKey", QString::fromLatin1(key))
                                  .Set("MatchSource", PASTE_SOURCE)
                                  .Set("isPrimaryKey", true));
  const qint64 merged = a.db->AddRow("Relatives", DatabaseRow().Set("RelativeName", QString("Merged")));
  a.db->AddRow("MatchKeys", DatabaseRow()
                                .Set("RelativeId", merged)
                                .Set("MatchKey", QString("b2b2b2b2b2b2b2b2"))
                                .Set("MatchSource", PASTE_SOURCE)
                                .Set("isPrimaryKey", false));
  auto p = std::make_shared<Profile>();
  p->Id = profile;
  p->RelativeId = own;
  a.Main().CurrentProfile = p;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PasteInput in = ToPasteInput(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  Database& db = *App().db;
  db.Begin();
  WebPaste page;
  page.SourceId = PASTE_SOURCE;
  page.Paste(in.DataType, in.Clip);
  if (!page.ShownRows().empty()) {
    if (in.DataType == 1) page.UpdateRelatives();
    if (in.DataType == 2) page.UpdateICWs();
  }
  db.Rollback();
  return 0;
}
