// The check of the current profile's segment map beside the window's turns
// (MapCheck), the rebuild in one call (AddSegments2DB) and the mark that
// says the map must be checked.
#include "model/SegmentMapCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "common/FileMethods.h"
#include "core/ChunkSizer.h"
#include "core/CommitBeside.h"
#include "core/CooperativeTask.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/TaskState.h"
#include "core/WorkerStatement.h"
#include "model/SegmentMapBuild.h"

namespace {

// The map must be checked: at the start, and after each SegmentMapOutdated.
// The mark listens from its first use; until then it holds its first value,
// which a signal would set again.
bool& Mark() {
  static bool marked = true;
  static const bool listening = [] {
    QObject::connect(&App().Events(), &ProjectEvents::SegmentMapOutdated, [] { marked = true; });
    return true;
  }();
  Q_UNUSED(listening);
  return marked;
}

// The connection the map may be written on now, or null: a project that
// cannot be written shows the map it holds.
Database* Writable() { return App().ReadOnly ? nullptr : OpenDb(); }

// The check of the current profile's map, a slice at a time with the event
// loop between: the links are read in parts sized by the time the last one
// took, a map that changed is written in one slice, and its commit runs
// beside the window, a later slice finding it returned. It claims the stale
// mark as it starts: a change of the links meanwhile marks the map stale
// again, and the check reads them afresh. What waits for its end (a page
// that reads the map next) runs after it, in a turn of its own.
class MapCheck final : public QObject {
 public:
  // What waits for the check's end, and where it was asked.
  struct Waiter {
    QPointer<QObject> context;
    Database* db;
    quint64 closes;
    std::function<void()> then;
  };

 private:
  // The map's write and its commit beside the window.
  struct Commit {
    std::unique_ptr<MapBuild> build;
    Transaction tx;
    WorkerStatement worker;
    QString said;  // the status line before
    std::unique_ptr<TaskList::Hold> hold;
    explicit Commit(Database& db) : tx(db) {}
  };

 public:
  MapCheck() : QObject(QCoreApplication::instance()) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Slice(); });
  }

  // Its connection closes: the open read goes first, and what waited for
  // the check is dropped, as is what waits in a turn not yet run.
  void Closing(sqlite3* handle) {
    if (Database* open = Db().get(); open && open->Handle() == handle) ++closes_;
    if (!db_ || db_->Handle() != handle) return;
    if (commit_) EndCommit(false);
    Stop();
    // The connection goes with its project; a later close must not read it.
    db_ = nullptr;
  }

  bool Running() const { return Live() != nullptr; }
  bool Checks(const std::shared_ptr<Profile>& p) const { return Live() && Live()->Of()->Id == p->Id; }

  void Start(const std::shared_ptr<Profile>& profile) {
    // Read again from the start, the check goes on for those who wait.
    std::vector<Waiter> waiting;
    if (build_ && Checks(profile) && Writable() == db_) waiting = std::exchange(waiters_, {});
    Stop();
    waiters_ = std::move(waiting);
    db_ = Writable();
    build_ = std::make_unique<MapBuild>(profile);
    Mark() = false;
    part_ = ChunkSizer(kFirstLinks, kFewestLinks, kMostLinks);
    // A connection lent to a statement beside the window opens the read in
    // the first slice that finds it back.
    prepared_ = !db_->IsLent();
    if (prepared_ && !build_->Prepare(*db_)) {
      Fail();
      return;
    }
    timer_.start(0);
  }

  // Ends the check where it stands; the map stays to be checked. A commit
  // beside the window is waited for first, and the check ends with it.
  // What waited for the end is dropped, or given to the caller.
  void Stop() { TakeWaiters(); }
  std::vector<Waiter> TakeWaiters() {
    if (commit_) EndCommit(true);
    std::vector<Waiter> waiting = std::exchange(waiters_, {});
    if (!build_) return waiting;
    timer_.stop();
    build_.reset();
    Mark() = true;
    return waiting;
  }

  // Runs the next slice now; true while the check goes on.
  bool Step() {
    timer_.stop();
    Slice();
    return Running();
  }

  // then runs once the check of profile has ended, in a turn of its own;
  // at once when no check of it is under way.
  void Await(QObject* context, const std::shared_ptr<Profile>& profile, std::function<void()> then) {
    if (!profile || !Checks(profile)) {
      then();
      return;
    }
    for (Waiter& w : waiters_) {
      if (w.context != context) continue;
      w.then = std::move(then);
      return;
    }
    waiters_.push_back({context, db_, closes_, std::move(then)});
  }

  // Queues what waited, each to run if the project it was asked on is
  // still the one open.
  void Tell(std::vector<Waiter> waiting) {
    for (Waiter& w : waiting) {
      if (!w.context) continue;
      QTimer::singleShot(0, w.context, [this, w = std::move(w)] {
        if (OpenDb() == w.db && closes_ == w.closes) w.then();
      });
    }
  }

 private:
  // The first part is small: on a large project every link read is a page
  // read of its segment, and the list's first rows wait behind it.
  static constexpr size_t kFirstLinks = 200, kFewestLinks = 50, kMostLinks = 200000;

  const MapBuild* Live() const { return build_ ? build_.get() : commit_ ? commit_->build.get() : nullptr; }

  // Waits are looked at often while someone waits for the end.
  void Wait() { timer_.start(waiters_.empty() ? kWaitMillis : kHurriedMillis); }

  void Slice() {
    if (commit_) {
      if (!commit_->worker.Returned()) {
        timer_.start(kPollMillis);
        return;
      }
      EndCommit(true);
      return;
    }
    if (!build_) return;
    if (!db_ || Writable() != db_) {
      Stop();
      return;
    }
    // The connection is lent to a commit beside the window.
    if (db_->IsLent()) {
      Wait();
      return;
    }
    if (!prepared_) {
      prepared_ = true;
      if (!build_->Prepare(*db_)) return Fail();
    }
    if (!build_->LinksRead()) {
      QElapsedTimer took;
      took.start();
      const size_t n = part_.Size();
      switch (build_->ReadLinks(n)) {
        case MapBuild::Read::Failed: Fail(); return;
        case MapBuild::Read::More:
          part_.Took(n, took.nsecsElapsed());
          timer_.start(0);
          return;
        case MapBuild::Read::Done: break;
      }
    }
    if (Mark()) {
      // The links changed while they were read: read them again.
      const std::shared_ptr<Profile> profile = build_->Of();
      Start(profile);
      return;
    }
    // Someone else's transaction is open between its steps: the map is
    // written after it, never inside it.
    if (db_->TransactionDepth() > 0) {
      Wait();
      return;
    }
    std::unique_ptr<MapBuild> build = std::move(build_);
    build->Build();
    switch (build->Compare(*db_)) {
      case MapBuild::Stored::Failed: return Failed(*build);
      case MapBuild::Stored::Current: return End(*build, false);
      case MapBuild::Stored::Stale: break;
    }
    if (App().OwnWritesWait()) {
      build_ = std::move(build);
      Wait();
      return;
    }
    auto commit = std::make_unique<Commit>(*db_);
    if (!commit->tx.IsActive() || !build->Write(*db_)) {
      // Another connection holds the file's write lock: the map is
      // written once it lets go, as after the build.
      if (db_->LastError().code == SQLITE_BUSY) {
        commit->tx.Rollback();
        build_ = std::move(build);
        Wait();
        return;
      }
      return Failed(*build);
    }
    // With a task under way or the project held, the commit runs in place.
    if (!MayCommitBeside(*db_)) {
      if (!commit->tx.Commit()) return Failed(*build);
      return End(*build, true);
    }
    // The status line says the commit while it runs, then what it said
    // before; the menu commands wait for it, as for a task's commit.
    MainHooks& main = App().Main();
    commit->said = main.StatusText();
    commit->hold = std::make_unique<TaskList::Hold>(TaskList::Hold::Kind::Commit);
    main.SetStatus(CooperativeTask::SavingStatus(QStringLiteral("Segment map")));
    commit->build = std::move(build);
    // Only the worker touches the transaction until it has returned.
    commit->worker.Start(*db_, [tx = &commit->tx](Database&) { return tx->Commit(); });
    commit_ = std::move(commit);
    timer_.start(kPollMillis);
  }

  // The commit beside the window has returned, or is waited for now; tell:
  // the check ends with it (not while its connection closes).
  void EndCommit(bool tell) {
    const bool committed = commit_->worker.Wait();
    std::unique_ptr<Commit> commit = std::move(commit_);
    MainHooks& main = App().Main();
    main.SetStatus(QString());
    commit->hold.reset();
    if (main.StatusText().isEmpty() && !commit->said.isEmpty()) main.SetStatus(commit->said);
    if (!tell) {
      Mark() = true;
      return;
    }
    if (!committed) return Failed(*commit->build);
    End(*commit->build, true);
  }

  void End(const MapBuild& build, bool wrote) {
    build.SayRebuilt(wrote);
    Tell(std::exchange(waiters_, {}));
  }

  void Fail() {
    std::unique_ptr<MapBuild> build = std::move(build_);
    Failed(*build);
  }
  void Failed(const MapBuild& build) {
    timer_.stop();
    FileMethods::myDatabaseException(QStringLiteral("AddSegments2DB"), db_->LastError(), false);
    Mark() = true;
    if (build.LinksRead()) build.SayRebuilt(false);
    Tell(std::exchange(waiters_, {}));
  }

  static constexpr int kWaitMillis = 50, kHurriedMillis = 10, kPollMillis = 10;
  QTimer timer_;
  Database* db_ = nullptr;
  std::unique_ptr<MapBuild> build_;
  bool prepared_ = false;
  std::unique_ptr<Commit> commit_;
  std::vector<Waiter> waiters_;
  quint64 closes_ = 0;  // closes of the project's connection
  ChunkSizer part_{kFirstLinks, kFewestLinks, kMostLinks};
};

MapCheck& Check() {
  // The check is owned by the application object: it ends with the event
  // loop it runs on. The pointer to it is never destroyed, as the project's
  // connection may close, and its listener read the pointer, while the
  // program's statics end.
  static auto* check = new QPointer<MapCheck>;
  static const bool listening = [] {
    Database::OnClosing([](sqlite3* handle) {
      if (*check) (*check)->Closing(handle);
    });
    return true;
  }();
  Q_UNUSED(listening);
  if (!*check) *check = new MapCheck;
  return **check;
}

}  // namespace

namespace MatchMethods {

bool AddSegments2DB(const std::shared_ptr<Profile>& profile) {
  if (!profile) {
    Mark() = false;
    return false;
  }
  Database* writable = Writable();
  if (!writable) return false;
  // The map is written after the check or the build beside the window.
  if (App().OwnWritesWait()) {
    CheckSegmentMap(profile);
    return false;
  }
  // A check under way reads the same links: this call reads them afresh,
  // and what waited for the check's end waits for this one's.
  struct Handover {
    std::vector<MapCheck::Waiter> waiting = Check().TakeWaiters();
    ~Handover() { Check().Tell(std::move(waiting)); }
  } handover;
  Database& db = *writable;
  MapBuild build(profile);
  auto fail = [&] {
    FileMethods::myDatabaseException(QStringLiteral("AddSegments2DB"), db.LastError(), false);
    if (build.LinksRead()) build.SayRebuilt(false);
    return false;
  };
  if (!build.Prepare(db) || build.ReadLinks(std::numeric_limits<size_t>::max()) != MapBuild::Read::Done) return fail();
  build.Build();
  bool wrote = false;
  switch (build.Compare(db)) {
    case MapBuild::Stored::Failed: return fail();
    case MapBuild::Stored::Current: break;
    case MapBuild::Stored::Stale: {
      Transaction t(db);
      if (!t.IsActive() || !build.Write(db) || !t.Commit()) return fail();
      wrote = true;
      break;
    }
  }
  // Only a complete rebuild makes the map current.
  Mark() = false;
  build.SayRebuilt(wrote);
  return true;
}

bool CheckSegmentMap(const std::shared_ptr<Profile>& profile) {
  MapCheck& check = Check();
  if (!profile || profile->Id <= 0 || !Writable()) return false;
  if (check.Checks(profile)) return true;
  if (!Mark() && !check.Running()) return false;
  check.Start(profile);
  return check.Checks(profile);
}

bool SegmentMapChecking() { return Check().Running(); }

void StopSegmentMapCheck() { Check().Stop(); }

bool SegmentMapStale() { return Mark() || Check().Running(); }

bool SegmentMapMarked() { return Mark(); }

void ClearSegmentMapMark() { Mark() = false; }

bool StepSegmentMapCheck() { return Check().Running() && Check().Step(); }

void AfterSegmentMapCheck(QObject* context, const std::shared_ptr<Profile>& profile, std::function<void()> then) {
  Check().Await(context, profile, std::move(then));
}

}  // namespace MatchMethods
