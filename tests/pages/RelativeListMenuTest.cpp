// The relative list's context menu inside the real main window, offscreen:
// which entries a state offers, the dispatch frame, and the actions whose
// outcome lives in the list and its messages.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>

#include <sqlite3.h>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <future>
#include "core/ProjectDatabase.h"
#include "shell/MenuBar.h"

#include "ReadSeam.h"
#include "TestSupport.h"
#include "core/WorkerStatement.h"
#include "model/ICWMethods.h"
#include "model/RelativeListActions.h"
#include "model/RelativeListData.h"
#include "model/RelativeListFixture.h"
#include "model/SearchMethods.h"
#include "model/SourceMethods.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/LoanBeside.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"
#include "ui/ListBox.h"

namespace {

using namespace RelativeListData;
using Result = RelativeListContainer::MenuResult;

class RelativeListMenuTest : public RelativeListFixture {
 protected:
  void SetUp() override {
    window = StartProgram<MainWindow>(project);
    RelativeListFixture::SetUp();
    Link(own, profile, "?");
    window->LoadProfileNames();
    window->SwitchProfile(profile);
    App().AppLoaded = true;
    frame = window->Frame();
    page = frame->DetailedList();
    list = page->RelativeListBox();
    window->resize(1280, 760);
    window->show();
    frame->SelectPage(Page::RelativeList);
    QApplication::processEvents();
  }
  void TearDown() override {
    App().AppLoaded = false;
    window.reset();
    SetTestProfile(nullptr);
  }
  void ChooseSource(const QString& text) {
    const int i = page->SourceList()->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    page->SourceList()->setCurrentIndex(i);
  }
  // The source filter moved without a reload, as after a list was shown.
  void PointSourceAt(const QString& text) {
    const QSignalBlocker quiet(page->SourceList());
    page->SourceList()->setCurrentIndex(page->SourceList()->findText(text));
  }
  void Select(std::initializer_list<int> rows) {
    list->clearSelection();
    for (int r : rows) list->SetSelected(r, true);
  }
  int RowOf(qint64 relative) {
    for (int r = 0; r <= list->LastIndex(); ++r)
      if (list->RowTag(r).toLongLong() == relative) return r;
    return -1;
  }
  // Every caption, a submenu's entries after its title and ">".
  QStringList Menu() {
    std::unique_ptr<QMenu> menu = list->BuildContextualMenu(QPoint(10, 40));
    QStringList out;
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& prefix) {
      for (QAction* a : m->actions()) {
        if (a->menu() && a->menu()->actions().isEmpty()) out << prefix + a->menu()->title();
        else if (a->menu()) walk(a->menu(), prefix + a->menu()->title() + ">");
        else out << prefix + (a->isSeparator() ? QString("-") : a->text());
      }
    };
    walk(menu.get(), "");
    return out;
  }
  static QStringList Top(const QStringList& menu) {
    QStringList out;
    for (const QString& c : menu) {
      const QString head = c.section('>', 0, 0);
      if (out.isEmpty() || out.last() != head || !c.contains('>')) out << head;
    }
    return out;
  }
  static QStringList Under(const QStringList& menu, const QString& sub) {
    QStringList out;
    for (const QString& c : menu)
      if (c.startsWith(sub + ">")) out << c.mid(sub.size() + 1);
    return out;
  }

  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  RelativeListContainer* page = nullptr;
  ui::ListBox* list = nullptr;
};

TEST_F(RelativeListMenuTest, MenuFollowsSelectionSourceAndProfiles) {
  // Empty list.
  EXPECT_EQ(Menu(),
            (QStringList{"Display>Show Relatives having Identical Names", "Export Displayed Data to .csv file", "-"}));
  Rel({.name = "Ann", .cms = 60});
  ChooseSource("All Sources");
  ASSERT_EQ(list->RowCount(), 2);
  list->clearSelection();
  const QStringList none = Menu();
  EXPECT_EQ(Top(none), (QStringList{"Display", "Merge Relatives", "Export Displayed Data to .csv file", "-"}));
  EXPECT_EQ(Under(none, "Display"),
            (QStringList{"Show Relatives having Identical Names", "Show MRCA Relatives with Unassigned DNA segments",
                         "-", "Toggle MRCA/User Defined"}));
  EXPECT_EQ(Under(none, "Merge Relatives"),
            (QStringList{"Merge Selected Relatives", "-", "Merge Relatives with same Name",
                         "Merge Relatives with same Email"}));

  Select({1});
  const QStringList all = Menu();
  EXPECT_EQ(Top(all), (QStringList{"Open the Relative's page", "Capitalize Relative Name", "-",
                                   "Toggle MRCA/User Defined", "-", "Display", "Mark Status", "Analysis Tools",
                                   "Mark Side/Group", "Merge Relatives", "Modify Relative Data", "Delete Relatives",
                                   "Export Displayed Data to .csv file", "-", "Open"}));
  EXPECT_EQ(Under(all, "Delete Relatives"), QStringList{"Delete Selected Relatives"});
  EXPECT_FALSE(Under(all, "Modify Relative Data").contains("Remove DNA Segment Data for Selected Source"));
  ASSERT_FALSE(App().StatusCodes.isEmpty());
  EXPECT_TRUE(Under(all, "Mark Status").contains(App().StatusCodes.value(1)));
  EXPECT_EQ(Under(all, "Display").size(), 12);

  struct Case {
    QString source;
    QStringList deleteItems;
    bool segmentItem;
    bool sourceItems;
  };
  for (const Case& c :
       {Case{"Select Source", {"Delete Selected Relatives", "Remove Relatives < Minimum cMs"}, false, false},
        Case{
            SourceMethods::ToSourceName(1),
            {"Delete Selected Relatives", "Remove Relatives < Minimum cMs", "Delete Relatives without Chromosome Data"},
            true,
            true},
        Case{SourceMethods::ToSourceName(5),
             {"Delete Selected Relatives", "Remove Relatives < Minimum cMs"},
             true,
             true}}) {
    PointSourceAt(c.source);
    Select({1});
    const QStringList m = Menu();
    EXPECT_EQ(Under(m, "Delete Relatives"), c.deleteItems) << c.source.toStdString();
    EXPECT_EQ(Under(m, "Modify Relative Data").contains("Remove DNA Segment Data for Selected Source"), c.segmentItem)
        << c.source.toStdString();
    EXPECT_EQ(Under(m, "Display").contains("Show MRCA Relatives with Unassigned DNA segments"), c.sourceItems);
  }

  // An empty status table still gives the (empty) status submenu.
  Db()->Execute("Delete from StatusCodes");
  EXPECT_TRUE(Top(Menu()).contains("Mark Status"));
  EXPECT_TRUE(Under(Menu(), "Mark Status").isEmpty());
  // The profile's own relative holds no key: no "Open".
  Select({0});
  EXPECT_FALSE(Top(Menu()).contains("Open"));
  // Search results of every profile: the relative's page alone.
  frame->SetAllProfiles(true);
  Select({1});
  EXPECT_EQ(Menu(), QStringList{"Open the Relative's page"});
  list->clearSelection();
  EXPECT_EQ(Top(Menu()), Top(none));
  frame->SetAllProfiles(false);
}

TEST_F(RelativeListMenuTest, DispatchFrameStatusAndProfile) {
  const qint64 a = Rel({.name = "Ann", .cms = 60}), b = Rel({.name = "Bob", .cms = 50});
  ChooseSource("All Sources");
  Db()->AddRow("StatusCodes", DatabaseRow().Set("StatusCode", 77).Set("StatusName", "Compute Shared cMs"));
  // A status named like an action runs the action.
  Select({RowOf(a), RowOf(b)});
  const int first = list->ListIndex();
  EXPECT_EQ(page->ContextualMenuAction("Compute Shared cMs"), Result::Done);
  EXPECT_EQ(page->ScrollIndex, first);
  EXPECT_EQ(Count("Select count(*) from Relatives where Status = 77"), 0);
  // A status on several rows marks the first selected row only.
  const QString name = App().StatusCodes.value(3);
  ASSERT_FALSE(name.isEmpty());
  Select({RowOf(a), RowOf(b)});
  const int top = list->ListIndex();
  const qint64 topId = list->RowTag(top).toLongLong();
  const qint64 otherId = topId == a ? b : a;
  EXPECT_EQ(page->ContextualMenuAction(name), Result::Done);
  EXPECT_EQ(list->Cell(top, ColStatus), name);
  EXPECT_NE(list->Cell(RowOf(otherId), ColStatus), name);
  EXPECT_EQ(Count("Select Status from Relatives where Id = ?", {topId}), 3);
  EXPECT_EQ(Count("Select Status from Relatives where Id = ?", {otherId}), 1);
  // The note column's toggle, there and back.
  EXPECT_EQ(page->ContextualMenuAction("Toggle MRCA/User Defined"), Result::Done);
  EXPECT_EQ(list->Heading(ColNote), "User Defined Note");
  EXPECT_FALSE(page->ShowMRCA);
  page->ContextualMenuAction("Toggle MRCA/User Defined");
  EXPECT_EQ(list->Heading(ColNote), "MRCA Note");
  EXPECT_EQ(list->RowCount(), 3);
  // No profile: nothing happens.
  const QString before = Snapshot();
  SetTestProfile(nullptr);
  EXPECT_EQ(page->ContextualMenuAction("Delete Selected Relatives"), Result::NoProfile);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(RelativeListMenuTest, RemovalsThroughTheMenu) {
  const qint64 a = Rel({.name = "Ann", .cms = 60}), b = Rel({.name = "Bob", .cms = 50});
  const qint64 c = Rel({.name = "Cy", .cms = 40});
  for (int chr : {1, 2, 3}) {
    const qint64 m = Db()->AddRow(
        "Matches", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", c).Set("Chr", chr).Set("MatchSource", 2));
    Db()->AddRow("ProfileToMatches", DatabaseRow().Set("ProfileId", profile).Set("MatchId", m).Set("RelativeId", c));
  }
  ChooseSource("All Sources");
  // "Select Source": no relative qualifies.
  PointSourceAt("Select Source");
  messages->yesNoAnswers = {true};
  EXPECT_EQ(page->ContextualMenuAction("Remove Relatives < Minimum cMs"), Result::Done);
  EXPECT_EQ(messages->Texts().last(), "Deleted 0 Relatives and removed profile association for 0 Relatives");
  EXPECT_EQ(messages->shown[0].message, "Remove Select Source Relatives for this Profile with Total cMs < 7?");

  // Segments by source.
  ChooseSource(SourceMethods::ToSourceName(2));
  messages->shown.clear();
  messages->yesNoAnswers = {true, true};
  Select({0});
  EXPECT_EQ(page->ContextualMenuAction("Remove DNA Segment Data for Selected Source"), Result::Done);
  EXPECT_EQ(messages->Texts().last(), "3 DNA Segment Data removed");
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches"), 0);
  EXPECT_EQ(page->ContextualMenuAction("Remove DNA Segment Data for Selected Source"), Result::Stopped);
  EXPECT_EQ(messages->shown.size(), 3u) << "no message for a source without segments";

  // Deleting selected rows: the profile's own record stays, without a message.
  ChooseSource("All Sources");
  Select({RowOf(own), RowOf(a), RowOf(b)});
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  EXPECT_EQ(page->ContextualMenuAction("Delete Selected Relatives"), Result::Done);
  EXPECT_EQ(messages->shown.size(), 1u);
  EXPECT_GE(RowOf(own), 0);
  EXPECT_EQ(RowOf(a), -1);
  EXPECT_EQ(RowOf(b), -1);
  EXPECT_EQ(Count("Select count(*) from Relatives where Id in (?, ?)", {a, b}), 0);
  // "No" changes nothing.
  Select({RowOf(c)});
  messages->yesNoAnswers = {false};
  EXPECT_EQ(page->ContextualMenuAction("Delete Selected Relatives"), Result::Stopped);
  EXPECT_GE(RowOf(c), 0);
}

TEST_F(RelativeListMenuTest, SharedMatchViewsNarrowAndStartAfresh) {
  const qint64 a = Rel({.name = "Ann", .cms = 60}), b = Rel({.name = "Bob", .cms = 50});
  const qint64 c = Rel({.name = "Cy", .cms = 40}), d = Rel({.name = "Di", .cms = 30});
  Pair(a, b, 20, 1, 10);
  Pair(a, c, 20, 1, 10);
  Pair(b, c, 20, 1, 10);
  ChooseSource("All Sources");
  // Plain view: the relative's shared matches and itself.
  Select({RowOf(d)});
  EXPECT_EQ(page->ContextualMenuAction("Show Relatives ICW"), Result::Done);
  EXPECT_EQ(frame->Status()->text(), "Relatives in common with Di");
  ASSERT_EQ(list->RowCount(), 2);  // Di and the profile's own relative
  // Mutual: a narrows to {own, a, b, c}; then b to {own, a, b, c} minus what b lacks.
  ChooseSource("Select Source");
  ChooseSource("All Sources");
  Select({RowOf(a)});
  page->ContextualMenuAction("Show Mutually ICW for Selected");
  EXPECT_EQ(list->RowCount(), 4);
  EXPECT_EQ(list->Cell(RowOf(a), ColMutual), "0");
  Select({RowOf(b)});
  page->ContextualMenuAction("Show Mutually ICW for Selected");
  EXPECT_EQ(list->RowCount(), 4);
  EXPECT_EQ(page->MutualrIds, (QList<qint64>{a, b}));
  page->LoadRelatives();
  EXPECT_TRUE(page->MutualrIds.isEmpty() && page->MutuallyICWs.isEmpty());
  // Candidates without the profile's own relative: d shares none of them.
  page->MutuallyICWs = {a, b, c, d};
  Select({RowOf(d)});
  page->ContextualMenuAction("Show Mutually ICW for Selected");
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_EQ(messages->Texts().last(), "Di is not ICW with others listed");
  EXPECT_EQ(list->RowCount(), 5);
  EXPECT_EQ(page->MutuallyICWs, (QList<qint64>{a, b, c, d}));
  // A reload starts afresh: the stale candidates do not empty the next view.
  page->LoadRelatives();
  Select({RowOf(c)});
  page->ContextualMenuAction("Show Mutually ICW for Selected");
  EXPECT_EQ(list->RowCount(), 4);
  // Without a selected row nothing changes.
  list->clearSelection();
  EXPECT_FALSE(page->ShowRelativesICW(true, false));
  EXPECT_EQ(list->RowCount(), 4);
}

// The filters of the listed rows judge them a part at a time, then list the
// kept ones again in parts: the same rows in the same order as a filter of
// the whole list at once; one that cannot read leaves the list as it was.
TEST_F(RelativeListMenuTest, FiltersOfTheListKeepTheWholeListsRowsInOrderAPartAtATime) {
  const qint64 otherOwn = Rel({.name = "Other Own", .cms = -1});
  const qint64 other = Db()->AddRow("Profiles", DatabaseRow().Set("ProfileInitials", "OT").Set("RelativeId", otherOwn));
  {
    Transaction t(*Db());
    for (int i = 0; i < 900; ++i) {
      const qint64 id = Rel({.name = QString("R%1").arg(i % 53), .cms = 10.0 + i % 200, .hint = i % 7 == 0});
      if (i % 3 == 0) Link(id, other, "?");
    }
    ASSERT_TRUE(t.Commit());
  }
  auto rows = [&] {
    std::vector<std::pair<QVariant, QStringList>> all;
    for (int r = 0; r < list->RowCount(); ++r) all.emplace_back(list->RowTag(r), list->RowCells(r));
    return all;
  };
  auto whole = [&] {
    ChooseSource("Select Source");
    ChooseSource("All Sources");
    page->FinishFill();
    return rows();
  };
  std::vector<qint64> ids;
  for (const auto& row : whole()) ids.push_back(row.first.toLongLong());
  ASSERT_GT(ids.size(), 900u);
  struct Case {
    const char* caption;
    std::function<bool(qint64 id, const QStringList& cells)> keep;
  };
  const auto elsewhere = RelativeListActions::KeepByProfiles(ids, profile, false);
  ASSERT_TRUE(elsewhere);
  const Case cases[] = {
      {"Show Relatives with Hints", [](qint64, const QStringList& c) { return c[ColHint].toLower() == "true"; }},
      {"Show Relatives on Multiple Profiles", [&](qint64 id, const QStringList&) { return elsewhere->contains(id); }},
      {"Show Relatives Unique to this Profile",
       [&](qint64 id, const QStringList&) { return !elsewhere->contains(id); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::vector<std::pair<QVariant, QStringList>> expected;
    for (const auto& row : whole())
      if (c.keep(row.first.toLongLong(), row.second)) expected.push_back(row);
    ASSERT_FALSE(expected.empty());
    ASSERT_LT(expected.size(), ids.size());
    const auto before = rows();
    EXPECT_EQ(page->ContextualMenuAction(c.caption), Result::Done);
    // The first part judged only the first rows: the list is as it was.
    EXPECT_TRUE(page->Filling());
    EXPECT_EQ(rows(), before);
    for (int i = 0; i < 5000 && page->Filling(); ++i) QApplication::processEvents();
    EXPECT_FALSE(page->Filling());
    EXPECT_EQ(rows(), expected);
  }

  // A filter that cannot read says so once and changes nothing.
  const auto before = whole();
  ASSERT_TRUE(Db()->Execute("ALTER TABLE ProfileToRelative RENAME TO LinksGone"));
  messages->shown.clear();
  EXPECT_EQ(page->ContextualMenuAction("Show Relatives Unique to this Profile"), Result::DatabaseError);
  for (int i = 0; i < 50; ++i) QApplication::processEvents();
  EXPECT_FALSE(page->Filling());
  EXPECT_EQ(messages->Texts().size(), 1);
  ASSERT_TRUE(Db()->Execute("ALTER TABLE LinksGone RENAME TO ProfileToRelative"));
  EXPECT_EQ(rows(), before);
}

// The relatives of the same address are read a window at a time and listed
// by cMs, largest first, once all are read.
TEST_F(RelativeListMenuTest, SameEmailListsEveryRelativeOfTheAddressByCMs) {
  auto person = [&](const QString& name, double cms, const QString& email) {
    const qint64 id = Rel({.name = name, .cms = cms});
    Db()->Execute("Update Relatives set ContactEmail = ? where Id = ?", {email, id});
    return id;
  };
  const qint64 me = person("Me", 40, "a@x.com");
  const qint64 big = person("Big", 90, "A@X.com");
  person("Other", 70, "b@y.com");
  const qint64 small = person("Small", 20, "a@x.com");
  ChooseSource("All Sources");
  page->FinishFill();
  Select({RowOf(me)});
  EXPECT_EQ(page->ContextualMenuAction("Show Relatives with same Email"), Result::Done);
  for (int i = 0; i < 1000 && page->Filling(); ++i) QApplication::processEvents();
  EXPECT_FALSE(page->Filling());
  QList<qint64> listed;
  for (int r = 0; r < list->RowCount(); ++r) listed << list->RowTag(r).toLongLong();
  EXPECT_EQ(listed, (QList<qint64>{big, me, small}));
  EXPECT_EQ(list->SortedColumn(), ColCMs);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

// Relatives of one name are found in link order, not by id; once all are
// read they are listed as one read lists them: by cleaned name, equal names
// in the order of their ids.
TEST_F(RelativeListMenuTest, IdenticalNamesListInTheOrderOfOneRead) {
  auto named = [&](const QString& name, int chr) {
    const qint64 id = Rel({.name = name});
    const qint64 match = Db()->AddRow(
        "Matches", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", id).Set("Chr", chr).Set("cMs", 10.0));
    Db()->AddRow("ProfileToMatches", DatabaseRow()
                                         .Set("ProfileId", profile)
                                         .Set("MatchId", match)
                                         .Set("RelativeId", id)
                                         .Set("Side", "?")
                                         .Set("isConfirmed", false));
    return id;
  };
  const qint64 tom = named("Tom Lee", 1), al = named("Al Bo", 3);
  const qint64 al2 = named("al  bo", 3), tom2 = named("TOM LEE Jr", 1);
  named("Al Bo Lee", 3);
  ChooseSource("All Sources");
  page->FinishFill();
  messages->yesNoAnswers = {false, false};
  EXPECT_EQ(page->ContextualMenuAction("Show Relatives having Identical Names"), Result::DoneAtOnce);
  for (int i = 0; i < 1000 && page->Filling(); ++i) QApplication::processEvents();
  ASSERT_FALSE(page->Filling());
  QList<qint64> listed;
  QStringList names;
  for (int r = 0; r < list->RowCount(); ++r) {
    listed << list->RowTag(r).toLongLong();
    names << list->Cell(r, ColRelative);
  }
  EXPECT_EQ(listed, (QList<qint64>{al, al2, tom, tom2}));
  EXPECT_EQ(names, (QStringList{"Al Bo", "al bo", "Tom Lee", "TOM LEE"}));
  EXPECT_EQ(list->SortedColumn(), ColRelative);
}

// More MRCA relatives than the first part reads: every one with an
// unassigned segment view is listed once, sorted by cMs at the end.
TEST_F(RelativeListMenuTest, MrcaViewListsEveryQualifyingRelativeAcrossParts) {
  auto view = [&](qint64 relative, bool confirmed, const QString& side) {
    const qint64 match = Db()->AddRow(
        "Matches", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", relative).Set("Chr", 1).Set("cMs", 10.0));
    ASSERT_GT(match, 0);
    Db()->AddRow("ProfileToMatches", DatabaseRow()
                                         .Set("ProfileId", profile)
                                         .Set("MatchId", match)
                                         .Set("RelativeId", relative)
                                         .Set("Side", side)
                                         .Set("isConfirmed", confirmed));
  };
  std::vector<std::pair<double, qint64>> expected;
  // Just past the first part's 200 ids, written in one commit.
  Transaction rows(*Db());
  for (int i = 0; i < 220; ++i) {
    const qint64 id = Rel({.name = QString("M%1").arg(i), .cms = 10.0 + i, .status = i % 5 == 4 ? 1 : 5});
    view(id, i % 3 == 0, i % 7 == 0 ? "I" : "M");
    if (i % 5 != 4 && i % 3 != 0 && i % 7 != 0) expected.emplace_back(-(10.0 + i), id);
    if (i % 11 == 0) Link(id, profile, "P");  // a second link lists it once
  }
  ASSERT_TRUE(rows.Commit());
  std::sort(expected.begin(), expected.end());
  ChooseSource("All Sources");
  page->FinishFill();
  EXPECT_EQ(page->ContextualMenuAction("Show MRCA Relatives with Unassigned DNA segments"), Result::Done);
  // Each part follows in a turn of its own, until the end step has sorted.
  while (page->Filling()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QList<qint64> listed, wanted;
  for (int r = 0; r < list->RowCount(); ++r) listed << list->RowTag(r).toLongLong();
  for (const auto& e : expected) wanted << e.second;
  EXPECT_EQ(listed, wanted);
  EXPECT_EQ(list->SortedColumn(), ColCMs);
  EXPECT_TRUE(messages->Texts().isEmpty());
  // Without an MRCA relative the view stops.
  Db()->Execute("Update Relatives set Status = 1");
  EXPECT_EQ(page->ContextualMenuAction("Show MRCA Relatives with Unassigned DNA segments"), Result::Stopped);
}

TEST_F(RelativeListMenuTest, MarkingWritesTheCellsOfLinkedRowsOnly) {
  const qint64 a = Rel({.name = "Ann", .cms = 60, .side = "M"}), b = Rel({.name = "Bob", .cms = 50});
  Db()->Execute("Update ProfileToRelative set FamilyGroup = 'O''Hara-Lee' where RelativeId = ?", {a});
  ChooseSource("All Sources");
  Select({RowOf(a), RowOf(b)});
  ASSERT_EQ(list->Cell(RowOf(a), ColFamilyGroup), "O'Hara-Lee");
  messages->yesNoAnswers = {true};
  EXPECT_EQ(page->ContextualMenuAction("Mark Family Group for Selected Relatives"), Result::Stopped);
  EXPECT_EQ(messages->shown.back().message, "Set Family Group to O'Hara-Lee and Side to M?");
  EXPECT_EQ(list->Cell(RowOf(b), ColSide), "M");
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where RelativeId = ?", {b}), "O'Hara-Lee");
}

}  // namespace

namespace {

TEST_F(RelativeListMenuTest, MergeItemsHandTheCandidatesToTheMergeTab) {
  const qint64 a = Rel({.name = "Ann Lee", .cms = 60}), b = Rel({.name = "Ann Lee", .cms = 50});
  const qint64 c = Rel({.name = "Cy Moe", .cms = 40});
  // A stored address list ending in ";" searches no empty address.
  Db()->Execute("Update Relatives set ContactEmail = 'ann_lee@x.com;' where Id = ?", {a});
  Db()->Execute("Update Relatives set ContactEmail = 'ann_lee@x.com' where Id = ?", {b});
  Db()->Execute("Update Relatives set ContactEmail = '' where Id <> ? and Id <> ?", {a, b});
  ChooseSource("All Sources");
  RelativeContainer* relative = frame->RelativePage();
  // No e-mail: a status text, and the list stays shown.
  Select({RowOf(c)});
  EXPECT_EQ(page->ContextualMenuAction("Merge Relatives with same Email"), Result::Done);
  EXPECT_EQ(frame->Status()->text(), "Email not present on selected relative");
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
  EXPECT_EQ(relative->RelativeList->RowCount(), 0);
  // Both holders of the address, on the merge tab.
  frame->SelectPage(Page::RelativeList);
  Select({RowOf(a)});
  EXPECT_EQ(page->ContextualMenuAction("Merge Relatives with same Email"), Result::Done);
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  EXPECT_EQ(relative->RelativeTabs->currentIndex(), 4);
  EXPECT_EQ(relative->RelativeList->RowCount(), 2);
  // The selected rows: the first is shown, the others are its candidates.
  frame->SelectPage(Page::RelativeList);
  Select({RowOf(a), RowOf(c)});
  const qint64 first = list->RowTag(list->ListIndex()).toLongLong();
  EXPECT_EQ(page->ContextualMenuAction("Merge Selected Relatives"), Result::Done);
  EXPECT_EQ(relative->RelativeId, first);
  EXPECT_EQ(relative->RelativeList->RowCount(), 2);
  // Rows listed but none selected: the searches stop.
  frame->SelectPage(Page::RelativeList);
  list->clearSelection();
  EXPECT_EQ(page->ContextualMenuAction("Merge Relatives with same Name"), Result::Stopped);
}

TEST_F(RelativeListMenuTest, MergeSelectedFromTheNotesTabWritesNoNote) {
  const qint64 a = Rel({.name = "Ann Lee", .cms = 60}), b = Rel({.name = "Bo Lee", .cms = 50});
  ChooseSource("All Sources");
  RelativeContainer* relative = frame->RelativePage();
  relative->RelativeTabs->setCurrentIndex(0);
  frame->SelectPage(Page::RelativeList);
  Select({RowOf(a), RowOf(b)});
  EXPECT_EQ(page->ContextualMenuAction("Merge Selected Relatives"), Result::Done);
  EXPECT_EQ(relative->RelativeTabs->currentIndex(), 4);
  EXPECT_EQ(relative->RelativeId, list->RowTag(list->ListIndex()).toLongLong());
  EXPECT_EQ(Count("Select count(*) from RelativeNotes"), 0);
}

// The selected relative's address list, whatever blanks follow a ";",
// finds the holders of its addresses only.
TEST_F(RelativeListMenuTest, MergeBySameEmailSkipsPartsOfBlanksOnly) {
  const qint64 a = Rel({.name = "Ann Lee", .cms = 60}), b = Rel({.name = "Bo Lee", .cms = 50});
  const qint64 c = Rel({.name = "Cy Moe", .cms = 40}), d = Rel({.name = "Di Moe", .cms = 30});
  Db()->Execute("Update Relatives set ContactEmail = 'ann_lee@x.com' where Id = ?", {b});
  Db()->Execute("Update Relatives set ContactEmail = 'cy@z.com' where Id = ?", {c});
  Db()->Execute("Update Relatives set ContactEmail = '' where Id = ?", {d});
  RelativeContainer* relative = frame->RelativePage();
  for (const char* stored : {"ann_lee@x.com;", "ann_lee@x.com;  ", "ann_lee@x.com; \t", "ann_lee@x.com;   ;  "}) {
    SCOPED_TRACE(stored);
    Db()->Execute("Update Relatives set ContactEmail = ? where Id = ?", {QString(stored), a});
    frame->SelectPage(Page::RelativeList);
    ChooseSource("All Sources");
    Select({RowOf(a)});
    EXPECT_EQ(page->ContextualMenuAction("Merge Relatives with same Email"), Result::Done);
    QSet<qint64> listed;
    for (int r = 0; r < relative->RelativeList->RowCount(); ++r)
      listed << relative->RelativeList->RowTag(r).toLongLong();
    EXPECT_EQ(listed, (QSet<qint64>{a, b}));
  }
}

}  // namespace

namespace {

TEST_F(RelativeListMenuTest, IdenticalNamesShowCleanedNamesByName) {
  const qint64 a = Rel({.name = "John Smith Jr.", .cms = 60}), b = Rel({.name = "john smith", .cms = 50});
  Rel({.name = "Cy Moe", .cms = 40});
  for (qint64 id : {a, b}) {
    const qint64 m =
        Db()->AddRow("Matches", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", id).Set("Chr", 4));
    Db()->AddRow("ProfileToMatches", DatabaseRow().Set("ProfileId", profile).Set("MatchId", m).Set("RelativeId", id));
  }
  ChooseSource("All Sources");
  messages->yesNoAnswers = {false, false};
  EXPECT_EQ(page->ContextualMenuAction("Show Relatives having Identical Names"), Result::DoneAtOnce);
  ASSERT_EQ(list->RowCount(), 2);
  EXPECT_EQ(page->SortBy, ColRelative);
  QStringList names{list->Cell(0, ColRelative), list->Cell(1, ColRelative)};
  names.sort(Qt::CaseInsensitive);
  EXPECT_EQ(names, (QStringList{"John Smith", "john smith"}));
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {a}), "John Smith Jr.");
}

}  // namespace

// ---- Bulk actions as tasks of the event loop, on a crowd of relatives

class RelativeListBulkTest : public RelativeListMenuTest {
 protected:
  // n relatives of the profile, every third also of a second profile, with
  // four segments each (chromosomes stored against their start order, so
  // order matters) but every eleventh without any; sides and groups mixed.
  void Crowd(int n) {
    own2 = AddRelativeRow("Second Person");
    profile2 = AddProfile("Second Person", "SP", own2);
    Database& db = *Db();
    const char* const kin = "RelativeName LIKE 'Kin %'";
    ASSERT_TRUE(
        db.Execute("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                   "INSERT INTO Relatives (RelativeName, DataSource, Status, StatusDate, isProfileRelative) "
                   "SELECT 'Kin ' || i, 1, CASE WHEN i % 7 = 0 THEN 5 ELSE 1 END, '2024/01/15', 0 FROM k",
                   {n}));
    ASSERT_TRUE(db.Execute(QString("INSERT INTO MatchKeys (RelativeId, MatchKey, MatchSource, MatchName, isPrimaryKey) "
                                   "SELECT Id, 'K' || Id, 1, RelativeName, 1 FROM Relatives WHERE %1")
                               .arg(kin)));
    ASSERT_TRUE(db.Execute(QString("INSERT INTO ProfileToRelative (ProfileId, RelativeId, Side, Hint, MRCANote, "
                                   "FamilyGroup) SELECT ?, Id, '?', 0, 'note ' || Id, 'G' || (Id % 3) FROM Relatives "
                                   "WHERE %1")
                               .arg(kin),
                           {profile}));
    ASSERT_TRUE(db.Execute(QString("INSERT INTO ProfileToRelative (ProfileId, RelativeId, Side, Hint, MRCANote, "
                                   "FamilyGroup) SELECT ?, Id, 'P', 0, '', '' FROM Relatives WHERE %1 AND Id % 3 = 0")
                               .arg(kin),
                           {profile2}));
    ASSERT_TRUE(db.Execute(QString("WITH RECURSIVE s(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM s WHERE j < 4) "
                                   "INSERT INTO Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, "
                                   "EndPoint, cMs, SNPs) SELECT ?, r.Id, 1, 5 - s.j, 10 * s.j, 10 * s.j + 8, "
                                   "4.0 + r.Id % 5, 900 FROM Relatives r, s WHERE r.%1 AND r.Id % 11 <> 0")
                               .arg(kin),
                           {own}));
    ASSERT_TRUE(
        db.Execute("INSERT INTO ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, "
                   "isHidden) SELECT ?, Id, RelativeId2, CASE (Id * 7 + RelativeId2) % 5 WHEN 0 THEN 'M' WHEN 1 "
                   "THEN 'P' WHEN 2 THEN '?' WHEN 3 THEN 'I' ELSE 'b' END, CASE WHEN Chr = 2 THEN 'G' || "
                   "(RelativeId2 % 4) ELSE '' END, 0, 0 FROM Matches WHERE RelativeId1 = ?",
                   {profile, own}));
    ASSERT_TRUE(
        db.Execute("INSERT INTO ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, "
                   "isHidden) SELECT ?, Id, RelativeId2, 'M', 'X', 0, 0 FROM Matches WHERE RelativeId1 = ? "
                   "AND RelativeId2 % 3 = 0",
                   {profile2, own}));
    ASSERT_TRUE(db.Execute(QString("INSERT INTO ICWs (RelativeId1, RelativeId2, cMs, NumSegments, LargestSegment, "
                                   "MatchSource) SELECT ?, Id, Id % 13, 2, 5.0, 1 FROM Relatives WHERE %1")
                               .arg(kin),
                           {own}));
    ChooseSource("All Sources");
    page->FinishFill();
    ASSERT_GE(list->RowCount(), n);
  }
  void SelectAll() { list->selectAll(); }
  // Every row of every table, to prove a state equal to another.
  static QString Dump() {
    QStringList out;
    RowSetPtr tables =
        Db()->Select("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    for (; tables && !tables->AfterLastRow(); tables->MoveToNextRow()) {
      const QString t = tables->ColumnAt(0).StringValue();
      // Rewritten totals may take new row ids; a pair's rows keep their order.
      Statement st = Db()->Prepare(
          t == "ICWs" ? QString("SELECT RelativeId1, RelativeId2, cMs, NumSegments, LargestSegment, MatchSource FROM "
                                "ICWs ORDER BY RelativeId1, RelativeId2, Id")
                      : QString("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
      out << t;
      while (st.Next()) {
        QStringList row;
        for (int c = 0; c < st.ColumnCount(); ++c) row << st.Text(c);
        out << row.join('|');
      }
    }
    return out.join('\n');
  }
  // The state the one-shot form leaves, taken inside a transaction undone after.
  static QString OneShot(const std::function<void()>& action) {
    EXPECT_TRUE(Db()->Begin());
    action();
    QString state = Dump();
    EXPECT_TRUE(Db()->Rollback());
    return state;
  }
  static std::string FirstDifference(const QString& a, const QString& b) {
    const QStringList x = a.split('\n'), y = b.split('\n');
    QString table;
    for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i) {
      if (!x[i].contains('|')) table = x[i];
      if (x[i] != y[i]) return (table + ": " + x[i] + "  /  " + y[i]).toStdString();
    }
    return "lengths differ";
  }
  MaintenanceRunner& Run() { return *page->BulkRun(); }
  // Lets the event loop drive the task until done() or its end, however
  // long the machine takes.
  void Pump(const std::function<bool()>& done = [] { return false; }) {
    while (page->BulkRun() && Run().isRunning() && !done()) {
      QApplication::processEvents();
      statuses << frame->Status()->text();
      if (page->BulkRun()->RunsBeside()) {
        // The commit or rollback runs beside the window, which stays inert.
        ++besideTurns;
        if (page->isEnabled() || frame->MenuBar()->isEnabled()) ++enabledBeside;
        // A commit held at the gate holds the connection: a read from this
        // thread is refused, not queued; then the gate opens.
        if (!commitGate && Db()->IsLent()) {
          if (!Db()->Select("SELECT 1") && Db()->ErrorMessage() == Database::kLentMessage) ++refusedBeside;
          commitGate = true;
        }
      }
    }
    QApplication::processEvents();  // the outcome
    // The end step, in a turn of its own.
    while (page->BulkRun() && !Run().isRunning() && page->LastMenuResult == Result::Running)
      QApplication::processEvents();
  }
  void Escape(bool yes) {
    messages->yesNoAnswers = {yes};
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    esc.setTimestamp(++stamp);
    QCoreApplication::sendEvent(frame->myProfile(), &esc);
    frame->TheTimer_Action();
    EXPECT_EQ(messages->shown.back().title, "Abort Routine?");
  }
  std::vector<qint64> Tags() {
    std::vector<qint64> out;
    for (int r = 0; r < list->RowCount(); ++r) out.push_back(list->RowTag(r).toLongLong());
    return out;
  }

  qint64 own2 = -1, profile2 = -1;
  QStringList statuses;
  int besideTurns = 0, enabledBeside = 0, refusedBeside = 0;
  // While false, a commit waits in the commit hook (HoldCommits) on its thread.
  std::atomic<bool> commitGate{true};
  void HoldCommits(bool hold) {
    commitGate = !hold;
    sqlite3_commit_hook(
        Db()->Handle(),
        hold ? +[](void* gate) {
          QElapsedTimer t;
          t.start();
          while (!*static_cast<std::atomic<bool>*>(gate) && t.elapsed() < 10000) QThread::msleep(1);
          return 0;
        }
             : nullptr,
        hold ? &commitGate : nullptr);
  }
  ulong stamp = 1;
  // Every statement the connection runs goes into *out (null: no more).
  static void Trace(QStringList* out) {
    if (!out) {
      sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr);
      return;
    }
    sqlite3_trace_v2(
        Db()->Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* to, void*, void* sql) {
          static_cast<QStringList*>(to)->append(QString::fromUtf8(static_cast<const char*>(sql)));
          return 0;
        },
        out);
  }
};

TEST_F(RelativeListBulkTest, DeleteRunsInSlicesAndEscapeYesUndoesItWhole) {
  Crowd(8000);
  SelectAll();
  const std::vector<qint64> ids = Tags();
  const QString before = Dump();
  const QString deletedState = OneShot([&] { RelativeListActions::DeleteRelatives(ids); });
  ASSERT_NE(deletedState, before);
  auto cacheSize = [] { return Db()->Select("PRAGMA cache_size")->ColumnAt(0).IntegerValue(); };
  const qint64 cache = cacheSize();
  ASSERT_LT(-cache, RelativeListContainer::kBulkCacheKiB);

  messages->yesNoAnswers = {true};
  ASSERT_EQ(page->ContextualMenuAction("Delete Selected Relatives"), Result::Running);
  EXPECT_FALSE(page->isEnabled());
  EXPECT_FALSE(frame->MenuBar()->isEnabled());
  EXPECT_TRUE(App().MaintenanceRunning());
  Pump([&] { return Run().Progress >= 1000; });
  ASSERT_TRUE(Run().isRunning()) << "the delete ended before the first Escape";
  // The action's transaction keeps its changed pages in memory.
  EXPECT_EQ(cacheSize(), -RelativeListContainer::kBulkCacheKiB);
  const QString total = MaintenanceRunner::Grouped(static_cast<qint64>(ids.size()));
  EXPECT_TRUE(statuses.contains("Delete Selected Relatives :  Processed 1,000 of " + total + "     (ESC to Abort)"))
      << statuses.join('\n').toStdString();

  // No: the action goes on.
  Escape(false);
  const qint64 at = Run().Progress;
  Pump([&] { return Run().Progress >= at + 1000; });
  ASSERT_TRUE(Run().isRunning()) << "the delete ended before the second Escape";
  EXPECT_GE(Run().Progress, at + 1000);

  // Yes: the rollback runs beside the window, which says so and paints on;
  // then every table as before, the list untouched, the window back.
  statuses.clear();
  Escape(true);
  Pump();
  EXPECT_FALSE(Run().isRunning());
  EXPECT_TRUE(statuses.contains("Delete Selected Relatives :  Undoing changes..."))
      << statuses.join('\n').toStdString();
  EXPECT_GT(besideTurns, 0);
  EXPECT_EQ(enabledBeside, 0);
  EXPECT_EQ(frame->Status()->text(), "Stopped: nothing was changed");
  EXPECT_EQ(page->LastMenuResult, Result::Stopped);
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(Tags(), ids);
  EXPECT_TRUE(page->isEnabled());
  EXPECT_TRUE(frame->MenuBar()->isEnabled());
  EXPECT_FALSE(App().MaintenanceRunning() || App().ImportLocked());
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  EXPECT_EQ(cacheSize(), cache);

  // Run to its end, it leaves what the one-shot form leaves, its commit
  // beside the window.
  statuses.clear();
  besideTurns = 0;
  messages->yesNoAnswers = {true};
  HoldCommits(true);
  ASSERT_EQ(page->ContextualMenuAction("Delete Selected Relatives"), Result::Running);
  Pump();
  HoldCommits(false);
  EXPECT_EQ(page->LastMenuResult, Result::Done);
  EXPECT_TRUE(statuses.contains("Delete Selected Relatives :  Saving changes...")) << statuses.join('\n').toStdString();
  EXPECT_GT(besideTurns, 0);
  EXPECT_EQ(enabledBeside, 0);
  EXPECT_EQ(refusedBeside, 1);
  EXPECT_EQ(Dump(), deletedState);
  EXPECT_EQ(cacheSize(), cache);
  EXPECT_EQ(Tags(), std::vector<qint64>{own});
  EXPECT_EQ(frame->Status()->text(), "Finished:  Processed " + total);
}

TEST_F(RelativeListBulkTest, TasksLeaveWhatTheOneShotFormsLeave) {
  Crowd(1500);
  namespace A = RelativeListActions;
  const qint64 source = 1;
  struct Case {
    const char* caption;
    std::function<void()> oneShot;
  };
  std::vector<qint64> ids;
  std::vector<A::SegmentGroup> groups;
  const std::vector<Case> cases = {
      {"Set the Side Values", [&] { A::SetSideValues(ids, profile); }},
      {"Mark Family Group from DNA Segments", [&] { A::MarkFamilyGroupFromSegments(ids, profile); }},
      {"Mark DNA Segments with Side/Group", [&] { A::SetSegmentsToGroups(groups); }},
      {"Copy MRCA Note to All Profiles", [&] { A::CopyMRCANote(ids, profile); }},
      {"Compute Shared cMs", [&] { ICWMethods::SummarizeSharedCMSBatch(QVector<qint64>(ids.begin(), ids.end())); }},
      {"Remove Relatives < Minimum cMs", [&] { A::DeleteRelativesBelowMinCMS(profile, own, source, 7.0); }},
      {"Delete Relatives without Chromosome Data", [&] { A::DeleteRelativeNoSegments(profile, source); }},
      {"Remove Relative to Profile Association", [&] { A::UnlinkRelatives(ids, profile); }},
      {"Remove DNA Segment Data for Selected Source", [&] { A::RemoveSourceSegments(source); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ChooseSource(SourceMethods::ToSourceName(source));
    page->LoadRelatives();
    page->FinishFill();
    SelectAll();
    ids = Tags();
    groups.clear();
    for (int r = 0; r < list->RowCount(); ++r) groups.push_back({ids[r], list->Cell(r, ColFamilyGroup)});
    const QString before = Dump();
    const QString expected = OneShot(c.oneShot);
    ASSERT_NE(expected, before);
    // The task's transaction nests in one undone after the case.
    ASSERT_TRUE(Db()->Begin());
    messages->yesNoAnswers = {true};
    ASSERT_EQ(page->ContextualMenuAction(c.caption), Result::Running);
    Pump();
    EXPECT_NE(page->LastMenuResult, Result::DatabaseError);
    const QString after = Dump();
    EXPECT_TRUE(after == expected) << FirstDifference(after, expected);
    ASSERT_TRUE(Db()->Rollback());
    ASSERT_EQ(Dump(), before);
  }
}

// Every chunk of every bulk action goes into the task's one transaction:
// no statement of a run opens a savepoint. The deletions come last, in an
// order that leaves work for each (the last two share the rows). The merge
// hand-off reads only (its end step may write).
TEST_F(RelativeListBulkTest, NoChunkOpensASavepoint) {
  Crowd(1500);
  QStringList statements;
  Trace(&statements);
  struct Untrace {
    ~Untrace() { Trace(nullptr); }
  } untrace;
  enum class Rows { All, Half };
  const struct {
    const char* caption;
    bool writes;
    Rows rows;
  } cases[] = {
      {"Set the Side Values", true, Rows::All},
      {"Mark Family Group for Selected Relatives", true, Rows::All},
      {"Mark Family Group from DNA Segments", true, Rows::All},
      {"Copy MRCA Note to All Profiles", true, Rows::All},
      {"Mark DNA Segments with Side/Group", true, Rows::All},
      {"Compute Shared cMs", true, Rows::All},
      {"Merge Selected Relatives", false, Rows::All},
      {"Delete Relatives without Chromosome Data", true, Rows::All},
      {"Remove Relatives < Minimum cMs", true, Rows::All},
      {"Remove DNA Segment Data for Selected Source", true, Rows::All},
      {"Delete Selected Relatives", true, Rows::Half},
      {"Remove Relative to Profile Association", true, Rows::All},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    frame->SelectPage(Page::RelativeList);
    ChooseSource(SourceMethods::ToSourceName(1));
    page->LoadRelatives();
    page->FinishFill();
    list->clearSelection();
    const int rows = c.rows == Rows::All ? list->RowCount() : list->RowCount() / 2;
    for (int r = 0; r < rows; ++r) list->SetSelected(r, true);
    ASSERT_GT(list->SelectedRows().size(), RelativeListContainer::kAtOnce);
    statements.clear();
    messages->yesNoAnswers = {true};
    ASSERT_EQ(page->ContextualMenuAction(c.caption), Result::Running);
    Pump();
    EXPECT_NE(page->LastMenuResult, Result::DatabaseError);
    EXPECT_TRUE(statements.contains("BEGIN"));
    EXPECT_TRUE(statements.contains("COMMIT"));
    // Writes of the project's tables, not of the temporary id lists.
    static const QRegularExpression write("^(INSERT|UPDATE|DELETE)\\b(?!( OR \\w+)? (INTO |FROM )?temp\\.)",
                                          QRegularExpression::CaseInsensitiveOption);
    int writes = 0;
    for (const QString& sql : statements) {
      const QString s = sql.trimmed();
      EXPECT_FALSE(s.startsWith("SAVEPOINT", Qt::CaseInsensitive)) << sql.toStdString();
      if (write.match(s).hasMatch()) ++writes;
    }
    if (c.writes) EXPECT_GT(writes, 0);
  }
}

// A long selection picked a row at a time (a range each): the selected
// relatives go in every table as the one-shot form takes them, and the list
// shows the others in their order, nothing reloaded.
TEST_F(RelativeListBulkTest, DeleteOfRowsPickedOneAtATimeLeavesTheOthersListed) {
  Crowd(1500);
  list->clearSelection();
  std::vector<qint64> picked, others;
  for (int r = 0; r < list->RowCount(); ++r) {
    const qint64 id = list->RowTag(r).toLongLong();
    // Every row of the first two thirds but every seventh, and the own record.
    if ((r < list->RowCount() * 2 / 3 && r % 7 != 3) || id == own) {
      list->SetSelected(r, true);
      picked.push_back(id);
    }
    if (id == own || !(r < list->RowCount() * 2 / 3 && r % 7 != 3)) others.push_back(id);
  }
  ASSERT_GT(list->SelectedRows().size(), RelativeListContainer::kAtOnce);
  const QString expected = OneShot([&] { RelativeListActions::DeleteRelatives(picked); });
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  ASSERT_EQ(page->ContextualMenuAction("Delete Selected Relatives"), Result::Running);
  Pump();
  EXPECT_EQ(page->LastMenuResult, Result::Done);
  EXPECT_TRUE(Dump() == expected) << FirstDifference(Dump(), expected);
  EXPECT_EQ(Tags(), others);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Delete Relatives?");
  EXPECT_EQ(frame->Status()->text(), "Finished:  Processed " + MaintenanceRunner::Grouped(qint64(picked.size())));
}

TEST_F(RelativeListBulkTest, MergeOfALargeSelectionReadsInSlicesAndListsTheSameCandidates) {
  Crowd(1500);
  SelectAll();
  const std::vector<qint64> ids = Tags();
  std::vector<qint64> expected;
  for (const auto& r : RelativeListActions::MergeCandidates(ids, profile)) expected.push_back(r.relativeId);
  ASSERT_GT(expected.size(), size_t{500});
  ASSERT_EQ(page->ContextualMenuAction("Merge Selected Relatives"), Result::Running);
  RelativeContainer* relative = frame->RelativePage();
  // Nothing of the merge page changes before the reads are done.
  EXPECT_EQ(relative->RelativeList->RowCount(), 0);
  Pump();
  EXPECT_EQ(page->LastMenuResult, Result::Done);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !relative->Results().Filling(); }));
  std::vector<qint64> listed;
  for (int r = 0; r < relative->RelativeList->RowCount(); ++r)
    listed.push_back(relative->RelativeList->RowTag(r).toLongLong());
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(relative->RelativeTabs->currentIndex(), 4);
}

// Whatever the user does while the candidates are listed, the merge tab
// ends with the search results' rows (their names as the results show them,
// cleaned) but the kept relative's, in the results' order, as it shows them
// when opened later.
TEST_F(RelativeListBulkTest, TheMergeTabMetWhileTheCandidatesFillShowsTheWholeChoice) {
  Crowd(1500);
  // Names the results show cleaned, some listed after the fill's first part.
  ASSERT_TRUE(
      Db()->Execute("UPDATE Relatives SET RelativeName = RelativeName || ' Jr' WHERE Id % 4 = 0 AND "
                    "RelativeName LIKE 'Kin %'"));
  ChooseSource("All Sources");
  page->FinishFill();
  RelativeContainer* relative = frame->RelativePage();
  ui::ListBox* results = relative->RelativeList;
  ui::ListBox* candidates = relative->MergeRelatives->MergeFromList;
  const struct {
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {"nothing", [] {}},
      {"the merge tab opened", [&] { relative->RelativeTabs->setCurrentIndex(4); }},
      {"another tab, then the merge tab",
       [&] {
         relative->RelativeTabs->setCurrentIndex(0);
         QApplication::processEvents();
         relative->RelativeTabs->setCurrentIndex(4);
       }},
      {"a second Merge Selected",
       [&] {
         frame->SelectPage(Page::RelativeList);
         SelectAll();
         ASSERT_EQ(page->ContextualMenuAction("Merge Selected Relatives"), Result::Running);
         Pump();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    relative->RelativeTabs->setCurrentIndex(0);
    frame->SelectPage(Page::RelativeList);
    SelectAll();
    ASSERT_EQ(page->ContextualMenuAction("Merge Selected Relatives"), Result::Running);
    Pump();
    ASSERT_EQ(page->LastMenuResult, Result::Done);
    ASSERT_TRUE(relative->Results().Filling());
    c.act();
    // The candidates the merge tab lists again after a reset come a part at a time too.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !relative->Results().Filling() && !relative->MergeRelatives->Listing(); }));
    QApplication::processEvents();
    ASSERT_EQ(relative->RelativeTabs->currentIndex(), 4);
    ASSERT_GT(results->RowCount(), 1500);
    QStringList expected, shown;
    for (int r = 0; r < results->RowCount(); ++r) {
      const qint64 id = results->RowTag(r).toLongLong();
      if (id != relative->RelativeId)
        expected << QString("%1 %2 %3").arg(id).arg(results->Cell(r, 0), results->Cell(r, 1));
    }
    for (int r = 0; r < candidates->RowCount(); ++r)
      shown << QString("%1 %2 %3")
                   .arg(candidates->RowTag(r).toLongLong())
                   .arg(candidates->Cell(r, 0), candidates->Cell(r, 1));
    EXPECT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected) << FirstDifference(shown.join('\n'), expected.join('\n'));
  }
}

TEST_F(RelativeListBulkTest, FailureInsideUndoesAllAndSaysSoOnce) {
  Crowd(1500);
  // The chunks of these two write in the task's transaction, without a savepoint of their own.
  const struct {
    const char* caption;
    const char* change;
  } cases[] = {{"Delete Selected Relatives", "DELETE"}, {"Mark DNA Segments with Side/Group", "UPDATE"}};
  const qint64 late = Count("SELECT max(Id) FROM ProfileToMatches");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SelectAll();
    ASSERT_TRUE(Db()->Execute(QString("CREATE TRIGGER KeepLinks BEFORE %1 ON ProfileToMatches WHEN OLD.Id = %2 "
                                      "BEGIN SELECT RAISE(ABORT, 'links are kept'); END")
                                  .arg(c.change)
                                  .arg(late)));
    const QString before = Dump();
    const std::vector<qint64> ids = Tags();
    messages->shown.clear();
    messages->yesNoAnswers = {true};
    ASSERT_EQ(page->ContextualMenuAction(c.caption), Result::Running);
    Pump();
    EXPECT_EQ(page->LastMenuResult, Result::DatabaseError);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Tags(), ids);
    int errors = 0;
    for (const auto& m : messages->shown)
      if (m.message.contains("Database Error")) ++errors;
    EXPECT_EQ(errors, 1);
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.back().message, "RelativeListBox/MenuAction Database Error: links are kept");
    EXPECT_TRUE(page->isEnabled());
    EXPECT_TRUE(frame->MenuBar()->isEnabled());
    ASSERT_TRUE(Db()->Execute("DROP TRIGGER KeepLinks"));
  }
}

// With the changed pages written to the file after every slice, the delete
// still takes away exactly what the one-shot form does, and a failure late in
// the run still takes back the pages already written.
TEST_F(RelativeListBulkTest, DeleteWhosePagesAreWrittenOutMidRunStaysWhole) {
  // Just past what runs at once: the delete goes on in slices, and with the
  // small cache below each of them writes its pages out.
  Crowd(static_cast<int>(RelativeListContainer::kAtOnce) + 100);
  SelectAll();
  const std::vector<qint64> ids = Tags();
  const QString before = Dump();
  const QString deletedState = OneShot([&] { RelativeListActions::DeleteRelatives(ids); });
  const qint64 late = Count("SELECT max(Id) FROM ProfileToMatches");
  ASSERT_TRUE(Db()->Execute(QString("CREATE TRIGGER KeepLinks BEFORE DELETE ON ProfileToMatches WHEN OLD.Id = %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'links are kept'); END")
                                .arg(late)));
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    if (pass == 1) {
      // The runner exists after the first run: from now on a small cache,
      // which the delete's changed pages fill many times over, and no wait
      // between flushes.
      Run().CacheKiB = 0;
      Run().FlushAfterMillis = 0;
      ASSERT_TRUE(Db()->Execute("PRAGMA cache_size = -64"));
    }
    if (pass == 2) ASSERT_TRUE(Db()->Execute("DROP TRIGGER KeepLinks"));
    SelectAll();
    messages->shown.clear();
    messages->yesNoAnswers = {true};
    ASSERT_EQ(page->ContextualMenuAction("Delete Selected Relatives"), Result::Running);
    Pump();
    if (pass > 0) EXPECT_GT(Run().Flushes(), 0);
    if (pass < 2) {
      EXPECT_EQ(page->LastMenuResult, Result::DatabaseError);
      ASSERT_FALSE(messages->shown.empty());
      EXPECT_EQ(messages->shown.back().message, "RelativeListBox/MenuAction Database Error: links are kept");
      EXPECT_EQ(Dump(), before);
      EXPECT_EQ(Tags(), ids);
    } else {
      EXPECT_EQ(page->LastMenuResult, Result::Done);
      EXPECT_EQ(Dump(), deletedState) << FirstDifference(Dump(), deletedState);
      EXPECT_EQ(Tags(), std::vector<qint64>{own});
      EXPECT_EQ(frame->Status()->text(),
                "Finished:  Processed " + MaintenanceRunner::Grouped(static_cast<qint64>(ids.size())));
    }
    EXPECT_EQ(Db()->TransactionDepth(), 0);
  }
  auto check = Db()->Select("PRAGMA integrity_check");
  ASSERT_TRUE(check && !check->IsEmpty());
  EXPECT_EQ(check->ColumnAt(0).StringValue(), "ok");
}

// The commit is the last step that can fail: the outcome comes after it.
TEST_F(RelativeListBulkTest, AFailedCommitUndoesAllAndIsNotReportedAsDone) {
  Crowd(1500);
  SelectAll();
  // A link checked only at the commit, broken by one of the copied notes.
  const qint64 late = Count(QString("SELECT max(Id) FROM ProfileToRelative WHERE ProfileId = %1").arg(profile2));
  ASSERT_TRUE(
      Db()->Execute("CREATE TABLE Probe (RelativeId INTEGER REFERENCES Relatives(Id) DEFERRABLE "
                    "INITIALLY DEFERRED)"));
  ASSERT_TRUE(Db()->Execute(QString("CREATE TRIGGER BreakAtCommit AFTER UPDATE ON ProfileToRelative WHEN NEW.Id = "
                                    "%1 BEGIN INSERT INTO Probe VALUES (-1); END")
                                .arg(late)));
  const QString before = Dump();
  ASSERT_EQ(page->ContextualMenuAction("Copy MRCA Note to All Profiles"), Result::Running);
  Pump();
  EXPECT_EQ(page->LastMenuResult, Result::DatabaseError);
  EXPECT_EQ(Dump(), before);
  QStringList shown;
  for (const auto& m : messages->shown) shown << m.message;
  EXPECT_EQ(shown.join('\n').toStdString(), "RelativeListBox/MenuAction Database Error: FOREIGN KEY constraint failed");
  EXPECT_TRUE(page->isEnabled());
  EXPECT_TRUE(frame->MenuBar()->isEnabled());
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

TEST_F(RelativeListBulkTest, ClosingTheWindowMidRunLeavesNoHalfAction) {
  Crowd(8000);
  SelectAll();
  const QString before = Dump();
  messages->yesNoAnswers = {true};
  ASSERT_EQ(page->ContextualMenuAction("Delete Selected Relatives"), Result::Running);
  Pump([&] { return Run().Progress >= 1000; });
  ASSERT_TRUE(Run().isRunning());
  // What the window's close does first.
  const Steps<> stop = frame->StopRunningTask();
  ASSERT_TRUE(QTest::qWaitFor([&] { return stop.Done(); }, 30000));
  EXPECT_FALSE(App().MaintenanceRunning());
  App().SetMainHooks(nullptr);
  window.reset();
  ASSERT_TRUE(project.Reopen());
  EXPECT_EQ(Dump(), before);
}

// The end step (here the merge page's fill and the switch to it) comes in
// the turn after the outcome, never in the turn that delivered it; the
// candidates are listed a part at a time from there, and the merge page
// shows once every one is listed.
TEST_F(RelativeListBulkTest, TheEndStepRunsInATurnAfterTheOutcome) {
  Crowd(1500);
  SelectAll();
  ASSERT_EQ(page->ContextualMenuAction("Merge Selected Relatives"), Result::Running);
  RelativeContainer* relative = frame->RelativePage();
  const QString finished = "Finished:  Processed " + MaintenanceRunner::Grouped(list->RowCount());
  QElapsedTimer t;
  t.start();
  while (frame->Status()->text() != finished && t.elapsed() < 60000) QApplication::processEvents();
  ASSERT_EQ(frame->Status()->text(), finished);
  EXPECT_FALSE(Run().isRunning());
  EXPECT_EQ(page->LastMenuResult, Result::Running);
  EXPECT_EQ(relative->RelativeList->RowCount(), 0);
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
  EXPECT_FALSE(page->isEnabled()) << "the page takes no command before its end step";
  QApplication::processEvents();
  EXPECT_EQ(page->LastMenuResult, Result::Done);
  const int first = relative->RelativeList->RowCount();
  EXPECT_GT(first, 0);
  EXPECT_TRUE(page->isEnabled());
  ASSERT_TRUE(relative->Results().Filling()) << first;
  EXPECT_NE(relative->RelativeTabs->currentIndex(), 4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !relative->Results().Filling(); }));
  EXPECT_GT(relative->RelativeList->RowCount(), std::max(first, 500));
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  EXPECT_EQ(relative->RelativeTabs->currentIndex(), 4);
}

// A fill longer than a chunk lets the event loop run between chunks and
// lists the rows as given, in their order.
TEST_F(RelativeListMenuTest, TheMergePagesLongFillYields) {
  RelativeContainer* relative = frame->RelativePage();
  std::vector<RelativePageData::ResultRow> found(2500);
  for (size_t i = 0; i < found.size(); ++i) {
    found[i].relativeId = static_cast<qint64>(5000 - i);
    found[i].name = QString("Kin %1").arg(i);
    found[i].dataSource = 1;
    found[i].profileId = profile;
  }
  int rowsWhenFired = -1;
  QTimer::singleShot(0, [&] { rowsWhenFired = relative->RelativeList->RowCount(); });
  relative->Results().AddRelativeListRows(found, true);
  while (relative->Results().Filling()) QCoreApplication::processEvents();
  EXPECT_GT(rowsWhenFired, 0) << "the timer did not fire during the fill";
  EXPECT_LT(rowsWhenFired, static_cast<int>(found.size()));
  ASSERT_EQ(relative->RelativeList->RowCount(), static_cast<int>(found.size()));
  for (int r = 0; r < relative->RelativeList->RowCount(); ++r) {
    ASSERT_EQ(relative->RelativeList->RowTag(r).toLongLong(), found[r].relativeId) << r;
    ASSERT_EQ(relative->RelativeList->Cell(r, 0), found[r].name) << r;
  }
  EXPECT_EQ(relative->MergeRelatives->MergeFromList->RowCount(), static_cast<int>(found.size()));
}

// The candidates of the source deletions and the pairs of the segment
// marking are read in the task's slices: the start reads none of them.
TEST_F(RelativeListBulkTest, TheStartReadsNoCandidates) {
  Crowd(1500);
  QStringList statements;
  Trace(&statements);
  auto readsCandidates = [&] {
    return std::any_of(statements.begin(), statements.end(),
                       [](const QString& sql) { return sql.contains("FROM MatchKeys k"); });
  };
  for (const char* caption : {"Remove Relatives < Minimum cMs", "Delete Relatives without Chromosome Data"}) {
    SCOPED_TRACE(caption);
    ChooseSource(SourceMethods::ToSourceName(1));
    ASSERT_TRUE(TurnEventLoopUntil([&] { return !page->Filling(); }));
    const qint64 links = Count("SELECT count(*) FROM ProfileToRelative WHERE ProfileId = ?", {profile});
    ASSERT_GT(links, 500);
    statements.clear();
    messages->yesNoAnswers = {true};
    ASSERT_EQ(page->ContextualMenuAction(caption), Result::Running);
    EXPECT_TRUE(Run().isRunning());
    EXPECT_FALSE(readsCandidates()) << statements.join('\n').toStdString();
    Pump();
    EXPECT_TRUE(readsCandidates());
    EXPECT_EQ(page->LastMenuResult, Result::Done);
  }
  Trace(nullptr);
}

// ---- Fills in parts: every action over the list acts on the whole list

// The cM sort of the recent adds is the fill's end step: the whole list is
// in order, not its first part.
TEST_F(RelativeListBulkTest, RecentAddsAreSortedWholeByCMs) {
  Crowd(600);
  ASSERT_TRUE(
      Db()->Execute("UPDATE Relatives SET Status = 0, StatusDate = ? WHERE RelativeName LIKE 'Kin %'", {Day(0)}));
  App().Options->ShowNewDays = 7;
  list->SetListIndex(0);
  EXPECT_EQ(page->ContextualMenuAction("Show Recent Relative Adds"), Result::Done);
  for (int i = 0; i < 1000 && page->Filling(); ++i) QApplication::processEvents();
  ASSERT_FALSE(page->Filling());
  ASSERT_EQ(list->RowCount(), 600);
  EXPECT_EQ(list->SortedColumn(), ColCMs);
  for (int r = 1; r < list->RowCount(); ++r)
    ASSERT_GE(list->Cell(r - 1, ColCMs).toDouble(), list->Cell(r, ColCMs).toDouble()) << "row " << r;
}

// Select All while the list fills selects the whole list once the rest is
// listed, a part a turn: an event posted before it is taken meanwhile, the
// status line saying how far the fill has come.
TEST_F(RelativeListBulkTest, SelectAllDuringAFillSelectsTheWholeList) {
  Crowd(1500);
  const int whole = list->RowCount();
  ChooseSource("Select Source");
  ChooseSource("All Sources");
  ASSERT_TRUE(page->Filling());
  ASSERT_LT(list->RowCount(), whole);
  list->setFocus();
  ASSERT_EQ(window->focusWidget(), list);
  int rowsWhenFired = -1, selectedWhenFired = -1;
  QString statusWhenFired;
  QTimer::singleShot(0, window.get(), [&] {
    rowsWhenFired = list->RowCount();
    selectedWhenFired = list->SelectedRowCount();
    statusWhenFired = frame->Status()->text();
  });
  frame->_EditSelectAll_Action();
  frame->_EditSelectAll_Action();
  EXPECT_TRUE(page->Filling()) << "the rest is listed from the event loop";
  ASSERT_TRUE(TurnEventLoopUntil([&] { return !page->Filling(); }));
  EXPECT_EQ(list->RowCount(), whole);
  EXPECT_EQ(list->SelectedRowCount(), whole);
  EXPECT_GT(rowsWhenFired, 0) << "the timer did not fire during the fill";
  EXPECT_LT(rowsWhenFired, whole);
  EXPECT_EQ(selectedWhenFired, 0);
  EXPECT_TRUE(statusWhenFired.endsWith(QStringLiteral(" Relatives Listed…"))) << statusWhenFired.toStdString();
}

// A menu action asked while the list fills acts on the whole list, once the
// rest is listed a part a turn: it leaves what it leaves over the whole
// list, and an event posted before it is taken before it runs.
TEST_F(RelativeListBulkTest, AMenuActionDuringAFillActsOnTheWholeList) {
  Crowd(1500);
  const int whole = list->RowCount();
  auto rows = [&] {
    std::vector<std::pair<QVariant, QStringList>> all;
    for (int r = 0; r < list->RowCount(); ++r) all.emplace_back(list->RowTag(r), list->RowCells(r));
    return all;
  };
  const QString caption = QStringLiteral("Show Relatives on Multiple Profiles");
  EXPECT_EQ(page->ContextualMenuAction(caption), Result::Done);
  ASSERT_TRUE(TurnEventLoopUntil([&] { return !page->Filling(); }));
  const auto expected = rows();
  ASSERT_GT(expected.size(), 400u);
  ASSERT_LT(expected.size(), static_cast<size_t>(whole));

  ChooseSource("Select Source");
  ChooseSource("All Sources");
  ASSERT_TRUE(page->Filling());
  ASSERT_LT(list->RowCount(), whole);
  int rowsWhenFired = -1;
  Result resultWhenFired = Result::Done;
  QTimer::singleShot(0, window.get(), [&] {
    rowsWhenFired = list->RowCount();
    resultWhenFired = page->LastMenuResult;
  });
  EXPECT_EQ(page->ContextualMenuAction(caption), Result::Running);
  EXPECT_EQ(page->ContextualMenuAction(caption), Result::Running);
  ASSERT_TRUE(TurnEventLoopUntil([&] { return page->LastMenuResult == Result::Done && !page->Filling(); }));
  EXPECT_EQ(rows(), expected);
  EXPECT_GT(rowsWhenFired, 0) << "the timer did not fire during the fill";
  EXPECT_LT(rowsWhenFired, whole);
  EXPECT_EQ(resultWhenFired, Result::Running) << "the action ran before the event";
}

// Select All while the connection is lent to a commit beside the window:
// the window does not wait for the loan; once it ends the rest is listed
// and the whole list selected. A new fill drops what waits.
TEST_F(RelativeListBulkTest, SelectAllWhileTheConnectionIsLentRunsOnceTheLoanEnds) {
  Crowd(1500);
  const int whole = list->RowCount();
  ChooseSource("Select Source");
  ChooseSource("All Sources");
  ASSERT_TRUE(page->Filling());
  ASSERT_LT(list->RowCount(), whole);
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(TurnEventLoopUntil([&] { return loan.Lent(); }));
    const int listed = list->RowCount();
    list->selectAll();
    list->selectAll();
    EXPECT_TRUE(loan.Lent()) << "the window's thread waited for the loan";
    EXPECT_EQ(list->SelectedRowCount(), 0);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(loan.Lent());
    EXPECT_EQ(list->RowCount(), listed) << "a part met the lent connection";
    loan.Release();
    ASSERT_TRUE(TurnEventLoopUntil([&] { return !loan.Lent(); }));
  }
  ASSERT_TRUE(TurnEventLoopUntil([&] { return !page->Filling(); }));
  EXPECT_EQ(list->RowCount(), whole);
  EXPECT_EQ(list->SelectedRowCount(), whole);

  // Asked over a fill that a new one replaces, it is dropped.
  ChooseSource("Select Source");
  ChooseSource("All Sources");
  ASSERT_TRUE(page->Filling());
  list->selectAll();
  ChooseSource("Select Source");
  ChooseSource("All Sources");
  ASSERT_TRUE(TurnEventLoopUntil([&] { return !page->Filling(); }));
  EXPECT_EQ(list->RowCount(), whole);
  EXPECT_EQ(list->SelectedRowCount(), 0);
}

// A heading clicked while the list still fills sorts the whole list: the
// rows listed after the click come in its order too.
TEST_F(RelativeListBulkTest, AHeadingClickedDuringAFillSortsTheWholeList) {
  Crowd(1500);
  const int whole = list->RowCount();
  ChooseSource("Select Source");
  ChooseSource("All Sources");
  ASSERT_TRUE(page->Filling());
  ASSERT_LT(list->RowCount(), whole);
  Q_EMIT list->header()->sectionClicked(ColRelative);
  for (int i = 0; i < 5000 && page->Filling(); ++i) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ASSERT_FALSE(page->Filling());
  ASSERT_EQ(list->RowCount(), whole);
  EXPECT_EQ(list->SortedColumn(), ColRelative);
  auto names = [&] {
    QStringList all;
    for (int r = 0; r < list->RowCount(); ++r) all << list->Cell(r, ColRelative);
    return all;
  };
  const QStringList listed = names();
  // Sorted again whole, nothing moves.
  list->Sort();
  EXPECT_EQ(names(), listed);
}

namespace {
// The project's connection lent to a worker thread, as a commit beside the
// window has it, until Give.
class Loan {
 public:
  Loan() {
    // Bounded: a read that waits for the connection on this thread (a
    // statement's finalize) would otherwise never let the test go on.
    worker_.Start(*Db(), [gate = gate_.get_future().share()](Database&) {
      gate.wait_for(std::chrono::seconds(10));
      return true;
    });
  }
  ~Loan() { Give(); }
  void Give() {
    if (given_) return;
    given_ = true;
    gate_.set_value();
    worker_.Wait();
  }

 private:
  std::promise<void> gate_;
  WorkerStatement worker_;
  bool given_ = false;
};
}  // namespace

// A part that comes while the connection is lent waits for it: no message,
// and the whole list once the loan ends.
TEST_F(RelativeListBulkTest, EveryFillWaitsForALentConnectionAndListsTheWhole) {
  Crowd(2100);
  RelativeContainer* relative = frame->RelativePage();
  std::vector<qint64> ids;
  for (int r = 0; r < list->RowCount(); ++r) ids.push_back(list->RowTag(r).toLongLong());
  // Each row's tag and cells, one text a row (a difference prints short).
  auto rowsOf = [](ui::ListBox* box) {
    QStringList all;
    for (int r = 0; r < box->RowCount(); ++r) all << box->RowTag(r).toString() + '|' + box->RowCells(r).join('|');
    return all;
  };
  struct Case {
    const char* fill;
    std::function<void()> start;
    std::function<bool()> filling;
    ui::ListBox* box;
  };
  auto listFilling = [&] { return page->Filling(); };
  const Case cases[] = {
      {"the list",
       [&] {
         ChooseSource("Select Source");
         ChooseSource("All Sources");
       },
       listFilling, list},
      {"the search results",
       [&] {
         frame->SetSearchIds(ids);
         page->LoadSearchResults();
       },
       listFilling, list},
      {"the MRCA relatives with unassigned segments",
       [&] {
         ChooseSource("All Sources");
         page->ContextualMenuAction("Show MRCA Relatives with Unassigned DNA segments");
       },
       listFilling, list},
      {"the relatives on several profiles",
       [&] {
         ChooseSource("Select Source");
         ChooseSource("All Sources");
         page->ContextualMenuAction("Show Relatives on Multiple Profiles");
       },
       listFilling, list},
      {"the relative page's search results",
       [&] {
         frame->SetSearchIds(ids);
         relative->Results().LoadSearchResults();
       },
       [&] { return relative->Results().Filling(); }, relative->RelativeList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    auto settle = [&] {
      // A part that waited comes back on a timer: the loop waits for it.
      for (int i = 0; i < 5000 && c.filling(); ++i) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      ASSERT_FALSE(c.filling()) << c.box->RowCount();
    };
    c.start();
    settle();
    const auto whole = rowsOf(c.box);
    ASSERT_GT(whole.size(), 200);
    messages->shown.clear();
    c.start();
    ASSERT_TRUE(c.filling());
    const int first = c.box->RowCount();
    {
      Loan loan;
      // The next part's turn comes, and more, while the connection is lent.
      for (int i = 0; i < 8 && c.filling(); ++i) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      EXPECT_TRUE(c.filling());
      EXPECT_EQ(c.box->RowCount(), first);
    }
    settle();
    const QStringList listed = rowsOf(c.box);
    EXPECT_EQ(listed.size(), whole.size());
    EXPECT_TRUE(listed == whole);
    EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join('\n').toStdString();
  }
}

// A part whose read fails ends its fill with the list empty and the error
// said: the rows listed before it never stay to look whole.
TEST_F(RelativeListBulkTest, AFillWhosePartCannotBeReadEndsEmpty) {
  Crowd(2100);
  RelativeContainer* relative = frame->RelativePage();
  Database& db = *Db();
  // A tenth of the crowd shares an address and three pairs share a name,
  // all in the links' first window; one pair of each comes in the next.
  const qint64 asked = list->RowTag(0).toLongLong();
  ASSERT_TRUE(db.Execute(
      "UPDATE Relatives SET ContactEmail = 'kin@x.com' WHERE (RelativeName LIKE 'Kin %' AND Id % 10 = 1) OR Id = ?",
      {asked}));
  ASSERT_TRUE(
      db.Execute("UPDATE Relatives SET RelativeName = 'Twin ' || (Id / 2) WHERE RelativeName LIKE 'Kin %' "
                 "AND Id BETWEEN 100 AND 105"));
  RowSetPtr last = db.Select("SELECT max(Id) FROM ProfileToRelative");
  ASSERT_TRUE(last && last->ColumnAt(0).IntegerValue() < 4000);
  for (int k = 0; k < 2; ++k) {
    const qint64 late = Rel({.name = "Late Twin"});
    ASSERT_TRUE(db.Execute("UPDATE Relatives SET ContactEmail = 'kin@x.com' WHERE Id = ?", {late}));
    ASSERT_TRUE(db.Execute("UPDATE ProfileToRelative SET Id = ? WHERE RelativeId = ?", {4100 + k, late}));
    const qint64 match = db.AddRow(
        "Matches", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", late).Set("Chr", 1).Set("cMs", 10.0));
    db.AddRow("ProfileToMatches", DatabaseRow()
                                      .Set("ProfileId", profile)
                                      .Set("MatchId", match)
                                      .Set("RelativeId", late)
                                      .Set("Side", "?")
                                      .Set("isConfirmed", false));
  }
  std::vector<qint64> ids;
  for (int r = 0; r < list->RowCount(); ++r) ids.push_back(list->RowTag(r).toLongLong());
  auto listFilling = [&] { return page->Filling(); };
  struct Case {
    const char* fill;
    const char* refused;
    bool windows;  // read in windows of the links, each part as long as a scan
    std::function<void()> start;
    std::function<bool()> filling;
    std::vector<ui::ListBox*> boxes;
  };
  auto sameEmail = [&] {
    list->SetListIndex(RowOf(asked));
    page->ContextualMenuAction("Show Relatives with same Email");
  };
  auto identicalNames = [&] {
    messages->yesNoAnswers = {false, false};
    page->ContextualMenuAction("Show Relatives having Identical Names");
  };
  // A search scanned one id a window, over the keys, which the lists' own
  // reads do not read: a window refused is a part of the search.
  auto scanKeys = [&] {
    auto scan = std::make_shared<SearchMethods::SearchScan>(App().Main().CurrentProfile(), "MatchKey", "k", false);
    scan->SetWidth(1, 1);
    frame->SetSearchScan(scan);
  };
  const Case cases[] = {
      {"the relative list's search, a window of its scan",
       "MatchKeys",
       false,
       [&] {
         scanKeys();
         page->LoadSearchResults();
       },
       listFilling,
       {list}},
      {"the relative page's search results, a window of its scan",
       "MatchKeys",
       false,
       [&] {
         scanKeys();
         relative->Results().LoadSearchResults();
       },
       [&] { return relative->Results().Filling(); },
       {relative->RelativeList, relative->MergeRelatives->MergeFromList}},
      {"the relative page's search results",
       "Relatives",
       false,
       [&] {
         frame->SetSearchIds(ids);
         relative->Results().LoadSearchResults();
       },
       [&] { return relative->Results().Filling(); },
       {relative->RelativeList, relative->MergeRelatives->MergeFromList}},
      {"the same email, its window", "Relatives", true, sameEmail, listFilling, {list}},
      {"the same email, the links", "Profiles", true, sameEmail, listFilling, {list}},
      {"the identical names, the links", "Profiles", true, identicalNames, listFilling, {list}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fill) + ", " + c.refused + " refused");
    // The whole list again, the last case having emptied it.
    ChooseSource("Select Source");
    ChooseSource("All Sources");
    page->FinishFill();
    messages->shown.clear();
    ReadSeam seam;
    // Longer than a part's scan: each part reads one window.
    if (c.windows) seam.Slow(ui::PartFill::kPartNanos / 2'000'000 + 5);
    c.start();
    seam.Slow(0);
    ASSERT_TRUE(c.filling()) << c.boxes.front()->RowCount() << " " << messages->Texts().join('|').toStdString();
    ASSERT_GT(c.boxes.front()->RowCount(), 0);
    seam.Refuse(c.refused);
    for (int i = 0; i < 5000 && c.filling(); ++i) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_FALSE(c.filling());
    for (ui::ListBox* box : c.boxes) EXPECT_EQ(box->RowCount(), 0);
    EXPECT_FALSE(messages->Texts().isEmpty());
    // The relative list's count is not left beside a part of it.
    if (c.boxes.front() == list)
      EXPECT_FALSE(frame->Status()->text().endsWith("Relatives Listed")) << frame->Status()->text().toStdString();
  }
}
