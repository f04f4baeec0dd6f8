#pragma once
// A plain message-box service so the program can run on its own; the
// dialog-based service of the widget layer replaces it when installed.

#include "common/Messages.h"

class BoxMessages : public MessageService {
 public:
  void ShowMsg(QObject* window, const QString& message, const QString& explanation) override;
  bool YesNo(QObject* window, const QString& title, const QString& message, const QString& explanation) override;
  int Ask(QObject* window, const QString& title, const QString& message, const QString& explanation,
          const QString& first, const QString& second, const QString& third) override;
};
