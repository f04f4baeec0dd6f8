#pragma once
// The program's own pictures, drawn once on first use and kept for the run.

#include <QPixmap>

namespace Images {
const QPixmap& Help();         // 20 x 20, the help icon
const QPixmap& Back();         // 24 x 24, back through the page history
const QPixmap& Forward();      // 24 x 24, forward through the page history
const QPixmap& Search();       // 24 x 24, the search icon
const QPixmap& BlueBack();     // 24 x 24, the relative page's previous relative
const QPixmap& BlueForward();  // 24 x 24, the relative page's next relative
const QPixmap& Delete();       // 24 x 24, the relative page's delete icon
const QPixmap& SmallTNWK();    // 65 x 65, the product logo
const QPixmap& Donate();       // 77 x 22, the donation button
}  // namespace Images
