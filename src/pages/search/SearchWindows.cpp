#include "pages/search/SearchWindows.h"

#include "core/App.h"
#include "pages/search/AdvanceSearch.h"
#include "pages/search/ReplaceAllFound.h"
#include "pages/search/SearchRelatives.h"
#include "shell/MainFrame.h"

void RegisterSearchWindows() {
  auto owner = [] { return qobject_cast<QWidget*>(App().Main().Window()); };
  MainFrame::Windows().SearchRelatives = [owner]() -> QDialog* { return new SearchRelatives(owner()); };
  MainFrame::Windows().AdvanceSearch = [owner]() -> QDialog* { return new AdvanceSearch(owner()); };
  MainFrame::Windows().ReplaceAllFound = [owner]() -> QDialog* { return new ReplaceAllFound(owner()); };
}
