/*
 * Checks how controls are placed from page coordinates and then scaled with their page. The
 * builders turn page coordinates into parent ones, Init takes the finished layout together with
 * its base size, and SizAll later fits everything to the page's current size. Scaling depends on
 * application-wide flags, which the tests set through a guard that puts them back. The last test
 * covers the builders' names, colours and column settings.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "UiTestSupport.h"
#include "ui/CustomControls.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"
#include "ui/Look.h"
#include "ui/ResizeMyControls.h"

namespace {

// The old flags are saved in the initializer list, before the body overwrites them, and restored
// by the destructor. Declare it ahead of the Page, so that the flags hold for the Page's whole
// life.
struct AppState {
  bool use, loaded, closing;
  AppState(bool u, bool l, bool c) : use(App().UseResizeMyControls), loaded(App().AppLoaded), closing(App().isClosing) {
    App().UseResizeMyControls = u;
    App().AppLoaded = l;
    App().isClosing = c;
  }
  ~AppState() {
    App().UseResizeMyControls = use;
    App().AppLoaded = loaded;
    App().isClosing = closing;
  }
};

// A page of 200 x 100 with a framed area holding a label, and a list.
struct Page {
  QWidget page;
  ui::FramedRectangle* area;
  QLabel* label;
  ui::ListBox* list;
  ui::ResizeMyControls* resize;
  Page() {
    page.resize(200, 100);
    area = ui::Add<ui::FramedRectangle>(&page, &page, "Rectangle1", {10, 10, 100, 50});
    label = ui::AddLabel(area, &page, "Label1", {20, 20, 60, 20}, "Hello");
    list = ui::Add<ui::ListBox>(&page, &page, "List", {110, 10, 80, 80});
    resize = new ui::ResizeMyControls(&page);
    // Init comes last because the controls must already be in place, at the 200 x 100 size that
    // later ratios are measured against.
    resize->Init(&page, 200, 100);
  }
};

TEST(Placement, PageCoordinatesBecomeTheParentsWhateverTheNesting) {
  Page p;
  EXPECT_EQ(p.area->geometry(), QRect(10, 10, 100, 50));
  // The label was given at page position 20, 20 and its area starts at 10, 10, so it sits at 10,
  // 10 within the area.
  EXPECT_EQ(p.label->geometry(), QRect(10, 10, 60, 20));  // inside the area
  EXPECT_EQ(p.label->mapTo(&p.page, QPoint(0, 0)), QPoint(20, 20));
  EXPECT_EQ(p.label->font().family(), ui::SystemFont().family());
}

TEST(ResizeMyControls, ScalesGeometryAndFontOnlyWhileActive) {
  struct Case {
    // acts is the expected outcome: scaling happens only with use and loaded set and closing
    // clear.
    bool use, loaded, closing, acts;
  };
  const Case cases[] = {
      {true, true, false, true}, {false, true, false, false}, {true, false, false, false}, {true, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.use << c.loaded << c.closing);
    AppState state(c.use, c.loaded, c.closing);
    Page p;
    const qreal point = p.label->font().pointSizeF();
    p.page.resize(400, 200);
    // Called by hand because the page is never shown, and Qt holds back resize events for hidden
    // widgets.
    p.resize->SizAll(&p.page);
    if (c.acts) {
      EXPECT_EQ(p.area->geometry(), QRect(20, 20, 200, 100));
      // The ratio is 400 / 200 = 2, applied to the label's place within its parent: 10, 10, 60, 20
      // becomes 20, 20, 120, 40. Scaling its page coordinates instead would count the area's
      // offset twice.
      EXPECT_EQ(p.label->geometry(), QRect(20, 20, 120, 40));
      EXPECT_EQ(p.list->geometry(), QRect(220, 20, 160, 160));
      EXPECT_DOUBLE_EQ(p.label->font().pointSizeF(), point * 2);
      EXPECT_DOUBLE_EQ(p.resize->Ratio(), 2.0);
    } else {
      EXPECT_EQ(p.area->geometry(), QRect(10, 10, 100, 50));
      EXPECT_DOUBLE_EQ(p.label->font().pointSizeF(), point);
    }
  }
}

TEST(ResizeMyControls, ScalesFromTheRecordedValuesAndReportsTheWindowsRatio) {
  AppState state(true, true, false);
  HooksInstalled main;
  Page p;
  p.page.resize(300, 150);
  p.resize->SizAll(&p.page);
  // Back at the base size the factor is 1 against the recorded values, so rounding from the 1.5
  // step can't build up.
  p.page.resize(200, 100);
  p.resize->SizAll(&p.page);
  EXPECT_EQ(p.label->geometry(), QRect(10, 10, 60, 20));  // no drift after a round trip
  EXPECT_DOUBLE_EQ(p.resize->Ratio(), 1.0);
  p.page.resize(300, 150);
  p.resize->SizAll(&p.page);
  EXPECT_DOUBLE_EQ(p.resize->Ratio(), 1.5);
  // The list's insides are its own: header and viewport are not recorded.
  EXPECT_EQ(p.resize->RecordedCount(), 3);
}

TEST(ResizeMyControls, AControlWithItsOwnHelperIsNotDescendedInto) {
  QWidget page;
  page.resize(200, 100);
  auto* area = ui::Add<ui::FramedRectangle>(&page, &page, "Area", {0, 0, 200, 100});
  auto* button = ui::Add<ui::CustomButton>(area, &page, "btn", {10, 10, 120, 22});
  ui::ResizeMyControls resize(&page);
  resize.Init(&page, 200, 100);
  EXPECT_EQ(resize.RecordedCount(), 2);  // the area and the button, not the button's parts
  (void)button;
}

}  // namespace

#include "ui/Form.h"

namespace {

TEST(Form, BuildersPlaceNamedControlsWithTheProgramsLook) {
  QWidget page;
  page.resize(400, 200);
  auto* frame = ui::AddFrame(&page, &page, "Rectangle1", {10, 10, 300, 150});
  auto* button = ui::AddButton(frame, &page, "btnSave", {20, 120, 80, 22}, "Save", "Save the profile");
  auto* box = ui::AddCheckBox(frame, &page, "btnHint", {20, 20, 80, 20}, "Hints", "Display Relatives with Hints");
  auto* field = ui::AddTextField(frame, &page, "ProfileKey", {20, 50, 100, 22}, "Enter Match Key", "help");
  auto* list = ui::AddListBox(frame, &page, "List", {120, 20, 180, 80}, {"Source", "Key", ""}, "20%,*,0",
                              "Right click on item to remove from list.");
  EXPECT_EQ(page.findChild<ui::CustomButton*>("btnSave"), button);
  // Page position 20, 120 less the frame's origin of 10, 10.
  EXPECT_EQ(button->geometry(), QRect(10, 110, 80, 22));
  EXPECT_EQ(button->TopLeft(), QColor(0x40, 0x80, 0x80));
  EXPECT_EQ(button->BottomRight(), QColor(0x2C, 0x58, 0x58));
  EXPECT_EQ(frame->BottomRightColor(), QColor(0x4E, 0x9C, 0x9C));
  EXPECT_EQ(box->Help, "Display Relatives with Hints");
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(field->placeholderText(), "Enter Match Key");
  EXPECT_EQ(list->ColumnCount(), 3);
  EXPECT_EQ(list->Heading(1), "Key");
  // The third width in "20%,*,0" is 0, which hides that column.
  EXPECT_TRUE(list->ColumnHidden(2));
  EXPECT_EQ(list->ListToolTip(), "Right click on item to remove from list.");
}

}  // namespace
