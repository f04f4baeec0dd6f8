// Timings of the segment and shared-match analysis on a synthetic project of
// 50,000 relatives and 500,000 segments: the interactive lookups, a painted
// map rebuild, a search, the segment import path against plain inserts, and
// the DNA comparison panel offscreen: a click on a segment (listing, italic
// names, the list filled) and the commands that mark for every segment.
// Run with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "CurrentProfileSeam.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/MRCAPanelData.h"
#include "model/MapSegment.h"
#include "model/Match.h"
#include "model/RelativeMethods.h"
#include "model/SearchMethods.h"
#include "model/SegmentComparisonData.h"
#include "model/SegmentMapCheck.h"
#include "model/SegmentMethods.h"
#include "pages/segmentcomparison/MRCAControl.h"
#include "support/SyntheticDb.h"
#include "ui/ListBox.h"

namespace {

// Filled by CreateSyntheticProject in main before anything reads it. The benchmarks take
// Profiles[0] as the current profile, the same one main hands to SetTestProfile.
SyntheticInfo g_info;
SyntheticSegment g_probe;         // a stored segment of profile 0
qint64 g_triA = -1, g_triB = -1;  // a pair sharing a segment
// Drawn once in main and read by both import benchmarks, so the plain inserts and the merge-or-add
// path are timed over the same segments.
std::vector<SyntheticSegment> g_batch;
// Zero means the benchmark did not run; main prints the ratio only when both are above zero. The
// other result variables in this file follow the same rule.
double g_plainSeconds = 0, g_importSeconds = 0;
constexpr int kImportCount = 100000;
// Segments per transaction in both import benchmarks: 100,000 segments make 20 commits. The two
// must share this size, or the ratio would also measure a different number of commits.
constexpr int kChunk = 5000;

// Chooses the rows the lookups are aimed at. Both queries order by Id and take one row, so the
// same database gives the same probes. The first row is read directly: the project must hold a
// chromosome 7 segment of profile 0 starting beyond 60, and a segment whose RelativeId1 is above
// the last profile's own relative.
void PickProbes() {
  Database& db = *Db();
  const auto& p = g_info.Profiles[0];
  RowSetPtr rs = db.Select(QStringLiteral("SELECT m.RelativeId1, m.RelativeId2, m.Chr, m.StartPoint, m.EndPoint FROM "
                                          "Matches m JOIN ProfileToMatches l ON l.MatchId = m.Id WHERE l.ProfileId = ? "
                                          "AND m.Chr = 7 AND m.StartPoint > 60 ORDER BY m.Id LIMIT 1"),
                           {p.Id});
  g_probe.RelativeId1 = rs->At(0, 0).IntegerValue();
  g_probe.RelativeId2 = rs->At(0, 1).IntegerValue();
  g_probe.Chr = static_cast<int>(rs->At(0, 2).IntegerValue());
  g_probe.StartPoint = rs->At(0, 3).DoubleValue();
  g_probe.EndPoint = rs->At(0, 4).DoubleValue();
  RowSetPtr pair = db.Select(QStringLiteral("SELECT RelativeId1, RelativeId2 FROM Matches WHERE RelativeId1 > ? "
                                            "ORDER BY Id LIMIT 1"),
                             {g_info.Profiles.back().RelativeId});
  g_triA = pair->At(0, 0).IntegerValue();
  g_triB = pair->At(0, 1).IntegerValue();
}

double g_overlapMs = 0;         // per call, from this run
// Indexed by the mode itself, 1 to 3; element 0 stays zero.
double g_comparisonMs[4] = {};  // LoadOverlappingSegments by mode

// The library may call this function several times with a growing iteration count. Each call
// overwrites g_overlapMs, so the value main prints is the average of the last call.
void BM_ToOverlappingSegments(benchmark::State& state) {
  size_t rows = 0;
  QElapsedTimer timer;
  timer.start();
  for (auto _ : state) {
    RowSetPtr rs =
        MatchMethods::ToOverlappingSegments(g_info.Profiles[0].Id, g_probe.Chr, g_probe.StartPoint, g_probe.EndPoint);
    // A null result counts as no rows.
    rows = rs ? static_cast<size_t>(rs->RowCount()) : 0;
    benchmark::DoNotOptimize(rs);
  }
  // Nanoseconds to milliseconds, then per iteration: 3,000,000,000 ns over 200 iterations gives 15
  // ms.
  g_overlapMs = timer.nsecsElapsed() / 1e6 / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(rows);
}

// The relatives list's fill for the probe segment, with the probe's other
// end as the open relative.
void BM_LoadOverlappingSegments(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  SegmentComparisonData::ComparisonInputs in;
  in.ProfileId = g_info.Profiles[0].Id;
  in.Chr = g_probe.Chr;
  in.Start = g_probe.StartPoint;
  in.End = g_probe.EndPoint;
  in.Mode = mode;
  // Either end of the stored segment may be the profile's own relative. With own relative 1, the
  // pair (1, 57) and the pair (57, 1) both give 57.
  in.OpenRelativeId = g_probe.RelativeId1 == g_info.Profiles[0].RelativeId ? g_probe.RelativeId2 : g_probe.RelativeId1;
  size_t rows = 0;
  QElapsedTimer timer;
  timer.start();
  for (auto _ : state) {
    const auto listing = SegmentComparisonData::LoadOverlappingSegments(in);
    rows = listing.Rows.size();
    benchmark::DoNotOptimize(listing);
  }
  g_comparisonMs[mode] = timer.nsecsElapsed() / 1e6 / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(rows);
}

// The region is fixed at chromosome 7 from 60 to 80; only the two relatives come from PickProbes,
// not the place of the segment they share.
void BM_isTriangulated(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MatchMethods::isTriangulated(g_triA, g_triB, 7, 60, 80));
}

void BM_ToICWsOfProfile(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) {
    auto ids = ICWMethods::ToICWs(g_info.Profiles[0].RelativeId, 0, 0);
    n = ids.size();
    benchmark::DoNotOptimize(ids);
  }
  state.counters["partners"] = static_cast<double>(n);
}

void BM_SummarizeSharedCMS(benchmark::State& state) {
  for (auto _ : state) ICWMethods::SummarizeSharedCMS(g_triB, false);
}

void BM_RebuildPaintedSegments(benchmark::State& state) {
  for (auto _ : state) {
    // Emitted inside the loop, so the work of directly connected slots is timed together with the
    // rebuild.
    Q_EMIT App().Events().SegmentMapOutdated();
    benchmark::DoNotOptimize(MatchMethods::AddSegments2DB(App().Main().CurrentProfile()));
  }
  // Read after the loop, so counting the blocks adds nothing to the measured time.
  state.counters["blocks"] =
      static_cast<double>(MatchMethods::SelectMapSegments(App().Main().CurrentProfile(), 0).size());
}

void BM_SearchThreeTerms(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) {
    // Declared inside the loop, so each search is handed an empty vector whatever the call before
    // did with it.
    std::vector<qint64> none;
    auto ids = SearchMethods::SearchResults(App().Main().CurrentProfile(), QStringLiteral("RelativeName"),
                                            QStringLiteral("smith;kate walsh;%ryan 1"), false, none, false);
    n = ids.size();
    benchmark::DoNotOptimize(ids);
  }
  state.counters["hits"] = static_cast<double>(n);
}

// The DNA comparison panel's rows for the relative with the most segment
// links, against the same join stepped through one prepared statement.
qint64 BusiestRelative() {
  // The profiles' own relatives are left out, as they would otherwise compete with the ordinary
  // ones for the highest count. Relatives with equal counts have no further order, so any of them
  // may be returned.
  RowSetPtr rs =
      Db()->Select(QStringLiteral("SELECT RelativeId, count(*) AS n FROM ProfileToMatches WHERE RelativeId NOT IN "
                                  "(SELECT RelativeId FROM Profiles) "
                                  "GROUP BY RelativeId ORDER BY n DESC LIMIT 1"));
  return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
}
qint64 g_busiest = -1;
// Milliseconds per call, not row counts; main divides one by the other for its printed ratio.
double g_panelRows = 0, g_plainRows = 0;

void BM_MRCALoadSegmentRows(benchmark::State& state) {
  size_t n = 0;
  QElapsedTimer t;
  t.start();
  for (auto _ : state) {
    auto rows = MRCAPanelData::LoadSegmentRows(g_busiest);
    n = rows.size();
    benchmark::DoNotOptimize(rows);
  }
  g_panelRows = t.nsecsElapsed() / 1e6 / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(n);
}

void BM_MRCALoadSegmentRowsPlain(benchmark::State& state) {
  size_t n = 0;
  QElapsedTimer t;
  t.start();
  for (auto _ : state) {
    // Prepared inside the loop, so each iteration pays for the preparation as well as the
    // stepping. The condition M.Chr > 0 drops links without a segment, since their Chr is null, so
    // the outer join to Matches keeps no unmatched link. A link whose profile is missing still
    // comes through, with null initials and name.
    Statement q = Db()->Prepare(QStringLiteral(
        "Select L.MatchId, L.ProfileId, L.Side, L.GroupName, L.isConfirmed, L.isHidden, M.Chr, M.StartPoint, "
        "M.EndPoint, M.cMs, M.MatchSource, M.SNPs, P.ProfileInitials, P.Name from ProfileToMatches L Left Outer Join "
        "Matches M on L.MatchId = M.Id Left Outer Join Profiles P on P.Id = L.ProfileId where L.RelativeId = ? and "
        "M.Chr > 0"));
    q.Bind(1, g_busiest);
    n = 0;
    double sum = 0;
    while (q.Next()) {
      // Columns count from 0, while the bound parameters count from 1: 7 and 8 are the start and
      // end points, 12 the profile's initials. Adding them up and handing the sum to DoNotOptimize
      // keeps the compiler from dropping the reads.
      sum += q.Double(7) + q.Double(8) + static_cast<double>(q.Text(12).size());
      ++n;
    }
    benchmark::DoNotOptimize(sum);
  }
  g_plainRows = t.nsecsElapsed() / 1e6 / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(n);
}

// The shared-match view for the ordinary relative with the most partners,
// against its one candidate query stepped through a prepared statement.
qint64 MostPartners() {
  // UNION ALL counts a pair once for each of its ends: the row (5, 9) adds one to relative 5 and
  // one to relative 9. A plain UNION would fold equal ids together and every count would be 1.
  RowSetPtr rs = Db()->Select(QStringLiteral(
      "SELECT r, count(*) AS n FROM (SELECT RelativeId1 AS r FROM ICWs UNION ALL SELECT RelativeId2 FROM ICWs) "
      "WHERE r NOT IN (SELECT RelativeId FROM Profiles) GROUP BY r ORDER BY n DESC LIMIT 1"));
  return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
}
qint64 g_mostPartners = -1;
double g_allICWsMs = 0, g_allICWsPlainMs = 0;

void BM_ShowAllICWs(benchmark::State& state) {
  SegmentComparisonData::AllICWsInputs in;
  in.OpenRelativeId = g_mostPartners;
  size_t n = 0;
  QElapsedTimer t;
  t.start();
  for (auto _ : state) {
    // A new state for each call, so nothing kept in it by one iteration can shorten the next.
    SegmentComparisonData::MutualState mutual;
    auto result = SegmentComparisonData::ShowAllICWs(App().Main().CurrentProfile(), in, mutual);
    n = result.List.Rows.size();
    benchmark::DoNotOptimize(result);
  }
  g_allICWsMs = t.nsecsElapsed() / 1e6 / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(n);
}

void BM_ShowAllICWsPlain(benchmark::State& state) {
  const qint64 profileId = g_info.Profiles[0].Id, own = g_info.Profiles[0].RelativeId;
  size_t n = 0;
  QElapsedTimer t;
  t.start();
  for (auto _ : state) {
    // Transaction, preparation, stepping and commit are all inside the timed loop.
    Transaction tx(*Db());
    // The UNION in the last condition gives each partner once and adds the open relative itself,
    // even when it has no partners. The two LIMIT 1 subqueries join at most one ProfileToRelative
    // row and one ICWs row to a relative, so duplicates there cannot multiply the result. The ICWs
    // look-up puts the smaller id first: own relative 12 and partner 7 are sought as (7, 12).
    Statement q = Db()->Prepare(QStringLiteral(
        "SELECT r.Id, r.RelativeName, r.Status, r.DataSource, "
        "EXISTS (SELECT 1 FROM Ahnentafels WHERE RelativeId = r.Id AND Seq = 1), "
        "p.Side, p.FamilyGroup, p.MRCANote, i.cMs, i.NumSegments, i.Id FROM Relatives r "
        "LEFT JOIN ProfileToRelative p ON p.Id = (SELECT Id FROM ProfileToRelative WHERE ProfileId = ? AND "
        "RelativeId = r.Id LIMIT 1) "
        "LEFT JOIN ICWs i ON i.Id = (SELECT Id FROM ICWs WHERE RelativeId1 = min(r.Id, ?) AND "
        "RelativeId2 = max(r.Id, ?) ORDER BY Id LIMIT 1) "
        "WHERE r.Id IN (SELECT RelativeId2 FROM ICWs WHERE RelativeId1 = ? UNION "
        "SELECT RelativeId1 FROM ICWs WHERE RelativeId2 = ? UNION SELECT ?)"));
    q.Bind(1, profileId);
    q.Bind(2, own);
    q.Bind(3, own);
    // Parameters 4 to 6 are all the open relative: as the first end of a pair, as the second end,
    // and as the extra row for itself.
    for (int i = 4; i <= 6; ++i) q.Bind(i, g_mostPartners);
    n = 0;
    double sum = 0;
    while (q.Next()) {
      sum += q.Double(8) + static_cast<double>(q.Text(1).size());
      ++n;
    }
    benchmark::DoNotOptimize(sum);
    tx.Commit();
  }
  g_allICWsPlainMs = t.nsecsElapsed() / 1e6 / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(n);
}

// The italic names of the probe's listing from the kept key names: what a
// fill pays once the names are read.
void BM_DuplicateNameTags(benchmark::State& state) {
  SegmentComparisonData::ComparisonInputs in;
  in.ProfileId = g_info.Profiles[0].Id;
  in.Chr = g_probe.Chr;
  in.Start = g_probe.StartPoint;
  in.End = g_probe.EndPoint;
  // Loaded once before the loop, so only the tagging of its rows is measured, not the listing.
  const auto listing = SegmentComparisonData::LoadOverlappingSegments(in);
  // Lives across the iterations, so names it has read can stay with it. Moving it into the loop
  // would make each iteration start from an empty object.
  SegmentComparisonData::KeptKeyNames kept;
  size_t n = 0;
  for (auto _ : state) {
    const auto tags = SegmentComparisonData::DuplicateNameTags(listing.Rows, kept.Current());
    n = tags.size();
    benchmark::DoNotOptimize(tags);
  }
  state.counters["rows"] = static_cast<double>(listing.Rows.size());
  state.counters["italic"] = static_cast<double>(n);
}

void BM_DuplicateNamesLoad(benchmark::State& state) {
  for (auto _ : state) {
    // The opposite of the kept names above: a new object each time, so each iteration pays for a
    // whole Load.
    RelativeMethods::DuplicateNames names;
    names.Load();
    benchmark::DoNotOptimize(names);
  }
}

// ---- the DNA comparison panel, offscreen, with the busiest relative open

// Without a window; shown: the relative page's relative, as the panel is told it.
class BenchHooks : public MainHooks {
 public:
  qint64 shown = -1;
};
// App() is given the address of this object and the panel's CurrentRelativeId callback reads shown
// from it, so it has static lifetime. Main takes the address back before it returns.
BenchHooks g_hooks;

// Answers every question "Yes", as the user who started the command.
class YesMessages : public MessageService {
 public:
  // Goes to the error stream, so a message neither waits for a click nor mixes with the results on
  // standard output.
  void ShowMsg(QObject*, const QString& message, const QString&) override {
    std::fprintf(stderr, "message: %s\n", message.toUtf8().constData());
  }
  bool YesNo(QObject*, const QString&, const QString&, const QString&) override { return true; }
  int Ask(QObject*, const QString&, const QString&, const QString&, const QString&, const QString&,
          const QString&) override {
    return 0;
  }
};

// Points at the panel on main's stack; valid only while main runs, which covers all the
// benchmarks.
MRCAControl* g_panel = nullptr;
double g_clickMs = 0, g_clickMaxMs = 0;

// A click on a segment of the open relative: the listing, the italic names
// and the list filled and sorted. Each run clicks the next segment.
void BM_SegmentClick(benchmark::State& state) {
  ui::ListBox* segments = g_panel->MatchList;
  int next = 0;
  double total = 0, most = 0, listed = 0;
  for (auto _ : state) {
    // Wraps round at the end of the list: with 3 segments the rows clicked are 0, 1, 2, 0 and so
    // on. The row count is the divisor, so the open relative must have at least one segment
    // listed.
    const int row = next++ % segments->RowCount();
    QElapsedTimer t;
    t.start();
    // Choosing the row that is already current is not relied on to run the change handling, so
    // that case calls it directly. With a single segment in the list, each click after the first
    // comes this way.
    if (segments->ListIndex() == row) {
      g_panel->MatchList_Change();
    } else {
      segments->SetListIndex(row);  // runs the change handling
    }
    const double ms = t.nsecsElapsed() / 1e6;
    total += ms;
    most = std::max(most, ms);
    // Read after the time is taken, so it is outside the click's own figures, though still inside
    // the library's iteration.
    listed += g_panel->OverlappingSegmentList->RowCount();
  }
  g_clickMs = total / static_cast<double>(state.iterations());
  g_clickMaxMs = most;
  state.counters["relatives listed"] = listed / static_cast<double>(state.iterations());
  state.counters["slowest ms"] = most;
}

// Slowest run for each command, indexed 0 for side and group and 1 for the family group.
double g_markMs[2] = {0, 0}, g_markCpuMs[2] = {0, 0};

// Processor time of the whole process, all threads together: it can exceed the wall time when
// threads work side by side, and falls below it when the command waits.
double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  // Seconds and nanoseconds to milliseconds: 2 s and 500,000,000 ns give 2000 + 500 = 2500.
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// "Mark side and group for All DNA Segments" (0) and "Mark Family Group for
// All Relatives" (1) over every segment of the open relative.
void BM_MarkEverySegment(benchmark::State& state) {
  const bool family = state.range(0) != 0;
  // Selected before the loop, so the listing this sets off is not counted as part of the command.
  g_panel->MatchList->SetListIndex(0);
  for (auto _ : state) {
    QElapsedTimer t;
    const double cpu = ProcessCpuMs();
    t.start();
    g_panel->Relatives().RelativesMenuAction(family ? QStringLiteral("Mark Family Group for All Relatives")
                                                    : QStringLiteral("Mark side and group for All DNA Segments"));
    // The bool serves as the index. Keeping the maximum means main compares the worst run, not the
    // average, with its target.
    g_markMs[family] = std::max(g_markMs[family], t.nsecsElapsed() / 1e6);
    g_markCpuMs[family] = std::max(g_markCpuMs[family], ProcessCpuMs() - cpu);
  }
  state.counters["segments"] = g_panel->MatchList->RowCount();
}

qint64 MaxMatchId() {
  RowSetPtr rs = Db()->Select(QStringLiteral("SELECT max(Id) FROM Matches"));
  return rs ? rs->ColumnAt(0).IntegerValue() : 0;
}

void BM_PlainInsert100k(benchmark::State& state) {
  Database& db = *Db();
  for (auto _ : state) {
    // The highest id before the inserts; the clean-up below deletes what lies above it.
    const qint64 before = MaxMatchId();
    QElapsedTimer timer;
    timer.start();
    Statement ins = db.Prepare(QStringLiteral(
        "INSERT INTO Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs, DateAdded) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Starts at 0, 5000, 10000 and so on; the min in the inner loop ends the last chunk at the
    // batch's end when it is not a full one.
    for (size_t from = 0; from < g_batch.size(); from += kChunk) {
      Transaction t(db);
      for (size_t i = from; i < std::min(g_batch.size(), from + kChunk); ++i) {
        const auto& s = g_batch[i];
        // The one prepared insert serves the whole batch, so it is reset before each new set of
        // values is bound.
        ins.Reset();
        ins.BindAll(
            {s.RelativeId1, s.RelativeId2, s.MatchSource, s.Chr, s.StartPoint, s.EndPoint, s.cMs, s.SNPs, today});
        ins.Execute();
      }
      t.Commit();
    }
    // Taken before the clean-up, so deleting the rows is not timed; SetIterationTime passes this
    // figure on because the benchmark is registered with UseManualTime.
    const double seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    g_plainSeconds = seconds;
    // Lets go of the prepared insert before the rows are deleted.
    ins = Statement();
    // Puts Matches back as it was. Without this the import benchmark, which runs next, would meet
    // the batch already stored and could merge segments it should have added.
    db.Execute(QStringLiteral("DELETE FROM Matches WHERE Id > ?"), {before});
  }
}

// Leaves its rows in the database, unlike the plain inserts. It is registered with one iteration;
// a second would run against the segments the first had added.
void BM_ImportMergeOrAdd100k(benchmark::State& state) {
  Database& db = *Db();
  int merged = 0, added = 0;
  for (auto _ : state) {
    merged = added = 0;
    QElapsedTimer timer;
    timer.start();
    // One writer for the whole batch, passed to both the merge and the add and kept across the
    // chunks' transactions.
    SegmentWriter writer;
    for (size_t from = 0; from < g_batch.size(); from += kChunk) {
      Transaction t(db);
      for (size_t i = from; i < std::min(g_batch.size(), from + kChunk); ++i) {
        const auto& s = g_batch[i];
        Match m;
        m.RelativeId1 = s.RelativeId2;  // as read from a line: the order is the file's
        m.RelativeId2 = s.RelativeId1;
        m.Chr = s.Chr;
        m.StartPoint = s.StartPoint;
        m.EndPoint = s.EndPoint;
        m.cMS = s.cMs;
        m.SNPs = s.SNPs;
        m.MatchSource = s.MatchSource;
        m.Swap();
        // Merging is tried first and a segment is added only when it did not merge. One for which
        // both calls return false is counted in neither, so merged and added need not sum to the
        // batch size.
        if (m.MatchMerged(false, &writer)) ++merged;
        else if (m.AddMatchToDatabase(&writer)) ++added;
      }
      t.Commit();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    g_importSeconds = seconds;
  }
  state.counters["merged"] = merged;
  state.counters["added"] = added;
}

// The import's finish-up: the totals of many relatives, one call per relative
// (in one transaction, its fastest form) against the batch form.
std::vector<qint64> g_summaryIds;  // relatives with links, ascending
constexpr int kSummarySample = 2000;
// Total milliseconds for the whole set of relatives, not per relative. The first two cover the
// same sample; the third covers all the ids.
double g_perRelativeMs = 0, g_batchMs = 0, g_batchAllMs = 0;

void LoadSummaryIds() {
  RowSetPtr rs = Db()->Select(QStringLiteral("SELECT DISTINCT RelativeId FROM ProfileToMatches ORDER BY RelativeId"));
  // A null result ends the loop at once and leaves the list empty.
  for (int i = 0; rs && i < rs->RowCount(); ++i) g_summaryIds.push_back(rs->At(i, 0).IntegerValue());
}

void BM_SummarizePerRelative(benchmark::State& state) {
  const size_t n = std::min<size_t>(kSummarySample, g_summaryIds.size());
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    Transaction t(*Db());
    // Takes the first n ids of the sorted list, the same ones the batch form takes with argument
    // 1, so the two times are comparable.
    for (size_t i = 0; i < n; ++i) ICWMethods::SummarizeSharedCMS(g_summaryIds[i], false);
    t.Commit();
    const double seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    g_perRelativeMs = seconds * 1000;
  }
  state.counters["relatives"] = static_cast<double>(n);
}

void BM_SummarizeBatch(benchmark::State& state) {
  // Argument 1 limits the batch to the sample, argument 0 takes all relatives; the same argument
  // later decides which result variable is written.
  const size_t n = state.range(0) ? std::min<size_t>(kSummarySample, g_summaryIds.size()) : g_summaryIds.size();
  const QVector<qint64> ids(g_summaryIds.begin(), g_summaryIds.begin() + static_cast<qsizetype>(n));
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    ICWMethods::SummarizeSharedCMSBatch(ids);
    const double seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    (state.range(0) ? g_batchMs : g_batchAllMs) = seconds * 1000;
  }
  state.counters["relatives"] = static_cast<double>(n);
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the QApplication is constructed, because that is when Qt chooses its
  // platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QTemporaryDir dir;
  SyntheticSpec spec;
  QString error;
  QElapsedTimer build;
  build.start();
  // Everything below needs the project, so a failure here ends the program with exit code 1 before
  // any benchmark is registered.
  if (!CreateSyntheticProject(dir.path(), spec, &g_info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  std::printf("synthetic project: %d relatives, %d segments, built in %.1f s\n", ScaledSpec(spec).relatives,
              ScaledSpec(spec).segments, build.elapsed() / 1000.0);
  auto profile = std::make_shared<Profile>();
  profile->Id = g_info.Profiles[0].Id;
  profile->RelativeId = g_info.Profiles[0].RelativeId;
  SetTestProfile(profile);
  PickProbes();
  g_busiest = BusiestRelative();
  g_mostPartners = MostPartners();
  // Made before the benchmarks start, so building the batch is in none of the timings and no
  // benchmark has yet changed the database it reads.
  g_batch = SyntheticImportBatch(*Db(), g_info, kImportCount, 0.2, 99);
  LoadSummaryIds();
  App().AppLoaded = true;
  g_hooks.shown = g_busiest;
  App().SetMainHooks(&g_hooks);
  SetTestProfile(profile);  // the hooks hold the current profile
  SetMessageService(std::make_unique<YesMessages>());
  MRCAControl panel;
  // The callback, the size and SelectBy are set before the one LoadMatches call below. The click
  // and mark benchmarks then share this panel and do not load it again.
  panel.CurrentRelativeId = [] { return g_hooks.shown; };
  g_panel = &panel;
  panel.resize(1025, 618);
  panel.show();
  panel.Relatives().SelectBy = SegmentComparisonData::OverlappingRelatives;
  panel.LoadMatches(-1);

  // Registration only records the functions; they run in RunSpecifiedBenchmarks, in this order.
  // Those that change the stored data therefore depend on their place in the list.
  benchmark::RegisterBenchmark("ToOverlappingSegments", BM_ToOverlappingSegments)->Unit(benchmark::kMillisecond);
  for (int mode = 1; mode <= 3; ++mode)
    benchmark::RegisterBenchmark("LoadOverlappingSegments/mode", BM_LoadOverlappingSegments)
        ->Arg(mode)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ShowAllICWs/mostPartners", BM_ShowAllICWs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ShowAllICWs/plainStatement", BM_ShowAllICWsPlain)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DuplicateNameTags/probe", BM_DuplicateNameTags)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DuplicateNames/load", BM_DuplicateNamesLoad)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("isTriangulated", BM_isTriangulated)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ToICWs/profile", BM_ToICWsOfProfile)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SummarizeSharedCMS", BM_SummarizeSharedCMS)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SummarizeSharedCMS/perRelative2000", BM_SummarizePerRelative)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SummarizeSharedCMS/batch2000", BM_SummarizeBatch)
      ->Arg(1)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SummarizeSharedCMS/batchAll", BM_SummarizeBatch)
      ->Arg(0)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("AddSegments2DB/rebuild", BM_RebuildPaintedSegments)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SearchResults/3terms", BM_SearchThreeTerms)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MRCA/LoadSegmentRows", BM_MRCALoadSegmentRows)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MRCA/plainStatement", BM_MRCALoadSegmentRowsPlain)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MRCA/segmentClick", BM_SegmentClick)->Unit(benchmark::kMillisecond)->Iterations(20);
  benchmark::RegisterBenchmark("Import/plainInsert100k", BM_PlainInsert100k)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Import/mergeOrAdd100k", BM_ImportMergeOrAdd100k)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  // Last: they write marks into the project.
  benchmark::RegisterBenchmark("MRCA/markEverySegment", BM_MarkEverySegment)
      ->Arg(0)
      ->Arg(1)
      ->ArgName("family")
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  // Takes the library's own options from the command line. A filter given there can leave
  // benchmarks out; their results stay zero, which is why the summaries below test for values
  // above zero.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_clickMs > 0)
    std::printf(
        "a click on a segment of the busiest relative: %.1f ms on average, %.1f ms the slowest (target under "
        "100 ms)\n",
        g_clickMs, g_clickMaxMs);
  for (int family = 0; family < 2; ++family)
    if (g_markMs[family] > 0)
      std::printf(
          "%s over the %d segments of the busiest relative: %.0f ms wall, %.0f ms CPU, slowest run (target "
          "under 1000 ms)\n",
          family ? "Mark Family Group for All Relatives" : "Mark side and group for All DNA Segments",
          panel.MatchList->RowCount(), g_markMs[family], g_markCpuMs[family]);
  // Starts at 1 to match the registered modes. A comparison of 30 ms against 20 ms for the bare
  // look-up prints as 1.50x.
  for (int mode = 1; mode <= 3; ++mode)
    if (g_overlapMs > 0 && g_comparisonMs[mode] > 0)
      std::printf("LoadOverlappingSegments mode %d / ToOverlappingSegments: %.2fx (%.1f ms vs %.1f ms)\n", mode,
                  g_comparisonMs[mode] / g_overlapMs, g_comparisonMs[mode], g_overlapMs);
  if (g_allICWsMs > 0 && g_allICWsPlainMs > 0)
    std::printf("ShowAllICWs / its query stepped plainly: %.2fx (%.1f ms vs %.1f ms)\n", g_allICWsMs / g_allICWsPlainMs,
                g_allICWsMs, g_allICWsPlainMs);
  if (g_plainSeconds > 0 && g_importSeconds > 0)
    std::printf("segment import / plain inserts: %.2fx (%.0f ms vs %.0f ms for %d segments)\n",
                g_importSeconds / g_plainSeconds, g_importSeconds * 1000, g_plainSeconds * 1000, kImportCount);
  if (g_perRelativeMs > 0 && g_batchMs > 0)
    std::printf(
        "shared-cM totals, per-relative calls / batch: %.2fx (%.0f ms vs %.0f ms for %d relatives); "
        "batch over all %zu relatives: %.0f ms\n",
        g_perRelativeMs / g_batchMs, g_perRelativeMs, g_batchMs,
        static_cast<int>(std::min<size_t>(kSummarySample, g_summaryIds.size())), g_summaryIds.size(), g_batchAllMs);
  if (g_panelRows > 0 && g_plainRows > 0)
    std::printf("DNA comparison rows / plain statement: %.2fx (%.2f ms vs %.2f ms; target under 50 ms)\n",
                g_panelRows / g_plainRows, g_panelRows, g_plainRows);
  // The application is told to forget the hooks and the profile while both still exist.
  App().SetMainHooks(nullptr);
  SetTestProfile(nullptr);
  // Drops the database pointer while the temporary folder still exists; the folder is removed when
  // dir goes out of scope on return.
  Db().reset();
  return 0;
}
