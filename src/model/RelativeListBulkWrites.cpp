// The relative list's bulk writes: the deletions and unlinks by source,
// minimum and selection, with the reads that pick their candidates; the
// side and group writes; and the record edits of the selected relatives.
// The view reads are in RelativeListActions.cpp.

#include "model/RelativeListActions.h"

#include <QElapsedTimer>
#include <QVector>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelRows.h"
#include "model/GroupMethods.h"
#include "model/ICWMethods.h"
#include "model/RelativeListActionSupport.h"
#include "model/RelativeMethods.h"
#include "model/maintenance/RoutineSupport.h"

namespace RelativeListActions {

using namespace detail;

namespace {

// Keeps in temp.ListActionIds only relatives that can be deleted; answers
// them in the order given.
std::optional<std::vector<qint64>> Deletable(Database& db, const std::vector<qint64>& ids) {
  // An empty result means that none of the ids may go, while nullopt means that a statement
  // failed.
  if (!FillIds(db, ids)) return std::nullopt;
  // The rejected ids leave the temp table as well as the answer, because
  // RelativeMethods::DeleteCascade reads that table through kIds afterwards. The table must
  // therefore not be refilled between this call and the cascade.
  if (!db.Execute(QStringLiteral("DELETE FROM temp.ListActionIds WHERE Id IN (SELECT RelativeId FROM Profiles) "
                                 "OR Id NOT IN (SELECT Id FROM Relatives)")))
    return std::nullopt;
  QSet<qint64> kept;
  if (!Read(db, QStringLiteral("SELECT Id FROM temp.ListActionIds"), {},
            [&](const Statement& st) { kept.insert(st.Int(0)); }))
    return std::nullopt;
  std::vector<qint64> out;
  // QSet::remove answers true only the first time, so an id given twice comes out once, at its
  // first place: {7, 3, 7} with both deletable gives {7, 3}.
  for (qint64 id : ids)
    if (kept.remove(id)) out.push_back(id);
  return out;
}

// The ids of temp.ListActionIds whose link with the profile goes, with it:
// those the profile sees no segment of.
std::optional<std::vector<qint64>> Unlink(Database& db, const std::vector<qint64>& ids, qint64 profileId) {
  // The caller must have filled temp.ListActionIds with the same ids. The query reads them through
  // kIds, while the loop below takes its order from the vector.
  QSet<qint64> linked;
  if (!Read(db,
            QStringLiteral("SELECT DISTINCT p.RelativeId FROM ProfileToRelative p WHERE p.ProfileId = ?1 AND "
                           "p.RelativeId IN ") +
                kIds +
                QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ProfileToMatches m WHERE m.ProfileId = ?1 AND "
                               "m.RelativeId = p.RelativeId)"),
            {profileId}, [&](const Statement& st) { linked.insert(st.Int(0)); }))
    return std::nullopt;
  // The links are picked before the first DELETE, so the prepared statement runs for just the ids
  // found above. Both of its conditions are needed: other profiles' links with the same relative
  // must stay.
  Statement del = db.Prepare(QStringLiteral("DELETE FROM ProfileToRelative WHERE ProfileId = ? AND RelativeId = ?"));
  if (!del.IsValid()) return std::nullopt;
  std::vector<qint64> out;
  for (qint64 id : ids) {
    // Skips an id that has no link here, one whose segments the profile sees, and the repeat of an
    // id already handled.
    if (!linked.remove(id)) continue;
    del.Reset();
    if (!del.Bind(1, profileId) || !del.Bind(2, id) || !del.Execute()) return std::nullopt;
    out.push_back(id);
  }
  return out;
}

// The relatives among the ids that are linked to a profile other than this one.
std::optional<QSet<qint64>> LinkedElsewhere(Database& db, qint64 profileId) {
  // Works on temp.ListActionIds, so it must run after FillIds and before the table is filled with
  // a narrower list.
  QSet<qint64> out;
  if (!Read(
          db,
          QStringLiteral("SELECT DISTINCT RelativeId FROM ProfileToRelative WHERE ProfileId <> ? AND RelativeId IN ") +
              kIds,
          {profileId}, [&](const Statement& st) { out.insert(st.Int(0)); }))
    return std::nullopt;
  return out;
}

// A failure's result: nothing deleted or unlinked.
BulkResult FailedResult() {
  BulkResult r;
  r.Failed = true;
  return r;
}

// The common way out once a transaction object exists: the error is reported, the call's writes
// are taken back, and the result carries no ids.
BulkResult Failed(Database& db, CallTransaction& tx) {
  Report(db);
  tx.Rollback();
  return FailedResult();
}

}  // namespace

// ------------------------------------------------------------ Bulk deletion

// The profile's links with a key at the source; "%1" is the profile's term.
const char* const kSourceCandidates =
    "SELECT p.RelativeId FROM ProfileToRelative p WHERE %1 = ? AND EXISTS (SELECT 1 FROM MatchKeys k WHERE "
    "k.RelativeId = p.RelativeId AND k.MatchSource = ?)%2 ORDER BY p.Id";

// Answers the profile's relatives that have a key at the source, each once and in the order of
// their links. With links 1 to relative 7, 2 to 9 and 3 to 7 it gives {7, 9}. An empty list means
// no candidates; nullopt means a read error, already reported.
std::optional<std::vector<qint64>> SourceCandidates(qint64 profileId, qint64 source) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  std::vector<qint64> ids;
  QSet<qint64> seen;
  const bool ok = Read(*db, QString::fromLatin1(kSourceCandidates).arg(QStringLiteral("p.ProfileId"), QString()),
                       {profileId, source}, [&](const Statement& st) {
                         const qint64 id = st.Int(0);
                         if (!seen.contains(id)) {
                           seen.insert(id);
                           ids.push_back(id);
                         }
                       });
  if (!ok) {
    Report(*db);
    return std::nullopt;
  }
  return ids;
}

// The text takes four values in this order: profile, source, the window's lower bound and its
// upper bound. The lower bound is exclusive and the upper inclusive, so windows that meet at an id
// neither repeat nor drop that link.
QString SourceCandidatesInWindow() {
  // The profile's index would scan all its links in every window: the
  // unary plus keeps the read on the window of ids.
  return QString::fromLatin1(kSourceCandidates)
      .arg(QStringLiteral("+p.ProfileId"), QStringLiteral(" AND p.Id > ? AND p.Id <= ?"));
}

// The state that must outlive a single slice. Without the ids seen so far, a relative linked in
// two windows would be listed twice.
struct SourceCandidateRead::Reading {
  MaintenanceRoutines::SlicedRead read;
  QSet<qint64> seen;
  bool opened = false;
};

SourceCandidateRead::SourceCandidateRead(qint64 profileId, qint64 source)
    : reading_(std::make_unique<Reading>()), profileId_(profileId), source_(source) {}
// Defined here because the unique_ptr member can destroy a Reading only where that type is
// complete.
SourceCandidateRead::~SourceCandidateRead() = default;

// Called again for each slice until it answers true; ids_ grows across the calls. The opened flag
// is set before the opening is tried, so the opening happens once, and if it fails the read ends
// at once with true.
bool SourceCandidateRead::Read(MaintenanceRunner& run, const QElapsedTimer& slice) {
  if (!std::exchange(reading_->opened, true) &&
      !reading_->read.OpenWindowed(run, SourceCandidatesInWindow(), {profileId_, source_},
                                   QStringLiteral("ProfileToRelative"), QStringLiteral("Id")))
    return true;
  // Each relative once, where its first link is.
  return reading_->read.Read(run, slice, [this](Statement& st) {
    const qint64 id = st.Int(0);
    if (!reading_->seen.contains(id)) {
      reading_->seen.insert(id);
      ids_.push_back(id);
    }
  });
}

// Counts no further than cap, since the inner LIMIT stops the scan. With 50000 links and a cap of
// 1000 the answer is 1000, so a result equal to the cap means "at least that many".
std::optional<qint64> ProfileLinkCount(qint64 profileId, qint64 cap) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  qint64 n = 0;
  if (!Read(*db, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ProfileToRelative WHERE ProfileId = ? LIMIT ?)"),
            {profileId, cap}, [&](const Statement& st) { n = st.Int(0); })) {
    Report(*db);
    return std::nullopt;
  }
  return n;
}

// Picks the candidates by source and hands them on. A failed pick has been reported by
// SourceCandidates, so it is not reported again here.
BulkResult DeleteRelativeNoSegments(qint64 profileId, qint64 source) {
  const auto candidates = SourceCandidates(profileId, source);
  if (!candidates) return FailedResult();
  return DeleteRelativeNoSegments(profileId, *candidates);
}

// Sorts the candidates into three outcomes inside one transaction: kept, unlinked from this
// profile, or deleted outright. The tests on segments and other links are made here, so the list
// may come from an earlier read.
BulkResult DeleteRelativeNoSegments(qint64 profileId, const std::vector<qint64>& candidates) {
  Database* db = OpenDb();
  if (!db) return FailedResult();
  CallTransaction tx(*db);
  if (!tx.IsActive()) return Failed(*db, tx);
  if (!FillIds(*db, candidates)) return Failed(*db, tx);
  // Which candidates have segment views at all, and which with this profile.
  QSet<qint64> anySegment, ownSegment;
  // The second column is 1 for a row of this profile and 0 for another's, so DISTINCT leaves at
  // most two rows per relative. Each id in ownSegment is also in anySegment.
  if (!Read(
          *db,
          QStringLiteral("SELECT DISTINCT RelativeId, ProfileId = ? FROM ProfileToMatches WHERE RelativeId IN ") + kIds,
          {profileId}, [&](const Statement& st) {
            anySegment.insert(st.Int(0));
            if (st.Int(1) != 0) ownSegment.insert(st.Int(0));
          }))
    return Failed(*db, tx);
  // Must come before the FillIds for toUnlink below, while the temp table still holds the whole
  // candidate list.
  const auto elsewhere = LinkedElsewhere(*db, profileId);
  if (!elsewhere) return Failed(*db, tx);
  std::vector<qint64> toDelete, toUnlink;
  for (qint64 id : candidates) {
    // A relative whose segments this profile sees is left alone. One seen by another profile only
    // is unlinked, as is one with no segments that another profile lists. One with no segments and
    // no other link goes to toDelete.
    if (ownSegment.contains(id)) continue;
    // Without segments a relative other profiles list only leaves this one.
    if (!anySegment.contains(id) && !elsewhere->contains(id)) toDelete.push_back(id);
    else toUnlink.push_back(id);
  }
  BulkResult result;
  // The temp table now holds just the relatives to unlink, which is what Unlink's query expects.
  if (!FillIds(*db, toUnlink)) return Failed(*db, tx);
  auto unlinked = Unlink(*db, toUnlink, profileId);
  if (!unlinked) return Failed(*db, tx);
  // Refills the temp table with what may be deleted, so it follows the unlinking and directly
  // precedes the cascade. A relative that is a profile's own record drops out here and keeps its
  // link too.
  auto deletable = Deletable(*db, toDelete);
  // A slice of candidates often deletes none: the cascade's statements are then skipped.
  if (!deletable || (!deletable->empty() && !RelativeMethods::DeleteCascade(*db, kIds))) return Failed(*db, tx);
  if (!tx.Commit()) return Failed(*db, tx);
  // The lists are handed over only after the commit, so a failed call never names ids whose
  // changes were rolled back.
  result.Deleted = std::move(*deletable);
  result.Unlinked = std::move(*unlinked);
  return result;
}

// As with the deletion by segments, the candidates are read first and a failed read has already
// been reported.
BulkResult DeleteRelativesBelowMinCMS(qint64 profileId, qint64 ownRelativeId, qint64 source, double minimumCms) {
  const auto candidates = SourceCandidates(profileId, source);
  if (!candidates) return FailedResult();
  return DeleteRelativesBelowMinCMS(profileId, ownRelativeId, *candidates, minimumCms);
}

// Decides by the stored total between the candidate and ownRelativeId rather than by segments.
// Totals are summarized, read and compared within one transaction, so the new sums are rolled back
// too if a later step fails.
BulkResult DeleteRelativesBelowMinCMS(qint64 profileId, qint64 ownRelativeId, const std::vector<qint64>& candidates,
                                      double minimumCms) {
  Database* db = OpenDb();
  if (!db) return FailedResult();
  CallTransaction tx(*db);
  if (!tx.IsActive()) return Failed(*db, tx);
  // The batch's outcome is taken from the connection's error state, so an older error has to be
  // cleared first or it would count as a failure of this call. This exit adds no report of its
  // own.
  db->ClearError();
  ICWMethods::SummarizeSharedCMSBatch(QVector<qint64>(candidates.begin(), candidates.end()));
  if (db->LastFailed()) {
    tx.Rollback();
    return FailedResult();
  }
  if (!FillIds(*db, candidates)) return Failed(*db, tx);
  // The pair's first row (lower id first, then by row id) is its total.
  QHash<qint64, QPair<qint64, double>> totals;  // relative -> (ICWs row, cM)
  // The sum minus the own id gives the other relative, whichever column it is in. With own id 10,
  // row (3, 10) gives 3 and row (10, 25) gives 25. Rows with the higher id first are not matched.
  if (!Read(*db,
            // The ids drive the pair index; the order tests ("+") must not
            // turn it into a range scan over every pair of the own relative.
            QStringLiteral("SELECT Id, RelativeId1 + RelativeId2 - ?1, cMs FROM ICWs WHERE "
                           "(RelativeId1 = ?1 AND +RelativeId2 > ?1 AND RelativeId2 IN ") +
                kIds + QStringLiteral(") OR (RelativeId2 = ?1 AND +RelativeId1 < ?1 AND RelativeId1 IN ") + kIds +
                QStringLiteral(") ORDER BY Id"),
            {ownRelativeId}, [&](const Statement& st) {
              if (!totals.contains(st.Int(1))) totals.insert(st.Int(1), {st.Int(0), st.Double(2)});
            }))
    return Failed(*db, tx);
  const auto elsewhere = LinkedElsewhere(*db, profileId);
  if (!elsewhere) return Failed(*db, tx);
  std::vector<qint64> toDelete, toUnlink;
  for (qint64 id : candidates) {
    const auto t = totals.constFind(id);
    // A candidate without a total row is kept, as is one exactly at the minimum. With a minimum of
    // 7, a total of 6.9 goes on and 7.0 stays. The negated test also keeps a total that is not a
    // number.
    if (t == totals.constEnd() || !(t->second < minimumCms)) continue;
    // A relative that another profile lists is never deleted here. Unlink may still pass it over
    // when this profile sees one of its segments; it then stays linked and appears in neither
    // result list.
    if (elsewhere->contains(id)) toUnlink.push_back(id);
    else toDelete.push_back(id);
  }
  if (!FillIds(*db, toUnlink)) return Failed(*db, tx);
  auto unlinked = Unlink(*db, toUnlink, profileId);
  if (!unlinked) return Failed(*db, tx);
  // The total of an unlinked relative with the profile goes with its link.
  Statement pair = db->Prepare(QStringLiteral("DELETE FROM ICWs WHERE Id = ?"));
  if (!pair.IsValid()) return Failed(*db, tx);
  // Each unlinked id passed the test on totals above, so its entry exists and first is the ICWs
  // row that supplied the total. Relatives that Unlink passed over keep their row.
  for (qint64 id : *unlinked) {
    pair.Reset();
    if (!pair.Bind(1, totals.value(id).first) || !pair.Execute()) return Failed(*db, tx);
  }
  auto deletable = Deletable(*db, toDelete);
  // A slice of candidates often deletes none: the cascade's statements are then skipped.
  if (!deletable || (!deletable->empty() && !RelativeMethods::DeleteCascade(*db, kIds))) return Failed(*db, tx);
  if (!tx.Commit()) return Failed(*db, tx);
  BulkResult result;
  result.Deleted = std::move(*deletable);
  result.Unlinked = std::move(*unlinked);
  return result;
}

// Deletes the given relatives in a single transaction and answers those that went, which can be
// fewer than asked for: profiles' own records and ids without a Relatives row are dropped by
// Deletable.
std::optional<std::vector<qint64>> DeleteRelatives(const std::vector<qint64>& ids) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  CallTransaction tx(*db);
  auto deleted = tx.IsActive() ? Deletable(*db, ids) : std::nullopt;
  if (!deleted || !RelativeMethods::DeleteCascade(*db, kIds) || !tx.Commit()) {
    Report(*db);
    tx.Rollback();
    return std::nullopt;
  }
  return deleted;
}

namespace {

// Deletes a list of relatives in chunks spread over many Step calls. Pass 0 filters the ids into
// temp.BulkDeleteIds and deleted_; pass p from 1 on runs cascade step p - 1 over deleted_. The
// position is kept in pass_ and next_ between calls.
class DeleteInPasses : public MaintenanceRoutine {
 public:
  DeleteInPasses(std::vector<qint64> ids, std::shared_ptr<std::vector<qint64>> deleted)
      : ids_(std::move(ids)), deleted_(std::move(deleted)) {
    // Chunks are addressed by their first and last id, so the list must ascend without repeats.
    // Unsorted, the ranges of two chunks could overlap, and ids would be filtered or listed again.
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
    deleted_->clear();
  }
  // The cascade runs step by step over the whole list, so a stop midway leaves relatives with some
  // steps done and others not.
  bool KeepsStoppedWork() const override { return false; }
  void Begin(MaintenanceRunner& run) override {
    // The ids get a table of their own because the calls above refill temp.ListActionIds, and this
    // list has to last over many steps. The table may exist from an earlier run, hence the DELETE
    // that empties it.
    Database* db = OpenDb();
    if (!run.Check(db &&
                   db->Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS BulkDeleteIds (Id INTEGER "
                                              "PRIMARY KEY)")) &&
                   db->Execute(QStringLiteral("DELETE FROM temp.BulkDeleteIds"))))
      return;
    add_ = MaintenanceRoutines::PrepareOnProject(
        QStringLiteral("INSERT OR IGNORE INTO temp.BulkDeleteIds (Id) VALUES (?)"));
    run.Check(add_.IsValid());
    run.ProgressUpdate();
  }
  // Answers true once the last pass is through. A false for a spent slice leaves pass_ and next_
  // in place, and the next call goes on from there.
  bool Step(MaintenanceRunner& run, const QElapsedTimer& slice) override {
    Database* db = OpenDb();
    if (!db) return run.Check(false);
    const int steps = RelativeMethods::DeleteCascadeSteps();
    // One filter pass plus one pass per cascade step: with 4 steps, pass_ runs from 0 to 4.
    for (; pass_ <= steps; NextPass()) {
      // From pass 1 on the list is deleted_, which only pass 0 appends to, so it does not change
      // while it is being walked. It is also the caller's result and must be left untouched until
      // the routine ends.
      const std::vector<qint64>& items = pass_ == 0 ? ids_ : *deleted_;
      while (next_ < items.size()) {
        if (run.SliceOver(slice)) return false;
        const size_t n = fit_.Take(run, std::min(sizer_.Size(), items.size() - next_));
        // No room for even one id ends this call without moving next_, so the same chunk is tried
        // again in the next one.
        if (n == 0) return false;
        const qint64 started = slice.nsecsElapsed();
        // Both bounds are inclusive. With items {3, 8, 9, 40}, next_ at 1 and n of 2, the window
        // is 8 to 9.
        const Params window{items[next_], items[next_ + n - 1]};
        const bool ok = pass_ == 0 ? Keep(*db, &items[next_], n, window)
                                   : RelativeMethods::DeleteCascadeStep(*db, pass_ - 1, kWindow, window);
        if (!ok) return run.Check(false);
        // The time the chunk took feeds back into the size of the next one. Both helpers learn of
        // a chunk only after it succeeded.
        sizer_.Took(n, slice.nsecsElapsed() - started);
        fit_.Took(run, n);
        next_ += n;
        Counted(run, steps);
      }
    }
    return true;
  }

 private:
  // Selects the listed ids within the range rather than the range itself. If 8 and 40 remain in
  // the table, a window from 8 to 40 does not touch relative 9.
  static inline const QString kWindow =
      QStringLiteral("(SELECT Id FROM temp.BulkDeleteIds WHERE Id BETWEEN ?1 AND ?2)");

  // The chunk's ids that can be deleted: no profile's own record, and a
  // Relatives row there.
  bool Keep(Database& db, const qint64* ids, size_t n, const Params& window) {
    // The chunk is inserted whole, its rejects are removed, and the survivors are appended to
    // deleted_. As windows ascend and the last query is ordered by id, deleted_ comes out sorted,
    // which the later passes' windows depend on.
    for (size_t i = 0; i < n; ++i) {
      add_.Reset();
      if (!add_.Bind(1, ids[i]) || !add_.Execute()) return false;
    }
    return db.Execute(QStringLiteral("DELETE FROM temp.BulkDeleteIds WHERE Id BETWEEN ?1 AND ?2 AND (Id IN (SELECT "
                                     "RelativeId FROM Profiles) OR Id NOT IN (SELECT Id FROM Relatives))"),
                      window) &&
           Read(db, QStringLiteral("SELECT Id FROM temp.BulkDeleteIds WHERE Id BETWEEN ?1 AND ?2 ORDER BY Id"), window,
                [this](const Statement& st) { deleted_->push_back(st.Int(0)); });
  }
  // The count follows the share of the passes' work done.
  void Counted(MaintenanceRunner& run, int steps) {
    // During pass 0 the number found is not yet known, so all ids are assumed to stay. With 100
    // ids and 4 steps, the end of pass 0 is 100 of 500, a target of 20.
    const auto found = static_cast<double>(pass_ == 0 ? ids_.size() : deleted_->size());
    const double all = static_cast<double>(ids_.size()) + found * steps;
    const double done = pass_ == 0
                            ? static_cast<double>(next_)
                            : static_cast<double>(ids_.size()) + found * (pass_ - 1) + static_cast<double>(next_);
    // If 50 of those 100 ids were kept, the whole is 100 + 50 * 4 = 300. Twenty ids into pass 2,
    // done is 100 + 50 + 20 = 170 and the target 56; the end of the last pass gives 100. The loop
    // only counts upward.
    const auto target = static_cast<qint64>(static_cast<double>(ids_.size()) * done / std::max(all, 1.0));
    while (run.Progress < target) run.Count();
  }
  // Each pass changes other pages at another pace: its chunks are sized afresh.
  void NextPass() {
    ++pass_;
    next_ = 0;
    sizer_ = ChunkSizer(ChunkSizer::kFirst, 1, kMaxChunk);
    fit_ = MaintenanceRoutines::DirtFit();
  }

  static constexpr size_t kMaxChunk = 8192;
  std::vector<qint64> ids_;
  std::shared_ptr<std::vector<qint64>> deleted_;
  Statement add_;
  int pass_ = 0;
  size_t next_ = 0;
  ChunkSizer sizer_{ChunkSizer::kFirst, 1, kMaxChunk};
  MaintenanceRoutines::DirtFit fit_;
};

}  // namespace

// The pointer must not be null: the constructor clears the vector it points to. The vector is
// shared with the routine, which fills it during its first pass, before the relatives are actually
// deleted.
std::unique_ptr<MaintenanceRoutine> MakeDeleteRelatives(std::vector<qint64> ids,
                                                        std::shared_ptr<std::vector<qint64>> deleted) {
  return std::make_unique<DeleteInPasses>(std::move(ids), std::move(deleted));
}

// Removes the links of the given relatives with this profile, except where the profile sees a
// segment, and answers the ids actually unlinked. The relatives themselves stay.
std::optional<std::vector<qint64>> UnlinkRelatives(const std::vector<qint64>& ids, qint64 profileId) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  CallTransaction tx(*db);
  std::optional<std::vector<qint64>> unlinked;
  // Unlink reads the temp table, so it is reached only after the fill succeeded; otherwise
  // unlinked stays empty and the branch below handles the failure.
  if (tx.IsActive() && FillIds(*db, ids)) unlinked = Unlink(*db, ids, profileId);
  if (!unlinked || !tx.Commit()) {
    Report(*db);
    tx.Rollback();
    return std::nullopt;
  }
  return unlinked;
}

std::optional<std::vector<qint64>> SourceSegmentIds(qint64 source) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  std::vector<qint64> ids;
  if (!Read(*db, QStringLiteral("SELECT Id FROM Matches WHERE MatchSource = ? ORDER BY Id"), {source},
            [&](const Statement& st) { ids.push_back(st.Int(0)); })) {
    Report(*db);
    return std::nullopt;
  }
  return ids;
}

// Counts up to cap only, in the same way as ProfileLinkCount.
std::optional<qint64> SourceSegmentCount(qint64 source, qint64 cap) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  qint64 n = 0;
  if (!Read(*db, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Matches WHERE MatchSource = ? LIMIT ?)"),
            {source, cap}, [&](const Statement& st) { n = st.Int(0); })) {
    Report(*db);
    return std::nullopt;
  }
  return n;
}

// Removes the profiles' views of the segments first and then the segments, both by the same filled
// id list. The chain stops at the first failure, and the rollback then restores any views already
// removed.
bool RemoveSegments(const std::vector<qint64>& segmentIds) {
  Database* db = OpenDb();
  if (!db) return false;
  CallTransaction tx(*db);
  const QString in = QStringLiteral(" IN ") + kIds;
  const bool ok = tx.IsActive() && FillIds(*db, segmentIds) &&
                  db->Execute(QStringLiteral("DELETE FROM ProfileToMatches WHERE MatchId") + in) &&
                  db->Execute(QStringLiteral("DELETE FROM Matches WHERE Id") + in) && tx.Commit();
  if (!ok) {
    Report(*db);
    tx.Rollback();
  }
  return ok;
}

// Answers the number of segments removed, 0 when the source has none, or -1 after an error. The
// ids are read inside the transaction that removes them, and the two calls made here report their
// own errors.
int RemoveSourceSegments(qint64 source) {
  Database* db = OpenDb();
  if (!db) return -1;
  CallTransaction tx(*db);
  if (!tx.IsActive()) {
    Report(*db);
    return -1;
  }
  const auto ids = SourceSegmentIds(source);
  if (!ids || (!ids->empty() && !RemoveSegments(*ids))) return -1;
  if (!tx.Commit()) {
    Report(*db);
    return -1;
  }
  return static_cast<int>(ids->size());
}

// ------------------------------------------------------------ Sides and groups

QString SideFromSegments(const QStringList& sides) {
  QString s;
  for (const QString& raw : sides) {
    const QString side = raw.trimmed().toUpper();
    if (side == QLatin1String("B")) s = QStringLiteral("B");
    else if (side == QLatin1String("M")) s = s.isEmpty() ? side : (s == QLatin1String("P") ? QStringLiteral("B") : s);
    else if (side == QLatin1String("P")) s = s.isEmpty() ? side : (s == QLatin1String("M") ? QStringLiteral("B") : s);
    else if (side == QLatin1String("I") && s.isEmpty()) s = side;
  }
  return s.isEmpty() ? QStringLiteral("?") : s;
}

namespace {

QString SideCode(const QString& side) {
  // The length test is needed because contains would also accept an empty string or a run such as
  // "MP". Nothing is trimmed, so "m" becomes M but " m" becomes "?".
  const QString upper = side.toUpper();
  return upper.size() == 1 && QStringLiteral("MPB?I").contains(upper) ? upper : QStringLiteral("?");
}

// Writes side and group (either may be null: left alone) to each link of
// the profile; the relatives whose link was written.
bool WriteLinks(Database& db, qint64 profileId, const QHash<qint64, SideGroup>& values, bool side, bool group,
                QHash<qint64, SideGroup>& written) {
  // At least one of side and group must be true, or the SET clause would be empty.
  QString sql = QStringLiteral("UPDATE ProfileToRelative SET ");
  if (side) sql += QStringLiteral("Side = :side");
  if (group) sql += (side ? QStringLiteral(", ") : QString()) + QStringLiteral("FamilyGroup = :grp");
  sql += QStringLiteral(" WHERE ProfileId = :profile AND RelativeId = :rel");
  Statement st = db.Prepare(sql);
  if (!st.IsValid()) return false;
  for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
    st.Reset();
    // SQLite numbers named parameters by first appearance, so the positions shift with the columns
    // chosen. With both, profile and relative are 3 and 4; with the side alone they are 2 and 3.
    // The binds must keep the order of the text.
    int n = 1;
    if (side && !st.Bind(n++, it->Side)) return false;
    if (group && !st.Bind(n++, it->FamilyGroup)) return false;
    if (!st.Bind(n++, profileId) || !st.Bind(n, it.key()) || !st.Execute()) return false;
    // A relative without a link to the profile changes no row. It is left out of the answer and is
    // not an error.
    if (db.Changes() > 0) written.insert(it.key(), *it);
  }
  return true;
}

std::optional<QHash<qint64, SideGroup>> WriteInTransaction(Database& db, qint64 profileId,
                                                           const QHash<qint64, SideGroup>& values, bool side,
                                                           bool group) {
  CallTransaction tx(db);
  QHash<qint64, SideGroup> written;
  if (!tx.IsActive() || !WriteLinks(db, profileId, values, side, group, written) || !tx.Commit()) {
    Report(db);
    tx.Rollback();
    return std::nullopt;
  }
  return written;
}

}  // namespace

// Derives each relative's side from the profile's segment views and answers the sides written. A
// relative seen only by other profiles has an empty list and so gets "?"; one with no views at all
// keeps its present side.
std::optional<QHash<qint64, QString>> SetSideValues(const std::vector<qint64>& ids, qint64 profileId) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  CallTransaction tx(*db);
  QHash<qint64, QStringList> sides;  // relative -> the profile's sides in chromosome order
  // The first read creates the entries and the second fills them in. The outer join keeps views
  // whose segment row is missing; their null positions sort first in SQLite. The order matters
  // because SideFromSegments depends on it.
  const bool read =
      tx.IsActive() && FillIds(*db, ids) &&
      // Every relative with a segment view of any profile gets a side; only
      // the profile's own views decide it.
      Read(*db,
           QStringLiteral("SELECT i.Id FROM temp.ListActionIds i WHERE EXISTS (SELECT 1 FROM ProfileToMatches m "
                          "WHERE m.RelativeId = i.Id)"),
           {}, [&](const Statement& st) { sides.insert(st.Int(0), {}); }) &&
      Read(
          *db,
          QStringLiteral("SELECT m.RelativeId, m.Side FROM ProfileToMatches m LEFT OUTER JOIN Matches x ON m.MatchId = "
                         "x.Id WHERE m.ProfileId = ? AND m.RelativeId IN ") +
              kIds + QStringLiteral(" ORDER BY m.RelativeId, x.Chr, x.StartPoint, x.EndPoint, m.Id"),
          {profileId}, [&](const Statement& st) { sides[st.Int(0)] << st.Text(1); });
  if (!read) {
    Report(*db);
    return std::nullopt;
  }
  QHash<qint64, SideGroup> values;
  // The empty group is just a filler: WriteLinks is told to write the side alone, so stored groups
  // stay as they are.
  for (auto it = sides.constBegin(); it != sides.constEnd(); ++it) values.insert(it.key(), {SideFromSegments(*it), {}});
  QHash<qint64, SideGroup> written;
  if (!WriteLinks(*db, profileId, values, true, false, written) || !tx.Commit()) {
    Report(*db);
    tx.Rollback();
    return std::nullopt;
  }
  QHash<qint64, QString> out;
  for (auto it = written.constBegin(); it != written.constEnd(); ++it) out.insert(it.key(), it->Side);
  return out;
}

std::optional<QHash<qint64, SideGroup>> MarkFamilyGroup(const std::vector<qint64>& ids, qint64 profileId,
                                                        const QString& side, const QString& group) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  QHash<qint64, SideGroup> values;
  // Repeated ids fall together in the hash. The side is reduced to a known code, while the group
  // is stored as given, so an empty group clears the stored one.
  for (qint64 id : ids) values.insert(id, {SideCode(side), group});
  return WriteInTransaction(*db, profileId, values, true, true);
}

// Takes side and group from the profile's own segment views. Relatives without a named group among
// those views get no entry, so their link keeps its values.
std::optional<QHash<qint64, SideGroup>> MarkFamilyGroupFromSegments(const std::vector<qint64>& ids, qint64 profileId) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  QHash<qint64, SideGroup> values;
  CallTransaction tx(*db);
  const bool read = tx.IsActive() && FillIds(*db, ids) &&
                    Read(*db,
                         QStringLiteral("SELECT RelativeId, Side, GroupName FROM ProfileToMatches WHERE ProfileId = ? "
                                        "AND ifnull(GroupName, '') <> '' AND RelativeId IN ") +
                             kIds + QStringLiteral(" ORDER BY Id"),
                         {profileId}, [&](const Statement& st) {
                           // Rows come in id order and the first one stands. If a relative's views
                           // name group A in row 4 and group B in row 9, its link gets A with the
                           // side of row 4.
                           if (!values.contains(st.Int(0)))
                             values.insert(st.Int(0), {SideCode(st.Text(1)), st.Text(2)});
                         });
  if (!read) {
    Report(*db);
    return std::nullopt;
  }
  QHash<qint64, SideGroup> written;
  if (!WriteLinks(*db, profileId, values, true, true, written) || !tx.Commit()) {
    Report(*db);
    tx.Rollback();
    return std::nullopt;
  }
  return written;
}

namespace {

// The writes of SetSegmentsToGroups, in the transaction open on db; false
// after an error (not reported).
bool WriteSegmentGroups(Database& db, const std::vector<SegmentGroup>& relatives) {
  // Writes the group to every view of a relative under each profile that sees it. If a relative is
  // listed twice, the later entry overwrites the earlier one.
  std::vector<qint64> ids;
  for (const SegmentGroup& r : relatives) ids.push_back(r.RelativeId);
  // Each relative's status and the profiles that see its segments.
  QHash<qint64, qint64> status;
  QHash<qint64, QList<qint64>> profiles;
  bool ok =
      FillIds(db, ids) &&
      Read(db, QStringLiteral("SELECT Id, Status FROM Relatives WHERE Id IN ") + kIds, {},
           [&](const Statement& st) { status.insert(st.Int(0), st.Int(1)); }) &&
      Read(db,
           QStringLiteral("SELECT DISTINCT RelativeId, ProfileId FROM ProfileToMatches WHERE RelativeId IN ") + kIds,
           {}, [&](const Statement& st) { profiles[st.Int(0)] << st.Int(1); });
  Statement st = ok ? db.Prepare(QStringLiteral(
                          "UPDATE ProfileToMatches SET GroupName = ?1, Side = ?2, isConfirmed = CASE WHEN ?3 THEN 1 "
                          "ELSE isConfirmed END WHERE RelativeId = ?4 AND ProfileId = ?5"))
                    : Statement();
  ok = ok && st.IsValid();
  // Remembers the side for each group and profile, so toGroupSide is asked once per pair: 200
  // relatives put in one group under two profiles need two lookups, not 400.
  QHash<QPair<QString, qint64>, QString> sideOf;  // (group, profile) -> side
  for (const SegmentGroup& r : relatives) {
    if (!ok) break;
    // Status 5 sets isConfirmed on the views; with another status, or no Relatives row (the
    // default -1), the flag keeps its value and is never cleared here.
    const bool confirm = status.value(r.RelativeId, -1) == 5;
    for (qint64 profile : profiles.value(r.RelativeId)) {
      const QPair<QString, qint64> key{r.Group, profile};
      auto side = sideOf.constFind(key);
      if (side == sideOf.constEnd()) {
        // An empty group has no place in any ahnentafel.
        QString found = r.Group.trimmed().isEmpty() ? QString() : GroupMethods::toGroupSide(r.Group, profile);
        if (found.isEmpty()) found = QStringLiteral("?");
        side = sideOf.insert(key, found);
      }
      st.Reset();
      ok = st.Bind(1, r.Group) && st.Bind(2, *side) && st.Bind(3, confirm) && st.Bind(4, r.RelativeId) &&
           st.Bind(5, profile) && st.Execute();
      if (!ok) break;
    }
  }
  return ok;
}

}  // namespace

bool SetSegmentsToGroups(const std::vector<SegmentGroup>& relatives) {
  Database* db = OpenDb();
  if (!db) return false;
  CallTransaction tx(*db);
  if (!tx.IsActive() || !WriteSegmentGroups(*db, relatives) || !tx.Commit()) {
    Report(*db);
    tx.Rollback();
    return false;
  }
  return true;
}

// ------------------------------------------------------------ Record edits

bool CopyMRCANote(const std::vector<qint64>& ids, qint64 profileId) {
  // Copies this profile's note to the other profiles' existing links with the same relatives; no
  // links are created. The EXISTS test matters: without it, a relative this profile does not list
  // would have its notes elsewhere set to null. If the profile has several links, the lowest id
  // supplies the note.
  Database* db = OpenDb();
  if (!db) return false;
  CallTransaction tx(*db);
  const bool ok =
      tx.IsActive() && FillIds(*db, ids) &&
      db->Execute(QStringLiteral("UPDATE ProfileToRelative SET MRCANote = (SELECT c.MRCANote FROM ProfileToRelative c "
                                 "WHERE c.ProfileId = ?1 AND c.RelativeId = ProfileToRelative.RelativeId ORDER BY c.Id "
                                 "LIMIT 1) WHERE ProfileId <> ?1 AND RelativeId IN ") +
                      kIds +
                      QStringLiteral(" AND EXISTS (SELECT 1 FROM ProfileToRelative c WHERE c.ProfileId = ?1 AND "
                                     "c.RelativeId = ProfileToRelative.RelativeId)"),
                  {profileId}) &&
      tx.Commit();
  if (!ok) {
    Report(*db);
    tx.Rollback();
  }
  return ok;
}

bool SummarizeSharedCMs(const std::vector<qint64>& ids) {
  Database* db = Db().get();
  if (!db) return false;
  // Clears any earlier error, since LastFailed is the only sign of how the batch went.
  db->ClearError();
  ICWMethods::SummarizeSharedCMSBatch(QVector<qint64>(ids.begin(), ids.end()));
  return !db->LastFailed();
}

bool SetListsToAhnentafel(const std::vector<qint64>& ids) {
  Database* db = Db().get();
  if (!db) return false;
  Transaction tx(*db);
  // The writer showed its error; the transaction takes back what it wrote.
  if (!AhnentafelRows::UpdateLists(ids)) return false;
  if (tx.Commit()) return true;
  Report(*db);
  return false;
}

std::optional<QString> CapitalizeRelativeName(qint64 relativeId) {
  Database* db = OpenDb();
  if (!db) return std::nullopt;
  // Stays unset when no row is found, which keeps a missing relative apart from one whose name is
  // empty or null. The caller gets nullopt for a missing relative as well as for an error, but
  // only the error is reported.
  std::optional<QString> stored;
  if (!Read(*db, QStringLiteral("SELECT ifnull(RelativeName, '') FROM Relatives WHERE Id = ?"), {relativeId},
            [&](const Statement& st) { stored = st.Text(0); })) {
    Report(*db);
    return std::nullopt;
  }
  if (!stored) return std::nullopt;
  const QString title = Utilities::ToTitleCase(*stored);
  // The answer is the name as stored by this update, so it is returned only after the write
  // succeeded.
  if (!db->Execute(QStringLiteral("UPDATE Relatives SET RelativeName = ? WHERE Id = ?"), {title, relativeId})) {
    Report(*db);
    return std::nullopt;
  }
  return title;
}

}  // namespace RelativeListActions
