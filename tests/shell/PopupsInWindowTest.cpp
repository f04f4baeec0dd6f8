// The pages' pop-up menus inside the real main window: each one shows its
// chosen row whole, however narrow its box is laid out, while the list it
// opens keeps the full size.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStackedWidget>

#include "ShellFixture.h"
#include "pages/preferences/OptionsContainer.h"
#include "ui/Look.h"

namespace {

int TextNeed(const QComboBox& popup, const QString& text) {
  const QFontMetrics m(popup.font());
  return std::max(m.horizontalAdvance(text), m.boundingRect(text).width());
}

class PopupsInWindowTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    window->show();
    QApplication::processEvents();
  }
  // Every shown pop-up of the current page, by name, with its text.
  void ExpectEveryPopupWhole(const char* where) {
    SCOPED_TRACE(where);
    int seen = 0;
    for (QComboBox* popup : frame->findChildren<QComboBox*>()) {
      if (!popup->isVisibleTo(window.get()) || popup->isEditable() || popup->currentText().isEmpty()) continue;
      ++seen;
      EXPECT_LE(TextNeed(*popup, popup->currentText()), ui::PopupTextRoom(*popup))
          << qPrintable(popup->objectName()) << " \"" << qPrintable(popup->currentText()) << "\" is cut";
    }
    EXPECT_GT(seen, 0);
  }
};

TEST_F(PopupsInWindowTest, EveryPageShowsItsPopupsChosenRowWhole) {
  AddTestProfile("Ann Smith", "K1", 1);
  frame->SelectPage(Page::RelativeList);  // "Select Segment Group" in 160 px
  QApplication::processEvents();
  ExpectEveryPopupWhole("relative list");
  frame->SelectPage(Page::Profiles);  // "Select Source" in 100 px
  QApplication::processEvents();
  ExpectEveryPopupWhole("profiles");
  // The template editor: "Select Data Type", "Select Profile Location"
  frame->SelectPage(Page::Preferences);
  frame->OptionsPage()->OptionTabs()->setCurrentIndex(1);
  QApplication::processEvents();
  ExpectEveryPopupWhole("import templates");
  for (Page page : {Page::SegmentList, Page::CopyPaste}) {
    frame->SelectPage(page);
    QApplication::processEvents();
    ExpectEveryPopupWhole(PageNumber(page) == PageNumber(Page::SegmentList) ? "segment list" : "copy paste");
  }
}

TEST_F(PopupsInWindowTest, AFittedBoxKeepsItsListAtFullSizeAndGrowsBackForAShortRow) {
  auto* popup = new QComboBox(frame);
  popup->setGeometry(0, 0, 140, 22);
  const QFont full = ui::SystemFont();
  popup->setFont(full);
  const QString longRow = QStringLiteral("A longer row of the pop-up");
  popup->addItems({longRow, QStringLiteral("Short")});
  // Three quarters of the room the long row needs at the full size.
  const int margins = popup->width() - ui::PopupTextRoom(*popup);
  popup->resize(TextNeed(*popup, longRow) * 3 / 4 + margins, 22);
  ui::KeepPopupTextWhole(*popup);
  EXPECT_LT(popup->font().pointSizeF(), full.pointSizeF());
  EXPECT_EQ(popup->view()->font().pointSizeF(), full.pointSizeF());
  popup->setCurrentIndex(1);
  EXPECT_EQ(popup->font().pointSizeF(), full.pointSizeF());
  // A font set from outside (the resizing helper's) is the new full size.
  QFont larger = full;
  larger.setPointSizeF(full.pointSizeF() + 2);
  popup->setFont(larger);
  EXPECT_EQ(popup->view()->font().pointSizeF(), larger.pointSizeF());
  popup->setCurrentIndex(0);
  EXPECT_LE(TextNeed(*popup, popup->currentText()), ui::PopupTextRoom(*popup));
  popup->setCurrentIndex(1);
  EXPECT_EQ(popup->font().pointSizeF(), larger.pointSizeF());
}

}  // namespace
