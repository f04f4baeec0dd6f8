// Runs the GEDCOM reader (with Load Ancestors), the pasted ancestor-list
// parser or the One2Tree conversion on each input, against a project with
// one profile; every input's writes are rolled back.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "common/Messages.h"
#include "core/App.h"
#include "core/Database.h"
#include "import/ahnentafel/HostileInput.h"
#include "import/gedcom/HostileInput.h"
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
  static char name[] = "fuzz_ancestors";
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
  a.db->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("Name", QString("Me")));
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
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
#if ANCESTOR_TARGET == 0
  gedcom::RunHostileInput(input);
#elif ANCESTOR_TARGET == 1
  pasted::RunHostilePaste(input);
#else
  pasted::RunHostileOne2Tree(input);
#endif
  return 0;
}
