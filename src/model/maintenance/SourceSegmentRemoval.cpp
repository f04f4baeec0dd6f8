// The relative list's removal of a source's segments, for every profile.

#include "model/RelativeListActions.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/RoutineSupport.h"

namespace MaintenanceRoutines {

namespace {

// The source's segments, read a slice at a time, then removed a chunk at a
// time with their links; all or nothing.
class SourceSegmentRemoval : public CollectThenApply {
 public:
  SourceSegmentRemoval(qint64 source, std::shared_ptr<qint64> removed)
      : source_(source), removed_(std::move(removed)) {}
  bool KeepsStoppedWork() const override { return false; }
  void Begin(MaintenanceRunner& run) override {
    read_.Open(run, QStringLiteral("SELECT Id FROM Matches WHERE MatchSource = ? ORDER BY Id"), {source_});
    // The total follows once the read is done.
    run.ProgressUpdate();
  }

 protected:
  void Collected(MaintenanceRunner& run) override {
    run.TotalRecords = static_cast<qint64>(ids_.size());
    run.ProgressUpdate();
  }
  size_t ChunkSize() const override { return 200; }
  bool Apply(MaintenanceRunner& run, qint64 id) override { return ApplyChunk(run, &id, 1); }
  bool ApplyChunk(MaintenanceRunner& run, const qint64* ids, size_t n) override {
    if (!RelativeListActions::RemoveSegments(std::vector<qint64>(ids, ids + n))) return false;
    *removed_ += static_cast<qint64>(n);
    for (size_t i = 0; i < n; ++i) run.Count();
    return true;
  }

 private:
  qint64 source_;
  std::shared_ptr<qint64> removed_;
};

}  // namespace

std::unique_ptr<MaintenanceRoutine> MakeSourceSegmentRemoval(qint64 source, std::shared_ptr<qint64> removed) {
  return std::make_unique<SourceSegmentRemoval>(source, std::move(removed));
}

}  // namespace MaintenanceRoutines
