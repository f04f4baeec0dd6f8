#include "core/Messages.h"

#include <QDebug>

#include "core/App.h"

namespace {

class LogMessages : public MessageService {
 public:
  void ShowMsg(QObject*, const QString& message, const QString& explanation) override {
    qInfo().noquote() << "message:" << message << explanation;
  }
  bool YesNo(QObject*, const QString& title, const QString& message, const QString&) override {
    qInfo().noquote() << "question (answered No):" << title << message;
    return false;
  }
  int Ask(QObject*, const QString& title, const QString& message, const QString&, const QString&, const QString&,
          const QString&) override {
    qInfo().noquote() << "question (left):" << title << message;
    return -1;
  }
};

std::unique_ptr<MessageService>& Installed() {
  static std::unique_ptr<MessageService> service = std::make_unique<LogMessages>();
  return service;
}

}  // namespace

MessageService& Messages() { return *Installed(); }

void SetMessageService(std::unique_ptr<MessageService> service) {
  Installed() = service ? std::move(service) : std::make_unique<LogMessages>();
}

namespace Utilities {

void ShowMsg(QObject* window, const QString& message, const QString& explanation) {
  App().Main().SetWaitCursor(false);
  Messages().ShowMsg(window, message, explanation);
}

bool YesNo(QObject* window, const QString& title, const QString& message, const QString& explanation) {
  App().Main().SetWaitCursor(false);
  return Messages().YesNo(window, title, message, explanation);
}

bool StringToBoolean(const QString& text) { return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0; }

}  // namespace Utilities
