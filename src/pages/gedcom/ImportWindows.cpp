/*
 * Fills the two import entries of PageHost's window factories with lambdas that build a new dialog
 * per call, its parent being the main window at that moment, not at registration.
 */
#include "pages/gedcom/ImportWindows.h"

#include "core/App.h"
#include "pages/gedcom/GedcomImport.h"
#include "pages/gedcom/ImportAhnentafel.h"
#include "ui/PageHost.h"

void RegisterImportWindows() {
  auto owner = [] { return qobject_cast<QWidget*>(App().Main().Window()); };
  PageHost::Windows().GedcomImport = [owner]() -> QDialog* { return new GedcomImport(owner()); };
  PageHost::Windows().ImportAhnentafel = [owner](qint64 startingSeq, qint64 relativeId, const QString&) -> QDialog* {
    auto* window = new ImportAhnentafel(owner());
    window->StartingSeq = startingSeq;
    window->RelativeId = relativeId;
    return window;
  };
}
