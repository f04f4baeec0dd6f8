/*
 * Drives the ancestor list through the shell's main window: each test stores rows in Ahnentafels,
 * shows the ancestors page and then checks the list's cells, the stored rows or the page on
 * display. The fixture ties one relative to one profile, so entries stored under own are what the
 * page lists. Small helpers send mouse and key events and read columns back. Questions and dialogs
 * would stop a test, so their answers are queued in messages, or a dialog factory is put into
 * MainFrame::Windows(), before the action that needs them.
 */
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/pedigree/PedigreeChart.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/LoanBeside.h"
#include "shell/ShellFixture.h"

namespace {

class AhnentafelPanelTest : public ProjectShellTest {
 protected:
  // The relative is stored before the profile because the profile row carries its id, and the
  // Profile object repeats both ids so that memory and database agree. The window is shown last
  // and its events handled, since clicks need rows that are laid out.
  void SetUp() override {
    ProjectShellTest::SetUp();
    own = AddRelative("Profile Person");
    profileId = Db()->AddRow("Profiles", DatabaseRow().Set("Name", "Profile Person").Set("RelativeId", own));
    auto p = std::make_shared<Profile>();
    p->Id = profileId;
    p->RelativeId = own;
    p->ProfileName = "Profile Person";
    SetTestProfile(p);
    App().AppLoaded = true;
    window->resize(1280, 760);
    window->show();
    QApplication::processEvents();
  }
  // Privatize is switched on by a test body. Resetting it here also covers a test that an
  // assertion ended early.
  void TearDown() override {
    App().Privatize = false;
    ProjectShellTest::TearDown();
  }
  static qint64 AddRelative(const QString& name) {
    return Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", 1).Set("Status", 0));
  }
  // StdSurname becomes the last word of the name: "John Smith" gives "Smith", and a name of one
  // word gives itself.
  static qint64 Entry(qint64 relativeId, qint64 seq, const QString& name, const QString& group = QString()) {
    return Db()->AddRow("Ahnentafels", DatabaseRow()
                                           .Set("RelativeId", relativeId)
                                           .Set("Seq", seq)
                                           .Set("Name", name)
                                           .Set("StdSurname", name.section(' ', -1))
                                           .Set("GroupName", group));
  }
  // Joins one column from top to bottom, so a single comparison checks the number, order and
  // content of the rows. An empty list gives an empty string.
  static QString Column(const ui::ListBox& list, int column) {
    QStringList t;
    for (int i = 0; i < list.RowCount(); ++i) t << list.Cell(i, column);
    return t.join(',');
  }
  AhnentafelContainer* Ancestors() { return frame->AncestorPage()->Ancestors; }
  ui::ListBox* List() { return Ancestors()->RelativeListBox; }
  void ShowAncestorsPage() {
    frame->SelectPage(Page::Ancestors);
    QApplication::processEvents();
  }
  // The events go to the viewport, which is where an item view receives the mouse. The release
  // names its button but reports none as held, because by then it is up. The row must exist and be
  // visible, or the rectangle has no usable centre.
  void Click(ui::ListBox* list, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
    const QRect r = list->visualRect(list->model()->index(row, column));
    const QPoint at = r.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    QApplication::processEvents();
  }
  static void Key(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  static QString Stored(qint64 relativeId, qint64 seq, const QString& column) {
    RowSetPtr rs = Db()->Select("Select * from Ahnentafels where RelativeId = ? and Seq = ?", {relativeId, seq});
    return rs && !rs->IsEmpty() ? rs->Column(column).StringValue() : QString("<none>");
  }

  MessageRecorder messages;
  qint64 own = -1, profileId = -1;
};

TEST_F(AhnentafelPanelTest, ThePersonFollowsThePageShown) {
  // Stored with 10 before 9, so the expected 1,2,3,9,10 shows sorting by number: storing order
  // would end in 10,9, and text order would put 10 before 2.
  for (qint64 s : {1, 2, 3, 10, 9}) Entry(own, s, QString("Own %1").arg(s));
  const qint64 cousin = AddRelative("Cousin");
  Entry(cousin, 1, "Cousin One");
  Entry(cousin, 2, "Cousin Two");

  ShowAncestorsPage();
  EXPECT_EQ(Column(*List(), 0), "1,2,3,9,10");
  EXPECT_EQ(frame->AncestorPage()->RelativeName->text(), "Profile Person");
  EXPECT_EQ(Ancestors()->rId, own);

  RelativeContainer* relative = frame->RelativePage();
  // While the relative page shows, both lists take their person from this field, so it is set
  // before either of them loads.
  relative->RelativeId = cousin;
  frame->SelectPage(Page::Relative);
  relative->AhnentafelPage->LoadListBox();
  EXPECT_EQ(Column(*relative->AhnentafelPage->RelativeListBox, 1), "Cousin One,Cousin Two");
  // The same class on the ancestors page lists the relative while page 3 shows.
  Ancestors()->LoadListBox();
  EXPECT_EQ(Column(*List(), 1), "Cousin One,Cousin Two");
  // Any other page: the list is emptied and rId kept.
  frame->SelectPage(Page::RelativeList);
  Ancestors()->LoadListBox();
  EXPECT_EQ(List()->RowCount(), 0);
  EXPECT_EQ(Ancestors()->rId, cousin);
}

TEST_F(AhnentafelPanelTest, ViewButtonsAndNameSearchNarrowTheList) {
  for (qint64 s = 1; s <= 7; ++s) Entry(own, s, QString("Person %1").arg(s));
  ShowAncestorsPage();
  // The parents of entry n are 2n and 2n+1, so the father's side of seven entries is 1, 2, 4 and
  // 5; the mother 3 and her parents 6 and 7 drop out.
  Ancestors()->btnPaternal->click();
  EXPECT_EQ(Column(*List(), 0), "1,2,4,5");
  Ancestors()->NameSearch->setText("son 4");
  // Code 13 is the carriage return that runs the search. The text may stand anywhere in the name:
  // "son 4" is found inside "Person 4".
  Ancestors()->NameSearch_KeyUp(QString(QChar(13)));
  EXPECT_EQ(Column(*List(), 0), "4");
  // All seven entries return, so the earlier search no longer narrows the list once another view
  // is chosen.
  Ancestors()->btnBoth->click();
  EXPECT_EQ(Column(*List(), 0), "1,2,3,4,5,6,7");
  EXPECT_EQ(Stored(own, 1, "Sex"), "");
}

// A view chosen while a statement beside the window holds the connection
// lists once it is back, without a word of the loan.
TEST_F(AhnentafelPanelTest, AViewChosenDuringALoanListsOnceItIsBack) {
  for (qint64 s = 1; s <= 7; ++s) Entry(own, s, QString("Person %1").arg(s));
  ShowAncestorsPage();
  // Showing the page may leave a loan running. It has to end first, and the messages are cleared
  // after it, so that the final check covers the click alone.
  ASSERT_TRUE(QTest::qWaitFor([] { return !Db()->IsLent(); }));
  messages->shown.clear();
  WhileLent([&] { Ancestors()->btnPaternal->click(); });
  // The list is filled after the loan, not within the click, so the result is awaited while events
  // go on being handled.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Column(*List(), 0) == "1,2,4,5"; }));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(AhnentafelPanelTest, ClicksAndTabRunTheEditableCells) {
  const qint64 one = Entry(own, 1, "John Smith");
  // Set before the page loads, so the name cell is built with a pseudonym. The editor must still
  // open on the stored name, or leaving the cell could write the pseudonym over it.
  App().Privatize = true;
  ShowAncestorsPage();
  ui::ListBox* list = List();
  for (int column : {0, 2}) {
    Click(list, 0, column);
    EXPECT_EQ(list->ActiveEditor(), nullptr) << column;
  }
  Click(list, 0, 1);
  ASSERT_NE(list->ActiveEditor(), nullptr);
  EXPECT_EQ(list->ActiveEditor()->text(), "John Smith");  // the stored name, not the pseudonym
  // Finds the column from the place of the editor: its centre is looked up as a position in the
  // list, which works because the editor lies in the viewport's coordinates.
  auto editing = [list] { return list->indexAt(list->ActiveEditor()->geometry().center()).column(); };
  std::vector<int> columns{editing()};
  // The active editor is asked for anew at each step, as a Tab may close one and open another.
  // From column 1 the six Tabs give 3, 4, 5, 6, 7 and 7 again: column 2 is passed over and the
  // last editable column holds the focus.
  for (int i = 0; i < 6; ++i) {
    Key(list->ActiveEditor(), Qt::Key_Tab, "\t");
    ASSERT_NE(list->ActiveEditor(), nullptr) << i;
    columns.push_back(editing());
  }
  EXPECT_EQ(columns, std::vector<int>({1, 3, 4, 5, 6, 7, 7}));
  // Tabbing through the name stored nothing of it.
  EXPECT_EQ(Stored(own, 1, "Name"), "John Smith");
  EXPECT_EQ(Stored(own, 1, "Surname"), "");
  EXPECT_NE(list->Cell(0, 1), "John Smith");
  EXPECT_EQ(list->RowTag(0).toLongLong(), one);
}

TEST_F(AhnentafelPanelTest, PasteOnAListEmptiedByAViewKeepsTheStoredEntries) {
  Entry(own, 1, "John Smith");
  Entry(own, 2, "Tom Smith");
  int made = 0;
  MainFrame::Windows().ImportAhnentafel = [&made](qint64, qint64, const QString&) {
    ++made;
    auto* d = new QDialog;
    // Fires as soon as events are handled again, so the dialog closes itself after it has been
    // opened; run modally without this, it would wait for a user. With d as context the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, d, &QDialog::reject);
    return d;
  };
  ShowAncestorsPage();
  // No entry has this name, so the list is empty while the table still holds two rows. A paste
  // that judged by the list alone would take the tree for empty and open the import.
  Ancestors()->NameSearch->setText("nobody");
  Ancestors()->NameSearch_KeyUp(QString(QChar(13)));
  ASSERT_EQ(List()->RowCount(), 0);
  Ancestors()->CopyPasteAhnentafel("One2Tree");
  EXPECT_EQ(made, 0);
  EXPECT_EQ(messages->Texts().last(), "Right click on Name to add Ancestors");
  // The chosen type is kept even though the paste was refused.
  EXPECT_EQ(Ancestors()->ImportType, "One2Tree");
  EXPECT_EQ(Stored(own, 2, "Name"), "Tom Smith");

  // A cancelled import names no group and locks nothing.
  Db()->Execute("Delete from Ahnentafels");
  Ancestors()->LoadListBox();
  Ancestors()->CopyPasteAhnentafel("Pedigree Thief");
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(AhnentafelMethods::isLocked(own));
}

TEST_F(AhnentafelPanelTest, AnAcceptedPasteIsNamedAndLocked) {
  qint64 target = -1, start = -1;
  MainFrame::Windows().ImportAhnentafel = [&](qint64 startingSeq, qint64 relativeId, const QString&) {
    start = startingSeq;
    target = relativeId;
    auto* d = new QDialog;
    // Plays the user's part in the dialog. The rows are saved before accept(), because the paste
    // then goes on to name the group and lock the tree. d is captured by value, since this runs
    // after the factory has returned.
    QTimer::singleShot(0, d, [this, d] {
      AhnentafelContainer* host = Ancestors();
      host->RelativeListBox->DeleteAllRows();
      host->AddARow(1, "Ann Grey", "Grey", -1, "", -1, "", "", -1, false);
      host->AddARow(2, "Bob Grey", "Grey", 1800, "", -1, "", "", -1, false);
      host->AddARow(3, "Cat Blue", "Blue", -1, "", -1, "", "", -1, false);
      host->SaveAhnentafel(true);
      d->accept();
    });
    return d;
  };
  ShowAncestorsPage();
  Ancestors()->CopyPasteAhnentafel("One2Tree");
  EXPECT_EQ(start, 1);
  EXPECT_EQ(target, own);
  EXPECT_TRUE(AhnentafelMethods::isLocked(own));
  EXPECT_EQ(Column(*List(), 1), "Ann Grey,Bob Grey,Cat Blue");
  // Grey is the surname of entries 1 and 2 and Blue that of entry 3; entry 1 receives both as its
  // group.
  EXPECT_EQ(Stored(own, 1, "GroupName"), "Grey-Blue");
}

TEST_F(AhnentafelPanelTest, ContextMenusFollowThePage) {
  Entry(own, 1, "John Smith", "Smith-Jones");
  Entry(own, 2, "Tom Smith");
  ShowAncestorsPage();
  List()->SetListIndex(0);
  auto texts = [](ui::ListBox* list) {
    QStringList t;
    // The menu is built for the name cell of the first row without being shown, and the pointer
    // frees it once its texts are read.
    std::unique_ptr<QMenu> menu = list->BuildContextualMenu(list->visualRect(list->model()->index(0, 1)).center());
    for (QAction* a : menu->actions()) t << (a->isSeparator() ? "-" : a->text());
    return t;
  };
  const QStringList page4 = texts(List());
  EXPECT_EQ(page4.mid(0, 4),
            QStringList({"Pedigree Chart", "-", "Parental Confirmation", "Document Ancestor Research"}));

  frame->RelativePage()->RelativeId = own;
  frame->SelectPage(Page::Relative);
  ui::ListBox* relList = frame->RelativePage()->AhnentafelPage->RelativeListBox;
  frame->RelativePage()->AhnentafelPage->LoadListBox();
  relList->SetListIndex(0);
  const QStringList page3 = texts(relList);
  EXPECT_EQ(page3.mid(0, 3), QStringList({"Pedigree Chart", "-", "Display"}));
  EXPECT_FALSE(page3.contains("Parental Confirmation"));
}

TEST_F(AhnentafelPanelTest, MenuActionsOfTheAncestorsPage) {
  Entry(own, 1, "John Smith", "Smith-Jones");
  Entry(own, 2, "Tom Smith");
  Db()->Execute("Update Ahnentafels set BirthPlace = 'Leeds' where Seq = 2");
  Db()->Execute("Update Relatives set SurnameList = 'Old' where Id = ?", {own});
  // The group is in lower case here and reads "Smith-Jones" in the entry. The row tag below equals
  // this id, so the two are matched regardless of case.
  const qint64 report =
      Db()->AddRow("Narratives", DatabaseRow().Set("ProfileId", profileId).Set("GroupName", "smith-jones"));
  ShowAncestorsPage();
  AncestorContainer* page = frame->AncestorPage();
  ASSERT_EQ(page->ConfirmList->RowCount(), 1);
  EXPECT_EQ(page->ConfirmList->Cell(0, 0), "Smith-Jones");
  EXPECT_EQ(page->ConfirmList->RowTag(0).toLongLong(), report);

  // Without a selection there is no group to compare.
  List()->SetListIndex(-1);
  // The action returns true although it did nothing but report: true means that the caption was
  // handled.
  EXPECT_TRUE(Ancestors()->RelativeListBox_ContextualMenuAction("Compare Group Relatives"));
  EXPECT_EQ(messages->Texts().last(), "No group name to compare");
  EXPECT_EQ(frame->CurrentPage(), Page::Ancestors);

  // The profile's own lists, not another relative's.
  frame->RelativePage()->RelativeId = AddRelative("Someone Else");
  // The answer is queued before the action asks. The birth place Leeds, set on entry 2 above, must
  // then turn up in the locations of own.
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(Ancestors()->RelativeListBox_ContextualMenuAction("Set Relative Lists to Ahnentafel Values"));
  RowSetPtr rel = Db()->Select("Select SurnameList, FamilyLocations from Relatives where Id = ?", {own});
  EXPECT_EQ(rel->Column("FamilyLocations").StringValue(), "Leeds");

  // "Open Document" on a group of the profile goes to page 10.
  page->ConfirmList->SetListIndex(0);
  EXPECT_TRUE(page->ConfirmList_ContextualMenuAction("Open Document"));
  EXPECT_EQ(frame->CurrentPage(), Page::Confirmation);
  EXPECT_EQ(frame->ConfirmationPage()->Seq, 1);
  // A new profile while page 10 shows goes back to the ancestors page.
  frame->ConfirmationPage()->OnProfileChange();
  EXPECT_EQ(frame->CurrentPage(), Page::Ancestors);
  // A group that no entry bears leaves the page as it is and is reported in the status line.
  page->OpenConfirmationPage("Gone-Group", 0);
  EXPECT_EQ(frame->CurrentPage(), Page::Ancestors);
  EXPECT_EQ(frame->Status()->text(), "Gone-Group group is not listed for current profile");
}

TEST_F(AhnentafelPanelTest, ThePedigreeChartOpensOnTheSelectedEntryAndClosesBackToTheList) {
  Entry(own, 1, "John Smith");
  Entry(own, 2, "Tom Smith");
  ShowAncestorsPage();
  // The list index counts from 0 and the entries from 1, so index 1 is entry 2, the one the chart
  // opens on.
  List()->SetListIndex(1);
  EXPECT_TRUE(Ancestors()->RelativeListBox_ContextualMenuAction("Pedigree Chart"));
  EXPECT_EQ(Ancestors()->AhnentafelTabs->currentIndex(), 1);
  EXPECT_EQ(frame->PageName()->text(), "Pedigree Chart");
  EXPECT_EQ(Ancestors()->ThePedigree->CurrentSeq, 2);
  EXPECT_FALSE(Ancestors()->ThePedigree->isRelative);
  // Emptied by hand so that the two rows found after closing the chart can come only from a
  // reload.
  List()->DeleteAllRows();
  Ancestors()->ThePedigree->btnClose_MouseUp(0, 0);
  EXPECT_EQ(Ancestors()->AhnentafelTabs->currentIndex(), 0);
  EXPECT_EQ(frame->PageName()->text(), "Profile's Ancestor List");
  EXPECT_EQ(List()->RowCount(), 2);
}

TEST_F(AhnentafelPanelTest, AFailedDeleteReloadsAndKeepsTheLock) {
  Entry(own, 1, "John Smith");
  Entry(own, 2, "Tom Smith");
  Db()->Execute("Update Relatives set AhnentafelLocked = 1 where Id = ?", {own});
  // The trigger makes the removal fail at entry 2. In SQLite an Abort backs out the whole failing
  // statement, so rows that it had already deleted come back as well.
  Db()->Execute(
      "Create Trigger nodelete Before Delete On Ahnentafels When OLD.Seq = 2 "
      "Begin Select Raise(Abort, 'injected'); End");
  ShowAncestorsPage();
  messages->yesNoAnswers = {true};
  // Again true only says that the action was handled; the failure shows in the last message, which
  // carries the trigger's text.
  EXPECT_TRUE(Ancestors()->RelativeListBox_ContextualMenuAction("Remove Ahnentafel"));
  EXPECT_EQ(List()->RowCount(), 2);
  EXPECT_TRUE(AhnentafelMethods::isLocked(own));
  EXPECT_TRUE(messages->Texts().last().contains("injected"));
}

}  // namespace
