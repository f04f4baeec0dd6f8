// The search, replace and advanced search windows, opened by their keys
// and menu items in the real main window.

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "LinksPanelTest.h"
#include "core/App.h"
#include "core/ProjectDatabase.h"
#include "core/TaskState.h"
#include "model/SearchMethods.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/search/AdvanceSearch.h"
#include "pages/search/ReplaceAllFound.h"
#include "pages/search/SearchRelatives.h"
#include "pages/search/SearchWindows.h"
#include "shell/LoanBeside.h"

namespace {

using Ids = std::vector<qint64>;

class SearchWindowsTest : public RelativeShellTest {
 protected:
  void SetUp() override {
    RelativeShellTest::SetUp();
    RegisterSearchWindows();
    window->show();
    window->activateWindow();
    QTest::qWaitForWindowActive(window.get());
  }
  // Presses the keys in the main window; act sees the window that opens.
  template <class Window>
  void WithWindow(const std::function<void()>& open, const std::function<void(Window*)>& act) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
      if (!w || seen) return;
      seen = true;
      poll.stop();
      act(w);
      if (w->isVisible()) w->reject();
    });
    poll.start();
    open();
    poll.stop();
    ++opened_;
    EXPECT_TRUE(seen);
  }
  // The first opening of a test presses the key in the main window. The
  // main window hides while a window is open and its activation comes back
  // late offscreen, so later openings trigger the menu item that carries
  // the same key.
  void Key(Qt::Key key) {
    const QString name = key == Qt::Key_F ? QStringLiteral("EditSearch") : QStringLiteral("EditReplaceAll");
    auto* item = window->findChild<QAction*>(name);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->shortcut(), QKeySequence(key | Qt::ControlModifier));
    if (opened_ == 0) QTest::keyClick(window.get(), key, Qt::ControlModifier);
    else item->trigger();
  }
  int opened_ = 0;  // windows shown in this test
  std::vector<qint64> Listed() {
    std::vector<qint64> ids;
    ui::ListBox* list = frame->DetailedList()->RelativeListBox();
    for (int r = 0; r < list->RowCount(); ++r) ids.push_back(list->RowTag(r).toLongLong());
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

TEST_F(SearchWindowsTest, CtrlFSearchesOnlyWithTextAndListsTheHitsOnPage7) {
  const qint64 john = Linked("John Smith");
  const qint64 mary = Linked("Mary Smithers");
  Linked("Bob Jones");
  frame->SelectPage(Page::RelativeList);
  frame->SetSearchIds({42});
  App().Options->SegmentOnlySearch = true;
  WithWindow<SearchRelatives>([&] { Key(Qt::Key_F); },
                              [&](SearchRelatives* w) {
                                EXPECT_EQ(w->windowTitle(), "Search Relatives");
                                EXPECT_EQ(w->size(), QSize(365, 175));
                                EXPECT_EQ(w->btnSearchType->count(), 17);
                                EXPECT_TRUE(w->CurrentProfile->isChecked());
                                // Empty text: nothing searched, the window stays.
                                w->btnSearch->MouseUp(w->btnSearch, 0, 0);
                                w->btnSearchType->setCurrentIndex(1);
                                EXPECT_TRUE(w->isVisible());
                                EXPECT_EQ(frame->SearchIds(), Ids{42});
                                w->hasSegments->setChecked(false);  // written at once
                                EXPECT_FALSE(App().Options->SegmentOnlySearch);
                                w->btnSearchType->setCurrentIndex(0);
                                QTest::keyClicks(w->SearchText, "smith");
                                // Return is swallowed when pressed and searches when released.
                                QTest::keyPress(w->SearchText, Qt::Key_Return);
                                EXPECT_TRUE(w->isVisible());
                                EXPECT_EQ(w->SearchText->text(), "smith");
                                QTest::keyRelease(w->SearchText, Qt::Key_Return);
                                EXPECT_FALSE(w->isVisible());
                              });
  EXPECT_EQ(frame->SearchIds(), (Ids{john, mary}));
  EXPECT_FALSE(frame->AllProfiles());
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);
  EXPECT_EQ(Listed(), (Ids{john, mary}));

  // A change of type with text present searches at once and closes; from
  // the relative page the same search fills its result list.
  frame->SelectPage(Page::Relative);
  WithWindow<SearchRelatives>([&] { Key(Qt::Key_F); },
                              [&](SearchRelatives* w) {
                                EXPECT_FALSE(w->hasSegments->isChecked());  // the option kept from the last opening
                                w->SearchText->setText("Jones");
                                w->btnSearchType->setCurrentIndex(0);
                                w->btnSearchType->setCurrentIndex(2);  // surnames: nobody
                                EXPECT_FALSE(w->isVisible());
                              });
  EXPECT_TRUE(frame->SearchIds().empty());
  WithWindow<SearchRelatives>([&] { Key(Qt::Key_F); },
                              [&](SearchRelatives* w) {
                                w->SearchText->setText("smith");
                                w->btnSearch->MouseUp(w->btnSearch, 0, 0);
                              });
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  EXPECT_EQ(page->RelativeList->RowCount(), 2);
}

TEST_F(SearchWindowsTest, CtrlRAsksBeforeReplacingAndNoChangesNothing) {
  const qint64 a = Linked("Ann");
  const qint64 b = Linked("Bob");
  Db()->Execute("UPDATE ProfileToRelative SET MRCANote = 'Ross line' WHERE RelativeId IN (?, ?)", {a, b});
  frame->SetSearchIds({a});
  auto note = [&](qint64 id) { return Text("SELECT MRCANote FROM ProfileToRelative WHERE RelativeId = ?", {id}); };
  WithWindow<ReplaceAllFound>([&] { Key(Qt::Key_R); },
                              [&](ReplaceAllFound* w) {
                                EXPECT_EQ(w->btnSearchType->count(), 18);
                                EXPECT_TRUE(w->CurrentProfile->isChecked());
                                w->btnSearchType->setCurrentIndex(9);  // a "-" row goes back to the prompt
                                EXPECT_EQ(w->btnSearchType->currentIndex(), 0);
                                w->btnSearch_MouseUp();
                                EXPECT_EQ(messages->Texts().last(), "Cannot search for blank text");
                                w->btnSearchType->setCurrentText("MRCA Note");
                                w->SearchText->setText("ross");
                                w->ReplaceText->setText("Rose");
                                w->CurrentProfile->setChecked(false);
                                messages->yesNoAnswers = {false};
                                w->btnSearch_MouseUp();
                                EXPECT_TRUE(w->isVisible());
                              });
  const auto& asked = messages->shown.back();
  EXPECT_EQ(asked.title, "Replace?");
  EXPECT_EQ(asked.message, "Do you want to replace ALL occurances of the characters 'ross'  in MRCA Note with 'Rose'?");
  EXPECT_EQ(asked.explanation, "Warning:  This may have unintended results so backup before using.");
  EXPECT_EQ(note(a), "Ross line");
  EXPECT_TRUE(App().Options->ProfileSpecificSearch);  // kept on No
  EXPECT_TRUE(frame->AllProfiles());                  // set after every click
  EXPECT_EQ(frame->SearchIds(), Ids{a});
  EXPECT_EQ(frame->CurrentPage(), Page::RelativeList);

  WithWindow<ReplaceAllFound>([&] { Key(Qt::Key_R); },
                              [&](ReplaceAllFound* w) {
                                w->btnSearchType->setCurrentText("MRCA Note");
                                w->SearchText->setText("ross");
                                w->ReplaceText->setText("Rose");
                                messages->yesNoAnswers = {true};
                                w->btnSearch_MouseUp();
                                EXPECT_FALSE(w->isVisible());
                              });
  EXPECT_EQ(note(a), "Rose line");
  EXPECT_EQ(note(b), "Rose line");
  EXPECT_EQ(frame->SearchIds(), (Ids{a, b}));
  EXPECT_EQ(Listed(), (Ids{a, b}));
}

// Replace All while work beside the window holds the project is refused in
// plain words before its question, the window left open; while a statement
// beside the window holds the connection, it is carried out once the
// connection is back.
TEST_F(SearchWindowsTest, CtrlRsReplaceMeetsAHoldAndALoan) {
  const qint64 a = Linked("Ann");
  Db()->Execute("UPDATE ProfileToRelative SET MRCANote = 'Ross line' WHERE RelativeId = ?", {a});
  frame->SetSearchIds({a});
  auto note = [&] { return Text("SELECT MRCANote FROM ProfileToRelative WHERE RelativeId = ?", {a}); };
  auto fill = [](ReplaceAllFound* w) {
    w->btnSearchType->setCurrentText("MRCA Note");
    w->SearchText->setText("ross");
    w->ReplaceText->setText("Rose");
  };
  WithWindow<ReplaceAllFound>([&] { Key(Qt::Key_R); },
                              [&](ReplaceAllFound* w) {
                                fill(w);
                                TaskList::Hold hold;
                                messages->shown.clear();
                                messages->yesNoAnswers = {true};
                                w->btnSearch_MouseUp();
                                EXPECT_EQ(messages->Texts(), QStringList{"Other work on the database is running, "
                                                                         "try again when it finishes"})
                                    << messages->Texts().join('|').toStdString();
                                EXPECT_TRUE(w->isVisible());
                              });
  EXPECT_EQ(note(), "Ross line");

  WithWindow<ReplaceAllFound>([&] { Key(Qt::Key_R); },
                              [&](ReplaceAllFound* w) {
                                fill(w);
                                messages->shown.clear();
                                messages->yesNoAnswers = {true};
                                LoanBeside loan;
                                loan.Lend();
                                ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
                                w->btnSearch_MouseUp();
                                loan.Release();
                                EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
                              });
  EXPECT_EQ(note(), "Rose line");
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.front().title, "Replace?");
  for (const QString& said : messages->Texts()) {
    EXPECT_FALSE(said.contains("busy", Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_FALSE(said.contains("Error", Qt::CaseInsensitive)) << said.toStdString();
  }
}

// The replace's dialog keeps the program's work going: a statement beside
// the window that took the connection while the question was open is waited
// for, unsaid, before the replace.
TEST_F(SearchWindowsTest, CtrlRsReplaceWaitsForALoanThatBeganDuringItsQuestion) {
  const qint64 a = Linked("Ann");
  Db()->Execute("UPDATE ProfileToRelative SET MRCANote = 'Ross line' WHERE RelativeId = ?", {a});
  frame->SetSearchIds({a});
  LoanBeside loan;
  WithWindow<ReplaceAllFound>([&] { Key(Qt::Key_R); },
                              [&](ReplaceAllFound* w) {
                                w->btnSearchType->setCurrentText("MRCA Note");
                                w->SearchText->setText("ross");
                                w->ReplaceText->setText("Rose");
                                messages->shown.clear();
                                messages->yesNoAnswers = {true};
                                messages->whileAsked = [&] {
                                  loan.Lend();
                                  ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
                                  loan.Release();
                                };
                                w->btnSearch_MouseUp();
                                EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
                              });
  EXPECT_EQ(Text("SELECT MRCANote FROM ProfileToRelative WHERE RelativeId = ?", {a}), "Rose line");
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.front().title, "Replace?");
  EXPECT_EQ(messages->Texts().size(), 1) << messages->Texts().join('|').toStdString();
}

TEST_F(SearchWindowsTest, AdvancedSearchShowsEveryLabelWhole) {
  WithWindow<AdvanceSearch>([&] { frame->_EditAdvancedSearch_Action(); },
                            [&](AdvanceSearch* w) {
                              int labels = 0;
                              for (QLabel* label : w->findChildren<QLabel*>()) {
                                if (label->text().isEmpty()) continue;
                                ++labels;
                                const QFontMetrics m(label->font());
                                EXPECT_LE(m.horizontalAdvance(label->text()), label->contentsRect().width())
                                    << qPrintable(label->text());
                              }
                              EXPECT_GE(labels, 15);  // the heading, the hint and the thirteen criteria
                            });
}

TEST_F(SearchWindowsTest, AdvancedSearchPresetsFromTheOptionsAndCombinesCriteria) {
  const qint64 smith = Linked("John Smith");
  Db()->Execute("UPDATE Relatives SET SurnameList = 'Jones' WHERE Id = ?", {Linked("Ann Lee")});
  App().Options->SegmentOnlySearch = false;
  App().Options->ProfileSpecificSearch = true;
  WithWindow<AdvanceSearch>([&] { frame->_EditAdvancedSearch_Action(); },
                            [&](AdvanceSearch* w) {
                              EXPECT_EQ(w->windowTitle(), "Advanced Search");
                              EXPECT_TRUE(w->CurrentProfile->isChecked());
                              EXPECT_FALSE(w->hasSegments->isChecked());
                              EXPECT_TRUE(w->btnAll->isChecked());
                              w->NameList->setText("smith");
                              w->SurnameList->setText("Jones");
                              w->btnSearch_MouseUp();  // all: nobody has both
                              EXPECT_FALSE(w->isVisible());
                            });
  EXPECT_TRUE(frame->SearchIds().empty());
  WithWindow<AdvanceSearch>([&] { frame->SearchPage_ContextualMenuAction("Advanced Search"); },
                            [&](AdvanceSearch* w) {
                              w->NameList->setText("smith");
                              w->SurnameList->setText("Jones");
                              w->btnAny->setChecked(true);
                              w->hasSegments->setChecked(true);  // written at once
                              EXPECT_TRUE(App().Options->SegmentOnlySearch);
                              w->btnSearch_MouseUp();
                            });
  EXPECT_EQ(frame->SearchIds().size(), 2u);
  EXPECT_EQ(frame->SearchIds().front(), smith);
  // Both options carry over to the search window.
  WithWindow<SearchRelatives>([&] { Key(Qt::Key_F); },
                              [&](SearchRelatives* w) {
                                EXPECT_TRUE(w->hasSegments->isChecked());
                                EXPECT_TRUE(w->CurrentProfile->isChecked());
                              });
}

// The search window's scan runs a window of ids at a time while the list
// fills; the rows, their order and the ids other pages read are those of
// the whole search, and a new search or leaving the page ends a scan.
TEST_F(SearchWindowsTest, AScanInWindowsListsTheWholeSearchsRowsAndANewSearchEndsIt) {
  Ids smiths, joneses;
  for (int i = 0; i < 320; ++i) {
    if (i % 5 == 0) joneses.push_back(Linked(QStringLiteral("Jones %1").arg(i)));
    else smiths.push_back(Linked(QStringLiteral("Smith %1").arg(319 - i)));
  }
  App().Options->ProfileSpecificSearch = true;
  frame->SelectPage(Page::RelativeList);
  RelativeListContainer* list = frame->DetailedList();
  ui::ListBox* box = list->RelativeListBox();
  auto rows = [&] {
    std::vector<std::pair<QVariant, QStringList>> all;
    for (int r = 0; r < box->RowCount(); ++r) all.emplace_back(box->RowTag(r), box->RowCells(r));
    return all;
  };
  auto narrow = [&](const QString& text) {
    auto scan = std::make_shared<SearchMethods::SearchScan>(App().Main().CurrentProfile(), "RelativeName", text, false);
    scan->SetWidth(1, 1);
    return scan;
  };
  auto settle = [&] {
    for (int i = 0; i < 2000 && list->Filling(); ++i) QApplication::processEvents();
    EXPECT_FALSE(list->Filling());
  };

  // The rows of the whole search listed from its ids.
  Ids none;
  const Ids whole =
      SearchMethods::SearchResults(App().Main().CurrentProfile(), "RelativeName", "smith", true, none, false);
  ASSERT_EQ(whole, smiths);
  frame->SetSearchIds(whole);
  list->LoadSearchResults();
  list->FinishFill();
  const auto expected = rows();
  ASSERT_EQ(expected.size(), smiths.size());

  // The same search scanned one id per window: the first part lists some
  // rows before the scan is through.
  auto scan = narrow("smith");
  frame->SetSearchScan(scan);
  EXPECT_TRUE(frame->SearchScan());
  list->LoadSearchResults();
  EXPECT_FALSE(scan->Done());
  EXPECT_GT(box->RowCount(), 0);
  EXPECT_LT(box->RowCount(), static_cast<int>(smiths.size()));
  settle();
  EXPECT_TRUE(scan->Done());
  EXPECT_GT(scan->Windows(), 300);
  EXPECT_EQ(rows(), expected);
  EXPECT_FALSE(frame->SearchScan());
  EXPECT_EQ(frame->SearchIds(), whole);

  // A second search started while the first scans ends the first.
  auto first = narrow("smith");
  frame->SetSearchScan(first);
  list->LoadSearchResults();
  ASSERT_FALSE(first->Done());
  const int firstWindows = first->Windows();
  frame->SetSearchScan(narrow("jones"));
  list->LoadSearchResults();
  settle();
  EXPECT_EQ(first->Windows(), firstWindows);
  EXPECT_EQ(frame->SearchIds(), joneses);
  Ids listed;
  for (int r = 0; r < box->RowCount(); ++r) listed.push_back(box->RowTag(r).toLongLong());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, joneses);

  // Leaving the page ends the scan; the ids asked for later are the whole
  // search's, scanned then.
  auto left = narrow("smith");
  frame->SetSearchScan(left);
  list->LoadSearchResults();
  ASSERT_FALSE(left->Done());
  const int leftWindows = left->Windows();
  frame->SelectPage(Page::Relative);
  for (int i = 0; i < 50; ++i) QApplication::processEvents();
  EXPECT_FALSE(list->Filling());
  EXPECT_EQ(left->Windows(), leftWindows);
  EXPECT_EQ(frame->SearchIds(), whole);
  EXPECT_TRUE(left->Done());
  EXPECT_TRUE(messages->Texts().isEmpty());

  // Back on the page, a search left mid-scan is listed whole, whether the
  // ids were scanned meanwhile or not; the status line never keeps the count
  // of the fill before.
  for (const bool askedMeanwhile : {true, false}) {
    SCOPED_TRACE(askedMeanwhile ? "ids asked for meanwhile" : "scan left as it was");
    frame->SelectPage(Page::RelativeList);
    settle();
    // The count of the list's own fill before.
    list->SourceList()->setCurrentIndex(list->SourceList()->count() - 1);
    settle();
    const QString counted = frame->Status()->text();
    ASSERT_TRUE(counted.endsWith(" Relatives Listed"));
    auto again = narrow("smith");
    frame->SetSearchScan(again);
    list->LoadSearchResults();
    EXPECT_NE(frame->Status()->text(), counted);
    ASSERT_FALSE(again->Done());
    frame->SelectPage(Page::Relative);
    for (int i = 0; i < 50; ++i) QApplication::processEvents();
    if (askedMeanwhile) EXPECT_EQ(frame->SearchIds(), whole);
    frame->SelectPage(Page::RelativeList);
    settle();
    EXPECT_EQ(rows(), expected);
    EXPECT_FALSE(frame->Status()->text().endsWith("Relatives Listed"));
  }
  EXPECT_TRUE(messages->Texts().isEmpty());
}

}  // namespace
