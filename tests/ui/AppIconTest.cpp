#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "ui/AppIcon.h"

namespace {

TEST(AppIcon, IsSetOnTheWindowItsOwnerAndTheApplication) {
  QWidget owner;
  QWidget window(&owner, Qt::Window);
  Utilities::SetApplicationIcon(&window);
  EXPECT_FALSE(window.windowIcon().isNull());
  EXPECT_FALSE(owner.windowIcon().isNull());
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  // Drawn at the big and small sizes, not scaled from one picture.
  const QList<QSize> sizes = ui::ApplicationIcon().availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  const QImage small = ui::ApplicationIcon().pixmap(16, 16).toImage();
  EXPECT_GT(qAlpha(small.pixel(8, 8)), 0);
  Utilities::SetApplicationIcon(nullptr);  // no window: the application's icon only
}

}  // namespace
