// The pedigree chart in the real main window: opened from the ahnentafel
// list's menu on the ancestors page and on the relative page, its boxes,
// clicks, box menu, editor and save.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "PageWriteMeetsARoutine.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/SegmentMapCheck.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/pedigree/PedigreeChart.h"
#include "pages/pedigree/PedigreeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/ShellFixture.h"
#include "ui/Notice.h"

namespace {

// Fixture for the chart tests. The tests share one project database and one real window. Rows are
// written straight to the database, so a chart shows them only after its list and then its boxes
// are loaded again.
class PedigreeChartTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    // The profile row has to exist before the selector's names are loaded, and the window is sized
    // and shown last so that list rows have real positions for the simulated clicks.
    own = AddProfile("Profile Person", 1, &profileId);
    frame->LoadProfileNames();
    App().AppLoaded = true;
    window->resize(1280, 760);
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // App() is shared by the whole test program, so a test that turned privacy mode on would
    // otherwise change the labels the next test sees.
    App().Privatize = false;
    ProjectShellTest::TearDown();
  }
  // Returns the id of the profile's own relative, not of the profile; the profile's id comes back
  // through the pointer when one is passed. The relative is inserted first because the Profiles
  // row stores its id.
  static qint64 AddProfile(const QString& name, int order, qint64* profile = nullptr) {
    const qint64 rel = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", 1));
    const qint64 id = Db()->AddRow("Profiles", DatabaseRow()
                                                   .Set("Name", name)
                                                   .Set("ProfileInitials", name.left(1))
                                                   .Set("ProfileOrder", order)
                                                   .Set("RelativeId", rel));
    if (profile) *profile = id;
    return rel;
  }
  // Adds one ancestor row. Without std the surname is the last word of the name, so "Cousin
  // Father" gets "Father"; with it, both surname columns take std, which lets a test store a
  // surname that differs from the one in the name. Numbers are not checked for duplicates, and a
  // birth year of 0 stands for no year.
  static qint64 Entry(qint64 relativeId, qint64 seq, const QString& name, const QString& std = QString(),
                      qint64 born = 0, const QString& birthPlace = QString()) {
    return Db()->AddRow("Ahnentafels", DatabaseRow()
                                           .Set("RelativeId", relativeId)
                                           .Set("Seq", seq)
                                           .Set("Name", name)
                                           .Set("Surname", std.isEmpty() ? name.section(' ', -1) : std)
                                           .Set("StdSurname", std.isEmpty() ? name.section(' ', -1) : std)
                                           .Set("BirthYear", born)
                                           .Set("BirthPlace", birthPlace));
  }
  static qint64 Count(qint64 relativeId) {
    return Db()->Select("Select count(*) from Ahnentafels where RelativeId = ?", {relativeId})->At(0, 0).IntegerValue();
  }
  static QString Stored(qint64 relativeId, qint64 seq, const QString& column) {
    RowSetPtr rs = Db()->Select("Select * from Ahnentafels where RelativeId = ? and Seq = ?", {relativeId, seq});
    return rs && !rs->IsEmpty() ? rs->Column(column).StringValue() : QString("<none>");
  }

  AhnentafelContainer* Ancestors() { return frame->AncestorPage()->Ancestors; }
  PedigreeChart* Chart() { return Ancestors()->ThePedigree; }
  PedigreeChart* RelativeChart() { return frame->RelativePage()->AhnentafelPage->ThePedigree; }
  // Boxes are addressed by their place in the chart, 1 to 31, which equals the ancestor number
  // only while the chart is rooted at 1.
  static QStringList Names(PedigreeChart* chart, std::initializer_list<int> boxes) {
    QStringList t;
    for (int k : boxes) t << chart->p[k]->pname->text();
    return t;
  }

  // Sends press and release straight to the widget, with the point in that widget's own
  // coordinates. The release reports no button held, as a real one does, and processEvents then
  // runs whatever the handlers queued.
  static void LeftClick(QWidget* w, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
  }
  static void ClickBox(PedigreeChart* chart, int k) { LeftClick(chart->p[k], {20, 10}); }
  // Right-clicks the widget, returns the menu's items and chooses one.
  static QStringList RightClick(QWidget* w, QPoint at, const QString& choose = QString()) {
    QStringList shown;
    // The timer is queued before the menu event is sent, so it fires in whichever event loop runs
    // next: the menu's own if the handler blocks there, else the processEvents below. Without it a
    // blocking menu would never close. It holds a reference to shown, so it must have run before
    // this function returns; with no menu up it leaves the list empty.
    QTimer::singleShot(0, [&shown, choose] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      QAction* pick = nullptr;
      for (QAction* a : menu->actions()) {
        if (!a->isSeparator()) shown << a->text();
        if (a->text() == choose) pick = a;
      }
      if (!pick) {
        menu->close();
        return;
      }
      // Making the item active and pressing Return chooses it as a keyboard user would, which also
      // closes the menu.
      menu->setActiveAction(pick);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(menu, &enter);
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
    return shown;
  }
  // The list's row with that "#" text, selected, then its "Pedigree Chart".
  void OpenChart(AhnentafelContainer* panel, const QString& seq) {
    ui::ListBox* list = panel->RelativeListBox;
    int row = -1;
    for (int i = 0; i < list->RowCount(); ++i)
      if (list->Cell(i, 0) == seq) row = i;
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller runs on
    // with the chart unopened.
    ASSERT_GE(row, 0) << seq.toStdString();
    // visualRect answers in viewport coordinates, which is why both clicks go to the viewport and
    // not to the list itself.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    LeftClick(list->viewport(), at);
    const QStringList shown = RightClick(list->viewport(), at, "Pedigree Chart");
    // value(0) yields an empty string when no menu came up, so that case fails here with the row
    // in the message instead of reading past the end.
    ASSERT_EQ(shown.value(0), "Pedigree Chart") << shown.join('|').toStdString() << " row " << list->ListIndex();
    ASSERT_EQ(panel->AhnentafelTabs->currentIndex(), 1);
  }
  void ShowAncestorsPage() {
    frame->SelectPage(Page::Ancestors);
    QApplication::processEvents();
  }
  // Entries 1, 2, 3, 4, 5 and 10 of the profile's own relative.
  void SmallTree() {
    // In ahnentafel numbering the father of n is 2n and the mother 2n + 1. So 4 and 5 are the
    // parents of 2, and 10 is the father of 5, while 6 and 7, the parents of 3, are left out.
    // Tests rely on the count of six rows to see whether a save added one.
    Entry(own, 1, "Ann Root", "Root");
    Entry(own, 2, "Tom Root", "Root", 1850, "Boston, Suffolk, Massachusetts, USA");
    Entry(own, 3, "Mary Ann Smith", "Smith");
    Entry(own, 4, "Jon Smyth", "Smith");
    Entry(own, 5, "Ashlee Lee", "Lee");
    Entry(own, 10, "Anna McDonald", "Mcdonald");
  }

  MessageRecorder messages;
  // own is a Relatives id and profileId a Profiles id; the chart's rId is compared with the first.
  qint64 own = -1, profileId = -1;
};

TEST_F(PedigreeChartTest, BeforeAnyFillTheChartStandsAtItsDesignPlaces) {
  PedigreeChart* chart = Chart();
  for (int k = 1; k <= 31; ++k) {
    // Until the first fill only boxes 1 to 3 carry a number; the others hold 0.
    EXPECT_EQ(chart->p[k]->Sequence, k <= 3 ? k : 0) << k;
    EXPECT_EQ(chart->p[k]->pname->text(), "");
    EXPECT_EQ(chart->p[k]->size(), QSize(190, 26));
  }
  EXPECT_EQ(chart->CurrentSeq, 1);
  EXPECT_TRUE(chart->isRelative);
  EXPECT_EQ(chart->rId, -1);
  EXPECT_FALSE(chart->UpdateBox->isEnabled());
  EXPECT_EQ(chart->SeqSelected->text(), "");
  EXPECT_EQ(chart->Instruction->text(), "Click on Ancestor to view details");
  // Positions are mapped to the chart because a box may sit inside another widget. Box 23 ends the
  // father's half of the last column and 24 starts the mother's. The gap between them runs from
  // 278 + 26 = 304 to 314, and its middle, 309, is also the middle of box 1 at 296 + 13.
  for (auto [k, at] :
       std::vector<std::pair<int, QPoint>>{{1, {187, 296}}, {8, {613, 76}}, {23, {815, 278}}, {24, {815, 314}}})
    EXPECT_EQ(chart->p[k]->mapTo(chart, QPoint(0, 0)), at) << k;
  EXPECT_EQ(chart->btnSave->mapTo(chart, QPoint(0, 0)), QPoint(234, 564));
  EXPECT_EQ(chart->Label1->font().pointSize(), 20);
  EXPECT_TRUE(chart->Label1->font().bold() && chart->Label1->font().italic());
  // The keyboard walks the editor's fields in reading order.
  QWidget* w = chart->Name;
  QStringList order;
  // Each step takes the very next widget of the focus chain, so any other widget slipped in
  // between two fields fails the comparison.
  for (int i = 0; i < 6; ++i, w = w->nextInFocusChain()) order << w->objectName();
  EXPECT_EQ(order, QStringList({"Name", "Surname", "Birth", "BirthPlace", "Death", "DeathPlace"}));
  EXPECT_EQ(chart->btnSave->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(chart->Name->placeholderText(), "Given Name");
  EXPECT_EQ(chart->DeathPlace->placeholderText(), "Death Location");
}

TEST_F(PedigreeChartTest, TheListMenuOpensEachPagesOwnChartAtTheChosenEntry) {
  SmallTree();
  const qint64 cousin = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", "Cousin").Set("DataSource", 1));
  Db()->AddRow(
      "ProfileToRelative",
      DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", cousin).Set("Side", "M").Set("Relationship", ""));
  Entry(cousin, 1, "Cousin One", "One");
  Entry(cousin, 2, "Cousin Father", "Father");
  ShowAncestorsPage();
  OpenChart(Ancestors(), "5");
  EXPECT_EQ(frame->PageName()->text(), "Pedigree Chart");
  EXPECT_EQ(Chart()->CurrentSeq, 5);
  EXPECT_FALSE(Chart()->isRelative);
  EXPECT_EQ(Chart()->rId, own);
  EXPECT_EQ(Names(Chart(), {1, 2, 3}), QStringList({"Ashlee Lee", "Anna McDonald", ""}));
  EXPECT_EQ(Chart()->p[2]->Sequence, 10);
  // A box's number is the root times the first box number of its generation, plus its place in
  // that generation. Box 31 is place 15 in the generation starting at 16, so root 5 gives 5 * 16 +
  // 15 = 95; box 2 gives 5 * 2 = 10.
  EXPECT_EQ(Chart()->p[31]->Sequence, 95);
  EXPECT_EQ(Chart()->p[2]->GivenName, "Anna");

  // The relative page's chart, for the relative loaded there.
  RelativeContainer* relative = frame->RelativePage();
  frame->SelectPage(Page::Relative);
  relative->LoadRelativeRecord(cousin, -1);
  relative->RelativeTabs->setCurrentIndex(1);
  QApplication::processEvents();
  ASSERT_EQ(relative->AhnentafelPage->RelativeListBox->RowCount(), 2);
  OpenChart(relative->AhnentafelPage, "1");
  EXPECT_EQ(RelativeChart()->rId, cousin);
  EXPECT_TRUE(RelativeChart()->isRelative);
  EXPECT_EQ(Names(RelativeChart(), {1, 2, 3}), QStringList({"Cousin One", "Cousin Father", ""}));
  EXPECT_EQ(Chart()->CurrentSeq, 5);  // the other chart is untouched
  // Its editor writes for that relative and reloads the relative page's list.
  ClickBox(RelativeChart(), 3);
  // Box 3 is empty, but its child, entry 1, exists, so the click opened the editor. The stored
  // name is the given name and surname joined by a space.
  RelativeChart()->Name->setText("Cousin");
  RelativeChart()->Surname->setText("Mother");
  LeftClick(RelativeChart()->btnSave, {10, 10});
  EXPECT_EQ(Stored(cousin, 3, "Name"), "Cousin Mother");
  EXPECT_EQ(relative->AhnentafelPage->RelativeListBox->RowCount(), 3);
  EXPECT_EQ(RelativeChart()->p[3]->pname->text(), "Cousin Mother");
  // The profile's own six rows are unchanged, so the save went to the cousin alone.
  EXPECT_EQ(Count(own), 6);
  // Loading another relative returns the panel to its list.
  relative->LoadRelativeRecord(own, -1);
  EXPECT_EQ(relative->AhnentafelPage->AhnentafelTabs->currentIndex(), 0);

  // Close on the ancestors page: back to its reloaded list.
  ShowAncestorsPage();
  // This empties only the list on screen. The six rows found after Close can therefore come only
  // from a reload out of the database.
  Ancestors()->RelativeListBox->DeleteAllRows();
  LeftClick(Chart()->btnClose, {10, 10});
  EXPECT_EQ(Ancestors()->AhnentafelTabs->currentIndex(), 0);
  EXPECT_EQ(frame->PageName()->text(), "Profile's Ancestor List");
  EXPECT_EQ(Ancestors()->RelativeListBox->RowCount(), 6);
}

TEST_F(PedigreeChartTest, BoxesShowTheListAsItIsShown) {
  SmallTree();
  Entry(own, 6, "Upper Six", "Six");
  // A second row with number 6: the box is expected to show "Upper Six", the one entered first.
  Entry(own, 6, "Lower Six", "Six");
  ShowAncestorsPage();
  OpenChart(Ancestors(), "1");
  PedigreeChart* c = Chart();
  EXPECT_EQ(Names(c, {1, 2, 3, 4, 5, 6, 7, 10}), QStringList({"Ann Root", "Tom Root", "Mary Ann Smith", "Jon Smyth",
                                                              "Ashlee Lee", "Upper Six", "", "Anna McDonald"}));
  struct Case {
    int box;
    const char *given, *surname;
  };
  // The expected given names fit removing the first match of the surname, ignoring case. "Jon
  // Smyth" does not contain "Smith" and stays whole, "Ashlee Lee" loses the "lee" inside "Ashlee"
  // and becomes "Ash Lee", and "Mcdonald" matches "McDonald".
  for (const Case& k : std::vector<Case>{
           {3, "Mary Ann", "Smith"}, {4, "Jon Smyth", "Smith"}, {5, "Ash Lee", "Lee"}, {10, "Anna", "Mcdonald"}}) {
    EXPECT_EQ(c->p[k.box]->GivenName, k.given) << k.box;
    EXPECT_EQ(c->p[k.box]->Surname, k.surname) << k.box;
  }
  EXPECT_EQ(c->p[2]->Born, "1850");
  EXPECT_EQ(c->p[3]->Born, "");  // no year: empty, never 0
  EXPECT_EQ(c->p[7]->Sequence, 7);

  // The paternal view removes 3: its box is empty, its number kept.
  Ancestors()->btnPaternal->click();
  // The boxes are filled from the rows the list shows, not from the table: entry 3 is still
  // stored, yet its box comes up empty under the filter. The fill is called by hand after each
  // change of the list.
  c->AddAncestorSeqs(own, 1);
  EXPECT_EQ(c->p[3]->pname->text(), "");
  EXPECT_EQ(c->p[3]->GivenName, "");
  EXPECT_EQ(c->p[3]->Sequence, 3);
  EXPECT_EQ(c->p[2]->pname->text(), "Tom Root");
  Ancestors()->btnBoth->click();

  // In privacy mode the label is the list's text.
  App().Privatize = true;
  Ancestors()->LoadListBox();
  c->AddAncestorSeqs(own, 1);
  const QString shown = Ancestors()->RelativeListBox->Cell(0, 1);
  // Without this check the next one would also pass if privacy mode had changed nothing.
  EXPECT_NE(shown, "Ann Root");
  EXPECT_EQ(c->p[1]->pname->text(), shown);

  // Roots below 1 leave every box empty.
  for (qint64 root : {0, -3}) {
    // The root itself has to be refused. By the numbering, root 0 would give box 3 the number 0 *
    // 2 + 1 = 1, which is in the list and would show a name.
    c->AddAncestorSeqs(own, root);
    for (int k = 1; k <= 31; ++k) EXPECT_EQ(c->p[k]->pname->text(), "") << root << " p" << k;
  }
}

TEST_F(PedigreeChartTest, AClickOpensTheEditorOnlyWhenTheChildHasAnEntry) {
  ShowAncestorsPage();
  PedigreeChart* c = Chart();
  c->AddAncestorSeqs(own, 1);  // an empty ahnentafel
  ClickBox(c, 1);
  // Entry 1 is the start of the tree and has no child, so it can be added even to an empty list.
  EXPECT_TRUE(c->UpdateBox->isEnabled());
  EXPECT_EQ(c->SeqSelected->text(), "1");
  EXPECT_EQ(c->BoxTitle->text(), "Update Ancestor Details");
  EXPECT_EQ(c->Instruction->text(), "Click on Ancestor to update details");
  c->Name->setText("typed, not saved");

  // A refused click clears the earlier selection.
  ClickBox(c, 2);
  // The child of entry n is n / 2 rounded down, here 1, and the list is still empty.
  EXPECT_EQ(frame->Status()->text(), "Cannot add ancestor when child not present");
  EXPECT_FALSE(c->UpdateBox->isEnabled());
  EXPECT_EQ(c->SeqSelected->text(), "");
  EXPECT_EQ(c->Name->text(), "");

  // Entry 6 without its child 3 is a gap; 6 and 7 both need 3.
  Entry(own, 1, "Ann Root", "Root");
  Entry(own, 6, "Gap Person", "Person");
  // AddRow bypasses the page, so the list has to be read again before the boxes are filled from
  // it.
  Ancestors()->LoadListBox();
  c->AddAncestorSeqs(own, 1);
  ClickBox(c, 6);
  EXPECT_EQ(frame->Status()->text(), "Cannot add ancestor when child not present");
  ClickBox(c, 3);  // the next click resets the status line first
  EXPECT_EQ(frame->Status()->text(), NoticeText());
  EXPECT_EQ(c->SeqSelected->text(), "3");
  for (ui::CustomTextField* f : {c->Name, c->Surname, c->Birth, c->BirthPlace, c->Death, c->DeathPlace})
    EXPECT_EQ(f->text(), "") << f->objectName().toStdString();
  Entry(own, 3, "Mary Ann Smith", "Smith");
  Ancestors()->LoadListBox();
  c->AddAncestorSeqs(own, 1);
  ClickBox(c, 7);
  // 7 / 2 and 6 / 2 both give 3, which now exists, so the empty box 7 and the filled box 6 open
  // alike.
  EXPECT_EQ(c->SeqSelected->text(), "7");
  ClickBox(c, 6);
  EXPECT_EQ(c->SeqSelected->text(), "6");
  EXPECT_EQ(c->Name->text(), "Gap");

  // A box numbered below 1 opens nothing.
  c->AddAncestorSeqs(own, 0);
  ClickBox(c, 1);
  EXPECT_FALSE(c->UpdateBox->isEnabled());
  // Four digits at most in a year field.
  c->AddAncestorSeqs(own, 1);
  ClickBox(c, 1);
  c->Birth->setFocus();
  // The keys are sent one by one so that the field judges each as it is typed: the letters and the
  // space are dropped, 1850 fills the field and the last 5 is refused.
  for (QChar ch : QString("abt 18505")) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(c->Birth, &key);
  }
  EXPECT_EQ(c->Birth->text(), "1850");
}

TEST_F(PedigreeChartTest, TheBoxMenuReRootsTheChartOfThePageShown) {
  SmallTree();
  ShowAncestorsPage();
  OpenChart(Ancestors(), "1");
  PedigreeChart* c = Chart();
  EXPECT_TRUE(RightClick(c->p[7], {20, 10}).isEmpty());
  ClickBox(c, 1);
  EXPECT_EQ(RightClick(c->p[2], {20, 10}, "Show Pedigree Chart"),
            QStringList({"Show Pedigree Chart", "Reset Pedigree Chart"}));
  EXPECT_EQ(c->CurrentSeq, 2);
  // Rooted at 2, boxes 2, 3 and 4 stand for entries 4, 5 and 8, and 8 does not exist.
  EXPECT_EQ(Names(c, {1, 2, 3, 4}), QStringList({"Tom Root", "Jon Smyth", "Ashlee Lee", ""}));
  EXPECT_EQ(c->SeqSelected->text(), "1");  // the editor is left as it was
  // Reset leads back to entry 1 whichever box's menu it is chosen from.
  RightClick(c->p[3], {20, 10}, "Reset Pedigree Chart");
  EXPECT_EQ(c->CurrentSeq, 1);
  EXPECT_EQ(c->rId, own);
}

TEST_F(PedigreeChartTest, SavingAMissingGreatGrandparentShowsItInItsBoxAndInTheList) {
  SmallTree();
  ShowAncestorsPage();
  OpenChart(Ancestors(), "1");
  PedigreeChart* c = Chart();
  ClickBox(c, 8);
  ASSERT_TRUE(c->UpdateBox->isEnabled());
  c->Name->setText("Mary-Ann");
  c->Surname->setText("Smyth");
  c->Birth->setText("1790");
  c->BirthPlace->setText("boston,  suffolk");
  LeftClick(c->btnSave, {10, 10});
  EXPECT_EQ(Count(own), 7);
  // The hyphen typed in the given name is dropped on the way to the database, while the editor
  // goes on showing it.
  EXPECT_EQ(Stored(own, 8, "Name"), "MaryAnn Smyth");
  EXPECT_EQ(c->p[8]->pname->text(), "MaryAnn Smyth");
  EXPECT_EQ(c->p[8]->Born, "1790");
  EXPECT_EQ(c->CurrentSeq, 1);
  EXPECT_EQ(c->Name->text(), "Mary-Ann");  // the editor keeps what was typed
  bool listed = false;
  for (int i = 0; i < Ancestors()->RelativeListBox->RowCount(); ++i)
    listed |= Ancestors()->RelativeListBox->Cell(i, 0) == "8";
  EXPECT_TRUE(listed);
  c->Death->setText("1850");
  LeftClick(c->btnSave, {10, 10});
  // The second save of the same box updates its row instead of adding another.
  EXPECT_EQ(Count(own), 7);
  EXPECT_EQ(Stored(own, 8, "DeathYear"), "1850");

  // Re-rooted at 5: an untouched save changes no name, and the root stays.
  RightClick(c->p[5], {20, 10}, "Show Pedigree Chart");
  ClickBox(c, 1);
  // The editor shows "Ash Lee" beside the surname "Lee". Joining the two would store "Ash Lee
  // Lee", so a save that touched only the year must leave the stored name alone.
  ASSERT_EQ(c->Name->text(), "Ash Lee");
  c->Birth->setText("1801");
  LeftClick(c->btnSave, {10, 10});
  EXPECT_EQ(Stored(own, 5, "Name"), "Ashlee Lee");
  EXPECT_EQ(Stored(own, 5, "BirthYear"), "1801");
  EXPECT_EQ(c->CurrentSeq, 5);
  EXPECT_EQ(c->p[1]->Born, "1801");
  EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST_F(PedigreeChartTest, AProfileChangeRestartsTheChartAndNoSaveReachesTheOldProfile) {
  SmallTree();
  const qint64 other = AddProfile("Other Person", 2);
  Entry(other, 1, "Other Root", "Root");
  frame->LoadProfileNames();
  ShowAncestorsPage();
  OpenChart(Ancestors(), "2");
  PedigreeChart* c = Chart();
  ClickBox(c, 1);
  ASSERT_TRUE(c->UpdateBox->isEnabled());
  frame->myProfile()->setCurrentIndex(1);
  QApplication::processEvents();
  // The profile change sets off a segment map check. qWaitFor keeps the event loop running until
  // it is over, so the checks below see a settled window.
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking(); }));
  ASSERT_EQ(frame->CurrentProfile()->RelativeId, other);
  EXPECT_FALSE(c->UpdateBox->isEnabled());
  EXPECT_EQ(c->rId, other);
  EXPECT_EQ(c->CurrentSeq, 1);
  EXPECT_EQ(c->p[1]->pname->text(), "Other Root");

  // A chart whose relative is no longer its host's writes nothing.
  c->AddAncestorSeqs(own, 1);
  ClickBox(c, 2);
  c->Name->setText("Stray");
  // The handler is called directly, so the refusal is tested in the save itself and does not
  // depend on the state of the button.
  c->btnSave_MouseUp(0, 0);
  EXPECT_EQ(Stored(own, 2, "Name"), "Tom Root");
  EXPECT_EQ(Count(other), 1);
}

TEST_F(PedigreeChartTest, AFailedSaveKeepsTheTypedValuesAndTheList) {
  SmallTree();
  ShowAncestorsPage();
  OpenChart(Ancestors(), "1");
  PedigreeChart* c = Chart();
  ClickBox(c, 2);
  // The trigger aborts updates only. Entry 2 already exists, so its save is an update and fails
  // inside the database.
  ASSERT_TRUE(
      Db()->Execute("Create Trigger failing Before Update On Ahnentafels "
                    "Begin Select Raise(Abort, 'injected'); End"));
  c->Name->setText("Thomas");
  Ancestors()->RelativeListBox->DeleteAllRows();  // a reload would fill it again
  LeftClick(c->btnSave, {10, 10});
  EXPECT_EQ(Stored(own, 2, "Name"), "Tom Root");
  EXPECT_EQ(c->Name->text(), "Thomas");
  EXPECT_TRUE(c->UpdateBox->isEnabled());
  EXPECT_EQ(Ancestors()->RelativeListBox->RowCount(), 0);
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("btnSave_MouseUp Database Error: "));
  EXPECT_TRUE(window->isVisible());
}

// The chart's Save while a routine holds the project, then during a loan,
// then during a commit beside the window.
TEST_F(PedigreeChartTest, ASaveMeetsARoutineAndALoan) {
  SmallTree();
  int typed = 0;
  const PageWrite w = {"the chart's Save",
                       [&] {
                         ShowAncestorsPage();
                         // Once the chart's tab is in front the list is hidden and cannot be
                         // clicked, so the chart is opened only on the first round.
                         if (Ancestors()->AhnentafelTabs->currentIndex() != 1) OpenChart(Ancestors(), "1");
                         ClickBox(Chart(), 8);
                         Chart()->Name->setText("Mary-Ann");
                         Chart()->Surname->setText("Smyth");
                         // Each round types a new year, 1791, 1792, 1793, so the year stored at
                         // the end tells which round's save went through.
                         Chart()->Birth->setText(QString::number(1790 + ++typed));
                       },
                       [&] { Chart()->btnSave_MouseUp(0, 0); }, [&] { EXPECT_EQ(Count(own), 6); }};
  ExpectRefusedThenTakenUp(frame, messages, w);
  EXPECT_EQ(Stored(own, 8, "BirthYear"), "1793");
}

}  // namespace
