#pragma once
// The indexes that a file of an earlier version lacks, built beside the
// window on a connection of its own (opened keyed as the project is, its
// sorts in temporary files beside the project), one statement at a time.
// Each CREATE INDEX commits on its own, so a build cut short by a close or a
// kill loses nothing: the next open finds what is still missing and builds
// only that. Before them, when asked, the GEDmatch kits an earlier version
// stored as typed are brought into their one form (KitKeys::StoreInOneForm,
// one transaction). The file's schema mark is written after the last
// statement, never before every step has run.

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "core/ConnectionBeside.h"

// A ConnectionBeside; its failure is the engine's error of the statement
// that failed.
class IndexBuild : public ConnectionBeside {
  Q_OBJECT

 public:
  // The build's page cache at most. Its sorts take as much again, and both
  // sit beside the window's own lists and cache while the pages read.
  static constexpr qint64 kMostCacheKiB = 64 * 1024;
  // The build's page cache for a file of this size.
  static qint64 CacheKiB(qint64 fileBytes);

  explicit IndexBuild(QObject* parent = nullptr);
  // Stops a build under way.
  ~IndexBuild() override;

  // The step of the kits, as WhileRunning names it.
  static constexpr int kKitStep = -2;

  // Brings the kits of the source kitSource into their one form (none when
  // negative), runs the statements in order, then sets the schema mark
  // (PRAGMA user_version) to mark; false while a build runs. A stop undoes
  // the step under way.
  bool Start(const QString& path, const QString& key, const QStringList& statements, int mark, qint64 kitSource = -1);
  // How many statements have run to their end.
  int Done() const { return done_.load(); }
  // The kits are in their one form in the file (committed), or none were asked.
  bool KitsDone() const { return kitsDone_.load(); }

  // Called once per statement on the build's thread while it runs, holding
  // the file's write lock, when set (tests hold the build there); for the
  // kits' step (kKitStep) once its writes are made, before their commit.
  static std::function<void(const IndexBuild&, int statement)> WhileRunning;

 protected:
  void Body(Database& db) override;
  void OnSteps() override;
  void BeforeClose(Database& db) override;

 private:
  QStringList statements_;
  int mark_ = 0;
  qint64 kitSource_ = -1;
  std::atomic<bool> kitsDone_{false};
  qint64 cacheKiB_ = 0;
  std::atomic<int> done_{0};
  int current_ = -1, held_ = -1;  // the statement under way, and the last one held
};
