// The check of the current profile's segment map beside the window's turns
// (MapCheck), the rebuild in one call (AddSegments2DB) and the mark that
// says the map must be checked.
#include "model/SegmentMapCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <limits>

#include <sqlite3.h>

#include "common/FileMethods.h"
#include "core/ChunkSizer.h"
#include "core/CommitBeside.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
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
// took, and a map that changed is written in one slice and committed beside
// the window. It claims the stale mark as it starts: a change of the links
// meanwhile marks the map stale again, and the check reads them afresh.
class MapCheck final : public QObject {
 public:
  MapCheck() : QObject(QCoreApplication::instance()) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Slice(); });
  }

  // Its connection closes: the open read goes first.
  void Closing(sqlite3* handle) {
    if (build_ && db_ && db_->Handle() == handle) Stop();
  }

  bool Running() const { return build_ != nullptr; }
  bool Checks(const std::shared_ptr<Profile>& p) const { return build_ && build_->Of()->Id == p->Id; }

  void Start(const std::shared_ptr<Profile>& profile) {
    Stop();
    db_ = Writable();
    build_ = std::make_unique<MapBuild>(profile);
    Mark() = false;
    part_ = ChunkSizer(kFirstLinks, kFewestLinks, kMostLinks);
    if (!build_->Prepare(*db_)) {
      Fail();
      return;
    }
    timer_.start(0);
  }

  // Ends the check where it stands; the map stays to be checked.
  void Stop() {
    if (!build_) return;
    timer_.stop();
    build_.reset();
    Mark() = true;
  }

  // Runs the next slice now; true while the check goes on.
  bool Step() {
    timer_.stop();
    Slice();
    return Running();
  }

 private:
  // The first part is small: on a large project every link read is a page
  // read of its segment, and the list's first rows wait behind it.
  static constexpr size_t kFirstLinks = 200, kFewestLinks = 50, kMostLinks = 200000;

  void Slice() {
    Application& app = App();
    if (!build_) return;
    if (!db_ || Writable() != db_) {
      Stop();
      return;
    }
    // The connection is lent to a commit beside the window.
    if (db_->IsLent()) {
      timer_.start(kWaitMillis);
      return;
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
      timer_.start(kWaitMillis);
      return;
    }
    std::unique_ptr<MapBuild> build = std::move(build_);
    build->Build();
    bool wrote = false;
    switch (build->Compare(*db_)) {
      case MapBuild::Stored::Failed: return Failed(*build);
      case MapBuild::Stored::Current: break;
      case MapBuild::Stored::Stale: {
        if (app.OwnWritesWait()) {
          build_ = std::move(build);
          timer_.start(kWaitMillis);
          return;
        }
        Transaction t(*db_);
        if (!t.IsActive() || !build->Write(*db_)) {
          // Another connection holds the file's write lock: the map is
          // written once it lets go, as after the build.
          if (db_->LastError().code == SQLITE_BUSY) {
            t.Rollback();
            build_ = std::move(build);
            timer_.start(kWaitMillis);
            return;
          }
          return Failed(*build);
        }
        // The status line says the commit while it runs, then what it said before.
        MainHooks& main = App().Main();
        const QString said = main.StatusText();
        const bool committed = CommitBeside(t, QStringLiteral("Segment map"));
        if (main.StatusText().isEmpty() && !said.isEmpty()) main.SetStatus(said);
        if (!committed) return Failed(*build);
        wrote = true;
        break;
      }
    }
    build->SayRebuilt(wrote);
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
  }

  static constexpr int kWaitMillis = 50;
  QTimer timer_;
  Database* db_ = nullptr;
  std::unique_ptr<MapBuild> build_;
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
  // A check under way reads the same links: this call reads them afresh.
  Check().Stop();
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

void FinishSegmentMapCheck() {
  while (StepSegmentMapCheck()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace MatchMethods
