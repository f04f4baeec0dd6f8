// The writes of the pages' forms, buttons and menus in the real main
// window meet a routine and a lent connection (PageWriteMeetsARoutine.h).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTextCursor>
#include <functional>

#include "MRCAShellFixture.h"
#include "PageWriteMeetsARoutine.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "model/PreferenceList.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/chromosomeanalysis/FalsePositiveControl.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/confirmation/DocumentationControl.h"
#include "pages/links/LinkControl.h"
#include "pages/notes/NotesContainer.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/preferences/SettingsControl.h"
#include "pages/preferences/SourceControl.h"
#include "pages/preferences/StatusControl.h"
#include "pages/profiles/ImportListControl.h"
#include "pages/profiles/ProfileControl.h"
#include "pages/templates/DataTemplateSetup.h"
#include "pages/templates/TemplateControl.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"
#include "ui/RichTextArea.h"

namespace {

class PageWritesMeetARoutineTest : public MRCAShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    AddOwnProfile();
    const qint64 second = Add("Relatives", DatabaseRow().Set("RelativeName", "Bert own").Set("DataSource", 1));
    Add("Profiles", DatabaseRow()
                        .Set("Name", "Bert Brown")
                        .Set("ProfileInitials", "BB")
                        .Set("RelativeId", second)
                        .Set("ProfileOrder", 2));
    mary = Person("Mary Example");
    for (const auto& [seq, name, group] : {std::tuple{1, "Anne own", "Doe-Smith"}, {3, "Mary Smith", "Smith-Jones"}})
      Add("Ahnentafels", DatabaseRow()
                             .Set("RelativeId", own)
                             .Set("Seq", seq)
                             .Set("Name", name)
                             .Set("GroupName", group)
                             .Set("EventSummary", name));
    frame->LoadProfileNames();
    ShowPanel(profile);
  }

  // The profiles page with the current profile selected in its list.
  ProfileControl* ShowProfile() {
    frame->SelectPage(Page::Profiles);
    ProfileControl* p = frame->ProfilePage();
    p->OnPageChange();
    ui::ListBox* l = p->ProfileListbox();
    l->SetListIndex(RowOf(l, [&](int r) { return l->RowTag(r).toLongLong() == profile; }));
    EXPECT_EQ(p->ProfileId, profile);
    return p;
  }

  // The relative page on Mary, on one of its tabs.
  void ShowMary(int tab) {
    frame->SelectPage(Page::Relative);
    page->LoadRelativeRecord(mary, -1);
    page->RelativeTabs->setCurrentIndex(tab);
    QApplication::processEvents();
  }
  static void Choose(QComboBox* popup, const QString& text) {
    const int row = popup->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    popup->setCurrentIndex(row);
  }
  // The ancestors page's menu item on the profile's ancestor seq, a new
  // line typed at the end of the document it opens.
  void OpenDocument(ui::NarrativeEditor* document, qint64 seq, const QString& item) {
    document->hasChanged = false;  // nothing to ask about as it opens again
    frame->SelectPage(Page::Ancestors);
    QApplication::processEvents();
    ui::ListBox* list = frame->AncestorPage()->Ancestors->RelativeListBox;
    list->SetListIndex(RowOf(list, [&](int r) { return list->Cell(r, 0) == QString::number(seq); }));
    ASSERT_TRUE(frame->AncestorPage()->Ancestors->RelativeListBox_ContextualMenuAction(item));
    QApplication::processEvents();
    QTextCursor c(document->Narrative->document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("typed %1\n").arg(++typed));
    document->hasChanged = true;
  }

  void ExpectRefusedThenTakenUp(const PageWrite& w) { ::ExpectRefusedThenTakenUp(frame, messages, w); }

  qint64 mary = 0;
  int typed = 0;
};

TEST_F(PageWritesMeetARoutineTest, TheProfilesPagesWrites) {
  for (const auto& [source, key] : {std::pair{1, "K-ONE"}, {2, "K-TWO"}})
    Add("MatchKeys",
        DatabaseRow().Set("RelativeId", own).Set("MatchSource", source).Set("MatchKey", key).Set("isPrimaryKey", true));
  for (int i = 0; i < 2; ++i)
    Add("ImportList", DatabaseRow().Set("ProfileId", profile).Set("TemplateName", "T").Set("ImportDate", "2020-01-01"));
  auto menu = [this](const char* caption) {
    return [this, caption] {
      QAction item(QString::fromLatin1(caption));
      frame->ProfilePage()->ProfileListbox_ContextualMenuAction(&item);
    };
  };
  const std::vector<PageWrite> writes = {
      {"Save Profile", [this] { ShowProfile()->pComments()->setPlainText(QStringLiteral("typed %1").arg(++typed)); },
       [this] { frame->ProfilePage()->btnSave_MouseUp(0, 0); }},
      {"Move Profile Down", [this] { ShowProfile(); }, menu("Move Profile Down")},
      {"Remove Key",
       [this] {
         ProfileControl* p = ShowProfile();
         ASSERT_GT(p->ProfileKeyList()->RowCount(), 0);
         p->ProfileKeyList()->SetListIndex(0);
       },
       [this] {
         QAction item(QStringLiteral("Remove Key"));
         frame->ProfilePage()->ProfileKeyList_ContextualMenuAction(&item);
       }},
      {"Delete Selected Entries", [this] { ShowProfile()->ImportList()->ImportListbox()->SetListIndex(0); },
       [this] {
         QAction item(QStringLiteral("Delete Selected Entries"));
         frame->ProfilePage()->ImportList()->ImportListbox_ContextualMenuAction(&item);
       }},
      // Its question comes after the refusal; the profile goes last.
      {"Delete Profile", [this] { ShowProfile(); }, menu("Delete Profile"), [] {}, true},
  };
  for (const PageWrite& w : writes) ExpectRefusedThenTakenUp(w);
}

// The relative page's links: a typed tree link stored by Return, a profile
// link deleted, and a source chosen while a typed link waits to be stored
// under the source it was typed for.
TEST_F(PageWritesMeetARoutineTest, TheLinksSaves) {
  Add("RelativeLinks", DatabaseRow()
                           .Set("RelativeId", mary)
                           .Set("ProfileId", profile)
                           .Set("DataSource", 1)
                           .Set("TypeURL", "Profile")
                           .Set("TheURL", "kit-1"));
  auto typeTree = [this] {
    ShowMary(0);
    Choose(page->Links->FTSourceList, "MyHeritage");
    page->Links->FamilyTree->setText(QStringLiteral("https://tree.example/%1").arg(++typed));
    page->Links->FamilyTree_KeyUp("x", false);
  };
  const std::vector<PageWrite> writes = {
      {"the tree link's Return", typeTree, [this] { page->Links->FamilyTree_KeyUp(QString(), true); }},
      {"Delete DNA Profile Link", [this] { ShowMary(0); },
       [this] { page->Links->TestingProfile_ContextualMenuAction("Delete DNA Profile Link"); }, [] {}, true},
      {"another tree source chosen", typeTree, [this] { Choose(page->Links->FTSourceList, "FTDNA"); },
       [this] {
         EXPECT_EQ(page->Links->FTSourceList->currentText(), "MyHeritage");
         EXPECT_EQ(page->Links->FamilyTree->text(), QStringLiteral("https://tree.example/%1").arg(typed));
         EXPECT_TRUE(page->Links->FTChanged);
       }},
  };
  for (const PageWrite& w : writes) ExpectRefusedThenTakenUp(w);
}

// The confirmation report and the working document: Save, then Delete of
// what was saved.
TEST_F(PageWritesMeetARoutineTest, TheConfirmationAndDocumentationWrites) {
  const std::vector<PageWrite> writes = {
      {"the confirmation's Save",
       [this] { OpenDocument(frame->ConfirmationPage(), 3, QStringLiteral("Parental Confirmation")); },
       [this] { frame->ConfirmationPage()->btnSave_MouseUp(); }},
      {"the confirmation's Delete",
       [this] { OpenDocument(frame->ConfirmationPage(), 3, QStringLiteral("Parental Confirmation")); },
       [this] { frame->ConfirmationPage()->btnDelete_MouseUp(); }, [] {}, true},
      {"the documentation's Save",
       [this] { OpenDocument(frame->Documentation(), 3, QStringLiteral("Document Ancestor Research")); },
       [this] { frame->Documentation()->btnSave_MouseUp(); }},
      {"the documentation's Delete",
       [this] { OpenDocument(frame->Documentation(), 3, QStringLiteral("Document Ancestor Research")); },
       [this] { frame->Documentation()->btnDelete_MouseUp(); }, [] {}, true},
  };
  for (const PageWrite& w : writes) ExpectRefusedThenTakenUp(w);
}

// The import templates: a template saved, the built-in ones made active,
// then all removed.
TEST_F(PageWritesMeetARoutineTest, TheTemplatesSaveAndRemove) {
  auto showTemplates = [this] {
    frame->SelectPage(Page::Preferences);
    frame->OptionsPage()->OptionTabs()->setCurrentIndex(1);
    QApplication::processEvents();
  };
  auto menu = [this](const char* caption) {
    return [this, caption] {
      QAction item(QString::fromLatin1(caption));
      frame->OptionsPage()->DataTemplates()->TemplateList_ContextualMenuAction(&item);
    };
  };
  const std::vector<PageWrite> writes = {
      {"Save",
       [this, showTemplates] {
         showTemplates();
         DataTemplateSetup* setup = frame->OptionsPage()->DataTemplates();
         ui::ListBox* l = setup->TemplateList();
         l->SetListIndex(-1);
         l->SetListIndex(
             RowOf(l, [&](int r) { return l->Cell(r, DataTemplateSetup::ColDescription) == "2. Extract Segments"; }));
         Choose(setup->TemplateDetails()->SelectSource(), "FTDNA");
         setup->TemplateDetails()->DataDesc()->setText(QStringLiteral("Mine %1").arg(++typed));
       },
       [this] { frame->OptionsPage()->DataTemplates()->TemplateDetails()->btnSave_MouseUp(); }},
      {"Activate All Templates", showTemplates, menu("Activate All Templates")},
      {"Remove All Templates", showTemplates, menu("Remove All Templates"), [] {}, true},
  };
  for (const PageWrite& w : writes) ExpectRefusedThenTakenUp(w);
}

// The research notes' text, written as the notes lose the focus, is the
// program's own write: while a routine holds the project it waits, unsaid,
// for the routine's end, also when the notes show another page meanwhile;
// during a loan it is written once the connection is back.
TEST_F(PageWritesMeetARoutineTest, TheNotesSaveWaitsForTheWorkHoldingTheProject) {
  auto stored = [this] {
    RowSetPtr rs =
        Db()->Select(QStringLiteral("SELECT group_concat(ResearchNotes, '|') FROM "
                                    "(SELECT ResearchNotes FROM RelativeNotes WHERE RelativeId = ? ORDER BY Id)"),
                     {mary});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString();
  };
  ShowMary(0);
  NotesContainer* notes = page->RelativeResearch;
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  messages->shown.clear();
  notes->MyNotes->setPlainText(QStringLiteral("typed during the routine"));
  notes->NoteChanged = true;
  notes->SaveNotes();
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join('|').toStdString();
  // The area is emptied and read again, as when another relative is shown.
  notes->LoadNotes();
  EXPECT_FALSE(stored().contains(QStringLiteral("typed during the routine")));
  // The routine fails and takes its own work back, not the text.
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return stored().contains(QStringLiteral("typed during the routine")); }))
      << stored().toStdString();

  notes->LoadNotes();
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    notes->MyNotes->setPlainText(QStringLiteral("typed during a loan"));
    notes->NoteChanged = true;
    notes->SaveNotes();
    loan.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored().contains(QStringLiteral("typed during a loan")); }))
        << stored().toStdString();
  }
  for (const QString& said : messages->Texts()) EXPECT_FALSE(said.contains("busy", Qt::CaseInsensitive));
}

// The program closed while a routine holds the project and the notes keep
// text they could not write: the routine stops first, and the text is
// stored after it, before the program ends.
TEST_F(PageWritesMeetARoutineTest, AClosingProgramStoresTheNotesKeptDuringARoutine) {
  ShowMary(0);
  NotesContainer* notes = page->RelativeResearch;
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  notes->MyNotes->setPlainText(QStringLiteral("typed before the close"));
  notes->NoteChanged = true;
  notes->SaveNotes();
  messages->yesNoAnswers = {true, true, true};
  window->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Closed(); }));
  EXPECT_FALSE(App().MaintenanceRunning());
  RowSetPtr rs = Db()->Select(QStringLiteral("SELECT count(*) FROM RelativeNotes WHERE RelativeId = ? AND "
                                             "ResearchNotes = 'typed before the close'"),
                              {mary});
  EXPECT_EQ(rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1, 1);
  App().isClosing = false;
}

// A check box of the preferences list is stored as it is clicked: refused,
// it shows what is stored.
TEST_F(PageWritesMeetARoutineTest, APreferencesCheckBox) {
  qint64 key = -1;
  for (const PreferenceList::Row& r : PreferenceList::Rows())
    if (key < 0 && r.key != 18 && r.key != 19 && PreferenceList::KindOf(r.key) == PreferenceList::Kind::Toggle)
      key = r.key;
  ASSERT_GE(key, 0);
  SettingsControl* settings = frame->OptionsPage()->Settings();
  ui::ListBox* l = settings->SettingsList();
  auto row = [&] { return RowOf(l, [&](int r) { return l->RowTag(r).toLongLong() == key; }); };
  QString shown;
  const PageWrite w = {"a check box",
                       [&] {
                         frame->SelectPage(Page::Preferences);
                         settings->LoadSettingsList();
                         shown = l->Cell(row(), 1);
                       },
                       [&] { settings->SettingsList_CellClick(row(), 1); },
                       [&] {
                         EXPECT_EQ(l->Cell(row(), 1), shown);
                         EXPECT_EQ(PreferenceList::ValueText(key), shown);
                       }};
  ExpectRefusedThenTakenUp(w);
}

// The preferences write at a click, a button or a menu item: the settings'
// reset and the primary keys' set-up, the status codes' reset, new status
// and hide mark, a source's flag and colour, a new source and the sources'
// reset, a false positive region added and the regions' reset.
TEST_F(PageWritesMeetARoutineTest, ThePreferencesListsWrites) {
  Add("MatchKeys",
      DatabaseRow().Set("RelativeId", own).Set("MatchSource", 1).Set("MatchKey", "Ann Berg").Set("isPrimaryKey", 1));
  OptionsContainer* options = frame->OptionsPage();
  auto show = [this] {
    frame->SelectPage(Page::Preferences);
    QApplication::processEvents();
  };
  auto showSettings = [&] {
    show();
    options->Settings()->LoadSettingsList();
    options->Settings()->SettingsList()->SetListIndex(1);
    App().Options->ImportCMS = 3 + ++typed;  // the reset has a change to store
  };
  auto showStatus = [&] {
    show();
    options->StatusSettings()->LoadStatusBox();
    options->StatusSettings()->StatusListBox()->SetListIndex(0);
  };
  auto statusItem = [&](const char* item) {
    return [&, item] { options->StatusSettings()->StatusListBox_ContextualMenuAction(QString::fromLatin1(item)); };
  };
  auto showSources = [&] {
    show();
    options->ManageSources()->LoadSourceListBox();
    options->ManageSources()->SourceListBox()->SetListIndex(0);
  };
  auto sourceItem = [&](const char* item) {
    return [&, item] {
      QAction action(QString::fromLatin1(item));
      options->ManageSources()->SourceListBox_ContextualMenuAction(&action);
    };
  };
  const std::vector<PageWrite> writes = {
      {"Reset Default Preferences", showSettings,
       [&] { options->Settings()->SettingsList_ContextualMenuAction(QStringLiteral("Reset Default Preferences")); }},
      {"Setup Primary Keys", show, [&] { options->Settings()->SetupPrimaryKeys(); }, [] {}, true},
      {"Reset Defaults of the statuses", showStatus, statusItem("Reset Defaults")},
      {"Add Status", showStatus, statusItem("Add Status")},
      {"a status' hide mark", showStatus,
       [&] {
         ui::ListBox* l = options->StatusSettings()->StatusListBox();
         options->StatusSettings()->StatusListBox_CellClick(RowOf(l, [&](int r) { return l->Cell(r, 0) == "1"; }), 2);
       }},
      {"a source's segment data flag", showSources,
       [&] {
         ui::ListBox* l = options->ManageSources()->SourceListBox();
         const int row = RowOf(l, [&](int r) { return l->Cell(r, SourceControl::ColName) == "FTDNA"; });
         options->ManageSources()->SourceListBox_CellClick(row, SourceControl::ColSegmentData, 2, 2);
       }},
      {"a source's colour", showSources,
       [&] { options->ManageSources()->SourceListBox_CellClick(0, SourceControl::ColSwatch, 2, 2); }},
      {"Add Source", showSources, sourceItem("Add Source")},
      {"Restore Defaults of the sources", showSources, sourceItem("Restore Defaults")},
      {"a false positive region's Add",
       [&] {
         show();
         FalsePositiveControl* regions = options->FalsePositives();
         regions->fpChr->setText(QStringLiteral("2"));
         regions->fpStart->setText(QString::number(10 * ++typed));
         regions->fpEnd->setText(QString::number(10 * typed + 5));
       },
       [&] { options->FalsePositives()->fpAdd_MouseUp(); }},
      {"Set Default False Positives for this Profile", show,
       [&] { options->FalsePositives()->MenuAction(QStringLiteral("Set Default False Positives for this Profile")); }},
  };
  ui::SetColorChooser([&](const QString&, const QColor&) { return QColor(10, 20, ++typed); });
  for (const PageWrite& w : writes) ExpectRefusedThenTakenUp(w);
  ui::SetColorChooser({});
}

}  // namespace
