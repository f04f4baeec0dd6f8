/*
 * Drives the merge tab through the real main window and checks what the panel shows against what
 * the project's tables hold. SetUp stores a profile, its own relative and the linked pair T and F;
 * a test then stores the column values it needs, calls Open to list the relatives and choose the
 * pair, and works the ticks and the button. Values are stored before Open so that the field rows
 * are built from them. A merge outlasts the click that starts it, so results are read after the
 * project lock is released.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "../model/MergeTestSupport.h"
#include "CommitWatch.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/SourceMethods.h"
#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/LoanBeside.h"
#include "shell/MenuBar.h"
#include "shell/ShellFixture.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"

namespace {

// The Merge tab of the relative page in the real main window: T is kept,
// F is the other record of the same person.
class MergePanelTest : public ProjectShellTest {
 protected:
  // The steps depend on each other: the profile row needs the id of its own relative, and Link
  // writes the current value of the profile member, so it has to follow the insert of the profile.
  void SetUp() override {
    ProjectShellTest::SetUp();
    own = Person("Profile Person", 1);
    profile = Add("Profiles", DatabaseRow().Set("Name", "Profile").Set("ProfileInitials", "PP").Set("RelativeId", own));
    // Person stores isProfileRelative as false for everyone, so the flag of the profile's own
    // relative is set in a second step.
    Db()->Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {own});
    Link(own);
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    page = frame->RelativePage();
    panel = page->MergeRelatives;
    T = Person("A. Smith", 2);
    F = Person("Ann Smith", 1);
    Link(T);
    Link(F);
  }

  // Adds the relative without any link. It belongs to a profile once a ProfileToRelative row
  // exists, which lets a test link it to a different profile or to two of them.
  qint64 Person(const QString& name, qint64 source) {
    return Add("Relatives", DatabaseRow()
                                .Set("RelativeName", name)
                                .Set("DataSource", source)
                                .Set("Status", 0)
                                .Set("StatusDate", "2025-03-14")
                                .Set("isProfileRelative", false));
  }
  void Link(qint64 relative) {
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", relative).Set("Side", "?"));
  }
  // The column name is put into the statement's text because a name cannot be bound as a
  // parameter; the value and the id are bound. A failed ASSERT returns from this helper, not from
  // the test that called it.
  void Set(qint64 id, const QString& column, const QVariant& value) {
    ASSERT_TRUE(Db()->Execute(QStringLiteral("Update Relatives set %1 = ? where Id = ?").arg(column), {value, id}));
  }
  // The relatives as search results, the kept one opened, the candidate chosen.
  void Open(const std::vector<qint64>& listed, qint64 kept, qint64 candidate = -1) {
    // SetupMerge also turns the page to the tab with index 4, which is checked at once because the
    // later steps rely on the merge tab being open.
    panel->SetupMerge(listed);
    ASSERT_EQ(page->RelativeTabs->currentIndex(), 4);
    // The kept relative has to be chosen first, since that sets MergeTo and lists the candidates
    // the next step picks from. With the default of -1 no candidate is picked here.
    SelectTagged(page->RelativeList, kept);
    ASSERT_EQ(panel->MergeTo, kept);
    if (candidate >= 0) SelectTagged(panel->MergeFromList, candidate);
    QApplication::processEvents();
  }
  // The project is no longer held by the merge's commit beside the window,
  // and what follows it has run.
  static bool CommitEnded() { return !App().ImportLocked(); }
  // The click returns while the commit is still running, so the event loop is turned until the
  // lock is gone. Rows counted before that could still show the state before the merge.
  void ClickMerge() {
    Click(panel->btnMergeRelatives);
    ASSERT_TRUE(TurnEventLoopUntil(CommitEnded));
  }
  // Picks the first row with the tag. Without one the selection stays as it was and the test
  // fails, but goes on running.
  static void SelectTagged(ui::ListBox* list, qint64 id) {
    for (int r = 0; r < list->RowCount(); ++r)
      if (list->RowTag(r).toLongLong() == id) return list->SetListIndex(r);
    ADD_FAILURE() << "no row tagged " << id;
  }
  // Keeps the order of the rows, so comparing the result with a list checks the order as well as
  // the content.
  static QList<qint64> Tags(ui::ListBox* list) {
    QList<qint64> tags;
    for (int r = 0; r < list->RowCount(); ++r) tags << list->RowTag(r).toLongLong();
    return tags;
  }
  // Field rows are tagged with the column's name, so a test finds them without knowing their
  // position; -1 means the field is not listed.
  int Row(const QString& field) {
    for (int r = 0; r < panel->FieldListBox->RowCount(); ++r)
      if (panel->FieldListBox->RowTag(r).toString() == field) return r;
    return -1;
  }
  // A click on the tick box, as the user makes it.
  void ClickTick(const QString& field) {
    ui::ListBox* l = panel->FieldListBox;
    // Column 1 holds the tick box. visualRect gives viewport coordinates, which is why the events
    // below go to the viewport and not to the list itself. The point lies 6 pixels from the left
    // edge of the cell and halfway down.
    const QRect cell = l->visualRect(l->model()->index(Row(field), 1));
    const QPointF at(cell.left() + 6, cell.center().y());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // Qt reports the buttons still held after the event, so the press carries the left button in
      // that argument and the release carries none.
      QMouseEvent e(type, at, l->viewport()->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(l->viewport(), &e);
    }
  }
  bool Ticked(const QString& field) { return panel->FieldListBox->CellCheck(Row(field), 1); }
  // Column 3 is the value the kept record would have after the merge, and its bold face marks a
  // value changed by a tick. Column 2 holds the candidate's value for comparison.
  QString Kept(const QString& field) { return panel->FieldListBox->Cell(Row(field), 3); }
  bool Bold(const QString& field) { return panel->FieldListBox->CellBold(Row(field), 3); }
  // Calls the button's handler directly, so the click needs no position and what the handler does
  // at once is done on return.
  static void Click(ui::CustomButton* b) { b->MouseUp(b, 1, 1); }

  MessageRecorder messages;
  RelativeContainer* page = nullptr;
  MergeContainer* panel = nullptr;
  qint64 own = 0, profile = 0, T = 0, F = 0;
};

// In the main window every field name shows whole and the columns end within the list.
TEST_F(MergePanelTest, FieldNamesShowWholeAndTheColumnsFitTheList) {
  // The page is brought to the front before the list is filled, because the widths measured below
  // belong to a list that is visible and laid out.
  frame->SelectPage(Page::Relative);
  Open({T, F}, T, F);
  ui::ListBox* grid = panel->FieldListBox;
  ASSERT_TRUE(grid->isVisible());
  ASSERT_GT(grid->RowCount(), 0);
  const QFontMetrics metrics(grid->font());
  // The 6 pixels are kept free beside the text: in a column of 100 pixels a name has to be
  // narrower than 94 to pass.
  for (int r = 0; r < grid->RowCount(); ++r)
    EXPECT_LT(metrics.horizontalAdvance(grid->Cell(r, 0)), grid->header()->sectionSize(0) - 6)
        << grid->Cell(r, 0).toStdString();
  int used = 0;
  for (int c = 0; c < grid->ColumnCount(); ++c) used += grid->header()->sectionSize(c);
  // The viewport leaves out the frame and a vertical scroll bar, so a sum within its width means
  // no column runs beneath them.
  EXPECT_LE(used, grid->viewport()->width());
  EXPECT_EQ(grid->header()->sectionSize(2), grid->header()->sectionSize(3));
  EXPECT_GT(grid->header()->sectionSize(1), 0);
}

// Covers the rule field by field. T has no ContactName, so the row is ticked and shows "Ann" in
// bold; T has an Ethnicity, so "Scottish" stays and "Irish" is just offered in column 2.
TEST_F(MergePanelTest, ChoosingTheCandidateTicksWhatTheKeptRecordLacks) {
  Set(F, "ContactName", "Ann");
  Set(T, "SurnameList", "Smithson;Brown");
  Set(F, "SurnameList", "smith");
  // Three blanks count as lacking a value: the row gets its tick and "Smith" takes their place.
  Set(T, "FamilyLocations", "   ");
  Set(F, "FamilyLocations", "Smith");
  Set(F, "Ethnicity", "Irish");
  Set(T, "Ethnicity", "Scottish");
  // The Ahnentafel row stands for rows of another table, not for a column of Relatives. It is
  // ticked because F has such rows and T has none, yet its kept cell stays "False" and is not
  // bold.
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", F).Set("Seq", 1).Set("Name", "Ann"));
  Open({T, F}, T, F);
  ASSERT_EQ(panel->MergeFrom, F);
  // The number of rows does not depend on the candidate's values; the same 13 are expected after a
  // merge, when no candidate is left.
  ASSERT_EQ(panel->FieldListBox->RowCount(), 13);
  struct Case {
    const char* field;
    bool ticked;
    const char* kept;
    bool bold;
  };
  for (const Case& c : {Case{"ContactName", true, "Ann", true}, Case{"SurnameList", false, "Smithson;Brown", false},
                        Case{"FamilyLocations", true, "Smith", true}, Case{"Ethnicity", false, "Scottish", false},
                        Case{"Ahnentafel", true, "False", false}}) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(Ticked(c.field), c.ticked);
    EXPECT_EQ(Kept(c.field).toStdString(), c.kept);
    EXPECT_EQ(Bold(c.field), c.bold);
  }
  EXPECT_EQ(panel->FieldListBox->Cell(Row("Ahnentafel"), 4), "True");
  EXPECT_EQ(panel->FieldListBox->Cell(Row("Ethnicity"), 4), "False");
  EXPECT_EQ(panel->FieldListBox->Cell(Row("Ethnicity"), 2), "Irish");
  EXPECT_TRUE(panel->r1Matches->toPlainText().isEmpty());

  // "Other" clears every tick; "Same Person" ticks again.
  panel->btnOther->setChecked(true);
  EXPECT_EQ(panel->RemoveLabel->text(), "DNA Segments to be Removed");
  EXPECT_FALSE(panel->AutoCheck->isChecked());
  for (const char* f : {"ContactName", "FamilyLocations", "Ahnentafel"}) EXPECT_FALSE(Ticked(f)) << f;
  // Without its tick the row goes back to what T has stored, which is nothing for ContactName.
  EXPECT_EQ(Kept("ContactName"), "");
  EXPECT_FALSE(Bold("ContactName"));
  panel->btnSame->setChecked(true);
  EXPECT_EQ(panel->RemoveLabel->text(), "DNA Segments to be Merged");
  EXPECT_TRUE(Ticked("ContactName"));
  EXPECT_TRUE(Ticked("Ahnentafel"));
}

// Joining puts the candidate's entries first: "Smith;Jones" from F and "Brown" from T give
// "Smith;Jones;Brown". Unticking brings back T's "Brown".
TEST_F(MergePanelTest, TickingAJoinedRowJoinsAndUntickingRestoresTheStoredValue) {
  Set(T, "SurnameList", "Brown");
  Set(F, "SurnameList", "Smith;Jones");
  Set(T, "RelativeName", "A. Smith");
  // Switched off before Open, so that choosing the candidate ticks nothing and each tick below
  // comes from a click.
  panel->AutoCheck->setChecked(false);
  Open({T, F}, T, F);
  ASSERT_FALSE(Ticked("SurnameList"));
  ClickTick("SurnameList");
  EXPECT_TRUE(Ticked("SurnameList"));
  EXPECT_EQ(Kept("SurnameList"), "Smith;Jones;Brown");
  EXPECT_TRUE(Bold("SurnameList"));
  ClickTick("SurnameList");
  EXPECT_EQ(Kept("SurnameList"), "Brown");
  EXPECT_FALSE(Bold("SurnameList"));
  // Ticking again has to give the same text as the first time. Joining onto a cell that was not
  // restored would repeat entries.
  ClickTick("SurnameList");
  EXPECT_EQ(Kept("SurnameList"), "Smith;Jones;Brown");
  // A name is replaced and not joined: the cell shows F's name alone, and clearing the ticks
  // returns T's.
  ClickTick("RelativeName");
  EXPECT_EQ(Kept("RelativeName"), "Ann Smith");
  Click(panel->btnClearChecks);
  EXPECT_FALSE(Ticked("SurnameList"));
  EXPECT_EQ(Kept("RelativeName"), "A. Smith");
  EXPECT_FALSE(Bold("RelativeName"));
}

// Unticked while a statement beside the window holds the connection, the
// row keeps what it shows, and shows the kept record's stored value once
// the connection is back.
TEST_F(MergePanelTest, UntickingDuringALoanRestoresTheStoredValueOnceTheConnectionIsBack) {
  Set(T, "SurnameList", "Brown");
  Set(F, "SurnameList", "Smith;Jones");
  panel->AutoCheck->setChecked(false);
  Open({T, F}, T, F);
  ClickTick("SurnameList");
  ASSERT_EQ(Kept("SurnameList"), "Smith;Jones;Brown");
  {
    LoanBeside loan;
    loan.Lend();
    // Lending takes effect some time after the request. Without this wait the click could come
    // while the connection is still free and the delayed path would not be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    ClickTick("SurnameList");
    // The tick goes at once because it needs no read, while the old value has to come from the
    // database and therefore waits.
    EXPECT_FALSE(Ticked("SurnameList"));
    EXPECT_EQ(Kept("SurnameList"), "Smith;Jones;Brown");
    loan.Release();
    // Both conditions are needed: the connection can be back a moment before the delayed read has
    // filled the cell.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && Kept("SurnameList") == "Brown"; }))
        << Kept("SurnameList").toStdString();
  }
  EXPECT_FALSE(Ticked("SurnameList"));
  EXPECT_FALSE(Bold("SurnameList"));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// T is left out as the kept record and own as a profile's relative, so of the four handed over F
// and f2 remain, in the order given.
TEST_F(MergePanelTest, CandidatesLeaveOutTheKeptAndProfileRecordsAndTheLastNameMatchIsChosen) {
  const qint64 f2 = Person("ANN SMITH", 1);
  Link(f2);
  Open({T, own, F, f2}, T);
  EXPECT_EQ(Tags(panel->MergeFromList), QList<qint64>({F, f2}));
  panel->LoadFromListBox("ann smith");
  // Names are compared without regard to case, so both "Ann Smith" in row 0 and "ANN SMITH" in row
  // 1 match, and the later row is chosen.
  EXPECT_EQ(panel->MergeFromList->ListIndex(), 1);
  EXPECT_EQ(panel->MergeFrom, f2);
  // A merge into itself or of a profile's own record writes nothing.
  panel->MergeFrom = T;
  EXPECT_FALSE(AnswerOf([&](auto then) { panel->MergeTheseTwo(then); }, true));
  panel->MergeFrom = own;
  // The loaded record is set along with the id so that both name the profile's own relative when
  // the merge is refused.
  panel->FromRelative = Db()->Select("Select * from Relatives where Id = ?", {own});
  EXPECT_FALSE(AnswerOf([&](auto then) { panel->MergeTheseTwo(then); }, true));
  // Own, T, F and f2 are all still there after the two refusals.
  EXPECT_EQ(Count("Select count(*) from Relatives"), 4);
}

// The tab opened asks for no candidate: a nameless one is not chosen.
TEST_F(MergePanelTest, OpeningTheTabChoosesNoNamelessCandidate) {
  const qint64 nameless = Person("", 1);
  Link(nameless);
  Open({T, F, nameless}, T);
  ASSERT_EQ(Tags(panel->MergeFromList), QList<qint64>({F, nameless}));
  // Leaving the tab and coming back lists the candidates again. The wait below lets that listing
  // finish before the choice is checked, as an unfinished list would show no choice either.
  page->RelativeTabs->setCurrentIndex(0);
  QApplication::processEvents();
  page->RelativeTabs->setCurrentIndex(4);
  ASSERT_TRUE(TurnEventLoopUntil([&] { return Tags(panel->MergeFromList).size() == 2; }));
  EXPECT_EQ(panel->MergeFromList->ListIndex(), -1);
  EXPECT_EQ(panel->MergeFrom, -1);
}

// A results row clicked with the tab open lists the candidates again a part
// at a time; once all are listed the last one of the clicked name is chosen,
// and a results fill that meets the listing adds its candidates after them.
TEST_F(MergePanelTest, ARowClickedWithTheTabOpenListsTheCandidatesInParts) {
  std::vector<qint64> listed{T, F};
  // Three hundred more relatives make the listing too long for one turn of the event loop, which
  // the checks for a part-filled list depend on.
  for (int i = 0; i < 300; ++i) {
    listed.push_back(Person(QString("Kin %1").arg(i, 3, 10, QChar('0')), 1));
    Link(listed.back());
  }
  const qint64 f2 = Person("ANN SMITH", 1);
  Link(f2);
  listed.push_back(f2);
  Open(listed, T);
  ui::ListBox* candidates = panel->MergeFromList;
  // The expected candidates are read from the results list, so the test asks for the same order
  // there without assuming what that order is.
  auto without = [&](qint64 kept) {
    QList<qint64> tags = Tags(page->RelativeList);
    tags.removeAll(kept);
    return tags;
  };
  // T, F, 300 kin and f2 make 303 listed; without the kept one 302 candidates are expected.
  const int all = static_cast<int>(listed.size()) - 1;
  ASSERT_TRUE(TurnEventLoopUntil([&] { return candidates->RowCount() == all; }));
  ASSERT_EQ(Tags(candidates), without(T));
  SelectTagged(page->RelativeList, F);
  ASSERT_EQ(panel->MergeTo, F);
  EXPECT_LT(candidates->RowCount(), all);  // not all in one turn
  ASSERT_TRUE(TurnEventLoopUntil([&] { return candidates->RowCount() == all; }));
  // One more turn after the last row has arrived, so that the choice made at the end of the
  // listing is in place.
  QApplication::processEvents();
  EXPECT_EQ(Tags(candidates), without(F));
  EXPECT_EQ(candidates->RowTag(candidates->ListIndex()).toLongLong(), f2);
  EXPECT_EQ(panel->MergeFrom, f2);

  SelectTagged(page->RelativeList, T);
  // The new relative has to arrive while the listing is unfinished. If all the rows were there
  // already, the test would stop here instead of passing without having met the case.
  ASSERT_LT(candidates->RowCount(), all);
  const qint64 late = Person("Late Kin", 1);
  Link(late);
  page->Results().AddRelativeListRows(RelativePageData::SearchResultRows({late}, false, profile), false);
  // The 302 candidates of the interrupted listing and the late one make 303, with the late one at
  // the end.
  ASSERT_TRUE(TurnEventLoopUntil([&] { return candidates->RowCount() == all + 1; }));
  EXPECT_EQ(Tags(candidates), without(T));
  EXPECT_EQ(Tags(candidates).back(), late);
}

// The elsewhere relative is linked to the other profile alone and drops out, while F is linked to
// both and has to appear once.
TEST_F(MergePanelTest, HandedOverRelativesOfOtherProfilesAreLeftOut) {
  const qint64 otherOwn = Person("Other Profile Person", 1);
  const qint64 other =
      Add("Profiles", DatabaseRow().Set("Name", "Other").Set("ProfileInitials", "OP").Set("RelativeId", otherOwn));
  const qint64 elsewhere = Person("Elsewhere Only", 1);
  Add("ProfileToRelative", DatabaseRow().Set("ProfileId", other).Set("RelativeId", elsewhere).Set("Side", "?"));
  Add("ProfileToRelative", DatabaseRow().Set("ProfileId", other).Set("RelativeId", F).Set("Side", "?"));
  panel->SetupMerge({T, elsewhere, F});
  EXPECT_EQ(Tags(page->RelativeList), QList<qint64>({T, F}));
  // F once, by its link to the current profile.
  for (int r = 0; r < page->RelativeList->RowCount(); ++r)
    EXPECT_EQ(page->RelativeList->Cell(r, 3).toLongLong(), profile) << r;
}

// The merged note is the kept relative's newest written page: no empty page
// is made behind the Merge tab, and an old empty one hides nothing.
TEST_F(MergePanelTest, TheMergedNoteIsWhatTheNotesShow) {
  for (const bool oldEmptyPage : {false, true}) {
    SCOPED_TRACE(oldEmptyPage ? "kept relative with an empty page" : "kept relative without notes");
    Db()->Execute("Delete from RelativeNotes");
    // The empty page is dated 2030, later than the candidate's page of 2024, so going by date
    // alone it would come first.
    if (oldEmptyPage)
      Add("RelativeNotes", DatabaseRow()
                               .Set("RelativeId", T)
                               .Set("ResearchNotes", "")
                               .Set("DateCreated", "2030-01-01 10:00:00")
                               .Set("DateUpdated", "2030-01-01 10:00:00"));
    Add("RelativeNotes", DatabaseRow()
                             .Set("RelativeId", F)
                             .Set("ResearchNotes", "Wrote to Ann in May.")
                             .Set("DateCreated", "2024-05-01 09:00:00")
                             .Set("DateUpdated", "2024-05-02 09:00:00"));
    Open({T, F}, T, F);
    EXPECT_EQ(Count("Select count(*) from RelativeNotes where RelativeId = ?", {T}), oldEmptyPage ? 1 : 0);
    // The row may already have been ticked when the candidate was chosen, and a click would then
    // take the tick away.
    if (!Ticked("ResearchNotes")) ClickTick("ResearchNotes");
    ClickMerge();
    ASSERT_EQ(Count("Select count(*) from Relatives where Id = ?", {F}), 0);
    const QString merged = "*** Merged from Ann Smith ***\nWrote to Ann in May.";
    EXPECT_EQ(Count("Select count(*) from RelativeNotes where RelativeId = ? and ResearchNotes = ?", {T, merged}), 1);
    EXPECT_EQ(Kept("ResearchNotes"), merged);
    page->RelativeTabs->setCurrentIndex(0);
    EXPECT_EQ(page->RelativeResearch->MyNotes->toPlainText(), merged);
    // The merged text gets a page of its own and the old empty one stays, which makes two pages in
    // that case and one in the other.
    EXPECT_EQ(Count("Select count(*) from RelativeNotes where RelativeId = ?", {T}), oldEmptyPage ? 2 : 1);
    // Back for the next case.
    F = Person("Ann Smith", 1);
    Link(F);
  }
}

// A relative without notes gets its empty page once the notes are shown.
TEST_F(MergePanelTest, TheEmptyNotesPageWaitsForTheNotesTab) {
  Open({T, F}, T);
  EXPECT_EQ(Count("Select count(*) from RelativeNotes"), 0);
  page->RelativeTabs->setCurrentIndex(0);
  EXPECT_EQ(Count("Select count(*) from RelativeNotes where RelativeId = ?", {T}), 1);
  page->RelativeResearch->MyNotes->setPlainText("typed");
  // The flag is set by hand so that SaveNotes treats the text as changed and stores it in the page
  // just made.
  page->RelativeResearch->NoteChanged = true;
  page->RelativeResearch->SaveNotes();
  EXPECT_EQ(Count("Select count(*) from RelativeNotes where RelativeId = ? and ResearchNotes = 'typed'", {T}), 1);
}

TEST_F(MergePanelTest, MergeFoldsTheCandidateAndReloadsTheKeptRelative) {
  Set(F, "ContactName", "Ann");
  Open({T, F}, T, F);
  ClickMerge();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {F}), 0);
  // T came from source 2 and F from source 1; the merged record has neither and carries 0.
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ? and ContactName = 'Ann' and DataSource = 0", {T}), 1);
  EXPECT_EQ(Tags(page->RelativeList), QList<qint64>({T}));
  EXPECT_EQ(page->RelativeList->ListIndex(), 0);
  EXPECT_EQ(page->RelativeId, T);
  EXPECT_EQ(panel->MergeTo, T);
  EXPECT_EQ(panel->MergeFromList->RowCount(), 0);
  EXPECT_EQ(panel->FieldListBox->RowCount(), 13);

  // Without a candidate the button only reloads the page.
  const auto before = DigestTables();
  // The tables are compared by digest around three steps: a click without a candidate, a reset of
  // the form, and a click after the reset. None of them may change a row.
  ClickMerge();
  panel->ResetMergeForm();
  ClickMerge();
  EXPECT_EQ(ChangedTables(before, DigestTables()), QStringList());
}

// The merge's commit runs beside the window, which paints on, inert, and
// says so; the click returns to the event loop meanwhile, and the merge's
// lists change once, after the commit. The outcome is that of the merge.
TEST_F(MergePanelTest, TheMergeCommitsBesideTheWindow) {
  Set(F, "ContactName", "Ann");
  Open({T, F}, T, F);
  QString status;
  // Each flag starts with the value the test does not expect, so a watch whose callback did not
  // run would fail the checks below.
  bool pageEnabled = true, menuEnabled = true, lent = false, clicking = false, lookedInTheClick = true;
  // Runs while the commit is under way. It just copies the state into locals, which are checked
  // once the commit has ended.
  CommitWatch watch([&] {
    status = frame->Status()->text();
    pageEnabled = page->isEnabled();
    menuEnabled = frame->MenuBar()->isEnabled();
    lent = Db()->IsLent();
    lookedInTheClick = clicking;
  });
  QSignalSpy deleted(&App().Events(), &ProjectEvents::RelativeDeleted);
  clicking = true;
  Click(panel->btnMergeRelatives);
  clicking = false;
  // Directly after the click the deletion is not announced and the project is still locked, so
  // listeners do not hear of a merge that could yet fail.
  EXPECT_EQ(deleted.count(), 0);
  EXPECT_TRUE(App().ImportLocked());
  ASSERT_TRUE(TurnEventLoopUntil(CommitEnded));
  EXPECT_FALSE(lookedInTheClick);
  ASSERT_EQ(deleted.count(), 1);
  EXPECT_EQ(deleted.at(0).at(0).toLongLong(), F);
  EXPECT_EQ(watch.beside, 1);
  EXPECT_EQ(watch.onWindowThread, 0);
  ASSERT_TRUE(watch.Looked());
  EXPECT_EQ(status, "Merge Relatives :  Saving changes...");
  EXPECT_FALSE(pageEnabled);
  EXPECT_FALSE(menuEnabled);
  EXPECT_TRUE(lent);
  // Afterwards: the merge kept, the window back.
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {F}), 0);
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ? and ContactName = 'Ann'", {T}), 1);
  EXPECT_EQ(Tags(page->RelativeList), QList<qint64>({T}));
  EXPECT_TRUE(page->isEnabled());
  EXPECT_TRUE(frame->MenuBar()->isEnabled());
  EXPECT_FALSE(Db()->IsLent());
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  EXPECT_NE(frame->Status()->text(), "Merge Relatives :  Saving changes...");
}

// The trigger aborts the deletion of F, so whatever the merge wrote before that statement has to
// be rolled back. The lists keep both records as well.
TEST_F(MergePanelTest, AFailedMergeChangesNoRowAndNoList) {
  Open({T, F}, T, F);
  ASSERT_TRUE(Db()->Execute(
      "CREATE TEMP TRIGGER injected BEFORE DELETE ON Relatives BEGIN SELECT RAISE(ABORT, 'injected'); END"));
  const auto before = DigestTables();
  ClickMerge();
  EXPECT_EQ(ChangedTables(before, DigestTables()), QStringList());
  EXPECT_EQ(messages->Texts(), QStringList({" Database Error: injected"}));
  EXPECT_EQ(Tags(page->RelativeList), QList<qint64>({T, F}));
  EXPECT_EQ(Tags(panel->MergeFromList), QList<qint64>({F}));
  Db()->Execute("DROP TRIGGER injected");
}

TEST_F(MergePanelTest, TheCandidatesKeysCanBeCopiedAndOneDetached) {
  const qint64 k1 = Add("MatchKeys", DatabaseRow()
                                         .Set("MatchSource", 1)
                                         .Set("MatchKey", "kit-1")
                                         .Set("MatchName", "Ann")
                                         .Set("RelativeId", F)
                                         .Set("isPrimaryKey", true));
  Add("MatchKeys", DatabaseRow()
                       .Set("MatchSource", 2)
                       .Set("MatchKey", "kit-2")
                       .Set("MatchName", "Ann")
                       .Set("RelativeId", F)
                       .Set("isPrimaryKey", false));
  Open({T, F}, T, F);
  ui::ListBox* keys = panel->MergeKeys;
  ASSERT_EQ(keys->RowCount(), 2);
  keys->SetListIndex(0);
  // The action is made here and has nothing but its text in common with the one in the menu, so
  // the handler has to tell the commands apart by that text.
  QAction copyAll("Copy All Keys to Clipboard");
  panel->MergeKeys_ContextualMenuAction(&copyAll);
  const QString s1 = SourceMethods::ToSourceShortName(1), s2 = SourceMethods::ToSourceShortName(2);
  QStringList lines = {s1 + " kit-1", s2 + " kit-2"};
  // Sorted here because the clipboard is expected in order of the whole line, without regard to
  // case, and not in the order the keys were added.
  lines.sort(Qt::CaseInsensitive);
  EXPECT_EQ(QApplication::clipboard()->text(), "Ann Smith keys\r\n" + lines.join("\r\n") + "\r\n");

  SelectTagged(keys, k1);
  QAction remove("Delete Source Key");
  // The recorder answers the question in place of the user. After a no both keys remain; after a
  // yes just the chosen one goes, and the relative itself stays.
  messages->yesNoAnswers = {false};
  panel->MergeKeys_ContextualMenuAction(&remove);
  EXPECT_EQ(Count("Select count(*) from MatchKeys where RelativeId = ?", {F}), 2);
  messages->yesNoAnswers = {true};
  panel->MergeKeys_ContextualMenuAction(&remove);
  EXPECT_EQ(Count("Select count(*) from MatchKeys where Id = ?", {k1}), 0);
  EXPECT_EQ(Count("Select count(*) from MatchKeys where RelativeId = ?", {F}), 1);
  EXPECT_EQ(keys->RowCount(), 1);
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {F}), 1);
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.back().message, "Delete kit-1 as a source key for this relative?");
  EXPECT_EQ(Tags(panel->MergeFromList), QList<qint64>({F}));

  // A key deleted elsewhere meanwhile: nothing is deleted, the list stays.
  keys->SetListIndex(0);
  Db()->Execute("Delete from MatchKeys where Id = ?", {keys->RowTag(0)});
  // The marker exists in the cell alone, so a list filled again from the table would lose it.
  // Finding it afterwards shows that the list was left as it was.
  keys->SetCell(0, 2, "stale");
  messages->yesNoAnswers = {true};
  panel->MergeKeys_ContextualMenuAction(&remove);
  EXPECT_EQ(keys->RowCount(), 1);
  EXPECT_EQ(keys->Cell(0, 2), "stale");
}

TEST_F(MergePanelTest, AutoMergeAndAKeptRelativeThatIsGone) {
  Set(F, "MaternalHaplogroup", "H1a");
  // Merges two loaded records without the tab being opened or a row chosen: the first is folded in
  // and deleted, the second is kept.
  panel->AutoMerge(Db()->Select("Select * from Relatives where Id = ?", {F}),
                   Db()->Select("Select * from Relatives where Id = ?", {T}));
  ASSERT_TRUE(TurnEventLoopUntil(CommitEnded));
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ?", {F}), 0);
  EXPECT_EQ(Count("Select count(*) from Relatives where Id = ? and MaternalHaplogroup = 'H1a'", {T}), 1);

  // F was deleted by the merge above, so loading it leaves no kept relative and no field rows, and
  // a merge asked for in that state is refused.
  panel->LoadToRelative(F, QString(), -1);
  EXPECT_EQ(panel->MergeTo, -1);
  EXPECT_EQ(panel->FieldListBox->RowCount(), 0);
  EXPECT_FALSE(AnswerOf([&](auto then) { panel->MergeTheseTwo(then); }, true));
}

}  // namespace
