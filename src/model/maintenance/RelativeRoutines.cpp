// Relatives deleted wholesale: those no profile is linked to, and those of
// segment-bearing sources without any segment link. The candidates come
// from one set query each, so a failed read stops the routine instead of
// reading as "not linked"; profiles' own relatives are never candidates.

#include <QSet>

#include "core/App.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/RoutineSupport.h"

namespace MaintenanceRoutines {

namespace {

class RelativeDeletion : public MaintenanceRoutine {
 public:
  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (!collected_) {
      if (!read_.Read(run, slice, [this](Statement& st) { Collect(st); })) return false;
      if (run.Failed()) return true;
      collected_ = true;
      if (!Collected(run)) return true;
    }
    // A chunk between slice checks keeps the deletes set-based; a relative
    // with its segments and shared matches costs several milliseconds, so a
    // small chunk keeps each slice short.
    constexpr size_t kChunk = 20;
    while (next_ < ids_.size()) {
      if (run.SliceOver(slice)) return false;
      const size_t n = std::min(kChunk, ids_.size() - next_);
      std::vector<qint64> chunk(ids_.begin() + static_cast<std::ptrdiff_t>(next_),
                                ids_.begin() + static_cast<std::ptrdiff_t>(next_ + n));
      next_ += n;
      DatabaseError error;
      const qint64 deleted = RelativeMethods::DeleteRelatives(chunk, &error);
      if (deleted < 0) return run.Fail(error);
      for (qint64 i = 0; i < deleted; ++i) run.Count();
    }
    return true;
  }

 protected:
  virtual void Collect(Statement& st) { ids_.push_back(st.Int(0)); }
  // After the last candidate; false ends the routine.
  virtual bool Collected(MaintenanceRunner& run) {
    (void)run;
    return true;
  }

  SlicedRead read_;
  std::vector<qint64> ids_;

 private:
  size_t next_ = 0;
  bool collected_ = false;
};

const char* const kNotAProfile = "not exists (Select 1 from Profiles f where f.RelativeId = r.Id)";

class NoProfile : public RelativeDeletion {
 public:
  void Begin(MaintenanceRunner& run) override {
    read_.Open(run, QStringLiteral("Select r.Id from Relatives r where not exists "
                                   "(Select 1 from ProfileToRelative p where p.RelativeId = r.Id) and %1 "
                                   "order by r.Id")
                        .arg(QLatin1String(kNotAProfile)));
  }
};

class WithoutSegments : public RelativeDeletion {
 public:
  void Begin(MaintenanceRunner& run) override {
    read_.Open(run, QStringLiteral("Select r.Id, r.DataSource from Relatives r where r.DataSource > 0 and not exists "
                                   "(Select 1 from ProfileToMatches m where m.RelativeId = r.Id) and %1 "
                                   "order by r.Id")
                        .arg(QLatin1String(kNotAProfile)));
  }

 protected:
  void Collect(Statement& st) override {
    // Sources without segment data, and unknown ones, are never examined.
    if (SourceMethods::HasSegmentData(static_cast<int>(st.Int(1)))) ids_.push_back(st.Int(0));
  }
  bool Collected(MaintenanceRunner& run) override {
    run.TotalRecords = static_cast<qint64>(ids_.size());
    if (ids_.empty()) return false;
    run.ProgressRate = 10;
    run.ProgressUpdate();
    return true;
  }
};

}  // namespace

std::vector<qint64> GetProfileRelatives(qint64 profileId, bool* ok) {
  std::vector<qint64> out;
  QSet<qint64> seen;
  Statement st =
      App().db->Prepare(QStringLiteral("Select RelativeId from ProfileToRelative where ProfileId = ? order by Id"));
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
std::unique_ptr<MaintenanceRoutine> MakeDeleteRelativesWithoutSegments() {
  return std::make_unique<WithoutSegments>();
}

}  // namespace MaintenanceRoutines
