// Timings of the group analysis page of the real main window, offscreen, on
// the synthetic project with 5,000 of profile 0's relatives given 63-entry
// ahnentafels whose groups are the profile's six (a fifth of the entries)
// or 300 others: the hand-off of all of profile 0's relative ids, as the
// relative list passes them, in both modes, against one plain query that
// reads the same Ahnentafels rows; and the relative rows of the most
// common group. Each figure is the fastest run, wall and processor time.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdio>

#include "core/ProjectDatabase.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "shell/MainFrame.h"
#include "support/GroupAncestors.h"
#include "support/PageBench.h"
#include "ui/ListBox.h"

namespace {

PageBench* g_bench = nullptr;  // lives in main, so the window goes before the application
GroupAnalysisContainer* g_page = nullptr;
// Profile 0's relatives given ahnentafels: 5,000 at scale 1.
const int kAncestorLists = 5000 * BenchScale();
std::vector<qint64> g_ids;
Fastest g_common, g_profile, g_plain, g_rows;

// A hand-off read to its end: the page reads in parts between turns.
void Load(int mode) {
  g_page->LoadRelatives(g_ids, mode);
  while (g_page->Loading()) QCoreApplication::processEvents();
}

bool Prepare(Database& db) {
  const SyntheticProfile& p = g_bench->info.Profiles[0];
  if (!AddGroupAncestorLists(db, p.Id, g_bench->info.Groups, kAncestorLists)) return false;
  RowSetPtr all =
      db.Select(QStringLiteral("SELECT RelativeId FROM ProfileToRelative WHERE ProfileId = ? ORDER BY Id"), {p.Id});
  if (!all) return false;
  for (int i = 0; i < all->RowCount(); ++i) g_ids.push_back(all->At(i, 0).IntegerValue());
  return true;
}

void BM_CommonGroups(benchmark::State& state) {
  for (auto _ : state) Timed(g_common, [] { Load(-1); });
  state.counters["groups"] = g_page->GroupList->RowCount();
  state.counters["entries"] = g_page->Entries.size();
}

void BM_ProfileGroups(benchmark::State& state) {
  for (auto _ : state) Timed(g_profile, [] { Load(0); });
  state.counters["groups"] = g_page->GroupList->RowCount();
}

// The plain form: one query reading the same rows, every column touched.
void BM_PlainQuery(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state)
    Timed(g_plain, [&] {
      Statement st =
          Db()->Prepare(QStringLiteral("SELECT RelativeId, Seq, Name, GroupName FROM Ahnentafels WHERE RelativeId IN "
                                       "(SELECT RelativeId FROM ProfileToRelative WHERE ProfileId = ?)"));
      st.BindAll({g_bench->profile->Id});
      struct Row {
        qint64 id, seq;
        QString name, group;
      };
      std::vector<Row> rows;
      while (st.Next()) rows.push_back({st.Int(0), st.Int(1), st.Text(2), st.Text(3)});
      n = rows.size();
    });
  state.counters["rows"] = double(n);
}

// Selecting the first (most common) group fills the relatives list.
void BM_GroupRelatives(benchmark::State& state) {
  Load(-1);
  ui::ListBox* list = g_page->GroupList;
  for (auto _ : state) {
    state.PauseTiming();
    list->clearSelection();
    state.ResumeTiming();
    Timed(g_rows, [&] { list->SetListIndex(0); });
  }
  state.counters["rows"] = g_page->RelativeListBox->RowCount();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  PageBench bench;
  g_bench = &bench;
  if (!bench.Open("TARNWICK_BENCH_GROUPANALYSIS_DB", SyntheticSpec{})) return 1;
  App().AppLoaded = true;
  if (!Prepare(*Db())) {
    std::fprintf(stderr, "setup failed: %s\n", Db()->ErrorMessage().toUtf8().constData());
    return 1;
  }
  MainFrame* frame = bench.window->Frame();
  g_page = frame->GroupAnalysis();
  Load(-1);
  std::printf("%zu ids handed over; %d groups listed, most common %s (%s entries)\n", g_ids.size(),
              g_page->GroupList->RowCount(), qPrintable(g_page->GroupList->Cell(0, 0)),
              qPrintable(g_page->GroupList->Cell(0, 1)));

  benchmark::RegisterBenchmark("LoadRelatives/common", BM_CommonGroups)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadRelatives/profile", BM_ProfileGroups)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainQuery/sameRows", BM_PlainQuery)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("GetGrpRelatives/mostCommon", BM_GroupRelatives)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  PrintFastest("group rows, common mode (target < 1 s, within 3x)", g_common, &g_plain);
  PrintFastest("group rows, profile mode", g_profile, &g_plain);
  PrintFastest("one plain query of the same Ahnentafels rows", g_plain);
  PrintFastest("relative rows of the most common group (< 100 ms)", g_rows);
  return 0;
}
