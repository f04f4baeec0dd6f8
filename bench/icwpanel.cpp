// Timings of the shared-match panel on the synthetic project: the rows for
// the ordinary relative with the most shared-match rows and for profile 0's
// own relative, beside the partner list alone (ICWMethods::ToICWs) and the
// rows read one candidate at a time with prepared statements in one
// transaction (without the three paint facts, so it does less work); and
// the panel's list filled and sorted offscreen.
// Run with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "CurrentProfileSeam.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/ICWPanelData.h"
#include "model/RelativeMethods.h"
#include "pages/icw/ICWContainer.h"
#include "support/SyntheticDb.h"

namespace {

SyntheticInfo g_info;
qint64 g_ordinary = -1;
ICWContainer* g_panel = nullptr;

// Without a window; shown: the relative page's relative, as the panel is told it.
class BenchHooks : public MainHooks {
 public:
  qint64 shown = -1;
};
BenchHooks g_hooks;

const SyntheticProfile& P0() { return g_info.Profiles[0]; }

size_t Rows(qint64 relative, ICWPanelData::LinkReading reading = ICWPanelData::LinkReading::BySize) {
  return ICWPanelData::LoadRows(relative, App().Main().CurrentProfile(), {}, reading).Rows.size();
}

// The rows read per candidate, as single-row lookups do it, with the
// statements prepared once and the reads inside one transaction.
size_t RowsPerCandidate(qint64 relative) {
  Database& db = *Db();
  Transaction tx(db);
  Statement pair =
      db.Prepare("SELECT cMs, NumSegments, MatchSource FROM ICWs WHERE RelativeId1 = ? AND RelativeId2 = ?");
  Statement link = db.Prepare(
      "SELECT FamilyGroup, Side, MRCANote, Hint FROM ProfileToRelative WHERE RelativeId = ? AND ProfileId = ?");
  Statement rel = db.Prepare("SELECT RelativeName, Status, DataSource FROM Relatives WHERE Id = ?");
  size_t listed = 0;
  const qint64 p = P0().RelativeId;
  for (qint64 x : ICWMethods::ToICWs(relative, 0, 0)) {
    if (x == relative || x == p) continue;
    pair.Reset();
    pair.BindAll({std::min(relative, x), std::max(relative, x)});
    if (!pair.Next()) continue;
    const double cms = pair.Double(0);
    pair.Reset();
    pair.BindAll({std::min(p, x), std::max(p, x)});
    if (!pair.Next()) continue;
    link.Reset();
    link.BindAll({x, P0().Id});
    if (!link.Next()) continue;
    rel.Reset();
    rel.BindAll({x});
    benchmark::DoNotOptimize(rel.Next() ? RelativeMethods::ToStatusName(rel.Int(1)) : QString());
    benchmark::DoNotOptimize(ICWPanelData::FormatCM(cms));
    ++listed;
  }
  tx.Commit();
  return listed;
}

void BM_Rows(benchmark::State& state) {
  const qint64 relative = state.range(0) == 0 ? g_ordinary : P0().RelativeId;
  size_t n = 0;
  for (auto _ : state) n = Rows(relative);
  state.counters["rows"] = static_cast<double>(n);
}

// The two ways of finding the links, each forced: the choice by size
// should pick the faster one for each relative.
void BM_RowsLinks(benchmark::State& state) {
  const qint64 relative = state.range(0) == 0 ? g_ordinary : P0().RelativeId;
  const auto reading =
      state.range(1) == 0 ? ICWPanelData::LinkReading::PerPartner : ICWPanelData::LinkReading::AllAtOnce;
  size_t n = 0;
  for (auto _ : state) n = Rows(relative, reading);
  state.counters["rows"] = static_cast<double>(n);
}

void BM_RowsPerCandidate(benchmark::State& state) {
  const qint64 relative = state.range(0) == 0 ? g_ordinary : P0().RelativeId;
  size_t n = 0;
  for (auto _ : state) n = RowsPerCandidate(relative);
  state.counters["rows"] = static_cast<double>(n);
}

void BM_ToICWs(benchmark::State& state) {
  const qint64 relative = state.range(0) == 0 ? g_ordinary : P0().RelativeId;
  size_t n = 0;
  for (auto _ : state) n = ICWMethods::ToICWs(relative, 0, 0).size();
  state.counters["partners"] = static_cast<double>(n);
}

void BM_PanelFill(benchmark::State& state) {
  g_hooks.shown = P0().RelativeId;
  for (auto _ : state) g_panel->LoadICWTable();
  state.counters["rows"] = g_panel->ICWListbox->RowCount();
}

double Millis(const std::function<void()>& work) {
  QElapsedTimer t;
  t.start();
  work();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double Best(const std::function<void()>& work, int runs) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, Millis(work));
  return best;
}

// The rows and ToICWs timed in turn, so that both meet the same load from
// the rest of the machine: the best of each, and the median of the ratios
// of neighbouring runs.
struct Paired {
  double rows = 1e300, partners = 1e300, ratio = 0;
};
Paired TimePaired(qint64 relative, int runs) {
  Paired p;
  std::vector<double> ratios;
  for (int i = 0; i < runs; ++i) {
    const double rows = Millis([&] { Rows(relative); });
    const double partners = Millis([&] { ICWMethods::ToICWs(relative, 0, 0); });
    p.rows = std::min(p.rows, rows);
    p.partners = std::min(p.partners, partners);
    ratios.push_back(rows / partners);
  }
  std::sort(ratios.begin(), ratios.end());
  p.ratio = ratios[ratios.size() / 2];
  return p;
}

void PrintRatios() {
  for (const auto& [label, relative] :
       std::vector<std::pair<const char*, qint64>>{{"ordinary", g_ordinary}, {"profile 0's own", P0().RelativeId}}) {
    const Paired p = TimePaired(relative, 15);
    const double perCandidate = Best([&] { RowsPerCandidate(relative); }, 3);
    std::printf(
        "%s relative: rows %.2f ms (%zu rows), ToICWs %.2f ms: %.2fx (median of paired runs %.2fx); "
        "per candidate %.2f ms: %.2fx faster\n",
        label, p.rows, Rows(relative), p.partners, p.rows / p.partners, p.ratio, perCandidate, perCandidate / p.rows);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QTemporaryDir dir;
  SyntheticSpec shape;
  QString error;
  if (!CreateSyntheticProject(dir.path(), shape, &g_info, &error)) {
    std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
    return 1;
  }
  auto profile = std::make_shared<Profile>();
  profile->Id = P0().Id;
  profile->RelativeId = P0().RelativeId;
  SetTestProfile(profile, g_hooks);
  App().SetMainHooks(&g_hooks);
  App().AppLoaded = true;

  // The ordinary relative (no profile's own) with the most shared-match rows.
  RowSetPtr rs = Db()->Select(QStringLiteral(
      "SELECT id, count(*) n FROM (SELECT RelativeId1 id FROM ICWs UNION ALL SELECT RelativeId2 FROM ICWs) "
      "WHERE id NOT IN (SELECT RelativeId FROM Profiles) GROUP BY id ORDER BY n DESC LIMIT 1"));
  g_ordinary = rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : g_info.Relatives[0];
  std::printf("ordinary relative %lld with %lld shared-match rows\n", static_cast<long long>(g_ordinary),
              rs && !rs->IsEmpty() ? static_cast<long long>(rs->ColumnAt(1).IntegerValue()) : 0LL);

  ICWContainer panel;
  panel.resize(1025, 618);
  g_panel = &panel;
  panel.CurrentRelativeId = [] { return g_hooks.shown; };
  g_hooks.shown = P0().RelativeId;
  panel.LoadICWTable();  // the first load fills the source pop-up
  PrintRatios();

  benchmark::RegisterBenchmark("Rows", BM_Rows)->Arg(0)->Arg(1)->ArgName("profileOwn")->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RowsLinks", BM_RowsLinks)
      ->ArgsProduct({{0, 1}, {0, 1}})
      ->ArgNames({"profileOwn", "atOnce"})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ToICWs", BM_ToICWs)
      ->Arg(0)
      ->Arg(1)
      ->ArgName("profileOwn")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RowsPerCandidate", BM_RowsPerCandidate)
      ->Arg(0)
      ->Arg(1)
      ->ArgName("profileOwn")
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("PanelFillAndSort", BM_PanelFill)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  App().SetMainHooks(nullptr);
  return 0;
}
