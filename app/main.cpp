/*
 * Starts the desktop application, opens the session and runs Qt's event loop. The window
 * registrations and the hooks come before Event_Open, and an exception thrown while opening is
 * reported without ending the program. A quit requested by then returns before the loop starts.
 */
#include <exception>
#include <memory>

#include "core/App.h"
#include "core/Messages.h"
#include "pages/gedcom/ImportWindows.h"
#include "pages/manualentry/NewRelativeAdd.h"
#include "pages/notes/NotesReplace.h"
#include "pages/search/SearchWindows.h"
#include "shell/MainWindow.h"
#include "shell/TarnwickApplication.h"
#include "ui/GuiMessages.h"

int main(int argc, char** argv) {
  TarnwickApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarnwick"));
  ui::InstallGuiMessages();

  MainWindow window;
  RegisterImportWindows();
  RegisterNotesWindows();
  RegisterNewRelativeAdd();
  RegisterSearchWindows();
  App().SetMainHooks(&window);
  window.show();
  try {
    App().Event_Open();
  } catch (const std::exception& e) {
    App().Event_UnhandledException(QString::fromUtf8(e.what()));
  } catch (...) {
    App().Event_UnhandledException(QStringLiteral("Unknown error"));
  }
  if (window.QuitRequested()) return window.ExitCode();

  const int code = QApplication::exec();
  App().Event_Close();
  App().SetMainHooks(nullptr);
  // A nonzero exit code from the window wins; otherwise the event loop's code is returned.
  return window.ExitCode() != 0 ? window.ExitCode() : code;
}
