// The window at a start after a killed session, while the WAL that session
// left is read beside it and no project is open yet: what the window still
// offers without its menu bar either waits for the project or is refused,
// and the project opens whole afterwards.
#include <sqlite3.h>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>\n#include <QMenuBar>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AnsweredDialogs.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/IntegrityCheck.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/search/SearchWindows.h"
#include "shell/FileCheckHold.h"
#include "shell/MainFrame.h"
#include "ui/CustomControls.h"
#include "ui/Notice.h"

namespace {

// Holds the first read of a WAL file made off the window's thread (the read
// beside the window that rebuilds the WAL's index) until Release, through
// the default VFS while it lives.
class HeldWalRead {
 public:
  HeldWalRead() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.pNext = nullptr;
    vfs_.zName = "held-wal-read";
    vfs_.xOpen = &Open;
    window_ = std::this_thread::get_id();
    held_ = true;
    entered_ = false;
    closed_ = 0;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~HeldWalRead() {
    Release();
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  bool Entered() const { return entered_.load(); }
  // WAL files closed since.
  int WalsClosed() const { return closed_.load(); }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }

 private:
  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out) {
    const int rc = base_->xOpen(base_, name, file, flags, out);
    if (rc == SQLITE_OK && file->pMethods && (flags & SQLITE_OPEN_WAL)) {
      methods_ = *file->pMethods;
      read_ = methods_.xRead;
      methods_.xRead = &Read;
      close_ = methods_.xClose;
      methods_.xClose = &Close;
      file->pMethods = &methods_;
    }
    return rc;
  }
  static int Read(sqlite3_file* file, void* to, int n, sqlite3_int64 at) {
    if (std::this_thread::get_id() != window_) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (held_) {
        entered_ = true;
        // Bounded, so that a fault fails the test rather than hangs it.
        changed_.wait_for(lock, std::chrono::seconds(20), [] { return !held_; });
      }
    }
    return read_(file, to, n, at);
  }
  static int Close(sqlite3_file* file) {
    ++closed_;
    return close_(file);
  }
  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline sqlite3_io_methods methods_{};
  static inline int (*read_)(sqlite3_file*, void*, int, sqlite3_int64) = nullptr;
  static inline int (*close_)(sqlite3_file*) = nullptr;
  static inline std::atomic<int> closed_{0};
  static inline std::thread::id window_;
  static inline std::mutex mutex_;
  static inline std::condition_variable changed_;
  static inline bool held_ = false;
  static inline std::atomic<bool> entered_{false};
};

class StartGapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    AddTestProfile("Ann", "K1", 1);
    project->Close();
    // A session killed with a commit in its WAL.
    path = project->Documents().File("left-open.db");
    {
      Database d;
      ASSERT_TRUE(d.Open(project->Path(), App().eKey));
      ASSERT_TRUE(d.Execute("PRAGMA journal_mode = WAL"));
      ASSERT_TRUE(d.Execute("insert into Profiles (Name, ProfileOrder) values ('Wal', 2)"));
      ASSERT_TRUE(QFile::copy(project->Path(), path));
      ASSERT_TRUE(QFile::copy(project->Path() + "-wal", path + "-wal"));
    }
    const QString data = QDir(project->Documents().Path()).filePath("Tarnwick");
    QDir().mkpath(data);
    QFile options(QDir(data).filePath("Options.txt"));
    ASSERT_TRUE(options.open(QIODevice::WriteOnly));
    options.write("left-open.db\n" + QFile::encodeName(path) + "\nFalse\n");
    options.close();

    window = std::make_unique<MainWindow>();
    frame = window->Frame();
    frame->OpenUrl = [this](const QUrl& url) { opened << url.toString(); };
    RegisterSearchWindows();
    App().SetMainHooks(window.get());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    held = std::make_unique<HeldWalRead>();
    App().Event_Open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return held->Entered(); }));
  }
  void TearDown() override {
    if (held) held->Release();
    held.reset();
    App().StopFileCheck();
    App().SetMainHooks(nullptr);
    window.reset();
    if (Db()) Db()->Close();
    App().Lock().Release();  // while its folder is still there
    project.reset();
  }
  bool Opened() const { return App().isConnected && window->menuBar()->isEnabled(); }

  ShellState state;
  MessageRecorder messages;
  AnsweredDialogs answers;
  std::unique_ptr<TestProject> project;
  QString path;
  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  QStringList opened;
  std::unique_ptr<HeldWalRead> held;
};

// Without its menu bar the window offers its icons, its keys and the help
// page. The menu's keys and the search icon do nothing until the project is
// open, the profile selector is not shown, and the status line keeps saying
// what runs whatever the user presses; afterwards every one of them works.
TEST_F(StartGapTest, TheWindowsControlsWaitForTheProject) {
  const QString checking = "Checking left-open.db after an unclean end…";
  ASSERT_FALSE(App().isConnected);
  EXPECT_FALSE(window->menuBar()->isEnabled());
  EXPECT_EQ(window->StatusText().toStdString(), checking.toStdString());
  EXPECT_FALSE(frame->myProfile()->isVisible());
  EXPECT_EQ(frame->CurrentPage(), Page::Help);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{Qt::Key_F1, Qt::NoModifier},     {Qt::Key_F6, Qt::NoModifier},     {Qt::Key_F7, Qt::NoModifier},
              {Qt::Key_F8, Qt::NoModifier},     {Qt::Key_F9, Qt::NoModifier},     {Qt::Key_F10, Qt::NoModifier},
              {Qt::Key_F11, Qt::NoModifier},    {Qt::Key_F12, Qt::NoModifier},    {Qt::Key_P, Qt::ControlModifier},
              {Qt::Key_F, Qt::ControlModifier}, {Qt::Key_M, Qt::ControlModifier}, {Qt::Key_Escape, Qt::NoModifier}};
  for (const auto& k : keys) {
    SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
    QTest::keyClick(window.get(), k.key, k.modifiers);
    // The key timer's turn, which acts on Escape.
    frame->TheTimer_Action();
    EXPECT_EQ(frame->CurrentPage(), Page::Help);
    EXPECT_EQ(window->StatusText().toStdString(), checking.toStdString());
  }
  for (QWidget* icon : {static_cast<QWidget*>(frame->SearchPage()), static_cast<QWidget*>(frame->GoBack()),
                        static_cast<QWidget*>(frame->GoForward())}) {
    SCOPED_TRACE(icon->objectName().toStdString());
    QTest::mouseClick(icon, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(frame->CurrentPage(), Page::Help);
  }
  EXPECT_TRUE(answers.seen.isEmpty()) << answers.seen.join('|').toStdString();
  ASSERT_FALSE(App().isConnected) << "the gap closed while the test acted";

  // The check of the file that follows the open is held at its pages.
  CheckHold check;
  held->Release();
  ASSERT_TRUE(QTest::qWaitFor([this] { return Opened(); }));
  check.WaitEntered();
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  QStringList profiles;
  for (int i = 0; i < frame->myProfile()->count(); ++i) profiles << frame->myProfile()->itemText(i);
  EXPECT_EQ(profiles, (QStringList{"Ann", "Wal"}));
  EXPECT_TRUE(frame->myProfile()->isVisible());
  // A page's list and its notes in the status line leave the check's line.
  QTest::keyClick(window.get(), Qt::Key_F8);
  ASSERT_EQ(frame->CurrentPage(), Page::RelativeList);
  QTest::mouseClick(frame->DetailedList()->btnReload(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->DetailedList()->Filling(); }));
  EXPECT_EQ(window->StatusText().toStdString(), checking.toStdString());
  // A press of its own: the one before it was Escape too.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  escape.setTimestamp(1);
  QCoreApplication::sendEvent(window.get(), &escape);
  frame->TheTimer_Action();
  EXPECT_EQ(window->StatusText().toStdString(), checking.toStdString());
  check.ReleaseAll();
  ASSERT_TRUE(QTest::qWaitFor([] { return !App().FileCheckRunning(); }));
  EXPECT_EQ(window->StatusText().toStdString(), NoticeText().toStdString());
  QTest::mouseClick(frame->SearchPage(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return answers.seen.contains("SearchRelatives"); }));
}

// Closing the window before the project is open ends the program: the
// project is never opened, and the file and the WAL the killed session left
// stay for the next start.
TEST_F(StartGapTest, TheCloseEndsTheProgramWithoutOpeningTheProject) {
  const qint64 wal = QFileInfo(path + "-wal").size();
  ASSERT_GT(wal, 0);
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(window->QuitRequested());
  held->Release();
  // The read beside the window lets its connection go once it has read.
  ASSERT_TRUE(QTest::qWaitFor([this] { return held->WalsClosed() > 0; }));
  QApplication::processEvents();
  EXPECT_FALSE(App().isConnected);
  EXPECT_FALSE(Db() && Db()->IsOpen());
  EXPECT_EQ(QFileInfo(path + "-wal").size(), wal);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

}  // namespace
