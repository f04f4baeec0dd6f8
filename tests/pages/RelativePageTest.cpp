/*
 * Exercises the relative page inside a running shell, on a project database that the tests fill
 * through small row-building helpers. A test typically adds relatives, links them to the profile,
 * opens one or fills the search list, then acts through the page's handlers, menus or widget
 * signals. Results are read back from the widgets and, with plain SQL, from the tables, so that
 * what is shown and what is stored are both checked. Message boxes and opened URLs are recorded
 * rather than shown, and answers to questions are queued beforehand. Several tests force a write
 * to fail with a temporary trigger to see that page and rows keep their state.
 */
#include <sqlcipher/sqlite3.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <QUrlQuery>
#include <functional>

#include "StatementCounter.h"
#include "TestSupport.h"
#include "common/TextUtilities.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"
#include "model/SearchMethods.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/ShellFixture.h"
#include "ui/ListBox.h"
#include "ui/Navigation.h"

namespace {

// The starting state is one profile with its own relative, with the relative page selected and no
// relative open. The profile's own relative is not linked to the profile, so a test that wants to
// open it calls Link(own) first.
class RelativePageTest : public ProjectShellTest {
 protected:
  // The base set-up comes first because the steps after it already use the database and the frame.
  // The relative must exist before the profile, whose row stores its id.
  void SetUp() override {
    ProjectShellTest::SetUp();
    own = AddRelative("Profile Person");
    profile = AddProfile("Profile Person", "PP", own);
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    // Off by default; the status test switches it on for the part that expects a line in the
    // research notes.
    App().Options->AddStatusToNote = false;
    page = frame->RelativePage();
    // Needed before a test can open anything: LoadRelativeRecord does nothing while another page
    // of the main window is selected.
    frame->SelectPage(Page::Relative);
    // Stands in for the browser and reports success, so a menu command that opens a link can be
    // checked by the URL it built.
    ui::SetURLOpener([this](const QUrl& url) {
      urls << url;
      return true;
    });
  }
  // The opener captures this fixture, so it is replaced before the fixture goes away. Privatize is
  // application state that a test may leave switched on; left so, it would turn names into
  // pseudonyms in the next test.
  void TearDown() override {
    ui::SetURLOpener({});
    App().Privatize = false;
    ProjectShellTest::TearDown();
  }

  // Returns the id of the new row. The relative belongs to no profile yet and the page refuses to
  // show it until Link has joined the two.
  static qint64 AddRelative(const QString& name, qint64 source = 1) {
    return Db()->AddRow("Relatives", DatabaseRow()
                                         .Set("RelativeName", name)
                                         .Set("DataSource", source)
                                         .Set("Status", 0)
                                         .Set("StatusDate", "2025-03-14")
                                         .Set("isProfileRelative", false));
  }
  // Expects ownRelative to exist already, because it also flags that row as a profile's relative.
  // That flag is set only here; AddRelative writes false.
  static qint64 AddProfile(const QString& name, const QString& initials, qint64 ownRelative) {
    const qint64 id = Db()->AddRow(
        "Profiles", DatabaseRow().Set("Name", name).Set("ProfileInitials", initials).Set("RelativeId", ownRelative));
    Db()->Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {ownRelative});
    return id;
  }
  // A negative profileId stands for the fixture's profile. Relationship is left empty on purpose,
  // so that a test can see whether opening the relative fills it in. Returns the id of the link
  // row, not of the relative.
  qint64 Link(qint64 relativeId, qint64 profileId = -1, const QString& side = "M", const QString& group = "",
              const QString& note = "") {
    return Db()->AddRow("ProfileToRelative", DatabaseRow()
                                                 .Set("ProfileId", profileId < 0 ? profile : profileId)
                                                 .Set("RelativeId", relativeId)
                                                 .Set("Side", side)
                                                 .Set("FamilyGroup", group)
                                                 .Set("MRCANote", note)
                                                 .Set("Relationship", ""));
  }
  qint64 Linked(const QString& name) {
    const qint64 id = AddRelative(name);
    Link(id);
    return id;
  }
  // Stores the totals shared by own and the given relative. The pair is kept with the smaller id
  // first: ids 9 and 5 give RelativeId1 = 5 and RelativeId2 = 9, whichever of them is own.
  void Totals(qint64 relativeId, double cms, qint64 segments, double largest) {
    Db()->AddRow("ICWs", DatabaseRow()
                             .Set("RelativeId1", std::min(own, relativeId))
                             .Set("RelativeId2", std::max(own, relativeId))
                             .Set("cMs", cms)
                             .Set("NumSegments", segments)
                             .Set("LargestSegment", largest));
  }
  static void AddKey(qint64 relativeId, const QString& key, qint64 source, bool primary = true,
                     const QString& name = QString()) {
    Db()->AddRow("MatchKeys", DatabaseRow()
                                  .Set("RelativeId", relativeId)
                                  .Set("MatchKey", key)
                                  .Set("MatchSource", source)
                                  .Set("MatchName", name)
                                  .Set("isPrimaryKey", primary));
  }
  static QString Text(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString("<none>");
  }
  // Returns -1 when the query gives no row, so a count of 0 and a missing row stay
  // distinguishable.
  static qint64 Int(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  QString Status() const { return frame->Status()->text(); }
  // Chooses a menu item by caption as the list would after a right click.
  bool Choose(ui::ListBox* list, const QString& caption) {
    QMenu menu;
    // Declared after the menu that is its parent, so it is destroyed first and takes itself off
    // the menu's children. In the other order the menu would try to delete an object on the stack.
    QAction item(caption, &menu);
    return list->ContextualMenuAction(&item);
  }
  // Builds the menu as for a click in the middle of the row. The row's rectangle is in viewport
  // coordinates, while the list is asked in its own, hence the mapping. Separators come back as
  // "-" so that the grouping can be compared too.
  QStringList MenuOf(ui::ListBox* list, int row) {
    QMenu menu;
    const QRect r = list->visualRect(list->model()->index(row, 0));
    const QPoint at = list->viewport()->mapTo(list, r.center());
    list->ConstructContextualMenu(menu, at.x(), at.y());
    QStringList items;
    for (QAction* a : menu.actions()) items << (a->isSeparator() ? "-" : a->text());
    return items;
  }

  // Keeps the message boxes in shown, in order. A test that expects questions fills yesNoAnswers
  // first, one answer for each question in the order asked.
  MessageRecorder messages;
  qint64 own = -1;
  qint64 profile = -1;
  // Obtained from the frame in SetUp and not deleted by the fixture.
  RelativeContainer* page = nullptr;
  QList<QUrl> urls;
};

// With the tab bar hidden, a panel can only be chosen by index, so the number and order of the six
// panels matter to callers such as the tests that select index 3. The panels stay disabled until a
// relative is open.
TEST_F(RelativePageTest, LayoutKeepsTheShellsTabIndexWithoutCaptions) {
  EXPECT_FALSE(page->RelativeTabs->tabBar()->isVisibleTo(page));
  EXPECT_EQ(page->RelativeTabs->count(), 6);
  EXPECT_FALSE(page->RelativeTabs->isEnabled());
  EXPECT_EQ(page->RelativeTabs->geometry(), QRect(0, 32, 1025, 618));
  // Positions are mapped to the page because a widget's own position is relative to its direct
  // parent, which need not be the page.
  const QPoint listAt = page->RelativeList->mapTo(page, QPoint(0, 0));
  EXPECT_EQ(QRect(listAt, page->RelativeList->size()), QRect(1025, 34, 213, 456));
  EXPECT_EQ(page->RelativeList->ListToolTip(), "Right click for menu ");
  EXPECT_EQ(page->SourceList->ColumnWidths(), "29%,0,*");
  // The name is measured inside Rectangle17 and then moved down by 32, the height at which the
  // panels begin: 36 within the rectangle gives the expected 68.
  EXPECT_EQ(page->Relative_Name->mapTo(page->Rectangle17, QPoint(0, 0)) + QPoint(0, 32), QPoint(15, 68));
  EXPECT_EQ(page->btnStatusSelect->currentIndex(), -1);
  EXPECT_EQ(page->StatusLabel->toolTip(), "Status Date");
  page->Event_Open();
  EXPECT_EQ(page->AssignMRCAs->Relatives().SelectBy, 8);
}

// The history holds a relative once, with the latest at the end. Opening a, b and a again
// therefore leaves {b, a}: the second visit moves a rather than adding it twice.
TEST_F(RelativePageTest, OpeningKeepsTheHistoryAndAMissingRelativeChangesNothing) {
  const qint64 a = Linked("Ann");
  const qint64 b = Linked("Bob");
  for (qint64 id : {a, b, a}) page->LoadRelativeRecord(id, -1);
  EXPECT_EQ(page->LastRelative, (std::vector<qint64>{b, a}));
  EXPECT_EQ(page->RelativeName->text(), "Ann");
  EXPECT_EQ(page->RelativeKey->text(), QString::number(a));
  EXPECT_TRUE(page->RelativeTabs->isEnabled());
  EXPECT_EQ(App().Options->LastRelativeId, a);

  // No row has this id. The page keeps RelativeId, the history and the remembered last relative,
  // yet empties and disables the form, so that nothing on screen can be edited for a record that
  // was not loaded.
  page->LoadRelativeRecord(9999, -1);
  EXPECT_EQ(page->RelativeId, a);
  EXPECT_EQ(page->LastRelative, (std::vector<qint64>{b, a}));
  EXPECT_EQ(App().Options->LastRelativeId, a);
  EXPECT_FALSE(page->RelativeTabs->isEnabled());
  EXPECT_TRUE(page->Relative_Name->text().isEmpty());
  // Nothing of the failed open is left for the status pop-up to write to.
  EXPECT_FALSE(page->RelativeRecord);
  EXPECT_FALSE(page->P2R);
  EXPECT_TRUE(messages->shown.empty());

  // Not linked to the profile: not shown either.
  const qint64 stranger = AddRelative("Stranger");
  page->LoadRelativeRecord(stranger, -1);
  EXPECT_EQ(page->RelativeId, a);
  EXPECT_FALSE(page->RelativeRecord);

  // Another main-window page: nothing happens, not even MatchId.
  page->MatchId = 42;
  frame->SelectPage(Page::RelativeList);
  page->LoadRelativeRecord(b, 5);
  EXPECT_EQ(page->MatchId, 42);
  page->LoadRelativeRecord(-1, 5);
  EXPECT_EQ(page->MatchId, 42);
}

// The current relative is the last entry, and stepping rotates the history instead of shortening
// it. From {A, B, C, D}, UpDown(true) moves D to the front and opens C; UpDown(false) moves the
// front entry back to the end, opening D and then A.
TEST_F(RelativePageTest, SteppingWalksTheRingAndAnEmptyHistoryDoesNothing) {
  // No relative has been opened yet, so there is no entry to step to and RelativeId stays at -1.
  page->UpDown(true);
  EXPECT_EQ(page->RelativeId, -1);
  std::vector<qint64> ids;
  for (const char* n : {"A", "B", "C", "D"}) ids.push_back(Linked(n));
  for (qint64 id : ids) page->LoadRelativeRecord(id, -1);
  page->UpDown(true);
  EXPECT_EQ(page->RelativeId, ids[2]);
  EXPECT_EQ(page->LastRelative, (std::vector<qint64>{ids[3], ids[0], ids[1], ids[2]}));
  page->UpDown(false);
  EXPECT_EQ(page->RelativeId, ids[3]);
  page->UpDown(false);
  EXPECT_EQ(page->RelativeId, ids[0]);
  EXPECT_EQ(page->LastRelative, (std::vector<qint64>{ids[1], ids[2], ids[3], ids[0]}));

  // A single entry reopens itself both ways, saving what was typed.
  page->LastRelative = {ids[0]};
  // The phone is typed into the form only. Finding it in the table afterwards shows that stepping
  // saves pending edits before it loads, even when the relative it loads is the same one.
  page->Phone->setText("555");
  page->UpDown(true);
  EXPECT_EQ(page->RelativeId, ids[0]);
  EXPECT_EQ(Text("Select ContactPhone from Relatives where Id = ?", {ids[0]}), "555");
}

TEST_F(RelativePageTest, FormShowsTheRecordAsTheProfileSeesIt) {
  const qint64 id = AddRelative("Mary Smith");
  const qint64 link = Link(id, -1, "m", "Smith-Jones", "Smith & Jones\r\rthird");
  // The stored value starts with an underscore that the form hides. Only the first one goes:
  // '_a_b' is shown as "a_b".
  Db()->Execute("Update Relatives set Ethnicity = '_a_b' where Id = ?", {id});
  // Amounts are shown with one decimal, so 85.26 becomes "85.3" and 30 becomes "30.0".
  Totals(id, 85.26, 12, 30);
  page->LoadRelativeRecord(id, -1);
  EXPECT_EQ(page->Ethnicity->toPlainText(), "a_b");
  EXPECT_TRUE(page->btnM->isChecked());
  EXPECT_EQ(page->SegmentCount->text(), "12 Segment(s)");
  EXPECT_EQ(page->TotalcMs->text(), "85.3 cMs");
  EXPECT_EQ(page->LargestSegment->text(), "Largest Segment 30.0 cMs");
  EXPECT_EQ(page->RelativeName->toolTip(), "12 Segment(s)  85.3 cMs / Side: m Smith-Jones");
  EXPECT_EQ(page->FamilyGroup->currentText(), "Smith-Jones");
  // The note shows on one line, each "&" once.
  EXPECT_EQ(page->MRCAHeader->text(), "Smith & Jones /  / third");
  // Plain text keeps characters typed in a note from being taken as markup. The two line breaks in
  // the stored note each become " / ", which leaves two spaces in the middle for the empty second
  // line.
  EXPECT_EQ(page->MRCAHeader->textFormat(), Qt::PlainText);
  // Link left Relationship empty, so this value was written by opening the relative. That write
  // must not count as an edit of the user's, which is why didDataChange is still false afterwards.
  EXPECT_EQ(Text("Select Relationship from ProfileToRelative where Id = ?", {link}), "3rd Cousin");
  EXPECT_FALSE(page->didDataChange);

  // The row is changed behind the page's back and loaded again, so the button can only follow the
  // stored side. A "?" and an empty side both end at the unknown button; the lower-case "m" above
  // was accepted as well.
  for (auto [side, button] :
       {std::pair<QString, QRadioButton*>{"?", page->btnUnknown}, {"", page->btnUnknown}, {"P", page->btnP}}) {
    Db()->Execute("Update ProfileToRelative set Side = ? where Id = ?", {side, link});
    page->LoadRelativeRecord(id, -1);
    EXPECT_TRUE(button->isChecked()) << side.toStdString();
  }
  // A typed relationship stays; no largest segment leaves the label alone.
  const qint64 other = AddRelative("Other");
  const qint64 otherLink = Link(other);
  Db()->Execute("Update ProfileToRelative set Relationship = 'Aunt' where Id = ?", {otherLink});
  Totals(other, 250, 3, 0);
  page->LoadRelativeRecord(other, -1);
  EXPECT_EQ(page->Relationship->text(), "Aunt");
  EXPECT_EQ(page->LargestSegment->text(), "");
  // Another panel shows the DNA summary.
  page->RelativeTabs->setCurrentIndex(3);
  // The summary is built from the totals and the link. The space before the closing bracket is
  // where the family group would stand; it is empty here.
  EXPECT_EQ(page->MRCAHeader->text(), "(3 Segments 250.0 cMs / Side: M )");
}

// Pending edits are tracked by two flags: didDataChange for the form and NoteChanged for the
// research notes. CheckForChange writes what they announce, and it runs before the page moves to
// another relative or panel.
TEST_F(RelativePageTest, LeavingTheRelativeSavesEveryEditAndOnlyEdits) {
  const qint64 id = Linked("Ann Lee");
  Db()->Execute(
      "Update Relatives set Ethnicity = '_a_b', SurnameList = 'Lee;Moss', FamilyLocations = 'Kent' "
      "where Id = ?",
      {id});
  page->LoadRelativeRecord(id, -1);
  // Privacy mode: the name fields are not tracked; a side button is.
  App().Privatize = true;
  // In privacy mode the name fields can hold a pseudonym. If typing there were tracked, a save
  // could replace the real name, so the row is read back below and must still say "Ann Lee".
  page->Relative_Name->setText("Typed");
  EXPECT_FALSE(page->didDataChange);
  page->btnP->setChecked(true);
  EXPECT_TRUE(page->didDataChange);
  page->CheckForChange();
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ?", {id}), "P");
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {id}), "Ann Lee");
  EXPECT_TRUE(Status().endsWith(" data updated"));
  App().Privatize = false;

  // An unrelated edit keeps Ethnicity, the surname and location lists.
  page->LoadRelativeRecord(id, -1);
  // Ethnicity is the risky field in this save: the form shows "a_b" for the stored '_a_b', so
  // writing back the shown text would lose the underscore although only the phone was edited.
  page->Phone->setText("555");
  page->RelativeTabs->setCurrentIndex(3);  // a panel change saves first
  EXPECT_EQ(Text("Select ContactPhone from Relatives where Id = ?", {id}), "555");
  EXPECT_EQ(Text("Select Ethnicity from Relatives where Id = ?", {id}), "_a_b");
  EXPECT_EQ(Text("Select SurnameList from Relatives where Id = ?", {id}), "Lee;Moss");
  EXPECT_EQ(Text("Select FamilyLocations from Relatives where Id = ?", {id}), "Kent");
  page->RelativeTabs->setCurrentIndex(0);

  // Only the notes: they are saved, the record is not.
  Db()->Execute("Create Temp Trigger Watch Before Update On Relatives Begin Select RAISE(ABORT, 'touched'); End");
  // The trigger just created aborts any update of Relatives. With it in place, an empty message
  // list at the end of this step proves that the save wrote the notes and left the record alone.
  page->RelativeResearch->MyNotes->setPlainText("research");
  ASSERT_TRUE(page->RelativeResearch->NoteChanged);
  ASSERT_FALSE(page->didDataChange);
  page->CheckForChange();
  EXPECT_EQ(Text("Select ResearchNotes from RelativeNotes where RelativeId = ?", {id}), "research");
  EXPECT_EQ(Status(), "Ann Lee data updated");
  EXPECT_TRUE(messages->shown.empty());

  // A failing save leaves both rows and the flags as they were.
  frame->Status()->clear();
  // These two edits go to different tables, Sex to Relatives and the note to ProfileToRelative.
  // The trigger stops the first, and the second must then not be stored either: the two writes
  // stand or fall together.
  page->Sex->setText("F");
  page->Note->setPlainText("new note");
  page->CheckForChange();
  EXPECT_EQ(Text("Select Sex from Relatives where Id = ?", {id}), "");
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where RelativeId = ?", {id}), "");
  // The flag has to survive the failure, otherwise the typed text would be dropped without a word
  // on the next move to another relative.
  EXPECT_TRUE(page->didDataChange);
  EXPECT_FALSE(Status().endsWith(" data updated"));
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].message.startsWith("Relative Details Database Error: "));
  Db()->Execute("Drop Trigger Watch");
  // Nothing is typed again: the same call succeeds once the trigger is gone, because the form and
  // its flag were kept.
  page->CheckForChange();
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where RelativeId = ?", {id}), "new note");
}

// The handlers are called directly with the key's text, since setText alone produces no key event.
TEST_F(RelativePageTest, TypingADoubleQuoteRemovesIt) {
  page->LoadRelativeRecord(Linked("Ann"), -1);
  page->Sex->setText("F\"");
  page->QuoteKeyUp(page->Sex, "\"");
  EXPECT_EQ(page->Sex->text(), "F");
  page->Relative_Name->setText("Ann \"Nan\"");
  // After a key other than the quote the header still shows the opened name. The quote key removes
  // both marks from the field and then copies the result to the header.
  page->Relative_Name_KeyUp("a");
  EXPECT_EQ(page->RelativeName->text(), "Ann");
  page->Relative_Name_KeyUp("\"");
  EXPECT_EQ(page->Relative_Name->text(), "Ann Nan");
  EXPECT_EQ(page->RelativeName->text(), "Ann Nan");
}

TEST_F(RelativePageTest, StatusChangesWriteTheNoteAndOpeningNeverWrites) {
  const qint64 id = Linked("Ann");
  // Stored code 77 has no pop-up row: opening selects nothing, writes nothing.
  Db()->Execute("Update Relatives set Status = 77, StatusDate = 'abc' where Id = ?", {id});
  page->LoadStatus();
  page->LoadRelativeRecord(id, -1);
  // An unknown code must select no row. Choosing some row in its place would look like a status
  // change and overwrite the stored 77.
  EXPECT_EQ(page->btnStatusSelect->currentIndex(), -1);
  EXPECT_EQ(Int("Select Status from Relatives where Id = ?", {id}), 77);
  // Text that is no date is shown as it stands, whereas 2025-03-14 is shown as 2025/03/14 further
  // down.
  EXPECT_EQ(page->StatusDate->text(), "abc");

  Db()->Execute("Update Relatives set Status = 0, StatusDate = '2025-03-14' where Id = ?", {id});
  page->LoadRelativeRecord(id, -1);
  const int stored = page->btnStatusSelect->currentIndex();
  ASSERT_GE(stored, 0);
  EXPECT_EQ(page->StatusDate->text(), "2025/03/14");
  // A Qt combo box sends no change signal when the current index is set again, so the old date
  // must remain; a write would have replaced it with today's.
  page->btnStatusSelect->setCurrentIndex(stored);  // the same again
  EXPECT_EQ(Text("Select StatusDate from Relatives where Id = ?", {id}), "2025-03-14");

  // With the note option and panel 0 shown, a typed edit is kept.
  App().Options->AddStatusToNote = true;
  page->Phone->setText("typed");
  // Any row but the stored one will do; it only has to differ for the change signal to be sent.
  const int other = stored == 0 ? 1 : 0;
  page->btnStatusSelect->setCurrentIndex(other);
  // The code is carried as the row's item data, so it is read from there and not taken from the
  // row's position in the pop-up.
  const qint64 code = page->btnStatusSelect->itemData(other).toLongLong();
  EXPECT_EQ(Int("Select Status from Relatives where Id = ?", {id}), code);
  EXPECT_EQ(Text("Select StatusDate from Relatives where Id = ?", {id}), RelativePageData::TodaySql());
  EXPECT_EQ(page->Phone->text(), "typed");
  EXPECT_EQ(Text("Select ContactPhone from Relatives where Id = ?", {id}), "typed");
  const QString e = RelativePageData::LineEnd();
  // The line names the status being left, with the date it had, and not the newly chosen one. It
  // is set off from earlier notes by a "---" line, even when there are none.
  EXPECT_EQ(Text("Select ResearchNotes from RelativeNotes where RelativeId = ?", {id}),
            e + "---" + e + "Last Status:  New on 2025/03/14" + e);

  // "Today's Date" changes the date alone.
  Db()->Execute("Update Relatives set StatusDate = '2000-01-01' where Id = ?", {id});
  EXPECT_TRUE(page->StatusDate_ContextualMenuAction("Today's Date"));
  EXPECT_EQ(Text("Select StatusDate from Relatives where Id = ?", {id}), RelativePageData::TodaySql());
  EXPECT_EQ(Int("Select Status from Relatives where Id = ?", {id}), code);

  // A failing status write is reported under the page's title; the page stays.
  Db()->Execute("Create Temp Trigger NoStatus Before Update On Relatives Begin Select RAISE(ABORT, 'no'); End");
  messages->shown.clear();
  App().Options->AddStatusToNote = false;
  // The trigger aborts this write. One message must appear, and the relative must stay open.
  page->btnStatusSelect->setCurrentIndex(stored);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].message.startsWith("Relative Details Database Error: "));
  EXPECT_EQ(page->RelativeId, id);
  Db()->Execute("Drop Trigger NoStatus");
}

// Privacy mode: a key that is the relative's name, and every match name,
// show the pseudonym of the page's header; a kit keeps a pseudonym of its own.
TEST_F(RelativePageTest, KeysPaneShowsTheHeadersPseudonymForTheName) {
  const qint64 id = Linked("Ann Lee");
  // The key equals the relative's name except for letter case, and the second row's match name has
  // two spaces. Neither difference may lead to a second pseudonym for the same person.
  AddKey(id, "ANN LEE", 2, true, "Ann Lee");
  AddKey(id, "A123456", 3, false, "Ann  Lee");
  App().Privatize = true;
  App().UseInitialsLastName = false;
  page->LoadRelativeRecord(id, -1);
  const QString header = page->RelativeName->text();
  // Guards the comparisons below: if the header still showed the real name, they would pass
  // without any pseudonym being involved.
  EXPECT_NE(header, "Ann Lee");
  ui::ListBox* keys = page->SourceList;
  ASSERT_EQ(keys->RowCount(), 2);
  EXPECT_EQ(keys->Cell(0, 0), "FT");
  EXPECT_EQ(keys->Cell(0, 2), header);
  EXPECT_EQ(keys->CellToolTip(0, 2), header);
  EXPECT_EQ(keys->Cell(1, 2), Utilities::ToPrivatizedName("A123456"));
  EXPECT_EQ(keys->CellToolTip(1, 2), header);
}

TEST_F(RelativePageTest, KeysListMenuCopiesTogglesDeletesAndComparesAtGedmatch) {
  const qint64 id = Linked("Kay");
  // The keys are added in an order other than the expected 23, FT, GM, MH, so the order seen comes
  // from the page and not from the insertion.
  AddKey(id, "MHKEY", 6, false, "Kay M");
  AddKey(id, "23KEY", 1, true, "Kay T");
  AddKey(id, "A 1&2", 3, false);
  AddKey(id, "FTKEY", 2, false);
  page->LoadRelativeRecord(id, -1);
  ui::ListBox* keys = page->SourceList;
  ASSERT_EQ(keys->RowCount(), 4);
  QStringList order;
  for (int r = 0; r < 4; ++r) order << keys->Cell(r, 0);
  EXPECT_EQ(order, (QStringList{"23", "FT", "GM", "MH"}));
  // The image only gives the painter something to draw on. The handler is judged by the font flags
  // it leaves in the CellGraphics: set for row 0, a primary key, and clear for row 1, which is
  // not.
  QImage image(100, 22, QImage::Format_ARGB32);
  QPainter painter(&image);
  ui::CellGraphics g(painter, QRect(0, 0, 100, 22), page->font());
  page->SourceList_CellTextPaint(g, 0, 2);
  EXPECT_TRUE(g.Bold && g.Underline);
  ui::CellGraphics plain(painter, QRect(0, 0, 100, 22), page->font());
  page->SourceList_CellTextPaint(plain, 1, 2);
  EXPECT_FALSE(plain.Bold || plain.Underline);

  keys->SetListIndex(0);
  const QStringList items = MenuOf(keys, 0);
  // The last nine entries are compared as a block, separators included; of those before them only
  // the first is checked.
  EXPECT_EQ(items.mid(items.size() - 9),
            (QStringList{"Search Match Name", "-", "Copy Key to Clipboard", "Copy Match Name to Clipboard",
                         "Copy All Keys to Clipboard", "-", "Delete Source Key", "-", "Toggle as Primary Key"}));
  EXPECT_EQ(items.first(), "Open");

  // Toggling row 3 keeps the list at that row.
  keys->SetListIndex(2);
  EXPECT_TRUE(Choose(keys, "Toggle as Primary Key"));
  EXPECT_EQ(page->ScrollToKey, 2);
  EXPECT_EQ(Int("Select isPrimaryKey from MatchKeys where MatchKey = 'A 1&2'"), 1);
  // Making one key primary leaves the other primary key as it was, so a relative can have several.
  EXPECT_EQ(Int("Select isPrimaryKey from MatchKeys where MatchKey = '23KEY'"), 1);

  // GEDmatch: no kit of the profile, then both kits encoded.
  keys->SetListIndex(2);
  EXPECT_TRUE(Choose(keys, "Compare GM Current Profile to : A 1&2"));
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.back().message, "GedMatch key not found for profile");
  EXPECT_TRUE(urls.isEmpty());
  // The profile's kit is looked up through its own relative, so the key is added to own. The "#"
  // in it would start the fragment of a URL if it were not encoded, just as the "&" of the other
  // kit would split the query.
  AddKey(own, "OWN#1", 3);
  EXPECT_TRUE(Choose(keys, "Compare GM Current Profile X to : A 1&2"));
  ASSERT_EQ(urls.size(), 1);
  EXPECT_EQ(urls[0].host(), "www.gedmatch.com");
  EXPECT_EQ(urls[0].path(), "/vx_compare1.php");
  EXPECT_EQ(QUrlQuery(urls[0]).queryItemValue("kit2", QUrl::FullyDecoded), "A 1&2");
  EXPECT_EQ(QUrlQuery(urls[0]).queryItemValue("kit1", QUrl::FullyDecoded), "OWN#1");

  // Deleting the 23andMe and MyHeritage keys leaves a list to copy.
  Db()->Execute("Delete from MatchKeys where MatchSource in (2, 3) and RelativeId = ?", {id});
  // The rows were deleted with plain SQL, which the list knows nothing of, so it is filled again
  // before copying. The copied text is a heading with the name, then one line per key with its
  // source.
  page->LoadRelativeKeys(id, keys);
  Choose(keys, "Copy All Keys to Clipboard");
  const QString e = RelativePageData::LineEnd();
  EXPECT_EQ(QApplication::clipboard()->text(), "Kay keys" + e + "23 23KEY" + e + "MH MHKEY" + e);
}

TEST_F(RelativePageTest, DeletingAProfilesOwnKeyAsksTwice) {
  AddKey(own, "OWNKEY", 1);
  Link(own);
  page->LoadRelativeRecord(own, -1);
  page->SourceList->SetListIndex(0);
  // Answers are used in order: yes to the warning about a profile's key, no to the ordinary
  // question. A single yes is not enough, and the key stays.
  messages->yesNoAnswers = {true, false};
  EXPECT_TRUE(Choose(page->SourceList, "Delete Source Key"));
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[0].title, "Delete Profile Key?");
  EXPECT_EQ(messages->shown[1].message, "Delete OWNKEY as a source key for this relative?");
  EXPECT_EQ(Int("Select count(*) from MatchKeys where RelativeId = ?", {own}), 1);
  messages->yesNoAnswers = {true, true};
  EXPECT_TRUE(Choose(page->SourceList, "Delete Source Key"));
  EXPECT_EQ(Int("Select count(*) from MatchKeys where RelativeId = ?", {own}), 0);
  EXPECT_EQ(page->SourceList->RowCount(), 0);
}

// Cy is linked to the other profile only. The search over one profile therefore lists two of the
// three ids, and the search over all profiles lists them all.
TEST_F(RelativePageTest, SearchResultsInBothModesAndTheirColours) {
  const qint64 otherOwn = AddRelative("Other Person");
  const qint64 other = AddProfile("Other", "OT", otherOwn);
  const qint64 a = Linked("Ann");
  const qint64 a2 = Linked("ann");
  const qint64 c = AddRelative("Cy");
  Link(c, other);
  frame->SetSearchIds({a, a2, c});
  frame->SetAllProfiles(false);
  page->Results().LoadSearchResults();
  EXPECT_EQ(page->RelativeList->RowCount(), 2);
  EXPECT_EQ(page->RelativeList->ColumnWidths(), "100%,0,0,0,0");
  frame->SetAllProfiles(true);
  // The second load replaces the rows of the search list but adds to the merge candidates: 2 from
  // the first load and 3 from this one give 5. The third column, hidden before, now takes the
  // width left over.
  page->Results().LoadSearchResults();
  ASSERT_EQ(page->RelativeList->RowCount(), 3);
  EXPECT_EQ(page->RelativeList->ColumnWidths(), "75%,0,*,0,0");
  // Each added row is also a merge candidate; the candidates add up.
  EXPECT_EQ(page->MergeRelatives->MergeFromList->RowCount(), 5);

  QImage image(100, 22, QImage::Format_ARGB32);
  QPainter painter(&image);
  // Calls the paint handler as the list would and returns the colour it chose; a fresh
  // CellGraphics for each call keeps one row's colour from reaching the next.
  auto background = [&](int row) {
    ui::CellGraphics g(painter, QRect(0, 0, 100, 22), page->font());
    page->Results().RelativeList_CellBackgroundPaint(g, row, 0);
    return g.ForeColor;
  };
  // Rows by name: Ann, ann, Cy. The repeated name is yellow, purple when
  // selected; row 0 keeps the standard selection colour.
  EXPECT_EQ(background(1), App().ColorYellow);
  EXPECT_NE(background(2), App().ColorYellow);
  page->RelativeList->SetSelected(1, true);
  page->RelativeList->SetSelected(0, true);
  EXPECT_EQ(background(1), App().ColorPurple);
  EXPECT_NE(background(0), App().ColorPurple);
}

// The fill keeps its order and its selection: both lists sorted by name,
// letter case ignored, equal names in the search's order; the row being
// opened selected again in both; the shown relative offered as no merge
// candidate; earlier candidates kept.
TEST_F(RelativePageTest, SearchResultsAreSortedAndTheOpenedRowSelectedAgain) {
  const qint64 shown = Linked("Mia");
  page->LoadRelativeRecord(shown, -1);
  // Emptied so that the candidates counted later are just the one added next and those of the
  // search.
  page->MergeRelatives->MergeFromList->DeleteAllRows();
  const qint64 earlier = AddRelative("Earlier");
  page->MergeRelatives->MergeFromList->AppendRows({{{"Earlier", "1"}, earlier, {}, {}}});
  const qint64 bob = Linked("bob"), ann = Linked("Ann"), bob2 = Linked("Bob"), cy = Linked("cy");
  // The ids are given unsorted, with bob ahead of bob2. The two names are equal apart from letter
  // case, so the sort has to keep that order.
  frame->SetSearchIds({cy, bob, shown, ann, bob2});
  frame->SetAllProfiles(false);
  // A row number in the sorted list, not an id: row 2 is "Bob". It has to be set before the load,
  // which then selects that row in both lists.
  page->SelectedRelative = 2;
  page->Results().LoadSearchResults();
  ui::ListBox* list = page->RelativeList;
  ui::ListBox* merge = page->MergeRelatives->MergeFromList;
  QStringList names, tags, candidates;
  for (int r = 0; r < list->RowCount(); ++r) {
    names << list->Cell(r, 0);
    tags << list->RowTag(r).toString();
  }
  for (int r = 0; r < merge->RowCount(); ++r) candidates << merge->Cell(r, 0);
  EXPECT_EQ(names, QStringList({"Ann", "bob", "Bob", "cy", "Mia"}));
  EXPECT_EQ(tags, QStringList({QString::number(ann), QString::number(bob), QString::number(bob2), QString::number(cy),
                               QString::number(shown)}));
  // Mia is missing, being the relative shown, and the earlier candidate is sorted in among the new
  // ones. Merging a relative into itself is thus not offered.
  EXPECT_EQ(candidates, QStringList({"Ann", "bob", "Bob", "cy", "Earlier"}));
  EXPECT_EQ(list->ListIndex(), 2);
  EXPECT_EQ(merge->ListIndex(), 2);
  EXPECT_EQ(list->Cell(2, 3), QString::number(profile));
  // Cell 5 lies beyond the five columns on display; it carries the status text along with the row.
  EXPECT_EQ(list->Cell(2, 5), RelativeMethods::ToRelativeStatus(bob2));
}

// A relative with the MRCA status is written in bold in the search list;
// a status chosen on the page reaches its row's look at once.
TEST_F(RelativePageTest, SearchListBoldsTheMRCAStatusAndFollowsAStatusChange) {
  // A status code is the position of its name in StatusCodes, so the code is looked up and not
  // written as a number.
  const qint64 mrcaCode = App().StatusCodes.indexOf("MRCA");
  ASSERT_GE(mrcaCode, 0);
  const qint64 ann = Linked("Ann"), bob = Linked("Bob");
  Db()->Execute("Update Relatives set Status = ? where Id = ?", {mrcaCode, ann});
  frame->SetSearchIds({bob, ann});
  page->Results().LoadSearchResults();
  ASSERT_EQ(page->RelativeList->RowCount(), 2);
  QImage image(100, 22, QImage::Format_ARGB32);
  QPainter painter(&image);
  auto bold = [&](int row) {
    ui::CellGraphics g(painter, QRect(0, 0, 100, 22), page->font());
    page->Results().RelativeList_CellTextPaint(g, row, 0);
    return g.Bold;
  };
  EXPECT_TRUE(bold(0));  // Ann
  EXPECT_FALSE(bold(1));

  page->LoadRelativeRecord(bob, -1);
  // Finds the pop-up row that carries the code as its data. Choosing it must reach the search
  // list's row for Bob without another search.
  const int mrcaRow = page->btnStatusSelect->findData(mrcaCode);
  ASSERT_GE(mrcaRow, 0);
  page->btnStatusSelect->setCurrentIndex(mrcaRow);
  EXPECT_TRUE(bold(1));
  EXPECT_EQ(page->RelativeList->ColumnCount(), 5);  // the status is no shown column
}

TEST_F(RelativePageTest, RepaintingTheListsRunsNoStatement) {
  const qint64 a = Linked("Ann");
  // This row is what makes Ann's cell 4 read "True" at the end of the test.
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", a).Set("Seq", 1).Set("Name", "Ann"));
  AddKey(a, "K1", 1);
  frame->SetSearchIds({a, Linked("Bob"), Linked("Cy")});
  page->Results().LoadSearchResults();
  page->LoadRelativeRecord(a, -1);
  int painted = 0;
  for (ui::ListBox* list : {page->RelativeList, page->SourceList}) {
    auto paint = list->CellTextPaint;
    // Wraps the list's own handler, kept in a copy so that it still does its work, and counts the
    // calls.
    list->CellTextPaint = [paint, &painted](ui::CellGraphics& g, int row, int column, int x, int y) {
      ++painted;
      return paint(g, row, column, x, y);
    };
  }
  int statements = 0;
  {
    // Counts only while the block runs, so the statements of filling the lists and opening Ann
    // stay out. The grabs paint at once, before the count is read.
    StatementCounter counter;
    page->RelativeList->resize(213, 456);
    page->RelativeList->grab();
    page->SourceList->grab();
    statements = counter.count;
  }
  EXPECT_EQ(statements, 0);
  // Without cells painted, zero statements would prove nothing.
  EXPECT_GT(painted, 3);  // both lists really painted their rows
  EXPECT_EQ(page->RelativeList->Cell(0, 4), "True");
}

// Both commands take away several rows in one go. Row numbers shift as rows leave: once row 2 is
// gone, the old row 5 is row 4. Removing 2, 5 and 7 must still leave A0, A1, A3, A4 and A6.
TEST_F(RelativePageTest, ListMenuRemovesAndMarksExactlyTheSelectedRows) {
  std::vector<qint64> ids;
  for (const char* n : {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"}) ids.push_back(Linked(n));
  frame->SetSearchIds(ids);
  page->Results().LoadSearchResults();
  ui::ListBox* list = page->RelativeList;
  for (int r : {2, 5, 7}) list->SetSelected(r, true);
  EXPECT_TRUE(Choose(list, "Remove Selected from List"));
  QStringList left;
  for (int r = 0; r < list->RowCount(); ++r) left << list->Cell(r, 0);
  EXPECT_EQ(left, (QStringList{"A0", "A1", "A3", "A4", "A6"}));
  // Clears the selection the first command may have left, so that just rows 0 and 1, A0 and A1,
  // are marked.
  list->SetListIndex(-1);
  list->SetSelected(0, true);
  list->SetSelected(1, true);
  EXPECT_TRUE(Choose(list, "Mark Duplicate Reviewed"));
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_EQ(Text("Select DuplicateNameDate from Relatives where Id = ?", {ids[0]}), RelativePageData::TodaySql());
  EXPECT_EQ(Text("Select DuplicateNameDate from Relatives where Id = ?", {ids[1]}), RelativePageData::TodaySql());
  // A3 now follows the marked rows in the list and must have kept its empty date.
  EXPECT_EQ(Text("Select DuplicateNameDate from Relatives where Id = ?", {ids[3]}), "");
}

// The results' menu and a heading clicked while a long search still fills
// the list act on the whole list, sorted, not on the rows listed so far.
TEST_F(RelativePageTest, TheResultsMenuAndASortDuringTheFillMeetTheWholeList) {
  // With 450 relatives the first load cannot list everything, which leaves time to act in the
  // middle of the fill. The names run from R449 down to R000, so a list not yet sorted differs
  // from the finished one.
  std::vector<qint64> ids;
  QStringList sorted, descending;
  // Listed in id order, which is the names' descending order.
  for (int i = 0; i < 450; ++i) {
    descending << QStringLiteral("R%1").arg(449 - i, 3, 10, QLatin1Char('0'));
    ids.push_back(Linked(descending.back()));
    sorted.prepend(descending.back());
  }
  ui::ListBox* list = page->RelativeList;
  auto shown = [&] {
    QStringList cells;
    for (int r = 0; r < list->RowCount(); ++r) cells << list->Cell(r, 0);
    return cells;
  };
  const QString e = RelativePageData::LineEnd();
  // Each case has an act, run while rows are still arriving, and a check, run once the fill has
  // ended.
  const struct {
    const char* what;
    std::function<void()> act;
    std::function<void()> check;
  } cases[] = {
      {"copy", [&] { EXPECT_TRUE(Choose(list, "Copy Relative Names to Clipboard")); },
       [&] { EXPECT_EQ(QApplication::clipboard()->text(), sorted.join(e) + e); }},
      {"remove",
       [&] {
         list->SetListIndex(0);  // R449, the last once sorted
         EXPECT_TRUE(Choose(list, "Remove Selected from List"));
       },
       [&] { EXPECT_EQ(shown(), sorted.mid(0, 449)); }},
      {"heading",
       [&] {
         // The name's heading, twice: descending.
         for (int click = 0; click < 2; ++click) Q_EMIT list->header()->sectionClicked(0);
       },
       [&] { EXPECT_EQ(shown(), descending); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The heading case leaves the list sorted by a column; this puts it back for whichever case
    // comes next.
    list->SetSortedColumn(-1);
    frame->SetSearchIds(ids);
    page->Results().LoadSearchResults();
    // Both conditions are asserted because an act after the fill would pass without testing
    // anything.
    ASSERT_TRUE(page->Results().Filling());
    ASSERT_LT(list->RowCount(), 450);
    c.act();
    // The rest of the rows arrive through the event loop, so the wait has to keep it running. One
    // more round afterwards lets work queued at the end of the fill finish before the check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Results().Filling(); }));
    QApplication::processEvents();
    c.check();
  }
}

TEST_F(RelativePageTest, DeletionUsesTheCascadesResult) {
  // Opening needs a link, even for the profile's own relative.
  Link(own);
  page->LoadRelativeRecord(own, -1);
  // Refused outright: the refusal is the only message, no question is asked and the relative stays
  // open.
  page->DeleteRelative_MouseUp();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].message, "Cannot delete a Profile relative record.  Remove Profile first.");
  EXPECT_EQ(page->RelativeId, own);

  const qint64 id = Linked("Gone Soon");
  page->LoadRelativeRecord(id, -1);
  messages->shown.clear();
  // Makes the deletion fail after the user has said yes. The page must then go by what the
  // database did: it keeps the relative on show and reports no deleted records.
  Db()->Execute("Create Temp Trigger NoDelete Before Delete On Relatives Begin Select RAISE(ABORT, 'no'); End");
  messages->yesNoAnswers = {true};
  page->DeleteRelative_MouseUp();
  EXPECT_EQ(page->RelativeId, id);
  EXPECT_EQ(page->Relative_Name->text(), "Gone Soon");
  for (const auto& m : messages->shown) EXPECT_FALSE(m.message.endsWith(" records deleted"));
  Db()->Execute("Drop Trigger NoDelete");

  messages->shown.clear();
  messages->yesNoAnswers = {true};
  page->DeleteRelative_MouseUp();
  EXPECT_EQ(page->RelativeId, -1);
  EXPECT_EQ(messages->shown.back().message, "Gone Soon records deleted");
  // The deleted id also leaves the history; otherwise stepping would lead back to a relative that
  // no longer exists.
  EXPECT_EQ(page->LastRelative, (std::vector<qint64>{own}));
  EXPECT_EQ(Int("Select count(*) from Relatives where Id = ?", {id}), 0);
  EXPECT_TRUE(page->Relative_Name->text().isEmpty());
}

TEST_F(RelativePageTest, MRCANoteMenuAddsTheCoupleLine) {
  const qint64 id = AddRelative("William Smith");
  Link(id, -1, "P", "smith", "first line");
  // In ahnentafel numbering the parents of n are 2n and 2n + 1. The link's group "smith" matches
  // entry 2 despite the capital letter, so the couple is 4 and 5, John Smith and Mary Jones, and
  // the line runs through entry 2, William Smith.
  for (auto [seq, name, group] : {std::tuple{1, "William Smith", ""},
                                  {2, "William Smith", "Smith"},
                                  {4, "John Smith", ""},
                                  {5, "Mary Jones", ""}})
    Db()->AddRow("Ahnentafels",
                 DatabaseRow().Set("RelativeId", id).Set("Seq", seq).Set("Name", name).Set("GroupName", group));
  page->LoadRelativeRecord(id, -1);
  QMenu menu;
  page->Note_ConstructContextualMenu(menu);
  EXPECT_EQ(menu.actions().first()->text(), "Add MRCA to MRCA Note");
  EXPECT_TRUE(page->Note_ContextualMenuAction("Add MRCA to MRCA Note"));
  EXPECT_EQ(page->Note->toPlainText(),
            "first line" + RelativePageData::LineEnd() + "John Smith m. Mary Jones thru William Smith");
  // The menu command edits the text box only; the changed flag is what gets the line saved later.
  EXPECT_TRUE(page->didDataChange);
}

TEST_F(RelativePageTest, FieldMenusSearchCopyAppendAndQuickValues) {
  page->LoadRelativeRecord(Linked("Mary Ann Smith"), -1);
  QApplication::clipboard()->setText("abc");
  // Append puts a space before the clipboard text even when the field is empty, hence " abc"
  // below.
  page->Contact->clear();
  EXPECT_TRUE(page->FieldMenuAction(page->Contact, "Append"));
  EXPECT_EQ(page->Contact->text(), " abc");
  page->UserDefined->setText("Documented Online");
  // A quick value replaces the whole text of the field, unlike Append, which keeps it.
  page->FieldMenuAction(page->UserDefined, "ICWs Updated");
  EXPECT_EQ(page->UserDefined->text(), "ICWs Updated");
  page->Relative_Name->setText("mary ann");
  page->FieldMenuAction(page->Relative_Name, "Title Case");
  EXPECT_EQ(page->Relative_Name->text(), "Mary Ann");
  const qint64 smith = Linked("Joe Smith");
  EXPECT_TRUE(page->FieldMenuAction(page->RelativeName, "Search Last Name"));
  bool found = false;
  // Looks for Joe Smith by the id in the row's tag, as the list may hold other Smiths, among them
  // the relative that is open.
  for (int r = 0; r < page->RelativeList->RowCount(); ++r) found |= page->RelativeList->RowTag(r).toLongLong() == smith;
  EXPECT_TRUE(found);
  page->ClearRelativeForm();
  // With the form cleared there is no name to search for, and the action reports that it did
  // nothing.
  EXPECT_FALSE(page->FieldMenuAction(page->RelativeName, "Search"));
}

TEST_F(RelativePageTest, TheFamilyGroupSuggestsTheSide) {
  Db()->AddRow("Ahnentafels",
               DatabaseRow().Set("RelativeId", own).Set("Seq", 6).Set("Name", "Gran").Set("GroupName", "Hale"));
  const qint64 id = Linked("Ann");
  // Neither of the sides expected below, so a button found checked later must have been set by the
  // group.
  Db()->Execute("Update ProfileToRelative set Side = 'B' where RelativeId = ?", {id});
  page->LoadRelativeRecord(id, -1);
  page->FamilyGroup->setEditText("Ha\"le");
  // Return first drops the quote, turning Ha"le into "Hale", and only then looks up the group.
  // With the quote left in, no ahnentafel entry would match.
  page->FamilyGroup_KeyUp(Qt::Key_Return);
  EXPECT_EQ(page->FamilyGroup->currentText(), "Hale");
  EXPECT_TRUE(page->btnM->isChecked());  // 6 descends from the mother, 3
  EXPECT_TRUE(page->didDataChange);
  // A group outside the profile's ahnentafel: leaving changes no button,
  // Return chooses "?".
  page->FamilyGroup->setEditText("Elsewhere");
  page->FamilyGroup_LostFocus();
  EXPECT_TRUE(page->btnM->isChecked());
  page->FamilyGroup_KeyUp(Qt::Key_Return);
  EXPECT_TRUE(page->btnUnknown->isChecked());
  // Saves the group together with the side that it suggested.
  page->CheckForChange();
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ?", {id}), "?");
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where RelativeId = ?", {id}), "Elsewhere");
}

TEST_F(RelativePageTest, ProfileChangeClearsAnUnlinkedRelativeAndTheGroupPromptShowsOnce) {
  const qint64 id = Linked("Ann");
  page->LoadRelativeRecord(id, -1);
  const qint64 otherOwn = AddRelative("Other Person");
  const qint64 other = AddProfile("Other", "OT", otherOwn);
  // The new profile has no link to Ann. OnProfileChange must empty the form without marking it
  // changed, or the next save would write blanks over her record.
  App().Main().SwitchProfile(other);
  page->OnProfileChange();
  EXPECT_FALSE(page->RelativeTabs->isEnabled());
  EXPECT_TRUE(page->Relative_Name->text().isEmpty());
  EXPECT_FALSE(page->didDataChange);

  App().Main().SwitchProfile(profile);
  page->LoadRelativeRecord(id, -1);
  // Asking for the group of a relative that has none returns an empty string and tells the user to
  // set one first.
  EXPECT_EQ(page->GetFamilyGroup(), "");
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].message, "Set Family Group 1st");

  QCheckBox box;
  box.setObjectName("r2Box");
  // The text has 64 characters in two lines. The 59 before the line break are kept and "~" marks
  // that something was cut.
  RelativeContainer::SetCheckBox(&box, QString(59, 'a') + "\nbbbb");
  EXPECT_EQ(box.text(), QString(59, 'a') + "~");
  EXPECT_TRUE(box.isChecked());
  // Text of blanks alone counts as no text: the box is disabled and shows its object name instead.
  RelativeContainer::SetCheckBox(&box, "  ");
  EXPECT_FALSE(box.isEnabled());
  EXPECT_EQ(box.text(), "r2Box");
}

// Search results of a scan still under way come a part at a time: both
// lists end with the rows, order and selection of the whole search listed
// at once; a list filled by another command ends the fill.
TEST_F(RelativePageTest, SearchResultsOfAScanComeInPartsAsTheWholeSearchListsThem) {
  std::vector<qint64> smiths;
  // One in four is a Jones, which leaves 450 of the 600 as Smith. The number after the name
  // repeats every 37 relatives, so many names are equal and the order among equals is tested as
  // well.
  for (int i = 0; i < 600; ++i) {
    const qint64 id = Linked(QStringLiteral("%1 %2").arg(i % 4 ? "Smith" : "Jones").arg(i % 37));
    if (i % 4) smiths.push_back(id);
  }
  App().Options->ProfileSpecificSearch = true;
  // Takes tags and cells of both lists, one after the other, so that a single comparison covers
  // content and order.
  auto rows = [&] {
    std::vector<std::pair<QVariant, QStringList>> all;
    for (ui::ListBox* list : {page->RelativeList, page->MergeRelatives->MergeFromList})
      for (int r = 0; r < list->RowCount(); ++r) all.emplace_back(list->RowTag(r), list->RowCells(r));
    return all;
  };
  // The smallest width keeps the scan's steps short, so that it is still unfinished when the first
  // rows are listed.
  auto narrow = [&] {
    auto scan =
        std::make_shared<SearchMethods::SearchScan>(App().Main().CurrentProfile(), "RelativeName", "smith", false);
    scan->SetWidth(1, 1);
    return scan;
  };
  std::vector<qint64> none;
  const std::vector<qint64> whole =
      SearchMethods::SearchResults(App().Main().CurrentProfile(), "RelativeName", "smith", true, none, false);
  ASSERT_EQ(whole, smiths);
  frame->SetSearchIds(whole);
  frame->SetAllProfiles(false);
  page->SelectedRelative = 7;
  page->Results().LoadSearchResults();
  // Lists the remaining rows right away instead of leaving them to the event loop. What stands in
  // the lists now is the reference for the search that comes in parts.
  page->Results().FinishFill();
  const auto expected = rows();
  ASSERT_EQ(expected.size(), 2 * smiths.size());
  EXPECT_EQ(page->RelativeList->ListIndex(), 7);

  // Both lists are emptied, since the merge candidates would otherwise add up and the second half
  // could not equal the reference. SelectedRelative is set again before the next load for the same
  // starting state.
  for (ui::ListBox* list : {page->RelativeList, page->MergeRelatives->MergeFromList}) list->DeleteAllRows();
  auto scan = narrow();
  frame->SetSearchScan(scan);
  page->SelectedRelative = 7;
  page->Results().LoadSearchResults();
  EXPECT_FALSE(scan->Done());
  EXPECT_GT(page->RelativeList->RowCount(), 0);
  EXPECT_LT(page->RelativeList->RowCount(), static_cast<int>(smiths.size()));
  EXPECT_TRUE(page->Results().Filling());
  // The bound turns a fill that never ends into a failed check instead of a test that hangs.
  for (int i = 0; i < 5000 && page->Results().Filling(); ++i) QApplication::processEvents();
  EXPECT_FALSE(page->Results().Filling());
  EXPECT_EQ(rows(), expected);
  EXPECT_EQ(page->RelativeList->ListIndex(), 7);
  EXPECT_EQ(page->RelativeList->ColumnWidths(), "100%,0,0,0,0");
  // Once everything is listed, the frame gives up the scan and holds the plain ids, the same as
  // after a search made in one go.
  EXPECT_FALSE(frame->SearchScan());
  EXPECT_EQ(frame->SearchIds(), whole);

  // The list cleared by another command mid-fill stays as that command
  // left it.
  auto ended = narrow();
  frame->SetSearchScan(ended);
  page->Results().LoadSearchResults();
  // The scan must still have matches to deliver, or clearing the list would not interrupt
  // anything.
  ASSERT_FALSE(ended->Done());
  page->RelativeList->DeleteAllRows();
  // Gives a fill that had not stopped plenty of chances to add rows to the cleared list.
  for (int i = 0; i < 100; ++i) QApplication::processEvents();
  EXPECT_FALSE(page->Results().Filling());
  EXPECT_EQ(page->RelativeList->RowCount(), 0);
}

}  // namespace
