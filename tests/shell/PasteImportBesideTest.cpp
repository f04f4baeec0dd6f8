// A paste import in the main window beside other work: asked for while an
// import runs it is refused before its window opens, and the running
// import goes on whole; a statement beside the window that takes the
// connection while the paste window is open delays the import, which then
// runs whole.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QTest>

#include "ImportWindowFixture.h"
#include "LoanBeside.h"
#include "model/SegmentMapCheck.h"

namespace {

// Each test picks its template in the Import Data menu, with the paste window replaced by a hook
// that counts its openings and hands over prepared lines. A test holds the import still, or lends
// the connection away, at the moment it wants to look at, then lets everything run out and counts
// the rows.
class PasteImportBesideTest : public ImportWindowFixture {
 protected:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    Db()->AddRow("Templates", DatabaseRow()
                                  .Set("Provider", "Tool")
                                  .Set("DataSource", "CoA")
                                  .Set("Description", "Pasted here")
                                  .Set("DatabaseTable", "Relatives")
                                  .Set("InputColumns", "26:1;27:2")
                                  .Set("Instructions", "Paste it")
                                  .Set("InputType", "Paste")
                                  .Set("ProfileLocation", "Use Current Profile")
                                  .Set("HasHeaderRow", true)
                                  .Set("RecordImport", true));
    // A map check or loan left from the set-up would hold the connection too, so it ends first and
    // a later loan is the test's own.
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
    // The hook runs in place of the window: whileOpen acts before the lines are handed over, as
    // something happening while the user is still pasting.
    page->CollectPastedLines = [this](const QString&, QStringList& lines) {
      ++windows;
      if (whileOpen) whileOpen();
      lines = pasted;
    };
    // The header line is skipped by the template's HasHeaderRow, so 301 lines give 300 rows.
    pasted << "Key~Name";
    for (int i = 0; i < kPasted; ++i) pasted << QString("P-%1~Pasted %1").arg(i);
  }
  // The template's item of the Import Data menu, as the user picks it.
  void Pick(const QString& description) {
    frame->AddImportMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent(); }));
    QMenu* menu = frame->MenuBar()->Menus().value(2);
    ASSERT_NE(menu, nullptr);
    QMenu* tool = menu->actions().value(0) ? menu->actions()[0]->menu() : nullptr;
    ASSERT_NE(tool, nullptr);
    // A failure here leaves only Pick, not the test that called it.
    for (QAction* item : tool->actions())
      if (item->text() == description) return item->trigger();
    FAIL() << "no menu item " << description.toStdString();
  }
  // An unreadable file gives "(none)", so a log that appears or vanishes between two calls differs
  // from an empty one.
  QByteArray Log() {
    QFile log(ImportDataControl::LogFilePath());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("(none)");
  }
  // Both conditions are needed: the import may have stopped running while its end is still
  // pending.
  void RunToTheEnd() {
    holdSlices = false;
    ASSERT_TRUE(QTest::qWaitFor([this] { return !App().ImportRunning() && !page->isEndPending(); }, 60000));
  }

  static constexpr int kPasted = 300;
  QStringList pasted;
  int windows = 0;
  std::function<void()> whileOpen;
};

TEST_F(PasteImportBesideTest, AskedWhileAnImportRunsItIsRefusedBeforeItsWindow) {
  messages->yesNoAnswers = {true};
  Pick("Relatives here");
  ASSERT_TRUE(App().ImportRunning());
  OneSlice();
  // Taken after the slice, so that any later difference comes from the refused pick.
  const QByteArray log = Log();
  messages->shown.clear();

  Pick("Pasted here");
  EXPECT_EQ(page->Status()->text(), "An import is already running, try again when it finishes");
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(windows, 0);
  EXPECT_EQ(Log(), log);

  RunToTheEnd();
  EXPECT_EQ(Count("select count(*) from MatchKeys where MatchKey like 'D-%'"), kLines);
  EXPECT_EQ(Count("select count(*) from MatchKeys where MatchKey like 'P-%'"), 0);
  EXPECT_FALSE(page->ImportLog()->toPlainText().contains("Error"));

  // Asked again once the import has ended, it opens its window and runs.
  messages->yesNoAnswers = {true};
  Pick("Pasted here");
  EXPECT_EQ(windows, 1);
  RunToTheEnd();
  EXPECT_EQ(Count("select count(*) from MatchKeys where MatchKey like 'P-%'"), kPasted);
}

TEST_F(PasteImportBesideTest, ALoanTakenWhileThePasteWindowIsOpenDelaysTheImport) {
  LoanBeside loan;
  whileOpen = [&] {
    loan.Lend();
    // An assertion in this lambda leaves only the lambda, so the test checks the loan again after
    // Pick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
  };
  messages->yesNoAnswers = {true};
  Pick("Pasted here");
  ASSERT_EQ(windows, 1);
  ASSERT_TRUE(loan.Lent());
  loan.Release();
  RunToTheEnd();
  // The one message is the import's own; waiting for the connection adds none.
  EXPECT_TRUE(messages->shown.size() == 1u) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(Count("select count(*) from MatchKeys where MatchKey like 'P-%'"), kPasted);
  EXPECT_EQ(Count("select count(*) from ProfileToRelative where ProfileId = ?", {pat.Id}), kPasted);
  const QString log = page->ImportLog()->toPlainText();
  EXPECT_FALSE(log.contains("Error")) << log.left(400).toStdString();
}

}  // namespace
