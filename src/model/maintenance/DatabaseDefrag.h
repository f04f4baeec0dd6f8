#pragma once
// The "Vacuum" of the project run beside the window: on a connection of its
// own, opened keyed as the project is, and on a thread of its own, so that
// the window keeps painting while the file is rewritten. A Vacuum cannot be
// sliced and needs the file to itself: from Start until Finished the main
// connection holds no transaction and no unfinished statement, and nothing
// uses it. Its copy of the project is a temporary file on the project's
// disk, not memory (the library keeps temporary databases in memory unless
// told otherwise).

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

#include "core/Database.h"
#include "core/TempFilesBeside.h"
#include "core/WorkerStatement.h"

class DatabaseDefrag : public QObject {
  Q_OBJECT

 public:
  explicit DatabaseDefrag(QObject* parent = nullptr);
  // Waits for a Vacuum under way.
  ~DatabaseDefrag() override;

  // Opens the file at path with the key and starts its Vacuum; Finished
  // follows on this object's thread, also when the open failed. False, and
  // nothing started, while one runs.
  bool Start(const QString& path, const QString& key);
  bool isRunning() const { return running_; }
  // After Finished: whether the Vacuum failed, and why.
  bool Failed() const { return failed_; }
  const DatabaseError& Error() const { return error_; }
  // The thread the last Vacuum ran on.
  std::thread::id RanOn() const { return ranOn_; }
  // Called now and then on the Vacuum's thread while it runs, when set
  // (tests look at its files there).
  static std::function<void()> WhileRunning;

 Q_SIGNALS:
  void Finished();
  // The worker has returned; End follows on this object's thread (a signal,
  // as IndexBuild::Returned is).
  void Returned(QPrivateSignal);

 private:
  void Run(Database& db);
  void End();

  std::unique_ptr<TempFilesBeside> temp_;  // outlives db_
  std::unique_ptr<Database> db_;
  WorkerStatement worker_;
  bool running_ = false, failed_ = false;
  DatabaseError error_;
  std::thread::id ranOn_;
};
