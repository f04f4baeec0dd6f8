// The relative page's writes made at once by a click (the status pop-up,
// "Today's Date", the key, note, result list and ahnentafel panel's menus,
// the relative's deletion) in the real main window: while
// a statement beside the window holds the connection they wait for it and
// are stored without a word; while a maintenance routine holds its
// transaction open they are refused in plain words, so that the routine's
// failure cannot take them back, and the page shows what is stored.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

#include "HeldRoutine.h"
#include "LoanBeside.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/LoanWait.h"
#include "model/RelativePageData.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relative/SearchResults.h"
#include "ui/ListBox.h"

namespace {

const QString kOtherWork = QStringLiteral("Other work on the database is running, try again when it finishes");

class RelativeStatusMeetsALoanTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    const TestProfile p = AddTestProfile("Ann", "K1", 1);
    relative = Add("Relatives", DatabaseRow()
                                    .Set("RelativeName", "Bo Lee")
                                    .Set("DataSource", 1)
                                    .Set("Status", 0)
                                    .Set("StatusDate", "2001-02-03"));
    Add("ProfileToRelative",
        DatabaseRow().Set("ProfileId", p.Id).Set("RelativeId", relative).Set("Side", "M").Set("MRCANote", "shared"));
    // A second profile's link, whose note the copy to all profiles fills.
    const TestProfile cy = AddTestProfile("Cy", "K2", 1);
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", cy.Id).Set("RelativeId", relative).Set("MRCANote", ""));
    Add("MatchKeys", DatabaseRow()
                         .Set("RelativeId", relative)
                         .Set("MatchKey", "K-9")
                         .Set("MatchSource", 1)
                         .Set("isPrimaryKey", false));
    frame->LoadProfileNames();
    App().Main().SwitchProfile(p.Id);
    App().AppLoaded = true;
    App().Options->AddStatusToNote = false;
    window->show();
    page = frame->RelativePage();
    frame->SelectPage(Page::Relative);
    page->LoadRelativeRecord(relative, -1);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
    ASSERT_EQ(page->RelativeId, relative);
    ASSERT_GE(page->btnStatusSelect->count(), 2);
    stored = page->btnStatusSelect->currentIndex();
    ASSERT_GE(stored, 0);
    other = stored == 0 ? 1 : 0;
    otherCode = page->btnStatusSelect->itemData(other).toLongLong();
    messages->shown.clear();
  }
  QString Stored(const char* column) {
    RowSetPtr rs = Db()->Select(QStringLiteral("Select %1 from Relatives where Id = ?").arg(column), {relative});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("(none)");
  }
  qint64 Counted(const QString& sql) { return Count(sql, {relative}); }
  // The relative as the fixture made it, shown again.
  void Reset() {
    ASSERT_TRUE(Db()->Execute(
        "Update Relatives set Status = 0, StatusDate = '2001-02-03', DuplicateNameDate = '', AhnentafelLocked = 0 "
        "where Id = ?",
        {relative}));
    ASSERT_TRUE(Db()->Execute("Update MatchKeys set isPrimaryKey = 0 where RelativeId = ?", {relative}));
    ASSERT_TRUE(
        Db()->Execute("Update ProfileToRelative set MRCANote = '' where RelativeId = ? and Side is null", {relative}));
    page->RelativeTabs->setCurrentIndex(0);
    page->LoadRelativeRecord(relative, -1);
    ASSERT_EQ(page->btnStatusSelect->currentIndex(), stored);
    messages->shown.clear();
  }
  static bool Choose(ui::ListBox* list, const QString& caption) {
    QMenu menu;
    QAction item(caption, &menu);
    return list->ContextualMenuAction(&item);
  }
  // What the user does on the page, what it needs first, and what it leaves
  // stored once done.
  struct Click {
    const char* name;
    std::function<void(RelativeStatusMeetsALoanTest&)> act;
    std::function<bool(RelativeStatusMeetsALoanTest&)> stored;
    std::function<void(RelativeStatusMeetsALoanTest&)> prepare = [](auto&) {};
    QStringList said = {};
  };
  static std::vector<Click> Clicks() {
    return {
        {"Toggle as Primary Key", [](auto& t) { Choose(t.page->SourceList, "Toggle as Primary Key"); },
         [](auto& t) { return t.Counted("Select isPrimaryKey from MatchKeys where RelativeId = ?") == 1; },
         [](auto& t) {
           ASSERT_EQ(t.page->SourceList->RowCount(), 1);
           t.page->SourceList->SetListIndex(0);
         }},
        {"Copy MRCA Note to All Profiles",
         [](auto& t) { t.page->Note_ContextualMenuAction("Copy MRCA Note to All Profiles"); },
         [](auto& t) {
           return t.Counted("Select count(*) from ProfileToRelative where RelativeId = ? and MRCANote = 'shared'") == 2;
         },
         [](auto& t) { ASSERT_EQ(t.page->Note->toPlainText(), "shared"); }},
        {"Mark Duplicate Reviewed", [](auto& t) { Choose(t.page->RelativeList, "Mark Duplicate Reviewed"); },
         [](auto& t) {
           return t.Stored("DuplicateNameDate") == RelativePageData::TodaySql() &&
                  t.page->RelativeList->RowCount() == 0;
         },
         [](auto& t) {
           t.frame->SetSearchIds({t.relative});
           t.page->Results().LoadSearchResults();
           ASSERT_TRUE(QTest::qWaitFor([&] { return t.page->RelativeList->RowCount() == 1; }));
           t.page->RelativeList->SetSelected(0, true);
         }},
        {"Lock Ahnentafel",
         [](auto& t) { t.page->AhnentafelPage->RelativeListBox_ContextualMenuAction("Lock Ahnentafel"); },
         [](auto& t) { return t.Stored("AhnentafelLocked") == "1"; },
         [](auto& t) { t.page->RelativeTabs->setCurrentIndex(1); },
         {"Locking the Ahnentafel will prohibit family tree imports from changing the Relative's Ahnentafel. "}},
        {"status pop-up", [](auto& t) { t.page->btnStatusSelect->setCurrentIndex(t.other); },
         [](auto& t) {
           return t.Stored("Status") == QString::number(t.otherCode) &&
                  t.Stored("StatusDate") == RelativePageData::TodaySql();
         }},
        {"Today's Date", [](auto& t) { EXPECT_TRUE(t.page->StatusDate_ContextualMenuAction("Today's Date")); },
         [](auto& t) { return t.Stored("Status") == "0" && t.Stored("StatusDate") == RelativePageData::TodaySql(); }},
    };
  }

  MessageRecorder messages;
  qint64 relative = -1;
  RelativeContainer* page = nullptr;
  int stored = -1, other = -1;
  qint64 otherCode = -1;
};

TEST_F(RelativeStatusMeetsALoanTest, AClickWaitsForALentConnection) {
  for (const Click& click : Clicks()) {
    SCOPED_TRACE(click.name);
    Reset();
    click.prepare(*this);
    {
      LoanBeside loan;
      loan.Lend();
      ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
      click.act(*this);
      loan.Release();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && click.stored(*this); }));
    }
    EXPECT_EQ(messages->Texts(), click.said);
  }
}

// During a short commit beside the window, whose hold outlives its loan a
// moment, a click is stored once both are back, not refused.
TEST_F(RelativeStatusMeetsALoanTest, AClickWaitsForACommitBesideTheWindow) {
  for (const Click& click : Clicks()) {
    SCOPED_TRACE(click.name);
    Reset();
    click.prepare(*this);
    messages->shown.clear();
    {
      CommitLoan commit;
      commit.Lend();
      ASSERT_TRUE(QTest::qWaitFor([&] { return commit.Lent(); }));
      click.act(*this);
      commit.Release();
      bool drained = false;
      AfterLoan(window.get(), [&] { drained = true; });
      ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }));
      EXPECT_FALSE(click.stored(*this)) << "stored while the commit still held the project";
      commit.EndHold();
      EXPECT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && click.stored(*this); }));
    }
    EXPECT_EQ(messages->Texts(), click.said);
  }
}

TEST_F(RelativeStatusMeetsALoanTest, AClickDuringARoutineIsRefusedAndNothingOfItIsLost) {
  for (const Click& click : Clicks()) {
    SCOPED_TRACE(click.name);
    Reset();
    click.prepare(*this);
    bool fail = false;
    MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
    ASSERT_TRUE(StartHeldRoutine(*runner, fail));
    messages->shown.clear();
    click.act(*this);
    EXPECT_EQ(messages->Texts(), QStringList{kOtherWork});
    // The page shows what is stored, not what was refused.
    EXPECT_EQ(page->btnStatusSelect->currentIndex(), stored);
    EXPECT_EQ(page->StatusDate->text(), "2001/02/03");

    fail = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
    ASSERT_TRUE(runner->Failed());
    EXPECT_FALSE(click.stored(*this));
    EXPECT_EQ(Stored("StatusDate"), "2001-02-03");
    // Once the routine has ended the same click is stored.
    messages->shown.clear();
    click.act(*this);
    EXPECT_TRUE(click.stored(*this));
    EXPECT_EQ(messages->Texts(), click.said);
  }
}

// The deletion's question comes only when it can be carried out: refused
// before it while a routine runs, asked once a lent connection is back.
TEST_F(RelativeStatusMeetsALoanTest, ADeletionIsRefusedDuringARoutineAndWaitsForALoan) {
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  messages->yesNoAnswers = {true};
  page->DeleteRelative_MouseUp();
  EXPECT_EQ(messages->Texts(), QStringList{kOtherWork});
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {relative}), 1);
  EXPECT_EQ(page->RelativeId, relative);

  messages->shown.clear();
  messages->yesNoAnswers = {true};
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    page->DeleteRelative_MouseUp();
    loan.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && page->RelativeId == -1; }));
  }
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {relative}), 0);
  ASSERT_EQ(messages->shown.size(), 2u) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(messages->shown[0].title, "Delete Relative?");
  EXPECT_EQ(messages->shown[1].message, "Bo Lee records deleted");
}

// A search result clicked while the form holds an edit: during a loan the
// click waits for it, and the edit is stored before the other relative
// opens; during a routine the edit stays in the form, the relative with it.
TEST_F(RelativeStatusMeetsALoanTest, AResultClickedOverAnEditedFormLosesNoTypedText) {
  const qint64 cy =
      Add("Relatives",
          DatabaseRow().Set("RelativeName", "Cy Ek").Set("DataSource", 1).Set("Status", 0).Set("ContactPhone", "777"));
  Add("ProfileToRelative", DatabaseRow().Set("ProfileId", App().Main().CurrentProfile()->Id).Set("RelativeId", cy));
  ui::ListBox* results = page->RelativeList;
  auto listBoth = [&] {
    page->LoadRelativeRecord(relative, -1);
    frame->SetSearchIds({relative, cy});
    page->Results().LoadSearchResults();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Results().Filling(); }));
    ASSERT_EQ(results->RowCount(), 2);
    ASSERT_EQ(results->RowTag(1).toLongLong(), cy);
    results->SetListIndex(-1);
    page->Phone->setText("555");
    ASSERT_TRUE(page->didDataChange);
    messages->shown.clear();
  };
  {
    SCOPED_TRACE("loan");
    listBoth();
    {
      LoanBeside loan;
      loan.Lend();
      ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
      results->SetListIndex(1);
      loan.Release();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && page->RelativeId == cy; }));
    }
    QApplication::processEvents();
    EXPECT_EQ(Stored("ContactPhone"), "555");
    EXPECT_EQ(page->Phone->text(), "777");
    EXPECT_EQ(page->SourceList->RowCount(), 0);  // Cy's keys: none
    EXPECT_EQ(messages->Texts(), QStringList{});
  }
  {
    SCOPED_TRACE("routine");
    ASSERT_TRUE(Db()->Execute("Update Relatives set ContactPhone = '' where Id = ?", {relative}));
    listBoth();
    bool fail = false;
    MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
    ASSERT_TRUE(StartHeldRoutine(*runner, fail));
    results->SetListIndex(1);
    EXPECT_EQ(messages->Texts(), QStringList{kOtherWork});
    EXPECT_EQ(page->RelativeId, relative);
    EXPECT_EQ(page->Phone->text(), "555");
    EXPECT_EQ(page->SourceList->RowCount(), 1);  // still Bo's key
    fail = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
    EXPECT_EQ(page->Phone->text(), "555");
    EXPECT_TRUE(page->didDataChange);
  }
}

// The program closed while a routine runs and the form holds an edit: the
// routine stops first, and the edit is stored after it, outside its
// transaction, before the program ends.
TEST_F(RelativeStatusMeetsALoanTest, AClosingProgramStoresTheEditAfterTheRoutine) {
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  page->Phone->setText("555");
  ASSERT_TRUE(page->didDataChange);
  messages->yesNoAnswers = {true, true, true};
  window->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Closed(); }));
  EXPECT_FALSE(App().MaintenanceRunning());
  EXPECT_EQ(Stored("ContactPhone"), "555");
  EXPECT_FALSE(page->didDataChange);
  EXPECT_FALSE(messages->Texts().contains(kOtherWork)) << messages->Texts().join('|').toStdString();
  App().isClosing = false;
}

}  // namespace
