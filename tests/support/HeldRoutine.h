#pragma once
// A maintenance routine that keeps its transaction open, step after step,
// until the test tells it to fail: the project is held by a task meanwhile.

#include <QElapsedTimer>
#include <QTest>
#include <memory>

#include "core/App.h"
#include "core/Database.h"
#include "core/ProjectDatabase.h"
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

// Starts one on the runner; true once it holds its transaction open.
inline bool StartHeldRoutine(MaintenanceRunner& runner, bool& fail) {
  runner.Start(std::make_unique<HeldRoutine>(fail), 0, QStringLiteral("Held"), QStringLiteral("Done"));
  return QTest::qWaitFor([] { return App().MaintenanceRunning() && Db()->TransactionDepth() > 0; });
}
