/*
 * Fills three PageHost slots with functions that each build a new dialog when called.
 */
#include "pages/search/SearchWindows.h"

#include "core/App.h"
#include "pages/search/AdvanceSearch.h"
#include "pages/search/ReplaceAllFound.h"
#include "pages/search/SearchRelatives.h"
#include "ui/PageHost.h"

void RegisterSearchWindows() {
  // Asked at each opening, not at registration; the owner is null if Window() is no QWidget.
  auto owner = [] { return qobject_cast<QWidget*>(App().Main().Window()); };
  PageHost::Windows().SearchRelatives = [owner]() -> QDialog* { return new SearchRelatives(owner()); };
  PageHost::Windows().AdvanceSearch = [owner]() -> QDialog* { return new AdvanceSearch(owner()); };
  PageHost::Windows().ReplaceAllFound = [owner]() -> QDialog* { return new ReplaceAllFound(owner()); };
}
