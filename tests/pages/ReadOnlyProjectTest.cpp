// A project that cannot be written, opened as the program opens it: every
// command that would change it is refused with the open's message before
// it asks anything, and nothing of the project changes.

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <functional>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/App.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/confirmation/DocumentationControl.h"
#include "pages/notes/NotesContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"
#include "ui/RichTextArea.h"

namespace {

// The main window with its open-file dialog answered by the test.
class DialogWindow : public MainWindow {
 public:
  QString GetOpenFile(const QString& title, const QString&, const QString&) override {
    dialogs << title;
    return QString();
  }
  QStringList dialogs;
};

QByteArray Digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(ReadOnlyProjectTest, CommandsThatWriteAreRefusedBeforeTheirQuestion) {
  MessageRecorder messages;
  TestProject project;
  auto add = [](const QString& table, const DatabaseRow& row) { return App().db->AddRow(table, row); };
  const qint64 own = add("Relatives", DatabaseRow().Set("RelativeName", "Own").Set("isProfileRelative", true));
  const qint64 profile =
      add("Profiles", DatabaseRow().Set("Name", "Own").Set("ProfileInitials", "OW").Set("RelativeId", own));
  const qint64 cousin = add("Relatives", DatabaseRow()
                                             .Set("RelativeName", "ann lee")
                                             .Set("DataSource", 1)
                                             .Set("Status", 0)
                                             .Set("isProfileRelative", false));
  add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", cousin).Set("Side", "M"));
  add("ICWs", DatabaseRow().Set("RelativeId1", own).Set("RelativeId2", cousin).Set("cMs", 40.0));
  add("RelativeNotes", DatabaseRow().Set("RelativeId", cousin).Set("ResearchNotes", "kept").Set("DateCreated", "2025"));
  project.Close();
  const QString said = QFileInfo(project.Path()).fileName() + " is read-only, so changes to it will not be saved.";
  const QByteArray before = Digest(project.Path());
  {
    ReadOnlyFile readOnly(project.Path());
    auto window = StartProgram<DialogWindow>(project);
    ASSERT_TRUE(App().isConnected);
    ASSERT_TRUE(App().ReadOnly);
    MainFrame* frame = window->Frame();
    App().AppLoaded = true;
    window->resize(1280, 760);

    RelativeListContainer* list = frame->DetailedList();
    RelativeContainer* page = frame->RelativePage();
    auto listed = [&] {
      frame->SelectPage(Page::RelativeList);
      list->SourceList()->setCurrentIndex(list->SourceList()->findText("All Sources"));
      ASSERT_EQ(list->RelativeListBox()->RowCount(), 1);
      list->RelativeListBox()->SetListIndex(0);
    };
    auto shown = [&] {
      frame->SelectPage(Page::Relative);
      page->LoadRelativeRecord(cousin, -1);
      ASSERT_EQ(page->RelativeId, cousin);
    };
    auto menu = [&](const char* caption) {
      return [&, caption] {
        ASSERT_NO_FATAL_FAILURE(listed());
        list->ContextualMenuAction(caption);
      };
    };
    const struct {
      const char* command;
      std::function<void()> run;
    } cases[] = {
        {"Delete Selected Relatives", menu("Delete Selected Relatives")},
        {"Set the Side Values", menu("Set the Side Values")},
        {"Mark DNA Segments with Side/Group", menu("Mark DNA Segments with Side/Group")},
        {"Remove Relative to Profile Association", menu("Remove Relative to Profile Association")},
        {"Capitalize Relative Name", menu("Capitalize Relative Name")},
        {"relative record",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           page->Phone->setText("555");
           ASSERT_TRUE(page->didDataChange);
           page->CheckForChange();
           EXPECT_FALSE(page->didDataChange);  // not offered again at every step
           page->CheckForChange();
         }},
        {"Delete Relative",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           page->DeleteRelative_MouseUp();
         }},
        {"notes",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           NotesContainer* notes = page->RelativeResearch;
           notes->LoadNotes();
           notes->MyNotes->setPlainText("typed");
           ASSERT_TRUE(notes->NoteChanged);
           notes->SaveNotes();
           notes->SaveNotes();
         }},
        {"Delete Page",
         [&] {
           ASSERT_NO_FATAL_FAILURE(shown());
           page->RelativeResearch->btnDelete_MouseUp();
         }},
        {"research document",
         [&] {
           DocumentationControl* doc = frame->Documentation();
           doc->LoadNarrative(1, "Lee-Moss");
           doc->Narrative->setPlainText("Found them.");
           doc->btnSave_MouseUp();
         }},
        {"narrative",
         [&] {
           ConfirmAncestorsControl* confirm = frame->ConfirmationPage();
           confirm->Narrative->setPlainText("Confirmed.");
           confirm->btnSave_MouseUp();
         }},
        {"Reset Database", [&] { frame->OptionsPage()->DatabaseRoutines()->ResetDatabase(); }},
        {"Add New FTDNA Keys", [&] { frame->OptionsPage()->DatabaseRoutines()->AddFTDNAUniqueKeys(); }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.command);
      const int changes = sqlite3_total_changes(App().db->Handle());
      messages->shown.clear();
      messages->yesNoAnswers = {true, true, true};
      c.run();
      QApplication::processEvents();
      EXPECT_EQ(messages->Texts().join(" | ").toStdString(), said.toStdString());
      EXPECT_EQ(messages->yesNoAnswers.size(), 3u) << "a question was asked";
      EXPECT_EQ(sqlite3_total_changes(App().db->Handle()), changes);
      EXPECT_TRUE(window->dialogs.isEmpty());
      window->dialogs.clear();
    }
    App().SetMainHooks(nullptr);
    window.reset();
    project.Close();
  }
  App().ReadOnly = false;
  EXPECT_EQ(Digest(project.Path()), before);
}

}  // namespace
