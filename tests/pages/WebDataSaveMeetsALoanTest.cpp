// The Copy/Paste Web Data page's save pressed in the real main window while
// the project's connection is lent to a statement beside the window (the
// colours' or the map's commit): the save waits for the connection and
// stores the rows once it is back, without a word of the loan; so does the
// store of a one-to-one comparison's two kits, which also waits for a short
// commit beside the window to let the project go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "PageWriteMeetsARoutine.h"
#include "model/RelativeListFixture.h"
#include "model/SegmentMapCheck.h"
#include "pages/copypaste/CopyPasteWebData.h"
#include "shell/LoanBeside.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"

namespace {

// Builds clipboard content from a pair of fixture files, stem.html and stem.txt. A file that
// cannot be opened reads as empty text, and HasHtml is then false, so a wrong stem shows up later
// as rows that were not pasted.
ClipboardData FixturePage(const QString& stem) {
  auto read = [](const QString& name) {
    QFile f(QStringLiteral(TARNWICK_FIXTURES "/webpages/") + name);
    return f.open(QIODevice::ReadOnly) ? WebPasteText::ToCrLf(QString::fromUtf8(f.readAll())) : QString();
  };
  ClipboardData c;
  c.Html = read(stem + ".html");
  c.Text = read(stem + ".txt");
  c.HasHtml = !c.Html.isEmpty();
  return c;
}

class WebDataSaveMeetsALoanTest : public RelativeListFixture {
 protected:
  // The window is started over the project before the base fixture sets up; the profile names are
  // loaded and the profile is switched after that.
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    window = StartProgram<MainWindow>(project);
    RelativeListFixture::SetUp();
    window->LoadProfileNames();
    window->SwitchProfile(profile);
    App().AppLoaded = true;
    frame = window->Frame();
    page = frame->CopyPasteWeb();
    window->show();
    QApplication::processEvents();
    // The map check started with the window must be over and the connection back, or the loan a
    // test makes would mix with that one.
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  }
  // The hooks are cleared before the window is destroyed, so nothing is called through App() while
  // it goes. The locale is put back for the tests that follow.
  void TearDown() override {
    App().AppLoaded = false;
    App().SetMainHooks(nullptr);
    window.reset();
    SetTestProfile(nullptr);
    QLocale::setDefault(QLocale::c());
  }
  // Calls the button's handler directly, without a mouse event, so it has returned before the next
  // line runs.
  static void Click(ui::CustomButton* b) { b->MouseUp(b, 1, 1); }
  // Gives -1 when the query fails, which cannot be taken for "no such relative".
  qint64 Named(const QString& name) {
    RowSetPtr rs = Db()->Select("select count(*) from Relatives where RelativeName = ?", {name});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }

  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  CopyPasteWebData* page = nullptr;
};

TEST_F(WebDataSaveMeetsALoanTest, TheSaveWaitsForTheConnectionAndStoresTheRows) {
  frame->SelectPage(Page::CopyPaste);
  QApplication::processEvents();
  const int ftdna = page->SourceList()->findText("FTDNA");
  ASSERT_GT(ftdna, 0);
  page->SourceList()->setCurrentIndex(ftdna);
  // Replaces the read of the system clipboard, so the paste depends on the fixture files alone.
  page->ReadClipboard = [] { return FixturePage("ftdna-list"); };
  Click(page->PasteRelativeBtn());
  ASSERT_EQ(page->DataListBox()->RowCount(), 2);
  // Drops earlier messages, so the check for silence below covers the save alone.
  messages->shown.clear();

  LoanBeside loan;
  loan.Lend();
  // Lend only starts the loan. The click must wait until the connection is really out, and come
  // before Release, or the save would never meet the loan.
  ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
  Click(page->UpdateRelativeBtn());
  loan.Release();
  // The rows are stored after the click has returned, and the emptied list is the sign that they
  // have been.
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->DataListBox()->RowCount() == 0; }));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(frame->Status()->text(), "2 added/updated and 0 skipped");
  EXPECT_EQ(Named("Jane Smith"), 1);
  EXPECT_EQ(Named("Bob Jones"), 1);
  EXPECT_FALSE(page->UpdateRelativeBtn()->isEnabled());
}

TEST_F(WebDataSaveMeetsALoanTest, TheKitsOfAComparisonAreStoredOnceTheConnectionIsBack) {
  frame->SelectPage(Page::CopyPaste);
  QApplication::processEvents();
  const int gedmatch = page->SourceList()->findText("GedMatch");
  ASSERT_GT(gedmatch, 0);
  page->SourceList()->setCurrentIndex(gedmatch);
  messages->shown.clear();

  LoanBeside loan;
  loan.Lend();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
  // The answer is true while the connection is still out: it says that the kits were accepted, not
  // that they are stored already.
  EXPECT_TRUE(page->SaveGMKitRelatives("Comparing Kit A1 Ann and Kit B2 Bob"));
  loan.Release();
  // The loan is tested first, so no count is queried until the connection is back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && Named("Ann") == 1 && Named("Bob") == 1; }));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  // Without a loan the answer is the store's own.
  EXPECT_FALSE(page->SaveGMKitRelatives("Comparing Kit A1 Ann"));
}

TEST_F(WebDataSaveMeetsALoanTest, TheKitsOfAComparisonAreStoredOnceACommitBesideTheWindowHasGone) {
  bool answer = false;
  // The helper is given a name for the action, the steps that prepare the page and the action
  // itself. The last returns nothing, so its answer is carried out through a captured variable.
  ExpectPutOffForACommit(frame, messages,
                         {"the kits of a comparison",
                          [this] {
                            frame->SelectPage(Page::CopyPaste);
                            QApplication::processEvents();
                            page->SourceList()->setCurrentIndex(page->SourceList()->findText("GedMatch"));
                          },
                          [&] { answer = page->SaveGMKitRelatives("Comparing Kit A1 Ann and Kit B2 Bob"); }});
  EXPECT_TRUE(answer);
  // A true answer may come before the rows are written, so both names are waited for instead of
  // being read at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Named("Ann") == 1 && Named("Bob") == 1; }));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

}  // namespace
