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
// True while LoadSources selects the prompt row of a pop-up it filled: the
// segment list page's change handlers do nothing then.
bool FillingSourcePopup();
}  // namespace ui

namespace SourceMethods {
// Fills an empty source pop-up: "Select Source" (tag -1), every source of
// the source list but "Combined" (tag: its code), then "All Sources" (tag
// 9999) when includeAll is set, and selects the first row. A pop-up that
// holds rows is left alone.
void LoadSources(QComboBox* popup, bool includeAll);
}  // namespace SourceMethods
