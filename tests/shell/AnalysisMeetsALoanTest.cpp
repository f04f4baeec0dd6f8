// The surname and group analysis pages, the relative page's family
// comparison and the surnames page in the real main window, beside other
// work: a surname chosen, or relatives handed to an analysis, while a
// statement beside the window holds the connection are read once it is
// back, without a word of the loan; the family comparison shown while a
// maintenance routine holds its transaction open shows the relative's
// surnames without writing them into that transaction; the surnames page's
// changes wait for a loan and are refused during a routine. During a short
// commit beside the window the family comparison's lists and the surnames
// page's changes are stored once the commit's hold has gone.
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "HeldRoutine.h"
#include "LoanBeside.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/PageWriteMeetsARoutine.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/surnames/SurnameContainer.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"

namespace {

// The fixture puts a small tree for the profile and three matching trees into the project before
// the window is shown, so the expected lists can be worked out by hand from the entries. The tests
// differ in what holds the database meanwhile: a loan, a held routine or a commit.
class AnalysisMeetsALoanTest : public ProjectShellTest {
 protected:
  // The rows go straight into the database first. The window is told of them afterwards by loading
  // the profile names and switching profile, and Settle then waits out what this set going, so
  // that a test starts with an idle connection and no recorded messages.
  void SetUp() override {
    ProjectShellTest::SetUp();
    // The profile's own tree, and three linked relatives whose trees share
    // its surnames and group.
    own = Relative("Profile Person");
    profile =
        Add("Profiles", DatabaseRow().Set("Name", "Profile Person").Set("RelativeId", own).Set("ProfileOrder", 1));
    Entry(own, 1, "Profile Person");
    Entry(own, 2, "Own Father", "Smith", "Smith-Jones");
    // Places follow ahnentafel numbering, where the father of n is 2n and the mother 2n + 1.
    // Mother is 3, her father 6 and her mother 7. Each of these trees therefore holds Smith twice,
    // Jones once and the group Smith-Jones once, at the mother.
    for (const char* name : {"Cara", "Ann", "Bob"}) {
      const qint64 r = Relative(name);
      Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("Side", "?"));
      Entry(r, 1, name);
      Entry(r, 3, QString("%1 Mother").arg(name), "Smith", "Smith-Jones");
      Entry(r, 6, QString("%1 Grandfather").arg(name), "Smith");
      Entry(r, 7, QString("%1 Grandmother").arg(name), "Jones");
      // The order matters to the tests that take ids[0]: it is Cara, whose distinct surnames are
      // Jones and Smith.
      ids.push_back(r);
    }
    // The profile's own relative is among those handed over: no group of
    // its tree counts.
    ids.push_back(own);
    frame->LoadProfileNames();
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    window->show();
    Settle();
  }
  qint64 Relative(const QString& name) {
    return Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", 1).Set("Status", 0));
  }
  // The surname is stored as its own standard form too. Left out, surname and group are empty
  // strings, as for the person at place 1. The birth year only follows the place: 1803 for a
  // mother at 3.
  void Entry(qint64 r, qint64 seq, const QString& name, const QString& surname = QString(),
             const QString& group = QString()) {
    Add("Ahnentafels", DatabaseRow()
                           .Set("RelativeId", r)
                           .Set("Seq", seq)
                           .Set("Name", name)
                           .Set("Surname", surname)
                           .Set("StdSurname", surname)
                           .Set("GroupName", group)
                           .Set("BirthYear", 1800 + seq));
  }
  // Waits for both the segment map check and any loan to end, then forgets the messages so far.
  // DuringALoan expects an empty recorder, so leftovers from preparing a test would fail it. A
  // timeout here is recorded as a failure but returns from this helper alone; the calling test
  // goes on.
  void Settle() {
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
    messages->shown.clear();
  }
  // Joins the cells of a row with a bar, so that two states of a list can be compared whole, order
  // included.
  static QStringList Rows(ui::ListBox* list) {
    QStringList out;
    for (int r = 0; r < list->RowCount(); ++r) out << list->RowCells(r).join('|');
    return out;
  }
  // Gives -1 when no row starts with the text, which the tests check before choosing the row.
  static int RowOf(ui::ListBox* list, const QString& first) {
    for (int r = 0; r < list->RowCount(); ++r)
      if (list->Cell(r, 0) == first) return r;
    return -1;
  }
  // What is asked while the connection is lent; waits until done() holds
  // once the loan has ended.
  void DuringALoan(const std::function<void()>& ask, const std::function<bool()>& done) {
    // The order is the point: ask() runs only after the loan is confirmed, so the request really
    // meets a lent connection, and done() is tried only once the loan is over. done() should be
    // false beforehand, or the wait would pass without the page having read anything. The recorder
    // must be empty on entry, since the closing check covers whatever it holds.
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    ask();
    loan.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && done(); }));
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  }

  MessageRecorder messages;
  qint64 own = -1, profile = -1;
  std::vector<qint64> ids;
};

TEST_F(AnalysisMeetsALoanTest, TheSurnameAnalysisReadsOnceTheConnectionIsBack) {
  SurnameAnalysisContainer* page = frame->SurnameAnalysis();
  page->LoadSurnames(ids);
  const QStringList surnames = Rows(page->SurnameList);
  ASSERT_GE(RowOf(page->SurnameList, "Smith"), 0);
  page->SurnameList->SetListIndex(RowOf(page->SurnameList, "Smith"));
  const QStringList smiths = Rows(page->RelativeListBox);
  ASSERT_FALSE(smiths.isEmpty());
  // Moves the choice away from Smith, so that the relatives listed differ from those expected
  // below and choosing Smith during the loan has to bring them back.
  page->SurnameList->SetListIndex(RowOf(page->SurnameList, "Jones"));
  ASSERT_NE(Rows(page->RelativeListBox), smiths);
  Settle();

  DuringALoan([&] { page->SurnameList->SetListIndex(RowOf(page->SurnameList, "Smith")); },
              [&] { return Rows(page->RelativeListBox) == smiths; });

  // Both lists are emptied first; otherwise the old rows would satisfy the comparison at once.
  page->SurnameList->DeleteAllRows();
  page->RelativeListBox->DeleteAllRows();
  DuringALoan([&] { page->LoadSurnames(ids); }, [&] { return Rows(page->SurnameList) == surnames; });
  EXPECT_EQ(frame->CurrentPage(), Page::SurnameAnalysis);
}

TEST_F(AnalysisMeetsALoanTest, TheGroupAnalysisReadsOnceTheConnectionIsBack) {
  GroupAnalysisContainer* page = frame->GroupAnalysis();
  page->LoadRelatives(ids, -1);
  // The groups are not there when LoadRelatives returns, so the wait asks for loading to have
  // ended and for at least one row.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Loading() && page->GroupList->RowCount() > 0; }));
  const QStringList groups = Rows(page->GroupList);
  Settle();
  // Emptied so that the rows compared after the loan can only come from the second load.
  page->GroupList->DeleteAllRows();

  DuringALoan([&] { page->LoadRelatives(ids, -1); },
              [&] { return !page->Loading() && Rows(page->GroupList) == groups; });
  EXPECT_EQ(frame->CurrentPage(), Page::GroupAnalysis);
  // A group chosen while the connection is lent lists its relatives then.
  DuringALoan([&] { page->GroupList->SetListIndex(0); },
              [&] { return !page->ListingRelatives() && page->RelativeListBox->RowCount() == 3; });
}

TEST_F(AnalysisMeetsALoanTest, TheFamilyComparisonDuringARoutineShowsTheSurnamesWithoutStoringThem) {
  auto stored = [&] {
    RowSetPtr rs = Db()->Select("Select SurnameList from Relatives where Id = ?", {ids[0]});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("<none>");
  };
  RelativeContainer* page = frame->RelativePage();
  frame->SelectPage(Page::Relative);
  page->LoadRelativeRecord(ids[0], -1);
  Settle();
  // Opening the record alone has stored nothing yet, so a later value must come from showing the
  // family comparison.
  ASSERT_EQ(stored(), "");

  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  // The routine stays in its transaction until fail is set to true further down. The flag is a
  // local that the routine goes on watching, so the test waits for the runner to stop before it
  // leaves.
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  page->RelativeTabs->setCurrentIndex(2);
  QApplication::processEvents();
  // Cara's tree has Smith at 3 and 6 and Jones at 7. The page shows each surname once, in
  // alphabetical order, joined with a comma and a space, while the stored form uses a semicolon.
  EXPECT_EQ(page->SurnameList->toPlainText(), "Jones, Smith");
  EXPECT_EQ(stored(), "");
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();

  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  // Shown again once the routine has ended, the lists are stored.
  page->RelativeTabs->setCurrentIndex(0);
  // The detour over tab 0 is needed: setting a tab widget to the index it already has signals no
  // change, so the comparison would not be shown anew.
  page->RelativeTabs->setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_EQ(page->SurnameList->toPlainText(), "Jones, Smith");
  EXPECT_EQ(stored(), "Jones;Smith");
}

TEST_F(AnalysisMeetsALoanTest, TheSurnamesPagesChangesWaitForALoanAndAreRefusedDuringARoutine) {
  SurnameContainer* page = frame->Surnames();
  frame->SelectPage(Page::Surnames);
  QApplication::processEvents();
  // Enters a surname as a user would, by filling the field and then reporting the Return key to
  // the page.
  auto add = [&](const QString& name) {
    page->NewSurname()->setText(name);
    page->NewSurname_KeyUp(Qt::Key_Return);
  };
  auto stored = [&](const QString& name) { return Count("Select count(*) from Surnames where Surname = ?", {name}); };
  auto remove = [&] {
    QAction item("Delete Entry");
    return page->SurnameList_ContextualMenuAction(&item);
  };
  // Waits for the row in the table and for the one in the list, as the page has to show the new
  // surname as well as store it.
  DuringALoan([&] { add("Brown"); }, [&] { return stored("Brown") == 1 && page->SurnameList()->RowCount() == 1; });

  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  add("Green");
  EXPECT_EQ(messages->Texts(), QStringList{"Other work on the database is running, try again when it finishes"});
  EXPECT_EQ(stored("Green"), 0);
  // Cleared so that the next comparison sees the refusal of the deletion alone, not the one for
  // Green before it.
  messages->shown.clear();
  page->SurnameList()->SetListIndex(0);
  // True here means that the menu entry was handled, not that anything was deleted: the refusal is
  // shown and Brown is still stored.
  EXPECT_TRUE(remove());
  EXPECT_EQ(messages->Texts(), QStringList{"Other work on the database is running, try again when it finishes"});
  EXPECT_EQ(stored("Brown"), 1);
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  // Checked again after the routine has ended: a refused change is dropped, not kept for later as
  // one made during a loan is. The single row is Brown, so Green was not listed either.
  EXPECT_EQ(stored("Brown"), 1);
  EXPECT_EQ(page->SurnameList()->RowCount(), 1);

  // The refusal is still recorded and would fail the check for silence in DuringALoan.
  messages->shown.clear();
  page->SurnameList()->SetListIndex(0);
  DuringALoan([&] { remove(); }, [&] { return stored("Brown") == 0 && page->SurnameList()->RowCount() == 0; });
}

TEST_F(AnalysisMeetsALoanTest, TheFamilyComparisonDuringACommitStoresTheSurnamesAfterIt) {
  RelativeContainer* page = frame->RelativePage();
  // The first function only prepares the page; the second makes the change that has to meet the
  // commit. Loading the record belongs to the first, so that turning to the tab is what gets put
  // off.
  const PageWrite shown = {"the family comparison",
                           [&] {
                             frame->SelectPage(Page::Relative);
                             page->LoadRelativeRecord(ids[0], -1);
                           },
                           [&] { page->RelativeTabs->setCurrentIndex(2); }};
  ExpectPutOffForACommit(frame, messages, shown);
  EXPECT_EQ(page->SurnameList->toPlainText(), "Jones, Smith");
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ? and SurnameList = 'Jones;Smith'", {ids[0]}), 1);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(AnalysisMeetsALoanTest, TheSurnamesPagesChangesWaitForACommitBesideTheWindow) {
  SurnameContainer* page = frame->Surnames();
  auto show = [&] {
    frame->SelectPage(Page::Surnames);
    QApplication::processEvents();
  };
  auto selectBrown = [&] {
    show();
    ASSERT_EQ(page->SurnameList()->RowCount(), 1);
    page->SurnameList()->SetListIndex(0);
  };
  // The column name is placed into the statement and the value is bound. Without a wildcard the
  // value must match the whole field; %Broun% finds the spelling anywhere within the list.
  auto stored = [&](const char* column, const QString& value) {
    return Count(QStringLiteral("Select count(*) from Surnames where %1 like ?").arg(column), {value});
  };
  // The entries build on one another and must keep this order: Brown is added, gains the spelling
  // Broun, loses it and is then deleted. selectBrown relies on Brown being the only surname
  // listed.
  const std::vector<PageWrite> writes = {
      {"a new surname", show,
       [&] {
         page->NewSurname()->setText("Brown");
         page->NewSurname_KeyUp(Qt::Key_Return);
       }},
      {"a new spelling", selectBrown,
       [&] {
         page->NewAltSurname()->setText("Broun");
         page->NewAltSurname_KeyUp(Qt::Key_Return);
       }},
      {"a spelling's Delete Entry",
       [&] {
         selectBrown();
         page->AlternateNames()->SetListIndex(0);
       },
       [&] { page->AlternateNames_DeleteEntry(); }},
      {"a surname's Delete Entry", selectBrown,
       [&] {
         QAction item("Delete Entry");
         page->SurnameList_ContextualMenuAction(&item);
       }},
  };
  // Matched to the writes by position, so a write added above needs its check at the same place
  // here. The third also asks that Brown remains, since deleting a spelling must not take the
  // surname with it.
  const std::vector<std::function<bool()>> after = {
      [&] { return stored("Surname", "Brown") == 1; },
      [&] { return stored("AlternateList", "%Broun%") == 1; },
      [&] { return stored("Surname", "Brown") == 1 && stored("AlternateList", "%Broun%") == 0; },
      [&] { return stored("Surname", "Brown") == 0; },
  };
  for (size_t i = 0; i < writes.size(); ++i) {
    ExpectPutOffForACommit(frame, messages, writes[i]);
    EXPECT_TRUE(after[i]()) << writes[i].name;
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

}  // namespace
