// The main window offscreen: its controls and menus, the key-polling timer
// and the profile selector.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "core/LifecycleFixture.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "ui/Dialogs.h"
#include "ui/ResizeMyControls.h"

namespace {

// Stands in for the open dialog: each ask takes the next path in openAnswers, and once the list is
// empty the answer is an empty string, the same result a cancelled dialog gives. The save dialog
// is not replaced.
class RecordingWindow : public MainWindow {
 public:
  QStringList openAnswers;
  QString GetOpenFile(const QString&, const QString&, const QString&) override {
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
  }
};

// Gives every test a window of its own that is also the application's main hooks. A test that
// makes a second window must register that one itself.
class MainWindowTest : public LifecycleTest {
 protected:
  void SetUp() override {
    LifecycleTest::SetUp();
    window = std::make_unique<RecordingWindow>();
    App().SetMainHooks(window.get());
  }
  // Reverse of SetUp: the window goes first, so it never outlives what the base fixture prepared.
  void TearDown() override {
    window.reset();
    LifecycleTest::TearDown();
  }
  // Sends the key straight to the widget and returns once it is handled, so neither focus nor an
  // active window is needed. Each press gets a later timestamp than the one before, so two presses
  // never look like the same event.
  void Press(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    press.setTimestamp(++time);
    QCoreApplication::sendEvent(target, &press);
  }
  std::unique_ptr<RecordingWindow> window;
  // Timestamp of the last press; the first one sent carries 1001.
  quint64 time = 1000;
};

TEST_F(MainWindowTest, PagesLinesAndFileMenu) {
  // With 18 pages the valid indexes run from 0 to 17, which is why 17 and 18 are the edge values
  // further down.
  EXPECT_EQ(window->myPagePanel->count(), 18);
  window->SetTitle("Tarnwick (a.db)");
  window->SetVersionFooter("TNWK 2026r02");
  window->SetStatus("ready");
  EXPECT_EQ(window->windowTitle(), "Tarnwick (a.db)");
  EXPECT_EQ(window->VersionFooter()->text(), "TNWK 2026r02");
  EXPECT_EQ(window->Status()->text(), "ready");

  QMenu* file = window->menuBar()->actions().first()->menu();
  ASSERT_NE(file, nullptr);
  QStringList captions;
  for (QAction* a : file->actions())
    if (!a->isSeparator()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Save As", "New Database", "Open Database", "Backup Database", "Restore Database",
                                   "Export a Decrypted Database", "E&xit"}));
  // The bar starts disabled and stays so until ShowMenuBar.
  EXPECT_FALSE(window->menuBar()->isEnabled());
  window->ShowMenuBar();
  EXPECT_TRUE(window->menuBar()->isEnabled());

  Q_EMIT App().Events().PageAsked(17);
  EXPECT_EQ(window->myPagePanel->currentIndex(), 17);
  // A page asked for through the event that lies past the end falls back to page 0; SelectPage,
  // checked next, stays where it is instead.
  Q_EMIT App().Events().PageAsked(40);
  EXPECT_EQ(window->myPagePanel->currentIndex(), 0);
  // The one page switch shows nothing for a value that is no page.
  window->Frame()->SelectPage(Page::RelativeList);
  // One below the first page, one past the last and one far beyond it.
  for (int number : {-1, 18, 40}) window->Frame()->SelectPage(static_cast<Page>(number));
  EXPECT_EQ(window->Frame()->CurrentPage(), Page::RelativeList);
}

TEST_F(MainWindowTest, RescalingTheFrameRecordsItsScaleForThePages) {
  Application& app = App();
  app.UseResizeMyControls = true;
  app.AppLoaded = true;
  MainFrame* frame = window->Frame();
  frame->Event_Open();
  // The window grows; the frame follows it and rescales.
  window->resize(1920, 1080 + window->menuBar()->sizeHint().height());
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // The window was made taller by the menu bar's height, so the frame below the bar gets exactly
  // 1080. The ratio that follows means nothing at another size, hence an assertion that stops the
  // test.
  ASSERT_EQ(frame->size(), QSize(1920, 1080));
  EXPECT_DOUBLE_EQ(frame->ResizeRatio(), 1.5);  // what the match list's bars are drawn by
  // A window of its own that rescales leaves the main window's scale alone.
  QDialog dialog;
  QLabel label(&dialog);
  label.setGeometry(10, 10, 50, 20);
  ui::ResizeMyControls helper(&dialog);
  dialog.resize(400, 200);
  // Records 400 by 200 as the dialog's base size. At 800 by 400 the helper then reports 800 / 400
  // = 2.0, clearly different from the frame's 1.5, so a mix-up of the two scales would show.
  helper.Init(&dialog, 400, 200);
  dialog.resize(800, 400);
  helper.SizAll(&dialog);
  ASSERT_DOUBLE_EQ(helper.Ratio(), 2.0);
  EXPECT_DOUBLE_EQ(frame->ResizeRatio(), 1.5);
  app.UseResizeMyControls = false;
  app.AppLoaded = false;
}

// Each is refused in plain words, before any question of its own.
TEST_F(MainWindowTest, MenuCommandsDoNothingWhileLocked) {
  // Held until the end of the test, so all the commands below meet it.
  TaskList::Hold lock;
  App().isConnected = true;
  EXPECT_FALSE(window->_FileNewDatabase_Action());
  EXPECT_FALSE(window->_FileOpenDatabase_Action());
  EXPECT_FALSE(window->_FileSaveAs_Action());
  EXPECT_FALSE(window->_FileBackupDatabase_Action());
  EXPECT_FALSE(window->_FileRestoreDatabase_Action());
  EXPECT_FALSE(window->_FileDecryptDatabase_Action());
  EXPECT_FALSE(window->_FileQuit_Action());
  // One text for each of the seven commands. Comparing the whole list also catches a command that
  // refuses silently or speaks twice.
  EXPECT_EQ(messages->Texts(), QStringList(7, "Other work on the database is running, try again when it finishes"));
  EXPECT_FALSE(window->QuitRequested());
}

TEST_F(MainWindowTest, TimerActsOnRecordedKeysOnlyWhileActive) {
  window->StartTimer();
  EXPECT_TRUE(window->TheTimer()->isActive());
  EXPECT_GE(window->TheTimer()->interval(), 10);  // no spinning

  App().Options->UseArrowKeys = true;
  // Builds the history that Down walks: Profiles first, then the relative list on top of it.
  window->Frame()->SelectPage(Page::Profiles);
  window->Frame()->SelectPage(Page::RelativeList);
  // Down moves back through the page history.
  Press(window->myProfile, Qt::Key_Down);
  // A letter is no navigation key, so it must neither undo the Down before it nor add a move of
  // its own.
  Press(window->myProfile, Qt::Key_A);
  // Called directly instead of waiting for the interval, so that the recorded keys are acted on at
  // a known point.
  window->TheTimer_Action();
  EXPECT_EQ(window->myPagePanel->currentIndex(), 1);

  // Inactive: keys are dropped.
  App().Event_Deactivate();
  Press(window->myProfile, Qt::Key_Up);
  window->TheTimer_Action();
  // The second action after reactivation shows that the Up was discarded, not merely postponed: a
  // key still queued would move the page now.
  App().Event_Activate();
  window->TheTimer_Action();
  EXPECT_EQ(window->myPagePanel->currentIndex(), 1);

  // Arrow navigation switched off: only Escape acts.
  App().Options->UseArrowKeys = false;
  // A marker text. Escape must replace it, while the Up sent just before must leave the page
  // alone.
  window->SetStatus("busy");
  Press(window->myProfile, Qt::Key_Up);
  Press(window->myProfile, Qt::Key_Escape);
  window->TheTimer_Action();
  EXPECT_EQ(window->myPagePanel->currentIndex(), 1);
  EXPECT_NE(window->Status()->text(), "busy");
}

TEST_F(MainWindowTest, ProfileSelectorInDisplayOrderWithKitKeys) {
  Application& app = App();
  Db() = std::make_unique<Database>();
  ASSERT_TRUE(Db()->Open(docs.File("p.db"), app.eKey, true));
  // Zed is inserted first and has the lower Id, but Amy has the lower ProfileOrder. Amy coming
  // first can therefore only be the result of sorting by ProfileOrder, not by row or Id.
  ASSERT_TRUE(Db()->Execute(
      "create table Profiles ( Id INTEGER, Name TEXT, ProfileInitials TEXT, Comments TEXT, ProfileOrder INTEGER, "
      "RelativeId INTEGER, ImportExistingOnly INTEGER, PRIMARY KEY (Id) );"
      "create table MatchKeys ( Id INTEGER, MatchSource INTEGER, MatchKey TEXT, MatchName TEXT, RelativeId INTEGER, "
      "isPrimaryKey INTEGER, PRIMARY KEY (Id) );"
      "insert into Profiles (Id, Name, ProfileInitials, ProfileOrder, RelativeId) values (5, 'Zed', 'Z', 2, 50);"
      "insert into Profiles (Id, Name, ProfileInitials, ProfileOrder, RelativeId) values (9, 'Amy', 'A', 1, 90);"
      "insert into MatchKeys (MatchSource, MatchKey, RelativeId, isPrimaryKey) values (1, 'K-90', 90, 1);"
      "insert into MatchKeys (MatchSource, MatchKey, RelativeId, isPrimaryKey) values (2, 'old', 90, 0);"));
  app.isConnected = true;

  window->LoadProfileNames();
  ASSERT_EQ(window->myProfile->count(), 2);
  EXPECT_EQ(window->myProfile->itemText(0), "Amy");
  // Positions in the list map to Ids, not to row numbers: position 1 is Zed, whose Id is 5.
  EXPECT_EQ(window->ProfileIdAt(1), 5);
  EXPECT_TRUE(window->myProfile->isEnabled());
  ASSERT_TRUE(window->CurrentProfile());
  EXPECT_EQ(window->CurrentProfile()->Id, 9);
  EXPECT_EQ(window->CurrentProfile()->ShortName, "A");
  // Relative 90 has two keys in the table. K-90, marked as primary, is loaded and 'old', marked 0,
  // is left out.
  ASSERT_EQ(window->CurrentProfile()->MatchKeys.size(), 1u);
  EXPECT_EQ(window->CurrentProfile()->MatchKeys[0].Key, "K-90");
  EXPECT_EQ(window->myProfile->currentIndex(), 0);

  // A user's choice makes the other profile current once loading is done.
  app.AppLoaded = true;
  // The combo box signals a change made by code as it does one made by hand, so this runs the
  // window's own handler.
  window->myProfile->setCurrentIndex(1);
  EXPECT_EQ(window->CurrentProfile()->Id, 5);
  // An id without a row changes nothing.
  window->SwitchProfile(77);
  window->SetProfile(77);
  EXPECT_EQ(window->CurrentProfile()->Id, 5);
  EXPECT_EQ(window->myProfile->currentIndex(), 1);
}

TEST_F(MainWindowTest, OpeningAndSwitchingRefillTheWindow) {
  Application& app = App();
  const QString b = docs.File("B.db");
  app.Options->CurrentDatabase = "B.db";
  app.Options->dbFolder = b;
  ASSERT_TRUE(app.isConnected = app.OpenDatabase());
  // B.db gets one profile and A.db none, so the selector's count tells which project the window
  // shows.
  Db()->AddRow("Profiles", DatabaseRow().Set("Name", "Bea").Set("ProfileOrder", 1));
  Db()->Close();
  // Fresh options, so that nothing set while B.db was open carries over into A.db.
  app.Options = std::make_unique<UserOptions>();

  const QString a = docs.File("A.db");
  app.Options->CurrentDatabase = "A.db";
  app.Options->dbFolder = a;
  ASSERT_TRUE(app.isConnected = app.OpenDatabase());
  EXPECT_EQ(window->windowTitle(), "Tarnwick (A.db)");
  EXPECT_EQ(window->VersionFooter()->text(), "TNWK 2026r02");
  EXPECT_FALSE(window->Status()->text().isEmpty());
  EXPECT_EQ(window->myProfile->count(), 0);
  EXPECT_FALSE(window->myProfile->isEnabled());

  // Any page but the first, so that landing on page 0 after the switch is visible as a change.
  window->Frame()->SelectPage(Page::SegmentMap);
  window->openAnswers = {b};
  EXPECT_TRUE(window->_FileOpenDatabase_Action());
  EXPECT_EQ(window->windowTitle(), "Tarnwick (B.db)");
  EXPECT_EQ(window->myPagePanel->currentIndex(), 0);
  ASSERT_EQ(window->myProfile->count(), 1);
  EXPECT_EQ(window->myProfile->currentIndex(), 0);
  ASSERT_TRUE(window->CurrentProfile());
  EXPECT_EQ(window->CurrentProfile()->ProfileName, "Bea");
  EXPECT_EQ(messages->Texts().last(), "B.db opened");
}

// A start as the program makes it: the window shown, then Event_Open. The
// window paints, and its event loop turns, before the opening page the
// project records is shown and filled.
TEST_F(MainWindowTest, TheWindowPaintsBeforeTheOpeningPageIsShown) {
  Application& app = App();
  const QString a = docs.File("A.db");
  app.Options->CurrentDatabase = "A.db";
  app.Options->dbFolder = a;
  ASSERT_TRUE(app.isConnected = app.OpenDatabase());
  app.Options->OpeningPage = PageNumber(Page::RelativeList);
  // The opening page is stored in the project's own settings, so it must be saved before the file
  // is closed; Event_Open later reads it from there.
  SettingsMethods::SaveSettings();
  Db()->Close();
  app.isConnected = false;
  WriteOptions("A.db\n" + QFile::encodeName(a) + "\nFalse\n");

  window = std::make_unique<RecordingWindow>();
  // The assignment above destroyed the fixture's window, which the hooks still named, so they are
  // pointed at the new one before anything uses them.
  app.SetMainHooks(window.get());
  // Installed on the whole application, because a paint may go to a child widget instead of the
  // window itself; any paint inside the watched window counts. It returns false, so the events go
  // on to their targets.
  struct PaintSeen : QObject {
    QWidget* watched = nullptr;
    bool painted = false;
    bool eventFilter(QObject* o, QEvent* e) override {
      auto* w = qobject_cast<QWidget*>(o);
      if (e->type() == QEvent::Paint && w && w->window() == watched) painted = true;
      return false;
    }
  } seen;
  seen.watched = window.get();
  qApp->installEventFilter(&seen);
  bool paintedAtShow = false, turnedAtShow = false, turned = false;
  QObject::connect(window->myPagePanel, &QStackedWidget::currentChanged, window.get(), [&](int page) {
    if (page != PageNumber(Page::RelativeList)) return;
    // Copied at the moment the page changes. Read at the end of the test, both flags would be true
    // whatever the order had been.
    paintedAtShow = seen.painted;
    turnedAtShow = turned;
  });
  // Queued before the start, so it runs as soon as the event loop turns; if the page were shown
  // inside Event_Open, the flag would still be false.
  QTimer::singleShot(0, [&] { turned = true; });
  window->show();
  app.Event_Open();
  ASSERT_TRUE(app.isConnected);
  EXPECT_NE(window->myPagePanel->currentIndex(), PageNumber(Page::RelativeList));
  // Bounded to 100 passes, so a page that never shows fails the checks below instead of hanging
  // the test.
  for (int i = 0; i < 100 && window->myPagePanel->currentIndex() != PageNumber(Page::RelativeList); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  qApp->removeEventFilter(&seen);
  EXPECT_EQ(window->myPagePanel->currentIndex(), PageNumber(Page::RelativeList));
  EXPECT_TRUE(paintedAtShow);
  EXPECT_TRUE(turnedAtShow);
}

TEST_F(MainWindowTest, ClosingSavesCopiesAndQuits) {
  Application& app = App();
  const QString a = docs.File("A.db");
  app.Options->CurrentDatabase = "A.db";
  app.Options->dbFolder = a;
  ASSERT_TRUE(app.isConnected = app.OpenDatabase());
  // Changed in memory only, and nothing in the test saves it. Finding it in the copy proves that
  // quitting saves first and copies afterwards.
  app.Options->ImportCMS = 21;
  app.Options->BackupLocation = docs.File("auto.db");
  window->StartTimer();
  EXPECT_TRUE(window->_FileQuit_Action());
  EXPECT_TRUE(window->QuitRequested());
  EXPECT_EQ(window->ExitCode(), 0);
  EXPECT_FALSE(window->TheTimer()->isActive());
  EXPECT_TRUE(app.isClosing);
  EXPECT_FALSE(Db()->IsOpen());
  // The last save reached the file before the automatic copy was made.
  Database copy;
  ASSERT_TRUE(copy.Open(docs.File("auto.db"), app.eKey));
  EXPECT_TRUE(copy.Select("select ImportOptions from Settings")->ColumnAt(0).StringValue().startsWith("21,"));
}

TEST_F(MainWindowTest, FileDialogsHideTheWindowOnlyWhenThePreferenceAsksAndOnlyTheOpenForm) {
  Application& app = App();
  // A quit asked by an earlier case ends every loop until the application's
  // own loop has run once.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  app.Options->dbFolder = docs.File("A.db");
  window->show();
  struct Case {
    const char* form;
    bool hide, hiddenDuring;
  };
  // The window is hidden in just one of the six cases: the open form with the preference on.
  const Case cases[] = {
      {"open", false, false}, {"open", true, true},        {"save", false, false},
      {"save", true, false},  {"save list", false, false}, {"save list", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + (c.hide ? " hiding" : " not hiding"));
    app.Options->HideWindow = c.hide;
    bool seen = false, visibleDuring = false;
    QObject* owner = nullptr;
    QString folder;
    // Answers the dialog once it shows: cancelled.
    QTimer answer;
    answer.setInterval(10);
    // The dialog call blocks in its own event loop, so only a timer can answer it. A tick that
    // finds no file dialog yet does nothing and the next one tries again.
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || seen) return;
      seen = true;
      // Read before the dialog is rejected, since the window is back by the time the call returns.
      visibleDuring = window->isVisible();
      owner = dialog->parent();
      folder = dialog->directory().absolutePath();
      dialog->reject();
    });
    answer.start();
    const QString form = c.form;
    QString chosen;
    // The qualified call goes past RecordingWindow's override, which would answer from its list
    // without showing a dialog.
    if (form == "open") chosen = window->MainWindow::GetOpenFile("Restore Database", app.dbType.Filter(), docs.Path());
    else if (form == "save")
      chosen = window->MainWindow::GetSaveFile("Backup Database", app.dbType.Filter(), docs.Path(), "A.db");
    else chosen = ui::SaveFileDialog(app.csvType, "list.csv");  // every list's CSV export
    answer.stop();
    EXPECT_TRUE(chosen.isEmpty());
    ASSERT_TRUE(seen);
    EXPECT_EQ(visibleDuring, !c.hiddenDuring);
    EXPECT_TRUE(window->isVisible());
    // Over the main window, in the project's folder.
    EXPECT_EQ(owner, window.get());
    EXPECT_EQ(folder, QFileInfo(docs.Path()).absoluteFilePath());
  }
}

}  // namespace
