/*
 * Drives the profile page on its own, with recording hooks standing in for the main window. Tests
 * type into the form, save it or choose a list menu item, then compare the database, read with
 * plain SQL, with what the page, the messages and the status line show. The import history tests
 * reuse the same fixture, since that list follows the profile chosen on the page. The hooks must
 * be set before the page is built and stay until it is destroyed. The page, the hooks and the SQL
 * helpers all work on one open test project, so what a test writes by SQL reaches the page at its
 * next load.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/Database.h"
#include "core/Profile.h"
#include "core/ProfileSelection.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "pages/profiles/ImportListControl.h"
#include "pages/profiles/ProfileControl.h"
#include "ui/CustomControls.h"
#include "ui/Dialogs.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"
#include "ui/Look.h"
#include "ui/SourcePopups.h"
#include "ui/UiTestSupport.h"

namespace {

// A main window whose selector chooses through the real profile lookups.
struct PageHooks : RecordingHooks {
  // One entry for each reload of the selector, so a test can check how often it was reloaded as
  // well as in which order the names came.
  std::vector<QStringList> selectorOrders;
  void SetProfile(qint64 id) override {
    // Choosing the profile that is already current does nothing; a switch runs only for another id
    // or when there is no current profile yet.
    if (!CurrentProfile() || CurrentProfile()->Id != id) SwitchProfile(id);
  }
  void LoadProfileNames() override {
    QStringList names;
    for (const auto& p : ProfileSelection::ProfileNames()) names << p.Name;
    selectorOrders.push_back(names);
    // The names are noted first, then the MainHooks version runs, so the real lookup still takes
    // place.
    MainHooks::LoadProfileNames();
  }
};

class ProfileControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hooks go in before the page is constructed, so the page finds a main window from its
    // first call on. OnPageChange comes last, as if the user had just turned to the page.
    App().SetMainHooks(&hooks);
    page = std::make_unique<ProfileControl>();
    page->show();
    QApplication::processEvents();
    page->OnPageChange();
  }
  void TearDown() override {
    // The page is destroyed while the hooks are still set; the other way round its destructor
    // could meet a missing main window.
    page.reset();
    App().SetMainHooks(nullptr);
    App().Privatize = false;
  }

  // Gives -1 both for a failed query and for no row. Row ids are positive, so a test can demand an
  // id above 0 to be sure that the row exists.
  qint64 Int(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  QString Text(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString("<none>");
  }
  void Exec(const QString& sql, const Params& params = {}) {
    ASSERT_TRUE(Db()->Execute(sql, params)) << Db()->ErrorMessage().toStdString();
  }
  // Hands the list an action with this caption, without opening a menu. The caption alone picks
  // the command, so the text must match the menu exactly, and the command acts on the list's
  // current selection.
  bool Menu(ui::ListBox* list, const QString& caption) {
    QAction item(caption);
    return list->ChooseMenuItem(&item);
  }
  QStringList MenuAt(ui::ListBox* list, int row) {
    // Row -1 stands for a click on the blank area. It is taken 400 pixels down the viewport, which
    // only works for a list taller than that with few rows.
    QPoint pos(20, list->viewport()->y() + 400);
    // The menu is built from a point in the list's coordinates, while visualRect answers in the
    // viewport's, hence the mapping.
    if (row >= 0) pos = list->viewport()->mapTo(list, list->visualRect(list->model()->index(row, 0)).center());
    QStringList out;
    const auto menu = list->BuildContextualMenu(pos);
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
  }
  void ChooseSource(const QString& name) {
    const int i = page->SourceList()->findText(name);
    // Index 0 is the "Select Source" prompt, so a real source must be found above it.
    ASSERT_GT(i, 0) << name.toStdString();
    page->SourceList()->setCurrentIndex(i);
  }
  void Fill(const QString& name, const QString& initials, const QString& source, const QString& key) {
    page->ProfileName()->setText(name);
    page->Initials()->setText(initials);
    // An empty source leaves the popup as it stands; it does not go back to the prompt.
    if (!source.isEmpty()) ChooseSource(source);
    page->ProfileKey()->setText(key);
  }
  // Calls the button's handler directly, which runs even while the button is disabled. The blank
  // name test needs this to reach the message.
  void Save() { page->btnSave()->MouseUp(page->btnSave(), 0, 0); }
  // Adds a profile through the list menu and the form.
  qint64 NewProfile(const QString& name, const QString& initials, const QString& source, const QString& key) {
    EXPECT_TRUE(Menu(page->ProfileListbox(), "Add Profile"));
    Fill(name, initials, source, key);
    Save();
    // The newest row of that name is taken, so an earlier profile with the same name does not get
    // in the way. If the save was refused and no such profile exists, the result is -1.
    return Int("Select Id from Profiles where Name = ? Order By Id Desc", {name});
  }
  int RowOf(const QString& name) {
    for (int r = 0; r < page->ProfileListbox()->RowCount(); ++r)
      if (page->ProfileListbox()->Cell(r, 0) == name) return r;
    return -1;
  }
  void Select(const QString& name) {
    // The selection is cleared first, so that choosing the row already selected still counts as a
    // change and loads the form again. A name not in the list leaves nothing selected.
    page->ProfileListbox()->SetListIndex(-1);
    page->ProfileListbox()->SetListIndex(RowOf(name));
  }
  QStringList ListNames() {
    QStringList out;
    for (int r = 0; r < page->ProfileListbox()->RowCount(); ++r) out << page->ProfileListbox()->Cell(r, 0);
    return out;
  }
  // Adds a relative with one primary key, as an import would leave it, and returns the relative's
  // id. No profile is linked to it.
  qint64 AddMatch(const QString& name, int source, const QString& key) {
    const qint64 id = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", name));
    Db()->AddRow("MatchKeys", DatabaseRow()
                                  .Set("RelativeId", id)
                                  .Set("MatchSource", source)
                                  .Set("MatchKey", key)
                                  .Set("MatchName", name)
                                  .Set("isPrimaryKey", true));
    return id;
  }

  // Members are destroyed in reverse order, so the project, declared first, outlives the hooks and
  // the page that use it.
  TestProject project;
  MessageRecorder messages;
  PageHooks hooks;
  std::unique_ptr<ProfileControl> page;
};

TEST_F(ProfileControlTest, BlankNameOrShortNameStopsTheSaveWithOneMessage) {
  EXPECT_FALSE(page->btnSave()->isEnabled());  // an emptied form offers no save
  // When both names are blank only the profile name is reported: the checks stop at the first
  // failure.
  struct Case {
    QString name, initials, message;
  } cases[] = {{"", "AB", "Profile Name is blank"},
               {"", "", "Profile Name is blank"},
               {"Ann", "", "Profile short name is blank"}};
  for (const Case& c : cases) {
    messages->shown.clear();
    Menu(page->ProfileListbox(), "Add Profile");
    Fill(c.name, c.initials, "23andMe", "k1");
    Save();
    EXPECT_EQ(messages->Texts(), QStringList{c.message}) << c.name.toStdString();
    // A refused save leaves neither a profile nor a key behind, although a valid source and key
    // were filled in.
    EXPECT_EQ(Int("Select count(*) from Profiles"), 0);
    EXPECT_EQ(Int("Select count(*) from MatchKeys"), 0);
    EXPECT_EQ(page->ProfileKey()->text(), "k1");  // the form keeps what was typed
  }
  // The button follows the name field; blanks count as a name.
  page->ProfileName()->setText("");
  EXPECT_FALSE(page->btnSave()->isEnabled());
  page->ProfileName()->setText("  ");
  EXPECT_TRUE(page->btnSave()->isEnabled());
}

TEST_F(ProfileControlTest, FirstSavedProfileBecomesCurrentAndNewOnesGoLast) {
  ASSERT_EQ(page->SourceList()->itemText(0), "Select Source");
  EXPECT_FALSE(page->EditProfileBox()->isEnabled());
  const qint64 ann = NewProfile("Ann", "AN", "23andMe", "k1");
  ASSERT_GT(ann, 0);
  EXPECT_TRUE(messages->Texts().contains(
      "Profile set up.  Next step is to link existing data to profile.  This may run a bit long depending on the "
      "size of the database."));
  // No matches exist yet; the one relative counted is the profile's own.
  EXPECT_TRUE(messages->Texts().contains("1 relatives connected to profile"));
  ASSERT_TRUE(hooks.CurrentProfile());
  EXPECT_EQ(hooks.CurrentProfile()->Id, ann);
  EXPECT_EQ(Int("Select ProfileOrder from Profiles where Id = ?", {ann}), 1);

  // The own relative: created with the profile's name, marked, not linked
  // except by the linking run.
  const qint64 own = Int("Select RelativeId from Profiles where Id = ?", {ann});
  ASSERT_GT(own, 0);
  EXPECT_EQ(Int("Select isProfileRelative from Relatives where Id = ?", {own}), 1);
  EXPECT_EQ(Text("Select MatchName from MatchKeys where MatchKey = 'k1'"), "Ann");
  // The key belongs to the profile's own relative. Profiles hold no keys themselves, so every key
  // check in these tests goes through RelativeId.
  EXPECT_EQ(Int("Select RelativeId from MatchKeys where MatchKey = 'k1'"), own);

  // The saved profile is selected and in the form.
  EXPECT_EQ(page->ProfileListbox()->ListIndex(), RowOf("Ann"));
  EXPECT_TRUE(page->EditProfileBox()->isEnabled());
  EXPECT_EQ(page->lblProfile()->text(), "Edit Profile");
  EXPECT_EQ(page->RelativeKey()->text(), QString::number(own));
  ASSERT_EQ(page->ProfileKeyList()->RowCount(), 1);
  // The third cell belongs to a column the user does not see; the layout test below checks that it
  // is hidden.
  EXPECT_EQ(page->ProfileKeyList()->RowCells(0), (QStringList{"23andMe", "k1", "1"}));
  // The key and source fields are emptied after a save, so the next key can be typed at once.
  EXPECT_EQ(page->ProfileKey()->text(), "");
  EXPECT_EQ(page->SourceList()->currentIndex(), 0);

  const qint64 bob = NewProfile("Bob", "BO", "FTDNA", "f1");
  EXPECT_EQ(Int("Select ProfileOrder from Profiles where Id = ?", {bob}), 2);
  EXPECT_EQ(hooks.CurrentProfile()->Id, ann);  // a current profile stays
  EXPECT_EQ(ListNames(), (QStringList{"Ann", "Bob"}));
}

TEST_F(ProfileControlTest, KeysAreStoredAsEnteredExceptGedMatchKeys) {
  const qint64 ann = NewProfile("Ann", "AN", "GedMatch", " abc ");
  // For GedMatch the key is trimmed and put in capitals, " abc " becoming "ABC". The FTDNA key
  // below keeps its blanks.
  EXPECT_EQ(Text("Select MatchKey from MatchKeys where MatchSource = 3"), "ABC");
  Select("Ann");
  ChooseSource("FTDNA");
  page->ProfileKey()->setText(" x1 ");
  Save();
  EXPECT_EQ(Text("Select MatchKey from MatchKeys where MatchSource = 2"), " x1 ");
  EXPECT_EQ(
      Int("Select count(*) from MatchKeys where RelativeId = (Select RelativeId from Profiles where Id = ?)", {ann}),
      2);
  // A key of blanks; then no source with keys listed saves the profile alone.
  messages->shown.clear();
  ChooseSource("FTDNA");
  page->ProfileKey()->setText("   ");
  Save();
  // Blanks around a key are stored, but a key of blanks alone counts as no key.
  EXPECT_EQ(messages->Texts(), QStringList{"Enter key value for FTDNA"});
  // With the prompt selected the typed key is ignored and only the profile's fields are saved.
  // This works because the profile already has keys; without one the save asks for a source.
  page->SourceList()->setCurrentIndex(0);
  page->ProfileKey()->setText("typed");
  page->Initials()->setText("A2");
  Save();
  EXPECT_EQ(Text("Select ProfileInitials from Profiles where Id = ?", {ann}), "A2");
  EXPECT_EQ(Int("Select count(*) from MatchKeys where MatchKey = 'typed'"), 0);
}

TEST_F(ProfileControlTest, ReenteredKeyAsksMultipleSourceKeys) {
  NewProfile("Ann", "AN", "23andMe", "k1");
  // Demoted behind the page's back, so the key is stored for this relative but missing from the
  // list of primary keys.
  Exec("Update MatchKeys set isPrimaryKey = 0 where MatchKey = 'k1'");
  Select("Ann");
  EXPECT_EQ(page->ProfileKeyList()->RowCount(), 0);  // secondary keys are not listed
  // No is tried first because it must leave the key secondary, which is what lets the second round
  // ask again. Yes makes the same row primary, so the count stays at 1 both times.
  for (bool answer : {false, true}) {
    messages->shown.clear();
    messages->yesNoAnswers = {answer};
    ChooseSource("23andMe");
    page->ProfileKey()->setText("k1");
    Save();
    ASSERT_FALSE(messages->shown.empty());
    // Only the first message is compared, since others may follow the question.
    EXPECT_EQ(messages->shown.front().title, "Multiple Source Keys?");
    EXPECT_EQ(Int("Select count(*) from MatchKeys where MatchKey = 'k1'"), 1);
    EXPECT_EQ(Int("Select isPrimaryKey from MatchKeys where MatchKey = 'k1'"), answer ? 1 : 0);
  }
  EXPECT_EQ(page->ProfileKeyList()->RowCount(), 1);
}

TEST_F(ProfileControlTest, KeyHeldByAMatchAsksMergeRelatives) {
  const qint64 ann = NewProfile("Ann", "AN", "23andMe", "k1");
  const qint64 own = Int("Select RelativeId from Profiles where Id = ?", {ann});
  const qint64 cousin = AddMatch("Cousin Carl", 2, "m1");
  // A second key for the cousin, from 23andMe, a source for which the profile already has k1. It
  // shows what a merge does with the keys that were not entered.
  Db()->AddRow("MatchKeys", DatabaseRow().Set("RelativeId", cousin).Set("MatchSource", 1).Set("MatchKey", "c2"));
  Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", ann).Set("RelativeId", cousin));
  // Answering No first must leave the cousin untouched, or the second round would have nothing
  // left to ask about.
  for (bool answer : {false, true}) {
    messages->shown.clear();
    messages->yesNoAnswers = {answer};
    Select("Ann");
    ChooseSource("FTDNA");
    page->ProfileKey()->setText("m1");
    Save();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "Merge Relatives?");
    EXPECT_EQ(messages->shown[0].message,
              "That match key is assigned to Cousin Carl. Do you want to merge it with the Profile Relative?");
  }
  EXPECT_EQ(Int("Select RelativeId from MatchKeys where MatchKey = 'm1'"), own);
  EXPECT_EQ(Int("Select count(*) from Relatives where Id = ?", {cousin}), 0);
  // The merge moves only the entered key. The cousin's other key, its link to the profile and its
  // own row are all removed.
  EXPECT_EQ(Int("Select count(*) from MatchKeys where MatchKey = 'c2'"), 0);
  EXPECT_EQ(Int("Select count(*) from ProfileToRelative where RelativeId = ?", {cousin}), 0);
  EXPECT_EQ(page->ProfileKeyList()->RowCount(), 2);
}

TEST_F(ProfileControlTest, EditsTypedWithANewKeyAreSavedTogether) {
  const qint64 ann = NewProfile("Ann", "AN", "23andMe", "k1");
  Select("Ann");
  page->pComments()->setPlainText("line one\nline two ");
  page->Initials()->setText("ANN");
  page->ExistingOnly()->setChecked(true);
  ChooseSource("FTDNA");
  page->ProfileKey()->setText("f1");
  Save();
  EXPECT_EQ(Text("Select Comments from Profiles where Id = ?", {ann}), "line one\nline two ");
  EXPECT_EQ(Text("Select ProfileInitials from Profiles where Id = ?", {ann}), "ANN");
  EXPECT_EQ(Int("Select ImportExistingOnly from Profiles where Id = ?", {ann}), 1);
  EXPECT_EQ(Int("Select count(*) from MatchKeys where MatchKey = 'f1'"), 1);
  // The closing status is a prompt that replaces "Profile updated", so the earlier text has to be
  // looked for among the recorded ones.
  EXPECT_EQ(hooks.Status(), "Add any comments about this profile.");
  EXPECT_TRUE(hooks.statuses.contains("Profile updated"));
}

TEST_F(ProfileControlTest, NewProfileAdoptsARelativeWithItsAncestorsButNotAnotherProfilesOwn) {
  const qint64 person = AddMatch("Dora", 1, "d1");
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", person).Set("Seq", 2).Set("Surname", "Smith"));
  const qint64 dora = NewProfile("Dora", "DO", "23andMe", "d1");
  // The key d1 already belongs to a relative that no profile owns, so the new profile takes over
  // that relative with its ancestors instead of creating another.
  EXPECT_EQ(Int("Select RelativeId from Profiles where Id = ?", {dora}), person);
  EXPECT_EQ(Int("Select count(*) from Ahnentafels where RelativeId = ?", {person}), 1);
  EXPECT_EQ(Int("Select isProfileRelative from Relatives where Id = ?", {person}), 1);

  messages->shown.clear();
  NewProfile("Eve", "EV", "23andMe", "d1");
  // Dora's relative is now a profile's own, so the same key is refused for Eve and her profile is
  // not saved either.
  EXPECT_EQ(Int("Select count(*) from Profiles"), 1);
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_EQ(messages->Texts()[0], "That match key belongs to the profile Dora.");

  // Without a sure answer on who owns the holder, nothing is adopted.
  AddMatch("Fay", 1, "f1");
  ASSERT_TRUE(Menu(page->ProfileListbox(), "Add Profile"));
  Fill("Fay", "FA", "23andMe", "f1");
  // With the table renamed, the lookup of which profile owns the holder fails. A failed lookup
  // must not pass for "no owner", or Fay's relative would be adopted as Dora's was. The name is
  // put back right after the call so that later queries work.
  Exec("Alter Table Profiles Rename To ProfilesAside");
  EXPECT_FALSE(page->SaveKey());
  Exec("Alter Table ProfilesAside Rename To Profiles");
  EXPECT_EQ(page->RelativeId, -1);
}

TEST_F(ProfileControlTest, ProfileRelativeIsCreatedWhenImportsSkipNewRelatives) {
  // The option tells imports not to add relatives. A profile cannot do without its own relative,
  // so the save must create it all the same and leave the option at false.
  App().Options->ImportAddRelatives = false;
  const qint64 ann = NewProfile("Ann", "AN", "23andMe", "k1");
  const qint64 own = Int("Select RelativeId from Profiles where Id = ?", {ann});
  EXPECT_GT(own, 0);
  EXPECT_EQ(Int("Select RelativeId from MatchKeys where MatchKey = 'k1'"), own);
  EXPECT_FALSE(App().Options->ImportAddRelatives);  // the option is put back

  // The current profile imports existing relatives only: still created.
  Exec("Update Profiles set ImportExistingOnly = 1");
  const qint64 bob = NewProfile("Bob", "BO", "FTDNA", "f1");
  EXPECT_GT(Int("Select RelativeId from Profiles where Id = ?", {bob}), 0);
  EXPECT_EQ(hooks.CurrentProfile()->Id, ann);
}

TEST_F(ProfileControlTest, PrivacyModeNeverStoresTheShownName) {
  const qint64 ann = NewProfile("Annabel Smith", "AS", "23andMe", "k1");
  App().Privatize = true;
  App().UseInitialsLastName = true;
  // Loads the list again, now with the altered names; the rows from before still show the real
  // one.
  page->OnPageChange();
  const QString shown = page->ProfileListbox()->Cell(0, 0);
  // If the shown name equalled the real one, the check on the stored name would prove nothing.
  ASSERT_NE(shown, "Annabel Smith");
  Select(shown);
  EXPECT_EQ(page->ProfileName()->text(), shown);
  page->pComments()->setPlainText("note");
  Save();
  // The form holds the altered name when it is saved. It was not edited, so the stored name is
  // kept while the comment is written.
  EXPECT_EQ(Text("Select Name from Profiles where Id = ?", {ann}), "Annabel Smith");
  EXPECT_EQ(Text("Select Comments from Profiles where Id = ?", {ann}), "note");
  // A name typed over it is stored.
  page->ProfileName()->setText("Annabel Jones");
  Save();
  EXPECT_EQ(Text("Select Name from Profiles where Id = ?", {ann}), "Annabel Jones");
}

TEST_F(ProfileControlTest, ListMenuAndMoveToBottom) {
  EXPECT_EQ(MenuAt(page->ProfileListbox(), -1), QStringList{"Add Profile"});
  NewProfile("A", "A", "23andMe", "a");
  NewProfile("B", "B", "23andMe", "b");
  NewProfile("C", "C", "23andMe", "c");
  Select("A");
  // A selected row does not matter here: the place of the click decides which menu comes up.
  EXPECT_EQ(MenuAt(page->ProfileListbox(), -1), QStringList{"Add Profile"});  // below the rows
  EXPECT_EQ(
      MenuAt(page->ProfileListbox(), 0),
      (QStringList{"Add Profile", "Go to Profile Relative", "-", "Move Profile to Top", "Move Profile Up", "-",
                   "Move Profile Down", "Move Profile to Bottom", "-", "Link Segments to Profile", "Delete Profile"}));
  // Adding the three profiles reloaded the selector too, so the record is emptied before the one
  // move to be counted.
  hooks.selectorOrders.clear();
  Menu(page->ProfileListbox(), "Move Profile to Bottom");
  EXPECT_EQ(ListNames(), (QStringList{"B", "C", "A"}));
  // A move drops the selection, which is why a row is selected again before each further move.
  EXPECT_EQ(page->ProfileListbox()->ListIndex(), -1);
  EXPECT_EQ(Text("Select group_concat(Name, '') from (Select Name from Profiles Order By ProfileOrder)"), "BCA");
  // A move numbers all profiles afresh from 0, although the first profile was added with order 1.
  // Only the sequence matters, not the values.
  EXPECT_EQ(Text("Select group_concat(ProfileOrder, ',') from (Select ProfileOrder from Profiles Order By "
                 "ProfileOrder)"),
            "0,1,2");
  ASSERT_EQ(hooks.selectorOrders.size(), 1u);
  EXPECT_EQ(hooks.selectorOrders[0], (QStringList{"B", "C", "A"}));
  // Up on the first row keeps the order.
  Select("B");
  Menu(page->ProfileListbox(), "Move Profile Up");
  EXPECT_EQ(ListNames(), (QStringList{"B", "C", "A"}));
  Select("A");
  Menu(page->ProfileListbox(), "Move Profile to Top");
  EXPECT_EQ(ListNames(), (QStringList{"A", "B", "C"}));
}

TEST_F(ProfileControlTest, DeleteProfileAsksAndKeepsItsRelative) {
  const qint64 ann = NewProfile("Ann", "AN", "23andMe", "k1");
  NewProfile("Bob", "BO", "FTDNA", "f1");
  const qint64 own = Int("Select RelativeId from Profiles where Id = ?", {ann});
  Select("Ann");
  messages->shown.clear();
  messages->yesNoAnswers = {false};
  Menu(page->ProfileListbox(), "Delete Profile");
  // Declining leaves both profiles in place.
  EXPECT_EQ(Int("Select count(*) from Profiles"), 2);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Delete Profile?");
  EXPECT_EQ(messages->shown[0].message, "Do you want to delete the profile and associated data for Ann?");
  Select("Ann");
  messages->yesNoAnswers = {true};
  Menu(page->ProfileListbox(), "Delete Profile");
  EXPECT_EQ(ListNames(), QStringList{"Bob"});
  // The relative only loses its mark as a profile's own. It stays in the project with its key, so
  // its data is not lost with the profile.
  EXPECT_EQ(Int("Select isProfileRelative from Relatives where Id = ?", {own}), 0);
  EXPECT_EQ(Int("Select count(*) from MatchKeys where RelativeId = ?", {own}), 1);
  EXPECT_FALSE(page->EditProfileBox()->isEnabled());
}

TEST_F(ProfileControlTest, KeyListMenuRemovesAKey) {
  NewProfile("Ann", "AN", "23andMe", "k1");
  Select("Ann");
  ui::ListBox* keys = page->ProfileKeyList();
  keys->SetListIndex(-1);
  // The menu depends on the selection and not on the row under the pointer: with no key selected
  // there is none.
  EXPECT_TRUE(MenuAt(keys, 0).isEmpty());
  keys->SetListIndex(0);
  EXPECT_EQ(MenuAt(keys, 0), (QStringList{"Copy Key", "-", "Remove Key"}));
  Menu(keys, "Remove Key");
  EXPECT_EQ(keys->RowCount(), 0);
  EXPECT_EQ(Int("Select count(*) from MatchKeys"), 0);
  messages->shown.clear();
  Save();
  // The profile's last key is gone, so a save without a source is no longer accepted.
  EXPECT_EQ(messages->Texts(), QStringList{"Select Source"});
}

TEST_F(ProfileControlTest, LinkSegmentsMenuLinksTheFormsProfile) {
  const qint64 ann = NewProfile("Ann", "AN", "23andMe", "k1");
  const qint64 own = Int("Select RelativeId from Profiles where Id = ?", {ann});
  const qint64 match = AddMatch("Match", 1, "m9");
  // Two segments of one match, 20.5 + 7.5 = 28, the total expected from ICWs below. That query
  // accepts the pair of relatives in either order.
  for (double cms : {20.5, 7.5})
    Db()->AddRow("Matches",
                 DatabaseRow().Set("RelativeId1", match).Set("RelativeId2", own).Set("Chr", 4).Set("cMs", cms));
  Select("Ann");
  messages->shown.clear();
  Menu(page->ProfileListbox(), "Link Segments to Profile");
  EXPECT_EQ(messages->Texts(), QStringList{"1 relatives connected to profile"});
  // Links are kept per segment, so one relative with two segments gives two rows.
  EXPECT_EQ(Int("Select count(*) from ProfileToMatches where ProfileId = ? and RelativeId = ?", {ann, match}), 2);
  // The match's totals with the profile now count both segments.
  EXPECT_EQ(Text("Select cMs from ICWs where (RelativeId1 = ? and RelativeId2 = ?) or (RelativeId1 = ? and "
                 "RelativeId2 = ?)",
                 {match, own, own, match}),
            "28");
  // Nothing loaded: nothing runs.
  page->ClearForm();
  messages->shown.clear();
  // Called directly after the form was cleared; no message at all means the run ended before it
  // linked anything.
  page->LinkProfileSegments();
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ProfileControlTest, DoubleClickMakesTheProfileCurrentAndAMissingRowIsReported) {
  const qint64 ann = NewProfile("Ann", "AN", "23andMe", "k1");
  const qint64 bob = NewProfile("Bob", "BO", "FTDNA", "f1");
  Select("Bob");
  page->ProfileListbox_DoubleClick();
  EXPECT_EQ(hooks.CurrentProfile()->Id, bob);
  EXPECT_EQ(page->ImportList()->ImportListbox()->RowCount(), 0);

  // The history row is added before Ann is selected, because the list is read when a profile is
  // loaded.
  Db()->AddRow("ImportList", DatabaseRow().Set("ProfileId", ann).Set("ImportDate", "2025-01-01 00:00:00"));
  Select("Ann");
  page->ClearForm();  // the history keeps the last profile loaded
  EXPECT_EQ(page->ImportList()->ImportListbox()->RowCount(), 1);
  EXPECT_EQ(page->ProfileId, ann);

  Exec("Delete from ImportList");
  // The rows that refer to the profile are deleted before the profile itself. The page is not
  // told, so its list still offers Bob and selecting him meets a missing row.
  Exec("Delete from ProfileToRelative where ProfileId = ?", {bob});
  Exec("Delete from Profiles where Id = ?", {bob});
  messages->shown.clear();
  Select("Bob");
  EXPECT_EQ(messages->Texts(), QStringList{"Profile not found"});
  EXPECT_FALSE(page->EditProfileBox()->isEnabled());
}

// ---- Import history

class ImportHistoryTest : public ProfileControlTest {
 protected:
  // The date is stored exactly as passed, so a test can enter one with slashes.
  qint64 Entry(qint64 profile, const QString& date, qint64 added) {
    return Db()->AddRow("ImportList", DatabaseRow()
                                          .Set("ProfileId", profile)
                                          .Set("TemplateName", "FTDNA: Matches " + date)
                                          .Set("ImportDate", date)
                                          .Set("Added", added)
                                          .Set("ElapsedTime", 1));
  }
  ui::ListBox* List() { return page->ImportList()->ImportListbox(); }
  // Counts in the database, so a delete can be checked apart from what the list shows.
  qint64 Left(qint64 profile) { return Int("Select count(*) from ImportList where ProfileId = ?", {profile}); }
};

TEST_F(ImportHistoryTest, NewestFirstAndDeletesTouchOnlyThatProfile) {
  // The thousands separator in "12,345" comes from the default locale. It applies to the whole
  // program and is set back at the end.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const qint64 ann = NewProfile("Ann", "AN", "23andMe", "k1");
  const qint64 bob = NewProfile("Bob", "BO", "FTDNA", "f1");
  Entry(ann, "2024-01-05 10:00:00", 12345);
  Entry(ann, "2025/03/01 09:00:00", 0);
  Entry(ann, "2024-11-20 08:30:00", 7);
  Entry(bob, "2025-06-01 12:00:00", 3);
  Entry(bob, "2023-06-01 12:00:00", 4);
  Select("Ann");
  ASSERT_EQ(List()->RowCount(), 3);
  EXPECT_EQ(List()->Cell(0, 1), "2025-03-01 09:00:00");
  EXPECT_EQ(List()->Cell(1, 1), "2024-11-20 08:30:00");
  EXPECT_EQ(List()->Cell(2, 2), "12,345");
  EXPECT_EQ(List()->Cell(0, 2), "0");
  // The list showed this date with dashes; the change is made for display only.
  EXPECT_EQ(Text("Select count(*) from ImportList where ImportDate like '%/%'"), "1");  // stored as it was

  // The first and last of three rows, so the delete has to cope with a gap in the selection and
  // leave the middle one.
  List()->SetSelected(0, true);
  List()->SetSelected(2, true);
  EXPECT_EQ(MenuAt(List(), 0),
            (QStringList{"Delete Selected Entries", "Delete All Entries", "-", "Export Displayed Data to .csv file"}));
  EXPECT_TRUE(MenuAt(List(), -1).isEmpty());
  Menu(List(), "Delete Selected Entries");
  ASSERT_EQ(List()->RowCount(), 1);
  EXPECT_EQ(List()->Cell(0, 1), "2024-11-20 08:30:00");
  EXPECT_EQ(Left(ann), 1);
  EXPECT_EQ(Left(bob), 2);

  List()->SetSelected(0, true);
  Menu(List(), "Delete All Entries");
  EXPECT_EQ(List()->RowCount(), 0);
  EXPECT_EQ(Left(ann), 0);
  EXPECT_EQ(Left(bob), 2);
  QLocale::setDefault(QLocale::c());
}

TEST_F(ImportHistoryTest, AFailedDeleteKeepsItsRow) {
  const qint64 ann = NewProfile("Ann", "AN", "23andMe", "k1");
  Entry(ann, "2024-01-01 10:00:00", 1);
  const qint64 locked = Entry(ann, "2024-02-01 10:00:00", 2);
  // The trigger blocks a single row by its id, so the other entry can still be deleted in the same
  // run.
  Exec(QString("Create Trigger KeepEntry Before Delete On ImportList When old.Id = %1 "
               "Begin Select RAISE(ABORT, 'kept'); End")
           .arg(locked));
  Select("Ann");
  messages->shown.clear();
  for (int r = 0; r < List()->RowCount(); ++r) List()->SetSelected(r, true);
  Menu(List(), "Delete All Entries");
  ASSERT_EQ(List()->RowCount(), 1);
  // A row's tag holds the id of its ImportList entry, which proves that the row left is the
  // blocked one.
  EXPECT_EQ(List()->RowTag(0).toLongLong(), locked);
  EXPECT_EQ(Left(ann), 1);
  EXPECT_EQ(messages->shown.size(), 1u);  // the failure is reported
}

TEST_F(ProfileControlTest, ControlsStandWhereTheFormPlacesThem) {
  struct Place {
    const char* name;
    QRect rect;
  } places[] = {{"Rectangle1", {0, 0, 300, 650}},         {"ProfileListbox", {2, 52, 296, 596}},
                {"EditProfileBox", {300, 0, 403, 650}},   {"Rectangle3", {300, 0, 400, 650}},
                {"lblProfile", {415, 7, 177, 25}},        {"RelativeKey", {640, 0, 55, 22}},
                {"ProfileName", {308, 54, 236, 22}},      {"Initials", {552, 54, 143, 22}},
                {"pComments", {305, 102, 391, 107}},      {"ExistingOnly", {367, 212, 266, 20}},
                {"ProfileKeyList", {305, 330, 391, 220}}, {"SourceList", {305, 565, 100, 22}},
                {"ProfileKey", {407, 565, 288, 22}},      {"btnSave", {441, 608, 120, 22}},
                {"Rectangle2", {700, 0, 540, 650}},       {"ImportList", {700, 0, 540, 650}}};
  for (const Place& p : places) {
    auto* w = page->findChild<QWidget*>(p.name);
    ASSERT_TRUE(w) << p.name;
    // Rectangles are compared in page coordinates, since some controls sit inside other widgets.
    EXPECT_EQ(QRect(w->mapTo(page.get(), QPoint(0, 0)), w->size()), p.rect) << p.name;
  }
  // Every frame is drawn whole: the form's left line stands at x 300 and 301
  // beside the list's right line, with no gap.
  const QImage image = page->grab().toImage();
  // The list's frame covers x 0 to 299 and the form's starts at 300. Each line is two pixels wide,
  // so the four columns from 298 to 301 must be frame colour; y 300 is well away from the corners.
  for (int x : {298, 299}) EXPECT_EQ(image.pixelColor(x, 300), ui::kFrameBottomRight) << x;
  for (int x : {300, 301}) EXPECT_EQ(image.pixelColor(x, 300), ui::kFrameTopLeft) << x;
  EXPECT_EQ(image.pixelColor(302, 300), ui::kPageBackground);
  // Tab walks the form in its own order; the lists are not in it, nor is
  // the program's button, which never takes the focus.
  QWidget* order[] = {page->ProfileName(), page->Initials(),   page->pComments(),
                      page->SourceList(),  page->ProfileKey(), page->ExistingOnly()};
  // Widgets that do not take Tab are skipped, so only the stops a user meets are compared. Six
  // fields give five steps; where Tab goes after the last one is not checked.
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget* next = order[i]->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next, order[i + 1]) << i << " " << next->objectName().toStdString();
  }
  EXPECT_FALSE(page->ProfileListbox()->focusPolicy() & Qt::TabFocus);
  EXPECT_FALSE(page->ProfileKeyList()->focusPolicy() & Qt::TabFocus);
  EXPECT_EQ(page->Initials()->maxLength(), 7);
  EXPECT_TRUE(page->ProfileListbox()->font().bold());
  EXPECT_EQ(page->ProfileKeyList()->ColumnWidths(), "20%,*,0");
  EXPECT_TRUE(page->ProfileKeyList()->ColumnHidden(2));
}

TEST_F(ProfileControlTest, SourcePopupRefillsAfterTheSourcesChange) {
  const int before = page->SourceList()->count();
  ASSERT_GT(before, 1);
  EXPECT_EQ(page->SourceList()->findText("Combined"), -1);
  ui::ClearSourcePopups();
  // The page's popup is emptied at once, and the next page change fills it again with the prompt
  // selected.
  EXPECT_EQ(page->SourceList()->count(), 0);
  page->OnPageChange();
  EXPECT_EQ(page->SourceList()->count(), before);
  EXPECT_EQ(page->SourceList()->currentIndex(), 0);
}

TEST_F(ImportHistoryTest, ExportWritesTheShownRowsUnderTheListsName) {
  const qint64 ann = NewProfile("Ann", "AN", "23andMe", "k1");
  const qint64 id = Entry(ann, "2024-01-01 10:00:00", 5);
  Select("Ann");
  QString proposed;
  const QString path = project.Documents().File("history.csv");
  // Replaces the save dialog: it notes the proposed name and answers with a fixed path. The
  // function refers to local variables, so it is taken out again right after the export.
  ui::SetSaveFileChooser([&](const FileType&, const QString& name) {
    proposed = name;
    return path;
  });
  List()->SetSelected(0, true);
  Menu(List(), "Export Displayed Data to .csv file");
  ui::SetSaveFileChooser(nullptr);
  EXPECT_EQ(proposed, "ImportListbox.csv");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Quotes are stripped, either kind of line end is accepted and empty lines are dropped, so the
  // checks depend only on the content. One header and one row give two lines.
  const QStringList lines =
      QString::fromUtf8(file.readAll()).remove('"').split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("Key")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("Import Template"));
  EXPECT_TRUE(lines[1].startsWith(QString::number(id) + ",FTDNA: Matches")) << lines[1].toStdString();
  EXPECT_EQ(List()->RowCount(), 1);
}

// The page as it looks with two profiles and their keys.
TEST_F(ProfileControlTest, PageImage) {
  NewProfile("Ann Example", "AE", "23andMe", "k-ann-23");
  Select("Ann Example");
  ChooseSource("GedMatch");
  page->ProfileKey()->setText("a123456");
  Save();
  NewProfile("Bob Example", "BE", "FTDNA", "B100200");
  Db()->AddRow("ImportList", DatabaseRow()
                                 .Set("ProfileId", Int("Select Id from Profiles where Name = 'Ann Example'"))
                                 .Set("TemplateName", "23andMe: DNA Relatives")
                                 .Set("ImportDate", "2025-03-01 09:00:00")
                                 .Set("Added", 1520)
                                 .Set("ElapsedTime", 2));
  Select("Ann Example");
  QApplication::processEvents();
  const QImage image = page->grab().toImage();
  // The width is that of the three areas side by side: 300 + 400 + 540 = 1240.
  ASSERT_EQ(image.size(), QSize(1240, 650));
  // The framed areas: the list's frame edge and the form's fill.
  EXPECT_EQ(QColor(image.pixel(0, 300)), QColor(0x40, 0x80, 0x80));
  // This point lies between the check box, which ends at y 232, and the key list, which starts at
  // 330, so it shows the bare fill.
  EXPECT_EQ(QColor(image.pixel(500, 240)), QColor(0x99, 0xCC, 0xCC));
  EXPECT_EQ(QColor(image.pixel(300, 300)), QColor(0x40, 0x80, 0x80));  // the form's left line
  EXPECT_TRUE(image.save(project.Documents().File("profiles_page.png")));
}

}  // namespace
