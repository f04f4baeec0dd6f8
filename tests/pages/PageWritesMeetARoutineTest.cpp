// The writes of the pages' forms, buttons and menus in the real main
// window, chosen while a maintenance routine holds its transaction open:
// each is refused in plain words before any question of its own and writes
// nothing into the routine's transaction. Chosen while a statement beside
// the window holds the connection, each is carried out once it is back,
// with no word of the loan or of a failed write.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTextCursor>
#include <functional>

#include "HeldRoutine.h"
#include "MRCAShellFixture.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "model/PreferenceList.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/confirmation/DocumentationControl.h"
#include "pages/links/LinkControl.h"
#include "pages/notes/NotesContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/preferences/SettingsControl.h"
#include "pages/profiles/ImportListControl.h"
#include "pages/profiles/ProfileControl.h"
#include "pages/templates/DataTemplateSetup.h"
#include "pages/templates/TemplateControl.h"
#include "shell/LoanBeside.h"
#include "ui/ListBox.h"
#include "ui/RichTextArea.h"

namespace {

const QString kOtherWork = QStringLiteral("Other work on the database is running, try again when it finishes");

class PageWritesMeetARoutineTest : public MRCAShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Anne own").Set("Status", 1).Set("DataSource", 1));
    profile = Add("Profiles", DatabaseRow()
                                  .Set("Name", "Anne Brown")
                                  .Set("ProfileInitials", "AB")
                                  .Set("RelativeId", own)
                                  .Set("ProfileOrder", 1));
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", own).Set("Side", "?"));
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
  void Settle() {
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  }
  static int RowOf(ui::ListBox* list, const std::function<bool(int)>& is) {
    for (int r = 0; r <= list->LastIndex(); ++r)
      if (is(r)) return r;
    return -1;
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

  // A write of a page: how the page is shown, how it is chosen, and what
  // the page shows after it was refused.
  struct Write {
    const char* name;
    std::function<void()> show;
    std::function<void()> choose;
    std::function<void()> refused = [] {};
  };
  void ExpectRefusedThenTakenUp(const Write& w) {
    SCOPED_TRACE(w.name);
    auto changes = [&] { return Count("Select total_changes()"); };
    w.show();
    Settle();
    bool fail = false;
    MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
    runner->Start(std::make_unique<HeldRoutine>(fail), 0, QStringLiteral("Held"), QStringLiteral("Done"));
    ASSERT_TRUE(QTest::qWaitFor([] { return App().MaintenanceRunning() && Db()->TransactionDepth() > 0; }));
    const qint64 before = changes();
    messages->shown.clear();
    messages->yesNoAnswers = {true, true};
    w.choose();
    EXPECT_EQ(messages->Texts(), QStringList{kOtherWork});
    EXPECT_EQ(changes(), before);
    w.refused();
    fail = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));

    w.show();
    Settle();
    const qint64 ready = changes();
    messages->shown.clear();
    messages->yesNoAnswers = {true, true};
    {
      LoanBeside loan;
      loan.Lend();
      ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
      w.choose();
      loan.Release();
      EXPECT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && changes() > ready; }))
          << messages->Texts().join('|').toStdString();
    }
    for (const QString& said : messages->Texts()) {
      EXPECT_FALSE(said.contains("busy", Qt::CaseInsensitive)) << said.toStdString();
      EXPECT_FALSE(said.contains("Error", Qt::CaseInsensitive)) << said.toStdString();
    }
  }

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
  const std::vector<Write> writes = {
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
      {"Delete Profile", [this] { ShowProfile(); }, menu("Delete Profile")},
  };
  for (const Write& w : writes) ExpectRefusedThenTakenUp(w);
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
  const std::vector<Write> writes = {
      {"the tree link's Return", typeTree, [this] { page->Links->FamilyTree_KeyUp(QString(), true); }},
      {"Delete DNA Profile Link", [this] { ShowMary(0); },
       [this] { page->Links->TestingProfile_ContextualMenuAction("Delete DNA Profile Link"); }},
      {"another tree source chosen", typeTree, [this] { Choose(page->Links->FTSourceList, "FTDNA"); },
       [this] {
         EXPECT_EQ(page->Links->FTSourceList->currentText(), "MyHeritage");
         EXPECT_EQ(page->Links->FamilyTree->text(), QStringLiteral("https://tree.example/%1").arg(typed));
         EXPECT_TRUE(page->Links->FTChanged);
       }},
  };
  for (const Write& w : writes) ExpectRefusedThenTakenUp(w);
}

// The confirmation report and the working document: Save, then Delete of
// what was saved.
TEST_F(PageWritesMeetARoutineTest, TheConfirmationAndDocumentationWrites) {
  const std::vector<Write> writes = {
      {"the confirmation's Save",
       [this] { OpenDocument(frame->ConfirmationPage(), 3, QStringLiteral("Parental Confirmation")); },
       [this] { frame->ConfirmationPage()->btnSave_MouseUp(); }},
      {"the confirmation's Delete",
       [this] { OpenDocument(frame->ConfirmationPage(), 3, QStringLiteral("Parental Confirmation")); },
       [this] { frame->ConfirmationPage()->btnDelete_MouseUp(); }},
      {"the documentation's Save",
       [this] { OpenDocument(frame->Documentation(), 3, QStringLiteral("Document Ancestor Research")); },
       [this] { frame->Documentation()->btnSave_MouseUp(); }},
      {"the documentation's Delete",
       [this] { OpenDocument(frame->Documentation(), 3, QStringLiteral("Document Ancestor Research")); },
       [this] { frame->Documentation()->btnDelete_MouseUp(); }},
  };
  for (const Write& w : writes) ExpectRefusedThenTakenUp(w);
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
  const std::vector<Write> writes = {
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
      {"Remove All Templates", showTemplates, menu("Remove All Templates")},
  };
  for (const Write& w : writes) ExpectRefusedThenTakenUp(w);
}

// The research notes' text, written as the notes lose the focus; refused,
// it stays in the notes.
TEST_F(PageWritesMeetARoutineTest, TheNotesSave) {
  NotesContainer* notes = nullptr;
  const Write w = {"SaveNotes",
                   [&] {
                     ShowMary(0);
                     notes = page->RelativeResearch;
                     notes->MyNotes->setPlainText(QStringLiteral("typed %1").arg(++typed));
                     notes->NoteChanged = true;
                   },
                   [&] { notes->SaveNotes(); },
                   [&] {
                     EXPECT_TRUE(notes->NoteChanged);
                     EXPECT_EQ(notes->MyNotes->toPlainText(), QStringLiteral("typed %1").arg(typed));
                   }};
  ExpectRefusedThenTakenUp(w);
}

}  // namespace
