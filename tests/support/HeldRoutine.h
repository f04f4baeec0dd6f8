#pragma once
// A maintenance routine that keeps its transaction open, step after step,
// until the test tells it to fail: the project is held by a task meanwhile.

#include <QElapsedTimer>

#include "model/maintenance/MaintenanceRunner.h"

class HeldRoutine : public MaintenanceRoutine {
 public:
  explicit HeldRoutine(bool& fail) : fail_(fail) {}
  bool Step(MaintenanceRunner& run, const QElapsedTimer&) override {
    return fail_ && run.Fail({1, QStringLiteral("held routine failed")});
  }

 private:
  bool& fail_;
};
