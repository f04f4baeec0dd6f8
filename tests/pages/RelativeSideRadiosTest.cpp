// The relative page's side radio buttons, as the program shows them: each
// stands at its place and its caption fits its own width, so no caption
// runs under the next button.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "pages/relative/RelativeContainer.h"
#include "shell/ShellFixture.h"

namespace {

class RelativeSideRadiosTest : public ProjectShellTest {};

TEST_F(RelativeSideRadiosTest, EachCaptionFitsItsButtonAtItsPlace) {
  frame->SelectPage(Page::Relative);
  RelativeContainer* page = frame->RelativePage();
  struct Case {
    QRadioButton* button;
    QString caption;
    QRect place;  // on the page
  };
  const Case cases[] = {
      {page->btnP, "P", {67, 285, 32, 20}},        {page->btnM, "M", {99, 285, 32, 20}},
      {page->btnB, "B", {131, 285, 32, 20}},       {page->btnI, "I", {163, 285, 32, 20}},
      {page->btnUnknown, "?", {197, 285, 30, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    ASSERT_TRUE(c.button);
    EXPECT_EQ(c.button->text(), c.caption);
    const QRect onPage(c.button->mapTo(page, QPoint(0, 0)), c.button->size());
    EXPECT_EQ(onPage, c.place);
    EXPECT_LE(c.button->sizeHint().width(), c.button->width());
  }
}

}  // namespace
