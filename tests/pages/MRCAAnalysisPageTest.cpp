// The MRCA analysis page in the real main window, offscreen: the program's
// start (window first, then the project opened as the program opens it,
// options at their defaults), the views' menus, expansion, sorting, the
// double click, the context menu and the profile change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <functional>
#include <string>
#include <tuple>

#include "HeldRoutine.h"
#include "PageWriteMeetsARoutine.h"
#include "TestProject.h"
#include "TestSupport.h"
#include "WholeReads.h"
#include "core/App.h"
#include "core/Database.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/MRCAClusterData.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/mrca/MRCAAnalysisContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/LoanBeside.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "ui/ListBox.h"

namespace {

qint64 Add(const QString& table, const DatabaseRow& row) { return Db()->AddRow(table, row); }

class MRCAAnalysisPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    FillProject();
    project->Close();
    // As the program starts: the window first, then the project.
    window = std::make_unique<MainWindow>();
    App().SetMainHooks(window.get());
    window->ShowMenuBar();
    frame = window->Frame();
    App().Options->CurrentDatabase = QStringLiteral("Project.db");
    App().Options->dbFolder = project->Path();
    ASSERT_TRUE(App().isConnected = App().OpenDatabase());
    App().AppLoaded = true;
    page = frame->MRCAAnalysis();
    list = page->RelativeListBox;
  }
  void TearDown() override {
    App().SetMainHooks(nullptr);
    window.reset();
    project.reset();
  }

  qint64 Relative(const QString& name, int status = 0) {
    return Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("Status", status).Set("DataSource", 1));
  }
  void Link(qint64 p, qint64 r, const QString& side, const QString& family = QString()) {
    Add("ProfileToRelative",
        DatabaseRow().Set("ProfileId", p).Set("RelativeId", r).Set("Side", side).Set("FamilyGroup", family));
  }
  void Entry(qint64 r, qint64 seq, const QString& group, const QString& birth = QString()) {
    Add("Ahnentafels",
        DatabaseRow().Set("RelativeId", r).Set("Seq", seq).Set("GroupName", group).Set("BirthPlace", birth));
  }
  void Confirmed(qint64 p, qint64 own, qint64 r, const QString& group, double cms) {
    const qint64 m = Add("Matches", DatabaseRow()
                                        .Set("RelativeId1", std::min(own, r))
                                        .Set("RelativeId2", std::max(own, r))
                                        .Set("Chr", 1)
                                        .Set("StartPoint", 1.0)
                                        .Set("EndPoint", 9.0));
    Add("ProfileToMatches", DatabaseRow()
                                .Set("ProfileId", p)
                                .Set("MatchId", m)
                                .Set("RelativeId", r)
                                .Set("GroupName", group)
                                .Set("isConfirmed", 1));
    Add("ICWs",
        DatabaseRow().Set("RelativeId1", std::min(own, r)).Set("RelativeId2", std::max(own, r)).Set("cMs", cms));
  }

  // Profile Pat with two segment groups, a found MRCA whose line passes
  // through a couple two relatives share, and one region of interest; a
  // second profile Quinn with nothing.
  virtual void FillProject() {
    patOwn = Relative("Pat Own");
    pat = Add("Profiles", DatabaseRow().Set("Name", "Pat").Set("ProfileOrder", 1).Set("RelativeId", patOwn));
    const qint64 quinnOwn = Relative("Quinn Own");
    Add("Profiles", DatabaseRow().Set("Name", "Quinn").Set("ProfileOrder", 2).Set("RelativeId", quinnOwn));
    Entry(patOwn, 1, "", "Home, Shire, State, Land");
    Entry(patOwn, 4, "Able-Baker", "X, Shire, State, Land");
    Entry(patOwn, 6, "Zed-Young");
    ann = Relative("Ann");
    bob = Relative("Bob");
    cy = Relative("Cy");
    dee = Relative("Dee", 5);
    Link(pat, ann, "P");
    Link(pat, bob, "M");
    Link(pat, cy, "P");
    Link(pat, dee, "P", "Able-Baker");
    Confirmed(pat, patOwn, ann, "Able-Baker", 150);
    Confirmed(pat, patOwn, bob, "Able-Baker", 120);
    Confirmed(pat, patOwn, cy, "Zed-Young", 30);
    Entry(dee, 4, "Able-Baker");
    Entry(dee, 2, "Mid-Couple");
    Entry(ann, 3, "Mid-Couple", "Y, Shire, State, Land");
    Entry(bob, 3, "Mid-Couple");
    Entry(ann, 4, "Able-Baker");
    Entry(bob, 4, "Able-Baker");
    Add("Locations", DatabaseRow().Set("Location", "Shire, State, Land").Set("Region", "Shire, State, Land"));
  }

  QStringList Column0() const {
    QStringList cells;
    for (int r = 0; r < list->RowCount(); ++r) cells << list->Cell(r, 0);
    return cells;
  }
  int RowOf(const QString& text) const { return int(Column0().indexOf(text)); }
  void Expand(const QString& text) { list->SetRowExpanded(RowOf(text), true); }

  MessageRecorder messages;
  std::unique_ptr<TestProject> project;
  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  MRCAAnalysisContainer* page = nullptr;
  ui::ListBox* list = nullptr;
  qint64 pat = -1, patOwn = -1, ann = -1, bob = -1, cy = -1, dee = -1;
};

TEST_F(MRCAAnalysisPageTest, SegmentMRCAsOnAProjectWithoutSettingsRow) {
  RowSetPtr settings = Db()->Select("Select count(*) from Settings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->ColumnAt(0).IntegerValue(), 0);
  ASSERT_TRUE(App().Main().CurrentProfile());
  EXPECT_EQ(App().Main().CurrentProfile()->Id, pat);

  frame->Registry().Dispatch("AnalysisSegmentMRCAs", 1);
  EXPECT_EQ(frame->CurrentPage(), Page::MRCAAnalysis);
  EXPECT_EQ(frame->PageName()->text(), "MRCAs Found on Segments");
  EXPECT_EQ(list->Heading(0), "MRCA Group");
  EXPECT_EQ(list->Heading(1), "Gen");
  EXPECT_EQ(list->Heading(6), "MRCA Note");
  EXPECT_EQ(Column0(), QStringList({"Able-Baker", "Zed-Young"}));
  EXPECT_EQ(list->RowCells(0).mid(0, 3), QStringList({"Able-Baker", "3", "P"}));
  EXPECT_EQ(list->RowTag(0).toLongLong(), -1);

  Expand("Able-Baker");
  // By cM, largest first, though the rows went in the other way round.
  EXPECT_EQ(Column0(), QStringList({"Able-Baker", "Ann", "Bob", "Zed-Young"}));
  EXPECT_EQ(list->SortedColumn(), 5);
  EXPECT_EQ(list->RowDepth(1), 2);
  EXPECT_EQ(list->RowTag(1).toLongLong(), ann);
  EXPECT_EQ(list->Cell(1, 1), "");  // no "Yes" in this view
  EXPECT_EQ(list->Cell(1, 5), "150.0");

  // Opening the cluster below collapses the first and finds it again.
  list->SetRowExpanded(3, true);
  EXPECT_EQ(Column0(), QStringList({"Able-Baker", "Zed-Young", "Cy"}));
  EXPECT_EQ(page->ExpandedRow, 1);
  // A reload opens the remembered row again.
  page->LoadMRCAGroups();
  EXPECT_EQ(Column0(), QStringList({"Able-Baker", "Zed-Young", "Cy"}));
}

TEST_F(MRCAAnalysisPageTest, RelativesOfEqualCMStandInReverseOfTheirSegments) {
  // Each row goes in directly below the cluster, so before the stable sort
  // the last one met stands first; equal cM and notes keep that order.
  const qint64 eve = Relative("Eve"), fay = Relative("Fay"), gus = Relative("Gus");
  for (qint64 r : {eve, fay, gus}) {
    Link(pat, r, "");
    Confirmed(pat, patOwn, r, "Tie-Couple", 50);
  }
  frame->Registry().Dispatch("AnalysisSegmentMRCAs", 1);
  Expand("Tie-Couple");
  const int at = RowOf("Tie-Couple");
  EXPECT_EQ(Column0().mid(at + 1, 3), QStringList({"Gus", "Fay", "Eve"}));
  // A single call puts its row at the place given too.
  page->AddRelativeRow(at + 1, ann, QString());
  EXPECT_EQ(Column0().mid(at + 1, 2), QStringList({"Ann", "Gus"}));
  EXPECT_EQ(list->RowTag(at + 1).toLongLong(), ann);
  EXPECT_EQ(list->RowDepth(at + 1), 2);
}

TEST_F(MRCAAnalysisPageTest, AssociatedGroupsSortByNameThenRelativesByCM) {
  frame->Registry().Dispatch("AnalysisGroupsAssociatedwithMRCAs", 1);
  EXPECT_EQ(frame->PageName()->text(), "MRCA Associated Groups");
  EXPECT_EQ(list->Heading(1), "Segments");
  ASSERT_EQ(Column0(), QStringList({"Able-Baker"}));
  EXPECT_EQ(list->Cell(0, 2), "P-03");
  Expand("Able-Baker");
  EXPECT_EQ(list->SortedColumn(), 0);
  EXPECT_EQ(Column0(), QStringList({"Able-Baker", "Able-Baker", "Mid-Couple"}));
  const int mid = RowOf("Mid-Couple");
  EXPECT_EQ(list->RowDepth(mid), 1);
  EXPECT_EQ(list->Cell(mid, 7), "P");
  list->SetRowExpanded(mid, true);
  EXPECT_EQ(list->SortedColumn(), 5);
  EXPECT_EQ(page->ExpandedRow, 0);  // an associated row is not remembered
  // Bob is on the other side; Dee and Ann hold the couple.
  EXPECT_EQ(Column0().mid(mid + 1), QStringList({"Ann", "Dee"}));
  EXPECT_EQ(list->Cell(mid + 1, 1), "Yes");

  // A double click on the associated row opens nothing (its empty tag reads
  // as 0); on a relative row it opens the relative page.
  list->SetListIndex(mid);
  page->RelativeListBox_DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::MRCAAnalysis);
  list->SetListIndex(mid + 1);
  page->RelativeListBox_DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  EXPECT_EQ(frame->RelativePage()->RelativeId, ann);
}

// An associated group with more relatives than one part lists: ties of cM
// and note, ids whose text order differs from their numeric one, some of
// the other side.
class MRCALargeGroupTest : public MRCAAnalysisPageTest {
 protected:
  void FillProject() override {
    MRCAAnalysisPageTest::FillProject();
    for (int i = 0; i < 450; ++i) {
      const qint64 r = Relative(QString("Kin %1").arg(i % 37));
      Add("ProfileToRelative", DatabaseRow()
                                   .Set("ProfileId", pat)
                                   .Set("RelativeId", r)
                                   .Set("Side", i % 5 == 0 ? "M" : (i % 5 == 1 ? "P" : ""))
                                   .Set("MRCANote", i % 3 == 0 ? "note" : ""));
      Entry(r, 6, "Mid-Couple");
      if (i % 4 != 0)
        Add("ICWs", DatabaseRow()
                        .Set("RelativeId1", std::min(patOwn, r))
                        .Set("RelativeId2", std::max(patOwn, r))
                        .Set("cMs", 10.0 * (i % 6)));
    }
  }
  struct Listed {
    qint64 id;
    QStringList cells;
    bool operator==(const Listed&) const = default;
  };
  std::vector<Listed> Beneath(int row) const {
    std::vector<Listed> rows;
    for (int r = row + 1; r < list->RowCount() && list->RowDepth(r) > list->RowDepth(row); ++r)
      rows.push_back({list->RowTag(r).toLongLong(), list->RowCells(r)});
    return rows;
  }
  void Settle() {
    for (int i = 0; i < 5000 && page->Expanding(); ++i) QApplication::processEvents();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
  }
};

TEST_F(MRCALargeGroupTest, ALargeGroupListsInPartsTheRowsOfTheWholeReadInItsOrder) {
  frame->Registry().Dispatch("AnalysisGroupsAssociatedwithMRCAs", 1);
  Expand("Able-Baker");
  int mid = RowOf("Mid-Couple");
  ASSERT_GE(mid, 0);
  // The rows as one read lists them: each below the group, then sorted.
  for (qint64 id : WholeReads::AssociatedGroupRelatives(App().Main().CurrentProfile(), "Mid-Couple"))
    page->AddRelativeRow(mid + 1, id, list->Cell(mid, 7));
  list->SetSortedColumn(5);
  list->Sort();
  const std::vector<Listed> whole = Beneath(mid);
  ASSERT_GT(whole.size(), 300u);
  page->LoadAssociatedGroups();  // opens its cluster again
  mid = RowOf("Mid-Couple");
  ASSERT_TRUE(list->RowExpanded(0) && mid > 0 && Beneath(mid).empty());

  list->SetRowExpanded(mid, true);
  EXPECT_TRUE(page->Expanding());
  const size_t first = Beneath(mid).size();
  EXPECT_GT(first, 0u);
  EXPECT_LT(first, whole.size());
  Settle();
  EXPECT_FALSE(page->Expanding());
  EXPECT_EQ(list->SortedColumn(), 5);
  EXPECT_TRUE(Beneath(mid) == whole);
}

TEST_F(MRCALargeGroupTest, ACollapseAnotherExpansionViewOrPageEndsTheListingWithNoStrayRows) {
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"collapse of the group", [this] { list->SetRowExpanded(RowOf("Mid-Couple"), false); }},
      {"collapse of its cluster", [this] { list->SetRowExpanded(0, false); }},
      {"another group expanded", [this] { list->SetRowExpanded(1, true); }},
      {"a sort by a heading", [this] { list->Sort(); }},
      {"a click on the group", [this] { list->SetListIndex(RowOf("Mid-Couple")); }},
      {"another view", [this] { frame->Registry().Dispatch("AnalysisSegmentMRCAs", 1); }},
      {"another page", [this] { frame->SelectPage(Page::Profiles); }},
  };
  window->show();  // a page hidden by another is one shown before
  frame->Registry().Dispatch("AnalysisGroupsAssociatedwithMRCAs", 1);
  Expand("Able-Baker");
  list->SetRowExpanded(RowOf("Mid-Couple"), true);
  Settle();
  const size_t whole = Beneath(RowOf("Mid-Couple")).size();
  ASSERT_GT(whole, 300u);
  list->SetRowExpanded(RowOf("Mid-Couple"), false);
  // Each action while the first rows are listed, then once every row is
  // listed and the sort has not yet come.
  for (const bool listed : {false, true}) {
    for (const Case& c : cases) {
      frame->Registry().Dispatch("AnalysisGroupsAssociatedwithMRCAs", 1);
      if (!list->RowExpanded(0)) Expand("Able-Baker");
      list->SetRowExpanded(RowOf("Mid-Couple"), true);
      for (int i = 0; i < 5000 && listed && page->Expanding() && Beneath(RowOf("Mid-Couple")).size() < whole; ++i)
        QApplication::processEvents();
      ASSERT_TRUE(page->Expanding()) << c.what << listed;
      c.act();
      Settle();
      EXPECT_FALSE(page->Expanding()) << c.what << listed;
      const int mid = RowOf("Mid-Couple");
      const int rows = list->RowCount();
      const std::string what = c.what;
      if (what == "a sort by a heading" || what == "a click on the group") {
        // The listing goes on beneath the group where the sort put it, and
        // ends sorted by cM.
        ASSERT_GE(mid, 0);
        EXPECT_TRUE(list->RowExpanded(mid));
        EXPECT_EQ(Beneath(mid).size(), whole) << c.what << listed;
        EXPECT_EQ(list->SortedColumn(), 5) << c.what << listed;
      } else if (mid >= 0) {
        EXPECT_FALSE(list->RowExpanded(mid)) << c.what << listed;
        EXPECT_TRUE(Beneath(mid).empty()) << c.what << listed;
      }
      // Nothing more comes later.
      for (int i = 0; i < 50; ++i) QApplication::processEvents();
      EXPECT_EQ(list->RowCount(), rows) << c.what << listed;
      if (what == "another group expanded") {
        EXPECT_EQ(Column0().mid(1, 4), QStringList({"Able-Baker", "Ann", "Dee", "Mid-Couple"}));
      }
      frame->SelectPage(Page::MRCAAnalysis);
    }
  }
}

// 450 relatives under one cluster of each of views 1, 3 and 4, many of
// them with equal cM and notes.
class MRCAWideClusterTest : public MRCALargeGroupTest {
 protected:
  void FillProject() override {
    MRCAAnalysisPageTest::FillProject();
    for (int i = 0; i < 450; ++i) {
      const qint64 r = Relative(QString("Wide %1").arg(i % 41));
      Link(pat, r, i % 5 == 0 ? "M" : (i % 5 == 1 ? "P" : ""));
      // Linked or not, in the region; the profile's couple in most.
      if (i % 9 != 0) Entry(r, 4, "Able-Baker", QString("W%1, Shire, State, Land").arg(i % 7));
      else Entry(r, 5, "Other-Couple", "V, Shire, State, Land");
      if (i % 4 != 0) Confirmed(pat, patOwn, r, "Wide-Couple", 10.0 * (i % 3));
    }
    for (int i = 0; i < 40; ++i) Entry(Relative(QString("Unlinked %1").arg(i)), 3, "", "U, Shire, State, Land");
  }
};

TEST_F(MRCAWideClusterTest, AWideClusterListsInPartsTheRowsOfOneWholeListing) {
  struct Case {
    const char* command;
    int arg;
    QString cluster;
    std::function<QList<qint64>()> ids;
    std::function<QString()> side;
    bool linkedOnly;
  };
  const auto current = [] { return App().Main().CurrentProfile(); };
  const Case cases[] = {
      {"AnalysisSegmentMRCAs", 1, "Wide-Couple",
       [&] { return MRCAClusterData::SegmentMRCARelatives(current(), "Wide-Couple"); }, [] { return QString(); },
       false},
      {"ICWProfileGroup", 0, "Able-Baker",
       [&] { return *MRCAClusterData::ProfileGroupRelatives(current(), "Able-Baker"); },
       [&] { return MRCAClusterData::GroupSide(current(), "Able-Baker"); }, false},
      {"MRCARegionClusters", 0, "Shire, State, Land",
       [] { return MRCAClusterData::RegionCandidates("Shire, State, Land"); },
       [this] { return list->Cell(RowOf("Shire, State, Land"), 2); }, true},
  };
  // The region's places read a window of one place at a time find what
  // one read finds.
  MRCAClusterData::RegionCandidateReader steps("Shire, State, Land");
  int stepsTaken = 0;
  while (steps.Next(1)) ++stepsTaken;
  EXPECT_GT(stepsTaken, 10);
  EXPECT_GT(steps.Ids().size(), 400);
  EXPECT_EQ(steps.Ids(), MRCAClusterData::RegionCandidates("Shire, State, Land"));
  // A step allowed any number of places still runs one statement of its
  // own size: the places and their entries take many steps.
  MRCAClusterData::RegionCandidateReader unbounded("Shire, State, Land");
  int unboundedSteps = 0;
  while (unbounded.Next(size_t{1} << 30)) ++unboundedSteps;
  EXPECT_GT(unboundedSteps, 8);
  EXPECT_EQ(unbounded.Ids(), steps.Ids());
  // Each relative (no profile's own) with an entry there, in the entries' order.
  RowSetPtr plain = Db()->Select(
      "SELECT RelativeId FROM Ahnentafels WHERE BirthPlace LIKE '%Shire, State, Land' AND RelativeId NOT IN "
      "(SELECT RelativeId FROM Profiles) GROUP BY RelativeId ORDER BY min(Id)");
  ASSERT_TRUE(plain);
  QList<qint64> expected;
  for (int i = 0; i < plain->RowCount(); ++i) expected << plain->At(i, 0).IntegerValue();
  EXPECT_EQ(steps.Ids(), expected);
  // The profile group's holders read a window of one entry at a time, or
  // of a few, find what one read finds; holders not linked to the profile
  // count in the windows and stay out of the answer.
  for (int i = 0; i < 3; ++i) Entry(Relative(QString("Unlinked holder %1").arg(i)), 4, "Able-Baker", "");
  const QList<qint64> holders = *MRCAClusterData::ProfileGroupRelatives(current(), "Able-Baker");
  ASSERT_GT(holders.size(), 300);
  for (const size_t window : {size_t{1}, size_t{7}}) {
    MRCAClusterData::ProfileGroupRelativeReader reader(current(), "Able-Baker");
    ASSERT_TRUE(reader.Held());
    int windows = 0;
    while (reader.Next(window)) ++windows;
    EXPECT_GT(windows, int(holders.size() / window) - 1) << window;
    EXPECT_EQ(reader.Ids(), holders) << window;
    EXPECT_FALSE(reader.Next(window));
  }
  MRCAClusterData::ProfileGroupRelativeReader nobody(current(), "Nobody-Holds");
  EXPECT_FALSE(nobody.Held());
  EXPECT_FALSE(nobody.Next(100));
  EXPECT_TRUE(nobody.Ids().isEmpty());
  for (const Case& c : cases) {
    frame->Registry().Dispatch(c.command, c.arg);
    int at = RowOf(c.cluster);
    ASSERT_GE(at, 0) << c.command;
    // The rows as one listing gave them: each directly below the cluster,
    // then sorted by cM.
    const std::vector<MRCAClusterData::RelativeRow> rows =
        MRCAClusterData::RelativeRows(current(), c.ids(), c.side(), c.arg == 1 ? 1 : (c.cluster.contains(',') ? 4 : 3));
    for (const MRCAClusterData::RelativeRow& r : rows) {
      if (c.linkedOnly && !r.linked) continue;
      list->InsertRow(at + 1, r.cells, 2);
      list->SetRowTag(at + 1, r.id);
    }
    list->SetColumnSortDirection(5, Qt::DescendingOrder);
    list->SetSortedColumn(5);
    list->Sort();
    at = RowOf(c.cluster);
    const std::vector<Listed> whole = Beneath(at);
    ASSERT_GT(whole.size(), 250u) << c.command;

    page->ExpandedRow = -1;
    frame->Registry().Dispatch(c.command, c.arg);
    at = RowOf(c.cluster);
    list->SetRowExpanded(at, true);
    EXPECT_TRUE(page->Expanding()) << c.command;
    const size_t first = Beneath(at).size();
    EXPECT_GT(first, 0u) << c.command;
    EXPECT_LT(first, whole.size()) << c.command;
    Settle();
    EXPECT_FALSE(page->Expanding()) << c.command;
    EXPECT_EQ(list->SortedColumn(), 5);
    at = RowOf(c.cluster);
    EXPECT_TRUE(list->RowExpanded(at)) << c.command;
    EXPECT_TRUE(Beneath(at) == whole) << c.command;
    // A collapse midway leaves no stray rows.
    list->SetRowExpanded(at, false);
    list->SetRowExpanded(at, true);
    ASSERT_TRUE(page->Expanding()) << c.command;
    list->SetRowExpanded(RowOf(c.cluster), false);
    Settle();
    EXPECT_TRUE(Beneath(RowOf(c.cluster)).empty()) << c.command;
  }
}

// A command asked while a region's relatives are still being gathered acts
// on the whole region, as asked once the listing has ended.
TEST_F(MRCAWideClusterTest, ACompareCommandDuringARegionsListingActsOnTheWholeRegion) {
  const QString region = "Shire, State, Land";
  GroupAnalysisContainer* groups = frame->GroupAnalysis();
  auto listed = [&] {
    for (int i = 0; i < 5000 && groups->Loading(); ++i) QApplication::processEvents();
    std::vector<QStringList> rows;
    for (int r = 0; r < groups->GroupList->RowCount(); ++r) rows.push_back(groups->GroupList->RowCells(r));
    return rows;
  };
  const QList<qint64> candidates = MRCAClusterData::RegionCandidates(region);
  ASSERT_GT(candidates.size(), 400);
  groups->LoadRelatives(std::vector<qint64>(candidates.cbegin(), candidates.cend()), -1);
  const std::vector<QStringList> whole = listed();
  ASSERT_FALSE(whole.empty());

  frame->SelectPage(Page::MRCAAnalysis);
  frame->Registry().Dispatch("MRCARegionClusters", 0);
  list->SetListIndex(RowOf(region));
  list->SetRowExpanded(RowOf(region), true);
  ASSERT_TRUE(page->Expanding());
  EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Compare Ahnentafel Groups"));
  Settle();
  EXPECT_EQ(page->rIds, std::vector<qint64>(candidates.cbegin(), candidates.cend()));
  EXPECT_EQ(listed(), whole);
}

TEST_F(MRCAAnalysisPageTest, ProfileGroupsAndRegionsExpandSortedByCM) {
  frame->Registry().Dispatch("ICWProfileGroup", 0);
  EXPECT_EQ(frame->PageName()->text(), "Relative Groups ICW Profile Groups");
  ASSERT_EQ(Column0(), QStringList({"Able-Baker"}));
  EXPECT_EQ(list->Cell(0, 2), "P-03");
  Expand("Able-Baker");
  EXPECT_EQ(list->SortedColumn(), 5);
  EXPECT_EQ(Column0(), QStringList({"Able-Baker", "Ann", "Dee"}));  // Bob is on the other side

  frame->Registry().Dispatch("MRCARegionClusters", 0);
  EXPECT_EQ(frame->PageName()->text(), "Relatives By Region");
  EXPECT_EQ(list->Heading(0), "Region");
  EXPECT_EQ(list->Heading(1), "Segments");
  ASSERT_EQ(Column0(), QStringList({"Shire, State, Land"}));
  EXPECT_EQ(list->Cell(0, 2), "B");
  Expand("Shire, State, Land");
  EXPECT_EQ(list->SortedColumn(), 5);
  EXPECT_EQ(list->SortDirection(), Qt::DescendingOrder);
  EXPECT_EQ(Column0(), QStringList({"Shire, State, Land", "Ann"}));
  EXPECT_EQ(page->rIds, std::vector<qint64>({ann}));
  // The compare commands hand the region's relatives on.
  list->SetListIndex(0);
  EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Compare Profile Groups"));
  EXPECT_TRUE(frame->GroupAnalysis()->ProfileOnly);
  // Of Ann's couples, only the profile's own is listed.
  ui::ListBox* groups = frame->GroupAnalysis()->GroupList;
  ASSERT_EQ(groups->RowCount(), 1);
  EXPECT_EQ(groups->RowCells(0), (QStringList{"Able-Baker", "1"}));
}

TEST_F(MRCAAnalysisPageTest, MenuCaptionsFollowViewRowsAndSelection) {
  const QStringList regionItems = {"Add Regions from Profile", "-", "Compare Ahnentafel Groups",
                                   "Compare Profile Groups",   "-", "Delete Region",
                                   "Delete All Regions"};
  struct Case {
    int view, rows, depth;
    bool onRow;
    std::optional<QStringList> items;
  };
  const Case cases[] = {
      {4, 0, -1, false, QStringList{"Add Regions from Profile"}},
      {1, 0, -1, false, std::nullopt},
      {4, 3, -1, true, std::nullopt},
      {4, 3, 0, false, QStringList{}},
      {4, 3, 0, true, regionItems},
      {4, 3, 2, true, QStringList{}},
      {2, 3, 1, true, QStringList{"Group Compare Page"}},
      {3, 3, 0, true, QStringList{"Group Compare Page"}},
      {1, 3, 2, true, QStringList{}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MRCAAnalysisContainer::MenuItems(c.view, c.rows, c.depth, c.onRow), c.items)
        << c.view << " " << c.rows << " " << c.depth << " " << c.onRow;
  // The list itself: an empty region view offers the one command.
  frame->Registry().Dispatch("MRCARegionClusters", 0);
  list->DeleteAllRows();
  QMenu menu;
  EXPECT_TRUE(page->RelativeListBox_ConstructContextualMenu(menu, 5, 5));
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), "Add Regions from Profile");
}

TEST_F(MRCAAnalysisPageTest, RegionCommandsAskWhereTheyShould) {
  frame->Registry().Dispatch("MRCARegionClusters", 0);
  ASSERT_EQ(list->RowCount(), 1);
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(page->RelativeListBox_ContextualMenuAction("Delete All Regions"));
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Delete All Regions?");
  EXPECT_EQ(messages->shown[0].message, "Do you want to delete all Regions?");
  EXPECT_EQ(list->RowCount(), 1);
  EXPECT_EQ(Db()->Select("Select count(*) from Locations")->ColumnAt(0).IntegerValue(), 1);

  // Adding regions asks about generations and reloads the view.
  messages->yesNoAnswers = {true};
  list->SetListIndex(0);
  EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Add Regions from Profile"));
  EXPECT_EQ(messages->shown.back().title, "8 Generations?");
  EXPECT_EQ(list->RowCount(), 1);  // its only region was stored already

  list->SetListIndex(0);
  EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Delete Region"));
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_EQ(page->ExpandedRow, -1);
  EXPECT_EQ(Db()->Select("Select count(*) from Locations")->ColumnAt(0).IntegerValue(), 0);

  // Without a current profile the commands do nothing.
  SetTestProfile(nullptr);
  EXPECT_FALSE(page->RelativeListBox_ContextualMenuAction("Add Regions from Profile"));
}

// A region command writes to every profile's regions: while a routine holds
// its transaction open it is refused before its question, and while a
// statement beside the window holds the connection it waits for it.
TEST_F(MRCAAnalysisPageTest, RegionCommandsAreRefusedDuringARoutineAndWaitForALoan) {
  auto regions = [] { return Db()->Select("Select count(*) from Locations")->ColumnAt(0).IntegerValue(); };
  window->show();
  frame->Registry().Dispatch("MRCARegionClusters", 0);
  ASSERT_EQ(list->RowCount(), 1);
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  list->SetListIndex(0);
  for (const char* command : {"Delete Region", "Delete All Regions"}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(page->RelativeListBox_ContextualMenuAction(command));
    EXPECT_EQ(messages->Texts(), QStringList{"Other work on the database is running, try again when it finishes"});
    messages->shown.clear();
  }
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  EXPECT_EQ(regions(), 1);

  list->SetListIndex(0);
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Delete Region"));
    loan.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && regions() == 0; }));
  }
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// During a short commit beside the window, whose hold outlives its loan a
// moment, a region command is asked and made once both are gone.
TEST_F(MRCAAnalysisPageTest, ARegionCommandWaitsForACommitBesideTheWindow) {
  window->show();
  ExpectPutOffForACommit(frame, messages,
                         {"Delete All Regions",
                          [this] {
                            frame->Registry().Dispatch("MRCARegionClusters", 0);
                            ASSERT_EQ(list->RowCount(), 1);
                            list->SetListIndex(0);
                          },
                          [this] { page->RelativeListBox_ContextualMenuAction("Delete All Regions"); }});
  EXPECT_EQ(Db()->Select("Select count(*) from Locations")->ColumnAt(0).IntegerValue(), 0);
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_EQ(messages->Texts(), QStringList{"Do you want to delete all Regions?"});
}

TEST_F(MRCAAnalysisPageTest, ProfileChangeEmptiesTheListAndOnlyViewsOneAndTwoReloadOnThePageChange) {
  struct Case {
    const char* command;
    int arg;
    bool reloads;
  };
  for (const Case& c : {Case{"AnalysisSegmentMRCAs", 1, true}, Case{"AnalysisGroupsAssociatedwithMRCAs", 1, true},
                        Case{"ICWProfileGroup", 0, false}, Case{"MRCARegionClusters", 0, false}}) {
    frame->Registry().Dispatch(c.command, c.arg);
    ASSERT_GT(list->RowCount(), 0) << c.command;
    list->SetRowExpanded(0, true);
    frame->SelectPage(Page::Profiles);
    window->myProfile->setCurrentIndex(1);
    EXPECT_EQ(list->RowCount(), 0) << c.command;
    EXPECT_EQ(page->ExpandedRow, -1);
    window->myProfile->setCurrentIndex(0);
    frame->SelectPage(Page::MRCAAnalysis);
    EXPECT_EQ(list->RowCount() > 0, c.reloads) << c.command;
  }
}

TEST_F(MRCAAnalysisPageTest, ADatabaseSwitchForgetsTheRows) {
  frame->Registry().Dispatch("AnalysisSegmentMRCAs", 1);
  Expand("Able-Baker");
  window->ClearPagesForSwitch();
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_EQ(page->ExpandedRow, -1);
}

TEST_F(MRCAAnalysisPageTest, RowsPaintByDepth) {
  frame->Registry().Dispatch("AnalysisGroupsAssociatedwithMRCAs", 1);
  Expand("Able-Baker");
  list->SetRowExpanded(RowOf("Mid-Couple"), true);
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  auto paint = [&](int row) {
    ui::CellGraphics g(painter, QRect(0, 0, 10, 10), list->font());
    EXPECT_TRUE(page->RelativeListBox_CellBackgroundPaint(g, row, 0));
    const QColor fill = g.ForeColor;
    EXPECT_FALSE(page->RelativeListBox_CellTextPaint(g, row, 0, 0, 0));
    return std::tuple(fill, g.Bold, g.Italic);
  };
  const Application& app = App();
  list->SetListIndex(0);
  EXPECT_EQ(paint(0), std::tuple(app.ColorGrid, true, false));  // selected cluster keeps its colour
  EXPECT_EQ(paint(RowOf("Mid-Couple")), std::tuple(app.ColorLightGrey, true, true));
  const int relative = RowOf("Ann");
  EXPECT_EQ(paint(relative), std::tuple(app.ColorWhite, false, false));
  list->SetListIndex(relative);
  EXPECT_EQ(std::get<0>(paint(relative)), app.ColorSelected);
  ui::CellGraphics outside(painter, QRect(0, 0, 10, 10), list->font());
  EXPECT_FALSE(page->RelativeListBox_CellBackgroundPaint(outside, 99, 0));
}

}  // namespace
