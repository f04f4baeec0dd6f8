// The GEDCOM import window inside the real main window.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ImportWindowsFixture.h"
#include "core/ProjectDatabase.h"
#include "pages/gedcom/GedcomImport.h"

namespace {

using GedcomImportTest = ImportWindowTest;

const QString kFamily = QStringLiteral(TARNWICK_FIXTURES "/gedcom/three-generations.ged");

// The window shown and its load run once, as the open event starts it.
std::unique_ptr<GedcomImport> Open(QWidget* parent) {
  auto w = std::make_unique<GedcomImport>(parent);
  w->show();
  QApplication::processEvents();
  QApplication::processEvents();
  return w;
}

TEST_F(GedcomImportTest, TakesTheMainWindowsScale) {
  const struct {
    double ratio;
    QSize size;
  } cases[] = {{1.0, {600, 446}}, {1.2, {720, 535}}, {0.2, {600, 446}}};
  for (const auto& c : cases) {
    frame->SetResizeRatio(c.ratio);
    auto w = Open(window.get());
    EXPECT_EQ(w->size(), c.size) << c.ratio;
    EXPECT_EQ(w->windowTitle(), "Import Gedcom to Ahnentafel");
    w->close();
  }
  // No file chosen: the load says so and the list stays empty.
  EXPECT_EQ(messages->Texts().last(), "Import aborted");
}

TEST_F(GedcomImportTest, RelativeListFollowsThePageInFront) {
  const qint64 cousin = AddRelative("Cousin Ann");
  ShowPage(Page::Relative);
  frame->RelativePage()->RelativeId = cousin;
  auto onRelative = Open(window.get());
  ASSERT_EQ(onRelative->RelativeListbox->RowCount(), 1);
  EXPECT_EQ(onRelative->RelativeListbox->Cell(0, 0), "Cousin Ann");
  EXPECT_EQ(onRelative->RelativeListbox->RowTag(0).toLongLong(), cousin);
  EXPECT_EQ(onRelative->RelativeListbox->ListIndex(), 0);
  onRelative->close();

  ShowPage(Page::Ancestors);
  auto onAncestors = Open(window.get());
  ASSERT_EQ(onAncestors->RelativeListbox->RowCount(), 1);
  EXPECT_EQ(onAncestors->RelativeListbox->Cell(0, 0), "Profile Person");
  EXPECT_EQ(onAncestors->RelativeListbox->RowTag(0).toLongLong(), own);
  onAncestors->close();
}

TEST_F(GedcomImportTest, WritesOnlyAfterThePairingIsConfirmed) {
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("Name", "Old"));
  ShowPage(Page::Ancestors);
  window->nextFile = kFamily;
  auto w = Open(window.get());
  ASSERT_EQ(w->AncestorList->RowCount(), 7);
  EXPECT_EQ(w->AncestorList->Cell(1, 0), "Carter, Tom");
  EXPECT_EQ(w->AncestorList->Cell(1, 1), "b. 1950");
  EXPECT_FALSE(w->btnSaveAncestors->isEnabled());

  w->NameSearch->setText("carter, t");
  w->NameSearch_KeyUp("\r");
  EXPECT_EQ(w->AncestorList->ListIndex(), 1);
  EXPECT_TRUE(w->btnSaveAncestors->isEnabled());

  messages->yesNoAnswers = {false};
  w->btnSaveAncestors_MouseUp();
  EXPECT_EQ(messages->shown.back().title, "Right relative?");
  EXPECT_EQ(messages->shown.back().message, "Is Carter, Tom the same person as Profile Person?");
  EXPECT_EQ(Entries(own), QStringList({"1=Old"}));
  EXPECT_EQ(w->Data.aId, -1);
  EXPECT_EQ(w->Data.rId, -1);

  messages->yesNoAnswers = {true};
  w->btnSaveAncestors_MouseUp();
  EXPECT_EQ(messages->Texts().last(), "Gedcom load complete");
  EXPECT_EQ(Entries(own).size(), 7);
  EXPECT_TRUE(w->Data.MadeAChange);
  EXPECT_TRUE(w->btnSaveAncestors->isEnabled());
  EXPECT_TRUE(frame->myPagePanel()->isEnabled());

  // Now locked by the group names: one more question, and No keeps it.
  messages->yesNoAnswers = {true, false};
  Db()->Execute("Update Ahnentafels set Name = 'Edited' where RelativeId = ? and Seq = 1", {own});
  w->btnSaveAncestors_MouseUp();
  EXPECT_EQ(messages->shown.back().title, "Ahnentafel locked");
  EXPECT_EQ(Entries(own).first(), "1=Edited");

  w->close();
  EXPECT_FALSE(w->Data.inMemoryDB);
  EXPECT_EQ(frame->AncestorPage()->Ancestors->RelativeListBox->RowCount(), 7);
}

TEST_F(GedcomImportTest, ReadOnlyProjectRefusesTheSaveBeforeAnyQuestion) {
  ShowPage(Page::Ancestors);
  window->nextFile = kFamily;
  auto w = Open(window.get());
  w->NameSearch->setText("carter, t");
  w->NameSearch_KeyUp("\r");
  ASSERT_TRUE(w->btnSaveAncestors->isEnabled());
  App().ReadOnly = true;
  messages->shown.clear();
  w->btnSaveAncestors_MouseUp();
  App().ReadOnly = false;
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts().first().endsWith(" is read-only, so changes to it will not be saved."));
  EXPECT_TRUE(Entries(own).isEmpty());
  w->close();
}

// Nothing of a tree stays outside the encrypted project: no filtered copy
// after a load that is completed, refused or cancelled, and none left from
// an earlier version.
TEST_F(GedcomImportTest, NoPlainCopyOfTheTreeRemains) {
  const QString filtered = QDir(App().GetDefaultFolder()).filePath("FilteredGedcom.txt");
  const QString foreign = QDir(App().GetDefaultFolder()).filePath("notes.ged");
  {
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 HEAD\n1 SOUR X\n2 VERS 4.0\n0 @I1@ INDI\n1 NAME Ann /Smith/\n0 TRLR\n");
  }
  const struct {
    const char* name;
    QString file;
    int people;
    QString message;
  } cases[] = {
      {"loaded", kFamily, 7, QString()},
      {"refused", foreign, 0, "Only Gedcom 5.5.1 format supported"},
      {"cancelled", QString(), 0, "Import aborted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QFile leftover(filtered);
      ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
      leftover.write("1 NAME Old /Tree/\n");
    }
    messages->shown.clear();
    window->nextFile = c.file;
    auto w = Open(window.get());
    EXPECT_EQ(w->AncestorList->RowCount(), c.people);
    if (!c.message.isEmpty())
      EXPECT_TRUE(messages->Texts().contains(c.message)) << messages->Texts().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(filtered));
    w->close();
  }
}

// The file dialog hides the main window once more while the import window
// has hidden it already; the main window still comes back.
TEST_F(GedcomImportTest, NestedHidingShowsTheMainWindowAgain) {
  ASSERT_TRUE(window->isVisible());
  window->HideMainWindow();
  window->HideMainWindow();
  window->ShowMainWindow();
  window->ShowMainWindow();
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
