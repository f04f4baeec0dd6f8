// The parental confirmation page in the real main window, offscreen, started
// as the program starts and opened from the Ancestors page: the lists, the
// report sections, saving through a restart, the questions before an
// unsaved report is dropped, and the text area's own behaviour.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>

#include "HeldRoutine.h"
#include "TestSupport.h"
#include "common/Rtf.h"
#include "common/StyledDocument.h"
#include "core/LoanWait.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/ConfirmationData.h"
#include "model/SegmentMapCheck.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/LoanBeside.h"
#include "shell/ShellFixture.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"
#include "ui/RichTextArea.h"

namespace SD = StyledDocument;

namespace {

// Returns the id of the new row, which the helpers below put into other tables as the link to it.
qint64 Add(const QString& table, const DatabaseRow& row) { return Db()->AddRow(table, row); }

// Fixture that fills a project with a small family tree and its matches, then runs the real main
// window on it. Tests act through the page's own handlers or widgets, set the answers to questions
// beforehand in the recorder, and afterwards check the page, the recorded messages and the
// database.
class ConfirmationPageTest : public ShellTest {
 protected:
  // The order matters: Fill writes into the database of the project just made, and Start switches
  // to the profile id that Fill has set.
  void SetUp() override {
    project = std::make_unique<TestProject>();
    Fill();
    Start();
  }
  // Also used by Restart, so it must depend on nothing but the project and the profile id.
  void Start() {
    window = StartProgram<MainWindow>(*project);
    Install();
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    window->resize(1280, 760);
    window->show();
    QApplication::processEvents();
    // The page belongs to the frame of this window, so the pointer is fetched again at each start;
    // one kept from before a restart would dangle.
    page = frame->ConfirmationPage();
  }
  // Ends the window and the shell's state but keeps the project, so whatever the page shows
  // afterwards has been read from the database. The main hooks are cleared while the window still
  // exists.
  void Restart() {
    App().SetMainHooks(nullptr);
    window.reset();
    ShellState::Reset();
    Start();
  }
  // The project goes last, after the base class has finished its own teardown.
  void TearDown() override {
    ShellTest::TearDown();
    project.reset();
  }

  // Writes two rows: the relative, and its link to the profile carrying side, family group and
  // note. The note is derived from the name, so "Hal Shared" gets "Hal Shared note", which the
  // report and list checks look for.
  qint64 Relative(const QString& name, const QString& side, qint64 status = 0, const QString& family = "") {
    const qint64 id =
        Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", 1).Set("Status", status));
    Add("ProfileToRelative", DatabaseRow()
                                 .Set("ProfileId", profile)
                                 .Set("RelativeId", id)
                                 .Set("Side", side)
                                 .Set("FamilyGroup", family)
                                 .Set("MRCANote", name + " note"));
    return id;
  }
  // Seq follows the Ahnentafel rule: the father of person n is 2n and the mother 2n + 1. So 3 has
  // the parents 6 and 7, and 12 is the father of 6. The death year is stored as 0, which is why
  // report lines read like "(1942-0)".
  qint64 Entry(qint64 r, qint64 seq, const QString& name, const QString& group = QString(), qint64 born = 0) {
    return Add("Ahnentafels", DatabaseRow()
                                  .Set("RelativeId", r)
                                  .Set("Seq", seq)
                                  .Set("Name", name)
                                  .Set("GroupName", group)
                                  .Set("BirthYear", born)
                                  .Set("DeathYear", 0));
  }
  // A match is stored with the smaller relative id first, whichever way round the two people are,
  // and the profile's view of it goes into a second row with group and confirmation. The length is
  // simply end minus start: 10 to 40 gives 30 cMs.
  void Segment(qint64 r, int chr, double start, double end, const QString& group, bool confirmed) {
    const qint64 m = Add("Matches", DatabaseRow()
                                        .Set("RelativeId1", std::min(own, r))
                                        .Set("RelativeId2", std::max(own, r))
                                        .Set("Chr", chr)
                                        .Set("StartPoint", start)
                                        .Set("EndPoint", end)
                                        .Set("cMs", end - start));
    Add("ProfileToMatches", DatabaseRow()
                                .Set("ProfileId", profile)
                                .Set("MatchId", m)
                                .Set("RelativeId", r)
                                .Set("Side", "M")
                                .Set("GroupName", group)
                                .Set("isConfirmed", confirmed)
                                .Set("isHidden", false));
  }
  // One row stands for the pair in both directions, with the smaller id first, so Icw(a, b) and
  // Icw(b, a) would write the same ids.
  void Icw(qint64 a, qint64 b) {
    Add("ICWs", DatabaseRow().Set("RelativeId1", std::min(a, b)).Set("RelativeId2", std::max(a, b)).Set("cMs", 30));
  }
  // The profile's tree: the couple Smith-Jones (6 and 7) above the mother
  // 3, with the grandparents' own parents; two relatives with confirmed
  // segments of the group, two family-group relatives who share matches.
  void Fill() {
    // The profile person is a relative too: tree entries and matches refer to this id, while the
    // links to other relatives refer to the profile's id.
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Profile Person").Set("DataSource", 1));
    profile =
        Add("Profiles", DatabaseRow().Set("Name", "Profile Person").Set("RelativeId", own).Set("ProfileOrder", 1));
    Entry(own, 1, "Profile Person", "Doe-Smith", 1970);
    Entry(own, 2, "Dan Doe", "Doe-Roe", 1940);
    // The group on an entry names the couple above it: entry 3 carries Smith-Jones for John Smith
    // (6) and Ann Jones (7). The groups of 6 and 7 in turn, Smith-Brown and Jones-Hill, are the
    // ones expected as associated with Smith-Jones.
    Entry(own, 3, "Mary Smith", "Smith-Jones", 1942);
    Entry(own, 6, "John Smith", "Smith-Brown", 1910);
    Entry(own, 7, "Ann Jones", "Jones-Hill", 1912);
    Entry(own, 12, "Old Smith", "", 1880);
    cousin = Relative("Carl Cousin", "M");
    second = Relative("Sara Second", "M");
    Entry(cousin, 1, "Carl Cousin");
    Entry(cousin, 2, "Carl Father", "", 1945);
    // The shared couple sits at entry 4 of the cousin's tree, so the line down from it runs 4, 2,
    // 1. The report test expects the grandfather and then the father under the cousin's name.
    Entry(cousin, 4, "Carl Grandfather", "Smith-Jones", 1915);
    Segment(cousin, 9, 10, 40, "Smith-Jones", true);
    // Unconfirmed and without a group. It overlaps Sara's segment on chromosome 10 (8 to 30) and
    // yet must stay out of the segment list.
    Segment(cousin, 10, 5, 25, "", false);
    // Upper case on purpose: the group has to match smith-brown regardless of case, while the list
    // still shows it as stored.
    Segment(second, 10, 8, 30, "SMITH-BROWN", true);
    Segment(second, 9, 12, 35, "Smith-Jones", true);
    // Fay and Gus differ in side and in the case of the family group, and both must still be
    // listed for Smith-Jones.
    fam1 = Relative("Fay First", "M", 5, "Smith-Jones");
    fam2 = Relative("Gus Second", "P", 5, "smith-jones");
    // Status 4, against 5 for Fay and Gus, makes Hal the one who drops out when MRCAOnly is
    // checked. His family group is the associated Jones-Hill, not Smith-Jones itself.
    shared = Relative("Hal Shared", "M", 4, "Jones-Hill");
    // The three pairs close a triangle, so each of the three matches both of the others.
    Icw(fam1, fam2);
    Icw(fam1, shared);
    Icw(fam2, shared);
  }
  // Takes the user's way in: select the group's row on the Ancestors page, then run its menu
  // entry. A failed ASSERT here leaves just this helper, so a caller that must stop as well wraps
  // the call in ASSERT_NO_FATAL_FAILURE.
  void OpenFromAncestors(const QString& group) {
    frame->SelectPage(Page::Ancestors);
    QApplication::processEvents();
    AhnentafelContainer* list = frame->AncestorPage()->Ancestors;
    // Column 7 holds the group as it is displayed, so the comparison is case-sensitive. The loop
    // runs on after a hit, so the last matching row would win; with no match the list's selection
    // stays as it was.
    for (int r = 0; r < list->RelativeListBox->RowCount(); ++r)
      if (list->RelativeListBox->Cell(r, 7) == group) list->RelativeListBox->SetListIndex(r);
    ASSERT_TRUE(list->RelativeListBox_ContextualMenuAction("Parental Confirmation"));
    QApplication::processEvents();
  }
  // Another profile in the selector (*other, in *row), and the report of
  // the first one opened with text typed into it.
  void ChangeTheReportBesideAnotherProfile(qint64* other, int* row) {
    *other = Add("Profiles", DatabaseRow().Set("Name", "Other").Set("RelativeId", cousin).Set("ProfileOrder", 2));
    // The profile was added straight to the database, so the selector has to be loaded again
    // before it can offer it.
    window->LoadProfileNames();
    ASSERT_NO_FATAL_FAILURE(OpenFromAncestors("Smith-Jones"));
    QTextCursor c(page->Narrative->document());
    c.movePosition(QTextCursor::End);
    c.insertText("Both lines meet in Leeds");
    ASSERT_TRUE(page->hasChanged);
    *row = frame->myProfile()->findData(*other);
    // findData gives -1 for an id that the selector does not hold.
    ASSERT_GE(*row, 0);
  }
  static QStringList Column(ui::ListBox* list, int column) {
    QStringList out;
    for (int r = 0; r < list->RowCount(); ++r) out << list->Cell(r, column);
    return out;
  }
  // Separators become "-", the same mark that SegmentMenuCaptions uses, so a built menu can be
  // compared with a plain list of texts.
  static QStringList MenuTexts(QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
  }
  QString Text() const { return page->Narrative->toPlainText(); }
  // Sends press and release to the middle of the widget, so the button goes through its real mouse
  // handling. The release reports no button still held, as a real one does. Events are processed
  // afterwards so that queued effects are in place before the checks.
  void Click(QWidget* w) {
    const QPoint at(w->width() / 2, w->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
  }

  std::unique_ptr<TestProject> project;
  // Stands in for the user at message boxes. Answers must be set before the step that asks:
  // yesNoAnswers takes true for Yes, and askAnswers takes 0 for Save, 1 for Discard and 2 for
  // Cancel.
  MessageRecorder messages;
  // Owned by the window's frame, not by the fixture.
  ConfirmAncestorsControl* page = nullptr;
  qint64 own = -1, profile = -1, cousin = -1, second = -1, fam1 = -1, fam2 = -1, shared = -1;
};

// Opening must build a heading for the couple without marking the report as changed or storing
// anything, and the lists must hold what the tree and the confirmed segments imply.
TEST_F(ConfirmationPageTest, OpensFromTheAncestorsPageOnTheCouple) {
  OpenFromAncestors("Smith-Jones");
  EXPECT_EQ(frame->CurrentPage(), Page::Confirmation);
  EXPECT_EQ(frame->PageName()->text(), "Parental Confirmation");
  // The page keeps the group in lower case for comparing, while the title below shows it as
  // written in the tree.
  EXPECT_EQ(page->GroupName, "smith-jones");
  EXPECT_EQ(page->GrpTitle->text(), "Smith-Jones");
  EXPECT_EQ(page->AncestorName->text(), "Mary Smith");
  EXPECT_EQ(page->GroupNames, (QStringList{"smith-jones", "smith-brown", "jones-hill"}));
  EXPECT_EQ(Text(), "Smith-Jones\nMary Smith\nDNA Confirmation\n\n");
  EXPECT_FALSE(page->hasChanged);
  // -1 stands for a report that has no row in Narratives yet.
  EXPECT_EQ(page->NarrativeId, -1);
  // The lists shorten the first name to its initial, so "Carl Cousin" appears as "C Cousin".
  EXPECT_EQ(Column(page->RelativeListBox, 0), (QStringList{"C Cousin", "S Second"}));
  EXPECT_FALSE(page->MRCAOnly->isVisible());
  EXPECT_EQ(Db()->Select("Select count(*) from Narratives")->ColumnAt(0).IntegerValue(), 0);

  // The associated groups do not depend on what the Ancestors list shows.
  ui::ListBox* ancestors = frame->AncestorPage()->Ancestors->RelativeListBox;
  // The Ancestors list is cut to at most three rows before the page is opened again, so the same
  // three groups can come back only if they are not read from the rows in view.
  frame->SelectPage(Page::Ancestors);
  while (ancestors->RowCount() > 3) ancestors->RemoveRow(ancestors->RowCount() - 1);
  OpenFromAncestors("Smith-Jones");
  EXPECT_EQ(page->GroupNames, (QStringList{"smith-jones", "smith-brown", "jones-hill"}));

  // Selecting a relative lists the triangulated segments by chromosome.
  page->RelativeListBox->SetListIndex(0);
  QApplication::processEvents();
  // Selecting Carl brings in Sara's segments too. On chromosome 9 his 10 to 40 and her 12 to 35
  // overlap; on 10 just her confirmed segment appears, as his is not confirmed.
  EXPECT_EQ(Column(page->SegmentListBox, 3), (QStringList{"9", "9", "10"}));
  EXPECT_EQ(Column(page->SegmentListBox, 0), (QStringList{"C Cousin", "S Second", "S Second"}));
  EXPECT_EQ(page->SegmentListBox->Cell(2, 1), "SMITH-BROWN");

  // A double click opens the relative page on the relative.
  page->SegmentListBox->SetListIndex(1);
  page->SegmentListBox->DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  // Row 1 is Sara's segment on chromosome 9, so the relative opened must come from the row clicked
  // and not from Carl, who is still selected in the other list.
  EXPECT_EQ(frame->RelativePage()->RelativeId, second);
}

// Checks the menu rule as a plain function, without a window menu. A menu can be allowed and still
// have no captions of its own, as in the second case, so the flag and the texts are checked
// separately.
TEST_F(ConfirmationPageTest, SegmentMenuByTable) {
  struct Case {
    bool family, selected, onRow;
    bool show;
    QStringList items;
  };
  // With no relative selected the menu is held back. With a selection but the pointer off the rows
  // it is allowed with an empty list. Family mode loses the DNA segments entry.
  const std::vector<Case> cases = {
      {false, false, true, false, {}},
      {false, true, false, true, {}},
      {false,
       true,
       true,
       true,
       {"Add Selected Relatives to Report", "Add Selected DNA Segments to Report", "-",
        "Add Comments Section to Report"}},
      {true, true, true, true, {"Add Selected Relatives to Report", "-", "Add Comments Section to Report"}},
  };
  for (const Case& k : cases) {
    // Starts as the opposite of the expected value, so the check fails if the function leaves the
    // flag untouched.
    bool show = !k.show;
    EXPECT_EQ(ConfirmAncestorsControl::SegmentMenuCaptions(k.family, k.selected, k.onRow, &show), k.items);
    EXPECT_EQ(show, k.show);
  }
}

// A report of four sections, saved, read back after the program starts
// again: the same text, styles and alignments.
TEST_F(ConfirmationPageTest, AReportSurvivesARestart) {
  // The signature section takes its name from this option, so it has to be set before "Signature"
  // is chosen.
  App().Options->myName = "Jane Researcher";
  OpenFromAncestors("Smith-Jones");
  page->RelativeListBox->SetListIndex(0);
  QApplication::processEvents();
  page->SegmentListBox->SetListIndex(0);
  ASSERT_TRUE(page->SegmentListBox_ContextualMenuAction("Add Selected Relatives to Report"));
  ASSERT_TRUE(page->SegmentListBox_ContextualMenuAction("Add Selected DNA Segments to Report"));
  ASSERT_TRUE(page->RelativeListBox_ContextualMenuAction("Add Relative List to Report"));
  ASSERT_TRUE(page->SegmentListBox_ContextualMenuAction("Add Comments Section to Report"));
  ASSERT_TRUE(page->Narrative_ContextualMenuAction("Signature"));
  EXPECT_TRUE(page->hasChanged);
  // Each person's lines run from the couple downwards: Mary (3) below John and Ann (6 and 7), then
  // Carl's grandfather (4) and father (2). Entry 1, the person, is not repeated among the
  // ancestors.
  EXPECT_TRUE(
      Text().contains("Triangulated Relatives\n\nP Person\tJohn Smith m. Ann Jones\n"
                      "\t\tMary Smith (1942-0) \n\nC Cousin\tCarl Cousin note\n"
                      "\t\tCarl Grandfather (1915-0) \n\t\tCarl Father (1945-0) \n\n"));
  EXPECT_TRUE(Text().contains("\nJane Researcher\n"));

  // A bold, underlined, right-aligned line of the user's own.
  QTextCursor c(page->Narrative->document());
  c.movePosition(QTextCursor::End);
  c.insertText("My own line\n");
  page->Narrative->setTextCursor(c);
  // The result is used directly as the index of the last paragraph, with nothing subtracted;
  // paragraphs are numbered from 0.
  const int n = SD::ParagraphCount(*page->Narrative->document());
  // Bold and underline are switched on here, and the middle flag stays off. Lines at the end of
  // the test look for these two after the restart.
  SD::SwitchOn(*page->Narrative->document(), SD::Paragraph(*page->Narrative->document(), n), true, false, true);
  SD::SetAlignment(*page->Narrative->document(), n, "R");
  // Compared as the reader gives it back: runs of one format are merged.
  auto normal = [](const QString& rtf) {
    QTextDocument d;
    Rtf::FromRtf(rtf, d);
    return Rtf::ToRtf(d);
  };
  const QString before = normal(Rtf::ToRtf(*page->Narrative->document()));
  // Alignments are compared in their own encoded form, next to the RTF, so a loss in either shows
  // up.
  const QString alignments = SD::NarrativeAlignments::Encode(*page->Narrative->document());

  page->btnSave_MouseUp();
  EXPECT_EQ(page->Msg->text(), "Narrative Saved");
  EXPECT_FALSE(page->hasChanged);
  const qint64 id = page->NarrativeId;
  ASSERT_GT(id, 0);

  Restart();
  OpenFromAncestors("Smith-Jones");
  // The same id shows that the page found the stored report again and did not begin a new one.
  EXPECT_EQ(page->NarrativeId, id);
  EXPECT_FALSE(page->hasChanged);
  EXPECT_EQ(Rtf::ToRtf(*page->Narrative->document()), before);
  EXPECT_EQ(SD::NarrativeAlignments::Encode(*page->Narrative->document()), alignments);
  EXPECT_TRUE(Text().endsWith("My own line\n"));
  QTextDocument& doc = *page->Narrative->document();
  const int last = SD::ParagraphCount(doc);
  EXPECT_EQ(SD::AlignmentLetter(doc, last), 'R');
  QTextCursor at(&doc);
  // A text cursor reports the format of the character before it, so it must stand one past the
  // start to describe the first letter of the line.
  at.setPosition(SD::Paragraph(doc, last).start + 1);
  EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
  EXPECT_TRUE(at.charFormat().fontUnderline());
}

// The segment table as laid out in the text area: the heading on one line,
// and every value of a row at its heading's place.
TEST_F(ConfirmationPageTest, TheSegmentTableLinesUpUnderItsHeading) {
  // Checks positions on the laid-out page, since tabs that look right in the text can still put a
  // long value past its column.
  OpenFromAncestors("Smith-Jones");
  page->RelativeListBox->SetListIndex(0);
  QApplication::processEvents();
  ASSERT_EQ(page->SegmentListBox->RowCount(), 3);
  // All three rows are selected, so the table includes the longest group name beside the others.
  for (int r = 0; r < 3; ++r) page->SegmentListBox->SetSelected(r, true);
  ASSERT_TRUE(page->SegmentListBox_ContextualMenuAction("Add Selected DNA Segments to Report"));
  QApplication::processEvents();

  QTextDocument& doc = *page->Narrative->document();
  // The x of each tab-separated item of a block, empty items left out.
  auto columns = [&doc](const QTextBlock& b) {
    // Asking for the block's rectangle makes the document layout reach this block; its lines could
    // otherwise not yet exist when they are read below.
    doc.documentLayout()->blockBoundingRect(b);
    std::vector<std::pair<QString, qreal>> out;
    const QString text = b.text();
    int at = 0;
    for (const QString& item : text.split('\t')) {
      // Two tabs in a row give an empty item, which has no text to place. It still counts towards
      // the position: in "Name\t\tGroup" the items start at 0, 5 and 6, and the one at 5 is left
      // out.
      if (!item.isEmpty()) {
        const QTextLine line = b.layout()->lineForTextPosition(at);
        // -1 marks an item that lies on no laid-out line, which cannot agree with a real column
        // place.
        out.emplace_back(item, line.isValid() ? line.cursorToX(at) : -1);
      }
      at += item.size() + 1;
    }
    return out;
  };
  QTextBlock heading = doc.begin();
  while (heading.isValid() && !heading.text().startsWith("Name\t")) heading = heading.next();
  ASSERT_TRUE(heading.isValid());
  EXPECT_EQ(heading.text(), "Name\t\tGroup\t\tSide\tChr\tStart\tEnd\tcMs\tComments");
  // One line means that the heading has not wrapped; cursorToX counts within a line, so places on
  // a wrapped line could not be compared.
  EXPECT_EQ(heading.layout()->lineCount(), 1);
  const auto head = columns(heading);
  ASSERT_EQ(head.size(), 8u);
  int rows = 0;
  // The table ends at the first empty paragraph.
  for (QTextBlock b = heading.next(); b.isValid() && !b.text().isEmpty(); b = b.next(), ++rows) {
    const auto row = columns(b);
    // Seven values against eight headings, because the comments are empty. As Comments is the last
    // column, the remaining values still pair with the headings by index.
    ASSERT_EQ(row.size(), 7u) << b.text().toStdString();
    EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
    for (size_t c = 0; c < row.size(); ++c)
      EXPECT_NEAR(row[c].second, head[c].second, 0.5)
          << head[c].first.toStdString() << " / " << row[c].first.toStdString();
  }
  EXPECT_EQ(rows, 3);
}

TEST_F(ConfirmationPageTest, FamilyGroupModeAndSharedMatches) {
  OpenFromAncestors("Smith-Jones");
  page->btnFamilyGroup->setChecked(true);
  QApplication::processEvents();
  EXPECT_TRUE(page->byFamilyGroup);
  EXPECT_TRUE(page->MRCAOnly->isVisible());
  EXPECT_EQ(Column(page->RelativeListBox, 0), (QStringList{"F First", "G Second"}));
  // Width 0 hides the columns that matter just for segments. What stays visible is columns 0 and 1
  // and the last one, 7, which holds the note.
  EXPECT_EQ(page->SegmentListBox->ColumnWidths(), "25%, 20%, 0, 0, 0, 0, 0,*");

  page->RelativeListBox->SetSelected(0, true);
  page->RelativeListBox->SetSelected(1, true);
  QApplication::processEvents();
  EXPECT_EQ(page->SegTitle->text(), "Family Group Relatives Mutually ICW Each Other");
  // Mutual matches of each other, and Hal of both, by ascending id; Hal's
  // family group is associated too.
  EXPECT_EQ(Column(page->SegmentListBox, 0), (QStringList{"F First", "G Second", "H Shared"}));
  EXPECT_EQ(page->SegmentListBox->Cell(2, 7), "Hal Shared note");
  page->MRCAOnly->setChecked(true);  // Hal has status 4
  // Fay and Gus have status 5 and stay. The filter must act at once on the relatives already
  // selected, and unchecking it must bring Hal back.
  EXPECT_EQ(Column(page->SegmentListBox, 0), (QStringList{"F First", "G Second"}));
  page->MRCAOnly->setChecked(false);
  EXPECT_EQ(page->SegmentListBox->RowCount(), 3);

  // Back to segment mode: both lists start again.
  page->btnDNASegment->setChecked(true);
  QApplication::processEvents();
  EXPECT_FALSE(page->MRCAOnly->isVisible());
  EXPECT_EQ(page->SegmentListBox->RowCount(), 0);
  EXPECT_EQ(page->SegTitle->text(), "DNA Segments Shared with Associated Groups");
}

// The same steps while a statement beside the window holds the connection:
// each list is read once it is back, without a word of the loan.
TEST_F(ConfirmationPageTest, TheListsAskedForDuringALoanAreReadOnceItIsBack) {
  OpenFromAncestors("Smith-Jones");
  // Waits until the program's own work has given the connection back, so each loan that follows is
  // the one the test makes.
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  const QStringList bySegment = Column(page->RelativeListBox, 0);
  messages->shown.clear();
  // The button is pressed while the connection is away, so the page cannot read at that moment.
  // The wait after it succeeds only if the page remembers the request and fills the list later.
  WhileLent([&] { page->btnFamilyGroup->setChecked(true); });
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return Column(page->RelativeListBox, 0) == QStringList({"F First", "G Second"});
  }));
  // Both selections fall into one loan, and the list must reflect the two together: three rows, as
  // without a loan.
  WhileLent([&] {
    page->RelativeListBox->SetSelected(0, true);
    page->RelativeListBox->SetSelected(1, true);
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return page->SegmentListBox->RowCount() == 3; }));
  WhileLent([&] { page->MRCAOnly->setChecked(true); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return Column(page->SegmentListBox, 0) == QStringList({"F First", "G Second"}); }));
  WhileLent([&] { page->btnDNASegment->setChecked(true); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return Column(page->RelativeListBox, 0) == bySegment; }));
  // Guards the comparison above, which two empty lists would also satisfy.
  EXPECT_FALSE(bySegment.isEmpty());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// Follows one report through each way of losing it: going back, opening another group, a failed
// save and a profile change.
TEST_F(ConfirmationPageTest, UnsavedReportsAreNotDroppedUnasked) {
  OpenFromAncestors("Smith-Jones");
  // Spell marks are no change.
  for (QObject* child : page->Narrative->document()->children())
    if (auto* h = qobject_cast<QSyntaxHighlighter*>(child)) h->rehighlight();
  EXPECT_FALSE(page->hasChanged);
  // Leaving and returning gives Back a page to go to. Nothing has been typed yet, so this must
  // pass without a question.
  frame->SelectPage(Page::Relative);
  frame->SelectPage(Page::Confirmation);
  QTextCursor c(page->Narrative->document());
  c.movePosition(QTextCursor::End);
  c.insertText("typed");
  EXPECT_TRUE(page->hasChanged);

  // Back asks, and No stays.
  messages->yesNoAnswers = {false};
  frame->BackForward(true);
  EXPECT_EQ(frame->CurrentPage(), Page::Confirmation);
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.back().title, "Narrative Changed");

  // Opening on another group asks too; No keeps the report.
  messages->yesNoAnswers = {false};
  page->AddGroups(2);
  EXPECT_EQ(page->GroupName, "smith-jones");
  EXPECT_TRUE(Text().endsWith("typed"));
  EXPECT_EQ(messages->shown.back().message, "Narrative has changed.  Do you want to close without saving?");

  // A style change alone counts as a change.
  messages->yesNoAnswers = {true};
  // Yes drops the typed text and loads a report afresh, so the flag starts clear for the next
  // check.
  page->AddGroups(3);
  EXPECT_FALSE(page->hasChanged);
  QTextCursor all(page->Narrative->document());
  all.select(QTextCursor::Document);
  page->Narrative->setTextCursor(all);
  // The entire text is selected and just its style changes, so the flag cannot be set by an edit
  // of the words.
  page->btnItilac_MouseUp();
  EXPECT_TRUE(page->hasChanged);

  // A failed save keeps the text and the flag.
  Db()->Execute("Create Trigger failing Before Insert on Narratives Begin Select Raise(Abort, 'injected'); End");
  page->btnSave_MouseUp();
  EXPECT_TRUE(page->hasChanged);
  EXPECT_NE(page->Msg->text(), "Narrative Saved");
  // The message starts with the handler's name, which ties the error to the save and not to some
  // other statement.
  EXPECT_TRUE(messages->Texts().last().startsWith("btnSave_MouseUp Database Error"));
  EXPECT_EQ(frame->CurrentPage(), Page::Confirmation);

  // A profile change empties the page without a question and leaves it.
  const size_t asked = messages->shown.size();
  // The report still counts as changed after the failed save, so this shows that the page itself
  // does not ask here; the question belongs to the step that chooses the profile.
  page->OnProfileChange();
  EXPECT_EQ(frame->CurrentPage(), Page::Ancestors);
  EXPECT_TRUE(Text().isEmpty());
  EXPECT_EQ(page->NarrativeId, -1);
  EXPECT_EQ(messages->shown.size(), asked);
  // With the page emptied there is no report to store, and the handler says so in the page's
  // message line.
  page->btnSave_MouseUp();
  EXPECT_EQ(page->Msg->text(), "Add narrative before saving");
}

// Another profile chosen with the report changed asks as the close does:
// Cancel keeps the profile, the page and the text; Discard switches.
TEST_F(ConfirmationPageTest, ChoosingAnotherProfileAsksForTheChangedReport) {
  qint64 other = -1;
  int otherRow = -1;
  ASSERT_NO_FATAL_FAILURE(ChangeTheReportBesideAnotherProfile(&other, &otherRow));
  QComboBox* selector = frame->myProfile();

  messages->askAnswers = {2};
  selector->setCurrentIndex(otherRow);
  QApplication::processEvents();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Narrative Changed");
  EXPECT_EQ(App().Main().CurrentProfile()->Id, profile);
  // The selector had already moved to the other row, so Cancel has to set it back, or it would
  // name a profile that is not open.
  EXPECT_EQ(selector->currentData().toLongLong(), profile);
  EXPECT_EQ(frame->CurrentPage(), Page::Confirmation);
  EXPECT_TRUE(page->hasChanged);
  EXPECT_TRUE(Text().endsWith("Both lines meet in Leeds"));

  messages->askAnswers = {1};
  selector->setCurrentIndex(otherRow);
  QApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking(); }));
  // Two in total: one question for each attempt, none repeated by the selector being set back
  // after Cancel.
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(App().Main().CurrentProfile()->Id, other);
  EXPECT_EQ(frame->CurrentPage(), Page::Ancestors);
  EXPECT_TRUE(Text().isEmpty());
  // Discard must not leave a stored report behind.
  EXPECT_EQ(Db()->Select("Select count(*) from Narratives")->ColumnAt(0).IntegerValue(), 0);
}

// Another profile chosen with the report changed while a routine holds the
// project: the save could not be stored, so the switch is refused in plain
// words before its question, the profile, the page and the text kept; once
// the routine has ended, the switch asks and Save stores the report.
TEST_F(ConfirmationPageTest, ChoosingAnotherProfileDuringARoutineIsRefusedBeforeItsQuestion) {
  qint64 other = -1;
  int otherRow = -1;
  ASSERT_NO_FATAL_FAILURE(ChangeTheReportBesideAnotherProfile(&other, &otherRow));
  QComboBox* selector = frame->myProfile();
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));

  bool fail = false;
  // The runner belongs to the options page and is kept here so that the end of its routine can be
  // awaited.
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  // The routine keeps running until fail is set. It refers to this local variable, so the test
  // waits for the runner to end before going on.
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  messages->shown.clear();
  messages->askAnswers = {0};  // Save, were it asked
  selector->setCurrentIndex(otherRow);
  QApplication::processEvents();
  // The entire list is compared, so a question asked before or after the refusal would fail here
  // too.
  EXPECT_EQ(messages->Texts(), QStringList{"Other work on the database is running, try again when it finishes"});
  EXPECT_EQ(App().Main().CurrentProfile()->Id, profile);
  EXPECT_EQ(selector->currentData().toLongLong(), profile);
  EXPECT_EQ(frame->CurrentPage(), Page::Confirmation);
  EXPECT_TRUE(page->hasChanged);
  EXPECT_TRUE(Text().endsWith("Both lines meet in Leeds"));
  fail = true;
  // Both are awaited: the program must no longer count a routine as running, and the runner itself
  // must have stopped.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));

  // The refusal is cleared so that the first message recorded from here on must be the question.
  messages->shown.clear();
  messages->askAnswers = {0};
  selector->setCurrentIndex(otherRow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return App().Main().CurrentProfile()->Id == other; }));
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown[0].title, "Narrative Changed");
  EXPECT_FALSE(messages->Texts().contains("Other work on the database is running, try again when it finishes"));
  RowSetPtr stored = Db()->Select("Select count(*) from Narratives");
  ASSERT_TRUE(stored && !stored->IsEmpty());
  EXPECT_EQ(stored->ColumnAt(0).IntegerValue(), 1);
}

// Another profile chosen with the report changed during a short commit
// beside the window, whose hold outlives its loan a moment: nothing is
// asked or switched while the hold lasts; once it has gone, the switch
// asks and Save stores the report.
TEST_F(ConfirmationPageTest, ChoosingAnotherProfileDuringACommitBesideTheWindowAsksOnceItHasGone) {
  qint64 other = -1;
  int otherRow = -1;
  ASSERT_NO_FATAL_FAILURE(ChangeTheReportBesideAnotherProfile(&other, &otherRow));
  QComboBox* selector = frame->myProfile();
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  auto reports = [] { return Db()->Select("Select count(*) from Narratives")->ColumnAt(0).IntegerValue(); };
  messages->shown.clear();
  messages->askAnswers = {0};  // Save
  {
    // Separates the two stages of a commit: Release gives the connection back, while the hold on
    // the project lasts until EndHold.
    CommitLoan commit;
    commit.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return commit.Lent(); }));
    // Chosen while the connection is still lent, so the page cannot yet carry out the switch.
    selector->setCurrentIndex(otherRow);
    commit.Release();
    bool drained = false;
    // This callback runs when the loan is back, so waiting for it gives the postponed choice a
    // chance to act. That nothing has been asked by then shows that the hold alone still stops it.
    AfterLoan(frame, [&] { drained = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }));
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
    EXPECT_EQ(App().Main().CurrentProfile()->Id, profile);
    EXPECT_EQ(reports(), 0);
    // No new choice is made after this: the one made during the loan must go ahead by itself.
    commit.EndHold();
    ASSERT_TRUE(QTest::qWaitFor([&] { return App().Main().CurrentProfile()->Id == other; }));
  }
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(messages->shown[0].title, "Narrative Changed");
  EXPECT_EQ(reports(), 1);
}

// Closing with the report changed asks Save / Discard / Cancel; a Save
// that cannot store it keeps the program open with the text, and the next
// close stores it.
TEST_F(ConfirmationPageTest, ClosingAsksForTheChangedReport) {
  OpenFromAncestors("Smith-Jones");
  QTextCursor c(page->Narrative->document());
  c.movePosition(QTextCursor::End);
  c.insertText("Both lines meet in Leeds");
  ASSERT_TRUE(page->hasChanged);

  // The trigger makes each insert into Narratives fail inside the database, so the save runs its
  // real path up to the error.
  Db()->Execute("Create Trigger failing Before Insert on Narratives Begin Select Raise(Abort, 'injected'); End");
  messages->askAnswers = {0};
  window->close();
  // At least two messages: the question, then the error from the save that the answer started.
  ASSERT_GE(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[0].kind, "ask");
  EXPECT_EQ(messages->shown[0].title, "Narrative Changed");
  EXPECT_EQ(messages->shown[0].message, "Narrative has changed.  Do you want to save it before closing?");
  EXPECT_TRUE(messages->Texts().last().startsWith("btnSave_MouseUp Database Error"))
      << messages->Texts().last().toStdString();
  EXPECT_FALSE(window->QuitRequested());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(page->hasChanged);
  EXPECT_TRUE(Text().endsWith("Both lines meet in Leeds"));

  // With the trigger gone the same text can be stored, which shows that the failed attempt lost
  // nothing.
  ASSERT_TRUE(Db()->Execute("Drop Trigger failing"));
  messages->shown.clear();
  messages->askAnswers = {0};
  window->close();
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join(" | ").toStdString();
  EXPECT_TRUE(window->QuitRequested());
  // Reads the report through a second connection opened on the project's file, so the check does
  // not rest on the connection of a program that is quitting.
  Database db;
  ASSERT_TRUE(db.Open(project->Path(), App().eKey));
  RowSetPtr rs = db.Select("Select Narrative from Narratives");
  ASSERT_TRUE(rs && !rs->IsEmpty());
  QTextDocument stored;
  // The column holds RTF, where the sentence may be broken up by formatting, so it is turned into
  // a document before its words are looked for.
  Rtf::FromRtf(rs->ColumnAt(0).StringValue(), stored);
  EXPECT_TRUE(stored.toPlainText().contains("Both lines meet in Leeds"));
  // Set back by hand so that the teardown does not meet a program that is still marked as closing.
  App().isClosing = false;
}

TEST_F(ConfirmationPageTest, TheTextAreaKeepsItsSelectionAndTypesTabs) {
  OpenFromAncestors("Smith-Jones");
  ui::RichTextArea* area = page->Narrative;
  EXPECT_EQ(area->focusPolicy(), Qt::ClickFocus);
  // Tab has to be typed into the report, whose tables are built with tabs, and must not move the
  // focus.
  EXPECT_FALSE(area->tabChangesFocus());
  EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  QTextCursor c(area->document());
  c.setPosition(0);
  // Positions 0 to 5 cover "Smith" in the title line.
  c.setPosition(5, QTextCursor::KeepAnchor);
  area->setTextCursor(c);
  area->setFocus();
  // A real click, because the risk is in the mouse handling: a button that took the selection away
  // would have nothing left to underline.
  Click(page->btnUnderline);
  EXPECT_EQ(area->textCursor().selectionStart(), 0);
  EXPECT_EQ(area->textCursor().selectionEnd(), 5);
  EXPECT_TRUE(area->textCursor().charFormat().fontUnderline());
  Click(page->btnRight);
  // The alignment applies to the paragraph holding the selection, here the title at index 0.
  EXPECT_EQ(SD::AlignmentLetter(*area->document(), 0), 'R');

  QTextCursor end(area->document());
  end.movePosition(QTextCursor::End);
  area->setTextCursor(end);
  // The event carries the tab as its text as well, as a real key press does.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
  QApplication::sendEvent(area, &tab);
  EXPECT_TRUE(Text().endsWith("\t"));

  // The page's own menu, never Qt's edit menu.
  std::unique_ptr<QMenu> menu = area->BuildContextualMenu({10, 10});
  EXPECT_EQ(MenuTexts(*menu), QStringList{"Signature"});

  page->AncestorName->setText("Mary \"Polly\" Smith");
  // The name is checked when a key is released. Another key leaves the quotes alone; the quote key
  // removes every one in the field, not just the last typed.
  page->AncestorName_KeyUp("a");
  EXPECT_EQ(page->AncestorName->text(), "Mary \"Polly\" Smith");
  page->AncestorName_KeyUp("\"");
  EXPECT_EQ(page->AncestorName->text(), "Mary Polly Smith");
}

TEST_F(ConfirmationPageTest, DeleteAsksAndGoesBackToTheAncestors) {
  OpenFromAncestors("Smith-Jones");
  // Nothing has been typed, so this also shows that an unchanged report can be saved; there must
  // be a row before deleting can be checked.
  page->btnSave_MouseUp();
  const qint64 id = page->NarrativeId;
  messages->yesNoAnswers = {false};
  page->btnDelete_MouseUp();
  EXPECT_EQ(frame->CurrentPage(), Page::Confirmation);
  // No must keep both the page and the row.
  EXPECT_EQ(Db()->Select("Select count(*) from Narratives")->ColumnAt(0).IntegerValue(), 1);
  messages->yesNoAnswers = {true};
  page->btnDelete_MouseUp();
  EXPECT_EQ(frame->CurrentPage(), Page::Ancestors);
  EXPECT_EQ(Db()->Select("Select count(*) from Narratives")->ColumnAt(0).IntegerValue(), 0);
  EXPECT_EQ(page->NarrativeId, id);
  EXPECT_EQ(messages->shown.back().title, "Delete Document?");
}

}  // namespace
