// The paste window offscreen: its size from the main window's scale, the
// clipboard's plain text, and what Import, Cancel and the close box leave.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>

#include "core/App.h"
#include "pages/dataimport/CopyPaste.h"
#include "pages/dataimport/ImportDataControl.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "ui/CustomControls.h"

namespace {

// Opens the paste window over a real main window and checks its geometry, what its Paste button
// inserts and what it leaves in the string list it was given. The window empties that list on
// opening; Import fills it with fields joined by "~", while Cancel and closing leave it empty. The
// fixture registers the main window as the main hooks before a paste window is made, and its frame
// supplies the resize ratio. The last test goes through the import page, whose call blocks until
// the window closes, so a timer acts inside it.
void Click(ui::CustomButton* button) { button->MouseUp(button, 1, 1); }

class CopyPasteWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Options are created only when missing, and before the main window is built.
    if (!App().Options) App().Options = std::make_unique<UserOptions>();
    window = std::make_unique<MainWindow>();
    App().SetMainHooks(window.get());
    frame = window->Frame();
  }
  void TearDown() override {
    // These flags are global; left on, they would scale the window in the test that expects no
    // resizing.
    App().UseResizeMyControls = false;
    App().AppLoaded = false;
    App().SetMainHooks(nullptr);
    window.reset();
  }

  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  // Starts with a line in it, so that a window which fails to empty the list is noticed.
  QStringList lines{QStringLiteral("left from before")};
};

TEST_F(CopyPasteWindowTest, SizedFromTheMainWindowsScaleWithoutChangingIt) {
  App().UseResizeMyControls = true;
  App().AppLoaded = true;
  // A ratio of 1.5 turns 600 by 412 into 900 by 618, while 0.16 is not applied and gives the
  // unscaled size.
  struct Case {
    double factor;
    QSize size;
  } cases[] = {{1.0, {600, 412}}, {1.5, {900, 618}}, {0.16, {600, 412}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    frame->SetResizeRatio(c.factor);
    CopyPaste paste(QStringLiteral("FTDNA"), lines, window.get());
    paste.show();
    QApplication::processEvents();
    EXPECT_EQ(paste.size(), c.size);
    EXPECT_EQ(paste.windowTitle(), "Paste Data");
    // Taken from the expected width and not from the factor, because for 0.16 the scale in effect
    // is 1.
    const double scale = c.size.width() / 600.0;
    // The edges are rounded one by one and the width is their difference: at 1.5 the left edge 4.5
    // becomes 5, the right edge 895.5 becomes 896, and the width is 891.
    EXPECT_EQ(paste.PasteData()->geometry(),
              QRect(qRound(3 * scale), qRound(36 * scale), qRound(597 * scale) - qRound(3 * scale),
                    qRound(374 * scale) - qRound(36 * scale)));
    EXPECT_EQ(paste.btnImport()->geometry().topLeft(), QPoint(qRound(510 * scale), qRound(379 * scale)));
    EXPECT_DOUBLE_EQ(frame->ResizeRatio(), c.factor);
    paste.close();
  }
}

TEST_F(CopyPasteWindowTest, WithoutResizingTheTextAreaFollowsTheWindow) {
  CopyPaste paste(QStringLiteral("FTDNA"), lines, window.get());
  paste.show();
  QApplication::processEvents();
  EXPECT_EQ(paste.PasteData()->geometry(), QRect(3, 36, 594, 338));
  paste.resize(800, 500);
  QApplication::processEvents();
  // The window grew by 200 and 88, so the text area goes from 594 by 338 to 794 by 426. Import
  // moves with the right and bottom edges, Paste with the bottom edge only.
  EXPECT_EQ(paste.PasteData()->geometry(), QRect(3, 36, 794, 426));
  EXPECT_EQ(paste.btnImport()->geometry().topLeft(), QPoint(710, 467));
  EXPECT_EQ(paste.btnPaste()->geometry().topLeft(), QPoint(9, 467));
}

TEST_F(CopyPasteWindowTest, PasteTakesTheClipboardsPlainTextAtTheInsertionPoint) {
  CopyPaste paste(QStringLiteral("FTDNA"), lines, window.get());
  paste.show();
  auto* data = new QMimeData;
  data->setHtml(QStringLiteral("<b>rich</b>"));
  data->setText(QStringLiteral("Ann\tB1\r\nBob\tC2"));
  QApplication::clipboard()->setMimeData(data);
  QPlainTextEdit* area = paste.PasteData();
  area->setPlainText(QStringLiteral("[old]"));
  // With the old text selected, the first paste must replace it and leave the cursor behind the
  // new text.
  area->selectAll();
  Click(paste.btnPaste());
  EXPECT_EQ(area->toPlainText(), "Ann\tB1\nBob\tC2");
  EXPECT_FALSE(area->textCursor().hasSelection());
  Click(paste.btnPaste());  // at the insertion point, after the first paste
  EXPECT_EQ(area->toPlainText(), "Ann\tB1\nBob\tC2Ann\tB1\nBob\tC2");
}

TEST_F(CopyPasteWindowTest, ImportPreparesTheTextAsEditedAndCancelOrCloseLeaveNoLine) {
  {
    CopyPaste paste(QStringLiteral("FTDNA"), lines, window.get());
    EXPECT_TRUE(lines.isEmpty());  // from the moment the window opens
    paste.show();
    paste.PasteData()->setPlainText(QStringLiteral("Ann\t1,234\nBob / x\n"));
    // The text already ends in a line break, so this goes below an empty line, which Import keeps
    // as an empty entry.
    paste.PasteData()->appendPlainText(QStringLiteral("Cy\t5"));  // edited by hand
    Click(paste.btnImport());
    EXPECT_EQ(paste.result(), QDialog::Accepted);
    EXPECT_FALSE(paste.isVisible());
    // A tab and a slash between spaces both become "~", and the comma in 1,234 is dropped.
    EXPECT_EQ(lines, (QStringList{"Ann~1234", "Bob~x", "", "Cy~5"}));
  }
  {
    CopyPaste paste(QStringLiteral("GedMatch"), lines, window.get());
    paste.show();
    paste.PasteData()->setPlainText(
        QStringLiteral("Comparing Kit A1 (Ann) and Kit B2 (Bob)\n7\t1,000\t2,000\t10.5\t900\n"));
    Click(paste.btnImport());
    // The heading gives no line of its own; its kits and names are put in front of the segment
    // row.
    EXPECT_EQ(lines, QStringList{"A1~Ann~B2~Bob~7~1000~2000~10.5~900"});
  }
  {
    CopyPaste paste(QStringLiteral("FTDNA"), lines, window.get());
    paste.show();
    paste.PasteData()->setPlainText(QStringLiteral("pasted"));
    Click(paste.btnCancel());
    EXPECT_EQ(paste.result(), QDialog::Rejected);
    EXPECT_TRUE(lines.isEmpty());
  }
  lines = QStringList{QStringLiteral("left from before")};
  {
    CopyPaste paste(QStringLiteral("FTDNA"), lines, window.get());
    paste.show();
    paste.PasteData()->setPlainText(QStringLiteral("pasted"));
    paste.close();  // the close box
    EXPECT_EQ(paste.result(), QDialog::Rejected);
    EXPECT_TRUE(lines.isEmpty());
  }
}

TEST_F(CopyPasteWindowTest, ThePageShowsItModallyAndForgetsItAfterwards) {
  ImportDataControl* page = frame->DataImport();
  window->show();
  bool wasModal = false, wasKept = false;
  // A zero timer fires once the event loop runs, here the modal window's own loop inside
  // OpenPasteWindow.
  QTimer::singleShot(0, [&] {
    auto* paste = qobject_cast<CopyPaste*>(QApplication::activeModalWidget());
    ASSERT_NE(paste, nullptr);
    wasModal = paste->isModal();
    wasKept = page->PasteWindow == paste;
    paste->PasteData()->setPlainText(QStringLiteral("a\tb"));
    Click(paste->btnImport());
  });
  page->OpenPasteWindow(QStringLiteral("FTDNA"), lines);
  EXPECT_TRUE(wasModal);
  EXPECT_TRUE(wasKept);
  EXPECT_EQ(lines, QStringList{"a~b"});
  // The page's pointer must be null again once the call returns.
  EXPECT_TRUE(page->PasteWindow.isNull());

  // A paste window still open is closed, leaving no line.
  QTimer::singleShot(0, [&] { page->ClosePasteWindow(); });
  page->OpenPasteWindow(QStringLiteral("FTDNA"), lines);
  EXPECT_TRUE(lines.isEmpty());
}

}  // namespace
