// The preferences list on the Preferences page of the real main window:
// the rows, their editing, the switches and the reset.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include "CommitWatch.h"
#include "ImportWindowsFixture.h"
#include "core/ProjectDatabase.h"
#include "core/Settings.h"
#include "core/UserOptions.h"
#include "model/PreferenceList.h"
#include "model/RelativeListData.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/preferences/SettingsControl.h"
#include "pages/relative/SearchResults.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/MenuBar.h"
#include "ui/ListBox.h"

namespace {

// Drives the preferences list through the panel's own handlers and checks each change in the cell,
// in the live options and, read back, in the stored Settings row. Preferences are addressed by the
// numeric key in a row's tag, and the answers to yes/no questions are queued in
// messages->yesNoAnswers before the action that asks. SetUp caches the panel and the list of the
// current window, so a test that replaces the window has to fetch both again.
class SettingsListTest : public ImportWindowTest {
 protected:
  void SetUp() override {
    ImportWindowTest::SetUp();
    ShowPage(Page::Preferences);
    panel = frame->OptionsPage()->Settings();
    list = panel->SettingsList();
  }
  void TearDown() override {
    // These flags sit in App() and not in the window, so one left on would carry over into the
    // next test.
    App().Privatize = false;
    App().UseInitialsLastName = false;
    App().UseResizeMyControls = false;
    ImportWindowTest::TearDown();
  }
  // The set-up's answer, once what follows its commit has run.
  bool SetupPrimaryKeys() {
    // The panel hands its result to a callback; AnswerOf turns that into a plain return value the
    // tests can check.
    return AnswerOf([this](auto then) { panel->SetupPrimaryKeys(then); }, false);
  }
  // Searches by tag because headings take up rows too, so a key says nothing about its row's
  // position. Headings carry the tag -1, and -1 is also the result when no row has the key;
  // callers should pass keys that are in the list.
  int RowOf(qint64 key) const {
    for (int r = 0; r < list->RowCount(); ++r)
      if (list->RowTag(r).toLongLong() == key) return r;
    return -1;
  }
  QString Value(qint64 key) const { return list->Cell(RowOf(key), 1); }
  // Calls the click handler directly, without a mouse event. Column 0 is the label and column 1
  // the value, hence the default; the result tells whether the click was acted on.
  bool Click(qint64 key, int column = 1) { return panel->SettingsList_CellClick(RowOf(key), column); }
  // Goes through the whole edit: the click opens the editor, the text replaces what it held, and
  // the commit runs the validation. A failed ASSERT leaves only this helper, not the test that
  // called it.
  void Type(qint64 key, const QString& text) {
    ASSERT_TRUE(Click(key));
    ASSERT_NE(list->ActiveEditor(), nullptr);
    list->ActiveEditor()->setText(text);
    list->CommitEdit();
  }
  // The options as the Settings row holds them now.
  static std::unique_ptr<UserOptions> Stored() {
    // LoadSettings writes into App().Options, so the live options are moved aside, a fresh object
    // takes the stored values, and the live ones are put back. The same live object returns, so
    // unsaved changes in it survive and the comparison really is between memory and database.
    auto kept = std::move(App().Options);
    App().Options = std::make_unique<UserOptions>();
    SettingsMethods::LoadSettings();
    auto stored = std::move(App().Options);
    App().Options = std::move(kept);
    return stored;
  }
  SettingsControl* panel = nullptr;
  ui::ListBox* list = nullptr;
};

TEST_F(SettingsListTest, ShowsEveryPreferenceUnderItsHeadings) {
  // The 35 rows include the headings, so valid indexes run from 0 to 34. Loading again must
  // replace the rows; appending them would give 70.
  ASSERT_EQ(list->RowCount(), 35);
  panel->LoadSettingsList();
  EXPECT_EQ(list->RowCount(), 35);
  EXPECT_EQ(list->Cell(0, 0), "Display");
  EXPECT_EQ(list->RowTag(0).toLongLong(), -1);
  EXPECT_EQ(list->Cell(0, 1), "");
  EXPECT_EQ(list->Cell(34, 0), "Enable window resizing?");
  EXPECT_EQ(Value(6), "7");
  EXPECT_EQ(Value(36), "");
  EXPECT_EQ(frame->OptionsPage()->Settings()->geometry(), QRect(800, 0, 440, 650));

  // Headings bold, the rest plain; every row banded like any list.
  QImage image(40, 22, QImage::Format_RGB32);
  QPainter painter(&image);
  // Row 0 is a heading and row 1 an ordinary preference. The text handler returns false yet leaves
  // the weight and colour set on g, while the background handler returns true and puts its band
  // colour into the same ForeColor field. The text colour therefore has to be checked before the
  // background call.
  for (int row : {0, 1}) {
    ui::CellGraphics g(painter, QRect(0, 0, 40, 22), list->font());
    EXPECT_FALSE(panel->SettingsList_CellTextPaint(g, row));
    EXPECT_EQ(g.Bold, row == 0);
    EXPECT_EQ(g.ForeColor, App().ColorBlack);
    EXPECT_TRUE(panel->SettingsList_CellBackgroundPaint(g, row));
    EXPECT_EQ(g.ForeColor, row == 0 ? App().ColorLightGrey : App().ColorWhite);
  }
  ui::CellGraphics below(painter, QRect(0, 0, 40, 22), list->font());
  // Row 35 is one past the last, the empty area under the rows, which the handler declines to
  // paint.
  EXPECT_FALSE(panel->SettingsList_CellBackgroundPaint(below, 35));
}

TEST_F(SettingsListTest, ClicksFlipTogglesAndEditsStoreValues) {
  // Toggles flip both ways and are saved each time.
  ASSERT_TRUE(Click(10));
  EXPECT_EQ(Value(10), "False");
  EXPECT_FALSE(App().Options->ImportAddRelatives);
  EXPECT_FALSE(Stored()->ImportAddRelatives);
  ASSERT_TRUE(Click(10));
  EXPECT_EQ(Value(10), "True");
  EXPECT_TRUE(Stored()->ImportAddRelatives);

  // Each edit ends with the stored value in the cell and in the Settings
  // row; a refused one with one message naming the row and the old value.
  struct Case {
    qint64 key;
    const char* typed;
    const char* shown;
    const char* message;
  };
  const char* snps = "\"Skip SNPs under\" takes a whole number from 0 to 1000000";
  const char* cms = "\"Skip cMs under\" takes a whole number from 0 to 7500";
  const char* domain = "\"Domain\" takes a \".\" followed by letters, such as \".com\", \".co.uk\" or \".de\"";
  // The cases run in order on the same options, so a refused entry must show what the earlier ones
  // left: key 6 stays at 7 through "-1" and "7.9" until " 012 " is trimmed and stored as 12. "2OO"
  // is typed with letters O, and the twenty nines exceed a 64-bit integer, so they must be refused
  // and not wrapped into range. Quotes are dropped without a message, turning a"b"c into abc.
  const Case cases[] = {
      {7, "abc", "200", snps},
      {7, "2OO", "200", snps},
      {7, "99999999999999999999", "200", snps},
      {6, "-1", "7", cms},
      {6, "7.9", "7", cms},
      {6, " 012 ", "12", nullptr},
      {35, ".com@evil.example", ".com", domain},
      {35, ".co.uk", ".co.uk", nullptr},
      {1, "a\"b\"c", "abc", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    const size_t before = messages->shown.size();
    Type(c.key, c.typed);
    EXPECT_EQ(Value(c.key), c.shown);
    EXPECT_EQ(PreferenceList::ValueText(c.key), c.shown);
    auto stored = Stored();
    // Picks the stored field that belongs to the key; whatever is not 1, 35 or 6 is compared with
    // ImportSNPs. A case with a new key needs its own branch here.
    const QString kept = c.key == 1    ? stored->AllowedChars
                         : c.key == 35 ? stored->myDomain
                                       : QString::number(c.key == 6 ? stored->ImportCMS : stored->ImportSNPs);
    EXPECT_EQ(kept, c.shown);
    ASSERT_EQ(messages->shown.size(), before + (c.message ? 1 : 0));
    if (c.message) EXPECT_EQ(messages->Texts().last(), c.message);
  }

  // A label, a heading or a click beside the rows changes nothing.
  const auto before = App().Options->ImportCMS;
  EXPECT_FALSE(Click(10, 0));
  // Row 0 is a heading and row 35 lies below the last row; both are refused even in the value
  // column.
  EXPECT_FALSE(panel->SettingsList_CellClick(0, 1));
  EXPECT_FALSE(panel->SettingsList_CellClick(35, 1));
  EXPECT_EQ(Value(10), "True");
  EXPECT_EQ(App().Options->ImportCMS, before);

  // The relative list's minimum empties the relative list page.
  RelativeListContainer* page7 = frame->DetailedList();
  // The row is put in by hand so that there is something for the new minimum to clear.
  page7->RelativeListBox()->AddRow({"x"});
  Type(3, "25");
  EXPECT_EQ(App().Options->MinimumTotalCMS, 25);
  EXPECT_EQ(page7->RelativeListBox()->RowCount(), 0);
}

TEST_F(SettingsListTest, JournalingPrivacyAndResizingSwitches) {
  // Journaling on, the question declined: off again, and said so.
  messages->yesNoAnswers = {false};
  ASSERT_TRUE(Click(18));
  EXPECT_EQ(Value(18), "False");
  EXPECT_FALSE(App().Options->UseMemoryJournal);
  EXPECT_EQ(messages->Texts().last(), "In-memory journaling is now off");

  // Privacy on asks for initials; the names shown follow the new mode.
  frame->RelativePage()->RelativeList->AddRow({"Someone"});
  messages->yesNoAnswers = {true};
  ASSERT_TRUE(Click(19));
  EXPECT_TRUE(App().Privatize);
  EXPECT_TRUE(App().UseInitialsLastName);
  EXPECT_EQ(messages->shown.back().title, "Use Initials?");
  EXPECT_EQ(frame->RelativePage()->RelativeList->RowCount(), 0);
  EXPECT_NE(frame->myProfile()->itemText(0), "Profile Person");
  ASSERT_TRUE(Click(19));
  EXPECT_FALSE(App().UseInitialsLastName);
  EXPECT_EQ(frame->myProfile()->itemText(0), "Profile Person");

  // Resizing on, "No": stays on; "Yes": Options.txt, a restart, the end.
  App().UseResizeMyControls = true;
  messages->yesNoAnswers = {false};
  ASSERT_TRUE(Click(20));
  EXPECT_EQ(Value(20), "True");
  EXPECT_FALSE(App().Main().QuitRequested());
  messages->yesNoAnswers = {true};
  ASSERT_TRUE(Click(20));
  EXPECT_EQ(Value(20), "False");
  EXPECT_EQ(messages->Texts().last(), "Please restart");
  EXPECT_TRUE(App().Main().QuitRequested());
  QFile options(QDir(App().GetDefaultFolder()).filePath("Options.txt"));
  ASSERT_TRUE(options.open(QIODevice::ReadOnly));
  // The resizing flag is the third line of Options.txt. Either line ending is accepted, and
  // value(2) gives an empty string for a shorter file, so that case fails the comparison instead
  // of reading out of range.
  EXPECT_EQ(QString::fromUtf8(options.readAll()).split(QRegularExpression("\r\n|\n")).value(2), "False");
  // The maximise event asks nothing while resizing is on.
  App().UseResizeMyControls = true;
  const size_t asked = messages->shown.size();
  EXPECT_TRUE(panel->EnableWindowResizing(true));
  EXPECT_EQ(messages->shown.size(), asked);
}

// Privacy mode switched on, the project closed, the program started again
// on it: the names are private before the first page shows, in the form
// chosen, and each person has one made-up name wherever it shows.
TEST_F(SettingsListTest, PrivacyModeAndItsFormOutlastAReopening) {
  ASSERT_TRUE(Db()->Execute("Update Profiles set Name = 'Anna Öberg'"));
  const qint64 cousin = AddRelative("Bo Lind");
  Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", cousin));
  // The hooks are cleared before the window is destroyed, so App() is not left calling into it.
  // Clearing the flags and both pseudonym maps means that whatever privacy shows afterwards comes
  // from the reopened project and not from memory. Here window and frame are replaced, but panel
  // and list still point into the old window until privacy() fetches them.
  auto restart = [this] {
    App().SetMainHooks(nullptr);
    window.reset();
    // What a new run of the program starts with.
    App().Privatize = App().UseInitialsLastName = false;
    App().Pseudonyms.clear();
    App().RelativePseudonyms.clear();
    window = StartProgram<FileAnsweringWindow>(*project);
    frame = window->Frame();
    App().AppLoaded = true;
  };
  // Fetches the panel and list anew, since a restart may have replaced the window. Key 19 is a
  // toggle, so successive calls switch privacy on and off in turn. The callers wrap it in
  // ASSERT_NO_FATAL_FAILURE because a failed ASSERT inside leaves only the lambda.
  auto privacy = [this](std::deque<bool> answers) {
    ShowPage(Page::Preferences);
    panel = frame->OptionsPage()->Settings();
    list = panel->SettingsList();
    messages->yesNoAnswers = std::move(answers);
    ASSERT_TRUE(Click(19));
  };

  ASSERT_NO_FATAL_FAILURE(privacy({true}));  // on, with initials
  restart();
  EXPECT_TRUE(App().Privatize);
  EXPECT_TRUE(App().UseInitialsLastName);
  ASSERT_EQ(frame->myProfile()->count(), 1);
  // In this form the first name shrinks to its initial and the last name stays: "Anna Öberg"
  // becomes "A Öberg".
  EXPECT_EQ(frame->myProfile()->itemText(0), "A Öberg");

  ASSERT_NO_FATAL_FAILURE(privacy({}));       // off
  // Switching on a second time with the other answer checks that the new form replaces the
  // initials saved earlier.
  ASSERT_NO_FATAL_FAILURE(privacy({false}));  // on, with made-up names
  restart();
  EXPECT_TRUE(App().Privatize);
  EXPECT_FALSE(App().UseInitialsLastName);
  // Kept for the last check, which expects the same made-up name after the other pages have been
  // loaded.
  const QString profileShown = frame->myProfile()->itemText(0);
  EXPECT_NE(profileShown, "Anna Öberg");
  RelativeContainer* page = frame->RelativePage();
  ShowPage(Page::Relative);
  page->LoadRelativeRecord(cousin, -1);
  const QString shown = page->RelativeName->text();
  EXPECT_NE(shown, "Bo Lind");
  EXPECT_EQ(page->Relative_Name->text(), shown);
  RelativeListContainer* relatives = frame->DetailedList();
  ShowPage(Page::RelativeList);
  relatives->SourceList()->setCurrentIndex(relatives->SourceList()->findText("All Sources"));
  QStringList listed;
  for (int r = 0; r < relatives->RelativeListBox()->RowCount(); ++r)
    listed << relatives->RelativeListBox()->Cell(r, RelativeListData::ColRelative);
  // Comparing the whole list also shows that the cousin is its only row, under the very name the
  // relative page gave.
  EXPECT_EQ(listed, QStringList{shown});
  // Loading the record again must find the existing made-up name, not draw another.
  page->LoadRelativeRecord(cousin, -1);
  EXPECT_EQ(page->RelativeName->text(), shown);
  EXPECT_EQ(frame->myProfile()->itemText(0), profileShown);
}

// One made-up name per relative: the relative page's header, its results
// (which show the name cleaned), its merge candidates and the relative list
// agree; switching privacy on or off redraws the rows already on screen.
TEST_F(SettingsListTest, OnePseudonymPerRelativeRedrawnWhenPrivacyIsSwitched) {
  // The comma and the suffix make the cleaned name differ from the stored one, "Ek Dan" against
  // "Ek, Dan Jr". The results list thus starts from another text than the other lists, and its
  // made-up name must still agree with theirs.
  const qint64 dan = AddRelative("Ek, Dan Jr");
  const qint64 bo = AddRelative("Lind, Bo Sr");
  for (qint64 id : {dan, bo})
    Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", id));
  RelativeContainer* page = frame->RelativePage();
  RelativeListContainer* relatives = frame->DetailedList();
  ui::ListBox* listed = relatives->RelativeListBox();
  ui::ListBox* results = page->RelativeList;
  ui::ListBox* merge = page->MergeRelatives->MergeFromList;
  // Finds rows by the id in the tag, because the names shown change with the privacy mode.
  auto rowOf = [](ui::ListBox* list, qint64 id) {
    for (int r = 0; r < list->RowCount(); ++r)
      if (list->RowTag(r).toLongLong() == id) return r;
    return -1;
  };
  auto nameIn = [&](ui::ListBox* list, qint64 id, int column) {
    const int r = rowOf(list, id);
    return r < 0 ? QString("(no row)") : list->Cell(r, column);
  };
  // Empties both lists first, because the one AddRelativeListRows call fills the results and the
  // merge candidates together; otherwise rows from before the switch could be read instead of the
  // new ones.
  auto showResults = [&] {
    results->DeleteAllRows();
    merge->DeleteAllRows();
    std::vector<RelativePageData::ResultRow> found;
    for (const auto& [id, name] : {std::pair{dan, "Ek, Dan Jr"}, std::pair{bo, "Lind, Bo Sr"}})
      found.push_back({id, name, 1, profileId, "PP", false, "New"});
    page->Results().AddRelativeListRows(found, true);
  };
  auto privacy = [this](std::deque<bool> answers) {
    ShowPage(Page::Preferences);
    panel = frame->OptionsPage()->Settings();
    list = panel->SettingsList();
    messages->yesNoAnswers = std::move(answers);
    ASSERT_TRUE(Click(19));
  };
  // On screen before privacy: the relative list as a search left it (the
  // source still unchosen), Dan's page with both in its results.
  frame->SetSearchIds({dan, bo});
  ShowPage(Page::RelativeList);
  relatives->LoadSearchResults();
  ShowPage(Page::Relative);
  page->LoadRelativeRecord(dan, -1);
  showResults();
  ASSERT_EQ(nameIn(results, dan, 0), "Ek Dan");  // cleaned
  ASSERT_EQ(nameIn(listed, dan, RelativeListData::ColRelative), "Ek, Dan Jr");
  ASSERT_EQ(nameIn(merge, bo, 0), "Lind, Bo Sr");

  ASSERT_NO_FATAL_FAILURE(privacy({false}));  // on, with made-up names
  // Nothing has been reloaded by the test since the switch, so the names read from here to the
  // call of showResults are those the switch itself redrew. The results list is checked only after
  // that call, since switching privacy empties it.
  const QString danShown = page->RelativeName->text();
  EXPECT_NE(danShown, "Ek, Dan Jr");
  EXPECT_EQ(page->Relative_Name->text(), danShown);
  EXPECT_EQ(nameIn(listed, dan, RelativeListData::ColRelative), danShown);
  const QString boShown = nameIn(merge, bo, 0);
  EXPECT_NE(boShown, "Lind, Bo Sr");
  EXPECT_EQ(nameIn(listed, bo, RelativeListData::ColRelative), boShown);
  showResults();
  EXPECT_EQ(nameIn(results, dan, 0), danShown);
  EXPECT_EQ(nameIn(results, bo, 0), boShown);
  EXPECT_EQ(nameIn(merge, bo, 0), boShown);
  page->LoadRelativeRecord(dan, -1);
  EXPECT_EQ(page->RelativeName->text(), danShown);

  ASSERT_NO_FATAL_FAILURE(privacy({}));  // off
  // Again without a reload: switching off alone has to bring the real names back in the header,
  // the relative list and the merge candidates.
  EXPECT_EQ(page->RelativeName->text(), "Ek, Dan Jr");
  EXPECT_EQ(nameIn(listed, dan, RelativeListData::ColRelative), "Ek, Dan Jr");
  EXPECT_EQ(nameIn(listed, bo, RelativeListData::ColRelative), "Lind, Bo Sr");
  EXPECT_EQ(nameIn(merge, bo, 0), "Lind, Bo Sr");
}

TEST_F(SettingsListTest, MaximisingWithoutResizingAsksAndRestoresOnNo) {
  App().UseResizeMyControls = false;
  messages->yesNoAnswers = {false};
  window->showMaximized();
  // Lets the window's state change be delivered, which is what brings up the question; the "No"
  // queued above then has to undo the maximising.
  QApplication::processEvents();
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.back().title, "Allow Window Resizing?");
  EXPECT_FALSE(window->isMaximized());
  EXPECT_FALSE(App().Main().QuitRequested());
}

TEST_F(SettingsListTest, ResetReturnsTheDefaultsAndKeepsTheLocations) {
  // Two ordinary preferences and one location are moved off their defaults directly in memory, and
  // the list is reloaded to show them. The reset has to undo the first two and leave the folder
  // alone.
  App().Options->ImportCMS = 30;
  App().Options->myDomain = ".de";
  App().Options->BackupDirectory = "/backups";
  const QString database = App().Options->dbFolder;
  panel->LoadSettingsList();

  QMenu menu;
  // With no row selected the handler offers no menu and adds nothing to it.
  list->SetListIndex(-1);
  EXPECT_FALSE(panel->SettingsList_ConstructContextualMenu(menu));
  EXPECT_TRUE(menu.actions().isEmpty());
  list->SetListIndex(3);
  ASSERT_TRUE(panel->SettingsList_ConstructContextualMenu(menu));
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions().at(0)->text(), "Reset Default Preferences");

  // Without a current profile nothing happens.
  auto profile = App().Main().CurrentProfile();
  // The profile is taken away for one attempt and then put back. ImportCMS staying at 30 shows
  // that the first attempt stopped before touching the options.
  SetTestProfile(nullptr);
  panel->SettingsList_ContextualMenuAction("Reset Default Preferences");
  EXPECT_EQ(App().Options->ImportCMS, 30);
  SetTestProfile(profile);

  panel->SettingsList_ContextualMenuAction("Reset Default Preferences");
  EXPECT_EQ(App().Options->ImportCMS, 7);
  EXPECT_EQ(Value(6), "7");
  EXPECT_EQ(Value(35), ".com");
  EXPECT_EQ(App().Options->BackupDirectory, "/backups");
  EXPECT_EQ(App().Options->dbFolder, database);
  EXPECT_EQ(App().Options->VersionNotes, 2);
  EXPECT_EQ(frame->Status()->text(), "Preferences Reset to Defaults");
  // Read back from the database, so the reset is known to be saved and not just shown.
  EXPECT_EQ(Stored()->ImportCMS, 7);
}

TEST_F(SettingsListTest, PrimaryKeySetupAsksFirst) {
  Db()->AddRow(
      "MatchKeys",
      DatabaseRow().Set("RelativeId", own).Set("MatchSource", 1).Set("MatchKey", "Ann Berg").Set("isPrimaryKey", 1));
  // Reads the mark from the table each time, so the checks see what was written: declining leaves
  // it at 1, accepting turns it to 0.
  auto primary = [] {
    return Db()->Select("Select isPrimaryKey from MatchKeys where MatchKey = 'Ann Berg'")->ColumnAt(0).IntegerValue();
  };
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(SetupPrimaryKeys());
  EXPECT_EQ(messages->shown.back().title, "Setup Primary Keys");
  EXPECT_EQ(primary(), 1);
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(SetupPrimaryKeys());
  EXPECT_EQ(primary(), 0);
}

// The set-up's commit runs beside the window, inert and saying so; a commit
// that fails there is reported once and changes nothing.
TEST_F(SettingsListTest, PrimaryKeySetupCommitsBesideTheWindow) {
  for (const char* key : {"Ann Berg", "K-1", "Cy Moe"})
    Db()->AddRow(
        "MatchKeys",
        DatabaseRow().Set("RelativeId", own).Set("MatchSource", 1).Set("MatchKey", key).Set("isPrimaryKey", 1));
  // Lists each key with its mark in order of Id, which is the order of insertion, so one string
  // comparison covers the whole table. The test on rs ends the loop at once if the query gives no
  // result.
  auto marks = [] {
    QStringList out;
    for (RowSetPtr rs = Db()->Select("Select MatchKey, isPrimaryKey from MatchKeys order by Id");
         rs && !rs->AfterLastRow(); rs->MoveToNextRow())
      out << rs->ColumnAt(0).StringValue() + "=" + rs->ColumnAt(1).StringValue();
    return out.join(' ');
  };
  QWidget* page = frame->OptionsPage();
  QString status;
  // Both start as true, so the checks below fail if the watcher's callback never runs.
  bool pageEnabled = true, menuEnabled = true;
  {
    // The callback looks at the window while the commit is under way, a state already gone when
    // SetupPrimaryKeys returns; that is why the values are copied out and checked later. The
    // counts then show one commit beside the window's thread and none on it. The block ends the
    // watch before the failing run further down.
    CommitWatch watch([&] {
      status = frame->Status()->text();
      pageEnabled = page->isEnabled();
      menuEnabled = frame->MenuBar()->isEnabled();
    });
    messages->yesNoAnswers = {true};
    EXPECT_TRUE(SetupPrimaryKeys());
    EXPECT_EQ(watch.beside, 1);
    EXPECT_EQ(watch.onWindowThread, 0);
    EXPECT_TRUE(watch.Looked());
  }
  EXPECT_EQ(status, "Setup Primary Keys :  Saving changes...");
  EXPECT_FALSE(pageEnabled);
  EXPECT_FALSE(menuEnabled);
  // All three keys began at 1. The two that read as names lose the mark, while K-1 keeps it.
  EXPECT_EQ(marks(), "Ann Berg=0 K-1=1 Cy Moe=0");
  EXPECT_TRUE(page->isEnabled());
  EXPECT_TRUE(frame->MenuBar()->isEnabled());
  EXPECT_EQ(Db()->TransactionDepth(), 0);

  // A link checked only at the commit, broken by the set-up's change.
  Db()->Execute("Update MatchKeys set isPrimaryKey = 1");
  // Being deferred, the reference is not checked when the trigger inserts -1, an id no relative
  // has, but only at COMMIT. The set-up's own statements therefore succeed and the failure comes
  // from the commit itself.
  ASSERT_TRUE(
      Db()->Execute("CREATE TABLE Probe (RelativeId INTEGER REFERENCES Relatives(Id) DEFERRABLE INITIALLY DEFERRED)"));
  ASSERT_TRUE(
      Db()->Execute("CREATE TRIGGER BreakAtCommit AFTER UPDATE ON MatchKeys BEGIN INSERT INTO Probe VALUES (-1); END"));
  const QString before = marks();
  // Drops the earlier messages, so that the filter below finds only this run's errors and would
  // show a repeated report.
  messages->shown.clear();
  messages->yesNoAnswers = {true};
  EXPECT_FALSE(SetupPrimaryKeys());
  // The update had already run inside the transaction, so equal marks mean that it was rolled
  // back.
  EXPECT_EQ(marks(), before);
  const QStringList errors = messages->Texts().filter("Database Error");
  EXPECT_EQ(errors, QStringList{"SetupPrimaryKeys Database Error: FOREIGN KEY constraint failed"});
  EXPECT_TRUE(page->isEnabled());
  // After the failure, too, no transaction stays open and the database is no longer lent out, so
  // later work can use it.
  EXPECT_EQ(Db()->TransactionDepth(), 0);
  EXPECT_FALSE(Db()->IsLent());
}

}  // namespace
