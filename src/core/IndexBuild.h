#pragma once
// The indexes that a file of an earlier version lacks, built beside the
// window on a connection of its own (opened keyed as the project is, its
// sorts in temporary files beside the project), one statement at a time.
// Each CREATE INDEX commits on its own, so a build cut short by a close or a
// kill loses nothing: the next open finds what is still missing and builds
// only that. The file's schema mark is written after the last statement,
// never before every one has run.

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "core/WorkerStatement.h"

class Database;
class TempFilesBeside;

class IndexBuild : public QObject {
  Q_OBJECT

 public:
  // How long a statement waits at most for the file's write lock that a
  // write of the window's connection holds, before the build gives up.
  static constexpr int kMostBusyWaitMillis = 60000;

  // The build's page cache at most. Its sorts take as much again, and both
  // sit beside the window's own lists and cache while the pages read.
  static constexpr qint64 kMostCacheKiB = 64 * 1024;

  explicit IndexBuild(QObject* parent = nullptr);
  // Stops a build under way.
  ~IndexBuild() override;

  // Opens the file and runs the statements in order, then sets the schema
  // mark (PRAGMA user_version) to mark; Finished follows on this object's
  // thread (also when the open or a statement failed) unless Stop comes
  // first.
  void Start(const QString& path, const QString& key, const QStringList& statements, int mark);
  bool isRunning() const { return running_; }
  // Cuts the build short (the statement under way is undone) and waits for
  // its thread; no Finished follows.
  void Stop();
  // After Finished: the engine's message of the statement that failed;
  // empty when every statement ran and the mark was set.
  const QString& Fault() const { return fault_; }
  // How many statements have run to their end.
  int Done() const { return done_.load(); }

  // How many times a statement found the file's write lock taken and waited.
  int BusyWaits() const { return busyWaits_.load(); }

  bool Stopping() const { return stopping_.load(); }
  // Called once per statement on the build's thread while it runs, holding
  // the file's write lock, when set (tests hold the build there).
  static std::function<void(const IndexBuild&, int statement)> WhileRunning;

 Q_SIGNALS:
  void Finished();
  // The worker has returned: emitted on its thread, End follows on this
  // object's. A signal rather than a functor posted from the worker, so
  // that nothing the worker wrote crosses in Qt's event queue, whose lock
  // the thread checks cannot see.
  void Returned(QPrivateSignal);

 private:
  void End(int run);

  std::unique_ptr<TempFilesBeside> temp_;
  std::unique_ptr<Database> db_;
  WorkerStatement worker_;
  bool running_ = false;
  int run_ = 0;                   // the build a queued end belongs to
  std::atomic<int> returned_{0};  // the build whose worker has returned
  std::atomic<bool> stopping_{false};
  std::atomic<int> done_{0};
  std::atomic<int> busyWaits_{0};
  int current_ = -1, held_ = -1;  // the statement under way, and the last one held
  QString fault_;
};
