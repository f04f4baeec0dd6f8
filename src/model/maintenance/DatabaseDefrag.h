#pragma once
// The "Vacuum" of the project run beside the window: on a connection of its
// own, opened keyed as the project is, and on a thread of its own, so that
// the window keeps painting while the file is rewritten. A Vacuum cannot be
// sliced and needs the file to itself: from Start until Finished the main
// connection holds no transaction and no unfinished statement, and nothing
// uses it. Its copy of the project is a temporary file on the project's
// disk, not memory (the library keeps temporary databases in memory unless
// told otherwise).

#include <QString>
#include <functional>
#include <thread>

#include "core/ConnectionBeside.h"

// A ConnectionBeside that is never stopped: a Vacuum cut short gives
// nothing back, and the close waits for its end.
class DatabaseDefrag : public ConnectionBeside {
  Q_OBJECT

 public:
  explicit DatabaseDefrag(QObject* parent = nullptr);
  // Waits for a Vacuum under way.
  ~DatabaseDefrag() override;

  // Starts the Vacuum of the file at path; false, and nothing started,
  // while one runs.
  bool Start(const QString& path, const QString& key);
  // The thread the last Vacuum ran on.
  std::thread::id RanOn() const { return ranOn_; }
  // Called now and then on the Vacuum's thread while it runs, when set
  // (tests look at its files there).
  static std::function<void()> WhileRunning;

 protected:
  void Body(Database& db) override;
  void OnSteps() override;

 private:
  std::thread::id ranOn_;
};
