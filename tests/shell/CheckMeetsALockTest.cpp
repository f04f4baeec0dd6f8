// The check after an unclean end meets the file locked by another
// connection (as when the window's first read of a killed session's WAL
// rebuilds its index): it waits for the lock, and a lock is never said to
// be damage.
#include <QFile>
#include <QTest>
#include <atomic>
#include <mutex>
#include <thread>

#include <sqlite3.h>

#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/IntegrityCheck.h"

namespace {

// The default VFS while it lives, whose files refuse a shared lock taken
// off the window's thread, `refusals` times.
class LockedOffTheWindow {
 public:
  explicit LockedOffTheWindow(int refusals) {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.pNext = nullptr;
    vfs_.zName = "locked-off-the-window";
    vfs_.xOpen = &Open;
    window_ = std::this_thread::get_id();
    left_ = refusals;
    refused_ = 0;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~LockedOffTheWindow() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  int Refused() const { return refused_.load(); }

 private:
  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out) {
    const int rc = base_->xOpen(base_, name, file, flags, out);
    if (rc == SQLITE_OK && file->pMethods && (flags & SQLITE_OPEN_MAIN_DB)) {
      // Every project file has the same methods; the check opens on its
      // worker while the window's thread reads.
      std::call_once(once_, [file] {
        methods_ = *file->pMethods;
        lock_ = methods_.xLock;
        methods_.xLock = &Lock;
      });
      file->pMethods = &methods_;
    }
    return rc;
  }
  static int Lock(sqlite3_file* file, int level) {
    if (level == SQLITE_LOCK_SHARED && std::this_thread::get_id() != window_ && left_.fetch_sub(1) > 0) {
      ++refused_;
      return SQLITE_BUSY;
    }
    return lock_(file, level);
  }
  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline sqlite3_io_methods methods_{};
  static inline int (*lock_)(sqlite3_file*, int) = nullptr;
  static inline std::once_flag once_;
  static inline std::thread::id window_;
  static inline std::atomic<int> left_{0};
  static inline std::atomic<int> refused_{0};
};

class CheckMeetsALockTest : public ShellTest {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    project->Close();
    // A check that began on the file and did not end.
    IntegrityCheck::MarkOwed(project->Path());
  }
  void Start() {
    window = StartProgram<MainWindow>(*project);
    Install();
  }
  void TearDown() override {
    App().StopFileCheck();
    ShellTest::TearDown();
    project.reset();
  }
  MessageRecorder messages;
  std::unique_ptr<TestProject> project;
};

}  // namespace

// Refused at the check's open and at its first reads, it waits each time,
// checks the whole file and says nothing.
TEST_F(CheckMeetsALockTest, ALockForAMomentIsWaitedForAndTheFileIsChecked) {
  LockedOffTheWindow locked(6);
  Start();
  ASSERT_TRUE(App().FileCheckRunning());
  WaitForFileCheck();
  EXPECT_GE(locked.Refused(), 6);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_FALSE(QFile::exists(IntegrityCheck::OwedMarkOf(project->Path())));
}

// Refused past the wait, the check has found nothing: it is said to be
// unfinished, not damage, and stays owed to the next open.
TEST_F(CheckMeetsALockTest, ALockHeldPastTheWaitLeavesTheCheckOwedAndIsNoDamage) {
  const int waited = IntegrityCheck::FileCheck::MostBusyWaitMillis;
  IntegrityCheck::FileCheck::MostBusyWaitMillis = 50;
  {
    LockedOffTheWindow locked(1000000);
    Start();
    WaitForFileCheck();
  }
  IntegrityCheck::FileCheck::MostBusyWaitMillis = waited;
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
  EXPECT_TRUE(messages->Texts().first().contains("its check could not be finished: database is locked"))
      << messages->Texts().first().toStdString();
  EXPECT_TRUE(QFile::exists(IntegrityCheck::OwedMarkOf(project->Path())));
}
