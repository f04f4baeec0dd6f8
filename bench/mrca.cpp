// Timings of the MRCA analysis page on the synthetic project, with 5,000 of
// profile 0's relatives given 63-entry ahnentafels (groups from the profile's
// six and 300 others, places from 300 regions), 200 of them found MRCAs with
// a family group, and the profile's regions stored. Each case is printed
// beside the plainest read of the same rows in the same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>

#include "CurrentProfileSeam.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/MRCAClusterData.h"
#include "pages/mrca/MRCAAnalysisContainer.h"
#include "support/SyntheticDb.h"
#include "ui/ListBox.h"

namespace {

// Filled once by CreateSyntheticProject in main. Prepare and the plain queries then take profile
// 0's ids and the first six group names from it, so none of them may run earlier.
SyntheticInfo g_info;
// Points at the page that lives in main. The work functions use it without a check, so main sets
// it before the first timing, and the last benchmark ends before the page goes.
MRCAAnalysisContainer* g_page = nullptr;
// Profile 0's relatives given ahnentafels: 5,000 at scale 1.
const int kAncestorLists = 5000 * BenchScale();
// Chosen by main from the prepared data before PrintRatios, so that the page's expansions and the
// plain reads work on the same cluster and the same region.
QString g_largestGroup, g_commonRegion;

// Letters only: the standard form of a place keeps them as they are, so the
// stored and the listed regions meet.
QString Letters(int k) { return QString(QChar('A' + k / 26 % 26)) + QChar('a' + k % 26); }
// The first part alone tells regions apart, since Letters repeats only after 676 values and 300
// are used. Region(30) is "ShireBe, ProvAn, Land": 30 gives B and e, and 30 % 17 = 13 gives A and
// n.
QString Region(int k) {
  return QStringLiteral("Shire") + Letters(k) + QStringLiteral(", Prov") + Letters(k % 17) + QStringLiteral(", Land");
}

// Writes all its rows in one transaction and returns false as soon as a step fails, which ends the
// program in main. The current profile must be set before the call, because the last step reads
// it.
bool Prepare(Database& db) {
  const SyntheticProfile& p = g_info.Profiles[0];
  // Relatives that are a profile's own record are left out, so the random lists never land on a
  // profile's own ahnentafel. The ORDER BY makes the choice repeatable for the same project.
  RowSetPtr linked = db.Select(QStringLiteral("SELECT RelativeId FROM ProfileToRelative WHERE ProfileId = ? AND "
                                              "RelativeId NOT IN (SELECT RelativeId FROM Profiles) "
                                              "ORDER BY RelativeId LIMIT ?"),
                               {p.Id, kAncestorLists});
  // Fewer relatives than asked for would shrink the data and make the timings incomparable, so the
  // setup fails instead.
  if (!linked || linked->RowCount() < kAncestorLists) return false;
  if (!db.Begin()) return false;
  Statement anc = db.Prepare(QStringLiteral(
      "INSERT INTO Ahnentafels (RelativeId, Seq, Name, BirthPlace, DeathPlace, GroupName) VALUES (?, ?, ?, ?, ?, ?)"));
  // A fixed seed makes the data repeatable with the same build. The unsigned product wraps by
  // definition, and the shift drops the low bits, which have short periods in a generator of this
  // kind. The first draw turns 7 into 3429651764, shifted 13397077, so next(4) gives 1 and the
  // first entry gets an "Other" group.
  unsigned x = 7;
  auto next = [&x](unsigned n) {
    x = x * 1103515245u + 12345u;
    return (x >> 8) % n;
  };
  for (int i = 0; i < linked->RowCount(); ++i) {
    const qint64 id = linked->At(i, 0).IntegerValue();
    // In ahnentafel numbering 1 to 63 is six full generations: 1 + 2 + 4 + 8 + 16 + 32.
    for (int seq = 1; seq <= 63; ++seq) {
      // About one entry in four names one of the first six project groups, some 16 of each
      // relative's 63. The others combine a letter and a number, 26 * 300 = 7,800 possible names,
      // so they seldom repeat within one list.
      const QString group =
          next(4) == 0 ? g_info.Groups[next(6)]
                       : QStringLiteral("Other%1-Couple").arg(QChar('A' + next(26)) + QString::number(next(300)));
      const QString birth = QStringLiteral("Town %1, ").arg(next(50)) + Region(int(next(300)));
      const QString death = QStringLiteral("Village %1, ").arg(next(50)) + Region(int(next(300)));
      if (!anc.BindAll({id, seq, QStringLiteral("Person %1").arg(seq), birth, death, group}) || !anc.Execute())
        return false;
      anc.Reset();
    }
    // The groups go round in turn: 200 = 33 * 6 + 2, so groups 0 and 1 get 34 relatives each and
    // the other four 33.
    if (i < 200) {
      if (!db.Execute(QStringLiteral("UPDATE Relatives SET Status = 5 WHERE Id = ?"), {id})) return false;
      if (!db.Execute(QStringLiteral("UPDATE ProfileToRelative SET FamilyGroup = ? WHERE ProfileId = ? AND "
                                     "RelativeId = ?"),
                      {g_info.Groups[static_cast<size_t>(i % 6)], p.Id, id}))
        return false;
    }
  }
  // The profile's own ancestors were born in some of those regions.
  for (int seq = 1; seq < 32; ++seq)
    if (!db.Execute(QStringLiteral("UPDATE Ahnentafels SET BirthPlace = ? WHERE RelativeId = ? AND Seq = ?"),
                    {QStringLiteral("Home %1, ").arg(seq) + Region(seq * 7), p.RelativeId, seq}))
      return false;
  if (!db.Commit()) return false;
  // Run once the rows are in, so that the query planner's statistics describe the filled tables.
  // The result is ignored because a failure would change only speed, not the rows read.
  db.Execute(QStringLiteral("ANALYZE"));
  // The birth places just written use Region(7), Region(14) up to Region(217), 31 different
  // regions, all within the 300 that the relatives' places draw from. Any result but Added fails
  // the setup, as the region view would then lack what the timings need.
  return MRCAClusterData::UpdateFromProfileLocations(App().Main().CurrentProfile()) ==
         MRCAClusterData::AddRegionsResult::Added;
}

// Compares the first column exactly, case included, and gives the first match. A text that isn't
// listed gives -1, which the callers pass on unchecked, so the matching view must be loaded first.
int RowOf(const QString& text) {
  for (int r = 0; r < g_page->RelativeListBox->RowCount(); ++r)
    if (g_page->RelativeListBox->Cell(r, 0) == text) return r;
  return -1;
}

// ---- The page's work

void SegmentClusters() {
  // DoNotOptimize keeps the compiler from dropping a call whose result nobody uses.
  benchmark::DoNotOptimize(MRCAClusterData::SegmentMRCAClusters(App().Main().CurrentProfile()));
}

// Resets ExpandedRow first, so that each run starts from the same state whatever the last one
// expanded. Events are then processed until Expanding() turns false, which puts the whole
// expansion in the measured time and not just the call that starts it.
void ExpandLargestSegmentCluster() {
  g_page->ExpandedRow = -1;
  g_page->LoadMRCAGroups();
  g_page->RelativeListBox->SetRowExpanded(RowOf(g_largestGroup), true);
  while (g_page->Expanding()) QCoreApplication::processEvents();
}

void LoadProfileGroups() {
  g_page->ExpandedRow = -1;
  g_page->LoadProfileGroups();
}

void ExpandCommonRegion() {
  g_page->ExpandedRow = -1;
  g_page->LoadRegions();
  g_page->RelativeListBox->SetRowExpanded(RowOf(g_commonRegion), true);
  while (g_page->Expanding()) QCoreApplication::processEvents();
}

// ---- The plainest reads of the same rows

void PlainDistinctGroups() {
  // The two comparisons leave out rows whose isConfirmed is 0 or NULL.
  benchmark::DoNotOptimize(
      Db()->Select(QStringLiteral("SELECT DISTINCT GroupName FROM ProfileToMatches WHERE ProfileId = ? AND "
                                  "(isConfirmed > 0 OR isConfirmed < 0)"),
                   {g_info.Profiles[0].Id}));
}

void PlainJoinedCells() {
  const SyntheticProfile& p = g_info.Profiles[0];
  // min and max put the smaller id first, so one look-up finds the pair: with an own id of 40,
  // relative 12 is sought as (12, 40). The outer join keeps relatives without a link to the
  // profile, with NULL in the link's columns.
  benchmark::DoNotOptimize(Db()->Select(
      QStringLiteral(
          "SELECT r.Id, r.RelativeName, r.Status, l.Side, l.FamilyGroup, l.MRCANote, "
          "(SELECT cMs FROM ICWs WHERE RelativeId1 = min(r.Id, ?2) AND RelativeId2 = max(r.Id, ?2) LIMIT 1), "
          "EXISTS (SELECT 1 FROM Matches WHERE Chr > 0 AND RelativeId1 = min(r.Id, ?2) AND RelativeId2 = max(r.Id, "
          "?2)) "
          "FROM Relatives r LEFT OUTER JOIN ProfileToRelative l ON l.ProfileId = ?1 AND l.RelativeId = r.Id "
          "WHERE r.Id IN (SELECT RelativeId FROM ProfileToMatches WHERE ProfileId = ?1 AND "
          "(isConfirmed > 0 OR isConfirmed < 0) AND GroupName = ?3 COLLATE NOCASE)"),
      {p.Id, p.RelativeId, g_largestGroup}));
}

void PlainRegionScan() {
  // The leading wildcard rules out an index search, so each run reads the whole table. An empty
  // region would give "%%", which matches every place that isn't NULL.
  const QString pattern = QLatin1Char('%') + g_commonRegion + QLatin1Char('%');
  benchmark::DoNotOptimize(Db()->Select(
      QStringLiteral("SELECT RelativeId, BirthPlace, DeathPlace FROM Ahnentafels WHERE BirthPlace LIKE ? OR "
                     "DeathPlace LIKE ?"),
      {pattern, pattern}));
}

struct Timing {
  double wall = 0, cpu = 0;  // milliseconds per run
  // The two sides are measured separately, so noise can make a small difference come out negative.
  Timing operator-(const Timing& o) const { return {wall - o.wall, cpu - o.cpu}; }
};

// Gives the mean of the timed runs, not the best one. The work runs once more than the count says,
// so it must be repeatable and leave the state its caller wants to read.
Timing Millis(const std::function<void()>& work, int runs = 5) {
  work();  // warm the cache
  QElapsedTimer t;
  const std::clock_t c = std::clock();
  t.start();
  for (int i = 0; i < runs; ++i) work();
  // 60,000,000 ns over 5 runs is 12 ms per run. The CPU figure covers the whole process, so on
  // platforms where clock() adds up all threads it can exceed the wall time.
  return {static_cast<double>(t.nsecsElapsed()) / runs / 1e6,
          static_cast<double>(std::clock() - c) * 1000.0 / CLOCKS_PER_SEC / runs};
}

// The relative rows the list holds now.
int RelativeRowCount() {
  int n = 0;
  for (int r = 0; r < g_page->RelativeListBox->RowCount(); ++r)
    if (g_page->RelativeListBox->RowDepth(r) == 2) ++n;
  return n;
}

struct Expansion {
  Timing beyondLoad;
  int rows = 0;           // relative rows the timed expansion left
  size_t candidates = 0;  // rIds after it
};

// A view's load with one cluster expanded, less the load alone. The counts
// are read right after the timed work, before anything reloads the list.
Expansion TimeExpansion(void (*loadAndExpand)(), void (*load)()) {
  const Timing all = Millis(loadAndExpand);
  Expansion e;
  e.rows = RelativeRowCount();
  e.candidates = g_page->rIds.size();
  // Repeats the same reset and load without the expansion, so that the subtraction leaves the
  // expansion alone: 80 ms less 30 ms of loading gives 50 ms. Afterwards the list holds the
  // collapsed view.
  e.beyondLoad = all - Millis([load] {
                   g_page->ExpandedRow = -1;
                   load();
                 });
  return e;
}

// Needs the page, the largest group and the common region to be set. The targets are only printed;
// missing one does not change the exit code.
void PrintRatios() {
  const Timing clusters = Millis(SegmentClusters), distinct = Millis(PlainDistinctGroups);
  std::printf(
      "Segment MRCAs clusters %.2f ms (CPU %.2f), plain distinct %.2f ms (CPU %.2f): %.2fx "
      "(target within 3x)\n",
      clusters.wall, clusters.cpu, distinct.wall, distinct.cpu, clusters.wall / distinct.wall);
  // The lambda can be passed as a plain function pointer because it captures nothing; it reaches
  // the page through the global.
  const Expansion segment = TimeExpansion(ExpandLargestSegmentCluster, [] { g_page->LoadMRCAGroups(); });
  const Timing joined = Millis(PlainJoinedCells), expand = segment.beyondLoad;
  std::printf(
      "Expanding %s (%d relative rows) %.2f ms (CPU %.2f) beyond its load, one joined read %.2f ms "
      "(CPU %.2f): %.2fx (target under 100 ms)\n",
      qPrintable(g_largestGroup), segment.rows, expand.wall, expand.cpu, joined.wall, joined.cpu,
      expand.wall / joined.wall);
  const Timing profileGroups = Millis(LoadProfileGroups);
  std::printf("LoadProfileGroups %.2f ms (CPU %.2f), %d rows (target under 100 ms)\n", profileGroups.wall,
              profileGroups.cpu, g_page->RelativeListBox->RowCount());
  // The associated groups view starts from the relatives at status 5.
  // Timed to the end of its fill.
  const Timing associated = Millis([] {
    g_page->LoadAssociatedGroups();
    while (g_page->Loading()) QCoreApplication::processEvents();
  });
  std::printf("LoadAssociatedGroups %.2f ms (CPU %.2f), %d rows\n", associated.wall, associated.cpu,
              g_page->RelativeListBox->RowCount());
  const Expansion common = TimeExpansion(ExpandCommonRegion, [] { g_page->LoadRegions(); });
  const Timing scan = Millis(PlainRegionScan), region = common.beyondLoad;
  std::printf(
      "ExpandRegion %s (%zu candidates, %d relative rows) %.2f ms (CPU %.2f) beyond its load, plain scan "
      "%.2f ms (CPU %.2f): %.2fx (target under 200 ms)\n",
      qPrintable(g_commonRegion), common.candidates, common.rows, region.wall, region.cpu, scan.wall, scan.cpu,
      region.wall / scan.wall);
}

// Adapts a plain function to the library, which hands over the pointer given at registration and
// decides the number of iterations.
void Run(benchmark::State& state, void (*work)()) {
  for (auto _ : state) work();
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QApplication, which picks its platform plugin while it is being
  // constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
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
  App().AppLoaded = true;
  // Without a message service installed, "8 Generations?" is answered No.
  if (!Prepare(*Db())) {
    std::fprintf(stderr, "setup failed: %s\n", Db()->ErrorMessage().toUtf8().constData());
    return 1;
  }
  // Counts distinct relatives, not segments, so a group with many segments of few people doesn't
  // win. It uses the same isConfirmed filter as the plain reads.
  RowSetPtr largest = Db()->Select(
      QStringLiteral("SELECT GroupName, count(DISTINCT RelativeId) n FROM ProfileToMatches WHERE ProfileId = ? AND "
                     "(isConfirmed > 0 OR isConfirmed < 0) GROUP BY GroupName ORDER BY n DESC LIMIT 1"),
      {profile->Id});
  g_largestGroup = largest && !largest->IsEmpty() ? largest->ColumnAt(0).StringValue() : QString();
  MRCAAnalysisContainer page;
  g_page = &page;
  page.LoadRegions();
  // The listed region with the most candidates.
  size_t most = 0;
  for (int r = 0; r < page.RelativeListBox->RowCount(); ++r) {
    const QString region = page.RelativeListBox->Cell(r, 0);
    const size_t n = static_cast<size_t>(MRCAClusterData::RegionCandidates(region).size());
    // The strict comparison keeps the first of equals: with counts 12, 30, 30 the second row wins.
    // If no region has candidates the name stays empty.
    if (n > most) {
      most = n;
      g_commonRegion = region;
    }
  }
  std::printf("%d regions listed; largest cluster %s\n", page.RelativeListBox->RowCount(), qPrintable(g_largestGroup));
  PrintRatios();

  benchmark::RegisterBenchmark("SegmentMRCAClusters", Run, SegmentClusters)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainDistinctGroups", Run, PlainDistinctGroups)->Unit(benchmark::kMillisecond);
  // Unlike the printed expansion figure, this one includes the view's load.
  benchmark::RegisterBenchmark("LoadAndExpandLargestSegmentCluster", Run, ExpandLargestSegmentCluster)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainJoinedCells", Run, PlainJoinedCells)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadProfileGroups", Run, LoadProfileGroups)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadAndExpandCommonRegion", Run, ExpandCommonRegion)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainRegionScan", Run, PlainRegionScan)->Unit(benchmark::kMillisecond);
  // The library's flags are read only here, so a benchmark filter does not affect the ratios
  // already printed.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
