// The key reset and the ahnentafel routines: locks, place names and trees
// without parents. Each writes as sets or by prepared id inside the
// runner's transaction, so a failed read stops and rolls back instead of
// passing for "nothing found".

#include <QHash>

#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/RoutineSupport.h"

namespace MaintenanceRoutines {

namespace {

// Counts the rows looked at, then changes them with one statement run over
// a window of the table's ids at a time (its last two values), so that no
// step writes the whole table. The count stands for every row, as a
// row-by-row pass would report it.
class CountThenUpdate : public MaintenanceRoutine {
 public:
  CountThenUpdate(QString countSql, QString table, QString updateSql, Params params = {})
      : countSql_(std::move(countSql)),
        table_(std::move(table)),
        updateSql_(std::move(updateSql)),
        params_(std::move(params)) {}

  void Begin(MaintenanceRunner& run) override {
    if (!ReadCount(run, countSql_, &total_)) return;
    run.TotalRecords = total_;
    if (total_ < 1) return;
    run.ProgressUpdate();
    update_ = Db()->Prepare(updateSql_);
    if (run.Check(update_.IsValid())) windows_.Open(run, table_, QStringLiteral("Id"));
  }
  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (total_ < 1) return true;
    while (!windows_.Done()) {
      if (run.SliceOver(slice)) return false;
      windows_.Next();
      const qint64 started = slice.nsecsElapsed();
      const int n = static_cast<int>(params_.size());
      update_.Reset();
      if (!run.Check(update_.BindAll(params_) && update_.Bind(n + 1, windows_.Lo()) &&
                     update_.Bind(n + 2, windows_.Hi()) && update_.Execute()))
        return true;
      windows_.Took(slice.nsecsElapsed() - started);
    }
    const qint64 rate = run.ProgressRate < 1 ? 1 : run.ProgressRate;
    run.Progress = total_;
    run.ProgressValue += static_cast<double>(total_ / rate);
    return true;
  }

 private:
  QString countSql_, table_, updateSql_;
  Params params_;
  qint64 total_ = 0;
  Statement update_;
  KeyWindows windows_;
};

// A relative's ahnentafel is its Seq 1 row.
const QString kSeqOneCount = QStringLiteral("SELECT count(*) FROM Ahnentafels WHERE Seq = 1");

std::unique_ptr<MaintenanceRoutine> MakeLock(bool locked) {
  return std::make_unique<CountThenUpdate>(
      kSeqOneCount, QStringLiteral("Relatives"),
      // The window's trees from the index of Seq 1 rows, each relative found
      // by its key: a probe of that index for every relative in the window
      // took twice the plain statement's time.
      QStringLiteral("UPDATE Relatives SET AhnentafelLocked = ? WHERE Id IN "
                     "(SELECT RelativeId FROM Ahnentafels WHERE Seq = 1 AND RelativeId > ? AND RelativeId <= ?)"),
      Params{locked});
}

// Trees with neither a father (Seq 2) nor a mother (Seq 3): every row of the
// tree goes and the relative is unlocked.
class TreesWithoutParents : public CollectThenApply {
 public:
  void Begin(MaintenanceRunner& run) override {
    run.ProgressRate = 10;
    if (!delTree_.Prepare(run, QStringLiteral("DELETE FROM Ahnentafels WHERE RelativeId = ?"))) return;
    if (!unlock_.Prepare(run, QStringLiteral("UPDATE Relatives SET AhnentafelLocked = 0 WHERE Id = ?"))) return;
    // A window of relatives at a time: where every tree has parents the
    // read finds nothing.
    read_.OpenWindowed(run,
                       QStringLiteral("SELECT DISTINCT a.RelativeId FROM Ahnentafels a WHERE a.Seq = 1 AND NOT EXISTS "
                                      "(SELECT 1 FROM Ahnentafels p WHERE p.RelativeId = a.RelativeId "
                                      "AND p.Seq IN (2, 3)) AND a.RelativeId > ? AND a.RelativeId <= ? "
                                      "ORDER BY a.RelativeId"),
                       {}, QStringLiteral("Ahnentafels"), QStringLiteral("RelativeId"));
  }

 protected:
  bool Apply(MaintenanceRunner& run, qint64 id) override {
    if (!delTree_.Run(id)) return false;
    // Only a tree that was removed is counted.
    if (Db()->Changes() < 1) return true;
    if (!unlock_.Run(id)) return false;
    run.Count();
    return true;
  }

 private:
  ById delTree_, unlock_;
};

// Every place of every row in the standard form; only the rows whose places
// change are written. A row counts once it is done: an unchanged row when
// it is read, a changed one when its write is, so a stop shows how many
// rows are in the standard form.
class LocationNames : public MaintenanceRoutine {
 public:
  void Begin(MaintenanceRunner& run) override {
    if (!ReadCount(run, QStringLiteral("SELECT count(*) FROM Ahnentafels"), &total_)) return;
    run.TotalRecords = total_;
    if (total_ < 1) return;
    run.ProgressUpdate();
    write_ = Db()->Prepare(
        QStringLiteral("UPDATE Ahnentafels SET BirthPlace = ?, MarriagePlace = ?, DeathPlace = ? WHERE Id = ?"));
    if (!run.Check(write_.IsValid())) return;
    read_.Open(run, QStringLiteral("SELECT Id, BirthPlace, MarriagePlace, DeathPlace FROM Ahnentafels"));
  }
  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (total_ < 1) return true;
    if (!read_done_) {
      if (!read_.Read(run, slice, [&](Statement& st) {
            if (!Judge(st)) run.Count();
          }))
        return false;
      if (run.Failed()) return true;
      read_done_ = true;
    }
    while (next_ < changes_.size()) {
      if (run.SliceOver(slice)) return false;
      const Change& c = changes_[next_++];
      write_.Reset();
      if (!run.Check(write_.BindAll({c.places[0], c.places[1], c.places[2], c.id}) && write_.Execute())) return true;
      run.Count();
    }
    return true;
  }

 private:
  struct Change {
    qint64 id;
    QString places[3];
  };
  // True when the row has a place to rewrite (kept for the write phase).
  bool Judge(Statement& st) {
    Change c{st.Int(0), {}};
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
      const QString old = st.Text(i + 1);
      c.places[i] = std_.Of(old);
      if (old != c.places[i]) changed = true;
    }
    if (changed) changes_.push_back(std::move(c));
    return changed;
  }

  qint64 total_ = 0;
  bool read_done_ = false;
  SlicedRead read_;
  Statement write_;
  AhnentafelMethods::StdLocations std_;
  std::vector<Change> changes_;
  size_t next_ = 0;
};

}  // namespace

std::unique_ptr<MaintenanceRoutine> MakeResetPrimaryKeys() {
  return std::make_unique<CountThenUpdate>(QStringLiteral("SELECT count(*) FROM MatchKeys"),
                                           QStringLiteral("MatchKeys"),
                                           QStringLiteral("UPDATE MatchKeys SET isPrimaryKey = 1 "
                                                          "WHERE isPrimaryKey IS NOT 1 AND Id > ? AND Id <= ?"));
}
std::unique_ptr<MaintenanceRoutine> MakeLockAhnentafels() { return MakeLock(true); }
std::unique_ptr<MaintenanceRoutine> MakeUnlockAhnentafels() { return MakeLock(false); }
std::unique_ptr<MaintenanceRoutine> MakeRemoveAhnentafelsWithoutParents() {
  return std::make_unique<TreesWithoutParents>();
}
std::unique_ptr<MaintenanceRoutine> MakeCleanUpAhnentafelLocationNames() { return std::make_unique<LocationNames>(); }

}  // namespace MaintenanceRoutines
