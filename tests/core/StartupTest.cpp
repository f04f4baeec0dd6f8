// The three-button question, the unhandled-error end and cancelled dialogs.
#include <QFileInfo>

#include "LifecycleFixture.h"
#include "core/DatabaseFiles.h"
#include "core/ProjectDatabase.h"

namespace {

class StartupTest : public LifecycleTest {};

// Answer 0 is yes; 1 and -1 are no; 2, the third button, returns false like a no but also asks the
// program to quit.
TEST_F(StartupTest, YesNoQuitAnswers) {
  const struct {
    int answer;
    const char* third;
    bool result;
    bool quits;
  } cases[] = {{0, "Quit", true, false},
               {1, "Quit", false, false},
               {-1, "Quit", false, false},
               {2, "Quit", false, true},
               {-1, "", false, false}};
  for (const auto& c : cases) {
    // New hooks for each case, so that a quit requested by one is not still set in the next.
    ScriptedHooks h;
    App().SetMainHooks(&h);
    messages->askAnswers = {c.answer};
    EXPECT_EQ(App().YesNoQuit("T", "M", "E", "Yes", "No", c.third), c.result) << c.answer;
    EXPECT_EQ(h.QuitRequested(), c.quits) << c.answer;
    // Quitting by the button is an ordinary end with code 0, unlike the unhandled error below.
    EXPECT_EQ(h.ExitCode(), 0);
  }
  // The hooks of the last case went out of scope with the loop, so the application must not keep
  // pointing at them.
  App().SetMainHooks(&hooks);
  EXPECT_EQ(messages->shown.back().title, "T");
}

TEST_F(StartupTest, UnhandledErrorReportsDeletesOptionsAndEndsWithAnErrorCode) {
  // Written first, so that its absence below proves a deletion.
  App().CreateOptionsFile();
  ASSERT_TRUE(QFileInfo::exists(OptionsPath()));
  App().Event_UnhandledException("index out of range");
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("TNWK has encountered an unexpected error and needs to shut down."));
  EXPECT_TRUE(messages->Texts()[0].endsWith("frequently.  \n\nindex out of range"));
  EXPECT_FALSE(QFileInfo::exists(OptionsPath()));
  EXPECT_TRUE(hooks.QuitRequested());
  EXPECT_NE(hooks.ExitCode(), 0);
  // A later ordinary end keeps the error code.
  hooks.EndProgram(0);
  EXPECT_NE(hooks.ExitCode(), 0);
}

TEST_F(StartupTest, CancelledDialogsRecordNothingButSaveAndCopyFirst) {
  Application& app = App();
  const QString a = docs.File("A.db");
  app.Options->CurrentDatabase = "A.db";
  app.Options->dbFolder = a;
  // The assignment inside the assertion is intended: it records the connection and stops the test
  // if the file did not open.
  ASSERT_TRUE(app.isConnected = app.OpenDatabase());
  app.SaveOptions();
  const QString before = OptionsText();
  // Set after the options text was taken: the location must reach the Settings row, while the
  // options file has to stay equal to that earlier text.
  app.Options->BackupLocation = docs.File("auto.db");

  // The backup dialog makes no automatic copy.
  EXPECT_TRUE(app.SelectDatabaseDialog("Backup", false).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(docs.File("auto.db")));
  // The settings are saved before the dialog is shown, so cancelling does not lose them.
  EXPECT_EQ(GetData("select BackupLocation from Settings")->ColumnAt(0).StringValue(), docs.File("auto.db"));

  // Every other mode does, then records nothing when cancelled.
  EXPECT_TRUE(app.SelectDatabaseDialog("Open", true).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(docs.File("auto.db")));
  EXPECT_EQ(app.Options->CurrentDatabase, "A.db");
  // Cancelling leaves the current project open.
  EXPECT_TRUE(app.isConnected);
  EXPECT_EQ(OptionsText(), before);
  EXPECT_TRUE(messages->shown.empty());

  // The start folders: the current database's folder for Open, the data folder for New.
  EXPECT_EQ(hooks.dialogs.back().title, "Open Database");
  EXPECT_EQ(hooks.dialogs.back().start, QDir::toNativeSeparators(docs.Path()) + "/");
  EXPECT_TRUE(app.SelectDatabaseDialog("New", true).isEmpty());
  EXPECT_EQ(hooks.dialogs.back().start, QDir::toNativeSeparators(DataFolder()));
  EXPECT_TRUE(app.SelectDatabaseDialog("Decrypt", false).isEmpty());
  EXPECT_EQ(hooks.dialogs.back().title, "Decrypt Database");
  EXPECT_EQ(hooks.dialogs.back().filter, "decrypted database/db (*.db *.DB)");
}

}  // namespace
