#pragma once
// The background a list row is painted in, shared by the lists that colour
// their rows by what the row is. Each list chooses the kind by its own rules.

#include <QColor>

namespace RowColours {

// Plain is the relative list's name for the alternating rows.
enum class Background {
  None,
  Selected,
  Mutual,
  OpenRelative,
  ShownRelative,
  New,
  MissingSegments,
  Parity,
  Plain = Parity
};

// The colour of the kind for the row (alternating rows take two shades; None
// is white).
QColor BackgroundColour(Background background, int row);

}  // namespace RowColours
