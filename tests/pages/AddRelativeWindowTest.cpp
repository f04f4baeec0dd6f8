// The Add Relative window, opened from the Relative menu of the real main
// window over a project with one profile.

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ImportWindowsFixture.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "core/TaskState.h"
#include "model/ICWMethods.h"
#include "pages/manualentry/NewRelativeAdd.h"
#include "pages/profiles/ProfileControl.h"
#include "shell/LoanBeside.h"
#include "shell/MenuBar.h"
#include "ui/ListBox.h"

namespace {

class AddRelativeWindowTest : public ImportWindowTest {
 protected:
  void SetUp() override {
    ImportWindowTest::SetUp();
    App().ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                     116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
    RegisterNewRelativeAdd();
  }
  // Chooses Relative > Add Relative; act sees the window once it shows,
  // and the window is closed afterwards if act left it open.
  void Open(const std::function<void(NewRelativeAdd*)>& act) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<NewRelativeAdd*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      seen = true;
      act(w);
      if (w->isVisible()) w->btnClose->click();
    });
    frame->MenuBar()->Item("AddRelative")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(frame->AddRelativeWindow() == nullptr);
  }
  static void Press(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
  }
  // Dark pixels in the cell: its text is drawn.
  static bool ShowsText(ui::ListBox* list, int row, int column) {
    const QRect cell = list->visualRect(list->model()->index(row, column));
    const QImage image = list->viewport()->grab().toImage();
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (qGray(image.pixel(x, y)) < 100) return true;
    return false;
  }
  static QStringList Row(ui::ListBox* list) { return list->RowCount() == 1 ? list->RowCells(0) : QStringList{"?"}; }
  // A relative with a key at source 1 on the relative page.
  qint64 ShownRelative(bool linked) {
    const qint64 r = AddRelative("Cara Dahl");
    Db()->AddRow("MatchKeys", DatabaseRow()
                                  .Set("RelativeId", r)
                                  .Set("MatchKey", "CD-9")
                                  .Set("MatchSource", 2)
                                  .Set("MatchName", "Cara Dahl")
                                  .Set("isPrimaryKey", true));
    Db()->AddRow("ProfileToRelative", DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", r));
    ShowPage(Page::Relative);
    frame->RelativePage()->LoadRelativeRecord(r, -1);
    EXPECT_EQ(frame->RelativePage()->RelativeId, r);
    if (!linked) Db()->Execute("Delete from ProfileToRelative where RelativeId = ?", {r});
    return r;
  }
};

TEST_F(AddRelativeWindowTest, OpensEmptySavesByReturnAndStartsANewEntry) {
  ShowPage(Page::Relative);
  qint64 saved = -1;
  Open([&](NewRelativeAdd* w) {
    EXPECT_EQ(w->windowTitle(), "Add Relative Data");
    EXPECT_EQ(w->size(), QSize(600, 400));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->ProfileList->currentText(), "Select Profile");
    EXPECT_EQ(w->ProfileList->count(), 2);
    EXPECT_EQ(w->SourceList->currentText(), "Select Source");
    EXPECT_TRUE(w->RelativeName->isEnabled() && w->RelativeName->text().isEmpty());
    EXPECT_TRUE(w->RelativeKey->isEnabled() && w->RelativeKey->text().isEmpty());
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_TRUE(w->btnNew->isEnabled());
    EXPECT_FALSE(w->AddSegListbox->isEnabled());
    EXPECT_FALSE(w->AddICWListbox->isEnabled());
    EXPECT_EQ(Row(w->AddSegListbox), QStringList({"", "", "", "", "+"}));
    EXPECT_EQ(Row(w->AddICWListbox), QStringList({"", "", "+"}));
    EXPECT_TRUE(w->Status->text().isEmpty());
    EXPECT_EQ(w->RelativeId->text(), "-1");
    EXPECT_EQ(w->Rectangle13->FillColor(), QColor(0xCC, 0xCC, 0x99));
    EXPECT_EQ(w->RelativeKey->geometry(), QRect(256, 69, 222, 22));

    // Return does nothing while Save is disabled.
    Press(w->RelativeName, Qt::Key_Return);
    EXPECT_TRUE(w->Status->text().isEmpty());

    // A name typed before the source is chosen is emptied by the choice.
    w->RelativeName->setText("Early Name");
    w->SourceList->setCurrentIndex(1);
    EXPECT_TRUE(w->RelativeName->text().isEmpty());
    EXPECT_TRUE(w->btnSave->isEnabled());
    Press(w->RelativeName, Qt::Key_Return);
    EXPECT_EQ(w->Status->text(), "Enter Relative Name");
    w->RelativeName->setText("Ada Lind");
    w->RelativeKey->setText("AB-1");
    Press(w->RelativeKey, Qt::Key_Return);
    EXPECT_EQ(w->Status->text(), "Select Profile");
    EXPECT_EQ(w->rId, -1);
    EXPECT_FALSE(w->AddSegListbox->isEnabled());

    w->ProfileList->setCurrentIndex(1);
    EXPECT_EQ(w->pId, profileId);
    Press(w->RelativeKey, Qt::Key_Return);
    EXPECT_EQ(w->Status->text(), "Ada Lind added");
    saved = w->rId;
    EXPECT_GT(saved, own);
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_TRUE(w->btnNew->isEnabled());
    EXPECT_TRUE(w->AddSegListbox->isEnabled() && w->AddICWListbox->isEnabled());
    EXPECT_TRUE(w->RelativeName->isEnabled());

    // New: prompts, empty fields, the grids off with their cells as left.
    w->AddSegListbox->SetCell(0, 0, "7");
    w->btnNew->click();
    EXPECT_EQ(w->ProfileList->currentIndex(), 0);
    EXPECT_EQ(w->SourceList->currentIndex(), 0);
    EXPECT_TRUE(w->RelativeName->text().isEmpty() && w->RelativeName->isEnabled());
    EXPECT_TRUE(w->RelativeKey->text().isEmpty() && w->RelativeKey->isEnabled());
    EXPECT_TRUE(w->btnSave->isEnabled());
    EXPECT_FALSE(w->btnNew->isEnabled());
    EXPECT_FALSE(w->AddSegListbox->isEnabled());
    EXPECT_EQ(w->AddSegListbox->Cell(0, 0), "7");
    EXPECT_EQ(w->rId, -1);
    EXPECT_EQ(w->pId, -1);
    EXPECT_EQ(w->sc, -1);
  });
  EXPECT_EQ(Db()->Select("Select count(*) from Relatives")->ColumnAt(0).IntegerValue(), 2);
  // Closed after New: the relative page stays as it was.
  EXPECT_EQ(frame->RelativePage()->RelativeId, -1);

  // A second opening starts afresh; closing after a save loads the relative.
  Open([&](NewRelativeAdd* w) {
    EXPECT_EQ(w->rId, -1);
    EXPECT_EQ(w->Status->text(), "");
    w->ProfileList->setCurrentIndex(1);
    w->SourceList->setCurrentIndex(1);
    w->RelativeName->setText("Bo Berg");
    w->RelativeKey->setText("  bb-2x  ");
    w->KeyMenu->actions().at(0)->trigger();
    EXPECT_EQ(w->KeyMenu->actions().size(), 1);
    EXPECT_EQ(w->RelativeKey->text(), "BB-2X");
    w->btnSave->click();
    saved = w->rId;
  });
  EXPECT_EQ(frame->RelativePage()->RelativeId, saved);
}

TEST_F(AddRelativeWindowTest, OpensOnTheRelativeShownOnTheRelativePage) {
  const qint64 r = ShownRelative(true);
  Open([&](NewRelativeAdd* w) {
    EXPECT_EQ(w->rId, r);
    EXPECT_EQ(w->pId, profileId);
    EXPECT_EQ(w->ProfileList->currentData().toLongLong(), profileId);
    EXPECT_EQ(w->SourceList->currentData().toLongLong(), 2);
    EXPECT_EQ(w->RelativeName->text(), "Cara Dahl");
    EXPECT_EQ(w->RelativeKey->text(), "CD-9");
    EXPECT_FALSE(w->RelativeName->isEnabled() || w->RelativeKey->isEnabled());
    EXPECT_TRUE(w->AddSegListbox->isEnabled() && w->AddICWListbox->isEnabled());
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_TRUE(w->Status->text().isEmpty());

    // The segment grid: Tab walks Chr to cMs and stops before "+".
    ui::ListBox* seg = w->AddSegListbox;
    EXPECT_TRUE(w->AddSegListbox_CellClick(0, 0));
    for (const char* value : {"1", "0", "12.5", "10"}) {
      ASSERT_NE(seg->ActiveEditor(), nullptr) << value;
      seg->ActiveEditor()->setText(value);
      Press(seg->ActiveEditor(), Qt::Key_Tab);
      // A finished cell shows its value while the next one is edited.
      EXPECT_TRUE(ShowsText(seg, 0, 0)) << value;
    }
    EXPECT_EQ(seg->ActiveEditor(), nullptr);
    EXPECT_EQ(Row(seg), QStringList({"1", "0", "12.5", "10", "+"}));
    EXPECT_TRUE(w->AddSegListbox_CellClick(0, 4));
    EXPECT_EQ(w->Status->text(), "Segment Added");
    EXPECT_EQ(Row(seg), QStringList({"", "", "", "", "+"}));
    seg->SetCell(0, 0, "24");
    seg->SetCell(0, 1, "1");
    seg->SetCell(0, 2, "5");
    seg->SetCell(0, 3, "5");
    w->AddSegListbox_CellClick(0, 4);
    EXPECT_EQ(messages->Texts().last(), "Invalid segment values");
    EXPECT_EQ(seg->Cell(0, 0), "24");

    // The shared-match grid: Tab from name to key, "+" stores.
    ui::ListBox* icw = w->AddICWListbox;
    EXPECT_TRUE(w->AddICWListbox_CellClick(0, 0));
    icw->ActiveEditor()->setText("Dan Ek");
    Press(icw->ActiveEditor(), Qt::Key_Tab);
    ASSERT_NE(icw->ActiveEditor(), nullptr);
    icw->ActiveEditor()->setText("DE-4");
    Press(icw->ActiveEditor(), Qt::Key_Tab);
    EXPECT_EQ(icw->ActiveEditor(), nullptr);
    EXPECT_TRUE(w->AddICWListbox_CellClick(0, 2));
    EXPECT_EQ(w->Status->text(), "ICW Added");
    EXPECT_EQ(Row(icw), QStringList({"", "", "+"}));
    EXPECT_GT(w->rId4icw, r);

    // The "+" cells wear their button colour.
    for (auto [list, column] : {std::pair{seg, 4}, std::pair{icw, 2}}) {
      const QRect cell = list->visualRect(list->model()->index(0, column));
      const QImage image = list->viewport()->grab().toImage();
      EXPECT_EQ(QColor(image.pixel(cell.left() + 2, cell.center().y())), App().ColorBottomRight);
    }
  });
  EXPECT_EQ(Db()->Select("Select count(*) from Matches where RelativeId1 = ? and RelativeId2 = ?", {own, r})
                ->ColumnAt(0)
                .IntegerValue(),
            1);
  EXPECT_EQ(ICWMethods::HasAnICW(r, Db()->Select("Select max(Id) from Relatives")->ColumnAt(0).IntegerValue()) > 0,
            true);
}

// The profile or the source chosen while a statement beside the window
// holds the connection: the relative is read once it is back, without a word
// of the loan.
TEST_F(AddRelativeWindowTest, APopUpChosenDuringALoanReadsTheRelativeOnceItIsBack) {
  ShownRelative(true);
  Open([&](NewRelativeAdd* w) {
    ASSERT_EQ(w->RelativeKey->text(), "CD-9");
    ASSERT_TRUE(QTest::qWaitFor([] { return !Db()->IsLent(); }));
    const int profileRow = w->ProfileList->currentIndex();
    const int sourceRow = w->SourceList->currentIndex();
    messages->shown.clear();
    // Another profile, then the relative's own again.
    WhileLent([&] { w->ProfileList->setCurrentIndex(0); });
    WhileLent([&] { w->ProfileList->setCurrentIndex(profileRow); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->pId == profileId && !w->btnSave->isEnabled(); }));
    // Another source: the relative's key is read and its source chosen again.
    WhileLent([&] { w->SourceList->setCurrentIndex(sourceRow == 1 ? 2 : 1); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->RelativeKey->text() == "CD-9"; }));
    EXPECT_EQ(w->SourceList->currentIndex(), sourceRow);
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  });
}

TEST_F(AddRelativeWindowTest, AShownRelativeNotInTheProfilesListCanBeAdded) {
  const qint64 r = ShownRelative(false);
  Open([&](NewRelativeAdd* w) {
    EXPECT_EQ(w->rId, r);
    EXPECT_EQ(w->Status->text(), "Click 'Save' to add relative to profile's relative list");
    EXPECT_TRUE(w->btnSave->isEnabled());
    EXPECT_FALSE(w->RelativeName->isEnabled());
    w->btnSave->click();
    EXPECT_EQ(w->Status->text(), "Cara Dahl added");
    EXPECT_FALSE(w->btnSave->isEnabled());
  });
  EXPECT_EQ(
      Db()->Select("Select count(*) from ProfileToRelative where RelativeId = ? and ProfileId = ?", {r, profileId})
          ->ColumnAt(0)
          .IntegerValue(),
      1);
}

TEST_F(AddRelativeWindowTest, WithoutACurrentProfileTheSaveAsksForOne) {
  Db()->Execute("Delete from Profiles");
  SetTestProfile(nullptr);
  Open([&](NewRelativeAdd* w) {
    EXPECT_EQ(w->ProfileList->count(), 1);
    EXPECT_EQ(w->rId, -1);
    w->SourceList->setCurrentIndex(1);
    w->RelativeName->setText("Ada");
    w->RelativeKey->setText("A-1");
    w->btnSave->click();
    EXPECT_EQ(w->Status->text(), "Select Profile");
    EXPECT_FALSE(w->AddSegListbox->isEnabled());
  });
}

}  // namespace

namespace {

// Under privacy a stored relative's name shows as its pseudonym, and a
// profile's name as its own relative's, in the window, the selector and
// the profile list; what a save stores is the stored name, never the one
// shown.
TEST_F(AddRelativeWindowTest, UnderPrivacyNamesShowTheRelativesPseudonymAndTheStoredNameIsKept) {
  const qint64 r = ShownRelative(false);
  App().Privatize = true;
  const QString shown = Utilities::ToPrivatizedRelativeName(r, "Cara Dahl");
  const QString profileShown = Utilities::ToPrivatizedRelativeName(own, "Profile Person");
  ASSERT_NE(shown, "Cara Dahl");
  ASSERT_NE(profileShown, "Profile Person");
  window->LoadProfileNames();
  EXPECT_EQ(frame->myProfile()->currentText(), profileShown);
  ShowPage(Page::Profiles);
  ASSERT_EQ(frame->ProfilePage()->ProfileListbox()->RowCount(), 1);
  EXPECT_EQ(frame->ProfilePage()->ProfileListbox()->Cell(0, 0), profileShown);
  ShowPage(Page::Relative);
  frame->RelativePage()->LoadRelativeRecord(r, -1);
  Open([&](NewRelativeAdd* w) {
    EXPECT_EQ(w->ProfileList->itemText(w->ProfileList->findData(profileId)), profileShown);
    EXPECT_EQ(w->RelativeName->text(), shown);
    EXPECT_FALSE(w->RelativeName->isEnabled());
    w->btnSave->click();
    EXPECT_EQ(w->Status->text(), shown + " added");
    EXPECT_EQ(w->RelativeName->text(), shown);
  });
  App().Privatize = false;
  EXPECT_EQ(Db()->Select("Select RelativeName from Relatives where Id = ?", {r})->ColumnAt(0).StringValue(),
            "Cara Dahl");
  EXPECT_EQ(Db()->Select("Select count(*) from Relatives where RelativeName = ?", {shown})->ColumnAt(0).IntegerValue(),
            0);
  EXPECT_EQ(
      Db()->Select("Select count(*) from ProfileToRelative where RelativeId = ? and ProfileId = ?", {r, profileId})
          ->ColumnAt(0)
          .IntegerValue(),
      1);
}

// While other work beside the window holds the project, the relative's
// Save and a segment's "+" are refused before anything is written; while a statement
// beside the window holds the connection, they are carried out once it is
// back.
TEST_F(AddRelativeWindowTest, SavesMeetAHoldAndALoan) {
  const QString otherWork = QStringLiteral("Other work on the database is running, try again when it finishes");
  ShowPage(Page::Relative);
  auto count = [](const QString& sql) {
    RowSetPtr rs = Db()->Select(sql);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  };
  auto adas = [&] { return count("Select count(*) from Relatives where RelativeName = 'Ada Lind'"); };
  auto segments = [&] { return count("Select count(*) from Matches where Chr = 7"); };
  auto typeSegment = [](NewRelativeAdd* w) {
    const QStringList cells = {"7", "1", "20.5", "12"};
    for (int c = 0; c < cells.size(); ++c) w->AddSegListbox->SetCell(0, c, cells[c]);
  };
  // Other work beside the window (the Vacuum, the check after an unclean
  // end) holds the project while act is tried.
  auto duringAHold = [&](const std::function<void()>& act) {
    TaskList::Hold hold;
    messages->shown.clear();
    act();
    EXPECT_EQ(messages->Texts(), QStringList{otherWork});
  };
  auto duringALoan = [&](const std::function<void()>& act, const std::function<bool()>& done) {
    messages->shown.clear();
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    act();
    loan.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && done(); }));
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  };
  Open([&](NewRelativeAdd* w) {
    w->SourceList->setCurrentIndex(1);
    w->RelativeName->setText("Ada Lind");
    w->RelativeKey->setText("AB-1");
    w->ProfileList->setCurrentIndex(1);
    duringAHold([&] { w->btnSave_Action(); });
    EXPECT_EQ(adas(), 0);
    duringALoan([&] { w->btnSave_Action(); }, [&] { return adas() == 1; });
    EXPECT_EQ(w->Status->text(), "Ada Lind added");

    typeSegment(w);
    duringAHold([&] { w->AddSegListbox_CellClick(0, 4); });
    EXPECT_EQ(segments(), 0);
    EXPECT_EQ(w->AddSegListbox->Cell(0, 0), "7");
    duringALoan([&] { w->AddSegListbox_CellClick(0, 4); }, [&] { return segments() == 1; });
    EXPECT_EQ(w->Status->text(), "Segment Added");
  });
}

}  // namespace
