// The pages of a project of an earlier version while its new indexes are
// built beside the window, inside the real main window, offscreen: a list
// whose ordered read needs an index still to come waits for it, says so,
// and fills as soon as it exists, with the rows it lists afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/App.h"
#include "core/Database.h"
#include "core/IndexBuild.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "model/RelativeListData.h"
#include "model/RelativeMethods.h"
#include "model/SegmentMapCheck.h"
#include "model/SegmentMethods.h"
#include "model/maintenance/DatabaseDefrag.h"
#include "pages/mrca/MRCAAnalysisContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "ui/ListBox.h"

namespace {

// Holds the build inside each of the given statements (its write lock
// taken) until that statement is released or the build is stopped.
class BuildHolds {
 public:
  explicit BuildHolds(std::set<int> at) : at_(std::move(at)) {
    IndexBuild::WhileRunning = [this](const IndexBuild& build, int statement) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!at_.count(statement)) return;
      held_ = statement;
      while (!released_.count(statement) && !build.Stopping()) changed_.wait_for(lock, std::chrono::milliseconds(5));
      held_ = -1;
    };
  }
  ~BuildHolds() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = at_;
    }
    App().StopIndexBuild();
    IndexBuild::WhileRunning = nullptr;
  }
  // Turns the event loop (the build starts in a later turn) until held there.
  bool WaitHeldAt(int statement) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (held_ == statement) return true;
      }
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return false;
  }
  void Release(int statement) {
    std::lock_guard<std::mutex> lock(mutex_);
    released_.insert(statement);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<int> at_, released_;
  int held_ = -1;
};

// Turns the event loop until done() holds, at most 30 s.
bool Until(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// A turn of the event loop long enough for several waiting parts.
void Turns() {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 100) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

class OlderFilePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application& app = App();
    project = std::make_unique<TestProject>();
    const TestProfile ann = AddTestProfile("Ann", "K-ANN", 1);
    profile = ann.Id;
    Database& db = project->Db();
    // Every table large enough that its new index is built beside the
    // window: the profile's relatives (one found MRCA among them), their
    // shared totals with her own relative (runs of equal totals, some pairs
    // stored with the partner first), segments in position order, and
    // their links (a few in a segment group).
    const int n = Application::kIndexBesideRows + 500;
    const QString rows =
        QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(n);
    ASSERT_TRUE(db.Execute(
        rows +
        "insert into Relatives (RelativeName, Status, DataSource, StatusDate) "
        "select 'Relative ' || i, case when i = 77 then 5 else i % 4 end, 1, '2024/01/15' from n;" +
        QString("insert into ProfileToRelative (ProfileId, RelativeId, Side) values (%1, %2, '?');")
            .arg(profile)
            .arg(ann.RelativeId) +
        QString("insert into ProfileToRelative (ProfileId, RelativeId, Side, FamilyGroup) "
                "select %1, Id, 'M', case when Id = (select Id from Relatives where RelativeName = 'Relative 77') "
                "then 'Able-Baker' else '' end from Relatives where RelativeName like 'Relative %%';")
            .arg(profile) +
        QString("insert into ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment) "
                "select case when Id % 3 = 0 then Id else %1 end, case when Id % 3 = 0 then %1 else Id end, 1, "
                "(Id * 37) % 300 + 20, 3, 10.5 from Relatives where RelativeName like 'Relative %%';")
            .arg(ann.RelativeId) +
        "insert into Ahnentafels (RelativeId, Seq, GroupName) select Id, 2, 'Able-Baker' from Relatives "
        "where RelativeName = 'Relative 77';" +
        rows +
        QString("insert into Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs) "
                "select %1, i + 1, 1, 1, (i * 7919) % 100000, (i * 7919) % 100000 + 500, i % 50 from n;")
            .arg(ann.RelativeId) +
        QString("insert into ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName) "
                "select %1, Id, RelativeId2, 'M', case when Id % 9 = 0 then 'Smith' else '' end from Matches;")
            .arg(profile) +
        // A false-positive region of hers on chromosome 2.
        "insert into Relatives (RelativeName) values ('False_Positive_Region');" +
        QString("insert into Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint) "
                "values (%1, last_insert_rowid(), 1, 2, 10, 20);"
                "insert into ProfileToMatches (ProfileId, MatchId, RelativeId) "
                "select %2, Id, RelativeId2 from Matches where Chr = 2;")
            .arg(ann.RelativeId)
            .arg(profile)))
        << db.ErrorMessage().toStdString();
    // As an earlier version left the file.
    for (const char* index : {"overlapCover", "M2MCover", "PtMCover", "r1cMsCover", "r2cMsCover", "StatusIndex",
                              "GroupLinkIdx", "PseudoRelIdx", "GACover", "MapCover"})
      ASSERT_TRUE(db.Execute(QString("drop index ") + index));
    if (narrowIndexes) {
      ASSERT_TRUE(
          db.Execute("create index r1cMsICW on ICWs (RelativeId1, cMs); "
                     "create index r2cMsICW on ICWs (RelativeId2, cMs)"));
    }
    ASSERT_TRUE(db.Execute(
        "create index overlapIndex on Matches (Chr, StartPoint, EndPoint); "
        "create index M2MIndex on ProfileToMatches (MatchId); create index GAIndex on Ahnentafels (GroupName); "
        "create index MapIndex on ProfileToMatches (ProfileId, isConfirmed); PRAGMA user_version = 0"));
    project->Close();
    app.ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                   116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
  }
  void TearDown() override {
    App().AppLoaded = false;
    App().SetMainHooks(nullptr);
    window.reset();
    SetTestProfile(nullptr);
    project.reset();
  }
  // As the program starts: the window first, then the project; the build
  // is queued by the open.
  void Start() {
    Application& app = App();
    window = std::make_unique<MainWindow>();
    app.SetMainHooks(window.get());
    window->resize(1280, 760);
    window->show();
    QApplication::processEvents();
    app.Options->CurrentDatabase = QStringLiteral("Project.db");
    app.Options->dbFolder = project->Path();
    ASSERT_TRUE(app.isConnected = app.OpenDatabase());
    window->LoadProfileNames();
    window->SwitchProfile(profile);
    frame = window->Frame();
  }
  QString Status() const { return frame->Status()->text(); }
  static QStringList Rows(ui::ListBox& list, int columns) {
    QStringList out;
    for (int r = 0; r < list.RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < columns; ++c) cells << list.Cell(r, c);
      out << cells.join('|');
    }
    return out;
  }

  std::unique_ptr<TestProject> project;
  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  qint64 profile = -1;
  // The file of the version just before: its ordered shared-total indexes
  // are the narrow ones.
  bool narrowIndexes = false;
};

class NarrowIndexesFilePagesTest : public OlderFilePagesTest {
 protected:
  void SetUp() override {
    narrowIndexes = true;
    OlderFilePagesTest::SetUp();
  }
};

// The build's statements: the two ordered shared-total indexes, the
// profile's link index, the status index, the group-link index, the
// pseudo-relative index, the drops of the shared totals' narrow indexes,
// then the wide position index (and the drop of the one it replaces), the
// wide link index (and its drop).
constexpr int kSecondTotals = 1, kPosition = 8, kLinks = 10;

TEST_F(OlderFilePagesTest, TheRelativeListWaitsForItsOrderedIndexesThenListsWhatItListsAfterTheBuild) {
  BuildHolds holds({kSecondTotals, kPosition});
  Start();
  ASSERT_TRUE(holds.WaitHeldAt(kSecondTotals));
  frame->SelectPage(Page::RelativeList);
  RelativeListContainer* page = frame->DetailedList();
  ui::ListBox& list = *page->RelativeListBox();
  page->SourceList()->setCurrentIndex(page->SourceList()->findText("All Sources"));
  Turns();
  // Nothing is read, and the page says why, while the window answers.
  EXPECT_TRUE(page->Filling());
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(Status(), "The list fills once Project.db is updated for this version…");
  // The segment-group pop-up lists no group until its index exists.
  EXPECT_EQ(page->btnSelectGroup()->count(), 1);

  // The list fills as soon as its indexes exist, the build still under way.
  holds.Release(kSecondTotals);
  ASSERT_TRUE(holds.WaitHeldAt(kPosition));
  ASSERT_TRUE(Until([&] { return !page->Filling(); }));
  EXPECT_TRUE(App().IndexBuildRunning());
  const QStringList during = Rows(list, RelativeListData::ColumnCount);
  EXPECT_EQ(during.size(), Application::kIndexBesideRows + 501);  // and her own relative
  EXPECT_EQ(Status(), QString("%1 Relatives Listed").arg(during.size()));

  holds.Release(kPosition);
  ASSERT_TRUE(Until([] { return !App().IndexBuildRunning(); }));
  page->btnReload_MouseUp(0, 0);
  ASSERT_TRUE(Until([&] { return !page->Filling(); }));
  EXPECT_EQ(Rows(list, RelativeListData::ColumnCount), during);
  EXPECT_GT(page->btnSelectGroup()->findText("Smith"), 0);
}

// A file of the version before has the narrow ordered shared-total indexes:
// they give the list its order while the wide ones wait for the end of the
// build, so the list does not wait.
TEST_F(NarrowIndexesFilePagesTest, TheNarrowIndexesOfTheVersionBeforeStandInUntilTheWideOnesExist) {
  // The wide ones now come after the other three, before the position index.
  BuildHolds holds({0});
  Start();
  ASSERT_TRUE(holds.WaitHeldAt(0));
  ASSERT_FALSE(App().PendingIndexes().isEmpty());
  EXPECT_FALSE(App().PendingIndexes().first().contains("cMsCover"));
  EXPECT_TRUE(App().IndexPending("r1cMsCover"));
  EXPECT_FALSE(App().IndexReadPending("r1cMsCover"));
  frame->SelectPage(Page::RelativeList);
  RelativeListContainer* page = frame->DetailedList();
  ui::ListBox& list = *page->RelativeListBox();
  page->SourceList()->setCurrentIndex(page->SourceList()->findText("All Sources"));
  ASSERT_TRUE(Until([&] { return !page->Filling(); }));
  EXPECT_TRUE(App().IndexBuildRunning());
  const QStringList during = Rows(list, RelativeListData::ColumnCount);
  EXPECT_EQ(during.size(), Application::kIndexBesideRows + 501);

  holds.Release(0);
  ASSERT_TRUE(Until([] { return !App().IndexBuildRunning(); }));
  page->btnReload_MouseUp(0, 0);
  ASSERT_TRUE(Until([&] { return !page->Filling(); }));
  EXPECT_EQ(Rows(list, RelativeListData::ColumnCount), during);
}

// A command over the whole list does not wait: it reads the list without
// the indexes, in the same order.
TEST_F(OlderFilePagesTest, ACommandOverTheWholeListReadsItWithoutWaiting) {
  BuildHolds holds({kSecondTotals});
  Start();
  ASSERT_TRUE(holds.WaitHeldAt(kSecondTotals));
  frame->SelectPage(Page::RelativeList);
  RelativeListContainer* page = frame->DetailedList();
  ui::ListBox& list = *page->RelativeListBox();
  page->SourceList()->setCurrentIndex(page->SourceList()->findText("All Sources"));
  Turns();
  ASSERT_EQ(list.RowCount(), 0);
  page->FinishFill();
  EXPECT_FALSE(page->Filling());
  const QStringList read = Rows(list, RelativeListData::ColumnCount);
  EXPECT_EQ(read.size(), Application::kIndexBesideRows + 501);

  holds.Release(kSecondTotals);
  ASSERT_TRUE(Until([] { return !App().IndexBuildRunning(); }));
  page->btnReload_MouseUp(0, 0);
  ASSERT_TRUE(Until([&] { return !page->Filling(); }));
  EXPECT_EQ(Rows(list, RelativeListData::ColumnCount), read);
}

// The Chromosome Browser waits for the wide position and link indexes (its
// strip for the pseudo-relative's) and the MRCA page's associated groups for
// the status index, each saying so, then fill with the rows they give after
// the build.
TEST_F(OlderFilePagesTest, TheBrowserAndTheAssociatedGroupsWaitForTheirIndexes) {
  BuildHolds holds({kSecondTotals, kLinks});
  Start();
  ASSERT_TRUE(holds.WaitHeldAt(kSecondTotals));
  // The strip leaves the false-positive regions out until their index exists.
  EXPECT_TRUE(MatchMethods::GetFPSegmentsByChr(profile).isEmpty());
  MRCAAnalysisContainer* mrca = frame->MRCAAnalysis();
  frame->SelectPage(Page::MRCAAnalysis);
  mrca->LoadAssociatedGroups();
  Turns();
  EXPECT_TRUE(mrca->Loading());
  EXPECT_EQ(mrca->RelativeListBox->RowCount(), 0);
  EXPECT_EQ(Status(), "The associated groups are read once Project.db is updated for this version…");
  holds.Release(kSecondTotals);
  ASSERT_TRUE(holds.WaitHeldAt(kLinks));
  ASSERT_TRUE(Until([&] { return !mrca->Loading(); }));
  EXPECT_EQ(Rows(*mrca->RelativeListBox, 1), QStringList{"Able-Baker"});

  frame->SelectPage(Page::SegmentList);
  MatchControl* browser = frame->MatchPage();
  Turns();
  EXPECT_TRUE(browser->Listing());
  EXPECT_EQ(browser->MatchListBox->RowCount(), 0);
  EXPECT_EQ(Status(), "The segments are listed once Project.db is updated for this version…");
  holds.Release(kLinks);
  ASSERT_TRUE(Until([&] { return !browser->Listing(); }));
  EXPECT_FALSE(Status().startsWith("The segments are listed once"));
  const int columns = browser->MatchListBox->ColumnCount();
  const QStringList during = Rows(*browser->MatchListBox, columns);
  EXPECT_GT(during.size(), 1000);
  ASSERT_TRUE(Until([] { return !App().IndexBuildRunning(); }));
  browser->AddMatches();
  ASSERT_TRUE(Until([&] { return !browser->Listing(); }));
  EXPECT_EQ(Rows(*browser->MatchListBox, columns), during);
  // The test's own read, not the page's: not while the map's check, which
  // may follow the build, has the connection lent to its commit.
  ASSERT_TRUE(Until([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  EXPECT_EQ(MatchMethods::GetFPSegmentsByChr(profile).value(2).size(), 1u);
}

// An older file's GEDmatch kits take their form beside the window, the
// build's first step: the window paints while that step still holds the
// file, a look-up meanwhile finds a kit in either spelling, and the
// profile's own kit is held in its form from the open.
TEST_F(OlderFilePagesTest, TheWindowPaintsBeforeTheKitsHaveTakenTheirForm) {
  Application& app = App();
  qint64 own = -1, other = -1;
  {
    Database d;
    ASSERT_TRUE(d.Open(project->Path(), app.eKey));
    own = d.Select("select RelativeId from Profiles where Id = ?", {profile})->ColumnAt(0).IntegerValue();
    other = d.Select("select Id from Relatives where RelativeName = 'Relative 77'")->ColumnAt(0).IntegerValue();
    ASSERT_TRUE(
        d.Execute("insert into MatchKeys (MatchSource, MatchKey, RelativeId, isPrimaryKey) values "
                  "(3, ' ann42x', ?, 1), (3, 'Rel77b', ?, 1)",
                  {own, other}));
  }
  struct Paints : QObject {
    QWidget* window = nullptr;
    int seen = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      auto* w = qobject_cast<QWidget*>(o);
      if (e->type() == QEvent::Paint && w && w->window() == window) ++seen;
      return false;
    }
  } paints;
  BuildHolds holds({IndexBuild::kKitStep});
  Start();
  paints.window = window.get();
  qApp->installEventFilter(&paints);
  ASSERT_TRUE(holds.WaitHeldAt(IndexBuild::kKitStep));
  EXPECT_TRUE(Until([&] { return paints.seen > 0; }));
  qApp->removeEventFilter(&paints);
  EXPECT_TRUE(app.KitsPending());
  EXPECT_EQ(Status(), "Updating Project.db for this version…");
  EXPECT_EQ(RelativeMethods::ToRelativeId("REL77B", 3), other);
  QStringList ownKits;
  for (const MatchKey& k : window->CurrentProfile()->MatchKeys)
    if (k.MatchSource == 3) ownKits << k.Key;
  EXPECT_EQ(ownKits, QStringList{"ANN42X"});

  holds.Release(IndexBuild::kKitStep);
  ASSERT_TRUE(Until([&] { return !app.IndexBuildRunning(); }));
  EXPECT_FALSE(app.KitsPending());
  EXPECT_EQ(RelativeMethods::ToRelativeId("rel77b", 3), other);
  RowSetPtr kits = Db()->Select(
      "select group_concat(MatchKey, '|') from (select MatchKey from MatchKeys "
      "where MatchSource = 3 order by Id)");
  ASSERT_TRUE(kits);
  EXPECT_EQ(kits->ColumnAt(0).StringValue(), "ANN42X|REL77B");
}

// While the build runs, a routine and the defragmentation are refused in
// plain words before their question (the counts, which only read, are
// given); once it has ended, the defragmentation runs and says it is done.
TEST_F(OlderFilePagesTest, RoutinesAndTheDefragAreRefusedInPlainWordsWhileTheBuildRuns) {
  MessageRecorder messages;
  BuildHolds holds({0});
  Start();
  ASSERT_TRUE(holds.WaitHeldAt(0));
  DatabaseCleanup* panel = frame->OptionsPage()->DatabaseRoutines();
  const QString refused =
      "Project.db is being updated for this version: try again once the status line no longer says so.";
  for (int tag : {0, 12, 26}) {
    SCOPED_TRACE(tag);
    messages->shown.clear();
    messages->yesNoAnswers = {true, true};
    panel->Launch(tag);
    Turns();
    EXPECT_EQ(messages->Texts(), QStringList{refused});
    EXPECT_FALSE(panel->Defrag()->isRunning());
  }
  messages->shown.clear();
  panel->Launch(13);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_NE(messages->shown[0].message, refused);

  holds.Release(0);
  ASSERT_TRUE(Until([] {
    return !App().IndexBuildRunning() && !MatchMethods::SegmentMapChecking() && !GroupMethods::ColorsBeingStored();
  }));
  messages->shown.clear();
  panel->Launch(26);
  ASSERT_TRUE(Until([&] { return !panel->Defrag()->isRunning() && !App().ImportLocked(); }));
  EXPECT_EQ(messages->Texts(), QStringList{"Database Defrag Complete"});
}

}  // namespace
