// The group routines: naming every (or every unlocked) ahnentafel, and the
// table of groups associated with each MRCA group. Both read what they need
// once, a slice at a time, and write inside the runner's transaction.

#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/RoutineSupport.h"

namespace MaintenanceRoutines {

namespace {

// Every Seq 1 row is visited once, in the order the database returns them,
// and counted whether it is named or not.
class AssignAhnentafelGroups : public MaintenanceRoutine {
 public:
  explicit AssignAhnentafelGroups(bool unlockedOnly) : unlockedOnly_(unlockedOnly) {}

  void Begin(MaintenanceRunner& run) override {
    if (!ReadCount(run, QStringLiteral("SELECT count(*) FROM Ahnentafels WHERE Seq = 1"), &total_)) return;
    run.TotalRecords = total_;
    if (total_ < 1) return;
    run.ProgressRate = 10;
    run.ProgressUpdate();
    // The lock of every visited relative, read with the list.
    read_.Open(run, QStringLiteral("SELECT a.RelativeId, r.AhnentafelLocked FROM Ahnentafels a "
                                   "LEFT JOIN Relatives r ON r.Id = a.RelativeId WHERE a.Seq = 1 ORDER BY a.Id"));
  }

  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (total_ < 1) return true;
    if (!collected_) {
      if (!read_.Read(run, slice, [this](Statement& st) {
            rows_.push_back({st.Int(0), FieldValue(st.ColumnValue(1)).BooleanValue()});
          }))
        return false;
      if (run.Failed()) return true;
      collected_ = true;
    }
    while (next_ < rows_.size()) {
      if (run.SliceOver(slice)) return false;
      const Row& row = rows_[next_++];
      // A relative named on an earlier row of this run is locked by now.
      if (!unlockedOnly_ || (!row.locked && !named_.contains(row.id))) {
        // Its own errors are reported by it and leave that ahnentafel as it was.
        if (GroupMethods::AssignGroupNames(run.RunProfile, row.id)) named_.insert(row.id);
      }
      run.Count();
    }
    return true;
  }

 private:
  struct Row {
    qint64 id;
    bool locked;
  };
  bool unlockedOnly_;
  qint64 total_ = 0;
  SlicedRead read_;
  bool collected_ = false;
  std::vector<Row> rows_;
  size_t next_ = 0;
  QSet<qint64> named_;
};

// An associated group is written when it names a couple of two different
// known surnames.
bool Writable(const QString& group) {
  if (group.contains(QLatin1String("unknown"), Qt::CaseInsensitive) ||
      group.contains(QLatin1String("private"), Qt::CaseInsensitive))
    return false;
  const QStringList parts = group.split(QLatin1Char('-'));
  return parts.size() == 2 && parts[0].compare(parts[1], Qt::CaseInsensitive) != 0;
}

// For every status-5 relative linked to the current profile: the entry
// carrying the relative's family group, then each entry on the line below
// it down to the relative, paired with that family group.
class AssociatedGroups : public MaintenanceRoutine {
 public:
  void Begin(MaintenanceRunner& run) override {
    run.ProgressRate = 10;
    const auto& profile = run.RunProfile;
    if (!profile) return;  // the pairs belong to a profile: without one nothing changes
    // A window of relatives at a time: few have the status, and the sort of
    // a whole read would come before its first row.
    started_ = relatives_.OpenWindowed(
        run,
        QStringLiteral("SELECT r.Id, p.FamilyGroup FROM Relatives r LEFT JOIN ProfileToRelative p "
                       "ON p.RelativeId = r.Id AND p.ProfileId = ? WHERE r.Status = 5 AND r.Id > ? AND r.Id <= ? "
                       "ORDER BY r.Id, p.Id"),
        {profile->Id}, QStringLiteral("Relatives"), QStringLiteral("Id"));
  }

  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    if (!started_) return true;
    switch (phase_) {
      case Phase::Relatives:
        if (!relatives_.Read(run, slice, [this](Statement& st) { AddRelative(st); })) return false;
        if (run.Failed()) return true;
        // No status-5 relative: the table keeps its rows.
        if (!anyRelative_) return true;
        phase_ = Phase::Entries;
        // In the order of the (RelativeId, Seq) index, so no sort runs first.
        if (!entries_.OpenWindowed(run,
                                   QStringLiteral("SELECT a.RelativeId, a.Seq, a.GroupName FROM Relatives r "
                                                  "JOIN Ahnentafels a ON a.RelativeId = r.Id WHERE r.Status = 5 "
                                                  "AND r.Id > ? AND r.Id <= ? ORDER BY a.RelativeId, a.Seq, a.Id"),
                                   {}, QStringLiteral("Relatives"), QStringLiteral("Id")))
          return true;
        [[fallthrough]];
      case Phase::Entries:
        if (!entries_.Read(run, slice, [this](Statement& st) { AddEntry(st); })) return false;
        if (run.Failed()) return true;
        Walk(run);
        SortAndMerge();
        if (!run.Check(Db()->Execute(QStringLiteral("DELETE FROM AssociatedGroups")))) return true;
        insert_ =
            Db()->Prepare(QStringLiteral("INSERT INTO AssociatedGroups (AssociatedGroup, MRCAGroup) VALUES (?, ?)"));
        if (!run.Check(insert_.IsValid())) return true;
        phase_ = Phase::Write;
        [[fallthrough]];
      case Phase::Write:
        while (next_ < pairs_.size()) {
          if (run.SliceOver(slice)) return false;
          const Pair& p = pairs_[next_++];
          if (!Writable(p.associated)) continue;
          insert_.Reset();
          if (!run.Check(insert_.BindAll({p.associated, p.mrca}) && insert_.Execute())) return true;
        }
        return true;
    }
    return true;
  }

 private:
  enum class Phase { Relatives, Entries, Write };
  struct Tree {
    QString mrca;
    qint64 start = 0;              // the lowest number carrying mrca; 0 while none
    QHash<qint64, QString> bySeq;  // the first entry of each number
  };
  struct Pair {
    QString associated, mrca;
  };

  void AddRelative(Statement& st) {
    anyRelative_ = true;
    const qint64 id = st.Int(0);
    if (!order_.empty() && order_.back() == id) return;  // a second link row: the first one holds
    const QVariant group = st.ColumnValue(1);
    order_.push_back(id);
    // Not linked, or linked without a family group: nothing to walk from.
    if (group.isNull() || group.toString().isEmpty()) return;
    trees_[id].mrca = group.toString();
  }
  void AddEntry(Statement& st) {
    const auto it = trees_.find(st.Int(0));
    if (it == trees_.end()) return;
    const qint64 seq = st.Int(1);
    const QString name = st.Text(2);
    if (!it->bySeq.contains(seq)) it->bySeq.insert(seq, name);
    if (it->start == 0 && name == it->mrca) it->start = seq == 0 ? -1 : seq;
  }
  // Child of k: k / 2 for both parents. The number falls every step, so the
  // walk ends, at 1 or on the first missing entry; a start of 1 or below
  // adds nothing.
  void Walk(MaintenanceRunner& run) {
    for (qint64 id : order_) {
      const auto it = trees_.constFind(id);
      if (it == trees_.constEnd()) continue;
      for (qint64 k = it->start; k > 1;) {
        k = k / 2;
        const auto entry = it->bySeq.constFind(k);
        if (entry == it->bySeq.constEnd()) break;
        pairs_.push_back({*entry, it->mrca});
        run.Count();
      }
    }
  }
  // By associated group, then MRCA group (letter case ignored), so a pair
  // found twice ends up beside itself and is kept once.
  void SortAndMerge() {
    std::stable_sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) {
      const int c = a.associated.compare(b.associated, Qt::CaseInsensitive);
      return c != 0 ? c < 0 : a.mrca.compare(b.mrca, Qt::CaseInsensitive) < 0;
    });
    const auto same = [](const Pair& a, const Pair& b) {
      return a.associated.compare(b.associated, Qt::CaseInsensitive) == 0 &&
             a.mrca.compare(b.mrca, Qt::CaseInsensitive) == 0;
    };
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end(), same), pairs_.end());
  }

  bool started_ = false;
  Phase phase_ = Phase::Relatives;
  SlicedRead relatives_, entries_;
  bool anyRelative_ = false;
  std::vector<qint64> order_;
  QHash<qint64, Tree> trees_;
  std::vector<Pair> pairs_;
  Statement insert_;
  size_t next_ = 0;
};

}  // namespace

std::unique_ptr<MaintenanceRoutine> MakeAssignAhnentafelGrpNames() {
  return std::make_unique<AssignAhnentafelGroups>(false);
}
std::unique_ptr<MaintenanceRoutine> MakeAssignUnlockedAhnentafelGroupNames() {
  return std::make_unique<AssignAhnentafelGroups>(true);
}
std::unique_ptr<MaintenanceRoutine> MakeMRCAAssociatedGroups() { return std::make_unique<AssociatedGroups>(); }

}  // namespace MaintenanceRoutines
