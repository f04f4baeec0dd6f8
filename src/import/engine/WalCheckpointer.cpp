#include "import/engine/WalCheckpointer.h"

WalCheckpointer::~WalCheckpointer() { Stop(); }

bool WalCheckpointer::Start(const QString& path, const QString& key) {
  if (isRunning()) return false;
  Change([this] { wanted_ = busy_ = false; });
  // Without a thread the commits keep their own checkpoints.
  Setup setup;
  setup.threadOnly = true;
  setup.openOnWorker = true;
  return Begin(path, key, setup);
}

bool WalCheckpointer::Ready() {
  return Locked([this] { return BodyRuns(); });
}

void WalCheckpointer::Request() {
  Change([this] {
    if (BodyRuns() || Opening()) wanted_ = true;
  });
}

bool WalCheckpointer::WaitIdle(int millis) {
  // A connection that could not be opened drops what was asked.
  return Await([this] { return (!wanted_ && !busy_) || (!BodyRuns() && !Opening()); }, millis);
}

void WalCheckpointer::Body(Database& db) {
  for (;;) {
    Await([this] { return wanted_; });
    if (Stopping()) break;
    Change([this] {
      wanted_ = false;
      busy_ = true;
    });
    CheckpointWal(db, Copy::Passive);
    Change([this] { busy_ = false; });
  }
  Change([this] { wanted_ = busy_ = false; });
}
