/*
 * Sets up and tears down the project database a test works on, together with the application state
 * around it. Constructor and destructor both start with the same reset, so what an earlier test
 * left in those fields does not carry over. Each open puts a new Database object into the global
 * Db(); tables, status codes and sources follow in that order when setup is asked for.
 */
#include "TestProject.h"

#include <gtest/gtest.h>

#include "core/Database.h"
#include "core/FalsePositive.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"

namespace {

// Puts back what a test may have changed on the application object.
void ResetAppState() {
  Application& app = App();
  // Db() may hold nothing here, as after an earlier reset.
  if (::Db()) ::Db()->Close();
  ::Db().reset();
  app.isConnected = false;
  app.AppLoaded = false;
  app.isClosing = false;
  app.IsAppActive = true;
  Q_EMIT app.Events().SegmentMapOutdated();
  app.Privatize = false;
  app.UseInitialsLastName = false;
  app.UseResizeMyControls = false;
  app.ImportLog = nullptr;
  app.SourceList.clear();
  app.StatusCodes.clear();
  app.MySurnames.clear();
  app.FalsePositives.clear();
  SetTestProfile(nullptr);
}

}  // namespace

// docs_ is declared before path_, so the folder exists when the path is built, and it is removed
// only after the destructor's body has closed the database.
TestProject::TestProject(Setup setup) : path_(docs_.File(QStringLiteral("Project.db"))) {
  ResetAppState();
  App().Options = std::make_unique<UserOptions>();
  App().InitializeStaticArrays();
  if (!Open(true, setup == Full))
    ADD_FAILURE() << "test project did not open: " << ::Db()->ErrorMessage().toStdString();
}

TestProject::~TestProject() {
  ResetAppState();
  App().Options.reset();
}

Database& TestProject::Db() { return *::Db(); }

void TestProject::Close() {
  Application& app = App();
  if (::Db()) ::Db()->Close();
  app.isConnected = false;
}

bool TestProject::Reopen(bool runSetup) {
  Close();
  return Open(false, runSetup);
}

bool TestProject::Open(bool create, bool runSetup) {
  Application& app = App();
  ::Db() = std::make_unique<Database>();
  // A failed open leaves the Database object in place, so the constructor can still read its error
  // message.
  if (!::Db()->Open(path_, app.eKey, create)) {
    app.isConnected = false;
    return false;
  }
  app.isConnected = true;
  app.ReadOnly = false;
  if (!runSetup) return true;
  if (!app.CreateDatabaseTables()) return false;
  app.SetupStatusCodes();
  app.SetupSources();
  return true;
}

TestProfile AddTestProfile(const QString& name, const QString& kit, qint64 source) {
  Database& db = *::Db();
  TestProfile p;
  // The relative goes in first because the profile and the kit key both store its id.
  p.RelativeId = db.AddRow("Relatives", DatabaseRow().Set("RelativeName", name + " Own").Set("DataSource", source));
  p.Id = db.AddRow("Profiles", DatabaseRow().Set("Name", name).Set("ProfileOrder", 1).Set("RelativeId", p.RelativeId));
  db.AddRow("MatchKeys", DatabaseRow()
                             .Set("RelativeId", p.RelativeId)
                             .Set("MatchKey", kit)
                             .Set("MatchSource", source)
                             .Set("MatchName", name)
                             .Set("isPrimaryKey", true));
  return p;
}
