// The program's own end, in a child of this test program: main returns with
// the project open, then the window, the application object and last the
// statics go, and the last of them closes the project. Under the sanitizers
// a read at that close of something already gone ends the child with an
// error.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <memory>

#include "TestProject.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "model/MapSegment.h"
#include "model/SegmentMapCheck.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"

namespace {

// The child's side: the project opened as the program opens it, a check of
// the segment map run to its end or left under way, the window closed, and
// nothing else put back.
TEST(ProgramExit, DISABLED_ChildEndsAfterASegmentMapCheck) {
  const QString path = qEnvironmentVariable("TARNWICK_EXIT_PROJECT");
  ASSERT_FALSE(path.isEmpty());
  Application& app = App();
  app.SetDocumentsFolder(QFileInfo(path).absolutePath());
  app.Options = std::make_unique<UserOptions>();
  app.InitializeStaticArrays();
  app.Options->CurrentDatabase = QFileInfo(path).fileName();
  app.Options->dbFolder = QDir::toNativeSeparators(path);
  auto window = std::make_unique<MainWindow>();
  app.SetMainHooks(window.get());
  window->show();
  app.isConnected = app.OpenDatabase();
  ASSERT_TRUE(app.isConnected);
  // In WAL mode, so that the close at the end has a WAL to fold.
  RowSetPtr mode = Db()->Select("PRAGMA journal_mode = WAL");
  ASSERT_TRUE(mode && !mode->IsEmpty());
  ASSERT_EQ(mode->ColumnAt(0).StringValue(), "wal");
  app.AppLoaded = true;
  window->LoadProfileNames();
  window->SwitchProfile(qEnvironmentVariableIntValue("TARNWICK_EXIT_PROFILE"));
  const std::shared_ptr<Profile> profile = window->Frame()->CurrentProfile();
  ASSERT_TRUE(profile);
  Q_EMIT app.Events().SegmentMapOutdated();
  ASSERT_TRUE(MatchMethods::CheckSegmentMap(profile));
  if (qEnvironmentVariable("TARNWICK_EXIT_CHECK") == "finished") {
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking(); }));
  }
  // What main does after its event loop.
  window->close();
  app.Event_Close();
  app.SetMainHooks(nullptr);
  window.reset();
}

TEST(ProgramExit, EndsWholeAfterASegmentMapCheck) {
  for (const QString check : {"finished", "under way"}) {
    SCOPED_TRACE(check.toStdString());
    TestProject project;
    Database& db = project.Db();
    const TestProfile profile = AddTestProfile("Ann", "K1", 1);
    for (int i = 0; i < 3; ++i) {
      const qint64 cousin = db.AddRow("Relatives", DatabaseRow().Set("RelativeName", QString("Cousin %1").arg(i)));
      const qint64 match = db.AddRow("Matches", DatabaseRow()
                                                    .Set("RelativeId1", profile.RelativeId)
                                                    .Set("RelativeId2", cousin)
                                                    .Set("Chr", i + 1)
                                                    .Set("StartPoint", 10.0)
                                                    .Set("EndPoint", 20.0));
      ASSERT_GT(db.AddRow("ProfileToMatches", DatabaseRow()
                                                  .Set("ProfileId", profile.Id)
                                                  .Set("MatchId", match)
                                                  .Set("RelativeId", cousin)
                                                  .Set("Side", "P")
                                                  .Set("GroupName", "Jones")
                                                  .Set("isConfirmed", true)),
                0);
    }
    const QString path = project.Path();
    project.Close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARNWICK_EXIT_PROJECT", path);
    env.insert("TARNWICK_EXIT_PROFILE", QString::number(profile.Id));
    env.insert("TARNWICK_EXIT_CHECK", check);
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_also_run_disabled_tests", "--gtest_filter=ProgramExit.DISABLED_ChildEndsAfterASegmentMapCheck"});
    ASSERT_TRUE(child.waitForFinished(-1));
    const std::string said = (child.readAllStandardOutput() + child.readAllStandardError()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(child.exitCode(), 0) << said;

    // The close at the end ran whole: the WAL folded, the file sound, and a
    // finished check's map kept.
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    ASSERT_TRUE(project.Reopen(false));
    RowSetPtr ok = project.Db().Select("PRAGMA quick_check");
    ASSERT_TRUE(ok && !ok->IsEmpty());
    EXPECT_EQ(ok->ColumnAt(0).StringValue(), "ok");
    RowSetPtr blocks = project.Db().Select("SELECT count(*) FROM Segments WHERE ProfileId = ?", {profile.Id});
    ASSERT_TRUE(blocks && !blocks->IsEmpty());
    if (check == "finished") EXPECT_EQ(blocks->ColumnAt(0).IntegerValue(), 3);
  }
}

}  // namespace
