/*
 * Drives the grid of DNA sources through its click and menu handlers, then reads the database
 * back, so the shown cell and the stored row are checked against each other. The base fixture
 * builds the panel over a test project with a current profile, recorded messages and recorded
 * main-window hooks; the derived fixture adds relatives, keys and segments for a source deletion
 * to work through. Rows are found by name in the list and by SourceCode in the table, since the
 * list is in name order. Answers to yes/no questions are put in yesNoAnswers before the command
 * that asks runs. The last two tests place the panel in its OptionsContainer and check reloading
 * and scaling.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "model/SourceCommands.h"
#include "model/SourceMethods.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/preferences/SourceControl.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"
#include "ui/Look.h"
#include "ui/SourcePopups.h"
#include "ui/UiTestSupport.h"

namespace {

class SourcesPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The profile is in place before the panel exists, because the menu commands do nothing
    // without a current one.
    SetTestProfile(std::make_shared<Profile>(), main.hooks);
    // Id 1 matches the Profiles row that DeleteSourceTest inserts later.
    main.hooks.CurrentProfile()->Id = 1;
    panel = std::make_unique<SourceControl>();
    panel->show();
    // Lets the show and layout events run, so that the tests can measure columns and cells at
    // once.
    QApplication::processEvents();
  }
  // The chooser is set globally and a test's lambda may hold references to its own locals, so it
  // must be gone before the next test.
  void TearDown() override { ui::SetColorChooser(nullptr); }

  ui::ListBox& List() { return *panel->SourceListBox(); }
  // Exact, case-sensitive match on the name column; -1 means not listed. Tests look the row up
  // again after a change, because a renamed or reloaded list can put it elsewhere.
  int Row(const QString& name) {
    for (int r = 0; r < List().RowCount(); ++r)
      if (List().Cell(r, SourceControl::ColName) == name) return r;
    return -1;
  }
  QStringList Names() {
    QStringList out;
    for (int r = 0; r < List().RowCount(); ++r) out << List().Cell(r, SourceControl::ColName);
    return out;
  }
  // Reads one source straight from the table, past the list. The key is SourceCode, not Id; a null
  // row set gives an invalid QVariant.
  QVariant Stored(const QString& column, int code) {
    RowSetPtr rs = GetData(QStringLiteral("Select * from Sources where SourceCode = ?"), {code});
    return rs ? rs->Column(column).Value() : QVariant();
  }
  // A failed or empty query gives -1, so a broken statement cannot pass for a count of 0.
  qint64 Count(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  // ASSERT_TRUE needs a void function and leaves only this helper: the calling test is marked
  // failed but carries on.
  void Exec(const QString& sql, const Params& params = {}) {
    ASSERT_TRUE(Db()->Execute(sql, params)) << Db()->ErrorMessage().toStdString();
  }
  // Types into the cell's editor and commits it with Return.
  void Edit(int row, int column, const QString& text) {
    // The click has to be accepted before an editor exists. A failed ASSERT here returns to the
    // test with nothing typed.
    ASSERT_TRUE(panel->SourceListBox_CellClick(row, column, 2, 2));
    QLineEdit* editor = List().ActiveEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    // The key goes directly to the editor, so the commit does not depend on the window having
    // keyboard focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
  }
  // Selects the row first, then lists the menu's texts with "-" for a separator. The point {5, 5}
  // is the same in each call, so the selection is what makes the menus differ.
  QStringList MenuFor(int row) {
    List().SetListIndex(row);
    auto menu = List().BuildContextualMenu({5, 5});
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
  }
  // The action carries nothing but its text, so the handler has to pick the command by that text
  // and work on the row selected beforehand.
  void Run(const QString& command) {
    QAction item(command);
    panel->SourceListBox_ContextualMenuAction(&item);
  }

  // Adds the ids announced by RelativeDeleted to what RecordingHooks keeps, so a test can check
  // which relatives the rest of the program was told about.
  struct PanelHooks : RecordingHooks {
    PanelHooks() {
      // The receiver object "told" ties the connection to this struct: once it is destroyed, the
      // lambda with its captured "this" is no longer called.
      QObject::connect(&App().Events(), &ProjectEvents::RelativeDeleted, &told,
                       [this](qint64 id) { deleted.push_back(id); });
    }
    std::vector<qint64> deleted;
    // Declared after the vector and so destroyed before it, which ends the connection while
    // "deleted" still exists.
    QObject told;
  };
  // The order of these members matters. They are destroyed from the bottom up: the panel goes
  // first, then the recorder and the hooks, and the project last.
  TestProject project;
  // App() is given a plain pointer to the hooks. The destructor body runs before the member is
  // destroyed, so the pointer is reset while the hooks are still alive.
  struct Installed {
    PanelHooks hooks;
    Installed() { App().SetMainHooks(&hooks); }
    ~Installed() { App().SetMainHooks(nullptr); }
    // Makes main->Status() reach the recorder, while main.hooks passes the object itself.
    PanelHooks* operator->() { return &hooks; }
  } main;
  MessageRecorder messages;
  std::unique_ptr<SourceControl> panel;
};

// Six names are listed although the table starts with seven rows, as the count in
// CommandsNeedACurrentProfileAndASelectedRow shows.
TEST_F(SourcesPanelTest, ListsTheDefaultsByNameWithoutCombined) {
  EXPECT_EQ(Names(), QStringList({"23andMe", "Archived", "CoA", "FTDNA", "GedMatch", "MyHeritage"}));
  const int row = Row("MyHeritage");
  // In column order: the swatch without text, short name, name, the three flags, then the hidden
  // colour text and the hidden source code.
  EXPECT_EQ(List().RowCells(row), QStringList({"", "MH", "MyHeritage", "True", "True", "True", "&h000080FF", "6"}));
  // The row tag carries the table's Id, which is a different key from the SourceCode in the last
  // column.
  EXPECT_EQ(List().RowTag(row).toLongLong(), Stored("Id", 6).toLongLong());
  EXPECT_TRUE(List().ColumnHidden(SourceControl::ColColor));
  EXPECT_TRUE(List().ColumnHidden(SourceControl::ColCode));
  EXPECT_EQ(List().Heading(4), "in Megabases");
  EXPECT_EQ(List().ListIndex(), -1);

  // The swatch shows the stored colour, the other cells the row background.
  List().SetListIndex(Row("FTDNA"));
  // Grabbing the viewport paints it, so the pixels below are compared in the same coordinates that
  // visualRect returns.
  const QImage image = List().viewport()->grab().toImage();
  const QRect swatch = List().visualRect(List().model()->index(Row("Archived"), 0));
  EXPECT_EQ(image.pixelColor(swatch.center()), QColor(0x94, 0x58, 0x19));
  const QRect name = List().visualRect(List().model()->index(Row("FTDNA"), 2));
  // The probe sits in the cell's top right corner, away from the text, so it hits the background
  // of the selected row.
  EXPECT_EQ(image.pixelColor(name.right() - 1, name.top() + 1), App().ColorSelected);
}

// Renders the whole panel instead of the list's viewport, so that the frame is in the picture too.
TEST_F(SourcesPanelTest, PictureShowsTheFrameAndEveryColumnAtItsShare) {
  List().SetListIndex(Row("CoA"));
  const QImage picture = panel->grab().toImage();
  // Stops here on a wrong size, since the fixed pixel positions below would then mean nothing.
  ASSERT_EQ(picture.size(), QSize(500, 160));
  EXPECT_EQ(picture.pixelColor(0, 80), ui::kFrameTopLeft);
  // The swatch column takes its 5 %, and the shown columns stay inside the list.
  const int width = List().viewport()->width();
  // One pixel of tolerance covers rounding of the 5 % share to a whole width.
  EXPECT_NEAR(List().header()->sectionSize(SourceControl::ColSwatch), width * 0.05, 1);
  int shown = 0;
  for (int c = 0; c < List().ColumnCount(); ++c)
    if (!List().ColumnHidden(c)) shown += List().header()->sectionSize(c);
  EXPECT_LE(shown, width);
  const QRect swatch = List().visualRect(List().model()->index(Row("Archived"), SourceControl::ColSwatch));
  // The swatch rectangle is in viewport coordinates and the picture in panel coordinates, so the
  // centre is mapped before the lookup.
  EXPECT_EQ(picture.pixelColor(List().viewport()->mapTo(panel.get(), swatch.center())), QColor(0x94, 0x58, 0x19));
  EXPECT_TRUE(picture.save(project.Documents().File("sources_panel.png")));
}

// Goes over columns 1 to 5 of a protected source and expects each click to be refused without an
// editor or a message; column 0, the swatch, is the one that works.
TEST_F(SourcesPanelTest, AProtectedRowEditsOnlyItsColour) {
  const int row = Row("23andMe");
  for (int column = 1; column <= 5; ++column) {
    SCOPED_TRACE(column);
    EXPECT_FALSE(panel->SourceListBox_CellClick(Row("23andMe"), column, 2, 2));
    EXPECT_EQ(List().ActiveEditor(), nullptr);
  }
  // mid(1, 5) takes the same five cells that were clicked, to show that none of them changed.
  EXPECT_EQ(List().RowCells(row).mid(1, 5), QStringList({"23", "23andMe", "True", "True", "True"}));
  EXPECT_TRUE(messages->shown.empty());

  QString prompt;
  QColor offered;
  // Stands in for the colour dialog. It captures the locals by reference to record what the panel
  // offered and returns a fixed choice.
  ui::SetColorChooser([&](const QString& p, const QColor& start) {
    prompt = p;
    offered = start;
    return QColor(0x12, 0x34, 0x56);
  });
  EXPECT_TRUE(panel->SourceListBox_CellClick(row, 0, 2, 2));
  EXPECT_EQ(prompt, "Select a Color");
  // The dialog starts from the source's present colour, not from a general default.
  EXPECT_EQ(offered, QColor(0x05, 0x57, 0x05));
  // The colour is stored as text: "&h", two zeros, then red, green and blue in hexadecimal, so
  // QColor(0x12, 0x34, 0x56) becomes "&h00123456".
  EXPECT_EQ(Stored("ColorMe", 1).toString(), "&h00123456");
  EXPECT_EQ(List().Cell(Row("23andMe"), SourceControl::ColColor), "&h00123456");

  // Cancelling hands back the colour it started from.
  ui::SetColorChooser([](const QString&, const QColor& start) { return start; });
  // The chooser has no separate cancel result; getting the start colour back must leave the stored
  // text as it was.
  panel->SourceListBox_CellClick(Row("23andMe"), 0, 2, 2);
  EXPECT_EQ(Stored("ColorMe", 1).toString(), "&h00123456");
  // The source list follows the table, in name order.
  ASSERT_FALSE(App().SourceList.empty());
  // The shared source list is reloaded after the change, and "23andMe" comes first because digits
  // sort before letters.
  EXPECT_EQ(App().SourceList.front()->Name, "23andMe");
  EXPECT_EQ(App().SourceList.front()->ColorMe, QColor(0x12, 0x34, 0x56));
}

// Each flag click has to change the cell and the stored column together. Only switching megabases
// from on to off asks a question; the other toggles here are silent.
TEST_F(SourcesPanelTest, FlagsToggleAndTurningMegabasesOffAsksFirst) {
  const int row = Row("FTDNA");  // code 2, not protected
  EXPECT_TRUE(panel->SourceListBox_CellClick(row, SourceControl::ColSegmentData, 2, 2));
  EXPECT_EQ(List().Cell(row, SourceControl::ColSegmentData), "False");
  EXPECT_FALSE(Stored("HasSegmentData", 2).toBool());
  panel->SourceListBox_CellClick(row, SourceControl::ColSegmentData, 2, 2);
  EXPECT_TRUE(Stored("HasSegmentData", 2).toBool());
  EXPECT_TRUE(messages->shown.empty());

  // With "no" as the answer, the cell and the stored flag must both stay on.
  messages->yesNoAnswers = {false};
  panel->SourceListBox_CellClick(row, SourceControl::ColMegabases, 2, 2);
  // ASSERT, because the lines below index shown[0].
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Are you sure?");
  EXPECT_EQ(messages->shown[0].message, "Base pairs in TNWK need to be in megabytes.");
  EXPECT_EQ(messages->shown[0].explanation, "If yes, base pair values will be input without modification.");
  EXPECT_EQ(List().Cell(row, SourceControl::ColMegabases), "True");
  EXPECT_TRUE(Stored("DivideBasePairs", 2).toBool());

  messages->yesNoAnswers = {true};
  panel->SourceListBox_CellClick(row, SourceControl::ColMegabases, 2, 2);
  EXPECT_EQ(List().Cell(row, SourceControl::ColMegabases), "False");
  EXPECT_FALSE(Stored("DivideBasePairs", 2).toBool());

  panel->SourceListBox_CellClick(row, SourceControl::ColMegabases, 2, 2);  // back on: no question
  // Two messages in total: one for the refused and one for the accepted switch-off. The list of
  // messages was not cleared in between, so switching back on added none.
  EXPECT_EQ(messages->shown.size(), 2u);
  EXPECT_TRUE(Stored("DivideBasePairs", 2).toBool());
  // The row stays selected through the toggles, so a menu command would still act on it.
  EXPECT_EQ(List().ListIndex(), row);
}

// The four inputs are spaces only, nothing, another source's name in other case, and the row's own
// name in other case. The comparison ignores case, so even "ftdna" for FTDNA counts as a
// duplicate.
TEST_F(SourcesPanelTest, ABlankOrDuplicateNameIsRefusedAndTheStoredNameComesBack) {
  const QString refused = "Source name cannot be blank or duplicate";
  for (const QString& typed : {QString("   "), QString(""), QString("gedmatch"), QString("ftdna")}) {
    SCOPED_TRACE(typed.toStdString());
    // Texts() covers all messages since the last clear, so each pass starts from an empty record
    // to expect exactly one.
    messages->shown.clear();
    Edit(Row("FTDNA"), SourceControl::ColName, typed);
    EXPECT_EQ(messages->Texts(), QStringList({refused}));
    EXPECT_EQ(Stored("SourceName", 2).toString(), "FTDNA");
    // The list shows the stored name again; otherwise the row could not be found for the next
    // pass.
    EXPECT_NE(Row("FTDNA"), -1);
  }
}

// Templates refer to a source by its name, not its code, so a rename has to carry them along. The
// match is case-sensitive: 'a' and 'b' follow, 'ftdna' and 'CoA' stay.
TEST_F(SourcesPanelTest, ARenameRewritesTheTemplatesOfTheOldNameOnly) {
  Exec(
      "Insert into Templates (Provider, DataSource) values ('a', 'FTDNA'), ('b', 'FTDNA'), ('c', 'ftdna'), "
      "('d', 'CoA')");
  QComboBox popup;
  popup.addItems({"Select Source", "FTDNA"});
  // Registered pop-ups are emptied when the sources change; this one has two entries, so a count
  // of 0 afterwards proves the refresh.
  ui::RegisterSourcePopup(&popup);

  Edit(Row("FTDNA"), SourceControl::ColName, "Family Tree ");
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(Stored("SourceName", 2).toString(), "Family Tree ");  // typed spaces are kept
  // Rows 'a' and 'b'. The trailing space has to be in the template text as well, or it would no
  // longer equal the source name.
  EXPECT_EQ(Count("Select count(*) from Templates where DataSource = 'Family Tree '"), 2);
  EXPECT_EQ(Count("Select count(*) from Templates where DataSource = 'ftdna'"), 1);
  EXPECT_EQ(Count("Select count(*) from Templates where DataSource = 'CoA'"), 1);
  EXPECT_NE(Row("Family Tree "), -1);
  EXPECT_EQ(popup.count(), 0);  // pages refill their pop-ups from the new list

  // A short name may be emptied or repeat another's.
  Edit(Row("CoA"), SourceControl::ColShortName, "MH");
  // "MH" is already MyHeritage's short name, so uniqueness is required of the full name only.
  EXPECT_EQ(Stored("ShortName", 4).toString(), "MH");
  Edit(Row("CoA"), SourceControl::ColShortName, "");
  EXPECT_EQ(Stored("ShortName", 4).toString(), "");
}

// Sends real mouse events to the viewport instead of calling the handler, which also tests how the
// grid passes on the button.
TEST_F(SourcesPanelTest, ARightClickChangesNoValueAndALeftClickThroughTheGridToggles) {
  const int row = Row("FTDNA");
  const QRect cell = List().visualRect(List().model()->index(row, SourceControl::ColSegmentData));
  // Sends a press without a release, so the toggle must happen on the press.
  auto press = [&](Qt::MouseButton b) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(cell.center()),
                  List().viewport()->mapToGlobal(QPointF(cell.center())), b, b, Qt::NoModifier);
    QApplication::sendEvent(List().viewport(), &e);
  };
  press(Qt::RightButton);
  EXPECT_TRUE(Stored("HasSegmentData", 2).toBool());
  EXPECT_EQ(List().Cell(row, SourceControl::ColSegmentData), "True");
  press(Qt::LeftButton);
  EXPECT_FALSE(Stored("HasSegmentData", 2).toBool());
  EXPECT_EQ(List().Cell(row, SourceControl::ColSegmentData), "False");
}

// 23andMe is protected and CoA is not. Without a selected row there is no menu at all.
TEST_F(SourcesPanelTest, TheMenuOffersDeleteOnlyForUnprotectedRows) {
  EXPECT_EQ(MenuFor(-1), QStringList());
  EXPECT_EQ(MenuFor(Row("23andMe")), QStringList({"Add Source", "-", "Restore Defaults"}));
  EXPECT_EQ(MenuFor(Row("CoA")), QStringList({"Add Source", "-", "Delete Source", "-", "Restore Defaults"}));
}

// The codes in use run up to 6, so the new sources get 7 and 8, and the second takes a number
// after its name to stay unique.
TEST_F(SourcesPanelTest, AddSourceTwiceGivesDistinctNamesAndTheLowestFreeCodesButNeverFour) {
  // Each command is given a selected row first, since Add Source does nothing without one.
  List().SetListIndex(0);
  Run("Add Source");
  List().SetListIndex(0);
  Run("Add Source");
  EXPECT_EQ(Stored("SourceName", 7).toString(), "Name Me");
  EXPECT_EQ(Stored("SourceName", 8).toString(), "Name Me 2");
  EXPECT_EQ(Stored("ShortName", 7).toString(), "xx");
  EXPECT_FALSE(Stored("NoDelete", 7).toBool());
  EXPECT_TRUE(Stored("HasSegmentData", 7).toBool());
  EXPECT_TRUE(Stored("DivideBasePairs", 7).toBool());
  // The test fixes no particular colour for a new source, only that the stored text can be parsed.
  EXPECT_TRUE(Sources::ParseColor(Stored("ColorMe", 7).toString()).has_value());
  EXPECT_EQ(Names().count("Name Me"), 1);
  EXPECT_EQ(Names().count("Name Me 2"), 1);
  EXPECT_TRUE(SourceMethods::IsKnownSource("Name Me 2"));

  // Frees code 4 in the table directly, leaving a gap below the codes in use.
  Exec("Delete from Sources where SourceCode = 4");
  // Code 4 is free now but is passed over; with 7 and 8 taken the next one is 9.
  EXPECT_EQ(SourceCommands::AddSource(), 9);
}

// Tries the two conditions one at a time: first a profile without a selected row, then a selected
// row without a profile. Neither may add to the seven stored rows.
TEST_F(SourcesPanelTest, CommandsNeedACurrentProfileAndASelectedRow) {
  List().SetListIndex(-1);
  Run("Add Source");
  SetTestProfile(nullptr, main.hooks);
  List().SetListIndex(0);
  Run("Add Source");
  EXPECT_EQ(Count("Select count(*) from Sources"), 7);
}

// Fills the tables so that a deletion of source 2 meets both kinds of row: those that carry the
// source's code and those that only belong to a relative who goes with it.
class DeleteSourceTest : public SourcesPanelTest {
 protected:
  void SetUp() override {
    SourcesPanelTest::SetUp();
    // Relatives 1 (FTDNA), 2 (FTDNA, a profile's own), 3 (23andMe), 4 (23andMe).
    Exec(
        "Insert into Relatives (Id, RelativeName, DataSource) values (1, 'Ann', 2), (2, 'Me', 2), "
        "(3, 'Bob', 1), (4, 'Cy', 1)");
    // Makes relative 2 the own record of the current profile, which must survive although its
    // source is FTDNA.
    Exec("Insert into Profiles (Id, Name, RelativeId) values (1, 'Me', 2)");
    // 'k1b' is a 23andMe key of Ann's: it can go only because she goes, not because of its source.
    Exec(
        "Insert into MatchKeys (MatchSource, MatchKey, RelativeId, isPrimaryKey) values (2, 'k1', 1, 1), "
        "(2, 'k2', 2, 1), (1, 'k3', 3, 1), (1, 'k1b', 1, 1)");
    // Segment 10: FTDNA between 2 and 3; 11: 23andMe between 1 and 3; 12: 23andMe between 3 and 4.
    Exec(
        "Insert into Matches (Id, RelativeId1, RelativeId2, MatchSource, Chr) values (10, 2, 3, 2, 1), "
        "(11, 1, 3, 1, 2), (12, 3, 4, 1, 3)");
    // One entry for each segment, so the number left over follows directly from the segments that
    // stay.
    Exec("Insert into ProfileToMatches (ProfileId, MatchId, RelativeId) values (1, 10, 3), (1, 11, 3), (1, 12, 4)");
    Exec("Insert into ICWs (RelativeId1, RelativeId2, MatchSource) values (1, 2, 2), (2, 3, 2), (3, 4, 1)");
    Exec("Insert into ProfileToRelative (ProfileId, RelativeId) values (1, 1), (1, 3)");
    // The first link has source 2, the second belongs to Ann, and the third has neither and should
    // remain.
    Exec(
        "Insert into RelativeLinks (ProfileId, RelativeId, DataSource, TheURL) values (1, 3, 2, 'x'), "
        "(1, 1, 1, 'y'), (1, 4, 1, 'z')");
    Exec("Insert into RelativeNotes (RelativeId) values (1), (3)");
    Exec("Insert into Ahnentafels (RelativeId, Seq) values (1, 1), (3, 1)");
    Exec("Insert into Templates (Provider, DataSource) values ('t', 'FTDNA')");
  }
};

// After "no" nothing may be written and no success status shown, so the question must come before
// the first change.
TEST_F(DeleteSourceTest, NoChangesNothing) {
  messages->yesNoAnswers = {false};
  List().SetListIndex(Row("FTDNA"));
  Run("Delete Source");
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Delete Source");
  EXPECT_EQ(messages->shown[0].message, "Do you want to delete the FTDNA source?");
  EXPECT_EQ(messages->shown[0].explanation, "If yes, all database records with that source will be deleted.");
  EXPECT_EQ(Count("Select count(*) from Relatives"), 4);
  EXPECT_EQ(Count("Select count(*) from Sources where SourceCode = 2"), 1);
  EXPECT_TRUE(main->statuses.isEmpty());
}

TEST_F(DeleteSourceTest, YesRemovesTheSourceAndEveryRecordOfIt) {
  messages->yesNoAnswers = {true};
  List().SetListIndex(Row("FTDNA"));
  Run("Delete Source");
  EXPECT_EQ(main->Status(), "Source and associated records removed from database");
  // Relatives 1 and 2 both come from FTDNA, but 2 is the profile's own, so just one deletion is
  // announced.
  EXPECT_EQ(main->deleted, std::vector<qint64>({1}));
  EXPECT_EQ(Row("FTDNA"), -1);
  EXPECT_EQ(Count("Select count(*) from Sources where SourceCode = 2"), 0);
  // Ann (1) goes with all of hers; the profile's own record (2) stays.
  RowSetPtr ids = Db()->Select("Select group_concat(Id, ',') as ids from (Select Id from Relatives order by Id)");
  EXPECT_EQ(ids->Column("ids").StringValue(), "2,3,4");
  EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchSource = 2 or RelativeId = 1"), 0);
  // 'k1' and 'k2' go by source and 'k1b' by relative, which leaves Bob's 'k3'.
  EXPECT_EQ(Count("Select count(*) from MatchKeys"), 1);
  RowSetPtr segs = Db()->Select("Select group_concat(Id, ',') as ids from (Select Id from Matches order by Id)");
  // Segment 10 has the deleted source and 11 involves Ann; 12 lies between Bob and Cy under
  // 23andMe and stays.
  EXPECT_EQ(segs->Column("ids").StringValue(), "12");
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches"), 1);
  // Shared-match totals of the code between relatives that stay remain.
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId1 = 2 and RelativeId2 = 3"), 1);
  EXPECT_EQ(Count("Select count(*) from ICWs where RelativeId1 = 1 or RelativeId2 = 1"), 0);
  // Cy's 'z' is left: 'x' had the source's code and 'y' belonged to Ann.
  EXPECT_EQ(Count("Select count(*) from RelativeLinks"), 1);
  EXPECT_EQ(Count("Select count(*) from RelativeNotes"), 1);
  EXPECT_EQ(Count("Select count(*) from Ahnentafels"), 1);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative"), 1);
  // Templates are not removed along with their source.
  EXPECT_EQ(Count("Select count(*) from Templates"), 1);
  // SQLite returns a row for each broken foreign key, so an empty result means no reference was
  // left without its target.
  RowSetPtr dangling = Db()->Select("PRAGMA foreign_key_check");
  EXPECT_TRUE(dangling && dangling->IsEmpty());
}

// The whole deletion has to be one transaction: when one step fails, keys, segments and the source
// itself must all still be there.
TEST_F(DeleteSourceTest, AFailureRollsBackEverythingAndClaimsNothing) {
  // The trigger makes any delete on Relatives fail with the text 'kept', which can be recognised
  // in the error message below.
  Exec("Create trigger NoDelete before delete on Relatives begin select raise(abort, 'kept'); end");
  messages->yesNoAnswers = {true};
  List().SetListIndex(Row("FTDNA"));
  Run("Delete Source");
  EXPECT_TRUE(main->statuses.isEmpty());
  EXPECT_TRUE(main->deleted.empty());
  EXPECT_EQ(Count("Select count(*) from MatchKeys"), 4);
  EXPECT_EQ(Count("Select count(*) from Matches"), 3);
  EXPECT_EQ(Count("Select count(*) from Sources where SourceCode = 2"), 1);
  // The first message is the question and the second the error, which must pass on the database's
  // own text.
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_TRUE(messages->shown[1].message.contains("kept"));
}

// Restoring resets the standard sources and removes added ones, except where a record still refers
// to them: Living DNA (7) is used by Dee, Unused (8) by nobody.
TEST_F(DeleteSourceTest, RestoreDefaultsAsksAndKeepsSourcesThatRecordsUse) {
  // Two sources of the user's: one in use by a relative, one unused.
  Exec(
      "Insert into Sources (SourceCode, SourceName, ShortName, ColorMe, NoDelete, DivideBasePairs, "
      "HasSegmentData) values (7, 'Living DNA', 'LD', '&h00112233', 0, 1, 1), "
      "(8, 'Unused', 'UU', '&h00445566', 0, 1, 1)");
  Exec("Insert into Relatives (Id, RelativeName, DataSource) values (5, 'Dee', 7)");
  Exec("Update Sources set SourceName = 'Family Tree', ColorMe = '&h00000000' where SourceCode = 2");
  // The rename above was made by SQL and not through the panel, so the template has to be brought
  // in line by hand.
  Exec("Update Templates set DataSource = 'Family Tree'");
  // The list knows nothing of rows changed by SQL until it is loaded again.
  panel->LoadSourceListBox();

  messages->yesNoAnswers = {false};
  List().SetListIndex(0);
  Run("Restore Defaults");
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Restore Defaults");
  // The question names just the sources that would really be removed, so the one in use must not
  // appear in it.
  EXPECT_TRUE(messages->shown[0].explanation.contains("Unused"));
  EXPECT_FALSE(messages->shown[0].explanation.contains("Living DNA"));
  EXPECT_EQ(Count("Select count(*) from Sources"), 9);

  messages->yesNoAnswers = {true};
  List().SetListIndex(0);
  Run("Restore Defaults");
  // Nine rows, the seven standard ones and two added, less the unused one.
  EXPECT_EQ(Count("Select count(*) from Sources"), 8);
  EXPECT_EQ(Stored("SourceName", 7).toString(), "Living DNA");
  EXPECT_EQ(Stored("ColorMe", 7).toString(), "&h00112233");
  EXPECT_EQ(Count("Select count(*) from Sources where SourceCode = 8"), 0);
  EXPECT_EQ(Stored("SourceName", 2).toString(), "FTDNA");
  EXPECT_EQ(Stored("ColorMe", 2).toString(), "&h007E0303");
  // Restoring the standard name is a rename as well, so the template moves from 'Family Tree' back
  // to 'FTDNA'.
  EXPECT_EQ(Count("Select count(*) from Templates where DataSource = 'FTDNA'"), 1);
  // A source in use must be kept because its relatives would otherwise point at a code that does
  // not exist.
  EXPECT_EQ(Count("Select count(*) from Relatives where DataSource not in (Select SourceCode from Sources)"), 0);
  EXPECT_EQ(Names(), QStringList({"23andMe", "Archived", "CoA", "FTDNA", "GedMatch", "Living DNA", "MyHeritage"}));

  // Nothing of the user's left to remove: no question.
  messages->shown.clear();
  List().SetListIndex(0);
  Run("Restore Defaults");
  // Living DNA is still there but in use, so nothing would be removed and there is nothing to ask.
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(Count("Select count(*) from Sources"), 8);
}

// Changes a name behind the page's back and expects OnPageChange to read the table again. "Zeta"
// sorts last, which puts the former first row at index 5 of six.
TEST(OptionsContainer, HostsTheSourcesPanelAndReloadsItWithItsFirstPanel) {
  TestProject project;
  OptionsContainer page;
  EXPECT_EQ(page.ManageSources()->geometry(), QRect(0, 0, 500, 160));
  EXPECT_EQ(page.ManageSources()->SourceListBox()->RowCount(), 6);
  ASSERT_TRUE(Db()->Execute("Update Sources set SourceName = 'Zeta' where SourceCode = 1"));
  page.OnPageChange();
  EXPECT_EQ(page.ManageSources()->SourceListBox()->Cell(5, SourceControl::ColName), "Zeta");
  page.OptionTabs()->setCurrentIndex(1);
  EXPECT_EQ(page.CurrentPage, 1);
}

// With scaling on, the panel of 500 by 160 doubles to 1000 by 320, and its list is moved and
// enlarged with it.
TEST(OptionsContainer, ResizingScalesTheSourcesPanelAndItsGrid) {
  TestProject project;
  // Both settings are made before the page is built, so they hold from its first resize on.
  App().UseResizeMyControls = true;
  App().AppLoaded = true;
  OptionsContainer page;
  page.show();
  QApplication::processEvents();
  page.resize(2480, 1300);
  QApplication::processEvents();
  EXPECT_EQ(page.ManageSources()->geometry(), QRect(0, 0, 1000, 320));
  EXPECT_EQ(page.ManageSources()->SourceListBox()->geometry(), QRect(10, 54, 980, 256));
}

}  // namespace
