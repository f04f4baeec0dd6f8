#pragma once
// A message service that answers every question "Yes", as the user who chose
// the action would, and keeps the last message shown. Header only.

#include <QString>

#include "core/Messages.h"

class YesMessages : public MessageService {
 public:
  void ShowMsg(QObject*, const QString& message, const QString&) override { last = message; }
  bool YesNo(QObject*, const QString&, const QString&, const QString&) override { return true; }
  int Ask(QObject*, const QString&, const QString&, const QString&, const QString&, const QString&,
          const QString&) override {
    return 0;
  }
  QString last;
};
