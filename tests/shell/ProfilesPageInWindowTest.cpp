// The profiles page inside the real main window: what its locked form looks
// like, and the list's menu command that leads to another page.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "LoanBeside.h"
#include "ShellFixture.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Version.h"
#include "model/SegmentMapCheck.h"
#include "pages/profiles/ProfileControl.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"

namespace {

// The darkest lightness on the widget's place in the window's picture, so
// that a see-through widget is seen over what stands behind it.
int DarkestInside(QWidget* window, QWidget* w) {
  const QImage image = window->grab(QRect(w->mapTo(window, QPoint(0, 0)), w->size())).toImage();
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, image.pixelColor(x, y).lightness());
  return darkest;
}

class ProfilesPageInWindowTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    window->show();
    frame->SelectPage(Page::Profiles);
    QApplication::processEvents();
    page = frame->ProfilePage();
  }
  qint64 AddProfile(const QString& name) {
    Database& db = *Db();
    const qint64 rel = db.AddRow("Relatives", DatabaseRow().Set("RelativeName", name));
    return db.AddRow("Profiles", DatabaseRow()
                                     .Set("Name", name)
                                     .Set("ProfileInitials", name.left(2))
                                     .Set("ProfileOrder", 1)
                                     .Set("RelativeId", rel));
  }
  ProfileControl* page = nullptr;
};

TEST_F(ProfilesPageInWindowTest, ALockedFormDrawsItsTextGreyed) {
  ASSERT_FALSE(page->btnSave()->isEnabled());  // nothing selected: the form is locked
  QWidget* label16 = page->findChild<QWidget*>("Label16");
  ASSERT_TRUE(label16);
  struct Case {
    const char* name;
    QWidget* widget;
  } cases[] = {{"Save Profile caption", page->btnSave()->lblCaption()},
               {"Profile Name label", label16},
               {"check box", page->ExistingOnly()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.widget->palette().currentColorGroup(), QPalette::Disabled);
    EXPECT_NE(c.widget->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::black));
    EXPECT_GT(DarkestInside(window.get(), c.widget), 64);  // no black text anywhere
  }
  // Unlocked, the same label draws black.
  page->EditProfileBox()->setEnabled(true);
  EXPECT_LT(DarkestInside(window.get(), label16), 40);
}

TEST_F(ProfilesPageInWindowTest, GoToProfileRelativeOpensTheProfilesOwnRelative) {
  const qint64 profile = AddProfile("Ann Example");
  // The page shows a relative only through its link to the current profile.
  Db()->AddRow(
      "ProfileToRelative",
      DatabaseRow()
          .Set("ProfileId", profile)
          .Set("RelativeId",
               GetData("Select RelativeId from Profiles where Id = ?", {profile})->ColumnAt(0).IntegerValue()));
  App().Main().SwitchProfile(profile);
  App().AppLoaded = true;
  frame->LoadProfileNames();
  page->OnPageChange();
  ASSERT_GT(page->ProfileListbox()->RowCount(), 0);
  page->ProfileListbox()->SetListIndex(0);
  ASSERT_GE(page->RelativeId, 0);
  ASSERT_TRUE(page->GoToRelative);  // the main window supplies it
  QAction go("Go to Profile Relative");
  EXPECT_TRUE(page->ProfileListbox_ContextualMenuAction(&go));
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  EXPECT_EQ(frame->RelativePage()->RelativeId, page->RelativeId);
}

// A profile chosen in the list while a statement beside the window holds
// the connection is shown once it is back, without a word of the loan.
TEST_F(ProfilesPageInWindowTest, AProfileChosenDuringALoanIsShownOnceTheConnectionIsBack) {
  MessageRecorder messages;
  AddProfile("Ann Example");
  const qint64 bob = AddProfile("Bob Example");
  App().AppLoaded = true;
  frame->LoadProfileNames();
  page->OnPageChange();
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  ui::ListBox* list = page->ProfileListbox();
  int row = -1;
  for (int r = 0; r < list->RowCount(); ++r)
    if (list->RowTag(r).toLongLong() == bob) row = r;
  ASSERT_GE(row, 0);
  messages->shown.clear();
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    list->SetListIndex(row);
    loan.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && page->ProfileId == bob; }));
  }
  EXPECT_EQ(page->RelativeId,
            GetData("Select RelativeId from Profiles where Id = ?", {bob})->ColumnAt(0).IntegerValue());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// The page deletes; the profile that follows a deleted current one, the
// selector and the resting status line are its choice, seen in the window.
TEST_F(ProfilesPageInWindowTest, DeletingTheCurrentProfileMakesTheFirstRemainingOneCurrent) {
  MessageRecorder messages;
  const qint64 ann = AddProfile("Ann Example");
  const qint64 bob = AddProfile("Bob Example");
  App().AppLoaded = true;
  frame->LoadProfileNames();
  frame->SetProfile(bob);
  ASSERT_EQ(App().Main().CurrentProfile()->Id, bob);
  page->OnPageChange();
  auto deleteRow = [&](const QString& name) {
    ui::ListBox* list = page->ProfileListbox();
    for (int r = 0; r < list->RowCount(); ++r)
      if (list->Cell(r, 0) == name) list->SetListIndex(r);
    ASSERT_EQ(list->Cell(list->ListIndex(), 0), name);
    window->SetStatus("progress text");
    messages->yesNoAnswers = {true};
    QAction remove("Delete Profile");
    EXPECT_TRUE(page->ProfileListbox_ContextualMenuAction(&remove));
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking(); }));
  };

  deleteRow("Bob Example");
  ASSERT_TRUE(App().Main().CurrentProfile());
  EXPECT_EQ(App().Main().CurrentProfile()->Id, ann);
  EXPECT_EQ(window->myProfile->currentText(), "Ann Example");
  EXPECT_EQ(frame->Status()->text(), Version::LegalNotice());

  deleteRow("Ann Example");
  ASSERT_TRUE(App().Main().CurrentProfile());
  EXPECT_EQ(App().Main().CurrentProfile()->Id, -1);
  EXPECT_EQ(window->myProfile->currentIndex(), -1);
  EXPECT_EQ(frame->Status()->text(), Version::LegalNotice());
}

}  // namespace
