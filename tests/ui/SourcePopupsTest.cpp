/*
 * Fills source popups from a test project and checks their rows, tags and selection, then the
 * register through which popups are emptied together. Only registered popups are cleared, and a
 * destroyed one drops out of the register by itself.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "TestProject.h"
#include "ui/SourcePopups.h"

namespace {

TEST(SourcePopups, LoadSourcesFillsAnEmptyPopupOnceAndSelectsThePrompt) {
  TestProject project;  // the seven defaults in code order
  QComboBox popup;
  int changes = 0;
  bool whileFilling = false;
  QObject::connect(&popup, &QComboBox::currentIndexChanged, [&] {
    ++changes;
    // Sampled inside the signal, since the flag is down again once LoadSources returns.
    whileFilling = ui::FillingSourcePopup();
  });
  SourceMethods::LoadSources(&popup, true);
  QStringList texts;
  QList<int> tags;
  for (int i = 0; i < popup.count(); ++i) {
    texts << popup.itemText(i);
    tags << popup.itemData(i).toInt();
  }
  EXPECT_EQ(texts, QStringList({"Select Source", "23andMe", "FTDNA", "GedMatch", "CoA", "Archived", "MyHeritage",
                                "All Sources"}));
  EXPECT_EQ(tags, QList<int>({-1, 1, 2, 3, 4, 5, 6, 9999}));
  EXPECT_EQ(popup.currentIndex(), 0);
  // Adding eight rows and selecting the first reaches listeners as a single change.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(whileFilling);
  EXPECT_FALSE(ui::FillingSourcePopup());

  popup.setCurrentIndex(3);
  SourceMethods::LoadSources(&popup, false);  // holds rows: left alone
  EXPECT_EQ(popup.count(), 8);
  EXPECT_EQ(popup.currentIndex(), 3);

  QComboBox other;
  SourceMethods::LoadSources(&other, false);
  // With false there is one row fewer than the eight above.
  EXPECT_EQ(other.count(), 7);
  ui::RegisterSourcePopup(&popup);
  ui::RegisterSourcePopup(&popup);
  {
    QComboBox gone;
    ui::RegisterSourcePopup(&gone);
  }
  // Registering popup twice counts once, and gone left the register when its block ended.
  EXPECT_EQ(ui::RegisteredSourcePopupCount(), 1);
  ui::ClearSourcePopups();
  EXPECT_EQ(popup.count(), 0);
  EXPECT_EQ(other.count(), 7);  // not registered
}

}  // namespace
