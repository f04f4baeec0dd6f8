#pragma once
// The project every fuzz target runs against: a keyed file in a temporary
// folder with the schema, the vocabularies and one profile whose own
// relative is "Me". No message is ever shown. The target adds its own rows.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "CurrentProfileSeam.h"
#include "core/App.h"
#include "core/Database.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"

namespace fuzz_project {

class Silent : public MessageService {
 public:
  void ShowMsg(QObject*, const QString&, const QString&) override {}
  bool YesNo(QObject*, const QString&, const QString&, const QString&) override { return false; }
  int Ask(QObject*, const QString&, const QString&, const QString&, const QString&, const QString&,
          const QString&) override {
    return -1;
  }
};

// Opens the project once per process, with the default options. The profile
// is returned, not yet made current, so the target can add its keys first.
inline std::shared_ptr<Profile> Open() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static QTemporaryDir dir;
  SetMessageService(std::make_unique<Silent>());
  Application& a = App();
  a.SetDocumentsFolder(dir.path());
  a.Options = std::make_unique<UserOptions>();
  a.InitializeStaticArrays();
  Db() = std::make_unique<Database>();
  if (!Db()->Open(QDir(dir.path()).filePath(QStringLiteral("Fuzz.db")), a.eKey, true)) std::abort();
  a.isConnected = true;
  if (!a.CreateDatabaseTables()) std::abort();
  a.SetupStatusCodes();
  a.SetupSources();
  const qint64 own = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", QString("Me")).Set("DataSource", 1));
  const qint64 profile = Db()->AddRow("Profiles", DatabaseRow().Set("Name", QString("Me")).Set("RelativeId", own));
  Db()->Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {own});
  auto p = std::make_shared<Profile>();
  p->Id = profile;
  p->RelativeId = own;
  return p;
}

}  // namespace fuzz_project
