#pragma once
// The source pop-up menus of other pages. Each page registers its pop-up
// when it builds it; the sources panel empties them all after a change so
// that every page fills its pop-up again from the new source list.

class QComboBox;

namespace ui {
void RegisterSourcePopup(QComboBox* popup);
// Removes every entry of every registered pop-up that still exists.
void ClearSourcePopups();
int RegisteredSourcePopupCount();
}  // namespace ui
