// The Import Data page offscreen: its form and resizing, the results
// display of the log file and the outcome summary, the log button, and the
// wipe on a profile switch inside the real main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/ProjectDatabase.h"
#include "import/engine/ImportEngine.h"
#include "pages/dataimport/ImportDataControl.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"
#include "ui/CustomControls.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"
#include "ui/UiTestSupport.h"

namespace {

// The engine's outcome tally, as a log run leaves it.
void SetTally(ImportDataControl& page, std::initializer_list<std::pair<const char*, qint64>> entries) {
  // Works on the engine's own list by reference, and clears it first so that the given entries are
  // the whole tally.
  QList<ErrorMessage>& tally = page.Engine().ErrorMessages;
  tally.clear();
  for (const auto& [desc, qty] : entries) {
    ErrorMessage m(QString::fromUtf8(desc));
    m.Qty = qty;
    tally.append(m);
  }
}

class ImportDataPageTest : public ::testing::Test {
 protected:
  void SetUp() override { page.show(); }

  // Lies inside the temporary documents folder, which keeps the tests away from a user's own log.
  QString LogPath() { return docs.File(QStringLiteral("Tarnwick/Import_Logfile.csv")); }
  // Replaces the whole file and writes without text translation, so carriage returns reach the
  // page exactly as given. The file is closed when f goes out of scope, before the page reads it.
  void WriteLog(const QByteArray& bytes) {
    QDir(docs.Path()).mkpath(QStringLiteral("Tarnwick"));
    QFile f(LogPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  QString LogText() { return page.ImportLog()->toPlainText(); }
  std::vector<QStringList> Rows() {
    std::vector<QStringList> rows;
    for (int r = 0; r < page.ErrorList()->RowCount(); ++r) rows.push_back(page.ErrorList()->RowCells(r));
    return rows;
  }

  // Declared before the page so that the temporary folder exists when the page is built and
  // outlasts it.
  TempDocuments docs;
  ImportDataControl page;
};

// Holds the cases the display has to tidy: CRLF line ends, a quoted field with doubled quotes
// inside, an empty quoted field and a trailing comma.
const QByteArray kLog =
    "-----   FTDNA: Relatives 2026-12-17 01:02:03  -----\r\n"
    "\"Too few columns\",\"Ann \"\"Jo\"\" Lee\",\"\",\"12\",\r\n"
    "-----   Finished at 2026-12-17 01:02:09  -----\r\n";

TEST_F(ImportDataPageTest, OpensEmptyWithItsThreePanelsAndCaptions) {
  EXPECT_EQ(page.size(), QSize(1240, 650));
  EXPECT_EQ(page.Label4()->text(), "Import Summary");
  EXPECT_EQ(page.Label3()->text(), "Import Instructions");
  EXPECT_EQ(page.Label2()->text(), "Log File Contents");
  EXPECT_EQ(page.btnShowLog()->Caption(), "Open Log File");
  EXPECT_EQ(page.ErrorList()->Heading(0), "Message");
  EXPECT_EQ(page.ErrorList()->Heading(1), "Quantity");
  EXPECT_EQ(page.ErrorList()->ColumnWidths(), "70%,*");
  // The mask removes the vertical flags, so just the horizontal alignment is compared.
  EXPECT_EQ(page.ErrorList()->ColumnAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  // Summary and instructions on the left, one above the other; the log on the right.
  const QRect summary = page.Rectangle1()->geometry(), instructions = page.Rectangle2()->geometry();
  const QRect log = page.Rectangle4()->geometry();
  EXPECT_LT(summary.top(), instructions.top());
  EXPECT_LE(summary.right(), log.left());
  EXPECT_TRUE(page.ImportLog()->isReadOnly());
  EXPECT_TRUE(page.Instructions()->isReadOnly());
  EXPECT_EQ(page.ErrorList()->RowCount(), 0);
  EXPECT_TRUE(LogText().isEmpty());
  EXPECT_TRUE(page.Instructions()->toPlainText().isEmpty());
  EXPECT_TRUE(page.Status()->text().isEmpty());
}

TEST_F(ImportDataPageTest, RescalesItsControlsWithResizingOn) {
  App().UseResizeMyControls = true;
  App().AppLoaded = true;
  const QRect list = page.ErrorList()->geometry(), status = page.Status()->geometry();
  // Exactly twice the opening size of 1240 by 650, so each expected coordinate is a plain doubling
  // with no rounding. Both flags are set before this and reset afterwards, as they belong to the
  // application object.
  page.resize(2480, 1300);
  EXPECT_EQ(page.ErrorList()->geometry(), QRect(list.x() * 2, list.y() * 2, list.width() * 2, list.height() * 2));
  EXPECT_EQ(page.Status()->geometry(), QRect(status.x() * 2, status.y() * 2, status.width() * 2, status.height() * 2));
  App().UseResizeMyControls = false;
  App().AppLoaded = false;
}

TEST_F(ImportDataPageTest, LogShownBelowTheFileLineWithoutQuotesAndWithBlankLines) {
  WriteLog(kLog);
  page.ImportLog()->setPlainText(QStringLiteral("Importing File: /tmp/matches.csv"));
  page.DisplayImportLog();
  // The text already there is kept, followed by an empty line. Every quote goes, so the name
  // becomes Ann Jo Lee and the empty field leaves two commas side by side; each CRLF turns into
  // two newlines.
  EXPECT_EQ(LogText(),
            "Importing File: /tmp/matches.csv\n\n"
            "-----   FTDNA: Relatives 2026-12-17 01:02:03  -----\n\n"
            "Too few columns,Ann Jo Lee,,12,\n\n"
            "-----   Finished at 2026-12-17 01:02:09  -----\n\n");
}

TEST_F(ImportDataPageTest, PasteImportLogStartsWithTwoEmptyLinesAndAnyLineEndIsDoubled) {
  // Starts with a UTF-8 byte order mark, which must not show. LF, CR and CRLF each count as one
  // line end, so the final CRLF gives two newlines and not four.
  WriteLog("\xEF\xBB\xBFheader\nrecord\rtrailer\r\n");
  page.DisplayImportLog();
  EXPECT_EQ(LogText(), "\n\nheader\n\nrecord\n\ntrailer\n\n");
}

TEST_F(ImportDataPageTest, LogOverTenMillionBytesGivesTheNotice) {
  const QString notice =
      QStringLiteral("               Log file too large to display.  It can be reviewed in the TNWK folder.");
  // The two sides of the limit: exactly 10,000,000 bytes are still shown, one byte more gives the
  // notice instead.
  for (const qint64 size : {qint64(10'000'000), qint64(10'000'001)}) {
    SCOPED_TRACE(size);
    QByteArray bytes(size, 'x');
    // Breaks the data into lines of 100 bytes, so the text area does not get one enormous line.
    for (qint64 i = 99; i < size; i += 100) bytes[i] = '\n';
    WriteLog(bytes);
    // Removes the summary row of the previous round; otherwise the second round would count two.
    page.ClearPage();
    page.ImportLog()->setPlainText(QStringLiteral("before"));
    SetTally(page, {{"Added", 3}});
    page.DisplayImportLog();
    if (size == 10'000'000) {
      EXPECT_TRUE(LogText().startsWith("before\n\nxxx"));
      // The 100,000 line ends are doubled, so the text is longer than the file.
      EXPECT_GT(LogText().size(), 10'000'000);
    } else {
      // The notice replaces the earlier text, where a log that fits is added below it.
      EXPECT_EQ(LogText(), notice);
    }
    EXPECT_EQ(page.ErrorList()->RowCount(), 1);  // the summary either way
  }
}

TEST_F(ImportDataPageTest, MissingOrUnreadableLogLeavesTheAreaAndStillListsTheSummary) {
  page.ImportLog()->setPlainText(QStringLiteral("Importing File: a.csv"));
  SetTally(page, {{"Duplicate", 2}});
  page.DisplayImportLog();  // no file at all
  EXPECT_EQ(LogText(), "Importing File: a.csv");
  EXPECT_EQ(Rows(), (std::vector<QStringList>{{"Duplicate", "2"}}));

  // A folder where the file should be cannot be read as the log.
  ASSERT_TRUE(QDir().mkpath(LogPath()));
  // The first tally was used up by the display above, so this one adds a single row; without
  // ClearPage the rows add up to two.
  SetTally(page, {{"Added", 1}});
  page.DisplayImportLog();
  EXPECT_EQ(LogText(), "Importing File: a.csv");
  EXPECT_EQ(page.ErrorList()->RowCount(), 2);
}

TEST_F(ImportDataPageTest, SummarySortedWithPlainDigitsAndConsumedByTheDisplay) {
  WriteLog(kLog);
  SetTally(page, {{"Too few columns", 1}, {"Duplicate", 3}, {"added", 1500}, {"Merged", 120}});
  page.DisplayImportLog();
  // Sorted without regard to case: by character code "added" would come last. The quantity 1500
  // has no thousands separator.
  EXPECT_EQ(Rows(), (std::vector<QStringList>{
                        {"added", "1500"}, {"Duplicate", "3"}, {"Merged", "120"}, {"Too few columns", "1"}}));
  EXPECT_TRUE(page.Engine().ErrorMessages.isEmpty());
  const QString once = LogText();

  // A second display adds no rows and appends the log once more.
  page.DisplayImportLog();
  EXPECT_EQ(page.ErrorList()->RowCount(), 4);
  // The first display began with two newlines in an empty area. The second adds the same two and
  // then the log itself, which is the first text without its leading pair.
  EXPECT_EQ(LogText(), once + "\n\n" + once.mid(2));
}

TEST_F(ImportDataPageTest, ClearPageEmptiesTheControlsAndLeavesTallyAndStatus) {
  SetTally(page, {{"Added", 1}});
  page.DisplayImportLog();
  page.Instructions()->setHtml(QStringLiteral("<b>Download the file</b>"));
  page.ImportLog()->setPlainText(QStringLiteral("log"));
  page.Status()->setText(QStringLiteral("Import complete"));
  // Set after the display emptied the first tally, so the one entry counted at the end can only be
  // this one, left alone by ClearPage.
  SetTally(page, {{"Updated", 1}});
  page.ClearPage();
  EXPECT_EQ(page.ErrorList()->RowCount(), 0);
  EXPECT_TRUE(LogText().isEmpty());
  EXPECT_TRUE(page.Instructions()->toPlainText().isEmpty());
  EXPECT_EQ(page.Status()->text(), "Import complete");
  EXPECT_EQ(page.Engine().ErrorMessages.size(), 1);
}

TEST_F(ImportDataPageTest, OpenLogFileButton) {
  QStringList opened;
  bool opens = true;
  // Stands in for the desktop's opener: it records the address and returns whether opening worked,
  // so no outside program starts.
  page.OpenFile = [&](const QUrl& url) {
    opened << url.toString();
    return opens;
  };
  page.btnShowLog_MouseUp();
  EXPECT_EQ(page.Status()->text(), "Logfile not found");

  WriteLog(kLog);
  // Marks an import as running for as long as the object lives; the pointer lets the test end that
  // state halfway through with reset.
  auto importing = std::make_unique<TaskUnderWay>(TaskKind::Import);
  page.btnShowLog_MouseUp();
  EXPECT_EQ(page.Status()->text(), "An import is already running, try again when it finishes");
  // The refusal comes before the opener is called, even though the log exists by now.
  EXPECT_TRUE(opened.isEmpty());

  importing.reset();
  // Cleared so that the empty status checked below belongs to this click and is not left from an
  // earlier one.
  page.Status()->clear();
  page.btnShowLog_MouseUp();
  EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(LogPath()).toString()});
  EXPECT_TRUE(page.Status()->text().isEmpty());

  opens = false;
  page.btnShowLog_MouseUp();
  EXPECT_EQ(page.Status()->text(), "Cannot open log file");
}

// Inside the program's window: a profile switch wipes the page.
TEST(ImportDataPageInWindow, ProfileSwitchClearsThePage) {
  TestProject project;
  Database& db = *Db();
  // Two profiles, each with its own relative, so that the selector has another one to switch to.
  for (int i = 1; i <= 2; ++i) {
    const QString name = QStringLiteral("Profile %1").arg(i);
    const qint64 rel = db.AddRow("Relatives", DatabaseRow().Set("RelativeName", name));
    db.AddRow("Profiles", DatabaseRow().Set("Name", name).Set("ProfileOrder", i).Set("RelativeId", rel));
  }
  auto window = StartProgram<MainWindow>(project);
  MainFrame* frame = window->Frame();
  frame->LoadProfileNames();
  App().AppLoaded = true;
  window->show();
  frame->SelectPage(Page::DataImport);
  QApplication::processEvents();

  ImportDataControl* page = frame->DataImport();
  EXPECT_TRUE(page->isVisible());
  SetTally(*page, {{"Added", 4}});
  page->DisplayImportLog();
  page->Instructions()->setPlainText(QStringLiteral("Choose the file"));
  ASSERT_EQ(page->ErrorList()->RowCount(), 1);
  // Index 1 is the second profile; changing the selector is enough to make the switch and wipe the
  // page.
  frame->myProfile()->setCurrentIndex(1);
  EXPECT_EQ(page->ErrorList()->RowCount(), 0);
  EXPECT_TRUE(page->Instructions()->toPlainText().isEmpty());
  EXPECT_TRUE(page->ImportLog()->toPlainText().isEmpty());

  App().AppLoaded = false;
  // The application object outlives this window, so its hooks are dropped before the window is
  // destroyed. The project is a local declared first and goes last.
  App().SetMainHooks(nullptr);
  window.reset();
  SetTestProfile(nullptr);
}

}  // namespace
