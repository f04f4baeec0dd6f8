/*
 * Turns a row's kind into a colour read from the application object at each call, keeping no
 * colour of its own.
 */
#include "model/RowColours.h"

#include "core/App.h"

namespace RowColours {

QColor BackgroundColour(Background background, int row) {
  const Application& app = App();
  switch (background) {
    case Background::Selected: return app.ColorSelected;
    case Background::Mutual:
    case Background::ShownRelative: return app.ColorPurple;
    case Background::OpenRelative: return app.ColorRose;
    case Background::New:
    case Background::MissingSegments: return app.ColorYellow;
    // Rows 0 and 2 are grey, row 1 white; only this kind uses the row number.
    case Background::Parity: return row % 2 == 0 ? app.ColorLightGrey : app.ColorWhite;
    case Background::None: break;
  }
  return app.ColorWhite;
}

}  // namespace RowColours
