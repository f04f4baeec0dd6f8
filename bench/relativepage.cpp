// Timings of the relative page on the one-profile synthetic project, in the
// real main window offscreen: the page's own LoadSearchResults of 50,000 ids
// in current-profile and all-profiles mode (reads, both lists filled and
// sorted, the selection put back) beside its reads alone and the per-id
// reads they replace, the reads of opening a relative, and deleting a
// relative with everything that refers to it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"
#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/MainFrame.h"
#include "support/PageBench.h"
#include "ui/ListBox.h"

namespace {

SyntheticInfo g_info;
RelativeContainer* g_page = nullptr;
std::vector<qint64> g_ids;

// The page's own fill: what the main window calls after a search window.
void Fill(const std::vector<qint64>& ids, bool all) {
  MainFrame* frame = MainFrame::Instance();
  frame->SetSearchIds(ids);
  frame->SetAllProfiles(all);
  g_page->MergeRelatives->MergeFromList->DeleteAllRows();  // candidates add up otherwise
  g_page->Results().LoadSearchResults();
  g_page->Results().FinishFill();
}

// The fill as it was first built: the same reads, a widget insertion per
// row for each list, then the two sorts and the selection put back.
void FillRowByRow(const std::vector<qint64>& ids, bool all) {
  g_page->RelativeList->DeleteAllRows();
  ui::ListBox* merge = g_page->MergeRelatives->MergeFromList;
  merge->DeleteAllRows();
  for (const auto& r : RelativePageData::SearchResultRows(ids, all, g_info.Profiles[0].Id))
    g_page->Results().AddRelativeListRow(r, false);
  for (ui::ListBox* list : {g_page->RelativeList, merge}) {
    list->SetColumnSortDirection(0, Qt::AscendingOrder);
    list->SetSortDirection(Qt::AscendingOrder);
    list->SetSortedColumn(0);
    list->Sort();
  }
  g_page->Results().ScrollRelatives();
}

// The rows as one read per id makes them: the join, the initials, the
// ahnentafel test and the merge candidate's own read.
void FillPerId(const std::vector<qint64>& ids, bool all) {
  g_page->RelativeList->DeleteAllRows();
  g_page->MergeRelatives->MergeFromList->DeleteAllRows();
  const QString join = QStringLiteral(
      "Select * from ProfileToRelative Left Outer Join Relatives on ProfileToRelative.RelativeId=Relatives.Id where ");
  for (qint64 id : ids) {
    RowSetPtr rs = all ? GetData(join + QStringLiteral("RelativeId = ? Order By RelativeId"), {id})
                       : GetData(join + QStringLiteral("ProfileId = ? and RelativeId = ? Order By RelativeId"),
                                 {g_info.Profiles[0].Id, id});
    if (!rs) continue;
    RelativePageData::ResultRow r = RelativePageData::ResultFromJoin(rs);
    const int row = g_page->RelativeList->AddRow({r.name, QString::number(r.dataSource), r.initials});
    g_page->RelativeList->SetRowTag(row, r.relativeId);
    g_page->MergeRelatives->AddMergeListRow(r.relativeId, -1);
  }
}

Fastest g_fill[2];

void BM_SearchResults(benchmark::State& state) {
  const bool all = state.range(0) != 0;
  for (auto _ : state) Timed(g_fill[all], [&] { Fill(g_ids, all); });
  state.counters["rows"] = g_page->RelativeList->RowCount();
}

void BM_SearchResultsRowByRow(benchmark::State& state) {
  const bool all = state.range(0) != 0;
  for (auto _ : state) FillRowByRow(g_ids, all);
  state.counters["rows"] = g_page->RelativeList->RowCount();
}

// The reads alone, as LoadSearchResults makes them.
void BM_SearchResultReads(benchmark::State& state) {
  const bool all = state.range(0) != 0;
  size_t n = 0;
  for (auto _ : state) n = RelativePageData::SearchResultRows(g_ids, all, g_info.Profiles[0].Id).size();
  state.counters["rows"] = static_cast<double>(n);
}

void BM_SearchResultsPerId(benchmark::State& state) {
  const bool all = state.range(0) != 0;
  const std::vector<qint64> ids(g_ids.begin(), g_ids.begin() + std::min<size_t>(2000, g_ids.size()));
  for (auto _ : state) FillPerId(ids, all);
  state.counters["rows"] = g_page->RelativeList->RowCount();
}

void BM_OpenReads(benchmark::State& state) {
  const SyntheticProfile& p = g_info.Profiles[0];
  // The relative of this profile with the most segments.
  RowSetPtr rs = Db()->Select(QStringLiteral("Select RelativeId2, count(*) n from Matches where RelativeId1 = ? "
                                             "group by RelativeId2 order by n desc limit 1"),
                              {p.RelativeId});
  const qint64 id = rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : g_ids[0];
  for (auto _ : state) {
    RelativePageData::OpenResult o = RelativePageData::OpenRelative(id, App().Main().CurrentProfile());
    benchmark::DoNotOptimize(ICWMethods::ToICWValues(App().Main().CurrentProfile(), id, p.RelativeId, false));
    benchmark::DoNotOptimize(RelativePageData::RelativeKeys(id));
    benchmark::DoNotOptimize(o.Opened());
  }
  state.counters["segments"] = rs && !rs->IsEmpty() ? rs->ColumnAt(1).DoubleValue() : 0;
}

void BM_Delete(benchmark::State& state) {
  size_t next = g_ids.size();
  for (auto _ : state) {
    if (next == 0) break;
    benchmark::DoNotOptimize(RelativeMethods::DeleteRelative(g_ids[--next], false));
  }
}

// One timed pass of each, so the ratio is printed beside the figures.
void PrintRatio() {
  const std::vector<qint64> few(g_ids.begin(), g_ids.begin() + std::min<size_t>(2000, g_ids.size()));
  QElapsedTimer t;
  t.start();
  FillPerId(few, true);
  const double perId = static_cast<double>(t.nsecsElapsed()) / few.size();
  t.restart();
  const size_t rows = RelativePageData::SearchResultRows(g_ids, true, g_info.Profiles[0].Id).size();
  const double chunked = static_cast<double>(t.nsecsElapsed()) / std::max<size_t>(rows, 1);
  std::printf("reads per id %.1f us, chunked %.1f us per row: %.1fx\n", perId / 1000, chunked / 1000, perId / chunked);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  SyntheticSpec spec;
  spec.profiles = 1;
  PageBench bench;
  if (!bench.Open("TARNWICK_RELATIVEPAGE_DB", spec)) return 1;
  g_info = bench.info;
  App().AppLoaded = true;
  g_ids = g_info.Relatives;
  MainFrame* frame = bench.window->Frame();
  frame->SelectPage(Page::Relative);
  g_page = frame->RelativePage();
  PrintRatio();

  benchmark::RegisterBenchmark("LoadSearchResults/50000", BM_SearchResults)
      ->Arg(0)
      ->Arg(1)
      ->ArgName("allProfiles")
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("LoadSearchResultsRowByRow/50000", BM_SearchResultsRowByRow)
      ->Arg(0)
      ->Arg(1)
      ->ArgName("allProfiles")
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("SearchResultReads/50000", BM_SearchResultReads)
      ->Arg(0)
      ->Arg(1)
      ->ArgName("allProfiles")
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("SearchResultsPerId/2000", BM_SearchResultsPerId)
      ->Arg(0)
      ->Arg(1)
      ->ArgName("allProfiles")
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("OpenRelativeReads", BM_OpenReads)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DeleteRelative", BM_Delete)->Unit(benchmark::kMillisecond)->Iterations(20);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int all = 0; all < 2; ++all)
    if (g_fill[all].Measured())
      std::printf("LoadSearchResults of %zu ids (%s), fastest run: %.0f ms wall, %.0f ms CPU (target under 1000 ms)\n",
                  g_ids.size(), all ? "all profiles" : "current profile", g_fill[all].wall, g_fill[all].cpu);
  return 0;
}
