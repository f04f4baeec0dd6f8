// Segment pruning by the import minimums and the false-positive routine.

#include <QHash>
#include <QSet>

#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/Match.h"
#include "model/SegmentMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/RoutineSupport.h"

namespace MaintenanceRoutines {

namespace {

// Removes segments by id, each with every profile's link to it: first the
// links of every candidate, then the segments. A large deletion changes
// pages of every index of both tables, most of them in an order unrelated
// to the ids; one table at a time, the pages of one table's indexes share
// the page cache, where both tables' would outgrow it and each page would
// be read and written several times. A segment counts as its links go: a
// stop deletes the segments whose links went before the run ends.
class SegmentDeletion : public CollectThenApply {
 public:
  void Begin(MaintenanceRunner& run) override {
    if (!delLinks_.Prepare(run, QStringLiteral("DELETE FROM ProfileToMatches WHERE MatchId IN (%1)"))) return;
    if (!delSegment_.Prepare(run, QStringLiteral("DELETE FROM Matches WHERE Id IN (%1)"))) return;
    OpenRead(run);
  }

 protected:
  virtual void OpenRead(MaintenanceRunner& run) = 0;
  // The candidates of a condition on the segment rows, read a window of ids
  // at a time: a condition that few rows meet would otherwise hold one step
  // over the whole table. In id order, whatever index the condition could
  // use, so that a chunk's ids share the table's pages.
  void Open(MaintenanceRunner& run, const QString& select, const Params& params) {
    read_.OpenWindowed(run, select + QStringLiteral(" AND Id > ? AND Id <= ? ORDER BY Id"), params,
                       QStringLiteral("Matches"), QStringLiteral("Id"));
  }
  bool Apply(MaintenanceRunner& run, qint64 id) override { return ApplyChunk(run, &id, 1); }
  // One statement a chunk, so that the slice's time is checked between
  // statements: on a cold file a statement of scattered rows can wait a
  // long time on the disk, and a chunk of many of them held the window.
  size_t ChunkSize() const override { return ByIdChunk::kPerStatement; }
  int Passes() const override { return 2; }
  bool ApplyChunk(MaintenanceRunner& run, const qint64* ids, size_t n) override {
    if (Pass() == 1) return delSegment_.Run(ids, n);
    if (!delLinks_.Run(ids, n)) return false;
    for (size_t i = 0; i < n; ++i) run.Count();
    return true;
  }

  ByIdChunk delLinks_, delSegment_;
};

const UserOptions& Options() { return *App().Options; }

// The three routines with a total: every selected row counts toward it.
class CountedPruning : public SegmentDeletion {
 public:
  enum Kind { Cms, Snps, Length };
  explicit CountedPruning(Kind kind) : kind_(kind) {}

 protected:
  void OpenRead(MaintenanceRunner& run) override {
    // The database compares, so an empty value is never selected.
    switch (kind_) {
      case Cms:
        Open(run, QStringLiteral("SELECT Id, 1 FROM Matches WHERE Chr > 0 AND cMs < ?"),
             {static_cast<double>(Options().ImportCMS)});
        break;
      case Snps:
        Open(run, QStringLiteral("SELECT Id, SNPs FROM Matches WHERE Chr > 0 AND SNPs < ?"), {Options().ImportSNPs});
        break;
      case Length:
        Open(run, QStringLiteral("SELECT Id, 1 FROM Matches WHERE Chr > 0 AND EndPoint - StartPoint < ?"),
             {Options().ImportLength});
        break;
    }
  }
  void Collect(Statement& st) override {
    ++selected_;
    // A segment without a SNP count is spared, though it counts in the total.
    if (kind_ != Snps || st.Int(1) > 0) ids_.push_back(st.Int(0));
  }
  void Collected(MaintenanceRunner& run) override {
    run.TotalRecords = selected_;
    if (selected_ < 1) {
      ids_.clear();
      return;
    }
    run.ProgressUpdate();
  }

 private:
  Kind kind_;
  qint64 selected_ = 0;
};

class BelowMinimums : public SegmentDeletion {
 protected:
  void OpenRead(MaintenanceRunner& run) override {
    // An empty value reads as 0.
    Open(run,
         QStringLiteral("SELECT Id FROM Matches WHERE Chr > 0 AND (ifnull(cMs, 0) < ? OR "
                        "(ifnull(SNPs, 0) > 0 AND ifnull(SNPs, 0) < ?) OR "
                        "ifnull(EndPoint, 0) - ifnull(StartPoint, 0) < ?)"),
         {static_cast<double>(Options().ImportCMS), static_cast<double>(Options().ImportSNPs),
          static_cast<double>(Options().ImportLength)});
  }
};

// The current profile's links in one read, judged in memory with the
// profile map read once; then the changes in the links' order.
class FalsePositiveSegments : public MaintenanceRoutine {
 public:
  void Begin(MaintenanceRunner& run) override {
    hide_ = run.ans;
    if (!hide_) run.ProgressName = QStringLiteral("Segments Deleted");
    run.ProgressRate = 10;
    run.ProgressUpdate();
    const qint64 profileId = Profile::IdOf(run.RunProfile);
    if (profileId < 0) {
      done_ = true;
      return;
    }
    bool ok = true;
    profiles_ = MatchMethods::ToProfileRelativeMap(&ok);
    if (!run.Check(ok)) return;
    if (!setHidden_.Prepare(run, QStringLiteral("UPDATE ProfileToMatches SET isHidden = ? WHERE Id = ?"))) return;
    if (!hide_ && !delLinks_.Prepare(run, QStringLiteral("DELETE FROM ProfileToMatches WHERE MatchId = ?"))) return;
    if (!hide_ && !delSegment_.Prepare(run, QStringLiteral("DELETE FROM Matches WHERE Id = ?"))) return;
    read_.Open(run,
               QStringLiteral("SELECT p.Id, p.MatchId, p.isHidden, m.Id, m.Chr, m.RelativeId1, m.RelativeId2, "
                              "m.StartPoint, m.EndPoint FROM ProfileToMatches p LEFT OUTER JOIN Matches m "
                              "ON m.Id = p.MatchId WHERE p.ProfileId = ?"),
               {profileId});
  }

  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (done_) return true;
    if (!collected_) {
      if (!read_.Read(run, slice, [this](Statement& st) { Judge(st); })) return false;
      if (run.Failed()) return true;
      collected_ = true;
    }
    while (next_ < actions_.size()) {
      if (run.SliceOver(slice)) return false;
      const Action& a = actions_[next_++];
      if (!a.falsePositive) {
        if (!run.Check(Hidden(a.linkId, false))) return true;
      } else if (hide_) {
        if (!run.Check(Hidden(a.linkId, true))) return true;
        run.Count();
      } else if (!deleted_.contains(a.matchId)) {
        // A second link to a deleted segment finds no segment.
        deleted_.insert(a.matchId);
        if (!run.Check(delLinks_.Run(a.matchId) && delSegment_.Run(a.matchId))) return true;
        run.Count();
      }
    }
    return true;
  }

 private:
  struct Action {
    qint64 linkId, matchId;
    bool falsePositive;
  };

  void Judge(Statement& st) {
    const bool hidden = FieldValue(st.ColumnValue(2)).BooleanValue();
    // A link without its segment, or to an old-format row, is no false
    // positive: it is only shown again.
    const bool segment = !st.ColumnValue(3).isNull() && st.Int(4) > 0;
    const bool fp = segment && MatchMethods::isFalsePositive(static_cast<int>(st.Int(4)), st.Int(5), st.Int(6),
                                                             st.Double(7), st.Double(8), profiles_);
    if (fp || hidden) actions_.push_back({st.Int(0), st.Int(1), fp});
  }

  bool Hidden(qint64 linkId, bool hidden) { return setHidden_.Run2(hidden, linkId); }

  // ById with two values.
  struct TwoValues {
    bool Prepare(MaintenanceRunner& run, const QString& sql) {
      st = Db()->Prepare(sql);
      return run.Check(st.IsValid());
    }
    bool Run2(bool a, qint64 id) {
      st.Reset();
      return st.Bind(1, a) && st.Bind(2, id) && st.Execute();
    }
    Statement st;
  };

  bool hide_ = true;
  bool done_ = false;
  bool collected_ = false;
  QHash<qint64, qint64> profiles_;
  SlicedRead read_;
  TwoValues setHidden_;
  ById delLinks_, delSegment_;
  std::vector<Action> actions_;
  QSet<qint64> deleted_;
  size_t next_ = 0;
};

}  // namespace

std::unique_ptr<MaintenanceRoutine> MakeDeleteChrBelowMinCMS() {
  return std::make_unique<CountedPruning>(CountedPruning::Cms);
}
std::unique_ptr<MaintenanceRoutine> MakeDeleteChrBelowMinSNPS() {
  return std::make_unique<CountedPruning>(CountedPruning::Snps);
}
std::unique_ptr<MaintenanceRoutine> MakeDeleteChrBelowLength() {
  return std::make_unique<CountedPruning>(CountedPruning::Length);
}
std::unique_ptr<MaintenanceRoutine> MakeDeleteMatchesBelowMinimums() { return std::make_unique<BelowMinimums>(); }
std::unique_ptr<MaintenanceRoutine> MakeHideFalsePositiveSegments() {
  return std::make_unique<FalsePositiveSegments>();
}

}  // namespace MaintenanceRoutines
