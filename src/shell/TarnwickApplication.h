#pragma once
// The Qt application object: an error that reaches the event loop uncaught
// goes to App().Event_UnhandledException.

#include <QApplication>

class TarnwickApplication : public QApplication {
 public:
  TarnwickApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};
