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
// or the machine stopped while the file was open; or a check of the whole
// file began and did not end. Looked at before the file is opened, since
// the open rolls the one back and folds the other in.
bool LeftOpen(const QString& path);

// The mark of a check owed: an empty file beside the project (".NAME.check"),
// made when the check begins and removed when it has said its result, so
// that a check cut short by a close, a switch or a kill runs again at the
// next open. It holds nothing of the project.
QString OwedMarkOf(const QString& path);
void MarkOwed(const QString& path);
void ClearOwed(const QString& path);

// The first fault that the whole check (integrity_check: pages, and every
// index against its table) or the quick one (quick_check: pages) names;
// empty when the file passes. A check that cannot run gives the engine's
// message.
QString FirstFault(Database& db, bool whole);

// The whole check of a project run beside the window: on a connection of
// its own, opened keyed as the project is, with a page cache sized to the
// file (within kMostCacheKiB), on a thread of its own. It reads one snapshot
// of the file, first its pages (the quick check), then the whole: commits of
// other connections meanwhile neither wait for it in WAL mode nor change
// what it sees. A stop ends it at its next read of the file or its next
// steps, also inside the walk of a b-tree that the engine makes in one step.
class FileCheck : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMostCacheKiB = 256 * 1024;
  // The part of the check under way.
  enum class Part { Pages, Whole };

  explicit FileCheck(QObject* parent = nullptr);
  // Stops a check under way.
  ~FileCheck() override;

  // Opens the file and starts the check; Finished follows on this object's
  // thread (also when the open failed) unless Stop comes first.
  void Start(const QString& path, const QString& key);
  bool isRunning() const { return running_; }
  // Cuts a check under way short and waits for its thread; no Finished
  // follows. Nothing of the file is written after it is asked.
  void Stop();
  bool Stopping() const { return stopping_.load(); }
  // After Finished: the first fault, as FirstFault gives it; empty when the
  // file passed.
  const QString& Fault() const { return fault_; }
  // The last check was cut short by Stop before it ended.
  bool Interrupted() const { return interrupted_; }
  // The page cache the check had, in KiB.
  qint64 CacheKiB() const { return cacheKiB_; }

  // Called on the check's thread before each read of the file while a part
  // runs, when set (tests hold the check there: inside the part's one step).
  static std::function<void(const FileCheck&, Part)> WhileRunning;

  struct ReadStop;

 Q_SIGNALS:
  // Every page read back whole; the rest of the check goes on.
  void PagesChecked();
  void Finished();
  // The worker has returned; End follows on this object's thread (a signal,
  // as IndexBuild::Returned is).
  void Returned(QPrivateSignal);
  // The worker has read every page; EndOfPages follows here.
  void PagesRead(QPrivateSignal);

 private:
  void End(int run);
  void EndOfPages(int run);

  // Declared before the connection, which it outlives.
  std::unique_ptr<ReadStop> reads_;
  std::unique_ptr<Database> db_;
  WorkerStatement worker_;
  bool running_ = false, interrupted_ = false;
  int run_ = 0;                    // the check a queued end belongs to
  std::atomic<int> returned_{0};   // the check whose worker has returned
  std::atomic<int> pagesRead_{0};  // the check whose pages were read
  std::atomic<bool> stopping_{false};
  std::atomic<int> part_{-1};  // the Part under way, or -1
  QString fault_;
  qint64 cacheKiB_ = 0;
};

}  // namespace IntegrityCheck
