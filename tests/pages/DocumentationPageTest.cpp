// The research-document page in the real main window, offscreen, started as
// the program starts and opened from the Ancestors page's list: a new
// document, the menu and its texts, saving, the profile change, and a print
// to PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "common/Rtf.h"
#include "common/StyledDocument.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/ConfirmationData.h"
#include "model/SegmentMapCheck.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/confirmation/DocumentationControl.h"
#include "shell/LoanBeside.h"
#include "shell/ShellFixture.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"
#include "ui/RichTextArea.h"

namespace SD = StyledDocument;

namespace {

qint64 Add(const QString& table, const DatabaseRow& row) { return Db()->AddRow(table, row); }

// The main window with the file the Open Database dialog answers.
class OpeningWindow : public MainWindow {
 public:
  QString chosen;
  QString GetOpenFile(const QString&, const QString&, const QString&) override { return chosen; }
};

class DocumentationPageTest : public ShellTest {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Profile Person").Set("DataSource", 1));
    profile =
        Add("Profiles", DatabaseRow().Set("Name", "Profile Person").Set("RelativeId", own).Set("ProfileOrder", 1));
    other = Add("Profiles", DatabaseRow().Set("Name", "Other").Set("RelativeId", own).Set("ProfileOrder", 2));
    Entry(1, "Profile Person", "Doe-Smith", "Profile Person\nb. 1970");
    Entry(3, "Mary Smith", "Smith-Jones", "Mary Smith\r\nb. 1942 Leeds\r\nm. 1965 York");
    Entry(6, "John Smith", "", "John Smith\nb. 1910\nd. 1980");
    auto opening = StartProgram<OpeningWindow>(*project);
    opener = opening.get();
    window = std::move(opening);
    Install();
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    window->resize(1280, 760);
    window->show();
    QApplication::processEvents();
    page = frame->Documentation();
  }
  void TearDown() override {
    App().Privatize = false;
    DocumentationControl::PrintDialogs() = saved;
    ShellTest::TearDown();
    App().isClosing = false;
    project.reset();
  }
  // Typed at the end of the document, as the user types.
  void Type(const QString& text) {
    QTextCursor c = page->Narrative->textCursor();
    c.movePosition(QTextCursor::End);
    page->Narrative->setTextCursor(c);
    QTest::keyClicks(page->Narrative, text);
  }
  // The plain text of the profile's stored document of that ancestor, read
  // from the file on a connection of its own; empty when none is stored.
  QString Stored(const QString& path, qint64 seq) {
    Database db;
    if (!db.Open(path, App().eKey)) return "(the file did not open)";
    RowSetPtr rs = db.Select("Select WorkingDocument from WorkingDocuments where Seq = ?", {seq});
    if (!rs || rs->IsEmpty()) return QString();
    QTextDocument doc;
    Rtf::FromRtf(rs->ColumnAt(0).StringValue(), doc);
    return doc.toPlainText();
  }
  void Entry(qint64 seq, const QString& name, const QString& group, const QString& summary) {
    Add("Ahnentafels", DatabaseRow()
                           .Set("RelativeId", own)
                           .Set("Seq", seq)
                           .Set("Name", name)
                           .Set("GroupName", group)
                           .Set("EventSummary", summary));
  }
  ui::ListBox* Ancestors() { return frame->AncestorPage()->Ancestors->RelativeListBox; }
  void Select(qint64 seq) {
    for (int r = 0; r < Ancestors()->RowCount(); ++r)
      if (Ancestors()->Cell(r, 0) == QString::number(seq)) Ancestors()->SetListIndex(r);
  }
  void OpenFromAncestors(qint64 seq) {
    frame->SelectPage(Page::Ancestors);
    QApplication::processEvents();
    Select(seq);
    ASSERT_TRUE(frame->AncestorPage()->Ancestors->RelativeListBox_ContextualMenuAction("Document Ancestor Research"));
    QApplication::processEvents();
  }
  QString Text() const { return page->Narrative->toPlainText(); }
  QString Styles() const {
    QStringList out;
    const QTextDocument& doc = *page->Narrative->document();
    for (int i = 0; i < SD::ParagraphCount(doc); ++i) {
      const SD::Span s = SD::Paragraph(doc, i);
      QString t(SD::AlignmentLetter(doc, i));
      if (s.length > 0) {
        QTextCursor c(page->Narrative->document());
        c.setPosition(s.start + 1);
        const QTextCharFormat f = c.charFormat();
        t += QString(f.fontWeight() > QFont::Normal ? "b" : "") + (f.fontItalic() ? "i" : "") +
             (f.fontUnderline() ? "u" : "");
      }
      out << t;
    }
    return out.join(' ');
  }
  qint64 Count(const QString& sql) { return Db()->Select(sql)->ColumnAt(0).IntegerValue(); }

  std::unique_ptr<TestProject> project;
  MessageRecorder messages;
  DocumentationControl* page = nullptr;
  OpeningWindow* opener = nullptr;
  std::function<bool(QPrinter&)> saved = DocumentationControl::PrintDialogs();
  qint64 own = -1, profile = -1, other = -1;
};

TEST_F(DocumentationPageTest, ANewDocumentFromTheAncestorsPage) {
  App().Privatize = true;  // the heading takes the stored name, not the one shown
  OpenFromAncestors(3);
  EXPECT_EQ(frame->CurrentPage(), Page::Documentation);
  EXPECT_EQ(frame->PageName()->text(), "Ancestor Documentation");
  EXPECT_EQ(page->Seq, 3);
  EXPECT_EQ(page->GroupName, "Smith-Jones");
  EXPECT_EQ(page->WorkingId, -1);
  EXPECT_EQ(Text(), "Mary Smith\nWorking Document\n\n");
  EXPECT_EQ(SD::ParagraphCount(*page->Narrative->document()), 3);
  EXPECT_EQ(Styles(), "Cb Cb L");
  EXPECT_FALSE(page->hasChanged);
  EXPECT_FALSE(page->AncestorName->isVisible());
  EXPECT_FALSE(page->btnPrint->isVisible());
  EXPECT_FALSE(page->btnPrint->isEnabled());
  EXPECT_EQ(page->Instructions->text(),
            "The purpose of this page is to provide one place to store research notes about an ancestor.\n\n"
            "It is suggested for printing to copy text to a Word document and adjust formatting there.");
  EXPECT_EQ(Count("Select count(*) from WorkingDocuments"), 0);

  // Two saves: one row, one pointer; the row keeps the stored name.
  page->btnSave_MouseUp();
  const qint64 id = page->WorkingId;
  page->btnSave_MouseUp();
  EXPECT_EQ(page->WorkingId, id);
  EXPECT_EQ(Count("Select count(*) from WorkingDocuments"), 1);
  EXPECT_EQ(Count("Select count(*) from DocumentPointers"), 1);
  EXPECT_EQ(Db()->Select("Select AncestorName from WorkingDocuments")->ColumnAt(0).StringValue(), "Mary Smith");
  EXPECT_FALSE(page->hasChanged);
}

TEST_F(DocumentationPageTest, TheMenuAndItsTexts) {
  QStringList top;
  for (const auto& [caption, items] : DocumentationControl::MenuTree()) top << caption;
  EXPECT_EQ(
      top, (QStringList{"Reset Font", "-", "Append Section", "Append Confidence", "-", "Copy Text", "-", "Signature"}));
  EXPECT_EQ(DocumentationControl::MenuTree()[2].second,
            (QStringList{"Birth", "Marriage", "Death", "-", "Timeline", "-", "Biography", "Family Story", "-", "Eulogy",
                         "Obituary", "-", "References", "Research Notes"}));
  EXPECT_EQ(DocumentationControl::MenuTree()[3].second, (QStringList{"Confident", "Circumstantial", "Speculative"}));

  OpenFromAncestors(3);
  App().Options->myName = "Jane Researcher";
  struct Case {
    const char* what;
    QString start;  // the document before
    QString item;
    QString text;    // afterwards; "" with stamp means the signature
    QString styles;  // empty: not checked
  };
  const std::vector<Case> cases = {
      {"section on an empty document", "", "Family Story", "\nFamily Story\n", "L Cbu"},
      {"statement on a line without a break", "Doubt", "Speculative", "Doubt(Speculative)\n\n", "Ci L"},
      {"timeline of the document's own ancestor", "Doc\n", "Timeline",
       "Doc\n\nTimeline\n\n\t\tb. 1942 Leeds\n\t\tm. 1965 York\n", "L L Cbu L L L"},
      {"unknown item", "x", "Nothing", "x", ""},
  };
  for (const Case& k : cases) {
    page->Narrative->clear();
    SD::Append(*page->Narrative->document(), k.start);
    Select(6);  // the Ancestors list moves to another ancestor
    EXPECT_TRUE(page->Narrative_ContextualMenuAction(k.item)) << k.what;
    EXPECT_EQ(Text(), k.text) << k.what;
    if (!k.styles.isEmpty()) {
      EXPECT_EQ(Styles(), k.styles) << k.what;
    }
  }

  page->Narrative->clear();
  SD::Append(*page->Narrative->document(), "Doc\n");
  page->Narrative_ContextualMenuAction("Signature");
  EXPECT_TRUE(Text().startsWith("Doc\n\nJane Researcher\n"));
  EXPECT_EQ(Styles(), "L L R R");

  page->Narrative_ContextualMenuAction("Copy Text");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Text());

  // Reset Font: one font and size everywhere, bold kept.
  page->Narrative->clear();
  QTextCursor c(page->Narrative->document());
  QTextCharFormat odd;
  odd.setFontFamilies({"Courier"});
  odd.setFontPointSize(22);
  odd.setFontWeight(QFont::Bold);
  c.insertText("Loud", odd);
  c.insertText(" quiet", QTextCharFormat());
  page->Narrative_ContextualMenuAction("Reset Font");
  QTextCursor at(page->Narrative->document());
  at.setPosition(2);
  EXPECT_EQ(at.charFormat().fontFamilies().toStringList().value(0), page->Narrative->font().family());
  EXPECT_EQ(at.charFormat().fontPointSize(), page->Narrative->font().pointSizeF());
  EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
  EXPECT_TRUE(page->Narrative->textCursor().hasSelection());
}

TEST_F(DocumentationPageTest, ProfileChangeBackAndForth) {
  OpenFromAncestors(3);
  SD::Append(*page->Narrative->document(), "typed\n");
  EXPECT_TRUE(page->hasChanged);

  // Another load asks first; No keeps the document.
  messages->yesNoAnswers = {false};
  page->LoadNarrative(6, "");
  EXPECT_EQ(page->Seq, 3);
  EXPECT_TRUE(Text().endsWith("typed\n"));
  EXPECT_EQ(messages->shown.back().title, "Working Document Changed");

  // The profile changes: the page is emptied and leaves; a save from the
  // emptied page writes nothing.
  page->OnProfileChange();
  EXPECT_EQ(frame->CurrentPage(), Page::Ancestors);
  EXPECT_TRUE(Text().isEmpty());
  EXPECT_EQ(page->WorkingId, -1);
  frame->SelectPage(Page::Documentation);
  SD::Append(*page->Narrative->document(), "new text\n");
  page->btnSave_MouseUp();
  page->btnDelete_MouseUp();
  EXPECT_EQ(Count("Select count(*) from WorkingDocuments"), 0);
  EXPECT_EQ(Count("Select count(*) from DocumentPointers"), 0);
}

// A long document printed to a PDF file: the pages the layout asks for.
TEST_F(DocumentationPageTest, PrintsToPdf) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("document.pdf");
  int asked = 0;
  DocumentationControl::PrintDialogs() = [&](QPrinter& printer) {
    ++asked;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return true;
  };
  OpenFromAncestors(3);
  QStringList lines;
  for (int i = 1; i <= 120; ++i) lines << QString("Line %1\tof the research notes").arg(i);
  SD::Append(*page->Narrative->document(), lines.join('\n'));
  // As a save leaves it: a change signal afterwards (the spelling marks,
  // once the dictionary is read) is then no edit.
  page->Narrative->document()->setModified(false);
  page->hasChanged = false;
  // A page a turn: the event loop turns between the pages once the click
  // has returned, never inside it, and a second click meanwhile is refused.
  bool inClick = true, nested = false;
  int turnsWhilePrinting = 0;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (inClick) nested = true;
    else if (page->Printing()) ++turnsWhilePrinting;
  });
  probe.start();
  page->btnPrint_MouseUp();
  inClick = false;
  EXPECT_TRUE(page->Printing());
  page->btnPrint_MouseUp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Printing(); }));
  probe.stop();
  EXPECT_FALSE(nested);
  EXPECT_GE(turnsWhilePrinting, 1);
  EXPECT_EQ(asked, 1);
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // 123 lines of about 14 + 2.25 points on A4's printable height: three pages.
  const qsizetype pages = bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ") +
                          bytes.count("/Type /Page/");
  EXPECT_EQ(pages, 3) << bytes.count("/Type /Page");
  EXPECT_FALSE(page->hasChanged);
  if (!qEnvironmentVariableIsEmpty("KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("KEEP_PDF"));

  // Cancelled dialogs print nothing.
  DocumentationControl::PrintDialogs() = [&](QPrinter&) { return false; };
  QFile::remove(pdf);
  page->btnPrint_MouseUp();
  EXPECT_FALSE(QFile::exists(pdf));
}

// Closing the window, by its close button or File > Exit, with the
// document changed asks first: Save stores it and the program ends, Discard
// ends without it, Cancel keeps the program and the text.
struct CloseCase {
  int answer;  // 0 Save, 1 Discard, 2 Cancel, -1 the box closed
  bool byMenu;
  bool stored, ended;
};

class DocumentationCloseTest : public DocumentationPageTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DocumentationCloseTest, ClosingAsksForTheChangedDocument) {
  const CloseCase c = GetParam();
  OpenFromAncestors(3);
  Type("Census of 1951");
  ASSERT_TRUE(page->hasChanged);
  messages->askAnswers = {c.answer};
  if (c.byMenu) EXPECT_EQ(window->_FileQuit_Action(), c.ended);
  else window->close();
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join(" | ").toStdString();
  EXPECT_EQ(messages->shown[0].kind, "ask");
  EXPECT_EQ(messages->shown[0].title, "Working Document Changed");
  EXPECT_EQ(messages->shown[0].message, "Working Document has changed.  Do you want to save it before closing?");
  EXPECT_EQ(window->QuitRequested(), c.ended);
  EXPECT_EQ(window->isVisible(), !c.ended);
  EXPECT_EQ(App().isClosing, c.ended);
  EXPECT_EQ(Stored(project->Path(), 3).contains("Census of 1951"), c.stored)
      << Stored(project->Path(), 3).toStdString();
  if (!c.ended) {
    EXPECT_TRUE(page->hasChanged);
    EXPECT_TRUE(Text().endsWith("Census of 1951"));
    EXPECT_EQ(frame->CurrentPage(), Page::Documentation);
    EXPECT_TRUE(App().isConnected);
  }
}

std::string CaseName(const ::testing::TestParamInfo<CloseCase>& info) {
  static const char* const kAnswers[] = {"BoxClosed", "Save", "Discard", "Cancel"};
  return std::string(kAnswers[info.param.answer + 1]) + (info.param.byMenu ? "ByExit" : "ByCloseButton");
}

INSTANTIATE_TEST_SUITE_P(Answers, DocumentationCloseTest,
                         ::testing::Values(CloseCase{0, false, true, true}, CloseCase{0, true, true, true},
                                           CloseCase{1, false, false, true}, CloseCase{1, true, false, true},
                                           CloseCase{2, false, false, false}, CloseCase{2, true, false, false},
                                           CloseCase{-1, false, false, false}),
                         CaseName);

// Another profile chosen in the selector with the document changed asks as
// the close does: Save stores it under its own profile and switches,
// Discard switches without it, Cancel (or a Save that cannot store it)
// keeps the profile, the page and the text.
struct ProfileCase {
  const char* name;
  int answer;  // 0 Save, 1 Discard, 2 Cancel
  bool saveFails;
  bool stored, switched;
};

class DocumentationProfileTest : public DocumentationPageTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(DocumentationProfileTest, ChoosingAnotherProfileAsksForTheChangedDocument) {
  const ProfileCase c = GetParam();
  OpenFromAncestors(3);
  Type("Census of 1951");
  if (c.saveFails)
    for (const char* op : {"Insert", "Update"})
      ASSERT_TRUE(Db()->Execute(QString("Create Trigger failing%1 Before %1 on WorkingDocuments Begin Select "
                                        "Raise(Abort, 'injected'); End")
                                    .arg(op)));
  messages->askAnswers = {c.answer};
  QComboBox* selector = frame->myProfile();
  ASSERT_EQ(selector->itemData(1).toLongLong(), other);
  selector->setCurrentIndex(1);
  QApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking(); }));
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown[0].kind, "ask");
  EXPECT_EQ(messages->shown[0].title, "Working Document Changed");
  EXPECT_EQ(messages->shown[0].message, "Working Document has changed.  Do you want to save it before closing?");
  EXPECT_EQ(messages->shown.size(), c.saveFails ? 2u : 1u) << messages->Texts().join(" | ").toStdString();
  EXPECT_EQ(Stored(project->Path(), 3).contains("Census of 1951"), c.stored);
  const qint64 expected = c.switched ? other : profile;
  EXPECT_EQ(App().Main().CurrentProfile()->Id, expected);
  EXPECT_EQ(selector->currentData().toLongLong(), expected);
  if (c.switched) {
    EXPECT_TRUE(Text().isEmpty());
    EXPECT_EQ(frame->CurrentPage(), Page::Ancestors);
  } else {
    EXPECT_TRUE(page->hasChanged);
    EXPECT_TRUE(Text().endsWith("Census of 1951"));
    EXPECT_EQ(frame->CurrentPage(), Page::Documentation);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DocumentationProfileTest,
                         ::testing::Values(ProfileCase{"Save", 0, false, true, true},
                                           ProfileCase{"Discard", 1, false, false, true},
                                           ProfileCase{"Cancel", 2, false, false, false},
                                           ProfileCase{"SaveThatFails", 0, true, false, false}),
                         [](const ::testing::TestParamInfo<ProfileCase>& info) { return info.param.name; });

// Nothing changed, nothing asked: the program ends at once.
TEST_F(DocumentationPageTest, ClosingWithTheDocumentUnchangedAsksNothing) {
  OpenFromAncestors(3);
  window->close();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(window->QuitRequested());
}

// Opening another project asks the same: Cancel stays on this one with the
// text, Save stores it here before the other opens.
TEST_F(DocumentationPageTest, OpeningAnotherProjectAsksForTheChangedDocument) {
  OpenFromAncestors(3);
  Type("Parish register");
  const QString first = project->Path();
  const QString other = project->Documents().File("Other.db");
  ASSERT_TRUE(QFile::copy(first, other));
  opener->chosen = other;

  messages->askAnswers = {2};
  EXPECT_FALSE(window->_FileOpenDatabase_Action());
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.back().title, "Working Document Changed");
  EXPECT_EQ(App().Options->CurrentDatabase, QFileInfo(first).fileName());
  EXPECT_TRUE(page->hasChanged);
  EXPECT_TRUE(Text().endsWith("Parish register"));

  messages->askAnswers = {0};
  EXPECT_TRUE(window->_FileOpenDatabase_Action());
  EXPECT_EQ(App().Options->CurrentDatabase, "Other.db");
  EXPECT_EQ(messages->Texts().last(), "Other.db opened");
  EXPECT_TRUE(Stored(first, 3).contains("Parish register"));
  EXPECT_FALSE(Stored(other, 3).contains("Parish register"));
}

// A statement or a short commit beside the window that began while the
// question was open still holds the connection when Save is answered: the
// document is stored once it ends, and the close or the profile switch the
// user asked for goes on.
struct LeavingCase {
  const char* name;
  bool byClose, commit;
};

class DocumentationLentDuringQuestionTest : public DocumentationPageTest,
                                            public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(DocumentationLentDuringQuestionTest, SaveAnsweredWaitsForTheConnection) {
  const LeavingCase c = GetParam();
  OpenFromAncestors(3);
  Type("Census of 1951");
  LentDuringDialog beside(c.commit);
  messages->askAnswers = {0};
  messages->whileAsked = [&] { beside.Begin(); };
  if (c.byClose) {
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return App().isClosing; }));
  } else {
    frame->myProfile()->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return App().Main().CurrentProfile()->Id == other; }));
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking(); }));
  }
  EXPECT_EQ(messages->Texts(), QStringList({"Working Document has changed.  Do you want to save it before closing?"}));
  EXPECT_TRUE(Stored(project->Path(), 3).contains("Census of 1951"));
  EXPECT_FALSE(page->hasChanged);
}

INSTANTIATE_TEST_SUITE_P(Leaving, DocumentationLentDuringQuestionTest,
                         ::testing::Values(LeavingCase{"SwitchDuringALoan", false, false},
                                           LeavingCase{"SwitchDuringACommit", false, true},
                                           LeavingCase{"CloseDuringACommit", true, true}),
                         [](const ::testing::TestParamInfo<LeavingCase>& info) { return info.param.name; });

}  // namespace
