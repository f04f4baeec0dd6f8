// A Same Person merge on a synthetic project: the ordinary relative with
// the most segment and shared-match rows folded into another ordinary
// relative, on a fresh copy of the project each iteration. Beside it the
// same reads and writes done with plain prepared statements in one
// transaction, and the segment listing of the merged relative. The merge
// prints the window's longest pause (its commit runs beside the window)
// and the time of its COMMIT.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include <sqlite3.h>

#include "CurrentProfileSeam.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/MergeMethods.h"
#include "model/RelativeSql.h"
#include "support/SyntheticDb.h"
#include "support/WindowPause.h"

namespace {

// These globals carry the set-up from main into the benchmarks, since a registered benchmark
// function receives only its State. main fills all of them before RunSpecifiedBenchmarks.
SyntheticInfo g_info;
QString g_master, g_work;
// Ids of the relative that is folded away and the one that stays. They are read once from the
// master project and hold in each iteration, because the working file is a copy of it.
qint64 g_from = -1, g_to = -1;

// Each minimum is kept on its own, so wall and cpu may come from different iterations. A wall
// still at 1e300 tells main that the benchmark never ran.
struct Fastest {
  double wall = 1e300, cpu = 1e300;
  // The merge's: the window's longest pause (fastest and slowest run) and
  // its COMMIT's time in the fastest run.
  qint64 pause = std::numeric_limits<qint64>::max(), worstPause = 0;
  double commit = 0;
};
Fastest g_merge, g_plain;

// CPU time of the whole process, all threads together, in milliseconds: 2 s and 500000000 ns give
// 2500. The difference of two readings can exceed the wall time when threads work in parallel.
double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A fresh copy of the project as the open database.
void FreshCopy() {
  Db()->Close();
  RelativeSql::Clear();
  // QFile::copy does not overwrite an existing file, so the previous working copy has to be
  // removed first, and the database closed before that.
  QFile::remove(g_work);
  QFile::copy(g_master, g_work);
  Db()->Open(g_work, App().eKey);
  App().isConnected = true;
}

// The time of the connection's COMMIT statements, whichever thread ran them.
std::atomic<qint64> g_commitNs{0};
// SQLite's profile callback: the third argument is the finished statement, the fourth points to
// its run time in nanoseconds. The text must equal COMMIT exactly, in capitals and without a
// semicolon, to be counted.
int CommitTime(unsigned, void*, void* stmt, void* ns) {
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
  if (sql && std::strcmp(sql, "COMMIT") == 0) g_commitNs += *static_cast<qint64*>(ns);
  return 0;
}

// Runs work once per iteration on a fresh copy and folds the figures into fastest. Copying,
// tracing and the probe's start and stop fall in the paused stretches, so the reported time covers
// little more than work itself.
template <typename Work>
void Timed(benchmark::State& state, Fastest& fastest, Work&& work) {
  WindowPauseProbe probe;
  for (auto _ : state) {
    state.PauseTiming();
    FreshCopy();
    // Reset after FreshCopy, so a COMMIT issued while opening the project is not counted. The
    // trace is set each time because it belongs to the connection, which FreshCopy has just
    // replaced.
    g_commitNs = 0;
    sqlite3_trace_v2(Db()->Handle(), SQLITE_TRACE_PROFILE, &CommitTime, nullptr);
    probe.Start();
    state.ResumeTiming();
    QElapsedTimer wall;
    const double cpu = CpuMs();
    wall.start();
    const bool ok = work();
    // The wall clock is read before the CPU clock, and was started after it, so neither CPU
    // reading is part of the wall time.
    const double w = wall.nsecsElapsed() / 1e6, c = CpuMs() - cpu;
    state.PauseTiming();
    const qint64 pause = probe.Stop();
    sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr);
    state.ResumeTiming();
    if (!ok) state.SkipWithError("the merge did not go through");
    // Must come before fastest.wall is lowered, or the test could not see that this run is the new
    // best. With walls of 12, 10 and 11 ms, the commit time kept is the second run's.
    if (w < fastest.wall) fastest.commit = g_commitNs / 1e6;
    fastest.wall = std::min(fastest.wall, w);
    fastest.cpu = std::min(fastest.cpu, c);
    fastest.pause = std::min(fastest.pause, pause);
    fastest.worstPause = std::max(fastest.worstPause, pause);
  }
}

void BM_Merge(benchmark::State& state) {
  Timed(state, g_merge, [] {
    MergeChoice choice;
    std::optional<MergeMethods::MergeOutcome> outcome;
    // The outcome arrives through the callback, which writes to a local by reference. The event
    // loop below therefore keeps this frame alive until it is set; if the callback has already
    // run, the loop is skipped.
    MergeMethods::MergeRelatives(g_from, g_to, choice, [&](MergeMethods::MergeOutcome o) { outcome = o; });
    while (!outcome) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *outcome == MergeMethods::MergeOutcome::Merged;
  });
}

// The same statements the merge runs, prepared once, in one transaction.
bool PlainMerge() {
  Database& db = *Db();
  const qint64 F = g_from, T = g_to;
  Transaction tx(db);
  // Returns the first column of the first row, or an invalid QVariant when there is no row. Most
  // callers drop the value and want only the cost of the read; the ProfileToRelative step tests
  // isValid.
  auto one = [&](const char* sql, const Params& p) {
    Statement s = db.Prepare(QLatin1String(sql));
    s.BindAll(p);
    const bool row = s.Next();
    return row ? s.ColumnValue(0) : QVariant();
  };
  auto run = [&](const char* sql, const Params& p) { return db.Execute(QLatin1String(sql), p); };
  one("Select DataSource from Relatives where Id = ?", {F});
  one("Select DataSource, ContactEmail from Relatives where Id = ?", {T});
  one("Select Id from Profiles where RelativeId = ?", {F});
  // The keys move to T before the closing deletes, which would otherwise remove them together with
  // F.
  run("Update MatchKeys set RelativeId = ? where RelativeId = ?", {T, F});
  run("Update Relatives set ContactEmail = ?, DataSource = ? where Id = ?", {QString(), 0, T});
  one("Select * from RelativeLinks where RelativeId = ? and TypeURL = 'Tree'", {F});
  one("Select Id from Profiles", {});

  // Maps a profile's own relative to the profile's id, to find which ends of a segment need a
  // ProfileToMatches row.
  QHash<qint64, qint64> profileOf;
  for (const SyntheticProfile& p : g_info.Profiles) profileOf.insert(p.RelativeId, p.Id);
  Statement seg = db.Prepare(QStringLiteral(
      "Select Id, RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs from Matches "
      "where RelativeId1 = ?1 or RelativeId2 = ?1 Order By Id"));
  Statement links = db.Prepare(QStringLiteral(
      "Select MatchId, ProfileId, Side, GroupName, isConfirmed, isHidden from ProfileToMatches where MatchId in "
      "(Select Id from Matches where RelativeId1 = ?1 or RelativeId2 = ?1)"));
  // Bound with the new segment's end, then its start: two ranges overlap when each starts before
  // the other ends. Both comparisons are strict, so segments that merely touch do not count.
  Statement overlap = db.Prepare(QStringLiteral(
      "Select Id, StartPoint, EndPoint, cMs, SNPs, MatchSource from Matches where RelativeId1 = ? and RelativeId2 = ? "
      "and Chr = ? and StartPoint < ? and EndPoint > ? Order By Id"));
  Statement linkExists =
      db.Prepare(QStringLiteral("Select 1 from ProfileToMatches where ProfileId = ? and MatchId = ?"));
  Statement widen = db.Prepare(QStringLiteral(
      "Update Matches set StartPoint = ?, EndPoint = ?, cMs = ?, SNPs = ?, MatchSource = ? where Id = ?"));
  Statement insert = db.Prepare(QStringLiteral(
      "Insert into Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs, DateAdded) "
      "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  Statement link = db.Prepare(QStringLiteral(
      "Insert into ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, isHidden) "
      "values (?, ?, ?, ?, ?, ?, 0)"));
  links.BindAll({F});
  // Side, GroupName and isConfirmed by match id, loaded before any segment is moved. If a match is
  // linked to several profiles, the last row read wins.
  QHash<qint64, QVariantList> marks;
  while (links.Next()) marks.insert(links.Int(0), {links.ColumnValue(2), links.ColumnValue(3), links.ColumnValue(4)});
  seg.BindAll({F});
  while (seg.Next()) {
    const qint64 r1 = seg.Int(1), r2 = seg.Int(2);
    // A segment shared by F and T would become T matched with itself, so it is not carried over;
    // the deletes at the end remove it.
    if (r1 == T || r2 == T) continue;
    // Puts T in F's place, then orders the pair with the lower id first, as the overlap lookup
    // tests each column separately. With F = 7 and T = 3, the row (5, 7) becomes (5, 3) and then
    // (3, 5).
    qint64 a = r1 == F ? T : r1, b = r1 == F ? r2 : T;
    if (b < a) std::swap(a, b);
    const int chr = static_cast<int>(seg.Int(4));
    const double start = seg.Double(5), end = seg.Double(6), cms = seg.Double(7);
    overlap.Reset();
    // The limits are rounded to one decimal for the test only; the stored values stay exact. An
    // end of 12.34 is tested as 12.3, so an existing segment starting at 12.32 does not overlap.
    overlap.BindAll({a, b, chr, std::round(end * 10) / 10, std::round(start * 10) / 10});
    // Only the overlapping row with the lowest id is widened, to the union of both ranges: 10 to
    // 20 with 15 to 30 gives 10 to 30. cMs takes the larger value, not the sum, and SNPs and
    // MatchSource stay the existing row's.
    if (overlap.Next()) {
      const qint64 id = overlap.Int(0);
      widen.Reset();
      widen.BindAll({std::min(start, overlap.Double(1)), std::max(end, overlap.Double(2)),
                     std::max(cms, overlap.Double(3)), overlap.Int(4), overlap.Int(5), id});
      widen.Execute();
      continue;
    }
    insert.Reset();
    insert.BindAll({a, b, seg.Int(3), chr, start, end, cms, seg.Int(8), QStringLiteral("2024-01-01")});
    if (!insert.Execute()) return false;
    // Read at once, because the link insert below changes the last insert id.
    const qint64 id = db.LastInsertId();
    // Either end may be a profile's own relative, so both are tried. The link stores the opposite
    // end as RelativeId, and segments with chr 0 get no link.
    for (qint64 e : {a, b}) {
      const qint64 p = profileOf.value(e, -1);
      if (p < 0 || chr == 0) continue;
      linkExists.Reset();
      linkExists.BindAll({p, id});
      if (linkExists.Next()) continue;
      const QVariantList m = marks.value(seg.Int(0), {QStringLiteral("?"), QString(), 0});
      link.Reset();
      link.BindAll({p, id, e == a ? b : a, m[0], m[1], m[2]});
      link.Execute();
    }
  }

  Statement icws = db.Prepare(
      QStringLiteral("Select RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment from ICWs "
                     "where RelativeId1 = ?1 or RelativeId2 = ?1 Order By Id"));
  Statement pair = db.Prepare(QStringLiteral(
      "Select Id, MatchSource, cMs, NumSegments, LargestSegment from ICWs where RelativeId1 = ? and RelativeId2 = ?"));
  Statement upd = db.Prepare(QStringLiteral(
      "Update ICWs set MatchSource = ?, cMs = ?, NumSegments = ?, LargestSegment = ?, DateAdded = ? where Id = ?"));
  Statement add = db.Prepare(QStringLiteral(
      "Insert into ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment, DateAdded) "
      "values (?, ?, ?, ?, ?, ?, ?)"));
  icws.BindAll({F});
  while (icws.Next()) {
    const qint64 r1 = icws.Int(0), r2 = icws.Int(1);
    if (r1 == T || r2 == T) continue;
    qint64 a = r1 == F ? T : r1, b = r1 == F ? r2 : T;
    if (b < a) std::swap(a, b);
    pair.Reset();
    pair.BindAll({a, b});
    // An existing pair takes the maximum of each figure separately: 40 cM in 3 segments and 35 cM
    // in 4 become 40 cM in 4. A pair that is new to T is inserted with F's figures.
    if (pair.Next()) {
      upd.Reset();
      upd.BindAll({0, std::max(pair.Double(2), icws.Double(3)), std::max(pair.Int(3), icws.Int(4)),
                   std::max(pair.Double(4), icws.Double(5)), QStringLiteral("2024-01-01"), pair.Int(0)});
      upd.Execute();
    } else {
      add.Reset();
      add.BindAll({a, b, icws.Int(2), icws.Double(3), icws.Int(4), icws.Double(5), QStringLiteral("2024-01-01")});
      add.Execute();
    }
  }
  Statement p2r = db.Prepare(
      QStringLiteral("Select ProfileId, Side, FamilyGroup, MRCANote from ProfileToRelative where RelativeId = ?"));
  p2r.BindAll({F});
  while (p2r.Next()) {
    // A profile already tied to T keeps T's row, and F's side, group and note for it are dropped.
    if (one("Select Id from ProfileToRelative where RelativeId = ? and ProfileId = ?", {T, p2r.Int(0)}).isValid())
      continue;
    run("Insert into ProfileToRelative (ProfileId, RelativeId, Side, FamilyGroup, MRCANote) values (?, ?, ?, ?, ?)",
        {p2r.Int(0), T, p2r.ColumnValue(1), p2r.ColumnValue(2), p2r.ColumnValue(3)});
  }
  // The order matters: the first delete finds its links through F's rows in Matches, so it must
  // precede the deletes there. A failure returns before the commit.
  for (const char* sql :
       {"Delete from ProfileToMatches where MatchId in (Select Id from Matches where RelativeId1 = ?1 "
        "or RelativeId2 = ?1)",
        "Delete from ProfileToMatches where RelativeId = ?1", "Delete from Matches where RelativeId1 = ?1",
        "Delete from Matches where RelativeId2 = ?1", "Delete from ICWs where RelativeId1 = ?1",
        "Delete from ICWs where RelativeId2 = ?1", "Delete from ProfileToRelative where RelativeId = ?1",
        "Delete from MatchKeys where RelativeId = ?1", "Delete from Ahnentafels where RelativeId = ?1",
        "Delete from RelativeLinks where RelativeId = ?1", "Delete from RelativeNotes where RelativeId = ?1",
        "Delete from Relatives where Id = ?1"})
    if (!run(sql, {F})) return false;
  return tx.Commit();
}

void BM_PlainMerge(benchmark::State& state) { Timed(state, g_plain, PlainMerge); }

void BM_FormatMatchString(benchmark::State& state) {
  // One copy, made outside the timed loop, serves all iterations. It also brings back g_from,
  // which a merge run earlier has deleted from the working file.
  FreshCopy();
  size_t n = 0;
  for (auto _ : state) n = static_cast<size_t>(MergeMethods::FormatMatchString(g_from).count(QLatin1Char('\n')));
  state.counters["lines"] = static_cast<double>(n);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  QTemporaryDir dir;
  SyntheticSpec shape;
  QString error;
  if (!CreateSyntheticProject(dir.path(), shape, &g_info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  auto profile = std::make_shared<Profile>();
  profile->Id = g_info.Profiles[0].Id;
  profile->RelativeId = g_info.Profiles[0].RelativeId;
  SetTestProfile(profile);
  // The ordinary relative with the most segment and shared-match rows, and another one.
  QString own;
  // Builds a comma-separated list such as 4,9 for the not in clause below, which keeps the
  // profiles' own relatives out of the choice.
  for (const SyntheticProfile& p : g_info.Profiles) own += (own.isEmpty() ? "" : ",") + QString::number(p.RelativeId);
  // Each row counts once for either end. The union all is essential: a plain union would collapse
  // equal ids and spoil the counts.
  RowSetPtr rs = Db()->Select(
      QStringLiteral(
          "Select r, count(*) as n from (Select RelativeId1 as r from Matches union all Select RelativeId2 from "
          "Matches "
          "union all Select RelativeId1 from ICWs union all Select RelativeId2 from ICWs) where r not in (%1) "
          "Group By r Order By n DESC Limit 2")
          .arg(own));
  if (!rs || rs->RowCount() < 2) return 1;
  g_from = rs->At(0, 0).IntegerValue();
  g_to = rs->At(1, 0).IntegerValue();
  std::printf("merging relative %lld (%lld segment and shared-match rows) into %lld (%lld)\n",
              static_cast<long long>(g_from), static_cast<long long>(rs->At(0, 1).IntegerValue()),
              static_cast<long long>(g_to), static_cast<long long>(rs->At(1, 1).IntegerValue()));
  // The generated project becomes the master. The first FreshCopy closes it, and from then on only
  // Work.db is opened.
  g_master = Db()->Path();
  g_work = dir.filePath(QStringLiteral("Work.db"));

  benchmark::RegisterBenchmark("MergeRelatives/SamePerson", BM_Merge)->Unit(benchmark::kMillisecond)->Iterations(8);
  benchmark::RegisterBenchmark("PlainStatements/SamePerson", BM_PlainMerge)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(8);
  benchmark::RegisterBenchmark("FormatMatchString", BM_FormatMatchString)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // A command-line filter can leave out either benchmark, so each line is printed only if its
  // figures exist.
  if (g_merge.wall < 1e300)
    std::printf("merge: window pause %lld ms (slowest run %lld ms), COMMIT %.1f ms beside the window\n",
                static_cast<long long>(g_merge.pause), static_cast<long long>(g_merge.worstPause), g_merge.commit);
  // The ratio is merge over plain: 30 ms against 20 ms prints 1.50, and above 1 the merge is the
  // slower one.
  if (g_merge.wall < 1e300 && g_plain.wall < 1e300)
    std::printf(
        "merge %.1f ms wall (%.1f ms cpu), plain statements %.1f ms wall (%.1f ms cpu): ratio %.2f (cpu %.2f)\n",
        g_merge.wall, g_merge.cpu, g_plain.wall, g_plain.cpu, g_merge.wall / g_plain.wall, g_merge.cpu / g_plain.cpu);
  // Closed before dir goes out of scope, as QTemporaryDir then deletes the folder with the
  // database files.
  Db()->Close();
  return 0;
}
