// The shared-match routines: conversion of the old format, removal of
// unlinked segments and of shared matches, the wrong-side removal and the
// recalculation of the shared-cM totals.

#include <QHash>
#include <QVector>

#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/OwnRelatives.h"
#include "model/SourceMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/RoutineSupport.h"

namespace MaintenanceRoutines {

namespace {

// The keep-maximum write of a pair: lower id first, source 0 when the
// sources differ. A pair of one relative (or of -1) is refused, which is no
// failure.
bool KeepMaximum(qint64 a, qint64 b, qint64 segments, double cms, double largest, qint64 source) {
  if (a == b || a == -1 || b == -1) return true;
  return ICWMethods::UpdateICW(a, b, segments, cms, largest, source, false);
}

class ConvertICWs : public MaintenanceRoutine {
 public:
  void Begin(MaintenanceRunner& run) override {
    run.Progress = 0;
    run.ProgressRate = 1000;
    const std::optional<OwnRelatives::Map> own = OwnRelatives::Read();
    if (!run.Check(own.has_value())) return;
    ownRelative_ = own->ByProfile(0);
    if (!delLinks_.Prepare(run, QStringLiteral("DELETE FROM ProfileToMatches WHERE MatchId = ?"))) return;
    if (!delOld_.Prepare(run, QStringLiteral("DELETE FROM Matches WHERE Id = ?"))) return;
    read_.Open(run, QStringLiteral("SELECT Id, RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, "
                                   "LargestSegment FROM Matches WHERE Chr = 0"));
  }

  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    while (!run.Failed()) {
      switch (phase_) {
        case ReadOld:
          if (!read_.Read(run, slice, [this](Statement& st) {
                rows_.push_back({st.Int(0), st.Int(1), st.Int(2), st.Int(3), st.Double(4), st.Int(5), st.Double(6)});
              }))
            return false;
          phase_ = WriteOld;
          break;
        case WriteOld:
          for (; next_ < rows_.size(); ++next_) {
            if (run.SliceOver(slice)) return false;
            // Old rows of one pair, in either order, become its one row; the
            // keep-maximum write makes their order immaterial.
            const Row& r = rows_[next_];
            if (!run.Check(KeepMaximum(r.a, r.b, r.segments, r.cms, r.largest, r.source) && delLinks_.Run(r.id) &&
                           delOld_.Run(r.id)))
              return true;
            run.Count();
          }
          rows_.clear();
          next_ = 0;
          read_.Open(run, QStringLiteral("SELECT p.RelativeId, p.ProfileId, p.Segments, p.DNAShared, p.LargestSegment, "
                                         "r.DataSource FROM ProfileToRelative p LEFT OUTER JOIN Relatives r "
                                         "ON r.Id = p.RelativeId ORDER BY p.Id"));
          phase_ = ReadLinks;
          break;
        case ReadLinks:
          if (!read_.Read(run, slice, [this](Statement& st) {
                // The profile's own relative stands for the profile.
                rows_.push_back({st.Int(1), st.Int(0), ownRelative_.value(st.Int(1), -1), st.Int(5), st.Double(3),
                                 st.Int(2), st.Double(4)});
              }))
            return false;
          phase_ = WriteLinks;
          break;
        case WriteLinks:
          for (; next_ < rows_.size(); ++next_) {
            if (run.SliceOver(slice)) return false;
            // A row of an unknown profile is passed over and counted, as refused pairs are.
            const Row& r = rows_[next_];
            if (!run.Check(KeepMaximum(r.a, r.b, r.segments, r.cms, r.largest, r.source))) return true;
            run.Count();
          }
          return true;
      }
    }
    return true;
  }

 private:
  enum Phase { ReadOld, WriteOld, ReadLinks, WriteLinks };
  struct Row {
    qint64 id;  // the old row; the profile for a link row
    qint64 a, b, source;
    double cms;
    qint64 segments;
    double largest;
  };
  Phase phase_ = ReadOld;
  QHash<qint64, qint64> ownRelative_;
  SlicedRead read_;
  ById delLinks_, delOld_;
  std::vector<Row> rows_;
  size_t next_ = 0;
};

class RemoveAllTriangICWs : public CollectThenApply {
 public:
  void Begin(MaintenanceRunner& run) override {
    // The linked segments are read a slice at a time, in index order, and
    // kept for the candidates' read.
    linked_.Open(run,
                 QStringLiteral("SELECT MatchId FROM ProfileToMatches WHERE MatchId IS NOT NULL ORDER BY MatchId"));
  }
  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (!counted_) {
      if (!linked_.Read(run, slice, [this](Statement& st) {
            const qint64 id = st.Int(0);
            if (linkedIds_.empty() || id != linkedIds_.back()) linkedIds_.push_back(id);
          }))
        return false;
      if (run.Failed()) return true;
      counted_ = true;
      run.TotalRecords = static_cast<qint64>(linkedIds_.size());
      // Without any link every segment would go: nothing is deleted then.
      if (linkedIds_.empty()) return true;
      run.ProgressUpdate();
      // The unlinked rows of a range of ids, a chunk of the read's ids at a
      // time: one set delete per chunk runs as fast as the whole-table one,
      // where a list of ids runs at half its speed.
      if (!del_.Prepare(run, QStringLiteral("DELETE FROM Matches WHERE Id BETWEEN ? AND ? AND NOT EXISTS "
                                            "(SELECT 1 FROM ProfileToMatches p WHERE p.MatchId = Matches.Id)")))
        return true;
      // Every segment in id order, set against the linked ids as it comes:
      // each step gives one row, so a slice can end between any two
      // segments (a read that tested the links itself passed over every
      // linked segment of a window in one step, and looked each one up).
      if (!read_.Open(run, QStringLiteral("SELECT Id FROM Matches ORDER BY Id"))) return true;
    }
    return CollectThenApply::Step(run, slice);
  }

 protected:
  void Collect(Statement& st) override {
    const qint64 id = st.Int(0);
    while (nextLinked_ < linkedIds_.size() && linkedIds_[nextLinked_] < id) ++nextLinked_;
    if (nextLinked_ < linkedIds_.size() && linkedIds_[nextLinked_] == id) return;
    ids_.push_back(id);
  }
  void Collected(MaintenanceRunner& run) override {
    (void)run;
    std::vector<qint64>().swap(linkedIds_);
  }
  bool Apply(MaintenanceRunner& run, qint64 id) override { return ApplyChunk(run, &id, 1); }
  size_t ChunkSize() const override { return ByIdChunk::kSize; }
  bool ApplyChunk(MaintenanceRunner& run, const qint64* ids, size_t n) override {
    // The read gave the ids in ascending order.
    if (!del_.Run2(ids[0], ids[n - 1])) return false;
    for (int i = Db()->Changes(); i > 0; --i) run.Count();
    return true;
  }

 private:
  struct Range {
    bool Prepare(MaintenanceRunner& run, const QString& sql) {
      st = Db()->Prepare(sql);
      return run.Check(st.IsValid());
    }
    bool Run2(qint64 from, qint64 to) {
      st.Reset();
      return st.Bind(1, from) && st.Bind(2, to) && st.Execute();
    }
    Statement st;
  };

  SlicedRead linked_;
  bool counted_ = false;
  std::vector<qint64> linkedIds_;  // ascending, each once
  size_t nextLinked_ = 0;
  Range del_;
};

class RemoveICWs : public CollectThenApply {
 public:
  void Begin(MaintenanceRunner& run) override {
    all_ = run.ans;
    if (!del_.Prepare(run, QStringLiteral("DELETE FROM ICWs WHERE Id = ?"))) return;
    read_.Open(run, QStringLiteral("SELECT Id, MatchSource FROM ICWs"));
  }

 protected:
  void Collect(Statement& st) override {
    if (all_) {
      ids_.push_back(st.Int(0));
      return;
    }
    const qint64 source = st.Int(1);
    auto it = passes_.find(source);
    // "Combined" (0) is never looked up: its rows pass.
    if (it == passes_.end())
      it = passes_.insert(source, source == 0 || !SourceMethods::NoSegmentData(static_cast<int>(source)));
    if (*it) ids_.push_back(st.Int(0));
  }
  void Collected(MaintenanceRunner& run) override {
    if (ids_.empty()) return;
    run.TotalRecords = static_cast<qint64>(ids_.size());
    run.ProgressUpdate();
  }
  bool Apply(MaintenanceRunner& run, qint64 id) override {
    if (!del_.Run(id)) return false;
    run.Count();
    return true;
  }

 private:
  bool all_ = false;
  QHash<qint64, bool> passes_;
  ById del_;
};

class RemoveICWsNotOnSegment : public CollectThenApply {
 public:
  void Begin(MaintenanceRunner& run) override {
    run.ProgressRate = 10;
    run.ProgressUpdate();
    read_.Open(run, QStringLiteral("SELECT Id, isProfileRelative, DataSource FROM Relatives ORDER BY Id"));
  }

 protected:
  void Collect(Statement& st) override {
    if (FieldValue(st.ColumnValue(1)).BooleanValue()) return;
    const qint64 source = st.Int(2);
    if (source != 0 && SourceMethods::HasSegmentData(static_cast<int>(source))) ids_.push_back(st.Int(0));
  }
  bool Apply(MaintenanceRunner& run, qint64 id) override {
    Database& db = *Db();
    db.ClearError();
    const int partners = ICWMethods::RemoveICWsNotShared(id);
    // It reports and swallows its own errors: a failure is its last word.
    if (db.LastFailed()) return false;
    if (partners > 0) run.Count();
    return true;
  }
};

class RemoveICWsOnWrongSide : public MaintenanceRoutine {
 public:
  void Begin(MaintenanceRunner& run) override {
    run.ProgressRate = 10;
    run.ProgressUpdate();
    const qint64 profileId = Profile::IdOf(run.RunProfile);
    if (profileId < 0) {
      phase_ = Done;
      return;
    }
    if (!del_.Prepare(run, QStringLiteral("DELETE FROM ICWs WHERE Id = ?"))) return;
    read_.Open(run, QStringLiteral("SELECT RelativeId, Side FROM ProfileToRelative WHERE ProfileId = ? ORDER BY Id"),
               {profileId});
  }

  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    while (!run.Failed()) {
      switch (phase_) {
        case ReadSides:
          if (!read_.Read(run, slice, [this](Statement& st) {
                const qint64 r = st.Int(0);
                if (!order_.contains(r)) {
                  order_.insert(r, static_cast<int>(relatives_.size()));
                  side_.insert(r, st.Text(1));
                }
                relatives_.push_back(r);
              }))
            return false;
          // No index serves the source: a window of ids at a time.
          read_.OpenWindowed(run,
                             QStringLiteral("SELECT Id, RelativeId1, RelativeId2 FROM ICWs WHERE MatchSource = 5 "
                                            "AND Id > ? AND Id <= ?"),
                             {}, QStringLiteral("ICWs"), QStringLiteral("Id"));
          phase_ = ReadPairs;
          break;
        case ReadPairs:
          if (!read_.Read(run, slice, [this](Statement& st) { Judge(st.Int(0), st.Int(1), st.Int(2)); })) return false;
          phase_ = Delete;
          break;
        case Delete:
          // Each relative of the profile in turn, with the rows first met from it.
          for (; next_ < relatives_.size(); ++next_) {
            if (run.SliceOver(slice)) return false;
            for (qint64 id : byFirstEnd_.value(static_cast<int>(next_)))
              if (!run.Check(del_.Run(id))) return true;
            run.Count();
          }
          return true;
        case Done: return true;
      }
    }
    return true;
  }

 private:
  enum Phase { ReadSides, ReadPairs, Delete, Done };

  void Judge(qint64 id, qint64 a, qint64 b) {
    const QString sa = side_.value(a), sb = side_.value(b);
    const bool opposite = (sa == QLatin1String("M") && sb == QLatin1String("P")) ||
                          (sa == QLatin1String("P") && sb == QLatin1String("M"));
    if (!opposite) return;
    byFirstEnd_[std::min(order_.value(a), order_.value(b))].push_back(id);
  }

  Phase phase_ = ReadSides;
  SlicedRead read_;
  ById del_;
  std::vector<qint64> relatives_;  // the profile's link rows, in order
  QHash<qint64, int> order_;       // relative -> its first link row
  QHash<qint64, QString> side_;
  QHash<int, QVector<qint64>> byFirstEnd_;
  size_t next_ = 0;
};

class RecalcCMSbyProfile : public CollectThenApply {
 public:
  void Begin(MaintenanceRunner& run) override {
    read_.Open(run, QStringLiteral("SELECT DISTINCT RelativeId FROM ProfileToMatches"));
  }

  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (!collected_) {
      if (!read_.Read(run, slice, [this](Statement& st) { ids_.push_back(st.Int(0)); })) return false;
      if (run.Failed()) return true;
      collected_ = true;
      if (ids_.empty()) return true;
      run.TotalRecords = static_cast<qint64>(ids_.size());
      run.ProgressUpdate();
    }
    Database& db = *Db();
    while (next_ < ids_.size()) {
      if (run.SliceOver(slice)) return false;
      // A relative's pairs are as many as its segment partners: the group
      // follows the time and the pages the last one took.
      const size_t n = fit_.Take(run, std::min(group_.Size(), ids_.size() - next_));
      if (n == 0) return false;
      const QVector<qint64> group(ids_.begin() + static_cast<qsizetype>(next_),
                                  ids_.begin() + static_cast<qsizetype>(next_ + n));
      const qint64 started = slice.nsecsElapsed();
      db.ClearError();
      ICWMethods::SummarizeSharedCMSBatch(group);
      if (!run.Check(!db.LastFailed())) return true;
      group_.Took(n, slice.nsecsElapsed() - started);
      fit_.Took(run, n);
      for (size_t i = 0; i < n; ++i) run.Count();
      next_ += n;
    }
    return true;
  }

 protected:
  bool Apply(MaintenanceRunner&, qint64) override { return true; }

 private:
  static constexpr size_t kGroup = 20;
  ChunkSizer group_{ChunkSizer::kFirst, 1, kGroup};
  DirtFit fit_;
};

}  // namespace

std::unique_ptr<MaintenanceRoutine> MakeConvertICWs() { return std::make_unique<ConvertICWs>(); }
std::unique_ptr<MaintenanceRoutine> MakeRemoveAllTriangICWs() { return std::make_unique<RemoveAllTriangICWs>(); }
std::unique_ptr<MaintenanceRoutine> MakeRemoveICWs() { return std::make_unique<RemoveICWs>(); }
std::unique_ptr<MaintenanceRoutine> MakeRemoveICWsNotOnSegment() { return std::make_unique<RemoveICWsNotOnSegment>(); }
std::unique_ptr<MaintenanceRoutine> MakeRemoveICWsOnWrongSide() { return std::make_unique<RemoveICWsOnWrongSide>(); }
std::unique_ptr<MaintenanceRoutine> MakeRecalcCMSbyProfile() { return std::make_unique<RecalcCMSbyProfile>(); }

}  // namespace MaintenanceRoutines
