#pragma once
// The checks of every page of a project file, and the signs that the last
// session on a file did not end with the file closed.

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "core/WorkerStatement.h"

class Database;

namespace IntegrityCheck {

// A journal holding a transaction, or a WAL, beside the file: the program
// or the machine stopped while the file was open. Looked at before the file
// is opened, since the open rolls the one back and folds the other in.
bool LeftOpen(const QString& path);

// The first fault that the whole check (integrity_check: pages, and every
// index against its table) or the quick one (quick_check: pages) names;
// empty when the file passes. A check that cannot run gives the engine's
// message.
QString FirstFault(Database& db, bool whole);

// The whole check of a project run beside the window: on a connection of
// its own, opened keyed as the project is, with a page cache sized to the
// file (within kMostCacheKiB), on a thread of its own. The check reads one
// snapshot of the file: commits of other connections meanwhile neither wait
// for it in WAL mode nor change what it sees.
class FileCheck : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMostCacheKiB = 256 * 1024;

  explicit FileCheck(QObject* parent = nullptr);
  // Stops a check under way.
  ~FileCheck() override;

  // Opens the file and starts the check; Finished follows on this object's
  // thread (also when the open failed) unless Stop comes first.
  void Start(const QString& path, const QString& key);
  bool isRunning() const { return running_; }
  // Cuts a check under way short and waits for its thread; no Finished
  // follows.
  void Stop();
  bool Stopping() const { return stopping_.load(); }
  // After Finished: the first fault, as FirstFault gives it; empty when the
  // file passed.
  const QString& Fault() const { return fault_; }
  // The last check was cut short by Stop before it ended.
  bool Interrupted() const { return interrupted_; }
  // The page cache the check had, in KiB.
  qint64 CacheKiB() const { return cacheKiB_; }

  // Called once on the check's thread while its statement runs, when set
  // (tests hold the check there).
  static std::function<void(const FileCheck&)> WhileRunning;

 Q_SIGNALS:
  void Finished();
  // The worker has returned; End follows on this object's thread (a signal,
  // as IndexBuild::Returned is).
  void Returned(QPrivateSignal);

 private:
  void End(int run);

  std::unique_ptr<Database> db_;
  WorkerStatement worker_;
  bool running_ = false, interrupted_ = false, held_ = false;
  int run_ = 0;                   // the check a queued end belongs to
  std::atomic<int> returned_{0};  // the check whose worker has returned
  std::atomic<bool> stopping_{false};
  QString fault_;
  qint64 cacheKiB_ = 0;
};

}  // namespace IntegrityCheck
