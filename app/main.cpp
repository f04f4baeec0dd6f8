#include <QApplication>

#include "core/App.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarnwick"));
  App().Event_Open();
  return QApplication::exec();
}
