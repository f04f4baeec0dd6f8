// Every page's check boxes and radio buttons as the program shows them: each
// caption fits the width its box is given, so none is cut at its edge.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "shell/ShellFixture.h"
#include "ui/Page.h"

namespace {

class ButtonCaptionsTest : public ProjectShellTest {};

TEST_F(ButtonCaptionsTest, EveryCaptionFitsItsBox) {
  for (int n = 0; n < kPageCount; ++n) {
    frame->SelectPage(static_cast<Page>(n));
    QWidget* page = frame->PageWidget(static_cast<Page>(n));
    ASSERT_TRUE(page);
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
      if (!qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) continue;
      if (b->text().isEmpty()) continue;
      SCOPED_TRACE(QStringLiteral("page %1, %2 \"%3\"").arg(n).arg(b->objectName(), b->text()).toStdString());
      QStyleOptionButton opt;
      opt.initFrom(b);
      opt.text = b->text();
      const bool check = qobject_cast<QCheckBox*>(b);
      const QRect room =
          b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
      const QFontMetrics m = b->fontMetrics();
      EXPECT_LE(std::max(m.horizontalAdvance(b->text()), m.boundingRect(b->text()).width()), room.width());
    }
  }
}

}  // namespace
