#pragma once
// Puts the GEDCOM and pasted-ahnentafel windows into the main window's
// window factories; the program calls it once at start-up.

void RegisterImportWindows();
