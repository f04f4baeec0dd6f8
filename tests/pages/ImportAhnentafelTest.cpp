// The pasted-ahnentafel window, opened from the ahnentafel panel.

#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ImportWindowsFixture.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "pages/gedcom/ImportAhnentafel.h"
#include "pages/gedcom/ImportWindows.h"
#include "shell/LoanBeside.h"

namespace {

class ImportAhnentafelTest : public ImportWindowTest {
 protected:
  void SetUp() override {
    ImportWindowTest::SetUp();
    RegisterImportWindows();
  }
  AhnentafelContainer* Ancestors() { return frame->AncestorPage()->Ancestors; }
  // Runs the panel's menu item; act sees the window once it shows.
  void Run(const QString& kind, const std::function<void(ImportAhnentafel*)>& act) {
    // Queued before the menu item runs, because that call blocks in the modal window's event loop;
    // the zero timer fires inside that loop, when the window is active.
    QTimer::singleShot(0, [act] {
      auto* w = qobject_cast<ImportAhnentafel*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      act(w);
      // Without this a window left open by act would keep the call below from returning.
      if (w->isVisible()) w->reject();
    });
    Ancestors()->CopyPasteAhnentafel(kind);
  }
};

TEST_F(ImportAhnentafelTest, PastedListReplacesTheWholeAhnentafel) {
  ShowPage(Page::Ancestors);
  QString title;
  bool boxShown = true;
  // Values are copied out to locals while the window is open and compared after Run has returned,
  // when the window may be gone.
  Run("Pedigree Thief", [&](ImportAhnentafel* w) {
    title = w->windowTitle();
    boxShown = w->SetRelativeLists->isVisible();
    EXPECT_TRUE(w->btnPaste->isVisible());
    // The lines are out of order, one lacks the dot after its number, and the line ends are mixed.
    // The entries must come back by number, with the birth and death details cut off the names.
    w->PasteData->setPlainText("1. Anna Berg born: 1850 Kirkby\r\n3 Ida Holm died: 1901 Leeds\n2. Olaf Berg");
    w->btnImport->click();
  });
  EXPECT_EQ(title, "Pedigree Thief");
  EXPECT_FALSE(boxShown);
  EXPECT_EQ(Entries(own), QStringList({"1=Anna Berg", "2=Olaf Berg", "3=Ida Holm"}));
  EXPECT_TRUE(AhnentafelMethods::isLocked(own));
}

TEST_F(ImportAhnentafelTest, APasteWithoutNumberedLinesChangesNothing) {
  // Two stored entries make any replacement or partial deletion visible at the end.
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("Name", "Kept One"));
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 2).Set("Name", "Kept Two"));
  ShowPage(Page::Ancestors);
  Ancestors()->RelativeListBox->SetListIndex(0);
  messages->yesNoAnswers = {true};
  Run("Pedigree Thief", [&](ImportAhnentafel* w) {
    // Neither line starts with a digit: the first has no number and the second opens with a
    // bracket.
    w->PasteData->setPlainText("Ancestors of Anna\n(1) Anna");
    w->btnImport->click();
    EXPECT_TRUE(w->isVisible());
  });
  EXPECT_EQ(messages->Texts().last(), "No numbered ancestor lines found; nothing was imported.");
  EXPECT_EQ(Entries(own), QStringList({"1=Kept One", "2=Kept Two"}));
}

TEST_F(ImportAhnentafelTest, One2TreePageIsConvertedWhenTheWindowOpens) {
  auto* data = new QMimeData;
  QString html = "Version:0.9<ul";
  // The seventh item supplies the leading 4 of the converted line. The year comes before the place
  // here but after it in the result, and the empty items leave "died:" with a bare comma.
  const std::pair<const char*, const char*> items[] = {
      {"Anna", "Anna"}, {"Berg", "Berg"}, {"1850", "1850"}, {"Kirkby", "Kirkby"},
      {"", ""},         {"", ""},         {"", "4"},        {"", ""}};
  // Each piece starts with the > that closes the tag before it, so "<ul" becomes "<ul><li ...".
  for (const auto& [title, text] : items) html += QString("><li title=\"%1\" style=\"c\">%2</li").arg(title, text);
  data->setHtml(html);
  // The clipboard takes ownership of the data, so the test does not delete it.
  QApplication::clipboard()->setMimeData(data);
  ShowPage(Page::Ancestors);
  QString text;
  bool pasteShown = true;
  Run("One2Tree", [&](ImportAhnentafel* w) {
    text = w->PasteData->toPlainText();
    pasteShown = w->btnPaste->isVisible();
  });
  EXPECT_EQ(messages->Texts().first(), "Copy One2Tree page then click Okay");
  EXPECT_EQ(text, "4.  Anna Berg born:  Kirkby,  1850 died:  ,  ");
  EXPECT_FALSE(pasteShown);
  // Cancelled: nothing stored.
  EXPECT_TRUE(Entries(own).isEmpty());
}

// Imported while a statement beside the window holds the connection, the
// paste is stored once the connection is back, and the window closes then.
TEST_F(ImportAhnentafelTest, AnImportDuringALoanIsStoredOnceTheConnectionIsBack) {
  ShowPage(Page::Ancestors);
  // Waits out any loan left from opening the page, so that the one made below is the test's own.
  ASSERT_TRUE(QTest::qWaitFor([] { return !Db()->IsLent(); }));
  const QString pasted = "1. Anna Berg\n2. Olaf Berg";
  messages->shown.clear();
  LoanBeside loan;
  Run("Pedigree Thief", [&](ImportAhnentafel* w) {
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    w->PasteData->setPlainText(pasted);
    w->btnImport->click();
    // The click returns with the paste not yet stored, so the window has to stay open until the
    // release.
    EXPECT_TRUE(w->isVisible());
    loan.Release();
    // qWaitFor keeps the event loop turning, which lets the waiting import go on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
  });
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(Entries(own), QStringList({"1=Anna Berg", "2=Olaf Berg"}));
}

}  // namespace
