/*
 * Tests the research notes of a relative, in the panel on the real relative page and in the window
 * that replaces text in notes. Tests store dated pages, load the relative through the page, then
 * type, change pages or use the buttons, and compare the text area and the page strip with the
 * RelativeNotes table. Typed text stays in the panel until SaveNotes or an action that saves
 * first, so most checks are about when it reaches the table and in which page.
 */
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTest>

#include "TestSupport.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/RelativePageData.h"
#include "pages/notes/NotesContainer.h"
#include "pages/notes/NotesReplace.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/LoanBeside.h"
#include "shell/ShellFixture.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"

namespace {

class NotesPanelTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    own = AddRelative("Profile Person");
    profile = Add("Profiles",
                  DatabaseRow().Set("Name", "Profile Person").Set("ProfileInitials", "PP").Set("RelativeId", own));
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    // With this option on, a change of status also concerns the notes, so it is off unless a test
    // turns it on.
    App().Options->AddStatusToNote = false;
    page = frame->RelativePage();
    notes = page->RelativeResearch;
    frame->SelectPage(Page::Relative);
  }
  qint64 AddRelative(const QString& name) {
    return Add("Relatives", DatabaseRow()
                                .Set("RelativeName", name)
                                .Set("DataSource", 1)
                                .Set("Status", 0)
                                .Set("StatusDate", "2025-03-14")
                                .Set("isProfileRelative", false));
  }
  qint64 Linked(const QString& name) {
    const qint64 id = AddRelative(name);
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", id).Set("Side", "M"));
    return id;
  }
  // Both dates start out equal, so a later save shows as a DateUpdated that differs from
  // DateCreated. The name does not disturb Page::Relative in SetUp, since a name before :: is
  // looked up without regard to functions.
  qint64 Page(qint64 relativeId, const QString& created, const QString& text) {
    return Add("RelativeNotes", DatabaseRow()
                                    .Set("RelativeId", relativeId)
                                    .Set("DateCreated", created)
                                    .Set("DateUpdated", created)
                                    .Set("ResearchNotes", text));
  }
  QString Text(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString("<none>");
  }
  // The strip is a single row with one cell for each page, so its cells are read across the
  // columns.
  QStringList Strip() const {
    QStringList cells;
    for (int c = 0; c < notes->PageBox->ColumnCount(); ++c) cells << notes->PageBox->Cell(0, c);
    return cells;
  }
  // The creation dates rise with the page number, so "first" is cell 0 and "third", the newest, is
  // cell 2 and the page shown on loading.
  qint64 ThreePages(const QString& name = "Ann") {
    const qint64 id = Linked(name);
    Page(id, "2024-01-01 10:00:00", "first");
    Page(id, "2024-02-01 10:00:00", "second");
    Page(id, "2024-03-01 10:00:00", "third");
    return id;
  }
  // Adds to the end of the text through a cursor, as an edit of the document, and leaves what is
  // already there in place.
  void Type(const QString& text) {
    QTextCursor c = notes->MyNotes->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(text);
  }
  static void Click(ui::CustomButton* b) { b->MouseUp(b, 1, 1); }

  MessageRecorder messages;
  qint64 own = -1;
  qint64 profile = -1;
  RelativeContainer* page = nullptr;
  NotesContainer* notes = nullptr;
};

TEST_F(NotesPanelTest, TheControlsOfThePanel) {
  EXPECT_EQ(notes->size(), QSize(525, 618));
  EXPECT_EQ(notes->NotesTitle->text(), "Add Research Notes");
  EXPECT_EQ(notes->addNotes->text(), "+");
  EXPECT_EQ(notes->addNotes->Help, "Add separator to bottom of notes");
  EXPECT_TRUE(notes->addNotes->font().bold() && notes->addNotes->font().italic());
  EXPECT_EQ(notes->btnDelete->Caption(), "Delete Page");
  EXPECT_EQ(notes->btnNewPage->Caption(), "Add New Page");
  EXPECT_TRUE(notes->MyNotes->tabChangesFocus());
  EXPECT_EQ(notes->MyNotes->palette().color(QPalette::Base), QColor(0xEC, 0xEC, 0xEC));
  // No spell marks on the surnames and places notes are made of.
  EXPECT_EQ(notes->MyNotes->document()->findChild<QSyntaxHighlighter*>(), nullptr);
  // Before a relative is loaded the strip has its columns but no row, so no page can be marked.
  EXPECT_EQ(notes->PageBox->ColumnCount(), 10);
  EXPECT_EQ(notes->PageBox->RowCount(), 0);
  EXPECT_TRUE(notes->PageBox->isHeaderHidden());
  EXPECT_TRUE(notes->ResizeMyControls1()->IsInitialised());
}

TEST_F(NotesPanelTest, ARelativeWithoutPagesGetsOneEmptyPage) {
  const qint64 id = Linked("Ann");
  page->LoadRelativeRecord(id, -1);
  RowSetPtr rs = Db()->Select("Select * from RelativeNotes where RelativeId = ?", {id});
  ASSERT_EQ(rs->RowCount(), 1);
  EXPECT_EQ(rs->Column("ResearchNotes").StringValue(), "");
  // The new page holds an empty text and not null, which the check before this one could not tell
  // apart.
  EXPECT_FALSE(rs->Column("ResearchNotes").IsNull());
  const QString created = rs->Column("DateCreated").StringValue();
  EXPECT_EQ(created, rs->Column("DateUpdated").StringValue());
  EXPECT_TRUE(QDateTime::fromString(created, "yyyy-MM-dd HH:mm:ss").isValid()) << created.toStdString();
  EXPECT_EQ(notes->NotesTitle->text(), "New Research Note");
  EXPECT_EQ(Strip(), QStringList{"1"});
  // The mark counts from 0 and the captions from 1: the page labelled "1" is index 0.
  EXPECT_EQ(notes->BoldPage(), 0);
  EXPECT_FALSE(notes->NoteChanged);
}

TEST_F(NotesPanelTest, ARelativeOpenedOnTheWayToAnotherTabGetsAPageOnlyForTypedText) {
  const qint64 id = Linked("Ann");
  page->RelativeTabs->setCurrentIndex(0);
  // Set around the load alone. While it is on, a relative without pages gets none; it is off again
  // before the text is typed and saved.
  notes->PassingThrough = true;
  page->LoadRelativeRecord(id, -1);
  notes->PassingThrough = false;
  EXPECT_EQ(Text("Select count(*) from RelativeNotes where RelativeId = ?", {id}), "0");
  // Text typed meanwhile is kept in a page of its own.
  Type("typed");
  notes->SaveNotes();
  // Joining all pages into one string checks their number and their text together: a second, empty
  // page would show as an extra "|".
  EXPECT_EQ(Text("Select group_concat(ResearchNotes, '|') from RelativeNotes where RelativeId = ?", {id}), "typed");
  EXPECT_EQ(Strip(), QStringList{"1"});
}

TEST_F(NotesPanelTest, PagesAreShownNewestFirstAndTheStripMovesTheBoldMark) {
  const qint64 id = ThreePages();
  page->LoadRelativeRecord(id, -1);
  EXPECT_EQ(notes->MyNotes->toPlainText(), "third");
  EXPECT_EQ(notes->NotesTitle->text(), "Research Notes (2024-03-01 10:00:00)");
  EXPECT_EQ(Strip(), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(notes->BoldPage(), 2);

  Type(" more");
  // Choosing another page first stores the text typed in the current one, so "third more" has to
  // be in the table although SaveNotes was not called.
  notes->PageBox_CellClick(0, 0);
  EXPECT_EQ(notes->MyNotes->toPlainText(), "first");
  EXPECT_EQ(notes->BoldPage(), 0);
  RowSetPtr third = Db()->Select("Select * from RelativeNotes where ResearchNotes = 'third more'");
  ASSERT_EQ(third->RowCount(), 1);
  EXPECT_EQ(third->Column("DateCreated").StringValue(), "2024-03-01 10:00:00");
  EXPECT_NE(third->Column("DateUpdated").StringValue(), "2024-03-01 10:00:00");

  // A page removed elsewhere: the next save writes nothing; a stale cell
  // shows the nearest page.
  Db()->Execute("Delete from RelativeNotes where ResearchNotes = 'first'");
  Type("lost");
  notes->SaveNotes();
  // The flag is cleared even though the page no longer exists, so the text is not offered for
  // saving again, and the count below shows that no new page was made for it.
  EXPECT_FALSE(notes->NoteChanged);
  EXPECT_EQ(Text("Select count(*) from RelativeNotes where RelativeId = ?", {id}), "2");
  // The strip still has three cells but two pages are left. Cell 2 is beyond the end, so the last
  // page, index 1, is shown.
  notes->PageBox_CellClick(0, 2);
  EXPECT_EQ(notes->MyNotes->toPlainText(), "third more");
  EXPECT_EQ(notes->BoldPage(), 1);
}

// Another page chosen while a statement beside the window holds the
// connection: the typed text is stored and the page shown once it is back,
// without a word of the loan.
TEST_F(NotesPanelTest, APageChosenDuringALoanIsShownOnceItIsBack) {
  const qint64 id = ThreePages();
  page->LoadRelativeRecord(id, -1);
  // The test starts from a free connection, so that the loan made below is the one the click
  // meets.
  ASSERT_TRUE(QTest::qWaitFor([] { return !Db()->IsLent(); }));
  ASSERT_EQ(notes->MyNotes->toPlainText(), "third");
  messages->shown.clear();
  Type(" more");
  WhileLent([&] { notes->PageBox_CellClick(0, 0); });
  // The click returns before anything can be read, so the page is waited for. By then the typed
  // text has been stored too, as the count below shows.
  EXPECT_TRUE(QTest::qWaitFor([&] { return notes->MyNotes->toPlainText() == "first"; }));
  EXPECT_EQ(notes->BoldPage(), 0);
  EXPECT_EQ(Text("Select count(*) from RelativeNotes where ResearchNotes = 'third more'"), "1");
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(NotesPanelTest, DeletingPagesAndRemovingBlanks) {
  const qint64 id = Linked("Ann");
  Page(id, "2024-01-01 10:00:00", "only");
  page->LoadRelativeRecord(id, -1);
  messages->yesNoAnswers = {false};
  Click(notes->btnDelete);
  EXPECT_EQ(Text("Select ResearchNotes from RelativeNotes where RelativeId = ?", {id}), "only");
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Delete Page?");
  EXPECT_EQ(messages->shown[0].message, "Do you want to delete this page from the Relative's research notes?");
  messages->yesNoAnswers = {true};
  Click(notes->btnDelete);
  // Deleting the last page leaves a fresh empty one in its place, so the count is still 1 while
  // the text is gone.
  EXPECT_EQ(Text("Select count(*) from RelativeNotes where RelativeId = ?", {id}), "1");
  EXPECT_EQ(Text("Select ResearchNotes from RelativeNotes where RelativeId = ?", {id}), "");
  EXPECT_EQ(notes->NotesTitle->text(), "New Research Note");

  // Without a page shown nothing is deleted.
  notes->NotesId = -1;
  messages->yesNoAnswers = {true};
  Click(notes->btnDelete);
  EXPECT_EQ(Text("Select count(*) from RelativeNotes where RelativeId = ?", {id}), "1");

  Db()->Execute("Delete from RelativeNotes");
  // Blanks with a tab and bare line breaks both count as blank. Both pages are removed and one
  // empty page is made, since the relative would otherwise have none.
  Page(id, "2024-01-01 10:00:00", "  \t ");
  Page(id, "2024-01-02 10:00:00", "\r\n\r\n");
  page->LoadRelativeRecord(id, -1);
  EXPECT_TRUE(notes->MyNotes_ContextualMenuAction("Remove Blank Pages"));
  EXPECT_EQ(Text("Select count(*) from RelativeNotes where RelativeId = ?", {id}), "1");
  EXPECT_EQ(Text("Select ResearchNotes from RelativeNotes where RelativeId = ?", {id}), "");
  EXPECT_EQ(Strip(), QStringList{"1"});

  Click(notes->btnNewPage);
  EXPECT_EQ(Text("Select count(*) from RelativeNotes where RelativeId = ?", {id}), "2");
  EXPECT_EQ(Strip(), (QStringList{"1", "2"}));
  EXPECT_EQ(notes->BoldPage(), 1);
}

TEST_F(NotesPanelTest, AFailedCountAddsNoPage) {
  const qint64 id = ThreePages();
  page->LoadRelativeRecord(id, -1);
  // Renaming the table makes the reads and writes of the panel fail while the stored pages stay
  // intact.
  Db()->Execute("Alter Table RelativeNotes Rename To RelativeNotesAway");
  notes->LoadNotes();
  // A failed count must not be taken for a count of zero, which would add an empty page. No page
  // is shown instead, and text typed in this state is not stored.
  EXPECT_EQ(notes->NotesId, -1);
  EXPECT_EQ(notes->MyNotes->toPlainText(), "");
  Type("typed");
  notes->SaveNotes();
  Db()->Execute("Alter Table RelativeNotesAway Rename To RelativeNotes");
  EXPECT_EQ(Text("Select group_concat(ResearchNotes, '|') from RelativeNotes where RelativeId = ?", {id}),
            "first|second|third");
  EXPECT_FALSE(messages->shown.empty());  // the read's own report
}

TEST_F(NotesPanelTest, NothingTypedIsLost) {
  const QString e = RelativePageData::LineEnd();
  struct Case {
    const char* name;
    std::function<void(qint64 id)> act;
    QString page1;  // the first page afterwards
  };
  // Each case starts with page 1 of a new relative on screen and " typed" not yet saved, then does
  // something that could drop that text.
  const Case cases[] = {
      {"the separator link", [&](qint64) { notes->addNotes->MouseUp(notes->addNotes, 1, 1); }, "first typed"},
      {"a status change with the note option on",
       [&](qint64) {
         App().Options->AddStatusToNote = true;
         // Picks an index other than the current one, 1 when it is 0 and otherwise 0, so that the
         // status really changes.
         page->btnStatusSelect->setCurrentIndex(page->btnStatusSelect->currentIndex() == 0 ? 1 : 0);
         App().Options->AddStatusToNote = false;
       },
       "first typed"},
      {"removing blank pages", [&](qint64) { notes->MyNotes_ContextualMenuAction("Remove Blank Pages"); },
       "first typed"},
      {"opening another relative", [&](qint64) { page->LoadRelativeRecord(Linked("Other"), -1); }, "first typed"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 id = ThreePages(QString("Rel %1").arg(++n));
    page->RelativeTabs->setCurrentIndex(0);
    page->LoadRelativeRecord(id, -1);
    notes->PageBox_CellClick(0, 0);
    Type(" typed");
    c.act(id);
    // Text reads the first row, which in order of creation is page 1, whichever page the action
    // has left on screen.
    EXPECT_EQ(Text("Select ResearchNotes from RelativeNotes where RelativeId = ? Order By DateCreated", {id}), c.page1);
  }
}

TEST_F(NotesPanelTest, TheSeparatorGoesToTheEndOfTheNewestPage) {
  const qint64 id = ThreePages();
  page->LoadRelativeRecord(id, -1);
  // Page 1 is on screen when the link is clicked, so the panel has to store it and go to the
  // newest page before it adds the separator.
  notes->PageBox_CellClick(0, 0);
  notes->addNotes->MouseUp(notes->addNotes, 1, 1);
  const QString e = RelativePageData::LineEnd();
  const QString separator = e + "-----" + e + QDate::currentDate().toString("yyyy-MM-dd") + e;
  EXPECT_EQ(notes->MyNotes->toPlainText(), "third" + separator);
  // The separator is in the text area alone at this point and reaches the table with the save
  // below.
  EXPECT_TRUE(notes->NoteChanged);
  notes->SaveNotes();
  EXPECT_EQ(Text("Select ResearchNotes from RelativeNotes where DateCreated = '2024-03-01 10:00:00'"),
            "third" + separator);
}

TEST_F(NotesPanelTest, TheTextAreasMenuAndTheMRCAPath) {
  QMenu none;
  // Without a relative loaded there is nothing the commands could work on, so the menu is refused
  // and left empty.
  EXPECT_FALSE(notes->MyNotes_ConstructContextualMenu(none));
  EXPECT_TRUE(none.actions().isEmpty());

  const qint64 id = Linked("Ann Lee");
  // In this numbering the parents of person n are 2n and 2n + 1: 2 and 3 are the parents of Ann
  // Lee, 4 and 5 those of Dad Lee. The group name on number 2 therefore leads to the couple 4 and
  // 5.
  for (auto [seq, name, group] : {std::tuple{1, "Ann Lee", ""},
                                  {2, "Dad Lee", "Lee-Moss"},
                                  {3, "Mum Ray", ""},
                                  {4, "Old Lee", ""},
                                  {5, "Old Moss", ""}})
    Add("Ahnentafels", DatabaseRow()
                           .Set("RelativeId", id)
                           .Set("Seq", seq)
                           .Set("Name", name)
                           .Set("GroupName", group)
                           .Set("BirthYear", 1900 + seq));
  page->LoadRelativeRecord(id, -1);
  QMenu menu;
  ASSERT_TRUE(notes->MyNotes_ConstructContextualMenu(menu));
  QStringList items;
  for (QAction* a : menu.actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{"Add MRCA Path", "Remove Blank Pages"}));

  Type("notes");
  page->FamilyGroup->setEditText("Lee-Moss");
  notes->MyNotes_ContextualMenuAction("Add MRCA Path");
  // The path starts with the couple, Old Lee and Old Moss, and comes down to Dad Lee and his wife.
  // His years read "1902-0" because the birth year is 1900 + 2 and no year of death is stored.
  EXPECT_EQ(notes->MyNotes->toPlainText(),
            "notes\n\tMRCA Path for Ann Lee\n\t" + QString(58, '-') +
                "\n\tOld Lee m. Old Moss thru Dad Lee\n\tDad Lee (1902-0) m. Mum Ray\n\n");
  EXPECT_TRUE(notes->NoteChanged);
}

TEST_F(NotesPanelTest, TheReplaceWindow) {
  RegisterNotesWindows();
  ASSERT_TRUE(MainFrame::Windows().NotesReplace);
  const qint64 id = Linked("Ann");
  Page(id, "2024-01-01 10:00:00", "smith family");
  auto* w = qobject_cast<NotesReplace*>(MainFrame::Windows().NotesReplace());
  ASSERT_NE(w, nullptr);
  w->show();
  QApplication::processEvents();
  EXPECT_EQ(w->windowTitle(), "Replace MCRA and Research Notes");
  EXPECT_EQ(w->size(), QSize(320, 154));
  EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(w->isModal());
  EXPECT_FALSE(w->btnGo->isDefault() || w->btnGo->autoDefault());
  EXPECT_EQ(w->OldValue->placeholderText(), "Old Value");
  EXPECT_FALSE(w->OldValue->hasFocus() || w->NewValue->hasFocus());

  w->OldValue->setText("sm\"ith");
  // A double quote is taken out of the field as soon as the key is released, and the rest of the
  // text stays.
  w->Value_KeyUp(w->OldValue, "\"");
  EXPECT_EQ(w->OldValue->text(), "smith");

  w->OldValue->clear();
  // With nothing to look for the window shows a message and stays open, so the same window can be
  // used for the real replacement below.
  w->btnGo_Action();
  EXPECT_EQ(messages->Texts(), QStringList{"Enter the text to replace"});
  EXPECT_TRUE(w->isVisible());

  // The window deletes itself after the replacement. A QPointer turns null when that happens,
  // where the plain pointer would be left dangling.
  QPointer<NotesReplace> alive(w);
  w->OldValue->setText("Smith");
  w->NewValue->setText("Jones");
  w->btnGo_Action();
  // "Smith" finds "smith", so the search ignores case, and the new value goes in exactly as it was
  // typed.
  EXPECT_EQ(messages->Texts().last(), "1 note values found and replaced");
  EXPECT_EQ(Text("Select ResearchNotes from RelativeNotes where RelativeId = ?", {id}), "Jones family");
  QApplication::processEvents();
  // A deletion asked for with deleteLater is not carried out by processEvents here, so the pending
  // ones are delivered explicitly before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

}  // namespace
