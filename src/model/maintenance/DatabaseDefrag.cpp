#include "model/maintenance/DatabaseDefrag.h"

std::function<void()> DatabaseDefrag::WhileRunning;

DatabaseDefrag::DatabaseDefrag(QObject* parent) : ConnectionBeside(parent) {}

DatabaseDefrag::~DatabaseDefrag() { WaitForEnd(); }

bool DatabaseDefrag::Start(const QString& path, const QString& key) {
  // Its copy of the project is as large as the project.
  Setup setup;
  setup.tempFilesBeside = true;
  setup.progressSteps = WhileRunning ? 1000 : 0;
  return Begin(path, key, setup);
}

void DatabaseDefrag::OnSteps() {
  if (WhileRunning) WhileRunning();
}

void DatabaseDefrag::Body(Database& db) {
  ranOn_ = std::this_thread::get_id();
  if (!db.Execute(QStringLiteral("Vacuum"))) {
    Fail(db.LastError());
    return;
  }
  // In WAL mode the rewritten file sits in the WAL: it is copied back here,
  // so that no later commit of the main connection checkpoints all of it.
  CheckpointWal(db, Copy::Whole);
}
