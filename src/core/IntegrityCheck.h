#pragma once
// The checks of every page of a project file, and the signs that the last
// session on a file did not end with the file closed.

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "core/ConnectionBeside.h"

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

// The whole check of a project run beside the window (a ConnectionBeside),
// with a page cache sized to the file (within kMostCacheKiB). It reads one
// snapshot of the file, first its pages (the quick check), then the whole:
// commits of other connections meanwhile neither wait for it in WAL mode nor
// change what it sees. A stop ends it at its next read of the file or its
// next steps, also inside the walk of a b-tree that the engine makes in one
// step. Its failure is the first fault, as FirstFault gives it (the engine's
// code, or SQLITE_CORRUPT for a fault the check names).
class FileCheck : public ConnectionBeside {
  Q_OBJECT

 public:
  static constexpr qint64 kMostCacheKiB = 256 * 1024;
  // The part of the check under way (Open: its connection's first reads).
  enum class Part { Pages, Whole, Open };

  explicit FileCheck(QObject* parent = nullptr);
  // Stops a check under way.
  ~FileCheck() override;

  // Starts the check; false while one runs.
  bool Start(const QString& path, const QString& key);
  // The page cache the check has, in KiB.
  qint64 CacheKiB() const { return cacheKiB_; }

  // Called on the check's thread before each read of the file while a part
  // runs, when set (tests hold the check there: inside the part's one step).
  static std::function<void(const FileCheck&, Part)> WhileRunning;

  struct ReadStop;

 Q_SIGNALS:
  // Every page read back whole; the rest of the check goes on.
  void PagesChecked();

 protected:
  void Body(Database& db) override;
  void Heard() override;
  // Closed last, it would fold the WAL on the window's thread.
  void BeforeStoppedClose(Database& db) override { db.LeaveWalAtClose(); }

 private:
  // The connection through it is closed at the end, at a stop and by the
  // destructor's stop, before it goes.
  std::unique_ptr<ReadStop> reads_;
  std::atomic<int> pagesRead_{0};  // the check whose pages were read
  int pagesSaid_ = 0;              // the check whose PagesChecked came
  std::atomic<int> part_{-1};      // the Part under way, or -1
  qint64 cacheKiB_ = 0;
};

// The first read of a file whose WAL a killed session left rebuilds the
// WAL's index from the whole WAL, so it grows with it. This connection makes
// that read on its worker and then stays open, keeping the index made for
// the window's own connection, until Stop. Read follows once, when the read
// has ended or failed.
class WalIndexRead : public ConnectionBeside {
  Q_OBJECT

 public:
  explicit WalIndexRead(QObject* parent = nullptr) : ConnectionBeside(parent) {}
  ~WalIndexRead() override { Stop(); }

  bool Start(const QString& path, const QString& key);

 Q_SIGNALS:
  void Read();

 protected:
  void Body(Database& db) override;
  void Heard() override;
  // Its close folds nothing: the WAL is the check's to read.
  void BeforeClose(Database& db) override { db.LeaveWalAtClose(); }
  void BeforeStoppedClose(Database& db) override { db.LeaveWalAtClose(); }

 private:
  bool said_ = false;
};

}  // namespace IntegrityCheck
