// The GEDCOM import window inside the real main window.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ImportWindowsFixture.h"
#include "core/ProjectDatabase.h"
#include "pages/gedcom/GedcomImport.h"

namespace {

using GedcomImportTest = ImportWindowTest;

const QString kFamily = QStringLiteral(TARNWICK_FIXTURES "/gedcom/three-generations.ged");

// The window shown and its load run once, as the open event starts it: the
// file read beside the window and back.
std::unique_ptr<GedcomImport> Open(QWidget* parent) {
  auto w = std::make_unique<GedcomImport>(parent);
  w->show();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w->Busy(); }, 30000));
  return w;
}

// A GEDCOM file that comes through a pipe: the first half at once, the rest
// once let go (or, so that a read on the window's thread cannot hang the
// test, after a bound), so that a read is seen under way.
class PipedFile {
 public:
  PipedFile(const QString& path, const QString& source) : path_(path) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = in.readAll();
    if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0) return;
    // Read and write: the open does not wait for a reader, and the reader
    // sees the end once this closes.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR);
    if (fd_ < 0) return;
    const QByteArray first = bytes.left(bytes.size() / 2), rest = bytes.mid(bytes.size() / 2);
    if (::write(fd_, first.constData(), size_t(first.size())) != first.size()) return;
    writer_ = std::thread([this, rest] {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        go_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
      }
      // The rest and the end only once the reader has taken the first half:
      // a reader that opens the pipe after its last writer has closed waits
      // in the open for good.
      const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      int unread = 0;
      while (::ioctl(fd_, FIONREAD, &unread) == 0 && unread > 0 && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      [[maybe_unused]] const auto written = ::write(fd_, rest.constData(), size_t(rest.size()));
      ::close(fd_);
    });
  }
  ~PipedFile() {
    Release();
    if (writer_.joinable()) writer_.join();
    else if (fd_ >= 0) ::close(fd_);
    QFile::remove(path_);
  }
  bool Ready() const { return writer_.joinable(); }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    go_.notify_all();
  }

 private:
  QString path_;
  int fd_ = -1;
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable go_;
  bool released_ = false;
};

TEST_F(GedcomImportTest, TakesTheMainWindowsScale) {
  const struct {
    double ratio;
    QSize size;
  } cases[] = {{1.0, {600, 446}}, {1.2, {720, 535}}, {0.2, {600, 446}}};
  for (const auto& c : cases) {
    frame->SetResizeRatio(c.ratio);
    auto w = Open(window.get());
    EXPECT_EQ(w->size(), c.size) << c.ratio;
    EXPECT_EQ(w->windowTitle(), "Import Gedcom to Ahnentafel");
    w->close();
  }
  // No file chosen: the load says so and the list stays empty.
  EXPECT_EQ(messages->Texts().last(), "Import aborted");
}

TEST_F(GedcomImportTest, RelativeListFollowsThePageInFront) {
  const qint64 cousin = AddRelative("Cousin Ann");
  ShowPage(Page::Relative);
  frame->RelativePage()->RelativeId = cousin;
  auto onRelative = Open(window.get());
  ASSERT_EQ(onRelative->RelativeListbox->RowCount(), 1);
  EXPECT_EQ(onRelative->RelativeListbox->Cell(0, 0), "Cousin Ann");
  EXPECT_EQ(onRelative->RelativeListbox->RowTag(0).toLongLong(), cousin);
  EXPECT_EQ(onRelative->RelativeListbox->ListIndex(), 0);
  onRelative->close();

  ShowPage(Page::Ancestors);
  auto onAncestors = Open(window.get());
  ASSERT_EQ(onAncestors->RelativeListbox->RowCount(), 1);
  EXPECT_EQ(onAncestors->RelativeListbox->Cell(0, 0), "Profile Person");
  EXPECT_EQ(onAncestors->RelativeListbox->RowTag(0).toLongLong(), own);
  onAncestors->close();
}

TEST_F(GedcomImportTest, WritesOnlyAfterThePairingIsConfirmed) {
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("Name", "Old"));
  ShowPage(Page::Ancestors);
  window->nextFile = kFamily;
  auto w = Open(window.get());
  ASSERT_EQ(w->AncestorList->RowCount(), 7);
  EXPECT_EQ(w->AncestorList->Cell(1, 0), "Carter, Tom");
  EXPECT_EQ(w->AncestorList->Cell(1, 1), "b. 1950");
  EXPECT_FALSE(w->btnSaveAncestors->isEnabled());

  w->NameSearch->setText("carter, t");
  w->NameSearch_KeyUp("\r");
  EXPECT_EQ(w->AncestorList->ListIndex(), 1);
  EXPECT_TRUE(w->btnSaveAncestors->isEnabled());

  messages->yesNoAnswers = {false};
  w->btnSaveAncestors_MouseUp();
  EXPECT_EQ(messages->shown.back().title, "Right relative?");
  EXPECT_EQ(messages->shown.back().message, "Is Carter, Tom the same person as Profile Person?");
  EXPECT_EQ(Entries(own), QStringList({"1=Old"}));
  EXPECT_EQ(w->Data.aId, -1);
  EXPECT_EQ(w->Data.rId, -1);

  messages->yesNoAnswers = {true};
  w->btnSaveAncestors_MouseUp();
  EXPECT_EQ(messages->Texts().last(), "Gedcom load complete");
  EXPECT_EQ(Entries(own).size(), 7);
  EXPECT_TRUE(w->Data.MadeAChange);
  EXPECT_TRUE(w->btnSaveAncestors->isEnabled());
  EXPECT_TRUE(frame->myPagePanel()->isEnabled());

  // Now locked by the group names: one more question, and No keeps it.
  messages->yesNoAnswers = {true, false};
  Db()->Execute("Update Ahnentafels set Name = 'Edited' where RelativeId = ? and Seq = 1", {own});
  w->btnSaveAncestors_MouseUp();
  EXPECT_EQ(messages->shown.back().title, "Ahnentafel locked");
  EXPECT_EQ(Entries(own).first(), "1=Edited");

  w->close();
  EXPECT_FALSE(w->Data.inMemoryDB);
  EXPECT_EQ(frame->AncestorPage()->Ancestors->RelativeListBox->RowCount(), 7);
}

TEST_F(GedcomImportTest, ReadOnlyProjectRefusesTheSaveBeforeAnyQuestion) {
  ShowPage(Page::Ancestors);
  window->nextFile = kFamily;
  auto w = Open(window.get());
  w->NameSearch->setText("carter, t");
  w->NameSearch_KeyUp("\r");
  ASSERT_TRUE(w->btnSaveAncestors->isEnabled());
  App().ReadOnly = true;
  messages->shown.clear();
  w->btnSaveAncestors_MouseUp();
  App().ReadOnly = false;
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts().first().endsWith(" is read-only, so changes to it will not be saved."));
  EXPECT_TRUE(Entries(own).isEmpty());
  w->close();
}

// Nothing of a tree stays outside the encrypted project: no filtered copy
// after a load that is completed, refused or cancelled, and none left from
// an earlier version.
TEST_F(GedcomImportTest, NoPlainCopyOfTheTreeRemains) {
  const QString filtered = QDir(App().GetDefaultFolder()).filePath("FilteredGedcom.txt");
  const QString foreign = QDir(App().GetDefaultFolder()).filePath("notes.ged");
  {
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 HEAD\n1 SOUR X\n2 VERS 4.0\n0 @I1@ INDI\n1 NAME Ann /Smith/\n0 TRLR\n");
  }
  const struct {
    const char* name;
    QString file;
    int people;
    QString message;
  } cases[] = {
      {"loaded", kFamily, 7, QString()},
      {"refused", foreign, 0, "Only Gedcom 5.5.1 format supported"},
      {"cancelled", QString(), 0, "Import aborted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QFile leftover(filtered);
      ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
      leftover.write("1 NAME Old /Tree/\n");
    }
    messages->shown.clear();
    window->nextFile = c.file;
    auto w = Open(window.get());
    EXPECT_EQ(w->AncestorList->RowCount(), c.people);
    if (!c.message.isEmpty())
      EXPECT_TRUE(messages->Texts().contains(c.message)) << messages->Texts().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(filtered));
    w->close();
  }
}

// The file is read beside the window: the event loop turns while the read
// waits for the rest of the file, the window refusing its buttons, its
// close and Escape meanwhile, and the list comes once, when the read is
// back. A window that goes or a project that closes meanwhile gets nothing
// written from it.
TEST_F(GedcomImportTest, ReadsTheFileBesideTheWindow) {
  ShowPage(Page::Ancestors);
  const struct {
    const char* name;
    int meanwhile;  // 0 nothing, 1 the window goes, 2 the project closes
  } cases[] = {{"read", 0}, {"window gone", 1}, {"project closed", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PipedFile piped(project->Documents().File("piped.ged"), kFamily);
    ASSERT_TRUE(piped.Ready());
    window->nextFile = project->Documents().File("piped.ged");
    messages->shown.clear();
    auto w = std::make_unique<GedcomImport>(window.get());
    // What each turn of the event loop finds: the changes of the window's
    // state, in order.
    QStringList seen;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (!w) return;
      const QString now = QString("%1 %2").arg(w->Busy() ? "busy" : "idle").arg(w->AncestorList->RowCount());
      if (seen.isEmpty() || seen.last() != now) seen << now;
    });
    probe.start();
    w->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Busy(); }, 30000));
    // Meanwhile: inert, and it stays open.
    EXPECT_FALSE(w->btnLoadGedcom->isEnabled());
    EXPECT_FALSE(w->btnOkay->isEnabled());
    EXPECT_FALSE(frame->myPagePanel()->isEnabled());
    w->close();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    w->btnLoadGedcom_MouseUp();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Busy());
    if (c.meanwhile == 1) {
      piped.Release();
      w.reset();
      QApplication::processEvents();
      EXPECT_TRUE(frame->myPagePanel()->isEnabled());
      EXPECT_TRUE(messages->Texts().isEmpty());
      continue;
    }
    if (c.meanwhile == 2) {
      App().CloseConnection();
      App().isConnected = false;
    }
    piped.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Busy(); }, 30000));
    QApplication::processEvents();
    probe.stop();
    EXPECT_EQ(seen, QStringList({"busy 0", "idle 7"}));
    EXPECT_EQ(w->AncestorList->RowCount(), 7);
    EXPECT_TRUE(w->btnLoadGedcom->isEnabled());
    EXPECT_TRUE(frame->myPagePanel()->isEnabled());
    EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join('|').toStdString();
    if (c.meanwhile == 2) {
      // The closed project's relatives are no longer offered: nothing can be
      // written for one of them.
      EXPECT_EQ(w->RelativeListbox->RowCount(), 0);
      w->NameSearch->setText("carter, t");
      w->NameSearch_KeyUp("\r");
      EXPECT_FALSE(w->btnSaveAncestors->isEnabled());
      App().isConnected = App().OpenDatabase();
      ASSERT_TRUE(App().isConnected);
    } else {
      EXPECT_EQ(w->RelativeListbox->RowCount(), 1);
    }
    w->close();
  }
}

// The file dialog hides the main window once more while the import window
// has hidden it already; the main window still comes back.
TEST_F(GedcomImportTest, NestedHidingShowsTheMainWindowAgain) {
  ASSERT_TRUE(window->isVisible());
  window->HideMainWindow();
  window->HideMainWindow();
  window->ShowMainWindow();
  window->ShowMainWindow();
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
