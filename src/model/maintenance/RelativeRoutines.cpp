// Relatives deleted wholesale: those no profile is linked to, and those of
// segment-bearing sources without any segment link. The candidates come
// from one set query each, so a failed read stops the routine instead of
// reading as "not linked"; profiles' own relatives are never candidates.

#include <QSet>

#include "core/ProjectDatabase.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/RoutineSupport.h"

namespace MaintenanceRoutines {

namespace {

const char* const kNotAProfile = "not exists (Select 1 from Profiles f where f.RelativeId = r.Id)";

class RelativeDeletion : public CollectThenApply {
 protected:
  // The candidates of select (with "%1" for the not-a-profile test) a window
  // of ids at a time, in id order: on a tidy project none is found, and one
  // step would look at every relative.
  void OpenWindowed(MaintenanceRunner& run, const QString& select) {
    read_.OpenWindowed(
        run, select.arg(QLatin1String(kNotAProfile)) + QStringLiteral(" and r.Id > ? and r.Id <= ? order by r.Id"), {},
        QStringLiteral("Relatives"), QStringLiteral("Id"));
  }
  // A chunk keeps the deletes set-based; a relative with its segments and
  // shared matches costs several milliseconds, so a small chunk keeps each
  // slice short.
  size_t ChunkSize() const override { return 20; }
  bool Apply(MaintenanceRunner& run, qint64 id) override { return ApplyChunk(run, &id, 1); }
  bool ApplyChunk(MaintenanceRunner& run, const qint64* ids, size_t n) override {
    DatabaseError error;
    const qint64 deleted = RelativeMethods::DeleteRelatives(std::vector<qint64>(ids, ids + n), &error);
    if (deleted < 0) {
      run.Fail(error);
      return false;
    }
    for (qint64 i = 0; i < deleted; ++i) run.Count();
    return true;
  }
};

class NoProfile : public RelativeDeletion {
 public:
  void Begin(MaintenanceRunner& run) override {
    OpenWindowed(run, QStringLiteral("Select r.Id from Relatives r where not exists "
                                     "(Select 1 from ProfileToRelative p where p.RelativeId = r.Id) and %1"));
  }
};

class WithoutSegments : public RelativeDeletion {
 public:
  void Begin(MaintenanceRunner& run) override {
    OpenWindowed(run, QStringLiteral("Select r.Id, r.DataSource from Relatives r where r.DataSource > 0 and not exists "
                                     "(Select 1 from ProfileToMatches m where m.RelativeId = r.Id) and %1"));
  }

 protected:
  void Collect(Statement& st) override {
    // Sources without segment data, and unknown ones, are never examined.
    if (SourceMethods::HasSegmentData(static_cast<int>(st.Int(1)))) ids_.push_back(st.Int(0));
  }
  void Collected(MaintenanceRunner& run) override {
    run.TotalRecords = static_cast<qint64>(ids_.size());
    if (ids_.empty()) return;
    run.ProgressRate = 10;
    run.ProgressUpdate();
  }
};

}  // namespace

std::vector<qint64> GetProfileRelatives(qint64 profileId, bool* ok) {
  std::vector<qint64> out;
  QSet<qint64> seen;
  Statement st =
      Db()->Prepare(QStringLiteral("Select RelativeId from ProfileToRelative where ProfileId = ? order by Id"));
  bool good = st.IsValid() && st.Bind(1, profileId);
  while (good && st.Next())
    if (const qint64 r = st.Int(0); !seen.contains(r)) {
      seen.insert(r);
      out.push_back(r);
    }
  if (st.Failed()) good = false;
  if (ok) *ok = good;
  if (!good) out.clear();
  return out;
}

std::unique_ptr<MaintenanceRoutine> MakeDeleteRelativeNoProfile() { return std::make_unique<NoProfile>(); }
std::unique_ptr<MaintenanceRoutine> MakeDeleteRelativesWithoutSegments() { return std::make_unique<WithoutSegments>(); }

}  // namespace MaintenanceRoutines
