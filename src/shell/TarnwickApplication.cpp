/*
 * Returns Qt's own answer for an event, or false once a handler's exception has been reported, so
 * the event loop can go on.
 */
#include "shell/TarnwickApplication.h"

#include <exception>

#include "core/App.h"

bool TarnwickApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    App().Event_UnhandledException(QString::fromUtf8(e.what()));
  } catch (...) {
    App().Event_UnhandledException(QStringLiteral("Unknown error"));
  }
  return false;
}
